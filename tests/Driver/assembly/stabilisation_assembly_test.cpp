// Stabilisation matrix and vector: buffered against immediate build (also in bytes on a
// sheet large enough for the recovery's team), recovery forces r + K x, the kept copy on unit 28, the
// structure check, meshes whose nodes carry other than three unknowns, folding during the analysis and the
// wing springs.
#include "Driver/assembly/stabilisation_assembly.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/assembly/assembly_driver.h"
#include "Driver/assembly/recovery.h"
#include "Driver/equations/equation_setup.h"
#include "Driver/equations/stabilisation_setup.h"
#include "ElementLoops/element_dispatch.h"
#include "SystemArrays/solver_arrays.h"
#include "SystemArrays/solver_memory.h"
#include "datamanagement/dms_area.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/record_io.h"
#include "datamanagement/startup_variables.h"
#include "startup/array_blocks.h"
#include "startup/variable_blocks.h"
#include "support/element_families.h"
#include "support/matrix_setup.h"
#include "support/stop_capture.h"
#include "support/unit_files.h"

using namespace kovran;

namespace {

// A curved sheet of NX x NY squares, each split into two triangles; an isolated node 1
// in front when ISOLATED.
test::AssemblyModelSpec sheet(int32_t nx, int32_t ny, bool isolated = false) {
  test::AssemblyModelSpec s;
  const int32_t off = isolated ? 1 : 0;
  if (isolated) s.coords = {9, 9, 9};
  for (int32_t j = 0; j <= ny; ++j)
    for (int32_t i = 0; i <= nx; ++i) {
      const double x = i, y = 0.8 * j;
      s.coords.insert(s.coords.end(), {x, y, 0.15 * x * x - 0.1 * x * y + 0.05 * y * y});
    }
  auto id = [&](int32_t i, int32_t j) { return off + 1 + i + (nx + 1) * j; };
  for (int32_t j = 0; j < ny; ++j)
    for (int32_t i = 0; i < nx; ++i) {
      s.elements.push_back({id(i, j), id(i + 1, j), id(i, j + 1)});
      s.elements.push_back({id(i + 1, j), id(i + 1, j + 1), id(i, j + 1)});
    }
  s.groups = {test::GroupSpec{int32_t(s.elements.size()), 8, 4}};
  return s;
}

// Model, hinges, and the structure with the hinges' couplings; NODEDOFS overrides the
// unknowns per node (node, count).
void load(const test::AssemblyModelSpec& s, int32_t threads, int32_t mxvrel,
          const std::vector<std::pair<int32_t, int32_t>>& nodeDofs = {}) {
  auto spec = s;
  spec.threads = threads;
  test::buildAssemblyModel(spec);
  const int32_t nakel = int32_t(s.elements.size());
  IDAFL(0, ifld::ElemTypeCode, nakel, 1);
  for (int32_t e = 1; e <= nakel; ++e) intField(ifld::ElemTypeCode)(e) = 8;
  vars::intVar("ELEMTYP:MEMBRN").set(1);
  for (auto v : {vars::logVar("BMFLAG"), vars::logVar("BAUSTB"), vars::logVar("FILE28")}) v.set(false);
  INTSTA();
  for (auto [node, n] : nodeDofs) intField(ifld::NodeI5)(node) = n;
  test::buildMatrixStructure();
  const int32_t neq = vars::intVar("NSYSFR").get();
  for (int32_t f : {rfld::DofR9, rfld::DofIncrDisp, rfld::DofR36, rfld::DofR41}) {
    RDAFL(0, f, neq, 1);
    for (double& v : realField(f).span()) v = 0.0;
  }
  for (int32_t e = 1; e <= nakel; ++e) realField(rfld::ElemThickness)(e) = 0.8;
  vars::realVar("BMSIGF").set(140.0);
  vars::realVar("BMZUGF").set(300.0);
  vars::realVar("EPS30").set(0.3);
  vars::realVar("CPSTAB").set(0.1);
  vars::intVar("ELGOOC").set(0);
  vars::intVar("MEMTYP").set(1);
  const arrays::IntArray typstd{arrays::arrayAt("ELEMTYP:TYPSTD")};
  typstd(8, 2) = 1, typstd(8, 3) = 4, typstd(8, 4) = 0;
  vars::intVar("MXVREL").set(mxvrel);
  vars::intVar("MXRWOK").set(100);
  vars::intVar("MXIWOK").set(1);
  vars::intVar("MXKNEL").set(3);  // fewer than the four hinge nodes: the slices grow
  vars::intVar("MXELFR").set(9);
  vars::intVar("ITEI").set(1);
  vars::intVar("ITEIK").set(1);
  Dms::word(hdr::AbortFlag) = 0;
}

// Translations of node n (through NodeDofStart) in field f.
double& dof(int32_t f, int32_t node, int32_t j) {
  return realField(f)(intField(ifld::NodeDofStart)(node) + j);
}

// Displacements that bend the sheet further, and an iteration increment.
void displace(int32_t nakkn, int32_t first = 1) {
  for (int32_t n = first; n <= nakkn; ++n) {
    const double x = realField(rfld::NodeCoords)(n, 1), y = realField(rfld::NodeCoords)(n, 2);
    dof(rfld::DofR36, n, 3) = 0.02 * x * y - 0.01 * y * y;
    dof(rfld::DofR36, n, 1) = 0.003 * y;
    dof(rfld::DofIncrDisp, n, 3) = 0.004 * x - 0.002 * y * x;
  }
}

// Two triangles over the unit square: one hinge across the edge 2-3.
void loadHinge() {
  test::AssemblyModelSpec s;
  s.elements = {{1, 2, 3}, {2, 4, 3}};
  s.coords = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
  s.groups = {test::GroupSpec{2, 8, 4}};
  load(s, 1, 2);
}

std::vector<double> values(int32_t n) {
  auto a = smemReals(n);
  return {a.begin(), a.end()};
}
std::vector<double> forces() {
  auto f = realField(rfld::DofR41).span();
  return {f.begin(), f.end()};
}

double maxRel(const std::vector<double>& a, const std::vector<double>& b) {
  double m = 0, s = 0;
  for (size_t i = 0; i < a.size(); ++i)
    m = std::max(m, std::fabs(a[i] - b[i])), s = std::max(s, std::fabs(b[i]));
  return s > 0 ? m / s : m;
}

// F + K X by the full symmetric matrix from its upper triangle.
std::vector<double> plusKx(std::vector<double> f, const std::vector<double>& k,
                           const std::vector<double>& x) {
  auto cols = smemInts(smem::SCOLS);
  auto rowi = smemInts(smem::SROWI);
  for (size_t i = 0; i + 1 < cols.size(); ++i)
    for (int32_t p = cols[i]; p < cols[i + 1]; ++p) {
      const size_t c = size_t(rowi[size_t(p - 1)] - 1);
      f[i] += k[size_t(p - 1)] * x[c];
      if (c != i) f[c] += k[size_t(p - 1)] * x[i];
    }
  return f;
}

// The same by the row-by-row loop: F(c) gains its column's terms row after row, Y(i) its
// row's terms less the diagonal's, and F(i) Y(i) last.
std::vector<double> rowByRowPlusKx(std::vector<double> f, const std::vector<double>& k,
                                   const std::vector<double>& x) {
  auto cols = smemInts(smem::SCOLS);
  auto rowi = smemInts(smem::SROWI);
  const size_t n = f.size();
  std::vector<double> y(n, 0.0);
  for (size_t i = 0; i < n; ++i)
    for (int32_t p = cols[i]; p < cols[i + 1]; ++p) {
      const size_t c = size_t(rowi[size_t(p - 1)] - 1);
      y[i] += k[size_t(p - 1)] * x[c];
      f[c] += k[size_t(p - 1)] * x[i];
    }
  for (size_t i = 0; i < n; ++i)
    if (cols[i + 1] > cols[i] && size_t(rowi[size_t(cols[i] - 1)] - 1) == i)
      y[i] -= k[size_t(cols[i] - 1)] * x[i];
  for (size_t i = 0; i < n; ++i) f[i] += y[i];
  return f;
}

std::vector<double> positions() {
  std::vector<double> x(size_t(vars::intVar("NSYSFR").get()), 0.0);
  for (int32_t n = 1; n <= vars::intVar("NAKKN").get(); ++n) {
    const int32_t d = intField(ifld::NodeDofStart)(n), m = intField(ifld::NodeDofStart)(n + 1) - d;
    for (int32_t j = 1; j <= std::min(m, 3); ++j)
      x[size_t(d + j - 1)] = realField(rfld::NodeCoords)(n, j) +
                             (realField(rfld::DofR36)(d + j) + realField(rfld::DofIncrDisp)(d + j));
  }
  return x;
}

size_t g_failBytes = 0;
void* failingAllocate(size_t bytes) {
  if (bytes == g_failBytes) {
    g_failBytes = 0;
    return nullptr;
  }
  return std::malloc(bytes);
}

class StabAssembly : public ::testing::Test {
 protected:
  void TearDown() override {
    setSolverMemory({});
    Dms::word(hdr::AbortFlag) = 0;
    setIstop(false);
  }
  test::UnitFile listing_{96, "stabasm", "stab.out"};
};

}  // namespace

