// Test fixture of the result output: a data base with arrays and data fields, listing
// and message file in a temporary directory with its result directory "job.erg", the
// stop hook, and a mesh of eight-node hexahedra in the fields the output reads.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/assembly/element_framework.h"
#include "Output/results/element_state_tables.h"
#include "Output/results/result_output.h"
#include "SystemArrays/solver_arrays.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/record_io.h"
#include "datamanagement/startup_variables.h"
#include "datamanagement/unit_table.h"
#include "messages/gzip_reader.h"
#include "startup/variable_blocks.h"
#include "support/data_base.h"
#include "support/hex_mesh.h"
#include "support/run_binary.h"
#include "support/stop_capture.h"

namespace kovran::test {

inline const arrays::IntArray TYPINF{arrays::arrayAt("ELEMTYP:TYPINF")};
inline const arrays::IntArray GRPINF{arrays::arrayAt("ELEMTYP:GRPINF")};
inline const arrays::IntArray TOPOLO{arrays::arrayAt("SETINFO:TOPOLO")};
inline const arrays::TextArray SETNAM{arrays::arrayAt("SETINFO:SETNAM")};
inline const arrays::TextArray MATNAM{arrays::arrayAt("MATLIB:MATNAM")};
inline const arrays::TextArray JOBTIT{arrays::arrayAt("JOBINFO:JOBTIT")};

class ResultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rio::closeAll();
    DataBaseSetup s;
    s.arrayBlocks = true;
    s.job = (dir.path() / "job").string();
    s.out = s.job;
    s.rst = s.job;
    startupDataBase(s);
    freshDataFields(400000);
    std::filesystem::create_directories(dir.path() / "job.erg");
    ASSERT_EQ(rio::open({kMessageUnit, (dir.path() / "msg.inf").string(), rio::Status::Replace}), 0);
    ASSERT_EQ(rio::open({kListing, (dir.path() / "job.out").string(), rio::Status::Replace}), 0);
    stop = std::make_unique<StopCapture>();
    setIstop(false);
    ELTABI();
    JOBTIT.set(1, "Zwei Wuerfel");
    vars::intVar("DATPOST:NINKPO") = 1;
    vars::intVar("INCITER:INKA") = 1;
    vars::intVar("INCITER:INKE") = 7;
    vars::realVar("INCITER:DZEIT") = 0.5;
  }
  void TearDown() override {
    stop.reset();
    rio::closeAll();
  }

  // NX x NY x NZ hexahedra (IHEXA1, model 4), one body, nodes in output order ORDER
  // (internal node at each output position; identity when empty).
  void mesh(int32_t nx, int32_t ny, int32_t nz, std::vector<int32_t> order = {}) {
    int32_t nn = 0;
    elements = hexElements(nx, ny, nz, nn);
    const int32_t ne = int32_t(elements.size());
    if (order.empty())
      for (int32_t i = 1; i <= nn; ++i) order.push_back(i);
    vars::intVar("NAKKN") = nn;
    vars::intVar("NAKEL") = ne;
    vars::intVar("NAKBLK") = 1;
    vars::intVar("NAKSET") = 1;
    vars::intVar("NSYSFR") = 3 * nn;
    const int32_t row[] = {1, ne, 4, 4, 6, 0, ne, ne, 1, 0, 0, 0, 2, 0, 8};
    for (int c = 0; c < 15; ++c) TYPINF(1, c + 1) = row[c];
    GRPINF(1, 1) = 6, GRPINF(1, 2) = 4, GRPINF(1, 3) = 1;
    MATNAM.set(1, "DC04");
    SETNAM.set(1, "BLECH");
    TOPOLO(1, 1) = 1, TOPOLO(1, 2) = nn, TOPOLO(1, 3) = 1, TOPOLO(1, 4) = ne;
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
    RDAFL(1, rfld::DofIncrDisp, 3 * nn, 1);
    RDAFL(1, rfld::DofR43, 3 * nn, 1);
    RDAFL(1, rfld::DofDamping, 3 * nn, 1);
    // Reactions and residual forces, which the sums of the increment output read.
    RDAFL(1, rfld::DofR41, 3 * nn, 1);
    RDAFL(1, rfld::DofR42, 3 * nn, 1);
    for (int32_t e = 1; e <= ne; ++e) {
      for (int s = 1; s <= 8; ++s) intField(ifld::ElemNodes)(e, s) = elements[size_t(e - 1)][size_t(s - 1)];
      intField(ifld::ElemTypeCode)(e) = 6;
      intField(ifld::TrimI4)(e) = 4;
      intField(ifld::TrimI105)(e, 1) = e;
      intField(ifld::TrimI105)(e, 2) = e;
      realField(rfld::ElemThickness)(e) = 1.0;
    }
    for (int32_t j = 1; j <= nn; ++j) {
      intField(ifld::NodeNumMapA)(j) = order[size_t(j - 1)];
      intField(ifld::NodeNumMapB)(order[size_t(j - 1)]) = j;
    }
    for (int32_t n = 1; n <= nn + 1; ++n) intField(ifld::NodeDofStart)(n) = 3 * (n - 1);
    for (int32_t d = 1; d <= 3 * nn; ++d) intField(ifld::DofI18)(d) = 1;
    for (int32_t n = 1; n <= nn; ++n) {
      const int32_t i = (n - 1) % (nx + 1), j = ((n - 1) / (nx + 1)) % (ny + 1), k = (n - 1) / ((nx + 1) * (ny + 1));
      realField(rfld::NodeCoords)(n, 1) = i;
      realField(rfld::NodeCoords)(n, 2) = j;
      realField(rfld::NodeCoords)(n, 3) = k;
    }
    AKTABR(2);
  }

  // The per-thread work arrays of the derived results for THREADS threads and vector
  // blocks of one brick.
  void brickWorkArrays(int32_t threads) {
    vars::intVar("ANZPRZ") = threads;
    vars::intVar("MXVREL") = 1;
    vars::intVar("MXKOEL") = 24;
    vars::intVar("MXELFR") = 24;
    vars::intVar("MXKNEL") = 8;
    vars::intVar("MXIWOK") = 8;
    vars::intVar("MXRWOK") = 459;
    const int64_t tv = threads;
    VDAFL(vmem::VIWOK, tv * 8);
    VDAFL(vmem::VUADR, tv * 8);
    VDAFL(vmem::VKNGE, tv * 24);
    VDAFL(vmem::EVRYY, tv * 24);
    VDAFL(vmem::VRWOK, tv * 459);
  }

  // Increments 1..N: process time and displacements move, AUSGAB writes.
  void increments(int32_t n) {
    for (int32_t i = 1; i <= n; ++i) {
      vars::intVar("INCITER:INKI") = i;
      vars::realVar("INCITER:GZEIT") = 0.5 * i;
      const auto u = realField(rfld::DofR36);
      for (int64_t d = 1; d <= u.size(); ++d) u(d) = 0.001 * double(d) * i;
      AUSGAB();
    }
  }

  std::string listing() const {
    rio::flush(kListing);
    return dir.read("job.out");
  }
  std::string messages() const {
    rio::flush(kMessageUnit);
    return dir.read("msg.inf");
  }
  std::string result(const std::string& file) const {
    rio::flushAll();
    return dir.read("job.erg/" + file);
  }
  bool hasResult(const std::string& file) const { return dir.has("job.erg/" + file); }
  std::vector<std::string> resultFiles() const {
    std::vector<std::string> f;
    for (const auto& e : std::filesystem::directory_iterator(dir.path() / "job.erg"))
      f.push_back(e.path().filename().string());
    std::sort(f.begin(), f.end());
    return f;
  }
  std::string inflate(const std::string& file) const {
    const std::string z = result(file);
    std::vector<uint8_t> out;
    EXPECT_EQ(gzipDecompress(z.data(), z.size(), out), 0) << file;
    return std::string(out.begin(), out.end());
  }
  int run(const std::function<void()>& fn) const { return stopStatusOf(fn); }

  TempDir dir{"results"};
  std::unique_ptr<StopCapture> stop;
  std::vector<std::vector<int32_t>> elements;
};

}  // namespace kovran::test
