#include "Driver/contact/tool_step.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Driver/contact/contact_listing.h"
#include "Driver/contact/tool_distance.h"
#include "Driver/contact/tool_status_loop.h"
#include "Model/mesh_points.h"
#include "Model/tools/tool_kinematics.h"
#include "Model/tools/tool_prisms.h"
#include "Model/tools/mandrel_tables.h"
#include "Model/tools/tool_tables.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/biegopt.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/machzahl.h"
#include "datamanagement/variables/setinfo.h"
#include "datamanagement/variables/werkzeug.h"
#include "datamanagement/variables/zustand.h"
#include "messages/error_catalogue.h"

namespace kovran {

using namespace kovran::var;
using namespace kovran::tools;

namespace {


[[noreturn]] void badEntry(std::string_view array, int32_t row, int32_t value) {
  errorStop(41, "WKZSTP",
         std::string(array) + "(" + std::to_string(row) + ") holds " + std::to_string(value) + ", beyond its table");
}

void moveBy(int32_t t, const double d[3]) {
  moveToolBy(t, d);
  MAXV = std::max(MAXV.get(), std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]));
}

// The translation of tool T in the step, with its coupled tools.
void translate(int32_t t) {
  const double dz = DZEIT.get();
  double v[3] = {VSTAR.get(t, 1), VSTAR.get(t, 2), VSTAR.get(t, 3)};
  if (dz * v[0] == 0.0 && dz * v[1] == 0.0 && dz * v[2] == 0.0) return;
  const int32_t kind = BSTAR(t);
  const bool follows = CUPLED(t, 2) < 0;
  double s = dz;
  if (kind::closing(kind)) {
    const double b = ZEICL.get(t) - GZEIT.get();
    if (b < dz) {
      if (b <= 0.0) {
        for (int c = 1; c <= 3; ++c) VSTAR.set(t, c, 0.0);
        v[0] = v[1] = v[2] = 0.0;
        s = 0.0;
      } else {
        SSTAR(t) = 1;
        if (kind == 3) {
          STAFLA = true;
        } else if (tools::kind::switchToLoad(kind)) {
          SWIFLA = true;
          FKWKLM = false;
        } else {
          MEMFLA = true;
        }
        // A leading tool moves up to its closing time; a follower keeps the step's
        // remainder (negative), by which it moves itself.
        s = kind == 3 || !follows ? b : b - dz;
      }
    }
  }
  const double d[3] = {s * v[0], s * v[1], s * v[2]};
  if (!(follows && s >= 0.0)) moveBy(t, d);
  const int32_t n = CUPLED(t, 1);
  if (n < 0 || n > kCouplingColumns - 1) badEntry("CUPLED", t, n);
  for (int32_t c = 2; c <= n + 1; ++c) {
    const int32_t e = CUPLED(t, c);
    if (e <= 0) continue;
    if (e > NASSET.get() || e > kMaxTools) badEntry("CUPLED", t, e);
    if (NHLFLA.get() >= 2 && kind::totalLoad(BSTAR(e))) continue;
    const double de[3] = {d[0] * FSLAVE.get(e, 1), d[1] * FSLAVE.get(e, 2), d[2] * FSLAVE.get(e, 3)};
    moveBy(e, de);
  }
}

