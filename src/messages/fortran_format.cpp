// Placeholder: the integer descriptor only, until the formatting helper lands.
#include "messages/fortran_format.h"

#include <cstdio>

namespace kovran::fmt {
std::string I(int64_t v, int w) {
  char b[64];
  int n = std::snprintf(b, sizeof b, "%*lld", w, (long long)v);
  if (n > w) return std::string((size_t)w, '*');
  return b;
}
std::string F(double v, int w, int d) { char b[128]; std::snprintf(b, sizeof b, "%*.*f", w, d, v); return b; }
std::string E(double v, int w, int d, int) { char b[128]; std::snprintf(b, sizeof b, "%*.*E", w, d, v); return b; }
std::string PE(double v, int w, int d, int) { char b[128]; std::snprintf(b, sizeof b, "%*.*E", w, d, v); return b; }
std::string G(double v, int w, int d) { char b[128]; std::snprintf(b, sizeof b, "%*.*G", w, d, v); return b; }
std::string A(std::string_view s, int w) { std::string r(s.substr(0, (size_t)w)); if ((int)r.size() < w) r.insert(0, (size_t)w - r.size(), ' '); return r; }
std::string listInt(int64_t v) { return " " + std::to_string(v); }
std::string listReal(double v) { char b[64]; std::snprintf(b, sizeof b, " %.8G", v); return b; }
}  // namespace kovran::fmt
