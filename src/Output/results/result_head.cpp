// Head of a result file ("ink" + increment, "inkaktl").
#include "Output/results/result_head.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Model/node_element_sets.h"
#include "Model/tools/tool_rotations.h"
#include "Output/results/result_geometry.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/biegopt.h"
#include "datamanagement/variables/datpost.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/machzahl.h"
#include "datamanagement/variables/setinfo.h"
#include "datamanagement/text_helpers.h"

namespace kovran {

using namespace kovran::var;

namespace {

constexpr arrays::TextArray BLONAM{arrays::arrayAt("DATPOST:BLONAM")};
constexpr arrays::TextArray TOPASC{arrays::arrayAt("DATPOST:TOPASC")};
constexpr arrays::TextArray TOPBIN{arrays::arrayAt("DATPOST:TOPBIN")};
constexpr arrays::TextArray TOPSTA{arrays::arrayAt("DATPOST:TOPSTA")};
constexpr arrays::TextArray TOPSTB{arrays::arrayAt("DATPOST:TOPSTB")};
constexpr arrays::IntArray TOPOLO{arrays::arrayAt("SETINFO:TOPOLO")};
constexpr arrays::IntArray TOPSIK{arrays::arrayAt("SETINFO:TOPSIK")};
constexpr arrays::IntArray TSTAR{arrays::arrayAt("WERKZEUG:TSTAR")};
constexpr arrays::IntArray BSTAR{arrays::arrayAt("WERKZEUG:BSTAR")};
constexpr arrays::RealArray VSTAR{arrays::arrayAt("WERKZEUG:VSTAR")};
constexpr arrays::RealArray WSTAR{arrays::arrayAt("WERKZEUG:WSTAR")};

double percent(double fraction) { return std::min(100.0 * fraction, 100.0); }

// 16 values of an identity rotation with translation T, as the record and its mode-1
// line [12(F4.1,1X),1P,3(E16.8E3,1X),0P,F4.1].
void translationRecord(ResultRecords& rec, const double t[3]) {
  double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, t[0], t[1], t[2], 1};
  std::string asc;
  for (int i = 0; i < 12; ++i) asc += fmt::F(m[i], 4, 1) + " ";
  for (int i = 12; i < 15; ++i) asc += fmt::PE(m[i], 16, 8, 3) + " ";
  asc += fmt::F(1.0, 4, 1);
  rec.reals({m, 16}, 16, asc);
}

void matrixRecord(ResultRecords& rec, const double m[16], bool identity) {
  std::string asc;
  for (int i = 0; i < 16; ++i) {
    asc += (identity ? fmt::F(m[i], 4, 1) : fmt::PE(m[i], 16, 8, 3)) + " ";
  }
  rec.reals({m, 16}, 16, asc);
}

void nameRecord(ResultRecords& rec, const std::string& name) {
  if (rec.formatted()) rec.text(name, 24);
  else rec.text(name);
}

// Transformation of tool T by its state code.
void toolTransformation(ResultRecords& rec, int32_t t) {
  const int32_t code = BSTAR(t);
  if (code == 9 || POSBIE.get()) {
    double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    matrixRecord(rec, m, true);
    return;
  }
  if (code != 8 && code != 10) {
    const double tr[3] = {WSTAR.get(t, 4), WSTAR.get(t, 5), WSTAR.get(t, 6)};
    translationRecord(rec, tr);
    return;
  }
  const double a1 = VSTAR.get(t, 1), a2 = VSTAR.get(t, 2), a3 = VSTAR.get(t, 3);
  const double p[3] = {VSTAR.get(t, 4), VSTAR.get(t, 5), VSTAR.get(t, 6)};
  const double angle = WSTAR.get(t, 8) * PI.get() / 180.0;
  const double e2 = EPSDS.get() * EPSDS.get();
  double m[16];
  auto len = [](double x, double y) { return std::sqrt(x * x + y * y); };
  if (e2 > len(a2, a3) || e2 > len(a3, a1) || e2 > len(a1, a2))
    DREMAT(a1, a2, a3, p[0], p[1], p[2], angle, m);
  else
    DREACH(a1, a2, a3, p[0], p[1], p[2], angle, m);
  if (code == 10) {
    const double q[3] = {VSTAR.get(t, 10), VSTAR.get(t, 11), VSTAR.get(t, 12)};
    double qr[3];
    for (int k = 0; k < 3; ++k) qr[k] = m[k] * q[0] + m[4 + k] * q[1] + m[8 + k] * q[2] + m[12 + k];
    const double a[3] = {a1, a2, a3};
    double d[3], dot = 0.0;
    for (int k = 0; k < 3; ++k) d[k] = qr[k] - p[k];
    for (int k = 0; k < 3; ++k) dot += d[k] * a[k];
    double r[3], rl = 0.0;
    for (int k = 0; k < 3; ++k) {
      r[k] = d[k] - a[k] * dot;
      rl += r[k] * r[k];
    }
    rl = std::sqrt(rl);
    if (rl > 0.0)
      for (int k = 0; k < 3; ++k) m[12 + k] += r[k] * (GZEIT.get() - GZEITA.get()) * VSTAR.get(t, 9) / rl;
  }
  for (int k = 0; k < 3; ++k) m[12 + k] += WSTAR.get(t, 4 + k);
  matrixRecord(rec, m, false);
}

}  // namespace

