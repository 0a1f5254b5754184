// Services of the contact between deformable bodies: the geometry of a contact pair and
// the relations, penalty and friction forces of all pairs.
//   HOLKNO  EQ := the node's three equations (1-based); P1 := X + R, P2 := P1 + D at them;
//           P3 := T when FLAG, else D
//   NORZEI  ROW := (v, -w1 v, -w2 v, -w3 v, -w4 v), cut to C = 9, 12 or 15 entries
//   GKL2E   weights of S on the edge P1-P2 after projecting S onto the plane through P1
//           with normal N: W1 = 1 - d1/(d1 + d2), W2 = 1 - d2/(d1 + d2)
//   GKL3E   area coordinates of the projection of S onto the triangle P1 P2 P3 (from
//           the sizes of the partial areas, never negative)
//   GKL4E   bilinear coordinates of the projection of S onto the quadrilateral P1 .. P4
//           in closed form; false when the quadrilateral gives no coordinates
//   GKL4EP  the same for corners given in the plane, order (-1,-1), (1,-1), (-1,1), (1,1)
//   PENFKT  penalty law of the deformable contact: MODE 1 the force, 2 its slope over the
//           gap, scaled by SCALE (PEFUN1 slope beyond the transition, PEFUN2 at zero gap
//           and for open gaps, PEFUN3 width of the quadratic transition when above
//           EPSDS^2); continuous in value and slope; other modes 0
//   contactPair  slave J with its face NodeI72(J): nodes, equations, positions A (start
//           of increment), B (current), C (increment), unit normal from A (diagonals of
//           a quadrilateral), weights of A(slave); error 114 from NAME on a face whose
//           normal is shorter than EPSDS or that gives no weights
//   SETLM   MKDEF 1: NodeR77(c) := WICHLM r.du - lambda/DIAGLM of pair c, FieldR76(NSG + c)
//           -= NodeR77(c) + WICHLM g0, FieldR76 at the row's unknowns -= WICHLM r lambda
//           (0 at unknowns with DofEqnNo 0); NDEGLM := the largest row
//   SETREI  MKDEF 1 with friction: DofR73 := the regularised Coulomb forces with
//           N = min(WICHLM lambda, 0, -NAKLOS); NDEGLM := the largest row
//   SETDEF  MKDEF 2: DofR70 := penalty forces PENFKT(DofR9, g) n with the current gap g
//           (NodeR71), DofR73 := friction with N = min(p, -NAKLOS)
// Friction (REITYP > 0): mu from CREID of the slave's body (REITAU 1), NodeR86 (REITAU 2),
// 0 otherwise; F = mu |N| 2 atan(|v|/vref)/(pi |v|) against the tangential velocity v of
// the increment over DZEIT; none while DZEIT <= 0 or |v| <= EPSDS.
// Serial; pairs in increasing slave order, c counting them from 1.
#pragma once

#include <cstdint>

namespace kovran {

void HOLKNO(const double* x, int32_t rows, const int32_t* start, const double* d, const double* r,
            const double* t, double p1[3], double p2[3], double p3[3], int32_t eq[3], int32_t node,
            bool flag);
void NORZEI(const double v[3], const double w[4], int32_t c, double* row);
void GKL2E(double w[4], const double n[3], const double s[3], const double p1[3], const double p2[3]);
void GKL3E(double w[4], const double n[3], const double s[3], const double p1[3], const double p2[3],
           const double p3[3]);
bool GKL4E(double w[4], const double n[3], const double s[3], const double p1[3], const double p2[3],
           const double p3[3], const double p4[3]);
bool GKL4EP(const double x[4], const double y[4], double px, double py, double w[4]);
double PENFKT(double scale, double gap, int32_t mode);

// Slave and face nodes of one contact pair (index 0 the slave).
struct ContactPair {
  int32_t face = 0, c = 0, nodes = 0;
  int32_t node[5] = {};
  int32_t eq[15] = {};
  double P[5][3] = {}, Q[5][3] = {}, D[5][3] = {};  // A, B, C of each node
  double n[3] = {}, w[4] = {};
};
bool contactPair(int32_t j, const char* name, ContactPair& k);
// The pair's gap n . (Q0 - sum of w(i) Q(i)) over its face nodes.
double pairGap(const ContactPair& k);
// The pair's first unit tangent: along the face's first edge in 2D (c 9), else normal to
// its diagonal and the normal; false when it has no length.
bool pairTangent(const ContactPair& k, double t1[3]);

void SETLM();
void SETREI();
void SETDEF();

}  // namespace kovran
