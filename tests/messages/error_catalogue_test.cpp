#include "messages/error_catalogue.h"

#include <gtest/gtest.h>

#include <string>

#include "datamanagement/dms_area.h"
#include "datamanagement/record_io.h"
#include "datamanagement/run_state.h"
#include "datamanagement/startup_variables.h"
#include "support/run_binary.h"
#include "support/stop_capture.h"

using namespace kovran;

namespace {

constexpr int kMsg = 7;
const std::string kStars = " " + std::string(78, '*');
const std::string kText = "   12345BLECH_01 rest:of the text";

class Fehmld : public ::testing::Test {
 protected:
  void SetUp() override { fresh(); }
  void TearDown() override {
    rio::close(kMsg);
    resetRunState();
    Dms::setHdr(hdr::AbortFlag, 0);
    setIstop(false);
  }
  void fresh() {
    rio::close(kMsg);
    ASSERT_EQ(rio::open({kMsg, (dir / "msg.inf").string(), rio::Status::Replace}), 0);
    resetRunState();
    Dms::setHdr(hdr::AbortFlag, 0);
    setIstop(false);
  }
  std::string messages() {
    rio::flush(kMsg);
    return dir.read("msg.inf");
  }
  test::TempDir dir{"fehmld"};
};

std::string head(const std::string& name) {
  return "\n\n" + kStars + "\n ERROR REPORTED BY SUBROUTINE <" + name + "> :\n";
}

std::string stopLine(int nr) {
  std::string n = std::to_string(nr);
  std::string s = "ERROR MESSAGE --->" + std::string(10 - n.size(), ' ') + n;
  return " " + s + std::string(32 - s.size(), ' ') + "\n";
}

struct Row {
  int nr;
  bool returns;
  const char* line;  // one line the message must hold, with the pieces of kText
};

// Every number: the head, one distinctive line, and whether it returns or stops.
const Row kRows[] = {
    {1, false, " Uknown operation:    12345BLECH_01 rest:of the text"},
    {2, false, " Node number   12345BLECH_01 rest:of the text is missed in the coordinate list of"},
    {3, false, " Node number   12345BLECH_01 rest:of the text is missed in the coordinate list of"},
    {4, false, " Node number   12345BLECH_01 rest:of the text is missed in the coordinate list of"},
    {5, false, " Node number   12345BLECH_01 rest:of the text is missed in the coordinate list of"},
    {6, false, " Element number   12345BLECH_01 rest:of the text is missed in the connectivity list."},
    {7, false, " Patch number   12345BLECH_01 rest:of the text is missed in the connectivity list"},
    {8, false, " Segment number   12345BLECH_01 rest:of the text is missed in the connectivity list"},
    {9, false, " Load patch   12345BLECH_01 rest:of the text is missed in the connectivity list"},
    {10, false, " Requested node number    12345BLECH_01 rest:of the text does not exist."},
    {11, false, " Requested element number    12345BLECH_01 rest:of the text does not exist."},
    {12, false, " The internal node number    12345 ist not within the"},
    {13, false, " The internal element number    12345 ist not within the"},
    {14, false, " The internal element number    12345 is not within the"},
    {15, false, " The node number   12345 of set BLECH_01 rest:of the text"},
    {16, false, " The element   12345 of set BLECH_01 rest:of the text"},
    {17, true, " Element =    12345 Setname = BLECH_01"},
    {18, true, " Element =    12345 Setname = BLECH_01"},
    {19, false, "   12345 Elements in Set = BLECH_01"},
    {20, false, " Element = 12345BLE, at side =    "},
    {21, true, " Element =    12345 Setname = BLECH_01"},
    {22, false, " Degenerated volume elements can not be used"},
    {23, false, " Membrane elements can not be used in combination with other element types."},
    {24, false, " The pressure load patch    12345BLECH_01 rest:of the text is acting on an"},
    {25, false, " The pressure load patch    12345BLECH_01 rest:of the text  is not correct."},
    {26, false, " ELEMENT TYPE=   12345  MATERIAL MODEL=BLECH_01 rest:of the text"},
    {27, false, " was exceede! The maximum allowed number is MXEBLK =   12345BLECH_01 rest:of the text"},
    {28, false, " AN IMMEDIATE CONTINUATION WITH \"Kovran\" IS POSSIBLE UNDER THE"},
    {29, false, "    12345BLECH_01 rest.mbl"},
    {30, false, " the selected material calibration:   "},
    {31, false, " for selected material calibration:    12345BLECH_01 rest:of the text"},
    {32, false, " For the material model MTYP =   1 and calibration set number GTYP =2345BLECH_01 rest:of the text ,"},
    {33, false, " For material model MTYP =   1 a user-defined input is not possible!"},
    {34, false, " For material model MTYP =   1 and  calibration set number GTYP =    12345BLECH_01 rest:of the text,"},
    {35, false, " IFPMNT=1,   NLAUF =45BLECH_01 rest:of the text"},
    {36, false, " sense since the calculation is done without contact."},
    {37, false, " A type of element ETYP=   12345BLECH_01 rest:of the text does not exist."},
    {38, false, " A material model of type MTYP=   12345BLECH_01 rest:of the text does not exist."},
    {39, false, " New control parameters for an analysis with membrane elements have"},
    {40, false, " The membrane type BMENTK =   12345BLECH_01 rest:of the text has been selected,"},
    {41, false, " Internal error :    12345BLECH_01 rest:of the text"},
    {42, false, " The middle layer contact has been selected, although"},
    {43, false, " The patch    12345 of tool (rigid body) is degenerated."},
    {44, false, " A restart using a user-defined friction routine is not yet possible."},
    {45, false, " The corner    12345 of the element BLECH_01 is degenerated."},
    {46, false, " The element type    12345BLECH_01 rest:of the text"},
    {47, false, " for calculations with an isotropic material law."},
    {48, false, " As of now, calculations can only use material ST14."},
    {49, false, " The element    12345BLECH_01 rest:of the text is degenerated."},
    {50, false, "    12345BLECH_01 rest <TYING CONDITIONS> combined with of the text"},
    {51, false, " The restart data of increment   12345 could not be found."},
    {52, false, " Not more than one tool of type 2 or 5 can be used at once!"},
    {53, false, " Not more than one tool of type 3, 4 or 5 can be used at once!"},
    {54, false, " with    12345BLECH_01 rest:of the text elements!"},
    {55, false, " The option <TRIMMING> can only be used in combination with triangular elements."},
    {56, false, ""},
    {57, false, " one line element with two nodes."},
    {58, false, " The restart is supposed to start from a time step"},
    {59, false, " The modified degree of freedom for node    12345BLECH_01 rest:of the text is"},
    {60, false, " The nodes    12345 and BLECH_01 rest:of the text"},
    {61, false, " The nodes    12345 and BLECH_01 and  rest:of the text"},
    {62, false, " The list of internally generated tying conditions is empty."},
    {63, false, " Only tools of type 2345BLECH_01 rest:of the text can be coupled !"},
    {64, false, " The actual number of nodes    12345 exceeds the maximum"},
    {65, false, " The normal at node    12345 in set BLECH_01 rest:of the text"},
    {66, false, " A zero magnitude was computed at node   12345!"},
    {67, false, " The modified degree of freedom for node    12345BLECH_01 rest:of the text is"},
    {68, false, " The modified degree of freedom for node    12345BLECH_01 rest:of the text is"},
    {69, false, " movement exhibits a magnitude smaller than EPS3 =   12345BLECH_01 rest:of the text"},
    {70, false, " X- and Y-direction of one of the local systems defining"},
    {71, true, " Element =    12345 Setname = BLECH_01"},
    {72, false, " this option can only be used on a mesh consisting of only one type of elements"},
    {73, false, " this option can only be used on a mesh consisting"},
    {74, false, " The length of the straight thorn segment (=BLECH_01 rest:of the text) is (numerical) zero."},
    {75, false, " Error in thorn segment:   12345BLECH_01 rest:of the text"},
    {76, false, " Error in thorn segment:   12345"},
    {77, false, " Calculation : ALPHA = BLECH_01 rest"},
    {78, false, " STANOD=   12345BLECH_01 rest:of the text"},
    {79, false, " The graph is flawed."},
    {80, false, " Data structure is not consistent."},
    {81, false, " An error occurred while writing. UNIT :     ITEM : 12345BLECH_01"},
    {82, false, " An error occurred while reading. UNIT :     ITEM : 12345BLECH_01"},
    {83, false, " A user defined friction routine can not be used"},
    {84, false, " A user defined friction routine can not be used"},
    {85, false, " A user defined friction routine can not be used"},
    {86, true, " CRAY - SOLVER - ERROR    12345BLECH_01 rest:of the text"},
    {87, false, " Error in symbolic factorization in Pardiso."},
    {88, false, " Error in numeric factorization in Pardiso."},
    {89, false, " Error in forward/backward substitution in Pardiso."},
    {90, false, " Error in NEC - SOLVER (MA27A):    12345BLECH_01 rest:of the text"},
    {91, false, " Error in NEC - SOLVER (MA27B):    12345BLECH_01 rest:of the text"},
    {92, false, " While cutting a shell structure, just one layer of elements is allowed."},
    {93, false, " The trim step leads to an empty mesh. Such an operation"},
    {94, false, " this option can only be used on a mesh with the same number of integration points per element"},
    {95, false, " A set name must not be an empty string !"},
    {96, false, " The set name :    12345BLECH_01 rest:of the text does not exist."},
    {97, false, " The given list :    12345BLECH_01 rest:of the text"},
    {98, false, " The given list :    12345BLECH_01 rest:of the text is not correct !"},
    {99, false, " The dimension of field  <LIST> is too small !"},
    {100, false, " The given list :    12345BLECH_01 rest:of the text"},
    {101, false, " N1/N2=   12345BLECH_01 rest:of the text"},
    {102, false, " N1=   12345BLECH_01 rest:of the text"},
    {103, false, " N1/N2/N3=   12345BLECH_01 rest:of the text"},
    {104, false, "   12345BLECH_01 rest:of the text"},
    {105, false, " possible to have a multi processor calculation."},
    {106, false, " For computation on multi processors, the selected type of elements"},
    {107, false, " An error occurred while parallelizing."},
    {108, false, " DIE JACOBI-DETERMINANTE IM GAUSS-PUNKT :    12345"},
    {109, false, " is too small. Required is <NCRBB> =    12345BLECH_01 rest:of the text"},
    {110, false, " Value of remainder:    12345BLECH_01 rest:of the text"},
    {111, false, " The number of Gauss points:    12345BLECH_01 rest:of the text is not correct."},
    {112, false, " is not correct.         Required is: BLECH_01 rest:of the text"},
    {113, false, " The material typ MTYP =    12345BLECH_01 rest:of the text is not correct."},
    {114, false, " The deformable patch    12345BLECH_01 rest:of the text is degenerated."},
    {115, false, "                  to a patch prism is not determinable."},
    {116, false, " The rim edge:    12345/BLECH_01 of set  rest:of the text is degenerated."},
    {117, false, " The node    12345 of patch BLECH_01 rest:of the text"},
    {118, false, " SYSTEM ERROR IN ASSPAR"},
    {119, false, " The working direction of tool    12345BLECH_01 rest:of the text should have a magnitude greater zero."},
    {120, false, " Tool    12345BLECH_01 rest:of the text can not find contact to a deformable body."},
    {121, false, " There are no nodes within the projection of tool    12345BLECH_01 rest:of the text."},
    {122, false, " The total required load on force-controlled tool    12345BLECH_01 rest:of the text"},
    {123, false, " Force controlled tool    12345BLECH_01 rest:of the text"},
    {124, false, " Moment controlled tool    12345BLECH_01 rest:of the text"},
    {125, false, " The type of element    12345BLECH_01 rest:of the text is not suitable for"},
    {126, false, " The option <RIGID BODY TRANSFORMATIONS> can only be used"},
    {127, false, " The option <RIGID BODY TRANSFORMATIONS> can not be used"},
    {128, false, "   12345BLECH_01 rest:of the text"},
    {129, false, " With the blank holder model you can either use"},
    {130, false, " Node    12345 of set BLECH_01 rest:of the text"},
    {131, false, " Node    12345 of set BLECH_01 rest:of the text"},
    {132, false, " Node    12345 of set BLECH_01 rest:of the text"},
    {133, false, " Node    12345 of set BLECH_01 rest:of the text"},
    {134, false, " Therefor it can not be used for a volume controlled calculation."},
    {135, false, " The compact structure of the system matrix is not correct."},
    {136, false, " A number overflow is occurred while computing    12345BLECH_01 rest:of the text."},
    {137, false, " is not valid for the type of element BLECH_01 rest:of the text"},
    {138, false, " The dimension NMXLIS :   12345 is not sufficient"},
    {139, false, " The extrapolation of element values at neighboring"},
    {140, false, " Elements with   1 nodes and2345BLECH_01 rest:of the text integration points can not be used"},
    {141, false, " of the least square rule could not be determined."},
    {142, false, " Internal error : The vector on the right side <B>"},
    {143, false, " least square rule could not be solved.    12345BLECH_01 rest:of the text"},
    {144, false, " node is greater than :    12345BLECH_01 rest:of the text"},
    {145, false, " Internal error : The joined edge in    12345BLECH_01 rest:of the text"},
    {146, false, " Required is           : 2345BLECH_01 rest:of the text (internal error)."},
    {147, false, " The dimension  NTRIAN =    12345BLECH_01 rest:of the text is not sufficient."},
    {148, false, " The number of newly generated BLECH_01 rest:of the text   12345"},
    {149, false, " The number of eliminated BLECH_01 rest:of the text   12345"},
    {150, false, " lays on the edge with the end nodes :BLECH_01, rest:of the text"},
    {151, false, " lays on the edge with the end nodes :BLECH_01, rest:of the text"},
    {152, false, " Internal error : The set number NEEL(   12345) = BLECH_01 rest:of the text"},
    {153, false, " Internal error : The set number NEKN(   12345) = BLECH_01 rest:of the text"},
    {154, false, " set numbers of newly generated    12345BLECH_01 rest:of the text is wrong."},
    {155, false, " The element    12345 of set  rest:of the text"},
    {156, false, " The node    12345 of set BLECH_01 rest:of the text"},
    {157, false, " The nodes of the newly generated element IELE :    12345BLECH_01 rest:of the text"},
    {158, false, " for newly generated    12345BLECH_01 rest:of the text is wrong."},
    {159, false, " Internal error : The  the text data field with the number   12345"},
    {160, false, " iteration did not lead to a result after   12345BLECH_01 rest:of the text steps."},
    {161, false, " The maximum number of joining iterations is reached."},
    {162, false, " The system matrix is singular."},
    {163, false, " Orthotropic direction is perpendicular to element."},
    {164, false, "   12345BLECH_01 rest:of the text"},
    {165, false, "   12345BLECH_01 rest:of the text"},
    {166, false, "   12345BLECH_01 rest:of the text"},
    {167, false, " Tool    12345BLECH_01 rest has no conjoining with tool of the text"},
    {168, false, " Element    12345BLECH_01 rest:of the text"},
    {169, false, " Deformable body    12345BLECH_01 rest:of the text can not find contact to any tool."},
    {170, false, " The shell element    12345 does not lie in the x-y plane"},
    {171, false, " The thickness of the shell element    12345 is not positive."},
    {172, false, " The restart data of increment   12345 was found but is damaged."},
    {173, false, " The move of tool BLECH_01 in one increment"},
    {174, false, " The trim line of trim step   12345 does not lie in a plane normal to the cut direction."},
};

}  // namespace

