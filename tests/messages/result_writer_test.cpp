// The result writer behind the compressed result streams: a file's bytes are those of
// gzipCompress of its contents at every writer and team count, several files in flight,
// the wait that does the work the writer threads have not taken, failures reported at
// the wait.
#include "messages/result_writer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "messages/deflate.h"
#include "messages/result_stream.h"
#include "support/run_binary.h"

using namespace kovran;

namespace {

constexpr size_t kLine = 64;  // bytes of a text line with its line feed

// LINES result-like lines of 63 characters and a line feed each.
std::string contents(size_t lines, unsigned seed) {
  std::string s;
  s.reserve(lines * kLine);
  char buf[80];
  for (size_t i = 0; i < lines; ++i) {
    const double v = 1e-3 * double((i * 7919 + seed * 104729) % 100003) - 37.0;
    std::snprintf(buf, sizeof buf, "%8zu%15.6e%15.6e%15.6e%10u", i + 1, v, -0.5 * v, v * v, seed);
    s.append(buf, kLine - 1);
    s.push_back('\n');
  }
  return s;
}

// Opens a compressed text stream on PATH, writes TEXT line by line and closes it (no
// wait): the close status.
int32_t writeCompressed(const std::filesystem::path& path, const std::string& text, int level) {
  std::string name = path.string();
  int32_t len = (int32_t)name.size();
  name.resize(4096, ' ');
  STROPN(-1, level, len, name);
  EXPECT_GT(len, 0) << path;
  for (size_t at = 0; at < text.size(); at += kLine) STRTXT((int32_t)kLine - 1, text.data() + at);
  int32_t unit = 96;
  STRCLS(unit);
  return unit;
}

std::string gzipOf(const std::string& s, int level) {
  const std::vector<uint8_t> z = gzipCompress(s.data(), s.size(), level);
  return {z.begin(), z.end()};
}

struct WriterCount {
  explicit WriterCount(int n) { setWriterThreads(n); }
  ~WriterCount() { setWriterThreads(0); }
};

// Files of no line, one line, exactly one member, exactly one writer block and of
// several blocks and a short member, all in flight together: each file holds the
// members gzipCompress gives for its contents, with one or three writer threads and
// with or without the waiting team.
TEST(ResultWriter, FilesHoldTheMembersOfTheirContentsAtEveryWriterCount) {
  const size_t lines[] = {0, 1, kGzipMember / kLine, kWriterBlock / kLine, 2 * kWriterBlock / kLine + 777};
  for (int writers : {1, 3}) {
    WriterCount count(writers);
    EXPECT_EQ(writerThreadCount(), writers);
    for (bool team : {false, true}) {
      for (int level : {1, 9}) {
        test::TempDir dir("writer");
        std::vector<std::string> text;
        for (size_t i = 0; i < std::size(lines); ++i) {
          text.push_back(contents(lines[i], unsigned(i + 1)));
          EXPECT_EQ(writeCompressed(dir / ("f" + std::to_string(i)), text.back(), level), 96);
        }
        int32_t unit = 96;
        STRWAI(unit, team);
        EXPECT_EQ(unit, 96);
        EXPECT_FALSE(resultFilesInFlight());
        for (size_t i = 0; i < std::size(lines); ++i)
          EXPECT_EQ(dir.read("f" + std::to_string(i)), gzipOf(text[i], level))
              << writers << " writers, team " << team << ", level " << level << ", " << lines[i] << " lines";
      }
    }
  }
}

// With its threads held the writer writes nothing: the files stay empty until the wait,
// which compresses and writes them itself.
TEST(ResultWriter, TheWaitDoesTheWorkNoWriterThreadTook) {
  test::TempDir dir("writer");
  const std::string a = contents(5000, 3), b = contents(20, 4);
  holdWriterThreads(true);
  writeCompressed(dir / "a", a, 9);
  writeCompressed(dir / "b", b, 9);
  EXPECT_TRUE(resultFilesInFlight());
  EXPECT_EQ(std::filesystem::file_size(dir / "a"), 0u);
  EXPECT_EQ(std::filesystem::file_size(dir / "b"), 0u);
  int32_t unit = 96;
  STRWAI(unit, false);
  holdWriterThreads(false);
  EXPECT_EQ(unit, 96);
  EXPECT_EQ(dir.read("a"), gzipOf(a, 9));
  EXPECT_EQ(dir.read("b"), gzipOf(b, 9));
}

// A write that fails is no failure of the close: the next wait reports it once, with
// the file and the reason, and the other files in flight are written whole.
TEST(ResultWriter, AFailedWriteIsReportedOnceAtTheNextWait) {
  test::TempDir dir("writer");
  const std::string big = contents(3 * kWriterBlock / kLine, 5), small = contents(100, 6);
  holdWriterThreads(true);  // so that the close cannot see the failure
  EXPECT_EQ(writeCompressed("/dev/full", big, 1), 96);
  EXPECT_EQ(writeCompressed(dir / "good", small, 1), 96);
  holdWriterThreads(false);
  int32_t unit = 96;
  STRWAI(unit);
  EXPECT_EQ(unit, -2);
  EXPECT_EQ(resultStreamFailure().file, "/dev/full");
  EXPECT_EQ(resultStreamFailure().reason, std::strerror(ENOSPC));
  EXPECT_EQ(dir.read("good"), gzipOf(small, 1));
  unit = 96;
  STRWAI(unit);
  EXPECT_EQ(unit, 96);
  EXPECT_FALSE(resultFilesInFlight());
}

// A member whose compressor finds no memory fails its file as a write does.
TEST(ResultWriter, AMemberWithoutMemoryFailsItsFile) {
  test::TempDir dir("writer");
  holdWriterThreads(true);
  writeCompressed(dir / "m", contents(10, 7), 9);
  setCodecAllocFailure(1);
  testing::internal::CaptureStderr();
  int32_t unit = 96;
  STRWAI(unit, false);
  setCodecAllocFailure(0);
  holdWriterThreads(false);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Insufficient memory 32768 !\n");
  EXPECT_EQ(unit, -2);
  EXPECT_EQ(resultStreamFailure().file, (dir / "m").string());
  EXPECT_EQ(resultStreamFailure().reason, std::strerror(ENOMEM));
}

}  // namespace
