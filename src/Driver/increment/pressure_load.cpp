// Pressure loads on the pressure elements and their volume control.
#include "Driver/increment/pressure_load.h"

#include <algorithm>
#include <cmath>

#include "Dafeld/data_fields.h"
#include "Driver/equations/nodal_transforms.h"
#include "Driver/increment/system_vectors.h"
#include "Solver/Zelmar_PKesto/solver_interface.h"
#include "Solver/conjugate_gradients.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/numeric_helpers.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/machzahl.h"
#include "datamanagement/vector_utilities.h"
#include "messages/error_catalogue.h"

namespace kovran {

using namespace kovran::var;

namespace {

// The corners of the pressure elements at NodeCoords + DofR36 (start of the increment).
class PressureElements {
 public:
  PressureElements()
      : elems_(intField(ifld::PresElemNodes)),
        map_(intField(ifld::NodeNumMapA)),
        start_(intField(ifld::NodeDofStart)),
        xyz_(realField(rfld::NodeCoords)),
        u_(realField(rfld::DofR36)),
        nodes_(NAKKN.get()),
        dofs_(NSYSFR.get()) {}

  int32_t count() const { return std::min<int32_t>(NAKDE.get(), elems_.rows()); }
  bool quad(int32_t e) const { return elems_.cols() >= 4 && elems_(e, 4) != 0; }
  int corners(int32_t e) const { return quad(e) ? 4 : 3; }

  // Internal node, first unknown and position of corner J; false for a node that is not
  // in the mesh or whose translations are not in the system.
  bool corner(int32_t e, int j, int32_t& node, int64_t& k, double* x) const {
    const int32_t number = elems_(e, j);
    node = number >= 1 && number <= map_.rows() ? map_(number) : 0;
    if (node < 1 || node > nodes_ || node > start_.rows() || node > xyz_.rows()) return false;
    k = start_(node);
    if (k < 0 || k + 3 > dofs_ || k + 3 > u_.size()) return false;
    for (int c = 0; c < 3; ++c) x[c] = xyz_(node, c + 1) + u_(k + 1 + c);
    return true;
  }
  // Corners of element E; false when one of them is unusable.
  bool all(int32_t e, int32_t* node, int64_t* k, double (*x)[3]) const {
    for (int j = 0; j < corners(e); ++j)
      if (!corner(e, j + 1, node[j], k[j], x[j])) return false;
    return true;
  }

