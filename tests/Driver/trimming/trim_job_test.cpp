// The front end of a cut on the point of a whole job: a square sheet of 20 x 20 cells of
// membranes stretched equibiaxially to 1.05, its restart point loaded, the trim line a
// rectangle over the sheet's right part. The uncut mid-surface file holds the stretched
// mesh; the cut crosses the cells 30 < X < 35, the nodes at X = 35 move onto the line,
// everything beyond is removed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "Dafeld/data_fields.h"
#include "Driver/trimming/cut_analysis.h"
#include "Driver/trimming/cut_files.h"
#include "Driver/trimming/cut_operation.h"
#include "Driver/trimming/mesh_update.h"
#include "Driver/trimming/saved_data.h"
#include "Driver/trimming/trim_driver.h"
#include "Output/results/restart_input.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/layer_hooks.h"
#include "datamanagement/variables/globals.h"
#include "datamanagement/variables/inciter.h"
#include "Driver/trimming/mid_surface.h"
#include "Driver/trimming/trim_line.h"
#include "Driver/trimming/stretched_sheet_job.h"
#include "Driver/trimming/trimming_fixture.h"
#include "support/body_file.h"
#include "support/result_reading.h"

namespace kovran::test {
namespace {

constexpr int kCells = 20;
constexpr double kL = 100.0, kStretch = 1.05;

// The whole job run and loaded, the trimming table's row 1 set, its trim line in LINE.
void prepare(TempDir& dir, const FlatSheet& s, trim::TrimLine& line) {
  writeStretchedSheetJob(dir, s, kL, kStretch);
  dir.write("trimmelm.t51", "an earlier run's deck");
  dir.write("trimmvd5.t51", "an earlier run's deck");
  const JobRun r = runJob(dir, 1);
  ASSERT_EQ(r.status, 0) << r.inf;
  ASSERT_TRUE(r.loaded);
  ASSERT_FALSE(dir.has("trimmelm.t51"));
  ASSERT_FALSE(dir.has("trimmvd5.t51"));
  ASSERT_EQ(var::NAKKN.get(), 441);
  ASSERT_EQ(var::NAKEL.get(), 800);
  trimLoadedSheet(dir, 33.6, 120.0, -10.0, 120.0, line);
  ASSERT_EQ(line.n1, 4);
}

// The job's point cut (one mesh-check step) with its saved data and maps.
void cutSheet(TempDir& dir) {
  const FlatSheet s = gridSheet(kCells, kCells, kL / kCells, kL / kCells);
  trim::TrimLine line;
  ASSERT_NO_FATAL_FAILURE(prepare(dir, s, line));
  trim::BAUMF2();
  trim::BAUMF3();
  ASSERT_EQ(trim::BESOPE(line, 1), 1);
  trim::BAUVD4();
  trim::BAUVD5();
}

TEST(TrimJob, FrontEndOfACutOnAStretchedSheet) {
  TempDir dir;
  const FlatSheet s = gridSheet(kCells, kCells, kL / kCells, kL / kCells);
  trim::TrimLine line;
  ASSERT_NO_FATAL_FAILURE(prepare(dir, s, line));
  trim::BAUMF2();
  trim::BAUMF3();
  trim::WRTBS1(rez::fieldTable(realField(rfld::TrimR193)), rez::fieldTable(intField(ifld::TrimI203)));
  const trim::CutCounts c = trim::analyseCut(line, 1);

  const std::vector<std::string> bs1 = linesOf(dir.read("t.bs1"));
  ASSERT_GT(bs1.size(), 11u + 441u);
  EXPECT_EQ(bs1[9], "     441");
  for (int32_t i = 1; i <= 441; ++i) {
    const Point3& x = s.nodes[size_t(i - 1)];
    EXPECT_EQ(bs1[size_t(10 + i)], trim::nodeLine(i, kStretch * x[0], kStretch * x[1], 0.0)) << i;
  }
  EXPECT_EQ(bs1[size_t(11 + 441 + 1)], "     800");

  EXPECT_EQ(c.nakcte, 40);
  int32_t moved = 0;
  for (int32_t n = 1; n <= 441; ++n) {
    const double x = s.nodes[size_t(n - 1)][0];
    const int32_t mark = intField(ifld::TrimI209)(n);
    EXPECT_EQ(mark, x == 35.0 ? 1 : 0) << n;
    moved += mark;
    if (x >= 40.0) EXPECT_EQ(intField(ifld::TrimI205)(n), 0) << n;
    if (x <= 35.0) EXPECT_EQ(intField(ifld::TrimI205)(n), 1) << n;
  }
  EXPECT_EQ(moved, 21);
  EXPECT_EQ(var::NAKCTK.get(), 21);
  for (int32_t e = 1; e <= 800; ++e) {
    double xmin = 1e9;
    for (int k = 0; k < 3; ++k) xmin = std::min(xmin, s.at(e - 1, k)[0]);
    const bool cut = xmin == 30.0;
    if (xmin >= 35.0) EXPECT_EQ(intField(ifld::TrimI204)(e), 0) << e;
    if (xmin < 30.0 || cut) EXPECT_EQ(intField(ifld::TrimI204)(e), 1) << e;
  }
  trim::releaseCutScratch();
}

// The cut itself on the same job: the nodes at X = 35 on the line at x = 33.6.
TEST(TrimJob, CutOfAStretchedSheet) {
  TempDir dir;
  const FlatSheet s = gridSheet(kCells, kCells, kL / kCells, kL / kCells);
  trim::TrimLine line;
  ASSERT_NO_FATAL_FAILURE(prepare(dir, s, line));
  trim::BAUMF2();
  trim::BAUMF3();
  const int32_t steps = trim::BESOPE(line, 1);
  EXPECT_EQ(steps, 1);
  int32_t moved = 0, keptNodes = 0, keptTriangles = 0;
  for (int32_t n = 1; n <= 441; ++n) {
    const int32_t k = intField(ifld::TrimI205)(n);
    keptNodes += k != 0 ? 1 : 0;
    if (s.nodes[size_t(n - 1)][0] != 35.0) continue;
    ++moved;
    EXPECT_EQ(k, -1) << n;
    EXPECT_NEAR(realField(rfld::TrimR193)(n, 1), 33.6, 1e-9) << n;
    EXPECT_NE(intField(ifld::TrimI208)(n), 0) << n;
  }
  EXPECT_EQ(moved, 21);
  EXPECT_EQ(keptNodes, 168);
  double area = 0.0;
  for (int32_t e = 1; e <= 800; ++e) {
    if (intField(ifld::TrimI204)(e) == 0) continue;
    ++keptTriangles;
    auto p = [&](int c, int k) { return realField(rfld::TrimR193)(intField(ifld::TrimI203)(e, c), k); };
    area += 0.5 * ((p(2, 1) - p(1, 1)) * (p(3, 2) - p(1, 2)) - (p(3, 1) - p(1, 1)) * (p(2, 2) - p(1, 2)));
  }
  EXPECT_EQ(keptTriangles, 280);
  EXPECT_NEAR(area, 3528.0, 3528.0 * 1e-8);
}


// The cut carried into the blank's data: 280 elements and 168 nodes, each kept
// element's state and each kept node's unknowns as before, in the new order.
TEST(TrimJob, MeshUpdateAfterTheCut) {
  TempDir dir;
  ASSERT_NO_FATAL_FAILURE(cutSheet(dir));
  ASSERT_EQ(var::NKN5.get(), 168);
  ASSERT_EQ(var::NEL5.get(), 280);
  // What the old numbering held.
  const std::vector<double> state(realField(rfld::ElemGroupState).span().begin(),
                                  realField(rfld::ElemGroupState).span().end());
  const std::vector<int32_t> start(intField(ifld::TrimI57).span().begin(), intField(ifld::TrimI57).span().end());
  const std::vector<int32_t> dof(intField(ifld::NodeDofStart).span().begin(), intField(ifld::NodeDofStart).span().end());
  for (int32_t i = 1; i <= realField(rfld::DofR41).rows(); ++i) realField(rfld::DofR41)(i) = 0.5 * i;
  for (int32_t i = 1; i <= intField(ifld::DofI18).rows(); ++i) intField(ifld::DofI18)(i) = 7 * i;
  const std::vector<double> saved(realField(rfld::TrimR199).span().begin(), realField(rfld::TrimR199).span().end());
  const std::vector<int32_t> nodeOld(intField(ifld::TrimI213).column(2).begin(),
                                     intField(ifld::TrimI213).column(2).begin() + 168),
      elemOld(intField(ifld::TrimI212).column(2).begin(), intField(ifld::TrimI212).column(2).begin() + 280);
  trim::AKTCUT();
  ASSERT_FALSE(var::ISTOP.get());
  trim::LOEBES();
  EXPECT_EQ(var::NAKEL.get(), 280);
  EXPECT_EQ(var::NAKKN.get(), 168);
  EXPECT_EQ(topolo()(1, 2), 168);
  EXPECT_EQ(topolo()(1, 4), 280);
  int64_t sum = 0;
  for (int32_t k = 1; k <= 168; ++k) sum += intField(ifld::NodeI5)(k);
  EXPECT_EQ(var::NSYSFR.get(), sum);
  EXPECT_EQ(intField(ifld::NodeDofStart)(169), sum);
  for (const double v : realField(rfld::DofIncrDisp).span()) ASSERT_EQ(v, 0.0);
  for (int32_t k = 1; k <= 168; ++k) {
    const int32_t o = nodeOld[size_t(k - 1)], p = intField(ifld::NodeDofStart)(k), q = dof[size_t(o - 1)];
    for (int c = 1; c <= intField(ifld::NodeI5)(k); ++c) {
      EXPECT_EQ(realField(rfld::DofR36)(p + c), saved[size_t(q + c - 1)]) << k;
      EXPECT_EQ(realField(rfld::DofR41)(p + c), 0.5 * (q + c)) << k;
      EXPECT_EQ(intField(ifld::DofI18)(p + c), 7 * (q + c)) << k;
    }
  }
  int64_t len = 0;
  for (int32_t e = 1; e <= 280; ++e) {
    const int32_t o = elemOld[size_t(e - 1)];
    const int32_t l = (o < 800 ? start[size_t(o)] : int32_t(state.size()) + 1) - start[size_t(o - 1)];
    const int32_t at = intField(ifld::TrimI57)(e);
    for (int32_t i = 0; i < l; ++i)
      ASSERT_EQ(std::memcmp(&realField(rfld::ElemGroupState)(at + i), &state[size_t(start[size_t(o - 1)] - 1 + i)], 8), 0)
          << e;
    len += l;
    for (int c = 1; c <= 3; ++c) {
      EXPECT_GE(intField(ifld::ElemNodes)(e, c), 1);
      EXPECT_LE(intField(ifld::ElemNodes)(e, c), 168);
    }
  }
  EXPECT_EQ(realField(rfld::ElemGroupState).rows(), len);
  double area = 0.0;
  for (int32_t e = 1; e <= 280; ++e) {
    auto p = [&](int c, int k) { return realField(rfld::NodeCoords)(intField(ifld::ElemNodes)(e, c), k); };
    area += 0.5 * ((p(2, 1) - p(1, 1)) * (p(3, 2) - p(1, 2)) - (p(3, 1) - p(1, 1)) * (p(2, 2) - p(1, 2)));
  }
  EXPECT_NEAR(area, 3200.0, 1e-6) << "the kept reference area";
}


// The contact topology leaving ISTOP set ends the run with its error, not silently.
TEST(TrimJob, ContactTopologyFailingAfterTheCutIsError41) {
  TempDir dir;
  ASSERT_NO_FATAL_FAILURE(cutSheet(dir));
  MessageFile msg("trimmsg");
  var::ISTOP = true;
  StopCapture capture;
  EXPECT_EQ(stopStatusOf([] { trim::AKTCUT(); }), 6);
  var::ISTOP = false;
  EXPECT_NE(msg.text().find(" Internal error : AKTCUT-ECKWIN"), std::string::npos) << msg.text();
}


const arrays::IntArray kBesch{arrays::arrayAt("BESCHNIT:BESCH")}, kBesend{arrays::arrayAt("BESCHNIT:BESEND")},
    kBesink{arrays::arrayAt("BESCHNIT:BESINK")};

// The job's point with operation 1 due in this increment.
void dueNow(TempDir& dir, const FlatSheet& s) {
  trim::TrimLine line;
  prepare(dir, s, line);
  var::NAKBES = 1;
  var::INKI = var::INKI + 1;  // the next increment's start
  kBesch(1) = 1, kBesend(1) = 1, kBesink(1) = var::INKI.get();
  openUnitByName("IKRETT");  // the increment start's save file of the run
}

struct PassResult {
  std::vector<double> coords, state, disp;
  std::vector<int32_t> elems;
};
PassResult dataBase() {
  auto r = [](int32_t f) {
    const auto s = realField(f).span();
    return std::vector<double>(s.begin(), s.end());
  };
  const auto e = intField(ifld::ElemNodes).span();
  return {r(rfld::NodeCoords), r(rfld::ElemGroupState), r(rfld::DofR36), {e.begin(), e.end()}};
}
bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), 8 * a.size()) == 0;
}

