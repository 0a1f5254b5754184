// Where the code names element type codes and material-model numbers: type codes only in
// Element/ (the families' records and their own code) and the type-code variables'
// definitions, "model == N" only in the laws and the registry. The files that still hold
// per-type or per-model chains are listed with the lines they hold; a listed file may
// shed lines, none may gain any, and a file not listed may hold none. Code lines only:
// comments and string literals are left out. Tests are not checked.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;

// Files outside Element/ whose code may name type codes: the definitions.
bool typeCodesAllowed(const std::string& rel) {
  return rel.rfind("src/Element/", 0) == 0 || rel == "src/datamanagement/variables/elemtyp.h";
}

// The lines that still name type codes, with their count now: codes as values (the
// result files' group codes, a type converted into another) and the chains not yet moved.
const std::map<std::string, int> kTypeChains = {
    {"src/Driver/contact/shell_release.cpp", 3},
    {"src/Driver/equations/stabilisation_setup.cpp", 1},
    {"src/Input/job/element_groups.cpp", 1},
    {"src/Input/job/element_integration.cpp", 2},
    {"src/Input/job/input_checks.cpp", 1},
    {"src/Output/results/element_data_section.cpp", 1},
    {"src/Output/results/result_geometry.cpp", 3},
    {"src/Output/results/thinning_section.cpp", 2},
};

// "model == N" outside the laws (Element/) and the registry: the friction models' own
// numbers and the material library's readers, and the chains not yet moved.
const std::map<std::string, int> kModelChains = {
    {"src/Driver/assembly/tool_friction.cpp", 3},  {"src/Input/load_steps/friction_card.cpp", 6},
    {"src/Input/materials/library_block.cpp", 6},  {"src/Input/materials/material_parameters.cpp", 2},
    {"src/Output/results/result_geometry.cpp", 1},
};

bool modelTestsAllowed(const std::string& rel) {
  return rel.rfind("src/Element/", 0) == 0 || rel.rfind("src/Model/material_models", 0) == 0;
}

// The code of LINE without its comment and with its string literals emptied.
std::string codeOf(const std::string& line) {
  static const std::regex literal(R"re("([^"\\]|\\.)*")re");
  std::string s = std::regex_replace(line, literal, "\"\"");
  const size_t c = s.find("//");
  return c == std::string::npos ? s : s.substr(0, c);
}

TEST(TypeCodes, OnlyInTheRecordsAndTheRegistry) {
  const fs::path root = KOVRAN_SOURCE_DIR;
  const std::regex typeCode(R"re(\b(IHEXA[1-4]|IQSHL1|IQUAD[12]|ITSHL[1-5]|ITRIA1|ITETA[1-3])\b)re");
  const std::regex modelTest(R"re(\bmodel\s*==\s*[0-9])re");
  std::map<std::string, int> types, models;
  int files = 0;
  for (const auto& e : fs::recursive_directory_iterator(root / "src")) {
    if (!e.is_regular_file()) continue;
    const std::string ext = e.path().extension().string();
    if (ext != ".cpp" && ext != ".h") continue;
    const std::string rel = fs::relative(e.path(), root).generic_string();
    ++files;
    std::ifstream in(e.path());
    for (std::string line; std::getline(in, line);) {
      const std::string code = codeOf(line);
      if (!typeCodesAllowed(rel) && std::regex_search(code, typeCode)) ++types[rel];
      if (!modelTestsAllowed(rel) && std::regex_search(code, modelTest)) ++models[rel];
    }
  }
  for (const auto& [file, n] : types) {
    const auto at = kTypeChains.find(file);
    EXPECT_LE(n, at == kTypeChains.end() ? 0 : at->second) << file << " names element type codes";
  }
  for (const auto& [file, n] : models) {
    const auto at = kModelChains.find(file);
    EXPECT_LE(n, at == kModelChains.end() ? 0 : at->second) << file << " tests material-model numbers";
  }
  EXPECT_GT(files, 0);
}

}  // namespace
