// A rezoning call on a strip of 180 face-node triangles (15 x 6 cells, the size of the
// forming example's strip) with its rezoning list filled here and doubles for the
// remeshing and the other subsystems' services: a refinement that adds 24 elements and a
// coarsening pass that marks nothing, a call without marks, a failing refinement retried
// without the four-split and then switched off, an ignored step, the end of the
// analysis, a coarsening under pressure, meshes the rezoning refuses; and one step with
// the real bisection and mesh build.
#include "Driver/rezoning/rezoning_control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/assembly/element_framework.h"
#include "Driver/rezoning/bisection.h"
#include "Driver/rezoning/look_ahead.h"
#include "Driver/rezoning/new_net.h"
#include "Driver/rezoning/rezoning_arrays.h"
#include "Driver/rezoning/rezoning_doubles.h"
#include "Driver/rezoning/rezoning_record.h"
#include "Driver/rezoning/rezoning_sheet.h"
#include "Model/element_group.h"
#include "Model/element_traits.h"
#include "datamanagement/mesh_generation.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/numeric_helpers.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/globals.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/rezoning.h"
#include "datamanagement/variables/setinfo.h"
#include "messages/error_catalogue.h"
#include "startup/variable_blocks.h"
#include "support/data_base.h"
#include "support/sheet_body.h"
#include "support/stop_capture.h"
#include "support/unit_files.h"

using namespace kovran;
using namespace kovran::rez;

namespace {

constexpr arrays::TextArray SETNAM{arrays::arrayAt("SETINFO:SETNAM")};

struct Recorder : test::ServiceCalls {
  int failRefine = 0;     // refinements that fail before one succeeds
  bool abortOnFail = false;
  RezoningServices table() {
    RezoningServices s = recording();
    s.refine = [this](int32_t, int32_t& result, bool& err) {
      note("REZREF");
      if (failRefine > 0) {
        --failRefine;
        if (abortOnFail) Dms::setHdr(hdr::AbortFlag, -1);
        err = !abortOnFail;
        return;
      }
      result = 0;
      test::loadSheet(17, 6, int32_t(ElementGroup(1).type()));  // 24 elements more
    };
    s.rddump = [this] {
      note("RDDUMP");
      RezoningControl::fourSplit = true;  // the dump's word
    };
    return s;
  }
};

bool has(const std::string& text, const std::string& line) { return text.find(line + "\n") != std::string::npos; }
size_t occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

class RezoningCall : public ::testing::Test {
 protected:
  void SetUp() override {
    DataBaseSetup s;
    s.arrayBlocks = true;
    startupDataBase(s);
    ELTABI();
    test::freshDataFields(3'000'000);
    listing_ = std::make_unique<test::UnitFile>(96, "rz", "listing.out");
    msg_ = std::make_unique<test::MessageFile>("rzmsg");
    test::loadSheet(15, 6, var::ITSHL1);
    SETNAM.set(1, "STRIP");
    var::NREZLI = 1;
    REZKRI(1) = 2;
    ADMKRI.set(1, 0.9);
    REZLIM.set(1, 1, 0.5);
    RELIST.set(1, "STRIP(1 TO 12)");
    var::INKI = 10;
    var::AKBLO = 2;
    var::LREZO = true;
    var::LDREZO = true;
    RezoningControl::flip = false;
    RezoningControl::fourSplit = true;
  }
  std::string listing() const { return listing_->text(); }
  std::string messages() const { return msg_->text(); }

  std::unique_ptr<test::UnitFile> listing_;
  std::unique_ptr<test::MessageFile> msg_;
};

}  // namespace

