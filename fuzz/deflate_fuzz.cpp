// Deflate round trip: the input (after its first byte, which chooses the level) is
// compressed by the own compressor; the own reader and zlib must both give it back.
#include <zlib.h>

#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "messages/deflate.h"
#include "messages/gzip_reader.h"

using namespace kovran;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::quietOutput();
  if (size < 1) return 0;
  const int level = 1 + data[0] % 9;
  const uint8_t* in = data + 1;
  const size_t n = size - 1;
  std::vector<uint8_t> gz = gzipCompress(in, n, level);
  if (gz.size() < 18) fuzz::finding("no complete gzip member");

  std::vector<uint8_t> back;
  if (gzipDecompress(gz.data(), gz.size(), back) != 0) fuzz::finding("own reader refuses the own member");
  if (back.size() != n || (n > 0 && std::memcmp(back.data(), in, n) != 0))
    fuzz::finding("own round trip changed the bytes");

  std::vector<uint8_t> ref(n + 1);
  z_stream z{};
  if (inflateInit2(&z, 15 + 16) != Z_OK) return 0;
  z.next_in = gz.data();
  z.avail_in = uInt(gz.size());
  z.next_out = ref.data();
  z.avail_out = uInt(ref.size());
  int rc = inflate(&z, Z_FINISH);
  size_t got = ref.size() - z.avail_out;
  bool whole = z.avail_in == 0;
  inflateEnd(&z);
  if (rc != Z_STREAM_END || !whole) fuzz::finding("zlib refuses the own member");
  if (got != n || (n > 0 && std::memcmp(ref.data(), in, n) != 0)) fuzz::finding("zlib decodes other bytes");
  return 0;
}
