// Test fixture of the material library: a data base with arrays and data fields, the
// message file and the listing on files of a temporary directory, the material
// directory and the result directory in it, and the stop hook.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/run_binary.h"
#include "support/stop_capture.h"

namespace kovran::test {

class MaterialTest : public ::testing::Test {
 protected:
  // MATDIR: the material directory as JOBINFO holds it ("" blank).
  void setUpDataBase(const std::string& matdir);
  void SetUp() override { setUpDataBase((dir.path() / "mat").string()); }
  void TearDown() override;

  // A library file in DIR/mat (or another directory below DIR).
  void writeLibrary(const std::string& name, const std::string& text, const std::string& sub = "mat") const;
  // Element group I: type, model, calibration; one element per group.
  void setGroup(int32_t i, int32_t etyp, int32_t mtyp, int32_t gtyp, int32_t sectionStart = 0) const;
  void assign(int32_t gtyp, const std::string& name) const;  // MATNAM, MATGRP

  std::string listing() const;
  std::string messages() const;
  std::string result(const std::string& file) const;
  // Runs fn; returns the stop status or -1.
  int run(const std::function<void()>& fn) const { return stopStatusOf(fn); }

  TempDir dir{"material"};
  std::unique_ptr<StopCapture> stop;
};

// Number of the last "ERROR NUMBER --->" or "ERROR MESSAGE --->" line of TEXT, 0 when none.
int errorNumber(const std::string& text);

// The model-4 file of the calibration STEEL4.
std::string steel4File();

}  // namespace kovran::test