TEST_F(RezoningCall, RefinementThenACoarseningPassThatMarksNothing) {
  Recorder rec;
  bool rezfla = false, coarsen = true, refine = true;
  const int32_t generation = meshGeneration();
  REZMOD(rezfla, coarsen, refine, rec.table());
  const std::string out = listing();
  test::expectRefinementListing(out);
  EXPECT_TRUE(rezfla);
  EXPECT_EQ(var::NREFEL.get(), 12);
  EXPECT_EQ(rec.count("DMPBAK 2"), 1) << "one back-up dump";
  EXPECT_EQ(rec.count("INIEL"), 1) << "the mesh is finished once";
  EXPECT_EQ(rec.count("REZVOL refine"), 1);
  EXPECT_EQ(rec.count("REZDER"), 0) << "nothing marked for the coarsening";
  EXPECT_EQ(rec.count("NACHLA"), 1);
  EXPECT_EQ(rec.count("ELVADD"), var::SHELLS || var::SHELLM ? 1 : 0);
  EXPECT_GT(meshGeneration(), generation);
  // NodeI42 created with the nodes of the call's start, zeros.
  const FieldView<int32_t> marks = intField(ifld::NodeI42);
  EXPECT_EQ(marks.rows(), 224);
  for (int32_t v : marks.span()) EXPECT_EQ(v, 0);
  EXPECT_EQ(intField(ifld::RezI81).rows(), 1) << "the fields of the passes are released";
}

TEST_F(RezoningCall, NothingMarkedEndsWithoutChange) {
  ADMKRI.set(1, 0.5);  // every element's q is about 0.83
  Recorder rec;
  bool rezfla = true, coarsen = false, refine = true;
  var::LDREZO = false;
  REZMOD(rezfla, coarsen, refine, rec.table());
  const std::string out = listing();
  EXPECT_TRUE(has(out, " EIN NETZVERFEINERUNGSSCHRITT IST NICHT NOETIG."));
  EXPECT_EQ(out.find("ELEMENTANZAHL VOR"), std::string::npos) << "no statistics";
  EXPECT_FALSE(rezfla);
  EXPECT_EQ(rec.count("REZREF"), 0);
  EXPECT_EQ(rec.count("KEUST1"), 1) << "REZBAK";
  EXPECT_EQ(rec.count("VDAFL 1"), 0) << "REZDEL(0) keeps the solver vectors";
  EXPECT_EQ(intField(ifld::RezI81).rows(), 1);
}

TEST_F(RezoningCall, FailingRefinementIsRetriedWithoutTheFourSplitThenSwitchedOff) {
  Recorder rec;
  rec.failRefine = 2;
  bool rezfla = true, coarsen = false, refine = true;
  var::LDREZO = false;
  REZMOD(rezfla, coarsen, refine, rec.table());
  const std::string out = listing();
  EXPECT_TRUE(has(out, " DIE \"4-DREIECKE AUFTEILUNG\"-NETZVERFEINERUNG WIRD"));
  EXPECT_TRUE(has(out, " FUER DEN REST DES AKT. BLOCKS AUSGESCHALTET!"));
  EXPECT_TRUE(has(out, " REZONING WIRD WIEDERHOLT MIT GEAENDERTEM PARAMETER."));
  EXPECT_TRUE(has(out, " REZONINGSCHRITT :     2 (IM     2-TEN INKREMENTBLOCK)")) << "the retry's header";
  EXPECT_TRUE(has(out, " DIE NETZVERFEINERUNG WIRD FUER DEN REST DES AKT. BLOCKS AUSGESCHALTET!"));
  EXPECT_EQ(occurrences(out, " DER SPEICHER REICHT FUER WEITERE REZONINGSCHRITTE NICHT MEHR AUS!"), 2u);
  EXPECT_FALSE(var::LSFOUR.get());
  EXPECT_FALSE(var::LREZO.get());
  EXPECT_FALSE(refine);
  EXPECT_FALSE(rezfla);
  EXPECT_FALSE(var::ISTOP.get());
  EXPECT_EQ(rec.count("RDDUMP"), 2) << "each undo goes back to the back-up dump";
  EXPECT_EQ(rec.count("REZREF"), 2) << "one retry, though the dump holds the four-split";
  EXPECT_EQ(rec.count("DMPBAK 2"), 2);
  const std::string msg = messages();
  EXPECT_EQ(occurrences(msg, " URSACHE DES FEHLGESCHLAGENEN NETZANPASSUNGSSCHRITTS : NETZAENDERUNG"), 2u) << msg;
  EXPECT_EQ(msg.find(" REZONING WIRD WIEDERHOLT"), std::string::npos) << "the listing's line only";
}

