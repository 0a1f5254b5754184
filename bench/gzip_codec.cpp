// Compression and decompression speed and ratio of the own gzip codec against zlib at
// the same level and the gzip program, on generated result-like text and other inputs.
// Usage: bench_gzip_codec [MB of result text, default 16]
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "messages/deflate.h"
#include "messages/gzip_corpus.h"
#include "messages/gzip_reader.h"

using namespace kovran;
using Clock = std::chrono::steady_clock;

namespace {

double seconds(Clock::time_point a) { return std::chrono::duration<double>(Clock::now() - a).count(); }

std::vector<uint8_t> zlibCompress(const std::vector<uint8_t>& in, int level) {
  z_stream z{};
  deflateInit2(&z, level, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::vector<uint8_t> out(deflateBound(&z, (uLong)in.size()));
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = (uInt)in.size();
  z.next_out = out.data();
  z.avail_out = (uInt)out.size();
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// Every member, one after the other.
size_t zlibDecompress(const std::vector<uint8_t>& gz, std::vector<uint8_t>& out) {
  z_stream z{};
  inflateInit2(&z, 16 + MAX_WBITS);
  z.next_in = const_cast<Bytef*>(gz.data());
  z.avail_in = (uInt)gz.size();
  z.next_out = out.data();
  z.avail_out = (uInt)out.size();
  while (inflate(&z, Z_FINISH) == Z_STREAM_END && z.avail_in > 0 && inflateReset(&z) == Z_OK) {
  }
  size_t n = (size_t)(z.next_out - out.data());
  inflateEnd(&z);
  return n;
}

size_t ownDecompress(const std::vector<uint8_t>& gz, std::vector<uint8_t>& out) {
  GzipReader rd;
  size_t n = 0;
  if (rd.headerMemory(gz.data(), gz.size(), "bench") || rd.start()) return 0;
  const char* p;
  int64_t k;
  while ((k = rd.pieceOfMembers(p, "bench")) > 0) {
    std::memcpy(out.data() + n, p, (size_t)k);
    n += (size_t)k;
  }
  if (k < 0 || rd.membersTrailer("bench")) return 0;
  return n;
}

template <class F>
double best(int reps, F&& f) {
  double b = 1e30;
  for (int i = 0; i < reps; ++i) {
    auto t = Clock::now();
    f();
    b = std::min(b, seconds(t));
  }
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  size_t mb = argc > 1 ? (size_t)std::atoi(argv[1]) : 16;
  struct Input {
    const char* name;
    std::vector<uint8_t> data;
  } inputs[] = {{"result text", test::resultText(mb << 20, 1)},
                {"random", test::randomBytes(4 << 20, 2)},
                {"repetitive", test::repetitive(8 << 20)},
                {"skewed", test::skewedAlphabet(4 << 20, 3)}};
  std::printf("%-12s %5s | %8s %8s %8s | %9s %9s %9s | %9s %9s | %6s %6s\n", "input", "level", "own", "zlib",
              "gzip", "own MB/s", "zlib MB/s", "gzip MB/s", "own dec", "zlib dec", "c-time", "d-spd");
  for (auto& in : inputs) {
    const double mbytes = (double)in.data.size() / 1e6;
    std::string tmp = "/tmp/bench_gzip_input.bin";
    {
      std::ofstream f(tmp, std::ios::binary);
      f.write((const char*)in.data.data(), (std::streamsize)in.data.size());
    }
    for (int level : {1, 6, 9}) {
      std::vector<uint8_t> own, ref;
      int reps = level == 9 ? 2 : 3;
      double tOwn = best(reps, [&] { own = gzipCompress(in.data.data(), in.data.size(), level); });
      double tRef = best(reps, [&] { ref = zlibCompress(in.data, level); });
      std::string cmd = "gzip -" + std::to_string(level) + " -c " + tmp + " > /tmp/bench_gzip_out.gz";
      double tGzip = best(1, [&] { (void)!std::system(cmd.c_str()); });
      std::ifstream gf("/tmp/bench_gzip_out.gz", std::ios::binary | std::ios::ate);
      double gzipSize = (double)gf.tellg();
      std::vector<uint8_t> out(in.data.size() + 64);
      size_t nOwn = 0, nRef = 0;
      double dOwn = best(5, [&] { nOwn = ownDecompress(own, out); });
      bool okOwn = nOwn == in.data.size() && std::memcmp(out.data(), in.data.data(), nOwn) == 0;
      double dRef = best(5, [&] { nRef = zlibDecompress(own, out); });
      bool okRef = nRef == in.data.size();
      std::printf("%-12s %5d | %8.3f %8.3f %8.3f | %9.1f %9.1f %9.1f | %9.1f %9.1f | %6.2f %6.2f%s\n", in.name,
                  level, (double)in.data.size() / (double)own.size(), (double)in.data.size() / (double)ref.size(),
                  (double)in.data.size() / gzipSize, mbytes / tOwn, mbytes / tRef, mbytes / tGzip, mbytes / dOwn,
                  mbytes / dRef, tOwn / tRef, dRef / dOwn, okOwn && okRef ? "" : "  DECODE MISMATCH");
    }
  }
  std::printf("ratio = input / compressed; c-time = own / zlib compression time; d-spd = own / zlib "
              "decompression speed (both decoding the own members)\n");
  std::remove("/tmp/bench_gzip_input.bin");
  std::remove("/tmp/bench_gzip_out.gz");
  return 0;
}
