// Element-type property tables of block ELEMTYP; ELTABI fills them, then runs the table
// fills of the family table (the shape tables of Element/common/shape_tables.h).
#include <algorithm>
#include <cmath>

#include "Driver/assembly/element_dispatch.h"
#include "Driver/assembly/element_framework.h"
#include "Driver/assembly/element_tables.h"
#include "Model/element_traits.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/machzahl.h"

namespace kovran {

using namespace kovran::var;

namespace {

// One admissible pairing: properties 2-5, 7-15, 17 and 18 (1 and 6 are common).
struct Row {
  int p2, p3, p4, p5, p7, p8, p9, p10, p11, p12, p13, p14, p15, p17, p18;
};

// State variables of the general nonlinear families by model: 1: 11, 2/3: 17, 4/5: 10.
int states(int m) { return m == 1 ? 11 : (m == 2 || m == 3) ? 17 : 10; }
int kinematic(int m) { return (m == 2 || m == 3) ? 6 : 0; }

}  // namespace

void ELTSTD(const arrays::IntArray& typstd, int32_t mxelty, int32_t mxmaty, int32_t nprop) {
  auto put = [&](int32_t type, int m, const Row& r) {
    if (type < 1 || type > mxelty || m < 1 || m > mxmaty || nprop < 18) return;
    const int64_t i = type + int64_t(mxelty) * (m - 1);
    const int v[18] = {1,     r.p2,  r.p3,  r.p4,  r.p5,  BLOCKL.get(), r.p7, r.p8, r.p9,
                       r.p10, r.p11, r.p12, r.p13, r.p14, r.p15,        0,    r.p17, r.p18};
    for (int k = 1; k <= 18; ++k) typstd(i, k) = v[k - 1];
  };
  for (int m : {1, 2}) put(IQSHL1, m, {4, m == 1 ? 6 : 10, 4, 24, 770, 2, 1, 5, 34, 8, 5, m == 1 ? 0 : 4, 8, 0, 1});
  for (int m : {4, 5}) {
    put(IQUAD2, m, {4, 10, 4, 12, 400, 2, 1, 1, 1, 4, 9, 0, 0, 0, 1});
    put(IQUAD1, m, {4, 10, 4, 12, 400, 2, 1, 1, 1, 4, 9, 0, 0, 0, 1});
  }
  for (int m = 1; m <= 5; ++m) {
    const int s = states(m), c = kinematic(m);
    put(ITSHL2, m, {1, s, 6, 21, 962, 2, 1, 5, 8, 6, 9, c, 6, 0, 1});
    put(ITSHL1, m, {1, s, 6, 21, 450, 2, 1, 5, 8, 6, 9, c, 6, 0, 1});
    put(IHEXA1, m, {4, s, 6, 24, 600, 2, 1, 2, 1, 8, 9, c, 8, 0, 1});
    put(ITETA2, m, {1, s, 6, 12, 600, 2, 1, 1, 1, 4, 9, c, m == 2 ? 8 : 1, 0, 1});
    put(IHEXA4, m, {27, s, 6, 60, 600, 2, 1, 1, 4, 20, 9, c, 8, 0, 1});
  }
  put(IHEXA2, 6, {8, 1, 6, 24, 385, 1, 1, 1, 1, 8, 1, 0, 8, 1, 1});
  put(ITRIA1, 1, {1, 7, 6, 9, 200, 2, 1, 1, 16, 3, 5, 0, 3, 1, 1});
  for (int m = 1; m <= 9; ++m)
    put(ITSHL3, m, {1, (m == 2 || m == 3) ? 17 : (m == 4 || m == 5) ? 10 : 11, 6, 21, 962, 2, 1, 5, 22, 6, 9,
                    kinematic(m), 6, 0, 1});
  for (int m = 6; m <= 9; ++m) put(ITSHL4, m, {1, 11, 6, 15, 962, 2, 1, 5, 22, 3, 9, 0, 6, 0, 1});
  for (int m = 7; m <= 9; ++m) put(ITSHL5, m, {3, 11, 6, 15, 962, 2, 1, 5, 22, 3, 9, 0, 6, 0, 1});
  put(ITETA1, 6, {1, 0, 6, 12, 135, 2, 1, 1, 97, 4, 1, 0, 4, 1, 1});
  put(ITETA3, 1, {4, 11, 6, 30, 600, 2, 1, 1, 4, 10, 9, 0, 4, 0, 1});
  put(IHEXA3, 6, {27, 0, 6, 60, 600, 2, 1, 1, 4, 20, 0, 0, 8, 1, 1});
  REFMEM = 1;
}

void ELTKNO(const arrays::IntArray& nkndof, int32_t mxknel, const arrays::IntArray& typnod, int32_t mxelty) {
  for (const ElementTraits& t : elementTypes())
    if (t.code.get() >= 1 && t.code.get() <= mxelty) typnod(t.code.get()) = t.nodes;
  for (int32_t t = 1; t <= mxelty; ++t) {
    const int32_t n = std::min<int32_t>(typnod(t), mxknel);
    const ElementTraits& tr = elementTraits(t);
    for (int32_t j = 1; j <= n; ++j)
      nkndof(j, t) = tr.unknownsPerNode + (tr.fourthUnknown && j <= n / 2 ? 1 : 0);
  }
}

void ELTABI() {
  const arrays::IntArray typstd{arrays::arrayAt("ELEMTYP:TYPSTD")};
  typstd.fill(0);
  ELTKNO(arrays::IntArray{arrays::arrayAt("ELEMTYP:NKNDOF")}, 20,
         arrays::IntArray{arrays::arrayAt("ELEMTYP:TYPNOD")}, 50);
  ELTSTD(typstd, 50, MXMATY.get(), 21);
  for (void (*fill)() : familyTableFills()) fill();
}

}  // namespace kovran
