// Runs one regression case (a folder of tests/regression, see its README) and compares
// what the run wrote with the blessed copy, or blesses the run:
//   kovran_regression <case folder>           each thread run against blessed/: status 0 when all agree
//   kovran_regression --bless <case folder>   writes blessed/ from the first thread run, then
//                                             compares the other thread runs with it
// Restart points ("point" files) are compared as their text (support/point_text.h): every
// variable and array by name, the other words and the fields by their sums.
// A case of several runs (run lines) runs them in order in one directory; its "same"
// pairs of files must agree byte for byte (gzip files by their contents, after the case's
// masks) in every run, or only in the lines from one pattern's line to another's.
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/output_compare.h"
#include "support/point_text.h"
#include "support/run_binary.h"

namespace kovran::test {
namespace {

namespace fs = std::filesystem;

// One run of a case: its command line and thread count ("{threads}": the case's).
struct Step {
  std::string threads = "{threads}";
  std::string args;
};

// Two files of the run that must agree: whole, or from the first line that FROM finds up
// to (not including) the first line after it that TO finds (to the end without TO).
struct SamePair {
  std::string a, b;
  std::optional<std::regex> from, to;
  std::string range;  // the patterns as written, for the report
};

struct CaseConfig {
  std::vector<Step> steps;  // "args" (one run) or "run" lines (runs in order, one directory)
  std::vector<int> threads = {1, 4};
  std::map<std::string, std::string> env;
  std::vector<fs::path> inputs;  // copied in order: a later file replaces an earlier one
  CompareSettings compare;
  std::vector<std::regex> unchecked;  // files whose contents are not compared
  std::vector<std::regex> points;     // restart point files: compared as their text
  std::vector<std::regex> threadWords;  // lines of a point's thread-count words: blessed count only
  std::vector<SamePair> same;  // files of the run that must agree
};

// What a run left behind, with the run directory's name replaced in its texts.
struct RunOutput {
  std::string status, out, err, listing;
  std::map<std::string, std::string> files;  // outputs: every file but the unchanged inputs
};

const char* const kRunDirToken = "<rundir>";

void spit(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return {};
  size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

[[noreturn]] void fail(const std::string& what) {
  std::cerr << "kovran_regression: " << what << "\n";
  std::exit(2);
}

// case.cfg: "key = value" lines; '#' at the start of a line begins a comment.
CaseConfig readConfig(const fs::path& dir) {
  std::ifstream in(dir / "case.cfg");
  if (!in) fail("no case.cfg in " + dir.string());
  CaseConfig c;
  bool haveArgs = false, haveRuns = false;
  int n = 0;
  for (std::string line; std::getline(in, line);) {
    ++n;
    std::string t = trim(line);
    if (t.empty() || t[0] == '#') continue;
    size_t eq = t.find('=');
    if (eq == std::string::npos) fail("case.cfg line " + std::to_string(n) + ": no '='");
    std::string key = trim(t.substr(0, eq)), value = trim(t.substr(eq + 1));
    try {
      if (key == "args") {
        c.steps.push_back({"{threads}", value});
        haveArgs = true;
      } else if (key == "run") {
        const size_t blank = value.find(' ');
        c.steps.push_back({value.substr(0, blank), blank == std::string::npos ? "" : trim(value.substr(blank))});
        if (c.steps.back().threads != "{threads}" && std::stoi(c.steps.back().threads) < 1)
          fail("case.cfg line " + std::to_string(n) + ": run THREADS ARGS");
        haveRuns = true;
      } else if (key == "same") {
        // same = A B [from REGEX [to REGEX]]
        std::istringstream v(value);
        SamePair p;
        const std::string usage = "case.cfg line " + std::to_string(n) + ": same FILE FILE [from REGEX [to REGEX]]";
        if (!(v >> p.a >> p.b)) fail(usage);
        std::string rest;
        std::getline(v, rest);
        rest = trim(rest);
        if (!rest.empty()) {
          if (rest.rfind("from ", 0) != 0) fail(usage);
          rest = rest.substr(5);
          const size_t to = rest.find(" to ");
          const std::string from = trim(rest.substr(0, to));
          if (from.empty()) fail(usage);
          p.from.emplace(from);
          if (to != std::string::npos) {
            const std::string until = trim(rest.substr(to + 4));
            if (until.empty()) fail(usage);
            p.to.emplace(until);
          }
          p.range = " (from " + from + (to != std::string::npos ? " to " + trim(rest.substr(to + 4)) : "") + ")";
        }
        c.same.push_back(std::move(p));
      } else if (key == "threads") {
        c.threads.clear();
        std::istringstream v(value);
        for (int k; v >> k;) c.threads.push_back(k);
        if (c.threads.empty() || !v.eof()) fail("case.cfg line " + std::to_string(n) + ": threads");
      } else if (key == "env") {
        size_t e = value.find('=');
        if (e == std::string::npos) fail("case.cfg line " + std::to_string(n) + ": env NAME=VALUE");
        c.env[value.substr(0, e)] = value.substr(e + 1);
      } else if (key == "input") {
        c.inputs.push_back(dir / value);
      } else if (key == "abs") {
        c.compare.absTol = std::stod(value);
      } else if (key == "rel") {
        c.compare.relTol = std::stod(value);
      } else if (key == "mask") {
        // A pattern with "\n" masks across lines.
        (value.find("\\n") != std::string::npos ? c.compare.spanMasks : c.compare.masks).emplace_back(value);
      } else if (key == "sizes") {
        c.compare.sizes.emplace_back(value);
      } else if (key == "drop") {
        c.compare.drops.emplace_back(value);
      } else if (key == "unchecked") {
        c.unchecked.emplace_back(value);
      } else if (key == "point") {
        c.points.emplace_back(value);
      } else if (key == "thread_words") {
        c.threadWords.emplace_back(value);
      } else {
        fail("case.cfg line " + std::to_string(n) + ": unknown key " + key);
      }
    } catch (const std::logic_error& e) {  // std::stod, std::regex
      fail("case.cfg line " + std::to_string(n) + ": " + e.what());
    }
  }
  if (haveArgs == haveRuns) fail("case.cfg of " + dir.string() + " needs args or run lines (not both)");
  if (c.inputs.empty()) c.inputs.push_back(dir / "input");
  return c;
}

// Blank-separated words; double quotes keep blanks inside a word.
std::vector<std::string> splitArgs(const std::string& s, int threads) {
  std::vector<std::string> v;
  std::string cur;
  bool quoted = false, any = false;
  for (char ch : s) {
    if (ch == '"') {
      quoted = !quoted;
      any = true;
    } else if (ch == ' ' && !quoted) {
      if (any) v.push_back(cur);
      cur.clear();
      any = false;
    } else {
      cur += ch;
      any = true;
    }
  }
  if (any) v.push_back(cur);
  for (auto& a : v)
    for (size_t p; (p = a.find("{threads}")) != std::string::npos;) a.replace(p, 9, std::to_string(threads));
  return v;
}

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
  if (from.empty()) return s;
  for (size_t p = 0; (p = s.find(from, p)) != std::string::npos; p += to.size()) s.replace(p, from.size(), to);
  return s;
}

std::optional<std::string> gunzip(const std::string& data) {
  if (data.size() < 2 || static_cast<unsigned char>(data[0]) != 0x1f ||
      static_cast<unsigned char>(data[1]) != 0x8b)
    return std::nullopt;
  z_stream z{};
  if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return std::nullopt;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  std::string out;
  char buf[65536];
  int rc;
  do {
    z.next_out = reinterpret_cast<Bytef*>(buf);
    z.avail_out = sizeof buf;
    rc = inflate(&z, Z_NO_FLUSH);
    out.append(buf, sizeof buf - z.avail_out);
  } while (rc == Z_OK);
  inflateEnd(&z);
  if (rc != Z_STREAM_END) return std::nullopt;
  return out;
}

bool isText(const std::string& s) { return s.find('\0') == std::string::npos; }

std::map<std::string, std::string> readTree(const fs::path& dir) {
  std::map<std::string, std::string> m;
  if (!fs::is_directory(dir)) return m;
  for (auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) m[fs::relative(e.path(), dir).generic_string()] = fileText(e.path());
  return m;
}

std::string listing(const fs::path& dir) {
  std::vector<std::string> v;
  for (auto& e : fs::recursive_directory_iterator(dir)) {
    std::string rel = fs::relative(e.path(), dir).generic_string();
    v.push_back(e.is_directory() ? rel + "/" : rel);
  }
  std::sort(v.begin(), v.end());
  std::string t;
  for (auto& s : v) t += s + "\n";
  return t;
}

// The lines of TEXT from the first that P.from finds up to the first after it that P.to
// finds; the whole text without a range; nothing when FROM finds no line.
std::optional<std::string> sameRange(const std::string& text, const SamePair& p) {
  if (!p.from) return text;
  std::istringstream in(text);
  std::string out;
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    if (!inside && std::regex_search(line, *p.from)) inside = true;
    else if (inside && p.to && std::regex_search(line, *p.to)) break;
    if (inside) out += line + "\n";
  }
  if (!inside) return std::nullopt;
  return out;
}

RunOutput runCase(const CaseConfig& c, int threads, std::string& sameReport) {
  TempDir dir("kovran-case");
  for (const fs::path& in : c.inputs)
    if (fs::exists(in)) dir.copyFrom(in);
  std::map<std::string, std::string> inputs = readTree(dir.path());
  const std::string where = dir.path().string();
  auto clean = [&](const std::string& t) { return isText(t) ? replaceAll(t, where, kRunDirToken) : t; };
  RunOutput o;
  for (size_t k = 0; k < c.steps.size(); ++k) {
    const Step& step = c.steps[k];
    const int t = step.threads == "{threads}" ? threads : std::stoi(step.threads);
    // Host settings stay out of the run unless the case sets them.
    std::map<std::string, std::string> env = {
        {"OMP_NUM_THREADS", std::to_string(t)}, {"KOVRANMAT", ""}, {"KOVRAN_PATH", ""}};
    for (auto& [name, v] : c.env) env[name] = v;
    RunResult r = runKovran(dir.path(), splitArgs(step.args, t), env);
    // A case of several runs keeps each run's status and streams under its own line.
    const std::string head = c.steps.size() > 1 ? "--- run " + std::to_string(k + 1) + "\n" : "";
    o.status += head + std::to_string(r.status) + "\n";
    o.out += head + clean(r.out);
    o.err += head + clean(r.err);
  }
  for (const SamePair& p : c.same) {
    const std::string x = fileText(dir.path() / p.a), y = fileText(dir.path() / p.b);
    const auto gx = gunzip(x), gy = gunzip(y);
    const std::string what = p.a + " and " + p.b + p.range;
    if (x.empty() || y.empty()) {
      sameReport += what + ": not both written\n";
      continue;
    }
    const auto u = sameRange(gx && gy ? *gx : x, p), v = sameRange(gx && gy ? *gy : y, p);
    if (!u || !v)
      sameReport += what + ": the first pattern finds no line in " + (u ? p.b : p.a) + "\n";
    else if (*u != *v && maskText(*u, c.compare.masks, c.compare.spanMasks) != maskText(*v, c.compare.masks, c.compare.spanMasks))
      sameReport += what + ": contents differ\n";
  }
  o.listing = listing(dir.path());
  for (auto& [name, data] : readTree(dir.path())) {
    auto in = inputs.find(name);
    if (in != inputs.end() && in->second == data) continue;
    auto finds = [&](const std::vector<std::regex>& v) {
      return std::any_of(v.begin(), v.end(), [&](const std::regex& u) { return std::regex_search(name, u); });
    };
    if (finds(c.unchecked)) continue;  // only named in the listing
    if (finds(c.points)) {
      std::string why;
      const auto text = pointText((dir.path() / name).string(), why);
      o.files[name] = text ? *text : "not a loadable restart point: " + why + "\n";
      continue;
    }
    o.files[name] = clean(data);
  }
  return o;
}

// Compares one text or file; appends the differences to report.
bool compareOne(const std::string& name, const std::string& blessed, const std::string& actual,
                const CaseConfig& c, std::string& report) {
  std::string b = blessed, a = actual;
  if (auto gb = gunzip(b), ga = gunzip(a); gb && ga) {
    b = *gb;
    a = *ga;
  }
  if (!isText(b) || !isText(a)) {
    // Dates stand in binary files too (the result header): masked the same way.
    if (a == b || maskText(a, c.compare.masks, c.compare.spanMasks) == maskText(b, c.compare.masks, c.compare.spanMasks)) return true;
    report += name + ": binary contents differ (" + std::to_string(a.size()) + " bytes, blessed " +
              std::to_string(b.size()) + ")\n";
    return false;
  }
  CompareResult r = compareText(b, a, c.compare);
  if (r.equal()) return true;
  report += name + ":\n" + r.text();
  return false;
}

bool compareRun(const fs::path& caseDir, const CaseConfig& c, const RunOutput& o, std::string& report) {
  fs::path bl = caseDir / "blessed";
  if (!fs::is_directory(bl)) {
    report += "no blessed outputs: run scripts/bless.sh " + caseDir.filename().string() + "\n";
    return false;
  }
  bool ok = true;
  ok &= compareOne("exit status", fileText(bl / "status"), o.status, {}, report);
  ok &= compareOne("standard output", fileText(bl / "stdout"), o.out, c, report);
  ok &= compareOne("standard error", fileText(bl / "stderr"), o.err, c, report);
  ok &= compareOne("files of the run directory", fileText(bl / "listing"), o.listing, {}, report);
  std::map<std::string, std::string> blessed = readTree(bl / "files");
  for (auto& [name, data] : blessed) {
    auto it = o.files.find(name);
    if (it == o.files.end()) {
      report += name + ": not written by the run\n";
      ok = false;
    } else {
      ok &= compareOne(name, data, it->second, c, report);
    }
  }
  for (auto& [name, data] : o.files)
    if (!blessed.count(name)) {
      report += name + ": written by the run but not blessed\n";
      ok = false;
    }
  return ok;
}

// Texts are blessed masked, so a re-blessing changes no masked line.
void bless(const fs::path& caseDir, const CaseConfig& c, const RunOutput& o) {
  fs::path bl = caseDir / "blessed";
  auto masked = [&](const std::string& t) { return isText(t) ? maskText(t, c.compare.masks, c.compare.spanMasks) : t; };
  fs::remove_all(bl);
  spit(bl / "status", o.status);
  spit(bl / "stdout", masked(o.out));
  spit(bl / "stderr", masked(o.err));
  spit(bl / "listing", o.listing);
  for (auto& [name, data] : o.files) spit(bl / "files" / name, masked(data));
  for (auto& [name, data] : o.files) {
    if (!isText(data)) continue;
    std::istringstream in(data);
    for (std::string line; std::getline(in, line);)
      if (hasNonFinite(line)) std::cout << "  warning: " << name << " holds a NaN or Inf: " << line << "\n";
  }
}

}  // namespace
}  // namespace kovran::test

