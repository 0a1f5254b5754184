// Test support: blocks of four-node shells (IQSHL1) with their own storage, sheet
// geometries and an elastic stand-in for the shell's material laws.
//
//   ShellBlock      one vector block (LD rows, NB elements) of every array ELMIQ4,
//                   ELMRQ4 and ELMAQ4 take; ref / cur set face node k's coordinates;
//                   call() hands it on; init() runs ELMIQ4 mode 2 and copies the
//                   reference to cur; matrix(MXELFR) sizes EVRKK (LENELM = MXELFR^2)
//   setCorner       element e's corner n from its mid-surface point r and fibre d (cur
//                   or ref): nodes n and n + 4 at r -+ d t/2
//   convexQuad      a random convex quadrilateral, counter-clockwise in corner order
//   rotation        the matrix of a rotation by ANGLE about the axis A (normalised)
//   elasticStandIn  S = lambda tr(E) I + 2 mu E of E = (C - I)/2, components 11, 22, 33,
//                   12; no history change (the interface of the shell's laws)
//   unknowns/place  element e's 24 mid-surface unknowns: r_n in 3(n - 1) + c - 1, fibres
//                   d_n in 12 + 3(n - 1) + c - 1 (0-based), from and to cur
//   eigenvalues     of a symmetric N x N matrix (cyclic Jacobi), unsorted
//   FlatSheet, gridSheet, sheetBody  flat sheets and their body files (support/sheet_body.h)
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "Element/common/shape_tables.h"
#include "Element/shell4/shell4_element.h"
#include "Element/shell4/shell4_layout.h"
#include "startup/variable_blocks.h"
#include "support/data_base.h"
#include "support/sheet_body.h"

