// The named arrays of the material library and of one material's working storage
// (flow-curve table, records of models 1-9) as typed views, and text helpers shared
// by the readers (first word, trailing-blank cut).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "datamanagement/array_tables.h"
#include "datamanagement/dms_area.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/text_helpers.h"

namespace kovran::mat {

using IntTable = arrays::IntArray;
using RealTable = arrays::RealArray;
using CharTable = arrays::TextArray;

// Material tables (the groups: Model/element_group.h).
inline constexpr RealTable TYPRNF{arrays::arrayAt("ELEMTYP:TYPRNF")};
inline constexpr CharTable MATNAM{arrays::arrayAt("MATLIB:MATNAM")};
inline constexpr IntTable MATGRP{arrays::arrayAt("MATLIB:MATGRP")};
inline constexpr RealTable MDIR{arrays::arrayAt("MATLIB:MDIR")};
inline constexpr IntTable KEYANZ{arrays::arrayAt("MATLIB:KEYANZ")};
inline constexpr CharTable KEYWRD{arrays::arrayAt("MATLIB:KEYWRD")};
inline constexpr IntTable FLCPTS{arrays::arrayAt("DATPOST:FLCPTS")};
inline constexpr RealTable FLCP1{arrays::arrayAt("DATPOST:FLCP1")};
inline constexpr RealTable FLCP2{arrays::arrayAt("DATPOST:FLCP2")};
inline constexpr CharTable DATASC{arrays::arrayAt("DATPOST:DATASC")};

// Working storage of one material.
inline constexpr RealTable SIGMA{arrays::arrayAt("STOFFGB:SIGMA")};
inline constexpr RealTable LDEF{arrays::arrayAt("STOFFGB:LDEF")};
inline constexpr RealTable GAMMA{arrays::arrayAt("STOFFGB:GAMMA")};
inline constexpr RealTable AISO{arrays::arrayAt("STOFFGB:AISO")};
inline constexpr RealTable BISO{arrays::arrayAt("STOFFGB:BISO")};
inline constexpr RealTable MST14{arrays::arrayAt("STOFFGB:MST14")};
inline constexpr RealTable BIST14{arrays::arrayAt("STOFFGB:BIST14")};
inline constexpr RealTable BIM14{arrays::arrayAt("STOFFGB:BIM14")};
inline constexpr RealTable MZSTE{arrays::arrayAt("STOFFGB:MZSTE")};
inline constexpr RealTable BIZ340{arrays::arrayAt("STOFFGB:BIZ340")};
inline constexpr RealTable MALU{arrays::arrayAt("STOFFGB:MALU")};
inline constexpr RealTable DIALU{arrays::arrayAt("STOFFGB:DIALU")};
inline constexpr RealTable DIQALU{arrays::arrayAt("STOFFGB:DIQALU")};
inline constexpr RealTable MHIL48{arrays::arrayAt("STOFFGB:MHIL48")};
inline constexpr RealTable MBAR89{arrays::arrayAt("STOFFGB:MBAR89")};
inline constexpr RealTable MBAN03{arrays::arrayAt("STOFFGB:MBAN03")};

constexpr int32_t kMaxGroups = 100;  // MAXBLK, MAXMAT
constexpr int32_t kNpt = 100;        // capacity of the flow-curve table

// Unit of the library files (IKMAT).
int32_t materialUnit();
// Material directory of the run (JOBINFO:MATDIR, 4096 characters, trailing blanks cut).
std::string materialDirectory();
// First character of SLASH.
char separatorChar();

// S without trailing blanks.
std::string trimRight(std::string_view s);
// From the first character up to the one before the first blank (empty when S
// begins with a blank).
std::string firstWord(std::string_view s);
// True for the inline-data name of model M (1, 4, 6): "NO_MBL_m" / "OHNE_MBL_m".
bool isInlineName(std::string_view name, int m);

}  // namespace kovran::mat
