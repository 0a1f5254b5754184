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
#include "Output/derived/element_state_tables.h"
#include "Output/results/result_files.h"
#include "Output/results/result_output.h"
#include "SystemArrays/solver_arrays.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/record_io.h"
#include "datamanagement/startup_variables.h"
#include "datamanagement/unit_table.h"
#include "messages/gzip_reader.h"
#include "messages/result_stream.h"
#include "startup/variable_blocks.h"
#include "support/data_base.h"
#include "support/hex_fields.h"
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
    vars::logVar("INCITER:WEITER") = true;  // the analysis goes on, as after the input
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
    hexBlockFields(nx, ny, nz, ne, order);
    MATNAM.set(1, "DC04");
    SETNAM.set(1, "BLECH");
    RDAFL(1, rfld::DofIncrDisp, 3 * nn, 1);
    RDAFL(1, rfld::DofR43, 3 * nn, 1);
    RDAFL(1, rfld::DofDamping, 3 * nn, 1);
    // Reactions and residual forces, which the sums of the increment output read.
    RDAFL(1, rfld::DofR41, 3 * nn, 1);
    RDAFL(1, rfld::DofR42, 3 * nn, 1);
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
    for (int32_t i = 1; i <= n; ++i) increment(i);
  }
  void increment(int32_t i) {
    vars::intVar("INCITER:INKI") = i;
    vars::realVar("INCITER:GZEIT") = 0.5 * i;
    const auto u = realField(rfld::DofR36);
    for (int64_t d = 1; d <= u.size(); ++d) u(d) = 0.001 * double(d) * i;
    AUSGAB();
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
    int32_t status = 0;
    STRWAI(status);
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
  // A run ends with its result files written whole, as the program's end waits for them.
  int run(const std::function<void()>& fn) const {
    return stopStatusOf([&] {
      fn();
      awaitResultFiles();
    });
  }

  TempDir dir{"results"};
  std::unique_ptr<StopCapture> stop;
  std::vector<std::vector<int32_t>> elements;
};

}  // namespace kovran::test
