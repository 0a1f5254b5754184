// Thread partition of the element blocks: the invariants the lock-free assembly relies on
// (node-disjoint phases 1 and 2 across threads, every element in one portion, portions
// on vector-block boundaries) on hexahedral, shell and mixed-block meshes for 2 to 8
// threads, isolated elements, the cases without partition, and the renumbering.
#include "ElementLoops/element_partition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "Solver/Zelmar_PKesto/metis_front_end.h"
#include "datamanagement/variable_tables.h"
#include "startup/variable_blocks.h"
#include "support/hex_mesh.h"
#include "support/stop_capture.h"

using namespace kovran;

namespace {

struct Mesh {
  int32_t nnodes = 0;
  std::vector<std::vector<int32_t>> el;
  std::vector<int32_t> key, blen;
};

// Isolated elements: each with nodes of its own.
void addIsolated(Mesh& m, int32_t count, int32_t key, int32_t blen) {
  for (int32_t i = 0; i < count; ++i) {
    std::vector<int32_t> e;
    for (int k = 0; k < 4; ++k) e.push_back(++m.nnodes);
    m.el.push_back(e);
    m.key.push_back(key);
    m.blen.push_back(blen);
  }
}

Mesh hexes(int nx, int ny, int nz, int32_t blen) {
  Mesh m;
  m.el = test::hexElements(nx, ny, nz, m.nnodes);
  m.key.assign(m.el.size(), 60100);
  m.blen.assign(m.el.size(), blen);
  return m;
}

Mesh shells(int nx, int ny, int32_t blen) {
  Mesh m;
  m.el = test::quadElements(nx, ny, m.nnodes);
  m.key.assign(m.el.size(), 10100);
  m.blen.assign(m.el.size(), blen);
  return m;
}

struct Result {
  int32_t ngrp = 0, nchg = 0, dopart = 0, nthr = 0;
  std::vector<int32_t> perm, f40;
  int32_t at(int32_t g, int32_t t, int32_t l, int32_t m) const {
    return f40[size_t((t + nthr * (3 * (l - 1) + m) - 1) * ngrp + (g - 1))];
  }
};

Result partitionOf(const Mesh& m, int32_t nthr, int32_t dopart = 1) {
  const int32_t n = int32_t(m.el.size());
  vars::intVar("ANZPRZ").set(nthr);
  GRFINI(m.nnodes, n);
  int32_t width = 0;
  for (const auto& e : m.el) width = std::max(width, int32_t(e.size()));
  std::vector<int32_t> nodes(size_t(n) * width, 0), nn(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    nn[size_t(i)] = int32_t(m.el[size_t(i)].size());
    GRFNOD(nn[size_t(i)], m.el[size_t(i)].data(), i + 1);
    for (int32_t j = 0; j < nn[size_t(i)]; ++j) nodes[size_t(j) * n + i] = m.el[size_t(i)][size_t(j)];
  }
  GRFNBR(nodes.data(), n, nn.data(), n);
  Result r;
  r.nthr = nthr;
  r.perm.resize(size_t(n));
  std::iota(r.perm.begin(), r.perm.end(), 1);
  std::vector<int32_t> blen = m.blen;
  r.nchg = 0;
  for (int32_t i = 1; i < n; ++i) r.nchg += m.key[size_t(i)] != m.key[size_t(i - 1)];
  r.dopart = dopart;
  ELGRAF(m.key.data(), r.perm.data(), blen.data(), n, r.ngrp, r.nchg, r.dopart);
  if (r.dopart > 0) {
    r.f40.assign(size_t(r.ngrp) * 9 * nthr, -7);
    PRTCPY(r.f40.data(), r.ngrp, r.ngrp, nthr);
  }
  return r;
}

// All invariants; returns the phase-1 counts per block for further checks.
void expectInvariants(const Mesh& m, const Result& r, const std::string& what) {
  SCOPED_TRACE(what);
  const int32_t n = int32_t(m.el.size());
  ASSERT_EQ(r.dopart, 1);
  ASSERT_EQ(r.nchg, r.nthr);
  // Blocks of the key.
  std::vector<int32_t> first{1};
  for (int32_t i = 2; i <= n; ++i)
    if (m.key[size_t(i - 1)] != m.key[size_t(i - 2)]) first.push_back(i);
  ASSERT_EQ(r.ngrp, int32_t(first.size()));
  first.push_back(n + 1);
  std::vector<int32_t> sorted = r.perm;
  std::sort(sorted.begin(), sorted.end());
  for (int32_t i = 1; i <= n; ++i) ASSERT_EQ(sorted[size_t(i - 1)], i) << "PERM is a permutation";

  for (int32_t g = 1; g <= r.ngrp; ++g) {
    const int32_t is = first[size_t(g - 1)], ie = first[size_t(g)] - 1, c = m.blen[size_t(is - 1)];
    for (int32_t p = is; p <= ie; ++p) {
      EXPECT_GE(r.perm[size_t(p - 1)], is);
      EXPECT_LE(r.perm[size_t(p - 1)], ie);
    }
    int32_t next = is;
    for (int32_t t = 1; t <= r.nthr; ++t)
      for (int32_t l = 1; l <= 3; ++l) {
        const int32_t f = r.at(g, t, l, 0), cnt = r.at(g, t, l, 1), vb = r.at(g, t, l, 2);
        EXPECT_EQ(f, next) << "block " << g << " thread " << t << " phase " << l;
        EXPECT_EQ((f - is) % c, 0) << "portion starts on a vector-block boundary: block " << g << " thread "
                                   << t << " phase " << l;
        EXPECT_EQ(vb, (f - is) / c + 1);
        const bool lastPortion = t == r.nthr && l == 3;
        if (!lastPortion) EXPECT_EQ(cnt % c, 0) << "block " << g << " thread " << t << " phase " << l;
        next += cnt;
      }
    EXPECT_EQ(next, ie + 1) << "portions cover the block";

    // Phases 1 and 2: a node is used by one thread at most.
    for (int32_t l = 1; l <= 2; ++l) {
      std::map<int32_t, int32_t> owner;
      for (int32_t t = 1; t <= r.nthr; ++t) {
        const int32_t f = r.at(g, t, l, 0), cnt = r.at(g, t, l, 1);
        for (int32_t p = f; p < f + cnt; ++p)
          for (int32_t node : m.el[size_t(r.perm[size_t(p - 1)] - 1)]) {
            auto [it, fresh] = owner.emplace(node, t);
            EXPECT_TRUE(fresh || it->second == t)
                << "node " << node << " in phase " << l << " of threads " << it->second << " and " << t;
          }
      }
    }
  }
}

class ElementPartition : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { startupDataBase(); }
};

