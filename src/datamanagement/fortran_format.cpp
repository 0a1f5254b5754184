// Fortran edit descriptors with our own digit strings from std::to_chars, which is
// locale-independent and rounds the exact binary value to nearest (ties to even), as
// the Fortran run time does. A negative sign is kept for negative zero and for
// values that round to zero. Infinity and NaN follow the run time: "Infinity" or
// "Inf" by width, "NaN", asterisks when even that does not fit.
#include "datamanagement/fortran_format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <system_error>

#include "datamanagement/floating_point_mode.h"

namespace kovran::fmt {

namespace {

std::string stars(int w) { return std::string((size_t)(w > 0 ? w : 1), '*'); }

std::string pad(const std::string& s, int w) {
  if (w <= 0 || (int)s.size() >= w) return s;
  return std::string((size_t)w - s.size(), ' ') + s;
}

// Right-justified "Infinity"/"Inf"/"NaN", or nothing when v is finite.
bool infNan(double v, int w, std::string& out) {
  if (std::isfinite(v)) return false;
  bool neg = std::signbit(v);
  std::string t;
  if (std::isnan(v)) {
    t = "NaN";
  } else if (w == 0 || w >= (neg ? 9 : 8)) {
    t = neg ? "-Infinity" : "Infinity";
  } else {
    t = neg ? "-Inf" : "Inf";
  }
  if (w > 0 && (int)t.size() > w) {
    out = stars(w);
  } else {
    out = pad(t, w);
  }
  return true;
}

// Significant digits of |v|: n digits d1..dn and the exponent x with
// |v| ~ d1.d2...dn x 10^x. Zero gives n zeros and x = 0.
void sci(double v, int n, std::string& digits, int& x) {
  double a = std::fabs(v);
  if (n < 1) n = 1;
  if (a == 0.0) {
    digits.assign((size_t)n, '0');
    x = 0;
    return;
  }
  if (n > 700) n = 700;  // beyond the 17 significant digits only zeros follow
  char buf[1100];
  auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, n - 1);
  std::string s(buf, r.ec == std::errc() ? r.ptr : buf);
  if (s.empty()) s = "0e+00";
  size_t e = s.find('e');
  digits.clear();
  for (size_t i = 0; i < e; ++i)
    if (s[i] >= '0' && s[i] <= '9') digits.push_back(s[i]);
  x = std::atoi(s.c_str() + e + 1);
}

// Exponent field: "E+dd" up to 99, "+ddd" up to 999 (the 'E' dropped); with an
// explicit digit count e: "E+" and e digits. Empty when it does not fit.
std::string expField(int x, int e) {
  int a = std::abs(x);
  char sign = x < 0 ? '-' : '+';
  if (e <= 0) {
    if (a <= 99) {
      std::string d = std::to_string(a);
      return std::string("E") + sign + (d.size() < 2 ? "0" + d : d);
    }
    if (a <= 999) return std::string(1, sign) + std::to_string(a);
    return std::string();
  }
  std::string d = std::to_string(a);
  if ((int)d.size() > e) return std::string();
  return std::string("E") + sign + std::string((size_t)e - d.size(), '0') + d;
}

// Places a number text with an optional leading zero ("0." before the point) in w.
std::string fit(bool neg, const std::string& zeroLead, const std::string& rest, int w) {
  std::string sign = neg ? "-" : "";
  std::string full = sign + zeroLead + rest;
  if (w <= 0) return sign + rest;  // minimal width: no optional zero
  if ((int)full.size() <= w) return pad(full, w);
  std::string shortForm = sign + rest;
  if ((int)shortForm.size() <= w) return shortForm;
  return stars(w);
}

// Fw.d body: integer digits and d decimals of |v|.
bool fixedDigits(double v, int d, std::string& ip, std::string& fp) {
  char buf[1400];
  if (d > 1000) return false;
  auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::fixed, d);
  if (r.ec != std::errc()) return false;
  std::string s(buf, r.ptr);
  size_t dot = s.find('.');
  if (dot == std::string::npos) {
    ip = s;
    fp.clear();
  } else {
    ip = s.substr(0, dot);
    fp = s.substr(dot + 1);
  }
  return true;
}

std::string Fimpl(double v, int w, int d) {
  std::string out;
  if (infNan(v, w, out)) return out;
  if (d < 0) d = 0;
  std::string ip, fp;
  if (!fixedDigits(v, d, ip, fp)) return stars(w);
  bool neg = std::signbit(v);
  std::string rest = "." + fp;
  if (ip == "0") {
    if (w <= 0) return std::string(neg ? "-" : "").append(d == 0 ? std::string("0.") : rest);
    return fit(neg, "0", rest, w);
  }
  std::string full = (neg ? "-" : "") + ip + rest;
  if (w <= 0) return full;
  return (int)full.size() <= w ? pad(full, w) : stars(w);
}

