#include "datamanagement/layer_hooks.h"

#include <gtest/gtest.h>

#include <string>

#include "Dafeld/data_fields.h"
#include "SystemArrays/solver_arrays.h"
#include "messages/error_catalogue.h"
#include "startup/startup_sequence.h"
#include "support/stop_capture.h"

namespace kovran {
namespace {

// The layers above install their services when the program starts.
TEST(LayerHooks, TheOwningLayersInstallTheirServicesAtStartUp) {
  // Start-up installs every service explicitly, not through static initialisers that a
  // static library may leave out of the program.
  installLayerServices();
  const NumberedErrorFn error = setNumberedError(nullptr);
  setNumberedError(error);
  EXPECT_EQ(error, &FEHMLD);
  const GrowthReportFn growth = setGrowthReport(nullptr);
  setGrowthReport(growth);
  EXPECT_EQ(growth, &DAFFEH);
  const UnitOpenFn opener = setUnitOpener(nullptr);
  setUnitOpener(opener);
  EXPECT_NE(opener, nullptr);
  const SolverArrayHooks solver = setSolverArrayHooks({});
  setSolverArrayHooks(solver);
  EXPECT_TRUE(solver.lengths && solver.swap && solver.report && solver.clear);
  const FieldSyncHooks sync = setFieldSyncHooks({});
  setFieldSyncHooks(sync);
  EXPECT_TRUE(sync.afterImage && sync.afterGlobal);
}

// Without a service data management still ends in order: a numbered error is an error
// stop, no unit opens, there are no solver arrays, the reports and syncs are skipped.
TEST(LayerHooks, WithoutTheLayersAboveTheDefaultsHold) {
  const NumberedErrorFn error = setNumberedError(nullptr);
  const UnitOpenFn opener = setUnitOpener(nullptr);
  const SolverArrayHooks solver = setSolverArrayHooks({});
  const FieldSyncHooks sync = setFieldSyncHooks({});
  const GrowthReportFn growth = setGrowthReport(nullptr);

  EXPECT_EQ(test::stopStatusOf([] { numberedError(66, "TEST", " "); }), 6);
  EXPECT_EQ(openUnitByName("SCRATCH"), 0);
  const SolverArrayLengths l = solverArrayLengths();
  EXPECT_EQ(l.smem[0] + l.smem[1] + l.vmem[0] + l.vmem[1] + l.vmemFirst, 0);
  EXPECT_EQ(test::stopStatusOf([] {
              solverArraySwap(67, 1);
              solverArrayReport("TEST");
              solverArrayClear();
              fieldSyncAfterImage(1);
              fieldSyncAfterGlobal();
              growthReport(7, "TEST", 1000);
            }),
            -1);

  setNumberedError(error);
  setUnitOpener(opener);
  setSolverArrayHooks(solver);
  setFieldSyncHooks(sync);
  setGrowthReport(growth);
}

// An installed service gets the arguments as given.
TEST(LayerHooks, AnInstalledServiceGetsTheCall) {
  static std::string seen;
  const NumberedErrorFn error = setNumberedError([](int32_t nr, std::string_view routine, std::string_view text) {
    seen = std::to_string(nr) + "/" + std::string(routine) + "/" + std::string(text);
  });
  numberedError(81, "AMWRIT", "  3");
  setNumberedError(error);
  EXPECT_EQ(seen, "81/AMWRIT/  3");
}

}  // namespace
}  // namespace kovran