TEST_F(Fehmld, EveryNumberWritesHeadAndLineAndStopsOrReturns) {
  static_assert(sizeof kRows / sizeof kRows[0] == kGeneralErrorCount);
  for (const Row& r : kRows) {
    fresh();
    int status = test::stopStatusOf([&] { FEHMLD(r.nr, "TESTER", kText); });
    std::string m = messages();
    SCOPED_TRACE("message " + std::to_string(r.nr) + "\n" + m);
    EXPECT_EQ(m.rfind(head("TESTER"), 0), 0u);
    if (*r.line) {
      EXPECT_NE(m.find(std::string("\n") + r.line + "\n"), std::string::npos);
    }
    EXPECT_EQ(status, r.returns ? -1 : 6);
    if (!r.returns) {
      EXPECT_EQ(m.substr(m.size() - kStars.size() - 1 - 34), kStars + "\n" + stopLine(r.nr));
    } else {
      EXPECT_EQ(m.find("ERROR MESSAGE --->"), std::string::npos);
    }
  }
}

TEST_F(Fehmld, WholeMessagesWithShortAndOddTexts) {
  struct Case {
    int nr;
    std::string name, text, lines;
  };
  const Case cases[] = {
      // A five-letter name passed with its trailing blank keeps it.
      {1, "KNOTE ", "x", " Uknown operation: x\n"},
      // A piece beyond the end of a short text is empty.
      {15, "TESTER", "    4711", " The node number    4711 of set \n do not appears in the connectivity list.\n"},
      // No colon: P1 is empty, P2 is the whole text.
      {29, "MATLIB", "/data/mat", " Requested material-file : \n .mbl\n could not be located in : \n /data/mat\n"},
      {29, "MATLIB", "DC04:/data/mat/", " Requested material-file : \n DC04.mbl\n could not be located in : \n /data/mat/\n"},
      {56, "TESTER", "ignored", ""},
      {20, "BRICK8", "  3      17SHEET", " Degenerated or misnumbered brick element encountered :\n Setname = SHEET\n"
                                          " Element =       17, at side =   3\n"},
      {19, "SHELLS", "      12SET ONE", " Shell elements of same type and material properties should exhibit a\n"
                                         " constant element thickness! This is not the case for a total of\n"
                                         "      12 Elements in Set = SET\n Please check input in the t51-File.\n"},
      {87, "PARDSO", "error -2", " Error in symbolic factorization in Pardiso.\nerror -2\n"},
      {175, "TESTER", "x", " ERROR MESSAGE         175 NOT DEFINED\n"},
      {-2, "TESTER", "x", " ERROR MESSAGE          -2 NOT DEFINED\n"},
  };
  for (const Case& c : cases) {
    fresh();
    EXPECT_EQ(test::stopStatusOf([&] { FEHMLD(c.nr, c.name, c.text); }), 6) << c.nr;
    EXPECT_EQ(messages(), head(c.name) + c.lines + kStars + "\n" + stopLine(c.nr)) << c.nr;
  }
}

