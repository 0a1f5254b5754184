// Keyword 10: tying conditions.
#include "Input/load_steps/tying_card.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "Dafeld/data_fields.h"
#include "Input/load_steps/echo_lines.h"
#include "Input/load_steps/list_cards.h"
#include "Input/load_steps/load_step_readers.h"
#include "Input/load_steps/tying_generation.h"
#include "Model/node_element_sets.h"
#include "Model/setup_actions.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/machzahl.h"
#include "datamanagement/variables/membran.h"
#include "messages/card_reader.h"
#include "messages/error_catalogue.h"
#include "messages/input_error_catalogue.h"
#include "messages/warning_catalogue.h"

namespace kovran {

using namespace kovran::var;

namespace load_steps {

namespace {

constexpr double kFirstStiffness = 1.0e7;
constexpr int32_t kListed = 6;  // tyings per listed card block

// Terms per row: the tied node and its masters.
int32_t termsOf(int32_t type) { return type <= 1 ? 2 : type == 2 ? 3 : 4; }
int32_t mastersOf(int32_t type) { return type == 0 ? 1 : type; }

Point position(int32_t n) {
  const FieldView<double> x = realField(rfld::NodeCoords), u = realField(rfld::DofR36);
  const FieldView<int32_t> start = intField(ifld::NodeDofStart);
  Point p{};
  for (int c = 0; c < 3; ++c) {
    const int64_t d = int64_t(start(n)) + c + 1;
    p[size_t(c)] = x(n, c + 1) + (d <= u.size() && u.start() > 0 ? u(d) : 0.0);
  }
  return p;
}

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

std::string users(std::initializer_list<int32_t> nodes) {
  std::string s;
  for (int32_t n : nodes) s += fmt::I(GENUMK(n, 1), 8);
  return s;
}

// Coefficients of the masters of tying J (after the tied node's -1.0).
void coefficients(const TyingGroup& g, size_t j, const char* routine, double c[3]) {
  if (g.type <= 1) {
    c[0] = 1.0;
    return;
  }
  const Point p = position(g.lists[0][j]);
  if (g.type == 2) {
    const int32_t na = g.lists[1][j], nb = g.lists[2][j];
    const Point a = position(na), b = position(nb);
    const double ab[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double r[3] = {p[0] - a[0], p[1] - a[1], p[2] - a[2]};
    const double l2 = dot(ab, ab);
    if (!(l2 >= EPSDS.get())) FEHMLD(60, routine, users({na, nb}));
    const double t = dot(r, ab) / l2;
    c[0] = 1.0 - t;
    c[1] = t;
    return;
  }
  const int32_t nb = g.lists[1][j], nc = g.lists[2][j], nd = g.lists[3][j];
  const Point b = position(nb), cc = position(nc), d = position(nd);
  const double e2[3] = {cc[0] - b[0], cc[1] - b[1], cc[2] - b[2]};
  const double e1[3] = {cc[0] - d[0], cc[1] - d[1], cc[2] - d[2]};
  const double r[3] = {p[0] - b[0], p[1] - b[1], p[2] - b[2]};
  const double e11 = dot(e1, e1), e22 = dot(e2, e2), e12 = dot(e1, e2);
  const double gd = e11 * e22 - e12 * e12;
  if (!(std::abs(gd) >= EPSDS.get())) FEHMLD(61, routine, users({nb, nc, nd}));
  const double a = (e11 * dot(r, e2) - e12 * dot(r, e1)) / gd;
  const double bb = (e22 * dot(r, e1) - e12 * dot(r, e2)) / gd;
  c[0] = 1.0 - a;
  c[1] = a + bb;
  c[2] = -bb;
}

// The generated tyings as input cards of type TYPE (1 or 2), sorted by the tied node.
void listAsCards(int32_t unit, std::vector<std::array<int32_t, 3>> t, int32_t type, std::string_view code) {
  std::stable_sort(t.begin(), t.end(), [](const auto& a, const auto& b) { return a[0] < b[0]; });
  const int32_t cols = type + 1;
  struct Where {
    int32_t set = 0, user = 0;
  };
  std::vector<std::array<Where, 3>> w(t.size());
  for (size_t i = 0; i < t.size(); ++i)
    for (int32_t c = 0; c < cols; ++c) QSETNOD(w[i][size_t(c)].set, w[i][size_t(c)].user, t[i][size_t(c)], 1);
  auto setName = [](int32_t set) {
    std::string name;
    GSETNAM(name, set, 1, kSetNameLength);
    return nameToBlank(name);
  };
  int32_t block = 0;
  for (size_t first = 0; first < t.size();) {
    size_t end = first + 1;
    while (end < t.size() && end - first < size_t(kListed)) {
      bool same = true;
      for (int32_t c = 0; c < cols; ++c) same = same && w[end][size_t(c)].set == w[first][size_t(c)].set;
      if (!same) break;
      ++end;
    }
    size_t width = 0;
    for (int32_t c = 0; c < cols; ++c) width = std::max(width, setName(w[first][size_t(c)].set).size());
    auto card = [&](int32_t c) {
      std::string l = setName(w[first][size_t(c)].set);
      l.resize(width + 1, ' ');
      l += "(";
      for (size_t i = first; i < end; ++i) l += fmt::I(w[i][size_t(c)].user, 8);
      return l + ")";
    };
    echo(unit, "$" + fmt::I(++block, 8));
    echo(unit, type == 1 ? "TYP1" : "TYP2");
    echo(unit, card(0));
    echo(unit, std::string(code.substr(0, std::min<size_t>(12, code.size()))));
    for (int32_t c = 1; c < cols; ++c) echo(unit, card(c));
    first = end;
  }
  echo(unit, "$");
}

std::vector<int32_t> mapped(const std::vector<int32_t>& listed) {
  const FieldView<int32_t> map = intField(ifld::NodeNumMapA);
  std::vector<int32_t> out;
  out.reserve(listed.size());
  for (int32_t n : listed) out.push_back(n >= 1 && n <= map.size() ? map(n) : n);
  return out;
}

std::vector<Point> positions() {
  std::vector<Point> x(size_t(std::max(NAKKN.get(), 0)));
  for (int32_t n = 1; n <= NAKKN.get(); ++n) x[size_t(n - 1)] = position(n);
  return x;
}

// Type N: pairs of coincident nodes into lists 1 and 2.
void VERGN1(TyingGroup& g) {
  for (const TiedPair& p : coincidentPairs(positions(), EPS3.get())) {
    g.lists[0].push_back(p.tied);
    g.lists[1].push_back(p.master);
  }
}

// Type S: nodes on element segments into lists 1 to 3.
void VERGN2(TyingGroup& g) {
  const FieldView<int32_t> en = intField(ifld::ElemNodes), cand = intField(ifld::FieldI64);
  const int32_t rows = std::min<int32_t>(int32_t(en.rows()), std::max(NAKEL.get(), 0));
  std::vector<int32_t> elem(size_t(rows) * size_t(en.cols()));
  for (int32_t e = 1; e <= rows; ++e)
    for (int32_t c = 1; c <= int32_t(en.cols()); ++c) elem[size_t(e - 1) * en.cols() + size_t(c - 1)] = en(e, c);
  const std::vector<Segment> segs = elementSegments(elem, int32_t(en.cols()), NAKKN.get());
  std::vector<int32_t> nodes;
  if (cand.start() > 0)
    for (int32_t r = 1; r <= int32_t(cand.rows()); ++r) nodes.push_back(cand(r, 1));
  for (const OnSegment& s : nodesOnSegments(positions(), segs, nodes, EPS3.get())) {
    g.lists[0].push_back(s.node);
    g.lists[1].push_back(s.a);
    g.lists[2].push_back(s.b);
  }
}

// The next list card of the group, counted against list 1.
std::vector<int32_t> furtherList(size_t count) {
  std::vector<int32_t> l = mapped(readNodeList(NAKKN.get(), 1));
  if (l.size() != count) EINFEH(179, "VERKN1", " ");
  return l;
}

}  // namespace

int32_t DIGKOD(const int code[], int k) {
  int32_t d = 0;
  for (int i = 1; i <= k; ++i)
    if (code[i] == 1) d = 10 * d + i;
  return d;
}

void VERKN2(const TyingGroup& g) {
  int32_t nv = 0;
  for (int i = 1; i <= g.k; ++i) nv += g.code[i] != 0;
  if (nv == 0) return;
  const int32_t type = g.type, nt = termsOf(type), masters = mastersOf(type);
  const int32_t ncon = type == 0 ? int32_t(g.lists[0].size()) - 1 : int32_t(g.lists[0].size());
  if (ncon <= 0) return;
  const int32_t bedeve = BEDEVE.get(), nverbe = NVERBE.get();
  // Room for every named position, "-" included.
  const int64_t starts = std::max<int64_t>(intField(ifld::FieldI73).size(), bedeve + 1) + int64_t(ncon) * nv;
  const int64_t terms = std::max<int64_t>(intField(ifld::FieldI74).size(), 0) + int64_t(nt) * ncon * nv;
  IDAFL(1, ifld::FieldI73, int32_t(starts), 1);
  IDAFL(1, ifld::FieldI74, int32_t(terms), 1);
  RDAFL(1, rfld::FieldR74, int32_t(terms), 1);
  for (int32_t f : {ifld::FieldI75, ifld::FieldI112}) {
    const int32_t cols = f == ifld::FieldI75 ? 2 : 4;
    if (intField(f).cols() != cols || nverbe == 0)
      IDAFL(1, f, nverbe + ncon, cols);
    else
      IDAFLU(1, f, nverbe + ncon, cols);
  }
  if (bedeve == 0) intField(ifld::FieldI73)(1) = 1;
  // Views after the last growth.
  FieldView<int32_t> first = intField(ifld::FieldI73), unknown = intField(ifld::FieldI74);
  FieldView<int32_t> perTying = intField(ifld::FieldI75), nodes = intField(ifld::FieldI112);
  FieldView<int32_t> dofs = intField(ifld::NodeI5), start = intField(ifld::NodeDofStart);
  FieldView<double> weight = realField(rfld::FieldR74);
  const std::string routine = "VERTP" + std::to_string(type);

  for (int32_t j = 0; j < ncon; ++j) {
    int32_t tied, m[3] = {0, 0, 0};
    if (type == 0) {
      tied = g.lists[0][size_t(j) + 1];
      m[0] = g.lists[0][0];
    } else {
      tied = g.lists[0][size_t(j)];
      for (int32_t q = 0; q < masters; ++q) m[q] = g.lists[q + 1][size_t(j)];
    }
    // Every node of the tying, masters too: a short master would reach its neighbour's unknowns.
    for (int32_t n : {tied, m[0], m[1], m[2]}) {
      if (n == 0 && n != tied) continue;
      if (n < 1 || n > NAKKN.get()) FEHMLD(59, routine, fmt::I(n, 8));
      if (dofs(n) < g.k) FEHMLD(59, routine, fmt::I(GENUMK(n, 1), 8));
    }
    double c[3] = {0.0, 0.0, 0.0};
    coefficients(g, size_t(type == 0 ? j + 1 : j), routine.c_str(), c);
    const int32_t row = NVERBE.get() + 1;
    NVERBE = row;
    if (type == 0) {
      nodes(row, 1) = m[0];
      nodes(row, 2) = tied;
    } else {
      nodes(row, 1) = tied;
      for (int32_t q = 0; q < masters; ++q) nodes(row, q + 2) = m[q];
    }
    perTying(row, 1) = BEDEVE.get();
    perTying(row, 2) = DIGKOD(g.code, g.k);
    for (int i = 1; i <= g.k; ++i) {
      if (g.code[i] != 1) continue;
      const int32_t p = first(BEDEVE.get() + 1);
      unknown(p) = start(tied) + i;
      weight(p) = -1.0;
      for (int32_t q = 0; q < masters; ++q) {
        unknown(p + q + 1) = start(m[q]) + i;
        weight(p + q + 1) = c[q];
      }
      BEDEVE = BEDEVE.get() + 1;
      first(BEDEVE.get() + 1) = p + nt;
    }
  }
}

}  // namespace load_steps

using namespace load_steps;

void VERKN1(int32_t ngr, int32_t unit) {
  // Groups of each type so far: 0 .. 3, N, S, P.
  int32_t seen[7] = {};
  constexpr int kN = 4, kS = 5, kP = 6;
  for (int32_t grp = 1; grp <= ngr; ++grp) {
    LININT("A4    ");
    const std::string word = std::string(cardState().text().substr(0, 4));
    static constexpr const char* kTypes[7] = {"TYP0", "TYP1", "TYP2", "TYP3", "TYPN", "TYPS", "TYPP"};
    int t = -1;
    for (int i = 0; i < 7; ++i)
      if (word == kTypes[i]) t = i;
    if (t < 0) EINFEH(174, "VERKN1", word);
    ++seen[t];
    if (seen[kN] * seen[1] > 0 || seen[kS] * seen[2] > 0 || seen[kP] * seen[3] > 0) EINFEH(173, "VERKN1", " ");
    if (BMFLAG.get()) {
      if (t != 1 && t != kN) EINFEH(175, "VERKN1", " ");
    } else if (MEMBRN.get() != 0) {
      if (t == 0 || t == 3) EINFEH(176, "VERKN1", " ");
      if (t == 2 || t == kS) WRNMLD(9, "VERKN1", " ");
    }
    TyingGroup g;
    g.type = t == kN ? 1 : t == kS ? 2 : t;
    if (t <= 3) {
      g.lists[0] = mapped(readNodeList(NAKKN.get(), 1));
      echoEmpty(unit);
      echo(unit, " FUER DIE FOLGENDEN KNOTEN:");
      echo(unit, listCardEcho());
    }
    const auto [text, end] = readPatternCard("A24   ");
    g.k = scanCodeCard(text, end, 'V', 177, "VERKN1", g.code);
    std::string named;
    for (int i = 1; i <= kMaxPatternPositions; ++i)
      if (g.code[i] != 0) named += fmt::I(i, 2);
    if (g.k == 0) continue;

    const size_t nn1 = g.lists[0].size();
    switch (t) {
      case 0:
        if (nn1 < 2) EINFEH(178, "VERKN1", " ");
        echo(unit, " TYP0 : GEFESSELT WIRD AUF DEN ERSTEN KNOTEN DER LISTE.");
        break;
      case 1:
        g.lists[1] = furtherList(nn1);
        echo(unit, " TYP1 : GEFESSELT WIRD JEWEILS AUF DEN ENTSPRECHENDEN KNOTEN DER LISTE");
        echo(unit, listCardEcho() + ".");
        break;
      case 2:
        g.lists[1] = furtherList(nn1);
        echo(unit, " TYP2 : GEFESSELT WIRD JEWEILS AUF DIE KANTE AUS DEN LISTEN");
        echo(unit, listCardEcho());
        g.lists[2] = furtherList(nn1);
        echo(unit, listCardEcho() + ".");
        break;
      case 3: {
        std::string texts[3];
        for (int q = 1; q <= 3; ++q) {
          g.lists[q] = furtherList(nn1);
          texts[q - 1] = listCardEcho();
        }
        echo(unit, " TYP3 : GEFESSELT WIRD JEWEILS AUF DIE FLAECHE AUS DEN LISTEN");
        echo(unit, texts[0]);
        echo(unit, texts[1]);
        echo(unit, texts[2] + ".");
        break;
      }
      case kN:
      case kS: {
        if (t == kN)
          VERGN1(g);
        else
          VERGN2(g);
        echoEmpty(unit);
        echo(unit, t == kN ? " TYPN : KNOTEN ZU KNOTEN VERKNUEPFUNGN." : " TYPS : KNOTEN ZU KANTE VERKNUEPFUNGN.");
        echo(unit, countLine(" ANZAHL DER INTERN GENERIERTEN VERKNUEPFUNGEN", int64_t(g.lists[0].size())));
        if (g.lists[0].empty()) continue;
        std::vector<std::array<int32_t, 3>> cards;
        for (size_t j = 0; j < g.lists[0].size(); ++j)
          cards.push_back({g.lists[0][j], g.lists[1][j], t == kS ? g.lists[2][j] : 0});
        listAsCards(unit, cards, g.type, text);
        break;
      }
      default:
        EINFEH(172, "VERKN1", "TYPP");
    }
    VERKN2(g);
    echo(unit, " FREIHEITSGRADE: " + named);
  }
  if (BEDEVE.get() > 0) RDAFL(1, rfld::FieldR75, BEDEVE.get(), 1);
}

void VERKNB(int32_t unit, int32_t given) {
  echoEmpty(unit, 2);
  echo(unit, " VERKNUEPFUNGSBEDINGUNGEN");
  echo(unit, " " + std::string(24, '-'));
  InputCardState& st = cardState();
  if (given == 1) {
    LININT("A0    I5    E10.0 ");
  } else {
    clearGiven(2, 1);
    st.intFields[1] = st.intFields[2] = 0;
    st.realFields[1] = 0.0;
  }
  const int32_t ngr = INTFLD(1, 0);
  if (ngr < -1) EINFEH(129, "VERKNB", fmt::I(ngr, 8) + "TYING CONDITIONS");
  if (INKI.get() == 0) {
    VMODUL = kFirstStiffness;
    NVERBE = 0;
    BEDEVE = 0;
  }
  VMODUL = REAFLD(1, VMODUL.get());
  if (!std::isfinite(VMODUL.get()) || std::abs(VMODUL.get()) > kLargestInputValue)
    EINFEH(253, "VERKNB", fmt::PE(VMODUL.get(), 14, 6));
  echoEmpty(unit);
  if (ngr == -1) {
    echo(unit, " DIE WERTE FUER \"VERKNUEPFUNGSBEDINGUNGEN\" WERDEN GELOESCHT.");
  } else if (ngr == 0) {
    echo(unit, " DIE WERTE FUER \"VERKNUEPFUNGSBEDINGUNGEN\" WERDEN NICHT MODIFIZIERT.");
    echo(unit, realLine(" STEIFIGKEIT DER VERKNUEPFUNGSBEDINGUNGEN", VMODUL.get()));
    return;
  } else {
    echo(unit, " ANZAHL DER GRUPPEN VON KARTEN ZUR DEFINITION");
    echo(unit, countLine(" DER VERKNUEPFUNGSBEDINGUNGEN", ngr));
    echo(unit, realLine(" STEIFIGKEIT DER VERKNUEPFUNGSBEDINGUNGEN", VMODUL.get()));
    EL4X = false;
  }
  LOENEU = true;
  if (ngr == -1 && BEDEVE.get() != 0) {
    for (int32_t f : {ifld::StabI181, ifld::LinkNodes, ifld::FieldI112, ifld::StabElemNodes, ifld::FieldI75,
                      ifld::FieldI74, ifld::FieldI73})
      IDAFL(-1, f, 1, 1);
    RDAFL(-1, rfld::FieldR74, 1, 1);
    RDAFL(-1, rfld::FieldR75, 1, 1);
    NVERKO = 0;
    NVERBE = 0;
    BEDEVE = 0;
    NSTAEL = 0;
  }
  if (ngr > 0) {
    if (intField(ifld::FieldI73).size() < 1) IDAFL(1, ifld::FieldI73, 1, 1);
    if (BEDEVE.get() == 0) intField(ifld::FieldI73)(1) = 1;
    VERKN1(ngr, unit);
  }
  if (MEMBRN.get() != 0) setupActions().tyingsChanged();
}

}  // namespace kovran
