// The kernels of the blank's data after a cut (bench_trim_update times the routines
// themselves) on flat sheets of N membranes (default 25000, 50000,
// 100000, 200000), a tenth cut off (the triangles whose centroid lies beyond 0.9 of the
// width), the nodes of the column at the cut moved 0.3 cells back into their uncut
// triangles. Timed: the saved copies with the moved nodes re-interpolated (BAUVD4's
// copies and VD4DRE), the maps (VD5NUM) and the compactions of the mesh update (the
// coordinates, the connectivity through the node map, eleven system vectors of three
// unknowns per node, four element tables and 30 state values per element) against a
// plain copy pass over the same fields; the ratio and its growth per element over the
// sizes.
//   bench_trim_update_kernels [N1 N2 ...]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Driver/trimming/blank_data.h"
#include "Driver/trimming/saved_data.h"
#include "bench_timing.h"
#include "support/sheet_body.h"

using namespace kovran;
using namespace kovran::trim;
using rez::CIntTable;
using rez::CRealTable;
using rez::IntTable;
using rez::RealTable;

namespace {

constexpr int kDofs = 3, kState = 30, kRealVectors = 9, kIntVectors = 2, kElemTables = 4;

struct Sheet {
  int32_t nkn = 0, nel = 0;
  std::vector<int32_t> tri, kept, state, triangle, dofStart, unknowns, stateStart, stateSize;
  std::vector<double> x, moved;
};

Sheet sheet(int32_t n) {
  const int nx = std::max(2, int(std::sqrt(double(n) / 2.0))), ny = std::max(1, n / (2 * nx));
  const test::FlatSheet s = test::gridSheet(nx, ny);
  Sheet m;
  m.nkn = int32_t(s.nodes.size()), m.nel = int32_t(s.triangles.size());
  m.tri.resize(size_t(3 * m.nel));
  m.kept.resize(size_t(m.nel));
  const double cut = 0.9 * nx;
  for (int32_t e = 0; e < m.nel; ++e) {
    double cx = 0.0;
    for (int k = 0; k < 3; ++k) {
      m.tri[size_t(k * m.nel + e)] = s.triangles[size_t(e)][size_t(k)] + 1;
      cx += s.at(e, k)[0] / 3.0;
    }
    m.kept[size_t(e)] = cx < cut ? 1 : 0;
  }
  m.x.resize(size_t(3 * m.nkn));
  for (int32_t k = 0; k < m.nkn; ++k)
    for (int c = 0; c < 3; ++c) m.x[size_t(c * m.nkn + k)] = s.nodes[size_t(k)][size_t(c)];
  m.moved = m.x;
  m.state.assign(size_t(m.nkn), 1);
  m.triangle.assign(size_t(m.nkn), 0);
  const int i = int(cut);
  for (int j = 0; j <= ny; ++j) {
    const int32_t k = i + (nx + 1) * j, row = std::min(j, ny - 1);
    m.state[size_t(k)] = -1;
    m.triangle[size_t(k)] = 2 * ((i - 1) + nx * row) + (j < ny ? 1 : 2);
    m.moved[size_t(k)] -= 0.3;
  }
  for (int32_t k = 0; k <= m.nkn; ++k) m.dofStart.push_back(kDofs * k);
  m.unknowns.assign(size_t(m.nkn), kDofs);
  for (int32_t e = 0; e < m.nel; ++e) m.stateStart.push_back(1 + kState * e);
  m.stateSize.assign(size_t(m.nel), kState);
  return m;
}

struct Fields {
  std::vector<int32_t> elem, elemCopy, elemMap, nodeMap, flags, ints;
  std::vector<double> coords, coordsCopy, total, disp, totalCopy, dispCopy, reals, state, oldState, elemReals;
};

Fields fields(const Sheet& m) {
  Fields f;
  f.elem = m.tri;
  f.elemCopy.resize(f.elem.size());
  f.elemMap.resize(size_t(2 * m.nel));
  f.nodeMap.resize(size_t(2 * m.nkn));
  f.flags.resize(size_t(m.nkn));
  f.coords = m.x;
  f.coordsCopy.resize(f.coords.size());
  const size_t dofs = size_t(kDofs * m.nkn);
  f.total.assign(dofs, 0.25);
  f.disp.assign(dofs, 0.5);
  f.totalCopy.resize(dofs);
  f.dispCopy.resize(dofs);
  f.reals.assign(dofs * kRealVectors, 1.0);
  f.ints.assign(dofs * kIntVectors + size_t(kElemTables) * size_t(m.nel), 7);
  f.state.assign(size_t(kState) * size_t(m.nel), 2.0);
  f.oldState = f.state;
  f.elemReals.assign(size_t(m.nel), 1.0);
  return f;
}

// The saved copies, the maps and the compactions of one cut.
void update(const Sheet& m, Fields& f) {
  std::copy(f.elem.begin(), f.elem.end(), f.elemCopy.begin());
  std::copy(f.coords.begin(), f.coords.end(), f.coordsCopy.begin());
  std::copy(f.total.begin(), f.total.end(), f.totalCopy.begin());
  std::copy(f.disp.begin(), f.disp.end(), f.dispCopy.begin());
  const MovedNodes mn{CRealTable{m.x.data(), m.nkn, 3}, CIntTable{m.tri.data(), m.nel, 3},
                      CRealTable{m.moved.data(), m.nkn, 3}, m.state, m.triangle, m.nkn, m.nel,
                      CIntTable{m.tri.data(), m.nel, 3}};
  const SavedBlank b{CIntTable{f.elem.data(), m.nel, 3}, CRealTable{f.coords.data(), m.nkn, 3}, f.total, f.disp,
                     m.dofStart, IntTable{f.elemCopy.data(), m.nel, 3}, RealTable{f.coordsCopy.data(), m.nkn, 3},
                     f.totalCopy, f.dispCopy};
  VD4DRE(mn, b);
  const auto c = VD5NUM(CIntTable{f.elemCopy.data(), m.nel, 3}, m.kept, m.nel, IntTable{f.elemMap.data(), m.nel, 2},
                        IntTable{f.nodeMap.data(), m.nkn, 2}, f.flags, false, m.nkn);
  const int32_t nkn5 = c[0], nel5 = c[1];
  const std::span<const int32_t> nodeNew(f.nodeMap.data(), size_t(m.nkn)), nodeOld(f.nodeMap.data() + m.nkn, size_t(nkn5)),
      elemOld(f.elemMap.data() + m.nel, size_t(nel5));
  // Coordinates from the saved copy, connectivity through the node map.
  const RealTable x{f.coords.data(), m.nkn, 3};
  const CRealTable saved{f.coordsCopy.data(), m.nkn, 3};
  for (int32_t k = 1; k <= nkn5; ++k)
    for (int cc = 1; cc <= 3; ++cc) x(k, cc) = saved(nodeOld[size_t(k - 1)], cc);
  const IntTable elem{f.elem.data(), m.nel, 3};
  const CIntTable cut{f.elemCopy.data(), m.nel, 3};
  for (int32_t e = 1; e <= nel5; ++e)
    for (int cc = 1; cc <= 3; ++cc) elem(e, cc) = nodeNew[size_t(cut(elemOld[size_t(e - 1)], cc) - 1)];
  const size_t dofs = size_t(kDofs * m.nkn);
  keepUnknowns<double>(f.disp, f.dispCopy, nodeOld, m.dofStart, m.unknowns, nkn5);
  keepUnknowns<double>(f.total, f.totalCopy, nodeOld, m.dofStart, m.unknowns, nkn5);
  for (int v = 0; v < kRealVectors - 2; ++v) {
    const std::span<double> s(f.reals.data() + v * dofs, dofs);
    keepUnknowns<double>(s, s, nodeOld, m.dofStart, m.unknowns, nkn5);
  }
  for (int v = 0; v < kIntVectors; ++v) {
    const std::span<int32_t> s(f.ints.data() + v * dofs, dofs);
    keepUnknowns<int32_t>(s, s, nodeOld, m.dofStart, m.unknowns, nkn5);
  }
  for (int t = 0; t < kElemTables; ++t)
    keepRows(IntTable{f.ints.data() + kIntVectors * dofs + size_t(t) * size_t(m.nel), m.nel, 1}, elemOld, nel5);
  keepRows(RealTable{f.elemReals.data(), m.nel, 1}, elemOld, nel5);
  std::copy(f.state.begin(), f.state.end(), f.oldState.begin());
  keepStates(f.state, f.oldState, m.stateStart, m.stateSize, elemOld, nel5);
}

// Every field of the update read and written once.
void plainPass(Fields& f, std::vector<char>& scratch) {
  size_t at = 0;
  auto pass = [&](const auto& v) {
    const size_t n = v.size() * sizeof(v[0]);
    std::memcpy(scratch.data() + at, v.data(), n);
    at += n;
  };
  pass(f.elem), pass(f.coords), pass(f.total), pass(f.disp), pass(f.elemMap), pass(f.nodeMap);
  pass(f.reals), pass(f.ints), pass(f.state), pass(f.elemReals);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int32_t> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(int32_t(std::atoi(argv[i])));
  if (sizes.empty()) sizes = {25000, 50000, 100000, 200000};
  std::printf("%10s %10s %12s %12s %8s %14s\n", "elements", "kept", "update [s]", "plain [s]", "ratio",
              "update/elem [ns]");
  for (const int32_t n : sizes) {
    const Sheet m = sheet(n);
    Fields f;
    const bench::Timing u = bench::timed([&] { update(m, f); }, [&] { f = fields(m); });
    std::vector<char> scratch;
    Fields g = fields(m);
    const size_t bytes = (g.elem.size() + g.elemMap.size() + g.nodeMap.size() + g.ints.size()) * 4 +
            (g.coords.size() + g.total.size() + g.disp.size() + g.reals.size() + g.state.size() + g.elemReals.size()) * 8;
    scratch.resize(bytes);
    const bench::Timing p = bench::timed([&] { plainPass(g, scratch); });
    int32_t kept = 0;
    for (const int32_t k : m.kept) kept += k;
    std::printf("%10d %10d %12.6f %12.6f %8.2f %14.2f\n", m.nel, kept, u.best, p.best, u.best / p.best,
                1e9 * u.best / m.nel);
  }
  return 0;
}
