// Test support for end-to-end tests: run the real kovran binary in a fresh
// temporary directory and look at its files, output and exit status.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace kovran::test {

// Job file of the end-to-end runs: title and analysis control of a new start.
inline constexpr const char* kNewStartJob =
    "$ job\nTITLE\nexample\n--------------------\nTYPE OF ANALYSIS\nANALYSIS\nNEWSTART\n"
    "WITHOUT CONTACT\nWITHOUT PROJECTED LINES\nELEMENT VARIABLES IN-CORE\n--------------------\n"
    "--------------------\n";

struct RunResult {
  int status = -1;      // exit status (128+signal when killed)
  std::string out;      // standard output
  std::string err;      // standard error
};

class TempDir {
 public:
  explicit TempDir(const std::string& name = "kovran");  // a fresh directory
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& f) const { return path_ / f; }
  void write(const std::string& file, const std::string& text) const;
  std::string read(const std::string& file) const;
  bool has(const std::string& file) const;
  std::vector<std::string> files() const;  // names directly in the directory, sorted
  void copyFrom(const std::filesystem::path& dir) const;  // copy a fixture folder in
 private:
  std::filesystem::path path_;
};

// Runs the kovran binary with args in dir; env entries are set (an empty value unsets).
// A fileSizeLimit of 0 or more limits every file the run writes to that many bytes
// (RLIMIT_FSIZE, SIGXFSZ ignored: a write beyond it fails with EFBIG), in the run only.
RunResult runKovran(const std::filesystem::path& dir, const std::vector<std::string>& args,
                    const std::map<std::string, std::string>& env = {}, long long fileSizeLimit = -1);

// The same with another program built on the core (a test's own main, KOVRAN_COPY_FAMILY_BINARY).
RunResult runProgram(const std::filesystem::path& binary, const std::filesystem::path& dir,
                     const std::vector<std::string>& args, const std::map<std::string, std::string>& env = {});

// The same in two steps, for a test that acts on the running job: startKovran returns
// the child's process id, finishKovran waits for it and collects its output. With a
// TIMELIMIT (seconds) a run still going then ends by SIGALRM (status 142): a hang.
pid_t startKovran(const std::filesystem::path& dir, const std::vector<std::string>& args,
                  const std::map<std::string, std::string>& env = {}, unsigned timeLimit = 0);
RunResult finishKovran(pid_t pid, const std::filesystem::path& dir);

// The whole contents of a file; empty when it cannot be read.
std::string fileText(const std::filesystem::path& p);

std::filesystem::path fixtureDir(const std::string& name);  // tests/regression/<name>

}  // namespace kovran::test
