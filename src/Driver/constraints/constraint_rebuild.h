// Constraint rebuild at the start of every coupling iteration.
//   NEUTRA  equation switches DofEqnNo from DofI18 (all 0 in a rigid-body step), the
//           nodal frames from the input transformations (TRAKNO), the stabilisation
//           switch-off (STABAU, first contact iteration), the displacement-limitation
//           flag (VSPRUE), and DofR67 rotated back to global components before and into
//           the new frames after (friction or active projected lines).
//           With contact, pressure loads of nodes on the tools turn into the contact
//           direction first (DRKPRO); after the frames, linked nodes share their
//           contact patches (VERKRB) and the nodes on tool patches get their contact
//           conditions (RBKON with scratch fields 8-10); closed blank holders load
//           the nodes beneath them first (KAWEME, scratch field 10 of NAKKN x 3).
//           With BMFLAG the sheet normals (membranes) and after the contact conditions
//           the director frames (BMRBKO / BMRBNK). Deformable contact last: DEFINZ
//           when the pairs changed (INZMOD, MODINZ), then SETDEF (MKDEF 2) or FLDLM(1)
//           with SETREI and SETLM (MKDEF 1, LAMUL 1).
//   DEFINZ  the equation structure with the contact pairs: KEUST2(true), LinkNodes
//           (NVERKO rows: the slave and its face nodes, 3 columns in plane and
//           axisymmetric analyses, else 5; 1 x 1 without pairs), KEUST1
//   VERKLI  the rows of LinkNodes in node order; ANZUNG the nonzero entries of V
//   TRAKNO  NodeI50 and NodeFrames from NodeI49 / FieldR49 (unit frame for number 0)
//   STABAU  stabilisation off once a state value of the element blocks exceeds 0.05
//   VSPRUE  LBGFLG := false when a node has a prescribed increment longer than 1e-6
// Error path: TRCBCK("NEUTRA") after every call that can fail ("DEFINZ" inside it).
#pragma once

#include <cstdint>

namespace kovran {

void NEUTRA();
void DEFINZ();
int32_t ANZUNG(const int32_t* v, int32_t n);
void VERKLI(int32_t* links, int32_t ldl, int32_t cols, const int32_t* faces, int32_t ldf, const int32_t* i72,
            int32_t nakkn);
void TRAKNO(const int32_t* nodeTrans, int32_t* flags, const double* table, int32_t ldt, double* frames,
            int32_t ldf, int32_t nakkn);
void STABAU();
void VSPRUE(const double* prescribed, const int32_t* dofStart, int32_t nakkn);
// VERKRB over the link table FieldI112 of NVERBE links, the holding patches (NodeI69,
// with IFKB) and the sides (NodeI166, with MKMITF) where they exist for NAKKN nodes.
void shareLinkedContacts(int32_t nakkn);

}  // namespace kovran
