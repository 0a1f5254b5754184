// Element listing of the increment output.
#include "Output/results/element_listing.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Element/hexa8/hexa8_geometry.h"
#include "Element/hexa8/hexa8_layout.h"
#include "Element/plasticity/tensor_logarithm.h"
#include "Model/element_group.h"
#include "Model/element_traits.h"
#include "Model/node_element_sets.h"
#include "Model/setup_actions.h"
#include "Model/through_thickness.h"
#include "Output/results/node_listing.h"
#include "datamanagement/array_io.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/record_io.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/globals.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/setinfo.h"
#include "messages/error_catalogue.h"

namespace kovran {

using K = ElementKind;

using namespace kovran::var;

namespace {

constexpr arrays::IntArray TYPINF{arrays::arrayAt("ELEMTYP:TYPINF")};
constexpr arrays::IntArray BLKINF{arrays::arrayAt("ELEMTYP:BLKINF")};
constexpr arrays::TextArray LAGEN{arrays::arrayAt("SETINFO:LAGEN")};

// Column C of the block in hand.
int32_t blk(int c) { return BLKINF(c); }

// The element in hand.
struct ElementAt {
  int32_t element = 0, user = 0, block = 0, type = 0;
  int64_t h = 0;                // start of the block's part of ElemOutputData (0-based)
  const double* record = nullptr;  // its state record
};

// Out-of-core records: the number of the record last read since the unit was rewound
// (-1: unknown, rewind first), and the lengths of all records of the unit.
struct RecordCache {
  int64_t at = -1;
  std::vector<int64_t> lengths;
  std::vector<int64_t> firstOfBlock;  // global number - 1 of each block's first record
};

void buildRecordTable(RecordCache& c) {
  c.lengths.clear();
  c.firstOfBlock.assign(size_t(groupCount()) + 1, 0);
  for (int32_t j = 1; j <= groupCount(); ++j) {
    const ElementGroup g(j);
    c.firstOfBlock[size_t(j)] = int64_t(c.lengths.size());
    if (g.empty()) continue;
    for (int32_t k = 1; k <= g.blockCount(); ++k)
      c.lengths.push_back(std::max<int64_t>(0, g.blockElements(k) * g.stateLength()));
  }
}

ElementAt ELEADR(int32_t entry, RecordCache& cache) {
  ElementAt a;
  a.element = intField(ifld::ElemNumMapA)(entry);
  a.user = GENUME(a.element, 1);
  a.block = INBLK(a.element);
  const ElementGroup g(a.block);
  for (int c = 1; c <= 21; ++c) BLKINF(c) = TYPINF(a.block, c);
  a.type = g.type();
  int64_t before = 0;
  for (int32_t j = 1; j < a.block; ++j) {
    const ElementGroup p(j);
    a.h += int64_t(p.outputValues()) * p.elementCount();
    before += p.stateLength() * p.elementCount();
  }
  auto state = realField(rfld::ElemGroupState);
  if (ELGOOC.get() == 0) {
    const int64_t at = before + int64_t(a.element - g.firstElement()) * g.stateLength();
    if (at + g.stateLength() > state.size()) errorStop(41, "ELEADR", "element state shorter than its blocks");
    a.record = state.span().data() + at;
    return a;
  }
  int32_t k = 0, first = 0, count = 0;
  BLKNUM(BLKINF, k, first, count, a.element);
  if (cache.lengths.empty()) buildRecordTable(cache);
  const int64_t wanted = cache.firstOfBlock[size_t(a.block)] + k;  // 1-based
  if (wanted > int64_t(cache.lengths.size())) errorStop(41, "ELEADR", "element state record beyond its unit");
  if (wanted != cache.at) {
    const int32_t unit = INKI.get() % 2 == 0 ? kStateUnitOdd : kStateUnitEven;
    if (cache.at < 0 || wanted < cache.at) {
      rio::rewind(unit);
      cache.at = 0;
    }
    while (cache.at < wanted) {
      const int64_t n = cache.lengths[size_t(cache.at)];
      if (n > state.size()) errorStop(41, "ELEADR", "element state record longer than its buffer");
      RARRIO("ELEADR", 2, unit, state.span().data(), n);
      ++cache.at;
    }
  }
  a.record = state.span().data() + int64_t(a.element - first) * g.stateLength();
  return a;
}

bool asStored(int32_t type) {
  const ElementKind kind = kindOf(type);
  return type < 3 || kind == K::PlaneStrainQuad || kind == K::NonlinearBrick || kind == K::Membrane ||
         kind == K::FourNodeShell || kind == K::AxisymmetricQuad;
}

void AELERG(const ElementAt& a, std::span<const int32_t> layers, int32_t code, int32_t unit) {
  const int32_t ncomp = blk(5), nvar = blk(4), nip = blk(3), nlay = blk(13);
  const int64_t point = 2 * int64_t(ncomp) + nvar;
  const int64_t offset = code == 1 ? 0 : code == 2 ? ncomp : 2 * int64_t(ncomp);
  const int32_t n = code == 3 ? nvar : ncomp;
  const bool stored = code == 3 || asStored(a.type);
  for (int32_t layer : layers) {
    if (layer < 1 || layer > nlay) FEHMLD(137, "AELERG", fmt::I(layer, 8) + fmt::I(a.type, 8));
    Frame g{};
    bool framed = false;
    for (int32_t p = 1; p <= nip; ++p) {
      const double* v = a.record + ((int64_t(layer) - 1) * nip + (p - 1)) * point + offset;
      Tensor6 t{};
      if (!stored) {
        if (code == 1) {
          // The shell's vectors depend on the layer only.
          if (p == 1 || kindOf(a.type) == K::LinearBrick)
            framed = ELEKOS(a.type, a.element, layer, p, a.h, g);
          t = SPATRA(v, ncomp, framed ? &g : nullptr);
        } else {
          t = DEHTRA(v, ncomp, a.type);
        }
      }
      std::string line = p == 1 ? fmt::I(a.user, 8) + " " + fmt::I(layer, 3) : std::string(12, ' ');
      line += fmt::I(p, 3);
      for (int32_t j = 0; j < n; ++j) {
        if (line.size() + 1 > 499) {
          rio::writeLine(unit, line);
          line.assign(15, ' ');
        }
        line += " " + fmt::PE(stored ? v[j] : t[size_t(j)], 13, 6);
      }
      rio::writeLine(unit, line);
    }
  }
}

// NVAR: the state variables the head of code 3 names.
void titles(int32_t code, int32_t unit, int32_t nvar) {
  auto put = [unit](const std::string& l) { rio::writeLine(unit, l); };
  put("");
  put("");
  const std::string dots = " " + std::string(102, '.');
  if (code == 1) {
    put(" S P A N N U N G E N");
    put(" -------------------");
    put("");
    put(std::string(" ELEMENT SCHICHT IP") + "   SIG11         SIG22         SIG33      " +
        "   SIG12         SIG13         SIG23");
    put(dots);
  } else if (code == 2) {
    put(" D E H N U N G E N");
    put(" -----------------");
    put("");
    put(std::string(" ELEMENT SCHICHT IP") + "    C11           C22           C33       " +
        "    C12           C13           C23 ");
    put(dots);
  } else {
    put(" Z U S T A N D S V A R I A B L E N");
    put(" ---------------------------------");
    put("");
    const int32_t n = std::max<int32_t>(nvar, 0);
    std::string head = " ELEMENT SCHICHT IP";
    for (int32_t j = 1; j <= n; ++j) head += "   VAR" + fmt::I(j, 2) + (j < n ? "      " : "");
    put(head);
    put(" " + std::string(size_t(14) * (size_t(n) + 1), '.'));
  }
}

}  // namespace

void BLKNUM(const arrays::IntArray& blkinf, int32_t& record, int32_t& first, int32_t& count, int32_t element) {
  first = blkinf(1);
  const int32_t records = blkinf(9);
  for (int32_t k = 1; k <= records; ++k) {
    count = k < records ? blkinf(7) : blkinf(8);
    if (element >= first && element < first + count) {
      record = k;
      return;
    }
    first += count;
  }
  FEHMLD(14, "BLKNUM", fmt::I(element, 8) + fmt::I(records, 8));
}

Tensor6 SPATRA(const double* v, int32_t ncomp, const Frame* g) {
  Tensor6 s{};
  for (int32_t c = 0; c < std::min(ncomp, 6); ++c) s[size_t(c)] = v[c];
  if (g == nullptr) return s;
  const double S[3][3] = {{s[0], s[3], s[4]}, {s[3], s[1], s[5]}, {s[4], s[5], s[2]}};
  auto comp = [&](int a, int b) {
    double sum = 0.0;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) sum += (*g)[size_t(i)][size_t(a)] * S[i][j] * (*g)[size_t(j)][size_t(b)];
    return sum;
  };
  return {comp(0, 0), comp(1, 1), comp(2, 2), comp(0, 1), comp(0, 2), comp(1, 2)};
}

