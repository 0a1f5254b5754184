// Gzip member reader and inflater.
// Input is read into a 32 KB buffer; bits are taken least significant first from a
// 64-bit bit buffer. Output is decoded into a buffer holding 32 KB of history in front
// of the window being filled; each full window of 32 KB (and the rest after the last
// block) is handed over: CRC, then appended to the result buffer that the piece returns.
#include "messages/gzip_reader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "datamanagement/crc32.h"
#include "messages/deflate.h"

namespace kovran {
namespace {

constexpr int kInBuf = 32768;
constexpr int kWSize = 32768;
constexpr int kOutCap = 3 * kWSize + 1024;
constexpr size_t kResultStart = 327680;
constexpr size_t kResultGrow = 32768;
constexpr int kHeldMax = 512;

constexpr int kLitRoot = 10;
constexpr int kDistRoot = 8;
constexpr int kLitCap = 2048;
constexpr int kDistCap = 1024;

// Table entry: op 0 literal (val = byte); 0x10|e base val with e extra bits; 0x20 end of
// block; 0x40|b link to a subtable of b index bits at val; 0x80 invalid.
struct Code {
  uint8_t op;
  uint8_t bits;
  uint16_t val;
};
constexpr uint8_t kOpLit = 0x00, kOpBase = 0x10, kOpEnd = 0x20, kOpLink = 0x40, kOpBad = 0x80;

constexpr uint16_t kLenBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                   31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLenExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                   2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t kDistBase[30] = {1,    2,    3,    4,    5,    7,     9,     13,    17,  25,
                                    33,   49,   65,   97,   129,  193,   257,   385,   513, 769,
                                    1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr uint8_t kCLOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

enum class Kind { Lit, Dist, CodeLen };

inline Code entryFor(Kind kind, int sym, int bits) {
  Code c{kOpBad, (uint8_t)bits, 0};
  if (kind == Kind::CodeLen) {
    c.op = kOpLit;
    c.val = (uint16_t)sym;
  } else if (kind == Kind::Lit) {
    if (sym < 256) {
      c.op = kOpLit;
      c.val = (uint16_t)sym;
    } else if (sym == 256) {
      c.op = kOpEnd;
    } else if (sym < 286) {
      c.op = (uint8_t)(kOpBase | kLenExtra[sym - 257]);
      c.val = kLenBase[sym - 257];
    }
  } else if (sym < 30) {
    c.op = (uint8_t)(kOpBase | kDistExtra[sym]);
    c.val = kDistBase[sym];
  }
  return c;
}

inline unsigned rev(unsigned code, int len) {
  unsigned r = 0;
  for (int i = 0; i < len; ++i) {
    r = (r << 1) | (code & 1);
    code >>= 1;
  }
  return r;
}

// Builds a decoding table. Returns 0, -1 over-subscribed, 1 incomplete (accepted by the
// caller only where RFC practice allows it: a single code of length 1), -2 no room.
int buildTable(const uint8_t* lens, int n, Kind kind, int root, Code* table, int cap) {
  int count[16] = {0};
  for (int i = 0; i < n; ++i) count[lens[i]]++;
  count[0] = 0;
  int left = 1;
  for (int b = 1; b <= 15; ++b) {
    left <<= 1;
    left -= count[b];
    if (left < 0) return -1;
  }
  int maxLen = 15;
  while (maxLen > 0 && count[maxLen] == 0) --maxLen;
  int size = 1 << root;
  for (int i = 0; i < size; ++i) table[i] = Code{kOpBad, (uint8_t)root, 0};
  if (maxLen == 0) return left > 0 ? 1 : 0;
  int offs[17];
  offs[1] = 0;
  for (int b = 1; b < 16; ++b) offs[b + 1] = offs[b] + count[b];
  int sorted[320];
  for (int i = 0; i < n; ++i)
    if (lens[i]) sorted[offs[lens[i]]++] = i;
  int remain[16];
  for (int b = 0; b < 16; ++b) remain[b] = count[b];
  unsigned code = 0;
  int used = size;
  int curLow = -1, subBits = 0, subBase = 0;
  int k = 0;
  for (int len = 1; len <= maxLen; ++len) {
    for (int j = 0; j < count[len]; ++j, ++k) {
      int sym = sorted[k];
      unsigned r = rev(code, len);
      if (len <= root) {
        Code e = entryFor(kind, sym, len);
        for (unsigned i = r; i < (unsigned)size; i += 1u << len) table[i] = e;
      } else {
        int low = (int)(r & (size - 1));
        if (low != curLow) {
          subBits = len - root;
          int lft = 1 << subBits;
          while (subBits + root < maxLen) {
            lft -= remain[subBits + root];
            if (lft <= 0) break;
            ++subBits;
            lft <<= 1;
          }
          if (used + (1 << subBits) > cap) return -2;
          subBase = used;
          used += 1 << subBits;
          for (int i = 0; i < (1 << subBits); ++i) table[subBase + i] = Code{kOpBad, (uint8_t)subBits, 0};
          table[low] = Code{(uint8_t)(kOpLink | subBits), (uint8_t)root, (uint16_t)subBase};
          curLow = low;
        }
        Code e = entryFor(kind, sym, len - root);
        for (unsigned i = r >> root; i < (1u << subBits); i += 1u << (len - root)) table[subBase + i] = e;
      }
      remain[len]--;
      ++code;
    }
    code <<= 1;
  }
  return left > 0 ? 1 : 0;
}

struct FixedTables {
  Code lit[kLitCap];
  Code dist[kDistCap];
  FixedTables() {
    uint8_t l[288];
    for (int i = 0; i < 288; ++i) l[i] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
    buildTable(l, 288, Kind::Lit, kLitRoot, lit, kLitCap);
    uint8_t d[32];
    for (int i = 0; i < 32; ++i) d[i] = 5;
    buildTable(d, 32, Kind::Dist, kDistRoot, dist, kDistCap);
  }
};

const FixedTables& fixedTables() {
  static const FixedTables t;
  return t;
}

inline uint64_t load64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

}  // namespace

struct InflateState {
  // Input.
  int fd = -1;
  const uint8_t* mem = nullptr;
  size_t memLeft = 0;
  uint8_t* in = nullptr;
  int inPos = 0, inEnd = 0;
  bool inEof = false;
  bool readError = false;
  uint64_t bitBuf = 0;
  int bitCnt = 0;
  int overrun = 0;  // zero bytes supplied behind the end of the input
  std::string name;

