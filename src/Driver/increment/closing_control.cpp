// Closing control of closing tools: the closing pass, the time step, and the stop,
// force-control switch and substitute load of the closed tools.
#include "Driver/increment/closing_control.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Dafeld/data_fields.h"
#include "Driver/contact/contact_listing.h"
#include "Driver/contact/initial_motion.h"
#include "Driver/increment/closing_path.h"
#include "Driver/increment/increment_iterations.h"
#include "Model/tools/tool_kinematics.h"
#include "Model/tools/tool_tables.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/run_state.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/globals.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/machzahl.h"
#include "datamanagement/variables/membran.h"
#include "datamanagement/variables/rezoning.h"
#include "datamanagement/variables/setinfo.h"
#include "datamanagement/variables/werkzeug.h"
#include "messages/error_catalogue.h"

namespace kovran::contact {

using namespace kovran::var;
using namespace kovran::tools;

namespace {

FeedIteration feedHook;

void stopTool(int32_t k) {
  for (int32_t c = 1; c <= 3; ++c) VSTAR.set(k, c, 0.0);
}

// The entries of K's coupling list (columns 2 .. count + 1, at most five).
int32_t entries(int32_t k) { return std::clamp(int32_t(CUPLED(k, 1)), 0, kCouplingColumns - 1); }

void stopSlaves(int32_t k) {
  for (int32_t c = 2; c <= entries(k) + 1; ++c)
    if (CUPLED(k, c) > 0 && CUPLED(k, c) <= kMaxTools) stopTool(CUPLED(k, c));
}

bool switchKind(int32_t b) { return tools::kind::switchToLoad(b); }
bool loadKind(int32_t b) { return tools::kind::closingLoad(b); }

void listClosed(int32_t k, bool substitute) {
  listing("");
  listing(" WERKZEUG " + shortName(k) + " IST GESCHLOSSEN.");
  listing(substitute ? " GESCHWINDIGKEIT WIRD AUF NULL GESETZT. ERSATZLAST WIRD AUFGEBRACHT."
                     : " GESCHWINDIGKEIT WIRD AUF NULL GESETZT.");
}

// A switched or loaded tool leaves its coupling: it follows its masters as their slave,
// its own slaves stop.
void leaveCoupling(int32_t k) {
  for (int32_t c = 2; c <= entries(k) + 1; ++c) {
    const int32_t e = CUPLED(k, c);
    if (e < 0 && -e <= kMaxTools) appendCoupling(-e, k);
    if (e > 0 && e <= kMaxTools) stopTool(e);
  }
  CUPLED(k, 1) = 0;
  CUPLED(k, 2) = 0;
}

void resetRelease() {
  if (!LREFIN.get()) return;
  MAKLOS = 1.0;
  MAKKRI = 0.05;
  NAKLOS = MAKLOS.get();
  NAKKRI = MAKKRI.get();
}

void countIterations() {
  ITEIKP = ITEIKP.get() + ITEIK.get();
  ITEIKS = ITEIKS.get() + ITEIK.get();
  ITEIK = 0;
  KRITEK = false;
}

// The set-up of the time-step control at the first pass that closes nothing.
void timeStepSetup(double tmax, int32_t last) {
  const double t = MBDICK.get();
  std::string extra;
  if (MEMBRN.get() == 1 && MEMTYP.get() == 1) {
    DZEIT = 0.25, MINZEI = 0.01, MAXZEI = tmax > 100.0 ? 3.0 : 2.0, FAKZEI = 1.5, MAXVSB = 4.5;
    USIZEI = 12, OSIZEI = 16, USAZEI = 9, OSAZEI = 10;
    extra = " ZEITSCHRITT-STEUERUNG FUER ENTKOPPELTE MEMBRANE";
  } else if (MEMTYP.get() == 0) {
    DZEIT = 0.25, MINZEI = 0.01, MAXZEI = 3.0, FAKZEI = 1.5, MAXVSB = 2.0;
    USIZEI = 10, OSIZEI = 14, USAZEI = 9, OSAZEI = 10;
    extra = " ZEITSCHRITT-STEUERUNG FUER GEKOPPELTE MEMBRANE";
  } else {
    DZEIT = 0.1 * t, MINZEI = 0.01 * t, MAXZEI = std::min(t, 0.2 * tmax), FAKZEI = 1.5, MAXVSB = 10.0;
    USIZEI = 6, OSIZEI = 15, USAZEI = MAXITK.get() - 1, OSAZEI = MAXITK.get();
  }
  IZEITS = 1;
  listing("");
  listing("");
  if (!extra.empty()) {
    listing("");
    listing(extra);
  }
  listing("");
  listing(" WERKZEUG " + shortName(last) + " WIRD WEGGESTEUERT KONTROLLIERT.");
  listing("");
  listing(" ES WIRD EINE ZEITSCHRITTSTEUERUNG MIT FOLGENDEN PARAMETERN VERWENDET :");
  listing(" DZEIT  = " + fmt::PE(DZEIT.get(), 13, 6) + " MINZEI = " + fmt::PE(MINZEI.get(), 13, 6) +
          " MAXZEI = " + fmt::PE(MAXZEI.get(), 13, 6));
  listing(" FAKZEI = " + fmt::PE(FAKZEI.get(), 13, 6) + " MAXVSB = " + fmt::PE(MAXVSB.get(), 13, 6));
  listing(" USIZEI = " + fmt::I(USIZEI.get(), 3) + std::string(10, ' ') +
          " OSIZEI = " + fmt::I(OSIZEI.get(), 3));
  listing(" USAZEI = " + fmt::I(USAZEI.get(), 3) + std::string(10, ' ') +
          " OSAZEI = " + fmt::I(OSAZEI.get(), 3));
  listing("");
}

// The work fields of one NIEABS call, released in the reverse order.
class ClosingFields {
 public:
  ClosingFields()
      : rows_(std::max(NAOKN.get(), 1)),
        nearest_('I', 9, rows_, 2),
        partner_('I', 10, rows_, 1),
        points_('R', 8, rows_, 4),
        planes_('R', 9, rows_, 4),
        pairing_('R', 10, rows_, 4) {
    const int32_t nakkn = std::max(NAKKN.get(), 1);
    if (tempIntField(tfld::FieldD6).size() < rows_) TDAFL(0, tfld::FieldD6, rows_, 1);
    if (tempRealField(tfld::ElemD16).size() < 2 * int64_t(nakkn)) TDAFL(0, tfld::ElemD16, nakkn, 2);
  }
  ClosingWork work() const {
    ClosingWork w;
    w.order = tempIntField(tfld::FieldD6).span().data();
    w.partner = partner_.view<int32_t>().span().data();
    w.nearest = nearest_.view<int32_t>().span().data();
    w.toolSide = tempRealField(tfld::ElemD16).span().data();
    w.opposite = w.toolSide + std::max(NAKKN.get(), 1);
    w.points = points_.view<double>().span().data();
    w.planes = planes_.view<double>().span().data();
    w.pairing = pairing_.view<double>().span().data();
    return w;
  }

