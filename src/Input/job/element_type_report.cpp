// Membrane settings check and the element-type and material-model report.
//   noMembraneSettings  the settings the input check leaves without membrane elements
//   CHKMBR  membrane settings of the analysis control against the elements found
//           (FEHMLD 39, 40, 41); may set MEMBRN to 1
//   WRETYP  element groups, shell options and material models in the listing; the
//           membrane model and its control parameters (WRMBEN, WRMBGK), which also
//           complete and convert some of them (EPS30 from per cent to a fraction)
#include <algorithm>
#include <string>

#include "Input/job/job_input.h"
#include "Input/materials/material_store.h"
#include "Model/element_family.h"
#include "Model/element_group.h"
#include "Model/material_models.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/record_io.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/globals.h"
#include "datamanagement/variables/membran.h"
#include "datamanagement/variables/stoffgb.h"
#include "messages/error_catalogue.h"
#include "messages/warning_catalogue.h"

namespace kovran {

using namespace kovran::var;

namespace {

void internalError(const char* what) { FEHMLD(41, "CHKMBR", what); }

class Listing {
 public:
  explicit Listing(int32_t unit) : unit_(unit) {}
  void operator()(const std::string& s) const {
    if (rio::isOpen(unit_)) rio::writeLine(unit_, s);
  }
  void blank(int n = 1) const {
    for (int i = 0; i < n; ++i) (*this)("");
  }
  static std::string at(std::string s, size_t col) {
    if (s.size() < col - 1) s.resize(col - 1, ' ');
    return s;
  }
  void group(const char* label, int64_t v) const { (*this)(at(label, 58) + ":      " + fmt::I(v, 8).substr(0, 8)); }
  void param(const char* label, const char* name, int64_t v) const {
    (*this)(at(label, 51) + at(name, 7) + ": " + fmt::I(v, 13));
  }
  void param(const char* label, const char* name, double v) const {
    (*this)(at(label, 51) + at(name, 7) + ": " + fmt::F(v, 13, 6));
  }

