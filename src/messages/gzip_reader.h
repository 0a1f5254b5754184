// Gzip reader (RFC 1952) with its own inflater (RFC 1951).
//   INFLAT(fd > 0, name)   take fd as input, read and check the member header:
//                          0, -1 not a gzip file (or a damaged header), 1 unknown method
//                          or flags, -2 memory short, -3 file ended early or unreadable
//   INFLAT(0, -)           obtain the window and result buffer: 0 or -2
//   INFLAT(-1, &piece)     next piece of output (NUL-terminated): its size, 0 when the
//                          last member is complete, -1 format error, -2 memory short,
//                          -3 file ended early or unreadable; the members of a
//                          multi-member file come one after the other
//   INFLAT(-3, name)       check the trailers, release everything: 0 ok, 1 CRC or size
//                          mismatch, -3 file ended early
//   INFLAT(other < 0, -)   release everything
// The caller keeps the descriptor open and closes it itself. Errors are returned, never
// turned into an end of the process. Messages go to standard error.
// Text output (no NUL byte in the first window) comes in pieces that end at a line feed
// where the rest behind the last one is at most 512 characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kovran {

int32_t INFLAT(int32_t fd, void* ptr);

struct InflateState;

class GzipReader {
 public:
  GzipReader() = default;
  ~GzipReader();
  GzipReader(const GzipReader&) = delete;
  GzipReader& operator=(const GzipReader&) = delete;

  int32_t header(int fd, std::string_view name);
  int32_t headerMemory(const void* data, size_t n, std::string_view name);
  int32_t start();
  int64_t piece(const char*& data);
  // Trailer of the current member: 0, 1 mismatch, -3 input ended early. Buffers are
  // kept for a following member.
  int32_t trailer(std::string_view name);
  // After a trailer: 1 another member follows (its header was read and the decoder
  // reset), 0 the input has ended (zero padding included), 2 other bytes follow,
  // negative as header() (a member of an unknown method or flags is -1 here).
  int32_t nextMember(std::string_view name);
  // The pieces of every member in turn (the trailers and headers between them read on
  // the way; a text line cut at a member boundary comes whole with the next member):
  // as piece(), 0 after the last member, negative as piece() and header().
  int64_t pieceOfMembers(const char*& data, std::string_view name);
  // After pieceOfMembers gave 0: the result of the trailers, as trailer().
  int32_t membersTrailer(std::string_view name);
  void release();

 private:
  bool newState();  // a fresh state with its input buffer; false (reported) when out of memory
  int32_t openInput(std::string_view name);
  InflateState* s_ = nullptr;
  bool membersEnded_ = false;
  int32_t membersResult_ = 0;
  int64_t pendingError_ = 0;
};

// Whole input of data (all members) into out: 0 ok, otherwise the first error of
// the reader (1 trailer mismatch, 2 trailing bytes, negative as above).
int32_t gzipDecompress(const void* data, size_t n, std::vector<uint8_t>& out);

}  // namespace kovran
