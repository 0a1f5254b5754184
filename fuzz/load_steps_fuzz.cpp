// Load-step blocks on a job-file text: EININK reads block after block (up to 8) with
// every keyword reader, on a small node set built in the data fields (nodes with 3, 3,
// 2 and 3 unknowns, two elements, two pressure elements once an element file is asked
// for). List cards are read by a stand-in: the node or element numbers of the card.
// The first byte sets the increment number (new start or later block), the axis
// flags and contact (MOOKO, with two tools STEMPEL and MATRIZE for the contact, friction
// and tool control keywords; their set-up actions are stubs). Checks: every DofI18 entry is 0 or 1, the prescribed and load values stay
// finite (without the axisymmetric ring factor, which may overflow a huge card value),
// and every node's system number lies within FieldR49, the damping values stay finite,
// and every tying row starts after the one before it with its unknowns among the
// system's (the nodes form one set "BLECH"; the elements give segments for TYPS, the
// candidates FieldI64 are the nodes).
// Bit 32 of the first byte gives five unknowns per node to the damping pattern. Bit 64
// switches the projected lines on (MOOSI): line set 1 "LINIE" (3 points, 2 elements) and
// a polygon "LINIE"; checks: every bead kind is 0, -1, -2, -3 or the polygon, the bead
// sums stay finite and every bead segment lies on a line element. Bit 128 makes both
// elements triangular shells, so that trimming and rezoning cards are read to their end;
// checks: the trimming directions and depths are finite and the depths positive, every
// trim line open or closed, every rezoning criterion 1 to 10 and its direction a unit
// vector with a positive distance.
#include <cmath>
#include <cstring>

#include "datamanagement/record_io.h"
#include <string>

#include "Dafeld/data_fields.h"
#include "Input/load_steps/block_reader.h"
#include "Input/load_steps/list_cards.h"
#include "Model/node_element_sets.h"
#include "Model/setup_actions.h"
#include "datamanagement/named_arrays.h"
#include "fuzz_support.h"
#include "messages/card_reader.h"
#include "messages/input_error_catalogue.h"
#include "startup/variable_blocks.h"
#include "support/data_base.h"

using namespace kovran;

