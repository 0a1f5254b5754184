// Generated tyings of the tying-conditions card, on a spatial hash instead of the
// pairwise search, with the same result as the search in order:
//   coincidentPairs  (type N) for every node i in ascending order that is not yet
//                    marked: the first unmarked j > i whose position differs from i's
//                    by at most EPS in each of x, y, z; j is marked and i is tied to j.
//                    A node is in at most one pair.
//   nodesOnSegments  (type S) for each candidate in order: the first segment (a, b) in
//                    order with the node not a or b, farther than EPS from both ends,
//                    -EPS < F < 1 + EPS for F = ((P - Pa)·(Pb - Pa)) / |Pb - Pa|^2 and
//                    |P - Pa|^2 - F^2 |Pb - Pa|^2 < EPS^2.
//   elementSegments  the segments of the connectivity, element by element: an element
//                    with a seventh node gives (1,5) (2,6) (3,7) (4,8), any other (1,4)
//                    (2,5) (3,6); a pair is taken only when its first node has begun no
//                    segment yet. Marks per node (NODES of them); pairs naming a node
//                    outside 1 .. NODES are skipped.
// Positions are rows of x, y, z (node n at index n - 1); node numbers are 1-based. A
// position that is not finite finds nothing and is found by nothing.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace kovran::load_steps {

using Point = std::array<double, 3>;

struct TiedPair {
  int32_t tied, master;
};
std::vector<TiedPair> coincidentPairs(std::span<const Point> x, double eps);

struct Segment {
  int32_t a, b;
};
// ELEM: row-major, COLS node entries per element.
std::vector<Segment> elementSegments(std::span<const int32_t> elem, int32_t cols, int32_t nodes);

struct OnSegment {
  int32_t node, a, b;
};
std::vector<OnSegment> nodesOnSegments(std::span<const Point> x, std::span<const Segment> segments,
                                       std::span<const int32_t> candidates, double eps);

}  // namespace kovran::load_steps
