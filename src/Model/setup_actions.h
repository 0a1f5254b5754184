// The driver's set-up that readers and writers start, as one installable table: the
// only way from Input and Output to the equation set-up, the contact geometry and the
// result schedule. The driver's standard table is installed at start-up
// (installLayerServices); before that every action stops with error 41. A test installs
// doubles for the lifetime of a SetupActionsGuard.
//   rebuildEquationStructure(CALLER, THICKNESS)  the equation structure anew for a
//        changed element order or thread count: order of input with the element state
//        (RSOREL1), the sort with the state (VSOREL1), the element blocks re-attached
//        with their vector split and, with THICKNESS, the mean sheet thickness again
//        (VEKBLR), the element groups (INIEL(1)), the contact data of the deformable
//        bodies (NUKGE2). TRCBCK(CALLER) after each step; false at the first pending
//        error (the rest is not done)
//   toolGeometry(MODE)    contact geometry of the tools for tool-input mode MODE (NUKGE1)
//   elementOrder(ORDER)   the element order without element state (ElementOrder)
//   blockReadForOutput()  a load-step block was read: the geometry of the deformable
//                         bodies goes with the next result output (POSAUS(-1))
//   deformableTopology()  the contact topology of the deformable bodies anew (NUKGEK);
//                         a failure is left pending for the caller's TRCBCK
//   toolMoved(K)          rigid body K's points copied from ToolPointCoords to PointR65,
//                         then the mesh deck that is due at the block's end (KOOUEB)
//   toolLoads()           the tools' actual loads FSTAR/PSTAR from the nodal forces
//                         (WKZKRF)
//   tyingsChanged()       the tyings changed in a mesh with membranes: the stabilisation
//                         elements anew (INTSTA) and, with mid-surface contact and
//                         MEMTYP 0 or 1, the nodal normals (KNONOR)
//   globalNodalVector(FIELD, TARGET)  the system vector of real field FIELD turned node by
//                         node from the nodal frames into global axes (KTRAT1 on NodeFrames,
//                         NodeI50, NodeDofStart), NSYSFR values into TARGET
//   drawBeadForces(TARGET)  the draw-bead forces of every output node, NAKKN x 3 (VEKKNO)
//   meshDeckSetup(BEFORE, CALLER)  the equation set-up around a mesh deck: before it
//                         kept in the node order of input (KEUST2, RSOREL2), after it
//                         sorted and numbered again (VSOREL2, KEUST1); TRCBCK(CALLER)
//                         after each step, false at the first pending error
//   integerList(TEXT, LIST, CAPACITY, COUNT, ALL)  the integer list of an 80-character
//                         request text (a listing's nodes, elements or layers): TEXT into
//                         the card buffer, RDINTL from column 1; its input errors stop
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "datamanagement/routine_table.h"

namespace kovran {

enum class ElementOrder : int32_t {
  Input,    // back to the order of input (RSOREL2)
  Sorted,   // the sort for the parallel assembly (VSOREL2)
  NewMesh,  // the sort of a mesh just read, then its element blocks (VSOREL2, VEKBLK1)
};

struct SetupActions {
  std::function<bool(std::string_view caller, bool thickness)> rebuildEquationStructure;
  std::function<void(int32_t mode)> toolGeometry;
  std::function<void(ElementOrder order)> elementOrder;
  std::function<void()> blockReadForOutput;
  std::function<void()> deformableTopology;
  std::function<void(int32_t tool)> toolMoved;
  std::function<void()> toolLoads;
  std::function<void()> tyingsChanged;
  std::function<void(int32_t field, double* target)> globalNodalVector;
  std::function<void(double* target)> drawBeadForces;
  std::function<bool(bool before, std::string_view caller)> meshDeckSetup;
  std::function<void(std::string_view text, std::span<int32_t> list, int32_t capacity, int32_t& count, bool& all)>
      integerList;
};

// The installed table.
const SetupActions& setupActions();
void installSetupActions(const SetupActions& table);

class SetupActionsGuard : public TableGuard<SetupActions> {
 public:
  explicit SetupActionsGuard(const SetupActions& table);
};

}  // namespace kovran
