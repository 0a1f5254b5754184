// GATPTA and GATPTR: what each selection and mode moves, and what it leaves.
#include <gtest/gtest.h>

#include <vector>

#include "Element/shell3/shell3_gathers.h"
#include "Element/shell3/shell3_layout.h"

namespace kovran {
namespace {

using namespace kovran::shell3;

constexpr double kUntouched = -9.0;

struct Points {
  int32_t nblk = 8, nel = 3, ngaus = 3, nlage = 2, model;
  int32_t nh, lp;
  std::vector<int32_t> gr = std::vector<int32_t>(21, 0);
  std::vector<double> state, dstate, sig, cg, his, dhis;
  explicit Points(int32_t m) : model(m), nh(triangleHistoryCount(m)), lp(12 + (nh ? nh : 10)) {
    gr[2] = ngaus, gr[3] = lp - 12, gr[4] = 6, gr[12] = nlage;
    const size_t n = size_t(nel) * size_t(ngaus * nlage * lp);
    state.resize(n), dstate.resize(n);
    for (size_t i = 0; i < n; ++i) state[i] = 1000.0 + double(i), dstate[i] = 0.5 * double(i % 7);
    for (auto* v : {&sig, &cg, &his, &dhis}) v->assign(size_t(nblk) * 17, kUntouched);
  }
  int64_t at(int32_t e, int32_t k, int32_t p, int32_t v) const {
    return pointRecord(e, k, p, ngaus, nlage, lp) + v - 1;
  }
  static double col(const std::vector<double>& a, int32_t e, int32_t c) { return a[size_t(e - 1) + 8 * size_t(c - 1)]; }
  void gatherA(int32_t sel, int32_t k, int32_t p) {
    GATPTA(nblk, nel, sel, k, p, state.data(), dstate.data(), sig.data(), cg.data(), his.data(), dhis.data(), model,
           GroupRecord(gr.data()));
  }
  void gatherR(int32_t mode, int32_t k, int32_t p) {
    GATPTR(nblk, nel, mode, k, p, state.data(), dstate.data(), his.data(), dhis.data(), model, GroupRecord(gr.data()));
  }
  bool untouched(const std::vector<double>& a) const {
    for (double v : a)
      if (v != kUntouched) return false;
    return true;
  }
};

TEST(Shell3Gathers, HistoryCountsByModel) {
  const int32_t want[8] = {0, 11, 17, 17, 10, 10, 0, 0};
  for (int32_t m = 0; m <= 7; ++m) EXPECT_EQ(triangleHistoryCount(m), want[m]) << m;
}

TEST(Shell3Gathers, SelectionsOfTheStiffnessGather) {
  struct Case {
    int32_t sel;
    bool s, c, h;
  };
  for (const Case& k : {Case{1, true, false, false}, Case{2, false, true, false}, Case{3, false, false, true},
                        Case{4, false, false, false}, Case{5, false, true, true}, Case{6, true, true, true},
                        Case{0, false, false, false}}) {
    Points p(2);
    p.gatherA(k.sel, 2, 3);
    EXPECT_EQ(!p.untouched(p.sig), k.s) << k.sel;
    EXPECT_EQ(!p.untouched(p.cg), k.c) << k.sel;
    EXPECT_EQ(!p.untouched(p.his), k.h) << k.sel;
    EXPECT_EQ(!p.untouched(p.dhis), k.h) << k.sel;
    for (int32_t e = 1; e <= p.nel; ++e) {
      for (int32_t c = 1; c <= 6; ++c) {
        if (k.s) EXPECT_EQ(Points::col(p.sig, e, c), p.state[size_t(p.at(e, 2, 3, c))] + p.dstate[size_t(p.at(e, 2, 3, c))]);
        if (k.c)
          EXPECT_EQ(Points::col(p.cg, e, c), p.state[size_t(p.at(e, 2, 3, 6 + c))] + p.dstate[size_t(p.at(e, 2, 3, 6 + c))]);
      }
      if (k.h)
        for (int32_t j = 1; j <= 17; ++j) {
          const size_t q = size_t(p.at(e, 2, 3, 12 + j));
          EXPECT_EQ(Points::col(p.his, e, j), p.state[q] + p.dstate[q]);
          EXPECT_EQ(Points::col(p.dhis, e, j), p.dstate[q]);
        }
    }
    // Rows past the block stay.
    for (const auto* v : {&p.sig, &p.cg, &p.his, &p.dhis})
      for (int32_t c = 1; c <= 6; ++c) EXPECT_EQ(Points::col(*v, 4, c), kUntouched);
  }
}

TEST(Shell3Gathers, WithoutChangesTheStoredValues) {
  Points p(4);
  std::fill(p.dstate.begin(), p.dstate.end(), 0.0);
  p.gatherA(6, 1, 2);
  for (int32_t e = 1; e <= p.nel; ++e) {
    for (int32_t j = 1; j <= 10; ++j) {
      EXPECT_EQ(Points::col(p.his, e, j), p.state[size_t(p.at(e, 1, 2, 12 + j))]);
      EXPECT_EQ(Points::col(p.dhis, e, j), 0.0);
    }
    EXPECT_EQ(Points::col(p.his, e, 11), kUntouched);  // ten values for model 4
  }
}

TEST(Shell3Gathers, ScatteredIncrementsComeBackWithTheStoredHistory) {
  Points p(1);
  p.gatherR(1, 2, 1);
  for (int32_t e = 1; e <= p.nel; ++e)
    for (int32_t j = 1; j <= 11; ++j) EXPECT_EQ(Points::col(p.his, e, j), p.state[size_t(p.at(e, 2, 1, 12 + j))]);
  const std::vector<double> stored = p.state, before = p.dstate;
  for (int32_t e = 1; e <= p.nel; ++e)
    for (int32_t j = 1; j <= 11; ++j) p.dhis[size_t(e - 1) + 8 * size_t(j - 1)] = 0.25 * e + j;
  p.gatherR(2, 2, 1);
  EXPECT_EQ(p.state, stored);
  // Only the point's history part of the change records is replaced.
  for (size_t i = 0; i < p.dstate.size(); ++i) {
    bool inPoint = false;
    for (int32_t e = 1; e <= p.nel; ++e) inPoint |= int64_t(i) >= p.at(e, 2, 1, 13) && int64_t(i) <= p.at(e, 2, 1, 23);
    if (!inPoint) EXPECT_EQ(p.dstate[i], before[i]) << i;
  }
  p.gatherA(3, 2, 1);
  for (int32_t e = 1; e <= p.nel; ++e)
    for (int32_t j = 1; j <= 11; ++j) {
      EXPECT_EQ(Points::col(p.his, e, j), p.state[size_t(p.at(e, 2, 1, 12 + j))] + (0.25 * e + j));
      EXPECT_EQ(Points::col(p.dhis, e, j), 0.25 * e + j);
    }
}

TEST(Shell3Gathers, OtherModelsAndModesMoveNoHistory) {
  Points p(6);
  const std::vector<double> state = p.state, dstate = p.dstate;
  p.gatherA(6, 1, 1);
  EXPECT_FALSE(p.untouched(p.sig));
  EXPECT_TRUE(p.untouched(p.his));
  EXPECT_TRUE(p.untouched(p.dhis));
  p.gatherR(1, 1, 1);
  EXPECT_TRUE(p.untouched(p.his));
  std::fill(p.dhis.begin(), p.dhis.end(), 3.0);
  p.gatherR(2, 1, 1);
  EXPECT_EQ(p.dstate, dstate);
  Points q(2);
  const std::vector<double> qd = q.dstate;
  q.gatherR(3, 1, 1);
  EXPECT_TRUE(q.untouched(q.his));
  EXPECT_EQ(q.dstate, qd);
}

}  // namespace
}  // namespace kovran