 private:
  int32_t rows_;
  ScratchField nearest_, partner_, points_, planes_, pairing_;
};

}  // namespace

ClosingControl& closingControl() { return runState().closing; }

void setFeedIteration(FeedIteration f) { feedHook = std::move(f); }

void KRASTB(double& feed, double& tol) {
  if (!feedHook) notInThisBuild("KRASTB", "force-controlled tools (IFKA not 0)");
  feedHook(feed, tol);
}

bool appendCoupling(int32_t master, int32_t slave) {
  const int32_t n = std::max(int32_t(CUPLED(master, 1)), 0);
  if (n >= kCouplingColumns - 1) {
    listing("");
    listing(" WARNUNG: DIE KOPPLUNGSLISTE VON WERKZEUG " + shortName(master) + " IST VOLL,");
    listing(" WERKZEUG " + shortName(slave) + " WIRD NICHT ANGEKOPPELT.");
    return false;
  }
  CUPLED(master, 1) = n + 1;
  CUPLED(master, n + 2) = slave;
  for (int32_t c = 1; c <= 3; ++c) FSLAVE.set(slave, c, 1.0);
  return true;
}

void substituteLoadFields() {
  const int32_t nakkn = NAKKN.get();
  if (IFKB.get() <= 0 || realField(rfld::NodeR68).rows() >= nakkn) return;
  RDAFL(0, rfld::NodeR68, nakkn, 1);
  IDAFL(2, ifld::NodeI69, nakkn, 1);
  for (double& v : realField(rfld::NodeR68).span()) v = 0.0;
  for (int32_t& v : intField(ifld::NodeI69).span()) v = 0;
}

void MINZ90(double& t90, double& tcl) {
  t90 = 1e30, tcl = -1e30;
  for (int32_t k = 1; k <= toolsInUse(); ++k)
    if (kind::closing(BSTAR(k)) && ZEI90.get(k) < t90) t90 = ZEI90.get(k), tcl = ZEICL.get(k);
}

void SCHVSB(double c, int32_t k) {
  auto move = [](int32_t t, const double d[3]) {
    WKZVSB(t, d[0], d[1], d[2]);
    for (int32_t i = 1; i <= 3; ++i) {
      WSTAR.set(t, i, d[i - 1]);
      WSTAR.set(t, i + 3, WSTAR.get(t, i + 3) + d[i - 1]);
    }
    MAXV = std::max(MAXV.get(), std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]));
  };
  const double d[3] = {c * VSTAR.get(k, 1), c * VSTAR.get(k, 2), c * VSTAR.get(k, 3)};
  move(k, d);
  for (int32_t col = 2; col <= entries(k) + 1; ++col) {
    const int32_t e = CUPLED(k, col);
    if (e <= 0 || e > kMaxTools) continue;
    if (NHLFLA.get() > 1 && kind::totalLoad(BSTAR(e))) continue;
    const double de[3] = {d[0] * FSLAVE.get(e, 1), d[1] * FSLAVE.get(e, 2), d[2] * FSLAVE.get(e, 3)};
    move(e, de);
  }
}

