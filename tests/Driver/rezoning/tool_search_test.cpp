// The tool tests of the rezoning: the search regions of the strip's tools and of small
// sets (thresholds, one region, a set without facets, a width of a few ulps), criterion
// 4 on a flat blank under a faceted hemisphere against a test of every facet at 1 and
// 8 threads, its depths and its list, and the pair test's distances and decision.
#include "Driver/rezoning/tool_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/rezoning/mesh_dumps.h"
#include "Driver/rezoning/tool_fixture.h"
#include "Input/job/job_input.h"
#include "Model/setup_actions.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/globals.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/machzahl.h"
#include "datamanagement/variables/rezoning.h"
#include "support/card_input.h"
#include "support/data_base.h"

using namespace kovran;
using namespace kovran::rez;
using test::CardInput;
using test::contains;
using test::Point3;
using test::ToolSet;

namespace {

const arrays::IntArray TSDIR{arrays::arrayAt("REZONING:TSDIR")};
const arrays::RealArray SMIN{arrays::arrayAt("REZONING:SMIN")};
const arrays::RealArray SMAX{arrays::arrayAt("REZONING:SMAX")};
const arrays::RealArray DS{arrays::arrayAt("REZONING:DS")};

class ToolSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    test::freshDataFields(2000000);
    var::MOOKO = 1;
    SetupActions a = setupActions();
    a.toolGeometry = [](int32_t) {};
    actions = std::make_unique<SetupActionsGuard>(a);
    var::AKBLO = 1;
    var::ANZPRZ = 1;
    var::MEMBRN = 0;
  }
  void TearDown() override { var::ANZPRZ = 1; }
  // Region R of set L: its facets in search order.
  static std::vector<int32_t> region(int32_t l, int32_t r) {
    const int64_t b = int64_t(l - 1) * var::NGEBI.get() + r;
    std::vector<int32_t> f;
    for (int32_t k = intField(ifld::RezI43)(b); k < intField(ifld::RezI43)(b + 1); ++k)
      f.push_back(intField(ifld::RezI44)(k));
    return f;
  }
  // The tools of the strip example read by the rigid-body reader, with their prisms.
  void loadStripTools() const {
    std::ifstream f(std::string(KOVRAN_SOURCE_DIR) + "/examples/strip/strip.t52");
    std::stringstream text;
    text << f.rdbuf();
    in.dir().write("t.t52", text.str());
    INPRIG(CardInput::kListing, 0);
    RDAFL(0, rfld::FieldR62, 4 * var::NAPAT.get(), 4);
    PRISMA();
  }
  // The regions built as in a new block.
  static void build() {
    var::GEBBLK = 0;
    GEOCR4(0.0, 1, 0);
  }
  CardInput in{"rezt"};
  std::unique_ptr<SetupActionsGuard> actions;
};

// Flat facets whose largest x are the given values (each a triangle from x - 0.5).
ToolSet stripsAlongX(const std::vector<double>& tops) {
  ToolSet s;
  for (double t : tops) {
    const int p = int(s.points.size());
    s.points.push_back({t - 0.5, 0, 0});
    s.points.push_back({t, 0, 0});
    s.points.push_back({t - 0.25, 1, 0});
    s.facets.push_back({p, p + 1, p + 2});
  }
  return s;
}

TEST_F(ToolSearch, RegionsOfTheStripsTools) {
  loadStripTools();
  const std::string before = in.listing();
  TSDIR.fill(-1);
  var::NGEBI = 200;
  var::LNSORT = true;
  test::loadMesh(test::gridSheet(1, 1), 1.0);
  GEOCR4(0.1, 1, 0);
  std::string out = in.listing().substr(before.size());
  EXPECT_TRUE(contains(out, "\n ANZAHL DER SUCHGEBIETE IN GEGEBENER RICHTUNG            :           200\n")) << out;
  EXPECT_TRUE(contains(out, "\n WERKZEUG: PUNCH             X-MIN/MAX/DSMAX -1.000000E+00  1.300000E+01  1.100000E+01\n"))
      << out;
  EXPECT_FALSE(var::LNSORT.get());
  EXPECT_GE(var::MXFREG.get(), 1);
  const std::string once = in.listing();
  GEOCR4(0.1, 1, 0);
  EXPECT_EQ(in.listing(), once);  // the second call of the block builds nothing
  var::AKBLO = 2;
  GEOCR4(0.1, 1, 0);
  EXPECT_TRUE(contains(in.listing().substr(once.size()), " WERKZEUG: PUNCH "));  // a new block: all again
}

