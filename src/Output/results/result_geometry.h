// Geometry files of the result output.
//   POSTIT  title block of the deformable geometry ("ndf" + increment, "ndfaktl"): title,
//           group count, group table (POSGRP), the four counts
//   POSGRP  one line (code, points) per pair of element type and material model
//   POSTOD  bodies, coordinates with constraint codes, connectivities, transformation
//           matrices, tying conditions (POSGEO), "NODAL LOAD" and "DAMPING" (POSKNV);
//           end mark and close
//   POSKNV  nodes with a nonzero value in their first three freedoms; no rows, no section
//   POSTOS  rigid geometry ("nst" + increment): tools and projected lines (POSSTG) with
//           the tool points of ToolPointCoords (BENDING) or PointR65; end mark and close
//   POSPRJ  whether projected line L is named "_P": a trim line, or a segment flagged in
//           FieldI170
//   groupCode  code of an element for the post-processor (m: model 5 written as 4,
//           6 as 1)
#pragma once

#include <cstdint>
#include <string_view>

#include "Output/results/result_records.h"

namespace kovran {

void POSTIT(ResultRecords& rec);
void POSGRP(ResultRecords& rec, bool wedges, bool plainHexa);
void POSTOD(ResultRecords& rec);
void POSGEO(ResultRecords& rec);
void POSKNV(ResultRecords& rec, std::string_view title, int32_t field, int32_t sw);
void POSTOS(ResultRecords& rec, bool bending);
void POSSTG(ResultRecords& rec, bool bending);
bool POSPRJ(int32_t line);
int32_t groupCode(int32_t type, int32_t model);

}  // namespace kovran
