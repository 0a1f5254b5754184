// Expected strings were taken once from the Fortran run time (gfortran) for the same
// values and descriptors.
#include "datamanagement/fortran_format.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "datamanagement/floating_point_mode.h"
#include "support/peer_library.h"

namespace kovran::fmt {
namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Row {
  double v;
  const char* f10_3;
  const char* e12_4;
  const char* pe12_4;
  const char* list;
};

const std::vector<Row> kRows = {
    {0.0, "     0.000", "  0.0000E+00", "  0.0000E+00", "   0.0000000000000000     "},
    {-0.0, "    -0.000", " -0.0000E+00", " -0.0000E+00", "  -0.0000000000000000     "},
    {1.0, "     1.000", "  0.1000E+01", "  1.0000E+00", "   1.0000000000000000     "},
    {-1.5, "    -1.500", " -0.1500E+01", " -1.5000E+00", "  -1.5000000000000000     "},
    {0.1, "     0.100", "  0.1000E+00", "  1.0000E-01", "  0.10000000000000001     "},
    {1234.5678, "  1234.568", "  0.1235E+04", "  1.2346E+03", "   1234.5678000000000     "},
    {1e-5, "     0.000", "  0.1000E-04", "  1.0000E-05", "   1.0000000000000001E-005"},
    {123456789012.0, "**********", "  0.1235E+12", "  1.2346E+11", "   123456789012.00000     "},
    {1e100, "**********", "  0.1000+101", "  1.0000+100", "   1.0000000000000000E+100"},
    {-2.5e-200, "    -0.000", " -0.2500-199", " -2.5000-200", "  -2.5000000000000000E-200"},
    {0.125, "     0.125", "  0.1250E+00", "  1.2500E-01", "  0.12500000000000000     "},
    {1e16, "**********", "  0.1000E+17", "  1.0000E+16", "   10000000000000000.     "},
    {99999999.0, "**********", "  0.1000E+09", "  1.0000E+08", "   99999999.000000000     "},
    {3.14159265358979, "     3.142", "  0.3142E+01", "  3.1416E+00", "   3.1415926535897900     "},
    {1e17, "**********", "  0.1000E+18", "  1.0000E+17", "   1.0000000000000000E+017"},
    {0.09999999999999999, "     0.100", "  0.1000E+00", "  1.0000E-01", "   9.9999999999999992E-002"},
    {1e-310, "     0.000", "  0.1000-309", "  1.0000-310", "   9.9999999999999694E-311"},
    {1.7976931348623157e308, "**********", "  0.1798+309", "  1.7977+308", "   1.7976931348623157E+308"},
    {kInf, "  Infinity", "    Infinity", "    Infinity", "                  Infinity"},
    {-kInf, " -Infinity", "   -Infinity", "   -Infinity", "                 -Infinity"},
    {kNaN, "       NaN", "         NaN", "         NaN", "                       NaN"},
};

// The run reads denormal operands as zero; their digits are still printed.
TEST(FortranFormat, DenormalsKeepTheirDigitsInTheRunsFloatingPointMode) {
  setFloatingPointMode();
  ASSERT_TRUE(floatingPointModeSet());
  EXPECT_EQ(E(1e-310, 12, 4), "  0.1000-309");
  EXPECT_EQ(PE(-1e-310, 12, 4), " -1.0000-310");
  EXPECT_EQ(listReal(1e-310), "   9.9999999999999694E-311");
  EXPECT_EQ(F(1e-310, 10, 3), "     0.000");
  EXPECT_EQ(G(1e-320, 12, 4), "  0.1000-319");
}

TEST(FortranFormat, RealDescriptorsAndListForm) {
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.list);
    EXPECT_EQ(F(r.v, 10, 3), r.f10_3);
    EXPECT_EQ(E(r.v, 12, 4), r.e12_4);
    EXPECT_EQ(PE(r.v, 12, 4), r.pe12_4);
    EXPECT_EQ(listReal(r.v), r.list);
  }
}

struct Case {
  std::string got, want;
};

TEST(FortranFormat, NarrowFieldsRoundingAndSigns) {
  const std::vector<Case> cases = {
      // The zero before the point goes when the field is too narrow.
      {F(0.5, 4, 3), ".500"},
      {F(-0.5, 5, 3), "-.500"},
      {F(-0.0001, 6, 3), "-0.000"},  // rounds to zero, keeps the sign
      {F(2.5, 5, 0), "   2."},       // ties to even on the exact value
      {F(-0.4, 5, 0), "  -0."},
      {F(99.9, 3, 1), "***"},
      {F(0.125, 8, 2), "    0.12"},
      {F(0.375, 8, 2), "    0.38"},
      {F(2.0005, 8, 3), "   2.001"},  // binary value above the tie
      {F(1.0005, 8, 3), "   1.000"},  // and below
      {F(0.0005, 8, 3), "   0.001"},
      {F(-99.999, 6, 2), "******"},
      {F(-9.99999, 7, 4), "*******"},
      {F(1e20, 30, 2), "      100000000000000000000.00"},
      {F(-0.5, 0, 3), "-.500"},
      {F(3.0, 0, 0), "3."},
      {F(kInf, 3, 1), "Inf"},
      {F(-kInf, 10, 3), " -Infinity"},
      {F(kNaN, 2, 1), "**"},
      {E(1234.5, 10, 4), "0.1234E+04"},
      {E(1234.5, 9, 4), ".1234E+04"},
      {E(-1234.5, 11, 4), "-0.1234E+04"},
      {E(1234.5, 8, 4), "********"},
      {E(1e100, 9, 2, 3), "0.10E+101"},
      {E(1234.0, 12, 4, 1), "   0.1234E+4"},
      {E(1e10, 12, 4, 1), "************"},  // exponent 11 does not fit one digit
      {E(1e300, 10, 3), " 0.100+301"},
      {E(1e-320, 12, 4), "  0.1000-319"},
      {PE(-1e-100, 10, 3), "-1.000-100"},
      {PE(1e300, 10, 3), " 1.000+300"},
      {PE(5.0, 10, 0), "    5.E+00"},
      {PE(9.99996, 12, 4), "  1.0000E+01"},  // rounding carries into the exponent
      {PE(-1e100, 11, 4), "-1.0000+100"},
      {PE(1.0, 10, 4), "1.0000E+00"},
      {PE(-1e-300, 9, 2), "-1.00-300"},
      {PE(1234.0, 12, 4, 1), "   1.2340E+3"},
      {F(0.4, 0, 0), "0."},
      {F(0.5, 0, 3), ".500"},
  };
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(cases[i].got, cases[i].want) << "case " << i;
}

