#include "Element/plasticity/isotropic_tangent.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Element/plasticity/iso_law_support.h"
#include "datamanagement/dms_area.h"
#include "datamanagement/record_io.h"
#include "startup/array_blocks.h"
#include "startup/variable_blocks.h"
#include "support/run_binary.h"

using namespace kovran;
using namespace kovran::test;

namespace {

constexpr double kE = 210000.0, kNu = 0.3;
const double kMu = kE / (2 * (1 + kNu)), kK = kE / (3 * (1 - 2 * kNu));

void standardMaterial(bool eng) {
  vars::intVar("ISOMST") = 1;
  vars::realVar("MATLIB:A1") = 3.981e9;
  vars::realVar("MATLIB:A2") = 8.101e11;
  vars::realVar("MATLIB:A3") = 0.227572209;
  vars::logVar("ENGFLG") = eng;
  vars::realVar("FTOL") = 1e-5;
  vars::intVar("SYMFLA") = 0;
}

struct Tangent {
  std::vector<double> dmat, state, dstate;
  std::vector<int32_t> lplas;
  Logical ifail = kFalse;
};

// ISOTMA on copies of the block's state after its last update.
Tangent tangentOf(const IsoBlock& b, double w, int32_t iel1 = 1) {
  Tangent t{std::vector<double>(size_t(36 * b.nv), -1.0), b.state, b.dstate, std::vector<int32_t>(size_t(b.nv), -3)};
  std::vector<double> deps(b.dstate.begin() + 15 * b.nv, b.dstate.begin() + 16 * b.nv);
  IsoTangentWork w8(b.nv);
  ISOTMA(b.nv, b.npt, iel1, kE, kNu, w, t.dmat.data(), b.rcg.data(), t.state.data(), t.dstate.data(), deps.data(),
         t.lplas.data(), w8.lseg.data(), nullptr, w8.pstat.data(), w8.prcg.data(), w8.ptau.data(), w8.pkin.data(),
         w8.pwork.data(), w8.pn0.data(), w8.pdmat.data(), t.ifail);
  return t;
}

double D(const Tangent& t, int nv, int i, int r, int c) { return t.dmat[size_t(6 * c + r) * nv + i]; }

Sym6 stretched(double a, double b, double c, double shear) { return {a * a, b * b, c * c, shear, 0.3 * shear, -0.5 * shear}; }

class Isotma : public ::testing::Test {
 protected:
  void SetUp() override {
    DataBaseSetup s;
    s.arrayBlocks = true;
    startupDataBase(s);
    standardMaterial(false);
    rio::close(7);
    rio::close(96);
    ASSERT_EQ(rio::open({7, (dir / "msg.inf").string(), rio::Status::Replace}), 0);
    ASSERT_EQ(rio::open({96, (dir / "run.out").string(), rio::Status::Replace}), 0);
  }
  void TearDown() override {
    rio::close(7);
    rio::close(96);
  }
  std::string listing() {
    rio::flush(96);
    return dir.read("run.out");
  }
  test::TempDir dir{"isotma"};
};

TEST_F(Isotma, ElasticTangentIsHookeForAVirginPointAndTouchesNothingElse) {
  IsoBlock b(3, {stretched(1.0, 1.0, 1.0, 0.0), stretched(1.2, 0.95, 0.95, 0.01)}, {virginState(), virginState()});
  b.update(kE, kNu);
  ASSERT_GT(b.ds(1, 15), 0.0);
  // Elastic weight: only DMAT changes, even with a polygon that the flow curve would leave.
  vars::intVar("ISOMST") = 0;
  vars::intVar("NWPAAR") = 0;
  Tangent t = tangentOf(b, 0.99e-10);
  EXPECT_FALSE(isTrue(t.ifail));
  EXPECT_EQ(t.state, b.state);
  EXPECT_EQ(t.dstate, b.dstate);
  EXPECT_EQ(t.lplas, std::vector<int32_t>(3, -3));
  EXPECT_EQ(listing(), "");
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 6; ++c) {
      double want = r < 3 && c < 3 ? (r == c ? kK + 4 * kMu / 3 : kK - 2 * kMu / 3) : (r == c ? kMu : 0.0);
      EXPECT_NEAR(D(t, 3, 0, r, c), want, 1e-9 * kK) << r << c;
    }
  for (int q = 0; q < 36; ++q) EXPECT_EQ(t.dmat[size_t(q) * 3 + 2], -1.0);  // row beyond NPT
  // A point that was plastic but keeps an elastic blend weight of 0: De at every point.
  standardMaterial(false);
  Tangent z = tangentOf(b, 0.0);
  Tangent e = tangentOf(b, 1e-300);
  EXPECT_EQ(z.dmat, e.dmat);
}