TEST_F(ToolSearch, RegionThresholdsAndOneRegion) {
  // Largest x 0 .. 4 over four regions of width 1.125 from SMIN -0.5 (thresholds 0.625,
  // 1.75, 2.875, 4): a top on a threshold stays in the lower region.
  test::loadTools({stripsAlongX({4.0, 0.5, 1.75, 2.5, 3.5, 0.0})}, 1, 4);
  build();
  EXPECT_DOUBLE_EQ(SMIN.get(1), -0.5);
  EXPECT_DOUBLE_EQ(DS.get(1), 1.125);
  EXPECT_DOUBLE_EQ(SMAX.get(1), 0.5);
  EXPECT_EQ(region(1, 1), (std::vector<int32_t>{6, 2}));
  EXPECT_EQ(region(1, 2), (std::vector<int32_t>{3}));
  EXPECT_EQ(region(1, 3), (std::vector<int32_t>{4}));
  EXPECT_EQ(region(1, 4), (std::vector<int32_t>{5, 1}));
  test::loadTools({stripsAlongX({1.75, 0.625})}, 1, 1);  // one region holds every facet
  build();
  EXPECT_EQ(region(1, 1), (std::vector<int32_t>{2, 1}));
}

TEST_F(ToolSearch, SetsWithoutFacetsAndRegionsOfAFewUlps) {
  // Set 1 has no facets; set 2's facets differ by one ulp along x; set 3 is flat.
  auto across = [](double x, int n) {
    ToolSet s;
    for (int k = 0; k < n; ++k) {
      s.points.insert(s.points.end(), {{x, double(k), 0}, {x, double(k) + 1, 0}, {x, double(k), 1}});
      s.facets.push_back({3 * k, 3 * k + 1, 3 * k + 2});
    }
    return s;
  };
  ToolSet thin = across(1.0, 3);
  thin.points[4][0] = std::nextafter(1.0, 2.0);
  test::loadTools({ToolSet{}, thin, across(2.0, 2)}, 1, 50);
  build();
  EXPECT_EQ(region(1, 1), (std::vector<int32_t>{}));
  EXPECT_EQ(DS.get(1), 0.0);
  std::vector<int32_t> all;
  for (int r = 1; r <= 50; ++r)
    for (int32_t f : region(2, r)) all.push_back(f);
  EXPECT_EQ(all.size(), 3u);  // every facet once, the set's entries only
  std::vector<int32_t> flat = region(3, 1);  // a width of 0: one region
  std::sort(flat.begin(), flat.end());
  EXPECT_EQ(flat, (std::vector<int32_t>{4, 5}));
  EXPECT_EQ(intField(ifld::RezI43)(3 * 50 + 1), 6);
  const std::string out = in.listing();
  size_t lines = 0;
  for (size_t p = out.find(" WERKZEUG: "); p != std::string::npos; p = out.find(" WERKZEUG: ", p + 1)) ++lines;
  EXPECT_EQ(lines, 2u);  // the set without facets is not listed
  EXPECT_EQ(WZBEWG(1), 0);  // no width of 1e-6
  EXPECT_EQ(WZBEWG(0), 3);
}

TEST(ToolSearchIndex, RegionIndicesOfFarElementsStayInRange) {
  EXPECT_EQ(regionIndex(-1e300, 200), 1);
  EXPECT_EQ(regionIndex(0.5, 200), 1);
  EXPECT_EQ(regionIndex(199.99, 200), 200);
  EXPECT_EQ(regionIndex(1e300, 200), 201);
  EXPECT_EQ(regionIndex(std::nan(""), 200), 201);
}

