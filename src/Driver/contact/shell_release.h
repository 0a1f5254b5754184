// Release of doubly fixed shell nodes.
//   LOEDOP  the signed distance of every node fixed on a tool patch (KNPROJ, into
//           temporary real field 10), then, when some node is fixed, LOESHL and, with
//           links and marked face nodes, LOEVER; the marks in temporary integer field 10
//   LOESHL  per corner of the four-node shells (nodes k, k + 4) and of the triangular
//           shells ITSHL1..3 (k, k + 3): both face nodes marked with the type code; both
//           fixed on patches of one tool: the one farther from its patch is released
//           (k + 4 / k + 3 on equal distances), for triangles only when the shifted
//           corner changes the thickness by more than 20 % or turns the shell over
//   LOEVER  two linked marked nodes both fixed whose distances differ by more than
//           EPS2: the farther is released; a three-node link: its first node when it and
//           b or c are fixed and it and b are marked
// Releasing moves the second patch into the first column (a node on an edge keeps its
// other patch). With IMELDE >= 3 each release is listed. Main thread.
#pragma once

#include <cstdint>
#include <span>

namespace kovran::contact {

void LOEDOP();

// One element block: its type code, first element and element count.
struct ShellBlock {
  int32_t type, first, count;
};

// The fields LOESHL reads, by pointer with their leading dimensions.
struct ShellReleaseFields {
  const double* coords = nullptr;  // NodeCoords, ld ldc
  int32_t ldc = 0;
  const int32_t* start = nullptr;  // first unknown of each node (from 0)
  const double* incr = nullptr;    // DofIncrDisp
  const double* r36 = nullptr;     // DofR36
  const double* planes = nullptr;  // FieldR62, ld ldp
  int32_t ldp = 0;
  int32_t* faces = nullptr;  // NodeContactFaces, ld ldf, 2 columns
  int32_t ldf = 0;
  const int32_t* patchSet = nullptr;   // PatchI67
  const int32_t* elemNodes = nullptr;  // ElemNodes, ld lde
  int32_t lde = 0;
  const double* thickness = nullptr;  // ElemThickness
  int32_t nakkn = 0;
  int32_t quadShell = 0, triShells[3] = {0, 0, 0};  // IQSHL1, ITSHL1..3
  int32_t imelde = 0;
};

// DIST the distances of the fixed nodes; MARK (out) the type codes; COUNT the marked
// face-node entries.
void LOESHL(const ShellReleaseFields& f, std::span<const ShellBlock> blocks, const double* dist,
            int32_t* mark, int32_t& count);

// LINKS FieldI112 (ld LDL, 4 columns), NVERBE rows.
void LOEVER(const int32_t* links, int32_t ldl, int32_t* faces, int32_t ldf, const double* dist,
            const int32_t* mark, int32_t nakkn, int32_t nverbe, double eps2, int32_t imelde);

}  // namespace kovran::contact