 private:
  FieldView<int32_t> elems_, map_, start_;
  FieldView<double> xyz_, u_;
  int32_t nodes_;
  int64_t dofs_;
};

void difference(const double* a, const double* b, double* d) {
  for (int c = 0; c < 3; ++c) d[c] = a[c] - b[c];
}

double length(const double* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// c := (b - a) x (d - a).
void edgeCross(const double* a, const double* b, const double* d, double* c) {
  double e1[3], e2[3];
  difference(b, a, e1);
  difference(d, a, e2);
  KREUZP(e1, e2, c);
}

double dot(const double* a, const double* b, int64_t n) {
  double s = 0.0;
  for (int64_t i = 0; i < n; ++i) s += a[i] * b[i];
  return s;
}

}  // namespace

void DRUCKA(double* load, const double* pressure) {
  const int64_t n = NSYSFR.get();
  RSETZ(load, n, 0.0);
  double loaded = 0.0, touching = 0.0, weighted = 0.0;
  const PressureElements pe;
  const bool contact = MOOKO.get() != 0;
  const FieldView<int32_t> faces = intField(ifld::NodeContactFaces);
  const double eps = EPS3.get();
  for (int32_t e = 1; e <= pe.count(); ++e) {
    const double p = pressure[e - 1];
    if (!(std::fabs(p) >= eps * eps)) continue;
    int32_t node[4];
    int64_t k[4];
    double x[4][3];
    if (!pe.all(e, node, k, x)) continue;
    const int m = pe.corners(e);
    double nrm[3];
    if (m == 4) {
      double d13[3], d24[3];
      difference(x[2], x[0], d13);
      difference(x[3], x[1], d24);
      KREUZP(d13, d24, nrm);
    } else {
      edgeCross(x[0], x[1], x[2], nrm);
    }
    const double len = length(nrm), area = 0.5 * len;
    bool onTool = contact;
    for (int j = 0; j < m && onTool; ++j)
      onTool = node[j] <= faces.rows() && faces.cols() >= 1 && faces(node[j], 1) != 0;
    if (onTool) {
      touching += area;
      continue;
    }
    // A degenerate element has no normal and carries nothing.
    if (!(len > 0.0)) continue;
    const double f = p * area / double(m) / len;
    for (int j = 0; j < m; ++j)
      for (int c = 0; c < 3; ++c) load[k[j] + c] += f * nrm[c];
    weighted += std::fabs(p) * area;
    loaded += area;
  }
  MDLAST = loaded > 0.0 ? weighted / loaded : 0.0;
  TOTPRA = loaded + touching;
  ACTPRA = loaded + touching > 0.0 ? std::min(100.0 * loaded / (loaded + touching), 100.0) : 100.0;
}

void AUFVOL(double* gradient, double* distribution) {
  RSETZ(gradient, NSYSFR.get(), 0.0);
  const PressureElements pe;
  double w = 0.0, t = 0.0;
  static constexpr int kCornerTriangles[4][3] = {{0, 1, 3}, {1, 2, 0}, {2, 3, 1}, {3, 0, 2}};
  for (int32_t e = 1; e <= pe.count(); ++e) {
    int32_t node[4];
    int64_t k[4];
    double x[4][3];
    if (!pe.all(e, node, k, x)) continue;
    double a = 0.0;
    if (pe.corners(e) == 3) {
      double c[3];
      edgeCross(x[0], x[1], x[2], c);
      for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) gradient[k[j] + i] += c[i] / 6.0;
      a = 0.5 * length(c);
    } else {
      for (const auto& tri : kCornerTriangles) {
        double c[3];
        edgeCross(x[tri[0]], x[tri[1]], x[tri[2]], c);
        for (int j : tri)
          for (int i = 0; i < 3; ++i) gradient[k[j] + i] += c[i] / 12.0;
        a += 0.25 * length(c);
      }
    }
    const double q = distribution[e - 1];
    if (q != 0.0) {
      w += q * a;
      t += a;
    }
  }
  if (!(w >= 1.0e-8)) FEHMLD(134, "AUFVOL", " ");
  const double mean = w / t;
  for (int32_t e = 1; e <= pe.count(); ++e) distribution[e - 1] /= mean;
}

void VOLSTE(const double* vwerk, int32_t count, const std::function<void(int32_t)>& solve) {
  TraceScope trace("VOLSTE");
  VOLNU = 0.0;
  const int64_t n = NSYSFR.get();
  if (n <= 0) return;
  if (realField(rfld::DofR37).rows() != n) {
    for (int32_t f : {rfld::DofR37, rfld::DofR38, rfld::DofR39}) RDAFL(1, f, int32_t(n), 1);
    if (TRCBCK("VOLSTE")) return;
  }
  auto field = [n](int32_t f) { return sysData(realField(f), n, "VOLSTE"); };
  auto elements = [](int32_t f) {
    FieldView<double> v = realField(f);
    if (v.size() < NAKDE.get()) FEHMLD(41, "VOLSTE", fieldName(v.family(), v.number()) + " holds fewer values than NAKDE");
    return v.span().data();
  };
  if (ITEI.get() == 1 && ITEIK.get() == 1) {
    DLVFA = 0.0;
    double tools = 0.0;
    for (int32_t i = 0; i < count; ++i) tools += vwerk[i];
    VOLNU = (VOLNUG.get() - tools) * DZEIT.get();
    AUFVOL(field(rfld::DofR38), elements(rfld::PresElemLoadB));
    DRUCKA(field(rfld::DofR39), elements(rfld::PresElemLoadB));
    KTRAF2(field(rfld::DofR39), n);
    KTRAF2(field(rfld::DofR38), n);
  }
  {
    double* du = field(rfld::DofIterDisp);
    double* saved = field(rfld::DofR37);
    RCOPYP(du, saved, n);
    DIAPRO(du, field(rfld::DofR39), sysData(intField(ifld::DofEqnNo), n, "VOLSTE"), int32_t(n), -1);
  }
  const double c1 = dot(field(rfld::DofR37), field(rfld::DofR38), n) - VOLNU.get();
  if (solve)
    solve(2);
  else
    LINDIR(2);
  if (TRCBCK("VOLSTE")) return;
  // The solve may have moved the fields: views again.
  double* du = field(rfld::DofIterDisp);
  const double c2 = dot(du, field(rfld::DofR38), n);
  if (!(std::fabs(c2) > 0.0) || !std::isfinite(c2))
    FEHMLD(41, "VOLSTE",
           "the unit pressure load changes the enclosed volume by " + fmt::PE(c2, 13, 6) +
               ": no pressure level can be found");
  const double dd = c1 / c2;
  DDLVFA = dd;
  VECADD(field(rfld::DofR37), 1.0, du, -dd, du, n);
  DLVFA = DLVFA.get() + dd;
  {
    double* a = elements(rfld::PresElemLoadA);
    const double* b = elements(rfld::PresElemLoadB);
    for (int32_t e = 0; e < NAKDE.get(); ++e) a[e] += dd * b[e];
  }
  DRUCKA(field(rfld::DofPressureLoad), elements(rfld::PresElemLoadA));
}

}  // namespace kovran