TEST_F(RezoningCall, RestartPointOfTheIncrementIsReadBack) {
  Recorder rec;
  rec.failRefine = 2;
  RezoningControl::fourSplit = false;
  RezoningControl::restartMark = -1;
  bool rezfla = false, coarsen = false, refine = true;
  REZMOD(rezfla, coarsen, refine, rec.table());
  EXPECT_EQ(rec.count("RESTIN 3"), 1);
  EXPECT_EQ(rec.count("RDDUMP"), 0);
  EXPECT_EQ(RezoningControl::restartMark.get(), 1);
}

TEST_F(RezoningCall, FailedLawIterationIgnoresTheStep) {
  Recorder rec;
  rec.failRefine = 1;
  var::STOFF = true;
  bool rezfla = false, coarsen = false, refine = true;
  REZMOD(rezfla, coarsen, refine, rec.table());
  EXPECT_TRUE(has(listing(), " DER NETZANPASSUNGSSCHRITT WIRD IGNORIERT!"));
  EXPECT_TRUE(refine);
  EXPECT_TRUE(var::LREZO.get());
  EXPECT_TRUE(var::LSFOUR.get());
}

TEST_F(RezoningCall, MemoryFailureWithBreakEndsTheAnalysis) {
  Recorder rec;
  rec.failRefine = 1;
  rec.abortOnFail = true;
  var::LBREAK = true;
  bool rezfla = false, coarsen = true, refine = true;
  REZMOD(rezfla, coarsen, refine, rec.table());
  EXPECT_TRUE(var::ISTOP.get());
  EXPECT_EQ(rec.count("RDDUMP"), 1);
  EXPECT_EQ(rec.count("WRPOST 1"), 1);
  EXPECT_TRUE(refine && coarsen) << "the switches stay";
  EXPECT_TRUE(has(messages(), " DIE ANALYSE WIRD NACH BENUTZEREINGABE BEENDET."));
  EXPECT_TRUE(has(messages(), " URSACHE DES FEHLGESCHLAGENEN NETZANPASSUNGSSCHRITTS : SPEICHERMANGEL"));
  EXPECT_EQ(Dms::hdr(hdr::AbortFlag), 0) << "REZDEL cleared the abort";
  EXPECT_EQ(rec.count("SOLMEM 2"), 1);
}

TEST_F(RezoningCall, CoarseningUnderPressureIsSwitchedOff) {
  var::MOODL = 1;
  ADMKRI.set(1, 0.5);
  Recorder rec;
  bool rezfla = false, coarsen = true, refine = true;
  REZMOD(rezfla, coarsen, refine, rec.table());
  EXPECT_FALSE(coarsen);
  EXPECT_FALSE(var::LDREZO.get());
  EXPECT_TRUE(has(messages(), " MELDUNG AUS DER SUBROUTINE RZINIT")) << messages();
  EXPECT_EQ(listing().find("NETZVERGROEBERUNG"), std::string::npos);
}

TEST_F(RezoningCall, MeshesTheRezoningRefuses) {
  test::StopCapture capture;
  int32_t listLen = 0, workLen = 0;
  vars::intVar("ELEMTYP:NAKBLK").set(2);
  ElementGroup(2).set(GroupInfo::Type, var::ITSHL2);
  EXPECT_EQ(test::stopStatusOf([&] { REZINI(true, listLen, workLen); }), 6);
  EXPECT_NE(messages().find("REZINI"), std::string::npos);
  ElementGroup(2).set(GroupInfo::Type, var::ITSHL1);
  ElementGroup(2).set(GroupCol::ElementCount, 4);
  ElementGroup(2).set(GroupCol::Layers, 3);
  EXPECT_EQ(test::stopStatusOf([&] { REZINI(true, listLen, workLen); }), 6) << "other layers: 94";
  vars::intVar("ELEMTYP:NAKBLK").set(1);
  ElementGroup(1).set(GroupInfo::Type, var::IQSHL1);
  EXPECT_EQ(test::stopStatusOf([&] { REZINI(true, listLen, workLen); }), 6);
  const std::string msg = messages();
  for (int32_t n : {72, 94, 73}) EXPECT_NE(msg.find(errorStopText(n)), std::string::npos) << n << "\n" << msg;
}

