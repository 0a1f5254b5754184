// Backward and forward step modes, nodal directors and frames.
#include "Driver/increment/step_modes.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Dafeld/data_fields.h"
#include "Driver/assembly/element_framework.h"
#include "Driver/increment/increment_driver.h"
#include "Driver/increment/iteration_variables.h"
#include "Driver/increment/load_setup.h"
#include "Model/block_modes.h"
#include "Model/mesh_points.h"
#include "Model/node_element_sets.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/numeric_helpers.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/vector_utilities.h"
#include "messages/warning_catalogue.h"

namespace kovran {

using namespace itv;

namespace {

constexpr double kFlip = -0.7071067811865475;  // cos 135 degrees

double len3(const double* a) { return std::sqrt(mesh::dot3(a, a)); }
bool scale(double* v) {
  const double l = len3(v);
  if (!(l > 0.0) || !std::isfinite(l)) return false;
  for (int c = 0; c < 3; ++c) v[c] /= l;
  return true;
}

int32_t nodes() { return std::max(NAKKN.get(), 0); }

void defineNodeFields() {
  const int32_t n = std::max(nodes(), 1);
  if (realField(rfld::NodeDirectors).rows() != n || realField(rfld::NodeDirectors).cols() != 3)
    RDAFL(1, rfld::NodeDirectors, n, 3);
  if (realField(rfld::NodeRotations).rows() != n || realField(rfld::NodeRotations).cols() != 9)
    RDAFL(1, rfld::NodeRotations, n, 9);
}

// Value of system vector V at unknown K (1-based), 0 when V is shorter or undefined.
double at(const FieldView<double>& v, int64_t k) { return v.start() > 0 && k <= v.size() ? v(k) : 0.0; }

// Directors of the geometry NodeCoords + (WITH36 ? DofR36 : 0).
void directors(bool with36) {
  defineNodeFields();
  FieldView<double> d = realField(rfld::NodeDirectors);
  const FieldView<double> x = realField(rfld::NodeCoords), u36 = realField(rfld::DofR36);
  const FieldView<int32_t> en = intField(ifld::ElemNodes), start = intField(ifld::NodeDofStart);
  for (double& v : d.span()) v = 0.0;
  const int32_t nn = nodes();
  auto position = [&](int32_t n, double p[3]) {
    for (int c = 0; c < 3; ++c) {
      const int64_t k = int64_t(start(n)) + c + 1;
      p[c] = x(n, c + 1) + (with36 ? at(u36, k) : 0.0);
    }
  };
  const int32_t elements = std::min<int32_t>(NAKEL.get(), int32_t(en.rows()));
  for (int32_t e = 1; e <= elements && en.cols() >= 3; ++e) {
    const int32_t corner[3] = {en(e, 1), en(e, 2), en(e, 3)};
    bool ok = true;
    for (int32_t c : corner) ok = ok && c >= 1 && c <= nn;
    if (!ok) continue;
    double pa[3], pb[3], pc[3], ab[3], ac[3], nrm[3];
    position(corner[0], pa);
    position(corner[1], pb);
    position(corner[2], pc);
    for (int c = 0; c < 3; ++c) {
      ab[c] = pb[c] - pa[c];
      ac[c] = pc[c] - pa[c];
    }
    mesh::cross3(ab, ac, nrm);
    if (!scale(nrm)) continue;  // a degenerate element has no normal
    for (int q = 0; q < 3; ++q) {
      const int32_t n = corner[q];
      double s[3] = {d(n, 1), d(n, 2), d(n, 3)};
      double test = mesh::dot3(s, nrm);
      if (q == 0) {
        const double l = len3(s);
        test /= l < 1e-6 ? 1.0 : l;
      }
      const double sign = test < kFlip ? -1.0 : 1.0;
      for (int c = 0; c < 3; ++c) d(n, c + 1) = s[c] + sign * nrm[c];
    }
  }
  for (int32_t n = 1; n <= nn; ++n) {
    double s[3] = {d(n, 1), d(n, 2), d(n, 3)};
    if (!scale(s)) s[0] = s[1] = s[2] = 0.0;
    for (int c = 0; c < 3; ++c) d(n, c + 1) = s[c];
  }
}

}  // namespace

void NORKNO() { directors(false); }

void NORVOR() {
  FieldView<double> u = realField(rfld::DofR36);
  const FieldView<int32_t> start = intField(ifld::NodeDofStart);
  for (int32_t n = 1; n <= nodes(); ++n)
    for (int c = 1; c <= 3; ++c) {
      const int64_t k = int64_t(start(n)) + c;
      if (u.start() > 0 && k <= u.size()) u(k) = -u(k);
    }
  directors(true);
}

void NORFRM() {
  defineNodeFields();
  const FieldView<double> d = realField(rfld::NodeDirectors);
  FieldView<double> f = realField(rfld::NodeRotations);
  for (int32_t n = 1; n <= nodes(); ++n) {
    const double v[3] = {d(n, 1), d(n, 2), d(n, 3)};
    double r[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const double rho = std::sqrt(v[0] * v[0] + v[1] * v[1]);
    if (!(len3(v) > 0.0)) {
      WRNMLD(1, "NORFRM", " Node " + fmt::I(GENUMK(n, 1), 8) + " has no director: its frame stays the identity.");
    } else if (v[2] <= -1.0 || (rho == 0.0 && v[2] < 0.0)) {
      r[0] = -1.0;
      r[8] = -1.0;
    } else if (v[2] < 1.0 && rho > 0.0) {
      const double axis[3] = {-v[1] / rho, v[0] / rho, 0.0};
      DRE3X3(axis, std::acos(v[2]), r);
    }
    for (int k = 0; k < 9; ++k) f(n, k + 1) = r[k];
  }
}

void NORMIT(double v[3]) {
  const FieldView<double> d = realField(rfld::NodeDirectors);
  v[0] = v[1] = v[2] = 0.0;
  for (int32_t n = 1; n <= std::min<int32_t>(nodes(), int32_t(d.rows())); ++n)
    for (int c = 0; c < 3; ++c) v[c] += d(n, c + 1);
  if (!scale(v)) v[0] = v[1] = v[2] = 0.0;
}

void NORSYS() {
  NORKNO();
  NORFRM();
}

void BLKRUE() {
  TraceScope trace("BLKRUE");
  double v[3];
  BLKDIR(0, v);
  if (v[0] == 0.0 && v[1] == 0.0 && v[2] == 0.0) {
    NORMIT(v);
    BLKDIR(1, v);
  }
  INIEL(2);
  TRCBCK("BLKRUE");
}

void BLKVOR() {
  TraceScope trace("BLKVOR");
  const int32_t n = std::max(NSYSFR.get(), 1);
  RDAFL(1, rfld::TrimR197, n, 1);
  if (TRCBCK("BLKVOR")) return;
  {
    const FieldView<double> u = realField(rfld::DofR36);
    FieldView<double> saved = realField(rfld::TrimR197);
    for (int64_t k = 1; k <= n; ++k) saved(k) = at(u, k);
  }
  KOOVER(0);
  NORKNO();
  NORFRM();
  INIEL(2);
  if (TRCBCK("BLKVOR")) return;
  if (INKANZ.get() != 1) {
    FieldView<double> u = realField(rfld::DofR36);
    if (u.start() > 0) RSETZ(u.span().data(), std::min<int64_t>(u.size(), n), 0.0);
  } else {
    NORVOR();
    NORFRM();
  }
}

void RUEROT() {
  double g[3];
  BLKDIR(2, g);
  const FieldView<double> f = realField(rfld::NodeRotations);
  const FieldView<int32_t> start = intField(ifld::NodeDofStart), dofs = intField(ifld::NodeI5);
  FieldView<int32_t> free = intField(ifld::DofI18);
  FieldView<double> d13 = tempRealField(tfld::DofD13);
  for (int32_t n = 1; n <= std::min<int32_t>(nodes(), int32_t(f.rows())); ++n) {
    if (dofs(n) < 5) continue;
    const double a1[3] = {f(n, 1), f(n, 2), f(n, 3)}, a2[3] = {f(n, 4), f(n, 5), f(n, 6)},
                 a3[3] = {f(n, 7), f(n, 8), f(n, 9)};
    const double m = mesh::dot3(a3, g);
    const double t = m > -1.0 && m < 1.0 ? std::acos(m) : 0.0;
    const double fac = std::abs(t) > 1e-6 ? t / std::sin(t) : t;
    const int64_t k = start(n);
    d13(k + 4) = -mesh::dot3(a2, g) * fac;
    d13(k + 5) = mesh::dot3(a1, g) * fac;
    free(k + 4) = 0;
    free(k + 5) = 0;
  }
}

void ROTAKT(const double* du, int64_t n, double factor) {
  FieldView<double> f = realField(rfld::NodeRotations);
  const FieldView<int32_t> start = intField(ifld::NodeDofStart), dofs = intField(ifld::NodeI5);
  for (int32_t t = 1; t <= std::min<int32_t>(nodes(), int32_t(f.rows())); ++t) {
    const int64_t k = start(t);
    if (dofs(t) < 5 || k + 5 > n) continue;
    const double a = factor * du[k + 3], b = factor * du[k + 4];
    const double phi = std::sqrt(a * a + b * b);
    const double s = phi > 0.0 ? std::sin(phi) / phi : 0.0, c = phi > 0.0 ? std::cos(phi) : 1.0;
    double t1[3] = {f(t, 1), f(t, 2), f(t, 3)}, t2[3] = {f(t, 4), f(t, 5), f(t, 6)}, d[3] = {f(t, 7), f(t, 8), f(t, 9)};
    double dn[3];
    for (int q = 0; q < 3; ++q) dn[q] = c * d[q] - a * s * t2[q] + b * s * t1[q];
    scale(dn);
    mesh::cross3(dn, t1, t2);
    scale(t2);
    mesh::cross3(t2, dn, t1);
    scale(t1);
    for (int q = 0; q < 3; ++q) {
      f(t, q + 1) = t1[q];
      f(t, q + 4) = t2[q];
      f(t, q + 7) = dn[q];
    }
  }
}

void ROTKOP(int32_t mode) {
  const FieldView<double> f = realField(rfld::NodeRotations);
  const int32_t rows = int32_t(std::max<int64_t>(f.rows(), 1)), cols = int32_t(std::max<int64_t>(f.cols(), 1));
  if (mode == 1) {
    if (tempRealField(tfld::NodeFramesOld).rows() != rows || tempRealField(tfld::NodeFramesOld).cols() != cols)
      TDAFL(1, tfld::NodeFramesOld, rows, cols);
    const FieldView<double> src = realField(rfld::NodeRotations);
    FieldView<double> dst = tempRealField(tfld::NodeFramesOld);
    RCOPYS(src.span().data(), dst.span().data(), std::min(src.size(), dst.size()));
  } else {
    const FieldView<double> src = tempRealField(tfld::NodeFramesOld);
    FieldView<double> dst = realField(rfld::NodeRotations);
    RCOPYS(src.span().data(), dst.span().data(), std::min(src.size(), dst.size()));
  }
}

}  // namespace kovran
