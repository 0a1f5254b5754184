// Increment start: the banner, the time step of a new increment, the first increment
// of a block without rezoning check, and the services called for trimming, rezoning
// and the repetitions.
#include "Driver/increment/increment_start.h"

#include "Driver/increment/mesh_change_doubles.h"
#include "Driver/increment/newton_fixture.h"
#include "datamanagement/variables/zustand.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/variables/beschnit_arrays.h"

namespace kovran::test {
namespace {

using namespace itv;

class IncrementStart : public NewtonTest {
 protected:
  void SetUp() override {
    NewtonTest::SetUp();
    model(1);
    INKA = 1;
    INKE = 10;
    IZEITS = 0;
    DZEIT = 0.25;
    ZIEZEI = 10.0;
    setValues(rfld::DofIncrDisp, {1, 2, 3});
  }
  // One trimming operation, due in increment INKI.
  static void trimmingDueIn(int32_t inki) {
    NAKBES = 1;
    var::BESCH(1) = 1;
    var::BESEND(1) = 1;
    var::BESINK(1) = inki;
  }
  std::string banner(int32_t inki) const {
    std::string head = " S T A R T    D E S    I N K R E M E N T E S";
    head.resize(57, ' ');
    return "\n\n " + std::string(71, '=') + "\n" + head + ":      " + fmt::I(inki, 8) + "\n " +
           std::string(71, '-') + "\n\n";
  }
};

TEST_F(IncrementStart, TheFirstIncrementOfABlockPrintsTheBannerAndSkipsRezoning) {
  int32_t inki = 1, code = 2;
  LREZO = true;  // rezoning is never checked in a block's first increment
  BESFLA = true;
  CPS01(inki, code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(listing(), banner(1));
  EXPECT_FALSE(BESFLA.get());
  EXPECT_EQ(DZEIT.get(), 0.25);
  EXPECT_EQ(values(rfld::DofIncrDisp), (std::vector<double>{1, 2, 3}));
}

TEST_F(IncrementStart, ALaterIncrementClearsTheIncrementAndTakesTheNewStep) {
  int32_t inki = 4, code = 0;
  INKI = 4;
  IZEITS = 1;
  FAKZEI = 2.0;
  MAXZEI = 1.0;
  MINZEI = 0.01;
  USIZEI = 3;
  OSIZEI = 9;
  ITEI1 = 2;
  CPS01(inki, code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(DZEIT.get(), 0.5);
  EXPECT_EQ(values(rfld::DofIncrDisp), (std::vector<double>{0, 0, 0}));
  EXPECT_TRUE(contains(listing(), banner(4)));
}

TEST_F(IncrementStart, SkippedRezoningLeavesTheIncrementAlone) {
  int32_t inki = 4, code = 1;
  INKI = 4;
  SKIPRZ = true;
  LREZO = true;
  CPS01(inki, code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(values(rfld::DofIncrDisp), (std::vector<double>{1, 2, 3}));
}

// The services an increment start calls, by its code and the state of the block: a
// table of cases, each with the calls written down in order.
TEST_F(IncrementStart, TheServicesCalledByCodeAndState) {
  const std::string save = "LSRETT(1) NACKRF AKTABR(1)";
  struct Case {
    const char* name;
    int32_t inki, code;
    std::function<void(ServiceRecorder&)> set;
    std::string calls;
    int32_t codeOut;
    std::function<void()> check;
  };
  auto rezoning = [] {
    LREZO = true;
    INKREZ = 2;  // due in even increments
  };
  auto cuts = [](int32_t) { BESFLA = true; };
  auto clears = [](bool& coarsen, bool& refine, int32_t&) { coarsen = refine = false; };
  const Case cases[] = {
      {"first increment of the block, interval due", 2, 2,
       [&](ServiceRecorder&) {
         INKA = 2;
         rezoning();
       },
       save, 0, [] { EXPECT_EQ(TREZLT.get(), 2.25); }},
      {"both switches off", 4, 2, [](ServiceRecorder&) {}, save, 0,
       [this] { EXPECT_EQ(values(rfld::DofIncrDisp), (std::vector<double>{0, 0, 0})); }},
      {"a cut, rezoning due as well", 4, 2,
       [&](ServiceRecorder& r) {
         rezoning();
         trimmingDueIn(4);
         r.stbeop = cuts;
       },
       "STBEOP(0) NACKRF AKTABR(1)", 0,
       [] {
         EXPECT_EQ(TREZLT.get(), 2.25);
         EXPECT_TRUE(BESFLA.get());
       }},
      {"trimming due, nothing cut", 4, 0,
       [&](ServiceRecorder&) {
         rezoning();
         trimmingDueIn(4);
       },
       "STBEOP(0) REZSEE REZMOD " + save, 0, [] { EXPECT_EQ(TREZLT.get(), 2.25); }},
      {"the trimming fails", 4, 0,
       [&](ServiceRecorder& r) {
         trimmingDueIn(4);
         r.stbeop = [](int32_t) { ISTOP = true; };
       },
       "STBEOP(0)", 0, [] { EXPECT_TRUE(ISTOP.get()); }},
      {"the rezoning step fails", 4, 0,
       [&](ServiceRecorder& r) {
         rezoning();
         r.rezmod = [](bool&) { ISTOP = true; };
       },
       "REZSEE REZMOD", 0, [] { EXPECT_TRUE(ISTOP.get()); }},
      {"interval not due", 5, 2, [&](ServiceRecorder&) { rezoning(); }, save, 0, nullptr},
      {"not due, the block's last increment", 5, 2,
       [&](ServiceRecorder& r) {
         rezoning();
         INKE = 5;
         r.rezsee = [](bool&, bool&, int32_t&) {};  // keeps the look-ahead code
       },
       "REZSEE[due] " + save, 0, [] { EXPECT_TRUE(LREZDU.get()); }},
      {"not due, advanced more than the sheet thickness", 5, 2,
       [&](ServiceRecorder&) {
         rezoning();
         LDTREZ = true;
         MBDICK = 1.0;
         TREZLT = 0.5;  // 2.25 - 0.5 > 1
       },
       "REZSEE[due] " + save, 0, [] { EXPECT_TRUE(LREZDU.get()); }},
      {"not due, advanced less than the sheet thickness", 5, 2,
       [&](ServiceRecorder&) {
         rezoning();
         LDTREZ = true;
         MBDICK = 1.0;
         TREZLT = 1.5;
       },
       save, 0, [] { EXPECT_FALSE(LREZDU.get()); }},
      {"the look-ahead check arms LREZDU", 4, 0,
       [&](ServiceRecorder& r) {
         rezoning();
         r.arm = [](bool& armed) { armed = true; };
       },
       "REZSEE REZMOD " + save, 0, [] { EXPECT_TRUE(LREZDU.get()); }},
      {"the look-ahead check disarms LREZDU", 5, 2,
       [&](ServiceRecorder& r) {
         rezoning();
         INKE = 5;
         r.rezsee = [](bool&, bool&, int32_t&) {};
         r.arm = [](bool& armed) { armed = false; };
       },
       "REZSEE[due] " + save, 0, [] { EXPECT_FALSE(LREZDU.get()); }},
      {"no candidates", 4, 2, [&](ServiceRecorder& r) {
         rezoning();
         r.rezsee = clears;
       }, "REZSEE " + save, 0,
       [this] { EXPECT_TRUE(contains(listing(), "\n\n EIN REZONINGSCHRITT IST NICHT NOETIG.\n")) << listing(); }},
      {"a look-ahead pass", 4, 2, [&](ServiceRecorder&) { rezoning(); }, "REZSEE REZVOR REZBAK " + save, 2, nullptr},
      {"the look-ahead check ends the pass", 4, 2,
       [&](ServiceRecorder& r) {
         rezoning();
         r.rezsee = [](bool&, bool&, int32_t& code) { code = 0; };
       },
       "REZSEE REZMOD " + save, 0, [] { EXPECT_FALSE(REZFLA.get()); }},
      {"the mesh changed", 4, 0,
       [&](ServiceRecorder& r) {
         rezoning();
         JRZPST = 1;
         LEFLIP = true;
         r.rezmod = [](bool& rezfla) { rezfla = true; };
       },
       "REZSEE REZMOD WRPOST(2) " + save, 0,
       [] {
         EXPECT_TRUE(REZFLA.get());
         EXPECT_EQ(TREZLT.get(), 2.25);
         EXPECT_TRUE(LEFLPR.get());
       }},
      {"the mesh changed, no post file", 4, 0,
       [&](ServiceRecorder& r) {
         rezoning();
         r.rezmod = [](bool& rezfla) { rezfla = true; };
       },
       "REZSEE REZMOD " + save, 0, nullptr},
      {"after a look-ahead pass", 4, -1, [&](ServiceRecorder&) { rezoning(); }, "RESTOU(0) REZSEE REZMOD " + save, -1,
       [this] {
         EXPECT_EQ(LAHRST.get(), 1);
         EXPECT_FALSE(contains(listing(), "S T A R T")) << listing();
       }},
      {"again from the saved start", 4, -2, [](ServiceRecorder&) {},
       "KEUST2(false) RDDUMP VDAFL(1,0) KEUST1[lists] " + save, 0, nullptr},
      {"again from the saved start, the set-up fails", 4, -2,
       [](ServiceRecorder& r) { r.keust1 = [] { Dms::word(hdr::AbortFlag) = 3; }; },
       "KEUST2(false) RDDUMP VDAFL(1,0) KEUST1[lists]", -2, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    GZEIT = 2.0;
    ServiceRecorder r;
    INKI = c.inki;
    c.set(r);
    int32_t inki = c.inki, code = c.code;
    CPS01(inki, code);
    EXPECT_EQ(r.joined(), c.calls);
    EXPECT_EQ(code, c.codeOut);
    if (c.check) c.check();
    Dms::word(hdr::AbortFlag) = 0;
  }
}

TEST_F(IncrementStart, ARepetitionNeverAsksForALookAheadPass) {
  ServiceRecorder r;
  INKI = 4;
  LREZO = true;
  INKREZ = 2;
  r.rezsee = [](bool&, bool&, int32_t& code) { code = 1; };
  int32_t inki = 4, code = -2;
  EXPECT_EQ(stopStatusOf([&] { CPS01(inki, code); }), 6);
  EXPECT_TRUE(contains(msg->text(), "REZSEE")) << msg->text();
}

// The stand-ins of a build without the look-ahead check and the trimming stop.
TEST_F(IncrementStart, ServicesNotInThisBuildStop) {
  MeshChangeServicesGuard missing(missingMeshChangeServices());
  INKI = 4;
  LREZO = true;
  INKREZ = 2;
  int32_t inki = 4, code = 0;
  EXPECT_EQ(stopStatusOf([&] { CPS01(inki, code); }), 6);
  EXPECT_TRUE(contains(msg->text(), "REZSEE")) << msg->text();
  EXPECT_TRUE(contains(msg->text(), "rezoning")) << msg->text();
  SetUp();
  MeshChangeServicesGuard missingToo(missingMeshChangeServices());
  INKI = 2;
  trimmingDueIn(2);
  inki = 2;
  EXPECT_EQ(stopStatusOf([&] { CPS01(inki, code); }), 6);
  EXPECT_TRUE(contains(msg->text(), "trimming")) << msg->text();
}

// Back to the dump of the increment start: the element-state increments of the failed
// attempt (outside the data base) are sized to the restored mesh and cleared; the
// driver's own rezoning words stay as they were.
TEST_F(IncrementStart, TheDumpBringsBackAnotherMesh) {
  ServiceRecorder r;
  RDAFL(1, rfld::ElemGroupState, 5, 1);
  TDAFL(1, tfld::ElemGroupStateOld, 5, 1);
  setValues(tfld::ElemGroupStateOld, {1, 2, 3, 4, 5}, true);
  LREZDU = true;
  TREZLT = 1.75;
  r.rddump = [] {
    RDAFL(-1, rfld::ElemGroupState, 7, 1);  // the mesh before the rezoning step
    LREZDU = false;
    TREZLT = 0.5;
  };
  INKI = 4;
  int32_t inki = 4, code = -2;
  CPS01(inki, code);
  EXPECT_EQ(values(tfld::ElemGroupStateOld, true), std::vector<double>(7, 0.0));
  EXPECT_TRUE(LREZDU.get());
  EXPECT_EQ(TREZLT.get(), 1.75);
}

}  // namespace
}  // namespace kovran::test