TEST_F(RezoningCall, RecordOfThePasses) {
  int32_t listLen = 0, workLen = 0;
  REZINI(true, listLen, workLen);
  EXPECT_EQ(RezoningControl::elemRows.get(), 6 * 180);
  EXPECT_EQ(RezoningControl::nodeRows.get(), 6 * 224);
  EXPECT_EQ(listLen, 360);
  EXPECT_EQ(workLen, 1080);
  EXPECT_TRUE(RezoningControl::facePairs.get());
  REZINI(false, listLen, workLen);
  EXPECT_EQ(RezoningControl::elemRows.get(), 4 * 180);
  EXPECT_EQ(RezoningControl::nodeRows.get(), 224);
  EXPECT_EQ(workLen, 20 * 224);
  // Every six-node triangle pairs its nodes, the solid shell too.
  ElementGroup(1).set(GroupInfo::Type, var::ITSHL3);
  REZINI(true, listLen, workLen);
  EXPECT_TRUE(RezoningControl::facePairs.get());
  ElementGroup(1).set(GroupInfo::Type, var::ITRIA1);
  REZINI(true, listLen, workLen);
  EXPECT_FALSE(RezoningControl::facePairs.get());
}

namespace {

constexpr arrays::IntArray TOPOLO{arrays::arrayAt("SETINFO:TOPOLO")};
constexpr arrays::IntArray TYPSTD{arrays::arrayAt("ELEMTYP:TYPSTD")};

// State length of an ITSHL1 element of model 1.
int64_t stripStateLen() {
  const int64_t nt = var::MXELTY, nm = var::MXMATY, t = var::ITSHL1;
  auto E = [&](int64_t k) { return int64_t(TYPSTD(t + nt * nm * (k - 1))); };
  return (E(3) + 2 * E(4)) * E(2) * E(10);
}

// The model fields the strip leaves out, for a step with the real mesh build.
void wholeModel() {
  const int32_t nk = var::NAKKN, ne = var::NAKEL;
  for (const int32_t f : {ifld::ElemTypeCode, ifld::TrimI4, ifld::TrimI9, ifld::TrimI109}) IDAFL(0, f, ne, 1);
  IDAFL(0, ifld::TrimI105, ne, 2);
  RDAFL(0, rfld::ElemThickness, ne, 1);
  for (const int32_t f : {ifld::NodeI5, ifld::NodeNumMapA, ifld::NodeNumMapB, ifld::NodeI107}) IDAFL(0, f, nk, 1);
  IDAFL(0, ifld::NodeI102, nk, 2);
  IDAFL(0, ifld::NodeDofStart, nk + 1, 1);
  const ElementTraits& tr = elementTraits(var::ITSHL1);
  for (int32_t e = 1; e <= ne; ++e) {
    intField(ifld::ElemTypeCode)(e) = var::ITSHL1, intField(ifld::TrimI4)(e) = 1, intField(ifld::TrimI9)(e) = e;
    intField(ifld::TrimI105)(e, 1) = intField(ifld::TrimI105)(e, 2) = intField(ifld::TrimI109)(e) = e;
    realField(rfld::ElemThickness)(e) = 1.0;
  }
  for (int32_t n = 1; n <= nk; ++n) {
    intField(ifld::NodeNumMapA)(n) = intField(ifld::NodeNumMapB)(n) = intField(ifld::NodeI107)(n) = n;
    intField(ifld::NodeI102)(n, 1) = intField(ifld::NodeI102)(n, 2) = n;
    intField(ifld::NodeI5)(n) = 0;
  }
  for (int32_t e = 1; e <= ne; ++e)
    for (int32_t j = 1; j <= tr.nodes; ++j) {
      int32_t& d = intField(ifld::NodeI5)(intField(ifld::ElemNodes)(e, j));
      d = std::max(d, tr.unknownsAt(j));
    }
  ADRSUM(intField(ifld::NodeI5).span().data(), intField(ifld::NodeDofStart).span().data(), nk);
  for (const int32_t f : {rfld::DofIncrDisp, rfld::DofR36, rfld::DofTotalDisp}) {
    RDAFL(0, f, var::NSYSFR, 1);
    std::ranges::fill(realField(f).span(), 0.0);
  }
  RDAFL(0, rfld::ElemGroupState, int32_t(ne * stripStateLen()), 1);
  const auto state = realField(rfld::ElemGroupState).span();
  for (size_t i = 0; i < state.size(); ++i) state[i] = 0.001 * double(i % 97) + 1.0;
}



}  // namespace

