// What the program knows of each element type, one row per type-code variable of
// block ELEMTYP (in the order of the element-family records, Model/element_family.h,
// which hold them; none before the records are installed).
//   elementTypes()        the rows
//   elementTraits(type)   the row whose variable holds TYPE now; a code of no type
//                         gets a row with no nodes and every property off
//   elementTypeIndex      0-based row of a type code or of a variable name; -1: none
// The codes are compared with the variables' current values at each call, so a changed
// type-code variable moves its row. Read-only; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "datamanagement/variable_tables.h"

namespace kovran {

// The element's cell for faces, contact topology and node lists.
enum class ElementShape : int8_t { None, Hex8, Wedge6, Tri3, Quad4, Tet4, Tet10, Hex20 };

// The formulation of a type, by which the derived results choose their kernels: each
// family its own; a family that shares another's formulation (a copy) names that one.
enum class ElementKind : int8_t {
  None,
  FourNodeShell,     // IQSHL1
  AxisymmetricQuad,  // IQUAD2
  PlaneStrainQuad,   // IQUAD1
  GeneralTriangle,   // ITSHL2
  FaceNodeTriangle,  // ITSHL1
  NonlinearBrick,    // IHEXA1
  LinearBrick,       // IHEXA2
  Membrane,          // ITRIA1
  SolidShell,        // ITSHL3
  MindlinShell,      // ITSHL4
  KirchhoffShell,    // ITSHL5
  LinearTetra,       // ITETA1
  Tetra4,            // ITETA2
  Tetra10,           // ITETA3
  LinearHexa20,      // IHEXA3
  Hexa20,            // IHEXA4
};

// How the element matrix is stored: the upper triangle packed, or the full square
// (an element type whose matrix need not be symmetric).
enum class MatrixStorage : int8_t { Packed, Full };

struct ElementTraits {
  std::string_view name;  // the type-code variable ("IHEXA1")
  IntVar code;
  int32_t nodes = 0;             // TYPNOD
  int32_t unknownsPerNode = 3;   // NKNDOF at every node ...
  bool fourthUnknown = false;    // ... and one more at the first half (the corners)
  bool shell = false;            // works on current coordinates (EVRYY + VKNGE)
  bool triangularShell = false;  // ITSHL1..5
  bool layeredShell = false;     // own rolling direction in its material section
  bool layered = false;          // its integration layers count for the result layers
  bool linear = false;           // small strains: no increment added to EVRYY
  bool givenThickness = false;   // the mesh gives its thickness (no thickness of its own)
  ElementShape shape = ElementShape::None;
  MatrixStorage storage = MatrixStorage::Packed;
  bool axisymmetric = false;        // the run is axisymmetric (AXISYM)
  bool planeStrain = false;         // the run is plane strain (PLANE)
  bool shearInterpolation = false;  // takes the transverse-shear interpolation ISHEAR
  int32_t ownCode = 0;              // the code of a type without a type-code variable (a test's family)
  ElementKind kind = ElementKind::None;

  // The type code now: the variable's value, or the own code.
  int32_t typeCode() const { return code.valid() ? int32_t(code.get()) : ownCode; }

  // A triangle of the meshes that trimming and rezoning take: the membrane and the
  // triangular shells.
  bool triangleMesh() const { return triangularShell || kind == ElementKind::Membrane; }

  // Unknowns at node J (1-based).
  int32_t unknownsAt(int32_t j) const { return unknownsPerNode + (fourthUnknown && j <= nodes / 2 ? 1 : 0); }
  // More than three unknowns at some node.
  bool rotations() const { return fourthUnknown || unknownsPerNode > 3; }
  // Unknowns a node at place J takes from this type: three without rotations.
  int32_t nodeUnknowns(int32_t j) const { return rotations() && j <= nodes ? unknownsAt(j) : 3; }
};

std::span<const ElementTraits> elementTypes();
const ElementTraits& elementTraits(int32_t type);
int elementTypeIndex(int32_t type);
int elementTypeIndex(std::string_view typeVar);
// The formulation of the type whose code is TYPE (None for a code of no type).
inline ElementKind kindOf(int32_t type) { return elementTraits(type).kind; }

}  // namespace kovran