TEST_F(Isotma, SymmetrisationAndBlendOfThePlasticPoint) {
  IsoBlock b(2, {stretched(1.2, 0.95, 0.9, 0.05)}, {virginState()});
  b.update(kE, kNu);
  ASSERT_GT(b.ds(0, 15), 0.0);
  vars::intVar("SYMFLA") = 3;
  Tangent de = tangentOf(b, 1.0);
  vars::intVar("SYMFLA") = 0;
  Tangent dep = tangentOf(b, 1.0);
  Tangent half = tangentOf(b, 0.5);
  vars::intVar("SYMFLA") = 1;
  Tangent s1 = tangentOf(b, 1.0);
  vars::intVar("SYMFLA") = 2;
  Tangent s2 = tangentOf(b, 1.0);
  double asym = 0;
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 6; ++c) {
      double a = D(dep, 2, 0, r, c), t = D(dep, 2, 0, c, r), e = D(de, 2, 0, r, c);
      asym = std::max(asym, std::fabs(a - t));
      EXPECT_NEAR(D(half, 2, 0, r, c), e + 0.5 * (a - e), 1e-9 * kK);
      EXPECT_NEAR(D(s1, 2, 0, r, c), (a + t) * 0.5, 1e-9 * kK);
      EXPECT_EQ(D(s2, 2, 0, r, c), D(s2, 2, 0, c, r));
      EXPECT_NEAR(D(s2, 2, 0, r, c), std::fabs(t) < std::fabs(a) ? t : a, 1e-9 * kK);
    }
  EXPECT_GT(asym, 0.0);  // the consistent tangent itself is not symmetric
  double diff = 0;
  for (int q = 0; q < 36; ++q) diff = std::max(diff, std::fabs(dep.dmat[size_t(q) * 2] - de.dmat[size_t(q) * 2]));
  EXPECT_GT(diff, 0.1 * kMu);  // and differs from the elastic one
}

// Central differences of the stress update from the start state against the tangent
// (a return converged to round-off, so the differences see the exact update).
double mismatch(const State16& start, const Sym6& c, bool eng, double h = 1e-7) {
  standardMaterial(eng);
  vars::realVar("FTOL") = 1e-12;
  IsoBlock b(1, {c}, {start});
  b.update(kE, kNu);
  EXPECT_GT(b.ds(0, 15), 0.0);
  Tangent t = tangentOf(b, 1.0);
  double err = 0, nrm = 0;
  for (int col = 0; col < 6; ++col) {
    Sym6 cp = c, cm = c;
    cp[col] += h;
    cm[col] -= h;
    IsoBlock p(1, {cp}, {start}), m(1, {cm}, {start});
    p.update(kE, kNu);
    m.update(kE, kNu);
    for (int r = 0; r < 6; ++r) {
      double fd = (p.S(0, r) - m.S(0, r)) / (2 * h) * (col < 3 ? 2.0 : 1.0);
      err = std::max(err, std::fabs(fd - D(t, 1, 0, r, col)));
      nrm = std::max(nrm, std::fabs(D(t, 1, 0, r, col)));
    }
  }
  return err / nrm;
}

