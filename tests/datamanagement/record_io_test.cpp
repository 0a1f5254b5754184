#include "datamanagement/record_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "datamanagement/crc32.h"
#include "support/run_binary.h"

namespace kovran::rio {
namespace {

class RecordIo : public ::testing::Test {
 protected:
  void TearDown() override {
    for (int u = kMinUnit; u <= kMaxUnit; ++u)
      if (u != 5 && u != 6) close(u);
    setMaxSubrecord(0);
  }
  std::string path(const std::string& f) const { return (dir / f).string(); }
  int openUnf(int unit, const std::string& f, Status st = Status::Unknown) {
    OpenSpec s;
    s.unit = unit;
    s.file = path(f);
    s.status = st;
    s.form = Form::Unformatted;
    return open(s);
  }
  int openFmt(int unit, const std::string& f, Status st = Status::Unknown) {
    OpenSpec s;
    s.unit = unit;
    s.file = path(f);
    s.status = st;
    return open(s);
  }
  test::TempDir dir{"rio"};
};

std::vector<int32_t> words(int n, int base) {
  std::vector<int32_t> v(n);
  for (int i = 0; i < n; ++i) v[i] = base + i;
  return v;
}

TEST_F(RecordIo, UnformattedRecordsAreFramedByLittleEndianCounts) {
  ASSERT_EQ(openUnf(30, "a.t30"), 0);
  auto w = words(3, 7);
  ASSERT_EQ(writeRecord(30, w.data(), 12), 0);
  ASSERT_EQ(writeRecord(30, nullptr, 0), 0);
  ASSERT_EQ(close(30), 0);
  std::string bytes = dir.read("a.t30");
  ASSERT_EQ(bytes.size(), 4u + 12 + 4 + 4 + 4);
  const unsigned char head[4] = {12, 0, 0, 0};
  EXPECT_EQ(std::memcmp(bytes.data(), head, 4), 0);
  EXPECT_EQ(std::memcmp(bytes.data() + 16, head, 4), 0);
  int32_t first;
  std::memcpy(&first, bytes.data() + 4, 4);
  EXPECT_EQ(first, 7);
  EXPECT_EQ(bytes.substr(20), std::string(8, '\0'));  // the empty record
}

TEST_F(RecordIo, ReadBackspaceRewindAndEndOfFile) {
  ASSERT_EQ(openUnf(30, "b.t30"), 0);
  for (int r = 0; r < 3; ++r) {
    auto w = words(r + 1, 100 * r);
    ASSERT_EQ(writeRecord(30, w.data(), w.size() * 4), 0);
  }
  ASSERT_EQ(rewind(30), 0);
  int32_t buf[8] = {};
  size_t got = 0;
  ASSERT_EQ(readRecord(30, buf, sizeof buf, got), 0);
  EXPECT_EQ(got, 4u);
  ASSERT_EQ(readRecord(30, buf, 4, got), 0);  // longer record: the rest is skipped
  EXPECT_EQ(got, 8u);
  EXPECT_EQ(buf[0], 100);
  ASSERT_EQ(backspace(30), 0);
  ASSERT_EQ(readRecord(30, buf, sizeof buf, got), 0);
  EXPECT_EQ(buf[1], 101);
  ASSERT_EQ(readRecord(30, buf, sizeof buf, got), 0);
  EXPECT_EQ(got, 12u);
  EXPECT_EQ(readRecord(30, buf, sizeof buf, got), -1);
  EXPECT_TRUE(eof(30));
  // After the end: the first backspace steps before the end, the second over a record.
  ASSERT_EQ(backspace(30), 0);
  EXPECT_FALSE(eof(30));
  ASSERT_EQ(backspace(30), 0);
  ASSERT_EQ(readRecord(30, buf, sizeof buf, got), 0);
  EXPECT_EQ(buf[2], 202);
  ASSERT_EQ(rewind(30), 0);
  ASSERT_EQ(backspace(30), 0);  // at the start: nothing to do
  ASSERT_EQ(readRecord(30, buf, sizeof buf, got), 0);
  EXPECT_EQ(buf[0], 0);
}

TEST_F(RecordIo, WriteEndsTheFileAtThatRecord) {
  ASSERT_EQ(openUnf(30, "c.t30"), 0);
  for (int r = 0; r < 3; ++r) {
    auto w = words(2, 10 * r);
    ASSERT_EQ(writeRecord(30, w.data(), 8), 0);
  }
  ASSERT_EQ(rewind(30), 0);
  int32_t buf[2];
  size_t got;
  ASSERT_EQ(readRecord(30, buf, 8, got), 0);
  int32_t v = 99;
  ASSERT_EQ(writeRecord(30, &v, 4), 0);
  ASSERT_EQ(rewind(30), 0);
  ASSERT_EQ(readRecord(30, buf, 8, got), 0);
  ASSERT_EQ(readRecord(30, buf, 8, got), 0);
  EXPECT_EQ(got, 4u);
  EXPECT_EQ(buf[0], 99);
  EXPECT_EQ(readRecord(30, buf, 8, got), -1);
}

TEST_F(RecordIo, PartsAndSubrecordsMakeOneRecord) {
  setMaxSubrecord(16);
  ASSERT_EQ(openUnf(30, "d.t30"), 0);
  auto a = words(3, 1), b = words(6, 4);
  const void* parts[3] = {a.data(), nullptr, b.data()};
  size_t sizes[3] = {12, 0, 24};
  ASSERT_EQ(writeRecordParts(30, parts, sizes, 3), 0);
  int32_t one = 42;
  ASSERT_EQ(writeRecord(30, &one, 4), 0);
  ASSERT_EQ(close(30), 0);
  // 36 bytes in sub-records of 16, 16, 4 with signed counts.
  std::string bytes = dir.read("d.t30");
  std::vector<int32_t> m(bytes.size() / 4);
  std::memcpy(m.data(), bytes.data(), bytes.size());
  std::vector<int32_t> want = {-16, 1, 2, 3, 4, 16, -16, 5, 6, 7, 8, -16, 4, 9, -4, 4, 42, 4};
  EXPECT_EQ(m, want);

  ASSERT_EQ(openUnf(30, "d.t30", Status::Old), 0);
  int32_t buf[9] = {};
  size_t got;
  ASSERT_EQ(readRecord(30, buf, sizeof buf, got), 0);
  EXPECT_EQ(got, 36u);
  EXPECT_EQ(buf[8], 9);
  ASSERT_EQ(readRecord(30, buf, sizeof buf, got), 0);
  EXPECT_EQ(buf[0], 42);
  ASSERT_EQ(backspace(30), 0);
  ASSERT_EQ(backspace(30), 0);
  ASSERT_EQ(readRecord(30, buf, 4, got), 0);
  EXPECT_EQ(got, 36u);
  EXPECT_EQ(buf[0], 1);
}

// A checked unit ends every record in the CRC-32 of its bytes; a read that takes the
// whole record (or a verified read) judges it, a read of its start alone does not.
TEST_F(RecordIo, CheckedRecordsCarryTheirCrcAndAreJudgedWhenReadWhole) {
  const std::string digits = "123456789";
  EXPECT_EQ(crc32Update(crc32Update(0, digits.data(), 9), "\x26\x39\xf4\xcb", 4), kCrc32Residue);
  for (size_t sub : {size_t(0), size_t(5)}) {  // one piece, and sub-records that split the sum
    setMaxSubrecord(sub);
    OpenSpec s;
    s.unit = 30;
    s.file = path("c.t30");
    s.form = Form::Unformatted;
    s.checked = true;
    ASSERT_EQ(open(s), 0);
    EXPECT_TRUE(isChecked(30));
    ASSERT_EQ(writeRecord(30, digits.data(), 9), 0);
    auto w = words(4, 1);
    ASSERT_EQ(writeRecord(30, w.data(), 16), 0);
    ASSERT_EQ(close(30), 0);
    std::string bytes = dir.read("c.t30");
    if (sub == 0) {
      // 9 bytes and their sum 0xCBF43926 inside one frame of 13.
      EXPECT_EQ(bytes.substr(0, 4), std::string("\x0d\0\0\0", 4));
      EXPECT_EQ(bytes.substr(13, 4), "\x26\x39\xf4\xcb");
    }
    ASSERT_EQ(open(s), 0);
    char buf[16];
    size_t got = 0;
    ASSERT_EQ(readRecord(30, buf, sizeof buf, got), 0) << sub;
    EXPECT_EQ(got, 9u);
    EXPECT_EQ(std::string(buf, 9), digits);
    ASSERT_EQ(readRecord(30, buf, sizeof buf, got), 0);
    EXPECT_EQ(got, 16u);
    close(30);

    // One flipped bit in the second record.
    std::string bad = bytes;
    bad[bad.size() - 6] ^= 4;  // inside the last piece of the record
    dir.write("c.t30", bad);
    ASSERT_EQ(open(s), 0);
    ASSERT_EQ(readRecord(30, buf, sizeof buf, got), 0);
    EXPECT_EQ(readRecord(30, buf, sizeof buf, got), kChecksum) << sub;
    EXPECT_EQ(lastCode(), kChecksum);
    EXPECT_EQ(lastReason(), "record fails its check sum");
    // The unit stays before the record: its start alone is read without judgement, a
    // verified read of its start judges it.
    ASSERT_EQ(readRecord(30, buf, 4, got), 0);
    EXPECT_EQ(got, 16u);
    ASSERT_EQ(backspace(30), 0);
    EXPECT_EQ(readRecordVerified(30, buf, 4, got), kChecksum);
    // Without the check the record reads as it stands, its sum included.
    setChecked(30, false);
    ASSERT_EQ(readRecord(30, buf, sizeof buf, got), 0);
    EXPECT_EQ(got, 20u);
    close(30);
  }
  // A checked record needs room for its sum.
  dir.write("short", std::string("\x02\0\0\0ab\x02\0\0\0", 10));
  OpenSpec s;
  s.unit = 31;
  s.file = path("short");
  s.status = Status::Old;
  s.form = Form::Unformatted;
  s.checked = true;
  ASSERT_EQ(open(s), 0);
  char buf[4];
  size_t got = 0;
  EXPECT_EQ(readRecord(31, buf, sizeof buf, got), kChecksum);
}

TEST_F(RecordIo, BrokenRecordsAreErrorsNotCrashes) {
  struct Case {
    const char* name;
    std::vector<unsigned char> bytes;
  };
  const std::vector<Case> cases = {
      {"cut header", {4, 0}},
      {"count beyond file", {100, 0, 0, 0, 1, 2, 3, 4}},
      {"trailer differs", {4, 0, 0, 0, 1, 2, 3, 4, 5, 0, 0, 0}},
      {"huge count", {0xff, 0xff, 0xff, 0x7f, 1, 2, 3, 4}},
  };
  for (const auto& c : cases) {
    dir.write("bad", std::string(c.bytes.begin(), c.bytes.end()));
    ASSERT_EQ(openUnf(31, "bad", Status::Old), 0) << c.name;
    char buf[8];
    size_t got = 7;
    EXPECT_EQ(readRecord(31, buf, sizeof buf, got), kCorrupt) << c.name;
    EXPECT_EQ(got, 0u) << c.name;
    EXPECT_FALSE(lastError().empty());
    EXPECT_NE(backspace(31), -1) << c.name;
    close(31);
  }
}

TEST_F(RecordIo, FormattedLinesAndBackspace) {
  ASSERT_EQ(openFmt(8, "e.out"), 0);
  ASSERT_EQ(writeLine(8, " FIRST"), 0);
  ASSERT_EQ(writeLine(8, ""), 0);
  ASSERT_EQ(writeLine(8, "third"), 0);
  ASSERT_EQ(backspace(8), 0);
  ASSERT_EQ(writeLine(8, "3rd"), 0);  // replaces the last line
  ASSERT_EQ(rewind(8), 0);
  std::string l;
  ASSERT_TRUE(readLine(8, l));
  EXPECT_EQ(l, " FIRST");
  ASSERT_TRUE(readLine(8, l));
  EXPECT_EQ(l, "");
  ASSERT_TRUE(readLine(8, l));
  EXPECT_EQ(l, "3rd");
  EXPECT_FALSE(readLine(8, l));
  EXPECT_TRUE(eof(8));
  ASSERT_EQ(backspace(8), 0);
  ASSERT_EQ(backspace(8), 0);
  ASSERT_TRUE(readLine(8, l));
  EXPECT_EQ(l, "3rd");
  ASSERT_EQ(close(8), 0);
  EXPECT_EQ(dir.read("e.out"), " FIRST\n\n3rd\n");
}

TEST_F(RecordIo, CrLfAndLastLineWithoutNewline) {
  dir.write("card.dat", "A\r\nB  \nlast");
  ASSERT_EQ(openFmt(95, "card.dat", Status::Old), 0);
  std::string l;
  std::vector<std::string> lines;
  while (readLine(95, l)) lines.push_back(l);
  EXPECT_EQ(lines, (std::vector<std::string>{"A", "B  ", "last"}));
  ASSERT_EQ(backspace(95), 0);  // before the end
  ASSERT_EQ(backspace(95), 0);  // over "last"
  ASSERT_TRUE(readLine(95, l));
  EXPECT_EQ(l, "last");
}

// A line read takes at most its bound: a 10 MB line, /dev/zero and an endless line
// from a pipe end the read with kLineTooLong and the first part of the line.
TEST_F(RecordIo, LineReadsAreBounded) {
  {
    std::string huge(10 << 20, 'a');
    FILE* f = std::fopen(path("huge.txt").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("short\n", f);
    std::fputs(huge.c_str(), f);
    std::fputs("\nafter\n", f);
    std::fclose(f);
  }
  ASSERT_EQ(openFmt(20, "huge.txt", Status::Old), 0);
  std::string line;
  ASSERT_TRUE(readLine(20, line));
  EXPECT_EQ(line, "short");
  EXPECT_FALSE(lineTooLong(20));
  EXPECT_FALSE(readLine(20, line));
  EXPECT_TRUE(lineTooLong(20));
  EXPECT_FALSE(eof(20));
  EXPECT_EQ(line.size(), kMaxLineLength);
  EXPECT_LE(line.capacity(), 2 * kMaxLineLength);
  EXPECT_NE(lastError().find("line longer than 65536 characters"), std::string::npos) << lastError();
  // A bound of the caller's own; a line of exactly the bound passes.
  ASSERT_EQ(rewind(20), 0);
  ASSERT_TRUE(readLine(20, line, 5));
  EXPECT_EQ(line, "short");
  EXPECT_FALSE(readLine(20, line, 4));
  EXPECT_EQ(line, "aaaa");

  OpenSpec zero;
  zero.unit = 21;
  zero.file = "/dev/zero";
  zero.status = Status::Old;
  zero.action = Action::Read;
  ASSERT_EQ(open(zero), 0) << lastError();
  EXPECT_FALSE(readLine(21, line));
  EXPECT_TRUE(lineTooLong(21));
  EXPECT_EQ(line.size(), kMaxLineLength);

  // A pipe fed without end until its reader closes it.
  ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
  std::signal(SIGPIPE, SIG_IGN);
  std::thread writer([p = path("pipe")] {
    int fd = ::open(p.c_str(), O_WRONLY);
    if (fd < 0) return;
    std::vector<char> chunk(1 << 16, 'z');
    while (::write(fd, chunk.data(), chunk.size()) > 0) {
    }
    ::close(fd);
  });
  OpenSpec pipe;
  pipe.unit = 22;
  pipe.file = path("pipe");
  pipe.status = Status::Old;
  pipe.action = Action::Read;
  ASSERT_EQ(open(pipe), 0) << lastError();
  EXPECT_FALSE(readLine(22, line));
  EXPECT_TRUE(lineTooLong(22));
  EXPECT_EQ(line, std::string(kMaxLineLength, 'z'));
  close(22);
  writer.join();
}

TEST_F(RecordIo, StatusesAndNames) {
  EXPECT_EQ(openFmt(9, "none", Status::Old), kNoFile);
  EXPECT_FALSE(isOpen(9));
  ASSERT_EQ(openFmt(9, "n.txt", Status::New), 0);
  writeLine(9, "x");
  close(9);
  EXPECT_EQ(openFmt(9, "n.txt", Status::New), kFileExists);
  ASSERT_EQ(openFmt(9, "n.txt   ", Status::Unknown), 0);  // trailing blanks cut
  EXPECT_EQ(fileName(9), path("n.txt"));
  std::string l;
  ASSERT_TRUE(readLine(9, l));  // unknown keeps the contents
  EXPECT_EQ(l, "x");
  EXPECT_EQ(openFmt(10, "n.txt"), kInUse);  // the file is on unit 9
  close(9);
  ASSERT_EQ(openFmt(9, "n.txt", Status::Replace), 0);
  EXPECT_FALSE(readLine(9, l));
  close(9, false);
  EXPECT_FALSE(exists(path("n.txt")));

  EXPECT_EQ(openFmt(0, "u0"), kBadUnit);
  EXPECT_EQ(openFmt(100, "u100"), kBadUnit);
  EXPECT_EQ(writeLine(42, "x"), kNotOpen);
  EXPECT_EQ(writeLine(100, "x"), kBadUnit);
  size_t got;
  EXPECT_EQ(readRecord(43, nullptr, 0, got), kNotOpen);
  EXPECT_EQ(close(44), 0);  // closing a unit that is not open is harmless
}

// A file the layer creates is never written through a link planted under its name, a
// dangling one included: the link goes and a file of the run's own takes its place.
TEST_F(RecordIo, CreatedFilesDoNotFollowPlantedLinks) {
  std::FILE* v = std::fopen(path("victim").c_str(), "w");
  std::fputs("kept\n", v);
  std::fclose(v);
  const struct {
    const char* name;
    const char* target;
    Status status;
  } cases[] = {{"r.txt", "victim", Status::Replace},
               {"u.txt", "gone", Status::Unknown},
               {"n.txt", "gone", Status::New}};
  for (const auto& c : cases) {
    ASSERT_EQ(::symlink(c.target, path(c.name).c_str()), 0);
    ASSERT_EQ(openFmt(9, c.name, c.status), 0) << c.name;
    writeLine(9, "written");
    close(9);
    struct stat st;
    ASSERT_EQ(::lstat(path(c.name).c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode)) << c.name;
    EXPECT_FALSE(exists(path("gone"))) << c.name;
    std::string l;
    ASSERT_EQ(openFmt(9, "victim", Status::Old), 0);
    ASSERT_TRUE(readLine(9, l));
    EXPECT_EQ(l, "kept") << c.name;
    close(9);
  }
  // A special file is opened as it is.
  const int fd = createFresh("/dev/null");
  EXPECT_GE(fd, 0);
  if (fd >= 0) ::close(fd);
}

TEST_F(RecordIo, FormMismatchAndReadOnly) {
  ASSERT_EQ(openUnf(30, "f.t30"), 0);
  EXPECT_EQ(writeLine(30, "x"), kWrongForm);
  ASSERT_EQ(openFmt(7, "f.inf"), 0);
  int32_t v = 1;
  EXPECT_EQ(writeRecord(7, &v, 4), kWrongForm);
  dir.write("ro.dat", "keep\n");
  ::chmod(path("ro.dat").c_str(), 0444);
  ASSERT_EQ(openFmt(51, "ro.dat", Status::Old), 0);  // opened for reading only
  std::string l;
  EXPECT_TRUE(readLine(51, l));
  if (::geteuid() != 0) {
    EXPECT_EQ(writeLine(51, "x"), kReadOnly);
  }
}

TEST_F(RecordIo, ScratchCloseDeleteAndInquiries) {
  OpenSpec s;
  s.unit = 67;
  s.status = Status::Scratch;
  s.form = Form::Unformatted;
  ASSERT_EQ(open(s), 0);
  EXPECT_EQ(fileName(67), "");
  double d = 2.5;
  ASSERT_EQ(writeRecord(67, &d, 8), 0);
  ASSERT_EQ(rewind(67), 0);
  double back = 0;
  size_t got;
  ASSERT_EQ(readRecord(67, &back, 8, got), 0);
  EXPECT_EQ(back, 2.5);
  EXPECT_EQ(recordLength(67), kImageRecordWords);
  ASSERT_EQ(close(67), 0);
  EXPECT_TRUE(dir.files().empty());

  ASSERT_EQ(openUnf(30, "g.t30"), 0);
  ASSERT_EQ(openFmt(7, "g.inf"), 0);
  EXPECT_EQ(recordLength(30), 32768);
  EXPECT_EQ(recordLength(7), 32768);
  EXPECT_EQ(recordLength(12), 0);
  EXPECT_EQ(allowsSequential(path("g.t30")), Answer::Yes);
  EXPECT_EQ(allowsFormatted(path("g.t30")), Answer::No);
  EXPECT_EQ(allowsFormatted(path("g.inf")), Answer::Yes);
  dir.write("free.dat", "");
  EXPECT_EQ(allowsSequential(path("free.dat")), Answer::Unknown);
  EXPECT_TRUE(exists(path("free.dat")));
  EXPECT_FALSE(exists(path("nope.dat")));
  EXPECT_FALSE(exists("   "));
  ASSERT_EQ(close(30, false), 0);
  EXPECT_FALSE(dir.has("g.t30"));
}

TEST_F(RecordIo, DirectAccessRecords) {
  OpenSpec s;
  s.unit = 23;
  s.file = path("h.t23");
  s.form = Form::Unformatted;
  s.access = Access::Direct;
  s.recl = 16;
  ASSERT_EQ(open(s), 0);
  int32_t a[4] = {1, 2, 3, 4}, b[2] = {9, 8};
  ASSERT_EQ(writeDirect(23, 3, a, 16), 0);
  ASSERT_EQ(writeDirect(23, 1, b, 8), 0);  // padded with zeros
  EXPECT_EQ(writeDirect(23, 0, a, 16), kBadRecord);
  EXPECT_EQ(writeDirect(23, 2, a, 17), kBadRecord);
  int32_t r[4] = {};
  ASSERT_EQ(readDirect(23, 3, r, 16), 0);
  EXPECT_EQ(r[3], 4);
  ASSERT_EQ(readDirect(23, 1, r, 16), 0);
  EXPECT_EQ(r[0], 9);
  EXPECT_EQ(r[2], 0);
  EXPECT_EQ(readDirect(23, 4, r, 16), -1);
  size_t got;
  EXPECT_EQ(readRecord(23, r, 16, got), kWrongAccess);
  close(23);
  EXPECT_EQ(dir.read("h.t23").size(), 48u);
}

// The room kept beyond a unit's end: allocated without changing the size, topped up as
// lines are written, given back by a flush of all units and by the close.
TEST_F(RecordIo, ReservedTailIsAllocatedBeyondTheEndAndGivenBack) {
  {
    const int probe = ::open(path("probe").c_str(), O_CREAT | O_RDWR, 0600);
    ASSERT_GE(probe, 0);
    const bool can = ::fallocate(probe, FALLOC_FL_KEEP_SIZE, 0, 4096) == 0;
    ::close(probe);
    if (!can) GTEST_SKIP() << "the file system allocates no room beyond a file's end";
  }
  auto allocated = [&](const char* f) {
    struct stat st;
    EXPECT_EQ(::stat(path(f).c_str(), &st), 0);
    return std::pair<off_t, off_t>{st.st_size, (off_t)st.st_blocks * 512};
  };
  constexpr size_t kRoom = 64 * 1024;
  ASSERT_EQ(openFmt(31, "msg.inf"), 0);
  ASSERT_EQ(writeLine(31, "first"), 0);
  ASSERT_EQ(reserveTail(31, kRoom), 0);
  auto [size, blocks] = allocated("msg.inf");
  EXPECT_EQ(size, 6);
  EXPECT_GE(blocks, (off_t)kRoom);
  const std::string line(99, 'x');
  for (int i = 0; i < 500; ++i) {  // 50 kB: more than half of the room
    ASSERT_EQ(writeLine(31, line), 0);
    ASSERT_EQ(flush(31), 0);
  }
  std::tie(size, blocks) = allocated("msg.inf");
  EXPECT_EQ(size, 6 + 500 * 100);
  EXPECT_GE(blocks, size + (off_t)kRoom / 2);
  flushAll();
  std::tie(size, blocks) = allocated("msg.inf");
  EXPECT_LT(blocks, size + (off_t)kRoom / 2);
  ASSERT_EQ(writeLine(31, "last"), 0);
  ASSERT_EQ(flush(31), 0);
  EXPECT_GE(allocated("msg.inf").second, size + (off_t)kRoom);
  ASSERT_EQ(close(31), 0);
  std::tie(size, blocks) = allocated("msg.inf");
  EXPECT_EQ(size, 6 + 500 * 100 + 5);
  EXPECT_LT(blocks, size + (off_t)kRoom / 2);
  const std::string text = dir.read("msg.inf");
  EXPECT_TRUE(text.starts_with("first\nxxx"));
  EXPECT_TRUE(text.ends_with(line + "\nlast\n"));
}

TEST_F(RecordIo, LargeRecordRoundTrip) {
  ASSERT_EQ(openUnf(70, "big.t70"), 0);
  std::vector<int32_t> w = words(3 * 32768 + 5, -1000);
  ASSERT_EQ(writeRecord(70, w.data(), w.size() * 4), 0);
  ASSERT_EQ(rewind(70), 0);
  std::vector<int32_t> r(w.size());
  size_t got;
  ASSERT_EQ(readRecord(70, r.data(), r.size() * 4, got), 0);
  EXPECT_EQ(got, w.size() * 4);
  EXPECT_EQ(r, w);
}

TEST_F(RecordIo, FlushAllFromWorkerWhileOthersWrite) {
  ASSERT_EQ(openFmt(19, "p.tim"), 0);
  ASSERT_EQ(openFmt(20, "p.dbg"), 0);
  std::thread writer([] {
    for (int i = 0; i < 2000; ++i) writeLine(19, "line");
  });
  std::thread stopper([] {
    for (int i = 0; i < 50; ++i) flushAll();
  });
  for (int i = 0; i < 2000; ++i) writeLine(20, "main");
  writer.join();
  stopper.join();
  flushAll();
  EXPECT_EQ(dir.read("p.tim").size(), 2000u * 5);  // flushed without closing
  EXPECT_EQ(dir.read("p.dbg").size(), 2000u * 5);
}

TEST_F(RecordIo, OpenUnitsAreFlushedWhenTheProcessExits) {
  std::string file = path("exit.inf");
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    OpenSpec s;
    s.unit = 7;
    s.file = file;
    if (open(s) != 0) ::_exit(3);
    writeLine(7, " still buffered");
    std::exit(0);  // no close, no flush: the way out must write it
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(dir.read("exit.inf"), " still buffered\n");
}

}  // namespace
}  // namespace kovran::rio

namespace kovran::rio {
namespace {

// A write that fails once fails every later flush and the close, with the system's
// reason, also when a flush of all C streams met the failure first.
TEST(RecordIoWriteFailure, IsKeptToTheClose) {
  for (bool flushedByOthers : {false, true}) {
    OpenSpec s;
    s.unit = 44;
    s.file = "/dev/full";
    ASSERT_EQ(open(s), 0);
    ASSERT_EQ(writeLine(44, "a line"), 0);
    if (flushedByOthers) std::fflush(nullptr);
    EXPECT_NE(flush(44), 0) << flushedByOthers;
    EXPECT_FALSE(writeError(44).empty()) << flushedByOthers;
    if (!flushedByOthers) EXPECT_EQ(lastReason(), std::strerror(ENOSPC));
    EXPECT_NE(flush(44), 0) << flushedByOthers;
    EXPECT_NE(close(44), 0) << flushedByOthers;
    EXPECT_FALSE(isOpen(44));
  }
}

}  // namespace
}  // namespace kovran::rio
