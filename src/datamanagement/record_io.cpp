// Record-oriented file I/O on numbered units over C streams.
//   open/close        connect a unit to a file (or a scratch file) and release it
//   writeLine/readLine            formatted sequential lines
//   writeRecord(Parts)/readRecord unformatted sequential records with byte counts
//   writeDirect/readDirect        unformatted direct records of fixed length
//   backspace/rewind  positioning; a write on a sequential unit ends the file there
//   flush/flushAll/closeAll
// One recursive lock guards the unit table and every transfer; flushAll from a stop
// on a worker thread waits for a transfer in progress, but never for ever.
#include "datamanagement/record_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "datamanagement/crc32.h"

namespace kovran::rio {

namespace {

enum class LastOp { None, Read, Write };

struct Unit {
  FILE* f = nullptr;
  std::string name;  // empty for scratch and the standard streams
  bool scratch = false;
  bool standard = false;  // standard input or output: never closed here
  Form form = Form::Formatted;
  Access access = Access::Sequential;
  Action action = Action::ReadWrite;
  int32_t recl = 0;
  bool atEof = false;
  bool tooLong = false;  // the last line read was beyond its bound
  LastOp last = LastOp::None;
  char* buffer = nullptr;  // stream buffer, freed after fclose
  std::string writeError;  // the system's reason of the first failed write, kept to the close
  bool written = false;    // a write reached the stream
  bool checked = false;    // records end in their CRC-32
  off_t reserve = 0;       // bytes kept allocated beyond the end (reserveTail)
  off_t reservedTo = 0;    // the offset up to which they are allocated
};

constexpr size_t kDefaultMaxSub = 2147483639u;
constexpr size_t kStreamBuffer = 1u << 16;

// Never destroyed: a flush at exit or from a stopping worker must find them intact.
std::recursive_mutex& g_lock = *new std::recursive_mutex;
Unit* const g_units = new Unit[kMaxUnit + 1];
bool g_ready = false;
size_t g_maxSub = kDefaultMaxSub;
thread_local std::string t_err;
thread_local std::string t_reason;
thread_local int t_code = 0;

void flushAtExit() { flushAll(); }

void prepare() {
  if (g_ready) return;
  g_ready = true;
  Unit& in = g_units[5];
  in.f = stdin;
  in.standard = true;
  in.action = Action::Read;
  Unit& out = g_units[6];
  out.f = stdout;
  out.standard = true;
  out.action = Action::Write;
  std::atexit(flushAtExit);
}

int fail(int code, const std::string& text) {
  t_err = text;
  t_reason = text;
  t_code = code;
  return code;
}

int failErrno(const std::string& what) {
  int e = errno ? errno : EIO;
  t_err = what + ": " + std::strerror(e);
  t_reason = std::strerror(e);
  t_code = e;
  return e;
}

// A failed write, flush or close of a unit: remembered, so that every later flush and
// the close of the unit fail too.
int failWrite(Unit& u, const std::string& what) {
  int e = errno ? errno : EIO;
  if (u.writeError.empty()) u.writeError = std::strerror(e);
  t_err = what + ": " + std::strerror(e);
  t_reason = std::strerror(e);
  t_code = e;
  return e;
}

// A write failure that a flush of all C streams met first shows only in the stream's
// error indicator.
void noteStreamError(Unit& u) {
  if (u.written && u.writeError.empty() && std::ferror(u.f)) u.writeError = std::strerror(EIO);
}

std::string trimName(const std::string& s) {
  size_t n = s.size();
  while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\0')) --n;
  return s.substr(0, n);
}

bool validUnit(int unit) { return unit >= kMinUnit && unit <= kMaxUnit; }

// The open unit, or nullptr with the error set.
Unit* unitOf(int unit, int& err) {
  prepare();
  if (!validUnit(unit)) {
    err = fail(kBadUnit, "unit " + std::to_string(unit) + " outside 1..99");
    return nullptr;
  }
  Unit& u = g_units[unit];
  if (!u.f) {
    err = fail(kNotOpen, "unit " + std::to_string(unit) + " not open");
    return nullptr;
  }
  err = 0;
  return &u;
}

bool fileExists(const std::string& name) {
  struct stat st;
  return ::stat(name.c_str(), &st) == 0;
}

bool sameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return a == b;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// C streams need a positioning call between reading and writing.
int switchTo(Unit& u, LastOp op) {
  if (u.last != LastOp::None && u.last != op) {
    if (::fseeko(u.f, 0, SEEK_CUR) != 0) return failErrno("seek");
  }
  u.last = op;
  return 0;
}

// A sequential write makes the written record the last one of the file.
int beginSequentialWrite(Unit& u) {
  if (u.action == Action::Read) return fail(kReadOnly, "unit opened for reading only");
  if (u.standard) return switchTo(u, LastOp::Write);
  if (u.last != LastOp::Write) {
    off_t pos = ::ftello(u.f);
    if (pos < 0) return failErrno("tell");
    if (::fseeko(u.f, pos, SEEK_SET) != 0) return failErrno("seek");
    if (std::fflush(u.f) != 0) return failWrite(u, "flush");
    struct stat st;
    if (::fstat(::fileno(u.f), &st) == 0 && st.st_size > pos) {
      if (::ftruncate(::fileno(u.f), pos) != 0) return failWrite(u, "truncate");
    }
    u.last = LastOp::Write;
  }
  u.atEof = false;
  u.written = true;
  return 0;
}

int checkSequential(Unit& u, Form form) {
  if (u.form != form)
    return fail(kWrongForm, form == Form::Formatted ? "unit is unformatted" : "unit is formatted");
  if (u.access != Access::Sequential) return fail(kWrongAccess, "unit is not sequential");
  return 0;
}

void putLE(unsigned char* p, int32_t v) {
  uint32_t x = (uint32_t)v;
  p[0] = (unsigned char)(x & 0xff);
  p[1] = (unsigned char)((x >> 8) & 0xff);
  p[2] = (unsigned char)((x >> 16) & 0xff);
  p[3] = (unsigned char)((x >> 24) & 0xff);
}

int32_t getLE(const unsigned char* p) {
  uint32_t x = (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
  return (int32_t)x;
}

int writeMarker(Unit& u, int32_t v) {
  unsigned char b[4];
  putLE(b, v);
  if (std::fwrite(b, 1, 4, u.f) != 4) return failWrite(u, "write");
  return 0;
}

// Reads a 4-byte count: 1 = read, 0 = clean end of file, -1 = cut short or error.
int readMarker(FILE* f, int32_t& v) {
  unsigned char b[4];
  size_t n = std::fread(b, 1, 4, f);
  if (n == 4) {
    v = getLE(b);
    return 1;
  }
  return n == 0 && std::feof(f) ? 0 : -1;
}

int64_t absCount(int32_t v) { return v < 0 ? -(int64_t)v : (int64_t)v; }

// Moves back over text lines: position of the start of the line before pos.
int lineBack(Unit& u, off_t pos, off_t& start) {
  off_t p = pos;
  char buf[4096];
  int after = EOF;  // the character behind buf's last one
  // A line ends at a newline or at a carriage return no newline follows; the end at
  // pos - 1 is that of the line we step back over.
  while (p > 0) {
    off_t chunk = p < (off_t)sizeof buf ? p : (off_t)sizeof buf;
    off_t from = p - chunk;
    if (::fseeko(u.f, from, SEEK_SET) != 0) return failErrno("seek");
    if (std::fread(buf, 1, (size_t)chunk, u.f) != (size_t)chunk) return failErrno("read");
    for (off_t i = chunk - 1; i >= 0; --i) {
      const int next = i + 1 < chunk ? buf[i + 1] : after;
      const bool end = buf[i] == '\n' || (buf[i] == '\r' && next != '\n');
      if (end && from + i != pos - 1) {
        start = from + i + 1;
        return 0;
      }
    }
    after = buf[0];
    p = from;
  }
  start = 0;
  return 0;
}

// The room kept beyond a unit's end is allocated without changing its size, so the
// lines that end a run still fit when the disk fills up meanwhile. It is topped up once
// half of it has been written into; a file system that cannot allocate so, or a disk
// already full, leaves what there is.
void topUpReserve(Unit& u) {
  if (u.reserve <= 0) return;
  const off_t end = ::ftello(u.f);
  if (end < 0 || end + u.reserve / 2 < u.reservedTo) return;
  if (::fallocate(::fileno(u.f), FALLOC_FL_KEEP_SIZE, end, u.reserve) == 0) u.reservedTo = end + u.reserve;
}

// The blocks beyond the end go back at the close.
void releaseReserve(Unit& u) {
  if (u.reservedTo == 0) return;
  struct stat st;
  const int fd = ::fileno(u.f);
  if (::fstat(fd, &st) == 0 && ::ftruncate(fd, st.st_size) != 0) failWrite(u, "truncate");
  u.reservedTo = 0;
}

int closeLocked(int unit, bool keep) {
  Unit& u = g_units[unit];
  if (!u.f) return 0;
  if (u.standard) {
    std::fflush(u.f);
    return 0;
  }
  int rc = 0;
  if (std::fflush(u.f) != 0) failWrite(u, "flush");
  noteStreamError(u);
  releaseReserve(u);
  const std::string earlier = u.writeError;
  if (std::fclose(u.f) != 0) rc = failErrno("close " + u.name);
  if (!earlier.empty()) {  // the first failure is the reason
    t_err = "write " + u.name + ": " + earlier;
    t_reason = earlier;
    t_code = EIO;
    rc = EIO;
  }
  std::free(u.buffer);
  if (!keep && !u.scratch && !u.name.empty()) {
    if (std::remove(u.name.c_str()) != 0 && rc == 0) rc = failErrno("delete " + u.name);
  }
  u = Unit();
  if (unit == 5 || unit == 6) {  // back to the standard stream
    u.f = unit == 5 ? stdin : stdout;
    u.standard = true;
    u.action = unit == 5 ? Action::Read : Action::Write;
  }
  return rc;
}

FILE* openScratch() {
  const char* dir = std::getenv("TMPDIR");
  std::string tmpl = std::string(dir && *dir ? dir : "/tmp") + "/kovranXXXXXX";
  std::vector<char> path(tmpl.begin(), tmpl.end());
  path.push_back('\0');
  int fd = ::mkstemp(path.data());
  if (fd < 0) return std::tmpfile();
  ::unlink(path.data());
  FILE* f = ::fdopen(fd, "w+b");
  if (!f) ::close(fd);
  return f;
}

}  // namespace

int open(const OpenSpec& spec) {
  std::lock_guard<std::recursive_mutex> g(g_lock);
  prepare();
  if (!validUnit(spec.unit)) return fail(kBadUnit, "unit " + std::to_string(spec.unit) + " outside 1..99");
  const bool scratch = spec.status == Status::Scratch;
  std::string name = scratch ? std::string() : trimName(spec.file);
  if (!scratch && name.empty()) return fail(kNoFile, "no file name for unit " + std::to_string(spec.unit));
  if (spec.access == Access::Direct && spec.recl <= 0)
    return fail(kBadRecord, "direct access needs a record length");
  if (!scratch) {
    for (int k = kMinUnit; k <= kMaxUnit; ++k) {
      const Unit& o = g_units[k];
      if (k != spec.unit && o.f && !o.name.empty() && sameFile(o.name, name))
        return fail(kInUse, "file " + name + " already connected to unit " + std::to_string(k));
    }
  }
  if (g_units[spec.unit].f && !g_units[spec.unit].standard) closeLocked(spec.unit, true);

  FILE* f = nullptr;
  Action action = spec.action;
  if (scratch) {
    f = openScratch();
    if (!f) return failErrno("scratch file");
  } else {
    bool there = fileExists(name);
    if (spec.status == Status::Old && !there) return fail(kNoFile, "file not found: " + name);
    if (spec.status == Status::New && there) return fail(kFileExists, "file exists: " + name);
    bool create = !there || spec.status == Status::Replace;
    if (create) {
      if (spec.action == Action::Read) return fail(kNoFile, "file not found: " + name);
      const int fd = createFresh(name);
      f = fd >= 0 ? ::fdopen(fd, "w+b") : nullptr;
      if (fd >= 0 && !f) ::close(fd);
    } else if (spec.action == Action::Read) {
      f = std::fopen(name.c_str(), "rb");
    } else {
      f = std::fopen(name.c_str(), "r+b");
      if (!f && (errno == EACCES || errno == EROFS) && spec.action == Action::ReadWrite) {
        f = std::fopen(name.c_str(), "rb");  // a read-only file can still be read
        if (f) action = Action::Read;
      }
    }
    if (!f) return failErrno("open " + name);
    struct stat st;
    if (::fstat(::fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
      std::fclose(f);
      errno = EISDIR;
      return failErrno("open " + name);
    }
  }
  Unit& u = g_units[spec.unit];
  u = Unit();
  u.f = f;
  u.name = name;
  u.scratch = scratch;
  u.form = spec.form;
  u.access = spec.access;
  u.action = action;
  u.recl = spec.recl;
  u.checked = spec.checked && spec.form == Form::Unformatted && spec.access == Access::Sequential;
  u.buffer = static_cast<char*>(std::malloc(kStreamBuffer));
  if (u.buffer) std::setvbuf(f, u.buffer, _IOFBF, kStreamBuffer);
  if (spec.action == Action::Append && ::fseeko(f, 0, SEEK_END) != 0) {
    int rc = failErrno("seek " + name);
    closeLocked(spec.unit, true);
    return rc;
  }
  return 0;
}

int close(int unit, bool keep) {
  std::lock_guard<std::recursive_mutex> g(g_lock);
  prepare();
  if (!validUnit(unit)) return fail(kBadUnit, "unit " + std::to_string(unit) + " outside 1..99");
  return closeLocked(unit, keep);
}

bool isOpen(int unit) {
  std::lock_guard<std::recursive_mutex> g(g_lock);
  prepare();
  return validUnit(unit) && g_units[unit].f != nullptr;
}

std::string fileName(int unit) {
  std::lock_guard<std::recursive_mutex> g(g_lock);
  prepare();
  if (!validUnit(unit) || !g_units[unit].f) return std::string();
  return g_units[unit].name;
}

const std::string& lastError() { return t_err; }
const std::string& lastReason() { return t_reason; }
int lastCode() { return t_code; }

bool isChecked(int unit) {
  std::lock_guard<std::recursive_mutex> g(g_lock);
  return validUnit(unit) && g_units[unit].f && g_units[unit].checked;
}

int writeLine(int unit, std::string_view line) {
  std::lock_guard<std::recursive_mutex> g(g_lock);
  int err;
  Unit* u = unitOf(unit, err);
  if (!u) return err;
  if ((err = checkSequential(*u, Form::Formatted)) != 0) return err;
  if ((err = beginSequentialWrite(*u)) != 0) return err;
  if (!line.empty() && std::fwrite(line.data(), 1, line.size(), u->f) != line.size()) return failWrite(*u, "write");
  if (std::fputc('\n', u->f) == EOF) return failWrite(*u, "write");
  return 0;
}

bool readLine(int unit, std::string& line, size_t maxLength) {
  std::lock_guard<std::recursive_mutex> g(g_lock);
  line.clear();
  int err;
  Unit* u = unitOf(unit, err);
  if (!u) return false;
  u->tooLong = false;
  if (checkSequential(*u, Form::Formatted) != 0) return false;
  if (u->action == Action::Write || u->action == Action::Append) {
    if (!u->standard && u->action == Action::Write) {
      fail(kReadOnly, "unit opened for writing only");
      return false;
    }
  }
  if (u->atEof) return false;
  if (switchTo(*u, LastOp::Read) != 0) return false;
  bool any = false;
  for (;;) {
    int c = std::getc(u->f);
    if (c == EOF) {
      if (std::ferror(u->f)) {
        failErrno("read");
        std::clearerr(u->f);
        return false;
      }
      std::clearerr(u->f);
      if (!any) {
        u->atEof = true;
        return false;
      }
      break;  // last line without its newline
    }
    // A byte-order mark opening the file is no part of its first line.
    if (!any && c == 0xEF && ::ftello(u->f) == 1) {
      const int b1 = std::getc(u->f), b2 = b1 == 0xBB ? std::getc(u->f) : EOF;
      if (b1 == 0xBB && b2 == 0xBF) continue;
      std::clearerr(u->f);
      if (::fseeko(u->f, 1, SEEK_SET) != 0) {
        failErrno("seek");
        return false;
      }
    }
    any = true;
    if (c == '\n') break;
    if (line.size() >= maxLength) {
      std::ungetc(c, u->f);
      u->tooLong = true;
      fail(kLineTooLong, "unit " + std::to_string(unit) + ": line longer than " + std::to_string(maxLength) +
                             " characters");
      return false;
    }
    if (c == '\r') {  // a line end of its own unless a newline follows
      const int d = std::getc(u->f);
      if (d == '\n') break;
      if (d == EOF)
        std::clearerr(u->f);
      else
        std::ungetc(d, u->f);
      break;
    }
    line.push_back((char)c);
  }
  return true;
}

bool lineTooLong(int unit) {
  std::lock_guard<std::recursive_mutex> g(g_lock);
  prepare();
  return validUnit(unit) && g_units[unit].f && g_units[unit].tooLong;
}

bool eof(int unit) {
  std::lock_guard<std::recursive_mutex> g(g_lock);
  prepare();
  return validUnit(unit) && g_units[unit].f && g_units[unit].atEof;
}

int writeRecordParts(int unit, const void* const* parts, const size_t* sizes, size_t n) {
  std::lock_guard<std::recursive_mutex> g(g_lock);
  int err;
  Unit* u = unitOf(unit, err);
  if (!u) return err;
  if ((err = checkSequential(*u, Form::Unformatted)) != 0) return err;
  if ((err = beginSequentialWrite(*u)) != 0) return err;
  // A checked record ends in the CRC-32 of its pieces.
  std::vector<const void*> withSum;
  std::vector<size_t> withSize;
  unsigned char sum[4];
  if (u->checked) {
    uint32_t crc = 0;
    for (size_t i = 0; i < n; ++i) crc = crc32Update(crc, parts[i], sizes[i]);
    putLE(sum, int32_t(crc));
    withSum.assign(parts, parts + n);
    withSize.assign(sizes, sizes + n);
    withSum.push_back(sum);
    withSize.push_back(4);
    parts = withSum.data();
    sizes = withSize.data();
    n += 1;
  }
  size_t total = 0;
  for (size_t i = 0; i < n; ++i) total += sizes[i];
  size_t part = 0, inPart = 0;  // current piece and bytes of it already written
  size_t left = total;
  bool first = true;
  do {
    size_t sub = left < g_maxSub ? left : g_maxSub;
    bool more = left > sub;
    if ((err = writeMarker(*u, more ? -(int32_t)sub : (int32_t)sub)) != 0) return err;
    size_t todo = sub;
    while (todo > 0) {
      while (part < n && inPart == sizes[part]) {
        ++part;
        inPart = 0;
      }
      size_t take = sizes[part] - inPart;
      if (take > todo) take = todo;
      const char* p = static_cast<const char*>(parts[part]) + inPart;
      if (std::fwrite(p, 1, take, u->f) != take) return failWrite(*u, "write");
      inPart += take;
      todo -= take;
    }
    if ((err = writeMarker(*u, first ? (int32_t)sub : -(int32_t)sub)) != 0) return err;
    left -= sub;
    first = false;
  } while (left > 0);
  return 0;
}

int writeRecord(int unit, const void* data, size_t bytes) {
  const void* parts[1] = {data};
  size_t sizes[1] = {bytes};
  return writeRecordParts(unit, parts, sizes, 1);
}

namespace {
int readImpl(int unit, void* buf, size_t cap, size_t& got, bool judgeAlways) {
  got = 0;
  int err;
  Unit* u = unitOf(unit, err);
  if (!u) return err;
  if ((err = checkSequential(*u, Form::Unformatted)) != 0) return err;
  if (u->action == Action::Write) return fail(kReadOnly, "unit opened for writing only");
  if (u->atEof) return -1;
  if ((err = switchTo(*u, LastOp::Read)) != 0) return err;
  off_t start = ::ftello(u->f);
  if (start < 0) return failErrno("tell");
  struct stat st;
  off_t size = ::fstat(::fileno(u->f), &st) == 0 ? st.st_size : -1;
  auto corrupt = [&](const char* what) {
    std::clearerr(u->f);
    ::fseeko(u->f, start, SEEK_SET);
    got = 0;
    return fail(kCorrupt, std::string("unit ") + std::to_string(unit) + ": " + what);
  };
  char* out = static_cast<char*>(buf);
  size_t total = 0;
  bool first = true;
  // A checked record passes whole through its sum: the bytes beyond the caller's room
  // are read into a scratch buffer instead of being skipped.
  uint32_t crc = 0;
  std::vector<char> scratch(u->checked ? 65536 : 0);
  for (;;) {
    int32_t lead;
    int r = readMarker(u->f, lead);
    if (r == 0 && first) {
      std::clearerr(u->f);
      u->atEof = true;
      return -1;
    }
    if (r != 1) return corrupt("record cut short");
    int64_t len = absCount(lead);
    off_t here = ::ftello(u->f);
    if (size >= 0 && here + len + 4 > size) return corrupt("record longer than the file");
    size_t room = total < cap ? cap - total : 0;
    size_t take = (size_t)len < room ? (size_t)len : room;
    if (take > 0 && std::fread(out + total, 1, take, u->f) != take) return corrupt("record cut short");
    if (u->checked) {
      crc = crc32Update(crc, out + total, take);
      for (int64_t rest = len - (int64_t)take; rest > 0;) {
        size_t k = rest < (int64_t)scratch.size() ? (size_t)rest : scratch.size();
        if (std::fread(scratch.data(), 1, k, u->f) != k) return corrupt("record cut short");
        crc = crc32Update(crc, scratch.data(), k);
        rest -= (int64_t)k;
      }
    } else if ((int64_t)take < len && ::fseeko(u->f, (off_t)(len - (int64_t)take), SEEK_CUR) != 0) {
      return corrupt("record cut short");
    }
    int32_t trail;
    if (readMarker(u->f, trail) != 1) return corrupt("record cut short");
    if (absCount(trail) != len || (trail < 0) == first) return corrupt("byte counts do not match");
    total += (size_t)len;
    first = false;
    if (lead >= 0) break;
  }
  if (u->checked) {
    // The sum covers the whole record; a read that took only its start does not judge it.
    if (total < 4) {
      std::clearerr(u->f);
      ::fseeko(u->f, start, SEEK_SET);
      return fail(kChecksum, "record too short for its check sum");
    }
    total -= 4;
    if ((judgeAlways || total <= cap) && crc != kCrc32Residue) {
      std::clearerr(u->f);
      ::fseeko(u->f, start, SEEK_SET);
      return fail(kChecksum, "record fails its check sum");
    }
  }
  got = total;
  return 0;
}
}  // namespace

int readRecord(int unit, void* buf, size_t cap, size_t& got) {
  std::lock_guard<std::recursive_mutex> g(g_lock);
  return readImpl(unit, buf, cap, got, false);
}

int readRecordVerified(int unit, void* buf, size_t cap, size_t& got) {
  std::lock_guard<std::recursive_mutex> g(g_lock);
  return readImpl(unit, buf, cap, got, true);
}

void setChecked(int unit, bool checked) {
  std::lock_guard<std::recursive_mutex> g(g_lock);
  if (validUnit(unit) && g_units[unit].f && g_units[unit].form == Form::Unformatted &&
      g_units[unit].access == Access::Sequential)
    g_units[unit].checked = checked;
}

int writeDirect(int unit, int64_t rec, const void* data, size_t bytes) {
  std::lock_guard<std::recursive_mutex> g(g_lock);
  int err;
  Unit* u = unitOf(unit, err);
  if (!u) return err;
  if (u->access != Access::Direct) return fail(kWrongAccess, "unit is not direct access");
  if (u->action == Action::Read) return fail(kReadOnly, "unit opened for reading only");
  if (rec < 1 || bytes > (size_t)u->recl) return fail(kBadRecord, "bad direct record or length");
  if (::fseeko(u->f, (off_t)((rec - 1) * u->recl), SEEK_SET) != 0) return failErrno("seek");
  u->last = LastOp::Write;
  u->written = true;
  if (bytes > 0 && std::fwrite(data, 1, bytes, u->f) != bytes) return failWrite(*u, "write");
  static const char zeros[512] = {};
  for (size_t pad = (size_t)u->recl - bytes; pad > 0;) {
    size_t k = pad < sizeof zeros ? pad : sizeof zeros;
    if (std::fwrite(zeros, 1, k, u->f) != k) return failWrite(*u, "write");
    pad -= k;
  }
  return 0;
}

int readDirect(int unit, int64_t rec, void* buf, size_t bytes) {
  std::lock_guard<std::recursive_mutex> g(g_lock);
  int err;
  Unit* u = unitOf(unit, err);
  if (!u) return err;
  if (u->access != Access::Direct) return fail(kWrongAccess, "unit is not direct access");
  if (rec < 1 || bytes > (size_t)u->recl) return fail(kBadRecord, "bad direct record or length");
  if (std::fflush(u->f) != 0) return failWrite(*u, "flush");
  struct stat st;
  off_t at = (off_t)((rec - 1) * u->recl);
  if (::fstat(::fileno(u->f), &st) == 0 && at + (off_t)bytes > st.st_size) return -1;
  if (::fseeko(u->f, at, SEEK_SET) != 0) return failErrno("seek");
  u->last = LastOp::Read;
  if (bytes > 0 && std::fread(buf, 1, bytes, u->f) != bytes) {
    std::clearerr(u->f);
    return fail(kCorrupt, "direct record cut short");
  }
  return 0;
}

int64_t bytesLeft(int unit) {
  std::lock_guard<std::recursive_mutex> g(g_lock);
  int err;
  Unit* u = unitOf(unit, err);
  if (!u || u->standard) return -1;
  struct stat st;
  if (::fstat(::fileno(u->f), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  off_t pos = ::ftello(u->f);
  if (pos < 0) return -1;
  return pos < st.st_size ? int64_t(st.st_size - pos) : 0;
}

int backspace(int unit) {
  std::lock_guard<std::recursive_mutex> g(g_lock);
  int err;
  Unit* u = unitOf(unit, err);
  if (!u) return err;
  if (u->access != Access::Sequential) return fail(kWrongAccess, "unit is not sequential");
  if (u->standard) return 0;
  if (u->atEof) {  // before the end of the file, which is where we are
    u->atEof = false;
    return 0;
  }
  if (u->last == LastOp::Write && std::fflush(u->f) != 0) return failWrite(*u, "flush");
  off_t pos = ::ftello(u->f);
  if (pos < 0) return failErrno("tell");
  u->last = LastOp::None;
  if (pos == 0) return 0;
  off_t start = 0;
  if (u->form == Form::Formatted) {
    if ((err = lineBack(*u, pos, start)) != 0) return err;
  } else {
    off_t p = pos;
    for (;;) {
      int32_t trail;
      if (p < 8 || ::fseeko(u->f, p - 4, SEEK_SET) != 0 || readMarker(u->f, trail) != 1) {
        std::clearerr(u->f);
        ::fseeko(u->f, pos, SEEK_SET);
        return fail(kCorrupt, "no record to step back over");
      }
      int64_t len = absCount(trail);
      off_t s = p - 8 - (off_t)len;
      int32_t lead;
      if (s < 0 || ::fseeko(u->f, s, SEEK_SET) != 0 || readMarker(u->f, lead) != 1 || absCount(lead) != len) {
        std::clearerr(u->f);
        ::fseeko(u->f, pos, SEEK_SET);
        return fail(kCorrupt, "byte counts do not match");
      }
      p = s;
      if (trail >= 0) break;  // the first sub-record of the record
    }
    start = p;
  }
  if (::fseeko(u->f, start, SEEK_SET) != 0) return failErrno("seek");
  return 0;
}

int rewind(int unit) {
  std::lock_guard<std::recursive_mutex> g(g_lock);
  int err;
  Unit* u = unitOf(unit, err);
  if (!u) return err;
  u->atEof = false;
  if (u->standard) return 0;
  if (::fseeko(u->f, 0, SEEK_SET) != 0) return failErrno("seek");
  std::clearerr(u->f);
  u->last = LastOp::None;
  return 0;
}

int flush(int unit) {
  std::lock_guard<std::recursive_mutex> g(g_lock);
  int err;
  Unit* u = unitOf(unit, err);
  if (!u) return err;
  if (std::fflush(u->f) != 0) return failWrite(*u, "flush");
  noteStreamError(*u);
  topUpReserve(*u);
  if (!u->writeError.empty()) {
    t_err = "write " + u->name + ": " + u->writeError;
    t_reason = u->writeError;
    t_code = EIO;
    return EIO;
  }
  return 0;
}

int reserveTail(int unit, size_t bytes) {
  std::lock_guard<std::recursive_mutex> g(g_lock);
  int err;
  Unit* u = unitOf(unit, err);
  if (!u) return err;
  if (u->standard || u->scratch || u->action == Action::Read) return 0;
  if (std::fflush(u->f) != 0) return failWrite(*u, "flush");
  u->reserve = (off_t)bytes;
  u->reservedTo = 0;
  topUpReserve(*u);
  return 0;
}

std::string writeError(int unit) {
  std::lock_guard<std::recursive_mutex> g(g_lock);
  prepare();
  if (!validUnit(unit) || !g_units[unit].f) return std::string();
  return g_units[unit].writeError;
}

void flushAll() {
  // Wait for a transfer in progress, but not for ever: a stop must go on.
  bool locked = false;
  for (int i = 0; i < 5000 && !(locked = g_lock.try_lock()); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (!locked) {
    std::fflush(nullptr);  // the C streams lock themselves
    return;
  }
  std::lock_guard<std::recursive_mutex> g(g_lock, std::adopt_lock);
  prepare();
  // Called on the ways out: the room kept beyond the ends goes back (a later flush
  // would take it again).
  for (int k = kMinUnit; k <= kMaxUnit; ++k)
    if (g_units[k].f && std::fflush(g_units[k].f) == 0) releaseReserve(g_units[k]);
  std::fflush(stderr);
}

void closeAll() {
  std::lock_guard<std::recursive_mutex> g(g_lock);
  prepare();
  for (int k = kMinUnit; k <= kMaxUnit; ++k) closeLocked(k, true);
}

namespace {
std::string g_redirectSuffix, g_redirectTarget;
}  // namespace

void setCreateRedirect(const std::string& suffix, const std::string& target) {
  g_redirectSuffix = suffix;
  g_redirectTarget = target;
}

int createFresh(const std::string& name, unsigned perms) {
  if (!g_redirectSuffix.empty() && name.size() >= g_redirectSuffix.size() &&
      name.compare(name.size() - g_redirectSuffix.size(), g_redirectSuffix.size(), g_redirectSuffix) == 0)
    return ::open(g_redirectTarget.c_str(), O_RDWR | O_CLOEXEC);
  struct stat st;
  int flags = O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  if (::lstat(name.c_str(), &st) == 0) {
    if (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) {
      if (::unlink(name.c_str()) != 0 && errno != ENOENT) return -1;
    } else {
      flags = O_RDWR | O_NOFOLLOW | O_CLOEXEC;
    }
  }
  int fd;
  do {
    fd = ::open(name.c_str(), flags, (mode_t)perms);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

bool exists(const std::string& name) {
  std::string n = trimName(name);
  return !n.empty() && fileExists(n);
}

namespace {
const Unit* connectedTo(const std::string& name) {
  std::string n = trimName(name);
  if (n.empty()) return nullptr;
  for (int k = kMinUnit; k <= kMaxUnit; ++k) {
    const Unit& u = g_units[k];
    if (u.f && !u.name.empty() && sameFile(u.name, n)) return &u;
  }
  return nullptr;
}
}  // namespace

Answer allowsSequential(const std::string& name) {
  std::lock_guard<std::recursive_mutex> g(g_lock);
  prepare();
  const Unit* u = connectedTo(name);
  if (!u) return Answer::Unknown;
  return u->access == Access::Sequential ? Answer::Yes : Answer::No;
}

Answer allowsFormatted(const std::string& name) {
  std::lock_guard<std::recursive_mutex> g(g_lock);
  prepare();
  const Unit* u = connectedTo(name);
  if (!u) return Answer::Unknown;
  return u->form == Form::Formatted ? Answer::Yes : Answer::No;
}

int32_t recordLength(int unit) {
  std::lock_guard<std::recursive_mutex> g(g_lock);
  prepare();
  if (!validUnit(unit) || !g_units[unit].f) return 0;
  const Unit& u = g_units[unit];
  if (u.form == Form::Unformatted) return kImageRecordWords;
  return u.recl > 0 ? u.recl : kImageRecordWords;
}

void setMaxSubrecord(size_t bytes) {
  std::lock_guard<std::recursive_mutex> g(g_lock);
  g_maxSub = bytes >= 1 && bytes <= kDefaultMaxSub ? bytes : kDefaultMaxSub;
}

}  // namespace kovran::rio
