// Deflate compressor (RFC 1951) writing one gzip member (RFC 1952) per output.
//   DEFLAT(fd > 0, level, -)  start a member on the open descriptor fd: 32768 (the size of
//                             the first input block) or -2 when memory is short
//   DEFLAT(0, n, data)        n input bytes; returns the size of the next block wanted,
//                             0 once a block shorter than asked for ended the input
//   DEFLAT(fd < 0, -, -)      finish: last block, trailer, output written, buffers released;
//                             0, or -1 when a write to the descriptor failed
// Hash-chain matcher, greedy for levels 1-3 and lazy for 4-9; dynamic or fixed Huffman
// blocks, never stored ones. DEFLAT drives one global Deflater (one member at a time);
// the result stream and the file compressor each own a Deflater of their own, so they
// may compress at the same time. Messages go to standard error.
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
  int32_t add(const void* data, int32_t n);  // next block size; 0 at the end; -1 misuse
  int32_t finish();                          // 0, -1 after a failed write
  bool active() const { return s_ != nullptr; }
  bool writeFailed() const { return writeFailed_; }

 private:
  int32_t begin(int level);
  DeflateState* s_ = nullptr;
  bool writeFailed_ = false;
};

// One complete gzip member of data at level (1..9), in memory.
std::vector<uint8_t> gzipCompress(const void* data, size_t n, int level);

// Test hook for the codec's buffers (compressor and reader): the n-th allocation from
// now fails (n = 0 switches the hook off).
void setCodecAllocFailure(int n);
void* codecAlloc(size_t bytes);  // zeroed; nullptr on failure
void codecFree(void* p);

}  // namespace kovran
