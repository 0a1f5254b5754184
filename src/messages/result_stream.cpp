// Result stream writer. Compressed forms gather their bytes in a pending buffer, copy
// them in pieces of kBlock bytes into the writer's blocks and hand each full block to
// the result writer, which compresses and writes the file's members on its own threads
// (result_writer.h); the close hands over the last block and the descriptor.
#include "messages/result_stream.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "datamanagement/record_io.h"
#include "messages/deflate.h"
#include "messages/result_writer.h"

namespace kovran {
namespace {

constexpr size_t kPendingCap = 65536 + 512;
constexpr int32_t kBlock = 32768;

struct ResultStream {
  int fd = 0;  // 0: no stream open
  bool text = false;
  bool compressed = false;
  bool failed = false;
  uint8_t* pending = nullptr;
  size_t fill = 0;
  int32_t blockSize = 0;
  std::string path;
  WriterFile* file = nullptr;  // the writer's record of a compressed stream
  uint8_t* block = nullptr;    // the block being filled
  size_t blockFill = 0;
};

ResultStream g_stream;
ResultStreamFailure g_failure;  // of the last stream closed after a failed write

void reportFailure() {
  if (!g_stream.failed) {
    g_failure.file = g_stream.path;
    g_failure.reason = std::strerror(errno ? errno : EIO);
  }
  g_stream.failed = true;
}

void writeFile(const void* data, size_t n) {
  if (g_stream.failed) return;
  if (!writeFully(g_stream.fd, data, n)) reportFailure();
}

// N bytes into the writer's blocks, each full block handed over; a block that cannot
// be had fails the stream.
void toBlocks(const uint8_t* p, size_t n) {
  while (n > 0 && g_stream.block) {
    const size_t take = std::min(n, kWriterBlock - g_stream.blockFill);
    std::memcpy(g_stream.block + g_stream.blockFill, p, take);
    g_stream.blockFill += take;
    p += take;
    n -= take;
    if (g_stream.blockFill < kWriterBlock) continue;
    writerAdd(g_stream.file, g_stream.block, kWriterBlock);
    g_stream.blockFill = 0;
    g_stream.block = writerBlock();
    if (!g_stream.block) {
      std::fprintf(stderr, "Insufficient memory %d !\n", (int)kBlock);
      errno = ENOMEM;
      reportFailure();
    }
  }
}

void appendPending(const void* data, size_t n) {
  const auto* p = static_cast<const uint8_t*>(data);
  while (n > 0) {
    size_t take = std::min(n, kPendingCap - g_stream.fill);
    std::memcpy(g_stream.pending + g_stream.fill, p, take);
    g_stream.fill += take;
    p += take;
    n -= take;
    while (g_stream.blockSize > 0 && g_stream.fill >= (size_t)g_stream.blockSize) STRFLS(g_stream.blockSize);
  }
}

void emit(const void* data, size_t n) {
  if (n == 0) return;
  if (g_stream.compressed) appendPending(data, n);
  else writeFile(data, n);
}

int openFile(const std::string& name) {
  int fd;
  do {
    fd = rio::createFresh(name, 0644);
  } while (fd < 0 && errno == EINTR);
  // Descriptor 0 marks "no stream"; keep it for standard input.
  if (fd == 0) {
    int d = ::fcntl(fd, F_DUPFD, 1);
    ::close(fd);
    fd = d;
  }
  return fd;
}

void putLE(uint8_t* p, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) p[i] = (uint8_t)(v >> (8 * i));
}

// A text record gathered on the stack and handed on in pieces: no allocation per record.
class TextLine {
 public:
  void put(const char* p, size_t k) {
    if (fill_ + k > sizeof buf_) flush();
    std::memcpy(buf_ + fill_, p, k);
    fill_ += k;
  }
  void end(char last) {
    put(&last, 1);
    flush();
  }

 private:
  void flush() {
    emit(buf_, fill_);
    fill_ = 0;
  }
  char buf_[4096];
  size_t fill_ = 0;
};

}  // namespace

bool resultStreamOpen() { return g_stream.fd != 0; }

const ResultStreamFailure& resultStreamFailure() { return g_failure; }

void STROPN(int32_t mode, int32_t level, int32_t& len, std::span<char> path) {
  if (g_stream.fd != 0) {
    len = -1;
    return;
  }
  int32_t n = std::clamp<int32_t>(len, 0, (int32_t)path.size());
  std::string name(path.data(), (size_t)n);
  int fd = openFile(name);
  if (fd < 0) {
    len = 0;
    return;
  }
  g_stream.fd = fd;
  g_stream.path = name;
  g_stream.fill = 0;
  g_stream.failed = false;
  g_stream.text = (mode & 1) != 0;
  g_stream.compressed = mode < 0;
  if (!g_stream.compressed) return;

  int lv = level <= 0 ? 1 : level >= 10 ? 9 : level;
  g_stream.block = writerBlock();
  g_stream.pending = g_stream.block ? (uint8_t*)codecAlloc(kPendingCap) : nullptr;
  if (g_stream.pending) {
    g_stream.blockSize = kBlock;
    g_stream.blockFill = 0;
    g_stream.file = writerOpen(fd, name, lv);
    return;
  }
  std::fprintf(stderr, "Insufficient memory %d !\n", (int)kBlock);
  writerFreeBlock(g_stream.block);
  g_stream.block = nullptr;
  // Fallback: the plain form of the same kind, the name ending "asc" or "bin".
  g_stream.compressed = false;
  ::close(fd);
  ::unlink(name.c_str());
  g_stream.fd = 0;
  if (n >= 3) {
    std::memcpy(path.data() + n - 3, g_stream.text ? "asc" : "bin", 3);
    name.replace((size_t)n - 3, 3, g_stream.text ? "asc" : "bin");
  }
  fd = openFile(name);
  if (fd < 0) {
    len = 0;
    return;
  }
  g_stream.fd = fd;
  g_stream.path = name;
}

