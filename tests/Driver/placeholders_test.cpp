// Placeholders of subsystems not in this build: without their feature they do what the
// jobs of this build need (nothing); once a job asks
// for the feature they stop with error 41 naming the routine and the feature.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Dafeld/data_fields.h"
#include "Driver/constraints/contact_topology.h"
#include "Driver/increment/membrane_coupling.h"
#include "datamanagement/variable_tables.h"
#include "startup/variable_blocks.h"
#include "support/data_base.h"
#include "support/stop_capture.h"
#include "support/unit_files.h"

namespace kovran {
namespace {

void freshModel() {
  DataBaseSetup setup;
  setup.arrayBlocks = true;
  startupDataBase(setup);
  test::freshDataFields(20000);
  vars::intVar("NSYSFR").set(3);
  RDAFL(1, rfld::DofDamping, 3, 1);
}

struct Case {
  const char* routine;
  const char* feature;
  std::function<void()> ask;   // what the job asks for
  std::function<void()> call;  // the placeholder
};

TEST(Placeholders, StopWithError41OnlyWhenTheFeatureIsAskedFor) {
  const Case cases[] = {
      {"AKTELM", "element marks of out-of-core element data (ELGOOC 1)", [] { vars::intVar("GLSTEUR:ELGOOC").set(1); },
       [] { AKTELM(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.routine) + ": " + c.feature);
    freshModel();
    test::MessageFile msg;
    c.ask();
    EXPECT_EQ(test::stopStatusOf(c.call), 6);
    const std::string text = msg.text();
    EXPECT_NE(text.find(" ERROR REPORTED BY SUBROUTINE <" + std::string(c.routine) +
                        "> :\n Internal error : " + c.feature + " is not available in this build\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("ERROR MESSAGE --->        41"), std::string::npos) << text;
  }
}

TEST(Placeholders, WithoutTheirFeatureTheyLeaveTheJobAlone) {
  freshModel();
  test::MessageFile msg;
  EXPECT_EQ(test::stopStatusOf([] {
              NUKGE1(0);
            }),
            -1);
  EXPECT_EQ(msg.text(), "");
}

}  // namespace
}  // namespace kovran
