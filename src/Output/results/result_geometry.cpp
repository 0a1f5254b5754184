// Geometry files of the result output.
#include "Output/results/result_geometry.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Model/element_group.h"
#include "Model/element_traits.h"
#include "Model/node_element_sets.h"
#include "Output/results/result_files.h"
#include "Output/results/result_head.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/datpost.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/setinfo.h"

namespace kovran {

using namespace kovran::var;

namespace {

constexpr arrays::IntArray TYPMAT{arrays::arrayAt("ELEMTYP:TYPMAT")};
constexpr arrays::IntArray TOPOLO{arrays::arrayAt("SETINFO:TOPOLO")};
constexpr arrays::IntArray TOSOLO{arrays::arrayAt("SETINFO:TOSOLO")};
constexpr arrays::IntArray TOLOIN{arrays::arrayAt("SETINFO:TOLOIN")};
constexpr arrays::IntArray TOPSIK{arrays::arrayAt("SETINFO:TOPSIK")};
constexpr arrays::IntArray TSTAR{arrays::arrayAt("WERKZEUG:TSTAR")};
constexpr arrays::IntArray KNOTSB{arrays::arrayAt("INCITER:KNOTSB")};
constexpr arrays::TextArray JOBTIT{arrays::arrayAt("JOBINFO:JOBTIT")};
constexpr arrays::TextArray MATNAM{arrays::arrayAt("MATLIB:MATNAM")};
constexpr arrays::RealArray MDIR{arrays::arrayAt("MATLIB:MDIR")};

bool isTriangularShell(int32_t t) { return elementTraits(t).triangularShell; }

int32_t wedgeCode() { return 10 * ITSHL2.get() + 4; }

// Elements of type 6 in the blocks in use, and how many of them are wedges.
void countHexa(int64_t& hexa, int64_t& wedges) {
  hexa = wedges = 0;
  const auto mark = intField(ifld::ElemI59);
  for (int32_t k = 1; k <= groupCount(); ++k) {
    const ElementGroup grp(k);
    if (grp.elementCount() <= 0 || kindOf(grp.type()) != ElementKind::NonlinearBrick) continue;
    hexa += grp.elementCount();
    for (int32_t e = grp.firstElement(); e < grp.firstElement() + grp.elementCount(); ++e)
      if (e >= 1 && e <= mark.rows() && mark(e, 1) > 0) ++wedges;
  }
}

std::string intsLine(std::span<const int32_t> v, int w) {
  std::string s;
  for (int32_t x : v) s += fmt::I(x, w);
  return s;
}

void pairRecord(ResultRecords& rec, int32_t a, int32_t b) {
  const int32_t v[2] = {a, b};
  rec.ints(v, 2, fmt::I(a, 5) + " " + fmt::I(b, 5));
}

void countRecord(ResultRecords& rec, int32_t n, int w) { rec.ints({&n, 1}, 1, fmt::I(n, w)); }

int32_t transformationCount() {
  const auto t = realField(rfld::FieldR49);
  return t.cols() == 9 ? t.rows() : 0;
}

// The end of a geometry file.
void endGeometry(ResultRecords& rec, const char* routine, const char* text) {
  rec.endMark();
  closeResultFile(rec.mode(), routine, text);
}

}  // namespace

int32_t groupCode(int32_t type, int32_t model) {
  const int32_t m = model == 5 ? 4 : model == 6 ? 1 : model;
  const ElementKind k = kindOf(type);
  if (k == ElementKind::PlaneStrainQuad || k == ElementKind::AxisymmetricQuad) return type;
  if (k == ElementKind::SolidShell) return 10 * ITSHL2.get() + m;
  if (k == ElementKind::MindlinShell || k == ElementKind::KirchhoffShell) return 10 * ITRIA1.get() + m;
  return 10 * type + m;
}

void POSTIT(ResultRecords& rec) {
  TraceScope trace("POSTIT");
  TYPMAT.fill(0);
  int32_t groups = 0;
  for (int32_t k = 1; k <= groupCount(); ++k) {
    const ElementGroup grp(k);
    if (grp.elementCount() <= 0) continue;
    const int32_t t = grp.type(), m = grp.model();
    if (t < 1 || t > TYPMAT.rows() || m < 1 || m > TYPMAT.cols()) continue;
    if (TYPMAT(t, m) == 0) ++groups;
    TYPMAT(t, m) = 1;
  }
  int64_t hexa = 0, wedges = 0;
  countHexa(hexa, wedges);
  if (wedges > 0 && hexa > wedges) ++groups;
  pairRecord(rec, 1, 5);
  rec.text(JOBTIT.get());
  countRecord(rec, groups, 5);
  POSGRP(rec, wedges > 0, hexa > wedges);
  const int32_t set4 = int32_t(KONTOK.get()) + DEFNOK.get() + TEMPOK.get() + PRESOK.get();
  const int32_t set3 = int32_t(KONTOK.get()) + TEMPOK.get() + PRESOK.get();
  const int32_t c[4] = {NLAUF.get() - set4, set3, NPOVEK.get(), NPOTRI.get()};
  rec.ints(c, 4, fmt::I(c[0], 5) + " " + fmt::I(c[1], 5) + " " + fmt::I(c[2], 5) + " " + fmt::I(c[3], 5));
}

void POSGRP(ResultRecords& rec, bool wedges, bool plainHexa) {
  TYPMAT.fill(0);
  bool wedgeLine = false;
  for (int32_t k = 1; k <= groupCount(); ++k) {
    const ElementGroup grp(k);
    if (grp.elementCount() <= 0) continue;
    const int32_t t = grp.type(), m = grp.model();
    if (t < 1 || t > TYPMAT.rows() || m < 1 || m > TYPMAT.cols() || TYPMAT(t, m) != 0) continue;
    TYPMAT(t, m) = 1;
    int32_t points = grp.pointsPerLayer();
    if (isTriangularShell(t) && points == 4) points = 3;
    if (kindOf(t) == ElementKind::NonlinearBrick && wedges && !wedgeLine) {
      pairRecord(rec, wedgeCode(), 3);
      wedgeLine = true;
      if (plainHexa) pairRecord(rec, groupCode(t, m), points);
      continue;
    }
    pairRecord(rec, groupCode(t, m), points);
  }
}

void POSTOD(ResultRecords& rec) {
  TraceScope trace("POSTOD");
  POSGEO(rec);
  POSKNV(rec, "NODAL LOAD", rfld::DofR43, 0);
  POSKNV(rec, "DAMPING", rfld::DofDamping, SPFLAG.get());
  endGeometry(rec, "POSTOD", "ndf****.bin");
}

void POSGEO(ResultRecords& rec) {
  const int32_t nakset = std::clamp<int32_t>(NAKSET.get(), 0, int32_t(TOPOLO.rows()));
  const int32_t nakkn = NAKKN.get(), nakel = NAKEL.get();
  const auto order = intField(ifld::TrimI105);
  const auto blockOf = intField(ifld::ElemI58);
  const auto thick = realField(rfld::ElemThickness);
  rec.title("GEOMETRIE DEFORMIERBARER KOERPER", "GEOMETRY OF DEFORMABLE BODIES");
  countRecord(rec, nakset, 5);
  for (int32_t i = 1; i <= nakset; ++i) {
    std::string name;
    GSETNAM(name, i, 1, 24);
    std::string line = suffixedSetName(name, "_B") + "  ";
    const int32_t pos = TOPOLO(i, 3);
    double t = 0.0, dir = 0.0;
    std::string material;
    if (pos >= 1 && pos <= order.rows()) {
      const int32_t e = order(pos, 2);
      if (e >= 1 && e <= thick.rows()) t = thick(e);
      const int32_t b = pos <= blockOf.rows() ? blockOf(pos) : 0;
      const int32_t mat = b >= 1 && b <= ElementGroup::capacity() ? ElementGroup(b).materialSet() : 0;
      if (mat >= 1 && mat <= MATNAM.cols()) {
        material = MATNAM.get(mat).substr(0, 41);
        dir = MDIR.get(mat, 10);
      }
    }
    material.resize(41, ' ');
    line += fmt::F(t, 11, 4) + "  " + material + fmt::F(dir, 10, 4);
    rec.text(line);
    const int32_t a[2] = {TOPOLO(i, 3), TOPOLO(i, 4)}, n[2] = {TOPOLO(i, 1), TOPOLO(i, 2)};
    rec.ints(a, 2, fmt::I(a[0], 7) + " " + fmt::I(a[1], 7));
    rec.ints(n, 2, fmt::I(n[0], 7) + " " + fmt::I(n[1], 7));
  }

  const auto coords = realField(rfld::NodeCoords);
  const auto mapA = intField(ifld::NodeNumMapA);
  const auto mapB = intField(ifld::NodeNumMapB);
  const auto start = intField(ifld::NodeDofStart);
  const auto free = intField(ifld::DofI18);
  const auto trans = intField(ifld::NodeI49);
  const int32_t ncol = coords.cols();
  const int32_t wt = fieldWidth(transformationCount());
  rec.title("KNOTENGEOMETRIE", "COORDINATES");
  countRecord(rec, nakkn, 9);
  countRecord(rec, ncol, 5);
  std::vector<double> x(size_t(std::max(ncol, 3)), 0.0);
  for (int32_t j = 1; j <= nakkn; ++j) {
    const int32_t n = mapA(j);
    for (int32_t c = 1; c <= ncol; ++c) x[size_t(c - 1)] = coords(n, c);
    int32_t code = 0;
    const int64_t d = start(n);
    for (int k = 1; k <= 3; ++k)
      if (d + k >= 1 && d + k <= free.size() && free(d + k) == 0) code = 10 * code + k;
    const int32_t t = n <= trans.size() ? trans(n) : 0;
    const int32_t v[2] = {t, code};
    if (rec.formatted()) {
      rec.reals(x, -ncol,
                fmt::PE(x[0], 14, 6, 3) + " " + fmt::PE(x[1], 14, 6, 3) + " " + fmt::PE(x[2], 14, 6, 3));
      rec.ints(v, 2, fmt::I(t, wt) + fmt::I(code, 4));
    } else {
      rec.reals(x, -ncol, {});
      rec.ints(v, 2, {});
    }
  }

  const auto nodes = intField(ifld::ElemNodes);
  const auto type = intField(ifld::ElemTypeCode);
  const auto model = intField(ifld::TrimI4);
  const auto mark = intField(ifld::ElemI59);
  const int32_t wn = fieldWidth(nakkn);
  rec.title("INZIDENZTAFEL", "CONNECTIVITIES");
  countRecord(rec, nakel, 9);
  std::vector<int32_t> row;
  for (int32_t j = 1; j <= nakel; ++j) {
    const int32_t e = order(j, 2), b = blockOf(j);
    row.clear();
    const bool wedge = kindOf(type(e)) == ElementKind::NonlinearBrick && mark(e, 1) > 0;
    row.push_back(wedge ? wedgeCode() : groupCode(type(e), model(e)));
    static constexpr int kWedgeNodes[6] = {1, 2, 3, 5, 6, 7};
    const int32_t slots = wedge ? 6 : std::min<int32_t>(ElementGroup(b).nodes(), nodes.cols());
    for (int32_t s = 1; s <= slots; ++s) {
      const int32_t k = nodes(e, wedge ? kWedgeNodes[s - 1] : s);
      row.push_back(k >= 1 && k <= mapB.rows() ? mapB(k) : 0);
    }
    if (rec.formatted())
      rec.ints(row, int32_t(row.size()), fmt::I(row[0], 3) + intsLine(std::span<const int32_t>(row).subspan(1), wn));
    else
      rec.ints(row, int32_t(row.size()), {});
  }

  if (const auto t = realField(rfld::FieldR49); t.cols() == 9) {
    rec.title("TRANSFORMATION MATRIX", "TRANSFORMATION MATRIX");
    countRecord(rec, t.rows(), 6);
    for (int32_t r = 1; r <= t.rows(); ++r) {
      double m[9];
      std::string asc;
      for (int c = 0; c < 9; ++c) {
        m[c] = t(r, c + 1);
        asc += fmt::PE(m[c], 14, 6, 3) + (c < 8 ? " " : "");
      }
      rec.reals(m, 9, asc);
    }
  }

  if (const int32_t nv = NVERBE.get(); nv > 0) {
    const auto tie = intField(ifld::FieldI112);
    const auto kind = intField(ifld::FieldI75);
    rec.title("TYING CONDITIONS", "TYING CONDITIONS");
    countRecord(rec, nv, 6);
    for (int32_t r = 1; r <= nv; ++r) {
      int32_t v[5];
      for (int c = 0; c < 4; ++c) {
        const int32_t k = tie(r, c + 1);
        v[c] = k > 0 && k <= mapB.rows() ? mapB(k) : 0;
      }
      v[4] = kind(r, 2);
      rec.ints(v, 5, intsLine({v, 4}, wn) + fmt::I(v[4], 6));
    }
  }
}

void POSKNV(ResultRecords& rec, std::string_view title, int32_t field, int32_t sw) {
  const auto src = realField(field);
  const auto mapA = intField(ifld::NodeNumMapA);
  const auto mapB = intField(ifld::NodeNumMapB);
  const auto start = intField(ifld::NodeDofStart);
  const auto trans = intField(ifld::NodeI49);
  const int32_t nakkn = NAKKN.get();
  auto value = [&](int64_t i) { return i >= 1 && i <= src.size() ? src(i) : 0.0; };
  std::vector<int32_t> rows;
  for (int32_t j = 1; j <= nakkn; ++j) {
    const int64_t d = start(mapA(j));
    if (std::abs(value(d + 1)) + std::abs(value(d + 2)) + std::abs(value(d + 3)) != 0.0) rows.push_back(j);
  }
  std::vector<int32_t> stab;
  if (sw != 0 && FHFLAG.get() && LAFLAG.get() && MOOKO.get() != 0) {
    stab.push_back(KNOTSB(1));
    if (KNOTSB(2) != 0) stab.push_back(KNOTSB(2));
  }
  const int32_t count = int32_t(rows.size() + stab.size());
  if (count == 0) return;
  const int32_t w1 = fieldWidth(nakkn), w2 = fieldWidth(transformationCount());
  rec.title(title, title);
  countRecord(rec, count, 6);
  auto put = [&](int32_t number, int32_t n, const double v[3]) {
    const int32_t t = n >= 1 && n <= trans.size() ? trans(n) : 0;
    const int32_t head[2] = {number, t};
    rec.ints(head, -2, fmt::I(number, w1) + fmt::I(t, w2));
    std::string asc;
    for (int k = 0; k < 3; ++k) asc += " " + fmt::PE(v[k], 14, 6, 3);
    rec.reals({v, 3}, 3, asc);
  };
  for (int32_t j : rows) {
    const int32_t n = mapA(j);
    const int64_t d = start(n);
    const double v[3] = {value(d + 1), value(d + 2), value(d + 3)};
    put(j, n, v);
  }
  for (size_t i = 0; i < stab.size(); ++i) {
    const int32_t n = stab[i];
    const double f = i == 0 ? 1000.0 : 500.0;
    const int32_t d = n >= 1 && n <= start.rows() ? start(n) : -3;
    double v[3] = {f, f, f};
    const int first = d >= 0 ? 0 : d == -1 ? 1 : d == -2 ? 2 : 3;
    for (int k = 0; k < first; ++k) v[k] = 0.0;
    put(n >= 1 && n <= mapB.rows() ? mapB(n) : 0, n, v);
  }
}

bool POSPRJ(int32_t line) {
  if (BESIDX(line) != -1) return true;
  const auto flag = intField(ifld::FieldI170);
  for (int32_t s = TOPSIK(line, 3); s < TOPSIK(line, 3) + TOPSIK(line, 4); ++s)
    if (s >= 1 && s <= flag.size() && flag(s) != 0) return true;
  return false;
}

void POSTOS(ResultRecords& rec, bool bending) {
  TraceScope trace("POSTOS");
  POSSTG(rec, bending);
  endGeometry(rec, "POSTOS", "nst****.bin");
}

void POSSTG(ResultRecords& rec, bool bending) {
  const int32_t nasset = std::clamp<int32_t>(NASSET.get(), 0, int32_t(TSTAR.size()));
  const int32_t nasise = std::clamp<int32_t>(NASISE.get(), 0, int32_t(TOPSIK.rows()));
  const int32_t napnt = NAPNT.get(), napat = NAPAT.get(), napatv = NAPATV.get();
  const int32_t naksi = NAKSI.get(), nasil = NASIL.get();
  auto nameRecord = [&](const std::string& n) {
    if (rec.formatted()) rec.text(n, 24);
    else rec.text(n);
  };
  auto rangeRecord = [&](int32_t a, int32_t b) {
    const int32_t v[2] = {a, b};
    rec.ints(v, 2, fmt::I(a, 9) + " " + fmt::I(b, 9));
  };
  pairRecord(rec, 1, 5);
  rec.title("GEOMETRIE STARRER KOERPER", "GEOMETRY OF RIGID BODIES");
  countRecord(rec, nasset + nasise, 5);
  for (int32_t t = 1; t <= nasset; ++t) {
    std::string n;
    GSETNAM(n, t, 2, 24);
    nameRecord(suffixedSetName(n, TSTAR(t) < 0 ? "_t" : "_T"));
    rangeRecord(TOLOIN(t, 1), TOLOIN(t, 2));
    rangeRecord(TOSOLO(t, 1), TOSOLO(t, 2));
  }
  for (int32_t l = 1; l <= nasise; ++l) {
    std::string n;
    GSETNAM(n, l, 3, 24);
    nameRecord(suffixedSetName(n, POSPRJ(l) ? "_P" : "_p"));
    rangeRecord(TOPSIK(l, 3) + (napat - napatv), TOPSIK(l, 4));
    rangeRecord(TOPSIK(l, 1) + napnt, TOPSIK(l, 2));
  }
  const auto points = realField(bending ? rfld::ToolPointCoords : rfld::PointR65);
  const auto linePoints = realField(rfld::LinePointCoords);
  rec.title("KNOTENGEOMETRIE", "COORDINATES");
  countRecord(rec, napnt + naksi, 9);
  countRecord(rec, std::max(points.cols(), linePoints.cols()), 5);
  auto pointRecord = [&](const FieldView<double>& f, int32_t r) {
    double x[3] = {0.0, 0.0, 0.0};
    const int32_t nc = std::min<int32_t>(f.cols(), 3);
    for (int32_t c = 1; c <= nc; ++c) x[c - 1] = r <= f.rows() ? f(r, c) : 0.0;
    rec.reals(x, nc, fmt::PE(x[0], 14, 6, 3) + " " + fmt::PE(x[1], 14, 6, 3) + " " + fmt::PE(x[2], 14, 6, 3));
  };
  for (int32_t p = 1; p <= napnt; ++p) pointRecord(points, p);
  for (int32_t p = 1; p <= naksi; ++p) pointRecord(linePoints, p);
  rec.title("INZIDENZTAFEL", "CONNECTIVITIES");
  countRecord(rec, (napat - napatv) + nasil, 9);
  const auto facets = intField(ifld::ToolFacetNodes);
  const auto kind = intField(ifld::FieldI101);
  const int32_t wf = fieldWidth(napnt), ws = fieldWidth(int64_t(napnt) + naksi);
  for (int32_t f = 1; f <= napat; ++f) {
    const int32_t k = kind(f);
    int32_t v[5];
    int n = 0;
    if (k == 0) v[0] = 1, v[1] = facets(f, 1), v[2] = facets(f, 2), v[3] = facets(f, 3), n = 4;
    else if (k == 1) v[0] = 2, v[1] = facets(f, 1), v[2] = facets(f, 2), v[3] = facets(f, 3), v[4] = facets(f + 1, 2), n = 5;
    else if (k == 2) v[0] = 2, v[1] = facets(f + 1, 2), v[2] = facets(f, 1), v[3] = facets(f, 2), v[4] = facets(f, 3), n = 5;
    else continue;
    rec.ints({v, size_t(n)}, n, fmt::I(v[0], 1) + intsLine({v + 1, size_t(n - 1)}, wf));
  }
  const auto seg = intField(ifld::LineSegNodes);
  for (int32_t s = 1; s <= nasil; ++s) {
    const int32_t v[4] = {1, napnt + seg(s, 1), napnt + seg(s, 2), napnt + seg(s, 1)};
    rec.ints(v, 4, fmt::I(1, 1) + intsLine({v + 1, 3}, ws));
  }
}

}  // namespace kovran
