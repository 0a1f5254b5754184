// Initial tool motion at the contact preparation: tools (or the blank) jump along the
// requested direction (VNULL) to first contact, outside the Newton iterations.
//   NULLWK  the driver: NULLVB's list, then the work fields (temporary integer and real
//           field 10, NAOKN x 2 and x 4; with MKMITF real field 200 NAOKN x 3) for the
//           motion routine NULLMF (mid-surface contact) or NULLI; nothing without a list
//   NULLVB  drops the requests of tools already touched (a -1 request excepted), finds
//           the blank holder's opposite tool (NHWSUC, PRISMM), serves the tool-to-tool
//           requests (MOVETT) and lists the blank-to-tool requests (first increment of
//           the block only, else dropped) before the tool requests, each in set order
//   NULLI   all searches first, then the blank (to the nearest of its targets, NULLPL),
//           the tools and their coupled tools; the process time (ZEINBE)
//   NULLMF  search and motion entry by entry against both faces of the sheet (±MBDICK/2
//           along the node director); scaled coupled tools, turning tools, mode -2
//   NULLAB  the largest signed travel V along D from an eligible point to a patch of
//           tool S (points sorted by their key along E, two bisections per patch); DIST,
//           PATCH and POINT only raised (preset -ZAHLMX, -1, -1)
//   WKZBER  some surface point's first contact patch belongs to tool S
//   INIKAU  the listing of an initial contact
//   MOVETT  tool S to its partner tool (INBE(S,1) < -MAXSET) by DISTTT's travel, with
//           its coupled tools; error 119 for a zero direction, 167 (from DISTTT) when
//           the partner is not reached within 85 degrees
//   NULLPL  the blank shifted by U unless a node is in contact or held against U
//           (boundary condition or nodal transformation); FLAG in: -2 skips the checks;
//           out: 1 moved, 0 refused
//   ZEINBE  books the time T of an initial motion as spent process time (BEWZEI 1,
//           IZEITS > 0), a negative T (the tool opened) extends the target time; the
//           callers hand a time: the travel over the tool's speed (bookedTime)
// Errors stop the run through FEHMLD (119, 120, 121, 167, 169). Serial, main thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Driver/contact/tool_distance.h"

namespace kovran::contact {

void NULLWK();
std::vector<int32_t> NULLVB();
void NULLI(const std::vector<int32_t>& list);
void NULLMF(const std::vector<int32_t>& list);

// The surface points of one face: POS (ld LD, columns x, y, z), KEY and PERM work of N
// values, MARK the eligibility (1 eligible), NODE the global node of each point.
struct SurfaceFace {
  const double* pos = nullptr;
  int64_t ld = 0;
  double* key = nullptr;
  int32_t* perm = nullptr;
  const int32_t* mark = nullptr;
  const int32_t* node = nullptr;
  int32_t n = 0;
};

void NULLAB(const ToolGeometry& g, int32_t s, const SurfaceFace& face, const double d[3], const double e[3],
            double& dist, double position[3], int32_t& patch, int32_t& point);
bool WKZBER(int32_t s);
// After tool S is translated by W: kinds 8-10 refresh their reference points PointR65
// from the current points (KOOUEB), the others shift WSTAR(S, 4..6) by W.
void keepReference(int32_t s, const double w[3]);
void INIKAU(const double position[3], int32_t patch, int32_t point);

void MOVETT(int32_t s);
void DISTTT(const ToolGeometry& g, int32_t s, int32_t partner, const double d[3], double w[3], double p[3]);
void NULLPL(const double u[3], const std::string& toolName, int32_t& flag);
void ZEINBE(double& t);

// The process time of a travel of tool S: |TRAVEL| over its speed |VSTAR(S, 1..3)|, over
// the largest speed of the moving velocity-driven tools when S has none, 0 when none
// moves; the sign of TRAVEL kept.
double bookedTime(double travel, int32_t s);

// The side direction of a search along unit D (not normalised, perpendicular to D).
void sideDirection(const double d[3], double e[3]);

// HEAD padded to 30 characters (a longer one whole), then the three components (14 columns each).
std::string vectorLine(std::string head, const double v[3]);

}  // namespace kovran::contact
