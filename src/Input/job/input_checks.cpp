// Input consistency checks of the mesh.
#include "Input/job/input_checks.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Dafeld/data_fields.h"
#include "Input/job/job_input.h"
#include "Model/element_group.h"
#include "Model/element_traits.h"
#include "Model/material_models.h"
#include "Model/mesh_points.h"
#include "Model/node_element_sets.h"
#include "Model/setup_actions.h"
#include "Model/sheet_thickness.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/numeric_helpers.h"
#include "datamanagement/record_io.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/text_helpers.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/globals.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/membran.h"
#include "messages/error_catalogue.h"
#include "messages/input_error_catalogue.h"
#include "messages/warning_catalogue.h"

namespace kovran {

using namespace kovran::var;

namespace {

constexpr arrays::IntArray TYPNOD{arrays::arrayAt("ELEMTYP:TYPNOD")};

int32_t nodesOf(int32_t type) { return type >= 1 && type <= MXELTY.get() ? TYPNOD(type) : 0; }

std::string elementText(int32_t e, size_t length) {
  int32_t set = 0, user = e;
  std::string name;
  if (findElementSet(e, 1, set, user)) GSETNAM(name, set, 1, int32_t(length));
  return fmt::I(user, 8) + padded(name, length);
}

using mesh::Vec;
using mesh::point;

bool isSixNodeShell(int32_t t) { return elementTraits(t).shape == ElementShape::Wedge6; }

// Sides of an element whose second node must lie on the side of the first face's normal.
void orientation(bool shells) {
  const FieldView<int32_t> type = intField(ifld::ElemTypeCode);
  const int32_t nakel = NAKEL.get();
  for (int32_t e = 1; e <= nakel; ++e) {
    const int32_t t = type(e);
    const bool hexa = kindOf(t) == ElementKind::NonlinearBrick || kindOf(t) == ElementKind::LinearBrick;
    if (shells ? !isSixNodeShell(t) : !hexa) continue;
    const Vec p1 = point(e, 1);
    const Vec n = cross(point(e, 2) - p1, point(e, shells ? 3 : 4) - p1);
    const int32_t across = shells ? 3 : 4;
    for (int32_t a = 1; a <= across; ++a)
      if (dot(point(e, a + across) - point(e, a), n) < 0) {
        const std::string side = std::to_string(a) + "-" + std::to_string(a + across);
        FEHMLD(20, shells ? "CHKSHE" : "CHKSOL", padded(padded(side, 3) + elementText(e, 69), 80));
      }
  }
}

}  // namespace

void INPCHK(int32_t unit) {
  TraceScope trace("INPCHK");
  const int32_t nakkn = NAKKN.get(), nakel = NAKEL.get();
  if (NODLIM.get() > 0 && nakkn > NODLIM.get()) FEHMLD(64, "INPCHK", fmt::I(nakkn, 8) + fmt::I(NODLIM.get(), 8));
  IDAFL(1, ifld::NodeI5, std::max(nakkn, 1), 1);
  IDAFL(1, ifld::NodeDofStart, nakkn + 1, 1);
  TDAFL(0, tfld::NodeD2, std::max(nakkn, 1), 1);
  const FieldView<int32_t> type = intField(ifld::ElemTypeCode);
  bool axisym = false, plane = false;
  for (int32_t e = 1; e <= nakel; ++e) {
    axisym = axisym || type(e) == 2;
    plane = plane || type(e) == 5;
  }
  // The contact and constraint code read AXISYM and PLANE run-wide.
  if (axisym && plane) EINFEH(255, "INPCHK", "");
  AXISYM = axisym;
  PLANE = plane;
  setupActions().elementOrder(ElementOrder::NewMesh);
  MBDBER(unit, true);
  CHKGEO();
  CHKMOR(unit);
  const FieldView<int32_t> dofs = intField(ifld::NodeI5), start = intField(ifld::NodeDofStart);
  ADRSUM(dofs.span().data(), start.span().data(), nakkn);
}

void CHKGEO() {
  CHKNOD();
  KNOFRW();
  CHKTYP();
  CHKMBE();
  if (MEMBRN.get() != 1) CHKDIK(kListing);
  CHKAXI();
  CHKSHE();
  CHKSOL();
}

void CHKNOD() {
  LDEVOL = false;
  LKVOLL = false;
  SHELL3 = false;
  SHELLS = false;
  SHELLM = false;
  const int32_t nakkn = NAKKN.get(), nakel = NAKEL.get();
  const FieldView<int32_t> work = intField(ifld::NodeNumMapA), conn = intField(ifld::ElemNodes),
                           type = intField(ifld::ElemTypeCode);
  for (int32_t i = 1; i <= nakkn; ++i) work(i) = 0;
  for (int32_t e = 1; e <= nakel; ++e)
    for (int32_t k = 1; k <= std::min(nodesOf(type(e)), conn.cols()); ++k) {
      const int32_t n = conn(e, k);
      if (n >= 1 && n <= nakkn)
        work(n) = n;
      else
        FEHMLD(16, "CHKNOD", elementText(e, 72));
    }
  for (int32_t e = 1; e <= nakel; ++e) {
    if (conn.cols() >= 4 && (conn(e, 4) == conn(e, 1) || conn(e, 4) == conn(e, 3))) LDEVOL = true;
    const ElementKind k = kindOf(type(e));
    if (k == ElementKind::GeneralTriangle) SHELL3 = true;
    if (k == ElementKind::SolidShell) SHELL3 = SHELLS = true;
    if (k == ElementKind::MindlinShell || k == ElementKind::KirchhoffShell) SHELL3 = SHELLM = true;
  }
  if (LDEVOL.get() && MKDEF.get() != 0) FEHMLD(22, "CHKNOD", " ");
  for (int32_t i = 1; i <= nakkn; ++i)
    if (work(i) != i) {
      int32_t set = 0, user = i;
      QSETNOD(set, user, i, 1);
      std::string name;
      GSETNAM(name, set, 1, 72);
      FEHMLD(15, "CHKNOD", fmt::I(user, 8) + padded(name, 72));
    }
}

void KNOFRW() {
  const int32_t nakkn = NAKKN.get();
  const FieldView<int32_t> dofs = intField(ifld::NodeI5), conn = intField(ifld::ElemNodes);
  for (int32_t i = 1; i <= nakkn; ++i) dofs(i) = 0;
  for (int32_t g = 1; g <= groupCount(); ++g) {
    const ElementGroup grp(g);
    const int32_t n = grp.elementCount(), t = grp.type();
    if (n <= 0) continue;
    const ElementTraits& tr = elementTraits(t);
    if (tr.rotations())
      L3FW = false;
    else
      EL4X = false;
    const int32_t m = std::min({grp.nodes(), conn.cols(), 20});
    for (int32_t e = grp.firstElement(); e < grp.firstElement() + n; ++e)
      for (int32_t k = 1; k <= m; ++k) {
        const int32_t node = conn(e, k);
        dofs(node) = std::max(dofs(node), tr.nodeUnknowns(k));
      }
  }
}

void CHKTYP() {
  const int32_t mxelty = MXELTY.get();
  for (int32_t b = 1; b <= groupCount(); ++b) {
    const int32_t t = ElementGroup(b).type(), m = ElementGroup(b).model();
    const bool inTable = t >= 1 && t <= mxelty && m >= 1 && m <= MXMATY.get();
    if (!inTable || !admits(m, t)) FEHMLD(26, "CHKTYP", fmt::I(t, 8) + fmt::I(m, 8));
  }
}

void CHKMBE() {
  const int32_t nakel = NAKEL.get();
  const FieldView<int32_t> type = intField(ifld::ElemTypeCode);
  const int32_t membrane = ITRIA1.get();
  if (nakel >= 1 && type(1) == membrane) {
    MEMBRN = 1;
    if (MEMTYP.get() == -1) MEMTYP = 1;
    for (int32_t e = 1; e <= nakel; ++e)
      if (type(e) != membrane) FEHMLD(23, "CHKMBE", " ");
    return;
  }
  noMembraneSettings();
  for (int32_t e = 1; e <= nakel; ++e)
    if (type(e) == membrane) FEHMLD(23, "CHKMBE", " ");
}

void CHKDIK(int32_t unit) {
  for (int32_t g = 1; g <= groupCount(); ++g) {
    const ElementGroup grp(g);
    const int32_t t = grp.type(), n = grp.elementCount();
    if ((kindOf(t) != ElementKind::FaceNodeTriangle && kindOf(t) != ElementKind::GeneralTriangle) || n <= 0)
      continue;
    double lo = 1e10, hi = -1e10;
    for (int32_t e = grp.firstElement(); e < grp.firstElement() + n; ++e)
      for (int32_t k = 1; k <= 3; ++k) {
        const Vec d = point(e, k + 3) - point(e, k);
        lo = std::min(lo, dot(d, d));
        hi = std::max(hi, dot(d, d));
      }
    lo = std::sqrt(lo);
    hi = std::sqrt(hi);
    if (!((hi - lo) / hi > double(0.01f))) continue;
    int32_t set = 0, user = 0;
    std::string name;
    if (findElementSet(grp.firstElement(), 1, set, user)) GSETNAM(name, set, 1, 80);
    name = padded(name, 80);
    rio::writeLine(unit, "");
    rio::writeLine(unit, " VERAENDERLICHE BLECHDICKE IN SET " + name);
    rio::writeLine(unit, padded(" MINIMALE BLECHDICKE", 50) + "       : " + fmt::PE(lo, 13, 6));
    rio::writeLine(unit, padded(" MAXIMALE BLECHDICKE", 50) + "       : " + fmt::PE(hi, 13, 6));
    rio::writeLine(unit, " AUS CHKDIK: ");
    rio::writeLine(unit, " Variable Thick. in: " + name);
    rio::writeLine(unit, " Min Thickness" + fmt::PE(lo, 14, 6));
    rio::writeLine(unit, " Max Thickness" + fmt::PE(hi, 14, 6));
  }
}

void CHKAXI() {
  const int32_t nakel = NAKEL.get();
  const FieldView<int32_t> type = intField(ifld::ElemTypeCode), conn = intField(ifld::ElemNodes);
  bool changed = false;
  for (int32_t e = 1; e <= nakel; ++e) {
    if (type(e) != 2 && type(e) != 5) continue;
    const Vec p1 = point(e, 1), p2 = point(e, 2), p4 = point(e, 4);
    if ((p2.x - p1.x) * (p4.y - p1.y) - (p2.y - p1.y) * (p4.x - p1.x) > 0) {
      std::swap(conn(e, 2), conn(e, 4));
      changed = true;
    }
  }
  if (changed) WRNMLD(4, "CHKAXI", " ");
}

void CHKSHE() { orientation(true); }
void CHKSOL() { orientation(false); }

void CHKMOR(int32_t unit) {
  if (MEMBRN.get() == 0 || MEMTYP.get() == 0) return;
  const int32_t nakel = NAKEL.get();
  const FieldView<int32_t> conn = intField(ifld::ElemNodes);
  auto normal = [&](int32_t e, Vec& n) {
    const Vec p1 = point(e, 1);
    n = cross(point(e, 2) - p1, point(e, 3) - p1);
    const double l = length(n);
    if (l < 1e-8) return false;
    n = {n.x / l, n.y / l, n.z / l};
    return true;
  };
  Vec r;
  int32_t ref = 0;
  for (int32_t e = 1; e <= nakel && ref == 0; ++e)
    if (normal(e, r)) ref = e;
  bool reversed = false;
  for (int32_t e = ref + 1; ref > 0 && e <= nakel; ++e) {
    Vec n;
    if (!normal(e, n)) continue;
    const double d = dot(n, r);
    if (d < -0.99998) {
      reversed = true;
    } else if (std::fabs(d) <= 0.99998) {
      rio::writeLine(unit, "");
      rio::writeLine(unit, "");
      rio::writeLine(unit, " MEMBRAN-ELEMENTE IN ALLGEMEINER AUSGANGLAGE");
      return;
    }
  }
  rio::writeLine(unit, "");
  rio::writeLine(unit, "");
  if (!reversed) {
    rio::writeLine(unit, " MEMBRAN-ELEMENTE IN EBENER AUSGANGLAGE");
    return;
  }
  int32_t turned = 0;
  for (int32_t e = ref + 1; e <= nakel; ++e) {
    Vec n;
    if (!normal(e, n) || dot(n, r) >= -0.98) continue;
    std::swap(conn(e, 2), conn(e, 3));
    ++turned;
  }
  rio::writeLine(unit, " MEMBRAN-ELEMENTE IN EBENER AUSGANGLAGE.");
  rio::writeLine(unit, " DIE ORIENTIERUNG VON " + fmt::I(turned, 6) + " ELEMENTEN WURDE UMGEDREHT.");
}

}  // namespace kovran
