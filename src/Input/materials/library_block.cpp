// MATERIAL LIBRARY block of the job file and of the deformable-body file.
#include "Input/materials/library_block.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "Input/materials/material_name.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/record_io.h"
#include "datamanagement/text_helpers.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/matlib.h"
#include "messages/card_reader.h"
#include "messages/input_error_catalogue.h"
#include "messages/warning_catalogue.h"

namespace kovran {

using namespace kovran::var;

namespace {

constexpr arrays::IntArray MATGRP{arrays::arrayAt("MATLIB:MATGRP")};
constexpr arrays::RealArray MDIR{arrays::arrayAt("MATLIB:MDIR")};
constexpr arrays::TextArray MATNAM{arrays::arrayAt("MATLIB:MATNAM")};

constexpr int32_t kMaxGroups = 99;
constexpr int32_t kDirColumns = 10;

void out(int32_t unit, std::string_view s) { rio::writeLine(unit, s); }


bool libraryKeyword(std::string_view t) {
  return startsWith(t, "MATERIALBIBLIOTHEK") || startsWith(t, "MATERIAL LIBRARY");
}

std::string cardText() { return std::string(cardState().text()); }

// The first word of a text: from its first non-blank up to the next blank.
std::string firstWord(std::string_view t) {
  const size_t a = t.find_first_not_of(' ');
  if (a == std::string_view::npos) return {};
  const size_t b = t.find(' ', a);
  return std::string(t.substr(a, b == std::string_view::npos ? std::string_view::npos : b - a));
}

}  // namespace

int32_t inlineModel(std::string_view name) {
  const std::string p = padded(std::string(name.substr(0, 10)), 10);
  for (int32_t m : {1, 4, 6}) {
    const std::string d = std::to_string(m);
    if (p == padded("NO_MBL_" + d, 10) || p == "OHNE_MBL_" + d) return m;
  }
  return 0;
}

void INPLIB(int32_t mode, int32_t lunit) {
  LININT("A0    I5    I5    ");
  const std::string t = cardText();
  if (!libraryKeyword(t)) {
    if (mode == 1)
      EINFEH(4, "INPLIB", "MATERIAL LIBRARY");
    else
      EINFEH(51, "INPLIB", t.substr(0, 18));
  }
  const int32_t nblock = INTFLD(1, 0), einles = INTFLD(2, -1);

  out(lunit, "");
  out(lunit, "");
  out(lunit, mode == 1 ? " MATERIALBIBLIOTHEK (AUS t51-DATEI)" : " MATERIALBIBLIOTHEK (AUS dat-DATEI)");
  out(lunit, " " + std::string(34, '-'));

  if (nblock < 0) EINFEH(42, "INPLIB", fmt::I(nblock, 8));
  if (nblock > kMaxGroups) EINFEH(43, "INPLIB", fmt::I(kMaxGroups, 8));
  if (einles == -1)
    MATDOC = nblock > 0;
  else if (einles == 0)
    MATDOC = false;
  else if (einles == 1)
    MATDOC = true;
  else
    EINFEH(45, "INPLIB", "");

  if (nblock == 0)
    MBLSTD(lunit, 100, MATGRP, MATNAM);
  else
    MATNEUL(lunit, nblock, 100, kDirColumns, MATGRP, MDIR, MATNAM);
}

void MATNEUL(int32_t lunit, int32_t nblock, int32_t maxgtp, int32_t ncol, const arrays::IntArray& matgrp,
             const arrays::RealArray& mdir, const arrays::TextArray& matnam) {
  constexpr std::string_view kName = "MATNEUL";
  MATSTD = false;
  NAKGRP = nblock;
  out(lunit, "");
  out(lunit, " ANZAHL DER GRUPPEN VON KARTEN ZUR DEFINITION");
  out(lunit, padded(" DER MATERIALBIBLIOTHEK", 57) + ":      " + fmt::I(nblock, 8));

  for (int32_t k = 1; k <= nblock; ++k) {
    LININT("I5    A0    E10.0 ");
    const std::string name = firstWord(cardText());
    if (name.empty()) EINFEH(44, kName, " ");
    const int32_t gtyp = INTFLD(1, 0);
    const double angle = REAFLD(1, 0.0);
    if (angle > 0.0) WRNMLD(25, kName, " ");
    if (gtyp < MINMAT.get() || gtyp >= maxgtp) {
      std::string text(80, ' ');
      text.replace(0, 5, " GTYP");
      text.replace(10, 5, fmt::I(gtyp, 5));
      text.replace(40, 5, fmt::I(MINMAT.get(), 5));
      text.replace(50, 5, fmt::I(maxgtp - 1, 5));
      EINFEH(46, kName, text);
    }
    if (matnam.get(gtyp)[0] != ' ') EINFEH(47, kName, fmt::I(gtyp, 5));

    matgrp(k) = gtyp;
    matnam.set(gtyp, name);
    out(lunit, " ABGLEICHNUMMER : " + fmt::I(gtyp, 4));

    const int32_t model = inlineModel(name);
    const bool standard = startsWith(name, "STANDARD");
    if (!standard && model == 0) {
      if (startsWith(name, "NO_MBL") || startsWith(name, "OHNE_MBL")) EINFEH(49, kName, "NO_MBL_xx");
      checkMaterialName(name, kName);
    }
    if (standard) {
      out(lunit, std::string(" \"STANDARD\": ES WIRD EIN DEFAULT MATERIAL-ABGLEICH") + " VERWENDET.");
      continue;
    }
    if (model == 0) {
      out(lunit, " MATERIAL-DATEI : " + name + ".mbl");
      continue;
    }
    out(lunit, " ABGLEICHNUMMER : " + fmt::I(model, 4));
    out(lunit, " \"OHNE-MBL\": WERKSTOFFKENNWERTE WERDEN DIREKT EIGELESEN.");
    double v[9] = {};
    int n = 0;
    if (model == 1) {
      LININT("E10.0 E10.0 E10.0 E10.0 E10.0 E10.0 E10.0 E10.0 E10.0 ");
      DBLVEC(8, v);
      v[8] = REAFLD(9, 0.0);
      n = 9;
    } else if (model == 4) {
      LININT("E10.0 E10.0 E10.0 E10.0 E10.0 ");
      DBLVEC(4, v);
      v[4] = REAFLD(5, 1.0);
      n = 5;
    } else {
      LININT("E10.0 E10.0 ");
      DBLVEC(2, v);
      n = 2;
    }
    MATCHK(model, std::span<const double>(v, size_t(n)), gtyp);
    for (int i = 1; i <= n && i < ncol; ++i) mdir.set(gtyp, i, v[i - 1]);
    mdir.set(gtyp, ncol, angle);
  }
}

void MATCHK(int32_t model, std::span<const double> v, int32_t gtyp) {
  const std::string routine = "MATCHK" + fmt::I(model, 2);
  auto fail = [&](std::string_view message) {
    EINFEH(48, routine, padded(fmt::I(gtyp, 3) + ": " + std::string(message), 80));
  };
  auto at = [&](size_t i) { return i <= v.size() ? v[i - 1] : 0.0; };
  if (at(1) < 0.0) fail(" The Young Modulus is always greater than zero.");
  if (at(2) < 0.0 || at(2) > 0.49999999) fail(" The Poisson Ratio has to be within range [0. - 0.499].");
  if (model == 1) {
    for (size_t i = 3; i <= 5; ++i)
      if (at(i) < 0.1 || at(i) > 5.0) fail(" The R-values have to be within range [0.1 - 5.0].");
    if (at(6) < 0.0 || at(6) > at(8))
      fail(" The yield stress <RP02> is always less than the tensile strength <RM>");
    if (at(7) < 0.0) fail(" The uniform elongation <AG> is always greater than zero.");
    if (at(8) < 0.0) fail(" The tensile strength <RM> is always greater than zero.");
  } else if (model == 4) {
    if (at(3) < 0.001 || at(3) > 1.0)
      fail(" The strain hardening exponent <NEXPO> has to be within range [0.001 - 1.0].");
    if (at(4) < 1.0) fail(" The forming strength <FLIES1> is always greater or equal 1.0.");
    if (at(5) < 1.0 || at(5) > at(4))
      fail(" The yield stress <RP02> is always less than the forming strength <FLIES1>");
  }
}

void MBLSTD(int32_t lunit, int32_t maxgtp, const arrays::IntArray& matgrp, const arrays::TextArray& matnam) {
  NAKGRP = 6;
  MATSTD = true;
  const int32_t n = std::min<int32_t>(MXMATY.get(), maxgtp - 1);
  for (int32_t i = 1; i <= n; ++i) {
    matnam.set(i, "STANDARD");
    matgrp(i) = i;
  }
  out(lunit, "");
  out(lunit, " DIE FOLGENDEN DEFAULT MATERIAL ABGLEICHE (MTYP=GTYP)");
  out(lunit, " STEHEN ZUR VERFUEGUNG:");
  out(lunit, std::string("  1: HILL MIT KONSTANTER KINEMATISCHER VERFESTIGUNG") + " (St14)");
  out(lunit, std::string("  2: HILL MIT VARIABLER  KINEMATISCHER VERFESTIGUNG") + " (ZStE340)");
  out(lunit, std::string("  3: HILL MIT ALLGEMEINER DISTORSIONSVERFESTIGUNG") + " (AlMg5Mn)");
  out(lunit, std::string("  4: ISOTROP MIT VERFESTIGUNG GEMAESS EINER FUNKTION") + " (St14)");
  out(lunit, std::string("  5: ISOTROP MIT VERFESTIGUNG GEMAESS EINES POLYGONS") + " (St14)");
  out(lunit, "  6: ISOTROP LINEAR ELASTISCH");
  out(lunit, " DIE DATEN SIND FEST EINGETRAGEN UND WERDEN NICHT AUS");
  out(lunit, " EINER EXTERNEN .mbl MATERIALDATEI EINGELESEN!");
}

void MATLIB0() {
  MATLES = false;
  LININT("A0    I5    ");
  if (!libraryKeyword(cardText())) {
    LINBCK();
    return;
  }
  const int32_t nblock = INTFLD(1, 0);
  if (nblock < 0) EINFEH(42, "MATLIB0", fmt::I(nblock, 8));
  if (nblock >= MAXMAT.get()) EINFEH(43, "MATLIB0", fmt::I(MAXMAT.get() - 1, 8));
  MATLES = true;
  for (int32_t k = 1; k <= nblock; ++k) {
    LININT("I5    A0    I5    ");
    const std::string name = firstWord(cardText());
    if (name.empty()) EINFEH(44, "MATLIB0", " ");
    const bool inlineData = startsWith(name, "NO_MBL_1") || startsWith(name, "NO_MBL_4") ||
                            startsWith(name, "NO_MBL_6") || startsWith(name, "OHNE_MBL_1") ||
                            startsWith(name, "OHNE_MBL_4") || startsWith(name, "OHNE_MBL_6");
    if (inlineData) LININT("A78   ");
  }
}

}  // namespace kovran
