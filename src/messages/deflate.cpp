// Deflate compressor and gzip member writer.
// The window holds two halves of 32 KB; input blocks are copied behind the bytes not yet
// compressed, the matcher keeps at least 262 bytes of lookahead until the input ends, and
// the upper half moves down once the position reaches 65,274. Symbols are buffered per
// block; each block is sent with the cheaper of the dynamic and the fixed codes.
#include "messages/deflate.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "datamanagement/crc32.h"
#include "datamanagement/fork_policy.h"

namespace kovran {

// ---------------------------------------------------------------------------------------
// Codec allocation with a failure hook for tests.
namespace {

// The member header: deflate, no flags, no time, OS Unix.
constexpr uint8_t kGzipHeader[10] = {0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 3};
std::atomic<int> g_allocCountdown{0};
}

void setCodecAllocFailure(int n) { g_allocCountdown = n; }

void* codecAlloc(size_t bytes) {
  if (g_allocCountdown.load(std::memory_order_relaxed) > 0 && g_allocCountdown.fetch_sub(1) == 1) return nullptr;
  return std::calloc(1, bytes ? bytes : 1);
}

void codecFree(void* p) { std::free(p); }

namespace {

constexpr int kWSize = 32768;
constexpr int kWMask = kWSize - 1;
constexpr int kWindow = 2 * kWSize;
constexpr int kMinMatch = 3;
constexpr int kMaxMatch = 258;
constexpr int kMinLookahead = kMaxMatch + kMinMatch + 1;  // 262
constexpr int kMaxDist = kWSize - kMinLookahead;          // 32,506
constexpr int kHashBits = 15;
constexpr int kHashSize = 1 << kHashBits;
constexpr int kHashMask = kHashSize - 1;
constexpr int kHashShift = 5;
constexpr int kTooFar = 4096;
constexpr int kLitBufSize = 0x8000;
constexpr int kDistBufSize = 0x8000;
constexpr int kOutBufSize = 16384;

constexpr int kLengthCodes = 29;
constexpr int kLiterals = 256;
constexpr int kEndBlock = 256;
constexpr int kLCodes = kLiterals + 1 + kLengthCodes;  // 286
constexpr int kDCodes = 30;
constexpr int kBLCodes = 19;
constexpr int kMaxBits = 15;
constexpr int kMaxBLBits = 7;

constexpr int kExtraLBits[kLengthCodes] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr int kExtraDBits[kDCodes] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                      6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr int kExtraBLBits[kBLCodes] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                        0, 0, 0, 0, 0, 0, 2, 3, 7};
constexpr uint8_t kBLOrder[kBLCodes] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5,
                                        11, 4, 12, 3, 13, 2, 14, 1, 15};

struct Level {
  int good, lazy, nice, chain;
};
constexpr Level kLevels[10] = {{0, 0, 0, 0},      {4, 4, 8, 4},       {4, 5, 16, 8},
                               {4, 6, 32, 32},    {4, 4, 16, 16},     {8, 16, 32, 32},
                               {8, 16, 128, 128}, {8, 32, 128, 256},  {32, 128, 258, 1024},
                               {32, 258, 258, 4096}};

// RFC 1951 base tables and the fixed codes, built once.
struct StaticTables {
  uint8_t lengthCode[256];  // match length - 3 -> length code 0..28
  uint8_t distCode[512];    // see dcode()
  int baseLength[kLengthCodes];
  int baseDist[kDCodes];
  uint16_t fixedLCode[288];
  uint8_t fixedLLen[288];
  uint16_t fixedDCode[kDCodes];
  uint8_t fixedDLen[kDCodes];
};

unsigned reverseBits(unsigned code, int len) {
  unsigned r = 0;
  for (int i = 0; i < len; ++i) {
    r = (r << 1) | (code & 1);
    code >>= 1;
  }
  return r;
}

// Canonical codes (bit-reversed for LSB-first output) from code lengths.
void makeCodes(const uint8_t* lens, int n, uint16_t* codes) {
  int count[kMaxBits + 1] = {0};
  for (int i = 0; i < n; ++i) count[lens[i]]++;
  count[0] = 0;
  unsigned next[kMaxBits + 2];
  unsigned code = 0;
  for (int b = 1; b <= kMaxBits; ++b) {
    code = (code + count[b - 1]) << 1;
    next[b] = code;
  }
  for (int i = 0; i < n; ++i)
    if (lens[i]) codes[i] = (uint16_t)reverseBits(next[lens[i]]++, lens[i]);
    else codes[i] = 0;
}

