// Table of the numbered data fields: number, name, sizes and content of every field
// of the logical, integer, real and temporary families. Numbers not listed are never
// defined and stay 1 x 1. Sizes are written with the named size variables (NAKKN,
// NAKEL, NSYSFR, ...); "current" keeps a dimension, "computed" is derived by the
// definer. The first size is the nominal one where the dimension check has one, with
// its condition apart.
//
// Field numbers are named constants: ifld::ElemNodes is integer field 1, rfld::NodeCoords
// real field 1, tfld::ElemD1 temporary field 1 (1-10 integer, 11-20 real).
// Scratch fields (10 logical, 10 integer, 10 real) have no fixed content or name.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace kovran {

enum class FieldFamily : int { Boolean = 0, Integer = 1, Real = 2, Temporary = 3 };
constexpr int kFieldFamilies = 4;

// Fields per family: logical, integer, real, temporary; scratch fields per type.
constexpr int32_t kLogicalFields = 100, kIntegerFields = 220, kRealFields = 200,
                  kTemporaryFields = 20, kScratchFields = 10;
constexpr int32_t fieldCount(FieldFamily f) {
  return f == FieldFamily::Boolean   ? kLogicalFields
         : f == FieldFamily::Integer ? kIntegerFields
         : f == FieldFamily::Real    ? kRealFields
                                     : kTemporaryFields;
}
// Temporary fields 1-10 hold 4-byte integers, 11-20 8-byte reals.
constexpr bool temporaryIsReal(int32_t n) { return n > 10; }

struct FieldInfo {
  FieldFamily family;
  int32_t number;
  const char* name;
  const char* sizes;        // every size the definers use, "; " between them
  const char* nominalRows;  // first size: rows, columns, and its condition ("" always)
  const char* nominalCols;
  const char* condition;
  const char* identifier;   // identifier values the definers pass ("" keeps the set-up one)
  const char* definedBy;
  const char* content;      // "" where the using subsystems fix the content
  const char* usedBy;       // subsystem numbers
};

// All listed fields of a family in number order.
std::span<const FieldInfo> fieldTable(FieldFamily f);
// The entry of field n, or null when the number is not listed.
const FieldInfo* fieldInfo(FieldFamily f, int32_t n);
// The field's name, or "<family> field <n>" for an unlisted number.
std::string fieldName(FieldFamily f, int32_t n);
const char* familyName(FieldFamily f);  // "logical", "integer", "real", "temporary"

namespace lfld {
constexpr int32_t FieldL1 = 1;
constexpr int32_t RezL81 = 81;
constexpr int32_t RezL82 = 82;
constexpr int32_t RezL83 = 83;
constexpr int32_t RezL84 = 84;
constexpr int32_t RezL85 = 85;
constexpr int32_t RezL98 = 98;
constexpr int32_t RezL99 = 99;
constexpr int32_t RezL100 = 100;
}  // namespace lfld

