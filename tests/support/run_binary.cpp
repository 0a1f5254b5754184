#include "support/run_binary.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kovran::test {

namespace fs = std::filesystem;

namespace {
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
}  // namespace

TempDir::TempDir(const std::string& name) {
  static std::atomic<int> counter{0};
  fs::path base = fs::temp_directory_path();
  for (;;) {
    fs::path p = base / (name + "-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    if (fs::create_directory(p)) {
      path_ = p;
      break;
    }
  }
}

TempDir::~TempDir() {
  if (std::getenv("KOVRAN_KEEP_TMP")) return;
  std::error_code ec;
  fs::remove_all(path_, ec);
}

void TempDir::write(const std::string& file, const std::string& text) const {
  fs::path p = path_ / file;
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out << text;
}

std::string TempDir::read(const std::string& file) const { return slurp(path_ / file); }

bool TempDir::has(const std::string& file) const { return fs::exists(path_ / file); }

std::vector<std::string> TempDir::files() const {
  std::vector<std::string> v;
  for (auto& e : fs::directory_iterator(path_)) v.push_back(e.path().filename().string());
  std::sort(v.begin(), v.end());
  return v;
}

void TempDir::copyFrom(const fs::path& dir) const {
  fs::copy(dir, path_, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

fs::path fixtureDir(const std::string& name) { return fs::path(KOVRAN_SOURCE_DIR) / "tests" / "regression" / name; }

RunResult runKovran(const fs::path& dir, const std::vector<std::string>& args,
                    const std::map<std::string, std::string>& env) {
  fs::path outFile = dir.parent_path() / (dir.filename().string() + ".stdout");
  fs::path errFile = dir.parent_path() / (dir.filename().string() + ".stderr");
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    int o = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int e = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (o < 0 || e < 0) _exit(127);
    dup2(o, 1);
    dup2(e, 2);
    for (auto& [k, v] : env) {
      if (v.empty())
        unsetenv(k.c_str());
      else
        setenv(k.c_str(), v.c_str(), 1);
    }
    std::vector<char*> argv;
    std::string bin = KOVRAN_BINARY;
    argv.push_back(bin.data());
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(bin.c_str(), argv.data());
    _exit(127);
  }
  int ws = 0;
  waitpid(pid, &ws, 0);
  RunResult r;
  r.status = WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + WTERMSIG(ws);
  r.out = slurp(outFile);
  r.err = slurp(errFile);
  fs::remove(outFile);
  fs::remove(errFile);
  return r;
}

}  // namespace kovran::test
