// Operating-system services: dates and times, directories, files, environment, and the
// file compressor and uncompressor over the own gzip writer and reader.
#include "messages/os_services.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "datamanagement/record_io.h"
#include "datamanagement/run_state.h"
#include "messages/deflate.h"
#include "messages/gzip_reader.h"

namespace kovran {
namespace {

std::time_t systemClock() { return std::time(nullptr); }
WallClock g_clock = systemClock;
std::time_t g_elapsedMark = 0;

}  // namespace

int32_t fileServiceFailures() { return runState().fileServiceFailures; }

// The 24-character local-time text of the ctime form.
std::string ctimeText() {
  std::time_t t = g_clock();
  char buf[64] = {0};
  struct tm tmv;
  if (!localtime_r(&t, &tmv) || !asctime_r(&tmv, buf)) return std::string(24, ' ');
  std::string s(buf);
  size_t lf = s.find('\n');
  if (lf != std::string::npos) s.resize(lf);
  if (s.size() > 24) s.resize(24);
  if (s.size() < 24) s.resize(24, ' ');
  return s;
}

namespace {

void putText(std::span<char> dst, std::string_view text) {
  size_t n = std::min(dst.size(), text.size());
  std::memcpy(dst.data(), text.data(), n);
  std::fill(dst.begin() + (long)n, dst.end(), ' ');
}

// The name in the caller's text: up to the first of the marks; the mark becomes a NUL.
// at receives the mark position (npos when there was none).
std::string cutName(std::span<char> text, std::string_view marks, size_t& at) {
  std::string_view v(text.data(), text.size());
  at = std::string_view::npos;
  for (char m : marks) {
    at = v.find(m);
    if (at != std::string_view::npos) break;
  }
  if (at != std::string_view::npos) {
    text[at] = '\0';
    return std::string(v.substr(0, at));
  }
  size_t nul = v.find('\0');
  return std::string(v.substr(0, nul));
}

bool endsWith(std::string_view s, std::string_view suf) {
  return s.size() >= suf.size() && s.substr(s.size() - suf.size()) == suf;
}

std::string lowerLast4(std::string_view name) {
  std::string s(name.size() > 4 ? name.substr(name.size() - 4) : name);
  for (char& c : s) c = (char)std::tolower((unsigned char)c);
  return s;
}

// Reads until n bytes or the end of the file; -1 on a read error.
long readFull(int fd, uint8_t* p, size_t n) {
  size_t got = 0;
  while (got < n) {
    ssize_t r = ::read(fd, p + got, n - got);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return -1;
    if (r == 0) break;
    got += (size_t)r;
  }
  return (long)got;
}

// The message of a failed open and the system's reason.
void openFailed(const std::string& name) {
  int e = errno;
  std::fprintf(stderr, "Can't open file: %s\n", name.c_str());
  std::fprintf(stderr, " %s: %s\n", name.c_str(), std::strerror(e));
}

// Deletes a partial target and reports the failure.
int failConversion(int src, int dst, const std::string& target) {
  if (src >= 0) ::close(src);
  if (dst >= 0) ::close(dst);
  ::unlink(target.c_str());
  return -1;
}

int compressFile(const std::string& name, const std::string& target, int src, int dst) {
  ChunkedGzip z;
  if (z.start(dst, 6) != 0) return failConversion(src, dst, target);
  std::vector<uint8_t> buf(kGzipMember);
  for (;;) {
    long got = readFull(src, buf.data(), buf.size());
    if (got < 0) {
      std::fprintf(stderr, "Error by file reading !\n");
      std::fprintf(stderr, "Can't read file: %s\n", name.c_str());
      z.finish();
      return failConversion(src, dst, target);
    }
    z.add(buf.data(), (size_t)got);
    if ((size_t)got < buf.size()) break;
  }
  bool ok = z.finish() == 0;
  ok = (::fsync(dst) == 0 || errno == EINVAL || errno == EROFS) && ok;
  ok = ::close(dst) == 0 && ok;
  if (!ok) {
    std::fprintf(stderr, "Can't write file: %s\n", target.c_str());
    return failConversion(src, -1, target);
  }
  ::close(src);
  ::unlink(name.c_str());
  return 0;
}

int uncompressFile(const std::string& name, const std::string& target, int src, int dst) {
  GzipReader rd;
  if (rd.header(src, name) != 0) return failConversion(src, dst, target);
  int result = 0;
  for (;;) {
    if (rd.start() != 0) return failConversion(src, dst, target);
    const char* p = nullptr;
    int64_t n;
    while ((n = rd.piece(p)) > 0) {
      if (!writeFully(dst, p, (size_t)n)) {
        std::fprintf(stderr, "Can't write file: %s\n", target.c_str());
        return failConversion(src, dst, target);
      }
    }
    if (n < 0 || rd.trailer(name) != 0) return failConversion(src, dst, target);
    int32_t more = rd.nextMember(name);
    if (more == 1) continue;
    if (more < 0) return failConversion(src, dst, target);
    if (more == 2) {
      std::fprintf(stderr, "%s: decompression OK, trailing garbage ignored\n", name.c_str());
      result = 2;
    }
    break;
  }
  bool ok = (::fsync(dst) == 0 || errno == EINVAL || errno == EROFS);
  ok = ::close(dst) == 0 && ok;
  if (!ok) {
    std::fprintf(stderr, "Can't write file: %s\n", target.c_str());
    return failConversion(src, -1, target);
  }
  ::close(src);
  if (result == 0) ::unlink(name.c_str());
  return result;
}

}  // namespace

// GZFILE steps 2 to 4 on a name that is already cut.
void gzipFileByName(const std::string& name) {
  if (name.size() >= 5 && name.find("flcdat.asc") != std::string::npos) return;
  bool down = name.size() >= 5 && (endsWith(name, "gz") || endsWith(name, "GZ"));
  int rc = GZCONV(down ? -1 : 1, name);
  if (rc < 0 || rc == 2) ++runState().fileServiceFailures;  // not converted, or the source had to stay
}

bool fileReadable(const std::string& name) { return ::access(name.c_str(), R_OK) == 0; }

WallClock setWallClock(WallClock clock) {
  WallClock old = g_clock;
  g_clock = clock ? clock : systemClock;
  return old;
}

void CTIMET(std::span<char> str) {
  std::string s = ctimeText();
  size_t n = std::min(str.size(), s.size());
  std::memcpy(str.data(), s.data(), n);
  if (n < str.size()) str[n] = '\0';
}

void DATTXT(std::span<char> str) {
  std::string s = ctimeText();
  std::string d = s.substr(0, 10);
  d[3] = ',';
  d += s.substr(19, 5);
  putText(str, d);
}

void TIMTXT(std::span<char> str) { putText(str, ctimeText().substr(11, 8)); }

void UHRMIN(double& minutes) {
  std::string s = ctimeText();
  int h = std::atoi(s.substr(11, 2).c_str());
  int m = std::atoi(s.substr(14, 2).c_str());
  int sec = std::atoi(s.substr(17, 2).c_str());
  minutes = h * 60.0 + m + sec / 60.0;
}

void ELAPST(std::span<char> buf) {
  if (buf.empty()) return;
  if (buf[0] == '0') {
    g_elapsedMark = g_clock();
    return;
  }
  long long e = (long long)(g_clock() - g_elapsedMark);
  if (e < 0) e = 0;
  int h = (int)(e / 3600), m = (int)(e / 60 % 60), s = (int)(e % 60);
  char t[64];
  std::snprintf(t, sizeof t, "%11d:%2d:%2d", h, m, s);
  if (h < 10) t[9] = '0';
  if (m < 10) t[12] = '0';
  if (s < 10) t[15] = '0';
  size_t len = std::strlen(t) + 1;
  std::memcpy(buf.data(), t, std::min(len, buf.size()));
}

bool makeDirectory(const std::string& dir) { return ::mkdir(dir.c_str(), 0755) == 0; }

bool deleteFile(const std::string& name) {
  if (::unlink(name.c_str()) == 0 || errno == ENOENT) return true;
  int e = errno;
  std::fprintf(stderr, "Can't delete file: %s: %s\n", name.c_str(), std::strerror(e));
  ++runState().fileServiceFailures;
  return false;
}

void MKDIRF(std::span<char> path) {
  size_t at;
  makeDirectory(cutName(path, "$", at));
}

void UNLNKF(std::span<char> path) {
  size_t at;
  deleteFile(cutName(path, "$", at));
}

void ACCESF(std::span<char> path) {
  size_t at;
  std::string n = cutName(path, "$", at);
  if (at != std::string::npos && fileReadable(n)) path[at] = '%';
}

int deleteDirectoryFiles(const std::string& dir, bool removeDir) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return -1;
  std::vector<std::string> names;
  while (dirent* e = ::readdir(d)) {
    std::string_view en(e->d_name);
    if (en == "." || en == "..") continue;
    names.emplace_back(en);
  }
  ::closedir(d);
  int count = 0;
  for (const auto& en : names) {
    std::string full = dir + "/" + en;
    struct stat st;
    if (::lstat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      ++count;  // subdirectories stay
      continue;
    }
    deleteFile(full);
    ++count;
  }
  if (removeDir && ::rmdir(dir.c_str()) != 0) {
    int e = errno;
    std::fprintf(stderr, "Can't remove directory: %s: %s\n", dir.c_str(), std::strerror(e));
    ++runState().fileServiceFailures;
  }
  return count;
}