TEST_F(StabAssembly, BufferedBuildEqualsTheImmediateOneThreadBuild) {
  load(sheet(5, 4), 1, 3);
  const int32_t nakkn = vars::intVar("NAKKN").get();
  ASSERT_GT(vars::intVar("NSTAEL").get(), 20);
  displace(nakkn);
  AUFSTA(1);
  ASSERT_EQ(Dms::word(hdr::AbortFlag), 0);
  const auto k1 = values(smem::SYSMKB), keep1 = values(smem::SYSMST);
  EXPECT_GT(*std::max_element(k1.begin(), k1.end()), 0.0);
  for (int32_t threads : {2, 3}) {
    SCOPED_TRACE(threads);
    load(sheet(5, 4), threads, 3);
    displace(nakkn);
    AUFSTA(1);
    ASSERT_EQ(Dms::word(hdr::AbortFlag), 0);
    EXPECT_LE(maxRel(values(smem::SYSMKB), k1), 1e-14);
    EXPECT_LE(maxRel(values(smem::SYSMST), keep1), 1e-14);
    EXPECT_FALSE(vars::logVar("BAUSTB").get());
  }
}

TEST_F(StabAssembly, BuildAndRecoveryGiveTheSameBytesOnAnyTeam) {
  // HELD: a slot array held before the build with room for that many blocks of 16 hinges
  // (90 values each), so the team buffers a few blocks at a time.
  struct Case {
    int32_t threads, held;
  };
  std::vector<double> k1, keep1, f1;
  for (const Case c : {Case{1, 0}, Case{2, 0}, Case{3, 0}, Case{8, 0}, Case{3, 13}, Case{8, 40}}) {
    const int32_t threads = c.threads;
    SCOPED_TRACE(threads);
    SCOPED_TRACE(c.held);
    load(sheet(40, 30), threads, 16);
    ASSERT_GT(int64_t(smemInts(smem::SROWI).size()), 32768);  // the product forks
    ASSERT_GT(vars::intVar("NSTAEL").get(), 16 * 3 * c.held);
    displace(vars::intVar("NAKKN").get());
    if (c.held > 0) EXRMEM(int64_t(c.held) * 90 * 16);
    AUFSTA(1);
    ASSERT_EQ(Dms::word(hdr::AbortFlag), 0);
    vars::intVar("ITEI").set(2);
    // The solver's values in SYSMKB: the recovery puts the kept matrix back.
    for (double& v : smemReals(smem::SYSMKB)) v = 7.0;
    AUFSTA(2);
    ASSERT_EQ(Dms::word(hdr::AbortFlag), 0);
    {
      const int32_t lenrow = vars::intVar("LENROW").get();
      const auto k = values(smem::SYSMKB), keep = values(smem::SYSMST);
      EXPECT_TRUE(std::equal(k.begin(), k.begin() + lenrow, keep.begin()));
    }
    if (threads == 1) {
      k1 = values(smem::SYSMKB), keep1 = values(smem::SYSMST), f1 = forces();
      const int32_t lenrow = vars::intVar("LENROW").get();
      const std::vector<double> k(keep1.begin(), keep1.begin() + lenrow),
          r(keep1.begin() + lenrow, keep1.end());
      EXPECT_EQ(f1, rowByRowPlusKx(r, k, positions()));
      EXPECT_LE(maxRel(f1, plusKx(r, k, positions())), 1e-9);
      continue;
    }
    EXPECT_EQ(values(smem::SYSMKB), k1);
    EXPECT_EQ(values(smem::SYSMST), keep1);
    EXPECT_EQ(forces(), f1);
  }
}

