// Mesh decks of the deformable bodies.
#include "Output/results/mesh_decks.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Model/element_traits.h"
#include "Model/node_element_sets.h"
#include "Model/setup_actions.h"
#include "Output/results/result_files.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/layer_hooks.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/record_io.h"
#include "datamanagement/run_state.h"
#include "datamanagement/text_helpers.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variables/datpost.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/setinfo.h"

namespace kovran {

using namespace kovran::var;

namespace {

constexpr arrays::IntArray TOPOLO{arrays::arrayAt("SETINFO:TOPOLO")};
constexpr arrays::TextArray DATASC{arrays::arrayAt("DATPOST:DATASC")};

// Fields of free-form lines: the descriptor's width, or as wide as the number needs.
std::string iw(int64_t v, int w) {
  const std::string s = fmt::I(v, w);
  return s.find('*') == std::string::npos ? s : fmt::I(v, 0);
}
std::string fw(double v, int w, int d) {
  const std::string s = fmt::F(v, w, d);
  return s.find('*') == std::string::npos ? s : fmt::F(v, 0, d);
}

// The body's name in the group lines: up to and including its first blank, or all of it.
std::string groupName(const std::string& name) {
  const size_t blank = name.find(' ');
  return blank == std::string::npos ? name + " " : name.substr(0, blank + 1);
}

struct Body {
  std::string name;  // 24 characters
  int32_t firstNode, nodes, firstElement, elements;
};

// A run of elements FIRST..LAST (relative to the body's first element).
struct Run {
  int32_t body, first, last, element;  // ELEMENT: the one whose values the run carries
};

// Runs of consecutive elements of every body for which SAME(start, e) holds; elements for
// which TAKES(e) is false belong to no run.
template <typename Same, typename Takes>
std::vector<Run> runs(const std::vector<Body>& bodies, Same same, Takes takes) {
  std::vector<Run> out;
  for (size_t b = 0; b < bodies.size(); ++b) {
    const Body& body = bodies[b];
    int32_t start = 0;  // relative number of the run's first element, 0: none open
    for (int32_t k = 1; k <= body.elements; ++k) {
      const int32_t e = body.firstElement + k - 1;
      if (start != 0 && !(takes(e) && same(body.firstElement + start - 1, e))) {
        out.push_back({int32_t(b), start, k - 1, body.firstElement + start - 1});
        start = 0;
      }
      if (start == 0 && takes(e)) start = k;
    }
    if (start != 0) out.push_back({int32_t(b), start, body.elements, body.firstElement + start - 1});
  }
  return out;
}

// A count line: I8, and a comma, so that the reader takes it in free form (it reads the
// count as I5: an I8 count below 1,000 would be blank there).
std::string count(int32_t n) { return iw(n, 8) + ","; }

std::string pad48(std::string s) {
  if (s.size() < 48) s.resize(48, ' ');
  return s;
}

std::string rangeLine(const Body& b, const Run& r) {
  return pad48(groupName(b.name) + "(" + fmt::I(r.first, 6) + " TO " + fmt::I(r.last, 6) + ")");
}

}  // namespace

std::string WRTINM(int32_t mode) {
  if (!setupActions().meshDeckSetup(true, "WRTINM")) return "";
  int32_t& last = runState().lastMeshDeck;
  int32_t number = INKI.get();
  if (mode == 3) number = last + 1;
  last = number;
  const char* prefix = mode == 1 ? "ref" : mode == 2 ? "def" : "akt";
  DATASC.set(1, std::string(prefix) + fmt::I(std::max(number, 0), 4, 4) + ".t51");
  const int32_t unit = openUnitByName("IKPFO1");
  const std::string name = listingName(1);
  auto put = [unit](const std::string& l) { rio::writeLine(unit, l); };

  std::vector<Body> bodies;
  for (int32_t s = 1; s <= std::clamp<int32_t>(NAKSET.get(), 0, kMaxSets); ++s) {
    Body b{"", TOPOLO(s, 1), TOPOLO(s, 2), TOPOLO(s, 3), TOPOLO(s, 4)};
    GSETNAM(b.name, s, 1, kSetNameLength);
    bodies.push_back(b);
  }
  const auto type = intField(ifld::ElemTypeCode), model = intField(ifld::TrimI4), assign = intField(ifld::TrimI9);
  const auto nodes = intField(ifld::ElemNodes), user = intField(ifld::NodeI107), out = intField(ifld::NodeNumMapB);
  const auto dofs = intField(ifld::NodeDofStart);
  const auto thick = realField(rfld::ElemThickness), coords = realField(rfld::NodeCoords);
  const auto u = realField(rfld::DofR36), du = realField(rfld::DofIncrDisp);

  put("GEOMETRIE DEFORMIERBARER KOERPER");
  const auto groups = runs(
      bodies,
      [&](int32_t s, int32_t e) { return type(e) == type(s) && model(e) == model(s) && assign(e) == assign(s); },
      [](int32_t) { return true; });
  put("ELEMENTGRUPPEN," + fmt::I(int64_t(groups.size()), 0) + ",");
  for (const Run& r : groups) {
    put(rangeLine(bodies[size_t(r.body)], r));
    put(pad48(iw(model(r.element), 3) + "," + iw(assign(r.element), 3) + ","));
  }
  // Every element whose type takes its thickness from the mesh needs its cross section.
  const auto sections = runs(
      bodies, [&](int32_t s, int32_t e) { return std::fabs(thick(e) - thick(s)) <= 0.0001; },
      [&](int32_t e) { return elementTraits(type(e)).givenThickness; });
  put("QUERSCHNITT," + fmt::I(int64_t(sections.size()), 0) + ",");
  for (const Run& r : sections) {
    put(rangeLine(bodies[size_t(r.body)], r));
    put(pad48(fw(thick(r.element), 10, 4) + ","));
  }
  const double magfak = MAGFAK.get();
  for (const Body& b : bodies) {
    put("BEGINN " + b.name);
    put("KNOTENGEOMETRIE");
    put(count(b.nodes));
    put("LISTENGESTEUERT");
    for (int32_t j = 1; j <= b.nodes; ++j) {
      const int32_t n = b.firstNode + j - 1;
      const int64_t d = dofs(n);
      std::string line = iw(j, 7) + ",";
      for (int c = 1; c <= 3; ++c) {
        double x = coords(n, c);
        if (mode == 2) x += magfak * u(d + c);
        if (mode == 3) x += u(d + c) + magfak * du(d + c);
        line += fw(x, 10, 3) + ",";
      }
      put(line);
    }
    put("INZIDENZTAFEL");
    put(count(b.elements));
    put("LISTENGESTEUERT");
    for (int32_t k = 1; k <= b.elements; ++k) {
      const int32_t e = b.firstElement + k - 1;
      std::string line = iw(k, 7) + "," + iw(type(e), 7) + ",";
      const int32_t count = std::min<int32_t>(elementTraits(type(e)).nodes, int32_t(nodes.cols()));
      for (int32_t a = 1; a <= count; ++a) line += iw(user(out(nodes(e, a))), 7) + ",";
      put(line);
    }
    put("ENDE " + b.name);
  }
  checkedFlush(unit, "WRTINM");
  UNTCLS("IKPFO1", "KEEP");
  if (!setupActions().meshDeckSetup(false, "WRTINM")) return "";
  return name;
}

}  // namespace kovran