namespace ifld {
constexpr int32_t ElemNodes = 1;
constexpr int32_t ElemTypeCode = 2;
constexpr int32_t PresElemNodes = 3;
constexpr int32_t TrimI4 = 4;
constexpr int32_t NodeI5 = 5;
constexpr int32_t NodeDofStart = 6;
constexpr int32_t NodeNumMapA = 7;
constexpr int32_t NodeNumMapB = 8;
constexpr int32_t TrimI9 = 9;
constexpr int32_t FieldI10 = 10;
constexpr int32_t ElemNumMapA = 11;
constexpr int32_t ElemNumMapB = 12;
constexpr int32_t NodeI17 = 17;
constexpr int32_t DofI18 = 18;
constexpr int32_t DofEqnNo = 19;
constexpr int32_t NodeI21 = 21;
constexpr int32_t NodeI22 = 22;
constexpr int32_t FieldI23 = 23;
constexpr int32_t FieldI40 = 40;
constexpr int32_t NodeI42 = 42;
constexpr int32_t RezI43 = 43;
constexpr int32_t RezI44 = 44;
constexpr int32_t NodeI49 = 49;
constexpr int32_t NodeI50 = 50;
constexpr int32_t NodeI54 = 54;
constexpr int32_t TrimI57 = 57;
constexpr int32_t ElemI58 = 58;
constexpr int32_t ElemI59 = 59;
constexpr int32_t ToolFacetI60 = 60;
constexpr int32_t ToolFacetNodes = 61;
constexpr int32_t FieldI62 = 62;
constexpr int32_t FieldI63 = 63;
constexpr int32_t FieldI64 = 64;
constexpr int32_t NodeContactFaces = 65;
constexpr int32_t NodeI66 = 66;
constexpr int32_t PatchI67 = 67;
constexpr int32_t FaceI68 = 68;
constexpr int32_t NodeI69 = 69;
constexpr int32_t ContactI70 = 70;
constexpr int32_t ContactI71 = 71;
constexpr int32_t NodeI72 = 72;
constexpr int32_t FieldI73 = 73;
constexpr int32_t FieldI74 = 74;
constexpr int32_t FieldI75 = 75;
constexpr int32_t ContactI76 = 76;
constexpr int32_t ContactI77 = 77;
constexpr int32_t ContactI78 = 78;
constexpr int32_t ContactI79 = 79;
constexpr int32_t RezI81 = 81;
constexpr int32_t RezI82 = 82;
constexpr int32_t RezI83 = 83;
constexpr int32_t RezI84 = 84;
constexpr int32_t RezI85 = 85;
constexpr int32_t RezI86 = 86;
constexpr int32_t RezI87 = 87;
constexpr int32_t RezI88 = 88;
constexpr int32_t RezI89 = 89;
constexpr int32_t RezI90 = 90;
constexpr int32_t RezI91 = 91;
constexpr int32_t RezI92 = 92;
constexpr int32_t RezI93 = 93;
constexpr int32_t RezI94 = 94;
constexpr int32_t RezI95 = 95;
constexpr int32_t FieldI96 = 96;
constexpr int32_t FieldI97 = 97;
constexpr int32_t RezI99 = 99;
constexpr int32_t PatchI100 = 100;
constexpr int32_t FieldI101 = 101;
constexpr int32_t NodeI102 = 102;
constexpr int32_t TrimI103 = 103;
constexpr int32_t TrimI105 = 105;
constexpr int32_t TrimI106 = 106;
constexpr int32_t NodeI107 = 107;
constexpr int32_t ContactI108 = 108;
constexpr int32_t TrimI109 = 109;
constexpr int32_t FieldI110 = 110;
constexpr int32_t StabElemNodes = 111;
constexpr int32_t FieldI112 = 112;
constexpr int32_t LinkNodes = 113;
constexpr int32_t NodeI121 = 121;
constexpr int32_t PresElemI162 = 162;
constexpr int32_t PresElemI163 = 163;
constexpr int32_t PresElemI164 = 164;
constexpr int32_t PresElemI165 = 165;
constexpr int32_t NodeI166 = 166;
constexpr int32_t FieldI170 = 170;
constexpr int32_t LineSegNodes = 171;
constexpr int32_t TrimI172 = 172;
constexpr int32_t TrimI173 = 173;
constexpr int32_t ContactI174 = 174;
constexpr int32_t FieldI175 = 175;
constexpr int32_t BeadI176 = 176;
constexpr int32_t BeadI177 = 177;
constexpr int32_t NodeI178 = 178;
constexpr int32_t SurfElemI179 = 179;
constexpr int32_t StabI181 = 181;
constexpr int32_t SymNodeData = 182;
constexpr int32_t DofI184 = 184;
constexpr int32_t ElemI185 = 185;
constexpr int32_t FieldI186 = 186;
constexpr int32_t RestartListI199 = 199;
constexpr int32_t TrimI201 = 201;
constexpr int32_t TrimI202 = 202;
constexpr int32_t TrimI203 = 203;
constexpr int32_t TrimI204 = 204;
constexpr int32_t TrimI205 = 205;
constexpr int32_t TrimI206 = 206;
constexpr int32_t TrimI208 = 208;
constexpr int32_t TrimI209 = 209;
constexpr int32_t TrimI210 = 210;
constexpr int32_t TrimI211 = 211;
constexpr int32_t TrimI212 = 212;
constexpr int32_t TrimI213 = 213;
constexpr int32_t TrimI214 = 214;
constexpr int32_t TrimI215 = 215;
constexpr int32_t TrimI216 = 216;
constexpr int32_t RezI217 = 217;
constexpr int32_t RezI218 = 218;
constexpr int32_t RezI219 = 219;
constexpr int32_t ElemI220 = 220;
}  // namespace ifld

