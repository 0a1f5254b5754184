// Test support: flat sheets and their deformable-body files (.t51), for whole runs and
// benchmarks of the shells and membranes (no GoogleTest, no element headers).
//   FlatSheet   mid-surface nodes (0-based) and cells, quadrilaterals counter-clockwise
//               seen from +z, each cut along its diagonal 0-2 into two triangles; a node's
//               fibre along +z unless NORMALS gives one
//   gridSheet   nx x ny cells DX by DY over [0, nx dx] x [0, ny dy], nodes x fastest
//   cellSheet   a sheet of given nodes and quadrilaterals
//   sheetBody   the body block NAME of the sheet as elements of TYPE: four-node shells
//               (1) on the quadrilaterals, face-node triangles (3, 4) or membranes (8) on
//               the triangles; face-node elements take every node twice, at -t/2 (nodes
//               1..N) and +t/2 (N + 1..2N) along its fibre; AXIS the orthotropy direction
//               of the COORDINATES card. Listed lines at full precision, free-form counts
//               (more than five digits fit)
#pragma once

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace kovran::test {

using Point3 = std::array<double, 3>;
using Mat3 = std::array<std::array<double, 3>, 3>;

struct FlatSheet {
  int nx = 0, ny = 0;  // grid cells along x and y (0 when not a grid)
  std::vector<Point3> nodes;
  std::vector<std::array<int, 4>> quads;
  std::vector<std::array<int, 3>> triangles;
  std::vector<Point3> normals;  // one per node, or empty
  const Point3& at(int t, int k) const { return nodes[size_t(triangles[size_t(t)][size_t(k)])]; }
  // x -> M x + a on every node (the fibres stay).
  void map(const Mat3& m, const Point3& a) {
    for (auto& x : nodes) {
      const Point3 y = x;
      for (size_t i = 0; i < 3; ++i) x[i] = m[i][0] * y[0] + m[i][1] * y[1] + m[i][2] * y[2] + a[i];
    }
  }
  int grid(int i, int j) const { return i + (nx + 1) * j; }
};

inline FlatSheet cellSheet(std::vector<Point3> nodes, std::vector<std::array<int, 4>> quads) {
  FlatSheet s;
  s.nodes = std::move(nodes);
  s.quads = std::move(quads);
  for (const auto& q : s.quads) {
    s.triangles.push_back({q[0], q[1], q[2]});
    s.triangles.push_back({q[0], q[2], q[3]});
  }
  return s;
}

inline FlatSheet gridSheet(int nx, int ny, double dx = 1.0, double dy = 1.0) {
  std::vector<Point3> nodes;
  std::vector<std::array<int, 4>> quads;
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) nodes.push_back({i * dx, j * dy, 0.0});
  auto id = [nx](int i, int j) { return i + (nx + 1) * j; };
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) quads.push_back({id(i, j), id(i + 1, j), id(i + 1, j + 1), id(i, j + 1)});
  FlatSheet s = cellSheet(std::move(nodes), std::move(quads));
  s.nx = nx, s.ny = ny;
  return s;
}

// Element type codes of the sheet kinds.
inline constexpr int kQuadShellType = 1, kGeneralTriangleType = 3, kTriangleShellType = 4, kMembraneType = 8,
                     kMindlinShellType = 10, kKirchhoffShellType = 11;

inline std::string sheetBody(const FlatSheet& s, int type, double t, const std::string& name = "SHEET",
                             const Point3& axis = {1.0, 0.0, 0.0}) {
  // The membrane and the layered shells have mid-surface nodes only.
  const bool faces = type != kMembraneType && type != kMindlinShellType && type != kKirchhoffShellType;
  const size_t n = s.nodes.size();
  auto line = [](const char* f, auto... v) {
    char b[160];
    std::snprintf(b, sizeof b, f, v...);
    return std::string(b);
  };
  std::string out = "BEGIN " + name + "\nCOORDINATES\n" +
                    line("%zu, %.17g, %.17g, %.17g\n", faces ? 2 * n : n, axis[0], axis[1], axis[2]) + "LISTED\n";
  for (int f = 0; f < (faces ? 2 : 1); ++f)
    for (size_t k = 0; k < n; ++k) {
      const Point3 d = s.normals.empty() ? Point3{0.0, 0.0, 1.0} : s.normals[k];
      const double h = faces ? (f ? 0.5 : -0.5) * t : 0.0;
      out += line("%zu %.17g %.17g %.17g\n", k + 1 + f * n, s.nodes[k][0] + h * d[0], s.nodes[k][1] + h * d[1],
                  s.nodes[k][2] + h * d[2]);
    }
  const bool quads = type == kQuadShellType;
  out += "CONNECTIVITIES\n" + line("%zu,\n", quads ? s.quads.size() : s.triangles.size()) + "LISTED\n";
  auto element = [&](size_t e, const int* c, int corners) {
    out += std::to_string(e) + " " + std::to_string(type);
    for (int f = 0; f < (faces ? 2 : 1); ++f)
      for (int k = 0; k < corners; ++k) out += " " + std::to_string(size_t(c[k]) + 1 + size_t(f) * n);
    out += "\n";
  };
  if (quads)
    for (size_t e = 0; e < s.quads.size(); ++e) element(e + 1, s.quads[e].data(), 4);
  else
    for (size_t e = 0; e < s.triangles.size(); ++e) element(e + 1, s.triangles[e].data(), 3);
  return out + "END\n";
}

// The sum of reaction component C over the nodes at x = X. R holds the same number of
// components for every node; a body with face nodes numbers the sheet's nodes once per face
// (as sheetBody writes them), so node m is the sheet's node m mod n.
inline double reactionAt(const FlatSheet& s, const std::vector<double>& r, double x, int c, size_t faces = 1) {
  const size_t n = s.nodes.size(), per = r.size() / (n * faces);
  double f = 0.0;
  for (size_t m = 0; m < n * faces; ++m)
    if (s.nodes[m % n][0] == x) f += r[per * m + size_t(c)];
  return f;
}

}  // namespace kovran::test
