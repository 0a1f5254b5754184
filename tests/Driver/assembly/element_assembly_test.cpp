// Parallel element assembly: the same-order loop against a serial loop (bytes), the
// locked and partitioned fallback (1e-12; the locked one in bytes for any team), the
// ordered hand-over of the locked loop under uneven block times, the work-row kernel with
// a degenerated element.
#include "Driver/assembly/element_assembly.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/assembly/assembly_driver.h"
#include "ElementLoops/element_dispatch.h"
#include "ElementLoops/element_gather.h"
#include "ElementLoops/locked_group_loop.h"
#include "SystemArrays/solver_arrays.h"
#include "datamanagement/dms_area.h"
#include "datamanagement/startup_variables.h"
#include "startup/variable_blocks.h"
#include "support/element_families.h"
#include "support/same_bits.h"

using namespace kovran;
using test::GroupSpec;

namespace {

constexpr int32_t kHexa1 = 6, kHexa2 = 7, kHexa3 = 43;

// Settings of an assembly that adds element matrices only.
void elementOnlyAssembly(bool assino, int32_t optass, int32_t threads) {
  vars::logVar("AUFFLA").set(true);
  vars::logVar("LGETAD").set(true);
  vars::logVar("ASSINO").set(assino);
  vars::intVar("OPTASS").set(optass);
  vars::intVar("STOFFGB:SYMFLA").set(1);
  vars::intVar("ITEI").set(2);
  vars::realVar("DIAS1").set(0.0);
  vars::intVar("ANZPRZ").set(threads);
  vars::intVar("ANZPRA").set(threads);
  vars::intVar("MOOFA").set(0);
}

std::vector<double> matrix() {
  auto a = smemReals(smem::SYSMKB);
  return {a.begin(), a.end()};
}

using kovran::test::sameBits;

double maxRelative(const std::vector<double>& a, const std::vector<double>& b) {
  double m = 0, s = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    m = std::max(m, std::fabs(a[i] - b[i]));
    s = std::max(s, std::fabs(b[i]));
  }
  return m / s;
}

// 40 x 40 one-layer mesh in three groups of different types and vector lengths.
test::AssemblyModelSpec shellMesh(int32_t threads) {
  auto s = test::layerMesh(40, 40);
  s.groups = {GroupSpec{500, kHexa1, 63}, GroupSpec{617, kHexa2, 64}, GroupSpec{483, kHexa3, 17}};
  s.threads = threads;
  return s;
}

test::AssemblyModelSpec cube(int32_t threads) {
  auto s = test::hexBlock(20, 20, 20);
  s.groups = {GroupSpec{8000, kHexa2, 50}};
  s.threads = threads;
  return s;
}

struct Families {
  ScopedElementFamily a{"IHEXA1", test::syntheticFamily(24)};
  ScopedElementFamily b{"IHEXA2", test::syntheticFamily(24)};
  ScopedElementFamily c{"IHEXA3", test::syntheticFamily(24)};
};

// FieldI40 of the cube for T threads: pass 1 the even slabs of two element layers, pass 2
// the odd ones, pass 3 the layers left over (thread 1). Slabs two layers apart share no node.
void layerPartition(int32_t threads) {
  constexpr int32_t perLayer = 400, L = 50;
  IDAFL(1, ifld::FieldI40, 1, 9 * threads);
  auto f = intField(ifld::FieldI40);
  auto put = [&](int32_t t, int32_t p, int32_t first, int32_t count) {
    f(1, t + threads * (3 * (p - 1) + 0)) = first;
    f(1, t + threads * (3 * (p - 1) + 1)) = count;
    f(1, t + threads * (3 * (p - 1) + 2)) = (first - 1) / L + 1;
  };
  const int32_t slab = 20 / (2 * threads);  // layers per slab
  for (int32_t t = 1; t <= threads; ++t) {
    put(t, 1, 1 + (2 * (t - 1)) * slab * perLayer, slab * perLayer);
    put(t, 2, 1 + (2 * (t - 1) + 1) * slab * perLayer, slab * perLayer);
    put(t, 3, 1, 0);
  }
  const int32_t used = 2 * threads * slab;
  if (used < 20) put(1, 3, 1 + used * perLayer, (20 - used) * perLayer);
}

class ElementAssembly : public ::testing::Test {
 protected:
  void TearDown() override {
    Dms::word(hdr::AbortFlag) = 0;
    setIstop(false);
  }
};

}  // namespace

