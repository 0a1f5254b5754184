// Record readers REAXYZ, REAINZ and REALST on a geometry-file text; the first byte
// chooses the readers and their sizes.
#include <cmath>

#include "fuzz_support.h"
#include "messages/card_reader.h"
#include "messages/record_readers.h"

using namespace kovran;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::quietOutput();
  if (size < 1) return 0;
  const unsigned sel = data[0];
  if (!fuzz::openInput(51, data + 1, size - 1)) return 0;
  REAINI(51);
  cardState().lineCount[51] = 0;
  // Nodes per type code: 44 codes of 2 to 20 nodes, chosen by the first byte.
  int32_t table[44];
  for (int i = 0; i < 44; ++i) table[i] = 2 + int((i * 7 + sel) % 19);
  test::stopStatusOf([&] {
    for (unsigned k = 0; k < 500; ++k) {
      int32_t n = 0, type = 0, a = 0, b = 0, nodes[24] = {}, list[16] = {};
      double xyz[6] = {};
      bool more = false;
      switch ((sel + k) % 3) {
        case 0:
          more = REAXYZ(n, xyz, int32_t(1 + (sel + k) % 6));
          for (double v : xyz)
            if (!std::isfinite(v)) fuzz::finding("REAXYZ gave a non-finite co-ordinate");
          break;
        case 1:
          more = REAINZ(n, type, nodes, int32_t(4 + sel % 21), table, 44);
          if (more && (type < 1 || type > 44)) fuzz::finding("REAINZ accepted a type outside the table");
          break;
        default:
          more = REALST(a, b, list, int32_t((sel + k) % 17));
          break;
      }
      if (!more) return;
    }
  });
  rio::close(51);
  return 0;
}
