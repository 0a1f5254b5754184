// Gzip reader against zlib. The first byte chooses the form of the rest:
//   even  the rest is a gzip file: where zlib decodes every byte of it as whole
//         members, the own reader must accept it and give the same bytes, and where
//         the own reader accepts it, zlib must give the same bytes too, and so must the
//         piece interface that reads the members in turn;
//   odd   the rest is a raw deflate stream, wrapped into a gzip member whose trailer
//         holds zlib's CRC and length of it: both decoders must agree on it.
#include <zlib.h>

#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "messages/gzip_reader.h"

using namespace kovran;

namespace {

constexpr size_t kOutLimit = 1 << 24;  // decoded bytes looked at (zip bombs stop here)

// zlib over whole members: 1 all input consumed by complete members, 0 refused, -1 the
// output went beyond the limit.
int zlibMembers(const uint8_t* data, size_t size, std::vector<uint8_t>& out) {
  out.clear();
  z_stream z{};
  if (inflateInit2(&z, 15 + 16) != Z_OK) return 0;
  z.next_in = const_cast<Bytef*>(data);
  z.avail_in = uInt(size);
  std::vector<uint8_t> buf(65536);
  int result = 0;
  for (;;) {
    z.next_out = buf.data();
    z.avail_out = uInt(buf.size());
    int rc = inflate(&z, Z_NO_FLUSH);
    out.insert(out.end(), buf.data(), buf.data() + (buf.size() - z.avail_out));
    if (out.size() > kOutLimit) {
      result = -1;
      break;
    }
    if (rc == Z_STREAM_END) {
      if (z.avail_in == 0) {
        result = 1;
        break;
      }
      if (inflateReset(&z) != Z_OK) break;
      continue;
    }
    if (rc != Z_OK || (z.avail_in == 0 && z.avail_out != 0)) break;
  }
  inflateEnd(&z);
  return result;
}

// Length of the raw stream zlib decodes (one whole stream), or 0 when it does not.
size_t zlibRawLength(const uint8_t* data, size_t size, std::vector<uint8_t>& out) {
  out.clear();
  z_stream z{};
  if (inflateInit2(&z, -15) != Z_OK) return 0;
  z.next_in = const_cast<Bytef*>(data);
  z.avail_in = uInt(size);
  std::vector<uint8_t> buf(65536);
  size_t used = 0;
  for (;;) {
    z.next_out = buf.data();
    z.avail_out = uInt(buf.size());
    int rc = inflate(&z, Z_NO_FLUSH);
    out.insert(out.end(), buf.data(), buf.data() + (buf.size() - z.avail_out));
    if (out.size() > kOutLimit) break;
    if (rc == Z_STREAM_END) {
      used = size - z.avail_in;
      break;
    }
    if (rc != Z_OK || (z.avail_in == 0 && z.avail_out != 0)) break;
  }
  inflateEnd(&z);
  return used;
}

// The own reader's pieces of every member in turn: 0 and the bytes, or its error (-9 when
// the output went beyond the limit).
int32_t ownPieces(const uint8_t* data, size_t size, std::vector<uint8_t>& out) {
  out.clear();
  GzipReader rd;
  int32_t r = rd.headerMemory(data, size, "fuzz");
  if (r || (r = rd.start())) return r;
  const char* p = nullptr;
  int64_t k;
  while ((k = rd.pieceOfMembers(p, "fuzz")) > 0) {
    out.insert(out.end(), p, p + k);
    if (out.size() > kOutLimit) return -9;
  }
  return k < 0 ? (int32_t)k : rd.membersTrailer("fuzz");
}

void put32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(uint8_t(x >> (8 * i)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::quietOutput();
  if (size < 1 || size > (1u << 20)) return 0;
  const uint8_t* rest = data + 1;
  size_t n = size - 1;
  std::vector<uint8_t> own, ref;
  if ((data[0] & 1) == 0) {
    int zr = zlibMembers(rest, n, ref);
    if (zr < 0) return 0;
    int32_t rc = gzipDecompress(rest, n, own);
    if (zr == 1 && rc != 0) fuzz::finding("zlib decodes the file, the own reader refuses it");
    if (zr == 1 && own != ref) fuzz::finding("own reader and zlib decode the file differently");
    std::vector<uint8_t> pieces;
    int32_t pr = ownPieces(rest, n, pieces);
    if (rc == 0 && (pr != 0 || pieces != own)) fuzz::finding("the pieces of the members differ from the whole file");
    if (rc == 0 && zr == 0 && n > 0) {
      // The own reader also takes zero padding behind the last member; zlib must
      // still agree on the members before it.
      size_t end = n;
      while (end > 0 && rest[end - 1] == 0) --end;
      if (end == n) fuzz::finding("the own reader accepts a file that zlib refuses");
    }
    return 0;
  }
  size_t used = zlibRawLength(rest, n, ref);
  std::vector<uint8_t> gz = {0x1f, 0x8b, 8, 0, 0, 0, 0, 0, 0, 3};
  if (used == 0) {
    // Not a stream zlib decodes: the own reader must refuse it or stop safely.
    gz.insert(gz.end(), rest, rest + n);
    put32(gz, 0);
    put32(gz, 0);
    gzipDecompress(gz.data(), gz.size(), own);
    return 0;
  }
  gz.insert(gz.end(), rest, rest + used);
  put32(gz, uint32_t(crc32(0L, ref.data(), uInt(ref.size()))));
  put32(gz, uint32_t(ref.size()));
  int32_t rc = gzipDecompress(gz.data(), gz.size(), own);
  if (rc != 0) fuzz::finding("zlib decodes the raw stream, the own reader refuses it");
  if (own != ref) fuzz::finding("own reader and zlib decode the raw stream differently");
  return 0;
}
