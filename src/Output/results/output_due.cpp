// Output-due test: an increment interval, a time interval (with a finer one in a window
// before the block end for the packed keys) and a switch for the block end per key.
#include <cmath>

#include "Output/results/output_due.h"
#include "datamanagement/variable_tables.h"

namespace kovran {

namespace {

constexpr IntVar INKI = vars::intVar("INCITER:INKI");
constexpr IntVar INKE = vars::intVar("INCITER:INKE");
constexpr IntVar IZEITS = vars::intVar("INCITER:IZEITS");
constexpr RealVar GZEIT = vars::realVar("INCITER:GZEIT");
constexpr RealVar DZEIT = vars::realVar("INCITER:DZEIT");
constexpr RealVar ZIEZEI = vars::realVar("INCITER:ZIEZEI");
constexpr RealVar EPSDS = vars::realVar("MACHZAHL:EPSDS");
constexpr LogVar BESFLA = vars::logVar("BESCHNIT:BESFLA");

constexpr LogVar KNOAUS = vars::logVar("SETINFO:KNOAUS");
constexpr IntVar INKKAU = vars::intVar("SETINFO:INKKAU");
constexpr RealVar RNKKAU = vars::realVar("SETINFO:RNKKAU");
constexpr IntVar FNKKAU = vars::intVar("SETINFO:FNKKAU");
constexpr LogVar ELEAUS = vars::logVar("SETINFO:ELEAUS");
constexpr IntVar INKEAU = vars::intVar("SETINFO:INKEAU");
constexpr RealVar RNKEAU = vars::realVar("SETINFO:RNKEAU");
constexpr IntVar FNKEAU = vars::intVar("SETINFO:FNKEAU");
constexpr IntVar INKREZ = vars::intVar("REZONING:INKREZ");
constexpr RealVar RNKREZ = vars::realVar("REZONING:RNKREZ");
constexpr RealVar FNKREZ = vars::realVar("REZONING:FNKREZ");
constexpr IntVar NINKPO = vars::intVar("DATPOST:NINKPO");
constexpr RealVar RINKPO = vars::realVar("DATPOST:RINKPO");
constexpr RealVar FINKPO = vars::realVar("DATPOST:FINKPO");
constexpr IntVar NINKAK = vars::intVar("DATPOST:NINKAK");
constexpr RealVar RINKAK = vars::realVar("DATPOST:RINKAK");
constexpr RealVar FINKAK = vars::realVar("DATPOST:FINKAK");
constexpr IntVar NBCKRS = vars::intVar("RESTART:NBCKRS");
constexpr IntVar NINKRB = vars::intVar("RESTART:NINKRB");
constexpr RealVar RINKRB = vars::realVar("RESTART:RINKRB");
constexpr IntVar FINKRB = vars::intVar("RESTART:FINKRB");
constexpr IntVar NINKRE = vars::intVar("RESTART:NINKRE");
constexpr RealVar RINKRE = vars::realVar("RESTART:RINKRE");
constexpr IntVar FINKRE = vars::intVar("RESTART:FINKRE");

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
