// Assembly address tables: the scatter table against a search, the slot tables of the
// ordered assembly (layout, order, cleared rows), a parallel test assembly that gives the
// serial reference byte for byte, the stops on bad sizes and structures, the phase
// schedules, the element-matrix length and the state addresses.
#include "ElementLoops/address_tables.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Driver/assembly/block_model.h"
#include "datamanagement/variable_tables.h"
#include "startup/variable_blocks.h"
#include "support/hex_mesh.h"
#include "support/stop_capture.h"

using namespace kovran;

namespace {

using test::ASKIDX;
using test::BlockModel;
using test::GRPINF;
using test::kHexType;
using test::makeBlockModel;
using test::NKNDOF;
using test::search;
using test::TYPINF;
using test::TYPSTD;
using test::unknowns;

struct Tables {
  std::vector<int32_t> eiadr, adrken, cnte, cntp;
  int32_t ldk = 0;
  int32_t kslot(int32_t q, int32_t b) const { return adrken[size_t((b - 1) * ldk + q - 1)]; }
};

Tables build(const BlockModel& m, bool ordered, int32_t npack = 0) {
  Tables t;
  const int32_t nnz = int32_t(m.csr.nnz());
  if (npack == 0) npack = m.npack;
  t.eiadr.assign(size_t(m.nrows) * npack, -5);
  t.ldk = nnz + 1;
  t.adrken.assign(size_t(t.ldk) * m.blocks.size(), 77);  // not cleared by the caller
  t.cnte.assign(size_t(m.nrows), 9);
  t.cntp.assign(size_t(nnz), 9);
  INSADR(m.nodes.data(), m.nrows, m.ncols, m.start.data(), t.eiadr.data(), m.nrows, npack, m.csr.ia.data(),
         m.nsysfr, m.csr.ja.data(), nnz, t.adrken.data(), t.ldk, int32_t(m.blocks.size()), t.cnte.data(),
         t.cntp.data(), ordered);
  return t;
}

template <class F>
void forEntries(const BlockModel& m, F f) {
  for (size_t bi = 0; bi < m.blocks.size(); ++bi) {
    const auto& b = m.blocks[bi];
    for (int32_t e = b.first; e < b.first + b.count; ++e) {
      auto u = unknowns(m, e, b);
      int32_t p = 0;
      for (int32_t j = 1; j <= b.nf; ++j)
        for (int32_t i = 1; i <= j; ++i)
          f(int32_t(bi) + 1, e, ++p, search(m, u[size_t(i - 1)], u[size_t(j - 1)]));
    }
  }
}

class AddressTables : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { startupDataBase(); }
};

TEST_F(AddressTables, ScatterTableEqualsAnAssemblyBySearch) {
  for (bool repeat : {false, true}) {
    BlockModel m = makeBlockModel(4, 3, 2, 3, 2, repeat);
    Tables t = build(m, false);
    int64_t checked = 0;
    forEntries(m, [&](int32_t, int32_t e, int32_t p, int32_t q) {
      ASSERT_GT(q, 0);
      EXPECT_EQ(t.eiadr[size_t((p - 1) * m.nrows + e - 1)], q) << "element " << e << " entry " << p;
      ++checked;
    });
    EXPECT_GT(checked, 0);
    EXPECT_EQ(t.eiadr[size_t(m.nakel)], -5) << "rows beyond NAKEL are not written";
  }
}

