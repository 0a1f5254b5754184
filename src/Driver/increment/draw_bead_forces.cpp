// Restraining forces of the draw beads (REIBKN) and their ramp factor (REIFAK).
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Dafeld/data_fields.h"
#include "Driver/assembly/tool_friction.h"
#include "Model/tools/bead_sums.h"
#include "Model/tools/tool_tables.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/machzahl.h"
#include "datamanagement/variables/projline.h"
#include "datamanagement/variables/reibung.h"
#include "datamanagement/variables/setinfo.h"
#include "datamanagement/variables/werkzeug.h"
#include "datamanagement/variables/zustand.h"

namespace kovran {

using namespace kovran::var;
using namespace kovran::tools;

namespace {

constexpr arrays::RealArray PRJDAT{arrays::arrayAt("PROJLINE:PRJDAT")};
constexpr int32_t kLines = 100;

using IntPinned = FieldView<int32_t>::Pinned;
using RealPinned = FieldView<double>::Pinned;

int32_t entryOr0(const IntPinned& f, int32_t row, int32_t col = 1) {
  return row >= 1 && row <= f.rows() && col <= f.cols() ? f(row, col) : 0;
}

bool holderKind(int32_t s) { return BSTAR(s) == 1 || BSTAR(s) == 2; }

// The node data of the beads, read once per call (no field is defined in between).
struct BeadNodes {
  IntPinned code = intField(ifld::NodeI178).pinned(), faces = intField(ifld::NodeContactFaces).pinned(),
            holder = intField(ifld::NodeI69).pinned(), toolOf = intField(ifld::PatchI67).pinned();
  bool useHolder = IFKB.get() > 0;

