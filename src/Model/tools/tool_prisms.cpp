#include "Model/tools/tool_prisms.h"

#include <cmath>
#include <string>

#include "Dafeld/data_fields.h"
#include "Model/node_element_sets.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/variables/glsteur.h"
#include "messages/error_catalogue.h"

namespace kovran {

namespace {

constexpr double kTol = 1e-12;

// V scaled to unit length; false for a zero (or not finite) length.
bool unit(double v[3]) {
  const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (!(l > 0.0) || !std::isfinite(l)) return false;
  for (int k = 0; k < 3; ++k) v[k] /= l;
  return true;
}

void cross(const double a[3], const double b[3], double c[3]) {
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}

double dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// PLANE := (unit M, M·P) unless M is too short.
bool plane(double m[3], const double p[3], double out[4]) {
  if (dot(m, m) < kTol) return false;
  unit(m);
  for (int k = 0; k < 3; ++k) out[k] = m[k];
  out[3] = dot(m, p);
  return true;
}

}  // namespace

bool PRSM3E(const double p1[3], const double p2[3], const double p3[3], double plane1[4], double plane2[4],
            double plane3[4], double plane4[4]) {
  double e12[3], e13[3], e23[3];
  for (int k = 0; k < 3; ++k) {
    e12[k] = p2[k] - p1[k];
    e13[k] = p3[k] - p1[k];
    e23[k] = p3[k] - p2[k];
  }
  // Edge lengths first: a zero edge would carry NaN through the tests below.
  if (!unit(e12) || !unit(e13) || !unit(e23)) return false;
  double n[3], m[3];
  cross(e12, e13, n);
  if (!plane(n, p1, plane1)) return false;
  cross(e12, n, m);
  if (!plane(m, p1, plane2)) return false;
  cross(e23, n, m);
  if (!plane(m, p2, plane3)) return false;
  const double back[3] = {-e13[0], -e13[1], -e13[2]};
  cross(back, n, m);
  return plane(m, p3, plane4);
}

void PRISMA(std::string_view caller) {
  const int32_t napat = var::NAPAT.get();
  const FieldView<int32_t> corners = intField(ifld::ToolFacetNodes);
  const FieldView<double> x = realField(rfld::ToolPointCoords);
  FieldView<double> planes = realField(rfld::FieldR62);
  for (int32_t p = 1; p <= napat; ++p) {
    double c[3][3];
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) c[j][k] = x(corners(p, j + 1), k + 1);
    double pl[4][4];
    const bool ok = PRSM3E(c[0], c[1], c[2], pl[0], pl[1], pl[2], pl[3]);
    if (!ok) {
      int32_t set = 0, user = 0;
      QSETELM(set, user, p, 2);
      std::string name;
      GSETNAM(name, set, 2, 72);
      errorStop(43, caller, fmt::I(user, 8) + name);
    }
    for (int k = 0; k < 4; ++k)
      for (int c4 = 0; c4 < 4; ++c4) planes(p + k * napat, c4 + 1) = pl[k][c4];
  }
}

void PRISMM(int32_t) { notInThisBuild("PRISMM", "the smoothed contact geometry of the tools"); }

}  // namespace kovran
