// Result writer: a pool of its own threads compresses the members of the compressed
// result files and writes them in their order. One lock guards the queue, the files
// and their member lists; compression and the writes run outside it (a member's
// output is only touched by the thread that compresses it and then by the one thread
// that writes the file's members, marked by WriterFile::writing).
#include "messages/result_writer.h"

#include <omp.h>
#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <list>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "datamanagement/floating_point_mode.h"

namespace kovran {

struct WriterMember {
  WriterFile* file = nullptr;
  const uint8_t* data = nullptr;
  size_t bytes = 0;
  std::vector<uint8_t> out;
  bool ok = false;
  bool done = false;
};

struct WriterFile {
  int fd = -1;
  std::string path;
  int level = 9;
  std::vector<uint8_t*> blocks;
  std::deque<WriterMember> members;  // references stay valid while members are added
  size_t written = 0;                // members written (or dropped after a failure)
  uint64_t input = 0;
  bool closed = false;   // the producer is through with it
  bool writing = false;  // a thread writes its members now
  int error = 0;         // errno of its first failure
};

namespace {

const uint8_t kNoBytes[1] = {0};

// Processor time of the calling thread: a member's cost whatever else the core runs.
double threadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + 1e-9 * double(ts.tv_nsec);
}

int spareProcessors() {
  cpu_set_t set;
  int cores = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : omp_get_num_procs();
  const int team = std::max(omp_get_max_threads(), 1);
  return std::clamp(cores - team, 1, team);
}

class Pool {
 public:
  ~Pool() { stopThreads(); }

  WriterFile* open(int fd, const std::string& path, int level) {
    auto* f = new WriterFile;
    f->fd = fd;
    f->path = path;
    f->level = level;
    std::lock_guard<std::mutex> g(m_);
    files_.push_back(f);
    return f;
  }

  void add(WriterFile* f, uint8_t* block, size_t bytes) {
    startThreads();
    {
      std::lock_guard<std::mutex> g(m_);
      f->blocks.push_back(block);
      for (size_t at = 0; at < bytes; at += kGzipMember) queueMember(f, block + at, std::min(kGzipMember, bytes - at));
      f->input += bytes;
    }
    work_.notify_all();
  }

  void close(WriterFile* f) {
    startThreads();
    bool alone;
    {
      std::unique_lock<std::mutex> lk(m_);
      if (f->input == 0) queueMember(f, kNoBytes, 0);
      f->closed = true;
      ++closedInFlight_;
      alone = threads_.empty();
      settle(*f, lk);
    }
    work_.notify_all();
    if (alone) help(true);  // no thread of its own could be started: the producer compresses
  }

  bool await(bool team, WriterFailure& failure) {
    std::unique_lock<std::mutex> lk(m_);
    for (;;) {
      if (!queue_.empty()) {
        lk.unlock();
        help(team);
        lk.lock();
        continue;
      }
      if (closedInFlight_ == 0) break;
      idle_.wait(lk);
    }
    if (!failurePending_) return true;
    failure = failure_;
    failurePending_ = false;
    return false;
  }

  bool busy() {
    std::lock_guard<std::mutex> g(m_);
    return closedInFlight_ > 0 || !queue_.empty() || failurePending_;
  }

  void setThreads(int n) {
    std::unique_lock<std::mutex> lk(m_);
    idle_.wait(lk, [&] { return closedInFlight_ == 0; });
    lk.unlock();
    stopThreads();
    wanted_ = std::max(n, 0);
  }

  double takeSeconds() {
    std::lock_guard<std::mutex> g(m_);
    const double s = seconds_;
    seconds_ = 0.0;
    return s;
  }

  void hold(bool on) {
    {
      std::lock_guard<std::mutex> g(m_);
      held_ = on;
    }
    work_.notify_all();
  }

  int threadCount() {
    std::lock_guard<std::mutex> g(m_);
    return started_ ? int(threads_.size()) : (wanted_ > 0 ? wanted_ : spareProcessors());
  }

 private:
  void queueMember(WriterFile* f, const uint8_t* data, size_t bytes) {
    WriterMember& mb = f->members.emplace_back();
    mb.file = f;
    mb.data = data;
    mb.bytes = bytes;
    queue_.push_back(&mb);
  }

  WriterMember* take() {
    std::lock_guard<std::mutex> g(m_);
    if (queue_.empty()) return nullptr;
    WriterMember* t = queue_.front();
    queue_.pop_front();
    return t;
  }

  void compress(WriterMember* t) {
    const double start = threadSeconds();
    t->ok = gzipMember(t->data, t->bytes, t->file->level, t->out);
    const double s = threadSeconds() - start;
    std::unique_lock<std::mutex> lk(m_);
    seconds_ += s;
    t->done = true;
    settle(*t->file, lk);
  }

