// Placeholders of subsystems not in this build: without their feature they do what the
// jobs of this build need (nothing).
#include <gtest/gtest.h>

#include "Dafeld/data_fields.h"
#include "Driver/constraints/contact_topology.h"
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