const StaticTables& statics() {
  static const StaticTables t = [] {
    StaticTables s{};
    int length = 0;
    for (int code = 0; code < kLengthCodes - 1; ++code) {
      s.baseLength[code] = length;
      for (int n = 0; n < (1 << kExtraLBits[code]); ++n) s.lengthCode[length++] = (uint8_t)code;
    }
    // Length 258 (255 here) has its own code 28; it overwrites the last entry of code 27.
    s.lengthCode[length - 1] = (uint8_t)(kLengthCodes - 1);
    s.baseLength[kLengthCodes - 1] = 255;
    int dist = 0;
    for (int code = 0; code < 16; ++code) {
      s.baseDist[code] = dist;
      for (int n = 0; n < (1 << kExtraDBits[code]); ++n) s.distCode[dist++] = (uint8_t)code;
    }
    dist >>= 7;
    for (int code = 16; code < kDCodes; ++code) {
      s.baseDist[code] = dist << 7;
      for (int n = 0; n < (1 << (kExtraDBits[code] - 7)); ++n) s.distCode[256 + dist++] = (uint8_t)code;
    }
    for (int i = 0; i < 288; ++i) s.fixedLLen[i] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
    makeCodes(s.fixedLLen, 288, s.fixedLCode);
    for (int i = 0; i < kDCodes; ++i) {
      s.fixedDLen[i] = 5;
      s.fixedDCode[i] = (uint16_t)reverseBits((unsigned)i, 5);
    }
    return s;
  }();
  return t;
}

inline int dcode(const StaticTables& st, unsigned dist) {  // dist = distance - 1
  return dist < 256 ? st.distCode[dist] : st.distCode[256 + (dist >> 7)];
}

inline uint64_t load64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

inline uint16_t load16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

// Minimum-redundancy code lengths in place (Moffat and Katajainen): a[] holds the
// frequencies in ascending order and receives the code lengths.
void minimumRedundancy(int* a, int n) {
  if (n == 0) return;
  if (n == 1) {
    a[0] = 0;
    return;
  }
  a[0] += a[1];
  int root = 0, leaf = 2;
  for (int next = 1; next < n - 1; ++next) {
    if (leaf >= n || a[root] < a[leaf]) {
      a[next] = a[root];
      a[root++] = next;
    } else {
      a[next] = a[leaf++];
    }
    if (leaf >= n || (root < next && a[root] < a[leaf])) {
      a[next] += a[root];
      a[root++] = next;
    } else {
      a[next] += a[leaf++];
    }
  }
  a[n - 2] = 0;
  for (int next = n - 3; next >= 0; --next) a[next] = a[a[next]] + 1;
  int avbl = 1, used = 0, dpth = 0;
  root = n - 2;
  int next = n - 1;
  while (avbl > 0) {
    while (root >= 0 && a[root] == dpth) {
      ++used;
      --root;
    }
    while (avbl > used) {
      a[next--] = dpth;
      --avbl;
    }
    avbl = 2 * used;
    ++dpth;
    used = 0;
  }
}

// Huffman code lengths limited to maxBits for freq[0..n-1]; at least two symbols get a
// code (old decoders need a distance code even in blocks without matches).
void buildLengths(const uint16_t* freqIn, int n, int maxBits, uint8_t* lens) {
  int syms[kLCodes + 2];
  int m = 0;
  for (int i = 0; i < n; ++i) {
    lens[i] = 0;
    if (freqIn[i]) syms[m++] = i;
  }
  if (m < 2) {
    int maxCode = m ? syms[0] : -1;
    int extra = maxCode < 2 ? maxCode + 1 : 0;
    if (m == 0) {
      lens[0] = lens[1] = 1;
    } else {
      lens[maxCode] = 1;
      lens[extra] = 1;
    }
    return;
  }
  std::stable_sort(syms, syms + m, [&](int x, int y) { return freqIn[x] < freqIn[y]; });
  int a[kLCodes + 2];
  for (int i = 0; i < m; ++i) a[i] = freqIn[syms[i]];
  minimumRedundancy(a, m);
  int count[kMaxBits + 2] = {0};
  bool over = false;
  for (int i = 0; i < m; ++i) {
    if (a[i] > maxBits) {
      a[i] = maxBits;
      over = true;
    }
    count[a[i]]++;
  }
  if (over) {
    uint32_t total = 0;
    for (int b = 1; b <= maxBits; ++b) total += (uint32_t)count[b] << (maxBits - b);
    while (total > (1u << maxBits)) {
      count[maxBits]--;
      for (int b = maxBits - 1; b > 0; --b)
        if (count[b]) {
          count[b]--;
          count[b + 1] += 2;
          break;
        }
      --total;
    }
  }
  // Longest codes to the least frequent symbols.
  int i = 0;
  for (int b = maxBits; b >= 1; --b)
    for (int k = 0; k < count[b]; ++k) lens[syms[i++]] = (uint8_t)b;
}

}  // namespace

