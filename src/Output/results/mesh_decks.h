// Mesh decks: the mesh of all deformable bodies in the syntax of the body file ".t51",
// written into the result directory, so that a later job can start from it.
//   WRTINM  MODE 1 "ref" + INKI, the coordinates X; 2 "def" + INKI, X + MAGFAK U;
//           3 "akt" + the number of the last deck + 1, X + U + MAGFAK dU. Four digits
//           (I4.4). The equation set-up keeps the node order around the writing
//           (meshDeckSetup); a pending error returns at once. Returns the file's name
//           from its last directory on, for the listing ("" after an error)
// The deck: element groups (runs of equal type, material model and assignment number),
// cross sections (runs of equal thickness, 1e-4, over the elements whose type takes its
// thickness from the mesh), then per body its nodes and every element in listed form
// (free form: fields are widened where a number needs more than its columns, the node
// and element counts end with a comma so that the reader's I5 takes them). The
// group lines name the body by its name up to its first blank, by all of it when it has
// none. Unit IKPFO1, name DATASC, closed with KEEP; a failed write is an error stop.
// The number of the last deck is process state (runState()). Main thread only.
#pragma once

#include <cstdint>
#include <string>

namespace kovran {

std::string WRTINM(int32_t mode);

}  // namespace kovran
