// Contact set-up of the tools: prisms, smoothing fields, the set of every patch and the
// per-tool control data. NUKGE2 and NUKGEA are in deformable_topology.cpp.
#include "Driver/constraints/contact_topology.h"

#include <algorithm>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Model/tools/tool_prisms.h"
#include "Model/tools/tool_tables.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/setinfo.h"
#include "messages/error_catalogue.h"

namespace kovran {

namespace {

using namespace var;

void resetToolData() {
  using namespace tools;
  const int32_t n = toolsInUse();
  IQUA.fill(0);
  BSTAR.fill(0);
  INBE.fill(0);
  for (const arrays::RealArray* a : {&FQUA, &CREI, &VSTAR, &VNULL, &FSOLL, &WSTAR, &FSTAR})
    for (int64_t i = 1; i <= a->size(); ++i) a->set(i, 0.0);
  for (int32_t s = 1; s <= n; ++s) {
    VKON.set(s, 1.0);
    TSTAR(s) = -1;
  }
}

// Set map of a tool exchange (scratch field I 1, 150 x 5): column 1 is 0 for a tool
// carried over, column 2 its old set number, column 3 at an old set its first patch.
int32_t setMap(int32_t j, int32_t c) { return ScratchView<int32_t>('I', 1)(int64_t(c - 1) * tools::kMaxTools + j); }

// Carried-over tools take their rows from the old arrays under their old set numbers;
// all other rows get the reset values.
void carryToolData() {
  using namespace tools;
  const int32_t n = toolsInUse();
  std::vector<std::vector<word_t>> ints;
  for (const arrays::IntArray* a : {&IQUA, &TSTAR, &BSTAR, &INBE}) {
    ints.emplace_back();
    for (int64_t i = 1; i <= a->size(); ++i) ints.back().push_back((*a)(i));
  }
  std::vector<std::vector<double>> reals;
  for (const arrays::RealArray* a : {&FQUA, &CREI, &VKON, &VSTAR, &VNULL, &FSOLL, &WSTAR, &FSTAR}) {
    reals.emplace_back();
    for (int64_t i = 1; i <= a->size(); ++i) reals.back().push_back(a->get(i));
  }
  IQUA.fill(0);
  TSTAR.fill(-1);
  BSTAR.fill(0);
  INBE.fill(0);
  for (const arrays::RealArray* a : {&FQUA, &CREI, &VSTAR, &VNULL, &FSOLL, &WSTAR, &FSTAR})
    for (int64_t i = 1; i <= a->size(); ++i) a->set(i, 0.0);
  for (int64_t i = 1; i <= VKON.size(); ++i) VKON.set(i, 1.0);
  for (int32_t j = 1; j <= n; ++j) {
    if (setMap(j, 1) != 0) continue;
    const int32_t old = setMap(j, 2);
    size_t k = 0;
    for (const arrays::IntArray* a : {&IQUA, &TSTAR, &BSTAR, &INBE}) {
      for (int64_t c = 1; c <= a->cols(); ++c) (*a)(j, c) = ints[k][size_t((c - 1) * a->rows() + old - 1)];
      ++k;
    }
    k = 0;
    for (const arrays::RealArray* a : {&FQUA, &CREI, &VKON, &VSTAR, &VNULL, &FSOLL, &WSTAR, &FSTAR}) {
      for (int64_t c = 1; c <= a->cols(); ++c) a->set(j, c, reals[k][size_t((c - 1) * a->rows() + old - 1)]);
      ++k;
    }
  }
}

}  // namespace

void NUKGE1(int32_t mode) {
  if (MKMITF.get() && !SHELLM.get() && MEMBRN.get() != 1) errorStop(42, "NUKGE1", " ");
  if (MOOKO.get() == 0) return;
  const int32_t napat = NAPAT.get(), napnt = NAPNT.get(), nasset = NASSET.get();
  const bool smoothed = NCONTP.get() >= 0;
  if (!smoothed) {
    IDAFL(1, ifld::PatchI100, 1, 1);
    for (int32_t f : {rfld::PointR20, rfld::PointR21, rfld::PatchR22, rfld::ContactR23, rfld::ContactR24})
      RDAFL(1, f, 1, 1);
  } else {
    IDAFL(1, ifld::PatchI100, std::max(napat, 1), 1);
    RDAFL(1, rfld::PointR20, std::max(napnt, 1), 3);
    RDAFL(1, rfld::PointR21, std::max(napnt, 1), 3);
    RDAFL(1, rfld::PatchR22, std::max(napat, 1), 3);
    RDAFL(1, rfld::ContactR23, std::max(6 * napat, 1), 3);
    RDAFL(1, rfld::ContactR24, std::max(napat + nasset, 1), 1);
    for (int32_t& c : intField(ifld::PatchI100).span()) c = 0;
    for (double& v : realField(rfld::PatchR22).span()) v = 0.0;
  }
  std::vector<double> saved;
  int32_t savedRows = 0;
  if (mode >= 2) {
    const FieldView<double> old = realField(rfld::FieldR62);
    saved.assign(old.span().begin(), old.span().end());
    savedRows = old.rows();
  }
  RDAFL(1, rfld::FieldR62, std::max(4 * napat, 1), std::max(MXPRIS.get(), 4));
  if (mode >= 2)
    PRISMB(saved, savedRows, ScratchView<int32_t>('I', 1).span());
  else
    PRISMA();
  if (smoothed) PRISMM(0);
  IDAFL(1, ifld::PatchI67, std::max(napat, 1), 1);
  {
    const FieldView<int32_t> set = intField(ifld::PatchI67);
    for (int32_t s = 1; s <= nasset; ++s)
      for (int32_t p = tools::TOSOLO(s, 3); p < tools::TOSOLO(s, 3) + tools::TOSOLO(s, 4); ++p) set(p) = s;
  }
  if (mode >= 2) {
    carryToolData();
    return;
  }
  DIST = 0.0;
  RLMAX = 0.0;
  resetToolData();
}

}  // namespace kovran