void KOPANH(int32_t k) {
  for (int32_t c = 2; c <= entries(k) + 1; ++c)
    if (CUPLED(k, c) < 0 && -CUPLED(k, c) <= kMaxTools) appendCoupling(-CUPLED(k, c), k);
}

void SCHMRK() {
  for (int32_t k = 1; k <= toolsInUse(); ++k) {
    const int32_t b = BSTAR(k);
    if (SSTAR(k) != 0 || !kind::closing(b)) continue;
    if (ZEICL.get(k) - GZEIT.get() > DZEIT.get() + MINZEI.get()) continue;
    SSTAR(k) = 1;
    if (b == 3) STAFLA = true;
    if (switchKind(b)) SWIFLA = true;
    if (loadKind(b)) MEMFLA = true;
  }
}

void SCHLWG(bool first) {
  int32_t j = 0, h = 0, i = 0, last = 0;
  double tmax = -1e30, tmin = 1e30;
  bool closed = false;
  const double t = MBDICK.get(), epsds = EPSDS.get();
  const bool firstIncrement = INKI.get() == INKA.get();
  for (int32_t k = 1; k <= toolsInUse(); ++k) {
    const int32_t b = BSTAR(k);
    if (b == 0) {
      for (int32_t c = 1; c <= 3; ++c)
        if (std::abs(VSTAR.get(k, c)) > epsds) {
          ++i;
          break;
        }
      continue;
    }
    if (!kind::closing(b)) continue;
    ++j;
    if (b == 3) ++h;
    last = k;
    const double v = toolSpeed(k);
    // The direction of motion, and the closing time of kind 3, come from the velocity.
    if (!(v > 0.0)) errorStop(119, "SCHLWG", shortName(k));
    ToolClosingStats stats;
    double c;
    {
      ClosingFields fields;
      c = NIEABS(ToolGeometry::current(false), k, fields.work(), stats);
    }
    const double p = PSPACE.get(k);
    bool now = false;
    if (b == 3) {
      const double d = MKMITF.get() ? c - t : c;
      const double r = p >= 0.0 ? 0.01 * p * t : (MKMITF.get() ? 0.1 * t : 0.2 * t);
      c = (d - r) / v;
      if (c < epsds) {
        now = true;
        listClosed(k, false);
        if (c > 0.0) SCHVSB(c, k);
        BSTAR(k) = 0, SSTAR(k) = -1, TSTAR(k) = 0;
        IFKC = IFKC.get() - 1;
      }
    } else if (switchKind(b)) {
      // With mid-surface contact the gap through a closed sheet is its thickness, as for
      // the other kinds: without taking it off, the tool was driven one thickness into
      // the sheet before it switched to its load.
      if (MKMITF.get()) c -= t;
      c -= p > 0.0 ? 0.01 * p * t : 0.0;
      const double limit = firstIncrement ? std::max(MINZEI.get(), epsds) : epsds;
      if (c < limit) {
        now = true;
        listClosed(k, false);
        if (c > 0.0) SCHVSB(c, k);
        KOPANH(k);
        SSTAR(k) = 1;
        SWIFLA = true;
      }
    } else {
      const double d = MKMITF.get() ? c - t : c;
      c = d - (p < 0.0 ? 0.1 * t : 0.01 * p * t);
      const double limit = firstIncrement ? DZEIT.get() : 0.0;
      if (c < limit) {
        now = true;
        listClosed(k, true);
        if (c != 0.0) SCHVSB(c, k);
        KOPANH(k);
        SSTAR(k) = -1, TSTAR(k) = 2, BSTAR(k) = b - 3;
        IFKC = IFKC.get() - 1, IFKE = IFKE.get() - 1, IFKB = IFKB.get() + 1;
        NHFLAG = 0;
      }
    }
    if (now) {
      closed = true;
      stopTool(k);
      stopSlaves(k);
      CUPLED(k, 1) = 0;
      CUPLED(k, 2) = 0;
      if (stats.node > 0) listing(vectorLine(" ERMITTELT AM KNOTEN : ", stats.at));
      continue;
    }
    const int32_t m = CUPLED(k, 2);
    double f = 1.0, time = c;
    if (m < 0 && -m <= kMaxTools) {
      double dot = 0.0;
      for (int32_t a = 1; a <= 3; ++a) dot += VSTAR.get(-m, a) * VSTAR.get(k, a);
      // A followed tool that does not move along K leaves K on its own path.
      if (std::abs(dot) > 0.0) f = std::abs(dot), time = c / f;
    }
    tmax = std::max(tmax, time), tmin = std::min(tmin, time);
    CLWEG.set(k, c);
    ZEICL.set(k, GZEIT.get() + time);
    if (first) ZEI90.set(k, GZEIT.get() + 0.9 * time);
    STREU.set(k, stats.scatter);
    listing("");
    listing(atColumn58(" DER MINIMALE SCHLIESSWEG DES WERKZEUGES " + shortName(k)) + fmt::PE(c, 13, 6));
    listing(atColumn58(" DER MITTLERE SCHLIESSWEG DES WERKZEUGES ") + fmt::PE(stats.mean, 13, 6));
    listing(atColumn58(" DIE ENTSPRECHENDE STREUUNG BETRAEGT     ") + fmt::PE(stats.scatter, 13, 6));
    if (stats.node > 0) listing(vectorLine(" ERMITTELT AM KNOTEN : ", stats.at));
    const double cv[3] = {c * VSTAR.get(k, 1), c * VSTAR.get(k, 2), c * VSTAR.get(k, 3)};
    if (cv[0] != 0.0 || cv[1] != 0.0) listing(vectorLine(" SCHLIESSVEKTOR :", cv));
    if (std::abs(f - 1.0) > 1e-4) {
      const double fv[3] = {time * VSTAR.get(-m, 1), time * VSTAR.get(-m, 2), time * VSTAR.get(-m, 3)};
      listing("");
      listing(vectorLine(" SCHLIESSVEKTOR VOM " + shortName(-m), fv));
    }
  }

  if (NHLFLA.get() == 4) NHLFLA = 2;
  if (NHLFLA.get() == 3) NHLFLA = 1;
  if (closed) NHLFLA = std::min(NHLFLA.get(), 1);
  if (j > 0) {
    if (!closed && IZEITS.get() == 0) timeStepSetup(tmax, last);
    const bool later = INKI.get() > INKA.get();
    const double g = GZEIT.get(), floor = EPS3.get() * MINZEI.get();
    double m = 0.0;
    bool ended = false;
    if (NHLFLA.get() > 0 && i > 0 && h == 0) {
      m = NHLFLA.get() == 1 ? ZIEZEI.get() : g + tmin;
      if (NHLFLA.get() != 1 && later) m = std::min(m, ZIEZEI.get());
    } else if (tmin > tmax) {
      for (int32_t k = 1; k <= toolsInUse(); ++k) stopTool(k);
      IZEITS = 0;
      INKE = INKI.get();
      DZEIT = 1.0;
      ended = true;
    } else {
      m = g + tmax;
      if (later) m = std::min(m, ZIEZEI.get());
      ZIEZEI = g + tmax;
    }
    if (!ended && !(m > g)) {
      // No target ahead (a block of constant steps has no end time of its own, and a
      // tool that closed at once set none): the step stays the block's, never a step
      // back in time.
      SCHMRK();
    } else if (!ended) {
      if (g + DZEIT.get() >= m - floor) {
        DZEIT = NHLFLA.get() <= 1 ? ZIEZEI.get() - g : m - g;
        SCHMRK();
      } else if (j <= 1) {
        const double u = m - g;
        if (0.1 * DZEIT.get() >= u - DZEIT.get()) {
          DZEIT = u;
          SCHMRK();
        }
      } else {
        double m2 = g + tmin;
        if (later) m2 = std::min(m2, ZIEZEI.get());
        if (g + DZEIT.get() >= m2 - floor) DZEIT = m2 - g;
        SCHMRK();
        if (IFKD.get() == 0 && IFKE.get() == 0) FKWKLM = true;
      }
    }
  }
  if (SWIFLA.get()) FKWKLM = false;
  substituteLoadFields();
}