Tensor6 DEHTRA(const double* v, int32_t ncomp, int32_t type) {
  const ElementKind kind = kindOf(type);
  double c[6] = {};
  for (int32_t k = 0; k < std::min(ncomp, 6); ++k) c[k] = v[k];
  const bool green = kind == K::LinearBrick || kind == K::Membrane;
  // C - I: from E directly for the linear types, else from the stored C.
  for (int k = 0; k < 3; ++k) c[k] = green ? 2.0 * c[k] : c[k] - 1.0;
  double tln[6], tq2[6], tp1[6], dl13 = 0.0, dl23 = 0.0;
  HPTWRT(1, 1, c, tln, tq2, tp1, &dl13, &dl23);
  Tensor6 e{};
  for (int k = 0; k < 6; ++k) e[size_t(k)] = 0.5 * tln[k];
  return e;
}

bool ELEKOS(int32_t type, int32_t element, int32_t layer, int32_t point, int64_t h, Frame& g) {
  const ElementKind kind = kindOf(type);
  if (elementTraits(type).triangularShell) {
    KOSSHL(element, layer, h, g);
    return true;
  }
  if (kind == K::LinearBrick) {
    KOSHEX(element, point, g);
    return true;
  }
  return false;
}

void KOSSHL(int32_t e, int32_t layer, int64_t h, Frame& g) {
  const auto nodes = intField(ifld::ElemNodes);
  const auto dofs = intField(ifld::NodeDofStart);
  const auto coords = realField(rfld::NodeCoords), u = realField(rfld::DofR36);
  double x[6][3], w[3];
  for (int n = 0; n < 6; ++n) {
    const int32_t node = nodes(e, n + 1);
    const int64_t d = dofs(node);
    for (int c = 0; c < 3; ++c) x[n][c] = coords(node, c + 1) + u(d + c + 1);
    if (n < 3) w[n] = u(d + 4);
  }
  // The element's own thickness, as the push-forward of the stresses takes it.
  const double t = realField(rfld::ElemThickness)(e);
  int32_t nlay = blk(13);
  double z[kMaxGaussPoints] = {}, wt[kMaxGaussPoints] = {};
  if (blk(16) != 0) SIMINT(nlay, t, z, wt);
  else GAUINT(nlay, t, z, wt);
  const double zeta = z[std::clamp(layer, 1, kMaxGaussPoints) - 1];
  int32_t record = 0, first = 0, count = 0;
  BLKNUM(BLKINF, record, first, count, e);
  const auto out = realField(rfld::ElemOutputData);
  const int64_t base = h + int64_t(first - blk(1)) * blk(14) + (e - first);
  double a[6];
  for (int j = 0; j < 6; ++j) a[j] = out(base + int64_t(j) * count + 1);
  double m[3][3], d[3][3], dbar[3] = {}, wbar = 0.0;
  for (int i = 0; i < 3; ++i) {
    for (int c = 0; c < 3; ++c) {
      m[i][c] = (x[i][c] + x[i + 3][c]) / 2.0;
      d[i][c] = t > 0.0 ? (x[i + 3][c] - x[i][c]) / t : 0.0;
      dbar[c] += d[i][c] / 3.0;
    }
    wbar += w[i] / 3.0;
  }
  const double cz = zeta * zeta - t * t / 4.0;
  for (int v = 0; v < 2; ++v) {
    double aw = 0.0;
    for (int i = 0; i < 3; ++i) aw += a[2 * i + v] * w[i];
    for (int c = 0; c < 3; ++c) {
      double s = 0.0;
      for (int i = 0; i < 3; ++i) s += a[2 * i + v] * (m[i][c] + (cz * wbar + zeta) * d[i][c]);
      g[size_t(v)][size_t(c)] = s + cz * aw * dbar[c];
    }
  }
  for (int c = 0; c < 3; ++c) g[2][size_t(c)] = dbar[c] * (1.0 + 2.0 * wbar * zeta);
}