 private:
  int32_t unit_;
};

void standardValuesType2(const Listing& out) {
  BMSIGF = 140.0;
  BMZUGF = 300.0;
  EPS30 = 30.0;
  CPSTAB = 0.1;
  out.blank();
  out(" DIE FOLGENDEN S T A N D A R D - WERTE FUER MEMBRAN-TYP 2 WERDEN GESETZT:");
  out.blank();
  out.param(" DEHNGRENZE", "BMSIGF", BMSIGF.get());
  out.param(" ZUGFESTIGKEIT", "BMZUGF", BMZUGF.get());
  out.param(" GLEICHMASSDEHNUNG FUER STABI-ELEMENTE", "EPS30", EPS30.get());
  out.param(" MODIFIKATIONS-PARAMETER FUER STABII-ELEMENTE", "CPSTAB", CPSTAB.get());
  EPS30 = EPS30.get() / 100.0;
}

}  // namespace

void WRMBEN(int32_t unit, int32_t memtyp) {
  const Listing out(unit);
  out.blank(2);
  out(" STEUER-PARAMETER DER ENTKOPPELTEN MEMBRAN-SIMULATION");
  out.param(" MAX. ZAHL ZUSAETZLICHER BIEGE-KONTAKT-ITERAT.", "MXBMKO", int64_t(MXBMKO.get()));
  out.param(" MAX. VERSCHNEIDUNG BIEGE-KONTAKT-ITERATIONEN", "BMVERK", -BMVERK.get());
  out.param(" DEHNGRENZE", "BMSIGF", BMSIGF.get());
  out.param(" ZUGFESTIGKEIT", "BMZUGF", BMZUGF.get());
  out.param(" FIKTIVE ZUGSPANNUNGEN FUER DAS BIEGEMODELL", "BMSIG", BMSIG.get());
  out.param(" FAKTOR ZUM VORSCHAETZEN DER VERSCHIEBUNGEN", "BMVORS", BMVORS.get());
  out.param(" DIFFERENZ DER ABBRUCHTOLLERANZEN", "BMDTOL", BMDTOL.get());
  out.param(" MAX. ZAHL NEWTON-RAPHSON-SCHRITTE IN BIEGEPHASE", "BMMODV", int64_t(BMMODV.get()));
  out.param(" MAXIMUM NUMBER OF COUPLING ITERATIONS", "MAXIKP", int64_t(MAXIKP.get()));
  if (memtyp == 2) standardValuesType2(out);
  BMSIGP = BMSIGF.get() + (BMZUGF.get() - BMSIGF.get()) / 15.5;
  for (RealVar v : {BMDWRB, BMDWKO, BMGRZW}) v.set(0.9553166181245092);
  for (IntVar v : {MAXBNV, MAXUNV, MINIKP}) v.set(1);
}

void WRMBGK(int32_t unit) {
  const Listing out(unit);
  out.blank(2);
  out(" STEUER-PARAMETER DER GEKOPPELTEN MEMBRAN-SIMULATION");
  out.param(" DEHNGRENZE", "BMSIGF", BMSIGF.get());
  out.param(" ZUGFESTIGKEIT", "BMZUGF", BMZUGF.get());
  // A restart point holds the fraction already: shown in percent, never divided again.
  const bool fraction = NEWSTA.get() != 1;
  out.param(" GLEICHMASSDEHNUNG FUER STABI-ELEMENTE", "EPS30", fraction ? EPS30.get() * 100.0 : EPS30.get());
  out.param(" MODIFIKATIONS-PARAMETER FUER STABI-ELEMENTE", "CPSTAB", CPSTAB.get());
  if (!fraction) EPS30 = EPS30.get() / 100.0;
}

void noMembraneSettings() {
  MEMBRN = 0;
  if (MEMTYP.get() != -1 && MEMTYP.get() != 1) WRNMLD(3, "CHKMBE", " ");
  MEMTYP = -1;
  BMSMOD = false;
  BMFLAG = false;
  BMSTAB = true;
  BMSTBV = true;
}

void CHKMBR() {
  TraceScope trace("CHKMBR");
  const bool flag = BMFLAG.get(), stab = BMSTAB.get(), stbv = BMSTBV.get();
  const int32_t memtyp = MEMTYP.get();
  if (MEMBRN.get() == 0) {
    if (BMSTRD.get()) FEHMLD(39, "CHKMBR", " ");
    if (flag) {
      if (stab && stbv) FEHMLD(40, "CHKMBR", "1");
      if (stab && !stbv) internalError("BMSTBV != .TRUE.");
      FEHMLD(40, "CHKMBR", stbv ? "2" : "3");
    }
    if (!stab) internalError("BMSTAB != .TRUE.");
    if (!stbv) internalError("BMSTBV != .TRUE.");
    if (memtyp != -1) internalError("MEMTYP != -1");
    return;
  }
  if (flag) {
    if (stab && !stbv) internalError("BMSTBV != .TRUE.");
    const int32_t expected = (stab && stbv) ? 1 : stbv ? 2 : 3;
    if (memtyp != expected) {
      static const char* const kText[4] = {"", "MEMTYP != 1", "MEMTYP != 2", "MEMTYP != 3"};
      internalError(kText[expected]);
    }
  } else if (SHELLM.get()) {
    if (memtyp != -1) internalError("MEMTYP != -1");
  } else if (memtyp != 0) {
    internalError("MEMTYP != 0");
  }
  if (SHELLM.get()) MEMBRN = 1;
}

void WRETYP(int32_t unit) {
  TraceScope trace("WRETYP");
  const Listing out(unit);
  out.blank(2);
  out(" VERWENDETE ELEMENTTYPEN, MATERIAL-MODELLE UND ABGLEICH-NUMMERN");
  out(" " + std::string(60, '-'));
  out.blank();

  const int32_t nb = groupCount();
  for (int32_t b = 1; b <= nb; ++b) {
    const ElementGroup grp(b);
    if (grp.firstElement() == 0) continue;
    const int32_t etyp = grp.type(), mtyp = grp.model();
    const ElementFamily* hit = familyRecord(etyp);
    if (hit == nullptr) FEHMLD(37, "WRETYP", fmt::I(etyp, 8) + "    ");
    out.blank(hit->titleBlanks);
    out(std::string(hit->title));
    if (!hit->title2.empty()) out(std::string(hit->title2));
    if (hit->traits.axisymmetric) AXISYM = true;
    if (hit->traits.planeStrain) PLANE = true;
    if (hit->traits.shearInterpolation) {
      const int32_t ishear = ISHEAR.get();
      out.blank();
      out(ishear == 1   ? " QUERSCHUBINTERPOLATION: BATHE/DVORKIN"
          : ishear == 2 ? " QUERSCHUBINTERPOLATION: KENNEDY/BELYTSCHKO/LIN (DYNA)"
          : ishear == 3 ? " QUERSCHUBINTERPOLATION: CARPENTER/BELYTSCHKO/STOLARSKI"
                        : " QUERSCHUBINTERPOLATION: LOCKING");
      if (ishear > 0) {
        out.blank();
        out("    LOCKING-FAKTOR        : " + fmt::F(FSHEAR.get(), 10, 4));
      }
      out.blank();
      out("    SCHUB-KORREKTUR-FAKTOR: " + fmt::F(FSKF.get(), 10, 4));
    }
    out.blank();
    if (mtyp < 1 || mtyp > 9) FEHMLD(38, "WRETYP", fmt::I(mtyp, 8) + "    ");
    out(std::string(materialModel(mtyp).title));
    out.blank();
    out.group(" ELEMENTTYPNUMMER", etyp);
    out.group(" MATERIAL-MODELL", mtyp);
    out.group(" ABGLEICH NUMMER", grp.materialSet());
    out.group(" ANZAHL DER KNOTEN PRO ELEMENT", grp.nodes());
    out.group(" ANZAHL DER FREIWERTE PRO ELEMENT", grp.dofsPerElement());
    out.group(" ANZAHL DER SPANNUNGEN BZW. VERZERRUNGEN", grp.stressComponents());
    out.group(" ANZAHL DER INNEREN ZUSTANDSVARIABLEN", grp.stateVariables());
    out.group(" ANZAHL DER INTEGRATIONSPUNKTE", grp.pointsPerLayer());
    out.group(" ANZAHL DER INTEGRATIONSSCHICHTEN", grp.layers());
  }
  if (MEMBRN.get() == 0 || BMSTRD.get()) return;
  const int32_t memtyp = MEMTYP.get();
  auto uncoupled = [&] {
    out.blank();
    out(" ENTKOPPELTE MEMBRAN-SIMULATION:");
    out.blank();
  };
  if (memtyp == 1) {
    uncoupled();
    out(" BIEGEMODELL MIT STABI-ELEMENTEN UND FIKTIVEN ZUGSPANNUNGEN.");
  } else if (memtyp == 2) {
    uncoupled();
    out(" BIEGEMODELL NUR MIT FIKTIVEN ZUGSPANNUNGEN (OHNE STABI-ELEMEMENTE).");
  } else if (memtyp == 3) {
    uncoupled();
    out(" VOLLSTAENDIGES BIEGEMODELL MIT STABI-ELEMENTEN,");
    out.blank();
    out(" FIKTIVEN ZUGSPANNUNGEN UND ELEMENTBEITRAEGEN");
  } else if (memtyp == 0 && !BMSMOD.get()) {
    out.blank();
    out(" GEKOPPELTE MEMBRAN-SIMULATION.");
  }
  if (BMFLAG.get())
    WRMBEN(unit, memtyp);
  else
    WRMBGK(unit);
}

}  // namespace kovran
