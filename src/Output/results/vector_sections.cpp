// The vector node and multi-vector element sections of a result file.
#include "Output/results/vector_sections.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Model/element_group.h"
#include "Model/element_traits.h"
#include "Model/setup_actions.h"
#include "Output/derived/derived_steps.h"
#include "Output/results/element_data_section.h"
#include "Output/results/thinning_section.h"
#include "SystemArrays/solver_arrays.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/numeric_helpers.h"
#include "datamanagement/phase_timers.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/variables/datpost.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/setinfo.h"
#include "datamanagement/vector_utilities.h"

namespace kovran {

using namespace kovran::var;

namespace {

constexpr arrays::IntArray PVEK{arrays::arrayAt("DATPOST:PVEK")};
constexpr arrays::IntArray PTRI{arrays::arrayAt("DATPOST:PTRI")};

constexpr const char* kNames[11] = {"",
                                    "REAKTIONSKRAFT",
                                    "REIBKRAFT",
                                    "KONTAKTKRAFT",
                                    "AEUSSERE LAST",
                                    "INKREM. VERSCHIEBUNG",
                                    "DRUCKLAST",
                                    "VOLUMENLAST",
                                    "VERKNUEPFUNGSKRAFT",
                                    "SICKENKRAFT",
                                    "ERHEBUNGSKRAFT"};

// Entry (i, j) of a field view or its pinned form, 0 outside it.
template <class View>
auto at(const View& f, int64_t i, int64_t j = 1) -> std::decay_t<decltype(f(i, j))> {
  if (i < 1 || i > f.rows() || j < 1 || j > f.cols()) return {};
  return f(i, j);
}
double at(const std::vector<double>& v, int64_t i) { return i >= 1 && i <= int64_t(v.size()) ? v[size_t(i - 1)] : 0.0; }

int32_t nodeCount() { return std::max<int32_t>(0, NAKKN.get()); }

// A system vector of real field FIELD as a copy (zeros past its end).
std::vector<double> systemVector(int32_t field) {
  const auto f = realField(field);
  std::vector<double> v(size_t(std::max<int32_t>(NSYSFR.get(), 0)), 0.0);
  const int64_t n = std::min<int64_t>(int64_t(v.size()), f.size());
  for (int64_t i = 1; i <= n; ++i) v[size_t(i - 1)] = f.span()[size_t(i - 1)];
  return v;
}

// FIELD in global axes, plus SECOND when ADD.
std::vector<double> globalVector(int32_t field, bool add, int32_t second) {
  std::vector<double> v(size_t(std::max<int32_t>(NSYSFR.get(), 0)), 0.0);
  if (!v.empty()) setupActions().globalNodalVector(field, v.data());
  if (add) {
    const std::vector<double> s = systemVector(second);
    VECADD(v.data(), 1.0, s.data(), 1.0, v.data(), int64_t(v.size()));
  }
  return v;
}

// NAKKN x 3 (row by row) gathered from a freedom vector.
std::vector<double> gathered(const std::vector<double>& v) {
  const auto map = intField(ifld::NodeNumMapA);
  const auto start = intField(ifld::NodeDofStart);
  std::vector<double> out(size_t(nodeCount()) * 3, 0.0);
  for (int32_t i = 1; i <= nodeCount(); ++i) {
    const int32_t d = at(start, at(map, i));
    for (int32_t c = 1; c <= 3; ++c) out[size_t(3 * (i - 1) + c - 1)] = at(v, int64_t(d) + c);
  }
  return out;
}

bool inUse(int32_t field) { return realField(field).rows() > 1; }

// The values of code CODE, or false when the entry is skipped.
bool nodeValues(int32_t code, std::vector<double>& out) {
  switch (code) {
    case 1: {
      const std::vector<double> r = systemVector(rfld::DofR41), l = systemVector(rfld::DofR42);
      const auto fixed = intField(ifld::DofI18);
      std::vector<double> v(r.size());
      for (size_t d = 0; d < v.size(); ++d) v[d] = at(fixed, int64_t(d + 1)) == 1 ? r[d] - l[d] : r[d];
      out = gathered(v);
      return true;
    }
    case 2: out = gathered(globalVector(rfld::DofR67, MKDEF.get() != 0, rfld::DofR73)); return true;
    case 3: out = gathered(globalVector(rfld::DofR45, MKDEF.get() == 2, rfld::DofR70)); return true;
    case 4: out = gathered(systemVector(rfld::DofR42)); return true;
    case 5: out = gathered(systemVector(rfld::DofTotalDisp)); return true;
    case 6:
      if (!inUse(rfld::DofPressureLoad)) return false;
      out = gathered(systemVector(rfld::DofPressureLoad));
      return true;
    case 7:
      if (!inUse(rfld::DofVolumeLoad)) return false;
      out = gathered(systemVector(rfld::DofVolumeLoad));
      return true;
    case 8:
      if (NVERBE.get() == 0) return false;
      out = gathered(tyingForces());
      return true;
    case 9:
      if (!LASTPL.get()) return false;
      out.assign(size_t(nodeCount()) * 3, 0.0);
      if (!out.empty()) setupActions().drawBeadForces(out.data());
      return true;
    case 10: {
      if (!LASTPL.get()) return false;
      // The field has the shape of NodeCoords: row i from its node, as the other codes.
      const auto bead = realField(rfld::BeadR187);
      const auto map = intField(ifld::NodeNumMapA);
      out.assign(size_t(nodeCount()) * 3, 0.0);
      for (int32_t i = 1; i <= nodeCount(); ++i)
        for (int32_t c = 1; c <= 3; ++c) out[size_t(3 * (i - 1) + c - 1)] = at(bead, at(map, i), c);
      return true;
    }
    default: return false;
  }
}

void nodeSection(ResultRecords& rec, int32_t code, const std::vector<double>& v) {
  std::vector<int32_t> counts{1};
  const std::vector<int32_t> b = KRPSKA(3);
  counts.insert(counts.end(), b.begin(), b.end());
  rec.title("VEKTOR-KNOTENGROESSE", "VECTOR NODE DATA");
  sectionCounts(rec, counts, 9);
  rec.text(kNames[code]);
  RealRows& rows = sectionRows();
  std::vector<char>& zero = sectionRowFlags();
  {
    OutputPartClock clock(outputPart::Sections);
    const auto map = intField(ifld::NodeNumMapA).pinned();
    const auto faces = intField(ifld::NodeContactFaces).pinned();
    const auto i72 = intField(ifld::NodeI72).pinned();
    const bool mkdef = MKDEF.get() != 0;
    rows.clear();
    zero.assign(size_t(nodeCount()), 0);
    for (int32_t i = 1; i <= nodeCount(); ++i) {
      double* x = rows.add(3);
      if (code == 3) {
        const int32_t g = at(map, i);
        zero[size_t(i - 1)] = !(at(faces, g) != 0 || (mkdef && at(i72, g) != 0));
      }
      if (zero[size_t(i - 1)]) continue;
      for (int32_t c = 0; c < 3; ++c) x[c] = v[size_t(3 * i - 3 + c)];
    }
  }
  rec.reals(rows, [&](size_t i, std::span<const double> x, std::string& asc) {
    asc = zero[i] ? "0.0 0.0 0.0"
                  : fmt::PE(x[0], 12, 4, 3) + " " + fmt::PE(x[1], 12, 4, 3) + " " + fmt::PE(x[2], 12, 4, 3);
  });
}

bool multiVector(ResultRecords& rec, int32_t kind, int32_t layer, bool& logDone) {
  const int32_t passes = vectorPasses(kind);
  std::vector<int32_t> counts{passes};
  const std::vector<int32_t> b = KRPSUM(4);
  counts.insert(counts.end(), b.begin(), b.end());
  rec.title("MULTI-VEKTOR-ELEMENTGROESSE", "MULTI VECTOR ELEMENT DATA");
  sectionCounts(rec, counts, 12);
  rec.text(std::string(kind == 1 ? "HAUPTSPANNUNGEN" : "HAUPTVERZERRUNGEN") + "-S" + std::to_string(layer));
  if (kind == 2 && !logDone) {
    OutputPartClock clock(outputPart::Sections);
    derivedSteps().logStrains();
    logDone = true;
    if (TRCBCK("POSVKN")) return false;
  }
  const int32_t nakel = std::max<int32_t>(0, NAKEL.get());
  if (!clearMarks(nakel, "POSVKN")) return false;
  {
    OutputPartClock clock(outputPart::Sections);
    derivedSteps().principalValues(kind, layer, 27, true, logDone, itemMarks().span().data());
  }
  if (TRCBCK("POSVKN")) return false;
  RealRows& rows = sectionRows();
  {
    OutputPartClock clock(outputPart::Sections);
    const std::span<const double> v1 = vmemReals(vmem::VRTMP), v2 = vmemReals(vmem::VETMP),
                                  values = vmemReals(vmem::VBRKB);
    auto get = [&](std::span<const double> a, int32_t k, int32_t c) {
      const int64_t i = int64_t(k - 1) + int64_t(nakel) * (c - 1);
      return i >= 0 && i < int64_t(a.size()) ? a[size_t(i)] : 0.0;
    };
    const ElementPositions positions;
    rows.clear();
    for (int32_t u = 1; u <= passes; ++u)
      for (int32_t p = 1; p <= nakel; ++p) {
        const auto [k, n, marked] = positions(p);
        double* row = rows.add(4 * n);
        for (int32_t c = 1; c <= n && marked; ++c) {
          double x[3];
          if (u < 3) {
            for (int32_t i = 0; i < 3; ++i) x[i] = get(u == 1 ? v1 : v2, k, 3 * c - 2 + i);
          } else {
            const double a[3] = {get(v1, k, 3 * c - 2), get(v1, k, 3 * c - 1), get(v1, k, 3 * c)};
            const double bb[3] = {get(v2, k, 3 * c - 2), get(v2, k, 3 * c - 1), get(v2, k, 3 * c)};
            KREUZP(a, bb, x);
            const double l2 = x[0] * x[0] + x[1] * x[1] + x[2] * x[2];
            const double scale = l2 < 1.0E-20 ? 1.0 : 1.0 / std::sqrt(l2);
            for (double& y : x) y *= scale * get(values, k, 3 * c);
          }
          for (int32_t i = 0; i < 3; ++i) row[4 * (c - 1) + i] = x[i];
          row[4 * (c - 1) + 3] = get(values, k, 3 * (c - 1) + u);
        }
      }
  }
  rec.reals(rows, [](size_t, std::span<const double> row, std::string& asc) {
    for (size_t c = 1; c <= row.size(); ++c) asc += fmt::PE(row[c - 1], 12, 4, 3) + (c < row.size() ? " " : "");
  });
  return true;
}

}  // namespace

int32_t vectorPasses(int32_t kind) {
  for (int32_t g = 1; g <= groupCount(); ++g) {
    const ElementGroup grp(g);
    if (grp.elementCount() <= 0) continue;
    const ElementKind k = kindOf(grp.type());
    const bool two = kind == 1 ? (k == ElementKind::FourNodeShell || k == ElementKind::Membrane)
                               : (k == ElementKind::FourNodeShell || k == ElementKind::PlaneStrainQuad ||
                                  k == ElementKind::AxisymmetricQuad);
    if (!two) return 3;
  }
  return 2;
}

std::vector<double> tyingForces() {
  std::vector<double> w(size_t(std::max<int32_t>(NSYSFR.get(), 0)), 0.0);
  const auto first = intField(ifld::FieldI73), dof = intField(ifld::FieldI74);
  const auto coef = realField(rfld::FieldR74), u = realField(rfld::DofR36), scale = realField(rfld::DofR9);
  const double vmodul = VMODUL.get();
  for (int32_t j = 1; j <= BEDEVE.get(); ++j) {
    const int32_t lo = at(first, j), hi = at(first, j + 1) - 1;
    if (hi < lo) continue;
    const int32_t d0 = at(dof, lo);
    double s = 0.0;
    for (int32_t e = lo; e <= hi; ++e) s += at(coef, e) * at(u, at(dof, e));
    if (d0 >= 1 && d0 <= int32_t(w.size())) w[size_t(d0 - 1)] += at(scale, d0) * vmodul * s;
  }
  return w;
}

void POSVKN(ResultRecords& rec, bool elementDataRan) {
  TraceScope trace("POSVKN");
  std::vector<double> v;
  for (int32_t i = 1; i <= std::min<int32_t>(NPOVEK.get(), int32_t(PVEK.size())); ++i) {
    const int32_t code = PVEK(i);
    bool values = false;
    {
      OutputPartClock clock(outputPart::Sections);
      values = nodeValues(code, v);
    }
    if (!values) continue;
    if (TRCBCK("POSVKN")) return;
    nodeSection(rec, code, v);
  }
  bool logDone = elementDataRan;
  for (int32_t j = 1; j <= std::min<int32_t>(NPOTRI.get(), int32_t(PTRI.rows())); ++j) {
    const int32_t kind = PTRI(j, 1), layer = PTRI(j, 2);
    if (kind != 1 && kind != 2) continue;
    if (!multiVector(rec, kind, layer, logDone)) return;
  }
}

}  // namespace kovran