// A translation that carries a facet of a tool through a blank node deeper than the
// contact search reaches is error 173: the contact would never see that node. Turning
// tools are not checked.
void passThrough() {
  const double reach = std::max(DIST.get(), MAXDIS.get()) + EPS3.get();
  const int32_t naokn = NAOKN.get();
  const contact::detail::NodeFields f = contact::detail::NodeFields::current();
  const FieldView<int32_t> surface = intField(ifld::FieldI64);
  if (naokn < 1 || !f.coords || surface.rows() < naokn) return;
  const contact::ToolGeometry g = contact::ToolGeometry::current(false);
  for (int32_t t = 1; t <= toolsInUse(); ++t) {
    const int32_t kind = BSTAR(t);
    if (kind == 8 || kind == 10) continue;
    const double w[3] = {WSTAR.get(t, 1), WSTAR.get(t, 2), WSTAR.get(t, 3)};
    if (!(std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]) > reach)) continue;
    const int32_t first = TOSOLO(t, 3), count = TOSOLO(t, 4);
    for (int32_t k = std::max(first, 1); k < first + count && k <= g.napat; ++k) {
      double c[3][3];
      for (int32_t j = 0; j < 3; ++j) g.point(g.corner(k, j + 1), c[j]);
      const double a[3] = {c[1][0] - c[0][0], c[1][1] - c[0][1], c[1][2] - c[0][2]};
      const double b[3] = {c[2][0] - c[0][0], c[2][1] - c[0][1], c[2][2] - c[0][2]};
      double n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
      const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
      if (!(len > 0.0)) continue;
      // Outside as the patch's own normal has it.
      const double sign = n[0] * g.normal(k, 0) + n[1] * g.normal(k, 1) + n[2] * g.normal(k, 2) < 0.0 ? -1.0 : 1.0;
      for (double& v : n) v *= sign / len;
      for (int32_t i = 1; i <= naokn; ++i) {
        const int32_t v = surface(i, 1);
        double x[3];
        f.position(v, x);
        // Relative to the tool at its new place the node came from X + W to X.
        const double end = n[0] * (x[0] - c[0][0]) + n[1] * (x[1] - c[0][1]) + n[2] * (x[2] - c[0][2]);
        const double start = end + n[0] * w[0] + n[1] * w[1] + n[2] * w[2];
        if (!(start > 0.0 && end < -reach)) continue;
        const double s = start / (start - end);
        const double q[3] = {x[0] + w[0] * (1.0 - s), x[1] + w[1] * (1.0 - s), x[2] + w[2] * (1.0 - s)};
        // Inside the triangle: on the inner side of its three edges.
        bool inside = true;
        for (int32_t j = 0; j < 3 && inside; ++j) {
          const double* p0 = c[j];
          const double* p1 = c[(j + 1) % 3];
          const double e[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
          const double r[3] = {q[0] - p0[0], q[1] - p0[1], q[2] - p0[2]};
          const double m[3] = {e[1] * r[2] - e[2] * r[1], e[2] * r[0] - e[0] * r[2], e[0] * r[1] - e[1] * r[0]};
          inside = sign * (m[0] * n[0] + m[1] * n[1] + m[2] * n[2]) >= 0.0;  // the corners' own turn
        }
        if (inside) errorStop(173, "WKZSTP", fmt::I(contact::detail::nodeName(v).user, 8) + contact::shortName(t));
      }
    }
  }
}

void bend() {
  const int32_t set = DRNSET.get(), ndora = NDORA.get();
  if (set < 1 || set > NASSET.get() || set > kMaxTools) badEntry("DRNSET", 1, set);
  if (ndora < 0 || ndora > int32_t(EDSLAB.size())) badEntry("NDORA", 1, ndora);
  const int32_t first = TOSOLO(set, 1), count = TOSOLO(set, 2);
  {
    ScratchField work('R', 10, std::max(count, 1), 3);
    BIEGKN(work.view<double>(), first, count);
  }
  if (NCONTP.get() < 0)
    PRISMA("WKZSTP");
  else
    PRISMM(-1);
}

}  // namespace

