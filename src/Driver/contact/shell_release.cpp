// Release of doubly fixed shell nodes.
#include "Driver/contact/shell_release.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/contact/contact_listing.h"
#include "Driver/contact/tool_projection.h"
#include "Driver/contact/tool_status_loop.h"
#include "Model/element_group.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/numeric_helpers.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/machzahl.h"

namespace kovran::contact {

using namespace kovran::var;

namespace {

constexpr int32_t kShellFaceDistance = 10;  // temporary real field
constexpr int32_t kShellNodeMark = 10;      // temporary integer field

void release(int32_t* faces, int32_t ldf, int32_t n) {
  faces[n - 1] = faces[int64_t(ldf) + n - 1];
  faces[int64_t(ldf) + n - 1] = 0;
}

std::string nodeHead(int32_t n) {
  const detail::EventNames e = detail::nodeName(n);
  return " " + e.body + " KNOTEN " + fmt::I(e.user, 8);
}

void listShellRelease(int32_t n) {
  listing("");
  listing(nodeHead(n) + " WIRD GELOEST, DA GLEICHZEITIG DIE OBER- UND");
  listing(" UNTERSEITE EINES SCHALENELEMENTES GEFESSELT WURDEN.");
}

void listLinkRelease(int32_t n, int32_t partner) {
  const detail::EventNames p = detail::nodeName(partner);
  listing("");
  listing(nodeHead(n) + " WIRD GELOEST, DA GLEICHZEITIG VON " + p.body);
  listing(" DER VERKNUEPFTE KNOTEN " + fmt::I(p.user, 8) + " GEFESSELT WURDE.");
}

void position(const ShellReleaseFields& f, int32_t n, double x[3]) {
  const int32_t k = f.start[n - 1];
  for (int c = 0; c < 3; ++c) x[c] = f.coords[int64_t(c) * f.ldc + n - 1] + f.incr[k + c] + f.r36[k + c];
}

// The position shifted by the node's distance along its patch normal when fixed.
void shifted(const ShellReleaseFields& f, const double* dist, int32_t n, const double x[3], double s[3]) {
  const int32_t p = f.faces[n - 1];
  for (int c = 0; c < 3; ++c) s[c] = x[c];
  if (p == 0) return;
  for (int c = 0; c < 3; ++c) s[c] += dist[n - 1] * f.planes[int64_t(c) * f.ldp + p - 1];
}

double length3(const double a[3], const double b[3]) {
  const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

// Corner K of triangular shell E: the shift changes its thickness by more than 20 % or
// turns the shell over.
bool squeezed(const ShellReleaseFields& f, const double* dist, int32_t e, int32_t k) {
  double x[3][2][3], s[3][2][3];
  for (int j = 0; j < 3; ++j)
    for (int face = 0; face < 2; ++face) {
      const int32_t n = f.elemNodes[int64_t(j + 3 * face) * f.lde + e - 1];
      position(f, n, x[j][face]);
      shifted(f, dist, n, x[j][face], s[j][face]);
    }
  const double t = f.thickness[e - 1];
  double m[3][3], d[3][3];
  for (int j = 0; j < 3; ++j)
    for (int c = 0; c < 3; ++c)
      m[j][c] = (s[j][0][c] + s[j][1][c]) / 2, d[j][c] = (s[j][1][c] - s[j][0][c]) / t;
  const double l0 = length3(x[k - 1][1], x[k - 1][0]), l1 = length3(s[k - 1][1], s[k - 1][0]);
  if (!(std::abs(l1 - l0) <= 0.2 * l0)) return true;
  const double a[3] = {m[1][0] - m[0][0], m[1][1] - m[0][1], m[1][2] - m[0][2]};
  const double b[3] = {m[2][0] - m[0][0], m[2][1] - m[0][1], m[2][2] - m[0][2]};
  double nrm[3];
  KREUZP(a, b, nrm);
  VECNRM(nrm, 3);
  for (int j = 0; j < 3; ++j)
    if (d[j][0] * nrm[0] + d[j][1] * nrm[1] + d[j][2] * nrm[2] < 0.0) return true;
  return false;
}

}  // namespace

void LOESHL(const ShellReleaseFields& f, std::span<const ShellBlock> blocks, const double* dist,
            int32_t* mark, int32_t& count) {
  std::fill(mark, mark + std::max(f.nakkn, 0), 0);
  count = 0;
  for (const ShellBlock& b : blocks) {
    const bool quad = b.type == f.quadShell;
    const bool tri =
        !quad && (b.type == f.triShells[0] || b.type == f.triShells[1] || b.type == f.triShells[2]);
    if (!quad && !tri) continue;
    const int32_t corners = quad ? 4 : 3;
    for (int32_t e = b.first; e < b.first + b.count; ++e)
      for (int32_t k = 1; k <= corners; ++k) {
        const int32_t a = f.elemNodes[int64_t(k - 1) * f.lde + e - 1];
        const int32_t u = f.elemNodes[int64_t(k - 1 + corners) * f.lde + e - 1];
        mark[a - 1] = mark[u - 1] = b.type;
        count += 2;
        const int32_t pa = f.faces[a - 1], pu = f.faces[u - 1];
        if (pa == 0 || pu == 0 || f.patchSet[pa - 1] != f.patchSet[pu - 1]) continue;
        if (tri && !squeezed(f, dist, e, k)) continue;
        const int32_t n = dist[a - 1] > dist[u - 1] ? a : u;
        release(f.faces, f.ldf, n);
        if (f.imelde >= 3) listShellRelease(n);
      }
  }
}

void LOEVER(const int32_t* links, int32_t ldl, int32_t* faces, int32_t ldf, const double* dist,
            const int32_t* mark, int32_t nakkn, int32_t nverbe, double eps2, int32_t imelde) {
  (void)nakkn;
  auto col = [&](int32_t i, int32_t c) { return links[int64_t(c - 1) * ldl + i - 1]; };
  auto fixed = [&](int32_t n) { return n > 0 && faces[n - 1] != 0; };
  for (int32_t i = 1; i <= nverbe; ++i) {
    const int32_t a = col(i, 1), b = col(i, 2), c = col(i, 3);
    if (a == 0) continue;
    if (c == 0) {
      if (!fixed(a) || !fixed(b) || mark[a - 1] == 0 || mark[b - 1] == 0) continue;
      if (!(std::abs(dist[a - 1] - dist[b - 1]) > eps2)) continue;
      const int32_t n = dist[a - 1] > dist[b - 1] ? a : b;
      release(faces, ldf, n);
      if (imelde >= 3) listLinkRelease(n, n == a ? b : a);
    } else if (col(i, 4) == 0) {
      if (!fixed(a) || !(fixed(b) || fixed(c)) || mark[a - 1] == 0 || mark[b - 1] == 0) continue;
      // The partner is a fixed one of b and c: the farther when both are.
      const int32_t partner = fixed(b) && fixed(c) ? (dist[c - 1] > dist[b - 1] ? c : b) : fixed(b) ? b : c;
      release(faces, ldf, a);
      if (imelde >= 3) listLinkRelease(a, partner);
    }
  }
}

void LOEDOP() {
  TraceScope trace("LOEDOP");
  // Only shell corners are released (the links only after one is): a blank without shells
  // needs neither the scratch fields nor the projection of every node.
  std::vector<ShellBlock> blocks;
  bool shells = false;
  const int32_t shellTypes[4] = {IQSHL1.get(), ITSHL1.get(), ITSHL2.get(), ITSHL3.get()};
  for (int32_t g = 1; g <= groupCount(); ++g) {
    const ElementGroup grp(g);
    blocks.push_back({grp.type(), grp.firstElement(), grp.elementCount()});
    for (int32_t t : shellTypes) shells = shells || (grp.elementCount() > 0 && grp.type() == t);
  }
  if (!shells) return;
  const int32_t nakkn = NAKKN.get(), rows = std::max(nakkn, 1);
  ScratchField mark('I', kShellNodeMark, rows, 1);
  ScratchField dist('R', kShellFaceDistance, rows, 1);
  if (TRCBCK("LOEDOP")) return;
  const FieldView<double> coords = realField(rfld::NodeCoords), planes = realField(rfld::FieldR62);
  const FieldView<int32_t> faces = intField(ifld::NodeContactFaces);
  const int32_t* start = intField(ifld::NodeDofStart).span().data();
  const double* incr = realField(rfld::DofIncrDisp).span().data();
  const double* r36 = realField(rfld::DofR36).span().data();
  double* d = dist.view<double>().span().data();
  bool any = false;
  double frame[9];
  KNPROJ(coords.span().data(), coords.rows(), start, incr, r36, planes.span().data(), planes.rows(),
         faces.span().data(), faces.rows(), d, nakkn, any, d, false, frame, 1, false);
  if (!any) return;
  ShellReleaseFields f;
  f.coords = coords.span().data(), f.ldc = coords.rows(), f.start = start, f.incr = incr, f.r36 = r36;
  f.planes = planes.span().data(), f.ldp = planes.rows();
  f.faces = faces.span().data(), f.ldf = faces.rows();
  f.patchSet = intField(ifld::PatchI67).span().data();
  const FieldView<int32_t> en = intField(ifld::ElemNodes);
  f.elemNodes = en.span().data(), f.lde = en.rows();
  f.thickness = realField(rfld::ElemThickness).span().data();
  f.nakkn = nakkn;
  f.quadShell = IQSHL1.get(), f.triShells[0] = ITSHL1.get(), f.triShells[1] = ITSHL2.get(),
  f.triShells[2] = ITSHL3.get();
  f.imelde = IMELDE.get();
  int32_t* m = mark.view<int32_t>().span().data();
  int32_t count = 0;
  LOESHL(f, blocks, d, m, count);
  if (NVERBE.get() > 0 && count > 0) {
    const FieldView<int32_t> links = intField(ifld::FieldI112);
    LOEVER(links.span().data(), links.rows(), f.faces, f.ldf, d, m, nakkn, NVERBE.get(), EPS2.get(),
           f.imelde);
  }
}

}  // namespace kovran::contact
