// Volume loads of the elements in the increments.
#include "Driver/increment/volume_load.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Dafeld/data_fields.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/record_io.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"

namespace kovran {

using namespace kovran::var;

namespace {

constexpr arrays::IntArray kTypinf{arrays::arrayAt("ELEMTYP:TYPINF")};

}  // namespace

void VOLAUF() {
  FieldView<double> load = realField(rfld::DofVolumeLoad);
  const int64_t n = std::min<int64_t>(NSYSFR.get(), load.size());
  for (int64_t k = 1; k <= n; ++k) load(k) = 0.0;
  FieldView<double> a = realField(rfld::ElemVolumeLoadA), size = realField(rfld::ElemR8);
  FieldView<int32_t> nodes = intField(ifld::ElemNodes), first = intField(ifld::NodeDofStart);
  const int32_t blocks = std::min<int32_t>(NAKBLK.get(), int32_t(kTypinf.rows()));
  int32_t e = 0;
  for (int32_t b = 1; b <= blocks; ++b) {
    const int32_t m = kTypinf(b, 2), nn = kTypinf(b, 15);
    for (int32_t i = 1; i <= m; ++i) {
      ++e;
      if (nn <= 0) continue;
      double f[3];
      for (int c = 0; c < 3; ++c) f[c] = a(e, c + 1) * size(e, 1) / double(nn);
      for (int32_t j = 1; j <= nn; ++j) {
        const int32_t k = first(nodes(e, j));
        for (int c = 0; c < 3; ++c) load(k + 1 + c) += f[c];
      }
    }
  }
}

void VOLEND(int32_t inki, int32_t mode) {
  if (MOOVOL.get() != 1 || HIDVOL.get() == 0 || !(MAGICF.get() > 1.0)) return;
  if (mode == 1) {
    if (inki <= INKA.get()) return;
    const double now = GEAINK.get(), before = GEVINK.get();
    // Without a speed of the increment before there is no change to judge.
    const bool judged = before != 0.0;
    const double r = judged ? (now - before) / before : 0.0;
    std::string line = " INKI" + fmt::I(inki, 7) + ",  VOLUMENLAST" + fmt::F(100.0 - PTIMER.get(), 7, 2) +
                       "%,  GESCHWINDIGKEIT" + fmt::PE(now, 14, 6);
    if (judged) line += ",  TOLERANZ" + fmt::F(100.0 * r, 11, 2) + "%";
    rio::writeLine(kDebugUnit, line);
    if (IZEITS.get() > 0 && GZEIT.get() >= ZIEZEI.get()) return;
    if (judged && now < 10.0 * MAXVSB.get() && inki < INKE.get() && std::abs(r) <= 0.05) {
      IZEITS = 0;
      DZEIT = 0.001;
      INKE = inki + 1;
      const std::string msg = " DER INKREMENTBLOCK" + fmt::I(AKBLO.get(), 3) +
                              " WIRD BEENDET, DA DIE VOLUMENLAST VOLLSTAENDIG AUFGEBRACHT IST.";
      for (int32_t u : {kDebugUnit, kListing}) {
        rio::writeLine(u, "");
        rio::writeLine(u, msg);
      }
    }
  } else if (mode == 2 && HIDVOL.get() == 2) {
    MAGICF = 1.0;
    FieldView<double> a = realField(rfld::ElemVolumeLoadA), b = realField(rfld::ElemVolumeLoadB);
    std::span<double> to = a.span();
    std::span<const double> from = b.span();
    std::copy_n(from.begin(), std::min(to.size(), from.size()), to.begin());
    VOLAUF();
    rio::writeLine(kDebugUnit, " Correct Gravity Load.");
  }
}

}  // namespace kovran