TEST_F(ElementPartition, InvariantsHoldOnHexShellAndMixedMeshesFor2To8Threads) {
  Mesh mixed = hexes(6, 5, 4, 8);
  for (size_t i = 70; i < mixed.el.size(); ++i) mixed.key[i] = 60200, mixed.blen[i] = 5;
  Mesh shell = shells(24, 18, 16);
  Mesh withIsolated = hexes(8, 6, 3, 8);
  addIsolated(withIsolated, 11, 60100, 8);
  Mesh pieces = shells(16, 4, 4);
  for (size_t i = 0; i < pieces.el.size(); ++i) pieces.key[i] = 10100 + int32_t(i / 20);  // four blocks
  struct Case {
    const char* name;
    const Mesh* mesh;
  };
  for (const Case& c : {Case{"hexahedra", nullptr}, Case{"shells", &shell}, Case{"mixed blocks", &mixed},
                        Case{"with isolated elements", &withIsolated}, Case{"four shell blocks", &pieces}}) {
    Mesh hex = hexes(10, 8, 6, 16);
    const Mesh& m = c.mesh ? *c.mesh : hex;
    for (int32_t nthr = 2; nthr <= 8; ++nthr) {
      Result r = partitionOf(m, nthr);
      expectInvariants(m, r, std::string(c.name) + ", threads " + std::to_string(nthr));
    }
  }
}

