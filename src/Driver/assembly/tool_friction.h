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
//   REIBRS  DofR67 := 0, then REIBEG's forces; with MOOSI and LASTPL also the bead forces
//           (DofR183 and BeadR187 cleared, REIBKN's forces added to DofR67)
//   REIBKN  the same law for the nodes on a draw bead (NodeI178 column 1 / 1000 = 1),
//           the bead force Fb of NodeR180 in place of the normal force, the slip taken
//           across the bead (NodeR181), D = T * FACTOR. Mode Stiffness: rows of C and
//           the predictor as REIBEG, without the coupling columns (Fb is given) (a lifted-off holder tool's nodes are skipped); mode
//           Forces: DofR183 (assigned), FTBEAD and PRJDAT(.,4) the sums of |F|, per
//           tool ToolBeadSums(.,4..6) the lift and (.,7..9) the bead forces (twice each
//           without MKMITF; Model/tools/bead_sums.h), BeadR187 the lift vector of kinds
//           1 and 2, then the lift-off test of those tools (TSCOPY 1: their nodes lose
//           the forces). Nothing without ToolBeadSums (BEADGE defines it)
//   REIFAK  ramp factor of the block's increments: max(VGPARA, 1, 0.75, 0.5, 0.25, 0.1)
//           at INKI - INKA = 0 .. 4, then VGPARA
//   ROTPKT  displacement of a facet of rotating tool S during T, the mean over its three
//           corner points of X - M X (M the rotation by -VSTAR(S,7)·T degrees)
//   NORMTS  true when the facet normal and the node's director make |cos| > 0.71
//   REIBFK  user model 3: mu := (1 + NodeR121(t) / 100) REIMUE / (1 + NodeR122(t)), the
//           node's kept normal force and slip path
//   REIBPL  user model 4: with x = NodeCoords(t, 1) + DofR36(k + 1) inside (-55, 55),
//           mu := mu + 5 mu (1 - (x / 55)^2); outside mu unchanged
// friction::nodeLaw is the kernel both modes share. The assembly's tests may install
// a source that supplies REIBEG's stiffness terms instead. Main thread; no field is
// defined, so the views stay valid through a call.
#pragma once

#include <cstdint>
#include <functional>

#include "Dafeld/data_fields.h"

namespace kovran {

enum class FrictionMode : int32_t { Stiffness = 1, Forces = 2 };

double REIBEG(FrictionMode mode, double* c, int32_t nakkn);
// Mode Stiffness, as the friction-stiffness assembly calls it.
double REIBEG(double* c, int32_t nakkn);
void REIBRS();
// Mode Stiffness, as the friction-stiffness assembly calls it.
void REIBKN(double* c, int32_t nakkn, double factor);
void REIBKN(FrictionMode mode, double* c, int32_t nakkn, double factor);
double REIFAK();
void ROTPKT(int32_t set, int32_t facet, double t, double w[3]);
bool NORMTS(int32_t facet, int32_t node);
void REIBFK(double& mu, int32_t node, int32_t set, const FieldView<double>::Pinned& r121,
            const FieldView<double>::Pinned& r122);
void REIBPL(double& mu, int32_t node, int32_t set, const FieldView<double>::Pinned& coords,
            const FieldView<double>::Pinned& total, const FieldView<int32_t>::Pinned& start);

namespace friction {
// One node: the slip X = p² + a² + b², L = sqrt(X), C = mu·q·2/pi, D = T·VKON, the
// normal force N. Sliding (L >= 1e-4·D in the stiffness, > in the forces): the force
// factor z = N·C·atan(L/D)/L and the tangent terms g, h; sticking: k0 = C·N/D (no force).
struct NodeLaw {
  bool sliding = false;
  double g = 0.0, h = 0.0, z = 0.0, k0 = 0.0;
};
NodeLaw nodeLaw(FrictionMode mode, double x, double c, double d, double n);
// The axes e1, e2, e3 of node N's frame (NodeFrames; identity without the field).
void nodeAxes(const FieldView<double>::Pinned& frames, int32_t n, double e[9]);
// A slip S in the node frame: a = e2 . s, b = e3 . s, p = e1 . s (0 for a node with a local
// frame, whose normal carries no friction).
struct FrameSlip {
  double p = 0.0, a = 0.0, b = 0.0;
};
FrameSlip frameSlip(const double e[9], const double s[3], bool framed);
// The first iteration's predictor: RHS(K+1..K+3) += the row times the slip, free unknowns.
struct Predictor {
  const FieldView<double>::Pinned& rhs;
  const FieldView<int32_t>::Pinned& eqn;
  int64_t k;
};
// Row N of C (NAKKN x 5, column-major) from LAW at slip U under the normal force NORMAL
// (columns 1, 2, 4 with BREIB, AREIB at a framed node), then the PREDICTOR when given.
void stiffnessTerms(const NodeLaw& law, double normal, const FrameSlip& u, bool framed, double areib,
                    double breib, double* c, int32_t nakkn, int32_t n, const Predictor* predictor);
// The force of a sliding node: OUT(K+1..K+3) := -(p, a, b) z, p only without local frame.
void forceTerms(const NodeLaw& law, const FrameSlip& u, bool framed, const FieldView<double>::Pinned& out,
                int64_t k);
}  // namespace friction

struct ToolFrictionSource {
  std::function<double(double* c, int32_t nakkn)> values;
  std::function<void(double* c, int32_t nakkn, double factor)> secondKind;
};
// Installs SOURCE (an empty one removes it).
void setToolFrictionSource(ToolFrictionSource source);

}  // namespace kovran