TEST_F(StabAssembly, RecoveryAfterABuildGivesRPlusKx) {
  load(sheet(4, 3), 2, 2);
  const int32_t nakkn = vars::intVar("NAKKN").get(), n = vars::intVar("NSYSFR").get(),
                lenrow = vars::intVar("LENROW").get();
  // At the reference positions with no displacement every hinge has its curvature.
  vars::logVar("BAUSTB").set(true);
  AUFSTA(2);
  for (double f : forces()) EXPECT_NEAR(f, 0.0, 1e-8);
  displace(nakkn);
  vars::logVar("BAUSTB").set(true);
  AUFSTA(1);
  const auto keep = values(smem::SYSMST);
  const std::vector<double> k(keep.begin(), keep.begin() + lenrow), r(keep.begin() + lenrow, keep.end());
  ASSERT_EQ(int32_t(r.size()), n);
  vars::intVar("ITEI").set(2);
  AUFSTA(2);
  const auto ref = plusKx(r, k, positions());
  EXPECT_LE(maxRel(forces(), ref), 1e-13);
  EXPECT_EQ(values(smem::SYSMKB), k);
  // The forces of a build in the recovery are the same.
  vars::logVar("BAUSTB").set(true);
  AUFSTA(2);
  EXPECT_LE(maxRel(forces(), ref), 1e-13);
  // Full rows give the same forces.
  load(sheet(4, 3), 1, 2);
  vars::intVar("LSSODU").set(2);
  test::buildMatrixStructure();
  displace(nakkn);
  vars::logVar("BAUSTB").set(true);
  AUFSTA(1);
  vars::intVar("ITEI").set(2);
  AUFSTA(2);
  EXPECT_LE(maxRel(forces(), ref), 1e-12);
}

