// Blank-holder substitute model: the load distribution sums to the holder force in each
// of its branches and reports them; the search under two holders on a layer of
// hexahedra (count lines, each holder its own nodes, thickness 0.1, identical marks and
// forces on 1 and 8 threads), the re-search, a tie, errors 128 and 129, and the model
// run by the constraint rebuild; the thickness of six-node shells and of membranes (state
// in core and on the state unit).
#include "Driver/constraints/blank_holder.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/constraints/constraint_rebuild.h"
#include "Model/node_element_sets.h"
#include "Model/tools/tool_prisms.h"
#include "Model/tools/tool_tables.h"
#include "datamanagement/record_io.h"
#include "datamanagement/variable_tables.h"
#include "startup/variable_blocks.h"
#include "support/data_base.h"
#include "support/element_families.h"
#include "support/stop_capture.h"
#include "support/unit_files.h"

using namespace kovran;

namespace {

constexpr arrays::RealArray GMIN{arrays::arrayAt("KONTAKT:GMIN")};

void nameSet(int32_t s, const std::string& name) {
  static constexpr arrays::TextArray SESNAM{arrays::arrayAt("SETINFO:SESNAM")};
  SESNAM.set(s, name);
}

void holderSettings() {
  vars::realVar("NHEFST").set(15.0), vars::realVar("NHEYLD").set(5.0), vars::realVar("NHEAG").set(0.1);
  vars::realVar("NHEEMD").set(2.1e5), vars::realVar("NHEGEW").set(0.0);
  vars::intVar("NHTEXT").set(1);
  vars::intVar("MEMBRN").set(0);
  vars::logVar("SHELLM").set(false);
}

double sum(const std::vector<double>& v) { return std::accumulate(v.begin(), v.end(), 0.0); }

// Column (1-based) at which TEXT starts in LINE.
size_t column(const std::string& listing, const std::string& line, const std::string& text) {
  const size_t at = listing.find(line);
  if (at == std::string::npos) return 0;
  const size_t end = listing.find('\n', at);
  const std::string l = listing.substr(at, end - at);
  const size_t p = l.find(text);
  return p == std::string::npos ? 0 : p + 1;
}

}  // namespace

struct LoadDistribution : ::testing::Test {
  void SetUp() override {
    DataBaseSetup s;
    s.arrayBlocks = true;
    startupDataBase(s);
    holderSettings();
    nameSet(3, "NIEDERHALTER OBEN");
  }
  // N nodes with areas and thicknesses; returns the forces.
  std::vector<double> run(int32_t n, double F, const std::vector<double>& thick, int32_t bstar, std::string* listing,
                          double* pbarOut = nullptr) {
    std::vector<double> area(static_cast<size_t>(n)), force(static_cast<size_t>(n), 0.0);
    std::vector<int32_t> list(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) area[size_t(i)] = 0.5 + 0.25 * std::sin(i), list[size_t(i)] = i + 1;
    double A = sum(area);
    if (vars::intVar("MEMBRN").get() == 0 && !vars::logVar("SHELLM").get()) A *= 0.5;
    double pbar = F / A;
    test::UnitFile out(96, "lst", "run.out");
    NHVERT(area.data(), force.data(), list.data(), n, thick.data(), 3, F, pbar, A, bstar);
    *listing = out.text();
    if (pbarOut) *pbarOut = pbar;
    areaSum = sum(area);
    return force;
  }
  double areaSum = 0;
};

