// Services of the contact between deformable bodies that the assembly terms use.
#include "Driver/constraints/contact_services.h"

#include <cmath>
#include <utility>

#include "Driver/assembly/assembly_driver.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/machzahl.h"
#include "messages/error_catalogue.h"

namespace kovran {

using namespace kovran::var;

namespace {
PatchWeightSource& source() {
  static PatchWeightSource s;
  return s;
}
}  // namespace

void setPatchWeightSource(PatchWeightSource s) { source() = std::move(s); }

void HOLKNO(const double* x, int32_t rows, const int32_t* start, const double* d, const double* r, const double* t,
            double p1[3], double p2[3], double p3[3], int32_t eq[3], int32_t node, bool flag) {
  for (int j = 0; j < 3; ++j) {
    eq[j] = start[node - 1] + j + 1;
    const int32_t e = eq[j] - 1;
    p1[j] = x[int64_t(j) * rows + (node - 1)] + r[e];
    p2[j] = p1[j] + d[e];
    p3[j] = flag ? t[e] : d[e];
  }
}

void NORZEI(const double v[3], const double w[4], int32_t c, double* row) {
  for (int32_t i = 0; i < c; ++i) {
    const int32_t k = i / 3;
    row[i] = k == 0 ? v[i % 3] : -w[k - 1] * v[i % 3];
  }
}

void GKL2E(double w[4], const double n[3], const double s[3], const double p1[3], const double p2[3]) {
  double nn = n[0] * n[0] + n[1] * n[1] + n[2] * n[2], t = 0;
  for (int j = 0; j < 3; ++j) t += (s[j] - p1[j]) * n[j];
  double q[3], d1 = 0, d2 = 0;
  for (int j = 0; j < 3; ++j) q[j] = s[j] - (nn > 0 ? t / nn : 0.0) * n[j];
  for (int j = 0; j < 3; ++j) d1 += (q[j] - p1[j]) * (q[j] - p1[j]), d2 += (q[j] - p2[j]) * (q[j] - p2[j]);
  d1 = std::sqrt(d1), d2 = std::sqrt(d2);
  const double sum = d1 + d2;
  w[0] = sum > 0 ? 1.0 - d1 / sum : 0.5;
  w[1] = sum > 0 ? 1.0 - d2 / sum : 0.5;
  w[2] = w[3] = 0.0;
}

void GKL3E(double w[4], const double n[3], const double s[3], const double p1[3], const double p2[3],
           const double p3[3]) {
  if (!source()) notInThisBuild("GKL3E", "projection onto a deformable triangle (GKL3E)");
  const double* const p[4] = {p1, p2, p3, nullptr};
  source()(3, n, s, p, w);
  w[3] = 0.0;
}

void GKL4E(double w[4], const double n[3], const double s[3], const double p1[3], const double p2[3],
           const double p3[3], const double p4[3]) {
  if (!source()) notInThisBuild("GKL4E", "projection onto a deformable quadrilateral (GKL4E)");
  const double* const p[4] = {p1, p2, p3, p4};
  source()(4, n, s, p, w);
}

double PENFKT(double scale, double gap, int32_t mode) {
  const double p1 = PEFUN1.get(), p2 = PEFUN2.get(),
               p3 = PEFUN3.get(), eps = EPSDS.get();
  const double d = -p3;
  double q = 0, b = 0;
  const bool transition = p3 > eps * eps;
  if (transition) {
    q = (p1 - p2) / (2 * d);
    b = (d * q - p1 + p2) * d;
  }
  if (mode == 1) {
    if (gap <= d) return scale * (p1 * gap + b);
    if (gap <= 0) return scale * (p2 + q * gap) * gap;
    return scale * p2 * gap;
  }
  if (mode == 2) {
    if (gap <= d) return scale * p1;
    if (gap <= 0) return scale * (p2 + 2 * q * gap);
    return scale * p2;
  }
  return 0.0;
}

}  // namespace kovran
