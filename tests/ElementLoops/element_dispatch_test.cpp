// Dispatch and gather: the block calls of the group loop, the clearing modes, the gather
// modes and short blocks, the out-of-core records, the hexahedron families, error 41.
#include "ElementLoops/element_dispatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/assembly/assembly_driver.h"
#include "Driver/assembly/element_framework.h"
#include "Driver/assembly/recovery.h"
#include "ElementLoops/element_gather.h"
#include "SystemArrays/solver_arrays.h"
#include "datamanagement/dms_area.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/record_io.h"
#include "datamanagement/startup_variables.h"
#include "startup/array_blocks.h"
#include "startup/variable_blocks.h"
#include "support/element_families.h"
#include "support/stop_capture.h"
#include "support/unit_files.h"

using namespace kovran;
using test::GroupSpec;
using test::Phase;

namespace {

const arrays::IntArray TYPINF{arrays::arrayAt("ELEMTYP:TYPINF")};
constexpr int32_t kHexa1 = 6, kHexa2 = 7;

std::vector<double> values(int32_t realNumber) {
  auto s = realField(realNumber).span();
  return {s.begin(), s.end()};
}

// Two groups of 23 and 10 elements with vector lengths 5 and 4 (short last blocks).
test::AssemblyModelSpec twoGroups(int32_t threads) {
  test::AssemblyModelSpec s = test::hexBlock(11, 3, 1);
  s.groups = {GroupSpec{23, kHexa2, 5, 6, 2, 3, 4}, GroupSpec{10, kHexa2, 4, 6, 1, 2, 3}};
  s.threads = threads;
  return s;
}

class ElementDispatch : public ::testing::Test {
 protected:
  void TearDown() override {
    Dms::word(hdr::AbortFlag) = 0;
    setIstop(false);
  }
};

}  // namespace

TEST_F(ElementDispatch, InitialisationCallsEveryBlockOnceWithItsCountsAndOffsets) {
  for (int32_t threads : {1, 4}) {
    SCOPED_TRACE(threads);
    test::buildAssemblyModel(twoGroups(threads));
    auto log = std::make_shared<test::CallLog>();
    ScopedElementFamily fam("IHEXA2", test::recordingFamily(log));
    INIEL(2);
    ASSERT_EQ(Dms::word(hdr::AbortFlag), 0);
    std::map<int32_t, test::RecordedCall> byFirst;
    for (const auto& c : log->calls) {
      EXPECT_EQ(c.phase, Phase::Init);
      EXPECT_TRUE(byFirst.emplace(c.first, c).second) << "block " << c.first << " twice";
    }
    // Group 1: blocks of 5 from element 1, the last one 3; group 2: 4, 4, 2 from 24.
    std::vector<std::pair<int32_t, int32_t>> want = {{1, 5},  {6, 5},  {11, 5}, {16, 5},
                                                     {21, 3}, {24, 4}, {28, 4}, {32, 2}};
    ASSERT_EQ(byFirst.size(), want.size());
    const double* state = realField(rfld::ElemGroupState).span().data();
    const double* out = realField(rfld::ElemOutputData).span().data();
    const int32_t* ipf = intField(ifld::FieldI10).span().data();
    for (auto [first, count] : want) {
      const auto& c = byFirst.at(first);
      EXPECT_EQ(c.count, count);
      EXPECT_EQ(c.mode, 2);
      const bool g1 = first < 24;
      const int64_t spe = g1 ? 2 * (3 + 2) : 1 * (2 + 2), ope = g1 ? 4 : 3, npt = g1 ? 2 : 1;
      const int64_t before = g1 ? first - 1 : first - 24;
      const int64_t s0 = g1 ? 0 : 23 * 10, o0 = g1 ? 0 : 23 * 4, p0 = g1 ? 0 : 5 * 2;
      EXPECT_EQ(c.se - state, s0 + before * spe);
      EXPECT_EQ(c.out - out, o0 + before * ope);
      EXPECT_EQ(c.ipf - ipf, p0 + (before / (g1 ? 5 : 4)) * npt);
      EXPECT_EQ(c.ngp, npt);
      EXPECT_EQ(c.lp, g1 ? 5 : 4);
    }
    EXPECT_EQ(TYPINF(1, 8), 3);
  }
}

