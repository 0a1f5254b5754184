// Bending/membrane coupling: the phase hooks of the increment body and the tool-load
// step, and the coupling test after every pass.
#include "Driver/increment/membrane_coupling.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/contact/contact_records.h"
#include "Driver/equations/nodal_transforms.h"
#include "Driver/increment/contact_iteration.h"
#include "Driver/increment/increment_end.h"
#include "Driver/increment/increment_iterations.h"
#include "Driver/increment/increment_phases.h"
#include "Driver/increment/iteration_variables.h"
#include "Driver/increment/newton_control.h"
#include "Driver/increment/residual_norms.h"
#include "Driver/increment/start_services.h"
#include "Model/element_group.h"
#include "Model/mesh_points.h"
#include "datamanagement/array_io.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/numeric_helpers.h"
#include "datamanagement/phase_timers.h"
#include "datamanagement/record_io.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variables/cputime.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/vector_utilities.h"
#include "messages/error_catalogue.h"
#include "datamanagement/text_helpers.h"

namespace kovran {

using namespace itv;

namespace {


// A listing message: a blank line, then its lines.
void say(std::initializer_list<std::string_view> lines) {
  rio::writeLine(kListing, "");
  for (std::string_view l : lines) rio::writeLine(kListing, l);
}

int64_t unknowns() { return std::max<int64_t>(NSYSFR.get(), 0); }

// DofEqnNo per group of three unknowns: the normal (FIRST) or the in-plane ones.
void freeGroups(bool normal) {
  FieldView<int32_t> eqn = intField(ifld::DofEqnNo);
  const FieldView<int32_t> full = intField(ifld::DofI184);
  const int64_t n = std::min({unknowns(), eqn.size(), full.size()});
  for (int64_t k = 1; k + 2 <= n; k += 3) {
    eqn(k) = normal ? full(k) : 0;
    eqn(k + 1) = normal ? 0 : full(k + 1);
    eqn(k + 2) = normal ? 0 : full(k + 2);
  }
}

bool unit(double* v) {
  const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (!(l > 0.0)) return false;
  for (int c = 0; c < 3; ++c) v[c] /= l;
  return true;
}

constexpr int32_t kSavedContact[3] = {ifld::NodeContactFaces, ifld::NodeI66, ifld::NodeI166};

// The contact status fields into FieldI186, one after another (views anew after the
// definition: the pool may have moved).
void saveContact() {
  int64_t total = 0;
  for (int32_t f : kSavedContact) total += std::max<int64_t>(intField(f).start() > 0 ? intField(f).size() : 0, 0);
  IDAFL(1, ifld::FieldI186, int32_t(std::max<int64_t>(total, 1)), 1);
  FieldView<int32_t> save = intField(ifld::FieldI186);
  int64_t p = 0;
  for (int32_t f : kSavedContact) {
    const FieldView<int32_t> v = intField(f);
    if (v.start() <= 0) continue;
    for (int32_t x : v.span()) save(++p) = x;
  }
}
void restoreContact() {
  const FieldView<int32_t> save = intField(ifld::FieldI186);
  int64_t p = 0;
  for (int32_t f : kSavedContact) {
    FieldView<int32_t> v = intField(f);
    if (v.start() <= 0) continue;
    for (int32_t& x : v.span()) x = save(++p);
  }
}
void releaseSaved() { IDAFL(1, ifld::FieldI186, 1, 1); }

}  // namespace

// ---- phase hooks of the increment body ---------------------------------------------

void BMCPS2(std::string_view text) {
  if (!BMFLAG.get()) return;
  const std::string t = rtrim(text);
  if (t == "BIEGEKONTAKT-ITERATION ITBMKO INITIALISIEREN") {
    ITBMKO = 0;
    ITBKS = 0;
  } else if (t == "ITBMKO ZAEHLEN. KOPPLUNGITERATION INITIALISIEREN") {
    // A repeated contact iteration of the coupling counts as a bending-contact one.
    if (ITBMKO.get() != 0) ITEIK = ITEIK.get() - 1;
    ITBKS += 1;
    ITBMKO += 1;
    ITKPB = 0;
    ITKPM = 0;
  } else if (t == "VEREINFACHTES IN-PLANE-SPANNUNGS-MODELL") {
    if (ITEI.get() > 1 || (BMSWCH.get() && (BMSTAB.get() || BMSTBV.get()))) {
      BMSMOD = false;
    } else if (ITEI.get() == 1) {
      BMSMOD = true;
      incrementPhases().nachla();
    }
  } else if (t == "MOD-NEWTON-RAPHSON IN BIEGEPHASE") {
    if (!BMSWCH.get() || ITEI.get() <= 1) return;
    if (ITEI.get() <= std::abs(BMMODV.get() + 1))
      AUFFLA = false;
    else if (BMMODV.get() < 0)
      errorStop(160, "BMCPS2", fmt::I(BMMODV.get(), 4));
  } else if (t == "NACHLA MIT VOLLSTAENDIGEM IN-PLANE-MODELL") {
    BMSMOD = false;
  }
}

void BMKOPL(std::string_view text) {
  if (!BMFLAG.get() || rtrim(text) != "KOPPLUNGITERATION ZAEHLEN. VERSCHBG SCHAETZEN") return;
  const std::string dots = " " + std::string(71, '.');
  if (!BMSWCH.get()) {
    ITKPM += 1;
    say({" ---------------------------------------", " S T R E T C H I N G - I T E R A T I O N", dots});
    return;
  }
  ITKPB += 1;
  say({" ----------------------------------", " B E N D I N G - I T E  R A T I O N", dots});
  if (BMVCHK.get()) {
    ITBMKO = MXBMKO.get();
    return;
  }
  // The predictor repeats the last increment's stretch.
  if (ITBMKO.get() == 1 && ITEIK.get() == 1 && !takesNoLoadIncrement()) BMVSCH(2);
  BAUSTB = true;
  incrementPhases().nachla();
  if (ISTOP.get()) return;
  BAUSTB = false;
  RESTKR(3);
}

void BMVKRI(std::string_view text) {
  if (!BMFLAG.get() || rtrim(text) != "VERSCHIEBUNGS-ABBRUCHKRITERIUM") return;
  auto takeBack = [] {
    const int64_t n = unknowns();
    FieldView<double> u = realField(rfld::DofIncrDisp);
    const FieldView<double> du = realField(rfld::DofIterDisp);
    for (int64_t k = 1; k <= std::min({n, u.size(), du.size()}); ++k) u(k) -= du(k);
  };
  BMVEND = false;
  if (!BMVCHK.get()) return;
  if (KRITER.get()) {
    takeBack();
    return;
  }
  const int32_t passes = ITKPM.get(), limit = MAXIKP.get();
  if (passes > limit) return;
  BMVCHK = false;
  if (passes < limit) {
    RABKR = RABKRB.get();
    rio::writeLine(kListing, "");
    say({" CRITERION OF DISPLACEMENT IS NOT MET FOR THE BENDING SOLUTION.", " JOINING ITERATIONS WILL BE CONTINUED !"});
    return;
  }
  BMVEND = true;
  takeBack();
  say({" MAXIMUM NUMBER OF JOINING ITERATIONS REACHED: SIMULATION WILL",
       " BE CONTINUED DESPITE THAT THE BENDING FAILURE CRITERION IS NOT MET."});
}

// ---- the coupling test -----------------------------------------------------------------

void BMITST(int32_t& answer) {
  answer = 0;
  if (!BMFLAG.get()) return;
  TraceScope trace("BMITST");
  answer = 1;
  if (!BMSWCH.get()) {
    BMITSM(answer);
    if (ISTOP.get()) return;
  } else {
    BMITSP(answer);
    if (TRCBCK("BMITST") || answer != 1) return;
    BMKNSY();
    if (TRCBCK("BMITST")) return;
  }
  if (!KRITER.get()) {
    // MAXIKP 0 would let a coupling that never meets its criterion run for ever.
    const int32_t maxikp = MAXIKP.get();
    int32_t limit = 0;
    if (maxikp == 0)
      limit = kCouplingPassCap;
    else if (IABKR1.get() == 1)
      limit = std::abs(maxikp);
    else if (IABKR1.get() == 2)
      limit = std::abs(maxikp + 1);
    if (limit > 0 && ITKPM.get() >= limit) {
      if (maxikp < 0) errorStop(161, "BMITST", " ");
      say({" MAXIMUM NUMBER OF JOINING ITERATIONS REACHED:", " SIMULATION WILL GO FORWARD REGARDLESS OF",
           " THE FAILURE CRITERION THAT IS NOT FULFILLED."});
      answer = 0;
      BMVCHK = false;
    }
  }
  if (answer == 0 || BMVCHK.get()) BMVSCH(1);
}

void BMITSM(int32_t& answer) {
  BMSWCH = true;
  ITBMKO = 0;
  KRITER = false;
  freeGroups(true);
  if (ITKPM.get() < MINIKP.get()) {
    say({" THE MINIMUM NUMBER OF JOINING ITERATIONS HAS NOT BEEN REACHED YET."});
    return;
  }
  if (IABKR1.get() == 1) {
    say({" IS BENDING SOLUTION IN EQUILIBRIUM ?"});
    {
      const FieldView<double> f = realField(rfld::DofR41);
      if (realField(rfld::DofR185).size() < f.size()) RDAFL(1, rfld::DofR185, int32_t(f.rows()), 1);
      FieldView<double> keep = realField(rfld::DofR185);
      const FieldView<double> f41 = realField(rfld::DofR41);
      RCOPYS(f41.span().data(), keep.span().data(), f41.size());
    }
    incrementPhases().nachla();
    if (!ISTOP.get()) {
      RESTKR(3);
      ABBKRI();
      if (KRITER.get()) answer = 0;
    }
    RABKR = RABKRB.get();
  } else if (IABKR1.get() == 2) {
    say({" IS THE BENDING MODEL FULFILLING THE DISPLACEMENT FAILURE CRITERION ?"});
    BMVCHK = true;
  }
}

void BMITSP(int32_t& answer) {
  TraceScope trace("BMITSP");
  if (IABKR1.get() == 2 && BMVCHK.get()) {
    BMVCHK = false;
    std::fputs(" DISPLACEMENT FAILURE CRITERIA IS FULFILLED FOR THE BENDING SOLUTION AS WELL.\n", stderr);
    answer = 0;
    return;
  }
  if (MOOKO.get() != 0 && INKI.get() != 1) {
    const int32_t most = std::abs(MXBMKO.get());
    if (ITBMKO.get() >= most) {
      say({" THE MAXIMUM NUMBER BENDING CONTACT ITERATIONS IS REACHED."});
    } else {
      const bool last = most > 2 && ITBMKO.get() == most - 1;
      const double patfes = PATFES.get(), verkri = VERKRI.get();
      PATFES = PI.get() / 2.0;
      if (last) VERKRI = BMVERK.get();
      KRITEK = true;
      saveContact();
      if (TRCBCK("BMITSP")) return;
      BMKONT();
      if (last) VERKRI = verkri;
      PATFES = patfes;
      if (TRCBCK("BMITSP")) return;
      if (ITEIK.get() == 1) {
        FieldView<double> d13 = tempRealField(tfld::DofD13);
        const FieldView<double> rate = realField(rfld::DofR43);
        const FieldView<int32_t> free = intField(ifld::DofI18);
        const int64_t n = std::min({unknowns(), d13.size(), rate.size(), free.size()});
        for (int64_t k = 1; k <= n; ++k) d13(k) = rate(k) * DZEIT.get() * double(1 - free(k));
      }
      if (!KRITEK.get()) {
        releaseSaved();
        answer = 2;
        return;
      }
      if (KNTSWC.get()) {
        releaseSaved();
        say({" BENDING CONTACT ITERATIONS WILL CONTINUE BECAUSE OF CONTACT WITH EDGES."});
        answer = 2;
        return;
      }
      // The criterion holds: the status changes of the update are not kept.
      restoreContact();
      releaseSaved();
      say({" SINCE THE FAILURE CRITERION IS FULFILLED, THE BENDING CONTACT ITERATIONS", " WILL BE STOPPED."});
    }
  }
  BMSWCH = false;
  KRITER = false;
  RABKR = RABKRM.get();
  if (ITKPM.get() == 0) {
    const FieldView<double> r185 = realField(rfld::DofR185);
    FieldView<double> d13 = tempRealField(tfld::DofD13);
    const int64_t n = std::min(r185.size(), d13.size());
    for (int64_t k = 1; k <= n; ++k) d13(k) = r185(k);
    if (MOOKO.get() != 0)
      for (double& v : realField(rfld::DofR185).span()) v = 0.0;
  }
  freeGroups(false);
}

void BMKONT() {
  PHZEIT("BMKONT", ICONTA.get(), 0);
  const ContactSteps& s = contactSteps();
  KRITEK = true;
  {
    const FieldView<double> r = realField(rfld::DofR45);
    s.zuglos(r.size() >= unknowns() ? r.span().data() : nullptr);
  }
  s.napavc();
  if (!TRCBCK("BMKONT")) {
    s.naverc(1, false, 0.0);
    if (!TRCBCK("BMKONT")) {
      contact::PERKON(2);
      if (MKMITF.get() && NVERBE.get() != 0) s.verkrb();
    }
  }
  PHZEIT("BMKONT", ICONTA.get(), 1);
}

void BMVSCH(int32_t mode) {
  if (mode < 1 || mode > 3) return;
  const int64_t n = unknowns();
  if (n <= 0 || realField(rfld::DofIncrDisp).size() < n) return;
  if (realField(rfld::DofR186).size() < n) {
    RDAFL(1, rfld::DofR186, int32_t(n), 1);
    for (double& v : realField(rfld::DofR186).span()) v = 0.0;
  }
  double c = 0.0;
  if (mode != 1) {
    if (!(DZEITA.get() > 1.0e-7)) return;
    c = (mode == 2 ? BMVORS.get() : -BMVORS.get()) * DZEIT.get() / DZEITA.get();
  }
  FieldView<double> u = realField(rfld::DofIncrDisp), est = realField(rfld::DofR186);
  KTRAF2(u.span().data(), n);
  if (mode == 1) {
    for (int64_t k = 1; k + 2 <= n; k += 3) {
      est(k) = 0.0;
      est(k + 1) = u(k + 1);
      est(k + 2) = u(k + 2);
    }
    KTRAT2(est.span().data(), n);
  } else {
    const FieldView<double> frames = realField(rfld::NodeFrames);
    const FieldView<int32_t> start = intField(ifld::NodeDofStart), full = intField(ifld::DofI184);
    const int32_t rows = frames.start() > 0 && frames.cols() >= 9 ? int32_t(frames.rows()) : 0;
    for (int32_t t = 1; t <= std::min<int32_t>(NAKKN.get(), rows); ++t) {
      const int64_t k = start(t);
      if (k + 3 > n) continue;
      const double v[3] = {est(k + 1), est(k + 2), est(k + 3)};
      const double p = frames(t, 4) * v[0] + frames(t, 5) * v[1] + frames(t, 6) * v[2];
      const double q = frames(t, 7) * v[0] + frames(t, 8) * v[1] + frames(t, 9) * v[2];
      const double l = std::sqrt(p * p + q * q);
      if (!(l > 1.0e-7)) continue;
      const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
      u(k + 2) += full(k + 2) * c * (p / l) * len;
      u(k + 3) += full(k + 3) * c * (q / l) * len;
    }
  }
  KTRAT2(u.span().data(), n);
}

void BMKNSY() {
  if (!BMFLAG.get() || (ITKPB.get() == 0 && ITKPM.get() == 0)) return;
  if (MEMBRN.get() != 0) contactSteps().knonor();
  KNSYNE();
}

void KNSYNE() {
  FieldView<double> f = realField(rfld::NodeFrames);
  const FieldView<double> ang = realField(rfld::NodeR184);
  const FieldView<int32_t> start = intField(ifld::NodeDofStart), g = intField(ifld::DofI184);
  if (f.start() <= 0 || ang.start() <= 0 || f.cols() < 9 || ang.cols() < 2) return;
  const int32_t nodes = std::min<int32_t>({NAKKN.get(), int32_t(f.rows()), int32_t(ang.rows())});
  for (int32_t t = 1; t <= nodes; ++t) {
    const int64_t k = start(t);
    if (k + 3 > g.size()) continue;
    const int32_t g1 = g(k + 1), g2 = g(k + 2), g3 = g(k + 3);
    const double a = ang(t, 1), b = ang(t, 2);
    const double nrm[3] = {std::sin(b), -std::sin(a) * std::cos(b), std::cos(a) * std::cos(b)};
    double ax[3][3] = {{f(t, 1), f(t, 2), f(t, 3)}, {f(t, 4), f(t, 5), f(t, 6)}, {f(t, 7), f(t, 8), f(t, 9)}};
    if (g1 + g2 + g3 == 3) {
      const double e2[3] = {std::cos(b), std::sin(a) * std::sin(b), -std::cos(a) * std::sin(b)};
      const double e3[3] = {0.0, std::cos(a), std::sin(a)};
      for (int c = 0; c < 3; ++c) ax[0][c] = nrm[c], ax[1][c] = e2[c], ax[2][c] = e3[c];
    } else if (g1 + g2 + g3 == 2 && g1 == 1) {
      double w[3];
      if (g2 == 1) {
        mesh::cross3(ax[2], nrm, w);
        if (!unit(w)) continue;
        for (int c = 0; c < 3; ++c) ax[1][c] = w[c];
        mesh::cross3(w, ax[2], ax[0]);
      } else {
        mesh::cross3(nrm, ax[1], w);
        if (!unit(w)) continue;
        for (int c = 0; c < 3; ++c) ax[2][c] = w[c];
        mesh::cross3(ax[1], w, ax[0]);
      }
    } else {
      continue;
    }
    for (int j = 0; j < 3; ++j)
      for (int c = 0; c < 3; ++c) f(t, 3 * j + c + 1) = ax[j][c];
  }
}

void AKTELM() {
  const int32_t ooc = ELGOOC.get();
  if (ooc != 0 && ooc != 1) return;
  const int32_t ne = std::max(NAKEL.get(), 0);
  if (intField(ifld::ElemI185).size() < ne) IDAFL(1, ifld::ElemI185, std::max(ne, 1), 1);
  FieldView<int32_t> mark = intField(ifld::ElemI185);
  if (ooc == 0) {
    const FieldView<double> delta = tempRealField(tfld::ElemGroupStateOld);
    for (int32_t e = 1; e <= ne; ++e) {
      const int64_t i = 19 * int64_t(e);
      mark(e) = i <= delta.size() && delta(i) > 1.0e-5 ? 1 : 0;
    }
    return;
  }
  // Out of core: the increments' records on unit 62 as ELVADD reads them, the 19th value
  // of element m at 19 m of its record (0 beyond a shorter record).
  rio::rewind(kDeltaUnit);
  std::vector<double> record;
  forEachStateRecord([&](const ElementGroup& grp, int32_t j, int64_t o, int64_t k) {
    record.assign(size_t(k), 0.0);
    RARRIO("AKTELM", 2, kDeltaUnit, record.data(), k);
    for (int64_t m = 1; m <= o; ++m) {
      const int64_t e = int64_t(j - 1) * grp.vectorLength() + grp.firstElement() + m - 1;
      if (e < 1 || e > ne) continue;
      mark(e) = 19 * m <= k && record[size_t(19 * m - 1)] > 1.0e-5 ? 1 : 0;
    }
  });
}

// ---- phase actions of the tool-load step ----------------------------------------------

void PHAKTN(std::string_view text) {
  if (!BMFLAG.get()) return;
  const std::string t = rtrim(text);
  if (t == "WERKZEUGLASTEN HERSTELLEN") {
    FieldView<double> f = realField(rfld::DofR41);
    const FieldView<double> kept = realField(rfld::DofR185);
    const int64_t n = std::min<int64_t>(f.rows(), kept.size());
    for (int64_t k = 1; k <= n; ++k) f(k) = kept(k);
    RESTKR(3);
  } else if (t == "VERGLEICHSFORM-AENDERUNGS-GESCHWINDIGKEIT") {
    AKTELM();
  }
}

}  // namespace kovran
