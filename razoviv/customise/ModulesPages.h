#pragma once
// The controls of the "Add modules" and "Remove modules" pages.

namespace kelvra::razoviv {

struct AddModulesPage {};

struct RemoveModulesPage {};

} // namespace kelvra::razoviv