TEST_F(StabAssembly, KeptCopyOnUnit28GivesIdenticalResults) {
  load(sheet(4, 3), 2, 2);
  displace(vars::intVar("NAKKN").get());
  AUFSTA(1);
  const auto k = values(smem::SYSMKB);
  vars::intVar("ITEI").set(2);
  AUFSTA(2);
  const auto f = forces();
  // SYSMST cannot be had: the unit holds the copy.
  test::TempDir dir("stab28");
  rio::OpenSpec os;
  os.unit = 28;
  os.file = (dir / "job.t28").string();
  os.status = rio::Status::Replace;
  os.form = rio::Form::Unformatted;
  ASSERT_EQ(rio::open(os), 0);
  g_failBytes = size_t(vars::intVar("LENROW").get() + vars::intVar("NSYSFR").get()) * sizeof(double);
  setSolverMemory({failingAllocate, nullptr});
  vars::intVar("ITEI").set(1);
  AUFSTA(1);
  ASSERT_EQ(Dms::word(hdr::AbortFlag), 0);
  EXPECT_TRUE(vars::logVar("FILE28").get());
  EXPECT_EQ(smemControl().length[smem::SYSMST], 0);
  EXPECT_EQ(values(smem::SYSMKB), k);
  vars::intVar("ITEI").set(2);
  for (int pass = 0; pass < 2; ++pass) {
    auto a = smemReals(smem::SYSMKB);
    std::fill(a.begin(), a.end(), 0.0);
    AUFSTA(1);  // only the first record
    EXPECT_EQ(values(smem::SYSMKB), k);
    AUFSTA(2);  // both, from the start again
    EXPECT_EQ(forces(), f);
  }
  rio::close(28, false);
}