// The look-ahead's marks reach the refinement: the check, evaluated at 4 threads with a
// criterion-5 list (a double that marks elements 1..12), keeps its marks; the pass then
// visits no list (the criterion is never called again) and refines those 12 elements.
TEST_F(RezoningCall, RefinementTakesTheLookAheadMarksWithoutVisitingAList) {
  for (const int32_t f : {rfld::DofR36, rfld::DofIncrDisp}) {  // no displacement
    RDAFL(0, f, 3, 1);
    for (double& v : realField(f).span()) v = 0.0;
  }
  REZKRI(1) = 5;
  ADMKRI.set(1, 0.1);
  RELIST.set(1, "STRIP");
  var::NAPAT = 0, var::NASSET = 0, var::LSFOUR = true, var::LDREZO = false;
  int32_t evaluations = 0;
  RezoningServices see = standardRezoningServices();
  see.criterion = [&](int32_t, int32_t n, const double*, const double*) {
    ++evaluations;
    int32_t marked = 0;
    for (int32_t k = 1; k <= n; ++k)
      if (const int32_t e = intField(ifld::RezI99)(k); e <= 12) logicalField(lfld::RezL99)(e) = 1, ++marked;
    return marked;
  };
  var::ANZPRZ = 4;
  bool coarsen = false, refine = true, armed = false;
  int32_t code = 0;
  REZSEE(coarsen, refine, armed, code, see);
  var::ANZPRZ = 1;
  ASSERT_TRUE(refine && armed && lookAheadKept());
  ASSERT_EQ(evaluations, 1);
  test::ServiceCalls rec;
  RezoningServices s = rec.recording();
  s.restoreLookAhead = [](std::span<int32_t> m, std::span<int32_t> f) { return restoreLookAhead(m, f); };
  std::vector<int32_t> refined;
  s.refine = [&](int32_t, int32_t& result, bool&) {
    for (int32_t k = 1; k <= var::NREFEL.get(); ++k) refined.push_back(intField(ifld::RezI89)(k));
    result = -1;
  };
  bool rezfla = false;
  coarsen = false, refine = true;
  REZMOD(rezfla, coarsen, refine, s);
  EXPECT_EQ(rec.count("criterion"), 0) << "no list visited";
  std::vector<int32_t> want;
  for (int32_t e = 1; e <= 12; ++e) want.push_back(e);
  EXPECT_EQ(refined, want);
}