struct DeflateState {
  // Output.
  int fd = -1;
  std::vector<uint8_t>* mem = nullptr;
  bool* writeFailed = nullptr;
  uint8_t* out = nullptr;
  int outPos = 0;
  uint64_t bitBuf = 0;
  int bitCnt = 0;

  // Input and matcher.
  uint8_t* win = nullptr;  // kWindow + slack
  uint16_t* head = nullptr;
  uint16_t* prev = nullptr;
  Level lv{};
  int level = 6;
  uint32_t crc = 0;
  uint32_t isize = 0;
  int strstart = 0;
  int lookahead = 0;
  long blockStart = 0;
  int matchStart = 0;
  int matchLength = kMinMatch - 1;
  int prevLength = kMinMatch - 1;
  int prevMatch = 0;
  bool matchAvailable = false;
  unsigned insH = 0;
  bool hashStarted = false;
  bool firstBlock = true;
  bool ended = false;
  bool raw = false;        // a chunk: no header, no trailer
  bool lastChunk = false;  // a raw chunk that ends the stream
  int32_t wanted = kWSize;

  // Block symbols.
  uint8_t* lc = nullptr;
  uint16_t* dbuf = nullptr;
  int lastLit = 0;
  int lastDist = 0;
  uint16_t dynL[kLCodes + 2] = {0};
  uint16_t dynD[kDCodes] = {0};

  const StaticTables* st = nullptr;

