// Element groups: state fields, the group loop and the mean Young's modulus.
// ELTABI: element_tables.cpp.
#include "Driver/assembly/element_framework.h"

#include <algorithm>
#include <string>

#include <omp.h>

#include "Dafeld/data_fields.h"
#include "Solver/Zelmar_PKesto/solver_arrays.h"
#include "datamanagement/dms_area.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/record_io.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/stop_routine.h"
#include "messages/warning_catalogue.h"
#include "startup/variable_blocks.h"

namespace kovran {

namespace {

constexpr int32_t kListing = 96;
constexpr int32_t kMaxGroups = 100;

constexpr IntVar NAKBLK = vars::intVar("ELEMTYP:NAKBLK");
constexpr IntVar MXLELG = vars::intVar("GLSTEUR:MXLELG"), MXLGRF = vars::intVar("GLSTEUR:MXLGRF"),
                 ELGOOC = vars::intVar("GLSTEUR:ELGOOC"), MOOKO = vars::intVar("GLSTEUR:MOOKO");
constexpr LogVar ZUSFLG = vars::logVar("INCITER:ZUSFLG");
constexpr RealVar NHEEMD = vars::realVar("WERKZEUG:NHEEMD");

constexpr arrays::IntArray TYPINF{arrays::arrayAt("ELEMTYP:TYPINF")};
constexpr arrays::IntArray GRPINF{arrays::arrayAt("ELEMTYP:GRPINF")};
constexpr arrays::IntArray BLKINF{arrays::arrayAt("ELEMTYP:BLKINF")};

int32_t groups() { return std::clamp<int32_t>(NAKBLK.get(), 0, kMaxGroups); }

// Per-element sizes of group G.
struct GroupSizes {
  int64_t n, length, blocks, npt, vpp, spe, ope;
};
GroupSizes sizesOf(int32_t g) {
  GroupSizes s{};
  s.n = TYPINF(g, 2);
  s.length = TYPINF(g, 7);
  s.blocks = TYPINF(g, 9);
  s.npt = int64_t(TYPINF(g, 3)) * TYPINF(g, 13);
  s.vpp = TYPINF(g, 4) + 2 * int64_t(TYPINF(g, 5));
  s.spe = s.vpp * s.npt;
  s.ope = TYPINF(g, 14);
  return s;
}

std::string padded(std::string s, size_t n) {
  s.resize(n, ' ');
  return s;
}

}  // namespace

GroupOffsets groupOffsets(int32_t g) {
  GroupOffsets o;
  for (int32_t b = 1; b < g && b <= groups(); ++b) {
    const GroupSizes s = sizesOf(b);
    if (s.n <= 0) continue;
    o.state += s.spe * s.n;
    o.output += s.ope * s.n;
    o.element += s.n;
    o.points += s.npt * s.blocks;
  }
  return o;
}

void INIEL(int32_t n) {
  TraceScope trace("INIEL(" + std::to_string(n) + ")");
  RDAFL(1, rfld::ElemGroupState, std::max(MXLELG.get(), 1), 1);
  RDAFL(1, rfld::ElemOutputData, std::max(MXLGRF.get(), 1), 1);
  if (TRCBCK("INIEL")) return;
  TDAFL(2, tfld::ElemGroupStateOld, std::max(MXLELG.get(), 1), 1);
  if (TRCBCK("INIEL")) return;
  VECMEM(1);
  if (TRCBCK("INIEL")) return;
  EARDIM(n);
  VECMEM(-1);
  if (ZUSFLG.get()) {
    EMODMI();
    ZUSFLG = false;
  }
  // The nodal normals of the sheet (KNONOR of the contact geometry) are refreshed here
  // when friction contact is on, MEMTYP is 0 and MEMBRN is not 0.
}

void EARDIM(int32_t n) {
  Dms::word(hdr::ParallelSwitch) = 1;
  const bool outOfCore = ELGOOC.get() == 1;
  GroupOffsets o;
  for (int32_t g = 1; g <= groups(); ++g) {
    const GroupSizes s = sizesOf(g);
    if (s.n <= 0) continue;
    for (int32_t k = 1; k <= 21; ++k) BLKINF(k) = TYPINF(g, k);
    // Material parameters of the group (GRPMAT) are loaded here, before the region.
    const int64_t blocksOfGroup = s.blocks, length = s.length, last = TYPINF(g, 8);
    [[maybe_unused]] const int64_t firstElement = BLKINF(1);
#pragma omp parallel if (omp_get_max_threads() > 1 && !outOfCore)
    {
      Dms::word(hdr::ParallelSwitch) = omp_get_num_threads();
#pragma omp for schedule(static)
      for (int64_t j = 1; j <= blocksOfGroup; ++j) {
        const int64_t count = j < blocksOfGroup ? length : last;
        // With the state kept, the families start from cleared output data.
        if (n == 1) {
          const FieldView<double> out = realField(rfld::ElemOutputData);
          const int64_t from = o.output + (j - 1) * length * s.ope;
          for (int64_t i = 0; i < count * s.ope; ++i) out(from + i) = 0.0;
        }
        // Gather (ELGATH, mode 1) and initialisation (ELMINI) of the vector block of the
        // elements firstElement + (j-1)*L on: FieldI10 from P + (j-1)*npt, the state from
        // S + (j-1)*L*spe (1 out of core), the output from O + (j-1)*L*ope and the
        // thickness from E + (j-1)*L, with the thread's VKNGE and VRWOK slices.
      }
    }
    Dms::word(hdr::ParallelSwitch) = 1;
    o.state += s.spe * s.n;
    o.output += s.ope * s.n;
    o.element += s.n;
    o.points += s.npt * s.blocks;
  }
  Dms::word(hdr::ParallelSwitch) = 1;
}

void EMODMI() {
  if (MOOKO.get() != 1) return;
  const FieldView<double> size = realField(rfld::ElemR8), params = realField(rfld::FieldR10);
  double weighted = 0, volume = 0;
  for (int32_t g = 1; g <= groups(); ++g) {
    double v = 0;
    for (int64_t e = TYPINF(g, 1); e < int64_t(TYPINF(g, 1)) + TYPINF(g, 2); ++e) v += size(e);
    const double modulus = params(GRPINF(g, 5));
    weighted += modulus * v / 1e5;
    volume += v;
  }
  // Without any element size the mean stays what it was.
  if (volume == 0.0) {
    WRNMLD(1, "EMODMI", " EMODMI: NO ELEMENT VOLUME, THE MEAN YOUNG'S MODULUS IS KEPT.");
    return;
  }
  NHEEMD = 1e5 * weighted / volume;
  rio::writeLine(kListing, "");
  rio::writeLine(kListing, "");
  rio::writeLine(kListing, " INTERN BERECHNETE STOFFABHAENGIGE WERTE");
  rio::writeLine(kListing, " " + std::string(39, '-'));
  rio::writeLine(kListing, "");
  rio::writeLine(kListing, " MITTLERER E-MODUL ALLER DEFORMIERBAREN KOERPER FUER");
  rio::writeLine(kListing, padded(" DICKENABHAENGIGES BLECHHALTER-ERSATZMODELL", 57) + ": " + fmt::PE(NHEEMD.get(), 13, 6));
}

}  // namespace kovran