void DELDIR(std::span<char> path) {
  std::string_view v(path.data(), path.size());
  bool dollar = v.find('$') != std::string_view::npos;
  size_t at;
  std::string dir = cutName(path, "$%", at);
  int count = deleteDirectoryFiles(dir, dollar);
  if (count <= 0 || at == std::string::npos) return;
  path[at] = dollar ? '%' : '$';
}

void SETENF(std::span<char> str) {
  std::string_view v(str.data(), str.size());
  size_t at = v.find('$');
  if (at == std::string_view::npos) return;
  std::string_view t = v.substr(0, at);
  size_t colon = t.find(':');
  if (colon == std::string_view::npos) return;
  std::string name(t.substr(0, colon)), value(t.substr(colon + 1));
  str[at] = '\0';
  if (!name.empty()) ::setenv(name.c_str(), value.c_str(), 1);
}

void MATPFD(std::span<char> dir) {
  if (const char* m = std::getenv("KOVRANMAT")) {
    putText(dir, m);
  } else if (const char* p = std::getenv("KOVRAN_PATH")) {
    putText(dir, std::string(p) + "\\matlib");
  }
}

bool CPYFIL(std::span<char> from, std::span<char> to) {
  size_t at;
  std::string f = cutName(from, "$", at);
  std::string t = cutName(to, "$", at);
  return copyFile(f, t);
}