  // -- output -------------------------------------------------------------------------
  void writeOut() {
    if (outPos == 0) return;
    if (mem) {
      mem->insert(mem->end(), out, out + outPos);
    } else if (!*writeFailed) {
      int done = 0;
      while (done < outPos) {
        ssize_t w = ::write(fd, out + done, (size_t)(outPos - done));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
          *writeFailed = true;
          break;
        }
        done += (int)w;
      }
    }
    outPos = 0;
  }
  inline void putByte(uint8_t b) {
    out[outPos++] = b;
    if (outPos >= kOutBufSize) writeOut();
  }
  inline void sendBits(uint64_t value, int len) {
    bitBuf |= value << bitCnt;
    bitCnt += len;
    if (bitCnt >= 32) {
      uint32_t w = (uint32_t)bitBuf;
      std::memcpy(out + outPos, &w, 4);
      outPos += 4;
      bitBuf >>= 32;
      bitCnt -= 32;
      if (outPos >= kOutBufSize - 8) writeOut();
    }
  }
  void alignBits() {
    while (bitCnt > 0) {
      putByte((uint8_t)bitBuf);
      bitBuf >>= 8;
      bitCnt -= 8;
    }
    bitBuf = 0;
    bitCnt = 0;
  }

  // -- symbols ------------------------------------------------------------------------
  void initBlock() {
    std::memset(dynL, 0, sizeof dynL);
    std::memset(dynD, 0, sizeof dynD);
    dynL[kEndBlock] = 1;
    lastLit = lastDist = 0;
  }
  bool blockFull() {
    if (level > 2 && (lastLit & 0xFFF) == 0) {
      uint64_t outLength = (uint64_t)lastLit * 8;
      uint64_t inLength = (uint64_t)(strstart - blockStart);
      for (int d = 0; d < kDCodes; ++d) outLength += (uint64_t)dynD[d] * (5 + kExtraDBits[d]);
      outLength >>= 3;
      if (lastDist < lastLit / 2 && outLength < inLength / 2) return true;
    }
    return lastLit == kLitBufSize - 1 || lastDist == kDistBufSize;
  }
  inline bool tallyLit(uint8_t c) {
    dbuf[lastLit] = 0;
    lc[lastLit++] = c;
    dynL[c]++;
    return blockFull();
  }
  inline bool tallyDist(unsigned dist, unsigned lenMinus3) {
    dbuf[lastLit] = (uint16_t)dist;
    lc[lastLit++] = (uint8_t)lenMinus3;
    ++lastDist;
    dynL[st->lengthCode[lenMinus3] + kLiterals + 1]++;
    dynD[dcode(*st, dist - 1)]++;
    return blockFull();
  }

  // -- blocks -------------------------------------------------------------------------
  // Run-length tokens of a code-length sequence (16: repeat previous 3-6, 17: zeros
  // 3-10, 18: zeros 11-138), as a list of (symbol, extra value).
  static int treeTokens(const uint8_t* lens, int maxCode, uint8_t* sym, uint8_t* extra) {
    int nt = 0;
    int prevlen = -1, nextlen = lens[0], count = 0;
    int maxCount = 7, minCount = 4;
    if (nextlen == 0) maxCount = 138, minCount = 3;
    for (int n = 0; n <= maxCode; ++n) {
      int curlen = nextlen;
      nextlen = n + 1 <= maxCode ? lens[n + 1] : -1;
      if (++count < maxCount && curlen == nextlen) continue;
      if (count < minCount) {
        for (int k = 0; k < count; ++k) sym[nt] = (uint8_t)curlen, extra[nt++] = 0;
      } else if (curlen != 0) {
        if (curlen != prevlen) {
          sym[nt] = (uint8_t)curlen, extra[nt++] = 0;
          --count;
        }
        sym[nt] = 16, extra[nt++] = (uint8_t)(count - 3);
      } else if (count <= 10) {
        sym[nt] = 17, extra[nt++] = (uint8_t)(count - 3);
      } else {
        sym[nt] = 18, extra[nt++] = (uint8_t)(count - 11);
      }
      count = 0;
      prevlen = curlen;
      if (nextlen == 0) maxCount = 138, minCount = 3;
      else if (curlen == nextlen) maxCount = 6, minCount = 3;
      else maxCount = 7, minCount = 4;
    }
    return nt;
  }

  void compressSymbols(const uint16_t* lcode, const uint8_t* llen, const uint16_t* dcodeT,
                       const uint8_t* dlen) {
    const StaticTables& s = *st;
    for (int i = 0; i < lastLit; ++i) {
      unsigned d = dbuf[i];
      unsigned c = lc[i];
      if (d == 0) {
        sendBits(lcode[c], llen[c]);
      } else {
        int code = s.lengthCode[c];
        int sym = code + kLiterals + 1;
        uint64_t bits = lcode[sym];
        int n = llen[sym];
        int e = kExtraLBits[code];
        if (e) {
          bits |= (uint64_t)(c - s.baseLength[code]) << n;
          n += e;
        }
        sendBits(bits, n);
        --d;
        code = dcode(s, d);
        bits = dcodeT[code];
        n = dlen[code];
        e = kExtraDBits[code];
        if (e) {
          bits |= (uint64_t)(d - s.baseDist[code]) << n;
          n += e;
        }
        sendBits(bits, n);
      }
    }
    sendBits(lcode[kEndBlock], llen[kEndBlock]);
  }

  void flushBlock(bool last) {
    const StaticTables& s = *st;
    uint8_t llen[kLCodes + 2], dlen[kDCodes];
    buildLengths(dynL, kLCodes, kMaxBits, llen);
    buildLengths(dynD, kDCodes, kMaxBits, dlen);
    int lmax = kLCodes - 1;
    while (lmax > 0 && llen[lmax] == 0) --lmax;
    int dmax = kDCodes - 1;
    while (dmax > 0 && dlen[dmax] == 0) --dmax;

    uint8_t tsym[kLCodes + kDCodes], textra[kLCodes + kDCodes];
    int nl = treeTokens(llen, lmax, tsym, textra);
    int nd = treeTokens(dlen, dmax, tsym + nl, textra + nl);
    uint16_t blFreq[kBLCodes] = {0};
    for (int i = 0; i < nl + nd; ++i) blFreq[tsym[i]]++;
    uint8_t blLen[kBLCodes];
    buildLengths(blFreq, kBLCodes, kMaxBLBits, blLen);
    int maxBlIndex = kBLCodes - 1;
    for (; maxBlIndex >= 3; --maxBlIndex)
      if (blLen[kBLOrder[maxBlIndex]] != 0) break;

    uint64_t dynBits = 5 + 5 + 4 + 3 * (uint64_t)(maxBlIndex + 1);
    for (int i = 0; i < kBLCodes; ++i) dynBits += (uint64_t)blFreq[i] * (blLen[i] + kExtraBLBits[i]);
    uint64_t fixBits = 0;
    for (int i = 0; i < kLCodes; ++i) {
      if (!dynL[i]) continue;
      int e = i > kEndBlock ? kExtraLBits[i - kLiterals - 1] : 0;
      dynBits += (uint64_t)dynL[i] * (llen[i] + e);
      fixBits += (uint64_t)dynL[i] * (s.fixedLLen[i] + e);
    }
    for (int i = 0; i < kDCodes; ++i) {
      if (!dynD[i]) continue;
      dynBits += (uint64_t)dynD[i] * (dlen[i] + kExtraDBits[i]);
      fixBits += (uint64_t)dynD[i] * (5 + kExtraDBits[i]);
    }

    if ((fixBits + 10) / 8 <= (dynBits + 10) / 8) {
      sendBits((1u << 1) | (last ? 1u : 0u), 3);
      compressSymbols(s.fixedLCode, s.fixedLLen, s.fixedDCode, s.fixedDLen);
    } else {
      sendBits((2u << 1) | (last ? 1u : 0u), 3);
      uint16_t lcodes[kLCodes + 2], dcodes[kDCodes], blCodes[kBLCodes];
      makeCodes(llen, kLCodes, lcodes);
      makeCodes(dlen, kDCodes, dcodes);
      makeCodes(blLen, kBLCodes, blCodes);
      sendBits((unsigned)(lmax + 1 - 257), 5);
      sendBits((unsigned)(dmax + 1 - 1), 5);
      sendBits((unsigned)(maxBlIndex + 1 - 4), 4);
      for (int i = 0; i <= maxBlIndex; ++i) sendBits(blLen[kBLOrder[i]], 3);
      for (int i = 0; i < nl + nd; ++i) {
        int t = tsym[i];
        sendBits(blCodes[t], blLen[t]);
        if (t >= 16) sendBits(textra[i], kExtraBLBits[t]);
      }
      compressSymbols(lcodes, llen, dcodes, dlen);
    }
    initBlock();
    blockStart = strstart;
    if (last) alignBits();
  }

  // -- matcher ------------------------------------------------------------------------
  inline void insertString(int pos, unsigned& hashHead) {
    insH = ((insH << kHashShift) ^ win[pos + kMinMatch - 1]) & kHashMask;
    hashHead = head[insH];
    prev[pos & kWMask] = (uint16_t)hashHead;
    head[insH] = (uint16_t)pos;
  }

  int longestMatch(unsigned curMatch) {
    unsigned chain = (unsigned)lv.chain;
    int bestLen = prevLength;
    int niceLen = lv.nice;
    const int limit = strstart > kMaxDist ? strstart - kMaxDist : 0;
    if (prevLength >= lv.good) chain >>= 2;
    const int maxLen = std::min(kMaxMatch, lookahead);
    if (niceLen > maxLen) niceLen = maxLen;
    const uint8_t* scan = win + strstart;
    if (bestLen >= maxLen) return maxLen;
    // Candidates are filtered on the two bytes ending the best match so far and on the
    // first two bytes, each as one 16-bit compare.
    uint16_t scanEnd = load16(scan + bestLen - 1);
    const uint16_t scanStart = load16(scan);
    do {
      const uint8_t* match = win + curMatch;
      if (load16(match + bestLen - 1) != scanEnd || load16(match) != scanStart) continue;
      int len = 2;
      for (;;) {
        uint64_t x = load64(scan + len) ^ load64(match + len);
        if (x) {
          len += __builtin_ctzll(x) >> 3;
          break;
        }
        len += 8;
        if (len >= maxLen) break;
      }
      if (len > maxLen) len = maxLen;
      if (len > bestLen) {
        matchStart = (int)curMatch;
        bestLen = len;
        if (len >= niceLen) break;
        scanEnd = load16(scan + bestLen - 1);
      }
    } while ((curMatch = prev[curMatch & kWMask]) > (unsigned)limit && --chain != 0);
    return bestLen <= lookahead ? bestLen : lookahead;
  }

  void startHash() {
    if (!hashStarted && lookahead >= 2) {
      insH = win[strstart];
      insH = ((insH << kHashShift) ^ win[strstart + 1]) & kHashMask;
      hashStarted = true;
    }
  }

  // Greedy matching (levels 1-3).
  void deflateFast(bool flush) {
    startHash();
    while (lookahead >= kMinLookahead || (flush && lookahead > 0)) {
      unsigned hashHead = 0;
      if (lookahead >= kMinMatch) insertString(strstart, hashHead);
      int len = 0;
      if (hashHead != 0 && strstart - (int)hashHead <= kMaxDist) len = longestMatch(hashHead);
      bool full;
      if (len >= kMinMatch) {
        full = tallyDist((unsigned)(strstart - matchStart), (unsigned)(len - kMinMatch));
        lookahead -= len;
        if (len <= lv.lazy && lookahead >= kMinMatch) {
          --len;
          do {
            ++strstart;
            insertString(strstart, hashHead);
          } while (--len != 0);
          ++strstart;
        } else {
          strstart += len;
          insH = win[strstart];
          insH = ((insH << kHashShift) ^ win[strstart + 1]) & kHashMask;
        }
      } else {
        full = tallyLit(win[strstart]);
        --lookahead;
        ++strstart;
      }
      if (full) flushBlock(false);
    }
  }

  // Lazy matching (levels 4-9).
  void deflateSlow(bool flush) {
    startHash();
    while (lookahead >= kMinLookahead || (flush && lookahead > 0)) {
      unsigned hashHead = 0;
      if (lookahead >= kMinMatch) insertString(strstart, hashHead);
      prevLength = matchLength;
      prevMatch = matchStart;
      matchLength = kMinMatch - 1;
      if (hashHead != 0 && prevLength < lv.lazy && strstart - (int)hashHead <= kMaxDist) {
        matchLength = longestMatch(hashHead);
        if (matchLength == kMinMatch && strstart - matchStart > kTooFar) matchLength = kMinMatch - 1;
      }
      if (prevLength >= kMinMatch && matchLength <= prevLength) {
        int maxInsert = strstart + lookahead - kMinMatch;
        bool full = tallyDist((unsigned)(strstart - 1 - prevMatch), (unsigned)(prevLength - kMinMatch));
        lookahead -= prevLength - 1;
        prevLength -= 2;
        do {
          if (++strstart <= maxInsert) insertString(strstart, hashHead);
        } while (--prevLength != 0);
        matchAvailable = false;
        matchLength = kMinMatch - 1;
        ++strstart;
        if (full) flushBlock(false);
      } else if (matchAvailable) {
        if (tallyLit(win[strstart - 1])) flushBlock(false);
        ++strstart;
        --lookahead;
      } else {
        matchAvailable = true;
        ++strstart;
        --lookahead;
      }
    }
    if (flush && matchAvailable) {
      tallyLit(win[strstart - 1]);
      matchAvailable = false;
    }
  }

  void slide() {
    std::memcpy(win, win + kWSize, kWSize);
    matchStart -= kWSize;
    prevMatch -= kWSize;
    strstart -= kWSize;
    blockStart -= kWSize;
    for (int i = 0; i < kHashSize; ++i) head[i] = head[i] >= kWSize ? (uint16_t)(head[i] - kWSize) : 0;
    for (int i = 0; i < kWSize; ++i) prev[i] = prev[i] >= kWSize ? (uint16_t)(prev[i] - kWSize) : 0;
  }

  void compress(bool flush) {
    if (level <= 3) deflateFast(flush);
    else deflateSlow(flush);
  }

  // The rest of the input; the final block, or for a chunk followed by others the last
  // block closed by an empty stored block (byte-aligned, no reference behind it).
  void endData() {
    compress(true);
    const bool final = !raw || lastChunk;
    flushBlock(final);
    if (!final) {
      sendBits(0, 3);
      alignBits();
      for (uint8_t b : {0, 0, 0xFF, 0xFF}) putByte(b);
    }
    ended = true;
  }

  void release() {
    codecFree(win);
    codecFree(head);
    codecFree(prev);
    codecFree(lc);
    codecFree(dbuf);
    codecFree(out);
    win = out = lc = nullptr;
    head = prev = dbuf = nullptr;
  }
};

