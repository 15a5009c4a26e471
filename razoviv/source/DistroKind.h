#pragma once
// The layout of a recognised Vrel tree. The values are the ones the trees have always been
// known by.
#include <cstdint>

namespace kelvra::razoviv {

enum TDistroKind : std::int16_t {
    dkNone = 0,       // no Vrel tree recognised
    dkImgModules = 4, // modules are .img files (base\bin.img)
    dkMoModules = 5,  // modules are .mo files (livecd.sgn or base\bin.mo)
};

} // namespace kelvra::razoviv