// Slots: every (element, entry) of a block gets its own slot inside its position's range;
// the first element holds the highest slots; rows outside the block's range are zero;
// an element with two node places on one node gets two slots for the shared position.
TEST_F(AddressTables, OrderedSlotsFollowTheElementOrder) {
  BlockModel m = makeBlockModel(4, 3, 2, 3, 2, true);
  Tables plain = build(m, false), t = build(m, true);
  const int32_t nnz = int32_t(m.csr.nnz());
  std::map<std::pair<int32_t, int32_t>, std::vector<std::pair<int32_t, int32_t>>>
      bySlot;  // (b, q) -> (slot, e)
  forEntries(m, [&](int32_t b, int32_t e, int32_t p, int32_t) {
    const int32_t q = plain.eiadr[size_t((p - 1) * m.nrows + e - 1)];
    bySlot[{b, q}].push_back({t.eiadr[size_t((p - 1) * m.nrows + e - 1)], e});
  });
  for (auto& [bq, v] : bySlot) {
    const auto [b, q] = bq;
    std::sort(v.begin(), v.end());
    ASSERT_EQ(int32_t(v.size()), t.kslot(q + 1, b) - t.kslot(q, b)) << "position " << q;
    for (size_t k = 0; k < v.size(); ++k) {
      EXPECT_EQ(v[k].first, t.kslot(q, b) + int32_t(k)) << "slots are consecutive";
      if (k > 0) EXPECT_LE(v[k].second, v[k - 1].second) << "later elements hold lower slots";
    }
  }
  EXPECT_EQ(ASKIDX(2, 1), 2147483647);
  EXPECT_EQ(ASKIDX(2, 2), 0);
  for (int32_t b = 1; b <= 3; ++b)
    for (int32_t q = 1; q <= nnz + 1; ++q) {
      const bool written = ASKIDX(b, 2) > 0 && q >= ASKIDX(b, 1) && q <= ASKIDX(b, 2) + 1;
      if (!written) EXPECT_EQ(t.kslot(q, b), 0) << "block " << b << " row " << q;
    }
  for (int32_t q = 1; q <= nnz; ++q) EXPECT_EQ(t.cntp[size_t(q - 1)], 0) << "counts back to zero";
  // The repeated node: the diagonal position of its first unknown gets 3 entries from the
  // first quadrilateral (two diagonals and one coupling).
  const int32_t e = m.blocks[2].first, n = m.nodes[size_t(2 * m.nrows + e - 1)];
  const int32_t d = m.start[size_t(n - 1)] + 1, q = search(m, d, d);
  int32_t fromFirst = 0;
  for (auto [slot, el] : bySlot[{3, q}]) fromFirst += el == e;
  EXPECT_EQ(fromFirst, 3);
}

// Synthetic element matrices added through the slots by 1 to 8 threads give the
// reference sum (per block, elements ascending) byte for byte, run after run.
TEST_F(AddressTables, OrderedTestAssemblyIsByteIdenticalForAnyThreadCount) {
  BlockModel m = makeBlockModel(6, 5, 4, 6, 4, true);
  Tables plain = build(m, false), t = build(m, true);
  const int32_t nnz = int32_t(m.csr.nnz());
  auto value = [](int32_t e, int32_t p) {
    const double x = std::sin(0.37 * e + 1.3 * p);
    return x * std::pow(10.0, (e * 7 + p) % 17 - 8);
  };
  std::vector<double> ref(size_t(nnz), 0.0);
  for (size_t bi = 0; bi < m.blocks.size(); ++bi) {
    const auto& b = m.blocks[bi];
    std::vector<double> tmp(size_t(nnz), 0.0);
    const int32_t np = b.nf * (b.nf + 1) / 2;
    for (int32_t e = b.first; e < b.first + b.count; ++e)
      for (int32_t p = np; p >= 1; --p)
        tmp[size_t(plain.eiadr[size_t((p - 1) * m.nrows + e - 1)] - 1)] += value(e, p);
    for (int32_t q = 1; q <= nnz; ++q) ref[size_t(q - 1)] += tmp[size_t(q - 1)];
  }
  for (int nthr = 1; nthr <= 8; ++nthr)
    for (int run = 0; run < 2; ++run) {
      std::vector<double> sys(size_t(nnz), 0.0);
      for (int32_t bi = 1; bi <= int32_t(m.blocks.size()); ++bi) {
        const auto& b = m.blocks[size_t(bi - 1)];
        if (b.count == 0) continue;
        int32_t nslots = 0;
        for (int32_t q = 1; q <= nnz + 1; ++q) nslots = std::max(nslots, t.kslot(q, bi) - 1);
        std::vector<double> buf(size_t(nslots), 0.0);
        const int32_t np = b.nf * (b.nf + 1) / 2;
#pragma omp parallel for num_threads(nthr) schedule(dynamic, 3)
        for (int32_t e = b.first + b.count - 1; e >= b.first; --e)
          for (int32_t p = 1; p <= np; ++p)
            buf[size_t(t.eiadr[size_t((p - 1) * m.nrows + e - 1)] - 1)] = value(e, p);
#pragma omp parallel for num_threads(nthr) schedule(static, 7)
        for (int32_t q = ASKIDX(bi, 1); q <= ASKIDX(bi, 2); ++q) {
          double s = 0.0;
          for (int32_t k = t.kslot(q + 1, bi) - 1; k >= t.kslot(q, bi); --k) s += buf[size_t(k - 1)];
          sys[size_t(q - 1)] += s;
        }
      }
      EXPECT_EQ(std::memcmp(sys.data(), ref.data(), sizeof(double) * size_t(nnz)), 0) << nthr << " threads";
    }
}

