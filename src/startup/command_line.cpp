// Command line: option pairs, defaults and the options that end the run at once.
#include "startup/command_line.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "datamanagement/record_io.h"
#include "datamanagement/run_state.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/text_helpers.h"
#include "messages/os_services.h"
#include "startup/output_files.h"

namespace kovran {

namespace {

constexpr int64_t kMaxInt = std::numeric_limits<int32_t>::max();
constexpr int64_t kMinInt = std::numeric_limits<int32_t>::min();

// One line on standard output, list-directed: one leading blank (none for an empty line).
void listLine(std::string_view text) {
  if (!text.empty()) std::fputc(' ', stdout);
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
}

[[noreturn]] void endNow(int status) {
  std::fflush(stdout);
  std::fflush(stderr);
  rio::flushAll();
  endProcess(status);
}

// The item of a list-directed read: leading blanks skipped, ends at blank, comma, slash.
bool listItem(std::string_view text, std::string& item) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  size_t j = i;
  while (j < text.size() && text[j] != ' ' && text[j] != '\t' && text[j] != ',' && text[j] != '/')
    ++j;
  item.assign(text.substr(i, j - i));
  return !item.empty();
}

}  // namespace

bool readListInteger(std::string_view text, int64_t& value) {
  std::string item;
  if (!listItem(text, item)) return false;
  size_t i = 0;
  bool neg = false;
  if (item[0] == '+' || item[0] == '-') {
    neg = item[0] == '-';
    i = 1;
  }
  if (i >= item.size()) return false;
  int64_t v = 0;
  for (; i < item.size(); ++i) {
    char c = item[i];
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
    if (v > kMaxInt + 1) return false;  // beyond any 32-bit integer
  }
  v = neg ? -v : v;
  if (v > kMaxInt || v < kMinInt) return false;
  value = v;
  return true;
}

bool readListReal(std::string_view text, double& value) {
  std::string item;
  if (!listItem(text, item)) return false;
  // Digits, sign, point and an exponent letter E or D only; D reads as E.
  bool digit = false;
  for (char& c : item) {
    if (c >= '0' && c <= '9')
      digit = true;
    else if (c == 'd' || c == 'D')
      c = 'e';
    else if (c != '+' && c != '-' && c != '.' && c != 'e' && c != 'E')
      return false;
  }
  if (!digit) return false;
  errno = 0;
  char* end = nullptr;
  double v = std::strtod(item.c_str(), &end);
  if (end != item.c_str() + item.size() || errno == ERANGE || !std::isfinite(v)) return false;
  value = v;
  return true;
}

std::string helpText() {
  static const char* const lines[] = {
      "",
      "Valid option:",
      " -j   <name of job file>",
      " -o   <name of output file>",
      " -r   <name of restart file>",
      " -c   <number of processors>",
      " -mab <directory of material library>",
      " -szl <length of logical   named common>",
      " -szi <length of integer   named common>",
      " -szr <length of real      named common>",
      " -szt <length of temporary named common>",
      " -kg  <compression level>",
      "       3: compress all output files",
      "       2: compress all except .out",
      "       1: compress all except .out and .erg/*",
      "       0: no compression",
      "",
      " -zip <name of output file to (un)compress>",
      " -del <name of output file to delete>",
      " -rem <name of temporary output file to remove>",
      "",
      " -v  : display version information",
      " -h  : print this help message",
      "",
  };
  std::string s;
  for (const char* l : lines) {
    if (*l) s += ' ';
    s += l;
    s += '\n';
  }
  return s;
}

void HILFE(std::string_view) {
  std::string s = helpText();
  std::fwrite(s.data(), 1, s.size(), stdout);
  std::fflush(stdout);
}

void ARGLES(int argc, char** argv, ArgTable& table, std::string& machine, int32_t& count,
            int32_t& vregs) {
  machine = "LINUX";
  for (auto& e : table) e.clear();
  int n = argc - 1 < kArgCount ? argc - 1 : kArgCount;
  for (int k = 0; k < n; ++k) {
    std::string_view a(argv[k + 1]);
    if (a.size() > kNameLength) a = a.substr(0, kNameLength);
    table[k] = rtrim(a);
  }
  count = 1;
  for (int p = 0; p < kArgCount; p += 2) {
    const std::string& opt = table[p];
    if (opt.size() < 2 || opt[0] != '-' || opt[1] != 'c') continue;
    const std::string& val = table[p + 1];
    if (val.empty()) {
      std::fprintf(stderr, " Option %s: the number of processors is missing\n", opt.c_str());
      endNow(20);
    }
    // The first character is one digit (a blank reads as 0), further digits follow, and
    // nothing else.
    char first = val[0];
    const bool digits = val.find_first_not_of("0123456789", 1) == std::string::npos;
    if ((first != ' ' && (first < '0' || first > '9')) || !digits) {
      std::fprintf(stderr, " Option %s: the number of processors \"%s\" is not a number\n",
                   opt.c_str(), val.c_str());
      endNow(20);
    }
    int64_t v = first == ' ' ? 0 : first - '0';
    for (size_t i = 1; i < val.size() && val[i] >= '0' && val[i] <= '9'; ++i) {
      v = v * 10 + (val[i] - '0');
      if (v > kMaxInt) {
        std::fprintf(stderr, " Option %s: the number of processors \"%s\" is too large\n",
                     opt.c_str(), val.c_str());
        endNow(20);
      }
    }
    count = static_cast<int32_t>(v);
  }
  vregs = 128;
}

