// Pressure-load patch checks. CHKDRK finds for every patch of PresElemNodes the element
// whose face it covers and the orientation on that face: PresElemI165 row p :=
// (element, code), code +-1 for a three-node element and the face of nodes 1-3 of a
// six-node element, +-2 for the face of nodes 4-6, 0 for an eight-node element (minus:
// the patch runs against the face's node order). The patch nodes are taken through
// NodeNumMapA. A patch that fits no element is error 25, one between two eight-node
// elements error 24 (both stop). Temporary integer fields 8, 9 and 10 hold the
// elements at each node during the call.
//   KNELZA  elements per node (COUNT) and the start of each node's entries; TOTAL
//   KNELLI  the elements at each node, grouped by node (FILL: work counts)
//   DRKTR3, DRKTR6  face code of a triangular patch P on a three- or six-node element
//                   E (0: no fit);  DRKSOL  whether a quadrilateral patch fits the
//                   eight-node element E (a face with P3 opposite P1 but other
//                   corners is error 25)
#pragma once

#include <cstdint>
#include <span>

namespace kovran {

void CHKDRK();
void KNELZA(std::span<int32_t> count, std::span<int32_t> start, int32_t& total);
void KNELLI(std::span<const int32_t> start, std::span<int32_t> list, std::span<int32_t> fill);
void CHKDR3(std::span<const int32_t> start, std::span<const int32_t> count, std::span<const int32_t> list);
int32_t DRKTR3(std::span<const int32_t, 6> e, const int32_t p[3]);
int32_t DRKTR6(std::span<const int32_t, 6> e, const int32_t p[3]);
bool DRKSOL(std::span<const int32_t, 8> e, const int32_t p[4], int32_t patch);

}  // namespace kovran
