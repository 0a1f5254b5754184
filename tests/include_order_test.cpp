// Which folder of src/ may include which. The foundation is one-way, datamanagement <-
// messages <- Dafeld, and every subsystem may include it; between the subsystems only
// the edges of kEdges are allowed:
//   main -> startup -> {Driver, ElementLoops, Element, Input, Model, Output, Solver, SystemArrays}
//   Driver -> {ElementLoops, Element, Input, Output, Solver, Model, SystemArrays}
//   Output -> {ElementLoops, Element, Model, SystemArrays}
//   ElementLoops -> {Element, Input, Model, Solver, SystemArrays}
//   Input, Element -> Model;  Solver -> SystemArrays
// A folder of src/ that is not in the table has no edges until it is added. Inside
// src/Driver and src/Output the sub-folders are ordered the same way (kSubEdges), the
// increment loop at the top of the Driver, the derived results at the bottom of the
// output (they include no writer):
//   Driver:  trimming -> rezoning -> increment -> assembly -> constraints -> contact -> equations
//   Output:  {results, evaluation} -> derived
// a sub-folder may include those below it (the output's results and evaluation each other).
// Files outside src/ (tests, benchmarks, fuzz targets) may include anything.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

const std::map<std::string, int> kFoundation = {{"datamanagement", 0}, {"messages", 1}, {"Dafeld", 2}};

const std::map<std::string, std::set<std::string>> kEdges = {
    {"main", {"startup"}},
    {"startup", {"Driver", "ElementLoops", "Element", "Input", "Model", "Output", "Solver", "SystemArrays"}},
    {"Driver", {"ElementLoops", "Element", "Input", "Output", "Solver", "Model", "SystemArrays"}},
    {"Input", {"Model"}},
    {"Output", {"ElementLoops", "Element", "Model", "SystemArrays"}},
    {"ElementLoops", {"Element", "Input", "Model", "Solver", "SystemArrays"}},
    {"Element", {"Model"}},
    {"Solver", {"SystemArrays"}},
    {"Model", {}},
    {"SystemArrays", {}},
};

using EdgeTable = std::map<std::string, std::set<std::string>>;
const std::map<std::string, EdgeTable> kSubEdges = {
    {"Driver",
     {
         {"trimming", {"rezoning", "increment", "assembly", "constraints", "contact", "equations"}},
         {"rezoning", {"increment", "assembly", "constraints", "contact", "equations"}},
         {"increment", {"assembly", "constraints", "contact", "equations"}},
         {"assembly", {"constraints", "contact", "equations"}},
         {"constraints", {"contact", "equations"}},
         {"contact", {"equations"}},
         {"equations", {}},
     }},
    {"Output",
     {
         // The result output starts the report, the report reads the result records.
         {"evaluation", {"results", "derived"}},
         {"results", {"evaluation", "derived"}},
         {"derived", {}},
     }},
};

// Whether FILE (a path from the repository root, "src/Input/job/tool_file.cpp") may
// include the header TARGET ("Model/element_group.h", or a folder of src/ alone).
bool includeAllowed(const fs::path& file, const fs::path& header) {
  auto part = file.begin();
  if (part == file.end() || *part != "src" || ++part == file.end()) return true;
  const std::string from = part->string();
  const std::string target = header.begin()->string();
  if (from == target) {
    const auto table = kSubEdges.find(from);
    if (table == kSubEdges.end()) return true;
    // Between the sub-folders: the same folder or an edge of the folder's table.
    auto fromSub = std::next(part), toSub = std::next(header.begin());
    if (fromSub == file.end() || std::next(fromSub) == file.end() || toSub == header.end() ||
        std::next(toSub) == header.end() || *fromSub == *toSub)
      return true;
    const auto edges = table->second.find(fromSub->string());
    return edges != table->second.end() && edges->second.count(toSub->string()) > 0;
  }
  const auto fromBase = kFoundation.find(from), toBase = kFoundation.find(target);
  if (fromBase != kFoundation.end()) return toBase != kFoundation.end() && toBase->second < fromBase->second;
  const auto edges = kEdges.find(from);
  if (edges == kEdges.end()) return false;
  return toBase != kFoundation.end() || edges->second.count(target) > 0;
}