TEST_F(StabAssembly, AChangedStructureWithoutABuildIsError41) {
  load(sheet(2, 2), 1, 2);
  AUFSTA(1);
  vars::intVar("ITEI").set(2);
  vars::intVar("LENROW").set(vars::intVar("LENROW").get() - 1);
  test::MessageFile msg;
  test::StopCapture cap;
  EXPECT_EQ(test::stopStatusOf([] { AUFSTA(1); }), 6);
  EXPECT_NE(msg.text().find(" Internal error : FILE28"), std::string::npos) << msg.text();
  EXPECT_NE(msg.text().find("<AUFSTA>"), std::string::npos);
}

TEST_F(StabAssembly, ForcesFollowTheUnknownsOfEachNode) {
  // The plain mesh, and the same mesh with an isolated node of no unknowns in front and
  // nodes of five unknowns: every node's translations get the same forces.
  load(sheet(3, 2), 1, 2);
  const int32_t nakkn = vars::intVar("NAKKN").get();
  displace(nakkn);
  vars::logVar("BAUSTB").set(true);
  AUFSTA(2);
  std::vector<double> ref;
  for (int32_t node = 1; node <= nakkn; ++node)
    for (int32_t j = 1; j <= 3; ++j) ref.push_back(dof(rfld::DofR41, node, j));
  load(sheet(3, 2, true), 1, 2, {{1, 0}, {3, 5}, {7, 5}});
  ASSERT_EQ(vars::intVar("NSYSFR").get(), 3 * nakkn + 4);
  displace(nakkn + 1, 2);
  for (int32_t node : {3, 7}) dof(rfld::DofR36, node, 4) = 7.0, dof(rfld::DofIncrDisp, node, 5) = -3.0;
  vars::logVar("BAUSTB").set(true);
  AUFSTA(2);
  std::vector<double> got;
  for (int32_t node = 2; node <= nakkn + 1; ++node)
    for (int32_t j = 1; j <= 3; ++j) got.push_back(dof(rfld::DofR41, node, j));
  EXPECT_LE(maxRel(got, ref), 1e-12);
  for (int32_t node : {3, 7})
    for (int32_t j = 4; j <= 5; ++j) EXPECT_EQ(dof(rfld::DofR41, node, j), 0.0);
}

TEST_F(StabAssembly, FoldedElementsMoveAndDegenerateOnesGetWingSprings) {
  // Two triangles; folding the second over the first by more than 100 degrees.
  loadHinge();
  ASSERT_EQ(vars::intVar("NSTAEL").get(), 1);
  // Node 4 rotated about the edge 2-3 by 120 degrees.
  const double c = std::cos(2 * M_PI / 3), sn = std::sin(2 * M_PI / 3);
  // Edge midpoint m = (0.5, 0.5, 0), in-plane arm from m to node 4: (0.5, 0.5, 0).
  dof(rfld::DofR36, 4, 1) = 0.5 * c - 0.5, dof(rfld::DofR36, 4, 2) = 0.5 * c - 0.5;
  dof(rfld::DofR36, 4, 3) = std::sqrt(0.5) * sn;
  test::MessageFile msg;
  vars::intVar("MEMTYP").set(0);
  AUFSTA(1);
  EXPECT_EQ(vars::intVar("NSTDEG").get(), 1);
  EXPECT_NE(
      listing_.text().find(" ANZAHL DER DEGENERIERTEN STABI-ELEMENTE IM AKTUELLEN SCHRITT:             1"),
      std::string::npos)
      << listing_.text();
  // Only the wing spring between nodes 1 and 4; no vector part.
  const auto k = values(smem::SYSMKB);
  for (double v : k) EXPECT_TRUE(std::isfinite(v));
  EXPECT_GT(*std::max_element(k.begin(), k.end()), 1.0);
  const auto keep = values(smem::SYSMST);
  for (size_t i = k.size(); i < keep.size(); ++i) EXPECT_EQ(keep[i], 0.0);
  auto cols = smemInts(smem::SCOLS);
  auto rowi = smemInts(smem::SROWI);
  const int32_t d2 = intField(ifld::NodeDofStart)(2);
  for (int32_t p = cols[size_t(d2)]; p < cols[size_t(d2 + 3)]; ++p) EXPECT_EQ(k[size_t(p - 1)], 0.0) << p;
  (void)rowi;
  // The next call finds nothing new and prints nothing more.
  vars::intVar("ITEI").set(2);
  const std::string before = listing_.text();
  AUFSTA(1);
  EXPECT_EQ(listing_.text(), before);
  // Unfolded again: the spring has no direction and is left out with a warning.
  for (int32_t j = 1; j <= 3; ++j) dof(rfld::DofR36, 4, j) = 0.0;
  vars::logVar("BAUSTB").set(true);
  AUFSTA(1);
  for (double v : values(smem::SYSMKB)) EXPECT_EQ(v, 0.0);
  EXPECT_NE(msg.text().find("STABI-ELEMENTE OHNE ENDLICHE GEOMETRIE"), std::string::npos) << msg.text();
}

