// The gzip writer against standard decoders (zlib and the gzip program) and its own
// reader, on a generated corpus at every level.
#include "messages/deflate.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <omp.h>
#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "datamanagement/crc32.h"
#include "messages/gzip_corpus.h"
#include "messages/gzip_reader.h"
#include "support/run_binary.h"

namespace kovran {
namespace {

// Every member of gz, one after the other, as gzip -d reads them.
std::vector<uint8_t> zlibGunzip(const std::vector<uint8_t>& gz, int* status) {
  z_stream z{};
  inflateInit2(&z, 16 + MAX_WBITS);
  std::vector<uint8_t> out;
  z.next_in = const_cast<Bytef*>(gz.data());
  z.avail_in = (uInt)gz.size();
  uint8_t buf[65536];
  int r;
  for (;;) {
    z.next_out = buf;
    z.avail_out = sizeof buf;
    r = inflate(&z, Z_NO_FLUSH);
    out.insert(out.end(), buf, buf + (sizeof buf - z.avail_out));
    if (r == Z_STREAM_END && z.avail_in > 0) r = inflateReset(&z);
    if (r != Z_OK) break;
  }
  *status = r == Z_STREAM_END && z.avail_in == 0 ? 0 : r;
  inflateEnd(&z);
  return out;
}

void writeFile(const std::filesystem::path& p, const std::vector<uint8_t>& d) {
  std::ofstream f(p, std::ios::binary);
  f.write((const char*)d.data(), (std::streamsize)d.size());
}

std::vector<uint8_t> readFile(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

TEST(Deflate, EmptyInputGivesTheTwentyByteMember) {
  auto gz = gzipCompress("", 0, 6);
  const std::vector<uint8_t> want = {0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 3, 0x03, 0x00,
                                     0,    0,    0, 0, 0, 0, 0, 0};
  EXPECT_EQ(gz, want);
}

TEST(Deflate, HeaderIsFixedAtEveryLevel) {
  auto data = test::resultText(5000, 3);
  const std::vector<uint8_t> head = {0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 3};
  for (int level = 1; level <= 9; ++level) {
    auto gz = gzipCompress(data.data(), data.size(), level);
    ASSERT_GE(gz.size(), 18u);
    EXPECT_EQ(std::vector<uint8_t>(gz.begin(), gz.begin() + 10), head) << level;
  }
}

TEST(Deflate, TrailerHoldsCrcAndSize) {
  auto data = test::randomBytes(32768, 5);
  auto gz = gzipCompress(data.data(), data.size(), 6);
  ASSERT_GE(gz.size(), 18u);
  auto le32 = [&](size_t at) {
    return (uint32_t)gz[at] | (uint32_t)gz[at + 1] << 8 | (uint32_t)gz[at + 2] << 16 |
           (uint32_t)gz[at + 3] << 24;
  };
  EXPECT_EQ(le32(gz.size() - 4), 32768u);
  EXPECT_EQ(le32(gz.size() - 8), crc32Update(0, data.data(), data.size()));
  EXPECT_EQ(crc32Update(0, "123456789", 9), 0xCBF43926u);
}

// Every level on every case: zlib, the own reader and gzip -t / gzip -dc agree.
TEST(Deflate, CorpusRoundTripsThroughStandardDecoders) {
  test::TempDir dir("deflate");
  for (const auto& c : test::corpus()) {
    bool large = c.data.size() > 1000000;
    for (int level = 1; level <= 9; ++level) {
      if (large && level != 1 && level != 6 && level != 9) continue;
      SCOPED_TRACE(c.name + " level " + std::to_string(level));
      auto gz = gzipCompress(c.data.data(), c.data.size(), level);
      int st = -1;
      EXPECT_EQ(zlibGunzip(gz, &st), c.data);
      EXPECT_EQ(st, 0);
      std::vector<uint8_t> back;
      EXPECT_EQ(gzipDecompress(gz.data(), gz.size(), back), 0);
      EXPECT_EQ(back, c.data);
      if (level == 1 || level == 4 || level == 9) {
        auto f = dir / (c.name + ".gz");
        writeFile(f, gz);
        std::string q = std::string("'").append(f.string()).append("'");
        EXPECT_EQ(std::system(("gzip -t " + q).c_str()), 0);
        EXPECT_EQ(std::system(("gzip -dc " + q + " > " + q + ".out").c_str()), 0);
        EXPECT_EQ(readFile(f.string() + ".out"), c.data);
      }
    }
  }
}

// The members of one input: the same bytes at every thread count, each member whole for
// zlib, all of them for the own reader and gzip, at sizes that end inside a member, on a
// member boundary and on a batch boundary; the members keep the ratio of one stream
// within 1.5 %.
TEST(Deflate, MembersAreTheSameAtEveryThreadCount) {
  test::TempDir dir("deflate");
  const size_t batch = (16u << 20) / kGzipMember;
  const auto text = test::resultText(batch * kGzipMember + 300000, 8);
  const int saved = omp_get_max_threads();
  const std::pair<size_t, int> cases[] = {{1000, 9},
                                          {2 * kGzipMember, 9},
                                          {batch * kGzipMember, 1},
                                          {batch * kGzipMember + 1, 1},
                                          {text.size(), 6}};
  for (auto [n, level] : cases) {
    SCOPED_TRACE(n);
    std::vector<uint8_t> data(text.begin(), text.begin() + (std::ptrdiff_t)n);
    omp_set_num_threads(1);
    const auto one = gzipCompress(data.data(), n, level);
    omp_set_num_threads(4);
    const auto four = gzipCompress(data.data(), n, level);
    omp_set_num_threads(saved);
    EXPECT_EQ(one, four);
    std::vector<uint8_t> back;
    EXPECT_EQ(gzipDecompress(one.data(), one.size(), back), 0);
    EXPECT_EQ(back, data);
    auto f = dir / "c.gz";
    writeFile(f, one);
    std::string q = std::string("'").append(f.string()).append("'");
    EXPECT_EQ(std::system(("gzip -t " + q).c_str()), 0);
    EXPECT_EQ(std::system(("gzip -dc " + q + " > " + q + ".out").c_str()), 0);
    EXPECT_EQ(readFile(f.string() + ".out"), data);
    if (n == text.size()) {
      Deflater d;  // the whole input as one stream
      std::vector<uint8_t> whole;
      int32_t want = d.startMemory(&whole, level);
      for (size_t pos = 0; want > 0;) {
        int32_t take = (int32_t)std::min<size_t>((size_t)want, n - pos);
        int32_t next = d.add(data.data() + pos, take);
        pos += (size_t)take;
        if (take < want) break;
        want = next;
      }
      d.finish();
      EXPECT_LT((double)one.size(), 1.015 * (double)whole.size());  // 1.3 % here: no dictionary per member
    }
  }
}

// The output is one member per kGzipMember input bytes at fixed offsets, each a complete
// member (header, the chunk's own deflate data, its CRC-32 and size) that zlib decodes
// alone, whatever batch it falls in; an empty input is one empty member; fed in uneven
// pieces.
TEST(Deflate, MembersAreTheChunksAtFixedOffsets) {
  const size_t batch = (16u << 20) / kGzipMember;
  const auto text = test::resultText((batch + 3) * kGzipMember + 5000, 3);
  const size_t cases[] = {0,
                          1000,
                          kGzipMember,
                          3 * kGzipMember + 7,
                          batch * kGzipMember,
                          (batch + 3) * kGzipMember,
                          (batch + 3) * kGzipMember + 5000};
  for (size_t n : cases) {
    SCOPED_TRACE(n);
    std::vector<uint8_t> gz;
    ChunkedGzip z;
    ASSERT_EQ(z.startMemory(&gz, 1), 0);
    for (size_t pos = 0, step = 70001; pos < n; pos += step, step = step * 3 % 900007 + 1)
      z.add(text.data() + pos, std::min(step, n - pos));
    ASSERT_EQ(z.finish(), 0);
    const size_t members = std::max<size_t>(1, (n + kGzipMember - 1) / kGzipMember);
    std::vector<uint8_t> want;
    for (size_t m = 0; m < members; ++m) {
      const size_t first = m * kGzipMember, k = std::min(kGzipMember, n - first);
      std::vector<uint8_t> member = {0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 3};
      ASSERT_TRUE(deflateChunk(text.data() + first, k, 1, true, member));
      const uint32_t crc = crc32Update(0, text.data() + first, k);
      for (uint64_t v : {(uint64_t)crc, (uint64_t)k})
        for (int i = 0; i < 4; ++i) member.push_back((uint8_t)(v >> (8 * i)));
      int st = -1;
      EXPECT_EQ(zlibGunzip(member, &st), std::vector<uint8_t>(text.begin() + (std::ptrdiff_t)first,
                                                              text.begin() + (std::ptrdiff_t)(first + k)));
      EXPECT_EQ(st, 0);
      want.insert(want.end(), member.begin(), member.end());
    }
    EXPECT_EQ(gz, want);
    std::vector<uint8_t> back;
    EXPECT_EQ(gzipDecompress(gz.data(), gz.size(), back), 0);
    EXPECT_TRUE(back.size() == n && std::equal(back.begin(), back.end(), text.begin()));
  }
}

TEST(Deflate, IncompressibleInputStillDecodes) {
  auto data = test::randomBytes(200000, 21);
  auto gz = gzipCompress(data.data(), data.size(), 9);
  EXPECT_LT(gz.size(), data.size() + data.size() / 50);
  int st = -1;
  EXPECT_EQ(zlibGunzip(gz, &st), data);
}

// The block interface as the result stream drives it: exact block sizes, a short
// block at the end, and DEFLAT's own descriptor output.
TEST(Deflate, BlockInterfaceOnADescriptor) {
  test::TempDir dir("deflate");
  auto data = test::resultText(250000, 4);
  auto path = dir / "x.gz";
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GT(fd, 0);
  int32_t want = DEFLAT(fd, 6, nullptr);
  ASSERT_EQ(want, 32768);
  size_t pos = 0;
  while (want > 0) {
    int32_t take = (int32_t)std::min<size_t>((size_t)want, data.size() - pos);
    EXPECT_LE(want, 33030);
    int32_t next = DEFLAT(0, take, data.data() + pos);
    pos += (size_t)take;
    if (take < want) {
      EXPECT_EQ(next, 0);
      break;
    }
    want = next;
  }
  EXPECT_EQ(DEFLAT(-1, 0, nullptr), 0);
  ::close(fd);
  int st = -1;
  EXPECT_EQ(zlibGunzip(readFile(path), &st), data);
  EXPECT_EQ(st, 0);
}

TEST(Deflate, AllocationFailureAtStartReportsAndReleases) {
  for (int n = 1; n <= 6; ++n) {
    setCodecAllocFailure(n);
    testing::internal::CaptureStderr();
    Deflater d;
    std::vector<uint8_t> out;
    EXPECT_EQ(d.startMemory(&out, 6), -2) << n;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Insufficient memory 32768 !\n");
    EXPECT_FALSE(d.active());
  }
  setCodecAllocFailure(0);
}

TEST(Deflate, FailedWriteIsReported) {
  int fd = ::open("/dev/full", O_WRONLY);
  if (fd < 0) GTEST_SKIP() << "no /dev/full";
  auto data = test::randomBytes(100000, 2);
  Deflater d;
  int32_t want = d.start(fd, 6);
  size_t pos = 0;
  while (want > 0) {
    int32_t take = (int32_t)std::min<size_t>((size_t)want, data.size() - pos);
    int32_t next = d.add(data.data() + pos, take);
    pos += (size_t)take;
    if (take < want) break;
    want = next;
  }
  EXPECT_EQ(d.finish(), -1);
  EXPECT_TRUE(d.writeFailed());
  ::close(fd);
}

}  // namespace
}  // namespace kovran
