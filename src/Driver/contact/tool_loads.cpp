// Tool loads from the nodal forces (WKZKRF) and the copy of a rigid body's points (KOOUEB).
#include "Driver/contact/tool_loads.h"

#include <algorithm>

#include "Driver/equations/nodal_frames.h"
#include "Model/mesh_points.h"
#include "Model/tools/tool_tables.h"
#include "Output/results/result_output.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/reibung.h"
#include "datamanagement/variables/werkzeug.h"
#include "datamanagement/variables/setinfo.h"

namespace kovran {

using namespace kovran::var;
using namespace kovran::tools;

namespace {

// Value of a system vector at 0-based unknown I, 0 when the field is shorter.
double at(const FieldView<double>& v, int64_t i) { return i < v.size() ? v.span()[size_t(i)] : 0.0; }

}  // namespace

void WKZKRF() {
  const int32_t tools = toolsInUse();
  for (int32_t k = 1; k <= kMaxTools; ++k) {
    for (int c = 1; c <= 3; ++c) FSTAR.set(k, c, 0.0);
    for (int c = 4; c <= 7; ++c) PSTAR.set(k, c, 0.0);
  }
  const FieldView<int32_t> faces = intField(ifld::NodeContactFaces);
  const int32_t nodes = std::min<int32_t>(NAKKN.get(), int32_t(faces.rows()));
  if (nodes <= 0 || tools <= 0) return;
  const FieldView<int32_t> start = intField(ifld::NodeDofStart), dofs = intField(ifld::NodeI5);
  const FieldView<int32_t> free = intField(ifld::DofI18), frameOf = intField(ifld::NodeI49);
  const FieldView<int32_t> toolOf = intField(ifld::PatchI67);
  const FieldView<double> fint = realField(rfld::DofR41), fext = realField(rfld::DofR42);
  const FieldView<double> pres = realField(rfld::DofPressureLoad), vol = realField(rfld::DofVolumeLoad);
  const FieldView<double> frames = realField(rfld::FieldR49), normals = realField(rfld::FieldR62);
  const FieldView<double> area = realField(rfld::NodeR7), coords = realField(rfld::NodeCoords);
  const FieldView<double> total = realField(rfld::DofR36), incr = realField(rfld::DofIncrDisp);
  const bool pressure = MOODL.get() != 0, volume = MOOVOL.get() == 1;
  // The friction at held components: the tool feels it, the support balances the node.
  // The draw-bead forces that DofR67 also holds (DofR183) belong to the beads' tools.
  const bool friction = REITYP.get() > 0 || IFKB.get() > 0, beads = MOOSI.get() != 0 && LASTPL.get();
  const FieldView<double> fric = realField(rfld::DofR67), bead = realField(rfld::DofR183),
                          nodeFrames = realField(rfld::NodeFrames);
  const FieldView<int32_t> framed = intField(ifld::NodeI50);

  for (int32_t n = 1; n <= nodes; ++n) {
    const int32_t f1 = faces(n, 1);
    if (f1 == 0 || dofs(n) < 3) continue;
    const int64_t k = start(n);
    double f[3];
    for (int c = 0; c < 3; ++c) {
      f[c] = at(fint, k + c) - at(fext, k + c);
      if (pressure) f[c] -= at(pres, k + c);
      if (volume) f[c] -= at(vol, k + c);
    }
    // The friction force on the node in global axes (DofR67 holds it in the node's
    // contact frame where NodeI50 flags one).
    double phi[3] = {0.0, 0.0, 0.0};
    if (friction) {
      for (int c = 0; c < 3; ++c) phi[c] = at(fric, k + c) - (beads ? at(bead, k + c) : 0.0);
      if (n <= framed.size() && framed(n) == 1 && nodeFrames.rows() >= n && nodeFrames.cols() >= 9)
        turnNode(nodeFrames.span().data(), int32_t(nodeFrames.rows()), n, true, phi, phi);
    }
    const int32_t frame = n <= frameOf.size() ? frameOf(n) : 0;
    if (frame > 0 && frame <= frames.rows()) {
      double g[3], h[3];
      turnNode(frames.span().data(), int32_t(frames.rows()), frame, false, f, g);
      turnNode(frames.span().data(), int32_t(frames.rows()), frame, false, phi, h);
      for (int c = 0; c < 3; ++c) g[c] = free(k + c + 1) != 0 ? g[c] : h[c];
      turnNode(frames.span().data(), int32_t(frames.rows()), frame, true, g, f);
    } else {
      for (int c = 0; c < 3; ++c) f[c] = free(k + c + 1) != 0 ? f[c] : phi[c];
    }
    if (faces.cols() >= 2 && faces(n, 2) != 0) {
      const int32_t f2 = faces(n, 2);
      const double m[3] = {normals(f2, 1), normals(f2, 2), normals(f2, 3)};
      const double a = mesh::dot3(m, f);
      const int32_t t2 = toolOf(f2);
      for (int c = 0; c < 3; ++c) {
        FSTAR.set(t2, c + 1, FSTAR.get(t2, c + 1) + a * m[c]);
        f[c] -= a * m[c];
      }
    }
    const int32_t j = toolOf(f1);
    if (BSTAR(j) == 9) {
      double r[3], ax[3], p[3];
      for (int c = 0; c < 3; ++c) {
        ax[c] = VSTAR.get(j, c + 1);
        p[c] = VSTAR.get(j, c + 4);
        r[c] = coords(n, c + 1) + at(total, k + c) + at(incr, k + c) - p[c];
      }
      const double cr[3] = {ax[1] * r[2] - ax[2] * r[1], ax[2] * r[0] - ax[0] * r[2],
                            ax[0] * r[1] - ax[1] * r[0]};
      FSTAR.set(j, 1, FSTAR.get(j, 1) + mesh::dot3(cr, f));
    } else {
      for (int c = 0; c < 3; ++c) FSTAR.set(j, c + 1, FSTAR.get(j, c + 1) + f[c]);
    }
    const double w = n <= area.size() ? area(n) : 0.0;
    if (w != 0.0) {
      const double nf[3] = {normals(f1, 1), normals(f1, 2), normals(f1, 3)};
      for (int c = 0; c < 3; ++c) PSTAR.set(j, c + 4, PSTAR.get(j, c + 4) + f[c] / w);
      PSTAR.set(j, 7, PSTAR.get(j, 7) + mesh::dot3(nf, f) / w);
    }
  }
}

void KOOUEB(const FieldView<double>& source, const FieldView<double>& target, int32_t k) {
  const int32_t first = TOSOLO(k, 1), count = TOSOLO(k, 2);
  for (int32_t r = first; r < first + count; ++r)
    for (int c = 1; c <= 3; ++c) target(r, c) = source(r, c);
  POSAUS(0);
}

}  // namespace kovran
