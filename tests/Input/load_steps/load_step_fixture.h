// Shared set-up of the load-step reader tests: a data base with array blocks and data
// fields, the listing and the message file on fresh temporary files (SetUp may be called
// again for each case of a table), and the job file (unit 95) on a text of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Dafeld/data_fields.h"
#include "datamanagement/dms_area.h"
#include "datamanagement/record_io.h"
#include "messages/card_reader.h"
#include "startup/variable_blocks.h"
#include "support/data_base.h"
#include "support/stop_capture.h"
#include "support/unit_files.h"

namespace kovran::test {

class LoadStepTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DataBaseSetup setup;
    setup.arrayBlocks = true;
    startupDataBase(setup);
    freshDataFields(40000);
    out.reset();
    msg.reset();
    out = std::make_unique<UnitFile>(96, "lst", "t.out");
    msg = std::make_unique<MessageFile>();
  }
  void TearDown() override {
    rio::close(95);
    Dms::word(hdr::AbortFlag) = 0;
  }
  void job(const std::string& text) {
    ASSERT_EQ(openInputText(jobDir, 95, "job.dat", text), 0);
    REAINI(95);
    cardState().lineCount[95] = 0;
  }
  static bool contains(const std::string& t, const std::string& s) { return t.find(s) != std::string::npos; }
  std::string listing() const { return out->text(); }
  std::string messages() const { return msg->text(); }

  TempDir jobDir{"job"};
  std::unique_ptr<UnitFile> out;
  std::unique_ptr<MessageFile> msg;
};

}  // namespace kovran::test