TEST_F(StabAssembly, HingeOfNoHeightIsLeftOutWithAWarning) {
  test::AssemblyModelSpec s;
  s.elements = {{1, 2, 3}, {2, 4, 3}, {2, 5, 4}};
  s.coords = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0, 2, 0, 0};
  s.groups = {test::GroupSpec{3, 8, 4}};
  load(s, 1, 2);
  ASSERT_EQ(vars::intVar("NSTAEL").get(), 2);
  // Node 3 moved onto the line through 2 and 4: triangle 2 4 3 loses its height.
  dof(rfld::DofR36, 3, 1) = 1.0, dof(rfld::DofR36, 3, 2) = -0.5;
  test::MessageFile msg;
  AUFSTA(1);
  for (double v : values(smem::SYSMKB)) EXPECT_TRUE(std::isfinite(v));
  for (double v : values(smem::SYSMST)) EXPECT_TRUE(std::isfinite(v));
  EXPECT_NE(msg.text().find("STABI-ELEMENTE OHNE ENDLICHE GEOMETRIE"), std::string::npos) << msg.text();
}

TEST_F(StabAssembly, AssemblyAndRecoveryStartFromTheStabilisation) {
  ScopedElementFamily fam("ITRIA1", test::syntheticFamily(9));
  const auto spec = sheet(3, 2);
  load(spec, 2, 4);
  // The element loops' work sizes of the model.
  vars::intVar("MXRWOK").set(600);
  vars::intVar("MXIWOK").set(20);
  vars::intVar("MXKNEL").set(20);
  displace(vars::intVar("NAKKN").get());
  vars::logVar("AUFFLA").set(true);
  vars::logVar("LGETAD").set(true);
  vars::logVar("ASSINO").set(false);
  vars::intVar("OPTASS").set(1);
  vars::intVar("MOOFA").set(0);
  vars::realVar("DIAS1").set(0.0);
  vars::realVar("DZEIT").set(0.5);
  AUFSTA(1);
  const auto keep = values(smem::SYSMST);
  const int32_t lenrow = vars::intVar("LENROW").get();
  const std::vector<double> k(keep.begin(), keep.begin() + lenrow), r(keep.begin() + lenrow, keep.end());
  vars::intVar("ITEI").set(2);
  AUFBAU();
  ASSERT_EQ(Dms::word(hdr::AbortFlag), 0);
  auto ref = test::serialSyntheticMatrix(spec);
  for (size_t i = 0; i < ref.size(); ++i) ref[i] += k[i];
  EXPECT_LE(maxRel(values(smem::SYSMKB), ref), 1e-13);
  NACHLA();
  ASSERT_EQ(Dms::word(hdr::AbortFlag), 0);
  auto f = plusKx(r, k, positions());
  const auto re = test::serialSyntheticResidual(spec);
  for (size_t i = 0; i < f.size(); ++i) f[i] += re[i];
  EXPECT_LE(maxRel(forces(), f), 1e-12);
}

