// Result-file compression on the team by the unit of work: one gzip member of 128 KB chunks
// (each compressed after the 32 KB before it) against independent gzip members of a fixed
// input size, at each thread count, on given files (uncompressed result data, e.g. the
// zcat of an increment's .bgz files) or on generated result text. Each file is compressed
// on its own, one after the other, as the result stream closes them; the time is the sum
// over the files, best of the repetitions.
// Usage: bench_gzip_members [-l level] [-t threads,...] [-r reps] [file...]
#include <omp.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "datamanagement/crc32.h"
#include "messages/deflate.h"
#include "messages/gzip_corpus.h"
#include "messages/gzip_reader.h"

using namespace kovran;
using Clock = std::chrono::steady_clock;
using Bytes = std::vector<uint8_t>;

namespace {

constexpr uint8_t kHeader[10] = {0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 3};

void putTrailer(Bytes& out, uint32_t crc, uint64_t n) {
  for (int i = 0; i < 4; ++i) out.push_back((uint8_t)(crc >> (8 * i)));
  for (int i = 0; i < 4; ++i) out.push_back((uint8_t)(n >> (8 * i)));
}

// One member of chunks of `unit` bytes, each after the 32 KB before it.
Bytes chunked(const Bytes& in, size_t unit, int level) {
  const size_t n = in.size(), parts = std::max<size_t>(1, (n + unit - 1) / unit);
  std::vector<Bytes> out(parts);
#pragma omp parallel for schedule(dynamic, 1)
  for (size_t c = 0; c < parts; ++c) {
    const size_t first = c * unit, dict = std::min<size_t>(first, 32768);
    deflateChunk(in.data() + first, std::min(unit, n - first), level, c + 1 == parts, out[c],
                 in.data() + first - dict, dict);
  }
  Bytes gz(kHeader, kHeader + 10);
  for (auto& b : out) gz.insert(gz.end(), b.begin(), b.end());
  putTrailer(gz, crc32Update(0, in.data(), n), n);
  return gz;
}

// Independent members of `unit` input bytes each.
Bytes members(const Bytes& in, size_t unit, int level) {
  const size_t n = in.size(), parts = std::max<size_t>(1, (n + unit - 1) / unit);
  std::vector<Bytes> out(parts);
#pragma omp parallel for schedule(dynamic, 1)
  for (size_t c = 0; c < parts; ++c) {
    const size_t first = c * unit, k = std::min(unit, n - first);
    out[c].assign(kHeader, kHeader + 10);
    deflateChunk(in.data() + first, k, level, true, out[c]);
    putTrailer(out[c], crc32Update(0, in.data() + first, k), k);
  }
  Bytes gz;
  for (auto& b : out) gz.insert(gz.end(), b.begin(), b.end());
  return gz;
}

double seconds(Clock::time_point a) { return std::chrono::duration<double>(Clock::now() - a).count(); }

}  // namespace

int main(int argc, char** argv) {
  int level = 9, reps = 3;
  std::vector<int> threads{1, 8};
  std::vector<std::string> names;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "-l" && i + 1 < argc) level = std::atoi(argv[++i]);
    else if (a == "-r" && i + 1 < argc) reps = std::atoi(argv[++i]);
    else if (a == "-t" && i + 1 < argc) {
      threads.clear();
      for (const char* p = argv[++i]; *p;) {
        threads.push_back(std::atoi(p));
        while (*p && *p != ',') ++p;
        if (*p) ++p;
      }
    } else names.push_back(a);
  }
  std::vector<Bytes> files;
  size_t total = 0;
  for (auto& f : names) {
    std::ifstream s(f, std::ios::binary);
    files.emplace_back(std::istreambuf_iterator<char>(s), std::istreambuf_iterator<char>());
    total += files.back().size();
  }
  if (files.empty()) {
    files.push_back(test::resultText(24 << 20, 1));
    total = files.back().size();
  }
  std::printf("%zu files, %.2f MB, level %d, best of %d\n", files.size(), (double)total / 1e6, level, reps);
  bool same = true;  // the writer's members are the ones of kGzipMember here
  for (auto& f : files) same = same && members(f, kGzipMember, level) == gzipCompress(f.data(), f.size(), level);
  std::printf("the writer (gzipCompress, members of %zu KB) gives %s bytes\n", kGzipMember >> 10,
              same ? "the same" : "OTHER");
  std::printf("%-22s %7s %9s %9s %8s\n", "unit", "threads", "seconds", "MB/s", "ratio");
  struct Kind {
    const char* name;
    size_t unit;
    bool chunks;
  };
  const Kind kinds[] = {{"one member, 128K chunks", 128 << 10, true}, {"members of 64K", 64 << 10, false},
                        {"members of 128K", 128 << 10, false},      {"members of 256K", 256 << 10, false},
                        {"members of 512K", 512 << 10, false},      {"members of 1M", 1 << 20, false},
                        {"members of 2M", 2 << 20, false},          {"members of 4M", 4 << 20, false}};
  for (const Kind& k : kinds) {
    for (int t : threads) {
      omp_set_num_threads(t);
      double best = 1e30;
      size_t packed = 0;
      bool ok = true;
      for (int r = 0; r < reps; ++r) {
        packed = 0;
        auto start = Clock::now();
        std::vector<Bytes> gz;
        for (auto& f : files) gz.push_back(k.chunks ? chunked(f, k.unit, level) : members(f, k.unit, level));
        best = std::min(best, seconds(start));
        for (size_t i = 0; i < gz.size(); ++i) {
          packed += gz[i].size();
          if (r == 0) {
            Bytes back;
            ok = ok && gzipDecompress(gz[i].data(), gz[i].size(), back) == 0 && back == files[i];
          }
        }
      }
      std::printf("%-22s %7d %9.3f %9.1f %8.4f%s\n", k.name, t, best, (double)total / 1e6 / best,
                  (double)total / (double)packed, ok ? "" : "  DECODE MISMATCH");
    }
  }
  return 0;
}
