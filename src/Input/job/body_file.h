// Deformable-body file (job + ".t51") and the body syntax all geometry files share:
// BEGIN card with the set name, node block, connectivity block, END card. Bodies are
// appended to the global node and element tables; numbers inside a body run 1, 2, 3...
//   INPDEF   the whole file: header, head blocks (two passes), bodies, input check
//   RTOPDEF  the body loop; NAKSET, NAKEL, NAKKN are its results
//   RSETNAM  set name of the begin card (from column FIRST, at most LENGTH characters);
//            an older set of the same name (any case) is renamed "#" + its upper case
//   RKNOTEN  one node block of body kind 1 (deformable), 2 (tool) or 3 (line);
//            RNODKEY its key, count, gap and form lines (kind 4: the block is optional);
//            RNODXYZ its node lines
//   UEBKNO   node block of the pressure-load file, read and dropped
//   RINZTAB  one connectivity block (RINZKEY key lines; kind 1 lines by RINZDEF)
// Bad input stops with the numbered input errors of the readers (EINFEH).
#pragma once

#include <cstdint>
#include <string>

namespace kovran {

void INPDEF(int32_t unit);
void RTOPDEF(int32_t mxkokn, int32_t mxknel, int32_t& nakset, int32_t& nakel, int32_t& nakkn);
// NAME: the rest of the begin card from the name on (64 characters), for messages.
void RSETNAM(int32_t first, int32_t maxSets, int32_t length, int32_t& count, std::string& name,
             int32_t category);
// FORM: 1 formatted, 2 listed.
void RNODKEY(int32_t& nodes, int32_t& form, int32_t kind, int32_t set);
void RKNOTEN(int32_t mxkokn, int32_t nodesSoFar, int32_t& nodes, int32_t set, int32_t kind);
void RNODXYZ(int32_t coordField, int32_t mxkokn, int32_t numberField, int32_t tableField, int32_t nodesSoFar,
             int32_t nodes, int32_t form);
void UEBKNO(int32_t& nodes);
void RINZKEY(int32_t& elements, int32_t& form);
// NODES: the body's node count, against which its element lines are checked.
void RINZTAB(int32_t mxkn, int32_t elementsSoFar, int32_t nodesSoFar, int32_t nodes, int32_t& elements,
             int32_t kind, int32_t set);
void RINZDEF(int32_t elements, int32_t elementsSoFar, int32_t nodesSoFar, int32_t nodes, int32_t form,
             int32_t set);

}  // namespace kovran