namespace kovran::test {

// A data base with the array blocks and the four-node shell's shape tables.
inline void shellDataBase() {
  DataBaseSetup s;
  s.arrayBlocks = true;
  startupDataBase(s);
  fourNodeShellTables();
}

struct ShellBlock {
  int32_t ld, nb, nlage, mxelfr = 24, simpson = 0, model, nph;
  std::vector<double> xe, u, re, wk, se, sd, out, vol, ke;
  std::vector<double> mst14 = std::vector<double>(20, 0.0), mzste = std::vector<double>(30, 0.0);
  std::vector<int32_t> iw, gr = std::vector<int32_t>(21, 0);
  // MODEL 2 keeps ten history values per point, model 1 six.
  ShellBlock(int32_t ldIn, int32_t nbIn, int32_t nlageIn = 5, int32_t rule = 0, int32_t modelIn = 1)
      : ld(ldIn), nb(nbIn), nlage(nlageIn), simpson(rule), model(modelIn), nph(modelIn == 2 ? 10 : 6),
        xe(size_t(ld) * 24), u(size_t(ld) * 24),
        re(size_t(ld) * 24), wk(size_t(ld) * 770), out(size_t(std::max(nb, 1)) * 34), vol(size_t(nb) + 4, -1.0),
        iw(size_t(ld) * 2) {
    gr[2] = 4;       // points per layer
    gr[3] = nph;     // history values
    gr[4] = 4;       // stress components
    gr[12] = nlage;  // layers
    gr[13] = 34;     // output values
    gr[15] = simpson;
    se.assign(size_t(nb) * stateLength(), 0.0);
    sd.assign(se.size(), 0.0);
    matrix(24);
  }
  void matrix(int32_t mxelfrIn) {
    mxelfr = mxelfrIn;
    ke.assign(size_t(ld) * lenelm(), 0.0);
  }
  int32_t lenelm() const { return mxelfr * mxelfr; }
  // Entry (r, c) of element e's full square matrix, or position P of the packed form.
  double& stiff(int32_t e, int32_t r, int32_t c) {
    return ke[size_t(e - 1) + size_t(ld) * size_t(int64_t(c - 1) * mxelfr + r - 1)];
  }
  // Entry (r, c) of the full matrix as the stiffness phase leaves it: by rows, as the scatter reads.
  double& row(int32_t e, int32_t r, int32_t c) { return stiff(e, c, r); }
  double& packed(int32_t e, int32_t p) { return ke[size_t(e - 1) + size_t(ld) * size_t(p - 1)]; }
  int64_t npv() const { return nph + 8; }
  int64_t stateLength() const { return 4 * int64_t(nlage) * npv(); }
  double& ref(int32_t e, int32_t k, int32_t c) { return xe[size_t(e - 1) + size_t(ld) * (shell4::faceNode(k, c) - 1)]; }
  double& cur(int32_t e, int32_t k, int32_t c) { return u[size_t(e - 1) + size_t(ld) * (shell4::faceNode(k, c) - 1)]; }
  double& force(int32_t e, int32_t q) { return re[size_t(e - 1) + size_t(ld) * (q - 1)]; }
  double& output(int32_t e, int32_t c) { return out[size_t(e - 1) + size_t(nb) * (c - 1)]; }
  double& work(int32_t e, int32_t c) { return wk[size_t(e - 1) + size_t(ld) * (c - 1)]; }
  // Entry (1-based) of the record of thickness point k, in-plane point g.
  double& state(int32_t e, int32_t k, int32_t g, int32_t entry) {
    return se[size_t(shell4::pointRecord(e, k, g, stateLength(), npv()) + entry - 1)];
  }
  double& change(int32_t e, int32_t k, int32_t g, int32_t entry) {
    return sd[size_t(shell4::pointRecord(e, k, g, stateLength(), npv()) + entry - 1)];
  }
  ElementBlock call(int32_t mode = 2, InitFailure* fail = nullptr) {
    ElementBlock b;
    b.XE = xe.data(), b.U = u.data(), b.NV = ld, b.MXELFR = mxelfr, b.RE = re.data(), b.IW = iw.data();
    b.KE = ke.data(), b.LENELM = lenelm();
    b.MXIWOK = 2, b.WK = wk.data(), b.MXRWOK = 770, b.SE = se.data(), b.SD = sd.data(), b.OUT = out.data();
    b.VOL = vol.data(), b.GR = GroupRecord(gr.data()), b.IEL1 = 1, b.NEL = nb, b.MODEL = model;
    b.PARAM = model == 2 ? mzste.data() : mst14.data();
    b.NGP = 4 * nlage, b.LP = int32_t(npv()), b.IMODE = mode, b.INITFAIL = fail;
    return b;
  }
  // ELMIQ4 mode 2 (an error fails the test's expectations through *fail), cur := ref.
  InitFailure init() {
    InitFailure f;
    std::fill(se.begin(), se.end(), 0.0);
    std::fill(out.begin(), out.end(), 0.0);
    ELMIQ4(call(2, &f));
    u = xe;
    return f;
  }
};

// Corner n of element e at r with fibre d: nodes n and n + 4 at r -+ d t/2.
inline void setCorner(ShellBlock& b, bool reference, int32_t e, int32_t n, const double r[3], const double d[3],
                      double t) {
  for (int c = 1; c <= 3; ++c) {
    double& lo = reference ? b.ref(e, n, c) : b.cur(e, n, c);
    double& hi = reference ? b.ref(e, n + 4, c) : b.cur(e, n + 4, c);
    lo = r[c - 1] - d[c - 1] * t / 2.0;
    hi = r[c - 1] + d[c - 1] * t / 2.0;
  }
}

// A random convex quadrilateral near the unit square, corners in the element's order
// (+,+), (-,+), (-,-), (+,-), scaled by SIZE and shifted by (x0, y0).
inline std::array<std::array<double, 2>, 4> convexQuad(std::mt19937& rng, double size = 1.0, double x0 = 0.0,
                                                       double y0 = 0.0) {
  std::uniform_real_distribution<double> u(-0.2, 0.2);
  static constexpr double xi[4] = {1, -1, -1, 1}, eta[4] = {1, 1, -1, -1};
  std::array<std::array<double, 2>, 4> p{};
  for (int n = 0; n < 4; ++n) {
    p[size_t(n)][0] = x0 + size * (xi[n] * 0.5 + u(rng));
    p[size_t(n)][1] = y0 + size * (eta[n] * 0.5 + u(rng));
  }
  return p;
}

// A flat reference element at height z0 from a quadrilateral, thickness t.
inline void flatElement(ShellBlock& b, int32_t e, const std::array<std::array<double, 2>, 4>& q, double t,
                        double z0 = 0.0) {
  for (int n = 1; n <= 4; ++n) {
    const double r[3] = {q[size_t(n - 1)][0], q[size_t(n - 1)][1], z0}, d[3] = {0, 0, 1};
    setCorner(b, true, e, n, r, d, t);
  }
}

inline Mat3 rotation(double angle, std::array<double, 3> a) {
  const double l = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
  for (double& v : a) v /= l;
  const double c = std::cos(angle), s = std::sin(angle), k = 1 - c;
  return Mat3{{{c + a[0] * a[0] * k, a[0] * a[1] * k - a[2] * s, a[0] * a[2] * k + a[1] * s},
               {a[1] * a[0] * k + a[2] * s, c + a[1] * a[1] * k, a[1] * a[2] * k - a[0] * s},
               {a[2] * a[0] * k - a[1] * s, a[2] * a[1] * k + a[0] * s, c + a[2] * a[2] * k}}};
}

// x -> M x + a on every current face node of element e (from the reference).
inline void mapElement(ShellBlock& b, int32_t e, const Mat3& m, const std::array<double, 3>& a) {
  for (int k = 1; k <= 8; ++k) {
    const double x[3] = {b.ref(e, k, 1), b.ref(e, k, 2), b.ref(e, k, 3)};
    for (int i = 0; i < 3; ++i) b.cur(e, k, i + 1) = m[size_t(i)][0] * x[0] + m[size_t(i)][1] * x[1] + m[size_t(i)][2] * x[2] + a[size_t(i)];
  }
}

using Unknowns = std::array<double, 24>;

inline Unknowns unknowns(ShellBlock& b, int32_t e = 1) {
  Unknowns x{};
  const double t = b.output(e, shell4::kOutRefThickness.first);
  for (int n = 1; n <= 4; ++n)
    for (int c = 1; c <= 3; ++c) {
      x[size_t(shell4::triple(n, c) - 1)] = (b.cur(e, n, c) + b.cur(e, n + 4, c)) / 2;
      x[size_t(12 + shell4::triple(n, c) - 1)] = (b.cur(e, n + 4, c) - b.cur(e, n, c)) / t;
    }
  return x;
}

inline void place(ShellBlock& b, const Unknowns& x, int32_t e = 1) {
  const double t = b.output(e, shell4::kOutRefThickness.first);
  for (int n = 1; n <= 4; ++n) {
    const double r[3] = {x[size_t(3 * n - 3)], x[size_t(3 * n - 2)], x[size_t(3 * n - 1)]};
    const double d[3] = {x[size_t(12 + 3 * n - 3)], x[size_t(12 + 3 * n - 2)], x[size_t(12 + 3 * n - 1)]};
    setCorner(b, false, e, n, r, d, t);
  }
}

inline std::vector<double> eigenvalues(std::vector<double> a, int n) {
  for (int sweep = 0; sweep < 100; ++sweep) {
    double off = 0;
    for (int p = 0; p < n; ++p)
      for (int q = p + 1; q < n; ++q) off += a[size_t(p * n + q)] * a[size_t(p * n + q)];
    if (off < 1e-300) break;
    for (int p = 0; p < n; ++p)
      for (int q = p + 1; q < n; ++q) {
        const double apq = a[size_t(p * n + q)];
        if (apq == 0) continue;
        const double th = (a[size_t(q * n + q)] - a[size_t(p * n + p)]) / (2 * apq);
        const double t = (th >= 0 ? 1 : -1) / (std::fabs(th) + std::sqrt(th * th + 1));
        const double c = 1 / std::sqrt(t * t + 1), s = t * c;
        for (int k = 0; k < n; ++k) {
          const double akp = a[size_t(k * n + p)], akq = a[size_t(k * n + q)];
          a[size_t(k * n + p)] = c * akp - s * akq;
          a[size_t(k * n + q)] = s * akp + c * akq;
        }
        for (int k = 0; k < n; ++k) {
          const double apk = a[size_t(p * n + k)], aqk = a[size_t(q * n + k)];
          a[size_t(p * n + k)] = c * apk - s * aqk;
          a[size_t(q * n + k)] = s * apk + c * aqk;
        }
      }
  }
  std::vector<double> ev(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) ev[size_t(i)] = a[size_t(i * n + i)];
  return ev;
}

inline ShellLaw elasticStandIn(double E, double nu) {
  return [E, nu](const ShellLawCall& c) {
    const double lambda = nu * E / ((1 + nu) * (1 - 2 * nu)), mu = E / (2 * (1 + nu));
    for (int32_t e = 0; e < c.NB; ++e) {
      const double e11 = (c.C[e] - 1) / 2, e22 = (c.C[e + c.LD] - 1) / 2, e33 = (c.C[e + 2 * c.LD] - 1) / 2;
      const double e12 = c.C[e + 3 * c.LD] / 2, tr = e11 + e22 + e33;
      c.stress[e] = lambda * tr + 2 * mu * e11;
      c.stress[e + c.LD] = lambda * tr + 2 * mu * e22;
      c.stress[e + 2 * c.LD] = lambda * tr + 2 * mu * e33;
      c.stress[e + 3 * c.LD] = 2 * mu * e12;
    }
    return false;
  };
}


}  // namespace kovran::test

