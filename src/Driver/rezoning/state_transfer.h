// The state of the new mesh after a rezoning step: the nodes and elements the step made
// get displacements, frames and element state from what was there before. One module
// for both passes; it runs after the new net (REZVOL) and before the rezoning fields are
// released.
//   REZINT   plane and axisymmetric meshes carry nothing; the mesh's layout (one type:
//            72; one point and layer count: 94); refinement: NEWVAR, coarsening: VARDER
//   NEWVAR   new nodes (NEUKN1 / NEUKN2, NEUROT for membrane shells without node
//            pairs), the state of refined elements and their children, the links of
//            the new nodes (VKNNE0 when links exist). Mode 1 copies the parent's state
//            into its children (one point, nothing extrapolated, or groups of different
//            material models, whose values must not mix); modes 2 and 3 rebuild parent
//            and children from the mesh-point values (ZUSINT)
//   VARDER   the new triangles of a coarsening: one point the mean of the three corner
//            vectors (VARMIT), several points IDWTRF
//   NEUKN1 / NEUKN2  a new node between the ends A and B of its edge: coordinates,
//            displacements, current positions and damping the means, DofEqnNo 1,
//            DofI18 1 unless B's is the negative of A's (then 0 and DofR43 the mean),
//            NodeFrames the identity, NodeI50 0, NodeI49 0 (with node pairs A's value
//            where A and B agree). With node pairs each node of a pair follows the same
//            node of its ends' pairs
//   NEUROT / newFrame  a right-handed orthonormal frame whose third vector is the mean
//            direction of the ends' third vectors; where the ends' vectors cancel, a
//            vector orthogonal to the others stands in; the director the normalised sum.
//            The node leaves the chord for the surface its ends' directors describe
//            (surfaceOffset): NodeCoords by the reference directors, the current place
//            (NodeCoords + DofR36 + DofIncrDisp) by the frames' third vectors, DofR36
//            taking the difference
//   ZUSKOP   children := their parent's state and thickness, bitwise
//   ZUSINT   the new mesh points' values from their edges (INTNOD, in creation order),
//            then every refined element and its children at their points (IDWTRF); a
//            child takes its parent's thickness
// Element e's state (final number) starts after (e - 1) P V K values. Fields read and
// set as listed at each routine; sizes of optional fields are checked, an absent one is
// skipped. Failures unwind through TRCBCK. Main thread.
#pragma once

#include <cstdint>

namespace kovran::rez {

// State layout of the mesh: P points per layer, V values per point, K layers; MIXED when
// the groups have different material models.
struct TransferLayout {
  int32_t points = 1, values = 0, layers = 1;
  bool mixed = false;
  int64_t perPoint() const { return int64_t(values) * layers; }  // R
  int64_t perElement() const { return int64_t(points) * perPoint(); }
};

TransferLayout transferLayout();

void REZINT(bool refine);
void NEWVAR(const TransferLayout& lay, int32_t mode);
void VARDER(const TransferLayout& lay, int32_t mode);

void NEUKN1();
void NEUKN2();
void NEUROT();
void ZUSKOP(const TransferLayout& lay);
void ZUSINT(const TransferLayout& lay);
void VARMIT(const TransferLayout& lay);

// A (9: three vectors) and B the ends' frames; OUT the new node's frame.
void newFrame(const double* a, const double* b, double* out);

// The place of a new node between A and B on the surface whose normals there are DA and DB
// (the cubic through both ends square to their normals), less the chord's midpoint: an
// eighth of the chord times the difference of the ends' unit tangents. Zero where the
// normals agree or are both 0.
void surfaceOffset(const double* a, const double* b, const double* da, const double* db, double* out);

}  // namespace kovran::rez