std::string suffixedSetName(const std::string& name24, const char* suffix) {
  std::string s = name24;
  s.resize(24, ' ');
  size_t p = s.find(' ');
  if (p == std::string::npos || p > 22) p = 22;
  s[p] = suffix[0];
  s[p + 1] = suffix[1];
  return s;
}

std::array<double, 6> headProgress() {
  const int32_t inki = INKI.get(), inka = INKA.get(), inke = INKE.get();
  const double dzeit = DZEIT.get(), gzeit = GZEIT.get(), gzeita = GZEITA.get(), ziezei = ZIEZEI.get();
  double process = 1.0, block = 1.0, rest = 0.0, duration = 0.0;
  if (IZEITS.get() == 0) {
    process = inke != 0 ? double(inki) / double(inke) : 1.0;
    block = inke > inka ? double(inki - inka + 1) / double(inke - inka + 1) : 1.0;
    rest = inke > inki ? double(inke - inki) * dzeit : 0.0;
    duration = double(inke - inka + 1) * dzeit;
  } else if (ziezei > 0.0) {
    process = gzeit / ziezei;
    block = ziezei > gzeita ? (gzeit - gzeita) / (ziezei - gzeita) : 1.0;
    rest = std::max(ziezei - gzeit, 0.0);
    duration = ziezei - gzeita;
  }
  return {gzeit, percent(block), rest, dzeit, percent(process), duration};
}

void POSKOP(ResultRecords& rec, int32_t fullKind, int32_t currentKind, int32_t toolStateKind) {
  const int32_t mode = IKPFLG.get();
  std::string deform = fullKind != 0 ? (mode == 1 ? TOPASC : TOPBIN).get()
                                     : "ndfaktl" + std::string(resultExtension(mode));
  (void)currentKind;
  POSVER(rec, deform, (mode == 1 ? TOPSTA : TOPSTB).get(), toolStateKind);
}

