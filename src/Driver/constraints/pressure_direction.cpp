#include "Driver/constraints/pressure_direction.h"

#include <cmath>

#include "Dafeld/data_fields.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/werkzeug.h"

namespace kovran {

namespace {

void alongNormal(const FieldView<double>& planes, int32_t patch, double p[3]) {
  const double n[3] = {planes(patch, 1), planes(patch, 2), planes(patch, 3)};
  const double s = p[0] * n[0] + p[1] * n[1] + p[2] * n[2];
  for (int k = 0; k < 3; ++k) p[k] = s * n[k];
}

}  // namespace

void DRKPRO() {
  const int32_t nakkn = var::NAKKN.get();
  const bool holder = var::IFKB.get() > 0;
  const FieldView<double> planes = realField(rfld::FieldR62);
  const FieldView<int32_t> faces = intField(ifld::NodeContactFaces);
  const FieldView<int32_t> start = intField(ifld::NodeDofStart);
  FieldView<double> load = realField(rfld::DofPressureLoad);
  const FieldView<int32_t> held = intField(ifld::NodeI69);
  for (int32_t i = 1; i <= nakkn; ++i) {
    const int32_t f1 = faces(i, 1), f2 = faces.cols() > 1 ? faces(i, 2) : 0;
    const int32_t h = holder && held.rows() >= nakkn ? held(i) : 0;
    const int32_t k = start(i);
    double p[3] = {load(k + 1), load(k + 2), load(k + 3)};
    if (f1 != 0 && f2 == 0) {
      alongNormal(planes, f1, p);
    } else if (f1 != 0) {
      if (holder && h > 0) {
        alongNormal(planes, f1, p);
      } else {
        const double a[3] = {planes(f1, 1), planes(f1, 2), planes(f1, 3)};
        const double b[3] = {planes(f2, 1), planes(f2, 2), planes(f2, 3)};
        double t[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
        const double l = std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
        if (!(l > 0.001)) continue;
        for (double& c : t) c /= l;
        const double s = p[0] * t[0] + p[1] * t[1] + p[2] * t[2];
        for (int c = 0; c < 3; ++c) p[c] -= s * t[c];
      }
    } else if (holder && h > 0) {
      alongNormal(planes, h, p);
    } else {
      continue;
    }
    for (int c = 0; c < 3; ++c) load(k + 1 + c) = p[c];
  }
}

}  // namespace kovran