TEST_F(AddressTables, BadSizesAndStructuresStop) {
  test::StopCapture capture;
  auto stopOf = [](auto fn, std::string& out) {
    testing::internal::CaptureStderr();
    const int st = test::stopStatusOf(fn);
    out = testing::internal::GetCapturedStderr();
    return st;
  };
  std::string out;
  BlockModel m = makeBlockModel(2, 2, 1, 1, 1);
  EXPECT_EQ(stopOf([&] { build(m, false, 299); }, out), 6);
  EXPECT_NE(out.find(" The dimension of the element matrix:      299"), std::string::npos) << out;
  EXPECT_NE(out.find(" is not correct.         Required is:      300"), std::string::npos) << out;

  // The structure of the hexahedra alone misses the quadrilateral's couplings.
  int32_t nh = 0;
  const auto hexOnly = test::hexElements(2, 2, 1, nh);
  BlockModel gap = makeBlockModel(2, 2, 1, 1, 1, false, &hexOnly);
  EXPECT_EQ(stopOf([&] { build(gap, true); }, out), 6);
  EXPECT_NE(out.find(" The compact structure of the system matrix is not correct."), std::string::npos)
      << out;

  // An element naming a node that does not exist.
  BlockModel bad = makeBlockModel(2, 2, 1, 1, 1);
  bad.nodes[0] = bad.nnodes + 1;
  EXPECT_EQ(stopOf([&] { build(bad, false); }, out), 6);
}

// The position searches run on the team: every table, the row ranges and the counts are
// those of one thread, and a bad node behind the first elements of a forked block stops
// as it does serially.
TEST_F(AddressTables, TablesAreTheSameForAnyThreadCount) {
  BlockModel m = makeBlockModel(6, 5, 4, 6, 4, true);
  const int saved = omp_get_max_threads();
  omp_set_num_threads(1);
  const Tables plain1 = build(m, false), ordered1 = build(m, true);
  std::vector<int32_t> ranges1;
  for (int32_t b = 1; b <= 3; ++b) ranges1.insert(ranges1.end(), {ASKIDX(b, 1), ASKIDX(b, 2)});
  for (int nthr : {2, 3, 8}) {
    omp_set_num_threads(nthr);
    const Tables plain = build(m, false), ordered = build(m, true);
    EXPECT_EQ(plain.eiadr, plain1.eiadr) << nthr << " threads";
    EXPECT_EQ(ordered.eiadr, ordered1.eiadr) << nthr << " threads";
    EXPECT_EQ(ordered.adrken, ordered1.adrken) << nthr << " threads";
    EXPECT_EQ(ordered.cnte, ordered1.cnte) << nthr << " threads";
    EXPECT_EQ(ordered.cntp, ordered1.cntp) << nthr << " threads";
    std::vector<int32_t> ranges;
    for (int32_t b = 1; b <= 3; ++b) ranges.insert(ranges.end(), {ASKIDX(b, 1), ASKIDX(b, 2)});
    EXPECT_EQ(ranges, ranges1) << nthr << " threads";
  }
  test::StopCapture capture;
  BlockModel bad = makeBlockModel(6, 5, 4, 6, 4);
  bad.nodes[size_t(bad.blocks[0].count - 3)] = bad.nnodes + 1;
  for (int nthr : {1, 4}) {
    omp_set_num_threads(nthr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(test::stopStatusOf([&] { build(bad, true); }), 6) << nthr << " threads";
    const std::string out = testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find(" The compact structure of the system matrix is not correct."), std::string::npos)
        << out;
  }
  omp_set_num_threads(saved);
}

