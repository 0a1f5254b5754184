// Membrane model control parameters of the analysis control.
#include "Input/job/membrane_parameters.h"

#include <string>
#include <string_view>

#include "Input/job/listing_lines.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/membran.h"
#include "datamanagement/variables/stoffgb.h"
#include "messages/card_reader.h"
#include "messages/input_error_catalogue.h"

namespace kovran {

using namespace kovran::var;

namespace {

// The angle limit of the bending model's director checks.
constexpr double kDirectorLimit = 0.9553166181245092;

bool standardBending() { return MEMTYP.get() == -1 || MEMTYP.get() == 1; }

// Label, from column 51 the variable name and " : ", the value in 13 columns.
std::string valueLine(std::string_view label, std::string_view name, const std::string& value) {
  std::string s = std::string(" ").append(label);
  s.resize(50, ' ');
  return s + std::string(name) + " : " + value;
}
void realLine(int32_t unit, std::string_view label, std::string_view name, double v) {
  rio::writeLine(unit, valueLine(label, name, fmt::G(v, 13, 6)));
}
void intLine(int32_t unit, std::string_view label, std::string_view name, int32_t v) {
  rio::writeLine(unit, valueLine(label, name, fmt::I(v, 13)));
}

constexpr std::string_view kYield = "DEHNGRENZE", kTensile = "ZUGFESTIGKEIT";

// The values of the stabilisation elements: BMSIGF, BMZUGF, EPS30 (in percent), CPSTAB.
void stabiLines(int32_t unit) {
  realLine(unit, kYield, "BMSIGF", BMSIGF.get());
  realLine(unit, kTensile, "BMZUGF", BMZUGF.get());
  realLine(unit, "GLEICHMASSDEHNUNG FUER STABI-ELEMENTE", "EPS30", EPS30.get());
  realLine(unit, "MODIFIKATIONSFAKTOR FUER STABI-ELEMENTE", "CPSTAB", CPSTAB.get());
}

}  // namespace

void DEFNUNK() {
  MAXIKP = 1;
  MXBMKO = 3;
  if (standardBending()) {
    BMSIG = 300.0;
    BMMODV = 3;
    BMDTOL = 0.01;
  } else {
    BMSIG = 0.0;
    BMMODV = 0;
    BMDTOL = 1.0;
  }
  BMVORS = 1.0;
  BMZUGF = 300.0;
  BMSIGF = 145.0;
  BMVERK = -0.5;
}

void DEFNGEK() {
  BMSIGF = 140.0;
  BMZUGF = 300.0;
  EPS30 = 30.0;
  CPSTAB = 0.1;
}

void INPNUNK(int32_t unit) {
  LININT("I5    E10.0 E10.0 E10.0 E10.0 E10.0 E10.0 I5    I5    E10.0 ");
  MXBMKO = INTFLD(1, 3);
  BMVERK = -REAFLD(1, 0.5);
  BMSIGF = REAFLD(2, 145.0);
  BMZUGF = REAFLD(3, 300.0);
  if (standardBending()) {
    BMSIG = BMZUGF.get();
    BMMODV = 3;
    BMDTOL = 0.01;
  } else {
    BMMODV = 0;
    BMDTOL = 1.0;
    BMSIG = 0.0;
  }
  BMSIG = REAFLD(4, BMSIG.get());
  BMVORS = REAFLD(5, 1.0);
  BMDTOL = REAFLD(6, BMDTOL.get());
  BMMODV = INTFLD(2, BMMODV.get());
  MAXIKP = INTFLD(3, 1);

  constexpr std::string_view kName = "INPNUNK";
  if (MXBMKO.get() < 0) EINFEH(16, kName, "MXBMKO");
  if (BMVERK.get() > 0.0) EINFEH(16, kName, "BMVERK");
  if (BMSIGF.get() < 0.0) EINFEH(16, kName, "BMSIGF");
  if (BMSIGF.get() > BMZUGF.get()) EINFEH(17, kName, "");
  if (BMSIG.get() < 0.0) EINFEH(18, kName, "");
  if (BMVORS.get() < 0.0 || BMVORS.get() > 1.0) EINFEH(19, kName, "");
  if (BMDTOL.get() < 0.0) EINFEH(20, kName, "");
  if (BMMODV.get() < 0) EINFEH(21, kName, "");
  if (MAXIKP.get() <= 0) EINFEH(22, kName, "");

  listing::empty(unit);
  listing::empty(unit);
  listing::line(unit, "STEUERPARAMETER FUER EINE SIMULATION MIT ENTKOPPELTER MEMBRANE (FALLS VERWENDET) :");
  intLine(unit, "MAX. ANZAHL ZUSAETZL. BIEGE-KONTAKT-ITERATIONEN", "MXBMKO", MXBMKO.get());
  realLine(unit, "MAX. VERSCHNEIDUNG IN BIEGE-KONTAKT-ITERATION", "BMVERK", -BMVERK.get());
  realLine(unit, kYield, "BMSIGF", BMSIGF.get());
  realLine(unit, kTensile, "BMZUGF", BMZUGF.get());
  realLine(unit, "FIKTIVE ZUGSPANNUNGEN FUER DAS BIEGEMODELL", "BMSIG", BMSIG.get());
  realLine(unit, "FAKTOR ZUM VORSCHAETZEN DER VERSCHIEBUNGEN", "BMVORS", BMVORS.get());
  realLine(unit, "ABBRUCHTOLLERANZ-DIFFERENZ", "BMDTOL", BMDTOL.get());
  intLine(unit, "MAX. ANZAHL NEWTON-SCHRITTE IN DER BIEGEPHASE", "BMMODV", BMMODV.get());
  intLine(unit, "MAX. ANZAHL AN KOPPLUNGSITERATIONEN", "MAXIKP", MAXIKP.get());

  if (MEMTYP.get() == 2) {
    BMSIGF = REAFLD(2, 140.0);
    BMZUGF = REAFLD(3, 300.0);
    EPS30 = REAFLD(7, 30.0);
    CPSTAB = 0.1;
    // The hardening of the stabilisation elements divides by its root.
    if (EPS30.get() <= 0.0) EINFEH(16, kName, "EPS30");
    listing::empty(unit);
    listing::empty(unit);
    listing::line(unit, "S T A N D A R D W E R T E FUER MEMBRANTYP 2  (NICHT MODIFIZIERBAR) :");
    stabiLines(unit);
    EPS30 = EPS30.get() / 100.0;
  }

  BMSIGP = BMSIGF.get() + (BMZUGF.get() - BMSIGF.get()) / 15.5;
  BMDWRB = kDirectorLimit;
  BMDWKO = kDirectorLimit;
  BMGRZW = kDirectorLimit;
  MAXBNV = 1;
  MAXUNV = 1;
  MINIKP = 1;
}

void INPNGEK(int32_t unit) {
  LININT("E10.0 E10.0 E10.0 E10.0 ");
  BMSIGF = REAFLD(1, 140.0);
  BMZUGF = REAFLD(2, 300.0);
  EPS30 = REAFLD(3, 30.0);
  CPSTAB = REAFLD(4, 0.1);

  constexpr std::string_view kName = "INPNGEK";
  if (BMSIGF.get() < 0.0) EINFEH(23, kName, "BMSIGF");
  if (BMSIGF.get() > BMZUGF.get()) EINFEH(24, kName, "");
  if (EPS30.get() <= 0.0) EINFEH(23, kName, "EPS30");
  if (CPSTAB.get() > 1.0 || CPSTAB.get() < 0.0) EINFEH(26, kName, fmt::F(CPSTAB.get(), 13, 6));

  listing::empty(unit);
  listing::empty(unit);
  listing::line(unit, "STEUERPARAMETER FUER EINE SIMULATION MIT GEKOPPELTER MEMBRANE (FALLS VERWENDET) :");
  stabiLines(unit);
  EPS30 = EPS30.get() / 100.0;
}

}  // namespace kovran
