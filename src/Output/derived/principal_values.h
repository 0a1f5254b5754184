// Principal values and directions of the stresses (kind 1) or strains (kind 2) at the
// output points of one layer of every element, into the element rows of VRTMP.
//   JACEIG   Jacobi sweeps on a symmetric 3 x 3 (a11, a22, a33, a12, a23, a13): the
//            values unsorted as the sweeps leave them, columns 1 and 2 of the rotations;
//            a diagonal matrix returns at once. Not converged after SWEEPS: three lines
//            on standard output, the last iterate kept. jacobiEigen is the same without
//            the lines (false when not converged), for the kernels inside a region
//   inPlanePrincipal  the in-plane principal values of S (11, 22, 33, 12, 13, 23) on the
//            tensor frame e1, e2, e3: VALUES lambda1, lambda2, sigma_n, tau1, tau2, the
//            directions P, Q on the direction frame d1, d2. An in-plane tensor already
//            diagonal (or isotropic) takes e1 as the first direction
//   principalRows    H (5 per point) and K (3 per point) of a type code, 0 without output
//   HWCTYP   one vector block by type into the thread's parts (values H, directions K and
//            K, then scratch): frames from HWCRSK, HWCD3K, HWCVNK, POSNO7, ORTHDM; the
//            frame vectors n (point), a (element edge) give e3 = n, e1 = (a x n) / |a x n|,
//            e2 = (n x e1) / |n x e1| per point, the direction frame that of the current
//            configuration; IHEXA2 strains with halved engineering shears; the layered
//            shells through their families' services. Returns the points handed on
//   POSSK4   rows 1-3 of every record: (sqrt(max(v, 0)) - 1) x 100
//   HWSPEI   rows 1-3 of every copied record into the element's row of the output array
//            (IHEXA1 4 with the wedge means of ElemI59, IHEXA2 8, ITETA3 4, IHEXA3/4 27,
//            else R when R is 1, 3 or 4); false when it stored nothing
//   POSVK4   the first and second principal vectors (value times direction) of every point
//            of the type into VECTORS, six columns a point
//   POSVKU   the vectors at OFFSET (0 first, 3 second) of the copied points into the
//            element's row of the output array, three columns a point (IHEXA1 4 with the
//            wedge means, the second vector turned when it points against the first;
//            IHEXA2 8; IHEXA3/4 M; else M when M is 1, 3 or 4)
//   POSHWC   every group with principal-value output, one region over its vector blocks
//            (static). VECTOR form: the first vectors into VRTMP, the second into VETMP,
//            the values into VBRKB (3 x COLUMNS), never in per cent. Element form:
//            per cent of strains when EPSPRZ is set (the stretches of the
//            stored tensor; exp(v) - 1 of logarithmic strains when LOGARITHMIC, the
//            Green-Lagrange stretch for IHEXA2), the rows written marked 1 in MARKS
//            (NAKEL entries, may be null). A layer beyond a block's layers reads nothing:
//            its rows are not written and one warning goes to the messages once per run.
//            Non-converged Jacobi sweeps print their lines after the region
// Error 41 "MXRWOK" when the work area cannot hold a type's parts and frames.
#pragma once

#include <cstdint>

#include "Output/derived/result_block.h"

namespace kovran {

inline constexpr int32_t kJacobiSweeps = 100;

bool jacobiEigen(const double a[6], double lambda[3], double v1[3], double v2[3], int32_t sweeps = kJacobiSweeps);
void JACEIG(double a11, double a22, double a33, double a12, double a23, double a13, double& l1, double& l2,
            double& l3, double v1[3], double v2[3], int32_t sweeps = kJacobiSweeps);

void inPlanePrincipal(const double s[6], const double e1[3], const double e2[3], const double e3[3],
                      const double d1[3], const double d2[3], double rechgn, double values[5], double p[3],
                      double q[3]);

// Axis order (1-based) of triangular shell e from its first three corners in VKNGE.
void shellAxisOrder(const ResultBlock& b, int32_t e, int32_t order[3]);

struct PrincipalRows {
  int32_t H = 0, K = 0;
};
PrincipalRows principalRows(int32_t type);
// Scratch rows the frames of TYPE need (MXELFR: rows of the freedom slice).
int32_t principalScratch(int32_t type, int32_t mxelfr);

struct PrincipalParts {
  double* values = nullptr;  // H columns
  double* first = nullptr;   // K
  double* second = nullptr;  // K
  double* scratch = nullptr;
  int32_t nv = 0;
};
PrincipalParts principalParts(const ResultBlock& b, PrincipalRows r);

struct PrincipalStatus {
  int32_t unconverged = 0;    // Jacobi sweeps that did not converge
  bool layerBeyond = false;   // the layer lies past the block's layers: nothing read
};
// TURNED: the strain preparation has turned the membrane's strains into global axes;
// before it they are in the stored element axes and taken as they stand.
int32_t HWCTYP(const ResultBlock& b, const PrincipalParts& p, int32_t kind, int32_t layer, PrincipalStatus& s,
               bool turned = true);

enum class PercentMeasure { Stretch, Green, Logarithmic };
void percentStrains(double* values, int32_t nv, int32_t nel, int32_t records, PercentMeasure m);
void POSSK4(double* values, int32_t nv, int32_t nel, int32_t records);
bool HWSPEI(const double* values, int32_t nv, const int32_t* flags, int32_t flagRows, int32_t nel, int32_t records,
            double* out, int32_t nakel, int32_t columns, int32_t first, int32_t type);

int32_t vectorPoints(int32_t type, int32_t n);
void POSVK4(double* vectors, int32_t nv, const double* values, const double* first, const double* second,
            int32_t n, int32_t type, int32_t nel);
void POSVKU(double* out, int32_t nakel, int32_t offset, const double* vectors, int32_t nv, const int32_t* flags,
            int32_t flagRows, int32_t nel, int32_t m, int32_t first, int32_t type, int32_t columns);

void POSHWC(int32_t kind, int32_t layer, int32_t columns, bool vector, bool logarithmic, int32_t* marks);
// The once-per-run warning of a layer beyond the layers, armed again (tests).
void rearmPrincipalWarnings();

}  // namespace kovran
