// "flcdat.asc" and "material.asc".
#include "Input/materials/material_exports.h"

#include <algorithm>
#include <cmath>

#include "Dafeld/data_fields.h"
#include "Input/materials/material_store.h"
#include "Model/element_group.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/record_io.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/matalmg.h"
#include "datamanagement/variables/matlib.h"
#include "datamanagement/variables/matst14.h"
#include "datamanagement/variables/matzste.h"
#include "datamanagement/variables/stoffgb.h"

namespace kovran {

using namespace kovran::var;

namespace {

void put(int32_t unit, const std::string& line) { rio::writeLine(unit, line); }

// (1P,5E20.12): one line per five values.
void reals(int32_t unit, std::initializer_list<double> v) {
  std::string line;
  for (double x : v) line += fmt::PE(x, 20, 12);
  put(unit, line);
}

}  // namespace

namespace mat {

Tensile tensileOf(int32_t i) {
  const double s0 = TYPRNF.get(i, 1), phi = TYPRNF.get(i, 2), su = TYPRNF.get(i, 3);
  return {s0, (std::exp(phi) - 1.0) * 100.0, su / std::exp(phi)};
}

std::string libraryPath(std::string_view name) {
  const std::string dir = materialDirectory();
  const std::string n = trimRight(name);
  return dir.empty() ? n + ".mbl" : dir + separatorChar() + n + ".mbl";
}

double elementThickness(int32_t e) {
  if (fieldStart(FieldFamily::Real, rfld::ElemThickness) < 1) return 0.0;
  FieldView<double> t = realField(rfld::ElemThickness);
  return (e >= 1 && e <= t.size()) ? t(e) : 0.0;
}

double groupThickness(int32_t i) { return elementThickness(ElementGroup(i).firstElement()); }

}  // namespace mat

void WRFLCD(int32_t i, int32_t mtyp, int32_t gtyp, std::string_view name, int32_t unit) {
  put(unit, "$");
  if (startsWith(name, "STANDARD")) {
    const char* line = nullptr;
    switch (mtyp) {
      case 1: case 4: case 5: case 7: line = "$        KESTO_St14"; break;
      case 2: line = "$        KESTO_ZStE340"; break;
      case 3: line = "$        KESTO_AlMg5Mn"; break;
      case 8: case 9: line = "$        KESTO_AA6016"; break;
      default: break;
    }
    if (line) put(unit, line);
  } else {
    put(unit, "$");
  }
  put(unit, "MATNAME: " + mat::firstWord(name));
  put(unit, "$");
  const int32_t n = mat::FLCPTS(gtyp);
  if (n >= 2) {
    put(unit, "FLC-KURVE");
    put(unit, "$ ANZAHL DER WERTE-PAARE");
    put(unit, fmt::I(n, 4) + ",");
    put(unit, "$ ANGABE DER LOGARITHMISCHEN DEHNUNGEN");
    put(unit, "$  2.HAUPTWERT    1.HAUPTWERT");
    for (int32_t k = 1; k <= std::min(n, 99); ++k)
      put(unit, fmt::F(mat::FLCP2.get(k, gtyp), 14, 9) + "," + fmt::F(mat::FLCP1.get(k, gtyp), 14, 9) + ",");
  }
  const double t = mat::groupThickness(i);
  if (t > 0.0) {
    put(unit, "$");
    put(unit, "THICKNESS: " + fmt::F(t, 10, 6));
  }
  double rbar = 0.0;
  if (n >= 2)
    rbar = mat::FLCP1.get(100, gtyp);
  else if (mat::isInlineName(name, 1))
    rbar = (mat::MDIR.get(gtyp, 3) + 2.0 * mat::MDIR.get(gtyp, 4) + mat::MDIR.get(gtyp, 5)) / 4.0;
  if (rbar > 0.0) {
    put(unit, "$");
    put(unit, "R-VALUE: " + fmt::F(rbar, 12, 6));
  }
  const double nbar = mat::MDIR.get(gtyp, 9);
  if (nbar > 0.0) {
    put(unit, "$");
    put(unit, "N-VALUE: " + fmt::F(nbar, 12, 6));
  }
}

void WRMATA(int32_t i, int32_t mtyp, int32_t gtyp, std::string_view name, int32_t unit) {
  const ElementGroup grp(i);
  put(unit, fmt::I(gtyp, 5) + fmt::I(mtyp, 5) + fmt::I(grp.type(), 5) + fmt::I(grp.nodes(), 5) +
                fmt::I(grp.pointsPerLayer(), 5) + fmt::I(grp.layers(), 5));
  if (mtyp < 1 || mtyp > 6) return;
  const bool noFile = startsWith(name, "STANDARD") || mat::isInlineName(name, 1) || mat::isInlineName(name, 4) ||
                      mat::isInlineName(name, 6);
  put(unit, noFile ? std::string() : mat::libraryPath(name));
  reals(unit, {HOOKE1, HOOKE2});
  if (mtyp == 6) return;
  const mat::Tensile ts = mat::tensileOf(i);
  reals(unit, {ts.rp02, ts.ag, ts.rm});
  const double walzwk = WALZWK;
  switch (mtyp) {
    case 1:
      reals(unit, {SA1, SA2, SA3, ZSNULL});
      reals(unit, {SB11, SB22, SB12, SBS12, walzwk});
      reals(unit, {ALPHA1, ALPHA2});
      break;
    case 2:
      reals(unit, {ZA1, ZA2, ZA3, ZZNULL});
      reals(unit, {ZB11, ZB22, ZB12, ZBS12, walzwk});
      reals(unit, {Z110, Z220, XMUE, Y1});
      break;
    case 3:
      reals(unit, {SALA1, SALA2, SALA3, Z0AL});
      reals(unit, {SD11, SD22, SD12, SD44, walzwk});
      reals(unit, {ALZK1, ALZK2, XMUEAL, SALY1});
      put(unit, fmt::PE(SALR1, 20, 12) + fmt::PE(SALR2, 20, 12) +
                    fmt::PE(ALPHAL, 20, 12) + fmt::I(NALU, 10));
      break;
    case 4: reals(unit, {A1, A2, A3}); break;
    case 5: {
      const int32_t n = NWPAAR;
      put(unit, fmt::I(n, 5));
      for (int32_t k = 1; k <= std::min(n, mat::kNpt); ++k)
        put(unit, fmt::PE(mat::LDEF.get(k), 20, 12) + fmt::PE(mat::SIGMA.get(k), 20, 12));
      break;
    }
    default: break;
  }
}

}  // namespace kovran
