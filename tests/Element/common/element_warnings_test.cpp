#include "Element/common/element_warnings.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <atomic>
#include <sstream>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "datamanagement/dms_area.h"
#include "datamanagement/record_io.h"
#include "datamanagement/startup_variables.h"
#include "startup/array_blocks.h"
#include "startup/variable_blocks.h"
#include "support/data_base.h"
#include "support/run_binary.h"

using namespace kovran;

namespace {

constexpr int kMsg = 7, kList = 96;
constexpr auto kTopolo = arrays::arrayAt("SETINFO:TOPOLO");
constexpr auto kSetnam = arrays::arrayAt("SETINFO:SETNAM");

void defineSet(int i, int first, int count, const std::string& name) {
  Dms::word(kTopolo.first + (i - 1) + 2 * kTopolo.rows) = first;
  Dms::word(kTopolo.first + (i - 1) + 3 * kTopolo.rows) = count;
  Dms::setChars(kSetnam.first + (i - 1) * 6, 24, name);
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

class Elwarn : public ::testing::Test {
 protected:
  void SetUp() override {
    DataBaseSetup s;
    s.arrayBlocks = true;
    startupDataBase(s);
    rio::close(kMsg);
    rio::close(kList);
    ASSERT_EQ(rio::open({kMsg, (dir / "msg.inf").string(), rio::Status::Replace}), 0);
    ASSERT_EQ(rio::open({kList, (dir / "run.out").string(), rio::Status::Replace}), 0);
    vars::intVar("NAKSET") = 2;
    // Elements in input order: the sort map TrimI105 is the identity.
    test::freshDataFields(100000);
    IDAFL(1, ifld::TrimI105, 20, 2);
    const FieldView<int32_t> order = intField(ifld::TrimI105);
    for (int i = 1; i <= 20; ++i) order(i, 1) = order(i, 2) = i;
    defineSet(1, 1, 10, "BLECH");
    defineSet(2, 11, 5, "");
    vars::intVar("INKI") = 12;
  }
  void TearDown() override {
    rio::close(kMsg);
    rio::close(kList);
  }
  std::string messages() {
    rio::flush(kMsg);
    return dir.read("msg.inf");
  }
  std::string listing() {
    rio::flush(kList);
    return dir.read("run.out");
  }
  // Atomic reads: the workers' stores are atomic, and the race checker does not see the
  // join of the uninstrumented OpenMP run time.
  static bool flag(const LogVar& v) { return (std::atomic_ref<word_t>(Dms::word(v.valueWord())).load() & 1) != 0; }
  static bool stoff() { return flag(vars::logVar("STOFF")); }
  static bool direk() { return flag(vars::logVar("DIREK")); }
  test::TempDir dir{"elwarn"};
};

const std::string kHead = "\n WARNUNG: AUS DER SUBROUTINE ISOTA IM INKREMENT      12\n";

TEST_F(Elwarn, GoldenTextsAndFlagsOfTheKnownNumbers) {
  struct Case {
    int nr;
    int iel;
    std::string body;
    bool stoff, direk;
    int director = 0;
  } cases[] = {
      {1, 3, " DURCHSCHLAG IM ?.TEN DIREKTOR DES ELEMENTES        3\n IM SET BLECH.\n", false, true},
      {1, 3, " DURCHSCHLAG IM 4.TEN DIREKTOR DES ELEMENTES        3\n IM SET BLECH.\n", false, true, 4},
      {1, 11, " DURCHSCHLAG IM ?.TEN DIREKTOR DES ELEMENTES        1\n IM SET .\n", false, true},
      {2, 5, " STOFFGESETZ-ITERATION NICHT KONVERGENT.\n", true, false},
      {3, 5,
       " VERZERRUNGEN UEBERSCHREITEN DEN WERTEBEREICH DES\n VORGEGEBENEN VERFESTIGUNGSPOLYGONS.\n", true,
       false},
      {4, 5, " WIEDERHOLUNG DES ZEITSCHRITTES DA STOFFGESETZ-ITERATION NICHT KONVERGENT.\n", true, false},
      {5, 5, " WIEDERHOLUNG DES ZEITSCHRITTES DA STOFFGESETZ-ITERATION NICHT KONVERGENT.\n", true, false},
      {6, 5, " WIEDERHOLUNG DES ZEITSCHRITTES DA STOFFGESETZ-ITERATION NICHT KONVERGENT.\n", true, false},
  };
  std::string all;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nr);
    vars::logVar("STOFF") = false;
    vars::logVar("DIREK") = false;
    setIstop(false);
    ELWARN(c.nr, "ISOTA", c.iel, {}, c.director);
    EXPECT_TRUE(istop());
    EXPECT_EQ(stoff(), c.stoff);
    EXPECT_EQ(direk(), c.direk);
    all += kHead + c.body;
    EXPECT_EQ(messages(), all);
    EXPECT_EQ(listing(), all);
  }
}