// The blank 10 x 6 in z = 0 under a hemisphere of radius 4 whose nose reaches DEPTH
// below it, moving along -z; regions along x.
struct Blank {
  test::FlatSheet sheet = test::gridSheet(10, 6);
  double t = 1.0;
};

// Criterion 4 against every facet of set 1, no regions and no early end.
void bruteForce(double tol, std::vector<int32_t>& marks, std::vector<double>& value) {
  for (int32_t e = 1; e <= var::NAKTEL.get(); ++e)
    test::everyFacetHeight(e, [&](const Heights& h) {
      if (h.hmax < -realField(rfld::ElemThickness)(e)) return;
      value[size_t(e - 1)] = std::min(value[size_t(e - 1)], h.hmin / realField(rfld::ElemThickness)(e));
      if (std::abs(std::min(h.hmin, 0.0)) >= tol) marks[size_t(e - 1)] = 1;
    });
}

TEST_F(ToolSearch, PenetrationEqualsATestOfEveryFacetOnAFlatBlank) {
  const Blank blank;
  std::vector<int32_t> refMarks;
  std::vector<double> refValue;
  int32_t refCount = -1;
  for (const int32_t ngebi : {1, 200})
    for (const int32_t threads : {1, 8}) {
      test::loadTools({test::hemisphere({4.3, 3.1, 4.0 - 0.8}, 4.0)}, 1, ngebi);
      test::loadMesh(blank.sheet, blank.t);
      var::ANZPRZ = threads;
      var::GEBBLK = 0;
      const int32_t count = GEOCR4(0.05, 1, var::NAKTEL);
      const std::vector<int32_t> marks(logicalField(lfld::RezL99).span().begin(), logicalField(lfld::RezL99).span().end());
      const std::vector<double> value(tempRealField(tfld::ElemD16).span().begin(),
                                      tempRealField(tfld::ElemD16).span().begin() + var::NAKTEL.get());
      if (refCount < 0) {
        refMarks.assign(marks.size(), 0);
        refValue.assign(value.size(), 1.0);
        bruteForce(0.05, refMarks, refValue);
        refCount = int32_t(std::count(refMarks.begin(), refMarks.end(), 1));
        ASSERT_GT(refCount, 4);
        ASSERT_LT(refCount, var::NAKTEL.get());
      }
      EXPECT_EQ(marks, refMarks) << ngebi << " regions, " << threads << " threads";
      EXPECT_EQ(count, refCount);
      int deep = 0;
      for (size_t e = 0; e < value.size(); ++e) {
        if (refValue[e] >= -0.6) {
          EXPECT_EQ(value[e], refValue[e]) << e + 1;
        } else {
          ++deep;
          EXPECT_LT(value[e], -0.6);
        }
      }
      EXPECT_GT(deep, 0);
    }
}

