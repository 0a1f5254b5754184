// A rezoning call on the forming example's strip of 180 face-node triangles, loaded from
// the restart point its drawing job writes at the end of the drawing block, with the
// rezoning list filled here and doubles for the remeshing (a refinement that adds a patch
// of 24 elements) and the other subsystems' services; the back-up dump and its reading
// are the system's own, so an undo must give back the point's data base.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/rezoning/rezoning_control.h"
#include "Driver/rezoning/rezoning_doubles.h"
#include "Driver/rezoning/rezoning_record.h"
#include "Model/element_group.h"
#include "Output/results/restart_input.h"
#include "Output/results/restart_points.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/globals.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/rezoning.h"
#include "support/point_text.h"
#include "support/run_binary.h"
#include "support/sheet_body.h"
#include "support/unit_files.h"

using namespace kovran;
using namespace kovran::rez;
using namespace kovran::test;

namespace {

constexpr arrays::TextArray RELIST{arrays::arrayAt("REZONING:RELIST")};
constexpr arrays::IntArray REZKRI{arrays::arrayAt("REZONING:REZKRI")};
constexpr arrays::RealArray ADMKRI{arrays::arrayAt("REZONING:ADMKRI")};
constexpr arrays::RealArray REZLIM{arrays::arrayAt("REZONING:REZLIM")};
constexpr arrays::TextArray SETNAM{arrays::arrayAt("SETINFO:SETNAM")};

// The drawing job with face-node triangles, run once; its point after the drawing block.
class StripJob {
 public:
  static StripJob& get() {
    static StripJob job;
    return job;
  }
  int status = -1;
  std::string point() const { return (dir_ / "tri.t31").string(); }

 private:
  StripJob() {
    dir_.copyFrom(std::filesystem::path(KOVRAN_SOURCE_DIR) / "examples" / "strip");
    dir_.copyFrom(fixtureDir("shell_forming") / "input");
    status = runKovran(dir_.path(), {"-j", "tri", "-c", "1"}, {{"OMP_NUM_THREADS", "1"}}).status;
  }
  TempDir dir_{"rzstrip"};
};

// Rows x columns of field F as values, row by row.
template <class T>
std::vector<T> valuesOf(FieldView<T> f) {
  return std::vector<T>(f.span().begin(), f.span().end());
}

// Field F of family T redefined as ROWS x COLS keeping its values at their (row, column).
template <class T>
void grow(int32_t f, int32_t rows, int32_t cols) {
  constexpr bool ints = std::is_same_v<T, int32_t>;
  auto view = [f] {
    if constexpr (ints) return intField(f);
    else return realField(f);
  };
  const auto old = view();
  const int64_t r0 = old.rows(), c0 = old.cols();
  const std::vector<T> v = valuesOf(old);
  if constexpr (ints) IDAFL(-1, f, rows, cols);
  else RDAFL(-1, f, rows, cols);
  auto now = view();
  for (int64_t j = 1; j <= std::min<int64_t>(c0, cols); ++j)
    for (int64_t i = 1; i <= std::min<int64_t>(r0, rows); ++i) now(i, j) = v[size_t((j - 1) * r0 + i - 1)];
}

// A patch of NX x NY cells of face-node triangles beside the strip, as new nodes and
// elements of the last group (a remeshing's double: the element count grows by 2 NX NY).
void appendPatch(int nx, int ny) {
  const FlatSheet g = gridSheet(nx, ny);
  const int32_t n0 = var::NAKKN, e0 = var::NAKEL, m = int32_t(g.nodes.size()), ne = int32_t(g.triangles.size());
  grow<int32_t>(ifld::ElemNodes, e0 + ne, 6);
  grow<double>(rfld::NodeCoords, n0 + 2 * m, 3);
  grow<int32_t>(ifld::NodeDofStart, n0 + 2 * m, 1);
  for (int32_t e = 1; e <= ne; ++e)
    for (int c = 1; c <= 3; ++c) {
      const int32_t k = g.triangles[size_t(e - 1)][size_t(c - 1)] + 1;
      intField(ifld::ElemNodes)(e0 + e, c) = n0 + k;
      intField(ifld::ElemNodes)(e0 + e, c + 3) = n0 + m + k;
    }
  for (int32_t k = 1; k <= m; ++k)
    for (int f = 0; f < 2; ++f) {
      realField(rfld::NodeCoords)(n0 + k + f * m, 1) = 1000.0 + g.nodes[size_t(k - 1)][0];
      realField(rfld::NodeCoords)(n0 + k + f * m, 2) = g.nodes[size_t(k - 1)][1];
      realField(rfld::NodeCoords)(n0 + k + f * m, 3) = f ? 0.5 : -0.5;
      intField(ifld::NodeDofStart)(n0 + k + f * m) = 0;
    }
  const ElementGroup grp(std::max(groupCount(), 1));
  const int64_t len = grp.stateLength();
  grow<double>(rfld::ElemGroupState, int32_t(realField(rfld::ElemGroupState).rows() + ne * len), 1);
  grp.set(GroupCol::ElementCount, grp.elementCount() + ne);
  var::NAKEL = e0 + ne;
  var::NAKKN = n0 + 2 * m;
}

struct Recorder : ServiceCalls {
  int failRefine = 0;  // refinements that fail (after changing the mesh) before one succeeds
  RezoningServices table() {
    RezoningServices s = recording();
    s.refine = [this](int32_t, int32_t& result, bool& err) {
      note("REZREF");
      appendPatch(4, 3);
      result = 0;
      if (failRefine > 0) --failRefine, err = true;
    };
    // The back-up dump and its reading are the system's own.
    s.dmpbak = [this](int32_t m) { note("DMPBAK " + std::to_string(m)), DMPBAK(m); };
    s.rddump = [this] { note("RDDUMP"), RDDUMP(); };
    return s;
  }
};

bool has(const std::string& text, const std::string& line) { return text.find(line + "\n") != std::string::npos; }

// The mesh and state of the data base.
struct MeshState {
  int32_t nel = 0, nkn = 0;
  std::vector<int32_t> nodes;
  std::vector<double> coords, state;
  static MeshState now() {
    return {var::NAKEL, var::NAKKN, valuesOf(intField(ifld::ElemNodes)), valuesOf(realField(rfld::NodeCoords)),
            valuesOf(realField(rfld::ElemGroupState))};
  }
  bool operator==(const MeshState&) const = default;
};

class RezoningOnTheStrip : public ::testing::Test {
 protected:
  void SetUp() override {
    StripJob& job = StripJob::get();
    ASSERT_EQ(job.status, 0) << "the drawing job";
    std::string why;
    ASSERT_TRUE(pointText(job.point(), why)) << why;
    ASSERT_EQ(var::NAKEL.get(), 180);
    ASSERT_EQ(var::AKBLO.get(), 2);
    ASSERT_EQ(ElementGroup(1).type(), var::ITSHL1.get());
    listing_ = std::make_unique<UnitFile>(96, "rzs", "listing.out");
    msg_ = std::make_unique<MessageFile>("rzsmsg");
    // The call comes in the increment after the point's.
    var::INKI = var::INKI.get() + 1;
    SETNAM.set(1, "STRIP");
    var::NREZLI = 1;
    REZKRI(1) = 2;
    ADMKRI.set(1, 0.9);
    REZLIM.set(1, 1, 0.5);
    RELIST.set(1, "STRIP(1 TO 12)");
    var::LREZO = true;
    var::LDREZO = true;
    var::NRELEV = 0;
    RezoningControl::flip = false;
    RezoningControl::fourSplit = true;
    RezoningControl::restartMark = 0;
    point_ = MeshState::now();
  }
  std::string listing() const { return listing_->text(); }