  // Output.
  uint8_t* obuf = nullptr;
  int opos = 0, hand = 0;
  char* res = nullptr;
  size_t resCap = 0, resLen = 0;
  char held[kHeldMax];
  int heldLen = 0;
  int textClass = 0;  // 0 undecided, 1 text, 2 binary
  uint32_t crc = 0;
  uint32_t total = 0;

  // Block state.
  enum class Blk { Header, Stored, Huffman } blk = Blk::Header;
  bool lastBlock = false;
  bool done = false;
  bool started = false;
  int storedLeft = 0;
  const Code* litT = nullptr;
  const Code* distT = nullptr;
  Code dynLit[kLitCap];
  Code dynDist[kDistCap];

  // -- input ----------------------------------------------------------------------------
  // Moves the unread bytes to the front and reads until the buffer is full or the
  // input ends. Returns true when bytes were added.
  bool fillInput() {
    if (inEof) return false;
    if (inPos > 0) {
      std::memmove(in, in + inPos, (size_t)(inEnd - inPos));
      inEnd -= inPos;
      inPos = 0;
    }
    int before = inEnd;
    while (inEnd < kInBuf) {
      if (mem) {
        size_t take = std::min(memLeft, (size_t)(kInBuf - inEnd));
        if (take == 0) {
          inEof = true;
          break;
        }
        std::memcpy(in + inEnd, mem, take);
        mem += take;
        memLeft -= take;
        inEnd += (int)take;
        continue;
      }
      ssize_t r = ::read(fd, in + inEnd, (size_t)(kInBuf - inEnd));
      if (r < 0 && errno == EINTR) continue;
      if (r < 0) {
        readError = true;
        inEof = true;
        break;
      }
      if (r == 0) {
        inEof = true;
        break;
      }
      inEnd += (int)r;
    }
    return inEnd > before;
  }