TEST_F(StabAssembly, ManyFoldedElementsMoveInScanOrderOnAnyTeam) {
  // A sheet crumpled by random heights: many hinges fold at once, the last active ones too.
  std::vector<std::vector<std::vector<int32_t>>> order;
  for (int32_t threads : {1, 4}) {
    SCOPED_TRACE(threads);
    load(sheet(14, 10), 1, 8);
    const int32_t nstael = vars::intVar("NSTAEL").get(), nakkn = vars::intVar("NAKKN").get();
    ASSERT_GT(nstael, 300);
    uint32_t seed = 12345;
    for (int32_t n = 1; n <= nakkn; ++n) {
      seed = seed * 1664525u + 1013904223u;
      dof(rfld::DofR36, n, 3) = 8.0 * (double(seed >> 8) / double(1u << 24) - 0.5);
    }
    auto sn = intField(ifld::StabElemNodes);
    auto sp = intField(ifld::StabI181);
    auto row = [&](int32_t e) {
      return std::vector<int32_t>{sn(e, 1), sn(e, 2), sn(e, 3), sn(e, 4), sp(e, 1), sp(e, 2)};
    };
    std::vector<std::vector<int32_t>> before;
    for (int32_t e = 1; e <= nstael; ++e) before.push_back(row(e));
    omp_set_num_threads(threads);
    STBCHK();
    omp_set_num_threads(omp_get_num_procs());
    const int32_t ndeg = vars::intVar("NSTDEG").get();
    EXPECT_GT(ndeg, 10);
    EXPECT_LT(ndeg, nstael / 2);
    auto cosine = [&](int32_t e) {
      double p[4][3];
      for (int32_t j = 0; j < 4; ++j)
        for (int32_t k = 0; k < 3; ++k)
          p[j][k] = realField(rfld::NodeCoords)(sn(e, j + 1), k + 1) + dof(rfld::DofR36, sn(e, j + 1), k + 1);
      return stabNormalCosine(p[0], p[1], p[2], p[3]);
    };
    std::vector<std::vector<int32_t>> after;
    for (int32_t e = 1; e <= nstael; ++e) {
      if (e <= nstael - ndeg)
        EXPECT_GE(cosine(e), -0.173648) << e;
      else
        EXPECT_LT(cosine(e), -0.173648) << e;
      after.push_back(row(e));
    }
    auto sorted = [](auto v) {
      std::sort(v.begin(), v.end());
      return v;
    };
    EXPECT_EQ(sorted(after), sorted(before));
    EXPECT_NE(listing_.text().find(" ANZAHL DER DEGENERIERTEN STABI-ELEMENTE IM AKTUELLEN SCHRITT:      " +
                                   std::string(8 - std::to_string(ndeg).size(), ' ') + std::to_string(ndeg)),
              std::string::npos);
    order.push_back(after);
  }
  EXPECT_EQ(order[0], order[1]);
}

TEST_F(StabAssembly, FoldTestSeesPositionsChangedSinceTheLastOne) {
  // A first test folds nothing; then the start displacements or the coordinates fold the
  // hinge of node 4 over the edge 2-3, and the next test of the same increment moves it.
  struct Case {
    const char* name;
    int32_t field;  // 0: coordinates
  };
  for (const Case& c : {Case{"start displacements", rfld::DofR36}, Case{"coordinates", 0}}) {
    SCOPED_TRACE(c.name);
    loadHinge();
    ASSERT_EQ(vars::intVar("NSTAEL").get(), 1);
    STBCHK();
    STBCHK();
    EXPECT_EQ(vars::intVar("NSTDEG").get(), 0);
    const double co = std::cos(2 * M_PI / 3), si = std::sin(2 * M_PI / 3);
    const double to[3] = {0.5 + 0.5 * co, 0.5 + 0.5 * co, std::sqrt(0.5) * si};
    for (int32_t j = 1; j <= 3; ++j) {
      if (c.field == 0)
        realField(rfld::NodeCoords)(4, j) = to[j - 1];
      else
        dof(c.field, 4, j) = to[j - 1] - realField(rfld::NodeCoords)(4, j);
    }
    STBCHK();
    EXPECT_EQ(vars::intVar("NSTDEG").get(), 1);
  }
}
