#include "datamanagement/mesh_generation.h"

#include "datamanagement/variables/zustand.h"

namespace kovran {

int32_t meshGeneration() { return var::MESHGN.get(); }

void raiseMeshGeneration() { var::MESHGN = var::MESHGN.get() + 1; }

}  // namespace kovran
