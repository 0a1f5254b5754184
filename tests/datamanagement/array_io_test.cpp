#include "datamanagement/array_io.h"

#include <gtest/gtest.h>

#include <vector>

#include "datamanagement/layer_hooks.h"
#include "datamanagement/matrix_print.h"
#include "datamanagement/record_io.h"
#include "messages/error_catalogue.h"
#include "support/run_binary.h"
#include "support/stop_capture.h"

namespace kovran {
namespace {

class ArrayIo : public ::testing::Test {
 protected:
  void SetUp() override {
    setNumberedError(FEHMLD);  // the catalogue reports the transfer errors
    ASSERT_EQ(rio::open({7, (dir / "m.inf").string(), rio::Status::Replace}), 0);
    rio::OpenSpec s;
    s.unit = 28;
    s.file = (dir / "a.t28").string();
    s.form = rio::Form::Unformatted;
    ASSERT_EQ(rio::open(s), 0);
  }
  void TearDown() override {
    rio::close(7);
    rio::close(28);
  }
  std::string messages() {
    rio::flush(7);
    return dir.read("m.inf");
  }
  test::TempDir dir{"arrio"};
};

TEST_F(ArrayIo, OneRecordPerArrayBothWays) {
  std::vector<double> r = {1.5, -2.0, 1e300};
  std::vector<int32_t> i = {7, -8};
  RARRIO("WRTEST", 1, 28, r.data(), 3);
  IARRIO("WRTEST", 1, 28, i.data(), 2);
  RARRIO("WRTEST", 3, 28, r.data(), 3);  // any other mode: nothing
  rio::flush(28);
  EXPECT_EQ(dir.read("a.t28").size(), (4 + 24 + 4) + (4 + 8 + 4));
  rio::rewind(28);
  std::vector<double> r2(3);
  std::vector<int32_t> i2(2);
  RARRIO("RDTEST", 2, 28, r2.data(), 3);
  IARRIO("RDTEST", 2, 28, i2.data(), 2);
  EXPECT_EQ(r2, r);
  EXPECT_EQ(i2, i);
  // End of file: quiet, the array keeps its values.
  EXPECT_EQ(test::stopStatusOf([&] { IARRIO("RDTEST", 2, 28, i2.data(), 2); }), -1);
  EXPECT_EQ(i2, i);
  EXPECT_EQ(messages(), "");
}

TEST_F(ArrayIo, TransferErrorsAreErrorsEightyOneAndEightyTwo) {
  std::vector<double> r(4, 1.0);
  EXPECT_EQ(test::stopStatusOf([&] { RARRIO("WRIMAG", 1, 45, r.data(), 4); }), 6);  // unit not open
  std::string m = messages();
  EXPECT_NE(m.find(" ERROR REPORTED BY SUBROUTINE <WRIMAG> :\n"
                   " An error occurred while writing. UNIT :  45 ITEM :             4\n"),
            std::string::npos)
      << m;
  int32_t one = 3;
  IARRIO("SHORT", 1, 28, &one, 1);
  rio::rewind(28);
  rio::close(7);
  ASSERT_EQ(rio::open({7, (dir / "m.inf").string(), rio::Status::Replace}), 0);
  std::vector<int32_t> want(2, 0);
  // A record of one value read as two: an error, not silent garbage.
  EXPECT_EQ(test::stopStatusOf([&] { IARRIO("RDIMAG", 2, 28, want.data(), 2); }), 6);
  EXPECT_NE(messages().find(" An error occurred while reading. UNIT :  28 ITEM :             2\n"),
            std::string::npos);
}

TEST_F(ArrayIo, Listings) {
  const double v[] = {1.23456, -0.5, 1e100};
  const int32_t iv[] = {5, -123456789};
  WRTRVK(v, 3, 7);
  WRTRVK(v, -2, 7);
  WRTIVK(iv, 2, 7);
  EXPECT_EQ(messages(), " 1.234560E+00\n-5.000000E-01\n 1.000000+100\n       5\n********\n");

  rio::close(7);
  ASSERT_EQ(rio::open({7, (dir / "m.inf").string(), rio::Status::Replace}), 0);
  // 2 rows, 8 columns, LDA 3: a(i, j) = i + j / 10
  std::vector<double> a(3 * 8, 99.0);
  for (int j = 0; j < 8; ++j)
    for (int i = 0; i < 2; ++i) a[i + 3 * j] = (i + 1) + (j + 1) / 10.0;
  WRTRMT(a.data(), 3, 8, 2, 7);
  WRTRMT(a.data(), 3, 0, 2, 7);
  std::string row1 = " 1.100000E+00 1.200000E+00 1.300000E+00 1.400000E+00 1.500000E+00 1.600000E+00\n"
                     " 1.700000E+00 1.800000E+00\n";
  std::string row2 = " 2.100000E+00 2.200000E+00 2.300000E+00 2.400000E+00 2.500000E+00 2.600000E+00\n"
                     " 2.700000E+00 2.800000E+00\n";
  EXPECT_EQ(messages(), row1 + row2);

  rio::close(7);
  ASSERT_EQ(rio::open({7, (dir / "m.inf").string(), rio::Status::Replace}), 0);
  std::vector<int32_t> m(11 * 2);
  for (int k = 0; k < 22; ++k) m[k] = k + 1;
  WRTIMT(m.data(), 11, 2, 7);  // columns of 11: ten and one per column
  WRTIMZ(m.data(), 11, 2, 1, 7);  // first row: a(1,1), a(1,2)
  const double s[] = {1.0, 2.0};
  WRTRMS(s, 2, 1, 7);
  EXPECT_EQ(messages(),
            "       1       2       3       4       5       6       7       8       9      10\n"
            "      11\n"
            "      12      13      14      15      16      17      18      19      20      21\n"
            "      22\n"
            "       1      12\n"
            " 1.000000E+00 2.000000E+00\n");
}

}  // namespace
}  // namespace kovran
