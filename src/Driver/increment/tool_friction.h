// Friction of the blank against the rigid tools: a regularised Coulomb law whose force
// grows with the arctangent of the slip.
//   REIBEG  one pass over the nodes in tool contact (NodeContactFaces column 1) or under
//           the blank-holder model (NodeI69 with IFKB > 0). Mode Stiffness: the terms
//           c1 .. c5 of every node into C (NAKKN x 5, column-major, zeroed by the
//           caller) and, in the first Newton iteration with IPAR2 0, the predictor into
//           DofIterDisp; mode Forces: the friction force into DofR67 (assigned; a
//           sticking node keeps its zero). Returns the time step of the slip over DZEIT
//           (DZEITA / DZEIT for the first-iteration estimate with ERSTKI, else 1). With
//           REITAU 2 on solids the first iteration stores the effective coefficient in
//           NodeR86 and reports the limited nodes in the listing
//   REIBRS  DofR67 := 0, then REIBEG's forces (the draw-bead forces of the projected
//           lines are not built: MOOSI with LASTPL stops)
//   REIBKN  terms of the draw beads (not built: an installed source, else error 41)
//   REIFAK  ramp factor of the current iteration: 1, 0.75, 0.5, 0.25, then 0.1
//   ROTPKT  displacement of a facet of rotating tool S during T, the mean over its three
//           corner points of X - M X (M the rotation by -VSTAR(S,7)·T degrees)
//   NORMTS  true when the facet normal and the node's director make |cos| > 0.71
// friction::nodeLaw is the kernel both modes share. The assembly's tests may install
// a source that supplies REIBEG's stiffness terms instead. Main thread; no field is
// defined, so the views stay valid through a call.
#pragma once

#include <cstdint>
#include <functional>

namespace kovran {

enum class FrictionMode : int32_t { Stiffness = 1, Forces = 2 };

double REIBEG(FrictionMode mode, double* c, int32_t nakkn);
// Mode Stiffness, as the friction-stiffness assembly calls it.
double REIBEG(double* c, int32_t nakkn);
void REIBRS();
void REIBKN(double* c, int32_t nakkn, double factor);
double REIFAK();
void ROTPKT(int32_t set, int32_t facet, double t, double w[3]);
bool NORMTS(int32_t facet, int32_t node);

namespace friction {
// One node: the slip X = p² + a² + b², L = sqrt(X), C = mu·q·2/pi, D = T·VKON, the
// normal force N. Sliding (L >= 1e-4·D in the stiffness, > in the forces): the force
// factor z = N·C·atan(L/D)/L and the tangent terms g, h; sticking: k0 = C·N/D (no force).
struct NodeLaw {
  bool sliding = false;
  double g = 0.0, h = 0.0, z = 0.0, k0 = 0.0;
};
NodeLaw nodeLaw(FrictionMode mode, double x, double c, double d, double n);
}  // namespace friction

struct ToolFrictionSource {
  std::function<double(double* c, int32_t nakkn)> values;
  std::function<void(double* c, int32_t nakkn, double factor)> secondKind;
};
// Installs SOURCE (an empty one removes it).
void setToolFrictionSource(ToolFrictionSource source);

}  // namespace kovran
