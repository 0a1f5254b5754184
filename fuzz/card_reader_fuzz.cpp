// Card reader on a job-file text: cards read by LININT, INTLIN and LINRED, parsed again
// by LINPRF with other descriptors, and every field read back; the number conversions
// on raw slices of the input. The first byte chooses the descriptors and the calls.
#include <cmath>
#include <cstring>
#include <string_view>

#include "fuzz_support.h"
#include "messages/card_reader.h"

using namespace kovran;

namespace {

constexpr int kUnit = 95;

const char* const kDescriptors[] = {
    "",
    "a",
    "A78   ",
    "A0    ",
    "I5    ",
    "E10.0 ",
    "I5    I5    I5    E10.0 E10.0 ",
    "A0    I5    E10.0 A0    ",
    "E10.0 E10.0 E10.0 E10.0 E10.0 E10.0 E10.0 E10.0 ",
    "I5    I5    I5    I5    I5    I5    I5    I5    I5    I5    I5    I5    I5    I5    I5    I5    ",
    "A24   A24   I10   E20.0 ",
    "I     E     A     ",
    "I99   E99.0 A99   ",
    "A0    A0    A0    A0    ",
    "E10.0 E10.0 E10.0 E10.0 E10.0 E10.0 E10.0 E10.0 E10.0 E10.0 E10.0 E10.0 E10.0 E10.0 E10.0 E10.0 "
    "E10.0 E10.0 E10.0 E10.0 E10.0 E10.0 ",
    "I5    A0",
};
constexpr size_t kCount = sizeof kDescriptors / sizeof kDescriptors[0];

void readFields() {
  const InputCardState& s = cardState();
  volatile double sum = 0;
  for (int i = -1; i <= kCardFields + 1; ++i) {
    sum = sum + INTFLD(i, 7) + REAFLD(i, 0.5) + FLDGIV(i, 1) + FLDGIV(i, 2);
    if (i >= 1 && i <= kCardFields && s.realGiven[i] && !std::isfinite(s.realFields[i]))
      fuzz::finding("a given real field is not finite");
  }
  (void)s.text();
  (void)s.card();
}

void conversions(std::string_view text) {
  for (size_t at = 0; at < text.size() && at < 400; at += 10) {
    std::string_view field = text.substr(at, 10 + at % 7);
    int32_t iv;
    double rv;
    numtext::cardInteger(field, iv);
    if (numtext::cardReal(field, rv) && !std::isfinite(rv)) fuzz::finding("cardReal accepted a non-finite value");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::quietOutput();
  if (size < 1) return 0;
  const unsigned sel = data[0];
  conversions(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  if (!fuzz::openInput(kUnit, data + 1, size - 1)) return 0;
  REAINI(kUnit);
  cardState().lineCount[kUnit] = 0;
  test::stopStatusOf([&] {
    for (unsigned k = 0; k < 200; ++k) {
      const char* desc = kDescriptors[(sel + 3 * k) % kCount];
      int32_t ieof = 0, ierr = 0;
      switch ((sel / 16 + k) % 4) {
        case 0:
          INTLIN(ieof, desc);
          break;
        case 1:
          LINRED(ieof);
          if (ieof == 0)
            for (size_t d = 0; d < kCount; d += 1 + sel % 3) LINPRF(ierr, kDescriptors[d]);
          break;
        case 2:
          LININT(desc);  // ends with input error 1 at the end of the file
          break;
        default:
          LINRED(ieof);
          if (ieof == 0) LINPRS(desc);
          if (k % 8 == 7) LINCTX(7);
          break;
      }
      if (ieof != 0) return;
      readFields();
    }
  });
  rio::close(kUnit);
  return 0;
}
