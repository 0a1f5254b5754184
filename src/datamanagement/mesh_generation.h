// One mesh generation for every per-mesh cache: a counter in the data base
// (ZUSTAND:MESHGN, so a restart point carries it), raised by every change of the mesh or
// of the equation structure: the rebuild of the equation structure, a restart load (and
// the remeshing and trimming that change the mesh). A cache keeps the generation it was
// built for in a MeshMark and rebuilds when the generation moved on; a mark that was
// never set (a fresh run) is stale.
//   meshGeneration()       the current generation (0 in a new run)
//   raiseMeshGeneration()  every cache built so far becomes stale
// Main thread.
#pragma once

#include <cstdint>

namespace kovran {

int32_t meshGeneration();
void raiseMeshGeneration();

struct MeshMark {
  int64_t built = -1;  // the generation the cache was built for; -1: never built
  bool stale() const { return built != meshGeneration(); }
  bool neverBuilt() const { return built < 0; }
  void mark() { built = meshGeneration(); }
  void clear() { built = -1; }
};

}  // namespace kovran