TEST_F(ElementDispatch, ModeOneKeepsStateAndPointFlagsAndClearsOutput) {
  test::buildAssemblyModel(twoGroups(1));
  auto log = std::make_shared<test::CallLog>();
  ScopedElementFamily fam("IHEXA2", test::recordingFamily(log));
  for (int32_t mode : {0, 1, 2}) {
    SCOPED_TRACE(mode);
    auto st = realField(rfld::ElemGroupState).span();
    auto out = realField(rfld::ElemOutputData).span();
    auto ipf = intField(ifld::FieldI10).span();
    std::fill(st.begin(), st.end(), 7.0);
    std::fill(out.begin(), out.end(), 8.0);
    std::fill(ipf.begin(), ipf.end(), 9);
    INIEL(mode);
    st = realField(rfld::ElemGroupState).span();
    out = realField(rfld::ElemOutputData).span();
    ipf = intField(ifld::FieldI10).span();
    const bool clearState = mode != 1, clearOut = mode != 0;
    EXPECT_TRUE(std::all_of(st.begin(), st.end(), [&](double v) { return v == (clearState ? 0.0 : 7.0); }));
    EXPECT_TRUE(std::all_of(ipf.begin(), ipf.end(), [&](int32_t v) { return v == (clearState ? 0 : 9); }));
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [&](double v) { return v == (clearOut ? 0.0 : 8.0); }));
  }
}

TEST_F(ElementDispatch, HexahedronFamiliesAreRegistered) {
  test::AssemblyModelSpec s = test::hexBlock(3, 2, 2);
  s.groups = {GroupSpec{12, kHexa2, 5, 4, 8, 6, 6}};
  test::buildAssemblyModel(s);  // the type codes live in the data base
  ASSERT_NE(elementFamily(kHexa1), nullptr);
  ASSERT_NE(elementFamily(kHexa2), nullptr);
  EXPECT_EQ(elementFamily(kHexa1)->name, "IHEXA1");
  EXPECT_EQ(elementFamily(kHexa2)->name, "IHEXA2");
  for (const ElementFamily* f : {elementFamily(kHexa1), elementFamily(kHexa2)})
    EXPECT_TRUE(f->init && f->stiffness && f->residual && f->groupSetup);
  // The linear element's initialisation stores the volume of each unit cube.
  INIEL(2);
  ASSERT_EQ(Dms::word(hdr::AbortFlag), 0);
  for (int32_t e = 1; e <= 12; ++e) EXPECT_NEAR(realField(rfld::ElemR8)(e), 1.0, 1e-14) << e;
}

TEST_F(ElementDispatch, NonlinearHexahedronInitialisationSetsIdentityPointStates) {
  test::AssemblyModelSpec s = test::hexBlock(2, 2, 1);
  // 8 points of 16 state values.
  s.groups = {GroupSpec{4, kHexa1, 3, 4, 8, 14, 6}};
  test::buildAssemblyModel(s);
  INIEL(2);
  ASSERT_EQ(Dms::word(hdr::AbortFlag), 0);
  const int64_t lp = 14 + 2;
  auto st = realField(rfld::ElemGroupState);
  for (int64_t p = 0; p < 4 * 8; ++p)
    for (int k : {7, 8, 9, 13, 14, 15}) EXPECT_EQ(st(p * lp + k), 1.0) << p << " " << k;
}

