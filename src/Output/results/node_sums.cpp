// Tool and node sums at the end of an increment.
#include "Output/results/node_sums.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Dafeld/field_table.h"
#include "Model/node_element_sets.h"
#include "Model/setup_actions.h"
#include "Model/tools/bead_sums.h"
#include "Output/results/history_files.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/record_io.h"
#include "datamanagement/run_state.h"
#include "datamanagement/run_utilities.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/biegopt.h"
#include "datamanagement/variables/datpost.h"
#include "datamanagement/variables/globals.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/machzahl.h"
#include "datamanagement/variables/membran.h"
#include "datamanagement/variables/projline.h"
#include "datamanagement/variables/setinfo.h"
#include "messages/error_catalogue.h"
#include "datamanagement/text_helpers.h"

namespace kovran {

using namespace kovran::var;

namespace {

constexpr arrays::RealArray FSTAR{arrays::arrayAt("WERKZEUG:FSTAR")};
constexpr arrays::TextArray BLONAM{arrays::arrayAt("DATPOST:BLONAM")};

constexpr arrays::IntArray TSTAR{arrays::arrayAt("WERKZEUG:TSTAR")};
constexpr arrays::IntArray BSTAR{arrays::arrayAt("WERKZEUG:BSTAR")};
constexpr arrays::RealArray FSOLL{arrays::arrayAt("WERKZEUG:FSOLL")};
constexpr arrays::RealArray WSTAR{arrays::arrayAt("WERKZEUG:WSTAR")};
constexpr arrays::RealArray PSTAR{arrays::arrayAt("WERKZEUG:PSTAR")};
constexpr arrays::RealArray WKZBEW{arrays::arrayAt("WERKZEUG:WKZBEW")};
constexpr arrays::RealArray ZEICL{arrays::arrayAt("WERKZEUG:ZEICL")};
constexpr arrays::RealArray EDSALP{arrays::arrayAt("BIEGOPT:EDSALP")};
constexpr arrays::IntArray IKON{arrays::arrayAt("KONTAKT:IKON")};
constexpr arrays::IntArray TOPSIK{arrays::arrayAt("SETINFO:TOPSIK")};
constexpr arrays::RealArray PRJDAT{arrays::arrayAt("PROJLINE:PRJDAT")};
constexpr double kDegrees = 57.29577951308232;

// Process state only: the block of the last log line.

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


std::string percent(double p) { return " (" + fmt::F(p, 10, 6) + "%)"; }

}  // namespace

namespace {

// Listing, and the node listing for WSELKN 1 or 4.
void toListings(const std::vector<std::string>& lines) {
  const bool nod = WSELKN.get() == 1 || WSELKN.get() == 4;
  for (int32_t unit : {kListing, kNodeListing}) {
    if (unit == kNodeListing && !nod) continue;
    for (const auto& l : lines) rio::writeLine(unit, l);
  }
}

Vec columns(const arrays::RealArray& a, int32_t k, int first) {
  return {a.get(k, first), a.get(k, first + 1), a.get(k, first + 2)};
}

double length(const Vec& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

void checkTool(const Vec& v, const char* what) {
  const double lim = ZAHLMX.get();
  for (double x : v)
    if (!(x >= -lim && x <= lim)) FEHMLD(136, "TOOSUM", what);
}

// Share of the closing motion of tool K done, in per cent.
double closingPercent(int32_t k) {
  const double c = ZEICL.get(k), a = GZEITA.get(), b = INBZEI.get(), t = GZEIT.get();
  double f = 1.0;
  if ((c - a) - b > 0.0) f = ((t - a) - b) / ((c - a) - b);
  else if (c > a) f = (t - a) / (c - a);
  return std::min(100.0 * f, 100.0);
}

void controlBlock(int32_t k, const std::string& name, std::vector<std::string>& out) {
  const int32_t mode = TSTAR(k), kind = BSTAR(k);
  const Vec load = columns(FSTAR, k, 1), wanted = columns(FSOLL, k, 4);
  const Vec bead = {tools::beadSum(k, 4), tools::beadSum(k, 5), tools::beadSum(k, 6)};
  double b = 0.0;
  if (LASTPL.get() && ((mode == 0 && kind <= 3) || (mode == 1 && kind == 1) || (mode == 2 && kind == 2)))
    b = length(bead);
  Vec net = load;
  if (b > 0.0 && mode != 2)
    for (int c = 0; c < 3; ++c) net[size_t(c)] -= bead[size_t(c)];
  auto head = [&](const std::string& ending) {
    out.push_back("");
    out.push_back(" STARRER KOERPER  " + name + ending);
  };
  auto direction = [&] { out.push_back(three(" BEWEGUNGSRICHTUNG DES WERKZEUGES", columns(WKZBEW, k, 1))); };
  auto beadLine = [&] {
    if (b > 0.0) out.push_back(three(" ERHEBUNGSKRAFT VON SICKEN AUFGEBRACHT", bead));
  };
  auto pressure = [&] {
    std::string s = col(" DURCHSCHNITTLICHER DRUCK", 32);
    for (int c : {7, 4, 5, 6}) s += fmt::PE(PSTAR.get(k, c), 13, 6) + " ";
    out.push_back(s);
  };
  auto single = [&](const char* text, double v) { out.push_back(col(text, 46) + fmt::PE(v, 13, 6) + " "); };
  if (mode == -1) {
    head(" IST NICHT AKTIV.");
  } else if (mode == 0) {
    head(" IST WEGGESTEUERT :");
    direction();
    out.push_back(three(" LAST", net));
    beadLine();
    pressure();
  } else if (mode == 1 && kind == 9) {
    head(" IST MOMENTGESTEUERT :");
    out.push_back(col(" SOLL/IST WERT DES MOMENTES", 46) + fmt::PE(FSOLL.get(k, 4), 13, 6) + "/" +
                  fmt::PE(FSTAR.get(k, 1), 13, 6));
  } else if (mode == 1 && (kind == 11 || kind == 14)) {
    head(" IST DRUCKGESTEUERT :");
    direction();
    single(" DRUCK", length(wanted));
    out.push_back(three(" LAST", load));
    pressure();
  } else if (mode == 1) {
    head(" IST KRAFTGESTEUERT :");
    direction();
    out.push_back(three(" LAST", net));
    beadLine();
    pressure();
  } else if (mode == 2 && (kind == 12 || kind == 15)) {
    head(" IST DRUCKGESTEUERT (ERSATZMODELL):");
    direction();
    single(" DRUCK", length(wanted));
    out.push_back(three(" TATSAECHLICHE LAST", load));
  } else if (mode == 2) {
    head(" IST KRAFTGESTEUERT (ERSATZMODELL):");
    direction();
    out.push_back(three(" ERSATZLAST", wanted));
    out.push_back(three(" TATSAECHLICHE LAST", load));
    beadLine();
  }
}

void bendingTable(std::vector<std::string>& out) {
  out.push_back("");
  out.push_back("");
  out.push_back(" ABSCHNITT   WINKEL        BIEGEGRAD");
  out.push_back("");
  const int32_t cur = IDORA.get();
  for (int32_t j = 1; j <= cur - 1; ++j)
    out.push_back(fmt::I(j, 7) + fmt::F(EDSALP.get(j) * kDegrees, 13, 2) + std::string(6, ' ') + "100.0 %");
  const double end = cur >= 1 && cur <= 49 ? EDSALP.get(cur) : 0.0;
  out.push_back(fmt::I(cur, 7) + fmt::F(ADSALP.get() * kDegrees, 13, 2) + fmt::F(100.0 * (ADSALP.get() / end), 11, 1) +
                " %");
  for (int32_t j = cur + 1; j <= NDORA.get() - 1; ++j)
    out.push_back(fmt::I(j, 7) + std::string(9, ' ') + "0.00" + std::string(8, ' ') + "0.0 %");
}

void feedLines(int32_t k, std::vector<std::string>& out) {
  const int32_t kind = BSTAR(k);
  const Vec total = columns(WSTAR, k, 4), step = columns(WSTAR, k, 1);
  if (kind < 8 || kind > 10 || (kind == 10 && length(total) != 0.0)) {
    out.push_back(three(" GESAMTER VORSCHUB", total));
    out.push_back(three(" INKREMENTELLER VORSCHUB", step));
    std::string s = col(" BETRAG GESAMTER / INKREMENTELLER VORSCHUB", 46) + fmt::PE(length(total), 13, 6) + "/" +
                    fmt::PE(length(step), 13, 6);
    if (kind == 3 || kind == 4 || kind == 5 || kind == 14 || kind == 15)
      s += " (" + fmt::F(closingPercent(k), 10, 6) + "%)";
    out.push_back(s);
  }
  if (kind >= 8 && kind <= 10)
    out.push_back(col(" BETRAG GESAMTER / INKREMENTELLER DREHWINKEL", 46) + fmt::PE(WSTAR.get(k, 8), 13, 6) + "/" +
                  fmt::PE(WSTAR.get(k, 7), 13, 6));
}

// Nodes whose first face (column 1 of FACES) is set, counted per owning body.
void contactCounts(int32_t bodies, int32_t category, const FieldView<int32_t>& faces, const char* text) {
  rio::writeLine(kListing, "");
  for (int32_t k = 1; k <= bodies; ++k) IKON(k, 1) = 0;
  FieldView<int32_t> firstNode = intField(ifld::FaceI68);
  const int32_t nodes = static_cast<int32_t>(std::min<int64_t>(NAKKN.get(), faces.rows()));
  for (int32_t i = 1; i <= nodes; ++i) {
    const int32_t f = faces(i, 1);
    if (f == 0) continue;
    if (category == 1 && (f < 1 || f > firstNode.rows())) continue;
    const int32_t body = category == 2 ? GESETE(f, 2) : GESETK(firstNode(f, 1), 1);
    if (body >= 1 && body <= bodies) IKON(body, 1) += 1;
  }
  for (int32_t k = 1; k <= bodies; ++k) {
    if (category == 2 && TSTAR(k) == -1) continue;
    rio::writeLine(kListing, col(text + setName(k, category), 72) + ": " + std::string(5, ' ') + fmt::I(IKON(k, 1), 8));
  }
}

}  // namespace

void TOOSUM() {
  toListings({" "});
  for (int32_t k = 1; k <= NASSET.get(); ++k) {
    const std::string name = setName(k, 2);
    if (name.starts_with("#")) continue;
    checkTool(columns(FSTAR, k, 1), "total tool loads");
    std::vector<std::string> out;
    controlBlock(k, name, out);
    toListings(out);
    out.clear();
    checkTool(columns(WSTAR, k, 1), "total tool displacement");
    if (TSTAR(k) != -1) {
      if (k == DRNSET.get()) bendingTable(out);
      else feedLines(k, out);
    }
    toListings(out);
  }
}

void PRJSUM() {
  FieldView<int32_t> listed = intField(ifld::FieldI170), code = intField(ifld::NodeI178);
  FieldView<double> force = realField(rfld::NodeR180);
  auto num = [](double v) { return fmt::PE(v, 13, 6) + " "; };
  auto p = [](int32_t k, int c) { return PRJDAT.get(k, c); };
  rio::writeLine(kListing, "");
  rio::writeLine(kListing, col(" PROJEZIERTE LINIE", 47) + " IST-LAST      SOLL-LAST     LAENGE");
  for (int32_t k = 1; k <= NASISE.get(); ++k) {
    const int32_t seg = TOPSIK(k, 3);
    if (seg < 1 || seg > listed.size() || listed(seg) == 0) continue;
    const std::string name = " " + setName(k, 3);
    if (p(k, 2) > 0.0) {
      if (std::abs(p(k, 1) - p(k, 5)) > 1.0 || std::abs(p(k, 3) - p(k, 2)) > 1.0) {
        rio::writeLine(kListing, col(col(name, 30) + "BENUTZER DEF. :", 46) + std::string(14, ' ') + num(p(k, 2)) +
                                     num(p(k, 1)));
        rio::writeLine(kListing, col(col("", 30) + "PROJEZIERTE   :", 46) + num(p(k, 4)) + num(p(k, 3)) + num(p(k, 5)));
      } else {
        rio::writeLine(kListing, col(name, 46) + num(p(k, 4)) + num(p(k, 3)) + num(p(k, 5)));
      }
    } else if (p(k, 2) < 0.0) {
      if (std::abs(p(k, 1) - p(k, 5)) > 1.0) {
        rio::writeLine(kListing, col(col(name, 30) + "BENUTZER DEF. :", 62) + "ABGESPERRT  " + num(p(k, 1)));
        rio::writeLine(kListing, col(col("", 30) + "PROJEZIERTE   :", 62) + "ABGESPERRT  " + num(p(k, 5)));
      } else {
        rio::writeLine(kListing, col(name, 62) + "ABGESPERRT  " + num(p(k, 5)));
      }
    }
  }
  double sum = 0.0;
  const int32_t nodes = static_cast<int32_t>(std::min<int64_t>({NAKKN.get(), code.size(), force.size()}));
  for (int32_t i = 1; i <= nodes; ++i)
    if (code(i) / 1000 == 1) sum += force(i);
  rio::writeLine(kListing, col(" SUMME ALLER KRAEFTE AUS PROJEZIERTEN LINIEN", 46) + num(FTBEAD.get()) + num(sum));
}

void SUMAUS() {
  if (MOOKO.get() != 0) {
    setupActions().toolLoads();
    TOOSUM();
  }
  if (MOOSI.get() != 0 && LASTPL.get()) PRJSUM();
  if (MOOKO.get() != 0 && IMELDE.get() >= 2)
    contactCounts(NASSET.get(), 2, intField(ifld::NodeContactFaces), " GESAMTANZAHL GEFESSELTER KNOTEN AUF WERKZEUG ");
  if (MKDEF.get() != 0 && IMELDE.get() >= 2)
    contactCounts(NAKSET.get(), 1, intField(ifld::NodeI72), " GESAMTANZAHL GEFESSELTER KNOTEN AUF KOERPER  ");
  NODSUM();
  if (XYPLOT.get()) XYPAUS();
  if (HISPLT.get() != 0) HISAUS();
}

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
    if (AKBLO.get() == runState().nodeSumsLogBlock) rio::backspace(kLogUnit);
    runState().nodeSumsLogBlock = AKBLO.get();
    rio::writeLine(kLogUnit, " BLOCK :" + fmt::I(AKBLO.get(), 3) + ", ENDE DES INKREMENTES" + fmt::I(inki, 7) +
                                 ", VERBLEIBENDE PROZESSZEIT : " + fmt::PE(rest, 9, 2) + " (" + fmt::F(ps2, 6, 2) +
                                 "% ERLEDIGT)" + ", NAME : " + textPart(BLONAM.get(1)));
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
  auto counts = [&](const char* text, size_t column, int width, int32_t n, int32_t all) {
    return col(text, column) + fmt::I(inki, width) + " :" + fmt::I(n, 4) + " /" + fmt::I(all, 8);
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
  toListings(out);
}

}  // namespace kovran