TEST_F(Fehmld, ListMessagesShareOneHeadAndAreClosedByMinusOne) {
  EXPECT_EQ(test::stopStatusOf([] { FEHMLD(17, "ELGRUP", "      11SHEET_A   and more"); }), -1);
  EXPECT_EQ(test::stopStatusOf([] { FEHMLD(17, "ELGRUP", "      12SHEET_B"); }), -1);
  // A second list in the same run gets no head or title of its own.
  EXPECT_EQ(test::stopStatusOf([] { FEHMLD(18, "ELGRUP", "      13"); }), -1);
  EXPECT_EQ(Dms::word(hdr::AbortFlag), 0);
  EXPECT_EQ(test::stopStatusOf([] { FEHMLD(-1, "ELGRUP", " "); }), 6);
  EXPECT_EQ(messages(), head("ELGRUP") +
                            " Option <ELEMENT GROUP> :\n"
                            " a multiple definition of material calibration and/or model\n"
                            " was made for the following elements :\n\n"
                            " Element =       11 Setname = SHEET_A\n"
                            " Element =       12 Setname = SHEET_B\n"
                            " Element =       13 Setname = \n" +
                            kStars + "\n" + stopLine(17));
}

TEST_F(Fehmld, ListTitles) {
  const std::pair<int, std::string> titles[] = {
      {18, " Option <ELEMENT GROUP> :\n an appropriate entry is missing for the following elements:\n\n"},
      {21, " Option <MATERIAL LIBRARY> :\n standard settings selected. In this case, MTYP=GTYP should be set\n"
           " for all elements listed in option <ELEMENT GROUPS>.\n"
           " Following elements do not match this requirement :\n\n"},
      {71, " Option <REZONING> :\n this option can only be used on a mesh consisting of only one type of\n"
           " element and material model. Following elements do not match this requirement :\n\n"},
  };
  for (const auto& [nr, title] : titles) {
    fresh();
    EXPECT_EQ(test::stopStatusOf([nr = nr] { FEHMLD(nr, "REZONE", "       5ZONE 1"); }), -1);
    EXPECT_EQ(messages(), head("REZONE") + title + " Element =        5 Setname = ZONE\n") << nr;
  }
}