// The tangent is the derivative of the update: plastic steps of 1 %, 5 % and 20 % from a
// virgin point and from a plastic history (G != I), with both strain measures.
TEST_F(Isotma, DerivativeOfTheStressUpdate) {
  auto step = [](double l) { return stretched(l, 1 - (l - 1) * 0.4, 1 - (l - 1) * 0.5, 0.3 * (l - 1)); };
  standardMaterial(true);
  IsoBlock pre(1, {stretched(1.03, 0.99, 0.985, -0.03)}, {virginState()});
  pre.update(kE, kNu);
  State16 hist = pre.pointState(0);
  ASSERT_GT(hist[15], 0.0);
  for (bool eng : {false, true})
    for (double inc : {0.01, 0.05, 0.2}) {
      double virgin = mismatch(virginState(), step(1 + inc), eng);
      double later = mismatch(hist, stretched(1.03 * (1 + inc), 0.99 * (1 - 0.3 * inc), 0.985, -0.03 + 0.2 * inc), eng);
      std::printf("tangent mismatch, ENGFLG %d, increment %g: %.2e virgin, %.2e from a history\n", int(eng), inc,
                  virgin, later);
      EXPECT_LE(virgin, 1e-6) << "ENGFLG " << eng << " increment " << inc;
      EXPECT_LE(later, 1e-6) << "ENGFLG " << eng << " increment " << inc << " from a history";
    }
}

// Uniaxial plastic step from a pre-strained point (two equal principal values of Ce, the
// limit of the divided differences), both strain measures.
TEST_F(Isotma, UniaxialStepMatchesTheUpdateWithBothStrainMeasures) {
  for (bool eng : {true, false}) {
    standardMaterial(eng);
    IsoBlock pre(1, {stretched(1.04, 0.9805, 0.9805, 0)}, {virginState()});
    pre.update(kE, kNu);
    const State16 start = pre.pointState(0);
    EXPECT_LE(mismatch(start, stretched(1.04 * 1.004, 0.9805 * 0.998, 0.9805 * 0.998, 0), eng), 1e-6) << eng;
  }
}

// At the start of an increment (first iteration of the first contact iteration, nothing
// flowed yet) a point on its yield surface gets the derivative of continued loading, one that
// unloaded before, or any point later in the increment, the elastic one. Forward differences
// of the update from the converged state: along the last step (loading) they match the start
// tangent, against it (unloading) the elastic one.
// (Logarithmic strain: with ENGFLG the stored G returns a point to its surface only to first
// order in the step, so a point after a large step lies inside.)
TEST_F(Isotma, IncrementStartGivesThePointsOnTheirYieldSurfaceTheLoadingTangent) {
  standardMaterial(false);
  vars::realVar("FTOL") = 1e-12;
  const Sym6 c0 = stretched(1.03, 0.99, 0.985, -0.01), c1 = stretched(1.05, 0.985, 0.975, -0.02);
  Sym6 back;  // a hundredth of the step back from c1: elastic unloading
  for (int k = 0; k < 6; ++k) back[k] = c1[k] - 0.01 * (c1[k] - c0[k]);
  IsoBlock pre(2, {c0, c0}, {virginState(), virginState()});
  pre.update(kE, kNu);
  IsoBlock mid(2, {c1, c1}, {pre.pointState(0), pre.pointState(1)});
  mid.update(kE, kNu);
  ASSERT_GT(mid.ds(0, 15), 0.0);
  IsoBlock un(1, {back}, {mid.pointState(1)});
  un.update(kE, kNu);
  ASSERT_EQ(un.ds(0, 15), 0.0);
  // Start block: point 0 unloaded at BACK, point 1 converged on its surface at c1 (moved to the
  // front of the plastic list), point 2 virgin.
  IsoBlock b(4, {back, c1, stretched(1.0002, 1, 1, 0)}, {un.pointState(0), mid.pointState(0), virginState()});
  std::fill(b.dstate.begin(), b.dstate.end(), 0.0);
  vars::intVar("INCITER:ITEI") = 1;
  vars::intVar("KONTAKT:ITEIK") = 1;
  Tangent start = tangentOf(b, 1.0);
  Tangent none = tangentOf(b, 0.0);
  vars::intVar("INCITER:ITEI") = 2;
  Tangent later = tangentOf(b, 1.0);
  vars::intVar("INCITER:ITEI") = 1;
  vars::intVar("KONTAKT:ITEIK") = 2;
  Tangent contact = tangentOf(b, 1.0);
  vars::intVar("KONTAKT:ITEIK") = 1;
  EXPECT_FALSE(isTrue(start.ifail));
  EXPECT_EQ(start.lplas[0], 2);
  EXPECT_EQ(later.dmat, none.dmat);
  EXPECT_EQ(contact.dmat, none.dmat);
  for (int q = 0; q < 36; ++q)
    for (int i : {0, 2}) EXPECT_EQ(start.dmat[size_t(q) * 4 + i], none.dmat[size_t(q) * 4 + i]) << i;
  // Directional differences at point 1: dS = sum over columns of D dC (normal columns halved).
  auto along = [&](const Tangent& t, const Sym6& dc, int r) {
    double v = 0;
    for (int col = 0; col < 6; ++col) v += D(t, 4, 1, r, col) * dc[col] * (col < 3 ? 0.5 : 1.0);
    return v;
  };
  Sym6 dc;
  for (int k = 0; k < 6; ++k) dc[k] = c1[k] - c0[k];
  const double h = 1e-6;
  auto diff = [&](double s) {
    Sym6 c = c1;
    for (int k = 0; k < 6; ++k) c[k] += s * h * dc[k];
    IsoBlock p(1, {c}, {mid.pointState(0)});
    p.update(kE, kNu);
    IsoBlock z(1, {c1}, {mid.pointState(0)});
    z.update(kE, kNu);
    Sym6 d;
    for (int r = 0; r < 6; ++r) d[r] = (p.S(0, r) - z.S(0, r)) / (s * h);
    return d;
  };
  const Sym6 load = diff(1.0), unload = diff(-1.0);
  double el = 0, eu = 0, nrm = 0, gap = 0;
  for (int r = 0; r < 6; ++r) {
    el = std::max(el, std::fabs(load[r] - along(start, dc, r)));
    eu = std::max(eu, std::fabs(unload[r] - along(none, dc, r)));
    gap = std::max(gap, std::fabs(along(start, dc, r) - along(none, dc, r)));
    nrm = std::max(nrm, std::fabs(load[r]));
  }
  EXPECT_LE(el / nrm, 1e-4);
  EXPECT_LE(eu / nrm, 1e-4);
  EXPECT_GT(gap / nrm, 0.1);  // the two sides differ
}