TEST(TrimJob, OnePassOfTheDriver) {
  TempDir dir;
  const FlatSheet s = gridSheet(kCells, kCells, kL / kCells, kL / kCells);
  ASSERT_NO_FATAL_FAILURE(dueNow(dir, s));
  const UnitFile listing(96, "trimout", "listing.out");
  int dumps = 0;
  trim::TrimmingRoutines r = trim::standardTrimmingRoutines();
  const auto dump = r.dump;
  r.dump = [&](int32_t m) { ++dumps, dump(m); };
  trim::STBEOP(0, r);
  ASSERT_FALSE(var::ISTOP.get());
  EXPECT_TRUE(var::BESFLA.get());
  EXPECT_EQ(kBesch(1), 0);
  EXPECT_EQ(dumps, 1);
  EXPECT_EQ(var::NAKEL.get(), 280);
  EXPECT_EQ(var::NAKKN.get(), 168);
  const std::string out = listing.text();
  auto count = [](std::string head, int n) {
    head.resize(57, ' ');
    return head + ":      " + fmt::I(n, 8) + "\n";
  };
  for (const std::string& l : {std::string(" EIN BESCHNITT-SCHRITT WURDE DURCHGEFUEHRT\n"),
                               count(" ANZAHL ELEMENTE VOR  DEM BESCHNITT ", 800),
                               count(" ANZAHL KNOTEN   VOR  DEM BESCHNITT ", 441),
                               count(" ANZAHL ELEMENTE NACH DEM BESCHNITT ", 280),
                               count(" ANZAHL KNOTEN   NACH DEM BESCHNITT ", 168)})
    EXPECT_NE(out.find(l), std::string::npos) << l << out;
}

