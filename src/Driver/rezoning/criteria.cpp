#include "Driver/rezoning/criteria.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/rezoning/mesh_view.h"
#include "Model/element_group.h"
#include "Model/through_thickness.h"
#include "datamanagement/variables/machzahl.h"
#include "datamanagement/variables/rezoning.h"

namespace kovran::rez {

double shapeQuality(const double p1[3], const double p2[3], const double p3[3]) {
  auto dist = [](const double* u, const double* v) {
    const double dx = u[0] - v[0], dy = u[1] - v[1], dz = u[2] - v[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
  };
  const double a = dist(p3, p2), b = dist(p3, p1), c = dist(p1, p2);
  const double dot = (p1[0] - p2[0]) * (p3[0] - p2[0]) + (p1[1] - p2[1]) * (p3[1] - p2[1]) +
                     (p1[2] - p2[2]) * (p3[2] - p2[2]);
  const double cb = dot / (c * a);
  const double big = 0.5 * b / std::sqrt(1.0 - cb * cb);
  const double s = 0.5 * (a + b + c);
  const double small = (s - b) / std::sqrt((1.0 + cb) / (1.0 - cb));
  return 2.0 * small / big;
}

int32_t CR1MRK(CRealTable normals, CIntTable conn, int32_t nel, std::span<const int32_t> list,
               std::span<int32_t> marks, double angle, double pi) {
  const int32_t nmax = MAXKNO(conn, 3, nel);
  std::vector<int32_t> count(size_t(std::max(nmax, 1))), first(size_t(std::max(nmax, 1))), inc;
  int32_t len = 0;
  NELTRI(conn, nel, count, first, nmax, {}, len, 0);
  inc.assign(size_t(std::max(len, 1)), 0);
  NELTRI(conn, nel, count, first, nmax, inc, len, 1);
  const double c = std::cos(angle * pi / 180.0);
  auto dot = [&](int32_t m, int32_t e) {
    return normals(m, 1) * normals(e, 1) + normals(m, 2) * normals(e, 2) + normals(m, 3) * normals(e, 3);
  };
  int32_t newly = 0;
  for (int32_t e : list) {
    if (marks[size_t(e - 1)]) continue;
    bool flagged = false;
    for (int k = 1; k <= 3; ++k) {
      const size_t n = size_t(conn(e, k) - 1);
      for (int32_t q = 0; q < count[n]; ++q) {
        const int32_t m = inc[size_t(first[n] + q - 1)];
        if (c > dot(m, e)) {
          flagged = true;
          if (!marks[size_t(m - 1)]) marks[size_t(m - 1)] = 1, ++newly;
        }
      }
    }
    if (flagged && !marks[size_t(e - 1)]) marks[size_t(e - 1)] = 1, ++newly;
  }
  return newly;
}

int32_t GEOCR2(CRealTable coords, CIntTable conn, std::span<const int32_t> list, std::span<int32_t> marks,
               double limit) {
  int32_t newly = 0;
  for (int32_t e : list) {
    if (marks[size_t(e - 1)]) continue;
    double p[3][3];
    for (int k = 0; k < 3; ++k)
      for (int j = 0; j < 3; ++j) p[k][j] = coords(conn(e, k + 1), j + 1);
    if (limit > shapeQuality(p[0], p[1], p[2])) marks[size_t(e - 1)] = 1, ++newly;
  }
  return newly;
}

int32_t GEOCR3(std::span<const double> state, std::span<const double> thickness, CIntTable conn,
               std::span<const double> area, int32_t nel, int32_t nnode, std::span<const int32_t> list,
               std::span<int32_t> marks, const PointLayout& lay, double eta) {
  const int32_t P = lay.points, L = lay.layers, C = lay.stresses;
  if ((P != 1 && P != 3) || list.empty() || L < 1 || C < 1) return 0;
  const int64_t S = lay.record();
  // Strain components of point k in layer j of element e (0-based offset of the first).
  auto strains = [&](int32_t e, int32_t j, int32_t k) {
    return ((int64_t(e - 1) * L * P + int64_t(j - 1) * P + (k - 1)) * S) + C;
  };
  std::vector<double> avg(size_t(L) * size_t(nnode) * size_t(C), 0.0), cnt(size_t(nnode), 0.0);
  auto row = [&](int32_t node, int32_t j) { return (size_t(node - 1) * size_t(L) + size_t(j - 1)) * size_t(C); };
  for (int32_t e = 1; e <= nel; ++e) {
    for (int32_t j = 1; j <= L; ++j)
      for (int k = 1; k <= 3; ++k) {
        const int64_t o = strains(e, j, P == 3 ? k : 1);
        const size_t r = row(conn(e, k), j);
        for (int32_t c = 0; c < C; ++c) avg[r + size_t(c)] += state[size_t(o + c)];
      }
    for (int k = 1; k <= 3; ++k) cnt[size_t(conn(e, k) - 1)] += 1.0;
  }
  for (int32_t n = 1; n <= nnode; ++n)
    for (int32_t j = 1; j <= L; ++j)
      for (int32_t c = 0; c < C; ++c) avg[row(n, j) + size_t(c)] /= cnt[size_t(n - 1)];
  std::vector<double> err(list.size()), norm(list.size());
  std::vector<double> z(size_t(std::max(L, 10))), w(size_t(std::max(L, 10)));
  for (size_t i = 0; i < list.size(); ++i) {
    const int32_t e = list[i];
    const double t = thickness[size_t(e - 1)], a = area[size_t(e - 1)];
    int32_t nl = L;
    if (lay.rule == 0)
      GAUINT(nl, t, z.data(), w.data());
    else
      SIMINT(nl, t, z.data(), w.data());
    double E = 0.0, Q = 0.0;
    for (int32_t j = 1; j <= L; ++j) {
      double se = 0.0, sq = 0.0;
      for (int32_t c = 0; c < C; ++c) {
        double v[3];
        for (int k = 0; k < 3; ++k) v[k] = avg[row(conn(e, k + 1), j) + size_t(c)];
        for (int k = 1; k <= P; ++k) {
          const double s = P == 3 ? (2.0 / 3.0) * v[k - 1] + (1.0 / 6.0) * (v[0] + v[1] + v[2] - v[k - 1])
                                  : (v[0] + v[1] + v[2]) / 3.0;
          const double d = s - state[size_t(strains(e, j, k) + c)];
          se += d * d;
          sq += s * s;
        }
      }
      E += w[size_t(j - 1)] * t * a * se;
      Q += w[size_t(j - 1)] * t * a * sq;
    }
    err[i] = E, norm[i] = Q;
  }
  double sumE = 0.0, sumQ = 0.0;
  for (size_t i = 0; i < list.size(); ++i) sumE += err[i], sumQ += norm[i];
  const double M = (sumE + sumQ) / double(nel);
  double emax = 0.0;
  for (double& e : err) e = std::sqrt(e), emax = std::max(emax, e);
  const double tau = eta * std::sqrt(M);
  if (!(tau < emax)) return 0;
  int32_t newly = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    const size_t e = size_t(list[i] - 1);
    if (!marks[e] && err[i] > tau) marks[e] = 1, ++newly;
  }
  return newly;
}

PointLayout meshPointLayout() {
  const ElementGroup g(1);
  PointLayout lay;
  lay.points = g.pointsPerLayer();
  lay.internal = g.stateVariables();
  lay.stresses = g.stressComponents();
  lay.layers = g.layers();
  lay.rule = g.thicknessRule();
  return lay;
}

namespace {
std::span<const int32_t> listedElements(int32_t nlist) {
  return std::span<const int32_t>(intField(ifld::RezI99).span()).first(size_t(nlist));
}
}  // namespace

int32_t GEOCR1(int32_t nlist, double angle) {
  if (nlist <= 0) return 0;
  return CR1MRK(fieldTable(realField(rfld::RezR85)), fieldTable(intField(ifld::RezI81)), var::NAKTEL,
                listedElements(nlist), logicalField(lfld::RezL99).span(), angle, var::PI);
}

int32_t GEOCR2(int32_t nlist, double limit) {
  if (nlist <= 0) return 0;
  return GEOCR2(fieldTable(realField(rfld::RezR81)), fieldTable(intField(ifld::RezI81)), listedElements(nlist),
                logicalField(lfld::RezL99).span(), limit);
}

int32_t GEOCR3(int32_t nlist, double eta) {
  if (nlist <= 0) return 0;
  return GEOCR3(realField(rfld::ElemGroupState).span(), realField(rfld::ElemThickness).span(),
                fieldTable(intField(ifld::RezI81)), realField(rfld::RezR82).span(), var::NAKTEL, var::NAKTKN,
                listedElements(nlist), logicalField(lfld::RezL99).span(), meshPointLayout(), eta);
}

}  // namespace kovran::rez
