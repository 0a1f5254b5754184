// When a loop opens a parallel region: the one rule of the element, material and node
// loops and the vector utilities. A team costs about as much as a few elements' kernels,
// a few dozen material points, a few hundred node transformations or some ten thousand
// values copied (more with passive waiting); below that the loop runs on the calling
// thread. Inside a region a loop never forks again, also in a team of one thread (whose
// region is not active, so a nested team would start fresh threads on every call). The
// split changes no result. A loop that does not fork enters no region at all: a region
// under a false if clause still sets up a team of one (about a microsecond a call).
#pragma once

#include <cstdint>

#include <omp.h>

namespace kovran {

// Work of one item of the loop, and the items below which a team costs more than it saves.
enum class ForkGrain : int32_t {
  Element = 16,         // an element's kernels over a vector block
  MaterialPoint = 64,   // a material law at one point
  Node = 200,           // a nodal transformation
  VectorValue = 32768,  // one value of a copy, fill or linear combination
  DeflateChunk = 2,     // a chunk of a compressed stream
};

inline bool forkWorthwhile(int64_t items, ForkGrain grain) {
  return items >= static_cast<int64_t>(grain) && omp_get_level() == 0;
}

// body(i) for i in [first, end): a static split over a team when fork, else the plain
// loop on the calling thread.
template <class Int, class Body>
inline void forkedFor(bool fork, Int first, Int end, const Body& body) {
  if (fork) {
#pragma omp parallel for schedule(static)
    for (Int i = first; i < end; ++i) body(i);
  } else {
    for (Int i = first; i < end; ++i) body(i);
  }
}

}  // namespace kovran