void WKZSTP() {
  const int32_t sets = toolsInUse();
  const double dz = DZEIT.get();
  for (int32_t k = 1; k <= sets; ++k) {
    double q = 1.0;
    if (IQUA(k) == 1) {
      const double f = std::sqrt(FSTAR.get(k, 1) * FSTAR.get(k, 1) + FSTAR.get(k, 2) * FSTAR.get(k, 2) +
                                 FSTAR.get(k, 3) * FSTAR.get(k, 3));
      if (f > EPSDS.get()) q = std::min(1.0, std::abs(FQUA.get(k)) / f);
      QREI.set(k, q);
      if (IMELDE.get() > 1) {
        contact::listing("");
        contact::listing(contact::atColumn58(" SKALIERUNGSFAK. DER KONTAKTNORMALKRAFT FUER " + contact::shortName(k)) +
                         fmt::PE(q, 13, 6));
      }
    } else {
      QREI.set(k, q);
    }
  }
  MAXV = 0.0;
  for (int32_t k = 1; k <= sets; ++k)
    for (int c = 1; c <= 3; ++c) {
      VTPOS.set(k, c, WSTAR.get(k, c));
      WSTAR.set(k, c, 0.0);
    }
  const bool gate = IFKD.get() >= 1 || IFKE.get() >= 1;
  for (int32_t t = 1; t <= sets; ++t) {
    const int32_t kind = BSTAR(t);
    if (TSTAR(t) != 0) {
      if (kind == 9) {
        FSOLL.set(t, 4, FSOLL.get(t, 4) + dz * FSOLL.get(t, 1));
        WSTAR.set(t, 7, 0.0);
      } else {
        for (int c = 1; c <= 3; ++c) FSOLL.set(t, c + 3, FSOLL.get(t, c + 3) + dz * FSOLL.get(t, c));
      }
      continue;
    }
    bool byKind = true;
    if (gate && NHLFLA.get() == 1) {
      if (!kind::totalLoad(kind)) continue;
      byKind = false;
    } else if (gate && NHLFLA.get() >= 2 && kind::totalLoad(kind)) {
      continue;
    }
    if (byKind && kind == 8) {
      const double a = dz * VSTAR.get(t, 7);
      WSTAR.set(t, 7, a);
      WSTAR.set(t, 8, WSTAR.get(t, 8) + a);
      WKZDRE(t, VSTAR.get(t, 1), VSTAR.get(t, 2), VSTAR.get(t, 3), VSTAR.get(t, 4), VSTAR.get(t, 5), VSTAR.get(t, 6),
             a);
    } else if (byKind && kind == 10) {
      const double a = dz * VSTAR.get(t, 7);
      WSTAR.set(t, 7, a);
      WSTAR.set(t, 8, WSTAR.get(t, 8) + a);
      double axis[3] = {VSTAR.get(t, 1), VSTAR.get(t, 2), VSTAR.get(t, 3)};
      const double p0[3] = {VSTAR.get(t, 4), VSTAR.get(t, 5), VSTAR.get(t, 6)};
      const double p1[3] = {VSTAR.get(t, 10), VSTAR.get(t, 11), VSTAR.get(t, 12)};
      WKZROT(t, axis, p0, p1, VSTAR.get(t, 7), VSTAR.get(t, 8), VSTAR.get(t, 9), WSTAR.get(t, 8));
      for (int c = 1; c <= 3; ++c) {
        WSTAR.set(t, c, axis[c - 1]);
        WSTAR.set(t, c + 3, WSTAR.get(t, c + 3) + axis[c - 1]);
      }
    } else {
      translate(t);
    }
  }
  if (INKI.get() == INKA.get()) DIST = std::max(std::min(MAXV.get(), MAXDIS.get()), VORDIS.get());
  passThrough();
  if (IMELDE.get() > 2) {
    contact::listing("");
    contact::listing(contact::atColumn58(" SUCHRADIUS <DIST> FUER DEN KONTAKT") + fmt::PE(DIST.get(), 13, 6));
  }
  if (POSBIE.get()) bend();
}

void BIEGKN(const ScratchView<double>& work, int32_t first, int32_t count) {
  const FieldView<double> x = realField(rfld::ToolPointCoords), x0 = realField(rfld::PointR65);
  for (int32_t i = first; i < first + count; ++i)
    for (int c = 1; c <= 3; ++c) x(i, c) = x0(i, c);
  const int32_t rows = std::max(count, 1);
  for (int32_t i = 1; i <= count; ++i) work(2 * rows + i) = 1.0;
  BIEWIN();
  const int32_t j = IDORA.get();
  const double angle = ADSALP.get();
  for (int32_t n = 1; n < j; ++n) {
    IDORA = n;
    ADSALP = EDSALP.get(n);
    BIERAH();
    BIEPKT(work, first, count);
  }
  IDORA = j;
  ADSALP = angle;
  BIERAH();
  BIEPKT(work, first, count);
}

