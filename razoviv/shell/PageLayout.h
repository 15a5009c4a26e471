#pragma once
// Where the pages place their controls, in design pixels.
namespace kelvra::razoviv {
constexpr int kPageLeft = 24, kPageTop = 88; // below the page header
constexpr int kPageInnerWidth = 481;
} // namespace kelvra::razoviv
