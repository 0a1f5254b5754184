// Output-due test: an increment interval, a time interval (with a finer one in a window
// before the block end for the packed keys) and a switch for the block end per key.
#include <cmath>

#include "Output/results/output_due.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/beschnit.h"
#include "datamanagement/variables/datpost.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/machzahl.h"
#include "datamanagement/variables/restart.h"
#include "datamanagement/variables/rezoning.h"
#include "datamanagement/variables/setinfo.h"

namespace kovran {

using namespace kovran::var;

namespace {

// Window W (process time before the block end) and finer interval I of a packed real,
// both taken through single precision.
struct Packed {
  int32_t window = 0, interval = 0;
};
Packed unpack(double f, int32_t factor) {
  float s = static_cast<float>(f);
  float whole = std::trunc(s);
  Packed p;
  p.window = static_cast<int32_t>(whole) % 100;
  p.interval = static_cast<int32_t>(std::trunc((s - whole) * static_cast<float>(factor) + 0.001f));
  return p;
}

}  // namespace

bool AUSFAE(std::string_view key, int32_t mode) {
  std::string_view k = key.substr(0, 4);
  int32_t n = 0;
  double t = 0.0, e = 0.0;
  const double toEnd = ZIEZEI.get() - GZEIT.get();
  if (k == "NODE") {
    if (!KNOAUS.get()) return false;
    n = INKKAU.get();
    t = RNKKAU.get();
    e = FNKKAU.get();
  } else if (k == "ELEM") {
    if (!ELEAUS.get()) return false;
    n = INKEAU.get();
    t = RNKEAU.get();
    e = FNKEAU.get();
  } else if (k == "INKR") {
    n = INKREZ.get();
    t = RNKREZ.get();
    Packed p = unpack(FNKREZ.get(), 10);
    if (p.interval != 0 && p.window >= toEnd) t = p.interval;
  } else if (k == "FORT" || k == "AKTU") {
    const bool fort = k == "FORT";
    const double f = fort ? FINKPO.get() : FINKAK.get();
    if (mode == 1 && f > 0.0 && BESFLA.get()) return true;
    n = fort ? NINKPO.get() : NINKAK.get();
    t = fort ? RINKPO.get() : RINKAK.get();
    e = f;
    Packed p = unpack(f, 100);
    if (p.window >= toEnd && (fort ? p.interval != 0 : p.interval > 0)) t = p.interval;
  } else if (k == "BACK") {
    if (NBCKRS.get() == 0) return false;
    n = NINKRB.get();
    t = RINKRB.get();
    e = mode == 0 ? 0 : FINKRB.get();
  } else if (k == "USER") {
    n = NINKRE.get();
    t = RINKRE.get();
    e = FINKRE.get();
  } else {
    return false;
  }

  const int32_t inki = INKI.get();
  if (n > 0 && inki % n == 0) return true;
  if (t > 0.0) {
    const double g = GZEIT.get() + EPSDS.get();
    if (std::trunc((g - DZEIT.get()) / t) != std::trunc(g / t)) return true;
  }
  if (std::trunc(e) != 0.0 &&
      (inki >= INKE.get() || (IZEITS.get() > 0 && GZEIT.get() >= ZIEZEI.get())))
    return true;
  return false;
}

}  // namespace kovran