void STOPWK() {
  for (int32_t k = 1; k <= toolsInUse(); ++k) {
    if (SSTAR(k) <= 0 || BSTAR(k) != 3) continue;
    listClosed(k, false);
    IFKC = IFKC.get() - 1;
    stopTool(k);
    SSTAR(k) = 0;
    BSTAR(k) = 0;
    stopSlaves(k);
  }
}

void LASTNV(bool& ready) {
  ready = false;
  for (int32_t k = 1; k <= toolsInUse(); ++k) {
    if (SSTAR(k) <= 0 || !switchKind(BSTAR(k))) continue;
    listing("");
    listing(" DIE LAST FUER WERKZEUG " + shortName(k) + " IST NOCH NICHT VOLLSTAENDIG AUFGEBRACHT.");
    listing(" ES WIRD NOCH EINE KONTAKT ITERATION DURCHGEFUEHRT.");
    ready = true;
  }
  if (!ready) return;
  countIterations();
  FKWKLM = true;
}

void KRAUMS(bool& ready) {
  const double t = MBDICK.get();
  const int32_t attempt = std::max(incrementAttempt(), 0);
  int32_t pending = 0, switched = 0;
  for (int32_t k = 1; k <= toolsInUse(); ++k) {
    if (SSTAR(k) <= 0 || !switchKind(BSTAR(k))) continue;
    double tol = std::min(std::max(0.1 * t * STREU.get(k), 0.01 * t * std::pow(0.1, attempt)), 0.05 * t);
    if (WEFOB.get(k) == -WEFOC.get(k)) tol *= 0.5;
    TSTAR(k) = 1;
    double feed = 0.0;
    KRASTB(feed, tol);
    if (ISTOP.get()) return;
    WEFOC.set(k, WEFOB.get(k));
    WEFOB.set(k, feed);
    if (tol > std::abs(feed)) {
      listing("");
      listing(" WERKZEUG " + shortName(k) + " WIRD AUF KRAFTSTEUERUNG UMGESCHALTET.");
      listing(" ES WIRD NOCH EINE KONTAKT ITERATION DURCHGEFUEHRT.");
      listing("");
      SSTAR(k) = 0;
      BSTAR(k) = BSTAR(k) - 3;
      IFKC = IFKC.get() - 1, IFKD = IFKD.get() - 1, IFKA = IFKA.get() + 1;
      if (IFKC.get() > 0) stopTool(k);
      leaveCoupling(k);
      ++switched;
    } else {
      TSTAR(k) = 0;
      ++pending;
    }
  }
  if (pending == 0) ready = true;
  if (switched == 0) return;
  countIterations();
  if (IFKD.get() == 0 && NHLFLA.get() > 0) {
    if (KONMAX.get() < 0.0) KONMAX = 1.0;
    resetRelease();
    if (NHLFLA.get() > 1) NHLFLA = 1;
  }
}

