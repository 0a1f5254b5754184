// Load set-up of a contact iteration and the right-hand side of the Newton step.
#include "Driver/increment/load_setup.h"
#include "Driver/increment/pressure_load.h"
#include "Driver/increment/rigid_move.h"
#include "Driver/increment/volume_load.h"

#include <algorithm>
#include <cmath>

#include "Dafeld/data_fields.h"
#include "Driver/equations/nodal_transforms.h"
#include "Driver/increment/increment_phases.h"
#include "Driver/increment/iteration_variables.h"
#include "Driver/increment/start_services.h"
#include "Driver/increment/system_vectors.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/record_io.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/reibung.h"
#include "datamanagement/variables/rigtran.h"
#include "datamanagement/variables/setinfo.h"
#include "datamanagement/vector_utilities.h"
#include "messages/error_catalogue.h"
#include "datamanagement/variables/beschnit_arrays.h"

namespace kovran {

using namespace kovran::var;

using namespace itv;

namespace {

constexpr arrays::IntArray kTstar{arrays::arrayAt("WERKZEUG:TSTAR")};
constexpr arrays::RealArray kVstar{arrays::arrayAt("WERKZEUG:VSTAR")};
constexpr arrays::RealArray kFsoll{arrays::arrayAt("WERKZEUG:FSOLL")};
using var::BESCH;
using var::BESINK;
using var::BESZE;

void clearD13(int64_t n) {
  if (n > 0) RSETZ(sysData(tempRealField(tfld::DofD13), n, "LASTAU"), n, 0.0);
}

// A = A + F * B over the first N values, B a real field.
void addInto(double* a, int32_t field, double f, int64_t n, const char* routine) {
  if (n <= 0) return;
  VECADD(a, 1.0, sysData(realField(field), n, routine), f, a, n);
}

bool exceeds(double v) { return std::fabs(v) > 1.0e-4; }

// An element load of field TO advanced over the time step by its rate in field RATE.
void advanceByRate(int32_t to, int32_t rate) {
  const std::span<double> a = realField(to).span();
  const std::span<const double> r = realField(rate).span();
  const double dt = DZEIT.get();
  for (size_t i = 0; i < std::min(a.size(), r.size()); ++i) a[i] += dt * r[i];
}

template <class T>
void clearField(const FieldView<T>& f) {
  for (T& v : f.span()) v = T(0);
}

// The blank moved as a rigid body: room for one more transformation, the move, the
// transformations cut to those used, the shell frames turned; then the contact and
// damping state of the old position cleared.
void rigidMove() {
  const FieldView<double> tab = realField(rfld::FieldR49);
  int32_t rows = tab.rows(), cols = tab.cols();
  if (cols == 9)
    RDAFLU(1, rfld::FieldR49, rows + 1, 9);
  else
    RDAFL(1, rfld::FieldR49, 1, 9);
  if (TRCBCK("LASTAU")) return;
  RIGIDE(rows, cols);
  if (cols == 9)
    RDAFLU(1, rfld::FieldR49, std::max(rows, 1), 9);
  else
    RDAFL(0, rfld::FieldR49, 1, 1);
  if (TRCBCK("LASTAU")) return;
  if (SHELLM.get()) RIGIDR();
  for (int32_t f : {rfld::DofDamping, rfld::DofR67, rfld::DofR182}) clearField(realField(f));
  for (int32_t f : {ifld::NodeContactFaces, ifld::NodeI66, ifld::NodeI72}) clearField(intField(f));
  for (int64_t s = 1; s <= kTstar.size(); ++s) kTstar(s) = -1;
}

}  // namespace

void LASTZW(int32_t mode) {
  const int64_t n = NSYSFR.get();
  if (n <= 0 || (mode != 1 && mode != 2)) return;
  const int32_t* free = sysData(intField(ifld::DofI18), n, "LASTZW");
  const double* rate = sysData(realField(rfld::DofR43), n, "LASTZW");
  double* d13 = sysData(tempRealField(tfld::DofD13), n, "LASTZW");
  const double dt = DZEIT.get();
  for (int64_t i = 0; i < n; ++i) {
    const double f = mode == 1 ? double(free[i]) : 1.0 - double(free[i]);
    d13[i] = rate[i] * dt * f;
  }
}

void LASTAU() {
  TraceScope trace("LASTAU");
  const int64_t n = NSYSFR.get();
  const bool cut = BESFLA.get();
  const bool noIncrement = takesNoLoadIncrement();
  if (noIncrement)
    clearD13(n);
  else
    LASTZW(1);
  if (n > 0) {
    double* d13 = sysData(tempRealField(tfld::DofD13), n, "LASTAU");
    KTRAF3(d13, n);
    if (!RIGFLA.get()) {
      double* fext = sysData(realField(rfld::DofR42), n, "LASTAU");
      VECADD(fext, 1.0, d13, 1.0, fext, n);
    }
  }
  if (MOOVOL.get() == 1) {
    if (!noIncrement) {
      advanceByRate(rfld::ElemVolumeLoadA, rfld::ElemVolumeLoadB);
    }
    VOLAUF();
  }
  if (MOODL.get() == 1 && VFLAG.get() == 0) {
    if (!noIncrement) {
      advanceByRate(rfld::PresElemLoadA, rfld::PresElemLoadB);
    }
    FieldView<double> p = realField(rfld::PresElemLoadA);
    if (p.size() < NAKDE.get()) FEHMLD(41, "LASTAU", "PresElemLoadA holds fewer values than NAKDE");
    DRUCKA(sysData(realField(rfld::DofPressureLoad), n, "LASTAU"), p.span().data());
    if (!noIncrement) DLVFA = MDLAST.get() - LVFA.get();
  }
  if (noIncrement) {
    clearD13(n);
    if (cut) BESLEI(1);
    return;
  }
  LASTZW(2);
  if (BLOTYP.get() == 2) FWDVOR();
  if (RIGFLA.get()) rigidMove();
}

void FWDVOR() {
  const int32_t nodes = NAKKN.get();
  const int64_t n = NSYSFR.get();
  FieldView<int32_t> start = intField(ifld::NodeDofStart);
  int32_t* free = sysData(intField(ifld::DofI18), n, "FWDVOR");
  double* d13 = sysData(tempRealField(tfld::DofD13), n, "FWDVOR");
  const double* saved = sysData(realField(rfld::TrimR197), n, "FWDVOR");
  const double dt = DZEIT.get();
  for (int32_t t = 1; t <= nodes; ++t) {
    const int64_t k = start(t);
    if (k < 0 || k + 5 > n) continue;
    for (int c = 0; c < 5; ++c) free[k + c] = 0;
    for (int c = 0; c < 5; ++c) d13[k + c] = (INKANZ.get() == 1 || c >= 3) ? 0.0 : -dt * saved[k + c];
  }
}

void KOOVER(int32_t mode) {
  const int32_t nodes = NAKKN.get();
  FieldView<double> xyz = realField(rfld::NodeCoords);
  FieldView<double> u = realField(rfld::DofR36);
  FieldView<int32_t> start = intField(ifld::NodeDofStart);
  const double f = mode == 0 ? 1.0 : -1.0;
  for (int32_t t = 1; t <= nodes; ++t) {
    const int64_t k = start(t);
    for (int c = 1; c <= 3; ++c) xyz(t, c) += f * u(k + c);
  }
}

void BESLEI(int32_t mode) {
  if (mode == 1) {
    if (CUTSTB.get()) {
      LEERIK();
      CUTSTB = false;
    }
  } else if (mode == 2) {
    if (BESFLA.get() && IZEITS.get() != 0) DZEIT = MINZEI.get() + (MAXZEI.get() - MINZEI.get()) / 10.0;
  }
}

void LEERIK() {
  bool loaded = false;
  const int64_t n = NSYSFR.get();
  if (n > 0) {
    const double* rate = sysData(realField(rfld::DofR43), n, "LEERIK");
    for (int64_t i = 0; i < n && !loaded; ++i) loaded = exceeds(rate[i]);
  }
  if (!loaded && MOOVOL.get() == 1) {
    FieldView<double> v = realField(rfld::ElemVolumeLoadB);
    for (int32_t c = 1; c <= std::min(3, v.cols()) && !loaded; ++c)
      for (int32_t r = 1; r <= v.rows() && !loaded; ++r) loaded = exceeds(v(r, c));
  }
  if (!loaded && MOODL.get() == 1 && VFLAG.get() == 0) {
    for (double p : realField(rfld::PresElemLoadB).span())
      if (exceeds(p)) {
        loaded = true;
        break;
      }
  }
  if (!loaded && MOOKO.get() != 0) {
    const int32_t sets = std::min<int64_t>(NASSET.get(), kTstar.rows());
    for (int32_t s = 1; s <= sets && !loaded; ++s) {
      const int32_t state = kTstar(s);
      for (int c = 1; c <= 3 && !loaded; ++c) {
        if (state == 0) loaded = exceeds(kVstar.get(s, c));
        if (state == 1 || state == 2) loaded = exceeds(kFsoll.get(s, c));
      }
    }
  }
  if (!loaded) return;
  const int32_t ops = std::min<int64_t>(NAKBES.get(), BESCH.rows());
  if (IZEITS.get() != 0) {
    ZIEZEI += DZEIT.get();
    for (int32_t i = 1; i <= ops; ++i)
      if (BESCH(i) != 0) BESZE.set(i, BESZE.get(i) + DZEIT.get());
  } else {
    INKANZ += 1;
    for (int32_t i = 1; i <= ops; ++i)
      if (BESCH(i) != 0) BESINK(i) += 1;
  }
  rio::writeLine(kListing, "");
  rio::writeLine(kListing, " WEGEN DES BESCHNITTES WIRD EIN LEER-INKREMENT DURCHGEFUEHRT.");
  rio::writeLine(kListing, " DIE ANZAHL DER INKREMENTE ERHOEHT SICH UM EINS.");
}

void RSEITE() {
  TraceScope trace("RSEITE");
  const int64_t n = NSYSFR.get();
  if (n <= 0) return;
  FieldView<double> duField = realField(rfld::DofIterDisp);
  double* du = sysData(duField, n, "RSEITE");
  VECADD(sysData(realField(rfld::DofR42), n, "RSEITE"), 1.0, sysData(realField(rfld::DofR41), n, "RSEITE"),
         -1.0, du, n);
  if (MOOVOL.get() == 1) addInto(du, rfld::DofVolumeLoad, MAGICF.get(), n, "RSEITE");
  if (MOODL.get() == 1) addInto(du, rfld::DofPressureLoad, 1.0, n, "RSEITE");
  if (MKDEF.get() == 1 && LAMUL.get() == 1)
    addInto(du, rfld::FieldR76, 1.0, std::min<int64_t>(duField.rows(), realField(rfld::FieldR76).size()),
            "RSEITE");
  if (MKDEF.get() == 2) addInto(du, rfld::DofR70, 1.0, n, "RSEITE");
  if (MKDEF.get() > 0 && REITYP.get() > 0) addInto(du, rfld::DofR73, 1.0, n, "RSEITE");
  KTRAF2(du, n);
  if (REITYP.get() > 0 || (MOOSI.get() != 0 && LASTPL.get())) addInto(du, rfld::DofR67, 1.0, n, "RSEITE");
  const int32_t* eqn = sysData(intField(ifld::DofEqnNo), n, "RSEITE");
  const double* d13 = sysData(tempRealField(tfld::DofD13), n, "RSEITE");
  for (int64_t i = 0; i < n; ++i)
    if (eqn[i] == 0) du[i] = d13[i];
}

}  // namespace kovran
