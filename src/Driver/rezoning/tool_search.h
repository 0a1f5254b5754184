// The tool tests of the rezoning: search regions over the facets of every tool set and
// the two tests that scan them, criterion 4 (how deep a moving tool reaches behind an
// element) and the test of element pairs for turning (where the shared side lies
// against a tool).
//   GEOCR4   entry: MODE 0 the pair test, else criterion 4 on the N elements of
//            RezI99; the regions built when due (SUCGEB), the moving tools selected
//            (WZBEWG); returns the elements newly marked
//   SUCGEB   regions of one direction per set (RezI43 starts, RezI44 facets sorted
//            by their largest coordinate, within a region by their smallest, RezR30
//            the smallest); SMIN, DS, SMAX (the largest extent of one facet), MXFREG.
//            A set without facets gets empty regions and no listing line; a region
//            width of a few ulps puts the rest into the last region, a width of 0 all
//            facets into the first
//   WZBEWG   the moving tools (TSCOPY not -1); MODE > 0 also DS >= 1e-6, motion
//            vectors scaled to unit length
//   crit04   criterion 4: ElemD16 lowered to the relative depth, RezL99 marks
//   critum   the pair test: d1, d2, d3 into RezR85, RezL98 marks
//   KONOFF   the contact-side offset
// The regions only narrow the facets compared with an element along the set's
// direction: on a flat blank whose normal is along that direction the result equals
// a test against every facet; elsewhere a facet reaching behind an element from
// outside the element's reach along the direction is not seen.
// The block of the last build and MXFREG are data-base words (GEBBLK, MXFREG of block ZUSTAND).
// Parallel regions (per-thread slices of RezL84 / RezL85 sized MXFREG, per-thread
// counters) with every element at most once in the list: marks and values are the
// same for every thread count.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "Driver/rezoning/mesh_table.h"

namespace kovran::rez {

int32_t GEOCR4(double depth, int32_t mode, int32_t n);
void SUCGEB(bool newBlock);
int32_t WZBEWG(int32_t mode);
double KONOFF(double c, double a, int32_t r);

// Region index trunc(X) + 1 of a scaled coordinate X, clamped in double to
// [0, NGEBI + 1] first (not a number: NGEBI + 1).
int32_t regionIndex(double x, int32_t ngebi);

// The prism rows of facet F: plane 1 the facet, 2-4 its sides (rows F + (k-1) NAPAT).
struct FacetPrism {
  CRealTable planes;
  int32_t napat = 0;
  double value(int32_t f, int k, const double q[3]) const {
    const int64_t r = f + int64_t(k - 1) * napat;
    return planes(r, 1) * q[0] + planes(r, 2) * q[1] + planes(r, 3) * q[2] - planes(r, 4);
  }
};

// Criterion 4 on one facet: the heights of the overlap points of the element (corners
// P, unit normal NE, plane constant NE.P1) with the facet (corners A, B, C) above the
// element plane; none when the facet is nearly perpendicular or nothing overlaps.
struct Heights {
  double hmin = 1.0e10, hmax = -1.0e10;
};
std::optional<Heights> facetHeights(const double p[3][3], const double ne[3], double c0, const double corner[3][3],
                                    const FacetPrism& prism, int32_t f);

// The pair test's signed distance of Q from facet F (corners C); none beyond two side
// planes, beyond the ends of the nearest side or on a side of zero length.
std::optional<double> facetDistance(const double q[3], const double corner[3][3], const FacetPrism& prism, int32_t f);
// The pair test's decision on the distances of the shared side's midpoint, the other
// diagonal's midpoint and the opposite corner, thickness H and offset factor F.
bool turningMark(double d1, double d2, double d3, double h, double f);

}  // namespace kovran::rez