void STRFLS(int32_t n) {
  if (!g_stream.compressed || n <= 0) return;
  size_t k = std::min((size_t)n, g_stream.fill);
  toBlocks(g_stream.pending, k);
  std::memmove(g_stream.pending, g_stream.pending + k, g_stream.fill - k);
  g_stream.fill -= k;
}

void STRREA(const double* values, int32_t n) {
  if (g_stream.fd == 0) return;
  int32_t m = n < 0 ? -n : n;
  if (g_stream.text) {
    TextLine line;
    char buf[48];
    for (int32_t i = 0; i < m; ++i) {
      double v = values[i];
      if (m == 16 && v == 1.0) line.put(" 1.0", 4);
      else if (v == 0.0) line.put(" 0.0", 4);
      else {
        int k;
        if (m == 16) k = std::snprintf(buf, sizeof buf, i == 0 ? "%16.8e" : "%17.8e", v);
        else k = std::snprintf(buf, sizeof buf, i == 0 ? "%14.6e" : "%15.6e", v);
        line.put(buf, size_t(k));
      }
    }
    line.end(n <= 0 ? ' ' : '\n');
    return;
  }
  uint8_t b[8 * 64];
  for (int32_t i = 0; i < m;) {
    int32_t k = std::min<int32_t>(64, m - i);
    for (int32_t j = 0; j < k; ++j) {
      uint64_t bits;
      std::memcpy(&bits, &values[i + j], 8);
      putLE(b + 8 * j, bits, 8);
    }
    emit(b, (size_t)k * 8);
    i += k;
  }
}

void STRINT(const int32_t* values, int32_t n) {
  if (g_stream.fd == 0) return;
  int32_t m = n < 0 ? -n : n;
  if (g_stream.text) {
    TextLine line;
    char buf[24];
    for (int32_t i = 0; i < m; ++i) {
      int k = std::snprintf(buf, sizeof buf, i == 0 ? "%d" : " %d", values[i]);
      line.put(buf, size_t(k));
    }
    line.end(n <= 0 ? ' ' : '\n');
    return;
  }
  uint8_t b[4 * 128];
  for (int32_t i = 0; i < m;) {
    int32_t k = std::min<int32_t>(128, m - i);
    for (int32_t j = 0; j < k; ++j) putLE(b + 4 * j, (uint32_t)values[i + j], 4);
    emit(b, (size_t)k * 4);
    i += k;
  }
}

void STRTXT(int32_t len, const char* text) {
  if (g_stream.fd == 0) return;
  size_t m = (size_t)(len < 0 ? -(int64_t)len : len);
  if (g_stream.text) {
    emit(text, m);
    char t = len < 0 ? ' ' : '\n';
    emit(&t, 1);
    return;
  }
  size_t padded = (m + 3) / 4 * 4;
  uint8_t word[4];
  putLE(word, (uint32_t)padded, 4);
  emit(word, 4);
  emit(text, m);
  static const char blanks[4] = {' ', ' ', ' ', ' '};
  emit(blanks, padded - m);
}

void STRCLS(int32_t& unit) {
  if (g_stream.fd == 0) {
    unit = -1;
    return;
  }
  if (g_stream.compressed) {
    // The writer closes the descriptor after the file's last member.
    if (g_stream.fill > 0) STRFLS((int32_t)g_stream.fill);
    if (g_stream.block) writerAdd(g_stream.file, g_stream.block, g_stream.blockFill);
    writerClose(g_stream.file);
    g_stream.file = nullptr;
    g_stream.block = nullptr;
    g_stream.blockFill = 0;
    codecFree(g_stream.pending);
    g_stream.pending = nullptr;
    g_stream.fill = 0;
    g_stream.compressed = false;
  } else if (::close(g_stream.fd) != 0) {
    reportFailure();
  }
  g_stream.fd = 0;
  if (g_stream.failed) unit = -2;
  g_stream.failed = false;
}

void STRWAI(int32_t& unit, bool team) {
  WriterFailure f;
  if (writerAwait(team, f)) return;
  g_failure.file = f.file;
  g_failure.reason = f.reason;
  unit = -2;
}

bool resultFilesInFlight() { return writerBusy(); }

}  // namespace kovran
