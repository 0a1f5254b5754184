// Layout of the settings report and of the banner.
#include "startup/settings_report.h"

#include <gtest/gtest.h>

#include "messages/error_catalogue.h"

#include <algorithm>

namespace kovran {
namespace {

ReportValues values() {
  ReportValues v;
  v.prvnam = "KOVRAN 1.0.3    ";
  v.revnum = 432;
  v.prstand = "16.06.21";
  v.machine = "LINUX";
  v.job = "job";
  v.out = "out";
  v.matdir = "./matlib";
  v.lenrec = 32768;
  v.date = "Wed Jun 16 17:41:42 2021";
  v.solverLibrary = "MUMPS 5.5.1 (sequential)";
  return v;
}

// A material directory that does not exist gets one line naming both searched in its place.
TEST(SettingsReport, MissingMaterialDirectoryIsNamed) {
  ReportValues v = values();
  v.matdir = "/no/such/kovran/matdir";
  const std::vector<std::string> l = settingsLines(RunOptions{}, 1, v);
  const std::string line = " Directory /no/such/kovran/matdir does not exist: the material files are looked for in ./matlib and .";
  EXPECT_EQ(std::count(l.begin(), l.end(), line), 1);
  v.matdir = ".";
  EXPECT_EQ(settingsLines(RunOptions{}, 1, v).size() + 1, l.size());
}

TEST(SettingsReport, EveryLine) {
  RunOptions o;
  o.SizeL = 200000;
  o.SizeI = 2000000;
  o.SizeR = 20000;  // words: the report shows real values
  o.SizeT = 6000000;
  o.Threads = 4;
  o.ZipLevel = 2;
  const std::string rule = " " + std::string(77, '-');
  const std::vector<std::string> expected = {
      "",
      " Executing KOVRAN 1.0.3 #432 (16.06.21) on \"LINUX\" with following settings",
      rule,
      " Name of the input-files               -j : job",
      " Name of the output-files              -o : out",
      " Name of the RESTART-files             -r :  ",
      " Directory for the material library  -mab : ./matlib ",
      "",
      " Number of requiered LOGICAL-memory  -szl :     200000",
      " Number of requiered INTEGER-memory  -szi :    2000000",
      " Number of requiered REAL*8 -memory  -szr :      10000",
      " Number of requiered tempor.-memory  -szt :    6000000",
      "",
      " Level of compression                 -kg :  2",
      " Number of processors used             -c :  4",
      rule,
      " Maximum number of available processors   :          8",
      " Number of available vector-registers     :        128",
      " Maximum record length of file .t3?, .t7? :      32768",
      " Library behind the PARDISO solver        : MUMPS 5.5.1 (sequential)",
      " Threads of its dense kernels (BLAS)      :          1",
      "",
      " The Post-files will be stored in directory \"out.erg\".",
      "",
      " Start der Berechnung am : Wed Jun 16 17:41:42 2021",
  };
  EXPECT_EQ(settingsLines(o, 8, values()), expected);
  // A BLAS that takes threads (OpenBLAS) gets those of the run.
  ReportValues v = values();
  v.blasThreaded = true;
  std::vector<std::string> threaded = expected;
  threaded[20] = " Threads of its dense kernels (BLAS)      :          4";
  EXPECT_EQ(settingsLines(o, 8, v), threaded);
  // More threads than the cores the process may use are named; as many are not.
  v = values();
  v.cores = 4;
  EXPECT_EQ(settingsLines(o, 8, v), expected);
  v.cores = 2;
  std::vector<std::string> shared = expected;
  shared.insert(shared.begin() + 21,
                {" The 4 threads exceed the 2 cores this process may use: they take turns on them,",
                 " which is slower than as many threads as free cores."});
  EXPECT_EQ(settingsLines(o, 8, v), shared);
}

// The debug option adds what this build does not have, after the solver library; an
// ordinary run's report stays as above.
TEST(SettingsReport, DebugOptionListsWhatIsNotInThisBuild) {
  RunOptions o;
  o.DebugLevel = 1;
  const std::vector<std::string> l = settingsLines(o, 8, values());
  size_t at = 0;
  while (at < l.size() && l[at].find("Library behind the PARDISO solver") == std::string::npos) ++at;
  ASSERT_LT(at + 3, l.size());
  EXPECT_EQ(l[at + 2], " Not in this build (error 41 when the job asks for it):");
  EXPECT_EQ(l[at + 3].substr(0, 3), "   ");
  // Nothing that is built: the trimming and the rezoning are, every element type is (no
  // line of them), so the list says there is nothing.
  for (std::string_view f : missingFeatures())
    EXPECT_EQ(std::find(l.begin(), l.end(), "   " + std::string(f)), l.end()) << f;
  EXPECT_EQ(l[at + 3], "   nothing: every feature and element type is built");
  for (const std::string& line : l) EXPECT_EQ(line.find("the element types"), std::string::npos) << line;
  for (const std::string& line : l) EXPECT_EQ(line.find("contact"), std::string::npos) << line;
  // The laws of models 1-3 are built for every family that admits them.
  for (const std::string& line : l) EXPECT_EQ(line.find("for this element"), std::string::npos) << line;
  // So are the nonlinear tetrahedra and the nonlinear 20-node hexahedron.
  for (const std::string& line : l) EXPECT_EQ(line.find("ITETA2"), std::string::npos) << line;
  o.DebugLevel = 0;
  EXPECT_LT(settingsLines(o, 8, values()).size(), l.size());
}

TEST(Banner, Layout) {
  std::vector<std::string> b = bannerLines(values());
  ASSERT_EQ(b.size(), 1u + 9 + 3 + 10 + 8);
  EXPECT_EQ(b[0], "");
  for (int i = 1; i <= 9; ++i) {
    EXPECT_EQ(b[i].size(), 65u) << i;
    EXPECT_EQ(b[i].substr(0, 15), std::string(15, ' '));
  }
  EXPECT_EQ(b[13], std::string(15, ' ') + "              A product by Zelmar");
  EXPECT_EQ(b[24], std::string(33, ' ') + "KOVRAN 1.0.3    ");
  EXPECT_EQ(b[26], std::string(32, ' ') + "-REVISION 432-");
  EXPECT_EQ(b[28], std::string(35, ' ') + "16.06.21");
  EXPECT_EQ(b[30], std::string(31, ' ') + "RUNNING ON LINUX");
}

}  // namespace
}  // namespace kovran