TEST_F(LoadDistribution, TheForcesCarryTheHolderForce) {
  std::mt19937 gen(11);
  std::uniform_real_distribution<double> t(0.95, 1.05);
  const int32_t n = 700;  // more than 500 nodes: 500 classes
  std::vector<double> varied(n), equal(n, 1.0);
  for (double& v : varied) v = t(gen);
  struct Case {
    const char* name;
    int32_t membrn;
    double gew, F;
    const std::vector<double>* thick;
  };
  const Case cases[] = {
      {"face nodes, classes", 0, 0.0, 200.0, &varied},  {"face nodes, half uniform", 0, 0.5, 200.0, &varied},
      {"face nodes, all uniform", 0, 1.0, 200.0, &varied}, {"face nodes, equal thickness", 0, 0.0, 200.0, &equal},
      {"membranes, classes", 1, 0.0, 50.0, &varied},    {"membranes, half uniform", 1, 0.5, 5000.0, &varied},
      {"membranes, all uniform", 1, 1.0, 50.0, &varied},   {"face nodes, more than the classes carry", 0, 0.3, 1e7, &varied},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vars::intVar("MEMBRN").set(c.membrn), vars::realVar("NHEGEW").set(c.gew);
    std::string listing;
    const std::vector<double> f = run(n, c.F, *c.thick, 0, &listing);
    EXPECT_NEAR(sum(f), 2 * c.F, 1e-9 * c.F + 1e-4);
    for (double v : f) EXPECT_GE(v, -1e-9);
    const bool uniform = c.gew == 1.0 || c.thick == &equal;
    EXPECT_EQ(listing.find(" GLEICHMAESSIGE VERTEILUNG DER BLECHHALTERLAST") != std::string::npos, uniform);
    EXPECT_EQ(listing.find(" AUSGABE DER DATEN DES BLECHHALTERERSATZMODELLES") != std::string::npos, !uniform);
    EXPECT_EQ(listing.find(" (NUR LASTANTEIL AUS DICKENVERTEILUNG:") != std::string::npos, !uniform && c.gew > 0);
  }
  // Membrane elements: uniform with the pressure limited to NHEFST, the limit kept.
  vars::logVar("SHELLM").set(true);
  for (double F : {10.0, 1e6}) {
    std::string listing;
    double pbar = 0;
    const std::vector<double> f = run(n, F, varied, 0, &listing, &pbar);
    EXPECT_NEAR(sum(f), std::min(F, 15.0 * areaSum), 1e-9 * F);
    EXPECT_EQ(pbar, std::min(F / areaSum, 15.0));
    EXPECT_EQ(vars::intVar("MEMBRN").get(), 1);
  }
  // Motion types 12 and 15: the magnitude is a pressure.
  vars::logVar("SHELLM").set(false);
  std::string listing;
  const std::vector<double> f = run(n, 3.0, varied, 12, &listing);
  EXPECT_NEAR(sum(f), 3.0 * areaSum, 1e-10);
}

