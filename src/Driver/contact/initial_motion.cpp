// Initial tool motion: the driver, the distance search, the motion routines, the
// tool-to-tool and blank moves and the process time of the motion.
#include "Driver/contact/initial_motion.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "Dafeld/data_fields.h"
#include "Driver/contact/contact_listing.h"
#include "Driver/contact/contact_records.h"
#include "Driver/contact/mid_surface.h"
#include "Driver/contact/smoothed_projection.h"
#include "Driver/contact/tool_loads.h"
#include "Model/mesh_points.h"
#include "Model/node_element_sets.h"
#include "Model/tools/opposite_tool.h"
#include "Model/tools/tool_kinematics.h"
#include "Model/tools/tool_prisms.h"
#include "Model/tools/tool_tables.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/numeric_helpers.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/machzahl.h"
#include "datamanagement/variables/setinfo.h"
#include "messages/error_catalogue.h"

namespace kovran::contact {

using namespace kovran::var;
using namespace kovran::tools;

namespace {

constexpr int32_t kWorkField = 10;  // temporary integer and real field of the search

bool movesByVelocity(int32_t s) {
  if (BSTAR(s) != 0) return false;
  const double eps = EPSDS.get();
  for (int32_t k = 1; k <= 3; ++k)
    if (std::abs(VSTAR.get(s, k)) > eps) return true;
  return false;
}

// The unit direction of tool S; error 119 under ROUTINE when it has none.
void direction(int32_t s, const char* routine, double d[3]) {
  for (int c = 0; c < 3; ++c) d[c] = VNULL.get(s, c + 1);
  const double l = std::sqrt(mesh::dot3(d, d));
  if (l < 1e-12) errorStop(119, routine, shortName(s));
  for (int c = 0; c < 3; ++c) d[c] /= l;
}

void listMotion(int32_t s, const double w[3], bool coupled) {
  listing("");
  listing(
      (coupled ? " DIE GEKOPPELTE INITIALBEWEGUNG FUER WERKZEUG " : " DIE INITIALBEWEGUNG FUER WERKZEUG ") +
      shortName(s));
  listing(vectorLine(" BETRAEGT : ", w));
}

// Tool S translated by W with its reference (keepReference), the listing.
void moveTool(int32_t s, const double w[3], bool coupled) {
  WKZVSB(s, w[0], w[1], w[2]);
  keepReference(s, w);
  listMotion(s, w, coupled);
}

// The coupled tools of S (its list consumed): by W scaled for a negative entry, by W
// without a direction of their own, else by TRAVEL along it in the sense of W
// (negative when W·VNULL(S) <= 0).
void moveCoupled(int32_t s, const double w[3], double travel) {
  const double ds[3] = {VNULL.get(s, 1), VNULL.get(s, 2), VNULL.get(s, 3)};
  const double sense = mesh::dot3(w, ds) <= 0.0 ? -1.0 : 1.0;
  for (int32_t k = 2; k <= 6; ++k) {
    const int32_t c = INBE(s, k);
    if (c == 0) break;
    INBE(s, k) = 0;
    const int32_t t = std::abs(c);
    if (t > toolsInUse()) continue;
    const double dc[3] = {VNULL.get(t, 1), VNULL.get(t, 2), VNULL.get(t, 3)};
    const double l = std::sqrt(mesh::dot3(dc, dc));
    double v[3];
    for (int i = 0; i < 3; ++i) {
      if (c > 0 && l < 1e-12)
        v[i] = w[i];
      else if (c < 0)
        v[i] = w[i] * FSLAVE.get(t, i + 1);
      else
        v[i] = sense * std::abs(travel) * dc[i] / l;
    }
    moveTool(t, v, true);
  }
}

// The blank's current surface positions into POS (ld LD).
void surfacePositions(double* pos, int64_t ld, int32_t naokn) {
  const FieldView<double> x = realField(rfld::NodeCoords), r36 = realField(rfld::DofR36);
  const FieldView<int32_t> node = intField(ifld::FieldI64), start = intField(ifld::NodeDofStart);
  for (int32_t i = 1; i <= naokn; ++i) {
    const int32_t n = node(i, 1);
    for (int32_t c = 0; c < 3; ++c) pos[c * ld + i - 1] = x(n, c + 1) + r36(start(n) + c + 1);
  }
}

// Eligibility of the points for tool S: all, less those the exclusion table keeps away.
void markEligible(const ToolGeometry& g, int32_t s, int32_t* mark, const int32_t* node, int32_t naokn) {
  if (intField(ifld::FieldI63).rows() <= 1) return;
  for (int32_t i = 0; i < naokn; ++i) mark[i] = excludedPair(g, node[i], s) ? 0 : 1;
}

std::string blankName() { return NAKSET.get() == 1 ? nameToBlank(setName(1, 1)) : "ALL BLANKS"; }

// One row of the search results.
struct MotionRow {
  double dist = 0.0;
  int32_t point = -1, patch = -1, request = 0, tool = 0;
  bool found = false;
  double position[3] = {}, reference[3] = {};
};

double scaled(double dist) { return dist <= 0.0 ? dist * 1.0000000001 : dist * 0.9999999999; }

bool nothingFound(double dist) { return std::abs(ZAHLMX.get() + dist) < 1e-12; }

}  // namespace

void keepReference(int32_t s, const double w[3]) {
  if (kind::rotating(BSTAR(s))) {
    KOOUEB(realField(rfld::ToolPointCoords), realField(rfld::PointR65), s);
    return;
  }
  for (int c = 0; c < 3; ++c) WSTAR.set(s, c + 4, WSTAR.get(s, c + 4) + w[c]);
}

std::string vectorLine(std::string head, const double v[3]) {
  if (head.size() < 30) head.resize(30, ' ');
  // + 0.0: a negative zero prints as zero.
  return head + fmt::PE(v[0] + 0.0, 14, 6) + fmt::PE(v[1] + 0.0, 14, 6) + fmt::PE(v[2] + 0.0, 14, 6);
}

void sideDirection(const double d[3], double e[3]) {
  if (std::abs(d[0]) < 0.5) {
    e[0] = 0.0, e[1] = d[2], e[2] = -d[1];
  } else if (std::abs(d[1]) < 0.5) {
    e[0] = d[2], e[1] = 0.0, e[2] = -d[0];
  } else {
    e[0] = d[1], e[1] = -d[0], e[2] = 0.0;
  }
}

double bookedTime(double travel, int32_t s) {
  double v = s >= 1 ? toolSpeed(s) : 0.0;
  if (!(v > EPSDS.get())) {
    v = 0.0;
    for (int32_t k = 1; k <= toolsInUse(); ++k)
      if (movesByVelocity(k)) v = std::max(v, toolSpeed(k));
  }
  return v > 0.0 ? travel / v : 0.0;
}

bool WKZBER(int32_t s) {
  const FieldView<int32_t> node = intField(ifld::FieldI64);
  const ToolContact c;
  for (int32_t i = 1; i <= NAOKN.get(); ++i) {
    const int32_t p = c.p1(node(i, 1));
    if (p != 0 && toolOfPatch(p) == s) return true;
  }
  return false;
}

void INIKAU(const double position[3], int32_t patch, int32_t point) {
  if (point > 0) listing(vectorLine(" INITIALKONTAKT AM KNOTEN : ", position));
  if (IMELDE.get() > 2 && patch > 0) {
    const FieldView<double> x = realField(rfld::ToolPointCoords);
    const FieldView<int32_t> corners = intField(ifld::ToolFacetNodes);
    for (int32_t k = 1; k <= 3; ++k) {
      const int32_t q = corners(patch, k);
      const double c[3] = {x(q, 1), x(q, 2), x(q, 3)};
      listing(vectorLine(k == 1 ? " ZUM PATCH VON DREIKNOTEN : " : "", c));
    }
  }
}

void NULLAB(const ToolGeometry& g, int32_t s, const SurfaceFace& f, const double d[3], const double e[3],
            double& dist, double position[3], int32_t& patch, int32_t& point) {
  const int32_t n = f.n;
  auto at = [&](int32_t i, int c) { return f.pos[c * f.ld + i - 1]; };
  for (int32_t i = 1; i <= n; ++i) {
    f.key[i - 1] = at(i, 0) * e[0] + at(i, 1) * e[1] + at(i, 2) * e[2];
    f.perm[i - 1] = i;
  }
  HEAPSR(f.perm, f.key, n);
  const double epsds = EPSDS.get(), eps3 = EPS3.get();
  const int32_t ncontp = NCONTP.get();
  const int32_t first = TOSOLO(s, 3), count = TOSOLO(s, 4);
  for (int32_t k = first; k < first + count; ++k) {
    const double nrm[3] = {g.normal(k, 0), g.normal(k, 1), g.normal(k, 2)};
    const double nd = mesh::dot3(nrm, d);
    if (std::abs(nd) < epsds * epsds) continue;
    const double c = g.planes[3 * g.ldPlanes + k - 1];
    double lo = 1e300, hi = -1e300;
    for (int32_t j = 1; j <= 3; ++j) {
      double q[3];
      g.point(g.corner(k, j), q);
      const double key = mesh::dot3(q, e);
      lo = std::min(lo, key), hi = std::max(hi, key);
    }
    const int32_t from = BINSUC(f.perm, f.key, n, lo - epsds), to = BINSUC(f.perm, f.key, n, hi + epsds);
    for (int32_t place = from + 1; place <= to; ++place) {
      const int32_t i = f.perm[place - 1];
      if (f.mark[i - 1] != 1) continue;
      const double p[3] = {at(i, 0), at(i, 1), at(i, 2)};
      double v = (c - mesh::dot3(nrm, p)) / nd;
      const double x[3] = {p[0] + v * d[0], p[1] + v * d[1], p[2] + v * d[2]};
      if (g.plane(k, 1, x) > 0.0 || g.plane(k, 2, x) > 0.0 || g.plane(k, 3, x) > 0.0) continue;
      if (ncontp > 0) {
        double sdist = 0.0, limit = 0.0, frame[9] = {d[0], d[1], d[2]};
        FMTRAN(g.surface, ncontp, eps3, f.node[i - 1], k, x, sdist, limit, frame, -9);
        if (limit > 0.9) continue;
        v -= sdist;
      }
      if (v > dist) {
        dist = v, patch = k, point = i;
        for (int c2 = 0; c2 < 3; ++c2) position[c2] = p[c2];
      }
    }
  }
}

void DISTTT(const ToolGeometry& g, int32_t s, int32_t partner, const double d[3], double w[3], double p[3]) {
  double best = 1e20;
  p[0] = p[1] = p[2] = 0.0;
  const double pi = PI.get();
  for (int32_t angle = 5; best > 1e10; angle += 5) {
    if (angle > 85) errorStop(167, "MOVETT", shortName(s) + ":" + shortName(partner));
    const double cmin = std::cos(pi * angle / 180.0);
    for (int32_t i = TOSOLO(s, 3); i < TOSOLO(s, 3) + TOSOLO(s, 4); ++i) {
      const double ni[3] = {g.normal(i, 0), g.normal(i, 1), g.normal(i, 2)};
      if (mesh::dot3(ni, d) < cmin) continue;
      double m[3] = {};
      for (int32_t k = 1; k <= 3; ++k) {
        double q[3];
        g.point(g.corner(i, k), q);
        for (int c = 0; c < 3; ++c) m[c] += q[c] / 3.0;
      }
      for (int32_t j = TOSOLO(partner, 3); j < TOSOLO(partner, 3) + TOSOLO(partner, 4); ++j) {
        const double nj[3] = {g.normal(j, 0), g.normal(j, 1), g.normal(j, 2)};
        const double nd = mesh::dot3(nj, d);
        if (std::abs(nd) < cmin) continue;
        const double t = -g.plane(j, 0, m) / nd;
        const double x[3] = {m[0] + t * d[0], m[1] + t * d[1], m[2] + t * d[2]};
        if (g.plane(j, 1, x) > 0.0 || g.plane(j, 2, x) > 0.0 || g.plane(j, 3, x) > 0.0) continue;
        if (t < best) {
          best = t;
          for (int c = 0; c < 3; ++c) p[c] = x[c];
        }
      }
    }
  }
  for (int c = 0; c < 3; ++c) w[c] = best * d[c];
}

void MOVETT(int32_t s) {
  if (INBE(s, 1) >= -kMaxTools) return;
  const int32_t partner = -INBE(s, 1) - kMaxTools;
  INBE(s, 1) = 0;
  if (partner < 1 || partner > toolsInUse())
    errorStop(
        41, "MOVETT",
        "INBE(" + std::to_string(s) + ",1) aims at tool " + std::to_string(partner) + ", beyond NASSET");
  double d[3];
  direction(s, "MOVETT", d);
  double w[3], p[3];
  DISTTT(ToolGeometry::current(false), s, partner, d, w, p);
  WKZVSB(s, w[0], w[1], w[2]);
  listing("");
  listing(" DIE INITIALBEWEGUNG VOM WERKZEUG " + shortName(s) + " ZUM WERKZEUG " + shortName(partner));
  listing(vectorLine(" BETRAEGT : ", w));
  listing(vectorLine(" UEBEREINSTIMMENDE POSITION :", p));
  keepReference(s, w);
  moveCoupled(s, w, std::sqrt(mesh::dot3(w, w)));
}

void NULLPL(const double u[3], const std::string& toolName, int32_t& flag) {
  const std::string name = blankName();
  const int32_t nakkn = NAKKN.get();
  const FieldView<int32_t> start = intField(ifld::NodeDofStart);
  if (flag != -2) {
    const FieldView<int32_t> free = intField(ifld::DofI18), trans = intField(ifld::NodeI49);
    const FieldView<double> axes = realField(rfld::FieldR49);
    const ToolContact contact;
    const bool transformed = trans.rows() >= nakkn;
    static const char* const kAxes[3] = {"R", "S", "T"};
    static const char* const kGlobal[3] = {"X", "Y", "Z"};
    std::string reason;
    for (int32_t n = 1; n <= nakkn && reason.empty(); ++n) {
      if (contact.p1(n) != 0) {
        reason = "CONTACT";
        break;
      }
      const int32_t k = start(n);
      const int32_t f[3] = {free(k + 1), free(k + 2), free(k + 3)};
      if (f[0] == 1 && f[1] == 1 && f[2] == 1) continue;
      const int32_t t = transformed ? trans(n) : 0;
      for (int j = 0; j < 3 && reason.empty(); ++j) {
        if (f[j] != 0) continue;
        double along = u[j];
        if (t != 0) {
          along = 0.0;
          for (int c = 0; c < 3; ++c) along += axes(t, 3 * j + c + 1) * u[c];
        }
        if (std::abs(along) > 1e-6)
          reason = t != 0 ? std::string("NODAL TRANSFORMATIONS-") + kAxes[j]
                          : std::string("BOUNDARY CONDITIONS-") + kGlobal[j];
      }
    }
    if (!reason.empty()) {
      flag = 0;
      listing("");
      listing(" AUFGRUND VON " + reason);
      listing(" KANN DIE PLATINE " + name + " NICHT ZU EINEM WERKZEUG BEWEGT WERDEN!");
      return;
    }
  }
  flag = 1;
  const FieldView<double> r36 = realField(rfld::DofR36);
  for (int32_t n = 1; n <= nakkn; ++n)
    for (int c = 0; c < 3; ++c) r36(start(n) + c + 1) += u[c];
  listing("");
  listing(" DIE INITIALBEWEGUNG DER PLATINE " + name + " ZUM WERKZEUG " + toolName);
  listing(vectorLine(" BETRAEGT : ", u));
}

void ZEINBE(double& t) {
  if (BEWZEI.get() != 1 || IZEITS.get() <= 0) return;
  if (t < 0.0) {
    t = std::abs(t);
    listing("ZEINBE: tool is initially opened, old/new ZIEZEI = " + fmt::PE(ZIEZEI.get(), 13, 6) + "/" +
            fmt::PE(ZIEZEI.get() + t, 13, 6));
    ZIEZEI = ZIEZEI.get() + t;
  } else {
    GZEIT = std::min(ZIEZEI.get(), GZEIT.get() + t);
    const double floor = EPS3.get() * MINZEI.get();
    if (DZEIT.get() + GZEIT.get() >= ZIEZEI.get() - floor) {
      if (ZIEZEI.get() - GZEIT.get() <= 1e-6)
        for (int32_t s = 1; s <= toolsInUse(); ++s)
          for (int32_t k = 1; k <= 3; ++k) VSTAR.set(s, k, 0.0);
      IZEITS = 0;
      DZEIT = std::max(floor, ZIEZEI.get() - GZEIT.get());
      INKE = INKI.get();
    }
  }
  BEWZEI = 0;
  listing("");
  listing(" REST-PROZESSZEIT NACH INITIALBEWEGUNG IM BLOCK" + fmt::I(AKBLO.get(), 5) + " :" +
          fmt::PE(ZIEZEI.get() - GZEIT.get(), 13, 6));
  INBTIM = INBTIM.get() + t;
  INBZEI = t;
}

std::vector<int32_t> NULLVB() {
  const int32_t n = toolsInUse();
  for (int32_t s = 1; s <= n; ++s) {
    if (INBE(s, 1) == 0) continue;
    if (INBE(s, 1) != -1 && WKZBER(s)) {
      listing("");
      listing(" FUER DAS WERKZEUG " + shortName(s) + ", WIRD KEINE INITIALBEWEGUNG DURCHGEFUEHRT,");
      listing(" DA ES BEREITS KONTAKT MIT EINEM DEFORMIERBAREN KOERPER BESITZT.");
      for (int32_t c = 1; c <= 6; ++c) INBE(s, c) = 0;
      continue;
    }
    if (NCONTP.get() >= 0 && WEGTYP(s) == 2 && NHWSUC() > 0) PRISMM(-1);
  }
  for (int32_t s = 1; s <= n; ++s)
    if (INBE(s, 1) < -kMaxTools) MOVETT(s);
  std::vector<int32_t> list;
  const bool firstIncrement = INKI.get() == INKA.get();
  for (int32_t s = 1; s <= n; ++s) {
    if (INBE(s, 1) >= 0) continue;
    if (firstIncrement)
      list.push_back(s);
    else
      INBE(s, 1) = 0;
  }
  for (int32_t s = 1; s <= n; ++s)
    if (INBE(s, 1) > 0) list.push_back(s);
  return list;
}

void NULLI(const std::vector<int32_t>& list) {
  const int32_t n = toolsInUse(), naokn = NAOKN.get(), rows = std::max(naokn, 1);
  // 1. Booking the travel as process time needs velocity-driven tools and no closing one.
  int32_t moving = 0, closing = 0;
  for (int32_t s = 1; s <= n; ++s) {
    if (movesByVelocity(s)) ++moving;
    if (kind::closing(BSTAR(s))) ++closing;
  }
  if (BEWZEI.get() == 1 && (closing > 0 || moving == 0)) {
    BEWZEI = 0;
    listing("");
    listing(" DIE INITIALBEWEGUNG KANN NICHT VON DER PROZESSZEIT ABGEZOGEN WERDEN,");
    listing(" DA DIESE VOM PROGRAMM ERMITTELT WIRD.");
  }
  // 2. The surface points, all eligible.
  const ScratchView<int32_t> marks('I', kWorkField);
  const ScratchView<double> positions('R', kWorkField);
  int32_t* perm = marks.span().data();
  int32_t* mark = perm + rows;
  double* pos = positions.span().data();
  std::fill(mark, mark + naokn, 1);
  surfacePositions(pos, rows, naokn);
  std::vector<int32_t> nodeOf(size_t(rows), 0);
  for (int32_t i = 1; i <= naokn; ++i) nodeOf[size_t(i - 1)] = intField(ifld::FieldI64)(i, 1);
  const ToolGeometry g = ToolGeometry::current(false);  // NULLAB measures by FMTRAN alone
  if (NCONTP.get() > 0 && !g.smooth) noSmoothingFields("NULLAB");
  const SurfaceFace face{pos, rows, pos + 3 * int64_t(rows), perm, mark, nodeOf.data(), naokn};
  // 3., 4. The search of every entry.
  int32_t nneg = 0, failed = 0;
  const double admitted = std::max(VORDIS.get(), EPS3.get());
  for (int32_t s : list)
    if (INBE(s, 1) < 0) ++nneg;
  std::vector<MotionRow> table(list.size());
  for (size_t j = 0; j < list.size(); ++j) {
    const int32_t s = list[j];
    MotionRow& row = table[j];
    row.tool = s;
    row.request = INBE(s, 1);
    for (int c = 0; c < 3; ++c) row.reference[c] = WSTAR.get(s, c + 4);
    if (row.request == 0) continue;
    double d[3], e[3];
    direction(s, "NULLI", d);
    sideDirection(d, e);
    markEligible(g, s, mark, nodeOf.data(), naokn);
    row.dist = -ZAHLMX.get();
    NULLAB(g, s, face, d, e, row.dist, row.position, row.patch, row.point);
    if (nothingFound(row.dist)) {
      if (row.request > 0) errorStop(120, "NULLI", shortName(s));
      if (++failed == nneg) errorStop(169, "NULLI", blankName());
    }
    row.found = !nothingFound(row.dist);
    // A move back (the blank's points lie behind the tool along its motion): the tool
    // starts inside the blank.
    if (row.found && row.dist > admitted) reportStartPenetration("NULLI", s, nodeOf[size_t(row.point - 1)], row.dist);
    row.dist = scaled(row.dist);
  }
  // 5. The blank to the nearest of its targets.
  double b[3] = {};
  if (nneg > 0) {
    const MotionRow* best = nullptr;
    bool unchecked = false;
    for (const MotionRow& row : table) {
      if (row.request >= 0) continue;
      if (row.request == -2) unchecked = true;
      if (row.found && (!best || std::abs(row.dist) < std::abs(best->dist))) best = &row;
    }
    if (best) {
      const int32_t t = best->tool;
      double d[3];
      direction(t, "NULLI", d);
      const double u[3] = {best->dist * d[0], best->dist * d[1], best->dist * d[2]};
      int32_t flag = unchecked ? -2 : -1;
      NULLPL(u, shortName(t), flag);
      if (flag == 1) {
        for (int c = 0; c < 3; ++c) b[c] = u[c];
        for (int c = 0; c < 3; ++c)
          for (int32_t i = 0; i < naokn; ++i) pos[c * int64_t(rows) + i] += u[c];
        INIKAU(best->position, best->patch, best->point);
        std::vector<bool> riding(size_t(n) + 1, false);
        for (int32_t s = 1; s <= n; ++s) riding[size_t(s)] = WKZBER(s);
        for (int32_t s = 1; s <= n; ++s) {
          if (!riding[size_t(s)]) continue;
          moveTool(s, b, false);
          INBE(s, 1) = 0;
        }
        if (BEWZEI.get() == 1 && moving > 0)
          for (int32_t s = 1; s <= n; ++s) {
            if (s == t || riding[size_t(s)] || BSTAR(s) != 0 || toolSpeed(s) * toolSpeed(s) < 1e-12) continue;
            moveTool(s, b, false);
            INBE(s, 1) = 0;
          }
        INBE(t, 1) = 0;
        INBE(t, 2) = 0;
      }
    }
  }
  // 6. The tools and their coupled tools.
  for (const MotionRow& row : table) {
    const int32_t s = row.tool;
    if (row.request <= 0 || INBE(s, 1) <= 0) continue;
    double d[3];
    direction(s, "NULLI", d);
    const double w[3] = {b[0] - row.dist * d[0], b[1] - row.dist * d[1], b[2] - row.dist * d[2]};
    moveTool(s, w, false);
    INBE(s, 1) = 0;
    for (int32_t k = 2; k <= 6; ++k) {
      const int32_t c = std::abs(INBE(s, k));
      if (c == 0) break;
      if (c <= n) moveTool(c, w, true);
    }
  }
  // 7. The process time of the motion.
  if (BEWZEI.get() != 1) return;
  const MotionRow* single = nullptr;
  if (moving == 1)
    for (const MotionRow& row : table)
      if (BSTAR(row.tool) == 0) single = &row;
  double time = 0.0;
  if (single) {
    const int32_t t = single->tool;
    double shift[3], d[3];
    for (int c = 0; c < 3; ++c)
      shift[c] = WSTAR.get(t, c + 4) - single->reference[c], d[c] = VNULL.get(t, c + 1);
    time = bookedTime(std::abs(single->dist), t);
    if (mesh::dot3(shift, d) < 0.0) time = -time;
  } else {
    for (const MotionRow& row : table) time = std::max(time, bookedTime(std::abs(row.dist), row.tool));
    listing("");
    listing(" DIE WEITESTE INITIALBEWEGUNG ALLER WERKZEUGE WIRD VON DER PROZESSZEIT");
    listing(" ABGEZOGEN. MOEGLICHERWEISE SIND DANACH EINIGE WERZEUGE NOCH OFFEN!");
  }
  ZEINBE(time);
}

void NULLMF(const std::vector<int32_t>& list) {
  const int32_t n = toolsInUse(), naokn = NAOKN.get(), rows = std::max(naokn, 1);
  int32_t moving = 0, kind3 = 0, closing = 0;
  for (int32_t s = 1; s <= n; ++s) {
    if (movesByVelocity(s)) ++moving;
    if (BSTAR(s) == 3) ++kind3;
    if (kind::closing(BSTAR(s))) ++closing;
  }
  if (closing > 0 && (moving == 0 || kind3 > 0)) BEWZEI = 0;
  // The two faces of the sheet, half the contact thickness along the director.
  const ScratchView<int32_t> marks('I', kWorkField);
  const ScratchView<double> positions('R', kWorkField);
  int32_t* perm = marks.span().data();
  int32_t* mark = perm + rows;
  double* lower = positions.span().data();
  double* upper = realField(rfld::SurfNodeR200).span().data();
  std::fill(mark, mark + naokn, 1);
  std::vector<int32_t> nodeOf(size_t(rows), 0);
  {
    surfacePositions(lower, rows, naokn);
    std::vector<double> director(size_t(std::max(NAKKN.get(), 1)) * 3, 0.0);
    nodeDirectors(director.data(), std::max(NAKKN.get(), 1));
    const double h = 0.5 * MBDICK.get();
    const int64_t ldd = std::max(NAKKN.get(), 1);
    for (int32_t i = 1; i <= naokn; ++i) {
      const int32_t node = intField(ifld::FieldI64)(i, 1);
      nodeOf[size_t(i - 1)] = node;
      for (int c = 0; c < 3; ++c) {
        const double x = lower[c * int64_t(rows) + i - 1], m = director[c * ldd + node - 1];
        lower[c * int64_t(rows) + i - 1] = x - h * m;
        upper[c * int64_t(rows) + i - 1] = x + h * m;
      }
    }
  }
  const ToolGeometry g = ToolGeometry::current(false);  // NULLAB measures by FMTRAN alone
  if (NCONTP.get() > 0 && !g.smooth) noSmoothingFields("NULLAB");
  double* key = lower + 3 * int64_t(rows);
  const SurfaceFace faces[2] = {{lower, rows, key, perm, mark, nodeOf.data(), naokn},
                                {upper, rows, key, perm, mark, nodeOf.data(), naokn}};
  int32_t nneg = 0, failed = 0;
  const double admitted = std::max(VORDIS.get(), EPS3.get());
  for (int32_t s : list)
    if (INBE(s, 1) < 0) ++nneg;
  int32_t mode = 0;
  MotionRow best;
  best.dist = -1e20;
  auto book = [&] {
    if (BEWZEI.get() == 1 && (mode == 2 || mode == -2)) {
      double t = bookedTime(std::abs(best.dist), best.tool);
      ZEINBE(t);
    }
    best = MotionRow{};
    best.dist = -1e20;
  };
  for (size_t j = 0; j < list.size(); ++j) {
    const int32_t s = list[j];
    const int32_t request = INBE(s, 1);
    if (request == 0) continue;
    double d[3], e[3];
    direction(s, "NULLMF", d);
    sideDirection(d, e);
    markEligible(g, s, mark, nodeOf.data(), naokn);
    MotionRow row;
    row.tool = s;
    row.request = request;
    row.dist = -ZAHLMX.get();
    for (const SurfaceFace& f : faces) NULLAB(g, s, f, d, e, row.dist, row.position, row.patch, row.point);
    if (nothingFound(row.dist)) {
      ++failed;
      if (request > 0 || failed == nneg) errorStop(120, "NULLMF", shortName(s));
    } else if (row.dist > admitted) {
      reportStartPenetration("NULLMF", s, nodeOf[size_t(row.point - 1)], row.dist);
    }
    row.dist = scaled(row.dist);
    const bool more = j + 1 < list.size();
    if (request < 0) {
      if (mode == 0 || request == -2) mode = request;
      if (row.dist > best.dist) best = row;
      if (more && INBE(list[j + 1], 1) < 0) continue;
      // The blank to the best of its targets.
      double db[3];
      direction(best.tool, "NULLMF", db);
      const double u[3] = {best.dist * db[0], best.dist * db[1], best.dist * db[2]};
      int32_t flag = mode == -2 ? -2 : -1;
      NULLPL(u, shortName(best.tool), flag);
      auto dropBlankRequests = [&] {
        for (size_t i = 0; i <= j; ++i)
          if (INBE(list[i], 1) < 0) INBE(list[i], 1) = 0;
      };
      if (flag != 1) {
        dropBlankRequests();
      } else {
        for (int c = 0; c < 3; ++c)
          for (int32_t i = 0; i < naokn; ++i)
            lower[c * int64_t(rows) + i] += u[c], upper[c * int64_t(rows) + i] += u[c];
        INBE(best.tool, 2) = 0;
        INIKAU(best.position, best.patch, best.point);
        if (mode == -2)
          for (int32_t t = 1; t <= n; ++t) {
            if (TSTAR(t) < 0) continue;
            if (INBE(t, 1) < 0) {
              INBE(t, 1) = 0;
              continue;
            }
            // Every tool follows the blank once: coupled tools ride as tools of their own.
            INBE(t, 1) = 0;
            moveTool(t, u, false);
            for (int32_t k = 2; k <= 6; ++k) INBE(t, k) = 0;
          }
        dropBlankRequests();
      }
      book();
      continue;
    }
    if (BEWZEI.get() == 1) {
      mode = 2;
      if (row.dist > best.dist) best = row;
      if (more) continue;
      for (int32_t t = 1; t <= n; ++t) {
        if (INBE(t, 1) == 0) continue;
        double dt[3];
        direction(t, "NULLMF", dt);
        const double w[3] = {-best.dist * dt[0], -best.dist * dt[1], -best.dist * dt[2]};
        INBE(t, 1) = 0;
        moveTool(t, w, false);
        if (t == best.tool) INIKAU(best.position, best.patch, best.point);
        moveCoupled(t, w, best.dist);
      }
      book();
      continue;
    }
    mode = 1;
    const double w[3] = {-row.dist * d[0], -row.dist * d[1], -row.dist * d[2]};
    INBE(s, 1) = 0;
    moveTool(s, w, false);
    INIKAU(row.position, row.patch, row.point);
    moveCoupled(s, w, row.dist);
    best = MotionRow{};
    best.dist = -1e20;
  }
}

void NULLWK() {
  TraceScope trace("NULLWK");
  const std::vector<int32_t> list = NULLVB();
  if (list.empty()) return;
  const int32_t rows = std::max(NAOKN.get(), 1);
  ScratchField marks('I', kWorkField, rows, 2);
  ScratchField positions('R', kWorkField, rows, 4);
  if (TRCBCK("NULLWK")) return;
  if (MKMITF.get()) {
    RDAFL(0, rfld::SurfNodeR200, rows, 3);
    if (TRCBCK("NULLWK")) return;
    NULLMF(list);
    RDAFL(0, rfld::SurfNodeR200, 1, 1);
    return;
  }
  NULLI(list);
}

}  // namespace kovran::contact
