#include "Driver/trimming/trim_driver.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/assembly/recovery.h"
#include "Driver/contact/contact_listing.h"
#include "Driver/equations/element_sort.h"
#include "Driver/equations/equation_structure.h"
#include "Driver/equations/stabilisation.h"
#include "Driver/increment/increment_end.h"
#include "Driver/increment/time_step.h"
#include "Driver/trimming/cut_contact.h"
#include "Driver/trimming/cut_files.h"
#include "Driver/trimming/cut_operation.h"
#include "Driver/trimming/debug_decks.h"
#include "Driver/trimming/mesh_update.h"
#include "Driver/trimming/mid_surface.h"
#include "Driver/trimming/saved_data.h"
#include "Driver/trimming/trim_line.h"
#include "Output/derived/element_state_tables.h"
#include "Output/results/restart_input.h"
#include "Output/results/restart_points.h"
#include "SystemArrays/solver_arrays.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/layer_hooks.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/record_io.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variables/beschnit.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/globals.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/machzahl.h"
#include "datamanagement/variables/membran.h"
#include "datamanagement/variables/beschnit_arrays.h"

namespace kovran::trim {

namespace {

using var::BESCH;
using var::BEOP;
constexpr arrays::IntArray TOPSIK{arrays::arrayAt("SETINFO:TOPSIK")};
using var::BESHP;
using var::NDIRV;
using var::NDIR;
using var::NDIR1;
using var::NDIR2;

bool g_lineWorkFails = false;

void listing(const std::string& l) { rio::writeLine(kListing, l); }

void counts(const char* when) {
  listing(contact::countLine(std::string(" ANZAHL ELEMENTE ") + when + " BESCHNITT ", var::NAKEL.get()));
  listing(contact::countLine(std::string(" ANZAHL KNOTEN   ") + when + " BESCHNITT ", var::NAKKN.get()));
}

// One operation's steps; false when a pending error ends the driver.
bool operation(int32_t j, TrimLine& line, bool& first) {
  BESLIN(j, line);
  if (TRCBCK("STBEOP")) return false;
  RSOREL1();
  if (var::NSTAEL > 0) {
    IDAFL(0, ifld::StabElemNodes, 1, 1);
    IDAFL(0, ifld::StabI181, 1, 1);
    var::NSTAEL = 0;
  }
  BESPAR(j);
  BAUMF2();
  if (TRCBCK("STBEOP")) return false;
  BAUMF3();
  if (TRCBCK("STBEOP")) return false;
  if (var::CUTERG && first) {
    WRTBS1(rez::fieldTable(realField(rfld::TrimR193)), rez::fieldTable(intField(ifld::TrimI203)));
    openUnitByName("IKCUT3");
  }
  BESOPE(line, j);
  if (TRCBCK("STBEOP")) return false;
  BESCH(j) = 0;
  BAUVD4();
  if (TRCBCK("STBEOP")) return false;
  BAUVD5();
  if (TRCBCK("STBEOP")) return false;
  if (var::CUTOUT > 0) WRTVD5();
  AKTCUT();
  if (TRCBCK("STBEOP")) return false;
  LOEBES();
  first = false;
  return true;
}

}  // namespace

void setTrimLineWorkFailure(bool fail) { g_lineWorkFails = fail; }

TrimmingRoutines standardTrimmingRoutines() {
  return {[] { NACHLA(); }, [](int32_t mode) { DMPBAK(mode); }, [] { RDDUMP(); }};
}

std::array<int32_t, 2> BESDIM(std::span<const int32_t> due) {
  int32_t n1 = 0, n2 = 0;
  for (size_t i = 0; i < due.size(); ++i) {
    if (due[i] == 0) continue;
    const int32_t j = int32_t(i + 1), s = BEOP(j, 1), c = BEOP(j, 3);
    if (s < 1 || s > TOPSIK.rows()) continue;
    if (c == 0 || c == 1) {
      n1 = std::max<int32_t>(n1, TOPSIK(s, 2));
      n2 = std::max<int32_t>(n2, TOPSIK(s, 4));
    } else if (c == 2) {
      n1 = std::max<int32_t>(n1, 2 * TOPSIK(s, 2));
      n2 = std::max<int32_t>(n2, 2 * TOPSIK(s, 2));
    }
  }
  return {n1, n2};
}

void SEKWIN(std::span<const int32_t> due, int32_t k) {
  for (size_t i = 0; i < due.size(); ++i) {
    if (due[i] == 0) continue;
    const int32_t j = int32_t(i + 1);
    double w = BESHP.get(j, 2);
    if (w > 150.0) {
      w -= 10.0 * k;
    } else if (w < 105.0) {
      w += 10.0 * k;
    } else if (k > 0) {
      const double v = 105.0 + 15.0 * k;
      w = v == w ? w + 5.0 : v;
    }
    BESHP.set(j, 2, w);
    listing("");
    listing(contact::atColumn58(" MAXIMALER ZULAESSIGER WINKEL IM SEKANTEN-ELEMMENT") + fmt::PE(w, 13, 6));
  }
}

void BESPAR(int32_t j) {
  var::ISETL = BEOP(j, 1);
  var::CUTFLA = BEOP(j, 3);
  var::CUTUPD = BEOP(j, 4);
  var::CUTOUT = BEOP(j, 5);
  var::CUTDST = NDIRV.get(j, 4);
  const double d[3] = {NDIRV.get(j, 1), NDIRV.get(j, 2), NDIRV.get(j, 3)};
  const double l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  double n[3];
  for (int k = 0; k < 3; ++k) n[k] = d[k] / l;
  double phi = 0.0, theta = 0.0;
  if (std::fabs(n[0]) < 1e-5 && std::fabs(n[1]) < 1e-5) {
    theta = n[2] > 0.0 ? 0.0 : var::PI.get();
  } else {
    phi = std::atan2(n[1], n[0]);
    theta = std::acos(std::clamp(n[2], -1.0, 1.0));
  }
  const double a[3] = {std::cos(phi) * std::cos(theta), std::sin(phi) * std::cos(theta), -std::sin(theta)};
  const double b[3] = {-std::sin(phi), std::cos(phi), 0.0};
  for (int k = 0; k < 3; ++k) {
    NDIR.set(k + 1, n[k]);
    NDIR1.set(k + 1, a[k]);
    NDIR2.set(k + 1, b[k]);
  }
}

void TRIBEG(int32_t k, const TrimmingRoutines& r) {
  VDAFL(1, 0);
  var::LBADRL = true;
  var::LGETAD = true;
  if (k <= 0) {
    KEUST2(true);
    r.dump(1);
  }
  for (int i = 0; i < 3; ++i) listing("");
  listing(" EIN BESCHNITT-SCHRITT WURDE DURCHGEFUEHRT");
  counts("VOR  DEM");
}

void TRIEND() {
  for (int i = 0; i < 3; ++i) listing("");
  counts("NACH DEM");
  var::LBADRL = true;
  var::LGETAD = true;
  KEUST1();
  if (TRCBCK("TRIEND")) return;
  STBWAH();
  var::NHFLAG = 0;
  var::CUTSTB = true;
  var::POSBES = true;
  var::BESFLA = true;
  var::BAUSTB = true;
  BSTEND(1);
}

void STBEOP(int32_t k0, const TrimmingRoutines& r) {
  const int32_t nakbes = std::min<int32_t>(var::NAKBES, int32_t(BESCH.rows()));
  if (nakbes < 1) return;
  std::vector<int32_t> due(static_cast<size_t>(nakbes));
  int32_t sum = 0;
  for (int32_t j = 1; j <= nakbes; ++j) sum += due[size_t(j - 1)] = BESFAL(j);
  if (sum == 0) return;
  const auto [n1, n2] = BESDIM(due);
  TrimLine line;
  try {
    if (g_lineWorkFails) throw std::bad_alloc();
    line.points.reserve(size_t(3) * size_t(std::max(n1, 0)));
    line.segments.reserve(size_t(2) * size_t(std::max(n2, 0)));
  } catch (const std::bad_alloc&) {
    DAFFEH(9, "STBEOP", 3 * int64_t(std::max(n1, 0)) + 2 * int64_t(std::max(n2, 0)));
    return;
  }
  int32_t k = k0;
  for (;;) {
    TRIBEG(k, r);
    SEKWIN(due, k);
    ++k;
    bool first = true;
    for (int32_t j = 1; j <= nakbes; ++j)
      if (due[size_t(j - 1)] != 0 && !operation(j, line, first)) return;
    if (var::CUTERG && !first) UNTCLS("IKCUT3", "KEEP");
    TRIEND();
    if (TRCBCK("STBEOP")) return;
    AKTABR(3);
    if (TRCBCK("STBEOP")) return;
    r.recovery();
    if (!var::ISTOP) break;
    listing("");
    listing(" FATALER FEHLER WAEHREND DER BESCHNITT-BERECHNUNG.");
    if (k > 3) return;
    KEUST2(false);
    r.restore();
    var::ISTOP = false;
  }
  if (var::SHELLS || var::SHELLM) {
    const FieldView<double> state = realField(rfld::ElemGroupState);
    const FieldView<double> delta = tempRealField(tfld::ElemGroupStateOld);
    ELVADD(state.span().data(), delta.span().data(), std::min(state.size(), delta.size()));
  } else if (var::MOOKO != 0) {
    KONCUT();
    if (TRCBCK("STBEOP")) return;
  }
  LSRETT(1);
}

}  // namespace kovran::trim
