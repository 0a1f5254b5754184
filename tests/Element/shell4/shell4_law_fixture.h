// Fixture of the shell law tests: a data base with the message file and the listing open
// (the element warnings), debug level 1 so that a warning names its element.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "datamanagement/dms_area.h"
#include "datamanagement/record_io.h"
#include "datamanagement/variable_tables.h"
#include "startup/array_blocks.h"
#include "startup/variable_blocks.h"
#include "support/run_binary.h"

namespace kovran::test {

class ShellLaw : public ::testing::Test {
 protected:
  void SetUp() override {
    DataBaseSetup s;
    s.arrayBlocks = true;
    startupDataBase(s);
    rio::close(7);
    rio::close(96);
    ASSERT_EQ(rio::open({7, (dir / "msg.inf").string(), rio::Status::Replace}), 0);
    ASSERT_EQ(rio::open({96, (dir / "run.out").string(), rio::Status::Replace}), 0);
    Dms::setHdr(hdr::DEBUG, 1);
    vars::intVar("INKI") = 7;
  }
  void TearDown() override {
    Dms::setHdr(hdr::DEBUG, 0);
    rio::close(7);
    rio::close(96);
  }
  std::string listing() {
    rio::flush(96);
    return dir.read("run.out");
  }
  std::string messages() {
    rio::flush(7);
    return dir.read("msg.inf");
  }
  TempDir dir{"shell_law"};
};

}  // namespace kovran::test
