#include "messages/record_readers.h"

#include <gtest/gtest.h>

#include <string>

#include "datamanagement/record_io.h"
#include "messages/card_reader.h"
#include "support/run_binary.h"
#include "support/stop_capture.h"
#include "support/unit_files.h"

using namespace kovran;

namespace {

constexpr int kInput = 32, kMsg = 7;

class Records : public ::testing::Test {
 protected:
  void SetUp() override {
    rio::close(kMsg);
    ASSERT_EQ(rio::open({kMsg, (dir / "msg.inf").string(), rio::Status::Replace}), 0);
  }
  void TearDown() override {
    rio::close(kInput);
    rio::close(kMsg);
  }
  void input(const std::string& text) {
    ASSERT_EQ(test::openInputText(dir, kInput, "geo.t51", text), 0);
    REAINI(kInput);
    cardState().lineCount[kInput] = 0;
  }
  int lines() const { return cardState().lineCount[kInput]; }
  std::string messages() {
    rio::flush(kMsg);
    return dir.read("msg.inf");
  }
  test::TempDir dir{"records"};
};

// Nodes per type code: 1..44, type 44 with 20 nodes, the others with 3 or 4.
struct TypeTable {
  int32_t n[44];
  TypeTable() {
    for (int i = 0; i < 44; ++i) n[i] = (i % 2) ? 4 : 3;
    n[42] = 20;
    n[43] = 20;
  }
};

}  // namespace

TEST_F(Records, CoordinatesInFreeFormat) {
  input("17 0.0,1.5 2.0 trailing words are skipped\n18 1.5-3 2D0\n  4.0E1\n");
  int32_t n = -1;
  double xyz[3] = {9, 9, 9};
  ASSERT_TRUE(REAXYZ(n, xyz, 3));
  EXPECT_EQ(n, 17);
  EXPECT_EQ(xyz[0], 0.0);
  EXPECT_EQ(xyz[1], 1.5);
  EXPECT_EQ(xyz[2], 2.0);
  EXPECT_EQ(lines(), 1);
  // A record continued on the next line counts both lines.
  ASSERT_TRUE(REAXYZ(n, xyz, 3));
  EXPECT_EQ(n, 18);
  EXPECT_EQ(xyz[0], 0.0015);
  EXPECT_EQ(xyz[1], 2.0);
  EXPECT_EQ(xyz[2], 40.0);
  EXPECT_EQ(lines(), 3);
  // End of file: no report, outputs 0, the attempt counted.
  EXPECT_FALSE(REAXYZ(n, xyz, 3));
  EXPECT_EQ(n, 0);
  EXPECT_EQ(xyz[0], 0.0);
  EXPECT_EQ(lines(), 4);
}

TEST_F(Records, ConnectivitiesByTypeTable) {
  std::string hexa = "5 44";
  for (int i = 1; i <= 20; ++i) hexa.append(i == 11 ? "\n" : " ").append(std::to_string(100 + i));
  input("1 2 10 11 12 13\n" + hexa + "\n3 1\n7 8 9\n");
  TypeTable t;
  int32_t num = -1, type = -1, nodes[20];
  ASSERT_TRUE(REAINZ(num, type, nodes, 20, t.n, 44));
  EXPECT_EQ(type, 2);
  EXPECT_EQ(nodes[3], 13);
  EXPECT_EQ(nodes[4], 0);
  EXPECT_EQ(lines(), 1);
  ASSERT_TRUE(REAINZ(num, type, nodes, 20, t.n, 44));
  EXPECT_EQ(num, 5);
  EXPECT_EQ(nodes[19], 120);
  EXPECT_EQ(lines(), 3);
  ASSERT_TRUE(REAINZ(num, type, nodes, 20, t.n, 44));
  EXPECT_EQ(nodes[0], 7);
  EXPECT_EQ(nodes[2], 9);
  EXPECT_EQ(lines(), 5);
  EXPECT_FALSE(REAINZ(num, type, nodes, 20, t.n, 44));
  EXPECT_EQ(num, 0);
  EXPECT_EQ(type, 0);
  EXPECT_EQ(nodes[0], 0);
}