// A recovery failing twice: the third pass from the dump gives the one-pass data base
// bit for bit; failing four times leaves ISTOP set.
TEST(TrimJob, DriverRetriesFromTheDump) {
  const FlatSheet s = gridSheet(kCells, kCells, kL / kCells, kL / kCells);
  PassResult once;
  {
    TempDir dir;
    ASSERT_NO_FATAL_FAILURE(dueNow(dir, s));
    trim::TrimmingRoutines r = trim::standardTrimmingRoutines();
    trim::STBEOP(2, r);  // the secant limit of the third attempt
    ASSERT_FALSE(var::ISTOP.get());
    once = dataBase();
  }
  for (const int fails : {2, 4}) {
    TempDir dir;
    ASSERT_NO_FATAL_FAILURE(dueNow(dir, s));
    const UnitFile listing(96, "trimout", "listing.out");
    trim::TrimmingRoutines r = trim::standardTrimmingRoutines();
    // The job has no projected lines: the test's trim line goes back in after each restore.
    r.restore = [] {
      RDDUMP();
      trimRow(1, 33.6, 120.0, -10.0, 120.0);
      var::NAKBES = 1;
      kBesch(1) = 1, kBesend(1) = 1, kBesink(1) = var::INKI.get();
    };
    int n = 0;
    const auto recovery = r.recovery;
    r.recovery = [&] {
      if (++n <= fails)
        var::ISTOP = true;
      else
        recovery();
    };
    trim::STBEOP(0, r);
    const std::string out = listing.text();
    size_t count = 0;
    for (size_t p = out.find(" FATALER FEHLER WAEHREND DER BESCHNITT-BERECHNUNG."); p != std::string::npos;
         p = out.find(" FATALER FEHLER WAEHREND DER BESCHNITT-BERECHNUNG.", p + 1))
      ++count;
    EXPECT_EQ(count, size_t(fails));
    if (fails == 4) {
      EXPECT_TRUE(var::ISTOP.get());
      var::ISTOP = false;
      continue;
    }
    ASSERT_FALSE(var::ISTOP.get());
    EXPECT_EQ(n, 3);
    const PassResult third = dataBase();
    EXPECT_TRUE(sameBits(third.coords, once.coords));
    EXPECT_TRUE(sameBits(third.state, once.state));
    EXPECT_TRUE(sameBits(third.disp, once.disp));
    EXPECT_EQ(third.elems, once.elems);
  }
}

}  // namespace
}  // namespace kovran::test