// The elastic tangent is the derivative of the elastic update at finite strain (it was
// Hooke's law on Ce/2, 1e-3 off at an elastic strain of 1e-3).
TEST_F(Isotma, ElasticTangentIsTheDerivativeOfTheElasticUpdate) {
  for (bool eng : {false, true}) {
    standardMaterial(eng);
    vars::realVar("MATLIB:A1") = 3.981e12;  // a yield stress that keeps the points elastic
    const Sym6 c = stretched(1.001, 0.9995, 0.9993, 0.0008);
    IsoBlock b(1, {c}, {virginState()});
    b.update(kE, kNu);
    ASSERT_EQ(b.ds(0, 15), 0.0);
    Tangent t = tangentOf(b, 1.0);
    const double h = 1e-7;
    double err = 0, nrm = 0;
    for (int col = 0; col < 6; ++col) {
      Sym6 cp = c, cm = c;
      cp[col] += h;
      cm[col] -= h;
      IsoBlock p(1, {cp}, {virginState()}), m(1, {cm}, {virginState()});
      p.update(kE, kNu);
      m.update(kE, kNu);
      for (int r = 0; r < 6; ++r) {
        double fd = (p.S(0, r) - m.S(0, r)) / (2 * h) * (col < 3 ? 2.0 : 1.0);
        err = std::max(err, std::fabs(fd - D(t, 1, 0, r, col)));
        nrm = std::max(nrm, std::fabs(D(t, 1, 0, r, col)));
      }
    }
    EXPECT_LE(err / nrm, 1e-7) << "ENGFLG " << eng;
  }
}

