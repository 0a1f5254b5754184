// Tool and node sums at the end of an increment.
#include "Output/results/node_sums.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Dafeld/field_table.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/record_io.h"
#include "datamanagement/run_utilities.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variable_tables.h"
#include "messages/error_catalogue.h"

namespace kovran {

namespace {

constexpr IntVar AKBLO = vars::intVar("INCITER:AKBLO");
constexpr IntVar INKI = vars::intVar("INCITER:INKI");
constexpr IntVar INKA = vars::intVar("INCITER:INKA");
constexpr IntVar INKE = vars::intVar("INCITER:INKE");
constexpr IntVar IZEITS = vars::intVar("IZEITS");
constexpr RealVar DZEIT = vars::realVar("INCITER:DZEIT");
constexpr RealVar GZEIT = vars::realVar("INCITER:GZEIT");
constexpr RealVar GZEITA = vars::realVar("INCITER:GZEITA");
constexpr RealVar INBZEI = vars::realVar("INCITER:INBZEI");
constexpr RealVar INBTIM = vars::realVar("INCITER:INBTIM");
constexpr RealVar ZIEZEI = vars::realVar("INCITER:ZIEZEI");
constexpr RealVar SUMX = vars::realVar("INCITER:SUMX");
constexpr RealVar SUMY = vars::realVar("INCITER:SUMY");
constexpr RealVar SUMZ = vars::realVar("INCITER:SUMZ");
constexpr RealVar PTIMER = vars::realVar("INCITER:PTIMER");
constexpr RealVar ZAHLMX = vars::realVar("ZAHLMX");
constexpr IntVar NAKKN = vars::intVar("NAKKN");
constexpr IntVar MOOKO = vars::intVar("MOOKO");
constexpr IntVar MKDEF = vars::intVar("MKDEF");
constexpr IntVar MOODL = vars::intVar("MOODL");
constexpr IntVar MOOVOL = vars::intVar("MOOVOL");
constexpr IntVar VFLAG = vars::intVar("VFLAG");
constexpr IntVar NASSET = vars::intVar("NASSET");
constexpr IntVar WSELKN = vars::intVar("WSELKN");
constexpr RealVar LVFA = vars::realVar("LVFA");
constexpr RealVar DLVFA = vars::realVar("DLVFA");
constexpr RealVar TOTPRA = vars::realVar("TOTPRA");
constexpr RealVar ACTPRA = vars::realVar("ACTPRA");
constexpr IntVar ITEIS = vars::intVar("ITEIS");
constexpr IntVar ITEISS = vars::intVar("ITEISS");
constexpr IntVar ITEISF = vars::intVar("ITEISF");
constexpr IntVar ITEIK = vars::intVar("ITEIK");
constexpr IntVar ITEIKP = vars::intVar("ITEIKP");
constexpr IntVar ITEIKS = vars::intVar("ITEIKS");
constexpr IntVar ITEIKF = vars::intVar("ITEIKF");
constexpr IntVar ITBKS = vars::intVar("ITBKS");
constexpr IntVar ITBKSS = vars::intVar("ITBKSS");
constexpr IntVar ITBKSF = vars::intVar("ITBKSF");
constexpr LogVar BMFLAG = vars::logVar("BMFLAG");
constexpr arrays::RealArray FSTAR{arrays::arrayAt("WERKZEUG:FSTAR")};
constexpr arrays::TextArray BLONAM{arrays::arrayAt("DATPOST:BLONAM")};

// Process state only: the block of the last log line.
int32_t g_logBlock = 0;

using Vec = std::array<double, 3>;

// Value I of a freedom field, 0 beyond it (a field not in use has one row).
double at(const FieldView<double>& f, int64_t i) { return i >= 1 && i <= f.size() ? f(i) : 0.0; }

std::string col(std::string s, size_t column) {
  if (s.size() < column - 1) s.resize(column - 1, ' ');
  return s;
}

std::string three(const std::string& text, const Vec& v) {
  std::string s = col(text, 46);
  for (double x : v) s += fmt::PE(x, 13, 6) + " ";
  return s;
}

void checkRange(const Vec& v, const char* what) {
  const double lim = ZAHLMX.get();
  for (double x : v)
    if (!(x >= -lim && x <= lim)) FEHMLD(136, "NODSUM", what);
}

std::string trimmed(std::string s) {
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= 32) s.pop_back();
  return s;
}

std::string percent(double p) { return " (" + fmt::F(p, 10, 6) + "%)"; }

}  // namespace

