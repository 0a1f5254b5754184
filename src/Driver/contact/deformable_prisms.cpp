// Prisms of the contact patches of the deformable bodies.
#include "Driver/contact/deformable_prisms.h"

#include <cmath>
#include <string>

#include "Model/node_element_sets.h"
#include "Model/tools/tool_prisms.h"
#include "datamanagement/fortran_format.h"
#include "messages/error_catalogue.h"

namespace kovran::contact {

namespace {

// Error 116: the input numbers of the first two corners and the body's name.
[[noreturn]] void degenerate(int32_t first, int32_t second) {
  int32_t set = 0, user = 0;
  QSETNOD(set, user, second, 1);
  std::string name;
  GSETNAM(name, set, 1, 24);
  errorStop(116, "PRIDEF", fmt::I(GENUMK(first, 1), 8) + fmt::I(user, 8) + name);
}

}  // namespace

void PRIDEF(const double* coords, int32_t ldc, const int32_t* start, const double* incr, const double* r36,
            double* planes, int32_t ldp, const int32_t* faces, int32_t ldf, int32_t nafla, bool twoD) {
  auto corner = [&](int32_t i, int32_t k) { return faces[int64_t(k - 1) * ldf + i - 1]; };
  auto position = [&](int32_t n, double x[3]) {
    const int32_t s = start[n - 1];
    for (int c = 0; c < 3; ++c) x[c] = coords[int64_t(c) * ldc + n - 1] + r36[s + c] + incr[s + c];
  };
  auto put = [&](int64_t row, const double v[4]) {
    for (int c = 0; c < 4; ++c) planes[int64_t(c) * ldp + row - 1] = v[c];
  };
  for (int32_t i = 1; i <= nafla; ++i) {
    const int32_t a = corner(i, 1), b = corner(i, 2);
    double p1[3], p2[3];
    position(a, p1), position(b, p2);
    if (twoD) {
      const double dx = p2[0] - p1[0], dy = p2[1] - p1[1], l = std::sqrt(dx * dx + dy * dy);
      if (!(l >= 1e-6)) degenerate(a, b);
      for (int c = 0; c < 3; ++c) {
        const double n[3] = {-dy / l, dx / l, 0.0};
        planes[int64_t(c) * ldp + i - 1] = n[c];
        planes[int64_t(c) * ldp + nafla + i - 1] = c < 2 ? p1[c] : 0.0;
        planes[int64_t(c) * ldp + 2 * int64_t(nafla) + i - 1] = c < 2 ? p2[c] : 0.0;
      }
      continue;
    }
    double p3[3], p4[3], plane[5][4] = {};
    position(corner(i, 3), p3);
    const int32_t d = corner(i, 4);
    bool ok;
    if (d != 0) {
      position(d, p4);
      ok = PRSM4E(p1, p2, p3, p4, plane);
    } else {
      ok = PRSM3E(p1, p2, p3, plane[0], plane[1], plane[2], plane[3]);
    }
    if (!ok) degenerate(a, b);
    for (int32_t k = 0; k < 5; ++k) put(int64_t(k) * nafla + i, plane[k]);
  }
}

}  // namespace kovran::contact
