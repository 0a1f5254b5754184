// Time-step control of a new increment (DZEIT in the variable store).
#include "Driver/increment/time_step.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Driver/increment/increment_end.h"
#include "Driver/increment/iteration_variables.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/record_io.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variables/restart.h"
#include "datamanagement/variables/beschnit_arrays.h"

namespace kovran {

using namespace kovran::var;

using namespace itv;

namespace {

constexpr arrays::IntArray kItsp{arrays::arrayAt("INCITER:ITSP")};
constexpr arrays::RealArray kZesp{arrays::arrayAt("INCITER:ZESP")};
using var::BESCH;
using var::BESEND;
using var::BESINK;
using var::BESZE;

int32_t operations() { return std::min<int64_t>(NAKBES.get(), BESCH.rows()); }

std::string historyLine(const char* what, double step, int32_t count) {
  const double rate = step != 0.0 ? count / step : 0.0;
  return std::string(" DZEIT, ") + what + "/DZEIT, " + what + " " + fmt::PE(step, 13, 6) + fmt::PE(rate, 13, 6) +
         "  " + fmt::I(count, 6);
}

}  // namespace

void ZEITST(bool& neu, bool& blkend) {
  TraceScope trace("ZEITST");
  const int32_t inki = INKI.get();
  if (inki == INKA.get()) LEINML = true;
  ITBKSF = 0;
  ITEIKF = 0;
  ITEISF = 0;
  if (IZEITS.get() != 0 || IFKC.get() > 0) LSRETT(1);
  neu = false;
  blkend = inki == INKE.get();
  if (IZEITS.get() == 0 || (inki == INKA.get() && ZEIFLA.get() == 0)) return;
  if (IZEITS.get() == 1) ZEITIT();
  if (IZEITS.get() == 2) ZEITPO();
  if (JRZTIM.get() == 1 && LEINML.get()) ZEITRZ();

  const double dzeit = DZEIT.get();
  double s = dzeit;
  // Without a previous step there is no displacement rate to scale: no correction.
  if (IZEITS.get() == 1 && inki >= 2 && DZEITA.get() != 0.0) {
    const double r = MRXINK.get() * dzeit / DZEITA.get();
    if (r > MAXVSB.get() && r > 0.01) s = std::max(MINZEI.get(), std::min(dzeit, MAXVSB.get() * dzeit / r));
  }
  const double rest = ZIEZEI.get() - GZEIT.get();
  if (GZEIT.get() + s >= ZIEZEI.get() - MINZEI.get() * EPS3.get()) {
    DZEIT = rest;
    blkend = true;
  } else {
    DZEIT = std::min(s, 0.6 * rest);
  }
  neu = true;
}

void ZEITIT() {
  const double dzeit = DZEIT.get(), fak = FAKZEI.get();
  const int32_t it1 = ITEI1.get(), itk = ITEIK.get();
  bool grow, shrink;
  if (MOOKO.get() == 0) {
    grow = it1 <= USIZEI.get();
    shrink = it1 >= OSIZEI.get();
  } else {
    grow = it1 <= USIZEI.get() && itk <= USAZEI.get();
    shrink = it1 >= OSIZEI.get() || itk >= OSAZEI.get();
  }
  if (grow)
    DZEIT = std::min(dzeit * fak, MAXZEI.get());
  else if (shrink && fak != 0.0)
    DZEIT = std::max(dzeit / fak, MINZEI.get());
}

void ZEITPO() {
  const int32_t len = std::min<int64_t>(USIZEI.get(), kZesp.rows());
  for (int32_t k = len; k >= 2; --k) {
    kZesp.set(k, kZesp.get(k - 1));
    for (int c = 1; c <= 3; ++c) kItsp(k, c) = kItsp(k - 1, c);
  }
  const double dzeit = DZEIT.get();
  kZesp.set(1, dzeit);
  kItsp(1, 1) = ITEI1.get();
  kItsp(1, 2) = ITEIS.get();
  kItsp(1, 3) = ITEIK.get();
  rio::writeLine(kDebugUnit, historyLine("ITEI1", dzeit, ITEI1.get()));
  rio::writeLine(kDebugUnit, historyLine("ITEIS", dzeit, ITEIS.get()));
  rio::writeLine(kDebugUnit, historyLine("ITEIK", dzeit, ITEIK.get()));

  double s0 = 0, s1 = 0, s2 = 0, s3 = 0, s4 = 0, sy = 0, sxy = 0, sx2y = 0;
  for (int32_t k = 1; k <= len; ++k) {
    if (kItsp(k, 1) == 0) continue;
    const double x = kZesp.get(k);
    if (x == 0.0) continue;  // no rate without a step
    const double y = (kItsp(k, 1) + kItsp(k, 3)) / x;
    s0 += 1;
    s1 += x;
    s2 += x * x;
    s3 += x * x * x;
    s4 += x * x * x * x;
    sy += y;
    sxy += x * y;
    sx2y += x * x * y;
  }
  // Normal equations of y = a x^2 + b x + c, solved for a and b by Cramer's rule.
  auto det3 = [](double a11, double a12, double a13, double a21, double a22, double a23, double a31, double a32,
                 double a33) {
    return a11 * (a22 * a33 - a23 * a32) - a12 * (a21 * a33 - a23 * a31) + a13 * (a21 * a32 - a22 * a31);
  };
  const double d = det3(s4, s3, s2, s3, s2, s1, s2, s1, s0);
  const double epsds = EPSDS.get();
  double a = 0.0, b = 0.0;
  if (d > epsds * epsds) {
    a = det3(sx2y, s3, s2, sxy, s2, s1, sy, s1, s0) / d;
    b = det3(s4, sx2y, s2, s3, sxy, s1, s2, sy, s0) / d;
  }
  double next;
  if (a > epsds) {
    const double xs = -b / (2.0 * a);
    next = std::max(dzeit / 1.5, std::min(dzeit * 1.5, xs));
  } else if (s0 * sxy - s1 * sy > 0.0) {
    next = dzeit / 1.1;
  } else {
    next = dzeit * 1.1;
  }
  const double newest = kZesp.get(1);
  // Exhausted contact iterations cap the growth; without contact the one pass of the
  // contact loop is no exhausted limit.
  if (MOOKO.get() != 0 && ITEIK.get() == MAXITK.get()) next = std::min(next, newest);
  const double mn = MINZEI.get(), mx = MAXZEI.get();
  if (next > mx)
    DZEIT = newest == mx ? std::max(mn, mx / 1.1) : mx;
  else if (next < mn)
    DZEIT = newest == mn ? std::min(mx, mn * 1.1) : mn;
  else
    DZEIT = next;
}

void ZEITRZ() {
  const double zie = ZIEZEI.get(), gza = GZEITA.get(), dz = DZEIT.get();
  const double mn = MINZEI.get(), mx = MAXZEI.get();
  if (std::fabs(zie - gza) < 1e-6 || std::fabs(dz) < 1e-5 || std::fabs(mx - mn) < 1e-5) return;
  // A block whose whole time went to closing the tools has no progress measure.
  const double span = zie - gza - INBZEI.get();
  if (span == 0.0) return;
  const double p = (GZEIT.get() - gza - INBZEI.get()) / span;
  const double rest = zie - GZEIT.get();
  if (!((p > 0.95 && rest < 5.0) || rest / dz < 2.6)) return;
  if (!(dz / 3.0 > mn)) return;
  DZEIT = dz / 3.0;
  FAKZEI = std::min(FAKZEI.get(), 1.2);
  MAXZEI = std::max(mn + 0.05, mx / 6.0) + (mx / 3.0) * (dz - mn) / (mx - mn);
  std::string l = " NEUER ZEITSCHRITT";
  l.resize(57, ' ');
  rio::writeLine(kListing, "");
  rio::writeLine(kListing, l + ": " + fmt::PE(DZEIT.get(), 13, 6));
  LEINML = false;
}

void BESZTS() {
  const double g = GZEIT.get(), dz = DZEIT.get(), eps = EPSDS.get(), zie = ZIEZEI.get();
  double smallest = 1e20;
  for (int32_t i = 1; i <= operations(); ++i) {
    if (BESCH(i) == 0) continue;
    const double t = BESEND(i) != 0 ? BESZE.get(i) : zie - BESZE.get(i);
    if (g + eps <= t && t <= g + eps + dz) smallest = std::min(smallest, t);
  }
  if (!(smallest < 1e19)) return;
  const double s = smallest - g - 10.0 * eps;
  if (std::fabs(s - dz) > 1000.0 * eps && s > MINZEI.get()) {
    DZEIT = s;
    rio::writeLine(kListing, "");
    rio::writeLine(kListing, " ZEITSCHRITT WIRD INFOLGE BESCHNITT MODIFIZIERT.");
  }
}

int32_t BESFAL(int32_t j) {
  if (BESCH(j) == 0) return 0;
  const double g = GZEIT.get(), dz = DZEIT.get(), eps = EPSDS.get(), zie = ZIEZEI.get();
  const int32_t inki = INKI.get(), inke = INKE.get();
  const double t = BESZE.get(j);
  if (BESEND(j) != 0) return BESINK(j) == inki || (g + eps <= t && t <= dz + g + eps) ? 1 : 0;
  const bool end = IZEITS.get() >= 1 && g + dz >= zie;
  return BESINK(j) == inke - inki + 1 || (g + eps <= zie - t && zie - t <= dz + g + eps) ||
                 (end && BESINK(j) == 1)
             ? 2
             : 0;
}

void BESFAE(bool& due) {
  due = false;
  for (int32_t i = 1; i <= operations() && !due; ++i) due = BESFAL(i) != 0;
}

}  // namespace kovran
