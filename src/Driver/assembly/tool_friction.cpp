// Friction of the blank against the rigid tools (REIBEG, REIBRS) and its helpers.
#include "Driver/assembly/tool_friction.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Dafeld/data_fields.h"
#include "Model/tools/tool_rotations.h"
#include "Model/tools/tool_tables.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/record_io.h"
#include "datamanagement/unit_table.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/machzahl.h"
#include "datamanagement/variables/reibung.h"
#include "datamanagement/variables/werkzeug.h"
#include "datamanagement/variables/zustand.h"
#include "messages/error_catalogue.h"

namespace kovran {

using namespace kovran::var;
using namespace kovran::tools;

namespace {

ToolFrictionSource& source() {
  static ToolFrictionSource s;
  return s;
}

// Entry I of an integer field, 0 beyond its values.
int32_t valueOr0(const FieldView<int32_t>::Pinned& f, int64_t i) {
  return i >= 1 && i <= f.size() ? f(i) : 0;
}

// The limited friction stress of this call.
struct Report {
  double largest = -1.0e10;
  int32_t count = 0;
  bool any = false;
};

void writeReport(const Report& r) {
  rio::writeLine(kListing, "");
  rio::writeLine(kListing, " REIBUNG   [STARR-DEFORMIERBAR]:");
  rio::writeLine(kListing,
                 " DIE MAXIMALE REIBSCHUBSPANNUNG WURDE AUF DIE SCHUBFLIESSGRENZE BEGRENZT (REITAU = 2).");
  std::string a = " MAXIMALE REDUKTION DER AKTUELLEN REIBSPANNUNG";
  a.resize(57, ' ');
  rio::writeLine(kListing, a + ": " + fmt::F(r.largest, 13, 4) + "%");
  std::string b = " ANZAHL KONTAKTKNOTEN MIT REDUZIERTER REIBSPANNUNG ";
  b.resize(57, ' ');
  rio::writeLine(kListing, b + ": " + fmt::I(r.count, 13));
}

}  // namespace

void setToolFrictionSource(ToolFrictionSource s) { source() = std::move(s); }

namespace friction {

NodeLaw nodeLaw(FrictionMode mode, double x, double c, double d, double n) {
  NodeLaw r;
  const double l = std::sqrt(x);
  // The linear branch c n / d only where it equals the arctangent law (to 3e-9): a fixed
  // slip threshold (l^3 against 1e-8 t) would switch between them at slips larger than d
  // when the regularising speed is small, a jump of the force the Newton loop cannot pass.
  r.sliding = mode == FrictionMode::Stiffness ? l >= 1.0e-4 * d : l > 1.0e-4 * d;
  if (r.sliding) {
    r.g = c * std::atan(l / d) / l;
    r.h = c * d / ((d * d + x) * x) - r.g / x;
    r.z = n * c * std::atan(l / d) / l;
  } else {
    r.k0 = c * n / d;
  }
  return r;
}

void nodeAxes(const FieldView<double>::Pinned& frames, int32_t n, double e[9]) {
  const bool has = frames.cols() >= 9 && frames.rows() >= n;
  for (int c = 0; c < 9; ++c) e[c] = has ? frames(n, c + 1) : (c % 4 == 0 ? 1.0 : 0.0);
}

FrameSlip frameSlip(const double e[9], const double s[3], bool framed) {
  FrameSlip r;
  r.a = e[3] * s[0] + e[4] * s[1] + e[5] * s[2];
  r.b = e[6] * s[0] + e[7] * s[1] + e[8] * s[2];
  r.p = framed ? 0.0 : e[0] * s[0] + e[1] * s[1] + e[2] * s[2];
  return r;
}

void stiffnessTerms(const NodeLaw& law, double normal, const FrameSlip& u, bool framed, double areib,
                    double breib, double* c, int32_t nakkn, int32_t n, const Predictor* predictor) {
  double* row[5];
  for (int k = 0; k < 5; ++k) row[k] = c + int64_t(k) * nakkn + (n - 1);
  const double p = u.p, a = u.a, b = u.b;
  if (law.sliding) {
    if (!framed) {
      *row[0] = normal * (law.g + law.h * p * p);
    } else {
      *row[0] = breib * law.g * a;
      *row[1] = breib * law.g * b;
      *row[3] = areib * normal * law.h * a * b;
    }
    *row[2] = normal * (law.g + law.h * a * a);
    *row[4] = normal * (law.g + law.h * b * b);
  } else {
    *row[2] = law.k0;
    *row[4] = law.k0;
    if (!framed) *row[0] = law.k0;
  }
  if (!predictor) return;
  const int64_t k = predictor->k;
  const auto& rhs = predictor->rhs;
  const auto& eqn = predictor->eqn;
  rhs(k + 2) += (*row[2] * a + *row[3] * b) * eqn(k + 2);
  rhs(k + 3) += (*row[3] * a + *row[4] * b) * eqn(k + 3);
  if (!framed) rhs(k + 1) += p * *row[0] * eqn(k + 1);
}

void forceTerms(const NodeLaw& law, const FrameSlip& u, bool framed, const FieldView<double>::Pinned& out,
                int64_t k) {
  out(k + 2) = -u.a * law.z;
  out(k + 3) = -u.b * law.z;
  if (!framed) out(k + 1) = -u.p * law.z;
}

}  // namespace friction

void ROTPKT(int32_t set, int32_t facet, double t, double w[3]) {
  const double angle = -VSTAR.get(set, 7) * t * PI.get() / 180.0;
  double m[16];
  DREMAT(VSTAR.get(set, 1), VSTAR.get(set, 2), VSTAR.get(set, 3), VSTAR.get(set, 4), VSTAR.get(set, 5),
         VSTAR.get(set, 6), angle, m);
  const FieldView<int32_t> corners = intField(ifld::ToolFacetNodes);
  const FieldView<double> points = realField(rfld::ToolPointCoords);
  double s[3] = {0.0, 0.0, 0.0};
  for (int j = 1; j <= 3; ++j) {
    const int32_t p = corners(facet, j);
    const double xp[3] = {points(p, 1), points(p, 2), points(p, 3)};
    for (int r = 0; r < 3; ++r) {
      const double mx = m[r] * xp[0] + m[4 + r] * xp[1] + m[8 + r] * xp[2] + m[12 + r];
      s[r] += xp[r] - mx;
    }
  }
  for (int r = 0; r < 3; ++r) w[r] = s[r] / 3.0;
}

bool NORMTS(int32_t facet, int32_t node) {
  const FieldView<double> normals = realField(rfld::FieldR62);
  double d[3];
  if (SHELLM.get()) {
    const FieldView<double> rot = realField(rfld::NodeRotations);
    for (int c = 0; c < 3; ++c) d[c] = rot(node, 7 + c);
  } else {
    const FieldView<double> ang = realField(rfld::NodeR184);
    const double a = ang(node, 1), b = ang(node, 2);
    d[0] = std::sin(b);
    d[1] = -std::sin(a) * std::cos(b);
    d[2] = std::cos(a) * std::cos(b);
  }
  const double cosine = normals(facet, 1) * d[0] + normals(facet, 2) * d[1] + normals(facet, 3) * d[2];
  return std::fabs(cosine) > 0.71;
}

double REIBEG(FrictionMode mode, double* cterms, int32_t nakkn) {
  if (IFKB.get() < 1 && REITYP.get() == 0) return 1.0;
  const bool stiffness = mode == FrictionMode::Stiffness;
  const bool first = stiffness && ITEI.get() == 1 && ITEIK.get() == 1;
  const bool estimate = first && INKI.get() > 1 && ERSTKI.get();
  const bool predictor = first && IPAR2.get() == 0;
  const double dzeit = DZEIT.get(), pi = PI.get();
  const double fb = IFKB.get() > 0 && NHBEID.get() != 0 ? 1.0 / NHBEID.get() : 1.0;
  const int32_t model = REITAU.get();
  const bool shells = SHELLM.get() || SHELLS.get();
  const double naklos = NAKLOS.get(), areib = AREIB.get(), breib = BREIB.get();
  Report report;
  double t = dzeit;

  // The loop defines no field: views pinned once (a hot loop over every contact node).
  using IntPinned = FieldView<int32_t>::Pinned;
  using RealPinned = FieldView<double>::Pinned;
  const IntPinned start = intField(ifld::NodeDofStart).pinned(), eqn = intField(ifld::DofEqnNo).pinned();
  const IntPinned faces = intField(ifld::NodeContactFaces).pinned(),
                  toolOf = intField(ifld::PatchI67).pinned();
  const IntPinned holder = intField(ifld::NodeI69).pinned(), local = intField(ifld::NodeI50).pinned();
  const RealPinned rhs = realField(rfld::DofIterDisp).pinned(), incr = realField(rfld::DofIncrDisp).pinned();
  const RealPinned prev = realField(rfld::DofTotalDisp).pinned(), res = realField(rfld::DofR45).pinned();
  const RealPinned force = realField(rfld::DofR67).pinned(), frames = realField(rfld::NodeFrames).pinned();
  const RealPinned holderForce = realField(rfld::NodeR68).pinned(), limit = realField(rfld::NodeR86).pinned();
  const bool useHolder = IFKB.get() > 0, useContact = REITYP.get() > 0, facing = MKMITF.get();
  const bool itei1 = ITEI.get() == 1;
  // What the user models read (3 the kept force and path, 4 the start position), pinned
  // for the loop; empty views for the other models.
  const bool keptValues = REITAU.get() == 3, startPosition = REITAU.get() == 4;
  const RealPinned none(FieldFamily::Real, 0, nullptr, 0, 0);
  struct {
    RealPinned force, path, coords, total;
  } kept{keptValues ? realField(rfld::NodeR121).pinned() : none, keptValues ? realField(rfld::NodeR122).pinned() : none,
         startPosition ? realField(rfld::NodeCoords).pinned() : none,
         startPosition ? realField(rfld::DofR36).pinned() : none};
  const double dzeita = DZEITA.get();
  const int32_t nodes = std::min<int32_t>(nakkn, NAKKN.get());
  struct {
    int32_t set = 0;
    double d = 0.0, q = 0.0, mu = 0.0, w[3] = {0.0, 0.0, 0.0};
    bool rotating = false;
  } tool;

  for (int32_t n = 1; n <= nodes; ++n) {
    int32_t f = 0;
    bool holderNode = false;
    const int32_t contact = faces.rows() >= n ? faces(n, 1) : 0;
    if (useHolder && valueOr0(holder, n) > 0) {
      f = holder(n);
      holderNode = true;
    } else if (useContact && contact > 0) {
      f = contact;
    } else {
      continue;
    }
    const int32_t s = toolOf(f);
    if (facing && contact != 0 && !NORMTS(contact, n)) continue;

    const int64_t k = start(n);
    const RealPinned& u = estimate ? prev : incr;
    t = estimate ? dzeita : dzeit;
    if (s != tool.set) {  // the tool's terms, read again only when the tool changes
      tool.set = s;
      tool.d = t * VKON.get(s);
      tool.q = QREI.get(s);
      tool.mu = CREI.get(s);
      tool.rotating = kind::rotating(BSTAR(s));
      // The tool's move of the increment whose displacement U is: this one's (WSTAR since
      // the step start) or, for the estimate, the previous one's (VTPOS).
      const arrays::RealArray& motion = estimate ? VTPOS : WSTAR;
      for (int c = 0; c < 3; ++c) tool.w[c] = motion.get(s, c + 1);
    }
    const double d = tool.d, q = tool.q;
    if (!(d > 0.0)) continue;  // no regularisation slip: no friction
    const double reaction = holderNode ? fb * holderForce(n) : -res(k + 1);
    const double normal = std::max(naklos, reaction);
    // Whether the force follows the node's reaction: not under the blank-holder substitute
    // (the holder's share), nor where the reaction is raised to NAKLOS (a node pulling off
    // its tool) or the shear limit caps the force.
    bool followsRow = !holderNode && reaction > naklos;

    double w[3] = {tool.w[0], tool.w[1], tool.w[2]};
    if (tool.rotating) ROTPKT(s, f, t, w);
    const double slip[3] = {u(k + 1) - w[0], u(k + 2) - w[1], u(k + 3) - w[2]};
    double e[9];
    friction::nodeAxes(frames, n, e);
    const bool framed = valueOr0(local, n) != 0;
    const friction::FrameSlip fs = friction::frameSlip(e, slip, framed);
    const double a = fs.a, b = fs.b, p = fs.p;

    double mu = tool.mu;
    if (model == 2) {
      if (shells) {
        if (normal * mu > limit(n)) {
          mu = limit(n) / std::max(normal, 1.0e-4);
          followsRow = false;
        }
      } else if (stiffness && itei1) {
        const double m0 = tool.mu;
        if (normal * m0 <= limit(n)) {
          mu = m0;
        } else {
          mu = limit(n) / std::max(normal, 1.0e-4);
          ++report.count;
          report.any = true;
          report.largest = std::max(report.largest, (1.0 - mu / std::max(m0, 0.001)) * 100.0);
        }
        limit(n) = mu;
      } else {
        mu = limit(n);
      }
    } else if (model == 3) {
      REIBFK(mu, n, s, kept.force, kept.path);
    } else if (model == 4) {
      REIBPL(mu, n, s, kept.coords, kept.total, start);
    }

    const double x = p * p + a * a + b * b;
    const double cc = mu * q * 2.0 / pi;
    const friction::NodeLaw law = friction::nodeLaw(mode, x, cc, d, normal);
    if (stiffness) {
      const friction::Predictor pf{rhs, eqn, k};
      // Where the force does not follow the reaction it has no derivative by the node's
      // normal row: no coupling columns.
      friction::stiffnessTerms(law, normal, fs, framed, areib, followsRow ? breib : 0.0, cterms, nakkn, n,
                               predictor ? &pf : nullptr);
    } else if (law.sliding) {
      friction::forceTerms(law, fs, framed, force, k);
    }
  }
  if (report.any) writeReport(report);
  return dzeit != 0.0 ? t / dzeit : 1.0;
}

void REIBFK(double& mu, int32_t node, int32_t, const FieldView<double>::Pinned& r121,
            const FieldView<double>::Pinned& r122) {
  mu = (1.0 + r121(node) / 100.0) * REIMUE.get() / (1.0 + r122(node));
}

void REIBPL(double& mu, int32_t node, int32_t, const FieldView<double>::Pinned& coords,
            const FieldView<double>::Pinned& total, const FieldView<int32_t>::Pinned& start) {
  const double x = coords(node, 1) + total(start(node) + 1);
  if (-55.0 < x && x < 55.0) mu += 5.0 * mu * (1.0 - (x / 55.0) * (x / 55.0));
}

double REIBEG(double* c, int32_t nakkn) {
  if (source().values) return source().values(c, nakkn);
  return REIBEG(FrictionMode::Stiffness, c, nakkn);
}

void REIBRS() {
  for (double& v : realField(rfld::DofR67).span()) v = 0.0;
  REIBEG(FrictionMode::Forces, nullptr, NAKKN.get());
  if (MOOSI.get() == 0 || !LASTPL.get()) return;
  auto beads = realField(rfld::DofR183), lift = realField(rfld::BeadR187);
  for (double& v : beads.span()) v = 0.0;
  for (double& v : lift.span()) v = 0.0;
  REIBKN(FrictionMode::Forces, nullptr, NAKKN.get(), REIFAK());
  auto sum = realField(rfld::DofR67);
  const int64_t n = std::min<int64_t>({NSYSFR.get(), sum.size(), beads.size()});
  for (int64_t k = 1; k <= n; ++k) sum(k) += beads(k);
}

void REIBKN(double* c, int32_t nakkn, double factor) {
  if (source().secondKind) {
    source().secondKind(c, nakkn, factor);
    return;
  }
  REIBKN(FrictionMode::Stiffness, c, nakkn, factor);
}

}  // namespace kovran