TEST(IncludeOrder, AllowedAndForbiddenEdges) {
  struct Case {
    const char* file;
    const char* target;
    bool allowed;
  };
  const Case cases[] = {
      {"src/Input/job/tool_file.cpp", "Model", true},
      {"src/Input/job/tool_file.cpp", "Driver", false},
      {"src/Input/job/tool_file.cpp", "Input", true},
      {"src/Output/results/restart_input.cpp", "SystemArrays", true},
      {"src/Solver/conjugate_gradients.cpp", "Model", false},
      {"src/Element/hexa8/hexa8_geometry.cpp", "Driver", false},
      {"src/startup/startup_sequence.cpp", "SystemArrays", true},
      {"src/main/main.cpp", "Driver", false},
      {"src/Model/setup_actions.cpp", "messages", true},
      {"src/Dafeld/data_fields.cpp", "messages", true},
      {"src/messages/card_reader.cpp", "Dafeld", false},
      {"src/datamanagement/unit_table.cpp", "Model", false},
      {"src/Rezoning/criteria.cpp", "datamanagement", false},
      {"tests/Input/job/tool_file_test.cpp", "Driver", true},
      {"src/startup/startup_sequence.cpp", "Model/setup_actions.h", true},
      // Between the Driver's sub-folders: downwards only.
      {"src/ElementLoops/element_loops.h", "Driver/increment/increment_iterations.h", false},
      {"src/Driver/increment/increment_phases.cpp", "ElementLoops/element_loops.h", true},
      {"src/Driver/equations/element_sort.cpp", "Driver/assembly/recovery.h", false},
      {"src/Driver/assembly/recovery.cpp", "Driver/equations/multiplier_fields.h", true},
      {"src/Driver/contact/initial_motion.cpp", "Driver/increment/increment_iterations.h", false},
      {"src/Driver/contact/tool_step.cpp", "Driver/contact/tool_distance.h", true},
      // A sub-folder not in its table has no edges until it is added.
      {"src/Driver/welding/seams.cpp", "Driver/equations/element_sort.h", false},
      {"src/Driver/trimming/cut_analysis.cpp", "Driver/rezoning/mesh_view.h", true},
      {"src/Driver/rezoning/mesh_view.cpp", "Driver/trimming/geometry.h", false},
      {"src/Driver/rezoning/criteria.cpp", "Driver/equations/element_sort.h", true},
      {"src/Driver/increment/increment_start.cpp", "Driver/rezoning/criteria.h", false},
      {"src/ElementLoops/element_loops.cpp", "Model/element_group.h", true},
      {"src/ElementLoops/element_gather.cpp", "Output/results/result_output.h", false},
      {"src/Element/hexa8/hexa8_nonlinear.cpp", "ElementLoops/element_loops.h", false},
      // The derived results below the writers; they include no writer.
      {"src/Output/results/result_output.cpp", "Output/derived/thinning_values.h", true},
      {"src/Output/derived/thinning_values.cpp", "Output/results/result_output.h", false},
      {"src/Output/derived/principal_values.cpp", "ElementLoops/element_loops.h", true},
      {"src/Output/derived/log_strains.cpp", "Driver/increment/increment_iterations.h", false},
  };
  for (const Case& c : cases) EXPECT_EQ(includeAllowed(c.file, c.target), c.allowed) << c.file << " -> " << c.target;
}

TEST(IncludeOrder, EveryIncludeUnderSrcIsAnAllowedEdge) {
  const fs::path root = KOVRAN_SOURCE_DIR;
  const fs::path src = root / "src";
  ASSERT_TRUE(fs::is_directory(src)) << src;
  const std::regex include(R"re(^\s*#\s*include\s*"([^"/]+/[^"]+)")re");
  int files = 0;
  for (const auto& e : fs::recursive_directory_iterator(src)) {
    if (!e.is_regular_file()) continue;
    const std::string ext = e.path().extension().string();
    if (ext != ".cpp" && ext != ".h") continue;
    ++files;
    const fs::path rel = fs::relative(e.path(), root);
    std::ifstream in(e.path());
    int lineNo = 0;
    for (std::string line; std::getline(in, line);) {
      ++lineNo;
      std::smatch m;
      if (!std::regex_search(line, m, include) || includeAllowed(rel, m[1].str())) continue;
      ADD_FAILURE() << rel.generic_string() << ":" << lineNo << ": #include \"" << m[1].str() << "\" ("
                    << fs::path(rel).parent_path().generic_string() << " may not include it)";
    }
  }
  EXPECT_GT(files, 0);
}

}  // namespace