void POSVER(ResultRecords& rec, const std::string& deformName, const std::string& rigidName, int32_t) {
  TraceScope trace("POSVER");
  const int32_t head[2] = {1, 5};
  rec.ints(head, 2, fmt::I(1, 7) + fmt::I(5, 6));
  rec.text("INKREMENT " + BLONAM.get());
  const int32_t nakset = std::clamp<int32_t>(NAKSET.get(), 0, int32_t(TOPOLO.rows()));
  const int32_t sizes[6] = {INKI.get(), AKBLO.get(), NAKKN.get(), NAKEL.get(), NAKSET.get(),
                            NASSET.get() + NASISE.get()};
  rec.ints(sizes, 6,
           fmt::I(sizes[0], 7) + fmt::I(sizes[1], 6) + fmt::I(sizes[2], 9) + fmt::I(sizes[3], 9) +
               fmt::I(sizes[4], 5) + fmt::I(sizes[5], 5));
  const auto t = headProgress();
  for (int line = 0; line < 2; ++line) {
    const double* v = t.data() + 3 * line;
    rec.reals({v, 3}, 3, fmt::PE(v[0], 15, 8) + " " + fmt::PE(v[1], 15, 8) + " " + fmt::PE(v[2], 15, 8));
  }

  // Displacements of the nodes in output order, named by their geometry file.
  rec.title("VERSCHIEBUNGEN", "DISPLACEMENTS");
  rec.title("DATEINAME", "FILENAME");
  std::string name = textPart(deformName);
  const int32_t width = std::max<int32_t>(13, int32_t(name.size()));
  name.resize(size_t(width), ' ');
  std::vector<int32_t> counts(static_cast<size_t>(nakset));
  std::string asc = name;
  for (int32_t i = 1; i <= nakset; ++i) {
    counts[size_t(i - 1)] = TOPOLO(i, 2);
    asc += fmt::I(counts[size_t(i - 1)], 9);
  }
  if (rec.formatted()) {
    rec.text(asc, int32_t(asc.size()));
  } else {
    rec.text(name, -width);
    rec.ints(counts, nakset, "");
  }
  // Spans stay valid: no field is defined while the records are written.
  const auto map = intField(ifld::NodeNumMapA).span();
  const auto start = intField(ifld::NodeDofStart).span();
  const auto u = realField(rfld::DofR36).span();
  const int32_t nakkn = std::min<int32_t>(NAKKN.get(), int32_t(map.size()));
  for (int32_t k = 1; k <= nakkn; ++k) {
    const int32_t n = map[size_t(k - 1)];
    const int64_t d = n >= 1 && size_t(n) <= start.size() ? start[size_t(n - 1)] : -1;
    double v[3];
    for (int j = 0; j < 3; ++j) v[j] = d >= 0 && size_t(d + 1 + j) <= u.size() ? u[size_t(d + j)] : 0.0;
    if (rec.formatted())
      rec.reals(v, 3, fmt::PE(v[0], 15, 6, 4) + " " + fmt::PE(v[1], 15, 6, 4) + " " + fmt::PE(v[2], 15, 6, 4));
    else
      rec.reals(v, 3, {});
  }

  const int32_t nasset = std::clamp<int32_t>(NASSET.get(), 0, int32_t(TSTAR.size()));
  const int32_t nasise = std::clamp<int32_t>(NASISE.get(), 0, int32_t(TOPSIK.rows()));
  if (nasset == 0 && nasise == 0) return;
  rec.title("TRANSFORMATION", "TRANSFORMATION");
  rec.title("DATEINAME", "FILENAME");
  {
    std::string r = rigidName;
    size_t b = r.find(' ');
    rec.text(b == std::string::npos ? r : r.substr(0, b));
  }
  for (int32_t tool = 1; tool <= nasset; ++tool) {
    std::string n;
    GSETNAM(n, tool, 2, 24);
    nameRecord(rec, suffixedSetName(n, TSTAR(tool) < 0 ? "_t" : "_T"));
    toolTransformation(rec, tool);
  }
  for (int32_t l = 1; l <= nasise; ++l) {
    std::string n;
    GSETNAM(n, l, 3, 24);
    nameRecord(rec, suffixedSetName(n, POSPRJ(l) ? "_P" : "_p"));
    const int32_t v = TOPSIK(l, 5);
    double tr[3] = {0.0, 0.0, 0.0};
    if (v > 0 && v <= int32_t(WSTAR.rows()))
      for (int k = 0; k < 3; ++k) tr[k] = WSTAR.get(v, 4 + k);
    translationRecord(rec, tr);
  }
}

}  // namespace kovran