TEST_F(ToolSearch, PenetrationDepthsAndTheList) {
  // One flat tool facet over the element x, y in [0, 1], at height Z.
  auto tool = [](double z, double x0 = -1.0, double x1 = 3.0) {
    ToolSet s;
    s.points = {{x0, -1, z}, {x1, -1, z}, {x0, 3, z}};
    s.facets = {{0, 2, 1}};  // normal along -z, against the element
    return s;
  };
  struct Case {
    const char* name;
    std::vector<ToolSet> sets;
    double depth;
    int32_t membrane;
    double value;  // ElemD16 of element 1
    int32_t marked;
  };
  const Case cases[] = {
      {"in the element plane", {tool(0.0)}, 0.05, 0, 0.0, 0},
      {"depth 0 marks an overlap", {tool(0.3)}, 0.0, 0, 0.3, 1},
      {"more than a thickness behind", {tool(-1.5)}, 0.0, 0, 1.0, 0},
      {"negative depth: EPS3 for shells", {tool(-0.0015)}, -1.0, 0, -0.0015, 1},
      {"negative depth: EPS3 not reached", {tool(-0.0005)}, -1.0, 0, -0.0005, 0},
      {"negative depth: half the thickness of membranes", {tool(-0.4)}, -1.0, 1, -0.4, 0},
      {"deep enough for membranes", {tool(-0.55)}, -1.0, 1, -0.55, 1},
  };
  for (const Case& c : cases) {
    test::loadTools(c.sets, 1, 20);
    test::loadMesh(test::gridSheet(1, 1), 1.0);
    var::MEMBRN = c.membrane;
    var::GEBBLK = 0;
    const int32_t n = GEOCR4(c.depth, 1, 2);
    EXPECT_NEAR(tempRealField(tfld::ElemD16)(1), c.value, 1e-12) << c.name;
    EXPECT_EQ(logicalField(lfld::RezL99)(1), c.marked) << c.name;
    EXPECT_EQ(n, 2 * c.marked) << c.name;
  }
  var::MEMBRN = 0;
  // The scan of a tool ends below -0.6: the deeper facet of a later region is not seen.
  ToolSet two = tool(-0.7, -1.0, 2.0);
  two.points.insert(two.points.end(), {{0.5, -1, -0.9}, {6.0, -1, -0.9}, {0.5, 3, -0.9}});
  two.facets.push_back({3, 5, 4});
  test::loadTools({two}, 1, 20);
  test::loadMesh(test::gridSheet(1, 1), 1.0);
  var::GEBBLK = 0;
  GEOCR4(0.05, 1, 1);
  EXPECT_DOUBLE_EQ(tempRealField(tfld::ElemD16)(1), -0.7);
  // A repeated entry counts once.
  test::loadTools({tool(-0.3)}, 1, 20);
  test::loadMesh(test::gridSheet(1, 1), 1.0);
  intField(ifld::RezI99)(1) = 1, intField(ifld::RezI99)(2) = 1;
  var::GEBBLK = 0;
  EXPECT_EQ(GEOCR4(0.05, 1, 2), 1);
  // A tool that does not move is not tested.
  test::loadTools({tool(-0.3)}, 1, 20);
  test::loadMesh(test::gridSheet(1, 1), 1.0);
  for (int d = 1; d <= 3; ++d) tools::WKZBEW.set(1, d, 0.0);
  var::GEBBLK = 0;
  EXPECT_EQ(GEOCR4(0.05, 1, 2), 0);
  EXPECT_EQ(tempRealField(tfld::ElemD16)(1), 1.0);
}

TEST_F(ToolSearch, PairTestDistancesAndDecision) {
  // One facet: the triangle (0, 0, 0), (1, 0, 0), (0, 1, 0), normal +z.
  ToolSet s;
  s.points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  s.facets = {{0, 1, 2}};
  test::loadTools({s}, 1, 1);
  const FacetPrism prism{rez::fieldTable(realField(rfld::FieldR62)), 1};
  const double c[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  struct Point {
    std::array<double, 3> q;
    std::optional<double> d;
  };
  const Point points[] = {
      {{0.2, 0.2, 0.5}, 0.5},                    // over the facet
      {{0.2, 0.2, -0.25}, -0.25},                // under it
      {{0.5, -0.3, 0.4}, 0.5},                   // beyond side 1: the edge distance
      {{0.5, -0.3, -0.4}, -0.5},                 // the same below
      {{-0.3, -0.3, 0.0}, std::nullopt},         // beyond two side planes
      {{1.05, -0.5, 0.0}, std::nullopt},         // beyond the end of side 1
      {{0.3, 0.3, 0.0}, 0.0},                    // on the facet
  };
  for (const Point& p : points) {
    const std::optional<double> d = facetDistance(p.q.data(), c, prism, 1);
    ASSERT_EQ(d.has_value(), p.d.has_value()) << p.q[0] << " " << p.q[1] << " " << p.q[2];
    if (d) EXPECT_NEAR(*d, *p.d, 1e-12);
  }
  const double h = 1.0;
  struct Decision {
    const char* name;
    double d1, d2, d3, f;
    bool marked;
  };
  const Decision decisions[] = {
      {"a pair against the tool", 0.0, 0.2, 0.3, 0.0, true},
      {"d1 = d3", 0.3, 0.4, 0.3, 0.0, false},
      {"d2 - d1 = 0.05 h", 0.0, 0.05, 0.3, 0.0, true},
      {"d2 - d1 below 0.05 h", 0.0, 0.049, 0.3, 0.0, false},
      {"d3 = -0.01", -0.02, 0.1, -0.01, 0.0, true},
      {"d3 = -0.0101", -0.02, 0.1, -0.0101, 0.0, false},
      {"F 0.5 with d1 = 0", 0.0, 0.2, 0.3, 0.5, false},
      {"F 0.5 with d1 inside", -0.2, 0.2, 0.3, 0.5, true},
      {"out of reach", 1.0e20, 1.0e20, 1.0e20, 0.0, false},
  };
  for (const Decision& d : decisions) EXPECT_EQ(turningMark(d.d1, d.d2, d.d3, h, d.f), d.marked) << d.name;
  var::MEMBRN = 1, var::MKMITF = false;
  EXPECT_EQ(KONOFF(0, 0, 0), 0.5);
  var::MKMITF = true;
  EXPECT_EQ(KONOFF(0, 0, 0), 0.0);
  var::MEMBRN = 0;
}

}  // namespace