// ---- face-node triangular shells (ITSHL2, ITSHL1) -------------------------------------
//   TriangleShellBlock  one vector block (LD rows, NEL elements) of every array ELMID2
//                       takes: ref sets node n's coordinates, corner() a corner from its
//                       mid-surface point and director, init() runs ELMID2 (mode 2);
//                       matrix(LENELM) sizes the element matrices of the stiffness phase
//   deformedBlock       random flat triangles, initialised, moved by a map, random extra values
//   triangleMaterial    E 210000, nu 0.3, model 4's function flow curve, FTOL 1e-5, ETAD2 0.5
//   triangleElasticLaw  S = lambda tr(E) I + 2 mu E of E = (C - I)/2 (tensor shears), no
//                       history change: a stand-in for the residual phase's law
//   triangleBodies      deformable bodies in the data base: consecutive elements per set,
//                       with names and orthotropy directions (DEFAXI)
#include "Dafeld/data_fields.h"
#include "Element/shell3/shell3_gathers.h"
#include "Element/shell3/shell3_init.h"
#include "Element/shell3/shell3_layout.h"
#include "Element/shell3/shell3_residual.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/variable_tables.h"
#include "support/steel_law.h"

namespace kovran::test {

struct TriangleShellBlock {
  int32_t ld, nel, type, model, ngaus, nlage, lp;
  std::vector<double> xe, se, out, vol, th, mst14 = std::vector<double>(20, 0.0), mzste = std::vector<double>(30, 0.0), malu = std::vector<double>(40, 0.0);
  std::vector<int32_t> ipf, gr = std::vector<int32_t>(21, 0);
  // The residual phase's arrays: current nodal values (21 slots), state changes, forces
  // (21 per element), work (450 columns) and integer work.
  std::vector<double> u, sd, re, wk;
  std::vector<int32_t> iw;
  // The stiffness phase's element matrices, LENELM values per element (441 by default).
  int32_t lenelm = 441;
  std::vector<double> ke;
  // TYPE the code value (ITSHL1.get() or ITSHL2.get()); thickness 1 for every element.
  TriangleShellBlock(int32_t ldIn, int32_t nelIn, int32_t typeIn, int32_t modelIn = 4, int32_t ngausIn = 1,
                     int32_t nlageIn = 5)
      : ld(ldIn), nel(nelIn), type(typeIn), model(modelIn), ngaus(ngausIn), nlage(nlageIn),
        lp(triangleHistoryCount(modelIn) + 12), xe(size_t(ld) * 21), out(size_t(std::max(nel, 1)) * 8),
        vol(size_t(nel) + 4, -1.0), th(size_t(std::max(nel, 1)), 1.0), ipf(size_t(ngausIn * nlageIn), 0) {
    gr[2] = ngaus, gr[3] = lp - 12, gr[4] = 6, gr[5] = 21, gr[12] = nlage, gr[13] = 8;
    se.assign(size_t(nel) * size_t(ngaus * nlage * lp), 0.0);
    sd.assign(se.size(), 0.0), u.assign(xe.size(), 0.0), re.assign(size_t(ld) * 21, 0.0);
    wk.assign(size_t(ld) * shell3::kWorkColumns, 0.0), iw.assign(size_t(ld) * 2, 0);
    matrix(441);
  }
  void matrix(int32_t len) {
    lenelm = len;
    ke.assign(size_t(ld) * size_t(len), 0.0);
  }
  // Entry (i, j) of element e's full matrix of order n, or packed position p.
  double& full(int32_t e, int32_t i, int32_t j, int32_t n = 21) {
    return ke[size_t(e - 1) + size_t(ld) * size_t(shell3::full(i, j, n) - 1)];
  }
  double& packedAt(int32_t e, int32_t p) { return ke[size_t(e - 1) + size_t(ld) * size_t(p - 1)]; }
  // Current position of node n (component k), extra value of corner c, force q, work slot.
  double& cur(int32_t e, int32_t n, int32_t k) { return u[size_t(e - 1) + size_t(ld) * size_t(shell3::nodal(n, k) - 1)]; }
  double& extra(int32_t e, int32_t c) { return u[size_t(e - 1) + size_t(ld) * size_t(shell3::nodalExtra(c) - 1)]; }
  double& force(int32_t e, int32_t q) { return re[size_t(e - 1) + size_t(ld) * size_t(q - 1)]; }
  double& work(int32_t e, int32_t c) { return wk[size_t(e - 1) + size_t(ld) * size_t(c - 1)]; }
  double& change(int32_t e, int32_t k, int32_t p, int32_t v) {
    return sd[size_t(shell3::pointRecord(e, k, p, ngaus, nlage, lp) + v - 1)];
  }
  // Current := reference, extra values 0.
  void rest() {
    for (int32_t e = 1; e <= nel; ++e)
      for (int32_t n = 1; n <= 6; ++n)
        for (int32_t k = 1; k <= 3; ++k) cur(e, n, k) = ref(e, n, k);
  }
  int32_t points() const { return ngaus * nlage; }
  double& ref(int32_t e, int32_t n, int32_t k) { return xe[size_t(e - 1) + size_t(ld) * size_t(shell3::nodal(n, k) - 1)]; }
  double& output(int32_t e, int32_t c) { return out[size_t(e - 1) + size_t(nel) * size_t(c - 1)]; }
  // Value V (1-based) of the record of point (K, P) of element e.
  double& state(int32_t e, int32_t k, int32_t p, int32_t v) {
    return se[size_t(shell3::pointRecord(e, k, p, ngaus, nlage, lp) + v - 1)];
  }
  // Corner c of element e at r with director d: nodes c and c + 3 at r -+ d t/2.
  void corner(int32_t e, int32_t c, const std::array<double, 3>& r, const std::array<double, 3>& d, double t) {
    for (int k = 1; k <= 3; ++k) {
      ref(e, c, k) = r[size_t(k - 1)] - d[size_t(k - 1)] * t / 2.0;
      ref(e, c + 3, k) = r[size_t(k - 1)] + d[size_t(k - 1)] * t / 2.0;
    }
  }
  // A flat element: mid-surface corners (x, y, z0), faces at z0 -+ t/2, ElemThickness t.
  void flat(int32_t e, const std::array<std::array<double, 2>, 3>& p, double t, double z0 = 0.0) {
    for (int c = 1; c <= 3; ++c) corner(e, c, {p[size_t(c - 1)][0], p[size_t(c - 1)][1], z0}, {0, 0, 1}, t);
    th[size_t(e - 1)] = t;
  }
  ElementBlock call(int32_t mode = 2, InitFailure* fail = nullptr) {
    ElementBlock b;
    b.XE = xe.data(), b.NV = ld, b.SE = se.data(), b.OUT = out.data(), b.VOL = vol.data(), b.TH = th.data();
    b.IPF = ipf.data(), b.GR = GroupRecord(gr.data()), b.IEL1 = 1, b.NEL = nel, b.MODEL = model;
    b.PARAM = model == 3 ? malu.data() : model == 2 ? mzste.data() : model == 1 ? mst14.data() : nullptr, b.NGP = points(), b.LP = lp, b.IMODE = mode, b.INITFAIL = fail;
    b.U = u.data(), b.SD = sd.data(), b.RE = re.data(), b.MXELFR = 21, b.WK = wk.data();
    b.MXRWOK = shell3::kWorkColumns, b.IW = iw.data(), b.MXIWOK = 2;
    b.KE = ke.data(), b.LENELM = lenelm;
    return b;
  }
  InitFailure init(int32_t mode = 2) {
    InitFailure f;
    ELMID2(call(mode, &f), type);
    return f;
  }
};

// The matrices MATRIX(model) of models 1 and 2 against model 4's (to 1e-10 of its
// largest entry): at the initial state each law is Hooke's.
inline void expectKinematicModelsAsModel4(const std::function<std::vector<double>(int32_t)>& matrix) {
  const std::vector<double> k4 = matrix(4);
  double big = 0.0;
  for (double x : k4) big = std::fmax(big, std::fabs(x));
  ASSERT_GT(big, 0.0);
  for (int32_t model : {1, 2}) {
    const std::vector<double> k = matrix(model);
    ASSERT_EQ(k.size(), k4.size());
    for (size_t i = 0; i < k.size(); ++i) EXPECT_NEAR(k[i], k4[i], 1e-10 * big) << model << " " << i;
  }
}

struct TriangleBody {
  std::string name;
  int32_t elements;
  std::array<double, 3> axis{1.0, 0.0, 0.0};
};

// The bodies hold elements 1, 2, ... in order (input order = internal order).
inline void triangleBodies(const std::vector<TriangleBody>& bodies) {
  const arrays::TextArray setnam{arrays::arrayAt("SETINFO:SETNAM")};
  const arrays::IntArray topolo{arrays::arrayAt("SETINFO:TOPOLO")};
  const arrays::RealArray defaxi{arrays::arrayAt("SETINFO:DEFAXI")};
  int32_t first = 1;
  for (size_t i = 0; i < bodies.size(); ++i) {
    const int32_t s = int32_t(i) + 1;
    setnam.set(s, bodies[i].name);
    topolo(s, 3) = first, topolo(s, 4) = bodies[i].elements;
    for (int k = 1; k <= 3; ++k) defaxi.set(s, k, bodies[i].axis[size_t(k - 1)]);
    first += bodies[i].elements;
  }
  vars::intVar("SETINFO:NAKSET").set(int32_t(bodies.size()));
  IDAFL(0, ifld::TrimI105, first - 1, 2);
  for (int32_t e = 1; e < first; ++e) intField(ifld::TrimI105)(e, 1) = e, intField(ifld::TrimI105)(e, 2) = e;
}

inline TriangleLaw triangleElasticLaw() {
  return [](const TriangleLawCall& c) {
    const double lambda = c.nu * c.E / ((1 + c.nu) * (1 - 2 * c.nu)), mu = c.E / (2 * (1 + c.nu));
    for (int32_t e = 0; e < c.nel; ++e) {
      double E[6];
      for (int k = 0; k < 6; ++k) E[k] = 0.5 * c.rcg[e + k * c.nblk];
      const double tr = E[0] + E[1] + E[2];
      for (int k = 0; k < 6; ++k) c.stress[e + k * c.nblk] = (k < 3 ? lambda * tr : 0.0) + 2 * mu * E[k];
    }
    return false;
  };
}

inline void triangleMaterial() {
  steelLaw();
  vars::realVar("ELEMTYP:ETAD2") = 0.5;
}

// A block of N flat random triangles (thickness per element), initialised, with a current
// configuration MAP(x) of the reference and random extra values of size ETA.
template <class Map>
void deformedBlock(TriangleShellBlock& b, uint32_t seed, Map map, double eta = 0.0) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-0.2, 0.2);
  for (int32_t e = 1; e <= b.nel; ++e)
    b.flat(e, {{{u(rng), u(rng)}, {1 + u(rng), u(rng)}, {u(rng), 1 + u(rng)}}}, 0.05 + 0.01 * (e % 4), u(rng));
  EXPECT_FALSE(b.init().failed());
  for (int32_t e = 1; e <= b.nel; ++e) {
    for (int32_t n = 1; n <= 6; ++n) {
      const std::array<double, 3> x = map({b.ref(e, n, 1), b.ref(e, n, 2), b.ref(e, n, 3)});
      for (int k = 1; k <= 3; ++k) b.cur(e, n, k) = x[size_t(k - 1)];
    }
    for (int c = 1; c <= 3; ++c) b.extra(e, c) = eta * u(rng);
  }
}

}  // namespace kovran::test