TEST_F(ElementAssembly, SameOrderAssemblyIsByteIdenticalToASerialLoopForAnyThreadCount) {
  Families fam;
  for (auto make : {shellMesh, cube}) {
    std::vector<double> ref;
    for (int32_t threads : {1, 2, 4, 8}) {
      SCOPED_TRACE(threads);
      const auto spec = make(threads);
      test::buildAssemblyModel(spec, 8'000'000);
      if (ref.empty()) ref = test::serialSyntheticMatrix(spec);
      elementOnlyAssembly(true, 1, threads);
      AUFBAU();
      ASSERT_EQ(Dms::word(hdr::AbortFlag), 0);
      ASSERT_FALSE(istop());
      EXPECT_TRUE(vars::logVar("ASSINO").get());
      EXPECT_TRUE(sameBits(matrix(), ref)) << "max rel " << maxRelative(matrix(), ref);
      // A repeated assembly gives the same bytes again.
      AUFBAU();
      EXPECT_TRUE(sameBits(matrix(), ref));
    }
  }
}

TEST_F(ElementAssembly, LockedAndPartitionedFallbackAgreeWithTheSerialLoop) {
  Families fam;
  struct Case {
    int32_t optass, moofa, threads;
  };
  std::vector<double> ref;
  for (Case c : {Case{1, 0, 4}, Case{0, 0, 4}, Case{1, 1, 2}, Case{0, 1, 4}, Case{1, 1, 8}}) {
    SCOPED_TRACE(testing::Message() << "OPTASS " << c.optass << " MOOFA " << c.moofa << " threads "
                                    << c.threads);
    const auto spec = cube(c.threads);
    test::buildAssemblyModel(spec, 8'000'000);
    if (ref.empty()) ref = test::serialSyntheticMatrix(spec);
    elementOnlyAssembly(false, c.optass, c.threads);
    if (c.moofa) {
      vars::intVar("MOOFA").set(1);
      layerPartition(c.threads);
    }
    AUFBAU();
    ASSERT_EQ(Dms::word(hdr::AbortFlag), 0);
    ASSERT_FALSE(istop());
    EXPECT_LE(maxRelative(matrix(), ref), 1e-12);
  }
}

TEST_F(ElementAssembly, LockedLoopWithoutPartitionGivesTheSameBytesOnAnyTeam) {
  Families fam;
  for (auto make : {shellMesh, cube})
    for (int32_t optass : {0, 1}) {
      std::vector<double> ref;
      for (int32_t threads : {1, 2, 3, 8}) {
        SCOPED_TRACE(testing::Message() << "OPTASS " << optass << " threads " << threads);
        const auto spec = make(threads);
        test::buildAssemblyModel(spec, 8'000'000);
        elementOnlyAssembly(false, optass, threads);
        AUFBAU();
        ASSERT_EQ(Dms::word(hdr::AbortFlag), 0);
        ASSERT_FALSE(istop());
        if (ref.empty()) {
          ref = matrix();
          EXPECT_LE(maxRelative(ref, test::serialSyntheticMatrix(spec)), 1e-12);
        }
        EXPECT_TRUE(sameBits(matrix(), ref)) << "max rel " << maxRelative(matrix(), ref);
      }
    }
}