// A whole refinement step with the real bisection and mesh build, a transfer double that
// puts every new node at the midpoint of its edge: the counts the statistics give,
// connectivity within the nodes and every node used, the body's range, the unknowns,
// the old elements' state bits.
TEST_F(RezoningCall, RealRefinementBuildsAWholeMesh) {
  var::LDREZO = false;
  wholeModel();
  test::ServiceCalls rec;
  RezoningServices s = rec.recording();
  s.refine = [](int32_t n, int32_t& result, bool& err) { REZREF(n, result, err); };
  s.buildMesh = [](bool pass) { REZVOL(pass); };
  // New nodes at the midpoint of their edge, the same node of each end's pair.
  s.transfer = [](bool) {
    const FieldView<int32_t> slot = intField(ifld::RezI82), ends = intField(ifld::RezI88), map = intField(ifld::RezI94);
    const int32_t old = RezoningControl::nodesBefore / 2;
    for (int32_t p = old + 1; p <= var::NAKTKN; ++p)
      for (int32_t k = 1; k <= 2; ++k) {
        const int32_t n = map(2 * (p - 1) + k), a = map(slot(2 * (ends(p, 1) - 1) + k)), b = map(slot(2 * (ends(p, 2) - 1) + k));
        for (int c = 1; c <= 3; ++c)
          realField(rfld::NodeCoords)(n, c) = 0.5 * (realField(rfld::NodeCoords)(a, c) + realField(rfld::NodeCoords)(b, c));
      }
  };
  const std::vector<double> before(realField(rfld::ElemGroupState).span().begin(), realField(rfld::ElemGroupState).span().end());
  bool rezfla = false, coarsen = false, refine = true;
  REZMOD(rezfla, coarsen, refine, s);
  const std::string out = listing();
  ASSERT_TRUE(rezfla) << out << messages();
  const int32_t nk = var::NAKKN, ne = var::NAKEL;
  EXPECT_NE(out.find(" ELEMENTANZAHL VOR / NACH DER NETZANPASSUNG           10 :      180/" + std::to_string(ne).insert(0, 8 - std::to_string(ne).size(), ' ')),
            std::string::npos)
      << out;
  EXPECT_GT(ne, 180);
  EXPECT_EQ(nk - 224, 2 * (var::NAKTKN - 112)) << "two nodes per new point";
  std::vector<int> used(size_t(nk) + 1, 0);
  for (int32_t e = 1; e <= ne; ++e)
    for (int c = 1; c <= 6; ++c) {
      const int32_t n = intField(ifld::ElemNodes)(e, c);
      ASSERT_GE(n, 1);
      ASSERT_LE(n, nk);
      used[size_t(n)] = 1;
    }
  for (int32_t n = 1; n <= nk; ++n) EXPECT_TRUE(used[size_t(n)]) << n;
  EXPECT_EQ(TOPOLO(1, 2), nk);
  EXPECT_EQ(TOPOLO(1, 4), ne);
  int32_t sum = 0;
  for (int32_t n = 1; n <= nk; ++n) sum += intField(ifld::NodeI5)(n);
  EXPECT_EQ(var::NSYSFR.get(), sum);
  EXPECT_EQ(intField(ifld::NodeDofStart)(nk + 1), sum);
  // Each corner node and its face node lie 0.1 apart along z, new ones too.
  for (int32_t e = 1; e <= ne; ++e)
    for (int c = 1; c <= 3; ++c) {
      const int32_t a = intField(ifld::ElemNodes)(e, c), b = intField(ifld::ElemNodes)(e, c + 3);
      EXPECT_EQ(realField(rfld::NodeCoords)(a, 1), realField(rfld::NodeCoords)(b, 1));
      EXPECT_NEAR(realField(rfld::NodeCoords)(b, 3) - realField(rfld::NodeCoords)(a, 3), 0.1, 1e-15);
    }
  // One body: the old elements' states keep their place and bits, the new ones are 0.
  const auto state = realField(rfld::ElemGroupState).span();
  ASSERT_EQ(int64_t(state.size()), ne * stripStateLen());
  for (size_t i = 0; i < before.size(); ++i) ASSERT_EQ(state[i], before[i]) << i;
  for (size_t i = before.size(); i < state.size(); ++i) ASSERT_EQ(state[i], 0.0) << i;
}
