// The strip drawing with a refinement in its drawing block (the regression case
// rezone_strip, its whole run W): the job runs whole, every increment with its own time step; and its
// last rezoning step again in this process from the back-up dump the job wrote at that
// increment's start, with the system's own refinement, new net and state transfer: every
// element that criterion 1 marks on the dump's positions (computed here) is split, no
// split element lies wholly outside the drawn region, and the sum of area times thickness
// over the sheet is that of the dump.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/rezoning/bisection.h"
#include "Driver/rezoning/new_net.h"
#include "Driver/rezoning/rezoning_control.h"
#include "Driver/rezoning/rezoning_doubles.h"
#include "Driver/rezoning/state_transfer.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/rezoning.h"
#include "support/point_text.h"
#include "support/result_reading.h"
#include "support/run_binary.h"
#include "support/unit_files.h"

using namespace kovran;
using namespace kovran::rez;
using namespace kovran::test;

namespace {

class Job {
 public:
  static Job& get() {
    static Job job;
    return job;
  }
  int status = -1;
  std::string out;
  std::string dump() const { return (dir_ / "W.t72").string(); }

 private:
  Job() {
    dir_.copyFrom(std::filesystem::path(KOVRAN_SOURCE_DIR) / "examples" / "strip");
    dir_.copyFrom(fixtureDir("shell_forming") / "input");
    dir_.copyFrom(fixtureDir("rezone_strip") / "input");
    status = runKovran(dir_.path(), {"-j", "tri", "-o", "W", "-c", "1"}, {{"OMP_NUM_THREADS", "1"}}).status;
    out = dir_.read("W.out");
  }
  TempDir dir_{"rezstrip"};
};

using Vec = std::array<double, 3>;

// Mid-surface points of every element (corner and face node), current positions.
std::vector<std::array<Vec, 3>> triangles() {
  const std::vector<Vec> x = currentPositions();
  const FieldView<int32_t> nodes = intField(ifld::ElemNodes);
  std::vector<std::array<Vec, 3>> t(size_t(var::NAKEL.get()));
  for (int32_t e = 1; e <= var::NAKEL; ++e)
    for (int c = 0; c < 3; ++c)
      for (int j = 0; j < 3; ++j)
        t[size_t(e - 1)][size_t(c)][size_t(j)] =
            0.5 * (x[size_t(nodes(e, c + 1) - 1)][size_t(j)] + x[size_t(nodes(e, c + 4) - 1)][size_t(j)]);
  return t;
}

Vec cross(const Vec& a, const Vec& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
Vec minus(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double norm(const Vec& a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }

double volume() {
  double v = 0.0;
  const auto t = triangles();
  for (size_t e = 0; e < t.size(); ++e)
    v += 0.5 * norm(cross(minus(t[e][1], t[e][0]), minus(t[e][2], t[e][0]))) *
         realField(rfld::ElemThickness)(int64_t(e + 1));
  return v;
}

// Criterion 1: elements sharing a node whose unit normals enclose more than LIMIT
// degrees, both marked; then no element with a side shorter than SIDE.
std::set<int32_t> curvatureMarks(double limit, double side) {
  const auto t = triangles();
  std::vector<Vec> n;
  for (const auto& p : t) {
    Vec c = cross(minus(p[1], p[0]), minus(p[2], p[0]));
    const double l = norm(c);
    n.push_back({c[0] / l, c[1] / l, c[2] / l});
  }
  const FieldView<int32_t> nodes = intField(ifld::ElemNodes);
  std::set<int32_t> marks;
  const double c = std::cos(limit * M_PI / 180.0);
  for (int32_t a = 1; a <= var::NAKEL; ++a)
    for (int32_t b = a + 1; b <= var::NAKEL; ++b) {
      bool shared = false;
      for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) shared = shared || nodes(a, i) == nodes(b, j);
      const Vec& p = n[size_t(a - 1)];
      const Vec& q = n[size_t(b - 1)];
      if (shared && p[0] * q[0] + p[1] * q[1] + p[2] * q[2] < c) marks.insert(a), marks.insert(b);
    }
  for (auto it = marks.begin(); it != marks.end();) {
    const auto& p = t[size_t(*it - 1)];
    const double s = std::min({norm(minus(p[1], p[0])), norm(minus(p[2], p[1])), norm(minus(p[0], p[2]))});
    it = s < side ? marks.erase(it) : std::next(it);
  }
  return marks;
}

TEST(RezoneStripJob, EveryIncrementConvergesWithItsOwnTimeStep) {
  const Job& job = Job::get();
  ASSERT_EQ(job.status, 0) << job.out.substr(job.out.size() > 3000 ? job.out.size() - 3000 : 0);
  for (int inc = 2; inc <= 9; ++inc) {
    const std::string head = " ZEITSCHRITT IM INKREMENT" + std::string(31 - std::to_string(inc).size(), ' ') +
                             std::to_string(inc) + " :  2.500000E-01";
    EXPECT_NE(job.out.find(head), std::string::npos) << inc;
    EXPECT_EQ(job.out.find(head), job.out.rfind(head)) << "increment " << inc << " repeated";
  }
  for (const char* step : {"       7 :      180/     234", "       8 :      234/     268", "       9 :      268/     340"})
    EXPECT_NE(job.out.find(" ELEMENTANZAHL VOR / NACH DER NETZANPASSUNG     " + std::string(step)), std::string::npos)
        << step;
}

TEST(RezoneStripJob, TheLastStepAgainFromItsBackUpDump) {
  const Job& job = Job::get();
  ASSERT_EQ(job.status, 0);
  std::string why;
  ASSERT_TRUE(pointText(job.dump(), why)) << why;
  ASSERT_EQ(var::NAKEL.get(), 268);
  UnitFile listing(96, "rezstriplst", "listing.out");
  MessageFile msg("rezstripmsg");
  const int32_t nel = var::NAKEL;
  const std::vector<int32_t> before(intField(ifld::ElemNodes).span().begin(), intField(ifld::ElemNodes).span().end());
  const auto corners = triangles();
  const std::set<int32_t> marked = curvatureMarks(1.0, 1.0);
  ASSERT_FALSE(marked.empty());
  const double v0 = volume();
  ServiceCalls rec;
  RezoningServices s = rec.recording();
  s.refine = [](int32_t n, int32_t& result, bool& err) { REZREF(n, result, err); };
  s.buildMesh = [](bool pass) { REZVOL(pass); };
  s.transfer = [](bool pass) { REZINT(pass); };
  bool rezfla = false, coarsen = false, refine = true;
  REZMOD(rezfla, coarsen, refine, s);
  ASSERT_TRUE(rezfla) << listing.text() << msg.text();
  EXPECT_EQ(var::NAKEL.get(), 340) << "as the job's step";
  // One body: the old elements keep their numbers, a split one its place with new corners.
  std::set<int32_t> split;
  const FieldView<int32_t> nodes = intField(ifld::ElemNodes);
  for (int32_t e = 1; e <= nel; ++e)
    for (int c = 1; c <= 6; ++c)
      if (nodes(e, c) != before[size_t((c - 1) * nel + e - 1)]) split.insert(e);
  for (const int32_t e : marked) EXPECT_TRUE(split.count(e)) << "marked element " << e << " not split";
  for (const int32_t e : split) {
    double lo = 1e30, hi = -1e30;
    for (const Vec& p : corners[size_t(e - 1)]) lo = std::min(lo, p[0]), hi = std::max(hi, p[0]);
    EXPECT_TRUE(hi >= 4.0 && lo <= 34.0) << "element " << e << " at x " << lo << " .. " << hi;
  }
  EXPECT_NEAR(volume(), v0, 1e-12 * v0);
}

}  // namespace