// A family's initialisation that finds bad input: the group loop raises, after its region,
// the error of the lowest failing element, whichever thread found it first.
TEST_F(ElementDispatch, InitialisationErrorOfTheLowestElementIsRaised) {
  for (int32_t threads : {1, 4}) {
    SCOPED_TRACE(threads);
    test::buildAssemblyModel(twoGroups(threads));
    ElementFamily fam = test::syntheticFamily(24);
    fam.init = [](const ElementBlock& b) {
      for (int32_t e = b.IEL1; e < b.IEL1 + b.NEL; ++e)
        if (e == 9 || e == 14 || e == 22) {
          b.INITFAIL->element = e;
          b.INITFAIL->nr = 168;
          b.INITFAIL->routine = "TESTER";
          b.INITFAIL->text = "element " + std::to_string(e);
          return;
        }
    };
    ScopedElementFamily scoped("IHEXA2", fam);
    test::MessageFile msg;
    test::StopCapture cap;
    EXPECT_EQ(test::stopStatusOf([] { INIEL(2); }), 6);
    EXPECT_NE(msg.text().find(" Element element 9\n"), std::string::npos) << msg.text();
    EXPECT_EQ(msg.text().find("element 14"), std::string::npos);
  }
}

TEST_F(ElementDispatch, TypeWithoutFamilyIsInternalError41) {
  test::AssemblyModelSpec s = twoGroups(1);
  s.groups[1].type = 32;  // four-node tetrahedron, its phases taken away
  test::buildAssemblyModel(s);
  ScopedElementFamily none("ITETA2", ElementFamily{.name = "ITETA2"});
  test::MessageFile msg;
  test::StopCapture cap;
  EXPECT_EQ(test::stopStatusOf([] { INIEL(2); }), 6);
  EXPECT_NE(msg.text().find("Internal error"), std::string::npos) << msg.text();
  EXPECT_NE(msg.text().find("no element family for type code  32"), std::string::npos);
  EXPECT_NE(msg.text().find("ITETA2 is not available in this build"), std::string::npos) << msg.text();
}

TEST_F(ElementDispatch, OutOfCoreRecordsGiveTheInCoreResults) {
  // In core first: the state the recording family leaves is the cleared state; use a
  // family that writes a pattern so that the records carry something.
  auto stamp = [](const ElementBlock& b) {
    for (int32_t e = 0; e < b.NEL; ++e)
      for (int32_t k = 0; k < b.NGP * b.LP; ++k) b.SE[e * b.NGP * b.LP + k] = 100.0 * (b.IEL1 + e) + k;
  };
  ElementFamily fam = test::syntheticFamily(24);
  fam.init = stamp;
  std::vector<double> inCore;
  {
    test::buildAssemblyModel(twoGroups(1));
    ScopedElementFamily f("IHEXA2", fam);
    INIEL(2);
    inCore = values(rfld::ElemGroupState);
  }
  test::TempDir dir;
  test::buildAssemblyModel(twoGroups(1));
  vars::intVar("ELGOOC").set(1);
  const int32_t perBlock = 5 * 10;
  vars::intVar("MXLELG").set(perBlock);
  ScopedElementFamily f("IHEXA2", fam);
  rio::OpenSpec spec;
  spec.unit = 60;
  spec.file = (dir / "t60").string();
  spec.status = rio::Status::Replace;
  spec.form = rio::Form::Unformatted;
  ASSERT_EQ(rio::open(spec), 0);
  INIEL(2);
  ASSERT_EQ(Dms::word(hdr::AbortFlag), 0);
  rio::rewind(60);
  std::vector<double> fromFile;
  std::vector<double> rec(static_cast<size_t>(perBlock));
  size_t got = 0;
  while (rio::readRecord(60, rec.data(), rec.size() * 8, got) == 0 && got > 0)
    fromFile.insert(fromFile.end(), rec.begin(), rec.begin() + got / 8);
  rio::close(60);
  ASSERT_EQ(fromFile.size(), inCore.size());
  EXPECT_EQ(fromFile, inCore);
  // More than one thread out of core is error 105.
  vars::intVar("ANZPRZ").set(2);
  test::MessageFile msg;
  test::StopCapture cap;
  EXPECT_EQ(test::stopStatusOf([] { PARMEM(); }), 6);
  EXPECT_NE(msg.text().find("OUT-OF-CORE"), std::string::npos);
}

