// Keyword 10, tying conditions: rows -u(tied) + sum c_k u(master_k) = 0, one per tied
// position of a tying, in compressed rows: FieldI73 row starts (BEDEVE + 1 used,
// FieldI73(1) = 1), FieldI74 the system unknowns and FieldR74 the coefficients of the
// terms (tied node first with -1.0), FieldR75 one value per row (sized after the last
// group), FieldI75 per tying (rows before it, digit code), FieldI112 per tying the
// tied node and its masters; counters NVERBE, BEDEVE; stiffness VMODUL.
//   VERKNB  the reader (UNIT, GIVEN): NGR -1 releases the tyings with the stabilisation
//           elements and the link table, 0 keeps them (only VMODUL may change); a
//           first block (INKI 0) starts from empty storage and VMODUL 1e7. Each block
//           with NGR not 0 sets LOENEU and, with membranes, renews the stabilisation
//           elements and the nodal normals (setupActions().tyingsChanged)
//   VERKN1  the NGR groups: type card, list 1, code card ("V" tied, "-" named), further
//           lists; TYPN and TYPS generate their tyings and list them as input cards
//   VERKN2  grows the fields for NCON tyings of a group and builds them (VERTP0..3)
//   DIGKOD  the digit code of the positions with code 1 among 1..K (1 and 3: 13)
// Lists hold current node numbers (the read lists mapped through NodeNumMapA). Every
// node of a tying must have K unknowns (error 59); degenerate masters are errors 60,
// 61; input errors 129, 172-179; warning 9. Node positions: NodeCoords + DofR36.
#pragma once

#include <cstdint>
#include <vector>

namespace kovran {

void VERKNB(int32_t unit, int32_t given);
void VERKN1(int32_t ngr, int32_t unit);

namespace load_steps {

// One group's tyings: LISTS[0] the tied nodes (type 0: the first is the master of all
// others), LISTS[1..3] the masters, each entry a current node number.
struct TyingGroup {
  int32_t type = 1;  // 0 .. 3 (N builds as 1, S as 2)
  int k = 0;         // last named position
  int code[9] = {};  // positions 1..8: 1 tied, -1 named, 0 not
  std::vector<int32_t> lists[4];
};
void VERKN2(const TyingGroup& g);
int32_t DIGKOD(const int code[], int k);

}  // namespace load_steps
}  // namespace kovran