bool parseSize(std::string_view value, int64_t& result) {
  std::string v = rtrim(value);
  size_t t = v.find('T'), m = v.find('M'), g = v.find('G');
  if (t == 0 || m == 0 || g == 0) return false;
  double a = 0, b = 0;
  double product = 0;
  if (g != std::string::npos) {
    if (!readListReal(std::string_view(v).substr(0, g), a)) return false;
    product = a * 1e9;
  } else if (t == std::string::npos && m == std::string::npos) {
    int64_t i = 0;
    if (!readListInteger(v, i)) return false;
    result = i;
    return true;
  } else if (t == std::string::npos) {
    if (!readListReal(std::string_view(v).substr(0, m), a)) return false;
    product = a * 1e6;
  } else if (m == std::string::npos) {
    if (!readListReal(std::string_view(v).substr(0, t), a)) return false;
    product = a * 1e3;
  } else {
    if (t < m + 2) return false;
    if (!readListReal(std::string_view(v).substr(0, m), a)) return false;
    if (!readListReal(std::string_view(v).substr(m + 1, t - m - 1), b)) return false;
    product = a * 1e6 + b * 1e3;
  }
  double r = std::round(product);  // halves away from zero
  if (!(r <= static_cast<double>(kMaxInt) && r >= static_cast<double>(kMinInt))) return false;
  result = static_cast<int64_t>(r);
  return true;
}

void SZWERT(RunOptions& options, std::string_view value, char letter) {
  int64_t v = 0;
  bool ok = parseSize(value, v);
  v = (v / 1000) * 1000;
  // The real pool takes two words per value: its word count must fit as well.
  if (ok && letter == 'r' && 2 * v > kMaxInt) ok = false;
  if (!ok) {
    std::fprintf(stderr, " Option -sz%c: the pool length \"%.*s\" is not a valid length\n", letter,
                 static_cast<int>(value.size()), value.data());
    std::string field(value.substr(0, value.size() < kNameLength ? value.size() : kNameLength));
    field.resize(kNameLength, ' ');
    listLine(field);
    listLine("");
    listLine("Maximal integer: 2.147.483.647");
    listLine("");
    listLine("Valid digit number format:");
    listLine("");
    listLine("  0.0021G, 2.1M, 2100T, 2M100T");
    listLine("");
    endNow(20);
  }
  int32_t s = static_cast<int32_t>(v);
  switch (letter) {
    case 'l': options.SizeL = s; break;
    case 'i': options.SizeI = s; break;
    case 'r': options.SizeR = s; break;
    case 't': options.SizeT = s; break;
    default: break;
  }
}

