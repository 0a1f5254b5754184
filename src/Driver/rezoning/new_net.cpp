#include "Driver/rezoning/new_net.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/rezoning/contact_exclusions.h"
#include "Driver/rezoning/degrees_of_freedom.h"
#include "Driver/rezoning/field_sizes.h"
#include "Driver/rezoning/mesh_data_update.h"
#include "Driver/rezoning/mesh_table.h"
#include "Driver/rezoning/new_net_coarse.h"
#include "Driver/rezoning/rezoning_arrays.h"
#include "Driver/rezoning/rezoning_counts.h"
#include "Driver/rezoning/rezoning_record.h"
#include "Model/node_element_sets.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/membran.h"
#include "datamanagement/variables/rezoning.h"
#include "datamanagement/variables/setinfo.h"
#include "datamanagement/variables/werkzeug.h"
#include "messages/error_catalogue.h"

namespace kovran::rez {

namespace {

constexpr arrays::IntArray TOPOLO{arrays::arrayAt("SETINFO:TOPOLO")};

std::string i8(int64_t v) { return fmt::I(v, 8); }


// The body of node N: an old node's from the sets, a new one's as AKTSET gave it.
int32_t nodeSet(int32_t n) { return n <= nodesOld() ? GESETK(n, 1) : intField(ifld::RezI94)(n); }

// With node pairs: the slots of the new mesh points, grown when they outran the fields.
void pairSlots() {
  if (!pairs()) return;
  const int32_t need = nodesNew();
  for (const int32_t f : {ifld::RezI82, ifld::RezI83})
    if (intField(f).rows() < need) IDAFLU(-1, f, need, 1);
  if (TRCBCK("NEWNET")) return;
  const FieldView<int32_t> slot = intField(ifld::RezI82), point = intField(ifld::RezI83);
  for (int32_t p = nodesOld() / 2 + 1; p <= need / 2; ++p) {
    slot(2 * p - 1) = 2 * p - 1, slot(2 * p) = 2 * p;
    point(2 * p - 1) = point(2 * p) = p;
  }
}

// Final numbers of one kind: COL the kind's first column of TOPOLO. Returns MOVED.
bool numberBodies(int col, const arrays::IntArray& off, const arrays::IntArray& added, const FieldView<int32_t>& map,
                  int32_t total, int32_t fresh, const char* routine, const char* what) {
  const int32_t nset = var::NAKSET;
  std::vector<int32_t> setOf(size_t(std::max(fresh, 0)));
  for (int32_t k = 0; k < fresh; ++k) setOf[size_t(k)] = map(total - fresh + 1 + k);
  int32_t count = 0;
  off(1) = 0;
  for (int32_t s = 1; s <= nset; ++s) {
    const int32_t first = TOPOLO(s, col), n = TOPOLO(s, col + 1);
    for (int32_t k = first; k < first + n; ++k) map(k) = ++count;
    added(s) = 0;
    for (int32_t k = 0; k < fresh; ++k)
      if (setOf[size_t(k)] == s) map(total - fresh + 1 + k) = ++count, added(s) += 1;
    if (s < nset) off(s + 1) = off(s) + added(s);
  }
  if (count != total) errorStop(154, routine, what);
  bool moved = false;
  for (int32_t s = 1; s <= nset; ++s) {
    TOPOLO(s, col) += off(s);
    TOPOLO(s, col + 1) += added(s);
    moved = moved || (s >= 2 && (off(s) != 0 || added(s) != 0));
  }
  return moved;
}

// Rows of the bodies 2.. moved to their new ranges, the rows they leave 0.
template <class T>
void moveBodies(int col, const arrays::IntArray& off, const arrays::IntArray& added, const std::vector<FieldView<T>>& fields) {
  for (int32_t s = var::NAKSET; s >= 2; --s) {
    if (off(s) == 0 && added(s) == 0) continue;
    const int64_t to = TOPOLO(s, col), count = TOPOLO(s, col + 1) - added(s);
    for (const FieldView<T>& f : fields) shiftRows(f, to - off(s), to, count, off(s));
  }
}

void renumber(const FieldView<int32_t>& field, int64_t rows, const FieldView<int32_t>& nodes) {
  const auto f = field.pinned();
  const auto map = nodes.pinned();
  const int64_t r = std::min<int64_t>(rows, f.rows());
  for (int64_t j = 1; j <= f.cols(); ++j)
    for (int64_t i = 1; i <= r; ++i)
      if (const int32_t n = f(i, j); n != 0) f(i, j) = map(n);
}

}  // namespace

void AKTSET() {
  const int32_t nset = var::NAKSET;
  const FieldView<int32_t> nodeMap = intField(ifld::RezI94), elemMap = intField(ifld::RezI93);
  const FieldView<int32_t> ends = intField(ifld::RezI88);
  if (nset == 1) {
    for (int32_t i = nodesOld() + 1; i <= nodesNew(); ++i) nodeMap(i) = 1;
  } else if (!pairs()) {
    for (int32_t i = nodesOld() + 1; i <= nodesNew(); ++i) {
      const int32_t a = ends(i, 1), b = ends(i, 2), sa = nodeSet(a);
      if (sa != nodeSet(b)) errorStop(151, "AKTSET", i8(i) + i8(a) + i8(b));
      nodeMap(i) = sa;
    }
  } else {
    const FieldView<int32_t> slot = intField(ifld::RezI82);
    for (int32_t p = nodesOld() / 2 + 1; p <= nodesNew() / 2; ++p)
      for (int32_t q = 1; q >= 0; --q) {
        const int32_t a = slot(2 * ends(p, 1) - q), b = slot(2 * ends(p, 2) - q), sa = nodeSet(a);
        if (sa != nodeSet(b)) errorStop(151, "AKTSET", i8(2 * p - q) + i8(a) + i8(b));
        nodeMap(2 * p - q) = sa;
      }
  }
  for (int32_t j = 1; j <= elemsOld(); ++j) {
    const int32_t s = nset == 1 ? 1 : GESETE(j, 1);
    forChildren(j, [&](int32_t c) { elemMap(c) = s; });
  }
  for (int32_t k = elemsOld() + 1; k <= elemsNew(); ++k) forChildren(k, [&](int32_t c) { elemMap(c) = elemMap(k); });
  for (int32_t k = elemsOld() + 1; k <= elemsNew(); ++k)
    if (elemMap(k) < 1 || elemMap(k) > nset) errorStop(152, "AKTSET", i8(k) + i8(elemMap(k)));
  for (int32_t i = nodesOld() + 1; i <= nodesNew(); ++i)
    if (nodeMap(i) < 1 || nodeMap(i) > nset) errorStop(153, "AKTSET", i8(i) + i8(nodeMap(i)));
}

void AKNOD2(bool& moved) {
  moved = numberBodies(1, NOFFK, NNEUK, intField(ifld::RezI94), var::NAKKN, var::NADDKN, "AKNOD2", "nodes");
  const FieldView<int32_t> lists = intField(ifld::NodeI102), within = intField(ifld::NodeI107);
  for (int32_t s = 1; s <= var::NAKSET; ++s)
    for (int32_t k = 1; k <= TOPOLO(s, 2); ++k) {
      const int32_t n = TOPOLO(s, 1) + k - 1;
      lists(n, 1) = n, lists(n, 2) = k, within(n) = k;
    }
}

void AKNEL2(bool& moved) {
  moved = numberBodies(3, NOFFE, NNEUE, intField(ifld::RezI93), var::NAKEL, var::NADDEL, "AKNEL2", "elements");
  const FieldView<int32_t> lists = intField(ifld::TrimI105), within = intField(ifld::TrimI109);
  for (int32_t s = 1; s <= var::NAKSET; ++s)
    for (int32_t k = 1; k <= TOPOLO(s, 4); ++k) {
      const int32_t e = TOPOLO(s, 3) + k - 1;
      lists(e, 1) = lists(e, 2) = e, within(e) = k;
    }
}

void KNOSTU() {
  const FieldView<int32_t> step = intField(ifld::NodeI42);
  for (int32_t s = 1; s <= var::NAKSET; ++s) {
    const int32_t end = TOPOLO(s, 1) + TOPOLO(s, 2);
    for (int32_t n = end - NNEUK(s); n < end; ++n) step(n) = var::NRELEV;
  }
}

void KNOVER() {
  std::vector<FieldView<int32_t>> ints{intField(ifld::NodeI5), intField(ifld::NodeI42), intField(ifld::NodeI49),
                                       intField(ifld::NodeI50)};
  std::vector<FieldView<double>> reals{realField(rfld::NodeCoords), realField(rfld::NodeFrames)};
  if (var::SHELLM) reals.push_back(realField(rfld::NodeRotations)), reals.push_back(realField(rfld::NodeDirectors));
  if (var::IFKB > 0) reals.push_back(realField(rfld::NodeR68)), ints.push_back(intField(ifld::NodeI69));
  moveBodies(1, NOFFK, NNEUK, ints);
  moveBodies(1, NOFFK, NNEUK, reals);
}

void KTKVER() {
  std::vector<FieldView<int32_t>> ints{intField(ifld::NodeContactFaces), intField(ifld::NodeI66)};
  if (var::MKMITF) ints.push_back(intField(ifld::NodeI166));
  moveBodies(1, NOFFK, NNEUK, ints);
  moveBodies(1, NOFFK, NNEUK, std::vector<FieldView<double>>{realField(rfld::NodeR7)});
}

void ELMVER() {
  moveBodies(3, NOFFE, NNEUE,
             std::vector<FieldView<int32_t>>{intField(ifld::ElemNodes), intField(ifld::ElemTypeCode),
                                             intField(ifld::TrimI4), intField(ifld::TrimI9)});
  moveBodies(3, NOFFE, NNEUE, std::vector<FieldView<double>>{realField(rfld::ElemThickness), realField(rfld::ElemR8)});
}

void KNONUM() {
  const FieldView<int32_t> map = intField(ifld::RezI94);
  renumber(intField(ifld::ElemNodes), int64_t(var::NAKEL) - var::NADDEL, map);
  if (var::NVERBE > 0) renumber(intField(ifld::FieldI112), var::NVERBE, map);
}

void ELMKNO() {
  pairSlots();
  if (TRCBCK("ELMKNO")) return;
  const auto conn = intField(ifld::ElemNodes).pinned(), corners = intField(ifld::RezI81).pinned();
  const auto elemMap = intField(ifld::RezI93).pinned(), nodeMap = intField(ifld::RezI94).pinned();
  const int32_t cols = int32_t(conn.cols());
  if (pairs()) {
    const auto slot = intField(ifld::RezI82).pinned();
    for (int32_t i = 1; i <= elemsNew(); ++i)
      for (int c = 1; c <= 3; ++c) {
        const int32_t r = elemMap(i), m = corners(i, c);
        conn(r, c) = nodeMap(slot(2 * m - 1));
        conn(r, c + 3) = nodeMap(slot(2 * m));
      }
    return;
  }
  for (int32_t i = 1; i <= elemsNew(); ++i) {
    const int32_t r = elemMap(i);
    for (int c = 1; c <= 3; ++c) conn(r, c) = nodeMap(corners(i, c));
    for (int c = 4; c <= cols; ++c) conn(r, c) = 0;
  }
}

void AKTTYP() {
  const auto dofs = intField(ifld::NodeI5).pinned(), ends = intField(ifld::RezI88).pinned();
  const auto nodeMap = intField(ifld::RezI94).pinned();
  auto carry = [&](int32_t node, int32_t a, int32_t b) {
    const int32_t da = dofs(nodeMap(a));
    if (da != dofs(nodeMap(b))) errorStop(150, "AKTTYP", i8(node) + i8(a) + i8(b));
    dofs(nodeMap(node)) = da;
  };
  if (pairs()) {
    const auto slot = intField(ifld::RezI82).pinned();
    for (int32_t p = nodesOld() / 2 + 1; p <= nodesNew() / 2; ++p)
      for (int32_t q = 1; q >= 0; --q) carry(2 * p - q, slot(2 * ends(p, 1) - q), slot(2 * ends(p, 2) - q));
  } else {
    for (int32_t i = nodesOld() + 1; i <= nodesNew(); ++i) carry(i, ends(i, 1), ends(i, 2));
  }
  const auto elemMap = intField(ifld::RezI93).pinned(), type = intField(ifld::ElemTypeCode).pinned();
  const auto model = intField(ifld::TrimI4).pinned(), trim = intField(ifld::TrimI9).pinned();
  const auto thick = realField(rfld::ElemThickness).pinned();
  for (int32_t i = 1; i <= elemsNew(); ++i) {
    const int32_t r = elemMap(i);
    forChildren(i, [&](int32_t c) {
      const int32_t rc = elemMap(c);
      type(rc) = type(r), model(rc) = model(r), trim(rc) = trim(r), thick(rc) = thick(r);
    });
  }
}

void NEWNET() {
  const int32_t addedNodes = nodesNew() - nodesOld(), addedElems = elemsNew() - elemsOld();
  if (addedNodes < 0) errorStop(148, "NEWNET", i8(addedNodes) + "nodes    NADDKN = ");
  if (addedElems < 0) errorStop(148, "NEWNET", i8(addedElems) + "elements NADDEL = ");
  var::NADDKN = addedNodes;
  var::NADDEL = addedElems;
  var::NAKKN = var::NAKKN + addedNodes;
  var::NAKEL = var::NAKEL + addedElems;
  IDAFL(0, ifld::RezI93, var::NAKEL, 1);
  IDAFL(0, ifld::RezI94, var::NAKKN, 1);
  if (TRCBCK("NEWNET")) return;
  std::ranges::fill(intField(ifld::RezI93).span(), 0);
  std::ranges::fill(intField(ifld::RezI94).span(), 0);
  pairSlots();
  if (TRCBCK("NEWNET")) return;
  AKTSET();
  UPDGEO(1);
  if (TRCBCK("NEWNET")) return;
  bool nodesMove = false, elemsMove = false;
  AKNOD2(nodesMove);
  AKNEL2(elemsMove);
  UPDGEO(2);
  if (TRCBCK("NEWNET")) return;
  if (nodesMove) {
    KNOVER();
    if (var::MOOKO != 0) KTKVER();
  }
  KNOSTU();
  KNONUM();
  if (elemsMove) ELMVER();
  ELMKNO();
  if (TRCBCK("NEWNET")) return;
  AKTTYP();
  UPDGEO(3);
  IDAFL(0, ifld::ElemI220, std::max(intField(ifld::FieldI74).rows(), 1), 2);
  if (TRCBCK("NEWNET")) return;
  AKTINF(nodesOld());
  IDAFL(0, ifld::ElemI220, 1, 1);
  if (TRCBCK("NEWNET")) return;
  const int64_t stateLen = realField(rfld::ElemGroupState).size();
  UPDGEO(4);
  if (TRCBCK("NEWNET")) return;
  ZUSVER(stateLen);
  if (TRCBCK("NEWNET")) return;
  UPDSYS();
  if (TRCBCK("NEWNET")) return;
  FRGVER();
}

void REZVOL(bool refine) {
  RezoningControl::nodesAfter = pairs() ? 2 * var::NAKTKN : var::NAKTKN.get();
  RezoningControl::elemsAfter = var::NAKTEL.get();
  const ToolExclusions exclusions = ToolExclusions::take();
  if (refine)
    NEWNET();
  else
    NEUNET();
  if (TRCBCK("REZVOL")) return;
  exclusions.put(refine);
  if (TRCBCK("REZVOL")) return;
  if (refine && (var::MOODL != 0 || var::MOOLIT != 0)) {
    AKTDRU();
    if (TRCBCK("REZVOL")) return;
  }
  if (refine && var::MOOVOL == 1) {
    UPDVLO();
    if (TRCBCK("REZVOL")) return;
  }
  // After a coarsening the loads follow the kept elements.
  if (!refine) {
    coarsenedLoads();
    if (TRCBCK("REZVOL")) return;
  }
  if (var::BMFLAG || var::NSTAEL != 0) {
    var::BAUSTB = true;
    REZMEM(refine);
    TRCBCK("REZVOL");
  }
}

}  // namespace kovran::rez