void resetNodeSums() { g_logBlock = 0; }

void SUMAUS() { NODSUM(); }

void NODSUM() {
  FieldView<int32_t> dofStart = intField(ifld::NodeDofStart), free = intField(ifld::DofI18);
  FieldView<int32_t> trans = intField(ifld::NodeI49);
  FieldView<double> r41 = realField(rfld::DofR41), r42 = realField(rfld::DofR42);
  FieldView<double> damp = realField(rfld::DofDamping), dx = realField(rfld::DofIncrDisp), r9 = realField(rfld::DofR9);
  FieldView<double> pres = realField(rfld::DofPressureLoad), vol = realField(rfld::DofVolumeLoad);
  FieldView<double> r70 = realField(rfld::DofR70), r73 = realField(rfld::DofR73), tmat = realField(rfld::FieldR49);
  const double dzeit = DZEIT.get();
  const double w = dzeit != 0.0 ? -1.0 / dzeit : 0.0;
  const bool mkdef = MKDEF.get() != 0, moodl = MOODL.get() != 0, moovol = MOOVOL.get() == 1;
  Vec reac{}, load{}, dsum{}, psum{}, vsum{}, ksum{}, fsum{};
  for (int32_t i = 1; i <= NAKKN.get(); ++i) {
    const int64_t d = dofStart(i);
    const int32_t m = i <= trans.size() ? trans(i) : 0;
    Vec r{}, p{}, phi{};
    for (int c = 0; c < 3; ++c) {
      const int64_t k = d + c + 1;
      phi[size_t(c)] = free(k);
      dsum[size_t(c)] += w != 0.0 ? at(damp, k) * at(dx, k) * at(r9, k) * w : 0.0;
      if (moodl) psum[size_t(c)] += phi[size_t(c)] * at(pres, k);
      if (moovol) vsum[size_t(c)] += phi[size_t(c)] * at(vol, k);
      double kc = mkdef ? at(r70, k) : 0.0, fc = mkdef ? at(r73, k) : 0.0;
      ksum[size_t(c)] += kc;
      fsum[size_t(c)] += fc;
      r[size_t(c)] = r41(k) - kc - fc;
      p[size_t(c)] = r42(k);
    }
    auto T = [&](int a, int b) { return tmat(m, 3 * a + b + 1); };
    auto apply = [&](Vec& v, bool transpose) {
      Vec o{};
      for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) o[size_t(a)] += (transpose ? T(b, a) : T(a, b)) * v[size_t(b)];
      v = o;
    };
    if (m != 0) {
      apply(r, false);
      apply(p, false);
    }
    for (int c = 0; c < 3; ++c) {
      r[size_t(c)] *= 1.0 - phi[size_t(c)];
      p[size_t(c)] *= phi[size_t(c)];
    }
    if (m != 0) {
      apply(r, true);
      apply(p, true);
    }
    for (int c = 0; c < 3; ++c) {
      reac[size_t(c)] += r[size_t(c)];
      load[size_t(c)] += p[size_t(c)];
    }
  }
  Vec total{};
  for (int c = 0; c < 3; ++c) total[size_t(c)] = reac[size_t(c)] + load[size_t(c)] + dsum[size_t(c)] + psum[size_t(c)] + vsum[size_t(c)];
  if (MOOKO.get() != 0)
    for (int32_t k = 1; k <= std::min<int64_t>(NASSET.get(), FSTAR.rows()); ++k)
      for (int c = 0; c < 3; ++c) total[size_t(c)] += FSTAR.get(k, c + 1);
  SUMX = total[0];
  SUMY = total[1];
  SUMZ = total[2];
  checkRange(reac, "reaction/residual forces");
  checkRange(dsum, "total dumping loads");
  checkRange(load, "total applied loads");
  checkRange(total, "total forces");

  // Progress of the block and of the run.
  double s = 1.0, t = 1.0, s2 = 1.0, t2 = 1.0, rest = 0.0;
  const int32_t inki = INKI.get(), inka = INKA.get(), inke = INKE.get();
  const bool byTime = IZEITS.get() != 0;
  if (!byTime) {
    s = inka < inke ? double(inki - inka + 1) / double(inke - inka + 1) : 1.0;
    t = inke != 0 ? double(inki) / double(inke) : 1.0;
    rest = inki < inke ? (inke - inki) * dzeit : 0.0;
    s2 = s;
    t2 = t;
  } else if (ZIEZEI.get() > 0.0) {
    const double g = GZEIT.get(), ga = GZEITA.get(), z = ZIEZEI.get(), ib = INBZEI.get(), it = INBTIM.get();
    s = ga < z ? (g - ga) / (z - ga) : 1.0;
    t = g / z;
    s2 = ib < z - ga ? ((g - ga) - ib) / ((z - ga) - ib) : s;
    t2 = it < z ? (g - it) / (z - it) : t;
    rest = g < z ? z - g : 0.0;
  }
  auto pct = [](double f) { return std::min(100.0 * f, 100.0); };
  const double ps = pct(s), pt = pct(t), ps2 = pct(s2), pt2 = pct(t2);
  PTIMER = 100.0 - ps;

  if (MOODL.get() != 0 && (VFLAG.get() == 0 || VFLAG.get() == 1)) {
    rio::writeLine(kListing, "");
    rio::writeLine(kListing, VFLAG.get() == 0 ? " DRUCKSTEUERUNG :" : " VOLUMENSTEUERUNG:");
    rio::writeLine(kListing, col(" WERT GESAMTE / INKREMENTELLE DRUCKLAST", 46) + fmt::PE(LVFA.get(), 13, 6) + "/" +
                                 fmt::PE(DLVFA.get(), 13, 6));
    rio::writeLine(kListing, col(" AKTUELLE DRUCKBEAUFSCHLAGTE FLAECHE", 46) + fmt::PE(TOTPRA.get(), 13, 6) + " (" +
                                 fmt::F(ACTPRA.get(), 10, 5) + "% )");
  }

  if (rio::isOpen(kLogUnit)) {
    if (AKBLO.get() == g_logBlock) rio::backspace(kLogUnit);
    g_logBlock = AKBLO.get();
    rio::writeLine(kLogUnit, " BLOCK :" + fmt::I(AKBLO.get(), 3) + ", ENDE DES INKREMENTES" + fmt::I(inki, 7) +
                                 ", VERBLEIBENDE PROZESSZEIT : " + fmt::PE(rest, 9, 2) + " (" + fmt::F(ps2, 6, 2) +
                                 "% ERLEDIGT)" + ", NAME : " + trimmed(BLONAM.get(1)));
    UFLUSH(kLogUnit);
  }
  if (rio::isOpen(kProgressUnit)) {
    rio::writeLine(kProgressUnit, fmt::I(AKBLO.get(), 3) + fmt::I(inki, 8) + fmt::PE(dzeit, 14, 6) + fmt::F(ps2, 15, 9) +
                                      fmt::F(pt2, 15, 9) + fmt::PE(rest, 14, 6));
    UFLUSH(kProgressUnit);
  }

  std::vector<std::string> out;
  out.push_back("");
  out.push_back(three(" REAKTIONSKRAFT IN FESSELN", reac));
  out.push_back(three(" DAEMPFUNGSKRAEFTE        ", dsum));
  out.push_back(three(" KNOTENLASTEN             ", load));
  out.push_back(three(" DRUCKLASTEN              ", psum));
  out.push_back(three(" VOLUMENLASTEN            ", vsum));
  out.push_back(three(" SUMME ALLER KRAEFTE      ", total));
  if (mkdef) {
    out.push_back(three(" PENALTY-KRAEFTE (DEF/DEF)", ksum));
    out.push_back(three(" REIB-KRAEFTE    (DEF/DEF)", fsum));
  }
  auto timeLine = [&](const char* text, double v, const std::string& tail) {
    return col(col(text, 37) + fmt::I(inki, 6) + " :", 46) + fmt::PE(v, 13, 6) + tail;
  };
  out.push_back("");
  if (!byTime || ZIEZEI.get() > 0.0) {
    out.push_back(timeLine(" VERSTRICHENE PROZESSZEIT NACH INKR.", GZEIT.get(), percent(ps) + percent(pt)));
    out.push_back("");
    out.push_back(timeLine(" VERBLEIBENDE PROZESSZEIT NACH INKR.", rest, percent(100.0 - ps) + percent(100.0 - pt)));
  } else {
    out.push_back(timeLine(" VERSTRICHENE PROZESSZEIT NACH INKR.", GZEIT.get(), " (100.000000%) (100.000000%)"));
    out.push_back("");
    out.push_back(timeLine(" VERBLEIBENDE PROZESSZEIT NACH INKR.", rest, " (  0.000000%) (  0.000000%)"));
  }
  out.push_back("");
  auto counts = [&](const char* text, size_t column, int w, int32_t n, int32_t all) {
    return col(text, column) + fmt::I(inki, w) + " :" + fmt::I(n, 4) + " /" + fmt::I(all, 8);
  };
  auto repeat = [&](const char* first, int32_t n) {
    out.push_back(first);
    out.push_back(col(" WIEDERHOLUNG DES INKREMENTES BENOETIGT WURDEN", 49) + fmt::I(inki, 8) + " :" + fmt::I(n, 4));
  };
  if (MOOKO.get() == 0) {
    out.push_back(counts(" ANZAHL DER ITERATIONEN FUER DAS INKREMENT", 49, 8, ITEIS.get(), ITEISS.get()));
    if (byTime && ITEISF.get() != 0) repeat(" ANZAHL DER INNEREN ITERATIONEN, DIE FUER DIE", ITEISF.get());
  } else {
    out.push_back(counts(" ANZAHL DER INNEREN ITERATIONEN FUER DAS INKREMENT", 51, 6, ITEIS.get(), ITEISS.get()));
    out.push_back(counts(" ANZAHL DER KONTAKT-ITERATIONEN FUER DAS INKREMENT", 51, 6, ITEIK.get() + ITEIKP.get(),
                         ITEIKS.get()));
    if (BMFLAG.get())
      out.push_back(counts(" ANZAHL DER BIEGEKONTAKT-ITERATIONEN FUER DAS INKR.", 52, 5, ITBKS.get(), ITBKSS.get()));
    if (byTime && ITEIKF.get() != 0) {
      repeat(" ANZAHL DER INNEREN ITERATIONEN, DIE FUER DIE", ITEISF.get());
      repeat(" ANZAHL DER KONTAKT-ITERATIONEN, DIE FUER DIE", ITEIKF.get());
      if (BMFLAG.get()) repeat(" ANZAHL DER BIEGEKONTAKT-ITERATIONEN, DIE FUER DIE", ITBKSF.get());
    }
  }
  const bool nod = WSELKN.get() == 1 || WSELKN.get() == 4;
  for (int32_t unit : {kListing, kNodeListing}) {
    if (unit == kNodeListing && !nod) continue;
    for (const auto& l : out) rio::writeLine(unit, l);
  }
}

}  // namespace kovran
