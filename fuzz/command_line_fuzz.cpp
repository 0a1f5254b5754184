// The command line: the input split at line ends into up to 40 arguments through
// KOMZEI (ARGLES, the -c count, the size options, the names and defaults); each
// argument also through the size, integer and real readers, and the last one as
// OMP_NUM_THREADS through availableThreads. -del, -rem and -zip would delete or
// compress files of any name: they reach the target as "-x". A line "$NAME=value" sets
// the environment variable NAME (PWD, KOVRANMAT or KOVRAN_PATH: the job name's and the
// material directory's defaults) for the call instead of giving an argument. A crash,
// an accepted size outside the integer range or a thread count below 1 is a finding.
#include <omp.h>

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "startup/command_line.h"
#include "startup/thread_count.h"

using namespace kovran;

namespace {

constexpr const char* kEnvironment[] = {"PWD", "KOVRANMAT", "KOVRAN_PATH"};

// Sets a variable for one input and puts the process's value back afterwards.
class EnvironmentValue {
 public:
  explicit EnvironmentValue(const char* name) : name_(name) {
    const char* v = std::getenv(name);
    had_ = v != nullptr;
    if (had_) saved_ = v;
  }
  ~EnvironmentValue() {
    if (had_)
      setenv(name_, saved_.c_str(), 1);
    else
      unsetenv(name_);
  }
  EnvironmentValue(const EnvironmentValue&) = delete;
  EnvironmentValue& operator=(const EnvironmentValue&) = delete;

 private:
  const char* name_;
  bool had_ = false;
  std::string saved_;
};

// "$NAME=value" of one of the variables: sets it and is no argument.
bool environmentLine(const std::string& a) {
  for (const char* n : kEnvironment) {
    const std::string key = std::string("$") + n + "=";
    if (a.compare(0, key.size(), key) == 0) {
      setenv(n, a.c_str() + key.size(), 1);
      return true;
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = std::freopen("/dev/null", "w", stdout) != nullptr;
  (void)quiet;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  EnvironmentValue pwd(kEnvironment[0]), matdir(kEnvironment[1]), path(kEnvironment[2]);
  std::vector<std::string> args{"kovran"};
  while (args.size() < 41 && !text.empty()) {
    const size_t end = text.find('\n');
    std::string a(text.substr(0, end));
    if (a.find('\0') != std::string::npos) a.resize(a.find('\0'));
    if (a == "-del" || a == "-rem" || a == "-zip") a = "-x";
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (!environmentLine(a)) args.push_back(a);
  }
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  RunNames names;
  RunOptions o;
  test::stopStatusOf([&] { KOMZEI(static_cast<int>(args.size()), argv.data(), names, o); });

  for (const std::string& a : args) {
    int64_t v = 0;
    double r = 0.0;
    if (parseSize(a, v) && (v > std::numeric_limits<int32_t>::max() || v < std::numeric_limits<int32_t>::min()))
      fuzz::finding("a size beyond the integer range was accepted");
    readListInteger(a, v);
    readListReal(a, r);
  }
  // The OpenMP runtime starts once, from the process's own environment, before the
  // program reads OMP_NUM_THREADS itself (as in a run); a runtime started from the
  // fuzzed value would test the runtime's parser, not the program's.
  static const int procs = omp_get_num_procs();
  (void)procs;
  const char* old = std::getenv("OMP_NUM_THREADS");
  const std::string saved = old ? old : "";
  setenv("OMP_NUM_THREADS", args.back().c_str(), 1);
  int32_t navail = 0;
  std::string bad;
  if (availableThreads(navail, bad) && navail < 1) fuzz::finding("fewer than one available thread");
  if (old)
    setenv("OMP_NUM_THREADS", saved.c_str(), 1);
  else
    unsetenv("OMP_NUM_THREADS");
  return 0;
}
