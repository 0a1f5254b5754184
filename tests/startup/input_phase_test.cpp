// The contact kind of a continued run and the stop after a failed contact topology.
#include "startup/input_phase.h"

#include <gtest/gtest.h>

#include "startup/variable_blocks.h"
#include "support/data_base.h"
#include "support/stop_capture.h"

namespace kovran {
namespace {

constexpr IntVar INKI = vars::intVar("INCITER:INKI");
constexpr IntVar MKDEF = vars::intVar("GLSTEUR:MKDEF");
constexpr LogVar ISTOP = vars::logVar(":ISTOP");

TEST(InputPhase, RestartContactKind) {
  struct Case {
    int32_t inki, restored, remembered;
    bool istop;
    int32_t mkdefAfter;
    int status;  // -1: returns
  };
  const Case cases[] = {
      {0, 2, 1, true, 2, -1},   // a new start never compares
      {5, 1, 1, true, 1, -1},   // the same kind: nothing is touched
      {5, 1, 2, true, 2, -1},   // kind 2 is taken without rebuilding the topology
      {5, 2, 1, false, 1, -1},  // kind 1 rebuilt, no failure
      {5, 2, 1, true, 1, 6},    // failure: an error stop, not a status of success
  };
  for (const auto& c : cases) {
    startupDataBase();
    test::freshDataFields(100'000);  // the topology of an empty mesh is built for real
    INKI.set(c.inki);
    MKDEF.set(c.restored);
    ISTOP.set(c.istop);
    int status = test::stopStatusOf([&] { restartContactKind(c.remembered); });
    EXPECT_EQ(status, c.status) << c.inki << " " << c.restored << " " << c.remembered;
    EXPECT_EQ(MKDEF.get(), c.mkdefAfter);
  }
}

}  // namespace
}  // namespace kovran
