// The layers of src/ are one-way: datamanagement <- messages <- Dafeld <- the subsystems
// (startup, Solver, Input, Driver, Element, Output and the ones to come) <- main. Every
// #include "folder/..." under src/ must name a folder of the same or a lower layer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

int layerOf(const std::string& folder) {
  static const std::map<std::string, int> kLayers = {
      {"datamanagement", 0}, {"messages", 1}, {"Dafeld", 2}, {"main", 4}};
  auto it = kLayers.find(folder);
  return it == kLayers.end() ? 3 : it->second;  // a subsystem
}

// Upward includes not yet turned into hooks: "file -> include". The list only shrinks;
// an entry that no longer occurs fails as well.
const std::set<std::string> kNotYetHooks = {
    "src/Dafeld/data_fields.cpp -> Solver/Zelmar_PKesto/solver_arrays.h",
    "src/datamanagement/array_io.cpp -> messages/error_catalogue.h",
    "src/datamanagement/array_store.cpp -> Solver/Zelmar_PKesto/solver_arrays.h",
    "src/datamanagement/database_image.cpp -> Dafeld/data_fields.h",
    "src/datamanagement/numeric_helpers.cpp -> messages/error_catalogue.h",
    "src/datamanagement/pool_growth.cpp -> Dafeld/data_fields.h",
    "src/datamanagement/pool_growth.cpp -> Dafeld/field_checks.h",
    "src/datamanagement/pool_growth.cpp -> Solver/Zelmar_PKesto/solver_arrays.h",
    "src/datamanagement/pool_growth.cpp -> Solver/Zelmar_PKesto/solver_memory.h",
    "src/datamanagement/pool_growth.cpp -> startup/standard_units.h",
    "src/datamanagement/typed_pools.cpp -> messages/error_catalogue.h",
    "src/messages/error_catalogue.cpp -> Solver/Zelmar_PKesto/solver_arrays.h",
};

TEST(IncludeOrder, EveryIncludeUnderSrcKeepsTheLayerOrder) {
  const fs::path src = fs::path(KOVRAN_SOURCE_DIR) / "src";
  ASSERT_TRUE(fs::is_directory(src)) << src;
  const std::regex include(R"(^\s*#\s*include\s*"([^"/]+)/[^"]+")");
  std::set<std::string> found;
  int files = 0;
  for (const auto& e : fs::recursive_directory_iterator(src)) {
    if (!e.is_regular_file()) continue;
    const std::string ext = e.path().extension().string();
    if (ext != ".cpp" && ext != ".h") continue;
    ++files;
    const fs::path rel = fs::relative(e.path(), src);
    const std::string folder = rel.begin()->string();
    std::ifstream in(e.path());
    int lineNo = 0;
    for (std::string line; std::getline(in, line);) {
      ++lineNo;
      std::smatch m;
      if (!std::regex_search(line, m, include)) continue;
      const std::string target = m[1].str();
      const int from = layerOf(folder), to = layerOf(target);
      if (to <= from) continue;
      const std::string what = "src/" + rel.generic_string() + " -> " +
                               line.substr(line.find('"') + 1, line.rfind('"') - line.find('"') - 1);
      found.insert(what);
      EXPECT_TRUE(kNotYetHooks.count(what)) << what << " (line " << lineNo << ") includes a higher layer";
    }
  }
  EXPECT_GT(files, 0);
  for (const auto& k : kNotYetHooks) EXPECT_TRUE(found.count(k)) << k << " is gone: take it off the list";
}

}  // namespace