Deflater::~Deflater() {
  if (s_) {
    s_->release();
    delete s_;
  }
}

int32_t Deflater::begin(int level) {
  if (s_) {
    s_->release();
    delete s_;
    s_ = nullptr;
  }
  auto* s = new (std::nothrow) DeflateState;
  bool ok = s != nullptr;
  if (ok) {
    s->win = (uint8_t*)codecAlloc(kWindow + 64);
    s->head = s->win ? (uint16_t*)codecAlloc(sizeof(uint16_t) * kHashSize) : nullptr;
    s->prev = s->head ? (uint16_t*)codecAlloc(sizeof(uint16_t) * kWSize) : nullptr;
    s->lc = s->prev ? (uint8_t*)codecAlloc(kLitBufSize) : nullptr;
    s->dbuf = s->lc ? (uint16_t*)codecAlloc(sizeof(uint16_t) * kDistBufSize) : nullptr;
    s->out = s->dbuf ? (uint8_t*)codecAlloc(kOutBufSize + 16) : nullptr;
    ok = s->out != nullptr;
  }
  if (!ok) {
    std::fprintf(stderr, "Insufficient memory %d !\n", kWSize);
    if (s) {
      s->release();
      delete s;
    }
    return -2;
  }
  s->st = &statics();
  if (level < 1) level = 1;
  if (level > 9) level = 9;
  s->level = level;
  s->lv = kLevels[level];
  s->writeFailed = &writeFailed_;
  s->initBlock();
  std::memcpy(s->out, kGzipHeader, sizeof kGzipHeader);
  s->outPos = 10;
  s_ = s;
  return kWSize;
}

