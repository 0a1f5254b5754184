#include "Driver/rezoning/mesh_data_update.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/assembly/assembly_driver.h"
#include "Driver/contact/contact_listing.h"
#include "Driver/contact/deformable_status.h"
#include "Driver/contact/shell_release.h"
#include "Driver/contact/tool_status.h"
#include "Driver/equations/equation_setup.h"
#include "Driver/increment/increment_end.h"
#include "Driver/rezoning/field_sizes.h"
#include "Driver/rezoning/rezoning_record.h"
#include "Model/element_traits.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/text_helpers.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/globals.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/membran.h"
#include "datamanagement/variables/rezoning.h"
#include "datamanagement/variables/setinfo.h"
#include "messages/error_catalogue.h"

namespace kovran::rez {

namespace {

// The elements made from E in this step, at every depth: each child in list order,
// followed by its own.
void descendants(int32_t e, std::vector<int32_t>& out) {
  const FieldView<int32_t> head = intField(ifld::RezI85), elem = intField(ifld::RezI86), next = intField(ifld::RezI87);
  std::vector<int32_t> stack;
  auto push = [&](int32_t g) {
    const size_t at = stack.size();
    for (int32_t l = head(g); l > 0; l = next(l)) stack.push_back(elem(l));
    std::reverse(stack.begin() + ptrdiff_t(at), stack.end());
  };
  push(e);
  while (!stack.empty()) {
    const int32_t c = stack.back();
    stack.pop_back();
    out.push_back(c);
    push(c);
  }
}

// Two values saved for the time of a call and put back however it ends.
template <class V, class W>
struct Saved {
  const V& a;
  const W& b;
  decltype(a.get()) va;
  decltype(b.get()) vb;
  Saved(const V& x, const W& y) : a(x), b(y), va(x.get()), vb(y.get()) {}
  ~Saved() { a = va, b = vb; }
};

}  // namespace

void MEMMIT() {
  const FieldView<double> mid = realField(rfld::DofR186);
  const FieldView<int32_t> map = intField(ifld::RezI94), ends = intField(ifld::RezI88), dofs = intField(ifld::NodeI5);
  const FieldView<int32_t> start = intField(ifld::NodeDofStart);
  const bool pairs = RezoningControl::facePairs;
  const int32_t nkn = var::NAKKN;
  for (int32_t n = nkn - var::NADDKN + 1; n <= nkn; ++n) {
    int32_t a = 0, b = 0;
    if (pairs) {
      const FieldView<int32_t> slot = intField(ifld::RezI82);
      const int32_t p = intField(ifld::RezI83)(n), k = n - 2 * (p - 1);
      a = slot(2 * (ends(p, 1) - 1) + k), b = slot(2 * (ends(p, 2) - 1) + k);
    } else {
      a = ends(n, 1), b = ends(n, 2);
    }
    const int32_t x = map(n), sa = start(map(a)), sb = start(map(b));
    for (int32_t j = 1; j <= dofs(x); ++j) mid(start(x) + j) = 0.5 * (mid(sa + j) + mid(sb + j));
  }
}

void REZMEM(bool refine) {
  if (refine) {
    var::NHFLAG = 0;
    UPDGEO(5);
    if (TRCBCK("REZMEM")) return;
    if (var::BMFLAG) MEMMIT();
  } else {
    UPDGEO(-5);
  }
  if (TRCBCK("REZMEM")) return;
  if (var::BMFLAG) {
    PHAKTN("VERGLEICHSFORM-AENDERUNGS-GESCHWINDIGKEIT");
    if (TRCBCK("REZMEM")) return;
    if (var::BMFLAG) var::BMSWCH = false;
  }
  if (var::MEMBRN != 0) {
    INTSTA();
    if (TRCBCK("REZMEM")) return;
  }
  if (var::MEMTYP != 0) return;
  RDAFL(-1, rfld::DofR164, std::max(var::NSYSFR.get(), 1), 1);
  if (TRCBCK("REZMEM")) return;
  // The symmetry conditions of MEMTYP 0 (refused at the card) are not rebuilt here.
  if (var::MITSYM) FEHMLD(41, "REZMEM", "BAUSYM");
}

void AKTDRU() {
  const int32_t nde = var::NAKDE, nel = RezoningControl::elemsAfter;
  std::vector<std::vector<int32_t>> made(size_t(std::max(nde, 0)));
  int32_t extra = 0;
  for (int32_t i = 1; i <= nde; ++i) {
    const int32_t e = intField(ifld::PresElemI165)(i, 1);
    if (e < 1 || e > nel) {
      FEHMLD(41, "AKTDRU", "AKTDRU");
      return;
    }
    descendants(e, made[size_t(i - 1)]);
    extra += int32_t(made[size_t(i - 1)].size());
  }
  const int32_t rows = nde + extra;
  for (const int32_t f : {ifld::PresElemNodes, ifld::PresElemI162, ifld::PresElemI165})
    IDAFLU(-1, f, std::max(rows, 1), std::max(intField(f).cols(), f == ifld::PresElemI165 ? 2 : 1));
  for (const int32_t f : {ifld::PresElemI163, ifld::PresElemI164}) IDAFL(-1, f, std::max(rows, 1), 1);
  if (TRCBCK("AKTDRU")) return;
  for (const int32_t f : {rfld::PresElemLoadA, rfld::PresElemLoadB}) RDAFL(-1, f, std::max(rows, 1), 1);
  RDAFL(-1, rfld::DofPressureLoad, std::max(var::NSYSFR.get(), 1), 1);
  if (TRCBCK("AKTDRU")) return;
  const FieldView<int32_t> side = intField(ifld::PresElemI165), nodes = intField(ifld::PresElemNodes);
  const FieldView<int32_t> conn = intField(ifld::ElemNodes), type = intField(ifld::ElemTypeCode);
  const FieldView<int32_t> map = intField(ifld::RezI93);
  const std::vector<FieldView<int32_t>> rowsOf{side, nodes, intField(ifld::PresElemI162), intField(ifld::PresElemI163),
                                               intField(ifld::PresElemI164)};
  const std::vector<FieldView<double>> loads{realField(rfld::PresElemLoadA), realField(rfld::PresElemLoadB)};
  auto face = [&](int32_t row, int32_t r, int32_t code) {
    const int32_t o = elementTraits(type(r)).nodes == 6 && std::abs(code) == 2 ? 3 : 0;
    nodes(row, 1) = conn(r, o + 1);
    nodes(row, 2) = conn(r, o + (code >= 0 ? 2 : 3));
    nodes(row, 3) = conn(r, o + (code >= 0 ? 3 : 2));
  };
  int32_t j = nde;
  for (int32_t i = 1; i <= nde; ++i) {
    const int32_t code = side(i, 2);
    side(i, 1) = map(side(i, 1));
    face(i, side(i, 1), code);
    for (const int32_t c : made[size_t(i - 1)]) {
      ++j;
      for (const FieldView<int32_t>& f : rowsOf)
        for (int32_t k = 1; k <= f.cols(); ++k) f(j, k) = f(i, k);
      if (var::MOODL != 0)
        for (const FieldView<double>& f : loads) f(j) = f(i);
      side(j, 1) = map(c);
      face(j, side(j, 1), code);
    }
  }
  var::NAKDE = rows;
  contact::listing("");
  contact::listing(padded(" ANZAHL DER DRUCKELEMENTE NACH DER NETZANPASSUNG : ", 57) + "     " + fmt::I(rows, 8));
}

ContactUpdateSteps standardContactUpdateSteps() {
  ContactUpdateSteps s;
  s.parmem = [] { PARMEM(); };
  s.naverc = [](int32_t first, double reach) {
    bool fixed = false;
    contact::NAVERC(first, true, reach, fixed);
  };
  s.loedop = [] { contact::LOEDOP(); };
  s.verdec = [] { contact::VERDEC(1); };
  return s;
}

void KONVER(const ContactUpdateSteps& s) {
  const FieldView<int32_t> status = intField(ifld::NodeI72);
  for (int32_t n = 1; n <= var::NAKKN && n <= status.rows(); ++n) status(n, 1) = 0;
  const Saved keep(var::VORDIS, var::IMELDE);
  var::VORDIS = var::MBDICK.get();
  if (var::JRZCON == 1) var::IMELDE = 3;
  s.verdec();
}

void AKTKON(bool refine, const ContactUpdateSteps& s) {
  if (!(var::ANZPRZ == var::ANZPRA && var::ANZPRZ <= 1)) {
    s.parmem();
    if (TRCBCK("AKTKON")) return;
  }
  {
    const Saved keep(var::DIST, var::IMELDE);
    var::DIST = 5.0 * var::DIST;
    if (var::JRZCON == 1) var::IMELDE = 3;
    const int32_t first = refine && var::NAKSET == 1 ? var::NAKKN - var::NADDKN + 1 : 1;
    s.naverc(first, var::KONREZ.get());
    if (TRCBCK("AKTKON")) return;
    s.loedop();
    if (TRCBCK("AKTKON")) return;
  }
  if (var::MKDEF != 0) {
    KONVER(s);
    TRCBCK("AKTKON");
  }
}

}  // namespace kovran::rez