  inline void refill() {
    if (inEnd - inPos >= 8) {
      bitBuf |= load64(in + inPos) << bitCnt;
      inPos += (63 - bitCnt) >> 3;
      bitCnt |= 56;
      return;
    }
    slowRefill();
  }
  void slowRefill() {
    while (bitCnt < 56) {
      if (inPos == inEnd || (inEnd - inPos < 8 && !inEof)) {
        if (!inEof) fillInput();
        if (inEnd - inPos >= 8) {
          refill();
          return;
        }
        if (inPos == inEnd) {
          bitCnt += 8;  // zeros behind the end; consuming them is an early end
          ++overrun;
          continue;
        }
      }
      bitBuf |= (uint64_t)in[inPos++] << bitCnt;
      bitCnt += 8;
    }
  }
  // True when bits behind the end of the input were used.
  inline bool pastEnd() const { return overrun > 0 && bitCnt < 8 * overrun; }

  inline void drop(int n) {
    bitBuf >>= n;
    bitCnt -= n;
  }

  // Whole bytes: first those left in the bit buffer (after alignment), then the input.
  // -1 at the end of the input.
  int getByte() {
    if (bitCnt >= 8) {
      if (bitCnt - 8 * overrun < 8) return -1;
      int b = (int)(bitBuf & 0xFF);
      drop(8);
      if (bitCnt == 0) bitBuf = 0;
      return b;
    }
    bitBuf = 0;
    bitCnt = 0;
    if (overrun) return -1;
    if (inPos == inEnd && !fillInput()) return -1;
    return in[inPos++];
  }
  void alignToByte() { drop(bitCnt & 7); }

  // -- output ---------------------------------------------------------------------------
  // Appends obuf[hand, hand + n) to the result buffer. False when it cannot grow.
  bool handOver(int n) {
    if (n <= 0) return true;
    const uint8_t* p = obuf + hand;
    if (textClass == 0) textClass = std::memchr(p, 0, (size_t)n) ? 2 : 1;
    crc = crc32Update(crc, p, (size_t)n);
    if (resLen + (size_t)n + 1 > resCap) {
      size_t cap = resCap;
      while (resLen + (size_t)n + 1 > cap) cap += kResultGrow;
      char* nr = (char*)codecAlloc(cap);
      if (!nr) {
        std::fprintf(stderr, "Out of memory %d !\n", (int)(cap + 1));
        return false;
      }
      std::memcpy(nr, res, resLen);
      codecFree(res);
      res = nr;
      resCap = cap;
    }
    std::memcpy(res + resLen, p, (size_t)n);
    resLen += (size_t)n;
    total += (uint32_t)n;
    hand += n;
    if (hand >= 2 * kWSize) {  // keep 32 KB of history in front
      int keep = opos - (hand - kWSize);
      std::memmove(obuf, obuf + hand - kWSize, (size_t)keep);
      opos = keep;
      hand = kWSize;
    }
    return true;
  }

  int formatError() {
    std::fprintf(stderr, "Invalid compressed data---format violated !\n");
    return -1;
  }
  int endError() {
    if (readError) std::fprintf(stderr, "Error by file reading !\n");
    else std::fprintf(stderr, "Unexpected end of file !\n");
    return -3;
  }

  // -- blocks ---------------------------------------------------------------------------
  int readDynamic() {
    refill();
    int nlen = (int)(bitBuf & 31) + 257;
    int ndist = (int)((bitBuf >> 5) & 31) + 1;
    int ncode = (int)((bitBuf >> 10) & 15) + 4;
    drop(14);
    if (nlen > 286 || ndist > 30) return formatError();
    uint8_t clen[19] = {0};
    for (int i = 0; i < ncode; ++i) {
      if (bitCnt < 3) refill();
      clen[kCLOrder[i]] = (uint8_t)(bitBuf & 7);
      drop(3);
    }
    if (pastEnd()) return endError();
    Code clT[128];
    int r = buildTable(clen, 19, Kind::CodeLen, 7, clT, 128);
    if (r != 0) return formatError();  // an empty or incomplete code-length code
    uint8_t lens[286 + 30];
    int n = 0;
    while (n < nlen + ndist) {
      refill();
      Code c = clT[bitBuf & 127];
      if (c.op == kOpBad) return formatError();
      drop(c.bits);
      int sym = c.val;
      if (sym < 16) {
        lens[n++] = (uint8_t)sym;
        continue;
      }
      int rep, val = 0;
      if (sym == 16) {
        if (n == 0) return formatError();
        val = lens[n - 1];
        rep = 3 + (int)(bitBuf & 3);
        drop(2);
      } else if (sym == 17) {
        rep = 3 + (int)(bitBuf & 7);
        drop(3);
      } else {
        rep = 11 + (int)(bitBuf & 127);
        drop(7);
      }
      if (n + rep > nlen + ndist) return formatError();
      while (rep--) lens[n++] = (uint8_t)val;
    }
    if (pastEnd()) return endError();
    if (lens[256] == 0) return formatError();  // no end-of-block code
    r = buildTable(lens, nlen, Kind::Lit, kLitRoot, dynLit, kLitCap);
    if (r == -2) {
      std::fprintf(stderr, "Out of memory %d !\n", kLitCap);
      return -2;
    }
    if (r < 0 || (r == 1 && !singleCode(lens, nlen))) {
      std::fprintf(stderr, " incomplete literal tree\n");
      return formatError();
    }
    r = buildTable(lens + nlen, ndist, Kind::Dist, kDistRoot, dynDist, kDistCap);
    if (r == -2) {
      std::fprintf(stderr, "Out of memory %d !\n", kDistCap);
      return -2;
    }
    if (r < 0 || (r == 1 && !singleCode(lens + nlen, ndist))) {
      std::fprintf(stderr, " incomplete distance tree\n");
      return formatError();
    }
    litT = dynLit;
    distT = dynDist;
    return 0;
  }
  // An incomplete code made of at most one code of length 1 (RFC 1951 allows a single
  // distance code; zlib and gzip accept it for both trees).
  static bool singleCode(const uint8_t* lens, int n) {
    int nz = 0;
    for (int i = 0; i < n; ++i)
      if (lens[i]) {
        if (lens[i] != 1) return false;
        ++nz;
      }
    return nz <= 1;
  }