int32_t Deflater::start(int fd, int level) {
  writeFailed_ = false;
  int32_t r = begin(level);
  if (r > 0) s_->fd = fd;
  return r;
}

int32_t Deflater::startMemory(std::vector<uint8_t>* out, int level) {
  writeFailed_ = false;
  int32_t r = begin(level);
  if (r > 0) s_->mem = out;
  return r;
}

int32_t Deflater::startChunk(std::vector<uint8_t>* out, int level, bool last, const uint8_t* dict, int32_t dictLen) {
  writeFailed_ = false;
  int32_t r = begin(level);
  if (r <= 0) return r;
  DeflateState* s = s_;
  s->mem = out;
  s->outPos = 0;
  s->raw = true;
  s->lastChunk = last;
  dictLen = std::clamp(dictLen, 0, kWSize);
  if (dictLen > 0) {
    // The bytes before the chunk as the matcher's history: hashed, never sent.
    std::memcpy(s->win, dict, (size_t)dictLen);
    s->insH = ((unsigned)s->win[0] << kHashShift ^ s->win[1]) & kHashMask;
    unsigned h = 0;
    for (int pos = 0; pos + kMinMatch <= dictLen; ++pos) s->insertString(pos, h);
    s->strstart = dictLen;
    s->blockStart = dictLen;
    s->firstBlock = false;
    s->wanted = kWindow - dictLen;
  }
  return s->wanted;
}