namespace {

constexpr int kUnit = 95;
constexpr int32_t kDofs[] = {3, 3, 2, 3};
constexpr int32_t kNodes = 4, kElements = 2;

// Numbers of the card's text, at most NMAX, each cut to 6 digits.
void numbers(int32_t* list, int32_t nmax, int32_t& count) {
  LININT("A78   ");
  const std::string t(cardState().text());
  count = 0;
  for (size_t i = 0; i < t.size();) {
    if (t[i] < '0' || t[i] > '9') {
      ++i;
      continue;
    }
    int32_t v = 0;
    for (int d = 0; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i, ++d)
      if (d < 6) v = v * 10 + (t[i] - '0');
    if (count < nmax) list[count++] = v;
  }
}
void nodeList(int32_t* l, int32_t n, int32_t& c, int32_t) { numbers(l, n, c); }
void elementList(int32_t* l, int32_t n, int32_t& c, int32_t) { numbers(l, n, c); }
void pressureList(int32_t* l, int32_t n, int32_t& c) { numbers(l, n, c); }
// A set name gives a set number 1..MAXSET or the input error of an unknown name, as the
// name table does.
void setName(int32_t&, int32_t& set, int32_t, int32_t) {
  int32_t l[1], c = 0;
  LINBCK();
  numbers(l, 1, c);
  if (c != 1 || l[0] < 1 || l[0] > kMaxSets) EINFEH(56, "INSNR ", "SET");
  set = l[0];
}
void elementFile(int32_t m) {
  if (m == 1) vars::intVar("GLSTEUR:NAKDE").set(2);
}

void tools() {
  vars::intVar("SETINFO:NASSET").set(2);
  const arrays::TextArray names{arrays::arrayAt("SETINFO:SESNAM")};
  names.set(1, "STEMPEL");
  names.set(2, "MATRIZE");
  SetupActions a = setupActions();
  a.deformableTopology = [] {};
  a.toolMoved = [](int32_t) {};
  installSetupActions(a);
}

void mesh() {
  int32_t sys = 0;
  for (int32_t d : kDofs) sys += d;
  vars::intVar("GLSTEUR:NAKKN").set(kNodes);
  vars::intVar("GLSTEUR:NSYSFR").set(sys);
  vars::intVar("GLSTEUR:NAKEL").set(kElements);
  IDAFL(0, ifld::NodeI5, kNodes, 1);
  IDAFL(0, ifld::NodeDofStart, kNodes + 1, 1);
  IDAFL(0, ifld::NodeNumMapA, kNodes, 1);
  IDAFL(0, ifld::NodeNumMapB, kNodes, 1);
  IDAFL(0, ifld::NodeI107, kNodes, 1);
  IDAFL(1, ifld::NodeI49, kNodes, 1);
  IDAFL(0, ifld::ElemTypeCode, kElements, 1);
  IDAFL(0, ifld::DofI18, sys, 1);
  RDAFL(0, rfld::DofR43, sys, 1);
  RDAFL(0, rfld::NodeCoords, kNodes, 3);
  RDAFL(0, rfld::DofDamping, sys, 1);
  RDAFL(0, rfld::DofR36, sys, 1);
  int32_t start = 0;
  for (int32_t i = 1; i <= kNodes; ++i) {
    intField(ifld::NodeI5)(i) = kDofs[i - 1];
    intField(ifld::NodeDofStart)(i) = start;
    start += kDofs[i - 1];
    intField(ifld::NodeNumMapA)(i) = i;
    intField(ifld::NodeNumMapB)(i) = i;
    intField(ifld::NodeI107)(i) = 10 * i;
    realField(rfld::NodeCoords)(i, 1) = double(i);
    realField(rfld::NodeCoords)(i, 2) = double(i % 2);
    realField(rfld::NodeCoords)(i, 3) = 0.0;
  }
  intField(ifld::NodeDofStart)(kNodes + 1) = start;
  intField(ifld::ElemTypeCode)(1) = 4;
  IDAFL(0, ifld::ElemNodes, kElements, 8);
  IDAFL(0, ifld::FieldI64, kNodes, 1);
  const int32_t elem[kElements][8] = {{1, 2, 3, 4, 3, 4, 0, 0}, {2, 3, 4, 0, 0, 0, 0, 0}};
  for (int32_t e = 1; e <= kElements; ++e)
    for (int32_t c = 1; c <= 8; ++c) intField(ifld::ElemNodes)(e, c) = elem[e - 1][c - 1];
  for (int32_t i = 1; i <= kNodes; ++i) intField(ifld::FieldI64)(i) = i;
  vars::intVar("SETINFO:NAKSET").set(1);
  arrays::IntArray{arrays::arrayAt("SETINFO:TOPOLO")}(1, 2) = kNodes;
  arrays::TextArray{arrays::arrayAt("SETINFO:SETNAM")}.set(1, "BLECH");
  for (int32_t k = 1; k <= sys; ++k) {
    intField(ifld::DofI18)(k) = 1;
    realField(rfld::DofDamping)(k) = 0.0;
    realField(rfld::DofR36)(k) = 0.0;
  }
}

void projectedLines() {
  vars::intVar("GLSTEUR:MOOSI").set(1);
  vars::intVar("SETINFO:NASISE").set(1);
  vars::intVar("GLSTEUR:NAKSI").set(3);
  vars::intVar("GLSTEUR:NASIL").set(2);
  arrays::TextArray{arrays::arrayAt("SETINFO:SIKNAM")}.set(1, "LINIE");
  const arrays::IntArray topsik{arrays::arrayAt("SETINFO:TOPSIK")};
  topsik(1, 1) = 1, topsik(1, 2) = 3, topsik(1, 3) = 1, topsik(1, 4) = 2;
  IDAFL(1, ifld::FieldI170, 2, 1);
  IDAFL(1, ifld::LineSegNodes, 2, 2);
  RDAFL(1, rfld::LinePointCoords, 3, 3);
  for (int32_t e = 1; e <= 2; ++e) intField(ifld::LineSegNodes)(e, 1) = e, intField(ifld::LineSegNodes)(e, 2) = e + 1;
  for (int32_t n = 1; n <= 3; ++n) realField(rfld::LinePointCoords)(n, 1) = double(n), realField(rfld::LinePointCoords)(n, 2) = double(n % 2);
  vars::intVar("SETINFO:NAFSET").set(1);
  arrays::TextArray{arrays::arrayAt("SETINFO:FUNNAM")}.set(1, "LINIE");
  const arrays::IntArray topfun{arrays::arrayAt("SETINFO:TOPFUN")};
  topfun(1, 1) = 1, topfun(1, 2) = 2;
  RDAFL(1, rfld::FieldR172, 2, 3);
  auto p = realField(rfld::FieldR172);
  p(1, 1) = 0.0, p(1, 2) = 1.0, p(1, 3) = 1.0, p(2, 1) = 0.5, p(2, 2) = 2.0, p(2, 3) = 2.0;
}

void checkBeads() {
  if (vars::intVar("GLSTEUR:MOOSI").get() == 0) return;
  for (int32_t k : intField(ifld::FieldI170).span())
    if (k < -3 || k > 1) fuzz::finding("a bead kind of no kind");
  const arrays::RealArray prjdat{arrays::arrayAt("PROJLINE:PRJDAT")};
  for (int c = 1; c <= 2; ++c)
    if (!std::isfinite(prjdat.get(1, c))) fuzz::finding("bead sums not finite");
  if (!vars::logVar("GLSTEUR:LASTPL").get()) return;
  FieldView<int32_t> segs = intField(ifld::BeadI177);
  for (int32_t i = 1; i <= segs.rows(); ++i)
    if (segs(i, 1) < 1 || segs(i, 1) > 2 || segs(i, 2) != 1) fuzz::finding("a bead segment on no line element");
}

void checkTrimRezone() {
  const int32_t operations = vars::intVar("BESCHNIT:NAKBES").get();
  const arrays::RealArray ndirv{arrays::arrayAt("BESCHNIT:NDIRV")};
  const arrays::IntArray besart{arrays::arrayAt("BESCHNIT:BESART")};
  for (int32_t i = 1; i <= operations; ++i) {
    for (int c = 1; c <= 4; ++c)
      if (!std::isfinite(ndirv.get(i, c))) fuzz::finding("a trimming direction not finite");
    if (ndirv.get(i, 4) <= 0.0) fuzz::finding("a trimming depth not positive");
    if (besart(i) != 0 && besart(i) != 1) fuzz::finding("a trim line neither open nor closed");
  }
  const int32_t lists = vars::intVar("REZONING:NREZLI").get();
  const arrays::IntArray rezkri{arrays::arrayAt("REZONING:REZKRI")};
  const arrays::RealArray prjdir{arrays::arrayAt("REZONING:PRJDIR")};
  for (int32_t i = 1; i <= lists; ++i) {
    if (rezkri(i) < 1 || rezkri(i) > 10) fuzz::finding("a rezoning criterion of no kind");
    const double x = prjdir.get(i, 1), y = prjdir.get(i, 2), z = prjdir.get(i, 3), t = prjdir.get(i, 4);
    if (rezkri(i) == 10 && (!(std::fabs(x * x + y * y + z * z - 1.0) < 1e-12) || !(t > 0.0)))
      fuzz::finding("a rezoning direction no unit vector or its distance not positive");
  }
}

void check() {
  const bool axisym = vars::logVar("ELEMTYP:AXISYM").get();
  FieldView<int32_t> kind = intField(ifld::DofI18);
  FieldView<double> value = realField(rfld::DofR43);
  for (int64_t k = 1; k <= kind.size(); ++k) {
    if (kind(k) != 0 && kind(k) != 1) fuzz::finding("DofI18 outside 0 and 1");
    if (!axisym && !std::isfinite(value(k))) fuzz::finding("DofR43 not finite");
  }
  for (double d : realField(rfld::DofDamping).span())
    if (!std::isfinite(d)) fuzz::finding("DofDamping not finite");
  const int32_t systems = realField(rfld::FieldR49).rows();
  for (int32_t n = 1; n <= kNodes; ++n) {
    const int32_t s = intField(ifld::NodeI49)(n);
    if (s < 0 || (s > 0 && s > systems)) fuzz::finding("a node refers to no nodal system");
  }
  const int32_t rows = vars::intVar("GLSTEUR:BEDEVE").get(), sys = vars::intVar("GLSTEUR:NSYSFR").get();
  if (rows > 0) {
    FieldView<int32_t> first = intField(ifld::FieldI73), unknown = intField(ifld::FieldI74);
    if (first.size() <= rows || first(1) != 1) fuzz::finding("tying row starts missing");
    for (int32_t r = 1; r <= rows; ++r) {
      if (first(r + 1) <= first(r) || first(r + 1) - 1 > unknown.size()) fuzz::finding("tying row out of order");
      for (int32_t p = first(r); p < first(r + 1); ++p)
        if (unknown(p) < 1 || unknown(p) > sys) fuzz::finding("tying term beyond the system");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  DataBaseSetup setup;
  setup.arrayBlocks = true;
  startupDataBase(setup);
  test::freshDataFields(20000);
  fuzz::quietOutput();
  fuzz::quietUnits(fuzz::runDirectory("steps", {}) + "/job.out");
  load_steps::ListReaders& r = load_steps::listReaders();
  r.nodes = nodeList;
  r.elements = elementList;
  r.pressureElements = pressureList;
  r.setName = setName;
  r.pressureElementFile = elementFile;
  mesh();

  const unsigned sel = data[0];
  vars::intVar("INCITER:INKI").set(sel % 2 == 0 ? 0 : 5);
  vars::logVar("ELEMTYP:AXISYM").set((sel & 2) != 0);
  vars::logVar("ELEMTYP:PLANE").set((sel & 4) != 0);
  vars::intVar("MEMBRAN:MEMTYP").set((sel & 8) != 0 ? 0 : 1);
  vars::intVar(":ANZPRZ").set(1 + sel % 8);
  vars::logVar("ELEMTYP:SHELLM").set((sel & 32) != 0);
  if ((sel & 16) != 0) {
    vars::intVar("GLSTEUR:MOOKO").set(1);
    tools();
  }
  if ((sel & 64) != 0) projectedLines();
  if ((sel & 128) != 0) intField(ifld::ElemTypeCode)(2) = 4;
  vars::intVar(":ANALYS").set(0);  // check mode: trimming and rezoning cards are read whole

  if (!fuzz::openInput(kUnit, data + 1, size - 1)) return 0;
  REAINI(kUnit);
  cardState().lineCount[kUnit] = 0;
  test::stopStatusOf([] {
    for (int block = 0; block < 8; ++block) {
      bool end = false;
      BLKTST(end);
      if (end) return;
      EININK();
      check();
      checkBeads();
      checkTrimRezone();
    }
  });
  Dms::word(hdr::AbortFlag) = 0;
  rio::close(kUnit);
  rio::close(96);
  return 0;
}
