// Whole runs whose compressed result files go through the result writer: a 12^3 cube of
// the example's material with the thickness, principal and vector items, two increments,
// at one and at four threads (one and four writer threads on a host with spare cores).
// Every result file is the same bytes at both counts, and those of the members the
// synchronous compressor writes for its contents; the increment files are several members.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "messages/deflate.h"
#include "messages/gzip_reader.h"
#include "support/run_binary.h"

namespace kovran::test {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = fs::path(KOVRAN_SOURCE_DIR);

// The example's job with the result items of the output benchmark and its first block cut
// to two increments without restart points (as bench/block_job.sh writes it).
std::string job() {
  TempDir example;
  example.copyFrom(kSource / "examples" / "block");
  std::string d = example.read("block.dat");
  const size_t first = d.find("NUMBER OF INCREMENTS"), end = d.find("------\n", first) + 7;
  std::string control = d.substr(0, first), block = d.substr(first, end - first);
  const std::string post = "POST DATA, -2, 9\n";
  control.replace(control.find(post), post.size(),
                  post + "SCALAR, 1\nDDICK\nSCALAR, 2\nPSTRESS\nPSTRAIN\nVECTOR, 4\nPRINCIPAL STRESS\n"
                         "PRINCIPAL STRAIN\nREACTION FORCE\nINCREMENTAL DISPLACEMENT\n");
  block.replace(block.find("NUMBER OF INCREMENTS, 5"), 23, "NUMBER OF INCREMENTS, 2");
  const std::string restart = "RESTART INCREMENT, 0, 0., 1, 0, 0., 1";
  block.replace(block.find(restart), restart.size(), "RESTART INCREMENT, 0, 0., 0, 0, 0., 0");
  return control + block;
}

struct CubeRun : TempDir {
  explicit CubeRun(int threads) {
    copyFrom(kSource / "examples" / "block");
    write("t.dat", job());
    const std::string body = "'" + (kSource / "bench" / "cube_body.sh").string() + "' 12 > '" + (path() / "t.t51").string() + "'";
    EXPECT_EQ(std::system(body.c_str()), 0);
    result = runKovran(path(), {"-j", "t", "-c", std::to_string(threads)}, {{"OMP_NUM_THREADS", std::to_string(threads)}});
  }
  RunResult result;
};

int members(const std::string& z) {
  int n = 0;
  for (size_t at = 0; (at = z.find("\x1f\x8b\x08", at)) != std::string::npos; at += 3) ++n;
  return n;
}

TEST(ResultWriterRun, ResultFilesAreTheSameMembersAtEveryThreadCount) {
  CubeRun one(1), four(4);
  ASSERT_EQ(one.result.status, 0) << one.result.out << one.result.err;
  ASSERT_EQ(four.result.status, 0) << four.result.out << four.result.err;
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(one.path() / "t.erg"))
    if (e.path().extension() == ".bgz") files.push_back(e.path().filename().string());
  std::sort(files.begin(), files.end());
  const std::vector<std::string> want = {"header.bgz", "ink0001.bgz", "ink0002.bgz", "ndf0001.bgz"};
  ASSERT_EQ(files, want);
  for (const std::string& f : files) {
    const std::string z = one.read("t.erg/" + f);
    EXPECT_EQ(four.read("t.erg/" + f), z) << f;
    std::vector<uint8_t> plain;
    ASSERT_EQ(gzipDecompress(z.data(), z.size(), plain), 0) << f;
    const std::vector<uint8_t> again = gzipCompress(plain.data(), plain.size(), 9);
    EXPECT_EQ(std::string(again.begin(), again.end()), z) << f;
    if (f.starts_with("ink")) EXPECT_GT(members(z), 4) << f;
  }
}

}  // namespace
}  // namespace kovran::test
