// Deflate compressor (RFC 1951) writing gzip members (RFC 1952).
//   DEFLAT(fd > 0, level, -)  start a member on the open descriptor fd: 32768 (the size of
//                             the first input block) or -2 when memory is short
//   DEFLAT(0, n, data)        n input bytes; returns the size of the next block wanted,
//                             0 once a block shorter than asked for ended the input
//   DEFLAT(fd < 0, -, -)      finish: last block, trailer, output written, buffers released;
//                             0, or -1 when a write to the descriptor failed
// Hash-chain matcher, greedy for levels 1-3 and lazy for 4-9; dynamic or fixed Huffman
// blocks, never stored ones (but the empty one closing a chunk). DEFLAT drives one global
// Deflater (one member at a time); the file compressor owns a ChunkedGzip of its own and
// the result writer compresses its members with gzipMember, so they may compress at the
// same time. Messages go to standard error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kovran {

int32_t DEFLAT(int32_t fd, int32_t n, const void* data);

// True when a write of the member being written (or the last one finished) failed.
bool deflateWriteFailed();

struct DeflateState;

// The compressor itself; every instance writes one member at a time. A member goes
// either to a descriptor or, for tests and benchmarks, into a byte vector.
class Deflater {
 public:
  Deflater() = default;
  ~Deflater();
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  int32_t start(int fd, int level);                        // 32768 or -2
  int32_t startMemory(std::vector<uint8_t>* out, int level);  // 32768 or -2
  // Raw deflate data of one chunk into out: no header or trailer; the final block when
  // last, else closed by an empty stored block so that a following chunk continues it.
  // The dictLen (at most 32768) bytes before the chunk may be matched, not sent.
  int32_t startChunk(std::vector<uint8_t>* out, int level, bool last, const uint8_t* dict = nullptr,
                     int32_t dictLen = 0);  // the first block size, or -2
  int32_t add(const void* data, int32_t n);  // next block size; 0 at the end; -1 misuse
  int32_t finish();                          // 0, -1 after a failed write
  bool active() const { return s_ != nullptr; }
  bool writeFailed() const { return writeFailed_; }

 private:
  int32_t begin(int level);
  DeflateState* s_ = nullptr;
  bool writeFailed_ = false;
};

// One chunk compressed on its own (Deflater::startChunk) after the dictLen bytes at dict,
// appended to out; false when memory is short.
bool deflateChunk(const void* data, size_t n, int level, bool last, std::vector<uint8_t>& out,
                  const void* dict = nullptr, size_t dictLen = 0);

// Gzip members of chunks (standard multi-member gzip): the input cut into chunks of
// kGzipMember bytes, each a complete member of its own (header, deflate data, CRC-32 and
// size), the members of a batch compressed in a team (handed out one at a time) and
// written in their order; an empty input is one empty member. The bytes depend on the
// input and the level only, never on the thread count or the batch; every gzip reader
// takes the members one after the other, as one file.
inline constexpr size_t kGzipMember = 131072;

// All N bytes to the descriptor (interrupted writes continued); false with errno set,
// ENOSPC for a write that took nothing.
bool writeFully(int fd, const void* data, size_t n);

// One complete member of the n bytes at data (at most kGzipMember of a stream) into out,
// replacing what it held; false when memory is short (out then holds no valid member).
bool gzipMember(const void* data, size_t n, int level, std::vector<uint8_t>& out);

class ChunkedGzip {
 public:
  ChunkedGzip() = default;
  ~ChunkedGzip();
  ChunkedGzip(const ChunkedGzip&) = delete;
  ChunkedGzip& operator=(const ChunkedGzip&) = delete;

  int32_t start(int fd, int level);  // 0, or -2 when memory is short (reported)
  int32_t startMemory(std::vector<uint8_t>* out, int level);
  void add(const void* data, size_t n);
  // Rest, trailer, buffers released: 0, -1 after a failed write or a chunk without
  // memory (errno tells which).
  int32_t finish();
  bool active() const { return in_ != nullptr; }
  bool failed() const { return failed_; }

 private:
  int32_t begin(int level);
  void emit(const uint8_t* p, size_t n);
  void compressBatch(bool end);
  int fd_ = -1;
  std::vector<uint8_t>* mem_ = nullptr;
  int level_ = 6;
  uint8_t* in_ = nullptr;  // the batch
  size_t fill_ = 0;
  uint64_t total_ = 0;  // input bytes of the batches compressed
  bool failed_ = false;
  std::vector<std::vector<uint8_t>> out_;
};

// The gzip members of data at level (1..9, clamped), in memory, as ChunkedGzip writes
// them.
std::vector<uint8_t> gzipCompress(const void* data, size_t n, int level);

// Test hook for the codec's buffers (compressor and reader): the n-th allocation from
// now fails (n = 0 switches the hook off).
void setCodecAllocFailure(int n);
void* codecAlloc(size_t bytes);  // zeroed; nullptr on failure
void codecFree(void* p);

}  // namespace kovran