// Elastic points of shears g from 1e-12 to 1e-6 (the mid-surface of a bent plate) with a
// small mean strain: central differences of the logarithmic update, C - I given exactly,
// match the tangent, and the shear stress is the linear one.
TEST_F(Isotma, TinyShearsKeepTheirStressAndTheDerivativeOfTheUpdate) {
  standardMaterial(false);
  auto block = [](const Sym6& cm) {
    IsoBlock b(1, {stretchC(1, 1, 1)}, {virginState()});
    for (int k = 0; k < 6; ++k) b.rcg[k] = cm[k];
    b.update(kE, kNu);
    return b;
  };
  for (double g : {1e-12, 1e-10, 7e-10, 7.1e-10, 1e-8, 1e-6}) {
    const Sym6 c = {3e-7, 3e-7, 3e-7, g, 0.2 * g, -0.5 * g};  // C - I
    IsoBlock b = block(c);
    ASSERT_EQ(b.ds(0, 15), 0.0);
    EXPECT_NEAR(b.S(0, 3), kMu * g, 1e-5 * kMu * g) << "g " << g;
    Tangent t = tangentOf(b, 1.0);
    const double h = g / 4;
    double err = 0, nrm = 0;
    for (int col = 0; col < 6; ++col) {
      Sym6 cp = c, cm = c;
      cp[col] += h;
      cm[col] -= h;
      IsoBlock p = block(cp), m = block(cm);
      for (int r = 0; r < 6; ++r) {
        double fd = (p.S(0, r) - m.S(0, r)) / (2 * h) * (col < 3 ? 2.0 : 1.0);
        err = std::max(err, std::fabs(fd - D(t, 1, 0, r, col)));
        nrm = std::max(nrm, std::fabs(D(t, 1, 0, r, col)));
      }
    }
    EXPECT_LE(err / nrm, 1e-6) << "g " << g;
  }
}

TEST_F(Isotma, PolygonLeftGivesWarningThreeAndTheElasticTangent) {
  // A polygon wide enough for the update, then cut below the reached strain.
  const double g[2] = {0.0, 1.0}, a[1] = {1000.0}, bb[1] = {150.0};
  auto set = [&](double last) {
    Dms::setReal(arrays::arrayAt("STOFFGB:GAMMA").first, g[0]);
    Dms::setReal(arrays::arrayAt("STOFFGB:GAMMA").first + 2, last);
    Dms::setReal(arrays::arrayAt("STOFFGB:AISO").first, a[0]);
    Dms::setReal(arrays::arrayAt("STOFFGB:BISO").first, bb[0]);
    vars::intVar("NWPAAR") = 2;
    vars::intVar("ISOMST") = 0;
  };
  set(g[1]);
  IsoBlock b(4, {stretched(1, 1, 1, 0), stretched(1.1, 0.96, 0.96, 0)}, {virginState(), virginState()});
  b.update(kE, kNu, 20);
  ASSERT_GT(b.st(1, 15), 0.0);
  vars::intVar("SYMFLA") = 3;
  Tangent elastic = tangentOf(b, 1.0);
  vars::intVar("SYMFLA") = 0;
  set(b.st(1, 15) * 0.5);
  Tangent t = tangentOf(b, 1.0, 20);
  EXPECT_TRUE(isTrue(t.ifail));
  EXPECT_EQ(t.dmat, elastic.dmat);
  std::string l = listing();
  EXPECT_NE(l.find(" WARNUNG: AUS DER SUBROUTINE ISOTMA IM INKREMENT"), std::string::npos) << l;
  EXPECT_NE(l.find("VERFESTIGUNGSPOLYGONS"), std::string::npos);
}

