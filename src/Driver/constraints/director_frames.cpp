// Frames of the bending-membrane coupling (BMRBKO, BMRBNK).
#include "Driver/constraints/director_frames.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "datamanagement/fortran_format.h"
#include "datamanagement/record_io.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/machzahl.h"
#include "datamanagement/variables/membran.h"
#include "datamanagement/variables/werkzeug.h"

namespace kovran {

using namespace kovran::var;

namespace {

struct V3 {
  double x[3];
  double operator[](int k) const { return x[k]; }
};

double dot(const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
V3 cross(const V3& a, const V3& b) {
  return {{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}};
}
V3 scaled(const V3& a, double s) { return {{a[0] * s, a[1] * s, a[2] * s}}; }
V3 plus(const V3& a, const V3& b) { return {{a[0] + b[0], a[1] + b[1], a[2] + b[2]}}; }

// unit(a x b); when that has no length, a unit vector normal to B.
V3 unitCross(const V3& a, const V3& b) {
  V3 c = cross(a, b);
  double l = std::sqrt(dot(c, c));
  if (!(l > 0)) {
    // The axis least along B gives a normal of B.
    int k = 0;
    for (int m = 1; m < 3; ++m)
      if (std::fabs(b[m]) < std::fabs(b[k])) k = m;
    V3 e{{0, 0, 0}};
    e.x[k] = 1;
    c = cross(b, e);
    l = std::sqrt(dot(c, c));
  }
  return scaled(c, 1.0 / l);
}

// The second and third rows from the normal angles of Q (the rule of the nodal normals).
void anglesFrame(const V3& q, V3& e2, V3& e3) {
  double a, b;
  if (std::fabs(q[1]) < 0.0175 && std::fabs(q[2]) < 0.0175) {
    a = 0.0;
    b = q[0] > 0.0 ? PI.get() / 2 : -PI.get() / 2;
  } else {
    a = std::atan2(-q[1], q[2]);
    b = std::asin(std::clamp(q[0], -1.0, 1.0));
  }
  e2 = {{std::cos(b), std::sin(a) * std::sin(b), -std::cos(a) * std::sin(b)}};
  e3 = {{0.0, std::cos(a), std::sin(a)}};
}

void frames(const DirectorFrameArrays& A, bool contact) {
  int32_t messages = 0;
  const double thetaContact = BMDWKO.get(), thetaFree = BMDWRB.get();
  const bool holders = IFKB.get() > 0;
  for (int32_t i = 1; i <= A.nakkn; ++i) {
    const double a = A.angles[i - 1], b = A.angles[int64_t(A.lda) + i - 1];
    const V3 d1{{std::sin(b), -std::sin(a) * std::cos(b), std::cos(a) * std::cos(b)}};
    const V3 d2{{std::cos(b), std::sin(a) * std::sin(b), -std::cos(a) * std::sin(b)}};
    const V3 d3{{0.0, std::cos(a), std::sin(a)}};
    const bool onPatch = contact && A.contactFaces && A.contactFaces[i - 1] != 0;
    const bool held = contact && holders && A.hold && A.hold[i - 1] > 0;
    const bool touched = onPatch || held;
    const double theta = touched ? thetaContact : thetaFree;
    const double c = std::cos(theta), s = std::sin(theta);
    A.flags[i - 1] = 1;
    const int32_t st = A.dofStart[i - 1];
    int32_t* eq = A.eqn + st;
    const int32_t* bc = A.i18 + st;
    double* p = A.d13 + st;
    double* r = A.r185 + st;
    int32_t* full = A.i184 + st;
    const int32_t f[3] = {touched ? eq[0] : bc[0], touched ? eq[1] : bc[1], touched ? eq[2] : bc[2]};
    const int32_t m = f[0] + f[1] + f[2];
    if (contact && !onPatch && (held || !holders) && ITEIK.get() == 1 && BMSWCH.get())
      for (int k = 0; k < 3; ++k)
        if (bc[k] == 0) p[k] -= A.incr[st + k];
    if (m < 0 || m > 3) continue;
    V3 row[3];
    for (int k = 0; k < 3; ++k)
      for (int j = 0; j < 3; ++j) row[k].x[j] = A.frames[int64_t(3 * k + j) * A.ldf + (i - 1)];
    // Constrained directions in axis order.
    V3 q[2];
    double pq[2] = {0, 0};
    int nq = 0;
    for (int k = 0; k < 3 && nq < 2; ++k)
      if (f[k] == 0) q[nq] = row[k], pq[nq++] = p[k];
    V3 out[3];
    double nd[3] = {0, 0, 0}, nr[3] = {0, 0, 0};
    int32_t ne[3] = {0, 0, 0}, nf[3] = {0, 0, 0};
    int raised = 0;  // 1: from 1 to 2, 2: from 2 to 3
    if (m == 0) {
      const V3 g = plus(plus(scaled(row[0], p[0]), scaled(row[1], p[1])), scaled(row[2], p[2]));
      out[0] = d1, out[1] = d2, out[2] = d3;
      nd[0] = dot(d1, g), nr[1] = dot(d2, g), nr[2] = dot(d3, g);
    } else if (m == 3) {
      out[0] = d1, out[1] = d2, out[2] = d3;
      ne[0] = 1, nf[0] = nf[1] = nf[2] = 1;
    } else if (m == 2) {
      const double t = std::fabs(dot(d1, q[0]));
      if (t > c) {
        out[0] = q[0];
        anglesFrame(q[0], out[1], out[2]);
        nd[0] = pq[0], nf[1] = nf[2] = 1;
      } else if (t >= s) {
        const V3 u = unitCross(d1, q[0]), v = cross(u, d1);
        out[0] = d1, out[1] = v, out[2] = u;
        nd[0] = dot(d1, q[0]) * pq[0], nr[1] = pq[0] * dot(v, q[0]), nf[2] = 1;
        raised = 1;
      } else {
        const V3 u = unitCross(d1, q[0]);
        out[0] = cross(q[0], u), out[1] = q[0], out[2] = u;
        nr[1] = pq[0], ne[0] = 1, nf[0] = nf[2] = 1;
      }
    } else {  // m == 1
      const V3 w = cross(q[0], q[1]);
      const double sd = dot(d1, w), t1 = std::fabs(dot(d1, q[0])), t2 = std::fabs(dot(d1, q[1]));
      const V3 g = plus(scaled(q[0], pq[0]), scaled(q[1], pq[1]));
      if (t1 > c && t1 > t2) {
        out[0] = q[0], out[1] = q[1], out[2] = w;
        nd[0] = pq[0], nr[1] = pq[1], nf[2] = 1;
      } else if (t2 > c && t2 > t1) {
        out[0] = q[1], out[1] = q[0], out[2] = cross(q[1], q[0]);
        nd[0] = pq[1], nr[1] = pq[0], nf[2] = 1;
      } else if (t1 < s && t2 < s) {
        out[0] = w;
        if (sd >= 0)
          out[1] = q[0], out[2] = q[1], nr[1] = pq[0], nr[2] = pq[1];
        else
          out[1] = q[1], out[2] = q[0], nr[1] = pq[1], nr[2] = pq[0];
        ne[0] = 1, nf[0] = 1;
      } else if (std::fabs(sd) >= s) {
        const V3 u = unitCross(d1, q[0]), v = cross(u, d1);
        out[0] = d1, out[1] = v, out[2] = u;
        nd[0] = dot(d1, g), nr[1] = dot(v, g), nr[2] = dot(u, g);
        raised = 2;
      } else {
        const V3 v = unitCross(d1, w), x = cross(w, v);
        out[0] = x, out[1] = w, out[2] = v;
        nd[0] = dot(x, g), nr[2] = dot(v, g), nf[1] = 1;
      }
    }
    for (int k = 0; k < 3; ++k) {
      for (int j = 0; j < 3; ++j) A.frames[int64_t(3 * k + j) * A.ldf + (i - 1)] = out[k][j];
      p[k] = nd[k], r[k] = nr[k], eq[k] = ne[k], full[k] = nf[k];
    }
    if (raised) {
      if (messages++ == 0) rio::writeLine(kListing, "");
      rio::writeLine(kListing, "");
      rio::writeLine(kListing, " FUER KNOTEN " + fmt::I(A.numMapB ? A.numMapB[i - 1] : i, 8) +
                                   " WURDE DIE ANZAHL DER RANDBEDINGUNGEN VON" +
                                   (raised == 1 ? " 1 AUF 2 ERHOEHT." : " 2 AUF 3 ERHOEHT."));
    }
  }
  BMARFB.set(true);
}

}  // namespace

void BMRBKO(const DirectorFrameArrays& a) { frames(a, true); }
void BMRBNK(const DirectorFrameArrays& a) { frames(a, false); }

}  // namespace kovran
