// The contact status of the blank after the cuts of an increment.
//   KONCUT  the sheet normals again (membranes with MKMITF), then the tool contact's
//           node-on-patch status and penetration check with DIST widened by
//           max(u_max, MBDICK / 2) (u_max the largest total translation of a node), with
//           MKDEF the same between deformable bodies with VORDIS widened by u_max, then
//           the release of nodes held on both faces and, with links, the linked nodes'
//           shared flags; phase "KONCUT" of timer slot ITRIMM. DIST and VORDIS get their
//           values back also when a step fails (the failure stays pending and skips the
//           rest).
// The steps come from a table so that tests can record them. Main thread.
#pragma once

#include <functional>

namespace kovran::trim {

struct CutContactServices {
  std::function<void()> normals, napavc, naverc, patdec, verdec, loedop, shareLinks;
  std::function<double()> largestDisplacement;
};

CutContactServices standardCutContactServices();
void KONCUT(const CutContactServices& s = standardCutContactServices());

}  // namespace kovran::trim