// Only isolated elements: every portion is still whole vector blocks (the balancing
// moves isolated elements on instead of leaving a portion too long).
TEST_F(ElementPartition, IsolatedElementsNeverLeaveAPortionOffTheBoundary) {
  for (int32_t count : {37, 50, 9}) {
    Mesh m;
    addIsolated(m, count, 60100, 4);
    for (int32_t nthr : {2, 3, 5}) {
      Result r = partitionOf(m, nthr);
      expectInvariants(m, r, "isolated " + std::to_string(count) + ", threads " + std::to_string(nthr));
    }
  }
}

TEST_F(ElementPartition, NoPartitionWithOneThreadOrWithoutTheOption) {
  Mesh m = hexes(4, 3, 2, 4);
  m.key[20] = 1;
  for (auto [nthr, dopart] : {std::pair{1, 1}, std::pair{4, 0}}) {
    Result r = partitionOf(m, nthr, dopart);
    EXPECT_EQ(r.dopart, 0);
    EXPECT_EQ(r.ngrp, 0);
    EXPECT_EQ(r.nchg, 0);
    std::vector<int32_t> id(m.el.size());
    std::iota(id.begin(), id.end(), 1);
    EXPECT_EQ(r.perm, id);
    EXPECT_TRUE(graphNeighbours(1).empty()) << "the graph is released";
  }
}

TEST_F(ElementPartition, BlockSmallerThanOneVectorBlockEndsInPhaseThreeOfTheLastThread) {
  Mesh m = hexes(3, 2, 1, 63);  // 6 elements, vector blocks of 63
  for (int32_t nthr : {2, 4}) {
    Result r = partitionOf(m, nthr);
    expectInvariants(m, r, "small block");
    for (int32_t t = 1; t <= nthr; ++t)
      for (int32_t l = 1; l <= 3; ++l)
        EXPECT_EQ(r.at(1, t, l, 1), (t == nthr && l == 3) ? 6 : 0) << "thread " << t << " phase " << l;
    EXPECT_EQ(r.at(1, nthr, 3, 0), 1);
  }
}

// A chain whose parts are shorter than one vector block: the target is 0 and phase 1 is
// emptied everywhere.
TEST_F(ElementPartition, TargetZeroEmptiesPhaseOne) {
  Mesh m = hexes(40, 1, 1, 30);
  Result r = partitionOf(m, 2);
  expectInvariants(m, r, "chain");
  EXPECT_EQ(r.at(1, 1, 1, 1), 0);
  EXPECT_EQ(r.at(1, 2, 1, 1), 0);
}

// The last element as a block of its own is partitioned like the others.
TEST_F(ElementPartition, LastElementAsItsOwnBlock) {
  Mesh m = hexes(5, 4, 2, 4);
  m.key.back() = 99;
  const int32_t n = int32_t(m.el.size());
  Result r = partitionOf(m, 3);
  expectInvariants(m, r, "own last block");
  ASSERT_EQ(r.ngrp, 2);
  EXPECT_EQ(r.at(2, 3, 3, 0), n);
  EXPECT_EQ(r.at(2, 3, 3, 1), 1);
  EXPECT_EQ(r.perm.back(), n);
}

// A block whose elements all lie inside one part each with whole vector blocks: with
// disconnected equal pieces phases 2 and 3 stay empty.
TEST_F(ElementPartition, DisconnectedEqualPiecesStayInPhaseOne) {
  Mesh m;
  addIsolated(m, 16, 60100, 4);
  Result r = partitionOf(m, 2);
  expectInvariants(m, r, "equal pieces");
  int32_t phase1 = 0;
  for (int32_t t = 1; t <= 2; ++t) phase1 += r.at(1, t, 1, 1);
  EXPECT_EQ(phase1 % 4, 0);
  EXPECT_GE(phase1, 8);
}

// A partitioner failure is an internal error that stops the run.
TEST_F(ElementPartition, PartitionerFailureStops) {
  Mesh m = hexes(3, 3, 2, 4);
  test::StopCapture capture;
  const MetparFailureHook old = setMetparFailureHook([](int64_t) { return -4; });
  testing::internal::CaptureStderr();
  const int status = test::stopStatusOf([&] { partitionOf(m, 2); });
  const std::string out = testing::internal::GetCapturedStderr();
  setMetparFailureHook(old);
  EXPECT_EQ(status, 6);
  EXPECT_NE(out.find(" Internal error : ELPART: METPAR status"), std::string::npos) << out;
}