TEST_F(Fehmld, ClosingWithoutListAndZeroStop) {
  EXPECT_EQ(test::stopStatusOf([] { FEHMLD(-1, "TESTER", " "); }), 6);
  EXPECT_EQ(messages(), kStars + "\n" + stopLine(-1));
  fresh();
  EXPECT_EQ(test::stopStatusOf([] { FEHMLD(0, "TESTER", " "); }), 6);
  EXPECT_EQ(messages(), stopLine(0));
}

TEST_F(Fehmld, SolverErrorsReturnOnTheAbortPath) {
  struct Case {
    int nr;
    std::string text;
    bool returns;
  };
  const Case cases[] = {
      {86, "IER = 3", true},
      {87, "Not enough memory", true},
      {88, "phase 22: Not enough memory for factor", true},
      {89, "Not enough memory", true},
      {88, "not enough memory", false},  // exact and case-sensitive
      {89, "singular", false},
      {90, "Not enough memory", false},
  };
  for (const Case& c : cases) {
    fresh();
    EXPECT_EQ(test::stopStatusOf([&] { FEHMLD(c.nr, "SOLVER", c.text); }), c.returns ? -1 : 6) << c.nr;
    EXPECT_EQ(Dms::word(hdr::AbortFlag), c.returns ? -1 : 0) << c.nr;
    EXPECT_EQ(istop(), c.returns) << c.nr;
    std::string m = messages();
    EXPECT_EQ(m.size() >= kStars.size() + 1 && m.substr(m.size() - kStars.size() - 1) == kStars + "\n", c.returns)
        << c.nr << m;
  }
  fresh();
  test::stopStatusOf([] { FEHMLD(86, "CRAYSL", "IER = 3"); });
  EXPECT_EQ(messages(), head("CRAYSL") + "\n CRAY - SOLVER - ERROR IER = 3\n" + kStars + "\n");
}

