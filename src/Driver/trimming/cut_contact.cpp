#include "Driver/trimming/cut_contact.h"

#include <algorithm>

#include "Dafeld/data_fields.h"
#include "Driver/constraints/constraint_rebuild.h"
#include "Driver/contact/deformable_status.h"
#include "Driver/contact/shell_release.h"
#include "Driver/contact/tool_distance.h"
#include "Driver/contact/tool_status.h"
#include "Driver/equations/nodal_frames.h"
#include "datamanagement/phase_timers.h"
#include "datamanagement/stop_routine.h"
#include "datamanagement/variables/cputime.h"
#include "datamanagement/variables/elemtyp.h"
#include "datamanagement/variables/glsteur.h"
#include "datamanagement/variables/kontakt.h"

namespace kovran::trim {

CutContactServices standardCutContactServices() {
  CutContactServices s;
  s.normals = [] { sheetNormals(); };
  s.largestDisplacement = [] {
    const FieldView<double> u = realField(rfld::DofTotalDisp);
    const FieldView<int32_t> start = intField(ifld::NodeDofStart);
    const int32_t n = var::NAKKN.get();
    if (n < 1 || start.size() < n || u.size() < 1) return -1e10;
    return contact::MAXBET(u.span().data(), start.span().data(), n);
  };
  s.napavc = [] { contact::NAPAVC(); };
  s.naverc = [] {
    bool fixed = false;
    contact::NAVERC(1, false, 0.0, fixed);
  };
  s.patdec = [] { contact::PATDEC(); };
  s.verdec = [] { contact::VERDEC(0); };
  s.loedop = [] { contact::LOEDOP(); };
  s.shareLinks = [] { shareLinkedContacts(var::NAKKN.get()); };
  return s;
}

void KONCUT(const CutContactServices& s) {
  PHZEIT("KONCUT", var::ITRIMM.get(), 0);
  auto run = [&] {
    if (var::MKMITF.get() && var::MEMBRN.get() != 0) s.normals();
    const double umax = s.largestDisplacement();
    {
      const double dist = var::DIST.get();
      var::DIST = dist + std::max(umax, 0.5 * var::MBDICK.get());
      s.napavc();
      const bool failed = TRCBCK("KONCUT");
      if (!failed) s.naverc();
      var::DIST = dist;
      if (failed || TRCBCK("KONCUT")) return;
    }
    if (var::MKDEF.get() != 0) {
      const double vordis = var::VORDIS.get();
      var::VORDIS = vordis + umax;
      s.patdec();
      s.verdec();
      var::VORDIS = vordis;
    }
    s.loedop();
    if (var::NVERBE.get() != 0) s.shareLinks();
  };
  run();
  PHZEIT("KONCUT", var::ITRIMM.get(), 1);
}

}  // namespace kovran::trim