TEST_F(Isotma, PerPointTangentsDoNotDependOnBlockSizeOrThreads) {
  std::vector<Sym6> cs;
  for (int k = 0; k < 24; ++k) cs.push_back(stretched(1.0 + 0.01 * (k % 8), 1.0 - 0.004 * (k % 5), 1.0, 0.002 * (k % 3)));
  IsoBlock all(24, cs, std::vector<State16>(24, virginState()));
  all.update(kE, kNu);
  Tangent ref = tangentOf(all, 0.7);
  for (int nv : {1, 7}) {
    for (int i0 = 0; i0 < 24; i0 += nv) {
      int cnt = std::min(nv, 24 - i0);
      IsoBlock b(nv, std::vector<Sym6>(cs.begin() + i0, cs.begin() + i0 + cnt), std::vector<State16>(size_t(cnt), virginState()));
      b.update(kE, kNu);
      Tangent t = tangentOf(b, 0.7);
      for (int i = 0; i < cnt; ++i)
        for (int q = 0; q < 36; ++q) ASSERT_EQ(t.dmat[size_t(q) * nv + i], ref.dmat[size_t(q) * 24 + i0 + i]);
    }
  }
  // A block of 128 points: the tangent's own regions with 8 threads and with one.
  std::vector<Sym6> big;
  for (int k = 0; k < 128; ++k) big.push_back(cs[k % 24]);
  IsoBlock bb(128, big, std::vector<State16>(128, virginState()));
  bb.update(kE, kNu);
  omp_set_num_threads(8);
  Tangent t8 = tangentOf(bb, 0.7);
  omp_set_num_threads(1);
  Tangent t1 = tangentOf(bb, 0.7);
  omp_set_num_threads(8);
  EXPECT_EQ(std::memcmp(t8.dmat.data(), t1.dmat.data(), t1.dmat.size() * sizeof(double)), 0);
  for (int i = 0; i < 128; ++i)
    for (int q = 0; q < 36; ++q) ASSERT_EQ(t8.dmat[size_t(q) * 128 + i], ref.dmat[size_t(q) * 24 + i % 24]);
  std::vector<Tangent> th(4);
#pragma omp parallel for num_threads(4) schedule(static, 1)
  for (int k = 0; k < 4; ++k) {
    IsoBlock b(6, std::vector<Sym6>(cs.begin() + 6 * k, cs.begin() + 6 * k + 6), std::vector<State16>(6, virginState()));
    b.update(kE, kNu);
    th[k] = tangentOf(b, 0.7);
  }
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i < 6; ++i)
      for (int q = 0; q < 36; ++q) EXPECT_EQ(th[k].dmat[size_t(q) * 6 + i], ref.dmat[size_t(q) * 24 + 6 * k + i]);
}

// The columns formed two at a time in lanes give the bits of the columns one by one, and
// ISOTMA's tangent of a point is the point's own, at elastic, plastic and transported
// points (G0 not I after a second increment), with either strain measure.
TEST_F(Isotma, ColumnPairsInLanesGiveTheBitsOfSingleColumns) {
  for (bool eng : {false, true}) {
    standardMaterial(eng);
    vars::intVar("SYMFLA") = 3;  // DMAT: the elastic tangent, unsymmetrised and unblended
    IsoBlock b(5, {stretched(1.0004, 0.9999, 1.0001, 0.0002), stretched(1.08, 0.97, 0.95, 0.03),
                   stretched(1.05, 0.98, 0.97, -0.01), stretched(0.93, 1.03, 1.02, 0.02)},
               std::vector<State16>(4, virginState()));
    b.update(kE, kNu);
    for (int i = 0; i < 4; ++i) b.rcg[size_t(i)] *= 1.3;  // a second increment of C11
    b.update(kE, kNu);
    ASSERT_GT(b.ds(1, 15), 0.0);
    Tangent t = tangentOf(b, 1.0);
    for (int i = 0; i < 4; ++i) {
      double c[6], g0[9], g1[9], one[36], two[36], te1[36], te2[36];
      for (int k = 0; k < 6; ++k) c[k] = b.rcg[size_t(k) * 5 + i];
      for (int k = 0; k < 9; ++k) {
        g1[k] = b.st(i, 6 + k);
        g0[k] = b.st(i, 6 + k) - b.ds(i, 6 + k);
      }
      const bool plastic = b.ds(i, 15) > 0.0;
      const double* g = plastic ? g1 : nullptr;
      isoPointTangent(c, g0, g, b.ds(i, 15), 700.0, kMu, kK, !eng, false, one, te1);
      isoPointTangent(c, g0, g, b.ds(i, 15), 700.0, kMu, kK, !eng, true, two, te2);
      EXPECT_EQ(std::memcmp(one, two, sizeof one), 0) << i << eng;
      const double* elastic = plastic ? te2 : two;
      if (plastic) EXPECT_EQ(std::memcmp(te1, te2, sizeof te1), 0) << i << eng;
      for (int q = 0; q < 36; ++q) ASSERT_EQ(t.dmat[size_t(q) * 5 + i], elastic[q]) << i << q << eng;
    }
  }
}

}  // namespace