int32_t Deflater::add(const void* data, int32_t n) {
  DeflateState* s = s_;
  if (!s || s->ended) return s ? 0 : -1;
  if (n < 0 || n > s->wanted) return -1;
  int end = s->strstart + s->lookahead;
  if (n > 0) {
    std::memcpy(s->win + end, data, (size_t)n);
    s->crc = crc32Update(s->crc, data, (size_t)n);
    s->isize += (uint32_t)n;
    s->lookahead += n;
  }
  bool last = n < s->wanted;
  if (last) {
    s->endData();
    return 0;
  }
  if (s->firstBlock) {
    s->firstBlock = false;
  } else {
    s->compress(false);
    if (s->strstart >= kWSize + kMaxDist) s->slide();
  }
  s->wanted = kWindow - (s->strstart + s->lookahead);
  return s->wanted;
}

int32_t Deflater::finish() {
  DeflateState* s = s_;
  if (!s) return writeFailed_ ? -1 : 0;
  if (!s->ended) s->endData();
  if (!s->raw) {
    uint8_t trailer[8];
    for (int i = 0; i < 4; ++i) trailer[i] = (uint8_t)(s->crc >> (8 * i));
    for (int i = 0; i < 4; ++i) trailer[4 + i] = (uint8_t)(s->isize >> (8 * i));
    for (uint8_t b : trailer) s->putByte(b);
  }
  s->writeOut();
  s->release();
  delete s;
  s_ = nullptr;
  return writeFailed_ ? -1 : 0;
}

namespace {
Deflater g_deflater;
}

int32_t DEFLAT(int32_t fd, int32_t n, const void* data) {
  if (fd > 0) return g_deflater.start(fd, n);
  if (fd == 0) return g_deflater.add(data, n);
  return g_deflater.finish();
}

bool deflateWriteFailed() { return g_deflater.writeFailed(); }

namespace {

// All of data through d in the blocks it asks for; false when the compressor would not start.
bool feed(Deflater& d, int32_t want, const uint8_t* p, size_t n) {
  if (want < 0) return false;
  size_t pos = 0;
  while (want > 0) {
    int32_t take = (int32_t)std::min<size_t>((size_t)want, n - pos);
    int32_t next = d.add(p + pos, take);
    pos += (size_t)take;
    if (take < want) break;
    want = next;
  }
  return d.finish() == 0;
}

// The input gathered before the team compresses it: many members per thread, so that a
// slow member (level 9 on some data takes thirty times another's time) does not hold
// the team long at a batch's end.
constexpr size_t kBatchBytes = 16u << 20;
constexpr size_t kBatchMembers = kBatchBytes / kGzipMember;
static_assert(kBatchBytes % kGzipMember == 0);

}  // namespace

