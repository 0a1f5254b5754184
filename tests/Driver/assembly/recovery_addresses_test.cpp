// Recovery slot tables: slots per unknown in element order, repeated node places, the
// reset of an empty block, a parallel test recovery equal to the serial reference byte
// for byte, and the stop on an element with more unknowns than MXELFR.
#include "Driver/assembly/recovery_addresses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Driver/assembly/block_model.h"
#include "startup/variable_blocks.h"
#include "support/stop_capture.h"

using namespace kovran;

namespace {

constexpr arrays::IntArray ASRIDX{arrays::arrayAt("ELEMTYP:ASRIDX")};

struct Tables {
  std::vector<int32_t> rhsadr, adrren, cnte, cntq;
  int32_t nq = 0;
  int32_t slot(int32_t q, int32_t b) const { return adrren[size_t((b - 1) * nq + q - 1)]; }
};

constexpr int32_t kMxelfr = 24;

Tables build(const test::BlockModel& m, int32_t mxelfr = kMxelfr) {
  Tables t;
  t.nq = m.nsysfr + 1;
  t.rhsadr.assign(size_t(m.nrows) * mxelfr + 5, -3);  // five guard values behind
  t.adrren.assign(size_t(t.nq) * m.blocks.size(), 55);
  t.cnte.assign(size_t(m.nrows), 4);
  t.cntq.assign(size_t(t.nq), 4);
  INSRHS(m.nodes.data(), m.nrows, m.ncols, m.start.data(), t.adrren.data(), t.nq, t.rhsadr.data(), t.cnte.data(),
         t.cntq.data(), int32_t(m.blocks.size()), mxelfr);
  return t;
}

class RecoveryAddresses : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { startupDataBase(); }
};

TEST_F(RecoveryAddresses, SlotsPerUnknownFollowTheElementOrder) {
  test::BlockModel m = test::makeBlockModel(4, 3, 2, 3, 2, true);
  ASRIDX(2, 1) = 5;  // stale values of an earlier structure
  ASRIDX(2, 2) = 9;
  Tables t = build(m);
  std::map<std::pair<int32_t, int32_t>, std::vector<std::pair<int32_t, int32_t>>> byUnknown;  // (b, q) -> (slot, e)
  for (size_t bi = 0; bi < m.blocks.size(); ++bi) {
    const auto& b = m.blocks[bi];
    for (int32_t e = b.first; e < b.first + b.count; ++e) {
      auto u = test::unknowns(m, e, b);
      ASSERT_EQ(t.cnte[size_t(e - 1)], int32_t(u.size()));
      for (size_t k = 0; k < u.size(); ++k)
        byUnknown[{int32_t(bi) + 1, u[k]}].push_back({t.rhsadr[k * size_t(m.nrows) + size_t(e - 1)], e});
    }
  }
  int32_t single = 0;
  for (auto& [bq, v] : byUnknown) {
    const auto [b, q] = bq;
    std::sort(v.begin(), v.end());
    ASSERT_EQ(int32_t(v.size()), t.slot(q + 1, b) - t.slot(q, b)) << "unknown " << q;
    for (size_t k = 0; k < v.size(); ++k) {
      EXPECT_EQ(v[k].first, t.slot(q, b) + int32_t(k));
      if (k > 0) EXPECT_LE(v[k].second, v[k - 1].second) << "later elements hold lower slots";
    }
    if (v.size() == 1) ++single;
  }
  EXPECT_GT(single, 0) << "corner unknowns have a single slot";
  // The repeated node of the first quadrilateral: two slots of that element per unknown.
  const int32_t e = m.blocks[2].first, n = m.nodes[size_t(2 * m.nrows + e - 1)];
  const auto& v = byUnknown[{3, m.start[size_t(n - 1)] + 1}];
  EXPECT_EQ(std::count_if(v.begin(), v.end(), [&](auto s) { return s.second == e; }), 2);
  // The empty block: no range and a cleared column; nothing written beyond the table.
  EXPECT_EQ(ASRIDX(2, 1), 2147483647);
  EXPECT_EQ(ASRIDX(2, 2), 0);
  for (int32_t q = 1; q <= t.nq; ++q) EXPECT_EQ(t.slot(q, 2), 0);
  for (int32_t b : {1, 3})
    for (int32_t q = 1; q <= t.nq; ++q)
      if (q < ASRIDX(b, 1) || q > ASRIDX(b, 2) + 1) EXPECT_EQ(t.slot(q, b), 0) << "block " << b << " row " << q;
  for (size_t k = t.rhsadr.size() - 5; k < t.rhsadr.size(); ++k) EXPECT_EQ(t.rhsadr[k], -3);
  for (int32_t c : t.cntq) EXPECT_EQ(c, 0);
}

