// The gzip reader on members of the gzip program, of zlib with each strategy and of the
// own writer; optional header fields, several members, and damaged input.
#include "messages/gzip_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>

#include "datamanagement/crc32.h"
#include "messages/deflate.h"
#include "messages/gzip_corpus.h"
#include "support/run_binary.h"

namespace kovran {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes readFile(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}
void writeFile(const std::filesystem::path& p, const Bytes& d) {
  std::ofstream f(p, std::ios::binary);
  f.write((const char*)d.data(), (std::streamsize)d.size());
}

// zlib member with the given level and strategy, optionally with header fields.
Bytes zlibGzip(const Bytes& in, int level, int strategy, gz_header* head = nullptr) {
  z_stream z{};
  deflateInit2(&z, level, Z_DEFLATED, 16 + MAX_WBITS, 8, strategy);
  if (head) deflateSetHeader(&z, head);
  Bytes out(deflateBound(&z, (uLong)in.size()) + 1024);
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = (uInt)in.size();
  z.next_out = out.data();
  z.avail_out = (uInt)out.size();
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

struct Decoded {
  int32_t status;
  Bytes data;
  std::string err;
};
Decoded decode(const Bytes& gz) {
  Decoded d;
  testing::internal::CaptureStderr();
  d.status = gzipDecompress(gz.data(), gz.size(), d.data);
  d.err = testing::internal::GetCapturedStderr();
  return d;
}

TEST(GzipReader, MembersOfTheGzipProgram) {
  test::TempDir dir("gzrd");
  auto cases = test::corpus(false);
  for (const auto& c : cases) {
    auto f = dir / c.name;
    writeFile(f, c.data);
    std::string q = std::string("'").append(f.string()).append("'");
    // Every level on a few cases, the default level on all.
    bool allLevels = c.name == "text32769" || c.name == "text65274" || c.name == "random100k" ||
                     c.name == "skewed200k" || c.name == "repetitive300k";
    for (int level = 1; level <= 9; ++level) {
      if (!allLevels && level != 6) continue;
      SCOPED_TRACE(c.name + " gzip -" + std::to_string(level));
      ASSERT_EQ(std::system(("gzip -" + std::to_string(level) + " -c < " + q + " > " + q + ".gz").c_str()), 0);
      auto d = decode(readFile(f.string() + ".gz"));
      EXPECT_EQ(d.status, 0) << d.err;
      EXPECT_EQ(d.data, c.data);
    }
    // -N stores the file name (FNAME) and time stamp.
    ASSERT_EQ(std::system(("gzip -N -c " + q + " > " + q + ".n.gz").c_str()), 0);
    auto gz = readFile(f.string() + ".n.gz");
    ASSERT_GT(gz.size(), 3u);
    EXPECT_TRUE(gz[3] & 0x08);
    auto d = decode(gz);
    EXPECT_EQ(d.status, 0) << d.err;
    EXPECT_EQ(d.data, c.data);
  }
}

TEST(GzipReader, MembersOfZlibWithEachStrategy) {
  struct S {
    const char* name;
    int level, strategy;
  } strategies[] = {{"stored", 0, Z_DEFAULT_STRATEGY}, {"fixed", 6, Z_FIXED},
                    {"huffman-only", 6, Z_HUFFMAN_ONLY}, {"rle", 6, Z_RLE},
                    {"filtered", 6, Z_FILTERED},       {"best", 9, Z_DEFAULT_STRATEGY}};
  for (const auto& c : test::corpus()) {
    for (const auto& s : strategies) {
      SCOPED_TRACE(c.name + " " + s.name);
      auto d = decode(zlibGzip(c.data, s.level, s.strategy));
      EXPECT_EQ(d.status, 0) << d.err;
      EXPECT_EQ(d.data, c.data);
    }
  }
}

TEST(GzipReader, OptionalHeaderFieldsAreSkipped) {
  auto data = test::resultText(70000, 3);
  char name[] = "result.asc", comment[] = "a comment";
  Bytef extra[] = {'A', 'P', 4, 0, 1, 2, 3, 4};
  gz_header h{};
  h.name = (Bytef*)name;
  h.comment = (Bytef*)comment;
  h.extra = extra;
  h.extra_len = sizeof extra;
  h.hcrc = 1;
  auto gz = zlibGzip(data, 6, Z_DEFAULT_STRATEGY, &h);
  ASSERT_EQ(gz[3], 0x02 | 0x04 | 0x08 | 0x10);
  auto d = decode(gz);
  EXPECT_EQ(d.status, 0) << d.err;
  EXPECT_EQ(d.data, data);
  // A damaged header CRC is refused.
  size_t hcrcAt = 10 + 2 + sizeof extra + sizeof name + sizeof comment;
  gz[hcrcAt] ^= 0xFF;
  d = decode(gz);
  EXPECT_EQ(d.status, -1);
  EXPECT_NE(d.err.find("header crc error"), std::string::npos);
}

TEST(GzipReader, SeveralMembersAreReadWhole) {
  auto a = test::resultText(50000, 1), b = test::randomBytes(40000, 2);
  Bytes gz = gzipCompress(a.data(), a.size(), 6);
  Bytes m2 = zlibGzip(b, 6, Z_DEFAULT_STRATEGY);
  gz.insert(gz.end(), m2.begin(), m2.end());
  Bytes m3 = gzipCompress("", 0, 1);
  gz.insert(gz.end(), m3.begin(), m3.end());
  Bytes both = a;
  both.insert(both.end(), b.begin(), b.end());
  auto d = decode(gz);
  EXPECT_EQ(d.status, 0) << d.err;
  EXPECT_EQ(d.data, both);
  // Zero padding behind the last member is accepted, other bytes are reported.
  Bytes padded = gz;
  padded.resize(padded.size() + 512, 0);
  EXPECT_EQ(decode(padded).status, 0);
  Bytes garbage = gz;
  garbage.push_back('x');
  EXPECT_EQ(decode(garbage).status, 2);
  // A following member of an unknown method or with unknown flags is refused, also by
  // the pieces of the members, never read as a member that follows.
  for (int at : {2, 3}) {
    Bytes bad = gz;
    Bytes m4 = gzipCompress(b.data(), 100, 6);
    m4[at] = at == 2 ? 0 : 0x20;
    bad.insert(bad.end(), m4.begin(), m4.end());
    EXPECT_EQ(decode(bad).status, -1) << at;
    GzipReader rd;
    testing::internal::CaptureStderr();
    ASSERT_EQ(rd.headerMemory(bad.data(), bad.size(), "bad"), 0);
    ASSERT_EQ(rd.start(), 0);
    const char* p = nullptr;
    int64_t k;
    while ((k = rd.pieceOfMembers(p, "bad")) > 0) {
    }
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(k, -1) << at;
  }
}

// LSB-first bit writer for hand-made deflate streams.
struct Bits {
  Bytes out;
  uint64_t acc = 0;
  int n = 0;
  void put(uint32_t v, int len) {
    acc |= (uint64_t)v << n;
    n += len;
    while (n >= 8) {
      out.push_back((uint8_t)acc);
      acc >>= 8;
      n -= 8;
    }
  }
  void huff(uint32_t code, int len) {  // Huffman codes go most significant bit first
    for (int i = len - 1; i >= 0; --i) put((code >> i) & 1, 1);
  }
  Bytes member(const Bytes& plain) {
    if (n) put(0, 8 - n);
    static const uint8_t head[10] = {0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 3};
    Bytes g(head, head + 10);
    g.reserve(10 + out.size() + 8);
    g.insert(g.end(), out.begin(), out.end());
    uint32_t crc = crc32Update(0, plain.data(), plain.size());
    for (int i = 0; i < 4; ++i) g.push_back((uint8_t)(crc >> (8 * i)));
    for (int i = 0; i < 4; ++i) g.push_back((uint8_t)(plain.size() >> (8 * i)));
    return g;
  }
};

// Dynamic block: literal 'a' (1 bit), end of block and length 3 (2 bits each), and a
// distance code with a single code of length 1.
Bits singleDistanceBlock(int hlitExtra = 0) {
  Bits b;
  b.put(1, 1);
  b.put(2, 2);
  b.put(1 + hlitExtra, 5);  // 258 literal/length codes (or more, for the damaged case)
  b.put(0, 5);              // one distance code
  b.put(14, 4);             // 18 code-length codes
  // order 16 17 18 0 8 7 9 6 10 5 11 4 12 3 13 2 14 1: 18 -> 1, 2 -> 2, 1 -> 2
  const int clens[18] = {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2};
  for (int v : clens) b.put((uint32_t)v, 3);
  // canonical: 18 -> 0, 1 -> 10, 2 -> 11
  auto zeros = [&](int k) {
    while (k > 0) {
      int r = std::min(k, 138);
      b.huff(0, 1);
      b.put((uint32_t)(r - 11), 7);
      k -= r;
    }
  };
  zeros(97);
  b.huff(2, 2);  // 'a' length 1
  zeros(158);
  b.huff(3, 2);  // 256
  b.huff(3, 2);  // 257
  b.huff(2, 2);  // distance code 0: length 1
  // data: a a a, (3, 1), end.  codes: 'a' 0, 256 10, 257 11, dist0 0
  for (int i = 0; i < 3; ++i) b.huff(0, 1);
  b.huff(3, 2);
  b.huff(0, 1);
  b.huff(2, 2);
  return b;
}

TEST(GzipReader, SingleCodeDistanceTreeIsAccepted) {
  Bits b = singleDistanceBlock();
  Bytes plain(6, 'a');
  auto d = decode(b.member(plain));
  EXPECT_EQ(d.status, 0) << d.err;
  EXPECT_EQ(d.data, plain);
}

TEST(GzipReader, DamagedInputGivesItsError) {
  auto text = test::resultText(100000, 5);
  Bytes good = gzipCompress(text.data(), text.size(), 6);
  Bytes storedGood = zlibGzip(text, 0, Z_DEFAULT_STRATEGY);
  struct Case {
    std::string name;
    Bytes gz;
    int32_t status;
    std::string message;
  };
  std::vector<Case> cases;
  {
    Bytes g = good;
    g[g.size() - 8] ^= 1;
    cases.push_back({"flipped crc", g, 1, "Invalid compressed data---crc error !\n(memory): "});
  }
  {
    Bytes g = good;
    g[g.size() - 1] ^= 1;
    cases.push_back({"wrong size", g, 1, "Invalid compressed data---length error\n"});
  }
  for (size_t cut : {size_t(11), good.size() / 2, good.size() - 9, good.size() - 3})
    cases.push_back({"truncated at " + std::to_string(cut), Bytes(good.begin(), good.begin() + (long)cut),
                     -3, "Unexpected end of file !"});
  {
    Bytes g = storedGood;
    g[10 + 1] ^= 0x01;  // LEN of the first stored block
    cases.push_back({"bad stored length", g, -1, "Invalid compressed data---format violated !"});
  }
  {
    Bits b;
    b.put(1, 1);
    b.put(3, 2);
    cases.push_back({"block type 3", b.member({}), -1, "Invalid compressed data---format violated !"});
  }
  cases.push_back({"too many codes", singleDistanceBlock(29).member(Bytes(6, 'a')), -1,
                   "Invalid compressed data---format violated !"});
  cases.push_back({"not gzip", Bytes{0x1F, 0x8C}, -1, "Not a gzip file: (memory) !"});
  cases.push_back({"empty file", Bytes{}, -1, "Not a gzip file: (memory) !"});
  cases.push_back({"method 7", Bytes{0x1F, 0x8B, 7, 0, 0, 0, 0, 0, 0, 3}, 1,
                   "Unknown gzip format 7 in (memory) !"});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = decode(c.gz);
    EXPECT_EQ(d.status, c.status) << d.err;
    EXPECT_NE(d.err.find(c.message), std::string::npos) << d.err;
  }
}

TEST(GzipReader, RandomDamageNeverCrashes) {
  auto text = test::resultText(60000, 6);
  Bytes good = gzipCompress(text.data(), text.size(), 6);
  std::mt19937 rng(42);
  for (int i = 0; i < 300; ++i) {
    Bytes g = good;
    int flips = 1 + (int)(rng() % 4);
    for (int k = 0; k < flips; ++k) g[10 + rng() % (g.size() - 10)] ^= (uint8_t)(1u << (rng() % 8));
    if (i % 3 == 0) g.resize(10 + rng() % (g.size() - 10));
    auto d = decode(g);
    if (d.status == 0) {
      EXPECT_EQ(d.data, text);  // undetected damage would be a CRC miss
    }
  }
}

// The piece interface on a descriptor: text pieces end at a line feed, binary pieces
// are whole windows, and an empty member gives 0 at once; the members of a file come one
// after the other, a line cut at a member boundary whole (text of several members, a file
// of the gzip program's member behind the writer's, members that cut lines).
TEST(GzipReader, PiecesOnADescriptor) {
  test::TempDir dir("gzrd");
  std::string lines;
  for (int i = 0; i < 100000; ++i) lines += "line " + std::to_string(i) + " of the text\n";
  Bytes text(lines.begin(), lines.end());
  ASSERT_GT(text.size(), 3 * kGzipMember);
  Bytes bin = test::randomBytes(100000, 3);
  bin[100] = 0;
  Bytes bins = test::randomBytes(3 * kGzipMember + 5, 4);
  bins[7] = 0;
  auto cat = [](std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  };
  auto bytes = [](const std::string& t) { return Bytes(t.begin(), t.end()); };
  auto gz = [](const Bytes& b) { return gzipCompress(b.data(), b.size(), 6); };
  const Bytes a = bytes("abc\ndef"), b = bytes("ghi\nj"), c = bytes("kl\n");
  struct C {
    Bytes data, file;
    bool text;
  } cases[] = {{text, gz(text), true},
               {bin, gz(bin), false},
               {bins, gz(bins), false},
               {{}, gz({}), false},
               {cat({a, b, c}), cat({gz(a), gz(b), zlibGzip(c, 9, Z_DEFAULT_STRATEGY), gz({})}), true},
               {cat({text, a, text}), cat({gz(text), gz(a), gz(text)}), true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data.size());
    const Bytes& gz = c.file;
    auto f = dir / "p.gz";
    writeFile(f, gz);
    int fd = ::open(f.c_str(), O_RDONLY);
    ASSERT_GT(fd, 0);
    char nm[] = "p.gz";
    ASSERT_EQ(INFLAT(fd, nm), 0);
    ASSERT_EQ(INFLAT(0, nullptr), 0);
    Bytes all;
    const char* p = nullptr;
    int32_t n;
    int pieces = 0;
    while ((n = INFLAT(-1, &p)) > 0) {
      ++pieces;
      EXPECT_EQ(p[n], '\0');
      if (c.text) {
        EXPECT_EQ(p[n - 1], '\n');
      } else if (all.size() + (size_t)n < c.data.size()) {
        EXPECT_EQ(n, 32768);
      }
      all.insert(all.end(), p, p + n);
    }
    EXPECT_EQ(n, 0);
    EXPECT_EQ(INFLAT(-3, nm), 0);
    ::close(fd);
    EXPECT_EQ(all, c.data);
    if (c.data.empty()) {
      EXPECT_EQ(pieces, 0);
    }
  }
}

TEST(GzipReader, AllocationFailureIsAnErrorNotAnExit) {
  auto text = test::resultText(1000, 1);
  Bytes gz = gzipCompress(text.data(), text.size(), 6);
  for (int n = 1; n <= 3; ++n) {
    setCodecAllocFailure(n);
    auto d = decode(gz);
    EXPECT_EQ(d.status, -2) << n;
    EXPECT_NE(d.err.find("Insufficient memory"), std::string::npos);
  }
  setCodecAllocFailure(0);
}

}  // namespace
}  // namespace kovran