bool deflateChunk(const void* data, size_t n, int level, bool last, std::vector<uint8_t>& out, const void* dict,
                  size_t dictLen) {
  Deflater d;
  const int32_t want = d.startChunk(&out, level, last, static_cast<const uint8_t*>(dict),
                                    (int32_t)std::min<size_t>(dictLen, kWSize));
  return feed(d, want, static_cast<const uint8_t*>(data), n);
}

bool writeFully(int fd, const void* data, size_t n) {
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      if (w == 0) errno = ENOSPC;
      return false;
    }
    p += w;
    n -= (size_t)w;
  }
  return true;
}

bool gzipMember(const void* data, size_t n, int level, std::vector<uint8_t>& out) {
  out.assign(kGzipHeader, kGzipHeader + sizeof kGzipHeader);
  const bool ok = deflateChunk(data, n, level, true, out);
  const uint32_t crc = crc32Update(0, data, n);
  for (int i = 0; i < 4; ++i) out.push_back((uint8_t)(crc >> (8 * i)));
  for (int i = 0; i < 4; ++i) out.push_back((uint8_t)(n >> (8 * i)));
  return ok;
}

ChunkedGzip::~ChunkedGzip() { codecFree(in_); }

int32_t ChunkedGzip::begin(int level) {
  codecFree(in_);
  in_ = (uint8_t*)codecAlloc(kBatchBytes);
  if (!in_) {
    std::fprintf(stderr, "Insufficient memory %d !\n", kWSize);
    return -2;
  }
  level_ = std::clamp(level, 1, 9);
  fill_ = 0;
  total_ = 0;
  failed_ = false;
  return 0;
}

int32_t ChunkedGzip::start(int fd, int level) {
  fd_ = fd;
  mem_ = nullptr;
  return begin(level);
}

int32_t ChunkedGzip::startMemory(std::vector<uint8_t>* out, int level) {
  fd_ = -1;
  mem_ = out;
  return begin(level);
}

void ChunkedGzip::emit(const uint8_t* p, size_t n) {
  if (mem_) mem_->insert(mem_->end(), p, p + n);
  else if (!failed_ && !writeFully(fd_, p, n)) failed_ = true;
}

void ChunkedGzip::add(const void* data, size_t n) {
  if (!in_) return;
  const auto* p = static_cast<const uint8_t*>(data);
  while (n > 0) {
    const size_t take = std::min(n, kBatchBytes - fill_);
    std::memcpy(in_ + fill_, p, take);
    fill_ += take;
    p += take;
    n -= take;
    if (fill_ == kBatchBytes) compressBatch(false);
  }
}

// The members of the batch, compressed in a team, written in their order. At the end a
// short last member takes the rest; an input without bytes is one empty member.
void ChunkedGzip::compressBatch(bool end) {
  const size_t members = std::max<size_t>((fill_ + kGzipMember - 1) / kGzipMember, end && total_ == 0 ? 1 : 0);
  out_.resize(std::max(out_.size(), members));
  std::vector<char> ok(members, 0);
  const int level = level_;
  auto member = [&](size_t m) {
    const size_t first = m * kGzipMember, n = std::min(kGzipMember, fill_ - first);
    ok[m] = gzipMember(in_ + first, n, level, out_[m]);
  };
  // One member at a time: the members' times differ widely, and so do the threads'.
  if (forkWorthwhile((int64_t)members, ForkGrain::DeflateChunk)) {
#pragma omp parallel for schedule(dynamic, 1)
    for (size_t m = 0; m < members; ++m) member(m);
  } else {
    for (size_t m = 0; m < members; ++m) member(m);
  }
  total_ += fill_;
  for (size_t m = 0; m < members; ++m) {
    if (!ok[m]) {
      if (!failed_) errno = ENOMEM;
      failed_ = true;
    }
    emit(out_[m].data(), out_[m].size());
  }
  fill_ = 0;
}

int32_t ChunkedGzip::finish() {
  if (!in_) return failed_ ? -1 : 0;
  compressBatch(true);
  codecFree(in_);
  in_ = nullptr;
  std::vector<std::vector<uint8_t>>().swap(out_);
  return failed_ ? -1 : 0;
}

std::vector<uint8_t> gzipCompress(const void* data, size_t n, int level) {
  std::vector<uint8_t> out;
  ChunkedGzip z;
  if (z.startMemory(&out, level) != 0) return {};
  z.add(data, n);
  if (z.finish() != 0) return {};
  return out;
}

}  // namespace kovran
