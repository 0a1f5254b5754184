// The material laws of the nonlinear volume elements at one point of a block.
#include "Element/common/solid_laws.h"

#include "Element/common/block_view.h"
#include "Element/common/element_warnings.h"
#include "Element/distortional/distortional_law.h"
#include "Element/distortional/vepala.h"
#include "Element/kinematic/kinematic_laws.h"
#include "Element/kinematic/kinematic_tangent.h"
#include "Element/plasticity/isotropic_tangent.h"
#include "Element/plasticity/isotropic_update.h"
#include "datamanagement/variable_tables.h"
#include "datamanagement/variables/inciter.h"
#include "datamanagement/variables/kontakt.h"
#include "datamanagement/variables/stoffgb.h"

namespace kovran {

using namespace kovran::var;

namespace {

bool isotropic(int32_t model) { return model == 4 || model == 5; }
// The last history word of models 1-3.
int32_t lastKinematicWord(int32_t model) { return model == 1 ? 23 : 29; }

}  // namespace

bool solidTangent(const ElementBlock& b, int32_t point, const PointRecords& p, double pw, double* W) {
  const auto wk = block(W, b.NV);
  const int64_t nv = b.NV;
  const double E = HOOKE1.get(), nu = HOOKE2.get();
  auto c = [&](int k) { return wk.col(k); };
  if (isotropic(b.MODEL)) {
    // C - I of the point (the stored C less I is exact, so small strains keep their digits),
    // the current history in state columns 7-16 (316..), the increments of words 13-21 from
    // column 338 and of word 22 in 37.
    for (int k = 0; k < 6; ++k)
      for (int32_t e = 1; e <= b.NEL; ++e) {
        const int64_t r = p.at(e);
        wk(e, 38 + k) = (b.SE[r + 6 + k] - (k < 3 ? 1.0 : 0.0)) + b.SD[r + 6 + k];
      }
    for (int32_t e = 1; e <= b.NEL; ++e) {
      const int64_t r = p.at(e);
      for (int k = 13; k <= 22; ++k) wk(e, 309 + k) = b.SE[r + k - 1] + b.SD[r + k - 1];
      for (int k = 13; k <= 21; ++k) wk(e, 325 + k) = b.SD[r + k - 1];
      wk(e, 37) = b.SD[r + 21];
    }
    Logical fail = kFalse;
    int32_t g = point;
    ISOTMA(b.NV, b.NEL, b.IEL1, E, nu, pw, c(1), c(38), c(316), c(332), c(37), b.IW, b.IW + nv, &g, c(60), c(76),
           c(82), c(88), c(104), c(120), c(129), fail);
    return isTrue(fail);
  }
  // Models 1-3: C itself in 38-43, the history and its increments in the state columns 7..
  // of the arrays at 316 and 339, the work areas of each law apart.
  const int32_t last = lastKinematicWord(b.MODEL);
  for (int32_t e = 1; e <= b.NEL; ++e) {
    const int64_t r = p.at(e);
    for (int k = 0; k < 6; ++k) wk(e, 38 + k) = b.SE[r + 6 + k] + b.SD[r + 6 + k];
    for (int k = 13; k <= last; ++k) {
      wk(e, 309 + k) = b.SE[r + k - 1] + b.SD[r + k - 1];
      wk(e, 332 + k) = b.SD[r + k - 1];
    }
  }
  const double phi = ITEI.get() == 1 && ITEIK.get() == 1 ? 0.0 : pw;
  int32_t ipt = point;
  if (b.MODEL == 1)
    VEP14A(b.NV, b.NEL, E, nu, phi, c(1), c(38), c(316), c(339), b.IW, &ipt, c(44), c(80), c(89), c(98), c(115),
           c(132), c(168), c(174), c(183), c(220), c(184), c(221), b.PARAM);
  else if (b.MODEL == 3)
    VEPALA(b.NV, b.NEL, E, nu, phi, c(1), c(38), c(316), c(339), b.IW, ipt, c(44), c(80), c(89), c(95), c(109),
           c(132), c(155), c(191), c(249), c(255), c(264), c(265), c(266), c(272), c(362), b.PARAM);
  else
    VEP34A(b.NV, b.NEL, E, nu, phi, c(1), c(38), c(316), c(339), b.IW, &ipt, c(44), c(80), c(89), c(98), c(121),
           c(144), c(180), c(186), c(195), c(196), c(197), c(233), b.PARAM);
  return false;
}

bool solidUpdate(const ElementBlock& b, int32_t point, const PointRecords& p, double* W) {
  const auto wk = block(W, b.NV);
  const double E = HOOKE1.get(), nu = HOOKE2.get();
  auto c = [&](int k) { return wk.col(k); };
  Logical fail = kFalse;
  int32_t g = point;
  if (isotropic(b.MODEL)) {
    // C - I of the current state, the start history in state columns 7-16 (20..), the
    // increments back from column 51.
    for (int32_t e = 1; e <= b.NEL; ++e) {
      const int64_t r = p.at(e);
      for (int k = 0; k < 6; ++k) wk(e, 14 + k) = (b.SE[r + 6 + k] - (k < 3 ? 1.0 : 0.0)) + b.SD[r + 6 + k];
      for (int k = 13; k <= 22; ++k) wk(e, 13 + k) = b.SE[r + k - 1];
    }
    ISOTA(b.NV, b.NEL, b.IEL1, E, nu, c(1), c(14), c(20), c(45), b.IW, &g, c(70), c(86), c(87), c(103), c(119),
          c(125), c(131), c(132), fail);
    if (isTrue(fail)) return true;
    for (int32_t e = 1; e <= b.NEL; ++e) {
      const int64_t r = p.at(e);
      for (int k = 13; k <= 22; ++k) b.SD[r + k - 1] = wk(e, 38 + k);
    }
  } else {
    // C itself; the history (words 13-23, models 2 and 3 13-29) in state columns 7..
    const int32_t last = lastKinematicWord(b.MODEL);
    for (int32_t e = 1; e <= b.NEL; ++e) {
      const int64_t r = p.at(e);
      for (int k = 0; k < 6; ++k) wk(e, 14 + k) = b.SE[r + 6 + k] + b.SD[r + 6 + k];
      for (int k = 13; k <= last; ++k) wk(e, 13 + k) = b.SE[r + k - 1];
    }
    // The work columns of each law end within the law area.
    static_assert(199 + kLawWorkColumns - 1 <= kSolidLawColumns && 222 + 23 - 1 <= kSolidLawColumns);
    if (b.MODEL == 1)
      VST14A(b.NV, b.NEL, b.IEL1, E, nu, c(1), c(14), c(20), c(45), b.IW, g, c(70), c(100), c(135), c(222), c(176),
             c(193), c(210), c(216), b.PARAM, &fail);
    else if (b.MODEL == 2)
      VZ340A(b.NV, b.NEL, b.IEL1, E, nu, c(1), c(14), c(20), c(45), b.IW, g, c(70), c(100), c(176), c(135), c(199),
             c(222), c(136), c(142), b.PARAM, &fail);
    else
      VALMGA(b.NV, b.NEL, b.IEL1, E, nu, c(1), c(14), c(20), c(45), b.IW, g, c(70), c(93), c(116), c(122), c(128),
             c(129), c(130), c(176), c(199), b.PARAM, &fail);
    if (isTrue(fail)) return true;
    for (int32_t e = 1; e <= b.NEL; ++e) {
      const int64_t r = p.at(e);
      for (int k = 13; k <= last; ++k) b.SD[r + k - 1] = wk(e, 38 + k);
    }
  }
  // The stress change of the increment.
  for (int32_t e = 1; e <= b.NEL; ++e) {
    const int64_t r = p.at(e);
    for (int k = 0; k < 6; ++k) b.SD[r + k] = wk(e, 1 + k) - b.SE[r + k];
  }
  return false;
}

}  // namespace kovran