namespace {

TEST_F(ToolSearch, DumpsOfTheRegionsAndTheLayers) {
  loadStripTools();
  TSDIR.fill(-1);
  var::NGEBI = 200;
  var::LNSORT = true;
  test::loadMesh(test::gridSheet(1, 1), 1.0);
  GEOCR4(0.1, 1, 0);
  std::filesystem::create_directories(in.dir().path() / "t.erg");
  ASSERT_TRUE(GEBDMP(2));  // PUNCH
  const std::string geb = in.dir().read("t.erg/geb_PUNCH.t52");
  EXPECT_TRUE(geb.starts_with("GEOMETRY OF RIGID BODIES\nBEGIN geb_     0\nCOORDINATES\n402\nLISTED\n")) << geb.substr(0, 200);
  EXPECT_TRUE(contains(geb, "\nCONNECTIVITIES\n200\nLISTED\n1 2 1 2 203 202\n"));
  size_t bodies = 0;
  for (size_t p = geb.find("\nBEGIN "); p != std::string::npos; p = geb.find("\nBEGIN ", p + 1)) ++bodies;
  size_t filled = 0;
  for (int32_t r = 1; r <= 200; ++r) filled += region(2, r).empty() ? 0 : 1;
  EXPECT_EQ(bodies, 1 + filled);
  // The rigid-body reader takes it.
  in.dir().write("t.t52", geb);
  INPRIG(CardInput::kListing, 0);
  EXPECT_EQ(var::NASSET.get(), int32_t(1 + filled));
  EXPECT_EQ(tools::TOSOLO(1, 2), 402);
  // Layers: LMAX < 0 an empty file; names from input lose what a path could use.
  EXPECT_TRUE(LAYDMP(rez::fieldTable(realField(rfld::RezR81)), 4, rez::fieldTable(intField(ifld::RezI81)), 2,
                     std::vector<int32_t>{0, 0}, -1));
  EXPECT_EQ(in.dir().read("t.erg/layers.t51"), "");
  // Two classes of the two triangles of one cell (nodes 1, 2, 4 and 1, 4, 3), a third empty.
  ASSERT_TRUE(LAYDMP(rez::fieldTable(realField(rfld::RezR81)), 4, rez::fieldTable(intField(ifld::RezI81)), 2,
                     std::vector<int32_t>{1, 0}, 2));
  const std::string layers = in.dir().read("t.erg/layers.t51");
  EXPECT_TRUE(layers.starts_with("GEOMETRY OF DEFORMABLE BODIES\nBEGIN LAYER_00\nCOORDINATES\n3\nLISTED\n")) << layers;
  EXPECT_TRUE(contains(layers, "\nCONNECTIVITIES\n1\nLISTED\n1 1 3 2\nEND LAYER_00\nBEGIN LAYER_01\n")) << layers;
  EXPECT_TRUE(contains(layers, "\nBEGIN LAYER_02\nCOORDINATES\n0\nLISTED\nCONNECTIVITIES\n0\nLISTED\nEND LAYER_02\n"))
      << layers;
  EXPECT_EQ(dumpName("../x y"), "___x_y");
}

}  // namespace