bool copyFile(const std::string& f, const std::string& t) {
  int in = ::open(f.c_str(), O_RDONLY);
  if (in < 0) {
    int e = errno;
    std::fprintf(stderr, "Error opening file %s for reading.\n", f.c_str());
    std::fprintf(stderr, " %s: %s\n", f.c_str(), std::strerror(e));
    std::fflush(stdout);
    return false;
  }
  int out = rio::createFresh(t, 0644);
  if (out < 0) {
    int e = errno;
    std::fprintf(stderr, "Error opening file %s for writing.\n", t.c_str());
    std::fprintf(stderr, " %s: %s\n", t.c_str(), std::strerror(e));
    std::fflush(stdout);
    ::close(in);
    return false;
  }
  std::vector<char> buf(65536);
  bool ok = true;
  for (;;) {
    ssize_t r = ::read(in, buf.data(), buf.size());
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      std::fprintf(stderr, "Error reading file %s.\n", f.c_str());
      ok = false;
      break;
    }
    if (r == 0) break;
    if (!writeFully(out, buf.data(), (size_t)r)) {
      std::fprintf(stderr, "Error writing file %s.\n", t.c_str());
      ok = false;
      break;
    }
  }
  ::close(in);
  if (::close(out) != 0 && ok) {
    std::fprintf(stderr, "Error writing file %s.\n", t.c_str());
    ok = false;
  }
  if (!ok) ::unlink(t.c_str());
  return ok;
}

