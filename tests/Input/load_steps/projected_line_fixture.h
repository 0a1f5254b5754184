// Load-step readers on projected lines read from their geometry file by the job input:
// the job and output names in a temporary folder, projected lines switched on, a new
// start (INKI 0) in block 3.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "Input/job/job_input.h"
#include "Input/load_steps/load_step_fixture.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/named_variable.h"

namespace kovran::test {

// One projected line: its name and its points (x, y, z), joined in order; CLOSED adds
// the element from the last point back to the first.
struct Line {
  std::string name;
  std::vector<std::array<double, 3>> points;
  bool closed = false;
};
inline std::string lineBlock(const Line& l) {
  std::string t = "BEGIN " + l.name + "\nCOORDINATES\n" + std::to_string(l.points.size()) + "\nLISTED\n";
  for (size_t i = 0; i < l.points.size(); ++i)
    t += std::to_string(i + 1) + " " + std::to_string(l.points[i][0]) + " " + std::to_string(l.points[i][1]) + " " +
         std::to_string(l.points[i][2]) + "\n";
  const size_t n = l.points.size() - (l.closed ? 0 : 1);
  t += "CONNECTIVITIES\n" + std::to_string(n) + "\nLISTED\n";
  for (size_t i = 1; i <= n; ++i)
    t += std::to_string(i) + " 0 " + std::to_string(i) + " " + std::to_string(i % l.points.size() + 1) + "\n";
  return t + "END\n";
}

class ProjectedLineTest : public LoadStepTest {
 protected:
  void SetUp() override {
    LoadStepTest::SetUp();
    const std::string base = (jobDir / "t").string();
    arrays::TextArray{arrays::arrayAt("JOBINFO:JOBNAM")}.set(1, base);
    arrays::TextArray{arrays::arrayAt("JOBINFO:OUTNAM")}.set(1, base);
    std::filesystem::create_directory(jobDir / "t.erg");
    vars::intVar("GLSTEUR:MOOSI").set(1);
    vars::intVar("INCITER:INKI").set(0);
    vars::intVar("INCITER:AKBLO").set(3);
  }
  void lines(const std::vector<Line>& ls, const std::string& polygons = "") {
    std::string t = "GEOMETRY OF PROJECTED LINES\n";
    for (const Line& l : ls) t += lineBlock(l);
    jobDir.write("t.t53", t);
    INPPRJ(96, 0);
    if (!polygons.empty()) {
      jobDir.write("t.t56", "GEOMETRY OF POLYGON\n" + polygons);
      INPT56();
    }
  }
  // A straight line along x of N elements of length 1.
  static Line straight(const std::string& name, int n, double y = 0.0) {
    Line l{name, {}};
    for (int i = 0; i <= n; ++i) l.points.push_back({double(i), y, 0.0});
    return l;
  }
};

}  // namespace kovran::test
