// Shared set-up of the increment-end tests: the load-step data base with the listing and
// the message file, the progress file and the debug report on files, the save file of
// the increment start on a scratch unit, and the system vectors of a small model
// (NSYSFR unknowns, NAKKN nodes of three unknowns, an element state of NSTATE values).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/increment/progress_lines.h"
#include "Input/load_steps/load_step_fixture.h"
#include "datamanagement/record_io.h"
#include "startup/variable_blocks.h"
#include "support/same_bits.h"

namespace kovran::test {

class IncrementTest : public LoadStepTest {
 protected:
  static constexpr int32_t kNodes = 4, kDofs = 12, kState = 10;

  void SetUp() override {
    LoadStepTest::SetUp();
    progressFile.reset();
    debugFile.reset();
    progressFile = std::make_unique<UnitFile>(19, "tim", "t.tim");
    debugFile = std::make_unique<UnitFile>(20, "dbg", "t.dbg");
    rio::close(29);
    rio::OpenSpec save;
    save.unit = 29;
    save.status = rio::Status::Scratch;
    save.form = rio::Form::Unformatted;
    ASSERT_EQ(rio::open(save), 0);
    vars::intVar("GLSTEUR:NSYSFR").set(kDofs);
    vars::intVar("GLSTEUR:NAKKN").set(kNodes);
    vars::logVar("INCITER:WEITER").set(true);
    for (int32_t f : {33, 34, 35, 36, 41, 42, 45, 67}) RDAFL(1, f, kDofs, 1);
    RDAFL(1, rfld::ElemGroupState, kState, 1);
    TDAFL(1, tfld::ElemGroupStateOld, kState, 1);
    IDAFL(1, ifld::NodeI50, kNodes, 1);
    IDAFL(1, ifld::NodeDofStart, kNodes + 1, 1);
    for (int32_t t = 1; t <= kNodes + 1; ++t) intField(ifld::NodeDofStart)(t) = 3 * (t - 1);
    // What the sums of the increment output read: every unknown free, no frames.
    IDAFL(1, ifld::DofI18, kDofs, 1);
    for (int32_t d = 1; d <= kDofs; ++d) intField(ifld::DofI18)(d) = 1;
    IDAFL(1, ifld::NodeI49, kNodes, 1);
    RDAFL(1, rfld::DofDamping, kDofs, 1);
  }
  void TearDown() override {
    rio::close(29);
    LoadStepTest::TearDown();
  }

  // Field values as they stand, and a fill with distinct values.
  static std::vector<double> values(int32_t field) {
    auto s = realField(field).span();
    return {s.begin(), s.end()};
  }
  static std::vector<double> tempValues(int32_t field) {
    auto s = tempRealField(field).span();
    return {s.begin(), s.end()};
  }
  static void fill(int32_t field, double base) {
    auto s = realField(field).span();
    for (size_t i = 0; i < s.size(); ++i) s[i] = base + 0.125 * double(i);
  }
  static void fillTemp(int32_t field, double base) {
    auto s = tempRealField(field).span();
    for (size_t i = 0; i < s.size(); ++i) s[i] = base + 0.5 * double(i);
  }
  static bool sameBits(const std::vector<double>& a, const std::vector<double>& b) { return kovran::test::sameBits(a, b); }
  // M stands in T as whole lines after an empty line (the file's start counts as one).
  static bool afterEmptyLine(const std::string& t, const std::string& m) {
    return ("\n" + t).find("\n\n" + m + "\n") != std::string::npos;
  }
  std::string progress() const { return progressFile->text(); }
  std::string debug() const { return debugFile->text(); }

  std::unique_ptr<UnitFile> progressFile, debugFile;
};

}  // namespace kovran::test
