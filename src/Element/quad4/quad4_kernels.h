// Block kernels of the four-node quadrilaterals IQUAD2 (axisymmetric) and IQUAD1 (plane
// strain), for the elements 1..NEL of a vector block (leading dimension NV; layouts in
// quad4_layout.h). The mode (type and integration option) comes in as an argument.
//   QSHAPE   the point's shape table (16 reals: N_a of point p at 4(p-1) + a; the centre
//            only 1-4), det J (signed), weight G |det J| 2 pi r or G |det J| t, radius,
//            dN/dx, dN/dy, N/r, the Jacobian coefficients; IP := 1 at the centre (FULRED,
//            or SELRED and IP 5)
//   QBMAT    B from dN/dx, dN/dy, N/r (all 32 entries)
//   QBMEAN   SELRED: B and derivatives of the centre; MDILAT: their means over the four
//            points weighted by w (VWTSUM); otherwise nothing is written
//   QDEFGR   F of a configuration against the reference derivatives, det F, the radius
//   QBNONL   the initial-displacement matrix BNL and the gradients of U; B + BNL is the
//            variation of the Green-Lagrange strain
//   QGREEN   E(U) - E(U - DU) in the expanded form (hoop h + h^2/2 with h = u/R)
//   IN2GRE   F^T eps(B DU) F: tensors and (E11, E22, E33, 2 E12)
//   QBBAR    B-bar correction of a point's B with the reference BC
//   PI2CAU   Cauchy stress F S F^T / J
//   UPDMAT   D := F F F F : D / J in place, as four one-index contractions
//   QISOTA   the isotropic update ISOTA for 4 components and 10 history values
//   QISOTM   the isotropic tangent ISOTMA as the 4 x 4 D
//   KSIGMA   initial-stress stiffness of a point into the 8 x 8 matrices (S := w S)
//   QKMAT    B^T D B w into the 8 x 8 matrices (D := w D)
//   QKPACK   the 8 x 8 matrices to 12 dofs (1 on the out-of-plane diagonal): the upper
//            triangle packed, or the full matrix in rows of LD
//   QRHSMK   B^T S w into the 8 in-plane residual entries (S := w S)
// Plain loops on the calling thread: no region, no lock, no state. Nothing is tested:
// a zero det J, radius or det F travels on as Inf or NaN (the phases test them).
#pragma once
#include <cstdint>

#include "Element/common/element_warnings.h"
#include "Element/quad4/quad4_layout.h"

namespace kovran::quad4 {

// The 25 columns QSHAPE writes, from the block array at COL1.
struct ShapeArrays {
  double* col1;
  int64_t nv;
  double* c(int32_t k) const { return col1 + nv * (k - 1); }
  double* detJ() const { return c(1); }
  double* w() const { return c(2); }
  double* r() const { return c(3); }
  double* dNdx() const { return c(4); }
  double* dNdy() const { return c(8); }
  double* NR() const { return c(12); }
  double* jac() const { return c(16); }
  double* xxi() const { return c(22); }
  double* xeta() const { return c(23); }
  double* yxi() const { return c(24); }
  double* yeta() const { return c(25); }
};
inline constexpr int32_t kShapeColumns = 25;
inline constexpr int32_t kMeanWorkColumns = 83;
inline constexpr int32_t kUpdateWorkColumns = 120;
inline constexpr int32_t kTangentWorkColumns = 177;

void QSHAPE(int32_t NV, int32_t NEL, int32_t& IP, const double* X, const double* TH, double* table,
            const ShapeArrays& g, const QuadMode& m, double twoPi);
void QBMAT(int32_t NV, int32_t NEL, const double* dNdx, const double* dNdy, const double* NR, double* B);
void QBMEAN(const double* TH, int32_t NEL, const double* X, int32_t NV, double* BBAR, double* dNdx, double* dNdy,
            double* NR, double* work, const QuadMode& m, double twoPi);
void QDEFGR(int32_t NV, int32_t NEL, int32_t IP, const double* X, const double* table, const double* dNdx,
            const double* dNdy, const double* NR, double* r, double* F, double* J, const QuadMode& m);
void QBNONL(int32_t NV, int32_t NEL, int32_t IP, const double* U, const double* table, const double* R,
            const double* dNdx, const double* dNdy, double* dudx, double* dudy, double* dvdx, double* dvdy,
            double* h, double* BNL, const QuadMode& m);
void QGREEN(int32_t NV, int32_t NEL, int32_t IP, const double* DU, const double* U, const double* table,
            const double* r, const double* dNdx, const double* dNdy, double* h, double* dh, double* G, double* D,
            double* DE, const QuadMode& m);
void IN2GRE(const double* DU, int32_t NV, int32_t NEL, const double* F, const double* B, double* eps, double* EG,
            double* E4);
void QBBAR(int32_t NV, int32_t NEL, const double* BC, double* B, double* cv, double* cu, const QuadMode& m);
void PI2CAU(int32_t NV, int32_t NEL, const double* J, const double* F, const double* S, double* sigma);
void UPDMAT(int32_t NV, int32_t NEL, const double* F, const double* J, double* D);

// RCG: C - I (11, 22, 33, 12); H the 10 history values at the start; DH out: their
// increments; S out. WORK: kUpdateWorkColumns columns; IW two integer columns. On failure
// (the law printed its warning) FAIL is set and S, DH keep their contents.
void QISOTA(int32_t NV, int32_t NEL, int32_t IEL1, double E, double nu, int32_t IP, int32_t* IW, double* S,
            const double* RCG, const double* H, double* DH, double* work, Logical& fail);
// H, DH: the history values at the end and their increments, DH18 the increment of the
// last; D out (4 x 4). WORK: kTangentWorkColumns columns.
void QISOTM(int32_t NV, int32_t NEL, int32_t IEL1, int32_t IP, double E, double nu, double factor, int32_t* IW,
            double* D, const double* DH18, const double* RCG, const double* H, const double* DH, double* work,
            Logical& fail);

void KSIGMA(double* K, int32_t NV, int32_t NEL, double* S, const double* w, const double* dNdx, const double* dNdy,
            const double* NR);
void QKMAT(double* K, int32_t NV, int32_t NEL, double* D, const double* B, const double* w);
void QKPACK(double* K, int32_t NV, int32_t NEL, bool packed, int32_t LD, int32_t LENELM);
void QRHSMK(double* R, int32_t NV, int32_t NEL, double* S, const double* w, const double* B);

}  // namespace kovran::quad4