TEST_F(LoadDistribution, ReportLinesOfTheTwoCorrections) {
  std::vector<double> thick(40);
  for (size_t i = 0; i < thick.size(); ++i) thick[i] = 1.0 + 0.002 * double(i % 8);
  struct Case {
    double F;
    const char* line;
  };
  // A small force is carried by the thickest classes; a large one needs the remainder.
  const Case cases[] = {{1.0, " ANTEIL DER DISKRETISIERUNGSKORREKTUR"}, {1e6, " ANTEIL DES SOCKELBETRAGES DER WERKZEUGLAST"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::string listing;
    const std::vector<double> f = run(40, c.F, thick, 0, &listing);
    EXPECT_NEAR(sum(f), 2 * c.F, 1e-9 * c.F + 1e-4);
    EXPECT_NE(listing.find(c.line), std::string::npos) << listing;
    EXPECT_EQ(column(listing, c.line, ": "), 50u);
    EXPECT_EQ(column(listing, " AUSGABE DER DATEN DES BLECHHALTERERSATZMODELLES", ": NIEDERHALTER"), 50u) << listing;
    EXPECT_EQ(column(listing, " PROZENTUALER ANTEIL DER TRAGENDEN FLAECHE", ": "), 50u);
    EXPECT_NE(listing.find(" DICKE VON "), std::string::npos);
    const char* other = c.F < 10 ? " ANTEIL DES SOCKELBETRAGES" : " ANTEIL DER DISKRETISIERUNGSKORREKTUR";
    EXPECT_EQ(listing.find(other), std::string::npos);
  }
}

// A layer of 4 x 3 hexahedra (thickness 0.1) under two holders: set 1 over x < 2.5 and
// set 2 over x > 2.5, each two triangles in the plane z = 0.1, pressing along -z.
struct HolderSearch : ::testing::Test {
  std::vector<double> planes;
  std::vector<int32_t> list, ptr;
  SearchGrid grid;
  int32_t napat = 0, nakkn = 0;

  void SetUp() override { build(1, 0.1); }
  // A layer of NX x NY elements (of side 4 / NX, 3 / NY) under the two holders.
  void build(int32_t threads, double level, int32_t nx = 4, int32_t ny = 3) {
    auto spec = test::layerMesh(nx, ny, 0.1);
    for (size_t i = 0; i + 1 < spec.coords.size(); i += 3) spec.coords[i] *= 4.0 / nx, spec.coords[i + 1] *= 3.0 / ny;
    spec.groups = {test::GroupSpec{nx * ny, 6, 4}};
    spec.threads = threads;
    test::buildAssemblyModel(spec);
    holderSettings();
    nakkn = vars::intVar("NAKKN").get();
    RDAFL(0, rfld::NodeR7, nakkn, 1);
    for (int32_t i = 1; i <= nakkn; ++i) realField(rfld::NodeR7)(i) = 0.5 + 0.01 * i;
    IDAFL(0, ifld::FieldI64, 2 * nakkn, 1);
    for (int32_t i = 1; i <= nakkn; ++i) intField(ifld::FieldI64)(i) = i;
    vars::intVar("NAOKN").set(nakkn);
    IDAFL(0, ifld::NodeI69, nakkn, 1);
    RDAFL(0, rfld::NodeR68, nakkn, 1);
    vars::realVar("MBDICK").set(0.1), vars::realVar("DIST").set(0.1), vars::realVar("EPS3").set(0.001);
    vars::realVar("EPSDS").set(1e-6);
    vars::intVar("ITEIS").set(0);
    vars::intVar("NHFLAG").set(0);
    vars::intVar("NASSET").set(2);
    nameSet(1, "HOLDER_LEFT_WITH_A_LONG_");
    nameSet(2, "RIGHT");
    // Patches: 1, 2 of set 1, 3, 4 of set 2.
    const double xs[2][2] = {{-0.5, 2.5}, {2.5, 4.5}};
    napat = 4;
    planes.assign(size_t(16 * napat), 0.0);
    IDAFL(0, ifld::PatchI67, napat, 1);
    for (int32_t s = 0; s < 2; ++s) {
      const double a = xs[s][0], b = xs[s][1];
      const double c[2][3][3] = {{{a, -0.5, level}, {b, -0.5, level}, {b, 3.5, level}},
                                 {{a, -0.5, level}, {b, 3.5, level}, {a, 3.5, level}}};
      for (int t = 0; t < 2; ++t) {
        const int32_t f = 2 * s + t + 1;
        double pl[4][4];
        ASSERT_TRUE(PRSM3E(c[t][0], c[t][1], c[t][2], pl[0], pl[1], pl[2], pl[3]));
        for (int k = 0; k < 4; ++k)
          for (int col = 0; col < 4; ++col) planes[size_t(col * 4 * napat + f - 1 + k * napat)] = pl[k][col];
        intField(ifld::PatchI67)(f) = s + 1;
      }
      tools::TSTAR(s + 1) = 2;
      tools::FSOLL.set(s + 1, 6, s == 0 ? -300.0 : -120.0);
    }
    vars::intVar("NAPAT").set(napat);
    grid = SearchGrid{};
    grid.planes = planes;
    grid.planeRows = 4 * napat;
    grid.hidcon = 1;
    grid.origin[0] = -50, grid.width[0] = 100;
    grid.ptrRows[0] = 2;
    list = {1, 2, 3, 4};
    ptr = {1, 3, 3, 5};  // set 1: entries 1-2, set 2: 3-4
    grid.list[0] = list, grid.ptr[0] = ptr;
    indexRuns(grid, napat);
  }
  std::string call() {
    ScratchField positions('R', 10, nakkn, 3);
    test::UnitFile out(96, "lst", "run.out");
    KAWEME(grid);
    return out.text();
  }
  std::vector<int32_t> marks() {
    auto v = intField(ifld::NodeI69).span();
    return {v.begin(), v.begin() + nakkn};
  }
  std::vector<double> forces() {
    auto v = realField(rfld::NodeR68).span();
    return {v.begin(), v.begin() + nakkn};
  }
  double x(int32_t i) { return realField(rfld::NodeCoords)(i, 1); }
};

TEST_F(HolderSearch, EachHolderCountsAndLoadsItsOwnNodes) {
  const std::string listing = call();
  EXPECT_EQ(vars::intVar("NHFLAG").get(), 1);
  EXPECT_NE(listing.find("\n NEUE KONTAKTSUCHE FUER BLECHHALTER-ERSATZMODELL\n"), std::string::npos);
  // x = 0, 1, 2: 3 x 4 columns of two nodes; x = 3, 4: 2 x 4.
  const std::string left = " ANZAHL DER KNOTEN UNTER DEM BLECHHALTER HOLDER_LEFT_WITH";
  ASSERT_NE(listing.find(left), std::string::npos) << listing;
  EXPECT_EQ(column(listing, left, ": "), 58u);
  EXPECT_EQ(column(listing, left, "      24"), 65u);
  EXPECT_EQ(column(listing, " ANZAHL DER KNOTEN UNTER DEM BLECHHALTER RIGHT", "      16"), 65u);
  const auto m = marks();
  const auto f = forces();
  double left68 = 0, right68 = 0;
  for (int32_t i = 1; i <= nakkn; ++i) {
    const int32_t set = x(i) < 2.5 ? 1 : 2;
    ASSERT_GT(m[size_t(i - 1)], 0) << i;
    EXPECT_EQ(intField(ifld::PatchI67)(m[size_t(i - 1)]), set) << i;
    (set == 1 ? left68 : right68) += f[size_t(i - 1)];
  }
  EXPECT_NEAR(left68, 600.0, 1e-10);
  EXPECT_NEAR(right68, 240.0, 1e-10);
  // The sheet thickness of every node: the vertical edges of the hexahedra.
  auto thick = tempRealField(tfld::ElemD16).span().subspan(size_t(nakkn), size_t(nakkn));
  for (double t : thick) EXPECT_NEAR(t, 0.1, 1e-15);
  EXPECT_NE(listing.find(" GLEICHMAESSIGE VERTEILUNG DER BLECHHALTERLAST"), std::string::npos);
}

TEST_F(HolderSearch, OneAndEightThreadsGiveTheSameMarksAndForces) {
  // Thicknesses that vary: the classes are used.
  auto vary = [&] {
    for (int32_t i = 1; i <= nakkn; ++i)
      if (realField(rfld::NodeCoords)(i, 3) > 0.05)
        realField(rfld::DofR36)(intField(ifld::NodeDofStart)(i) + 3) = 0.001 * (i % 5);
  };
  vary();
  call();
  const auto m1 = marks();
  const auto f1 = forces();
  EXPECT_NEAR(sum(f1), 840.0, 1e-8);
  build(8, 0.1);
  vary();
  call();
  EXPECT_EQ(marks(), m1);
  EXPECT_EQ(forces(), f1);
}

// Enough nodes for the candidate lists and the holders' node lists to be split over the
// team: the full search and a re-search of every third node give the same marks, forces
// and listing on one, three and eight threads.
TEST_F(HolderSearch, TeamsSelectTheSameCandidatesAndNodesAsOneThread) {
  std::vector<int32_t> want[2];
  std::vector<double> wantForces[2];
  std::string wantText[2];
  for (int32_t threads : {1, 3, 8}) {
    build(threads, 0.1, 24, 18);
    ASSERT_GE(nakkn, 800);
    for (int32_t pass = 0; pass < 2; ++pass) {
      if (pass == 1) {
        vars::intVar("ITEIS").set(1);
        auto m = intField(ifld::NodeI69).span();
        for (int32_t i = 0; i < nakkn; ++i)
          if (i % 3 != 0) m[size_t(i)] = 0;
      }
      const std::string text = call();
      if (threads == 1) want[pass] = marks(), wantForces[pass] = forces(), wantText[pass] = text;
      EXPECT_EQ(marks(), want[pass]) << threads << " " << pass;
      EXPECT_EQ(forces(), wantForces[pass]) << threads << " " << pass;
      EXPECT_EQ(text, wantText[pass]) << threads << " " << pass;
    }
  }
  EXPECT_GT(std::count_if(want[1].begin(), want[1].end(), [](int32_t m) { return m > 0; }), 250);
}

TEST_F(HolderSearch, ReSearchKeepsLostNodesAsCandidates) {
  call();
  // Holder 2 lifted out of reach: its nodes are lost, negative, without force.
  vars::intVar("ITEIS").set(1);
  for (int32_t f = 3; f <= 4; ++f) planes[size_t(3 * 4 * napat + f - 1)] += (planes[size_t(2 * 4 * napat + f - 1)] > 0 ? 5.0 : -5.0);
  test::MessageFile msg;
  test::StopCapture cap;
  EXPECT_EQ(test::stopStatusOf([&] { call(); }), 6);  // holder 2 finds nothing: error 128
  EXPECT_NE(msg.text().find(" with a deformable body could found for tool"), std::string::npos) << msg.text();
  EXPECT_NE(msg.text().find("RIGHT"), std::string::npos);
  const auto m = marks();
  for (int32_t i = 1; i <= nakkn; ++i) {
    if (x(i) < 2.5)
      EXPECT_GT(m[size_t(i - 1)], 0);
    else
      EXPECT_LT(m[size_t(i - 1)], 0);
  }
}

TEST_F(HolderSearch, AForcelessHolderIsSkippedAndTheReSearchHasNoNotice) {
  tools::FSOLL.set(2, 6, 0.0);
  std::string listing = call();
  EXPECT_EQ(listing.find("RIGHT"), std::string::npos);
  vars::intVar("ITEIS").set(1);
  listing = call();
  EXPECT_EQ(listing.find("NEUE KONTAKTSUCHE"), std::string::npos);
  EXPECT_NEAR(sum(forces()), 600.0, 1e-10);
  // Nodes under the skipped holder were never found: mark 0, no candidates.
  for (int32_t i = 1; i <= nakkn; ++i)
    if (x(i) > 2.5) EXPECT_EQ(marks()[size_t(i - 1)], 0);
  // A cleared NHFLAG (a holder closed) searches all nodes again within the increment.
  vars::intVar("NHFLAG").set(0);
  listing = call();
  EXPECT_NE(listing.find("NEUE KONTAKTSUCHE"), std::string::npos);
}

TEST_F(HolderSearch, ATieKeepsTheEarlierPatch) {
  // Set 2's patches moved onto set 1's: equal distances, the earlier patch (1 or 2) stays.
  for (int32_t f = 3; f <= 4; ++f)
    for (int k = 0; k < 4; ++k)
      for (int col = 0; col < 4; ++col)
        planes[size_t(col * 4 * napat + f - 1 + k * napat)] = planes[size_t(col * 4 * napat + f - 3 + k * napat)];
  for (int32_t f = 3; f <= 4; ++f) intField(ifld::PatchI67)(f) = 1;
  list = {1, 2, 3, 4};
  ptr = {1, 5, 5, 5};
  grid.list[0] = list, grid.ptr[0] = ptr;
  indexRuns(grid, napat);
  tools::TSTAR(2) = 0;
  call();
  for (int32_t i = 1; i <= nakkn; ++i)
    if (x(i) < 2.5) EXPECT_LE(marks()[size_t(i - 1)], 2) << i;
}

TEST_F(HolderSearch, NeitherShellsNorMembranesIsError129) {
  vars::intVar("MEMBRN").set(2);
  test::MessageFile msg;
  test::StopCapture cap;
  EXPECT_EQ(test::stopStatusOf([&] { call(); }), 6);
  EXPECT_NE(msg.text().find(" With the blank holder model you can either use"), std::string::npos) << msg.text();
}

TEST_F(HolderSearch, ThroughTheConstraintRebuild) {
  // The grid in its fields, holder 1 closed by hand (holder 2 open).
  RDAFL(0, rfld::FieldR62, 4 * napat, 4);
  std::copy(planes.begin(), planes.end(), realField(rfld::FieldR62).span().begin());
  IDAFL(0, ifld::ContactI70, 4, 1), IDAFL(0, ifld::ContactI71, 2, 2);
  for (int k = 0; k < 4; ++k) intField(ifld::ContactI70)(k + 1) = list[size_t(k)], intField(ifld::ContactI71)(k + 1) = ptr[size_t(k)];
  IDAFL(0, ifld::ContactI76, 1, 1), IDAFL(0, ifld::ContactI77, 1, 2), IDAFL(0, ifld::ContactI78, 1, 1), IDAFL(0, ifld::ContactI79, 1, 2);
  vars::realVar("DGEBIX").set(100.0);
  GMIN.set(1, -50.0);
  vars::intVar("HIDCON").set(1);
  tools::TSTAR(2) = 0;
  vars::intVar("MOOKO").set(1), vars::intVar("IFKB").set(1), vars::intVar("NCONTP").set(-1);
  vars::intVar("ITEIK").set(2);
  IDAFL(0, ifld::NodeContactFaces, nakkn, 2);
  for (int32_t& v : intField(ifld::NodeContactFaces).span()) v = 0;
  TDAFL(1, tfld::DofD13, vars::intVar("NSYSFR").get(), 1);
  // Top nodes a little thicker here and there: the distribution by classes.
  for (int32_t i = 1; i <= nakkn; ++i)
    if (realField(rfld::NodeCoords)(i, 3) > 0.05)
      realField(rfld::DofR36)(intField(ifld::NodeDofStart)(i) + 3) = 0.002 * (i % 3);
  vars::realVar("NHEGEW").set(0.2);
  test::UnitFile out(96, "lst", "run.out");
  NEUTRA();
  const std::string listing = out.text();
  EXPECT_NE(listing.find(" ANZAHL DER KNOTEN UNTER DEM BLECHHALTER HOLDER_LEFT_WITH"), std::string::npos) << listing;
  EXPECT_NE(listing.find(" AUSGABE DER DATEN DES BLECHHALTERERSATZMODELLES : HOLDER_LEFT_WITH_A_LONG_"),
            std::string::npos)
      << listing;
  EXPECT_NE(listing.find(" (NUR LASTANTEIL AUS DICKENVERTEILUNG:           80.000% DER GESAMTLAST)"), std::string::npos);
  EXPECT_NEAR(sum(forces()), 600.0, 1e-8);
  // The scratch positions are released again.
  EXPECT_LE(ScratchView<double>('R', 10).span().size(), 1u);
}

TEST(SheetThickness, FaceNodePairsOfSixNodeShells) {
  // Two six-node shells: face nodes 4-6 over 1-3 at heights 0.2 and 0.3 (node 2 shared:
  // the later element overwrites it); a four-node element gives nothing.
  test::AssemblyModelSpec spec;
  spec.elements = {{1, 2, 3, 4, 5, 6}, {2, 7, 8, 5, 9, 10}, {11, 12, 13, 14, 0, 0}};
  spec.coords.assign(3 * 14, 0.0);
  auto at = [&](int32_t n, double x, double y, double z) {
    spec.coords[size_t(3 * (n - 1))] = x, spec.coords[size_t(3 * (n - 1) + 1)] = y, spec.coords[size_t(3 * (n - 1) + 2)] = z;
  };
  at(1, 0, 0, 0), at(2, 1, 0, 0), at(3, 0, 1, 0), at(4, 0, 0, 0.2), at(5, 1, 0, 0.2), at(6, 0, 1, 0.2);
  at(7, 2, 0, 0), at(8, 2, 1, 0), at(9, 2, 0, 0.3), at(10, 2, 1, 0.3);
  spec.groups = {test::GroupSpec{3, 9, 3}};
  test::buildAssemblyModel(spec);
  std::vector<int32_t> flags(14);
  std::vector<double> thick(14, -1.0);
  NHDIKS(flags.data(), thick.data());
  const double want[14] = {0.2, 0.2, 0.2, 0.2, 0.2, 0.2, 0.3, 0.3, 0.3, 0.3, 0, 0, 0, 0};
  for (int i = 0; i < 14; ++i) EXPECT_NEAR(thick[size_t(i)], want[i], 1e-15) << i + 1;
}

TEST(SheetThickness, MembraneStateInCoreAndOnTheStateUnit) {
  // Five triangles in two groups of vector length 2 (blocks of 2, 1 and 2): element e
  // has thickness 0.1 e and squared stretch (1 + 0.1 e)^2 in word 4 of its record.
  test::AssemblyModelSpec spec;
  spec.elements = {{1, 2, 3}, {2, 3, 4}, {3, 4, 5}, {4, 5, 6}, {5, 6, 1}};
  spec.groups = {test::GroupSpec{3, 3, 2}, test::GroupSpec{2, 3, 2}};
  test::TempDir dir;
  for (int32_t elgooc : {0, 1}) {
    SCOPED_TRACE(elgooc);
    test::buildAssemblyModel(spec);
    vars::intVar("ELGOOC").set(elgooc), vars::intVar("INKI").set(3);
    std::vector<double> state(20, 0.0);
    for (int32_t e = 1; e <= 5; ++e) {
      realField(rfld::ElemThickness)(e) = 0.1 * e;
      state[size_t(4 * (e - 1) + 3)] = (1 + 0.1 * e) * (1 + 0.1 * e);
    }
    if (elgooc == 0) {
      RDAFL(1, rfld::ElemGroupState, 20, 1);
      std::copy(state.begin(), state.end(), realField(rfld::ElemGroupState).span().begin());
    } else {
      rio::OpenSpec u;
      u.unit = 60, u.file = (dir / "t60").string(), u.status = rio::Status::Replace, u.form = rio::Form::Unformatted;
      ASSERT_EQ(rio::open(u), 0);
      const int32_t blocks[3][2] = {{1, 2}, {3, 1}, {4, 2}};  // first element, count
      for (const auto& b : blocks) rio::writeRecord(60, state.data() + 4 * (b[0] - 1), size_t(4 * b[1]) * 8);
      RDAFL(1, rfld::ElemGroupState, 8, 1);  // room for one block
      for (double& v : realField(rfld::ElemGroupState).span()) v = 0.0;
    }
    std::vector<int32_t> count(6);
    std::vector<double> thick(6);
    NHDIKM(count.data(), thick.data());
    if (elgooc == 1) rio::close(60);
    std::vector<double> sumT(6, 0.0);
    std::vector<int> n(6, 0);
    for (int32_t e = 1; e <= 5; ++e)
      for (int32_t k : spec.elements[size_t(e - 1)]) sumT[size_t(k - 1)] += 0.1 * e * (1 + 0.1 * e), ++n[size_t(k - 1)];
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(count[size_t(i)], n[size_t(i)]);
      EXPECT_NEAR(thick[size_t(i)], sumT[size_t(i)] / n[size_t(i)], 1e-15) << i + 1;
    }
  }
}
