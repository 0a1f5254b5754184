// One result output (deformable geometry and result file) of a block of eight-node
// hexahedra per output mode, against plain references: std::to_chars formatting of the
// same reals and zlib at the same level on the same bytes.
// Usage: bench_result_output [elements in thousands, default 1000]
#include <zlib.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/assembly/element_framework.h"
#include "Output/results/element_state_tables.h"
#include "Output/results/result_output.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/record_io.h"
#include "datamanagement/typed_pools.h"
#include "datamanagement/unit_table.h"
#include "startup/variable_blocks.h"

using namespace kovran;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

namespace {

double seconds(Clock::time_point a) { return std::chrono::duration<double>(Clock::now() - a).count(); }

// n x n x m hexahedra, one body, identity output order.
void mesh(int32_t n, int32_t m) {
  const int32_t nn = (n + 1) * (n + 1) * (m + 1), ne = n * n * m;
  const arrays::IntArray typinf{arrays::arrayAt("ELEMTYP:TYPINF")}, grpinf{arrays::arrayAt("ELEMTYP:GRPINF")},
      topolo{arrays::arrayAt("SETINFO:TOPOLO")};
  vars::intVar("NAKKN") = nn;
  vars::intVar("NAKEL") = ne;
  vars::intVar("NAKBLK") = 1;
  vars::intVar("NAKSET") = 1;
  vars::intVar("NSYSFR") = 3 * nn;
  const int32_t row[] = {1, ne, 4, 4, 6, 0, 128, 128, 1, 0, 0, 0, 2, 0, 8};
  for (int c = 0; c < 15; ++c) typinf(1, c + 1) = row[c];
  grpinf(1, 1) = 6, grpinf(1, 2) = 4, grpinf(1, 3) = 1;
  arrays::TextArray{arrays::arrayAt("SETINFO:SETNAM")}.set(1, "BLECH");
  topolo(1, 1) = 1, topolo(1, 2) = nn, topolo(1, 3) = 1, topolo(1, 4) = ne;
  IDAFL(1, ifld::ElemNodes, ne, 8);
  IDAFL(1, ifld::ElemTypeCode, ne, 1);
  IDAFL(1, ifld::TrimI4, ne, 1);
  IDAFL(1, ifld::TrimI105, ne, 2);
  IDAFL(1, ifld::NodeNumMapA, nn, 1);
  IDAFL(1, ifld::NodeNumMapB, nn, 1);
  IDAFL(1, ifld::NodeDofStart, nn + 1, 1);
  IDAFL(1, ifld::DofI18, 3 * nn, 1);
  IDAFL(1, ifld::NodeI49, nn, 1);
  RDAFL(1, rfld::NodeCoords, nn, 3);
  RDAFL(1, rfld::ElemThickness, ne, 1);
  RDAFL(1, rfld::DofR36, 3 * nn, 1);
  const auto en = intField(ifld::ElemNodes).span();
  auto node = [&](int32_t i, int32_t j, int32_t k) { return 1 + i + (n + 1) * (j + (n + 1) * k); };
  int64_t e = 0;
  for (int32_t k = 0; k < m; ++k)
    for (int32_t j = 0; j < n; ++j)
      for (int32_t i = 0; i < n; ++i, ++e) {
        const int32_t v[8] = {node(i, j, k),         node(i + 1, j, k),         node(i + 1, j + 1, k),
                              node(i, j + 1, k),     node(i, j, k + 1),         node(i + 1, j, k + 1),
                              node(i + 1, j + 1, k + 1), node(i, j + 1, k + 1)};
        for (int s = 0; s < 8; ++s) en[size_t(e + int64_t(ne) * s)] = v[s];
      }
  const auto t = intField(ifld::ElemTypeCode).span(), md = intField(ifld::TrimI4).span(),
             ord = intField(ifld::TrimI105).span();
  for (int32_t i = 0; i < ne; ++i) t[size_t(i)] = 6, md[size_t(i)] = 4, ord[size_t(i)] = ord[size_t(ne + i)] = i + 1;
  const auto a = intField(ifld::NodeNumMapA).span(), b = intField(ifld::NodeNumMapB).span(),
             d = intField(ifld::NodeDofStart).span(), f = intField(ifld::DofI18).span();
  for (int32_t i = 0; i < nn; ++i) a[size_t(i)] = b[size_t(i)] = i + 1;
  for (int32_t i = 0; i <= nn; ++i) d[size_t(i)] = 3 * i;
  for (int32_t i = 0; i < 3 * nn; ++i) f[size_t(i)] = (i % 7 == 0) ? 0 : 1;
  const auto x = realField(rfld::NodeCoords).span(), u = realField(rfld::DofR36).span(),
             th = realField(rfld::ElemThickness).span();
  for (int32_t i = 0; i < nn; ++i)
    for (int c = 0; c < 3; ++c) x[size_t(i + int64_t(nn) * c)] = 0.37 * (i % (n + 1)) + 1.1 * c + 1e-3 * i;
  for (int64_t i = 0; i < 3 * int64_t(nn); ++i) u[size_t(i)] = 1e-4 * double(i % 9973) - 0.3;
  for (int32_t i = 0; i < ne; ++i) th[size_t(i)] = 1.0;
  AKTABR(2);
}

uintmax_t dirBytes(const fs::path& dir) {
  uintmax_t n = 0;
  for (const auto& e : fs::directory_iterator(dir)) n += e.file_size();
  return n;
}

std::vector<uint8_t> slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

int main(int argc, char** argv) {
  const int64_t thousands = argc > 1 ? std::atoll(argv[1]) : 1000;
  int32_t n = 1;
  while (int64_t(n + 1) * (n + 1) * 10 <= thousands * 1000) ++n;
  const int32_t m = 10;
  const fs::path dir = fs::temp_directory_path() / "kovran_bench_results";
  fs::remove_all(dir);
  fs::create_directories(dir / "job.erg");
  DataBaseSetup s;
  s.arrayBlocks = true;
  s.job = (dir / "job").string();
  s.out = s.job;
  s.rst = s.job;
  startupDataBase(s);
  freshFieldStore(120'000'000);
  rio::open({kMessageUnit, (dir / "msg.inf").string(), rio::Status::Replace});
  rio::open({kListing, (dir / "job.out").string(), rio::Status::Replace});
  ELTABI();
  mesh(n, m);
  const int64_t ne = vars::intVar("NAKEL").get(), nn = vars::intVar("NAKKN").get();
  std::printf("mesh: %lld elements, %lld nodes\n", (long long)ne, (long long)nn);
  vars::intVar("INCITER:INKI") = 1;
  vars::intVar("INCITER:INKE") = 1;
  vars::intVar("DATPOST:LEVZIP") = 6;
  std::printf("| mode | bytes written | seconds | MB/s |\n|---|---|---|---|\n");
  double binSeconds = 0.0;
  for (int32_t mode : {1, -1, 2, -2}) {
    fs::remove_all(dir / "job.erg");
    fs::create_directories(dir / "job.erg");
    vars::intVar("DATPOST:IKPFLG") = mode;
    double best = 1e30;
    for (int rep = 0; rep < 2; ++rep) {
      resultSwitches() = ResultSwitches{};
      const auto t0 = Clock::now();
      POSAUS(3);
      best = std::min(best, seconds(t0));
    }
    const uintmax_t bytes = dirBytes(dir / "job.erg");
    if (mode == 2) binSeconds = best;
    std::printf("| %d | %ju | %.3f | %.1f |\n", mode, bytes, best, double(bytes) / best / 1e6);
  }
  // References: the reals of the text forms through std::to_chars, and zlib level 6 on
  // the binary result file.
  {
    const int64_t values = 3 * nn * 2;  // coordinates and displacements
    std::vector<char> buf(size_t(values) * 16);
    const auto t0 = Clock::now();
    char* p = buf.data();
    for (int64_t i = 0; i < values; ++i) {
      *p++ = ' ';
      p = std::to_chars(p, buf.data() + buf.size(), 1e-4 * double(i % 9973) - 0.3, std::chars_format::scientific, 6).ptr;
    }
    const double t = seconds(t0);
    std::printf("std::to_chars of %lld reals: %.3f s, %.1f MB/s\n", (long long)values, t,
                double(p - buf.data()) / t / 1e6);
  }
  {
    const std::vector<uint8_t> bin = slurp(dir / "job.erg" / "ink0001.bgz");
    fs::remove_all(dir / "job.erg");
    fs::create_directories(dir / "job.erg");
    vars::intVar("DATPOST:IKPFLG") = 2;
    resultSwitches() = ResultSwitches{};
    POSAUS(3);
    std::vector<uint8_t> in = slurp(dir / "job.erg" / "ndf0001.bin"), more = slurp(dir / "job.erg" / "ink0001.bin");
    in.insert(in.end(), more.begin(), more.end());
    z_stream z{};
    deflateInit2(&z, 6, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::vector<uint8_t> out(deflateBound(&z, (uLong)in.size()));
    z.next_in = in.data();
    z.avail_in = (uInt)in.size();
    z.next_out = out.data();
    z.avail_out = (uInt)out.size();
    const auto t0 = Clock::now();
    deflate(&z, Z_FINISH);
    const double t = seconds(t0);
    std::printf("zlib level 6 on the %zu binary bytes: %.3f s, %.1f MB/s of input, %lu bytes out (bin write %.3f s)\n",
                in.size(), t, double(in.size()) / t / 1e6, (unsigned long)z.total_out, binSeconds);
    deflateEnd(&z);
    (void)bin;
  }
  rio::closeAll();
  fs::remove_all(dir);
  return 0;
}
