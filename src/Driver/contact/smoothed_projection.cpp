// Distance of a point from one smoothed tool patch.
#include "Driver/contact/smoothed_projection.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "datamanagement/numeric_helpers.h"
#include "messages/error_catalogue.h"

namespace kovran::contact {

using namespace kovran::tools;

void noSmoothingFields(std::string_view routine) {
  errorStop(41, routine, "smoothed contact without the smoothing fields of the tool patches");
}

namespace {

double centreDrop(const CurvedTriangle& t, const double g[3]) {
  const double h = (g[0] - t.p[0][0]) * t.normal[0] + (g[1] - t.p[0][1]) * t.normal[1] +
                   (g[2] - t.p[0][2]) * t.normal[2];
  return 2 * std::abs(h);
}

}  // namespace

void triangleFilter(const PatchSurfaceFields& f, int32_t patch, TriangleFilter& out, TriangleSetup& s) {
  for (int c = 0; c < 4; ++c) out.plane[c] = f.planes[c * f.ldPlanes + patch - 1];
  out.drop = -1.0;
  s.key = 0;
  s.patch = 0;
  if (isPairPatch(f, patch)) return;
  CurvedTriangle& t = s.t;
  DREKOO(f, patch, t);
  s.patch = -patch;
  triangleCentre(t, s.m12, s.m23, s.m13, s.g);
  bool zero = false;
  RPQTRI(t, s.mid, &zero);
  if (!zero) centreNormal(s.mid, s.ng, &zero);
  if (!zero) s.patch = patch;
  for (int j = 0; j < 3; ++j)
    if (!inexptSide(t, j, out.side[j])) return;
  for (int j = 0; j < 3; ++j)
    for (int c = 0; c < 3; ++c) out.p[j][c] = t.p[j][c];
  out.drop = centreDrop(t, s.g);
}

bool sameTriangle(const PatchSurfaceFields& f, int32_t patch, const TriangleFilter& filter, const TriangleSetup& s) {
  for (int c = 0; c < 4; ++c)
    if (std::memcmp(&filter.plane[c], &f.planes[c * f.ldPlanes + patch - 1], sizeof(double)) != 0) return false;
  if (isPairPatch(f, patch)) return s.patch == 0;
  if (std::abs(s.patch) != patch) return false;
  CurvedTriangle t;
  DREKOO(f, patch, t);
  return std::memcmp(&t, &s.t, sizeof t) == 0;
}

namespace {

void fmtran(const PatchSurfaceFields& f, int32_t ncontp, double eps3, int32_t patch, const double x[3],
            double& sdist, double& limit, double frame[9], int32_t mode, int32_t& iterations,
            TriangleSetup* setup, uint64_t key, const TriangleSetup* kept) {
  iterations = 0;
  const double tol = mode == -2 ? -eps3 : 0.0;
  if (mode > 0)
    for (int k = 0; k < 9; ++k) frame[k] = 0.0;
  const bool pair = isPairPatch(f, patch);
  if (kept && !pair && std::abs(kept->patch) != patch) kept = nullptr;
  const bool complete = mode == 0 && kept && !pair && kept->patch == patch;
  const bool reuse = mode == 0 && setup && key != 0 && !pair && !complete;
  const bool held = complete || (reuse && setup->key == key && setup->patch == patch);
  TriangleSetup local;
  TriangleSetup& w = reuse ? *setup : local;  // formed here when not held
  const TriangleSetup& s = complete ? *kept : w;
  if (reuse && !held) w.patch = 0;  // not kept while it is formed
  const CurvedTriangle& t = s.t;
  if (!held) {
    if (kept && !pair)
      w.t = kept->t;
    else
      DREKOO(f, patch, w.t);
  }
  if (mode != -9 && mode != 0) {
    double measure;
    bool outside;
    INEXPT(x, t, measure, outside, tol);
    if (outside) {
      if (mode == -2) frame[0] = 0.0;
      return;
    }
  }
  HermiteQuad q;
  double xi = 0.5, eta = 0.5;
  if (pair) {
    PATKOO(f, patch, q);
    double measure = 0.0;
    bool outside;
    INEXPQ(x, q, xi, eta, measure, outside);
  } else {
    const double *m12 = s.m12, *m23 = s.m23, *m13 = s.m13, *g = s.g, *ng = s.ng;
    const MidEdge* mid = s.mid;
    if (!held) triangleCentre(t, w.m12, w.m23, w.m13, w.g);
    if (mode == -2) {
      sdist -= centreDrop(t, g);
      return;
    }
    if (!held) {
      RPQTRI(t, w.mid);
      centreNormal(w.mid, w.ng);
      if (reuse) w.key = key, w.patch = patch;
    }
    int32_t chosen = 0;
    double best = -1e20, bxi = 0.5, beta = 0.5;
    HermiteQuad part;
    for (int32_t k = 1; k <= 3; ++k) {
      subPatch(t, mid, m12, m23, m13, g, ng, k, part);
      double a = 0.5, b = 0.5, measure = 0.0;
      bool outside;
      INEXPQ(x, part, a, b, measure, outside);
      if (!outside) {
        chosen = k, q = part, xi = a, eta = b;
        break;
      }
      if (mode == -9 && measure > best) best = measure, chosen = -k, q = part, bxi = a, beta = b;
    }
    if (chosen == 0) return;
    if (chosen < 0) xi = bxi, eta = beta;
  }
  double foot[3], n[3], t1[3];
  PRJVIE(x, q, xi, eta, foot, n, t1, sdist, limit, frame, ncontp, iterations, mode);
  if (mode > 0) {
    VECNRC(t1, 3, "FMTRAN");
    double t2[3] = {n[1] * t1[2] - n[2] * t1[1], n[2] * t1[0] - n[0] * t1[2], n[0] * t1[1] - n[1] * t1[0]};
    VECNRC(t2, 3, "FMTRAN");
    for (int c = 0; c < 3; ++c) frame[c] = n[c], frame[3 + c] = t1[c], frame[6 + c] = t2[c];
  }
}

}  // namespace

void FMTRAN(const PatchSurfaceFields& f, int32_t ncontp, double eps3, int32_t node, int32_t patch,
            const double x[3], double& sdist, double& limit, double frame[9], int32_t mode) {
  int32_t iterations;
  FMTRAN(f, ncontp, eps3, node, patch, x, sdist, limit, frame, mode, iterations);
}

void FMTRAN(const PatchSurfaceFields& f, int32_t ncontp, double eps3, int32_t node, int32_t patch,
            const double x[3], double& sdist, double& limit, double frame[9], int32_t mode,
            int32_t& iterations) {
  (void)node;
  fmtran(f, ncontp, eps3, patch, x, sdist, limit, frame, mode, iterations, nullptr, 0, nullptr);
}

void FMTRAN(const PatchSurfaceFields& f, int32_t ncontp, double eps3, int32_t node, int32_t patch,
            const double x[3], double& sdist, double& limit, double frame[9], int32_t mode,
            TriangleSetup& setup, uint64_t key, const TriangleSetup* kept) {
  (void)node;
  int32_t iterations;
  fmtran(f, ncontp, eps3, patch, x, sdist, limit, frame, mode, iterations, &setup, key, kept);
}

}  // namespace kovran::contact
