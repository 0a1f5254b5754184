// The layers of src/ are one-way: datamanagement <- messages <- Dafeld <- the subsystems
// (startup, Solver, Input, Driver, Element, Output and the ones to come) <- main. Every
// #include "folder/..." under src/ must name a folder of the same or a lower layer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;

int layerOf(const std::string& folder) {
  static const std::map<std::string, int> kLayers = {
      {"datamanagement", 0}, {"messages", 1}, {"Dafeld", 2}, {"main", 4}};
  auto it = kLayers.find(folder);
  return it == kLayers.end() ? 3 : it->second;  // a subsystem
}

TEST(IncludeOrder, EveryIncludeUnderSrcKeepsTheLayerOrder) {
  const fs::path src = fs::path(KOVRAN_SOURCE_DIR) / "src";
  ASSERT_TRUE(fs::is_directory(src)) << src;
  const std::regex include(R"(^\s*#\s*include\s*"([^"/]+)/[^"]+")");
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
      ADD_FAILURE() << what << " (line " << lineNo << ") includes a higher layer";
    }
  }
  EXPECT_GT(files, 0);
}

}  // namespace