  std::unique_ptr<UnitFile> listing_;
  std::unique_ptr<MessageFile> msg_;
  MeshState point_;
};

}  // namespace

TEST_F(RezoningOnTheStrip, RefinementThenACoarseningPassThatMarksNothing) {
  Recorder rec;
  bool rezfla = false, coarsen = true, refine = true;
  REZMOD(rezfla, coarsen, refine, rec.table());
  const std::string out = listing();
  expectRefinementListing(out);
  EXPECT_TRUE(rezfla);
  EXPECT_EQ(var::NREFEL.get(), 12);
  EXPECT_EQ(rec.count("DMPBAK 2"), 1);
  EXPECT_EQ(rec.count("INIEL"), 1) << "the mesh is finished once";
  EXPECT_EQ(rec.count("REZDER"), 0) << "nothing marked for the coarsening";
  EXPECT_EQ(var::NAKEL.get(), 204);
  // NodeI42 created with the nodes of the call's start, zeros.
  const FieldView<int32_t> marks = intField(ifld::NodeI42);
  EXPECT_EQ(marks.rows(), point_.nkn);
  for (int32_t v : marks.span()) EXPECT_EQ(v, 0);
}

TEST_F(RezoningOnTheStrip, NothingMarkedEndsWithoutChange) {
  ADMKRI.set(1, 0.01);
  Recorder rec;
  bool rezfla = true, coarsen = false, refine = true;
  var::LDREZO = false;
  REZMOD(rezfla, coarsen, refine, rec.table());
  EXPECT_TRUE(has(listing(), " EIN NETZVERFEINERUNGSSCHRITT IST NICHT NOETIG.")) << listing();
  EXPECT_FALSE(rezfla);
  EXPECT_EQ(rec.count("REZREF"), 0);
  EXPECT_EQ(rec.count("KEUST1"), 1) << "REZBAK";
  EXPECT_TRUE(MeshState::now() == point_);
}

// Each undo reads the back-up dump written at the call's start: the mesh and state of the
// point come back, the switches the undo turned off stay off.
TEST_F(RezoningOnTheStrip, UndoneRefinementsGiveBackThePointsDataBase) {
  Recorder rec;
  rec.failRefine = 2;
  bool rezfla = true, coarsen = false, refine = true;
  var::LDREZO = false;
  REZMOD(rezfla, coarsen, refine, rec.table());
  const std::string out = listing();
  EXPECT_TRUE(has(out, " REZONING WIRD WIEDERHOLT MIT GEAENDERTEM PARAMETER.")) << out;
  EXPECT_TRUE(has(out, " REZONINGSCHRITT :     2 (IM     2-TEN INKREMENTBLOCK)"));
  EXPECT_EQ(rec.count("REZREF"), 2);
  EXPECT_EQ(rec.count("RDDUMP"), 2);
  EXPECT_TRUE(has(out, " RESTART DATEN   FUER DAS INKREMENT      9 IN tri.t72 GESICHERT.")) << "the dump is written";
  EXPECT_FALSE(RezoningControl::fourSplit.get()) << "the retry was granted once";
  EXPECT_FALSE(var::LSFOUR.get());
  EXPECT_FALSE(var::LREZO.get());
  EXPECT_FALSE(refine);
  EXPECT_FALSE(var::ISTOP.get());
  EXPECT_TRUE(MeshState::now() == point_) << "the point's mesh and state";
  EXPECT_EQ(var::NAKEL.get(), 180);
  EXPECT_EQ(var::INKI.get(), 10);
}
