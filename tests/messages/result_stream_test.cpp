#include "messages/result_stream.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>

#include "messages/deflate.h"
#include "messages/gzip_reader.h"
#include "support/run_binary.h"

using namespace kovran;

namespace {

struct Stream {
  std::string path;
  int32_t len;
  Stream(const std::filesystem::path& p, int32_t mode, int32_t level = 6) : path(p.string()) {
    path.resize(4096, ' ');
    len = (int32_t)p.string().size();
    STROPN(mode, level, len, path);
  }
  std::string name() const { return path.substr(0, (size_t)std::max(len, 0)); }
};

// The close and the wait for the writer, as a run's next output does.
int32_t closeStream() {
  int32_t unit = 96;
  STRCLS(unit);
  if (unit != -1) STRWAI(unit);
  return unit;
}

std::string gunzip(const std::string& gz) {
  std::vector<uint8_t> out;
  EXPECT_EQ(gzipDecompress(gz.data(), gz.size(), out), 0);
  return {out.begin(), out.end()};
}

// The calls of the text examples, written in the given form.
void writeSample() {
  int32_t ints[] = {1, 2, 3};
  STRINT(ints, 3);
  double r[] = {0.0, 1.5};
  STRREA(r, 2);
  double id[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  STRREA(id, 16);
  double m[16];
  for (int i = 0; i < 16; ++i) m[i] = i == 3 ? -2.5 : 0.0;
  STRREA(m, 16);
  STRINT(ints, -2);
  double x = 3.25;
  STRREA(&x, 1);
  STRREA(&x, 0);
  STRTXT(0, "");
  STRTXT(-5, "abcde");
  STRTXT(3, "END");
}

const std::string kSampleText =
    "1 2 3\n"
    " 0.0   1.500000e+00\n"
    " 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 0.0 0.0 0.0 0.0 1.0\n"
    " 0.0 0.0 0.0  -2.50000000e+00 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0\n"
    "1 2   3.250000e+00\n"
    " \n"
    "abcde END\n";

TEST(ResultStream, TextForm) {
  test::TempDir dir("strm");
  Stream s(dir / "r.asc", 1);
  ASSERT_GT(s.len, 0);
  writeSample();
  EXPECT_EQ(closeStream(), 96);
  EXPECT_EQ(dir.read("r.asc"), kSampleText);
}

TEST(ResultStream, BinaryForm) {
  test::TempDir dir("strm");
  Stream s(dir / "r.bin", 2);
  int32_t ints[] = {1, -2};
  STRINT(ints, 2);
  double d = 1.0;
  STRREA(&d, -1);
  STRTXT(5, "abcde");
  STRTXT(4, "wxyz");
  STRTXT(0, "");
  EXPECT_EQ(closeStream(), 96);
  std::string want("\x01\0\0\0\xfe\xff\xff\xff", 8);
  want += std::string("\0\0\0\0\0\0\xf0\x3f", 8);
  want += std::string("\x08\0\0\0", 4) + "abcde   ";
  want += std::string("\x04\0\0\0", 4) + "wxyz";
  want += std::string("\0\0\0\0", 4);
  EXPECT_EQ(dir.read("r.bin"), want);
}

// The members of a gzip file, counted by the own reader.
int members(const std::string& gz) {
  GzipReader rd;
  if (rd.headerMemory(gz.data(), gz.size(), "count")) return -1;
  int n = 0;
  for (;;) {
    if (rd.start()) return -1;
    const char* p;
    int64_t k;
    while ((k = rd.piece(p)) > 0) {
    }
    if (k < 0 || rd.trailer("count")) return -1;
    ++n;
    if (rd.nextMember("count") != 1) return n;
  }
}

// The compressed forms hold gzip members of exactly the bytes of the plain forms, also
// for a stream shorter than one block, for calls longer than the buffers and for a
// stream of several members (the gzip program reads them as the plain file).
TEST(ResultStream, CompressedFormsHoldThePlainBytes) {
  test::TempDir dir("strm");
  std::vector<double> many(20000);
  for (size_t i = 0; i < many.size(); ++i) many[i] = i % 7 ? 0.001 * (double)i : 0.0;
  std::vector<double> more(3 * kGzipMember / 8 + 1000);
  for (size_t i = 0; i < more.size(); ++i) more[i] = i % 5 ? std::sin(0.01 * (double)i) : 0.0;
  for (int mode : {1, 2}) {
    Stream p(dir / "plain", mode);
    writeSample();
    STRREA(many.data(), (int32_t)many.size());
    for (size_t i = 0; i < more.size(); i += 6) STRREA(more.data() + i, (int32_t)std::min<size_t>(6, more.size() - i));
    closeStream();
    Stream z(dir / "packed", -mode, 9);
    writeSample();
    STRREA(many.data(), (int32_t)many.size());
    for (size_t i = 0; i < more.size(); i += 6) STRREA(more.data() + i, (int32_t)std::min<size_t>(6, more.size() - i));
    EXPECT_EQ(closeStream(), 96);
    const std::string plain = dir.read("plain"), packed = dir.read("packed");
    EXPECT_EQ(gunzip(packed), plain) << mode;
    EXPECT_EQ(members(packed), (int)((plain.size() + kGzipMember - 1) / kGzipMember)) << mode;
    const std::string q = "'" + (dir / "packed").string() + "'";
    EXPECT_EQ(std::system(("gzip -t " + q).c_str()), 0);
    EXPECT_EQ(std::system(("gzip -dc " + q + " > " + q + ".out").c_str()), 0);
    EXPECT_EQ(dir.read("packed.out"), plain) << mode;
    Stream small(dir / "small", -mode);
    writeSample();
    closeStream();
    EXPECT_EQ(std::system(("gzip -t '" + (dir / "small").string() + "'").c_str()), 0);
  }
  EXPECT_EQ(gunzip(dir.read("small")).size(), dir.read("plain").size() - (many.size() + more.size()) * 8);
}

TEST(ResultStream, LevelIsClamped) {
  test::TempDir dir("strm");
  std::string text;
  for (int i = 0; i < 3000; ++i) text += "line " + std::to_string(i * 37 % 1001) + " of text\n";
  for (auto [given, used] : {std::pair{12, 9}, {0, 1}, {-4, 1}}) {
    Stream s(dir / "c.agz", -1, given);
    STRTXT((int32_t)text.size() - 1, text.data());
    closeStream();
    auto ref = gzipCompress(text.data(), text.size(), used);
    EXPECT_EQ(dir.read("c.agz"), std::string(ref.begin(), ref.end())) << given;
  }
}

TEST(ResultStream, SecondOpenIsRefusedAndTheFirstStaysIntact) {
  test::TempDir dir("strm");
  Stream a(dir / "a.asc", 1);
  int32_t one = 1;
  STRINT(&one, 1);
  Stream b(dir / "b.asc", 1);
  EXPECT_EQ(b.len, -1);
  EXPECT_FALSE(dir.has("b.asc"));
  int32_t two = 2;
  STRINT(&two, 1);
  EXPECT_EQ(closeStream(), 96);
  EXPECT_EQ(dir.read("a.asc"), "1\n2\n");
  EXPECT_EQ(closeStream(), -1);  // nothing open any more
}

TEST(ResultStream, OpenFailures) {
  test::TempDir dir("strm");
  Stream bad(dir / "no/such/dir/r.asc", 1);
  EXPECT_EQ(bad.len, 0);
  EXPECT_FALSE(resultStreamOpen());
  // Compressor without memory: the plain form under the name ending "asc".
  setCodecAllocFailure(1);
  testing::internal::CaptureStderr();
  Stream t(dir / "r.agz", -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Insufficient memory 32768 !\n");
  EXPECT_EQ(t.name(), (dir / "r.asc").string());
  int32_t v = 7;
  STRINT(&v, 1);
  closeStream();
  EXPECT_EQ(dir.files(), std::vector<std::string>{"r.asc"});
  EXPECT_EQ(dir.read("r.asc"), "7\n");
  // Pending buffer not obtained (the allocation after the compressor's buffer): "bin".
  setCodecAllocFailure(2);
  Stream b(dir / "r.bgz", -2);
  setCodecAllocFailure(0);
  EXPECT_EQ(b.name(), (dir / "r.bin").string());
  STRINT(&v, 1);
  closeStream();
  EXPECT_EQ(dir.read("r.bin"), std::string("\x07\0\0\0", 4));
  EXPECT_FALSE(dir.has("r.bgz"));
}

// A chunk's compressor without memory (the allocation after the stream's two): the
// stream fails at its close, naming the file and the reason.
TEST(ResultStream, CompressorWithoutMemoryFailsTheStream) {
  test::TempDir dir("strm");
  Stream s(dir / "r.agz", -1);
  setCodecAllocFailure(1);
  writeSample();
  testing::internal::CaptureStderr();
  EXPECT_EQ(closeStream(), -2);
  setCodecAllocFailure(0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Insufficient memory 32768 !\n");
  EXPECT_EQ(resultStreamFailure().file, (dir / "r.agz").string());
  EXPECT_EQ(resultStreamFailure().reason, std::strerror(ENOMEM));
}

// Also a stream of several members, whose first members are written before the close.
TEST(ResultStream, WriteErrorsAreReported) {
  for (int mode : {1, 2, -1, -2}) {
    Stream s("/dev/full", mode);
    ASSERT_GT(s.len, 0);
    std::vector<int32_t> v(30000, 5);
    STRINT(v.data(), (int32_t)v.size());
    if (mode == -2) {
      std::vector<int32_t> w((16u << 20) / 4 + kGzipMember, 7);
      STRINT(w.data(), (int32_t)w.size());
    }
    EXPECT_EQ(closeStream(), -2) << mode;
    EXPECT_EQ(resultStreamFailure().file, "/dev/full") << mode;
    EXPECT_EQ(resultStreamFailure().reason, std::strerror(ENOSPC)) << mode;
  }
}

}  // namespace