TEST_F(ElementAssembly, OrderedHandOverAddsEveryBlockOnceInBlockOrderWithItsOwnResults) {
  // Blocks of uneven times (some far slower than the rest), so later ones finish first
  // and wait in the ring; a failing block stops the loop at its turn.
  const auto spec = cube(8);
  test::buildAssemblyModel(spec, 8'000'000);
  for (int32_t failAt : {0, 97}) {
    for (int32_t threads : {1, 3, 8}) {
      SCOPED_TRACE(testing::Message() << "threads " << threads << " failing block " << failAt);
      vars::intVar("ANZPRZ").set(threads);
      const int64_t nv = vars::intVar("MXVREL").get();
      std::vector<double> own(size_t(threads) * nv * 2);
      std::vector<int32_t> adr(size_t(threads) * nv);
      std::vector<int32_t> order;
      bool contents = true;
      lockedGroupLoop(
          0, 1, false,
          [](GroupCursor& gc, int32_t g) {
            gc.load(g);
            return gc.count > 0;
          },
          [&](const BlockCall& c, const GroupCursor& gc, int32_t t) {
            const int32_t b = (c.first - gc.first) / gc.L + 1;
            if (b % 7 == 3) std::this_thread::sleep_for(std::chrono::microseconds(300 + 50 * (b % 5)));
            for (int32_t i = 0; i < c.count; ++i) {
              own[size_t(t) * nv * 2 + i] = c.first + i;
              own[size_t(t) * nv * 2 + nv + i] = -b;
              adr[size_t(t) * nv + i] = 3 * (c.first + i);
            }
            return b != failAt;
          },
          [&](const BlockCall& c, const GroupCursor& gc, int32_t, const BlockData& d) {
            const int32_t b = (c.first - gc.first) / gc.L + 1;
            order.push_back(b);
            for (int32_t i = 0; i < c.count; ++i)
              contents = contents && d.values[i] == c.first + i && d.values[nv + i] == -b &&
                         d.addresses[i] == 3 * (c.first + i);
          },
          [&](const GroupCursor&, int32_t t) {
            return BlockData{own.data() + size_t(t) * nv * 2, 2, adr.data() + size_t(t) * nv, 1};
          });
      EXPECT_TRUE(contents);
      const int32_t blocks = (8000 + 49) / 50, last = failAt > 0 ? failAt - 1 : blocks;
      ASSERT_GE(int32_t(order.size()), last);
      for (int32_t b = 1; b <= last; ++b) EXPECT_EQ(order[size_t(b - 1)], b);
      // The failed block is not added; blocks formed before the stop may still be.
      if (failAt > 0) {
        EXPECT_TRUE(istop());
        for (size_t k = size_t(last); k < order.size(); ++k) EXPECT_GT(order[k], failAt);
      } else {
        EXPECT_EQ(int32_t(order.size()), blocks);
        EXPECT_FALSE(istop());
      }
      setIstop(false);
    }
  }
}

TEST_F(ElementAssembly, DegeneratedElementSumsItsRepeatedEquationsInTheWorkRow) {
  // Two elements; node 4 of the second is its node 1.
  test::AssemblyModelSpec s = test::hexBlock(2, 1, 1);
  s.elements[1][3] = s.elements[1][0];
  s.groups = {GroupSpec{2, kHexa2, 2}};
  test::buildAssemblyModel(s);
  ScopedElementFamily fam("IHEXA2", test::syntheticFamily(24));
  elementOnlyAssembly(true, 1, 1);
  vars::logVar("ELEMTYP:LDEVOL").set(true);
  AUFBAU();
  ASSERT_EQ(Dms::word(hdr::AbortFlag), 0);
  EXPECT_EQ(vars::intVar("OPTASS").get(), 0);
  // Reference: each element's quadratic form over its equations, repeated ones summed.
  std::vector<double> ref(smemReals(smem::SYSMKB).size(), 0.0);
  auto ds = intField(ifld::NodeDofStart);
  auto ia = smemInts(smem::SCOLS);
  auto ja = smemInts(smem::SROWI);
  for (int32_t e = 1; e <= 2; ++e) {
    std::vector<int32_t> q;
    for (int32_t n : s.elements[size_t(e - 1)])
      for (int32_t j = 1; j <= 3; ++j) q.push_back(ds(n) + j);
    for (int32_t r = 1; r <= 24; ++r)
      for (int32_t c = 1; c <= 24; ++c) {
        const int32_t a = q[r - 1], b = q[c - 1];
        if (a > b) continue;
        for (int32_t p = ia[a - 1]; p < ia[a]; ++p)
          if (ja[p - 1] == b) ref[size_t(p - 1)] += test::syntheticK(e, r, c);
      }
  }
  EXPECT_LE(maxRelative(matrix(), ref), 1e-13);
  // The kernel directly: a row left dirty is cleared at the block start, summed again,
  // and zero afterwards.
  VECMEM(2);
  ASSERT_FALSE(vmemReals(vmem::VRTMP).empty());
  for (double& v : vmemReals(vmem::VRTMP)) v = 3.0;
  ELGATH(8, 1, kHexa2, 2, 0, 2);
  BlockCall c;
  c.type = kHexa2;
  c.count = 2;
  ASSERT_FALSE(ELMAUF(c));
  for (double& v : smemReals(smem::SYSMKB)) v = 0.0;
  ASSEKS(0, 2, kHexa2, 8, matrixBlockData(0, var::MXELFR.get()));
  auto w = vmemReals(vmem::VRTMP);
  EXPECT_TRUE(std::all_of(w.begin(), w.end(), [](double v) { return v == 0.0; }));
  EXPECT_LE(maxRelative(matrix(), ref), 1e-13);
  VECMEM(-2);
}
