// The result writer: the gzip members of the compressed result files are compressed and
// written by threads of its own while the computation goes on.
//   writerOpen   a file on an open descriptor, which passes to the writer (it closes it
//                after the file's last member)
//   writerAdd    a block of the file's input (from writerBlock; it passes to the writer):
//                kWriterBlock bytes but for the last one, so the members are those of
//                the whole input cut at every kGzipMember bytes
//   writerClose  no more blocks; an input without bytes is one empty member
//   writerAwait  waits until every file handed over is written and closed; the waiting
//                thread compresses members that no writer thread has taken yet (with its
//                OpenMP team when it is outside a parallel region and TEAM is set)
// Members are compressed in any order by any thread and written in their order, so a
// file's bytes are those of gzipCompress at every writer and team count. A write that
// fails (or a member without memory) marks its file; writerAwait reports the first
// such file once. Threads: max(1, processors of the affinity mask - OpenMP threads),
// at most the OpenMP thread count, started on the first block; they flush denormals
// as the computing threads do and leave the termination signals to their thread.
// Producer calls (open, add, close) from one thread at a time; writerAwait from any.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "messages/deflate.h"

namespace kovran {

inline constexpr size_t kWriterBlock = 16 * kGzipMember;

struct WriterFile;

struct WriterFailure {
  std::string file, reason;
};

WriterFile* writerOpen(int fd, const std::string& path, int level);
void writerAdd(WriterFile* file, uint8_t* block, size_t bytes);
void writerClose(WriterFile* file);

// A block of kWriterBlock bytes; nullptr when memory is short.
uint8_t* writerBlock();
void writerFreeBlock(uint8_t* block);

// True when every file was written; false (once per failed file, the first one's name
// and reason in FAILURE) otherwise.
bool writerAwait(bool team, WriterFailure& failure);

// Files handed over and not yet closed by the writer, or a failure not yet reported.
bool writerBusy();

// Writer threads: N > 0 fixes the count, 0 goes back to the spare processors. Waits
// for the files in flight first; takes effect with the next block.
void setWriterThreads(int n);
int writerThreadCount();

// Processor seconds the members took to compress since the last call, summed over the
// threads that compressed them.
double writerTakeSeconds();

// Test hook: while ON, the writer threads take no member (writerAwait does the work).
void holdWriterThreads(bool on);

}  // namespace kovran
