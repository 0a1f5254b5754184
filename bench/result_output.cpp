// One result output (deformable geometry and result file) of a block of eight-node
// hexahedra per output mode, against plain references: std::to_chars formatting of the
// same reals and zlib at the same level on the same bytes.
// Then the history files of one increment (XYPAUS + HISAUS, 20 tools, every switch) and
// the node and element listings: all nodes of the mesh (codes 1-4), and 10^5 IHEXA1 of
// 8 points (stresses, strains, state variables) in core and out of core, in list order
// and in the reverse order (the records read again from the start for every earlier one).
// Usage: bench_result_output [elements in thousands, default 1000] [listed elements in
// thousands, default 100]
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
#include "Output/results/element_listing.h"
#include "startup/standard_setup_actions.h"
#include "Model/setup_actions.h"
#include "Output/results/history_files.h"
#include "Output/results/node_listing.h"
#include "Output/derived/element_state_tables.h"
#include "Output/results/result_output.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/record_io.h"
#include "datamanagement/typed_pools.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/array_io.h"
#include "datamanagement/run_state.h"
#include "startup/standard_units.h"
#include "startup/variable_blocks.h"
#include "support/hex_fields.h"

using namespace kovran;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

namespace {

double seconds(Clock::time_point a) { return std::chrono::duration<double>(Clock::now() - a).count(); }

// n x n x m hexahedra, one body, identity output order.
void mesh(int32_t n, int32_t m) {
  const int32_t nn = (n + 1) * (n + 1) * (m + 1);
  test::hexBlockFields(n, n, m, 128);
  arrays::TextArray{arrays::arrayAt("SETINFO:SETNAM")}.set(1, "BLECH");
  const auto f = intField(ifld::DofI18).span();
  for (int32_t i = 0; i < 3 * nn; ++i) f[size_t(i)] = (i % 7 == 0) ? 0 : 1;
  const auto x = realField(rfld::NodeCoords).span(), u = realField(rfld::DofR36).span();
  for (int32_t i = 0; i < nn; ++i)
    for (int c = 0; c < 3; ++c) x[size_t(i + int64_t(nn) * c)] = 0.37 * (i % (n + 1)) + 1.1 * c + 1e-3 * i;
  for (int64_t i = 0; i < 3 * int64_t(nn); ++i) u[size_t(i)] = 1e-4 * double(i % 9973) - 0.3;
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

// XYPAUS + HISAUS of REPS increments with 20 tools and every switch; seconds per increment.
double historyPerIncrement(int reps) {
  const arrays::TextArray names{arrays::arrayAt("SETINFO:SESNAM")};
  const arrays::IntArray switches[8] = {
      arrays::IntArray{arrays::arrayAt("DATPOST:XYPWKZ")}, arrays::IntArray{arrays::arrayAt("DATPOST:HPTFOX")},
      arrays::IntArray{arrays::arrayAt("DATPOST:HPTFOY")}, arrays::IntArray{arrays::arrayAt("DATPOST:HPTFOZ")},
      arrays::IntArray{arrays::arrayAt("DATPOST:HPTTRX")}, arrays::IntArray{arrays::arrayAt("DATPOST:HPTTRY")},
      arrays::IntArray{arrays::arrayAt("DATPOST:HPTTRZ")}, arrays::IntArray{arrays::arrayAt("DATPOST:HPTROT")}};
  const arrays::RealArray fstar{arrays::arrayAt("WERKZEUG:FSTAR")}, wstar{arrays::arrayAt("WERKZEUG:WSTAR")};
  vars::intVar("NASSET") = 20;
  for (int32_t k = 1; k <= 20; ++k) {
    names.set(k, "WERKZEUG_NUMMER_" + std::to_string(k));
    for (const auto& a : switches) a(k) = -1;
    for (int c = 1; c <= 3; ++c) fstar.set(k, c, -1234.5 * k + c);
    for (int c = 1; c <= 8; ++c) wstar.set(k, c, 0.01 * k * c);
  }
  for (const LogVar& v : {vars::logVar("XYPSTD"), vars::logVar("XYPDRU"), vars::logVar("HPINCR"),
                          vars::logVar("HPEQLI"), vars::logVar("HPCNTI"), vars::logVar("HPTOTN"),
                          vars::logVar("HPTOTE"), vars::logVar("HPTMST"), vars::logVar("HPTOTT"),
                          vars::logVar("HPCPUT"), vars::logVar("HPINCV"), vars::logVar("HPTOTV"),
                          vars::logVar("HPINVL"), vars::logVar("HPTOVL")})
    v = true;
  vars::intVar("MOOKO") = 1;
  vars::intVar("MOODL") = 1;
  vars::intVar("HISPLT") = 1;
  runState().xyHistoryFirst = runState().historyPlotFirst = true;
  XYPAUS();
  HISAUS();
  const auto t0 = Clock::now();
  for (int i = 1; i <= reps; ++i) {
    vars::intVar("INCITER:INKI") = i;
    vars::realVar("INCITER:GZEIT") = 0.01 * i;
    XYPAUS();
    HISAUS();
  }
  const double t = seconds(t0) / reps;
  vars::intVar("MOOKO") = 0;
  vars::intVar("MOODL") = 0;
  return t;
}

// Bytes a listing added to UNIT's file, and the seconds it took.
template <typename F>
void listing(const char* what, int32_t unit, F&& run) {
  rio::flush(unit);
  const int64_t before = int64_t(fs::file_size(rio::fileName(unit)));
  const auto t0 = Clock::now();
  run();
  rio::flush(unit);
  const double t = seconds(t0);
  const int64_t bytes = int64_t(fs::file_size(rio::fileName(unit))) - before;
  std::printf("| %s | %lld | %.3f | %.1f |\n", what, (long long)bytes, t, double(bytes) / t / 1e6);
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
  // History files and listings.
  installUnitOpener();
  installSetupActions(standardSetupActions());
  const double perIncrement = historyPerIncrement(200);
  std::printf("XYPAUS + HISAUS, 20 tools, every switch: %.1f us per increment\n", perIncrement * 1e6);
  rio::open({kNodeListing, (dir / "job.nod").string(), rio::Status::Replace});
  rio::open({kElementListing, (dir / "job.ele").string(), rio::Status::Replace});
  vars::intVar("WSELKN") = 4;
  {
    IDAFL(1, ifld::NodeI102, nn, 2);
    IDAFL(1, ifld::NodeI107, nn, 1);
    RDAFL(1, rfld::DofIncrDisp, 3 * nn, 1);
    RDAFL(1, rfld::DofR41, 3 * nn, 1);
    RDAFL(1, rfld::DofR42, 3 * nn, 1);
    RDAFL(1, rfld::DofVolumeLoad, 1, 1);
    RDAFL(1, rfld::DofPressureLoad, 1, 1);
    RDAFL(1, rfld::FieldR49, 1, 9);
    for (int32_t i = 1; i <= nn; ++i) {
      intField(ifld::NodeI102)(i, 1) = i;
      intField(ifld::NodeI102)(i, 2) = i;
      intField(ifld::NodeI107)(i) = i;
    }
    const arrays::IntArray knvaus{arrays::arrayAt("SETINFO:KNVAUS")}, nsetka{arrays::arrayAt("SETINFO:NSETKA")};
    vars::intVar("NKNAUS") = 1;
    vars::intVar("AKKNVA") = 4;
    nsetka(1) = 1;
    for (int q = 1; q <= 4; ++q) knvaus(1, q) = -1;
    std::printf("| listing | bytes | seconds | MB/s |\n|---|---|---|---|\n");
    listing("nodes, codes 1-4", kNodeListing, [] {
      KNOLST(50, 10, arrays::IntArray{arrays::arrayAt("SETINFO:TOPOLO")}, 150, 5,
             arrays::IntArray{arrays::arrayAt("SETINFO:KNVAUS")}, arrays::IntArray{arrays::arrayAt("SETINFO:NSETKA")},
             arrays::TextArray{arrays::arrayAt("SETINFO:KNLIST")});
    });
  }
  {
    // 10^5 elements of 2 layers x 4 points, records of 128 elements.
    const int64_t listed = argc > 2 ? std::atoll(argv[2]) : 100;
    int32_t n2 = 1;
    while (int64_t(n2 + 1) * (n2 + 1) * 10 <= listed * 1000) ++n2;
    mesh(n2, m);
    const int32_t ne2 = vars::intVar("NAKEL").get();
    const arrays::IntArray typinf{arrays::arrayAt("ELEMTYP:TYPINF")};
    const int32_t records = (ne2 + 127) / 128;
    typinf(1, 7) = 128, typinf(1, 8) = ne2 - 128 * (records - 1), typinf(1, 9) = records;
    const int64_t rec = 8 * 16;
    RDAFL(1, rfld::ElemGroupState, ne2 * rec, 1);
    const auto st = realField(rfld::ElemGroupState).span();
    for (size_t i = 0; i < st.size(); ++i) st[i] = 1e-3 * double(i % 7919) + 0.5;
    IDAFL(1, ifld::ElemNumMapA, ne2, 1);
    for (int32_t e = 1; e <= ne2; ++e) intField(ifld::ElemNumMapA)(e) = e;
    const arrays::IntArray elvaus{arrays::arrayAt("SETINFO:ELVAUS")}, nsetea{arrays::arrayAt("SETINFO:NSETEA")};
    const arrays::TextArray ellist{arrays::arrayAt("SETINFO:ELLIST")};
    vars::intVar("NELAUS") = 1;
    vars::intVar("AKELVA") = 3;
    nsetea(1) = 1;
    for (int q = 1; q <= 3; ++q) elvaus(1, q) = -1;
    std::printf("%d elements listed\n", ne2);
    listing("elements in core", kElementListing, [] { ELELST(); });
    ellist.set(1, std::to_string(ne2) + " TO 1 BY -1");
    listing("elements in core, reversed", kElementListing, [] { ELELST(); });
    // Out of core: the records of an even increment on unit 60, the state field one record.
    rio::open({kStateUnitOdd, (dir / "job.t60").string(), rio::Status::Replace, rio::Form::Unformatted});
    std::vector<double> all(st.begin(), st.end());
    for (int32_t k = 0; k < records; ++k) {
      const int64_t count = k + 1 < records ? 128 : typinf(1, 8);
      RARRIO("BENCH", 1, kStateUnitOdd, all.data() + int64_t(k) * 128 * rec, count * rec);
    }
    RDAFL(1, rfld::ElemGroupState, 128 * rec, 1);
    vars::intVar("ELGOOC") = 1;
    vars::intVar("INCITER:INKI") = 2;
    ellist.set(1, "");
    listing("elements out of core", kElementListing, [] { ELELST(); });
    const int32_t few = std::min<int32_t>(ne2, 20 * 128);
    ellist.set(1, std::to_string(few) + " TO 1 BY -1");
    std::printf("(reversed out of core: the first %d elements only)\n", few);
    listing("elements out of core, reversed", kElementListing, [] { ELELST(); });
    vars::intVar("ELGOOC") = 0;
  }
  rio::closeAll();
  fs::remove_all(dir);
  return 0;
}