TEST_F(Fehmld, ReadWriteErrorsReportTheDirectories) {
  EXPECT_EQ(test::stopStatusOf([] { FEHMLD(81, "WRTIMG", " 30ARRAY NAME  "); }), 6);
  std::string m = messages();
  EXPECT_EQ(m.rfind(head("WRTIMG") + " An error occurred while writing. UNIT :  30 ITEM : ARRAY NAME  \n", 0), 0u)
      << m;
  EXPECT_NE(m.find(stopLine(81)), std::string::npos);
}

TEST_F(Fehmld, NotInThisBuildIsErrorFortyOneNamingRoutineAndFeature) {
  EXPECT_EQ(test::stopStatusOf([] { notInThisBuild("KONSOR", "the contact search grid of the tools"); }), 6);
  EXPECT_EQ(messages(), head("KONSOR") +
                            " Internal error : the contact search grid of the tools is not available in this build\n" +
                            kStars + "\n" + stopLine(41));
}

// errorStop never returns, even for a number whose report returns.
TEST_F(Fehmld, ErrorStopStopsForAListNumberToo) {
  EXPECT_EQ(test::stopStatusOf([] { errorStop(17, "ELGRUP", "      11SHEET_A"); }), 6);
  const std::string m = messages();
  EXPECT_NE(m.find(" Element =       11 Setname = SHEET_A\n"), std::string::npos) << m;
  EXPECT_EQ(m.substr(m.size() - stopLine(17).size()), stopLine(17));
}

// A fresh run state forgets the list head: the next list writes it again.
TEST_F(Fehmld, AFreshRunStateBeginsTheListsAgain) {
  EXPECT_EQ(test::stopStatusOf([] { FEHMLD(17, "ELGRUP", "      11"); }), -1);
  resetRunState();
  EXPECT_EQ(test::stopStatusOf([] { FEHMLD(18, "ELGRUP", "      12"); }), -1);
  const std::string m = messages();
  EXPECT_NE(m.find(head("ELGRUP"), 1), std::string::npos) << m;
}