TEST_F(ElementDispatch, OutOfCoreAssemblyAndRecoveryReadAndWriteTheRecordsOfUnits60To62) {
  // A family whose matrices and residuals depend on the state and on its increments.
  ElementFamily fam = test::syntheticFamily(24);
  fam.init = [](const ElementBlock& b) {
    for (int32_t e = 0; e < b.NEL; ++e)
      for (int32_t k = 0; k < b.NGP * b.LP; ++k) b.SE[e * b.NGP * b.LP + k] = 100.0 * (b.IEL1 + e) + k;
  };
  fam.stiffness = [](const ElementBlock& b) {
    const int64_t spe = int64_t(b.NGP) * b.LP;
    for (int32_t c = 1; c <= 24; ++c)
      for (int32_t r = 1; r <= c; ++r)
        for (int32_t e = 1; e <= b.NEL; ++e)
          b.KE[(e - 1) + int64_t(b.NV) * (c * (c - 1) / 2 + r - 1)] =
              test::syntheticK(b.IEL1 + e - 1, r, c) * (1.0 + b.SE[(e - 1) * spe] * 1e-4) +
              b.SD[(e - 1) * spe + 1];
    return false;
  };
  fam.residual = [](const ElementBlock& b) {
    const int64_t spe = int64_t(b.NGP) * b.LP;
    for (int32_t e = 1; e <= b.NEL; ++e) {
      for (int32_t i = 1; i <= 24; ++i)
        b.RE[(e - 1) + int64_t(b.NV) * (i - 1)] = b.SE[(e - 1) * spe] * i * 1e-3;
      for (int64_t k = 0; k < spe; ++k) b.SD[(e - 1) * spe + k] = 0.5 * b.SE[(e - 1) * spe + k];
    }
    return false;
  };
  ScopedElementFamily f("IHEXA2", fam);
  auto run = [](bool ooc, std::vector<double>& k1, std::vector<double>& k2, std::vector<double>& r) {
    test::buildAssemblyModel(twoGroups(1));
    vars::logVar("AUFFLA").set(true);
    vars::logVar("LGETAD").set(true);
    vars::logVar("ASSINO").set(true);
    vars::logVar("LBADRL").set(true);
    vars::intVar("OPTASS").set(1);
    vars::intVar("STOFFGB:SYMFLA").set(1);
    vars::intVar("INKI").set(1);
    vars::intVar("ITEI").set(1);
    if (ooc) {
      vars::intVar("ELGOOC").set(1);
      vars::intVar("MXLELG").set(5 * 10);
    }
    INIEL(2);
    AUFBAU();
    auto a = smemReals(smem::SYSMKB);
    k1.assign(a.begin(), a.end());
    NACHLA();
    r = values(rfld::DofR41);
    vars::intVar("ITEI").set(2);
    AUFBAU();
    a = smemReals(smem::SYSMKB);
    k2.assign(a.begin(), a.end());
    ASSERT_EQ(Dms::word(hdr::AbortFlag), 0);
  };
  std::vector<double> k1, k2, r, o1, o2, orr;
  run(false, k1, k2, r);
  test::TempDir dir;
  for (int unit : {60, 61, 62}) {
    rio::OpenSpec spec;
    spec.unit = unit;
    spec.file = (dir / ("t" + std::to_string(unit))).string();
    spec.status = rio::Status::Replace;
    spec.form = rio::Form::Unformatted;
    ASSERT_EQ(rio::open(spec), 0);
  }
  run(true, o1, o2, orr);
  for (int unit : {60, 61, 62}) rio::close(unit);
  EXPECT_EQ(o1, k1);
  EXPECT_EQ(orr, r);
  EXPECT_EQ(o2, k2);
  EXPECT_NE(k1, k2);  // the increments of the recovery entered the second assembly
}
