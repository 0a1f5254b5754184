// Checks and derived data after the velocity/load groups of the tool control card:
//   WERK35  coupling rules (error 63) and the internal initial movement of closing tools
//           that start to act in this block (input error 156 for a given movement that
//           is not along the closing direction)
//   WERKCK  tools named "#..." switched off; load tools without force turned into
//           closing tools; the counters IFKA .. IFKF, IFKCFL; the rotation state of a
//           tool that changes between translation and rotation; missing working
//           directions; error 122 for a load tool without load
//   WERKIN  the blank-holder fields NodeR68/NodeI69 and the class of the blank (GETYP,
//           error 54)
#include <algorithm>
#include <cmath>
#include <string>

#include "Dafeld/data_fields.h"
#include "Input/load_steps/echo_lines.h"
#include "Input/load_steps/load_step_readers.h"
#include "Input/load_steps/tool_card.h"
#include "Model/element_traits.h"
#include "Model/setup_actions.h"
#include "Model/tools/tool_tables.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/machzahl.h"
#include "datamanagement/variables/restart.h"
#include "datamanagement/variables/setinfo.h"
#include "datamanagement/variables/werkzeug.h"
#include "messages/error_catalogue.h"
#include "messages/input_error_catalogue.h"

namespace kovran {

using namespace kovran::var;
using namespace kovran::tools;

namespace {

using namespace load_steps;

constexpr int32_t kNvals = kCouplingColumns;

int32_t toolCount() { return toolsInUse(); }
double rowNorm(const arrays::RealArray& t, int32_t k, int first) {
  const double a = t.get(k, first), b = t.get(k, first + 1), c = t.get(k, first + 2);
  return std::sqrt(a * a + b * b + c * c);
}
std::string i2(int64_t v) { return fmt::I(v, 2); }

void internalMovementLines(int32_t unit, int32_t t) {
  echoEmpty(unit);
  echo(unit, " INTERN GENERIERTE INITIALBEWEGUNG FUER WERKZEUG " + shortName(toolName(t)));
  std::string line = " BETRAEGT ";
  echo(unit, put(line, 44, ": " + threeValues(VNULL.get(t, 1), VNULL.get(t, 2), VNULL.get(t, 3))));
}

bool movesAlong(int32_t i) {
  for (int32_t m = 1; m <= toolCount(); ++m)
    for (int c = 2; c <= kNvals; ++c)
      if (INBE(m, c) == i || INBE(m, c) == -i) return true;
  return false;
}

}  // namespace

void WERK35(int32_t unit) {
  const int32_t n = toolCount();
  for (int32_t i = 1; i <= n; ++i) {
    const int32_t kind = BSTAR(i);
    const bool velocityMaster = kind == 0 || kind == 3 || kind == 7;
    const bool loadMaster = kind::loadIncr(kind) || kind::totalLoad(kind);
    for (int32_t j = 2; j <= CUPLED(i, 1) + 1 && j <= kNvals; ++j) {
      const int32_t c = std::abs(CUPLED(i, j));
      if (c < 1 || c > kMaxTools) continue;
      const int32_t ck = BSTAR(c);
      if (velocityMaster && !(ck == 0 || kind::loadIncr(ck))) FEHMLD(63, "WERK35", i2(kind) + i2(ck) + "0/3/7 & 1/2");
      if (loadMaster && ck != 0) FEHMLD(63, "WERK35", i2(kind) + i2(ck) + "1/2/4/5 & 0");
    }
  }

  const double epsds = EPSDS.get();
  for (int32_t i = 1; i <= n; ++i) {
    if (!kind::closing(BSTAR(i))) continue;
    if (INBE(i, 1) != 0) {
      double dot = 0.0;
      for (int c = 1; c <= 3; ++c) dot += VNULL.get(i, c) * VSTAR.get(i, c);
      const double cosine = dot / (rowNorm(VNULL, i, 1) * rowNorm(VSTAR, i, 1));
      if (!(cosine >= 0.0) || std::fabs(cosine - 1.0) > epsds) EINFEH(156, "WERK35", toolName(i));
      continue;
    }
    if (TSCOPY(i) != -1 || movesAlong(i)) continue;
    if (CUPLED(i, 2) < 0) {
      const int32_t s = -CUPLED(i, 2);
      if (s <= kMaxTools && INBE(s, 1) == 0 && TSCOPY(s) == -1) {
        INBE(s, 1) = 1;
        for (int c = 1; c <= 3; ++c) VNULL.set(s, c, VSTAR.get(s, c));
        internalMovementLines(unit, s);
      }
      continue;
    }
    INBE(i, 1) = 1;
    for (int c = 1; c <= 3; ++c) VNULL.set(i, c, VSTAR.get(i, c));
    internalMovementLines(unit, i);
    int32_t next = 2;
    for (int32_t j = 2; j <= CUPLED(i, 1) + 1 && j <= kNvals; ++j) {
      const int32_t c = CUPLED(i, j), t = std::abs(c);
      if (t < 1 || t > kMaxTools || INBE(t, 1) == 1) continue;
      if (c < 0) {
        INBE(t, 1) = 1;
        internalMovementLines(unit, t);
      } else if (next <= kNvals) {
        INBE(i, next++) = -c;
      }
    }
  }
}

void WERKCK(const ToolCardState& card) {
  const int32_t n = toolCount();
  const double eps = EPSDQ.get();
  NHLFLA = 0;
  for (int32_t i = 1; i <= n; ++i) {
    if (toolName(i)[0] == '#' && TSTAR(i) != -1) {
      TSTAR(i) = -1;
      BSTAR(i) = 0;
      ITPOS(i) = -1;
    }
    if (kind::loadIncr(BSTAR(i)) && rowNorm(FSTAR, i, 1) < eps) {
      // The given increments become the total load, unless the card gave the total.
      if (!card.totalGiven[size_t(i)])
        for (int c = 1; c <= 3; ++c) FSOLL.set(i, c + 3, FSOLL.get(i, c));
      for (int c = 1; c <= 3; ++c) FSOLL.set(i, c, WKZBEW.get(i, c) * VSTAR.get(i, 10));
      VSTAR.set(i, 10, 0.0);
      BSTAR(i) = BSTAR(i) + 3;
      TSTAR(i) = 0;
      for (int c = 1; c <= 3; ++c) VSTAR.set(i, c, WKZBEW.get(i, c));
      bool coupled = false;
      for (int32_t m = 1; m <= n && !coupled; ++m)
        for (int32_t j = 2; j <= CUPLED(m, 1) + 1 && j <= kNvals; ++j)
          if (m != i && CUPLED(m, j) == i) coupled = true;
      NHLFLA = coupled ? 2 : 3;
    }
    const int32_t kind = BSTAR(i);
    if (TSTAR(i) == 1) IFKA += 1;
    if (TSTAR(i) == 2) IFKB += 1;
    if (kind::closing(kind)) {
      IFKC += 1;
      IFKCFL = true;
    }
    if (tools::kind::switchToLoad(kind)) IFKD += 1;
    if (kind == 5 || kind == 15) IFKE += 1;
    if (kind == 7) IFKF += 1;

    const int32_t p = card.previousKind[size_t(i)];
    const bool fromTranslation = p == 0 || p == 3;
    const bool change = ((kind == 8 || kind == 9) && fromTranslation) ||
                        (kind == 10 && (fromTranslation || REDUMP.get() == 1)) ||
                        (kind == 0 && kind::rotating(p));
    if (change) {
      for (int c = 1; c <= 8; ++c) WSTAR.set(i, c, 0.0);
      setupActions().toolMoved(i);
    }
  }

  for (int32_t i = 1; i <= n; ++i) {
    if (TSTAR(i) < 0) continue;
    const int32_t kind = BSTAR(i);
    if ((kind == 7 || (kind >= 0 && kind <= 5)) && rowNorm(WKZBEW, i, 1) < eps) {
      const FieldView<double> normals = realField(rfld::FieldR62);
      double s[3] = {0.0, 0.0, 0.0};
      const int32_t first = TOSOLO(i, 3), count = TOSOLO(i, 4);
      for (int32_t e = first; e < first + count; ++e)
        for (int c = 0; c < 3; ++c) s[c] += normals(e, c + 1);
      const double len = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
      if (len >= eps)
        for (int c = 1; c <= 3; ++c) WKZBEW.set(i, c, s[c - 1] / len);
    }
    if ((kind == 1 || kind == 2) && rowNorm(FSOLL, i, 4) < eps && rowNorm(FSOLL, i, 1) < eps)
      FEHMLD(122, "WERKCK", toolName(i));
  }
}

void WERKIN(int32_t unit) {
  const int32_t nakkn = NAKKN.get();
  if (IFKB.get() > 0) {
    // Fields new to this block start empty; kept ones keep the model's state.
    const bool fresh = realField(rfld::NodeR68).rows() != nakkn || intField(ifld::NodeI69).rows() != nakkn;
    RDAFL(0, rfld::NodeR68, nakkn, 1);
    IDAFL(2, ifld::NodeI69, nakkn, 1);
    if (fresh) {
      for (double& v : realField(rfld::NodeR68).span()) v = 0.0;
      for (int32_t& v : intField(ifld::NodeI69).span()) v = 0;
    }
  } else {
    RDAFL(0, rfld::NodeR68, 1, 1);
    IDAFL(2, ifld::NodeI69, 1, 1);
  }
  if (!IFKCFL.get() && IFKB.get() <= 0 && IFKE.get() <= 0) return;

  bool membrane = false, triangle = false, quad = false, volume = false;
  const FieldView<int32_t> type = intField(ifld::ElemTypeCode);
  const int32_t nakel = std::min<int32_t>(NAKEL.get(), int32_t(type.size()));
  for (int32_t e = 1; e <= nakel; ++e) {
    const ElementTraits& tr = elementTraits(type(e));
    if (tr.shape == ElementShape::Tri3)
      membrane = true;
    else if (tr.shape == ElementShape::Wedge6)
      triangle = true;
    else if (tr.shape == ElementShape::Hex8)
      (tr.shell ? quad : volume) = true;
  }
  if (IFKB.get() > 0 && membrane && (triangle || quad || volume)) FEHMLD(54, "WERKIN", "MEMBRANE");
  if (IFKE.get() > 0 && triangle && (membrane || quad || volume)) FEHMLD(54, "WERKIN", "SHELL");
  const int classes = int(membrane) + int(triangle) + int(quad) + int(volume);
  if (classes != 1) {
    GETYP = 0;
    return;
  }
  echoEmpty(unit);
  if (membrane) {
    GETYP = 1;
    echo(unit, " ANALYSE MIT AUSSCHLIESSLICH DREIECK-MEMBRANELEMENTEN.");
  } else if (triangle) {
    GETYP = 2;
    echo(unit, " ANALYSE MIT AUSSCHLIESSLICH DREIECK-SCHALENELEMENTEN.");
  } else if (quad) {
    GETYP = 3;
    echo(unit, " ANALYSE MIT AUSSCHLIESSLICH VIERECK-SCHALENELEMENTEN.");
  } else {
    GETYP = 4;
    echo(unit, " ANALYSE MIT AUSSCHLIESSLICH 8-KNOTEN-VOLUMENELEMENTEN.");
  }
}

}  // namespace kovran
