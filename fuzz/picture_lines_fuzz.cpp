// Picture and report-variable lines of the job title as the evaluation report takes them:
// the input's lines are handed to PICLST (and, after a line "&&", to UVRLST), then a
// report is written with three tools and a blank. A command line of "pictures.ses" that
// reads or writes outside the result directory, or holds a line feed, is a finding.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "Model/report_lists.h"
#include "Output/evaluation/evaluation_report.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/record_io.h"
#include "datamanagement/run_state.h"
#include "datamanagement/variable_tables.h"
#include "fuzz_support.h"
#include "startup/variable_blocks.h"
#include "support/data_base.h"

using namespace kovran;

namespace {

const std::string& runDirectory() { return fuzz::runDirectory("pic", {"job.erg"}); }

void freshDataBase() {
  fuzz::freshDataBase(runDirectory() + "/job", 100000);
  fuzz::quietUnits(runDirectory() + "/job.out");
  arrays::TextArray(arrays::arrayAt("JOBINFO:OUTNAM")).set(1, runDirectory() + "/job");
  vars::intVar("NASSET") = 3;
  vars::intVar("INCITER:AKBLO") = 2;
  const arrays::TextArray names{arrays::arrayAt("SETINFO:SESNAM")};
  names.set(1, "DIE"), names.set(2, "PUNCH"), names.set(3, "HOLDER");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = std::freopen("/dev/null", "w", stdout) != nullptr;
  (void)quiet;
  freshDataBase();
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  bool variables = false;
  for (std::string line; std::getline(in, line);) {
    if (line == "&&") {
      variables = true;
      continue;
    }
    variables ? UVRLST(0, line) : PICLST(0, line);
  }
  unsetenv("KOVRAN_Q7EXE");
  test::stopStatusOf([] {
    EVLREP(0);
    EVLREP(1);
  });
  rio::closeAll();
  std::ifstream pictures(runDirectory() + "/job.erg/pictures.ses");
  for (std::string line; std::getline(pictures, line);) {
    if (line.rfind("wri ", 0) == 0 || line.rfind("v[\"FLC\"]:wri ", 0) == 0) {
      const std::string path = line.substr(line.find(' ', line.find("wri ") + 4) + 1);
      if (path.rfind(runDirectory() + "/job.erg/", 0) != 0 || path.find("..") != std::string::npos)
        fuzz::finding(("a picture written outside the result directory: " + line).c_str());
    }
    if (line.rfind("rea ses ", 0) == 0 && line.find("..") != std::string::npos)
      fuzz::finding(("a scale read from outside its folder: " + line).c_str());
  }
  return 0;
}
