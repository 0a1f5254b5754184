// The anisotropic return mappings per point: the 3D forms (Hill48, Barlat89, BBC2003),
// the shell forms and the plane-stress forms, each on a block of 128 points all
// elastic or all plastic (one point record refilled per point, as the layer laws do),
// residual pass (no tangent) and stiffness pass, 1 thread, against ISOTA on a block of
// 128 points with the same share plastic in the same run. Also the histograms of the
// sub-steps and of the Newton passes per plastic sub-step.
// Usage: bench_anisotropic_laws [repetitions of a block per figure]
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "Element/anisotropic/return_mappings.h"
#include "Element/layered/layered_material.h"
#include "bench_timing.h"
#include "iso_block.h"
#include "startup/variable_blocks.h"

using namespace kovran;
using anisotropic::LawForm;

namespace {

constexpr int kNv = 128;
constexpr double kE = 210000.0, kNu = 0.3;

// Hill48 from r 1.8, 1.5, 2.2; Barlat89 M 6 of the same r-values; BBC2003 M 8.
layered::CrMat pointRecord(LawForm f) {
  layered::CrMat m;
  if (anisotropic::formSize(f) == 6)
    layered::SetElastic3D(m, kE, kNu, 5.0 / 6.0);
  else
    layered::SetElasticPS(m, kE, kNu, 5.0 / 6.0);
  const double sig[4] = {300.0, 350.0, 420.0, 600.0}, eps[4] = {0.0, 0.02, 0.1, 1.0};
  layered::SetFlowCurve(m, sig, eps, 4);
  const double r0 = 1.8, r45 = 1.5, r90 = 2.2;
  const double hill[6] = {r0 / ((1 + r0) * r90), 1 / (1 + r0), r0 / (1 + r0), 2.9, 2.9,
                          (r0 + r90) * (1 + 2 * r45) / ((1 + r0) * r90)};
  const double bar[7] = {6.0, 1.0 / 6.0, 0.3351960547, 0.6648039453, 0.9669875568, 0.8376707836, 1.705605731};
  const double bbc[12] = {8.0, 1.0 / 8.0, 0.55, 0.45, 0.5, 0.525, 0.5, 0.525, 0.525, 1.21, 1.21, 1.7};
  std::copy(hill, hill + 6, m.HillCoef);
  std::copy(bar, bar + 7, m.BarCoef);
  std::copy(bbc, bbc + 12, m.BbcCoef);
  m.ScaleFac = 1.0;
  return m;
}

// Point i's strain in the 3D order; plastic points 0.003 beyond the start.
std::array<double, 6> strainOf(int i, bool plastic) {
  const double s = plastic ? 0.003 : 0.0002, v = 1.0 + 1e-3 * (i % 7);
  return {s * v, -0.3 * s, -0.4 * s, 0.2 * s * v, 0.05 * s, -0.03 * s};
}

struct LawBlock {
  LawForm form;
  int n;
  layered::CrMat point;
  std::vector<double> strain, stress, tangent, hist;
  std::map<int, long> subSteps, passes;
  LawBlock(LawForm f, bool plastic)
      : form(f), n(anisotropic::formSize(f)), point(pointRecord(f)), strain(size_t(n * kNv)), stress(strain),
        tangent(size_t(n * n * kNv)), hist(size_t(7 * kNv), 0.0) {
    for (int i = 0; i < kNv; ++i) {
      const std::array<double, 6> e = strainOf(i, plastic);
      const int pick6[6] = {0, 1, 2, 3, 4, 5}, pick5[5] = {0, 1, 3, 4, 5}, pick3[3] = {0, 1, 3};
      const int* pick = n == 6 ? pick6 : n == 5 ? pick5 : pick3;
      for (int k = 0; k < n; ++k) strain[size_t(i * n + k)] = e[size_t(pick[k])];
    }
  }
  void run(int mode, bool count = false) {
    for (int i = 0; i < kNv; ++i) {
      for (int k = 0; k < 6; ++k) point.PtScal[k] = hist[size_t(7 * i + k)];
      point.PtScal[6] = hist[size_t(7 * i + 6)];
      double e[6];
      for (int k = 0; k < n; ++k) e[k] = strain[size_t(i * n + k)];
      int32_t code = 0;
      anisotropic::ReturnStats st;
      anisotropic::returnMapping(form, mode, point, stress.data() + i * n, e, tangent.data() + i * n * n, code, 500,
                                 count ? &st : nullptr);
      if (count) {
        ++subSteps[st.subSteps];
        if (st.plasticSteps > 0) ++passes[st.passes / st.plasticSteps];
      }
    }
  }
};

const char* name(LawForm f) { return anisotropic::formName(f); }

}  // namespace

int main(int argc, char** argv) {
  const int reps = argc > 1 ? std::atoi(argv[1]) : 200;
  DataBaseSetup s;
  s.arrayBlocks = true;
  startupDataBase(s);
  bench::isotropicLawVariables();
  std::printf("form,plastic,residual points/s,stiffness points/s,ISOTA points/s,residual/ISOTA\n");
  for (bool plastic : {false, true}) {
    const double l = plastic ? 1.003 : 1.0002;
    bench::IsoBlock iso(kNv, kE, kNu, [&](int i) {
      const double v = l + 1e-6 * (i % 7);
      return std::array<double, 6>{v * v, 1 / v, 1 / v, 1e-4, 0.0, 0.0};
    });
    const double pts = double(reps) * kNv;
    const bench::Timing ti = bench::timed([&] {
      for (int r = 0; r < reps; ++r) iso.run();
    });
    for (LawForm f : {LawForm::Hill48_3D, LawForm::Barlat89_3D, LawForm::Bbc2003_3D, LawForm::Hill48_2DS,
                      LawForm::Barlat89_2DS, LawForm::Bbc2003_2DS, LawForm::Hill48_2D, LawForm::Barlat89_2D,
                      LawForm::Bbc2003_2D}) {
      LawBlock b(f, plastic);
      const bench::Timing t1 = bench::timed([&] {
        for (int r = 0; r < reps; ++r) b.run(1);
      });
      const bench::Timing t0 = bench::timed([&] {
        for (int r = 0; r < reps; ++r) b.run(0);
      });
      std::printf("%s,%d,%.3e,%.3e,%.3e,%.3f\n", name(f), plastic ? 1 : 0, pts / t1.best, pts / t0.best,
                  pts / ti.best, ti.best / t1.best);
      if (plastic) {
        b.run(1, true);
        std::printf("  sub-steps:");
        for (const auto& [k, v] : b.subSteps) std::printf(" %d:%ld", k, v);
        std::printf("  passes per plastic sub-step:");
        for (const auto& [k, v] : b.passes) std::printf(" %d:%ld", k, v);
        std::printf("\n");
      }
    }
  }
  return 0;
}