TEST_F(Records, Lists) {
  input("4 5 1,2,\n3\n,,\n");
  int32_t a, b, l[3];
  ASSERT_TRUE(REALST(a, b, l, 3));
  EXPECT_EQ(a, 4);
  EXPECT_EQ(b, 5);
  EXPECT_EQ(l[2], 3);
  EXPECT_EQ(lines(), 2);
  // Null values read 0.
  l[0] = 9;
  ASSERT_TRUE(REALST(a, b, l, 0));
  EXPECT_EQ(a, 0);
}

// Read errors, types outside the table and records longer than the buffer.
TEST_F(Records, BadRecordsAreInputErrors) {
  TypeTable t;
  struct Case {
    const char* file;
    int which;  // 0 REAXYZ, 1 REAINZ, 2 REALST, 3 REAINZ with a buffer of 4
    const char* expect;
  };
  // A line beyond the read's bound (10 MB) is a bad record, not a silent cut.
  const std::string huge = "17 " + std::string(10 << 20, '1') + "\n";
  const Case cases[] = {
      {huge.c_str(), 0, " ERROR REPORTED BY SUBROUTINE REAXYZ\n An error occurred while reading co-ordinates"},
      {huge.c_str(), 1, " ERROR REPORTED BY SUBROUTINE REAINZ\n An error occurred while reading connectivities"},
      {huge.c_str(), 2, " ERROR REPORTED BY SUBROUTINE REALST\n"},
      {"17 0.0 x 2.0\n", 0, " ERROR REPORTED BY SUBROUTINE REAXYZ\n An error occurred while reading co-ordinates"},
      {"17 0.0 inf 2.0\n", 0, " ERROR REPORTED BY SUBROUTINE REAXYZ\n"},
      {"1 2 10 1a 12 13\n", 1, " ERROR REPORTED BY SUBROUTINE REAINZ\n An error occurred while reading connectivities"},
      {"1 2 10 11 12 99999999999\n", 1, " ERROR REPORTED BY SUBROUTINE REAINZ\n"},
      {"1 45 10 11 12\n", 1, " A wrong element type number <ETYP> has been defined in a t5x-file.\n ---> ETYP =       45\n"},
      {"1 0 10 11 12\n", 1, " ---> ETYP =        0\n"},
      {"1 -3 10 11 12\n", 1, " ---> ETYP =       -3\n"},
      {"5 44 1 2 3 4 5\n", 3, " ERROR REPORTED BY SUBROUTINE REAINZ\n An error occurred while reading connectivities"},
      {"1 2 3.5\n", 2, " ERROR REPORTED BY SUBROUTINE REALST\n"},
  };
  for (const Case& c : cases) {
    rio::close(kMsg);
    ASSERT_EQ(rio::open({kMsg, (dir / "msg.inf").string(), rio::Status::Replace}), 0);
    input(c.file);
    int status = test::stopStatusOf([&] {
      int32_t n, type, nodes[20], a, b, l[4];
      double xyz[3];
      if (c.which == 0) REAXYZ(n, xyz, 3);
      if (c.which == 1) REAINZ(n, type, nodes, 20, t.n, 44);
      if (c.which == 2) REALST(a, b, l, 4);
      if (c.which == 3) REAINZ(n, type, nodes, 4, t.n, 44);
    });
    const std::string shown = std::string(c.file).substr(0, 80);
    EXPECT_EQ(status, 6) << shown;
    std::string m = messages();
    EXPECT_NE(m.find(c.expect), std::string::npos) << shown << m;
    EXPECT_NE(m.find(" Current line    :        1\n"), std::string::npos) << shown << m;
  }
}
