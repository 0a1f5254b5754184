// Fortran-style edit descriptors in the C locale. Every listing and report writes
// its numbers through these so that widths, rounding and exponents agree.
//   I(v, w)        Iw      right-aligned; '*' x w when it does not fit; w = 0: I0
//   I(v, w, m)     Iw.m    at least m digits, leading zeros
//   F(v, w, d)     Fw.d    the zero before the point is dropped when it does not fit
//   E(v, w, d)     Ew.d    0.ddddE+xx; three-digit exponents as 0.ddd+xxx;
//                          expDigits > 0: Ew.dEe
//   PE(v, w, d)    1PEw.d  d.dddE+xx (same exponent forms)
//   SE(v, w, d)    SP,Ew.d Ew.d with the sign always written, "+" for zero (either
//                          sign): the history files' +0.150000E+01, +0.150000+100
//   G(v, w, d)     Gw.d    F editing and four blanks for 0.1 <= |v| < 10**d, else Ew.d
//   A(s, w)        Aw      the first w characters, or right-aligned; w = 0: A
//   listInt / listReal      list-directed items of the run time, each with its
//                          leading blank: integers 12 wide (21 beyond 32 bits),
//                          reals 26 wide as 1PG25.17E3 (" 1.5000000000000000     ",
//                          " 1.0000000000000001E-005")
// Overflow gives w asterisks. Negative zero keeps its sign ("-0.000"). Rounding is
// to nearest on the exact binary value. Independent of the C locale.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kovran::fmt {

std::string I(int64_t v, int w);
std::string I(int64_t v, int w, int m);
std::string F(double v, int w, int d);
std::string E(double v, int w, int d, int expDigits = 0);
std::string PE(double v, int w, int d, int expDigits = 0);
std::string SE(double v, int w, int d);
std::string G(double v, int w, int d);
std::string A(std::string_view s, int w);  // Aw: cut or right-aligned
std::string listInt(int64_t v);
std::string listReal(double v);

}  // namespace kovran::fmt