void KOMZEI(int argc, char** argv, RunNames& names, RunOptions& o) {
  ArgTable table;
  names = RunNames{};
  ARGLES(argc, argv, table, names.machine, o.Threads, o.VectorRegs);
  o.SizeL = o.SizeI = o.SizeR = o.SizeT = 1000;
  o.TraceLevel = 10;
  o.TraceBlocks = -1;
  o.DebugLevel = o.ZipLevel = o.TraceVars = 0;
  bool zip = false;
  std::string zipName;

  for (int p = 0; p < kArgCount; p += 2) {
    const std::string& opt = table[p];
    if (opt == "-v") {
      o.Threads = -o.Threads;
      return;
    }
    if (opt == "-h") {
      HILFE(names.machine);
      endNow(0);
    }
    std::string val = table[p + 1];
    if (!val.empty() && val.back() == '.') val = rtrim(val.substr(0, val.size() - 1));
    if (val.empty()) continue;
    if (opt == "-j") {
      names.job = val;
    } else if (opt == "-o") {
      // A name ending in a folder would make every output a hidden file (".inf", ...).
      if (val.back() == '/') {
        std::fprintf(stderr, " Option -o: \"%s\" names a folder, not an output name\n", val.c_str());
        endNow(20);
      }
      names.out = val;
    } else if (opt == "-r") {
      names.restart = val;
    } else if (opt == "-mab") {
      names.matdir = val;
    } else if (opt.rfind("-sz", 0) == 0) {
      SZWERT(o, val, opt.size() > 3 ? opt[3] : ' ');
    } else if (opt == "-dbg" || opt == "-lev" || opt == "-tb" || opt == "-tv" || opt == "-kg") {
      int64_t v = 0;
      if (!readListInteger(val, v)) continue;
      if (opt == "-kg" && (v < -3 || v > 3))
        std::fprintf(stderr, " Option -kg: the compression level \"%s\" is not within -3 to 3; %d is used\n",
                     val.c_str(), v < 0 ? 0 : 3);
      int32_t iv = static_cast<int32_t>(v);
      if (opt == "-dbg") o.DebugLevel = iv;
      else if (opt == "-lev") o.TraceLevel = iv;
      else if (opt == "-tb") o.TraceBlocks = iv;
      else if (opt == "-tv") o.TraceVars = iv;
      else o.ZipLevel = iv;
    } else if (opt == "-del") {
      runState().fileServiceFailures = 0;
      LOESCH(val, "ALL");
      endNow(fileServiceFailures() > 0 ? 6 : 0);
    } else if (opt == "-rem") {
      runState().fileServiceFailures = 0;
      LOESCH(val, "TMP");
      endNow(fileServiceFailures() > 0 ? 6 : 0);
    } else if (opt == "-zip") {
      zipName = val;
      zip = true;
    }
  }

  if (zip) {
    runState().fileServiceFailures = 0;
    KOMPRI(zipName, o.ZipLevel, 6);
    endNow(fileServiceFailures() > 0 ? 6 : 0);
  }

  if (o.TraceLevel < 1) o.TraceLevel = 1;
  if (o.DebugLevel < 0) o.DebugLevel = 0;
  if (o.ZipLevel < 0) o.ZipLevel = 0;
  if (o.ZipLevel > 3) o.ZipLevel = 3;

  // Restart name: an ending .t3?, .t4? or .t7? is cut.
  {
    std::string& r = names.restart;
    size_t n = r.size();
    if (n >= 4 && r[n - 4] == '.' && r[n - 3] == 't' &&
        (r[n - 2] == '3' || r[n - 2] == '4' || r[n - 2] == '7') && r[n - 1] >= '0' &&
        r[n - 1] <= '9')
      r = rtrim(r.substr(0, n - 4));
  }

  // Job name from the working directory when none was given.
  if (names.job.empty()) {
    std::string pwd;
    if (const char* e = std::getenv("PWD")) pwd = rtrim(e);
    if (pwd.empty()) {
      char buf[4096];
      if (getcwd(buf, sizeof buf)) pwd = buf;
    }
    size_t cut = pwd.find_last_of("/\\");
    std::string last = cut == std::string::npos ? pwd : pwd.substr(cut + 1);
    if (last.size() >= 2 && last.size() <= kNameLength && rio::exists(last + ".dat"))
      names.job = last;
    if (names.job.empty()) {
      HILFE(names.machine);
      endNow(0);
    }
  }

  // ".dat" and everything after it is cut, then a final point.
  size_t dat = names.job.find(".dat");
  if (dat != std::string::npos) names.job = rtrim(names.job.substr(0, dat));
  if (!names.job.empty() && names.job.back() == '.') names.job = rtrim(names.job.substr(0, names.job.size() - 1));
  if (names.job.empty()) {
    // Nothing is left of the job name (the value ".dat"): no job.
    HILFE(names.machine);
    endNow(0);
  }

  if (names.out.empty())
    names.out = names.job;
  else if (names.out.back() == '.')
    names.out = rtrim(names.out.substr(0, names.out.size() - 1));

  if (!names.matdir.empty()) {
    // One trailing "\" or "/" is removed.
    if (names.matdir.back() == '\\' || names.matdir.back() == '/') names.matdir.pop_back();
    names.matdir = rtrim(names.matdir);
  }
  if (names.matdir.empty()) {
    const char* km = std::getenv("KOVRANMAT");
    const char* kp = std::getenv("KOVRAN_PATH");
    if (km && !rtrim(km).empty())
      names.matdir = rtrim(km);  // the value as it stands
    else if (kp && !rtrim(kp).empty())
      names.matdir = rtrim(kp) + "/matlib";
    else
      names.matdir = "./matlib";
    if (names.matdir.size() > kNameLength) names.matdir.resize(kNameLength);
  }
}

}  // namespace kovran