// Ew.d with scale factor k (0 or 1).
std::string Eimpl(double v, int w, int d, int e, int k) {
  std::string out;
  if (infNan(v, w, out)) return out;
  if (w <= 0) return stars(w);
  if (k == 0 && d <= 0) return stars(w);
  if (d < 0) d = 0;
  bool neg = std::signbit(v);
  std::string digits;
  int x;
  sci(v, k == 0 ? d : d + 1, digits, x);
  std::string ex = expField(std::fabs(v) == 0.0 ? 0 : (k == 0 ? x + 1 : x), e);
  if (ex.empty()) return stars(w);
  if (k == 0) return fit(neg, "0", "." + digits + ex, w);
  std::string full = std::string(neg ? "-" : "").append(digits, 0, 1).append(".").append(digits, 1).append(ex);
  return (int)full.size() <= w ? pad(full, w) : stars(w);
}

// 10**k as the run time computes it (k may be negative).
double power10(int k) {
  double r = 1.0;
  for (int i = 0; i < (k >= 0 ? k : -k); ++i) r *= 10.0;
  return k >= 0 ? r : 1.0 / r;
}

// Gw.d (exponent digits e, 0 for the default): F editing and n trailing blanks when
// |v| lies in [0.1, 10**d) after rounding to d digits, else E editing with the scale
// factor k. The range is decided as the run time decides it, by comparing |v| in
// floating point with 10**j * (1 - 0.5 / 10**d), so values just below a bound that
// round up take the next range.
std::string Gimpl(double v, int w, int d, int e, int k, int sig) {
  std::string out;
  if (infNan(v, w, out)) return out;
  int n = e > 0 ? e + 2 : 4;
  double m = std::fabs(v);
  if (m == 0.0) return Fimpl(v, w - n, sig - 1) + std::string((size_t)n, ' ');
  double expd = power10(sig);
  double rsc = 1.0 - 0.5 / expd;
  if (m < 0.1 * rsc || 0.5 >= expd - m) return Eimpl(v, w, k == 0 ? d : sig - 1, e, k);
  int digits = 0;  // digits before the point
  while (digits < sig && !(m < power10(digits) * rsc)) ++digits;
  std::string f = Fimpl(v, w - n, sig - digits);
  if (f.find('*') != std::string::npos) return stars(w);
  return f + std::string((size_t)n, ' ');
}

}  // namespace

std::string I(int64_t v, int w) {
  std::string s = std::to_string(v);
  if (w <= 0) return s;
  return (int)s.size() <= w ? pad(s, w) : stars(w);
}

std::string I(int64_t v, int w, int m) {
  std::string d = std::to_string(v < 0 ? -(v + 1) + uint64_t(1) : uint64_t(v));
  if ((int)d.size() < m) d.insert(0, (size_t)(m - (int)d.size()), '0');
  if (v < 0) d.insert(0, 1, '-');
  if (w <= 0) return d;
  return (int)d.size() <= w ? pad(d, w) : stars(w);
}

// Each real edit reads a denormal V as it is (the run reads denormal operands as zero),
// so that it prints the digits the Fortran run time prints.
std::string F(double v, int w, int d) {
  DenormalDigitsScope exact(v);
  return Fimpl(v, w, d);
}

std::string E(double v, int w, int d, int expDigits) {
  DenormalDigitsScope exact(v);
  return Eimpl(v, w, d, expDigits, 0);
}

std::string PE(double v, int w, int d, int expDigits) {
  DenormalDigitsScope exact(v);
  return Eimpl(v, w, d, expDigits, 1);
}

std::string SE(double v, int w, int d) {
  DenormalDigitsScope exact(v);
  std::string out;
  if (infNan(v, w, out)) return out;
  if (w <= 1) return stars(w);
  const std::string body = Eimpl(std::fabs(v), w - 1, d, 0, 0);
  if (body.find('*') != std::string::npos) return stars(w);
  // The unsigned field is right-aligned in w - 1: the sign goes before its first digit.
  const size_t first = body.find_first_not_of(' ');
  return std::string(first + 0, ' ') + (v < 0 ? "-" : "+") + body.substr(first);
}

std::string G(double v, int w, int d) {
  if (w <= 0 || d <= 0) return stars(w);
  DenormalDigitsScope exact(v);
  return Gimpl(v, w, d, 0, 0, d);
}

std::string A(std::string_view s, int w) {
  if (w <= 0) return std::string(s);
  if ((int)s.size() >= w) return std::string(s.substr(0, (size_t)w));
  return std::string((size_t)w - s.size(), ' ') + std::string(s);
}

std::string listInt(int64_t v) {
  int w = (v >= INT32_MIN && v <= INT32_MAX) ? 12 : 21;
  return pad(std::to_string(v), w);
}

std::string listReal(double v) {
  DenormalDigitsScope exact(v);
  std::string out;
  if (infNan(v, 25, out)) return " " + out;
  return std::string(" ").append(Gimpl(v, 25, 17, 3, 1, 17));
}

}  // namespace kovran::fmt