TEST_F(ElementPartition, GraphListsFaceAndNodeNeighboursOnce) {
  Mesh m = hexes(3, 1, 1, 4);
  GRFINI(m.nnodes, 3);
  for (int32_t i = 0; i < 3; ++i) GRFNOD(8, m.el[size_t(i)].data(), i + 1);
  GRFADD(-2, 1);  // a face pair enters first, with its sign dropped
  GRFADD(2, 2);
  std::vector<int32_t> nodes(24), nn(3, 8);
  for (int32_t i = 0; i < 3; ++i)
    for (int32_t j = 0; j < 8; ++j) nodes[size_t(j * 3 + i)] = m.el[size_t(i)][size_t(j)];
  GRFNBR(nodes.data(), 3, nn.data(), 3);
  EXPECT_EQ(graphNeighbours(1), (std::vector<int32_t>{2}));
  EXPECT_EQ(graphNeighbours(2), (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(graphNeighbours(3), (std::vector<int32_t>{2}));
  EXPECT_EQ(graphAdjacencyCount(), 4);
  GRFFRE();
}

// ELPERM: rows follow PERM, TrimI105 column 1 is composed and column 2 is its inverse.
TEST_F(ElementPartition, RenumberingMovesEveryTableAndKeepsTheOrderRecord) {
  const int32_t n = 5, rows = 6;  // one spare row
  const std::vector<int32_t> perm = {3, 1, 2, 5, 4};
  std::vector<int32_t> nodes(size_t(rows) * 2), type(n), m4(n), m9(n), t105(size_t(rows) * 2), blen(n),
      itemp(size_t(rows) * 2);
  std::vector<double> thick(n), r8(n), rtemp(n);
  const std::vector<int32_t> earlier = {2, 1, 3, 5, 4};  // an earlier order record
  for (int32_t i = 1; i <= n; ++i) {
    nodes[size_t(i - 1)] = 10 * i;
    nodes[size_t(rows + i - 1)] = 10 * i + 1;
    type[size_t(i - 1)] = 100 + i;
    m4[size_t(i - 1)] = 200 + i;
    m9[size_t(i - 1)] = 300 + i;
    thick[size_t(i - 1)] = 0.5 * i;
    r8[size_t(i - 1)] = -1.0 * i;
    blen[size_t(i - 1)] = 7 * i;
    t105[size_t(i - 1)] = earlier[size_t(i - 1)];
  }
  nodes[size_t(rows - 1)] = 999;
  ELPERM(nodes.data(), rows, 2, type.data(), m4.data(), m9.data(), t105.data(), rows, thick.data(), r8.data(),
         perm.data(), blen.data(), rtemp.data(), itemp.data(), n);
  for (int32_t i = 1; i <= n; ++i) {
    const int32_t o = perm[size_t(i - 1)];
    EXPECT_EQ(nodes[size_t(i - 1)], 10 * o);
    EXPECT_EQ(nodes[size_t(rows + i - 1)], 10 * o + 1);
    EXPECT_EQ(type[size_t(i - 1)], 100 + o);
    EXPECT_EQ(m4[size_t(i - 1)], 200 + o);
    EXPECT_EQ(m9[size_t(i - 1)], 300 + o);
    EXPECT_EQ(thick[size_t(i - 1)], 0.5 * o);
    EXPECT_EQ(r8[size_t(i - 1)], -1.0 * o);
    EXPECT_EQ(blen[size_t(i - 1)], 7 * o);
    EXPECT_EQ(t105[size_t(i - 1)], earlier[size_t(o - 1)]);
    EXPECT_EQ(t105[size_t(rows + t105[size_t(i - 1)] - 1)], i);
  }
  EXPECT_EQ(nodes[size_t(rows - 1)], 999) << "rows beyond NAKEL stay";
}

}  // namespace
