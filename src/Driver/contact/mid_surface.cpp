// Initial penetration with mid-surface contact.
#include "Driver/contact/mid_surface.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/contact/contact_listing.h"
#include "Driver/contact/contact_search.h"
#include "Driver/contact/smoothed_projection.h"
#include "Driver/contact/tool_distance.h"
#include "Driver/contact/tool_status.h"
#include "datamanagement/fortran_format.h"
#include "datamanagement/routine_trace.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/machzahl.h"

namespace kovran::contact {

using namespace kovran::var;

namespace {
constexpr int32_t kMidSurfaceGap = 10;  // temporary real field
}  // namespace

void MFABST(const double* coords, int32_t ldc, const int32_t* start, const double* incr, double* r36,
            const double* planes, int32_t ldp, const int32_t* faces, const int32_t* side,
            const double* director, int32_t ldd, double* gap, int32_t nakkn, bool& flag) {
  const double h = 0.5 * MBDICK.get();
  flag = false;
  const int32_t nsysfr = NSYSFR.get();
  std::fill(r36, r36 + std::max(nsysfr, 0), 0.0);
  const int32_t ncontp = NCONTP.get();
  tools::PatchSurfaceFields surface;
  if (ncontp > 0 && !surface.load()) noSmoothingFields("MFABST");
  for (int32_t n = 0; n < nakkn; ++n) {
    const int32_t p = faces[n];
    if (p == 0) continue;
    const int32_t k = start[n];
    double x[3];
    for (int c = 0; c < 3; ++c) {
      const double o = side[n] * h * director[int64_t(c) * ldd + n];
      r36[k + c] = o;
      x[c] = coords[int64_t(c) * ldc + n] + incr[k + c] + o;
    }
    double d = -planes[int64_t(3) * ldp + p - 1];
    for (int c = 0; c < 3; ++c) d += planes[int64_t(c) * ldp + p - 1] * x[c];
    gap[n] = d;
    if (ncontp > 0) {
      double limit = 1e10, frame[9] = {};
      FMTRAN(surface, ncontp, EPS3.get(), n + 1, p, x, gap[n], limit, frame, -1);
    }
    flag = true;
  }
}

void MFVERS(const int32_t* start, const int32_t* free, double* r36, int32_t nsysfr, const int32_t* trans,
            const double* axes, int32_t lda, const double* planes, int32_t ldp, int32_t* faces, int32_t ldf,
            int32_t columns, const double* gap, int32_t nakkn) {
  double g = 0.0, s = 0.0;
  bool first = true, impossible = false;
  for (int32_t n = 0; n < nakkn && !impossible; ++n) {
    const int32_t k = start[n];
    const int32_t f[3] = {free[k], free[k + 1], free[k + 2]};
    if (f[0] + f[1] + f[2] < 3) {
      const int32_t t = trans ? trans[n] : 0;
      if (t != 0) {
        for (int j = 0; j < 3; ++j)
          if (std::abs(axes[int64_t(3 * j + 2) * lda + t - 1]) > 0.99939083) {
            impossible = f[j] == 0;
            break;
          }
      } else {
        impossible = f[2] == 0;
      }
      if (impossible) break;
    }
    const int32_t p = faces[n];
    if (p == 0) continue;
    const double nz = planes[int64_t(2) * ldp + p - 1], q = -gap[n];
    if (first) {
      first = false;
      g = q;
      if (nz > 0.08715574)
        s = 1.0;
      else if (nz < -0.08715574)
        s = -1.0;
      else
        impossible = true;
    } else if (s * nz < 0.08715574) {
      impossible = true;
    } else {
      g = std::max(g, q);
    }
  }
  std::fill(r36, r36 + std::max(nsysfr, 0), 0.0);
  if (impossible) {
    listing("");
    listing(" ES WURDE EINE ANFANGSDURCHDRINGUNG FESTGESTELLT, DIE DURCH VERSCHIEBEN");
    listing(" DER PLATINE NICHT BEHOBEN WERDEN KONNTE (MITTELFLAECHENKONTAKT).");
  } else if (g > 0.001) {
    listing("");
    listing(" WEGEN ANFANGSDURCHDRINGUNG IM MITTELFLAECHENKONTAKT");
    listing(" WIRD DIE PLATINE UM " + fmt::PE(s * g, 13, 6) + " VERSCHOBEN (KONTAKT WIRD GELOESCHT).");
    for (int32_t n = 0; n < nakkn; ++n) r36[start[n] + 2] = s * g;
  }
  for (int32_t c = 0; c < columns; ++c)
    for (int32_t n = 0; n < nakkn; ++n) faces[int64_t(c) * ldf + n] = 0;
}

void nodeDirectors(double* director, int64_t ld) {
  const int32_t nakkn = NAKKN.get();
  const bool shellm = SHELLM.get();
  const FieldView<double> rot = realField(rfld::NodeRotations), ang = realField(rfld::NodeR184);
  for (int32_t n = 1; n <= nakkn; ++n) {
    double frame[9] = {}, angles[2] = {};
    if (shellm && rot.rows() >= nakkn && rot.cols() >= 9)
      for (int c = 0; c < 3; ++c) frame[6 + c] = rot(n, 7 + c);
    else if (!shellm && ang.rows() >= nakkn && ang.cols() >= 2)
      angles[0] = ang(n, 1), angles[1] = ang(n, 2);
    double m[3];
    midSurfaceNormal(shellm, frame, angles, m);
    for (int c = 0; c < 3; ++c) director[c * ld + n - 1] = m[c];
  }
}

void MFPLAG() {
  TraceScope trace("MFPLAG");
  KONSOR();
  if (TRCBCK("MFPLAG")) return;
  VORVEC();
  if (TRCBCK("MFPLAG")) return;
  const int32_t nakkn = NAKKN.get(), rows = std::max(nakkn, 1);
  ScratchField gap('R', kMidSurfaceGap, rows, 1);
  if (TRCBCK("MFPLAG")) return;
  std::vector<double> director(size_t(rows) * 3, 0.0);
  nodeDirectors(director.data(), rows);
  bool flag = false;
  {
    const FieldView<double> x = realField(rfld::NodeCoords), planes = realField(rfld::FieldR62);
    const FieldView<int32_t> faces = intField(ifld::NodeContactFaces), side = intField(ifld::NodeI166);
    MFABST(x.span().data(), x.rows(), intField(ifld::NodeDofStart).span().data(),
           realField(rfld::DofIncrDisp).span().data(), realField(rfld::DofR36).span().data(),
           planes.span().data(), planes.rows(), faces.span().data(), side.span().data(), director.data(),
           rows, gap.view<double>().span().data(), nakkn, flag);
  }
  if (!flag) return;
  const FieldView<int32_t> trans = intField(ifld::NodeI49), faces = intField(ifld::NodeContactFaces);
  const FieldView<double> axes = realField(rfld::FieldR49), planes = realField(rfld::FieldR62);
  MFVERS(intField(ifld::NodeDofStart).span().data(), intField(ifld::DofI18).span().data(),
         realField(rfld::DofR36).span().data(), NSYSFR.get(),
         trans.rows() >= nakkn ? trans.span().data() : nullptr, axes.span().data(), axes.rows(),
         planes.span().data(), planes.rows(), faces.span().data(), faces.rows(), faces.cols(),
         gap.view<double>().span().data(), nakkn);
  for (int32_t& v : intField(ifld::NodeI166).span()) v = 0;
}

}  // namespace kovran::contact