TEST_F(AddressTables, PhaseSchedulesFromTheThreadRanges) {
  // Two threads, block 2 of 2: (first, count, first vector block) per thread and phase.
  const int32_t nthr = 2, ld = 2;
  std::vector<int32_t> f40(size_t(ld) * 9 * nthr, 0);
  const int32_t cell[2][3][3] = {{{1, 8, 1}, {9, 0, 3}, {9, 4, 3}}, {{13, 12, 4}, {25, 4, 7}, {29, 5, 8}}};
  for (int32_t t = 1; t <= nthr; ++t)
    for (int32_t l = 1; l <= 3; ++l)
      for (int32_t k = 0; k < 3; ++k)
        f40[size_t((t + nthr * (3 * (l - 1) + k) - 1) * ld + 1)] = cell[t - 1][l - 1][k];
  std::vector<int32_t> sched(12 * nthr, -1);
  PRTSCH(f40.data(), ld, nthr, sched.data(), 4, 2);
  const std::vector<int32_t> expect = {1,  2, 1, 4, 9,  0, 3, 4, 9,  1, 3, 4,
                                       13, 3, 4, 4, 25, 1, 7, 4, 29, 2, 8, 1};
  EXPECT_EQ(sched, expect);
}

TEST_F(AddressTables, ElementMatrixLengthPackedOrFull) {
  struct Case {
    int32_t lssodu, symfla;
    bool shellBlock;
    int32_t len;
    bool full;
  };
  vars::intVar("MXELFR").set(24);
  vars::intVar("NAKBLK").set(2);
  for (const Case& c : {Case{1, 1, false, 300, false}, Case{2, 1, false, 576, true},
                        Case{1, 0, false, 576, true}, Case{1, 1, true, 576, true}}) {
    vars::intVar("LSSODU").set(c.lssodu);
    vars::intVar("SYMFLA").set(c.symfla);
    GRPINF(1, 1) = kHexType;
    TYPINF(1, 2) = 5;
    GRPINF(2, 1) = vars::intVar("IQSHL1").get();
    TYPINF(2, 2) = c.shellBlock ? 3 : 0;
    int32_t len = 0;
    ELMLEN(len, 0);
    EXPECT_EQ(len, c.len);
    EXPECT_EQ(vars::intVar("LENELM").get(), c.len);
    EXPECT_EQ(vars::logVar("LKVOLL").get(), c.full);
  }
}

TEST_F(AddressTables, StateAddressesFollowTheTypeTable) {
  const int32_t ntyp = 50, nmod = 10;
  auto E = [&](int32_t t, int32_t m, int32_t k) -> word_t& {
    return TYPSTD(int64_t(t) + ntyp * (m - 1) + int64_t(ntyp) * nmod * (k - 1));
  };
  E(6, 2, 2) = 8, E(6, 2, 3) = 6, E(6, 2, 4) = 2, E(6, 2, 10) = 1;  // (6 + 4) * 8 = 80
  E(1, 3, 2) = 4, E(1, 3, 3) = 3, E(1, 3, 4) = 0, E(1, 3, 10) = 5;  // 3 * 4 * 5 = 60
  const std::vector<int32_t> type = {6, 1, 6}, model = {2, 3, 2};
  std::vector<int32_t> start(3), size(3);
  ELVADR(type.data(), model.data(), start.data(), size.data(), 3, TYPSTD, ntyp, nmod);
  EXPECT_EQ(size, (std::vector<int32_t>{80, 60, 80}));
  EXPECT_EQ(start, (std::vector<int32_t>{1, 81, 141}));
}

}  // namespace
