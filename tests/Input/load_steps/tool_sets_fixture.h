// Load-step readers of the tool keywords on the small node set of NodeFieldsTest with
// named sets: rigid bodies STEMPEL, MATRIZE, NIEDERH (tools 1 to 3) and the deformable
// body BLECH; contact is on. Set names are looked up by the job input's set reader.
#pragma once

#include <string>

#include "Input/load_steps/node_fields_fixture.h"
#include "datamanagement/named_arrays.h"
#include "support/material_fixture.h"

namespace kovran::test {

class ToolSetsTest : public NodeFieldsTest {
 protected:
  static constexpr arrays::TextArray kRigidNames{arrays::arrayAt("SETINFO:SESNAM")};
  static constexpr arrays::TextArray kBodyNames{arrays::arrayAt("SETINFO:SETNAM")};

  void SetUp() override {
    NodeFieldsTest::SetUp();
    mesh({3, 3, 3, 3});
    vars::intVar("NASSET").set(3);
    kRigidNames.set(1, "STEMPEL");
    kRigidNames.set(2, "MATRIZE");
    kRigidNames.set(3, "NIEDERH");
    vars::intVar("NAKSET").set(1);
    kBodyNames.set(1, "BLECH");
    vars::intVar("GLSTEUR:MOOKO").set(1);
    vars::intVar("INCITER:INKI").set(0);
  }
  // Runs READER on CARDS; the stop status or -1.
  int read(const std::string& cards, void (*reader)(int32_t, int32_t), int32_t given = 1) {
    job(cards);
    return stopStatusOf([reader, given] { reader(96, given); });
  }
  int number() const { return errorNumber(messages()); }
};

}  // namespace kovran::test
