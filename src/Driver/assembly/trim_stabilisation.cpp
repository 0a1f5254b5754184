// Damped runs of the trim stabilisation.
#include "Driver/assembly/trim_stabilisation.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/assembly/recovery.h"
#include "SystemArrays/solver_arrays.h"
#include "datamanagement/array_tables.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/record_io.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/beschnit.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/membran.h"
#include "datamanagement/variables/beschnit_arrays.h"

namespace kovran {

using namespace kovran::var;

namespace {

using var::DAESFC;

constexpr int32_t kLevels = 20;
constexpr double kTableA[kLevels] = {0.0,      0.01,     0.1,      1.0,       10.0,      50.0,     100.0,
                                     500.0,    1000.0,   5000.0,   10000.0,   50000.0,   100000.0, 150000.0,
                                     200000.0, 500000.0, 750000.0, 1000000.0, 2000000.0, 3000000.0};
constexpr double kTableB[kLevels] = {0.0,       0.1,       10.0,      500.0,     1000.0,
                                     3500.0,    7500.0,    10000.0,   50000.0,   100000.0,
                                     250000.0,  500000.0,  750000.0,  1000000.0, 1200000.0,
                                     1400000.0, 1600000.0, 1800000.0, 2000000.0, 2500000.0};

bool active() { return EINSFC.get() != 0 && EINSFC.get() != -1 && FLGSFC.get(); }

}  // namespace

void STBLEV() {
  // No level of an earlier sequence survives.
  for (int32_t j = 1; j <= kLevels; ++j) DAESFC.set(j, 0.0);
  const int32_t level = std::min(EINSFC.get(), 4);
  if (level == 1) {
    NAKSFC = BMFLAG.get() ? 2 : 3;
    DAESFC.set(2, BMFLAG.get() ? 0.01 : 0.5);
    return;
  }
  double c = 0.0;
  const int32_t n = NSYSFR.get();
  const int32_t* d = smemInts(smem::SIDAG).data();
  const double* a = smemReals(smem::SYSMKB).data();
  for (int32_t i = 0; i < n; ++i) c = std::max(c, std::fabs(a[d[i] - 1]));
  if (level == 2) c /= 50000.0;
  if (level == 3) c /= 500.0;
  const double* table = level == 2 ? kTableB : kTableA;
  for (int32_t j = 1; j <= kLevels; ++j) DAESFC.set(j, table[j - 1]);
  if (c > DAESFC.get(1)) {
    int32_t j = 2;
    while (j < kLevels && c > DAESFC.get(j)) ++j;
    NAKSFC = j;
  } else {
    NAKSFC = std::min(NAKSFC.get() + 1, kLevels);
  }
}

void STBDMP() {
  const int32_t k = NAKSFC.get() - IAKSFC.get() + 1;
  if (IAKSFC.get() == NAKSFC.get() || k < 1 || k > kLevels || DZEIT.get() == 0.0) return;
  const double f = DAESFC.get(k) / DZEIT.get();
  const int32_t n = NSYSFR.get();
  const int32_t* d = smemInts(smem::SIDAG).data();
  double* a = smemReals(smem::SYSMKB).data();
  const double* w = realField(rfld::DofR9).span().data();
  for (int32_t i = 0; i < n; ++i) a[d[i] - 1] += f * w[i];
}

void BSTINI(int32_t mode) {
  if (!active()) return;
  if (mode == 2) return STBDMP();
  if (mode != 1 || IAKSFC.get() != 1 || ITEI.get() * ITEIK.get() != 1 || (BMFLAG.get() && BMSWCH.get()))
    return;
  TraceScope trace("BSTINI");
  STBLEV();
  // The recovery's hinge forces take the matrix as their work space: the matrix assembled
  // so far is kept across it.
  std::vector<double> kept;
  if (NSTAEL.get() > 0) {
    const std::span<const double> a = smemReals(smem::SYSMKB);
    kept.assign(a.begin(), a.end());
  }
  NACHLA();
  if (TRCBCK("BSTINI")) return;
  if (!kept.empty()) {
    const std::span<double> a = smemReals(smem::SYSMKB);
    std::copy_n(kept.begin(), std::min(kept.size(), a.size()), a.begin());
  }
  rio::writeLine(kListing, "");
  rio::writeLine(kListing, " DIE BESCHNITT-STABILISIERUNG WURDE INITIALISIERT");
  rio::writeLine(kListing, " ES WERDEN " + fmt::I(NAKSFC.get(), 4) + " STABILISIERUNGSLAEUFE DURCHGEFUEHRT.");
}

}  // namespace kovran
