#include "Driver/constraints/sets.h"

#include "datamanagement/dms_area.h"
#include "messages/error_catalogue.h"
#include "startup/array_blocks.h"
#include "startup/variable_blocks.h"

namespace kovran {

namespace {
constexpr IntVar kNakset = vars::intVar("NAKSET");
constexpr auto kTopolo = arrays::arrayAt("SETINFO:TOPOLO");
constexpr auto kSetnam = arrays::arrayAt("SETINFO:SETNAM");
constexpr int32_t kNameLen = 24;

int32_t topolo(int32_t i, int32_t j) { return Dms::word(kTopolo.first + (i - 1) + (j - 1) * kTopolo.rows); }
}  // namespace

// The elements of the sets are numbered as the run numbers them internally.
bool findElementSet(int32_t iel, int32_t icat, int32_t& iset, int32_t& ielset) {
  if (icat != 1) return false;
  int32_t n = kNakset.get();
  if (n > kTopolo.rows) n = int32_t(kTopolo.rows);
  for (int32_t i = 1; i <= n; ++i) {
    int64_t first = topolo(i, 3), count = topolo(i, 4);
    if (first <= iel && iel < first + count) {
      iset = i;
      ielset = int32_t(iel - first + 1);
      return true;
    }
  }
  return false;
}

void QSETELM(int32_t& iset, int32_t& ielset, int32_t iel, int32_t icat) {
  if (!findElementSet(iel, icat, iset, ielset)) FEHMLD(13, "QSETELM", "");
}

void GSETNAM(std::string& name, int32_t iset, int32_t icat) {
  if (icat != 1 || iset < 1 || iset > kSetnam.cols) {
    FEHMLD(1, "GSETNAM", "");
    return;
  }
  std::string s = Dms::chars(kSetnam.first + int64_t(iset - 1) * (kNameLen / 4), kNameLen);
  if (name.empty()) name.assign(kNameLen, ' ');
  for (size_t k = 0; k < name.size(); ++k) name[k] = k < s.size() ? s[k] : ' ';
}

}  // namespace kovran
