// Nodal frames: the three translations of a node between global and local components,
// nodal normals of a sheet, and the exchange of contact data between linked nodes.
//   KTRAF1 / KTRAT1  target := M src (flag != 0) / M^T src (flag == 1), else copied
//   KTRAF2 / KTRAT2  the same in place; nodes without the flag untouched
//   KTRAF3 / KTRAT3  in place with row k of the input transformations (k = NodeI49)
//   KNONOR           unit normal of every node from the current shape, angles a, b
//   sheetNormals     KNONOR on the data base's fields (NodeR184 defined at NAKKN x 2)
//   VERNOR           one common normal for the two nodes of every active link
//   VERKRB           contact patches (and holding patch, side flag) across links
//
// Frames: one row per node, 9 columns; columns 1-3 the first local axis, 4-6 the
// second, 7-9 the third, so local = M g. LDF is the row count of the frame array, the
// vectors are system vectors addressed through the DOF starts (node i owns start(i)+1..).
// Loops run over nodes 1..NAKKN. Serial; no error path.
#pragma once

#include <cstdint>

namespace kovran {

// One node: y := M x (TRANSPOSED false) or M^T x with M row ROW of a 9-column array
// of LD rows; x is read whole before y is written, so y may be x.
void turnNode(const double* frames, int32_t ld, int32_t row, bool transposed, const double* x, double* y);

void KTRAF1(const double* frames, int32_t ldf, const int32_t* flags, const int32_t* dofStart,
            const double* src, double* dst);
void KTRAT1(const double* frames, int32_t ldf, const int32_t* flags, const int32_t* dofStart,
            const double* src, double* dst);
void KTRAF2(const double* frames, int32_t ldf, const int32_t* flags, const int32_t* dofStart, double* v);
void KTRAT2(const double* frames, int32_t ldf, const int32_t* flags, const int32_t* dofStart, double* v);
void KTRAF3(const double* table, int32_t ldt, const int32_t* number, const int32_t* dofStart, double* v);
void KTRAT3(const double* table, int32_t ldt, const int32_t* number, const int32_t* dofStart, double* v);

// COORDS NAKKN x 3 (ld LDC), ELEM element rows (ld LDE, NAKEL rows), INCR/START system
// vectors, SIDE per node (NodeI166, may be null without mid-surface contact), ANGLES
// NodeR184 (ld LDA, columns 1 and 2), NORMALS out (ld LDN, 3 columns). The elements are
// taken in the order of input when ORDER is given (ORDER[k - 1]: the element at input
// position k, TrimI105 column 2), so that the normals do not depend on the element sort of
// the parallel assembly; without it in their order of storage.
void KNONOR(const double* coords, int32_t ldc, const int32_t* elem, int32_t lde, const int32_t* dofStart,
            const double* incr, const double* start, const int32_t* side, double* angles, int32_t lda,
            double* normals, int32_t ldn, int32_t nakkn, const int32_t* order = nullptr);
// KNONOR with NodeCoords, ElemNodes, NodeDofStart, DofIncrDisp, DofR36, NodeI166 (when
// defined for every node) and the order of input (TrimI105, when defined for every
// element) into NodeR184, defined at NAKKN x 2 first when shorter.
// Nothing without nodes or without both system vectors.
void sheetNormals();
// LINKS link table (ld LDL, columns 1-3), NORMALS as in KNONOR.
void VERNOR(const int32_t* links, int32_t ldl, double* normals, int32_t ldn, int32_t nverbe);
// FACES NodeContactFaces (ld LDF, columns 1 and 2), HOLD NodeI69, SIDE NodeI166 (each may
// be null when its feature is off).
void VERKRB(const int32_t* links, int32_t ldl, int32_t* faces, int32_t ldf, int32_t* hold, int32_t* side,
            int32_t nverbe);

}  // namespace kovran