namespace kovran::test {
namespace {

// Two operations due in one increment: one pass cuts both in order; the uncut
// mid-surface file is written before the first only, the cut geometry after each, the
// secants' file stays open over both.
TEST(TrimJob, TwoOperationsInOnePass) {
  TempDir dir;
  const FlatSheet s = gridSheet(kCells, kCells, kL / kCells, kL / kCells);
  ASSERT_NO_FATAL_FAILURE(dueNow(dir, s));
  // Set 2: the rectangle y > 86 over the kept part.
  const double p[8][2] = {{33.6, -10}, {120, -10}, {120, 120}, {33.6, 120}, {-10, 86}, {50, 86}, {50, 120}, {-10, 120}};
  RDAFL(0, rfld::LinePointCoords, 8, 3);
  IDAFL(0, ifld::LineSegNodes, 8, 2);
  for (int32_t i = 1; i <= 8; ++i) {
    realField(rfld::LinePointCoords)(i, 1) = p[i - 1][0];
    realField(rfld::LinePointCoords)(i, 2) = p[i - 1][1];
    realField(rfld::LinePointCoords)(i, 3) = 0.0;
    const int32_t first = i <= 4 ? 1 : 5;
    intField(ifld::LineSegNodes)(i, 1) = i;
    intField(ifld::LineSegNodes)(i, 2) = i == first + 3 ? first : i + 1;
  }
  const arrays::IntArray topsik{arrays::arrayAt("SETINFO:TOPSIK")}, beop{arrays::arrayAt("BESCHNIT:BEOP")};
  const arrays::RealArray ndirv{arrays::arrayAt("BESCHNIT:NDIRV")}, beshp{arrays::arrayAt("BESCHNIT:BESHP")};
  topsik(2, 1) = 5, topsik(2, 2) = 4, topsik(2, 3) = 5, topsik(2, 4) = 4;
  beop(2, 1) = 2, beop(2, 2) = 0, beop(2, 3) = 0;
  ndirv.set(2, 1, 0.0), ndirv.set(2, 2, 0.0), ndirv.set(2, 3, 1.0), ndirv.set(2, 4, 1e20);
  beshp.set(2, 1, 1.0), beshp.set(2, 2, 150.0), beshp.set(2, 3, 4.0);
  kBesch(2) = 1, kBesend(2) = 1, kBesink(2) = var::INKI.get();
  var::NAKBES = 2;
  var::CUTERG = true;
  const UnitFile listing(96, "trimout", "listing.out");
  trim::STBEOP(0);
  ASSERT_FALSE(var::ISTOP.get());
  EXPECT_EQ(kBesch(1), 0);
  EXPECT_EQ(kBesch(2), 0);
  EXPECT_LT(var::NAKEL.get(), 280);
  const std::vector<std::string> bs1 = linesOf(dir.read("t.bs1"));
  ASSERT_GT(bs1.size(), 10u);
  EXPECT_EQ(bs1[9], "     441") << "the mesh before the first cut";
  const std::vector<std::string> bs2 = linesOf(dir.read("t.bs2"));
  ASSERT_GT(bs2.size(), 13u);
  EXPECT_EQ(bs2[13], fmt::I(var::NAKKN.get(), 8)) << "the mesh after the second cut";
  const std::string bs3 = dir.read("t.bs3");
  EXPECT_NE(bs3.find("BEGIN SECANT_1"), std::string::npos);
  EXPECT_NE(bs3.find("BEGIN SECANT_2"), std::string::npos);
  size_t passes = 0;
  for (size_t q = listing.text().find(" EIN BESCHNITT-SCHRITT WURDE DURCHGEFUEHRT"); q != std::string::npos;
       q = listing.text().find(" EIN BESCHNITT-SCHRITT WURDE DURCHGEFUEHRT", q + 1))
    ++passes;
  EXPECT_EQ(passes, 1u);
  var::CUTERG = false;
}

}  // namespace
}  // namespace kovran::test
