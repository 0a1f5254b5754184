// Kernels of the triangular membrane ITRIA1 over the elements 1..NEL of a vector block.
//
//   GEOMDM  the reference operators DofGrad and DofLinStrain from the element data's axes
//           and shape derivatives (values 1-15), into any leading dimension
//   BMATDM  the total-Lagrangian strain operator B = B0 + the part of the current
//           displacement gradient; leaves the gradients in local and global components
//   MSTFDM  ElemMatrix += B^T D B (lower triangle through the map; full storage: the upper
//           triangle copied with SYMFLA other than 0, computed with SYMFLA 0), then every
//           stored position times 0.5 W; with the stabilisation flag only the factor
//   GSTFDM  ElemMatrix := the geometric stiffness sum sigma_ab b_ia . b_jb per unit volume
//           (assigned; full storage copies its upper triangle through the map)
//   RCGTDM  the right Cauchy-Green tensor C11, C22, 0, C12 in the local reference axes and
//           the local displacement gradients
//   IFORDM  ElemIntForce := 0.5 W B^T (sigma11, sigma22, sigma12) (assigned)
//
// W = ElemVolFactor. Rows past NEL of every output stay as they are; NEL <= 0 writes
// nothing. No regions, no locks, no messages: each block runs on its caller's thread.
// Sums follow the order of the formulas (increasing unknown, increasing component), so a
// result does not depend on the leading dimension or the block's other elements.
#pragma once

#include <cstdint>

#include "Element/membrane/membrane_layout.h"

namespace kovran::membrane {

// The gradient outputs of BMATDM, three columns each (the halves of ElemDispGradLoc and
// ElemDispGradGlob).
struct Gradients {
  WorkRows<double> locX, locY, globX, globY;
};

void GEOMDM(int32_t nel, DataRows<const double> data, OperatorRows<double> grad, OperatorRows<double> lin);

void BMATDM(WorkRows<const double> u, int32_t nel, DataRows<const double> data, const Operators& op,
            const Gradients& g, WorkRows<double> B);

// B, DB: DofStrainOp and DofStressOp (27 values); D: ElemMatTangent (9 values).
void MSTFDM(WorkRows<double> ke, WorkRows<const double> u, DataRows<const double> data, int32_t nel,
            const Operators& op, const Gradients& g, WorkRows<double> B, WorkRows<double> DB,
            WorkRows<const double> D, const EntryPos& map, int32_t symfla, bool stabilisation);

// stress: sigma11, sigma22, sigma33, sigma12; scratch: 54 values.
void GSTFDM(WorkRows<double> ke, int32_t nel, OperatorRows<const double> grad, const EntryPos& map,
            WorkRows<const double> stress, WorkRows<double> scratch);

// C: 4 values; gradLoc: X1..X6.
void RCGTDM(WorkRows<const double> u, int32_t nel, OperatorRows<const double> grad, WorkRows<double> C,
            WorkRows<double> gradLoc);

void IFORDM(WorkRows<double> R, WorkRows<const double> u, DataRows<const double> data, int32_t nel,
            const Operators& op, const Gradients& g, WorkRows<double> B, WorkRows<const double> stress);

}  // namespace kovran::membrane
