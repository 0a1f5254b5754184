#include "support/run_binary.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kovran::test {

namespace fs = std::filesystem;

std::string fileText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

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

std::string TempDir::read(const std::string& file) const { return fileText(path_ / file); }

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

namespace {
fs::path outFileOf(const fs::path& dir) { return dir.parent_path() / (dir.filename().string() + ".stdout"); }
fs::path errFileOf(const fs::path& dir) { return dir.parent_path() / (dir.filename().string() + ".stderr"); }

// In the child: the environment changes (an empty value unsets), then the binary.
[[noreturn]] void execProgram(std::string bin, const std::vector<std::string>& args,
                              const std::map<std::string, std::string>& env) {
  for (auto& [k, v] : env) {
    if (v.empty())
      unsetenv(k.c_str());
    else
      setenv(k.c_str(), v.c_str(), 1);
  }
  std::vector<char*> argv;
  argv.push_back(bin.data());
  std::vector<std::string> copy = args;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  execv(bin.c_str(), argv.data());
  _exit(127);
}

pid_t startProgram(const std::string& bin, const fs::path& dir, const std::vector<std::string>& args,
                   const std::map<std::string, std::string>& env, unsigned timeLimit) {
  fs::path outFile = outFileOf(dir), errFile = errFileOf(dir);
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    int o = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int e = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (o < 0 || e < 0) _exit(127);
    dup2(o, 1);
    dup2(e, 2);
    if (timeLimit > 0) alarm(timeLimit);  // a pending alarm survives the exec
    execProgram(bin, args, env);
  }
  return pid;
}
}  // namespace

pid_t startKovran(const fs::path& dir, const std::vector<std::string>& args,
                  const std::map<std::string, std::string>& env, unsigned timeLimit) {
  return startProgram(KOVRAN_BINARY, dir, args, env, timeLimit);
}

RunResult runProgram(const fs::path& binary, const fs::path& dir, const std::vector<std::string>& args,
                     const std::map<std::string, std::string>& env) {
  return finishKovran(startProgram(binary.string(), dir, args, env, 0), dir);
}

RunResult finishKovran(pid_t pid, const fs::path& dir) {
  int ws = 0;
  waitpid(pid, &ws, 0);
  RunResult r;
  r.status = WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + WTERMSIG(ws);
  r.out = fileText(outFileOf(dir));
  r.err = fileText(errFileOf(dir));
  fs::remove(outFileOf(dir));
  fs::remove(errFileOf(dir));
  return r;
}

RunResult runKovran(const fs::path& dir, const std::vector<std::string>& args,
                    const std::map<std::string, std::string>& env, long long fileSizeLimit) {
  if (fileSizeLimit < 0) return finishKovran(startKovran(dir, args, env), dir);
  // Under a file-size limit the standard streams go through pipes: the limit is for
  // the run's own files.
  int pipes[2][2] = {{-1, -1}, {-1, -1}};
  if (pipe(pipes[0]) != 0 || pipe(pipes[1]) != 0) throw std::runtime_error("pipe failed");
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    dup2(pipes[0][1], 1);
    dup2(pipes[1][1], 2);
    for (auto& p : pipes) {
      ::close(p[0]);
      ::close(p[1]);
    }
    signal(SIGXFSZ, SIG_IGN);
    rlimit lim{(rlim_t)fileSizeLimit, (rlim_t)fileSizeLimit};
    if (setrlimit(RLIMIT_FSIZE, &lim) != 0) _exit(127);
    execProgram(KOVRAN_BINARY, args, env);
  }
  RunResult r;
  {
    ::close(pipes[0][1]);
    ::close(pipes[1][1]);
    pollfd fds[2] = {{pipes[0][0], POLLIN, 0}, {pipes[1][0], POLLIN, 0}};
    std::string* into[2] = {&r.out, &r.err};
    int open = 2;
    char buf[4096];
    while (open > 0) {
      if (poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        break;
      }
      for (int i = 0; i < 2; ++i) {
        if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
        if (n > 0) {
          into[i]->append(buf, (size_t)n);
        } else if (n == 0 || errno != EINTR) {
          ::close(fds[i].fd);
          fds[i].fd = -1;
          --open;
        }
      }
    }
  }
  int ws = 0;
  waitpid(pid, &ws, 0);
  r.status = WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + WTERMSIG(ws);
  return r;
}

}  // namespace kovran::test
