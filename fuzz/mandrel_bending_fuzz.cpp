// The bending geometry file of a mandrel (.t55) as the tool control card reads it: the
// bytes go to job.t55 of a directory of this process and BIEGEN makes tool 1 the mandrel.
// It returns or stops with an input error (status 6) or with the core line's errors 74 and
// 75 (status 6). When it returns: 2 <= NDORA <= 50, every straight part longer than 1e-7
// with a unit direction, every bend's normal a unit vector, its radius and centre finite
// and its angle in [0, pi]. Anything else is a finding.
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "Input/load_steps/mandrel_bending.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/run_state.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variable_tables.h"
#include "fuzz_support.h"

using namespace kovran;

namespace {

const std::string& runDirectory() { return fuzz::runDirectory("mandrel", {}); }

double length(const arrays::RealArray& a, int32_t j) {
  double s = 0.0;
  for (int c = 1; c <= 3; ++c) s += a.get(c, j) * a.get(c, j);
  return std::sqrt(s);
}

void check() {
  const int32_t n = vars::intVar("BIEGOPT:NDORA").get();
  if (n < 2 || n > 50) fuzz::finding("NDORA out of range after a read that returned");
  const arrays::RealArray lab{arrays::arrayAt("BIEGOPT:EDSLAB")}, eab{arrays::arrayAt("BIEGOPT:EDSEAB")},
      en{arrays::arrayAt("BIEGOPT:EDSEN")}, m{arrays::arrayAt("BIEGOPT:EDSM")}, r{arrays::arrayAt("BIEGOPT:EDSR")},
      alp{arrays::arrayAt("BIEGOPT:EDSALP")};
  for (int32_t s = 1; s <= n; ++s) {
    if (!(lab.get(s) >= 1.0e-7)) fuzz::finding("a straight part without length passed");
    if (std::fabs(length(eab, s) - 1.0) > 1e-9) fuzz::finding("a part's direction is not a unit vector");
  }
  for (int32_t s = 1; s < n; ++s) {
    if (std::fabs(length(en, s) - 1.0) > 1e-9) fuzz::finding("a bend's normal is not a unit vector");
    if (!std::isfinite(r.get(s)) || !std::isfinite(m.get(1, s)) || !std::isfinite(m.get(2, s)) ||
        !std::isfinite(m.get(3, s)))
      fuzz::finding("a bend's radius or centre not finite");
    if (!(alp.get(s) >= 0.0 && alp.get(s) <= M_PI)) fuzz::finding("a bend's angle outside [0, pi]");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = std::freopen("/dev/null", "w", stdout) != nullptr;
  (void)quiet;
  const std::string& dir = runDirectory();
  if (!fuzz::writeFile(dir + "/job.t55", std::string_view(reinterpret_cast<const char*>(data), size))) return 0;
  fuzz::freshDataBase(dir + "/job", 20000);
  fuzz::quietUnits(dir + "/job.out");
  runState().mandrelDefined = false;
  const int status = test::stopStatusOf([] { BIEGEN(kListing, 1); });
  if (status == -1) check();
  if (status != -1 && status != 6) fuzz::finding("the reader stopped with a status other than an error's");
  rio::closeAll();
  fuzz::releasePools();
  return 0;
}
