// The triangular mid-surface mesh of the blank before a cut and its working copy.
//   BAUMF2  counts NKN1/NEL1, NKN2/NEL2, NKN3/NEL3 by ELEBES; defines TrimI201, TrimI202,
//           TrimI206, TrimI214, TrimR191 (current), TrimR192 (reference); MITFL2, RANDKN
//   MITFL2  single-layer triangles (three nodes): the blank's triangles; two-layer
//           triangles (six nodes): one node per pair of face nodes c, c + 3, numbered by first
//           appearance, halfway between them. A pair shared inconsistently (either
//           partner numbered in another pair) or a count of pairs other than NAKKN / 2 is
//           error 92 from "MITFL2". MARK: FieldD6 (NAKKN values)
//   RANDKN  TrimI214 = 0 where the corner angles of a node sum below 2 PI - 0.1
//   BAUMF3  the working copy: TrimI203, TrimR193, TrimR194 copies; TrimI204 = TrimI205 = 1,
//           TrimI208 = 0, TrimI209 defined
// Definitions unwind through TRCBCK with the routine's name. Main thread.
#pragma once

#include <cstdint>
#include <span>

#include "Driver/rezoning/mesh_table.h"

namespace kovran::trim {

using rez::CIntTable;
using rez::CRealTable;
using rez::IntTable;
using rez::RealTable;

// Single-layer, two-layer or neither, by element type code.
enum class SheetLayers { One, Two, Other };
SheetLayers sheetLayers(int32_t type);

void BAUMF2();
void MITFL2(int32_t elebes);
// ANGLE: NKN2 values of scratch.
void RANDKN(CRealTable ref, int32_t nkn2, CIntTable tri, int32_t nel2, std::span<int32_t> interior,
            std::span<double> angle, double pi);
void BAUMF3();

}  // namespace kovran::trim