TEST_F(Elwarn, UnknownNumbersGoToTheListingOnlyAndRaiseOnlyIstop) {
  std::string list;
  for (int nr : {0, 7, -1}) {
    setIstop(false);
    ELWARN(nr, "ISOTA", 2);
    EXPECT_TRUE(istop());
    list += kHead + " INTERNER FEHLER :\n DIE WARNUNG MIT DER NUMMER" + std::string(nr < 0 ? "      -1" : "       ") +
            (nr < 0 ? "" : std::to_string(nr)) + " IST NICHT BEKANNT!\n";
  }
  EXPECT_FALSE(stoff());
  EXPECT_FALSE(direk());
  EXPECT_EQ(messages(), "");
  EXPECT_EQ(listing(), list);
}

TEST_F(Elwarn, DebugLineForTwoToSixOnlyAboveLevelZero) {
  ELWARN(2, "ISOTA", 4);
  EXPECT_EQ(listing().find("INTELM"), std::string::npos);
  Dms::setHdr(hdr::DEBUG, 1);
  ELWARN(1, "SHELL", 4);
  EXPECT_EQ(listing().find("INTELM"), std::string::npos);
  ELWARN(2, "ISOTA", 4);
  ELWARN(6, "ISOTA", 12);
  std::vector<std::string> l = lines(listing());
  ASSERT_GE(l.size(), 2u);
  EXPECT_EQ(l[l.size() - 5], " INTELM =       4 IN BLECH");
  EXPECT_EQ(l.back(), " INTELM =       2 IN ");
  EXPECT_EQ(messages().find("INTELM"), std::string::npos);
  Dms::setHdr(hdr::DEBUG, 0);
}

// An element in no set used to end the run from the worker thread: now it is printed
// with its internal number, counted, and only the phase fails.
TEST_F(Elwarn, ElementInNoSetIsReportedWithItsInternalNumberAndDoesNotStop) {
  int64_t before = elementsWithoutSet();
  setIstop(false);
  ELWARN(1, "SHELL", 77);
  EXPECT_TRUE(istop());
  EXPECT_TRUE(direk());
  EXPECT_EQ(elementsWithoutSet(), before + 1);
  EXPECT_EQ(listing(), "\n WARNUNG: AUS DER SUBROUTINE SHELL IM INKREMENT      12\n"
                       " DURCHSCHLAG IM ?.TEN DIREKTOR DES ELEMENTES       77\n IM SET .\n");
}

// The layer laws' warning: four lines in the message file only, one record per call
// whatever the threads, ISTOP and STOFF raised.
TEST_F(Elwarn, LawWarningsOfEightThreadsStayWhole) {
  constexpr int kThreads = 8, kEach = 400;
  setIstop(false);
#pragma omp parallel num_threads(kThreads)
  {
    const int t = omp_get_thread_num();
    for (int n = 0; n < kEach; ++n) LAWWARN("LAW" + std::to_string(t), 1000 * t + n, 1 + n % 10);
  }
  const std::vector<std::string> l = lines(messages());
  ASSERT_EQ(l.size(), size_t(kThreads * kEach * 4));
  for (size_t i = 0; i < l.size(); i += 4) {
    ASSERT_EQ(l[i], "");
    ASSERT_EQ(l[i + 1].rfind(" WARNUNG: AUS DER SUBROUTINE LAW", 0), 0u) << i;
    ASSERT_EQ(l[i + 2], " STOFFGESETZ-ITERATION NICHT KONVERGENT.") << i;
    const int t = std::stoi(l[i + 1].substr(32));
    const int elem = std::stoi(l[i + 3].substr(9, 8));
    ASSERT_EQ(elem / 1000, t) << "the element line belongs to its record";
    ASSERT_EQ(l[i + 3].substr(17, 8), ", LAYER:") << i;
  }
  EXPECT_EQ(listing(), "") << "the listing gets none";
  EXPECT_TRUE(istop());
  EXPECT_TRUE(stoff());
}

TEST_F(Elwarn, EightThreadsLeaveEveryBlockIntactInBothFiles) {
  constexpr int kThreads = 8, kEach = 500;
#pragma omp parallel num_threads(kThreads)
  {
    int t = omp_get_thread_num();
    for (int n = 0; n < kEach; ++n) ELWARN(n % 2 == 0 ? 3 : 1, std::string("T").append(std::to_string(t)), 1 + (n % 10));
  }
  for (const std::string& text : {messages(), listing()}) {
    std::vector<std::string> l = lines(text);
    ASSERT_EQ(l.size(), size_t(kThreads * kEach * 4));
    for (size_t i = 0; i < l.size(); i += 4) {
      ASSERT_EQ(l[i], "");
      ASSERT_EQ(l[i + 1].rfind(" WARNUNG: AUS DER SUBROUTINE T", 0), 0u) << i;
      if (l[i + 2][1] == 'V') {
        ASSERT_EQ(l[i + 3], " VORGEGEBENEN VERFESTIGUNGSPOLYGONS.") << i;
      } else {
        ASSERT_EQ(l[i + 2].rfind(" DURCHSCHLAG IM ?.TEN DIREKTOR DES ELEMENTES ", 0), 0u) << i;
        ASSERT_EQ(l[i + 3], " IM SET BLECH.") << i;
      }
    }
  }
  EXPECT_TRUE(stoff());
  EXPECT_TRUE(direk());
}

}  // namespace
