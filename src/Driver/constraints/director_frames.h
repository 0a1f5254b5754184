// Frames of the bending-membrane coupling: every node's frame rebuilt around its director
// d1 (from the normal angles a, b of NodeR184: d1 = (sin b, -sin a cos b, cos a cos b),
// d2 = (cos b, sin a sin b, -cos a sin b), d3 = (0, cos a, sin a)). Axis 1 carries the
// director component; axes 2 and 3 leave the equation system, their prescribed values
// go to R185 and I184 tells which of them are free in the full model. A constraint
// direction neither within theta of the director nor within theta of the sheet plane
// raises the node's constraint count by one (listing line " FUER KNOTEN ...").
//   BMRBKO  with contact: theta BMDWKO for nodes on a tool patch or under a closed blank
//           holder (IFKB > 0, HOLD > 0), whose freedom comes from EQN; BMDWRB and I18
//           for the others; at the first contact iteration with BMSWCH a free node (not
//           on a patch; held or IFKB 0) loses its increment from D13 at axes with I18 0
//   BMRBNK  without contact: BMDWRB and I18 for every node
// Both set FLAGS to 1 everywhere and BMARFB true. Frames: 9 columns of LDF rows, row k of
// the matrix in columns 3k-2..3k. A cross product of length zero (theta 0 only) takes a
// unit vector normal to the constraint direction. Serial.
#pragma once

#include <cstdint>

namespace kovran {

struct DirectorFrameArrays {
  const int32_t* dofStart = nullptr;  // NodeDofStart
  const int32_t* numMapB = nullptr;   // NodeNumMapB (listing numbers; null: own numbers)
  const int32_t* i18 = nullptr;       // DofI18
  int32_t* eqn = nullptr;             // DofEqnNo
  const double* incr = nullptr;       // DofIncrDisp (BMRBKO)
  double* d13 = nullptr;              // DofD13
  int32_t* flags = nullptr;           // NodeI50
  double* frames = nullptr;           // NodeFrames
  int32_t ldf = 0;
  const int32_t* contactFaces = nullptr;  // NodeContactFaces column 1 (BMRBKO)
  const int32_t* hold = nullptr;          // NodeI69 (BMRBKO; null: no holder)
  int32_t* i184 = nullptr;                // DofI184
  const double* angles = nullptr;         // NodeR184 columns 1 and 2
  int32_t lda = 0;
  double* r185 = nullptr;  // DofR185, cleared by the caller
  int32_t nakkn = 0;
};

void BMRBKO(const DirectorFrameArrays& a);
void BMRBNK(const DirectorFrameArrays& a);

}  // namespace kovran