void KOSHEX(int32_t e, int32_t point, Frame& g) {
  const auto nodes = intField(ifld::ElemNodes);
  const auto dofs = intField(ifld::NodeDofStart);
  const auto coords = realField(rfld::NodeCoords), u = realField(rfld::DofR36);
  const double* d = hexa8::linearShapeTable() + int64_t(hexa8::kShapeRows) * (std::clamp(point, 1, 8) - 1);
  double J[3][3] = {}, j[3][3] = {};
  for (int a = 0; a < 8; ++a) {
    const int32_t node = nodes(e, a + 1);
    const int64_t dof = dofs(node);
    for (int i = 0; i < 3; ++i) {
      const double X = coords(node, i + 1), x = X + u(dof + i + 1);
      for (int k = 0; k < 3; ++k) {
        J[i][k] += X * d[8 * k + a];
        j[i][k] += x * d[8 * k + a];
      }
    }
  }
  double inv[3][3];
  hexa8::cofactorInverse(J, inv);
  for (int m = 0; m < 3; ++m)
    for (int i = 0; i < 3; ++i) {
      double s = 0.0;
      for (int k = 0; k < 3; ++k) s += j[i][k] * inv[k][m];
      g[size_t(m)][size_t(i)] = s;
    }
}

void ELELST(int32_t maxaus, int32_t, const arrays::IntArray& topolo, int32_t maxset, int32_t,
            const arrays::IntArray& elvaus, const arrays::IntArray& nsetea, const arrays::TextArray& ellist) {
  TraceScope trace("ELELST");
  const int32_t unit = listingUnit(kElementListing);
  if (unit == 0) return;
  listingTitle(unit, 16, " E L E M E N T G R O E S S E N   F U R   D A S", 65);
  RecordCache cache;
  const int32_t maxlag = std::max<int32_t>(vars::intVar("MAXLAG").get(), 1);
  const int32_t requests = std::clamp<int32_t>(NELAUS.get(), 0, std::min<int32_t>(maxaus, int32_t(nsetea.rows())));
  const int32_t codes = std::clamp<int32_t>(AKELVA.get(), 0, int32_t(elvaus.cols()));
  for (int32_t r = 1; r <= requests; ++r) {
    const int32_t s = nsetea(r);
    setNameBlock(unit, s);
    const int32_t capacity = s >= 1 && s <= maxset ? topolo(s, 4) : 0;
    const std::vector<int32_t> list = requestList(ellist.get(r), s, capacity, false);
    std::vector<int32_t> layers(static_cast<size_t>(maxlag));
    int32_t nl = 0;
    bool allLayers = false;
    setupActions().integerList(LAGEN.get(r).substr(0, 80), layers, maxlag, nl, allLayers);
    if (allLayers)
      for (int32_t k = 0; k < maxlag; ++k) layers[size_t(k)] = k + 1;
    for (int32_t q = 1; q <= std::min(codes, 3); ++q) {
      if ((elvaus(r, q) & 1) == 0) continue;
      // The head names the variables of the first listed element's block (not those of
      // the block listed last before it).
      const int32_t nvar = !list.empty() ? TYPINF(INBLK(intField(ifld::ElemNumMapA)(list[0])), 4) : blk(4);
      titles(q, unit, nvar);
      for (const int32_t entry : list) {
        const ElementAt a = ELEADR(entry, cache);
        const int32_t n = allLayers ? std::min(blk(13), maxlag) : nl;
        AELERG(a, std::span<const int32_t>(layers).first(size_t(std::clamp(n, 0, maxlag))), q, unit);
      }
    }
  }
}

void ELELST() {
  static constexpr arrays::IntArray TOPOLO{arrays::arrayAt("SETINFO:TOPOLO")};
  static constexpr arrays::IntArray ELVAUS{arrays::arrayAt("SETINFO:ELVAUS")};
  static constexpr arrays::IntArray NSETEA{arrays::arrayAt("SETINFO:NSETEA")};
  static constexpr arrays::TextArray ELLIST{arrays::arrayAt("SETINFO:ELLIST")};
  ELELST(50, 10, TOPOLO, kMaxSets, 5, ELVAUS, NSETEA, ELLIST);
}

}  // namespace kovran