TEST_F(RecoveryAddresses, TestRecoveryIsByteIdenticalForAnyThreadCount) {
  test::BlockModel m = test::makeBlockModel(6, 5, 4, 6, 4, true);
  Tables t = build(m);
  auto value = [](int32_t e, int32_t k) { return std::cos(0.91 * e - 0.2 * k) * std::pow(10.0, (3 * e + k) % 13 - 6); };
  std::vector<double> ref(size_t(m.nsysfr), 0.0);
  for (const auto& b : m.blocks) {
    std::vector<double> tmp(size_t(m.nsysfr), 0.0);
    for (int32_t e = b.first; e < b.first + b.count; ++e) {
      auto u = test::unknowns(m, e, b);
      for (int32_t k = int32_t(u.size()); k >= 1; --k) tmp[size_t(u[size_t(k - 1)] - 1)] += value(e, k);
    }
    for (int32_t q = 0; q < m.nsysfr; ++q) ref[size_t(q)] += tmp[size_t(q)];
  }
  for (int nthr = 1; nthr <= 8; ++nthr) {
    std::vector<double> rhs(size_t(m.nsysfr), 0.0);
    for (int32_t bi = 1; bi <= int32_t(m.blocks.size()); ++bi) {
      const auto& b = m.blocks[size_t(bi - 1)];
      if (b.count == 0) continue;
      std::vector<double> buf(size_t(t.slot(ASRIDX(bi, 2) + 1, bi) - 1), 0.0);
#pragma omp parallel for num_threads(nthr) schedule(dynamic, 2)
      for (int32_t e = b.first; e < b.first + b.count; ++e)
        for (int32_t k = 1; k <= t.cnte[size_t(e - 1)]; ++k)
          buf[size_t(t.rhsadr[size_t(k - 1) * size_t(m.nrows) + size_t(e - 1)] - 1)] = value(e, k);
#pragma omp parallel for num_threads(nthr) schedule(static, 5)
      for (int32_t q = ASRIDX(bi, 1); q <= ASRIDX(bi, 2); ++q) {
        double s = 0.0;
        for (int32_t k = t.slot(q + 1, bi) - 1; k >= t.slot(q, bi); --k) s += buf[size_t(k - 1)];
        rhs[size_t(q - 1)] += s;
      }
    }
    EXPECT_EQ(std::memcmp(rhs.data(), ref.data(), sizeof(double) * size_t(m.nsysfr)), 0) << nthr << " threads";
  }
}

TEST_F(RecoveryAddresses, MoreUnknownsThanMxelfrStops) {
  test::BlockModel m = test::makeBlockModel(2, 1, 1, 1, 1);
  test::StopCapture capture;
  testing::internal::CaptureStderr();
  EXPECT_EQ(test::stopStatusOf([&] { build(m, 20); }), 6);
  const std::string out = testing::internal::GetCapturedStderr();
  EXPECT_NE(out.find(" The dimension of the element matrix:       20"), std::string::npos) << out;
}

}  // namespace