  bool onLine(int32_t t) const { return entryOr0(code, t) / 1000 == 1; }
  // Holder facet, else contact facet, else the second facet of the bead; 0 for none.
  int32_t facet(int32_t t) const {
    if (useHolder && entryOr0(holder, t) > 0) return holder(t);
    if (entryOr0(faces, t) > 0) return faces(t, 1);
    return std::max(entryOr0(code, t, 2), 0);
  }
  int32_t tool(int32_t f) const { return f >= 1 && f <= toolOf.size() ? toolOf(f) : 0; }
};

}  // namespace

double REIFAK() {
  static constexpr double kRamp[5] = {1.0, 0.75, 0.5, 0.25, 0.1};
  const int32_t step = std::max(INKI.get() - INKA.get(), 0);
  const double v = VGPARA.get();
  return step < 5 ? std::max(v, kRamp[step]) : v;
}

void REIBKN(FrictionMode mode, double* cterms, int32_t nakkn, double factor) {
  const bool stiffness = mode == FrictionMode::Stiffness;
  const bool first = stiffness && ITEI.get() == 1 && ITEIK.get() == 1;
  const bool estimate = first && INKI.get() > 1 && ERSTKI.get();
  const bool predictor = first && IPAR2.get() == 0;
  const int32_t tools = std::min<int32_t>(NASSET.get(), kMaxTools);
  const FieldView<double> sumField = realField(rfld::ToolBeadSums);
  if (!beadSumsDefined(sumField)) return;
  const RealPinned sums = sumField.pinned();

  if (!stiffness) {
    FTBEAD = 0.0;
    for (int32_t k = 1; k <= kLines; ++k) PRJDAT.set(k, 4, 0.0);
  }
  if (!stiffness || estimate)
    for (int32_t s = 1; s <= tools; ++s) {
      for (int c = 1; c <= kBeadSumColumns; ++c) sums(s, c) = 0.0;
      if (!kind::rotating(BSTAR(s))) TSCOPY(s) = 0;
    }

  const BeadNodes beads;
  const IntPinned start = intField(ifld::NodeDofStart).pinned(), eqn = intField(ifld::DofEqnNo).pinned();
  const IntPinned local = intField(ifld::NodeI50).pinned();
  const RealPinned u = realField(estimate ? rfld::DofTotalDisp : rfld::DofIncrDisp).pinned();
  const RealPinned rhs = realField(rfld::DofIterDisp).pinned(), frames = realField(rfld::NodeFrames).pinned();
  const RealPinned force = realField(rfld::NodeR180).pinned(), across = realField(rfld::NodeR181).pinned();
  const RealPinned onTool = realField(rfld::NodeR188).pinned(), out = realField(rfld::DofR183).pinned();
  const RealPinned lift = realField(rfld::BeadR187).pinned();
  const double t = estimate ? DZEITA.get() : DZEIT.get(), d = t * factor, cc = 2.0 / PI.get();
  const double areib = AREIB.get();
  const bool facing = MKMITF.get();
  const int32_t nodes = std::min<int32_t>({nakkn, NAKKN.get(), int32_t(beads.code.rows())});
  if (!(d > 0.0) || force.rows() < nodes || across.rows() < nodes || onTool.rows() < nodes) return;
  if (!stiffness && (lift.rows() < nodes || out.size() < NSYSFR.get())) return;

  for (int32_t n = 1; n <= nodes; ++n) {
    if (!beads.onLine(n)) continue;
    const int32_t f = beads.facet(n);
    if (f == 0) continue;
    int32_t s = beads.tool(f);
    if (s < 1 || s > kMaxTools) continue;
    if (stiffness && holderKind(s) && TSCOPY(s) >= 1) {
      double q = 0.0;
      for (int c = 7; c <= 9; ++c) q += sums(s, c) * sums(s, c);
      if (q > 0.1) continue;
    }
    const int32_t contact = entryOr0(beads.faces, n);
    if (facing && contact != 0 && !NORMTS(contact, n)) continue;

    const int64_t k = start(n);
    const arrays::RealArray& motion = estimate ? VTPOS : WSTAR;
    const double c[3] = {across(n, 1), across(n, 2), across(n, 3)};
    double along = 0.0;
    for (int j = 0; j < 3; ++j) along += (u(k + 1 + j) - motion.get(s, j + 1)) * c[j];
    const double slip[3] = {along * c[0], along * c[1], along * c[2]};
    double e[9];
    friction::nodeAxes(frames, n, e);
    const bool framed = entryOr0(local, n) != 0;
    const friction::FrameSlip fs = friction::frameSlip(e, slip, framed);
    const double a = fs.a, b = fs.b, p = fs.p;
    const double x = p * p + a * a + b * b, fb = force(n, 1), fl = force(n, 2);
    const friction::NodeLaw law = friction::nodeLaw(mode, x, cc, d, fb);

    if (stiffness) {
      const friction::Predictor pf{rhs, eqn, k};
      // The bead force Fb is given, not the node's reaction: no coupling columns.
      friction::stiffnessTerms(law, fb, fs, framed, areib, 0.0, cterms, nakkn, n, predictor ? &pf : nullptr);
      continue;
    }
    if (!law.sliding) continue;
    friction::forceTerms(law, fs, framed, out, k);
    const double fm = std::fabs(law.z * std::sqrt(x));
    FTBEAD += fm;
    const int32_t line = beads.code(n, 1) - 1000;
    if (line >= 1 && line <= kLines) PRJDAT.set(line, 4, PRJDAT.get(line, 4) + fm);
    double fb2 = 2.0 * fb;
    if (facing) {
      fb2 = fb;
      const int32_t second = entryOr0(beads.code, n, 2);
      if (second > 0 && beads.tool(second) >= 1 && beads.tool(second) <= kMaxTools) s = beads.tool(second);
    }
    for (int j = 0; j < 3; ++j) {
      const double nj = onTool(n, j + 1);
      sums(s, 7 + j) -= fb2 * nj;
      sums(s, 4 + j) -= fl * nj;
      if (holderKind(s)) lift(n, j + 1) = -fl * nj;
    }
  }
  if (stiffness) return;

  // Lift-off of the beads of load-controlled tools.
  for (int32_t s = 1; s <= tools; ++s) {
    if (!holderKind(s)) continue;
    double fv[3], v[3], fn = 0.0;
    for (int j = 0; j < 3; ++j) {
      fv[j] = FSOLL.get(s, 4 + j);
      v[j] = sums(s, 4 + j);
      fn += fv[j] * fv[j];
    }
    fn = std::sqrt(fn);
    if (fn >= 1.0) {
      const double dv = std::fabs((v[0] * fv[0] + v[1] * fv[1] + v[2] * fv[2]) / fn);
      if (dv <= fn) {
        for (int j = 0; j < 3; ++j) sums(s, 1 + j) = fv[j] / fn * dv;
        TSCOPY(s) = 0;
        continue;
      }
      for (int32_t n = 1; n <= nodes; ++n) {
        if (!beads.onLine(n) || beads.tool(beads.facet(n)) != s) continue;
        const int64_t k = start(n);
        out(k + 2) = 0.0;
        out(k + 3) = 0.0;
        if (entryOr0(local, n) == 0) out(k + 1) = 0.0;
        for (int j = 1; j <= 3; ++j) lift(n, j) = 0.0;
      }
    }
    TSCOPY(s) = 1;
    for (int j = 0; j < 3; ++j) sums(s, 7 + j) = v[j];
    for (int c = 1; c <= 6; ++c) sums(s, c) = 0.0;
  }
}

}  // namespace kovran