std::string gzTargetName(int32_t mode, std::string_view name) {
  std::string low = lowerLast4(name);
  static const char* const kSuffixes[] = {".gz", ".tgz", ".taz", ".agz", ".bgz"};
  const char* suffix = nullptr;
  for (const char* s : kSuffixes)
    if (endsWith(low, s)) {
      suffix = s;
      break;
    }
  std::string n(name);
  if (mode < 0) {
    if (!suffix) return {};
    n.resize(n.size() - std::strlen(suffix));
    std::string_view s(suffix);
    if (s == ".tgz" || s == ".taz") n += ".tar";
    else if (s == ".agz") n += ".asc";
    else if (s == ".bgz") n += ".bin";
    return n;
  }
  if (suffix) return {};
  if (n.size() >= 5 && low == ".bin") return n.substr(0, n.size() - 4) + ".bgz";
  if (n.size() >= 5 && low == ".asc") return n.substr(0, n.size() - 4) + ".agz";
  if (n.size() >= 5 && low == ".tar") return n.substr(0, n.size() - 4) + ".tgz";
  return n + ".gz";
}

int GZCONV(int32_t mode, std::string_view nameIn) {
  std::string name(nameIn);
  if (name.empty() || endsWith(name, "..")) return 1;
  if (mode < 0 && name.size() < 4) {
    std::fprintf(stderr, "%s: file name too short\n", name.c_str());
    return -1;
  }
  if (name.size() > 255) {
    std::fprintf(stderr, "%s: file name too long\n", name.c_str());
    return -1;
  }
  struct stat st;
  if (::stat(name.c_str(), &st) != 0) {
    std::fprintf(stderr, "File not exist --- %s\n", name.c_str());
    return -1;
  }
  if (S_ISDIR(st.st_mode)) {
    std::fprintf(stderr, "%s is a directory --- ignored\n", name.c_str());
    return -1;
  }
  if (::access(name.c_str(), R_OK) != 0) {
    openFailed(name);
    return -1;
  }
  std::string target = gzTargetName(mode, name);
  if (target.empty()) return 1;
  struct stat tst;
  if (::access(target.c_str(), R_OK) == 0 || ::lstat(target.c_str(), &tst) == 0) {
    std::fprintf(stderr, "File already exist --- %s\n", target.c_str());
    return -1;
  }
  int src = ::open(name.c_str(), O_RDONLY);
  if (src < 0) {
    openFailed(name);
    return -1;
  }
  // Exclusive create: an existing target (even an unreadable one) is never overwritten.
  int dst = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (dst < 0) {
    openFailed(target);
    ::close(src);
    return -1;
  }
  return mode > 0 ? compressFile(name, target, src, dst) : uncompressFile(name, target, src, dst);
}

void GZFILE(std::span<char> path) {
  size_t at;
  std::string name = cutName(path, "$%", at);
  gzipFileByName(name);
}

void GZDIR(std::span<char> path) {
  std::string_view v(path.data(), path.size());
  int mode = 0;  // both directions
  if (v.find('$') != std::string_view::npos) mode = -1;
  else if (v.find('%') != std::string_view::npos) mode = 1;
  size_t at;
  std::string dir = cutName(path, mode < 0 ? "$" : "%", at);
  gzipDirectory(dir, mode);
}

void gzipDirectory(const std::string& dir, int32_t mode) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  // The entries are taken first: files made by the conversion are not visited again.
  std::vector<std::string> names;
  while (dirent* e = ::readdir(d)) names.emplace_back(dir + "/" + e->d_name);
  ::closedir(d);
  std::sort(names.begin(), names.end());
  for (const auto& n : names) {
    if (endsWith(n, ".")) continue;
    bool gz = endsWith(n, "gz");
    if (mode > 0 && gz) continue;
    if (mode < 0 && (n.size() < 4 || !gz)) continue;
    gzipFileByName(n);
  }
}

}  // namespace kovran
