// The signal file read at an increment end (USRCTR): the input after its first two
// bytes is <output name>.sig of a directory of this process; the first byte is the
// current increment, the second the increment of the last restart point. The restart
// writer and the result output are stand-ins that count their calls; the field of the
// increment displacements that OUTPUT clears is made. A crash or an answer other than
// 0 or 2 is a finding.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Dafeld/data_fields.h"
#include "Driver/increment/increment_end.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/record_io.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variable_tables.h"
#include "fuzz_support.h"
#include "startup/variable_blocks.h"
#include "support/data_base.h"

using namespace kovran;

namespace {

const std::string& runDirectory() { return fuzz::runDirectory("sig", {"job.erg"}); }

constexpr int32_t kDofs = 12;

void freshDataBase() {
  rio::closeAll();
  DataBaseSetup s;
  s.arrayBlocks = true;
  s.job = s.out = s.rst = runDirectory() + "/job";
  startupDataBase(s);
  test::freshDataFields(100000);
  fuzz::quietUnits(runDirectory() + "/job.out");
  arrays::TextArray(arrays::arrayAt("JOBINFO:OUTNAM")).set(1, runDirectory() + "/job");
  vars::intVar("GLSTEUR:NSYSFR").set(kDofs);
  RDAFL(1, rfld::DofIncrDisp, kDofs, 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = std::freopen("/dev/null", "w", stdout) != nullptr;
  (void)quiet;
  if (size < 2) return 0;
  const std::string file = runDirectory() + "/job.sig";
  FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) return 0;
  const bool ok = std::fwrite(data + 2, 1, size - 2, f) == size - 2;
  if (std::fclose(f) != 0 || !ok) return 0;
  freshDataBase();
  vars::intVar("INCITER:INKI").set(data[0]);
  vars::intVar(":NEURES").set(data[1]);
  static int calls = 0;
  signalFileActions() = {[](int32_t) { ++calls; }, [](int32_t) { ++calls; }};
  int32_t ans = -1;
  test::stopStatusOf([&] { USRCTR(ans); });
  if (ans != 0 && ans != 2) fuzz::finding("the signal file gave an answer other than 0 or 2");
  std::remove(file.c_str());
  rio::closeAll();
  return 0;
}