  int blockHeader() {
    refill();
    lastBlock = (bitBuf & 1) != 0;
    int type = (int)((bitBuf >> 1) & 3);
    drop(3);
    if (pastEnd()) return endError();
    if (type == 0) {
      alignToByte();
      int b[4];
      for (int& x : b)
        if ((x = getByte()) < 0) return endError();
      int len = b[0] | (b[1] << 8);
      int nlen = b[2] | (b[3] << 8);
      if (len != (~nlen & 0xFFFF)) return formatError();
      storedLeft = len;
      blk = Blk::Stored;
      return 0;
    }
    if (type == 1) {
      litT = fixedTables().lit;
      distT = fixedTables().dist;
      blk = Blk::Huffman;
      return 0;
    }
    if (type == 2) {
      int r = readDynamic();
      if (r) return r;
      blk = Blk::Huffman;
      return 0;
    }
    return formatError();
  }

  // Copies stored bytes until the block ends or the window is full.
  int stored() {
    while (storedLeft > 0 && opos < hand + kWSize) {
      if (bitCnt >= 8) {
        int b = getByte();
        if (b < 0) return endError();
        obuf[opos++] = (uint8_t)b;
        --storedLeft;
        continue;
      }
      bitBuf = 0;
      bitCnt = 0;
      if (inPos == inEnd && !fillInput()) return endError();
      int take = std::min({storedLeft, inEnd - inPos, hand + kWSize - opos});
      std::memcpy(obuf + opos, in + inPos, (size_t)take);
      inPos += take;
      opos += take;
      storedLeft -= take;
    }
    if (storedLeft == 0) blk = Blk::Header;
    return 0;
  }

