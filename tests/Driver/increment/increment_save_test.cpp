#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Driver/increment/increment_end.h"
#include "Driver/increment/increment_fixture.h"
#include "Driver/increment/membrane_coupling.h"
#include "datamanagement/array_io.h"
#include "datamanagement/named_arrays.h"

namespace kovran::test {
namespace {

constexpr IntVar IFKA = vars::intVar("WERKZEUG:IFKA");
constexpr IntVar IFKD = vars::intVar("WERKZEUG:IFKD");
constexpr RealVar DIST = vars::realVar("KONTAKT:DIST");
constexpr IntVar MOOKO = vars::intVar("GLSTEUR:MOOKO");
constexpr IntVar MOODL = vars::intVar("GLSTEUR:MOODL");
constexpr LogVar SHELLM = vars::logVar("ELEMTYP:SHELLM");
constexpr IntVar ELGOOC = vars::intVar("GLSTEUR:ELGOOC");
constexpr IntVar INKI = vars::intVar("INCITER:INKI");
constexpr IntVar NAKBLK = vars::intVar("ELEMTYP:NAKBLK");

constexpr arrays::IntArray kBstar{arrays::arrayAt("WERKZEUG:BSTAR")};
constexpr arrays::IntArray kItpos{arrays::arrayAt("WERKZEUG:ITPOS")};
constexpr arrays::RealArray kVstar{arrays::arrayAt("WERKZEUG:VSTAR")};
constexpr arrays::RealArray kFstar{arrays::arrayAt("WERKZEUG:FSTAR")};
constexpr arrays::IntArray kTypinf{arrays::arrayAt("ELEMTYP:TYPINF")};

class SaveRestore : public IncrementTest {
 protected:
  void SetUp() override {
    IncrementTest::SetUp();
    IDAFL(1, ifld::NodeContactFaces, kNodes, 2);
    IDAFL(1, ifld::NodeI66, kNodes, 2);
    IDAFL(1, ifld::NodeI72, kNodes, 2);
    RDAFL(1, rfld::NodeFrames, kNodes, 9);
    RDAFL(1, rfld::NodeRotations, kNodes, 9);
    RDAFL(1, rfld::PresElemLoadA, 3, 1);
  }
  // Every saved item with values of its own; NaN and -0.0 test the bits.
  void state(double base) {
    IFKA = int32_t(base);
    IFKD = int32_t(base) + 3;
    DIST = base / 7.0;
    kBstar(150) = int32_t(base) + 1;
    kItpos(1) = int32_t(base) + 2;
    kVstar.set(150, 12, base * 1.5);
    kFstar.set(1, 3, -base);
    for (int32_t f : {rfld::DofTotalDisp, rfld::DofR41, rfld::DofR42, rfld::DofR45, rfld::DofR67,
                      rfld::NodeFrames, rfld::NodeRotations, rfld::PresElemLoadA})
      fill(f, base + f);
    realField(rfld::DofR41)(2) = std::numeric_limits<double>::quiet_NaN();
    realField(rfld::DofR42)(3) = -0.0;
    for (int32_t f : {ifld::NodeI50, ifld::NodeContactFaces, ifld::NodeI66, ifld::NodeI72}) {
      auto s = intField(f).span();
      for (size_t i = 0; i < s.size(); ++i) s[i] = int32_t(base) + f + int32_t(i);
    }
  }
  struct Snapshot {
    int32_t ifka, ifkd, bstar, itpos;
    double dist, vstar, fstar;
    std::vector<std::vector<double>> reals;
    std::vector<std::vector<int32_t>> ints;
  };
  Snapshot snapshot() const {
    Snapshot s{IFKA.get(), IFKD.get(), kBstar(150), kItpos(1), DIST.get(), kVstar.get(150, 12), kFstar.get(1, 3), {}, {}};
    for (int32_t f : {rfld::DofTotalDisp, rfld::DofR41, rfld::DofR42, rfld::DofR45, rfld::DofR67,
                      rfld::NodeFrames, rfld::NodeRotations, rfld::PresElemLoadA})
      s.reals.push_back(values(f));
    for (int32_t f : {ifld::NodeI50, ifld::NodeContactFaces, ifld::NodeI66, ifld::NodeI72}) {
      auto v = intField(f).span();
      s.ints.emplace_back(v.begin(), v.end());
    }
    return s;
  }
  static void expectSame(const Snapshot& a, const Snapshot& b, bool contact) {
    EXPECT_EQ(a.ifka, b.ifka);
    EXPECT_EQ(a.ifkd, b.ifkd);
    EXPECT_EQ(a.bstar, b.bstar);
    EXPECT_EQ(a.itpos, b.itpos);
    EXPECT_EQ(a.dist, b.dist);
    EXPECT_EQ(a.vstar, b.vstar);
    EXPECT_EQ(a.fstar, b.fstar);
    for (size_t k = 0; k < 4; ++k) EXPECT_TRUE(sameBits(a.reals[k], b.reals[k])) << k;
    EXPECT_EQ(a.ints[0], b.ints[0]);
    if (contact) {
      EXPECT_TRUE(sameBits(a.reals[4], b.reals[4]));
      EXPECT_TRUE(sameBits(a.reals[5], b.reals[5]));
      for (size_t k = 1; k < 4; ++k) EXPECT_EQ(a.ints[k], b.ints[k]) << k;
    }
  }
};

TEST_F(SaveRestore, RestoreAfterSaveIsBitIdentical) {
  for (bool contact : {false, true}) {
    SCOPED_TRACE(contact ? "with contact" : "without contact");
    MOOKO = contact ? 1 : 0;
    MOODL = 1;
    SHELLM = true;
    state(10.0);
    const Snapshot start = snapshot();
    LSRETT(1);
    state(20.0);
    LSRETT(2);
    const Snapshot back = snapshot();
    expectSame(start, back, contact);
    EXPECT_TRUE(sameBits(start.reals[6], back.reals[6]));  // rotations with SHELLM
    EXPECT_TRUE(sameBits(start.reals[7], back.reals[7]));  // pressure loads with MOODL
    // A second restore reads the same saved state again.
    state(30.0);
    LSRETT(2);
    expectSame(start, snapshot(), contact);
  }
}

TEST_F(SaveRestore, SwitchedOffItemsAreNeitherWrittenNorRead) {
  MOOKO = 1;
  state(10.0);
  const Snapshot start = snapshot();
  LSRETT(1);
  state(20.0);
  const Snapshot changed = snapshot();
  MOOKO = 0;  // the file holds the contact records, the restore reads none of them
  LSRETT(2);
  const Snapshot back = snapshot();
  expectSame(start, back, false);
  EXPECT_EQ(back.ints[1], changed.ints[1]);
  EXPECT_TRUE(sameBits(back.reals[5], changed.reals[5]));
  EXPECT_TRUE(sameBits(back.reals[6], changed.reals[6]));  // no SHELLM: rotations stay
}

TEST_F(SaveRestore, RestoreWithoutSavedStateStopsWithReadError) {
  state(10.0);
  EXPECT_EQ(stopStatusOf([] { LSRETT(2); }), 6);
  EXPECT_TRUE(contains(messages(), "LSRETT")) << messages();
  EXPECT_TRUE(contains(messages(), " An error occurred while reading. UNIT :  29 ITEM :  from LSRETT."))
      << messages();
}

TEST_F(SaveRestore, OtherModesOnlyRewind) {
  state(10.0);
  LSRETT(1);
  LSRETT(7);  // rewinds: the next restore starts at the first record
  state(20.0);
  const Snapshot changed = snapshot();
  LSRETT(0);
  EXPECT_EQ(snapshot().ifka, changed.ifka);
  LSRETT(2);
  EXPECT_EQ(IFKA.get(), 10);
}

TEST_F(SaveRestore, InCoreElementStateTakesItsIncrements) {
  std::vector<double> s = {1.0, 2.0, 3.0}, d = {0.5, -2.0, 0.25};
  ELVADD(s.data(), d.data(), 3);
  EXPECT_EQ(s, (std::vector<double>{1.5, 0.0, 3.25}));
  EXPECT_EQ(d, (std::vector<double>{0.0, 0.0, 0.0}));
  ELVADD(s.data(), d.data(), 0);
  EXPECT_EQ(s, (std::vector<double>{1.5, 0.0, 3.25}));
}

class OutOfCore : public SaveRestore {
 protected:
  void SetUp() override {
    SaveRestore::SetUp();
    for (int u : {60, 61, 62}) {
      rio::close(u);
      rio::OpenSpec spec;
      spec.unit = u;
      spec.status = rio::Status::Scratch;
      spec.form = rio::Form::Unformatted;
      ASSERT_EQ(rio::open(spec), 0);
    }
    ELGOOC = 1;
    NAKBLK = 2;
    // Group 1: two records of 3 and 1 elements, 2 values each (1 + 2*0) x 2 points x 1 layer.
    kTypinf(1, 2) = 1;
    kTypinf(1, 3) = 2;
    kTypinf(1, 4) = 1;
    kTypinf(1, 5) = 0;
    kTypinf(1, 7) = 3;
    kTypinf(1, 8) = 1;
    kTypinf(1, 9) = 2;
    kTypinf(1, 13) = 1;
    // Group 2 is switched off: nothing of it on the files.
    kTypinf(2, 2) = 0;
    kTypinf(2, 9) = 5;
  }
  void TearDown() override {
    for (int u : {60, 61, 62}) rio::close(u);
    SaveRestore::TearDown();
  }
  static void put(int unit, std::vector<double> v) { RARRIO("TEST", 1, unit, v.data(), int64_t(v.size())); }
  static std::vector<double> get(int unit, size_t n) {
    std::vector<double> v(n, -1.0);
    RARRIO("TEST", 2, unit, v.data(), int64_t(n));
    return v;
  }
};

TEST_F(OutOfCore, RecordsMoveBetweenTheStateFilesByParity) {
  for (int32_t inki : {3, 4}) {
    SCOPED_TRACE(inki);
    const int in = inki % 2 ? 60 : 61, out = inki % 2 ? 61 : 60;
    for (int u : {60, 61, 62}) rio::rewind(u);
    put(in, {1, 2, 3, 4, 5, 6});
    put(in, {7, 8});
    put(62, {10, 20, 30, 40, 50, 60});
    put(62, {70, 80});
    INKI = inki;
    std::vector<double> delta(4, 1.0);
    ELVADD(nullptr, delta.data(), 4);
    EXPECT_EQ(delta, std::vector<double>(4, 0.0));
    rio::rewind(out);
    EXPECT_EQ(get(out, 6), (std::vector<double>{11, 22, 33, 44, 55, 66}));
    EXPECT_EQ(get(out, 2), (std::vector<double>{77, 88}));
  }
}

// The element marks of the coupling read the increments of out-of-core element data from
// unit 62 record by record and give the flags of the in-core test on the same values; a
// record shorter than 19 values per element marks nothing beyond it.
TEST_F(OutOfCore, ElementMarksFromTheIncrementRecordsAsInCore) {
  constexpr IntVar NAKEL = vars::intVar("NAKEL");
  const double value19[4] = {2.0e-5, 1.0e-5, 3.0, -4.0};
  const int32_t want[4] = {1, 0, 1, 0};
  NAKEL = 4;
  NAKBLK = 1;
  kTypinf(1, 1) = 1;
  kTypinf(1, 3) = 1;
  kTypinf(1, 4) = 19;
  kTypinf(1, 9) = 2;
  std::vector<double> all(19 * 4, 0.5);
  for (int e = 0; e < 4; ++e) all[size_t(19 * e + 18)] = value19[e];
  rio::rewind(62);
  put(62, std::vector<double>(all.begin(), all.begin() + 57));
  put(62, std::vector<double>(all.begin() + 57, all.end()));
  AKTELM();
  for (int32_t e = 1; e <= 4; ++e) EXPECT_EQ(intField(ifld::ElemI185)(e), want[e - 1]) << e;
  ELGOOC = 0;
  TDAFL(1, tfld::ElemGroupStateOld, int32_t(all.size()), 1);
  std::copy(all.begin(), all.end(), tempRealField(tfld::ElemGroupStateOld).span().begin());
  AKTELM();
  for (int32_t e = 1; e <= 4; ++e) EXPECT_EQ(intField(ifld::ElemI185)(e), want[e - 1]) << e;
  // Ten values per element: element 1's 19th is element 2's ninth; the rest is not there.
  ELGOOC = 1;
  kTypinf(1, 4) = 10;
  rio::rewind(62);
  std::vector<double> shortRecord(30, 0.0);
  shortRecord[18] = 1.0;
  put(62, shortRecord);
  put(62, std::vector<double>(10, 1.0));
  AKTELM();
  for (int32_t e = 1; e <= 4; ++e) EXPECT_EQ(intField(ifld::ElemI185)(e), e == 1 ? 1 : 0) << e;
}

}  // namespace
}  // namespace kovran::test