int main(int argc, char** argv) {
  using namespace kovran::test;
  bool blessing = argc == 3 && std::string(argv[1]) == "--bless";
  if (argc != 2 && !blessing) {
    std::cerr << "usage: kovran_regression [--bless] <case folder>\n";
    return 2;
  }
  fs::path caseDir = fs::absolute(argv[argc - 1]).lexically_normal();
  if (caseDir.filename().empty()) caseDir = caseDir.parent_path();
  CaseConfig c = readConfig(caseDir);
  std::string name = caseDir.filename().string();
  bool ok = true;
  for (size_t i = 0; i < c.threads.size(); ++i) {
    std::string sameReport;
    RunOutput o = runCase(c, c.threads[i], sameReport);
    std::string run = name + " with " + std::to_string(c.threads[i]) + " thread(s)";
    if (!sameReport.empty()) {
      ok = false;
      std::cout << run << ": files that must agree differ\n" << sameReport;
      continue;
    }
    if (blessing && i == 0) {
      bless(caseDir, c, o);
      std::cout << "blessed " << run << " (exit status " << o.status.substr(0, o.status.size() - 1)
                << ", " << o.files.size() << " files)\n";
      continue;
    }
    // Memory sizes hold at the blessed thread count; the per-thread work arrays move
    // them at another, where their lines are left out.
    CaseConfig at = c;
    if (i > 0) {
      at.compare.drops.insert(at.compare.drops.end(), c.compare.sizes.begin(), c.compare.sizes.end());
      at.compare.drops.insert(at.compare.drops.end(), c.threadWords.begin(), c.threadWords.end());
      at.compare.sizes.clear();
    }
    std::string report;
    if (compareRun(caseDir, at, o, report)) {
      std::cout << run << ": as blessed\n";
    } else {
      ok = false;
      std::cout << run << ": differs from the blessed outputs\n" << report;
    }
  }
  return ok ? 0 : 1;
}