  // Decodes symbols until the block ends or the window is full.
  int huffman() {
    const Code* lt = litT;
    const Code* dt = distT;
    uint8_t* const ob = obuf;
    int op = opos;
    const int limit = hand + kWSize;
    constexpr uint64_t litMask = (1u << kLitRoot) - 1;
    constexpr uint64_t distMask = (1u << kDistRoot) - 1;
    int result = 0;
    // Up to three literals per refill (each code takes at most 15 of the >= 56 bits).
    auto lookup = [&]() {
      Code c = lt[bitBuf & litMask];
      if (c.op & kOpLink) {
        drop(kLitRoot);
        c = lt[c.val + (bitBuf & ((1u << (c.op & 15)) - 1))];
      }
      drop(c.bits);
      return c;
    };
    while (op < limit) {
      refill();
      Code c = lookup();
      if (c.op == kOpLit) {
        ob[op++] = (uint8_t)c.val;
        c = lookup();
        if (c.op == kOpLit) {
          ob[op++] = (uint8_t)c.val;
          c = lookup();
          if (c.op == kOpLit) {
            ob[op++] = (uint8_t)c.val;
            if (overrun && pastEnd()) {
              result = endError();
              break;
            }
            continue;
          }
        }
        refill();  // a length and its distance take up to 33 more bits
      }
      if (c.op & kOpBase) {
        int e = c.op & 15;
        unsigned len = c.val + (unsigned)(bitBuf & ((1u << e) - 1));
        drop(e);
        Code d = dt[bitBuf & distMask];
        if (d.op & kOpLink) {
          drop(kDistRoot);
          d = dt[d.val + (bitBuf & ((1u << (d.op & 15)) - 1))];
        }
        drop(d.bits);
        if (!(d.op & kOpBase)) {
          result = formatError();
          break;
        }
        e = d.op & 15;
        unsigned dist = d.val + (unsigned)(bitBuf & ((1u << e) - 1));
        drop(e);
        if (overrun && pastEnd()) {
          result = endError();
          break;
        }
        if (dist > (unsigned)op) {
          result = formatError();
          break;
        }
        uint8_t* dst = ob + op;
        const uint8_t* src = dst - dist;
        if (dist >= 16) {
          uint8_t* end = dst + len;
          do {
            std::memcpy(dst, src, 16);
            dst += 16;
            src += 16;
          } while (dst < end);
        } else if (dist >= 8) {
          uint8_t* end = dst + len;
          do {
            std::memcpy(dst, src, 8);
            dst += 8;
            src += 8;
          } while (dst < end);
        } else if (dist == 1) {
          std::memset(dst, *src, len);
        } else {
          for (unsigned i = 0; i < len; ++i) dst[i] = src[i];
        }
        op += (int)len;
        continue;
      }
      if (c.op == kOpEnd) {
        if (overrun && pastEnd()) {
          result = endError();
          break;
        }
        blk = Blk::Header;
        break;
      }
      result = formatError();
      break;
    }
    opos = op;
    return result;
  }

  // Decodes until one window was handed over or the last block ended.
  int decodeWindow() {
    for (;;) {
      if (opos - hand >= kWSize) return handOver(kWSize) ? 0 : -2;
      if (blk == Blk::Header) {
        if (lastBlock) {
          done = true;
          return handOver(opos - hand) ? 0 : -2;
        }
        int r = blockHeader();
        if (r) return r;
        continue;
      }
      int r = blk == Blk::Stored ? stored() : huffman();
      if (r) return r;
    }
  }

  void resetDecoder() {
    opos = hand = 0;
    heldLen = 0;
    crc = 0;
    total = 0;
    blk = Blk::Header;
    lastBlock = false;
    done = false;
    started = false;
  }

  // Header after the two magic bytes.
  int32_t headerRest() {
    int method = getByte();
    int flags = method < 0 ? -1 : getByte();
    if (flags < 0) return endError();
    uint8_t hd[10] = {0x1F, 0x8B, (uint8_t)method, (uint8_t)flags};
    if (method != 8) {
      std::fprintf(stderr, "Unknown gzip format %d in %s !\n", method, name.c_str());
      return 1;
    }
    if (flags & 0xE0) {
      std::fprintf(stderr, "Unknown gzip flags %d in %s !\n", flags, name.c_str());
      return 1;
    }
    for (int i = 4; i < 10; ++i) {
      int b = getByte();
      if (b < 0) return endError();
      hd[i] = (uint8_t)b;
    }
    uint32_t hcrc = crc32Update(0, hd, 10);
    auto take = [&](int& b) {
      b = getByte();
      if (b >= 0) {
        uint8_t x = (uint8_t)b;
        hcrc = crc32Update(hcrc, &x, 1);
      }
      return b >= 0;
    };
    int b;
    if (flags & 0x04) {  // FEXTRA: two-byte length, then the field
      int lo, hi;
      if (!take(lo) || !take(hi)) return endError();
      for (int n = lo | (hi << 8); n > 0; --n)
        if (!take(b)) return endError();
    }
    if (flags & 0x08) {  // FNAME
      do {
        if (!take(b)) return endError();
      } while (b != 0);
    }
    if (flags & 0x10) {  // FCOMMENT
      do {
        if (!take(b)) return endError();
      } while (b != 0);
    }
    if (flags & 0x02) {  // FHCRC: low 16 bits of the CRC-32 of the header so far
      int lo = getByte(), hi = lo < 0 ? -1 : getByte();
      if (hi < 0) return endError();
      if ((uint32_t)(lo | (hi << 8)) != (hcrc & 0xFFFF)) {
        std::fprintf(stderr, "Invalid compressed data---header crc error in %s !\n", name.c_str());
        return -1;
      }
    }
    return 0;
  }

