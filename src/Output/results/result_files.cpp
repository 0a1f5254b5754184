// Opening and closing the one result file written at a time.
#include "Output/results/result_files.h"

#include <omp.h>

#include "Output/results/result_records.h"
#include "datamanagement/layer_hooks.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/phase_timers.h"
#include "datamanagement/unit_table.h"
#include "messages/error_catalogue.h"
#include "messages/result_stream.h"
#include "messages/result_writer.h"

namespace kovran {

namespace {

constexpr arrays::TextArray DATASC{arrays::arrayAt("DATPOST:DATASC")};
constexpr arrays::TextArray DATBIN{arrays::arrayAt("DATPOST:DATBIN")};
constexpr arrays::TextArray TOPASC{arrays::arrayAt("DATPOST:TOPASC")};
constexpr arrays::TextArray TOPBIN{arrays::arrayAt("DATPOST:TOPBIN")};
constexpr arrays::TextArray TOPSTA{arrays::arrayAt("DATPOST:TOPSTA")};
constexpr arrays::TextArray TOPSTB{arrays::arrayAt("DATPOST:TOPSTB")};

std::string toBlank(const std::string& s) {
  size_t p = s.find(' ');
  return p == std::string::npos ? s : s.substr(0, p);
}

}  // namespace

std::string openResultFile(const std::string& base, int32_t mode) {
  DATASC.set(1, base + ".asc");
  DATBIN.set(1, base + std::string(resultExtension(mode)));
  if (mode == 1) {
    openUnitByName("IKPFO1");
    return base + ".asc";
  }
  openUnitByName("IKPFO2");
  std::string opened = UNTNAM(kResultBinUnit, 1);
  DATBIN.set(1, opened);
  return opened;
}

void closeResultFile(int32_t mode, std::string_view routine, std::string_view text) {
  if (mode == 1) {
    UNTCLS("IKPFO1", "KEEP");
    return;
  }
  int32_t status = 0;
  STRCLS(status);
  DMCLOSE(kResultBinUnit, "KEEP");  // the unit table counts the close
  if (status == -1) FEHMLD(166, routine, text);
  if (status == -2) writeFailureStop("STRCLS", resultStreamFailure().file, resultStreamFailure().reason);
}

void setGeometryNames(bool rigid, const std::string& asc, const std::string& bin) {
  (rigid ? TOPSTA : TOPASC).set(1, asc);
  (rigid ? TOPSTB : TOPBIN).set(1, bin);
}

void awaitResultFiles() {
  int32_t status = 0;
  if (resultFilesInFlight()) {
    // Output time wherever it waits (inside another phase it counts to that one); with
    // nothing in flight no phase time either.
    PHZEIT("STRWAI", phase::ResultOutput, 0);
    {
      OutputPartClock clock(outputPart::Waiting);
      STRWAI(status, true);
    }
    PHZEIT("STRWAI", phase::ResultOutput, 1);
  }
  addOutputPartSeconds(outputPart::Compression, writerTakeSeconds());
  if (status == -2) writeFailureStop("STRCLS", resultStreamFailure().file, resultStreamFailure().reason);
}

void drainResultFiles(StopKind how) {
  int32_t status = 0;
  // The team helps only at the normal end, from outside a parallel region.
  STRWAI(status, how == StopKind::Normal && !omp_in_parallel());
  if (status != -2 || how == StopKind::AtOnce) return;
  const ResultStreamFailure& f = resultStreamFailure();
  if (how == StopKind::Normal) writeFailureStop("STRCLS", f.file, f.reason);
  writeFailureLines("STRCLS", f.file, f.reason);
}

std::string datbinName() { return DATBIN.get(); }

std::string listingName(int32_t mode) { return toBlank(UNTNAM(mode == 1 ? kResultAscUnit : kResultBinUnit, 2)); }

}  // namespace kovran
