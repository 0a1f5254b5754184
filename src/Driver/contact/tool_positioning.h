// Tool positioning of a load-step block, at the contact preparation.
//   WKZPOS  first the pending tool-to-tool initial motions aiming at a tool about to be
//           released (the moving tool without contact); then per tool with ITPOS not 0,
//           in set order: ITPOS -1 releases every node from its patches (a node on an
//           edge keeps another tool's patch), then the tool is translated by VTPOS
//           (nothing moves for a squared length up to 1e-6); kinds 8-10 refresh their
//           reference points PointR65, the others shift WSTAR(4..6); ITPOS := 0.
//           With IMELDE >= 3 the releases are recorded in temporary integer field 10
//           (NAKKN x 2, defined by the caller) and listed. Serial.
#pragma once

namespace kovran {

void WKZPOS();

}  // namespace kovran
