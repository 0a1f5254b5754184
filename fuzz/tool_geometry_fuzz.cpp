// The rigid-body file as a new start reads it and sets up its contact geometry: the
// bytes after the first go to job.t52 of a directory of this process, the tool reader
// (INPRIG) reads it, and when it accepts the file the contact set-up of the tools
// (NUKGE1) builds the prisms, flat (first byte even) or smoothed. The reader may stop
// with any input error; the set-up either leaves finite planes (and finite vertex
// normals when smoothed) or stops with error 43 (degenerate patch) or 65 (undefined
// normal). A crash, a hang, a value that is not finite or another stop is a finding.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "Dafeld/data_fields.h"
#include "Driver/constraints/contact_topology.h"
#include "Input/job/job_input.h"
#include "datamanagement/record_io.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variable_tables.h"
#include "fuzz_support.h"
#include "startup/variable_blocks.h"

using namespace kovran;

namespace {

const std::string& runDirectory() { return fuzz::runDirectory("tools", {}); }

bool finite(const FieldView<double>& f, int32_t rows, int32_t cols) {
  if (f.rows() < rows || f.cols() < cols) return false;
  for (int32_t c = 1; c <= cols; ++c)
    for (int32_t r = 1; r <= rows; ++r)
      if (!std::isfinite(f(r, c))) return false;
  return true;
}

// The number of the last general error in the message file, 0 for none.
int lastError(const std::string& path) {
  std::ifstream in(path);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string mark = "ERROR MESSAGE --->";
  const size_t at = text.rfind(mark);
  if (at == std::string::npos) return 0;
  return std::atoi(text.c_str() + at + mark.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = std::freopen("/dev/null", "w", stdout) != nullptr;
  (void)quiet;
  if (size < 1) return 0;
  const bool smoothed = (data[0] & 1) != 0;
  const std::string& dir = runDirectory();
  if (!fuzz::writeFile(dir + "/job.t52", std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1))) return 0;
  const std::string messages = dir + "/job.inf";
  std::remove(messages.c_str());
  fuzz::freshDataBase(dir + "/job", 200000);
  if (rio::open({kMessageUnit, messages, rio::Status::Unknown}) != 0) return 0;
  if (rio::open({kListing, "/dev/null", rio::Status::Unknown}) != 0) return 0;
  vars::intVar("GLSTEUR:MOOKO").set(1);
  vars::intVar("KONTAKT:NCONTP").set(smoothed ? 0 : -1);

  const int read = test::stopStatusOf([] { INPRIG(kListing, 0); });
  if (read != -1) {
    if (read != 6) fuzz::finding("the tool reader stopped with a status other than an input error's");
  } else {
    const int setUp = test::stopStatusOf([] { NUKGE1(0); });
    const int32_t napat = vars::intVar("GLSTEUR:NAPAT").get(), napnt = vars::intVar("GLSTEUR:NAPNT").get();
    if (setUp == -1) {
      if (!finite(realField(rfld::FieldR62), 4 * napat, 4)) fuzz::finding("a patch plane that is not finite");
      if (smoothed && !(finite(realField(rfld::PointR20), napnt, 3) && finite(realField(rfld::PointR21), napnt, 3)))
        fuzz::finding("a vertex normal that is not finite");
    } else {
      rio::close(kMessageUnit);
      const int e = lastError(messages);
      if (setUp != 6 || (e != 43 && e != 65)) fuzz::finding("the contact set-up stopped other than for a bad patch");
    }
  }
  rio::closeAll();
  fuzz::releasePools();
  return 0;
}
