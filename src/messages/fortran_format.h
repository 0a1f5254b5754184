// Fortran-style edit descriptors in the C locale. Every listing and report writes
// its numbers through these so that widths, rounding and exponents agree.
//   I(v, w)        Iw      right-aligned; '*' x w when it does not fit
//   F(v, w, d)     Fw.d
//   E(v, w, d)     Ew.d    0.ddddE+xx; three-digit exponents as 0.ddd+xxx
//   PE(v, w, d)    1PEw.d  d.dddE+xx
//   listInt / listReal      list-directed items (each with its leading blank)
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kovran::fmt {

std::string I(int64_t v, int w);
std::string F(double v, int w, int d);
std::string E(double v, int w, int d, int expDigits = 0);
std::string PE(double v, int w, int d, int expDigits = 0);
std::string G(double v, int w, int d);
std::string A(std::string_view s, int w);  // Aw: cut or right-aligned
std::string listInt(int64_t v);
std::string listReal(double v);

}  // namespace kovran::fmt
