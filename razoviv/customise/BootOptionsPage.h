#pragma once
// The controls of the "Modify boot options" page.

namespace kelvra::razoviv {

struct BootOptionsPage {};

} // namespace kelvra::razoviv