  void release() {
    codecFree(in);
    codecFree(obuf);
    codecFree(res);
    in = nullptr;
    obuf = nullptr;
    res = nullptr;
    resCap = resLen = 0;
  }
};

GzipReader::~GzipReader() { release(); }

void GzipReader::release() {
  if (s_) {
    s_->release();
    delete s_;
    s_ = nullptr;
  }
}

int32_t GzipReader::openInput(std::string_view name) {
  InflateState* s = s_;
  s->name = std::string(name);
  int b0 = s->getByte();
  int b1 = b0 < 0 ? -1 : s->getByte();
  if (s->readError) {
    int r = s->endError();
    release();
    return r;
  }
  if (b0 != 0x1F || b1 != 0x8B) {
    std::fprintf(stderr, "Not a gzip file: %s !\n", s->name.c_str());
    release();
    return -1;
  }
  int32_t r = s->headerRest();
  if (r) release();
  return r;
}

bool GzipReader::newState() {
  release();
  s_ = new (std::nothrow) InflateState;
  if (s_) s_->in = (uint8_t*)codecAlloc(kInBuf + 8);
  if (!s_ || !s_->in) {
    std::fprintf(stderr, "Insufficient memory %d !\n", kInBuf);
    release();
    return false;
  }
  return true;
}

int32_t GzipReader::header(int fd, std::string_view name) {
  if (!newState()) return -2;
  membersEnded_ = false;
  membersResult_ = 0;
  pendingError_ = 0;
  s_->fd = fd;
  return openInput(name);
}

int32_t GzipReader::headerMemory(const void* data, size_t n, std::string_view name) {
  if (!newState()) return -2;
  membersEnded_ = false;
  membersResult_ = 0;
  pendingError_ = 0;
  s_->mem = static_cast<const uint8_t*>(data);
  s_->memLeft = n;
  if (!s_->mem) s_->inEof = true;
  return openInput(name);
}

int32_t GzipReader::start() {
  InflateState* s = s_;
  if (!s) return -1;
  if (!s->obuf) {
    s->obuf = (uint8_t*)codecAlloc(kOutCap);
    if (!s->obuf) {
      std::fprintf(stderr, "Insufficient memory %d !\n", kWSize);
      release();
      return -2;
    }
  }
  if (!s->res) {
    s->res = (char*)codecAlloc(kResultStart + 1);
    if (!s->res) {
      std::fprintf(stderr, "Insufficient memory %d !\n", (int)kResultStart);
      release();
      return -2;
    }
    s->resCap = kResultStart + 1;
  }
  s->resetDecoder();
  s->started = true;
  return 0;
}

int64_t GzipReader::piece(const char*& data) {
  InflateState* s = s_;
  data = nullptr;
  if (!s || !s->started) return -1;
  s->resLen = 0;
  if (s->heldLen) {
    std::memcpy(s->res, s->held, (size_t)s->heldLen);
    s->resLen = (size_t)s->heldLen;
    s->heldLen = 0;
  }
  if (!s->done) {
    int r = s->decodeWindow();
    if (r) return r;
  }
  size_t n = s->resLen;
  if (s->textClass == 1 && n > 0) {
    const void* lf = ::memrchr(s->res, '\n', n);
    if (lf) {
      size_t keep = (size_t)((const char*)lf - s->res) + 1;
      size_t tail = n - keep;
      if (tail > 0 && tail <= (size_t)kHeldMax) {
        std::memcpy(s->held, s->res + keep, tail);
        s->heldLen = (int)tail;
        n = keep;
      }
    }
  }
  s->res[n] = '\0';
  data = s->res;
  return (int64_t)n;
}

int32_t GzipReader::trailer(std::string_view name) {
  InflateState* s = s_;
  if (!s) return 1;
  std::string nm(name);
  s->alignToByte();
  uint8_t t[8];
  for (uint8_t& x : t) {
    int b = s->getByte();
    if (b < 0) return s->endError();
    x = (uint8_t)b;
  }
  uint32_t crc = t[0] | (t[1] << 8) | (t[2] << 16) | ((uint32_t)t[3] << 24);
  uint32_t size = t[4] | (t[5] << 8) | (t[6] << 16) | ((uint32_t)t[7] << 24);
  int32_t result = 0;
  if (crc != s->crc) {
    std::fprintf(stderr, "Invalid compressed data---crc error !\n");
    std::fprintf(stderr, "%s: %lu %lu\n", nm.c_str(), (unsigned long)crc, (unsigned long)s->crc);
    result = 1;
  }
  if (size != s->total) {
    std::fprintf(stderr, "Invalid compressed data---length error\n");
    std::fprintf(stderr, "%s: %lu %lu\n", nm.c_str(), (unsigned long)size, (unsigned long)s->total);
    result = 1;
  }
  s->started = false;
  return result;
}

int32_t GzipReader::nextMember(std::string_view name) {
  InflateState* s = s_;
  if (!s) return 0;
  int b0 = s->getByte();
  if (b0 < 0) return s->readError ? s->endError() : 0;
  if (b0 == 0x1F) {
    int b1 = s->getByte();
    if (b1 == 0x8B) {
      s->name = std::string(name);
      int32_t r = s->headerRest();
      if (r) return r == 1 ? -1 : r;  // 1 would read as a member that follows
      r = start();
      return r ? r : 1;
    }
    return 2;
  }
  while (b0 == 0) b0 = s->getByte();  // zero padding behind the last member
  if (b0 < 0) return s->readError ? s->endError() : 0;
  return 2;
}

int64_t GzipReader::pieceOfMembers(const char*& data, std::string_view name) {
  data = nullptr;
  if (membersEnded_) return 0;
  if (pendingError_) return pendingError_;
  for (;;) {
    int64_t n = piece(data);
    InflateState* s = s_;
    if (n < 0 || !s) return n;
    const bool last = s->done && s->heldLen == 0;  // nothing of this member left behind it
    if (!last) return n;
    // The member's bytes are out: its trailer and what follows it.
    int32_t t = trailer(name);
    int32_t more = t ? 0 : nextMember(name);
    if (more < 0) {
      if (n == 0) return more;
      pendingError_ = more;  // after the piece in hand
      return n;
    }
    if (more != 1) {
      membersEnded_ = true;  // bytes other than a member behind the last are not read
      membersResult_ = t;
      return n;
    }
    // A text line cut at the member boundary goes on with the next member.
    if (s->textClass == 1 && n > 0 && data[n - 1] != '\n') {
      const void* lf = ::memrchr(data, '\n', (size_t)n);
      const size_t keep = lf ? (size_t)((const char*)lf - data) + 1 : 0;
      const size_t tail = (size_t)n - keep;
      if (tail <= (size_t)kHeldMax) {
        std::memcpy(s->held, data + keep, tail);
        s->heldLen = (int)tail;
        n = (int64_t)keep;
        s->res[n] = '\0';
      }
    }
    if (n > 0) return n;
  }
}

int32_t GzipReader::membersTrailer(std::string_view name) {
  if (membersEnded_) return membersResult_;
  return trailer(name);
}

int32_t gzipDecompress(const void* data, size_t n, std::vector<uint8_t>& out) {
  out.clear();
  GzipReader rd;
  int32_t r = rd.headerMemory(data, n, "(memory)");
  if (r) return r;
  for (;;) {
    if ((r = rd.start())) return r;
    const char* p;
    int64_t k;
    while ((k = rd.piece(p)) > 0) out.insert(out.end(), p, p + k);
    if (k < 0) return (int32_t)k;
    if ((r = rd.trailer("(memory)"))) return r;
    r = rd.nextMember("(memory)");
    if (r == 1) {
      // header already read; start() below resets the decoder again
      continue;
    }
    return r;
  }
}

namespace {
GzipReader g_reader;
}

int32_t INFLAT(int32_t fd, void* ptr) {
  if (fd > 0) return g_reader.header(fd, ptr ? static_cast<const char*>(ptr) : "");
  if (fd == 0) return g_reader.start();
  if (fd == -1) {
    const char* p = nullptr;
    int64_t n = g_reader.pieceOfMembers(p, "");
    if (ptr) *static_cast<const char**>(ptr) = p;
    return (int32_t)n;
  }
  if (fd == -3) {
    int32_t r = g_reader.membersTrailer(ptr ? static_cast<const char*>(ptr) : "");
    g_reader.release();
    return r;
  }
  g_reader.release();
  return 0;
}

}  // namespace kovran
