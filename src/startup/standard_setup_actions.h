// The wiring of the set-up table (Model/setup_actions.h): the driver's routines that the
// readers and writers reach through it, and the equation structure rebuilt for a changed
// element order or thread count.
//   rebuildEquationStructure  RSOREL1, VSOREL1, VEKBLR(split, THICKNESS), INIEL(1),
//                             NUKGE2; TRCBCK(CALLER) after each, false at the first
//                             pending error
//   standardSetupActions      every slot of the table with the driver's routine named
//                             there: the rebuild, NUKGE1, the element order (RSOREL2 /
//                             VSOREL2 and VEKBLK1 of the mesh as read), POSAUS(-1), the
//                             tool and topology steps, the derived results, the nodal
//                             vectors, the mesh-deck set-up and the integer lists
//   standardMeshChangeServices  the mesh-changing services of this build
//                             (Model/mesh_change_services.h): the rezoning step and
//                             its preparation, back-up and release (REZMOD, REZVOR,
//                             REZBAK, REZDEL); the look-ahead REZSEE and the trimming
//                             STBEOP are stand-ins that stop through notInThisBuild
// Main thread only.
#pragma once

#include <string_view>

#include "Model/mesh_change_services.h"
#include "Model/setup_actions.h"

namespace kovran {

bool rebuildEquationStructure(std::string_view caller, bool thickness);
SetupActions standardSetupActions();
MeshChangeServices standardMeshChangeServices();

}  // namespace kovran