namespace rfld {
constexpr int32_t NodeCoords = 1;
constexpr int32_t ElemThickness = 6;
constexpr int32_t NodeR7 = 7;
constexpr int32_t ElemR8 = 8;
constexpr int32_t DofR9 = 9;
constexpr int32_t FieldR10 = 10;
constexpr int32_t PointR20 = 20;
constexpr int32_t PointR21 = 21;
constexpr int32_t PatchR22 = 22;
constexpr int32_t ContactR23 = 23;
constexpr int32_t ContactR24 = 24;
constexpr int32_t RezR30 = 30;
constexpr int32_t ElemGroupState = 31;
constexpr int32_t ElemOutputData = 32;
constexpr int32_t DofIterDisp = 33;
// The increment driver calls this field DofPrevIncrDisp: the displacement increment of the
// last accepted increment (a copy of DofIncrDisp); the totals are then in DofR36.
constexpr int32_t DofTotalDisp = 34;
constexpr int32_t DofIncrDisp = 35;
constexpr int32_t DofR36 = 36;
constexpr int32_t DofR37 = 37;
constexpr int32_t DofR38 = 38;
constexpr int32_t DofR39 = 39;
constexpr int32_t DofR41 = 41;
constexpr int32_t DofR42 = 42;
constexpr int32_t DofR43 = 43;
constexpr int32_t DofR45 = 45;
constexpr int32_t DofVolumeLoad = 48;
constexpr int32_t FieldR49 = 49;
constexpr int32_t DofDamping = 50;
constexpr int32_t PresElemLoadA = 55;
constexpr int32_t PresElemLoadB = 56;
constexpr int32_t DofPressureLoad = 57;
constexpr int32_t DofR58 = 58;
constexpr int32_t ElemVolumeLoadA = 59;
constexpr int32_t ElemVolumeLoadB = 60;
constexpr int32_t ToolPointCoords = 61;
constexpr int32_t FieldR62 = 62;
constexpr int32_t ContactR63 = 63;
constexpr int32_t NodeFrames = 64;
constexpr int32_t PointR65 = 65;
constexpr int32_t DofR67 = 67;
constexpr int32_t NodeR68 = 68;
constexpr int32_t DofR70 = 70;
constexpr int32_t NodeR71 = 71;
constexpr int32_t NodeR72 = 72;
constexpr int32_t DofR73 = 73;
constexpr int32_t FieldR74 = 74;
constexpr int32_t FieldR75 = 75;
constexpr int32_t FieldR76 = 76;
constexpr int32_t NodeR77 = 77;
constexpr int32_t RezR80 = 80;
constexpr int32_t RezR81 = 81;
constexpr int32_t RezR82 = 82;
constexpr int32_t RezR83 = 83;
constexpr int32_t RezR84 = 84;
constexpr int32_t RezR85 = 85;
constexpr int32_t NodeR86 = 86;
constexpr int32_t DofR91 = 91;
constexpr int32_t NodeRotations = 92;
constexpr int32_t NodeDirectors = 93;
constexpr int32_t NodeR121 = 121;
constexpr int32_t NodeR122 = 122;
constexpr int32_t NodeR163 = 163;
constexpr int32_t DofR164 = 164;
constexpr int32_t LineR170 = 170;
constexpr int32_t LinePointCoords = 171;
constexpr int32_t FieldR172 = 172;
constexpr int32_t BeadR173 = 173;
constexpr int32_t BeadR174 = 174;
constexpr int32_t LineR175 = 175;
constexpr int32_t LineR176 = 176;
constexpr int32_t BeadR177 = 177;
constexpr int32_t LineR178 = 178;
constexpr int32_t NodeR180 = 180;
constexpr int32_t NodeR181 = 181;
constexpr int32_t DofR182 = 182;
constexpr int32_t DofR183 = 183;
constexpr int32_t NodeR184 = 184;
constexpr int32_t DofR185 = 185;
constexpr int32_t DofR186 = 186;
constexpr int32_t BeadR187 = 187;
constexpr int32_t NodeR188 = 188;
// Per tool the draw-bead sums (kMaxTools x 9): lift-off load, lift forces, bead forces.
constexpr int32_t ToolBeadSums = 189;
constexpr int32_t TrimR191 = 191;
constexpr int32_t TrimR192 = 192;
constexpr int32_t TrimR193 = 193;
constexpr int32_t TrimR194 = 194;
constexpr int32_t TrimR195 = 195;
constexpr int32_t TrimR196 = 196;
constexpr int32_t TrimR197 = 197;
constexpr int32_t TrimR198 = 198;
constexpr int32_t TrimR199 = 199;
constexpr int32_t SurfNodeR200 = 200;
}  // namespace rfld

namespace tfld {
constexpr int32_t ElemD1 = 1;
constexpr int32_t NodeD2 = 2;
constexpr int32_t FieldD6 = 6;
// The triangular shells of type 4 call this field ElemGroupStateIncr: the change of the
// element state within the current increment.
constexpr int32_t ElemGroupStateOld = 11;
constexpr int32_t DofD12 = 12;
constexpr int32_t DofD13 = 13;
constexpr int32_t DofD14 = 14;
constexpr int32_t DofD15 = 15;
constexpr int32_t ElemD16 = 16;
constexpr int32_t DofD17 = 17;
constexpr int32_t NodeFramesOld = 18;
}  // namespace tfld

}  // namespace kovran