TEST(FortranFormat, GeneralDescriptor) {
  const std::vector<Case> cases = {
      {G(0.0, 12, 4), "   0.000    "},       {G(-12.5, 12, 4), "  -12.50    "},
      {G(0.099996, 10, 3), " 0.100    "},     {G(-0.1, 12, 4), " -0.1000    "},
      {G(123456.0, 12, 4), "  0.1235E+06"},   {G(9999.5, 12, 4), "  0.1000E+05"},
      {G(0.09999, 12, 4), "  0.9999E-01"},    {G(0.5, 12, 4), "  0.5000    "},
      {G(100.0, 10, 3), "  100.    "},        {G(1234.5678, 12, 4), "   1235.    "},
      {G(1e-200, 14, 5), "   0.10000-199"},
      // Just below a range bound in binary, but not below the bound computed in
      // floating point: the run time takes the next range.
      {G(0x1.FFFF583A53B8Ep-1, 12, 5), "  1.0000    "},  // 0.999995
      {G(0x1.387F999999999p+13, 12, 5), "  10000.    "},  // 9999.949999999999
      {G(0x1.387F999999999p+13, 10, 3), " 0.100E+05"},
  };
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(cases[i].got, cases[i].want) << "case " << i;
}

TEST(FortranFormat, IntegersAndCharacters) {
  const std::vector<Case> cases = {
      {I(-42, 5), "  -42"},
      {I(1000, 3), "***"},
      {I(-17, 0), "-17"},
      {I(-5, 2), "-5"},
      {I(0, 1), "0"},
      {I(-5, 1), "*"},
      {I(2147483647, 10), "2147483647"},
      {I(INT64_MIN, 20), "-9223372036854775808"},
      {listInt(5), "           5"},
      {listInt(-2147483647), " -2147483647"},
      {listInt(INT32_MIN), " -2147483648"},
      {listInt(12345678901LL), "          12345678901"},
      {A("ab", 5), "   ab"},
      {A("abcd", 2), "ab"},
      {A("x", 0), "x"},
      {A("", 3), "   "},
  };
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(cases[i].got, cases[i].want) << "case " << i;
}

// The history files' fields: SP,E13.6 with "+" for zero, and I13.13.
TEST(FortranFormat, SignedExponentAndZeroFilledIntegers) {
  struct Case {
    std::string got, want;
  };
  const std::vector<Case> cases = {
      {SE(1.5, 13, 6), "+0.150000E+01"},
      {SE(-123.4567, 13, 6), "-0.123457E+03"},
      {SE(0.0, 13, 6), "+0.000000E+00"},
      {SE(-0.0, 13, 6), "+0.000000E+00"},
      {SE(1.5e99, 13, 6), "+0.150000+100"},
      {SE(1.5e100, 13, 6), "+0.150000+101"},
      {SE(-2.5e-200, 13, 6), "-0.250000-199"},
      {SE(0.99999996, 13, 6), "+0.100000E+01"},
      {SE(0.1, 13, 6), "+0.100000E+00"},
      {SE(1.5, 15, 6), "  +0.150000E+01"},
      {SE(1.5, 12, 6), "+.150000E+01"},
      {SE(1.5, 11, 6), "***********"},
      {SE(kNaN, 13, 6), "          NaN"},
      {SE(-kInf, 13, 6), "    -Infinity"},
      {I(12, 13, 13), "0000000000012"},
      {I(0, 13, 13), "0000000000000"},
      {I(5, 6, 3), "   005"},
      {I(-5, 6, 3), "  -005"},
      {I(-5, 3, 3), "***"},
      {I(0, 13), "            0"},
  };
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(cases[i].got, cases[i].want) << "case " << i;
}

TEST(FortranFormat, IndependentOfTheLocale) {
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  std::string saved = old ? old : "C";
  // Any installed locale with a comma as decimal separator; without one the test is
  // skipped, and fails under CI=true (the install script generates de_DE.UTF-8).
  bool switched = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "de_DE") ||
                  std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
  EXPECT_EQ(F(1.5, 6, 2), "  1.50");
  EXPECT_EQ(PE(1.5, 11, 4), " 1.5000E+00");
  EXPECT_EQ(listReal(1.5), "   1.5000000000000000     ");
  std::setlocale(LC_NUMERIC, saved.c_str());
  if (!switched) KOVRAN_PEER_MISSING("a comma-decimal locale (de_DE.UTF-8)");
}

}  // namespace
}  // namespace kovran::fmt
