// The trimming and rezoning cards on projected lines read by the job input, a blank of
// three triangular shells (ITSHL2) named BLECH and one rigid body STEMPEL:
//   TRIM  closed square of four elements, side 10 (set 1)
//   OPEN  open line of two elements (set 2)
//   DIR   one element from (0, 0, 1) to (0, 0, 0) (set 3)
//   BENT  two elements, three nodes (set 4)
//   PAIR  two elements on two nodes (set 5)
//   SAME  one element, its nodes made coincident by sameNodes() (set 6)
//   DUP   a line whose second element has no length (set 7)
#pragma once

#include <string>

#include "Dafeld/data_fields.h"
#include "Input/load_steps/load_step_readers.h"
#include "Input/load_steps/projected_line_fixture.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/named_variable.h"
#include "support/material_fixture.h"
#include "support/stop_capture.h"

namespace kovran::test {

class TrimRezoneTest : public ProjectedLineTest {
 protected:
  void SetUp() override {
    ProjectedLineTest::SetUp();
    StopCapture cap;
    ASSERT_EQ(stopStatusOf([this] { sets(); }), -1) << messages();
  }
  void sets() {
    lines({Line{"TRIM", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, true}, straight("OPEN", 2, 20.0),
           Line{"DIR", {{0, 0, 1}, {0, 0, 0}}}, straight("BENT", 2, 30.0), Line{"PAIR", {{0, 0, 0}, {1, 0, 0}}, true},
           Line{"SAME", {{5, 5, 5}, {6, 5, 5}}}, Line{"DUP", {{0, 40, 0}, {1, 40, 0}, {1, 40, 0}, {2, 40, 0}, {3, 40, 0}}}});
    arrays::TextArray{arrays::arrayAt("SETINFO:SESNAM")}.set(1, "STEMPEL");
    arrays::TextArray{arrays::arrayAt("SETINFO:SETNAM")}.set(1, "BLECH");
    vars::intVar("SETINFO:NASSET").set(1);
    vars::intVar("SETINFO:NAKSET").set(1);
    vars::intVar("GLSTEUR:MOOKO").set(1);
    vars::intVar("MEMBRAN:MEMTYP").set(-1);
    vars::intVar("GLSTEUR:NAKEL").set(3);
    IDAFL(0, ifld::ElemTypeCode, 3, 1);
    for (int e = 1; e <= 3; ++e) intField(ifld::ElemTypeCode)(e) = int32_t(vars::intVar("ELEMTYP:ITSHL2").get());
    vars::realVar("KONTAKT:MBDICK").set(1.5);
    vars::intVar(":ANALYS").set(0);  // check mode: the cards are read, nothing stops
  }
  static void sameNodes() {
    const arrays::IntArray topsik{arrays::arrayAt("SETINFO:TOPSIK")};
    const int32_t a = topsik(6, 1);
    for (int c = 1; c <= 3; ++c) realField(rfld::LinePointCoords)(a + 1, c) = realField(rfld::LinePointCoords)(a, c);
  }
  int read(const std::string& cards, void (*reader)(int32_t, int32_t), int32_t given = 1) {
    job(cards);
    return stopStatusOf([reader, given] { reader(96, given); });
  }
  int number() const { return errorNumber(messages()); }
};

}  // namespace kovran::test
