// Control blocks of the job file behind the analysis control. INPCTR (job_input.h)
// reads one block per call and hands it to its reader; every reader reads its own
// keyword card and stops before the block's "---" end card. UNIT is the listing.
//   BLOCKP  BLOCK LENGTH: vector length per element type and material model into
//           TYPSTD column 6 and TYPINF column 7; CHANGED when a length differs from
//           BLOCKL
//   ANZPQI  ELEMENT INTEGRATION: continuum formulation, in-plane points of the
//           triangular shells, transverse shear, layers and rule per combination
//   RESTND  RESTART DATA: number of backup restart files NBCKRS (0..9, default 3)
//   POSTND  POST DATA: output form and level, the SCALAR, VECTOR, XYPLOT and HISPLT
//           sections (post_data.cpp, post_data_sections.cpp)
// Scalar selection (block DATPOST):
//   LAYPOS  LAYSKA and LAYVEK, the largest layer count of the layered element groups
//   INTSKA  the SCALAR section of N cards; INTPOS one selection card
//   CHKLAY  a selected layer against LAYSKA (86) and the groups' layer counts (87)
//   ORDPOE, ORDMRK  duplicates out, entries in their output order (NPOET, NMERK)
//   LSTSKA  the listing of the selection;  POSLTY  positions NLTYP per group
// Vector, xy and history selection:
//   INTVEK / INTVKC  VECTOR section and one of its cards (PVEK, PTRI)
//   INTXYP  XYPLOT section (XYPSTD, XYPDRU, XYPWKZ)
//   INTHIS  HISPLT section (HP* flags, per-tool and per-polygon flags)
//   FNDSNM  the set named behind the first comma of a card
// Every fault is an input error (EINFEH) or a catalogue error that ends the run.
#pragma once

#include <cstdint>
#include <string_view>

namespace kovran {

constexpr int32_t kPostElementValues = 100;  // NPOET entries
constexpr int32_t kPostComponents = 280;     // NMERK entries
constexpr int32_t kPostVectors = 12;         // PVEK codes
constexpr int32_t kPostPrincipal = 70;       // PTRI entries
constexpr int32_t kPostPolygons = 100;       // HPPOLY flags

void BLOCKP(int32_t unit, bool& changed);
void ANZPQI(int32_t unit);
void RESTND(int32_t unit);
void POSTND(int32_t unit);

void LAYPOS();
void INTSKA(int32_t unit, int32_t n);
void INTPOS(std::string_view card);
// LAYER 0: nothing to check. EXPLICIT false: all layers are meant (LAYSKA).
void CHKLAY(int32_t layer, bool explicitLayer, std::string_view routine);
void ORDPOE();
void ORDMRK();
void LSTSKA(int32_t unit);
void POSLTY();

void INTVEK(int32_t unit, int32_t n);
void INTVKC(int32_t unit, int32_t i, std::string_view card);
void INTXYP(int32_t unit, int32_t n);
void INTHIS(int32_t unit, int32_t n);
// The set named behind the first comma of CARD in CATEGORY (2 tools, 3 lines/polygons);
// NAME gets the name.
int32_t FNDSNM(std::string_view routine, std::string_view card, int32_t category, std::string& name);

}  // namespace kovran
