// Inspection dumps of the rezoning in the syntax of the geometry files, written into
// the result directory (no caller in a run).
//   LAYDMP   "layers.t51": one deformable body "LAYER_nn" per class 0..LMAX of the
//            triangles (their nodes renumbered from 1 in ascending order); LMAX < 0
//            an empty file
//   GEBDMP   "geb_" + the tool's name + ".t52": the search regions of tool set SET as
//            a strip of quadrilaterals (body "geb_     0", the region boundaries on
//            the sorting axis through the tool's first point, 100 across), then one
//            body per region that holds facets
//   dumpName the characters of a name other than A-Z, a-z, 0-9, "_" and "-" as "_"
// Both return false when the file could not be written whole (one line in the
// message file).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "Driver/rezoning/mesh_table.h"

namespace kovran::rez {

std::string dumpName(std::string_view name);
bool LAYDMP(CRealTable x, int32_t nnode, CIntTable conn, int32_t nel, std::span<const int32_t> cls, int32_t lmax);
bool GEBDMP(int32_t set);

}  // namespace kovran::rez
