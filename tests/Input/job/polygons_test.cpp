// Polygon point lines: one or two ordinates, increasing and non-negative abscissae.
#include "Input/job/polygons.h"

#include <gtest/gtest.h>

#include <string>

#include "Dafeld/data_fields.h"
#include "Dafeld/field_table.h"
#include "support/card_input.h"
#include "support/data_base.h"
#include "support/material_fixture.h"
#include "support/stop_capture.h"

namespace kovran {
namespace {

using test::CardInput;

TEST(Polygons, PointLines) {
  CardInput in("t56");
  test::freshDataFields(40000);
  RDAFL(1, rfld::FieldR172, 4, 3);
  in.read("0.0 1.0\n1.0, 2.0, 3.0\n$ comment\n2.5 -1.0 4\n");
  RNODT56(1, 3);
  const FieldView<double> p = realField(rfld::FieldR172);
  const double expected[3][3] = {{0.0, 1.0, 1.0}, {1.0, 2.0, 3.0}, {2.5, -1.0, 4.0}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(p(r + 2, c + 1), expected[r][c]) << r << c;
}

TEST(Polygons, PointLineErrors) {
  struct Case {
    const char* lines;
    int error;
  };
  const Case cases[] = {
      {"0.0 1.0\n1.0 1.0\n1.0 2.0\n", 34},  // the third abscissa does not increase
      {"-0.5 1.0\n1.0 1.0\n2.0 1.0\n", 131},
      {"0.0\n1.0 1.0\n2.0 1.0\n", 34},
      {"0.0 1.0\n1.0 X\n2.0 1.0\n", 34},
      {"0.0 1.0\n1.0 2.0\n", 1},
  };
  for (const Case& c : cases) {
    CardInput in("t56err");
    test::freshDataFields(40000);
    RDAFL(1, rfld::FieldR172, 3, 3);
    in.read(c.lines);
    EXPECT_EQ(test::stopStatusOf([] { RNODT56(0, 3); }), 6) << c.lines;
    EXPECT_EQ(test::errorNumber(in.messages()), c.error) << c.lines << in.messages();
  }
}

}  // namespace
}  // namespace kovran