  // The members of F that are done, written in their order by one thread at a time; a
  // file closed by the producer whose members are all written ends here.
  void settle(WriterFile& f, std::unique_lock<std::mutex>& lk) {
    if (f.writing) return;
    f.writing = true;
    for (;;) {
      const size_t first = f.written;
      size_t end = first;
      while (end < f.members.size() && f.members[end].done) ++end;
      if (end == first) break;
      lk.unlock();
      for (size_t i = first; i < end; ++i) {
        WriterMember& mb = f.members[i];
        if (!mb.ok && f.error == 0) f.error = ENOMEM;
        if (f.error == 0 && !writeFully(f.fd, mb.out.data(), mb.out.size())) f.error = errno ? errno : EIO;
        std::vector<uint8_t>().swap(mb.out);
      }
      lk.lock();
      f.written = end;
    }
    f.writing = false;
    if (f.closed && f.written == f.members.size()) finish(f);
  }

  void finish(WriterFile& f) {
    if (f.fd >= 0 && ::close(f.fd) != 0 && f.error == 0) f.error = errno ? errno : EIO;
    for (uint8_t* b : f.blocks) writerFreeBlock(b);
    if (f.error != 0 && !failurePending_) {
      failure_ = {f.path, std::error_code(f.error, std::generic_category()).message()};  // strerror's text, thread-safe
      failurePending_ = true;
    }
    files_.remove(&f);
    delete &f;
    --closedInFlight_;
    idle_.notify_all();
  }

  // The calling thread (and its team) takes members until none waits.
  void help(bool team) {
    if (team && !omp_in_parallel() && omp_get_max_threads() > 1) {
#pragma omp parallel
      {
        enterParallelRegion();
        while (WriterMember* t = take()) compress(t);
      }
    } else {
      while (WriterMember* t = take()) compress(t);
    }
  }

  void loop() {
    setFloatingPointMode();
    std::unique_lock<std::mutex> lk(m_);
    for (;;) {
      work_.wait(lk, [&] { return stop_ || (!held_ && !queue_.empty()); });
      if (held_ || queue_.empty()) return;
      WriterMember* t = queue_.front();
      queue_.pop_front();
      lk.unlock();
      compress(t);
      lk.lock();
    }
  }

  void startThreads() {
    std::lock_guard<std::mutex> g(m_);
    if (started_) return;
    started_ = true;
    const int n = wanted_ > 0 ? wanted_ : spareProcessors();
    try {
      for (int i = 0; i < n; ++i) threads_.emplace_back([this] { loop(); });
    } catch (const std::system_error&) {
      // Fewer threads than asked for; with none the producer compresses at each close.
    }
  }

  void stopThreads() {
    {
      std::lock_guard<std::mutex> g(m_);
      stop_ = true;
    }
    work_.notify_all();
    for (std::thread& t : threads_) t.join();
    std::lock_guard<std::mutex> g(m_);
    threads_.clear();
    stop_ = false;
    started_ = false;
  }

  std::mutex m_;
  std::condition_variable work_;  // members to take, or the end
  std::condition_variable idle_;  // a closed file has ended
  std::deque<WriterMember*> queue_;
  std::list<WriterFile*> files_;
  int closedInFlight_ = 0;
  std::vector<std::thread> threads_;
  bool stop_ = false, started_ = false, held_ = false;
  int wanted_ = 0;
  WriterFailure failure_;
  bool failurePending_ = false;
  double seconds_ = 0.0;  // processor time of the members compressed since the last take
};

Pool& pool() {
  static Pool p;
  return p;
}

}  // namespace

WriterFile* writerOpen(int fd, const std::string& path, int level) { return pool().open(fd, path, std::clamp(level, 1, 9)); }
void writerAdd(WriterFile* file, uint8_t* block, size_t bytes) { pool().add(file, block, bytes); }
void writerClose(WriterFile* file) { pool().close(file); }
uint8_t* writerBlock() { return static_cast<uint8_t*>(codecAlloc(kWriterBlock)); }
void writerFreeBlock(uint8_t* block) { codecFree(block); }
bool writerAwait(bool team, WriterFailure& failure) { return pool().await(team, failure); }
bool writerBusy() { return pool().busy(); }
void setWriterThreads(int n) { pool().setThreads(n); }
int writerThreadCount() { return pool().threadCount(); }
void holdWriterThreads(bool on) { pool().hold(on); }
double writerTakeSeconds() { return pool().takeSeconds(); }

}  // namespace kovran