void ERSLST() {
  int32_t handled = 0;
  for (int32_t k = 1; k <= toolsInUse(); ++k) {
    if (SSTAR(k) <= 0 || !loadKind(BSTAR(k))) continue;
    listing("");
    listing(" WERKZEUG " + shortName(k) + " IST GESCHLOSSEN. ERSATZLAST WIRD AUFGEBRACHT.");
    IFKC = IFKC.get() - 1;
    SSTAR(k) = 0, TSTAR(k) = 2, BSTAR(k) = BSTAR(k) - 3;
    IFKE = IFKE.get() - 1, IFKB = IFKB.get() + 1;
    if (IFKC.get() > 0) stopTool(k);
    leaveCoupling(k);
    ++handled;
  }
  if (handled > 0) {
    NHFLAG = 0;
    if (IFKE.get() == 0 && NHLFLA.get() > 0) {
      resetRelease();
      if (NHLFLA.get() > 1) NHLFLA = 1;
    }
  }
  substituteLoadFields();
}

void SCHLST(int32_t mode) {
  ClosingControl& s = closingControl();
  if (mode == 1) {
    s.switchReady = false;
    SWIFLA = false, MEMFLA = false, STAFLA = false;
    if (IFKC.get() == 0) return;
    for (int32_t k = 1; k <= kMaxTools; ++k) {
      SSTAR(k) = 0;
      WEFOB.set(k, 1e10);
      WEFOC.set(k, 0.0);
    }
    bool first = false;
    if (IFKCFL.get()) {
      first = true;
      for (int32_t k = 1; k <= kMaxTools; ++k) CLWEG.set(k, 1e10), ZEI90.set(k, 1e10);
    } else {
      double t90, tcl;
      MINZ90(t90, tcl);
      const double g = GZEIT.get(), dz = DZEIT.get();
      if (g + dz < t90) return;
      if (t90 <= g && g + 1.1 * FAKZEI.get() * dz <= tcl) return;
    }
    IFKCFL = false;
    if (IFKD.get() != 0 || IFKE.get() != 0 || first) SCHLWG(first);
    return;
  }
  if (mode == 2) {
    if (STAFLA.get()) {
      STAFLA = false;
      STOPWK();
    }
    if (SWIFLA.get() && IFKD.get() > 0 && s.switchReady) {
      s.switchReady = false;
      FKWKLM = false;
      KRAUMS(s.switchReady);
      if (s.switchReady) SWIFLA = false;
    }
    return;
  }
  if (SWIFLA.get() && IFKD.get() > 0 && !s.switchReady) LASTNV(s.switchReady);
  if (MEMFLA.get()) {
    MEMFLA = false;
    ERSLST();
  }
}

}  // namespace kovran::contact