void BIEWIN() {
  const int32_t arcs = std::min(NDORA.get() - 1, int32_t(EDSALP.size()));
  if (!BIEFLG.get()) {
    double total = 0.0;
    for (int32_t j = 1; j <= arcs; ++j) total += EDSALP.get(j);
    const double span = IZEITS.get() != 0 ? ZIEZEI.get() - GZEIT.get() : INKANZ.get() * DZEIT.get();
    const double rate = span != 0.0 ? (total - WINSTA.get()) / span : 0.0;
    BIERAT = rate;
    BIEOFF = WINSTA.get() - GZEIT.get() * rate;
    BIEFLG = true;
  }
  if (arcs < 1) {
    ADSALP = EDSALP.get(std::clamp(IDORA.get(), 1, int32_t(EDSALP.size())));
  } else {
    double theta = (GZEIT.get() + DZEIT.get()) * BIERAT.get() + BIEOFF.get();
    bool found = false;
    for (int32_t j = 1; j <= arcs && !found; ++j) {
      if (theta - EDSALP.get(j) <= 0.0) {
        IDORA = j;
        ADSALP = theta;
        found = true;
      } else {
        theta -= EDSALP.get(j);
      }
    }
    if (!found) {
      IDORA = arcs;
      ADSALP = EDSALP.get(arcs);
    }
  }
  double before = 0.0;
  for (int32_t j = 1; j < IDORA.get(); ++j) before += EDSALP.get(j);
  WINSTA = ADSALP.get() + before;
}

void BIERAH() {
  const int32_t j = std::clamp(IDORA.get(), 1, int32_t(EDSR.size()));
  const double r = EDSR.get(j), phi = ADSALP.get();
  double emc[3], en[3];
  for (int c = 1; c <= 3; ++c) {
    emc[c - 1] = std::cos(phi) * EDSEMB.get(c, j) + std::sin(phi) * EDSEAB.get(c, j);
    en[c - 1] = EDSEN.get(c, j);
  }
  for (int c = 1; c <= 3; ++c) {
    ADSEMC.set(c, emc[c - 1]);
    ADSC.set(c, EDSM.get(c, j) + r * emc[c - 1]);
  }
  ADSECD.set(1, en[1] * emc[2] - en[2] * emc[1]);
  ADSECD.set(2, en[2] * emc[0] - en[0] * emc[2]);
  ADSECD.set(3, en[0] * emc[1] - en[1] * emc[0]);
  double rest = r * (EDSALP.get(j) - phi) + EDSLAB.get(j + 1);
  for (int32_t k = j + 1; k <= NDORA.get() - 1 && k <= int32_t(EDSR.size()); ++k)
    rest += EDSR.get(k) * EDSALP.get(k) + EDSLAB.get(k + 1);
  ADSLCD = rest;
}

void BIEPKT(const ScratchView<double>& work, int32_t first, int32_t count) {
  const int32_t j = std::clamp(IDORA.get(), 1, int32_t(EDSR.size()));
  const double r = EDSR.get(j), swept = ADSALP.get() * r;
  const int32_t rows = std::max(count, 1);
  const FieldView<double> x = realField(rfld::ToolPointCoords);
  double b[3], eab[3], en[3], emb[3], m[3], c0[3], ecd[3], emc[3];
  for (int c = 1; c <= 3; ++c) {
    b[c - 1] = EDSB.get(c, j), eab[c - 1] = EDSEAB.get(c, j), en[c - 1] = EDSEN.get(c, j);
    emb[c - 1] = EDSEMB.get(c, j), m[c - 1] = EDSM.get(c, j);
    c0[c - 1] = ADSC.get(c), ecd[c - 1] = ADSECD.get(c), emc[c - 1] = ADSEMC.get(c);
  }
  for (int32_t i = 1; i <= count; ++i) {
    const int32_t row = first + i - 1;
    if (work(2 * rows + i) > 0.0) {
      const double w[3] = {x(row, 1) - b[0], x(row, 2) - b[1], x(row, 3) - b[2]};
      work(2 * rows + i) = mesh::dot3(w, eab);
      work(i) = mesh::dot3(w, en);
      work(rows + i) = mesh::dot3(w, emb);
    }
    const double s = work(2 * rows + i);
    if (!(s > 0.0)) continue;
    const double h = work(i), l = work(rows + i);
    if (swept >= s) {
      const double psi = s / r;
      for (int c = 0; c < 3; ++c)
        x(row, c + 1) = m[c] + h * en[c] + (r + l) * (std::cos(psi) * emb[c] + std::sin(psi) * eab[c]);
      work(2 * rows + i) = -1.0;
    } else {
      for (int c = 0; c < 3; ++c) x(row, c + 1) = c0[c] + h * en[c] + l * emc[c] + (s - swept) * ecd[c];
    }
  }
}

}  // namespace kovran
