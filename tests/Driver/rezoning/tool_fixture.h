// Test support of the rezoning's tool tests: tool sets of given triangles put into the
// tool tables (points, facets, sets, prisms) and a rezoning mesh of given triangles
// (corners, current coordinates, thickness, marks, element values, the list).
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/rezoning/tool_search.h"
#include "Model/tools/tool_prisms.h"
#include "Model/tools/tool_tables.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/globals.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/rezoning.h"
#include "datamanagement/variables/setinfo.h"
#include "support/sheet_body.h"

namespace kovran::test {

struct ToolSet {
  std::vector<Point3> points;
  std::vector<std::array<int, 3>> facets;  // 0-based points of the set
  std::array<double, 3> motion{0, 0, -1};
};

// The sets into the tool tables, every set a moving tool sorted along DIRECTION.
inline void loadTools(const std::vector<ToolSet>& sets, int32_t direction = 1, int32_t regions = 200) {
  const arrays::IntArray TSDIR{arrays::arrayAt("REZONING:TSDIR")};
  int32_t np = 0, nf = 0;
  for (const ToolSet& s : sets) np += int32_t(s.points.size()), nf += int32_t(s.facets.size());
  IDAFL(0, ifld::ToolFacetNodes, std::max(nf, 1), 3);
  RDAFL(0, rfld::ToolPointCoords, std::max(np, 1), 3);
  RDAFL(0, rfld::FieldR62, 4 * std::max(nf, 1), 4);
  var::NAPAT = nf;
  var::NASSET = int32_t(sets.size());
  int32_t p0 = 0, f0 = 0, l = 0;
  for (const ToolSet& s : sets) {
    ++l;
    for (size_t k = 0; k < s.points.size(); ++k)
      for (int d = 0; d < 3; ++d) realField(rfld::ToolPointCoords)(p0 + int64_t(k) + 1, d + 1) = s.points[k][size_t(d)];
    for (size_t k = 0; k < s.facets.size(); ++k)
      for (int c = 0; c < 3; ++c) intField(ifld::ToolFacetNodes)(f0 + int64_t(k) + 1, c + 1) = p0 + s.facets[k][size_t(c)] + 1;
    tools::TOSOLO(l, 1) = p0 + 1;
    tools::TOSOLO(l, 2) = int32_t(s.points.size());
    tools::TOSOLO(l, 3) = f0 + 1;
    tools::TOSOLO(l, 4) = int32_t(s.facets.size());
    tools::TSTAR(l) = 0;
    tools::BSTAR(l) = 0;
    for (int d = 0; d < 3; ++d) tools::WKZBEW.set(l, d + 1, s.motion[size_t(d)]);
    p0 += int32_t(s.points.size()), f0 += int32_t(s.facets.size());
  }
  if (nf > 0) PRISMA();
  TSDIR.fill(-direction);
  var::NGEBI = regions;
  var::LNSORT = true;
}

// A faceted lower hemisphere of radius R about C (the punch's nose), N rings of 4 M
// facets, facets oriented with their normals outwards.
inline ToolSet hemisphere(const Point3& c, double r, int n = 8, int m = 6) {
  ToolSet s;
  const double pi = 3.14159265358979323846;
  s.points.push_back({c[0], c[1], c[2] - r});
  for (int i = 1; i <= n; ++i) {
    const double th = 0.5 * pi * double(i) / n;
    for (int j = 0; j < 4 * m; ++j) {
      const double ph = 2.0 * pi * double(j) / (4 * m);
      s.points.push_back({c[0] + r * std::sin(th) * std::cos(ph), c[1] + r * std::sin(th) * std::sin(ph),
                          c[2] - r * std::cos(th)});
    }
  }
  auto at = [m](int i, int j) { return 1 + (i - 1) * 4 * m + (j % (4 * m)); };
  for (int j = 0; j < 4 * m; ++j) s.facets.push_back({0, at(1, j + 1), at(1, j)});
  for (int i = 1; i < n; ++i)
    for (int j = 0; j < 4 * m; ++j) {
      s.facets.push_back({at(i, j), at(i, j + 1), at(i + 1, j + 1)});
      s.facets.push_back({at(i, j), at(i + 1, j + 1), at(i + 1, j)});
    }
  return s;
}

// The rezoning mesh of SHEET (current coordinates as given), thickness T, all
// elements listed, no marks, element values 1.
inline void loadMesh(const FlatSheet& sheet, double t) {
  const int32_t nel = int32_t(sheet.triangles.size()), nn = int32_t(sheet.nodes.size());
  var::NAKTEL = nel;
  var::NAKTKN = nn;
  IDAFL(0, ifld::RezI81, nel, 3);
  RDAFL(0, rfld::RezR81, nn, 3);
  RDAFL(0, rfld::ElemThickness, nel, 1);
  LDAFL(0, lfld::RezL99, nel, 1);
  IDAFL(0, ifld::RezI99, nel, 1);
  TDAFL(0, tfld::ElemD16, nel, 1);
  for (int32_t e = 1; e <= nel; ++e) {
    for (int c = 1; c <= 3; ++c) intField(ifld::RezI81)(e, c) = sheet.triangles[size_t(e - 1)][size_t(c - 1)] + 1;
    realField(rfld::ElemThickness)(e) = t;
    logicalField(lfld::RezL99)(e) = 0;
    intField(ifld::RezI99)(e) = e;
    tempRealField(tfld::ElemD16)(e) = 1.0;
  }
  for (int32_t k = 1; k <= nn; ++k)
    for (int d = 1; d <= 3; ++d) realField(rfld::RezR81)(k, d) = sheet.nodes[size_t(k - 1)][size_t(d - 1)];
}

// Criterion 4's heights of element E against every facet of tool set 1 in turn (the
// facet's orientation applied), without regions: the reference of the search.
template <class Fn>
void everyFacetHeight(int32_t e, Fn fn) {
  const rez::FacetPrism prism{rez::fieldTable(realField(rfld::FieldR62)), var::NAPAT};
  const double v[3] = {tools::WKZBEW.get(1, 1), tools::WKZBEW.get(1, 2), tools::WKZBEW.get(1, 3)};
  double p[3][3];
  for (int k = 0; k < 3; ++k)
    for (int d = 0; d < 3; ++d) p[k][d] = realField(rfld::RezR81)(intField(ifld::RezI81)(e, k + 1), d + 1);
  const double a[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
  const double b[3] = {p[2][0] - p[1][0], p[2][1] - p[1][1], p[2][2] - p[1][2]};
  double ne[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  const double len = std::sqrt(ne[0] * ne[0] + ne[1] * ne[1] + ne[2] * ne[2]);
  for (double& c : ne) c /= len;
  const double c0 = ne[0] * p[0][0] + ne[1] * p[0][1] + ne[2] * p[0][2];
  const int es = ne[0] * v[0] + ne[1] * v[1] + ne[2] * v[2] >= 0 ? 1 : -1;
  for (int32_t f = 1; f <= var::NAPAT.get(); ++f) {
    double c[3][3];
    for (int k = 0; k < 3; ++k)
      for (int d = 0; d < 3; ++d)
        c[k][d] = realField(rfld::ToolPointCoords)(intField(ifld::ToolFacetNodes)(f, k + 1), d + 1);
    std::optional<rez::Heights> h = rez::facetHeights(p, ne, c0, c, prism, f);
    if (!h) continue;
    const double nv = prism.planes(f, 1) * v[0] + prism.planes(f, 2) * v[1] + prism.planes(f, 3) * v[2];
    if (es * (nv < -0.087155743 ? -1 : 1) > 0) *h = {-h->hmax, -h->hmin};
    fn(*h);
  }
}

}  // namespace kovran::test
