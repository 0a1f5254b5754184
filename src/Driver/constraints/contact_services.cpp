// Services of the contact between deformable bodies that the assembly terms use.
#include "Driver/constraints/contact_services.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "Dafeld/data_fields.h"
#include "Model/mesh_points.h"
#include "Model/node_element_sets.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/machzahl.h"
#include "datamanagement/variables/reibung.h"
#include "messages/error_catalogue.h"

namespace kovran {

using namespace kovran::var;

void HOLKNO(const double* x, int32_t rows, const int32_t* start, const double* d, const double* r,
            const double* t, double p1[3], double p2[3], double p3[3], int32_t eq[3], int32_t node,
            bool flag) {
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

namespace {

double length(const double a[3]) { return std::sqrt(mesh::dot3(a, a)); }

// Local coordinates (X, Y, relative to corner 1, corners numbered as the weights W0 ..
// W3 expect with the bilinear corner signs SX, SY) to bilinear coordinates. False when
// the corners span no area or the point has no coordinates.
bool bilinear(const double x[4], const double y[4], double xs, double ys, const int sx[4], const int sy[4],
              double& xi, double& eta) {
  double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  for (int k = 1; k < 4; ++k) {
    xmin = std::min(xmin, x[k]), xmax = std::max(xmax, x[k]);
    ymin = std::min(ymin, y[k]), ymax = std::max(ymax, y[k]);
  }
  const double lx = xmax - xmin, ly = ymax - ymin;
  if (!(lx > 0) || !(ly > 0)) return false;
  double a[4] = {}, b[4] = {};
  for (int k = 1; k < 4; ++k) {
    const double xk = x[k] / lx, yk = y[k] / ly;
    a[0] += xk, b[0] += yk;
    a[1] += sx[k] * xk, b[1] += sx[k] * yk;
    a[2] += sy[k] * xk, b[2] += sy[k] * yk;
    a[3] += sx[k] * sy[k] * xk, b[3] += sx[k] * sy[k] * yk;
  }
  const double px = 4 * xs / lx - a[0], py = 4 * ys / ly - b[0];
  const double V = a[3] * b[2] - a[2] * b[3];
  const double U = b[3] * px - a[3] * py - a[2] * b[1] + a[1] * b[2];
  const double W = b[1] * px - a[1] * py;
  if (U == 0.0) return false;
  // The root that tends to -W/U as V goes to 0, free of cancellation.
  const double D = std::abs(V) < 1.0e-20 ? 1.0 : std::max(0.0, 1.0 - 4 * V * W / (U * U));
  eta = -2 * W / (U * (1 + std::sqrt(D)));
  const double den = a[1] + a[3] * eta;
  if (den == 0.0) return false;
  xi = (px - a[2] * eta) / den;
  return std::isfinite(xi) && std::isfinite(eta);
}

}  // namespace

void GKL3E(double w[4], const double n[3], const double s[3], const double p1[3], const double p2[3],
           const double p3[3]) {
  double t = 0;
  for (int j = 0; j < 3; ++j) t += (s[j] - p1[j]) * n[j];
  double q[3];
  for (int j = 0; j < 3; ++j) q[j] = s[j] - t * n[j];
  const double* p[3] = {p1, p2, p3};
  double a[3];
  for (int k = 0; k < 3; ++k) {
    const double* u = p[(k + 1) % 3];
    const double* v = p[(k + 2) % 3];
    double du[3], dv[3], c[3];
    for (int j = 0; j < 3; ++j) du[j] = q[j] - u[j], dv[j] = q[j] - v[j];
    mesh::cross3(du, dv, c);
    a[k] = length(c);
  }
  const double sum = a[0] + a[1] + a[2];
  for (int k = 0; k < 3; ++k) w[k] = sum > 0 ? a[k] / sum : 1.0 / 3.0;
  w[3] = 0.0;
}

bool GKL4E(double w[4], const double n[3], const double s[3], const double p1[3], const double p2[3],
           const double p3[3], const double p4[3]) {
  double ex[3], ey[3], e[3];
  for (int j = 0; j < 3; ++j) e[j] = p2[j] - p1[j];
  const double en = mesh::dot3(e, n);
  for (int j = 0; j < 3; ++j) ex[j] = e[j] - en * n[j];
  const double l = length(ex);
  if (!(l > 0)) return false;
  for (double& v : ex) v /= l;
  mesh::cross3(n, ex, ey);
  const double* p[4] = {p1, p2, p3, p4};
  double x[4] = {}, y[4] = {};
  for (int k = 1; k < 4; ++k) {
    double d[3];
    for (int j = 0; j < 3; ++j) d[j] = p[k][j] - p1[j];
    x[k] = mesh::dot3(d, ex), y[k] = mesh::dot3(d, ey);
  }
  double d[3];
  for (int j = 0; j < 3; ++j) d[j] = s[j] - p1[j];
  static constexpr int sx[4] = {-1, 1, 1, -1}, sy[4] = {-1, -1, 1, 1};
  double xi = 0, eta = 0;
  if (!bilinear(x, y, mesh::dot3(d, ex), mesh::dot3(d, ey), sx, sy, xi, eta)) return false;
  w[0] = (1 - xi) * (1 - eta) / 4, w[1] = (1 + xi) * (1 - eta) / 4;
  w[2] = (1 + xi) * (1 + eta) / 4, w[3] = (1 - xi) * (1 + eta) / 4;
  return true;
}

bool GKL4EP(const double x[4], const double y[4], double px, double py, double w[4]) {
  double xr[4], yr[4];
  for (int k = 0; k < 4; ++k) xr[k] = x[k] - x[0], yr[k] = y[k] - y[0];
  static constexpr int sx[4] = {-1, 1, -1, 1}, sy[4] = {-1, -1, 1, 1};
  double xi = 0, eta = 0;
  if (!bilinear(xr, yr, px - x[0], py - y[0], sx, sy, xi, eta)) return false;
  w[0] = (1 - xi) * (1 - eta) / 4, w[1] = (1 + xi) * (1 - eta) / 4;
  w[2] = (1 - xi) * (1 + eta) / 4, w[3] = (1 + xi) * (1 + eta) / 4;
  return true;
}

double PENFKT(double scale, double gap, int32_t mode) {
  const double p1 = PEFUN1.get(), p2 = PEFUN2.get(), p3 = PEFUN3.get(), eps = EPSDS.get();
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

bool contactPair(int32_t j, const char* name, ContactPair& k) {
  auto faces = intField(ifld::FaceI68);
  auto x = realField(rfld::NodeCoords);
  const int32_t* start = intField(ifld::NodeDofStart).span().data();
  auto du = realField(rfld::DofIncrDisp), r36 = realField(rfld::DofR36);
  const int32_t f = intField(ifld::NodeI72)(j, 1);
  k = ContactPair{};
  k.face = f;
  const bool flat = AXISYM.get() || PLANE.get();
  k.c = flat ? 9 : faces(f, 4) != 0 ? 15 : 12;
  k.nodes = k.c / 3;
  k.node[0] = j;
  for (int32_t i = 1; i < k.nodes; ++i) k.node[i] = faces(f, i);
  for (int32_t i = 0; i < k.nodes; ++i) {
    double t[3];
    HOLKNO(x.span().data(), x.rows(), start, du.span().data(), r36.span().data(), du.span().data(), k.P[i],
           k.Q[i], t, k.eq + 3 * i, k.node[i], false);
    for (int m = 0; m < 3; ++m) k.D[i][m] = t[m];
  }
  double a[3], b[3];
  if (k.c == 15) {
    for (int m = 0; m < 3; ++m) a[m] = k.P[3][m] - k.P[1][m], b[m] = k.P[4][m] - k.P[2][m];
    mesh::cross3(a, b, k.n);
  } else if (k.c == 12) {
    for (int m = 0; m < 3; ++m) a[m] = k.P[2][m] - k.P[1][m], b[m] = k.P[3][m] - k.P[1][m];
    mesh::cross3(a, b, k.n);
  } else {
    k.n[0] = -(k.P[2][1] - k.P[1][1]), k.n[1] = k.P[2][0] - k.P[1][0], k.n[2] = 0;
  }
  const double len = length(k.n);
  bool ok = len >= EPSDS.get();
  if (ok) {
    for (double& v : k.n) v /= len;
    if (k.c == 9)
      GKL2E(k.w, k.n, k.P[0], k.P[1], k.P[2]);
    else if (k.c == 12)
      GKL3E(k.w, k.n, k.P[0], k.P[1], k.P[2], k.P[3]);
    else
      ok = GKL4E(k.w, k.n, k.P[0], k.P[1], k.P[2], k.P[3], k.P[4]);
  }
  if (!ok) {
    std::string t(name);
    t.resize(6, ' ');
    FEHMLD(114, t, fmt::I(f, 8));
    return false;
  }
  return true;
}

double pairGap(const ContactPair& k) {
  double g = 0;
  for (int m = 0; m < 3; ++m) {
    double b = k.Q[0][m];
    for (int32_t q = 1; q < k.nodes; ++q) b -= k.w[q - 1] * k.Q[q][m];
    g += k.n[m] * b;
  }
  return g;
}

bool pairTangent(const ContactPair& k, double t1[3]) {
  if (k.c == 9) {
    for (int m = 0; m < 3; ++m) t1[m] = k.P[2][m] - k.P[1][m];
    t1[2] = 0;
  } else {
    double a[3];
    for (int m = 0; m < 3; ++m) a[m] = k.P[3][m] - k.P[1][m];
    mesh::cross3(a, k.n, t1);
  }
  const double l = length(t1);
  if (!(l > 0)) return false;
  for (int m = 0; m < 3; ++m) t1[m] /= l;
  return true;
}

namespace {

constexpr arrays::RealArray CREID{arrays::arrayAt("REIBUNG:CREID")};
constexpr arrays::RealArray VKOND{arrays::arrayAt("REIBUNG:VKOND")};

void clearReal(int32_t f, int64_t n) {
  auto v = realField(f);
  std::fill_n(v.span().begin(), std::min<int64_t>(std::max<int64_t>(n, 0), v.size()), 0.0);
}

void clearWork(int64_t n) {
  auto v = tempRealField(tfld::ElemD16);
  std::fill_n(v.span().begin(), std::min<int64_t>(std::max<int64_t>(n, 0), v.size()), 0.0);
}

// Friction forces of pair K (slave J) with normal force N into OUT (system vector).
void frictionForces(const ContactPair& k, int32_t j, double N, double* out, int64_t n) {
  const double dt = DZEIT.get();
  if (REITYP.get() <= 0 || !(dt > 0.0)) return;
  const int32_t body = std::max(GESETK(j, 1), 1);
  const double vref = VKOND.get(std::min<int64_t>(body, VKOND.size()));
  double mu = 0.0;
  if (REITAU.get() == 1) {
    mu = CREID.get(std::min<int64_t>(body, CREID.size()));
  } else if (REITAU.get() == 2) {
    auto r86 = realField(rfld::NodeR86);
    mu = r86.size() >= j ? r86(j) : 0.0;
  }
  if (mu == 0.0) return;
  double u[3];
  for (int m = 0; m < 3; ++m) {
    u[m] = k.D[0][m];
    for (int32_t i = 1; i < k.nodes; ++i) u[m] -= k.w[i - 1] * k.D[i][m];
  }
  double t1[3], t2[3];
  if (!pairTangent(k, t1)) return;
  mesh::cross3(k.n, t1, t2);
  const double u1 = mesh::dot3(u, t1), u2 = mesh::dot3(u, t2);
  double v[3];
  for (int m = 0; m < 3; ++m) v[m] = (u1 * t1[m] + u2 * t2[m]) / dt;
  const double sv = length(v);
  if (!(sv > EPSDS.get())) return;
  const double pi = PI.get() > 0 ? PI.get() : 3.14159265358979323846;
  const double F = std::fabs(N) * mu * 2 * std::atan(sv / vref) / (pi * sv);
  for (int32_t i = 0; i < k.nodes; ++i)
    for (int m = 0; m < 3; ++m) {
      const int32_t e = k.eq[3 * i + m];
      if (e < 1 || e > n) continue;
      out[e - 1] += i == 0 ? -F * v[m] : k.w[i - 1] * F * v[m];
    }
}

int32_t slaveRows() { return std::min(NAKKN.get(), intField(ifld::NodeI72).rows()); }

}  // namespace

void SETLM() {
  TraceScope trace("SETLM");
  auto r76f = realField(rfld::FieldR76), r77f = realField(rfld::NodeR77);
  clearReal(rfld::FieldR76, r76f.rows());
  clearReal(rfld::NodeR77, r77f.rows());
  const std::span<double> r76 = r76f.span(), r77 = r77f.span();
  const std::span<const double> du = realField(rfld::DofIncrDisp).span();
  const std::span<const int32_t> eqn = intField(ifld::DofEqnNo).span();
  const std::span<const int32_t> i72 = intField(ifld::NodeI72).span();
  const int64_t n76 = int64_t(r76.size()), n77 = int64_t(r77.size()), ndu = int64_t(du.size()),
                neq = int64_t(eqn.size());
  const int32_t nsg = NSG.get();
  const double wich = WICHLM.get(), diag = DIAGLM.get();
  int32_t c = 0, largest = 0;
  for (int32_t i = 1, rows = slaveRows(); i <= rows; ++i) {
    if (i72[size_t(i - 1)] == 0) continue;
    ContactPair k;
    if (!contactPair(i, "SETLM", k)) return;
    ++c;
    largest = std::max(largest, k.c);
    double r[16];
    NORZEI(k.n, k.w, k.c, r);
    r[k.c] = -1.0 / diag;
    const double lambda = ndu >= int64_t(nsg) + i ? du[size_t(nsg + i - 1)] : 0.0;
    double sum = 0;
    for (int32_t m = 0; m < k.c; ++m) sum += r[m] * du[size_t(k.eq[m] - 1)];
    const double value = wich * sum + r[k.c] * lambda;
    if (n77 >= c) r77[size_t(c - 1)] = value;
    double g0 = 0;
    for (int m = 0; m < 3; ++m) {
      double a = k.P[0][m];
      for (int32_t q = 1; q < k.nodes; ++q) a -= k.w[q - 1] * k.P[q][m];
      g0 += k.n[m] * a;
    }
    if (n76 >= int64_t(nsg) + c) r76[size_t(nsg + c - 1)] = r76[size_t(nsg + c - 1)] - value - wich * g0;
    for (int32_t m = 0; m < k.c; ++m) {
      const int32_t e = k.eq[m];
      if (e > n76) continue;
      r76[size_t(e - 1)] = r76[size_t(e - 1)] - r[m] * lambda * wich;
      if (neq >= e && eqn[size_t(e - 1)] == 0) r76[size_t(e - 1)] = 0.0;
    }
  }
  if (largest > 0) NDEGLM.set(largest);
}

void SETREI() {
  TraceScope trace("SETREI");
  clearReal(rfld::DofR73, realField(rfld::DofR9).size());
  clearWork(tempRealField(tfld::ElemD16).size());
  auto i72 = intField(ifld::NodeI72);
  auto du = realField(rfld::DofIncrDisp);
  auto r73 = realField(rfld::DofR73);
  const int32_t nsg = NSG.get();
  int32_t largest = 0;
  for (int32_t i = 1, rows = slaveRows(); i <= rows; ++i) {
    if (i72(i, 1) == 0) continue;
    ContactPair k;
    if (!contactPair(i, "SETREI", k)) return;
    largest = std::max(largest, k.c);
    const double lambda = du.size() >= nsg + i ? du(nsg + i) : 0.0;
    const double N = std::min({lambda * WICHLM.get(), 0.0, -NAKLOS.get()});
    frictionForces(k, i, N, r73.span().data(), r73.size());
  }
  if (largest > 0) NDEGLM.set(largest);
}

void SETDEF() {
  TraceScope trace("SETDEF");
  const int32_t n = NSYSFR.get();
  clearReal(rfld::DofR70, n);
  clearReal(rfld::DofR73, n);
  clearReal(rfld::NodeR71, NAKKN.get());
  clearWork(n);
  const std::span<const int32_t> i72 = intField(ifld::NodeI72).span();
  const std::span<const double> r9 = realField(rfld::DofR9).span();
  const std::span<double> r70 = realField(rfld::DofR70).span(), r71 = realField(rfld::NodeR71).span(),
                          r73 = realField(rfld::DofR73).span();
  const int64_t n70 = int64_t(r70.size());
  for (int32_t i = 1, rows = slaveRows(); i <= rows; ++i) {
    if (i72[size_t(i - 1)] == 0) continue;
    ContactPair k;
    if (!contactPair(i, "SETDEF", k)) return;
    const double g = pairGap(k);
    const double s = int64_t(r9.size()) >= k.eq[0] ? r9[size_t(k.eq[0] - 1)] : 1.0;
    const double p = PENFKT(s, g, 1);
    if (int64_t(r71.size()) >= i) r71[size_t(i - 1)] = g;
    for (int32_t q = 0; q < k.nodes; ++q)
      for (int m = 0; m < 3; ++m) {
        const int32_t e = k.eq[3 * q + m];
        if (e > n70) continue;
        r70[size_t(e - 1)] += q == 0 ? -p * k.n[m] : k.w[q - 1] * p * k.n[m];
      }
    frictionForces(k, i, std::min(p, -NAKLOS.get()), r73.data(), std::min<int64_t>(n, int64_t(r73.size())));
  }
}

}  // namespace kovran
