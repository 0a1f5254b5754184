// A whole run of the binary from start-up to its end: output files, settings report,
// banner, end reports, old outputs, the material directory and threads. Whole outputs
// are compared by the regression cases (tests/regression); these check what a case masks
// or needs more than one run for.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/body_file.h"
#include "support/run_binary.h"

namespace kovran::test {
namespace {

namespace fs = std::filesystem;

const std::map<std::string, std::string> kOneThread = {{"OMP_NUM_THREADS", "1"}};

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

bool hasLine(const std::string& text, const std::string& line) {
  for (const auto& l : lines(text))
    if (l == line) return true;
  return false;
}

bool hasLineStarting(const std::string& text, const std::string& head) {
  for (const auto& l : lines(text))
    if (l.rfind(head, 0) == 0) return true;
  return false;
}

void writeJob(const TempDir& dir, const std::string& name) {
  dir.write(name + ".dat", kNewStartJob);
  dir.write(name + ".t51", standardBodyFile());
  fs::create_directories(dir / "matlib");
}

TEST(RunStart, NormalRunFilesReportsAndEnd) {
  TempDir dir;
  writeJob(dir, "t");
  RunResult r = runKovran(dir.path(), {"-j", "t", "-mab", "matlib"}, kOneThread);
  EXPECT_EQ(r.status, 0) << r.out << r.err;

  std::string tim = dir.read("t.tim");
  EXPECT_EQ(lines(tim).at(0), "$Step  Incr         Dtime  S-Progress(%)  T-Progress(%)     Rest time");
  EXPECT_TRUE(fs::is_directory(dir / "t.erg"));

  std::string inf = dir.read("t.inf");
  EXPECT_TRUE(hasLineStarting(inf, " Executing KOVRAN 1.0.3 #432 (")) << inf;
  EXPECT_NE(inf.find(") on \"LINUX\" with following settings"), std::string::npos);
  EXPECT_TRUE(hasLine(inf, " Name of the input-files               -j : t"));
  EXPECT_TRUE(hasLine(inf, " Name of the output-files              -o : t"));
  EXPECT_TRUE(hasLine(inf, " Name of the RESTART-files             -r :  "));
  EXPECT_TRUE(hasLine(inf, " Directory for the material library  -mab : matlib "));
  EXPECT_TRUE(hasLine(inf, " Number of requiered LOGICAL-memory  -szl :     200000"));
  EXPECT_TRUE(hasLine(inf, " Number of requiered REAL*8 -memory  -szr :    4000000"));
  EXPECT_TRUE(hasLine(inf, " Level of compression                 -kg :  0"));
  EXPECT_TRUE(hasLine(inf, " Number of processors used             -c :  1"));
  EXPECT_TRUE(hasLine(inf, " Maximum number of available processors   :          1"));
  EXPECT_TRUE(hasLine(inf, " Number of available vector-registers     :        128"));
  EXPECT_TRUE(hasLine(inf, " The Post-files will be stored in directory \"t.erg\"."));
  EXPECT_TRUE(hasLineStarting(inf, " Start der Berechnung am : "));
  EXPECT_TRUE(hasLineStarting(inf, " Ende  der Berechnung am : "));
  // The memory statistics come before the end line.
  size_t stats = inf.find(" DER GESAMTE ANGEFORDERTE SPEICHER BETRAEGT:");
  ASSERT_NE(stats, std::string::npos) << inf;
  EXPECT_LT(stats, inf.find(" Ende  der Berechnung am : "));
  EXPECT_LT(inf.find(" Start der Berechnung am : "), stats);
  // Nothing old was there: no deletion note.
  EXPECT_EQ(inf.find("wurden geloescht"), std::string::npos);

  std::string out = dir.read("t.out");
  EXPECT_NE(out.find("RUNNING ON LINUX"), std::string::npos);
  EXPECT_NE(out.find("-REVISION 432-"), std::string::npos);
  EXPECT_TRUE(hasLineStarting(out, " ZULETZT GELESENE ZEILE     "));
  EXPECT_NE(out.find(" IN t.dat"), std::string::npos);
  EXPECT_NE(out.find(" FELDGRENZEN UND BELEGUNG DER GLOBALEN DATENFELDER"), std::string::npos);
}

TEST(RunStart, SizesInTheSettingsReport) {
  TempDir dir;
  writeJob(dir, "t");
  RunResult r = runKovran(dir.path(), {"-j", "t", "-szr", "10000", "-szl", "3000", "-mab", "./"},
                          kOneThread);
  EXPECT_EQ(r.status, 0);
  std::string inf = dir.read("t.inf");
  EXPECT_TRUE(hasLine(inf, " Number of requiered LOGICAL-memory  -szl :       3000"));
  EXPECT_TRUE(hasLine(inf, " Number of requiered REAL*8 -memory  -szr :      10000"));
  EXPECT_TRUE(hasLine(inf, " Directory for the material library  -mab : . "));
}

TEST(RunStart, OldOutputsDeletedAndResultDirectoryEmptied) {
  TempDir dir;
  writeJob(dir, "t");
  for (const char* f : {"t.out", "t.inf", "t.tim", "t.t30", "t.t23", "t.his.gz", "t.res.Z", "t.pro"})
    dir.write(f, "old\n");
  dir.write("t.erg/old.bin", "old\n");
  RunResult r = runKovran(dir.path(), {"-j", "t", "-mab", "matlib"}, kOneThread);
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(dir.has("t.t30"));
  EXPECT_FALSE(dir.has("t.t23"));
  EXPECT_FALSE(dir.has("t.his.gz"));
  EXPECT_FALSE(dir.has("t.res.Z"));
  EXPECT_TRUE(dir.has("t.pro"));  // kept at start-up
  EXPECT_FALSE(dir.has("t.erg/old.bin"));
  EXPECT_TRUE(fs::is_directory(dir / "t.erg"));
  std::string inf = dir.read("t.inf");
  EXPECT_TRUE(hasLine(inf, " Die eventuell vorhandenen Ausgabe-Datetein \"t.*\" wurden geloescht !")) << inf;
  EXPECT_TRUE(hasLine(inf, " Die eventuell vorhandenen Post-Dateien in  \"t.erg wurden geloescht !"));
  EXPECT_EQ(inf.find("old"), std::string::npos);
}

TEST(RunStart, RestartFilesOfTheSameNameAreKept) {
  TempDir dir;
  writeJob(dir, "t");
  dir.write("t.t30", "restart\n");
  dir.write("t.t73.gz", "restart\n");
  dir.write("t.t23", "work\n");
  runKovran(dir.path(), {"-j", "t", "-r", "t.t30", "-mab", "matlib"}, kOneThread);
  EXPECT_EQ(dir.read("t.t73.gz"), "restart\n");
  EXPECT_FALSE(dir.has("t.t23"));
  // A different output name deletes its own old restart files as usual.
  TempDir other;
  writeJob(other, "t");
  other.write("o.t30", "old\n");
  runKovran(other.path(), {"-j", "t", "-o", "o", "-r", "t", "-mab", "matlib"}, kOneThread);
  EXPECT_FALSE(other.has("o.t30"));
}

TEST(RunStart, MissingMaterialDirectory) {
  TempDir dir;
  writeJob(dir, "t");
  RunResult r = runKovran(dir.path(), {"-j", "t", "-mab", "nomat/"}, kOneThread);
  EXPECT_EQ(r.status, 0);
  std::string inf = dir.read("t.inf");
  EXPECT_TRUE(hasLine(inf, " Ein Verzeichnis \"nomat\" mit Material-Dateien wurde nicht gefunden !")) << inf;
  EXPECT_TRUE(hasLine(inf, " Moeglicherweise muss die Umgebungsvariable <KOVRANMAT> entsprechend gesetz werden."));
  EXPECT_TRUE(hasLine(inf, " Directory for the material library  -mab : ./ "));
}

TEST(RunStart, ErrorStopBeforeTheMessageFileGoesToStandardError) {
  TempDir dir;
  writeJob(dir, "t");
  RunResult r = runKovran(dir.path(), {"-j", "t", "-o", "nodir/sub/t", "-mab", "./"}, kOneThread);
  EXPECT_EQ(r.status, 6);
  EXPECT_NE(r.err.find("DMOPEN"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("nodir/sub/t.inf"), std::string::npos);
  EXPECT_EQ(r.out, " An error occurred. Please see the messages on standard error.\n");
}

// The reduction itself (-c 8 with 2 threads available) is the regression case thread_reduction.
TEST(RunStart, NoReductionWhenEnoughThreadsAreAvailable) {
  TempDir enough;
  writeJob(enough, "t");
  RunResult r = runKovran(enough.path(), {"-j", "t", "-c", "2", "-mab", "./"}, {{"OMP_NUM_THREADS", "16"}});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(enough.read("t.inf").find("WARNUNG"), std::string::npos);
  EXPECT_TRUE(hasLine(enough.read("t.inf"), " Number of processors used             -c :  2"));
}

TEST(RunStart, MoreThan64AvailableThreadsEndWithStatus17) {
  TempDir dir;
  writeJob(dir, "t");
  RunResult r = runKovran(dir.path(), {"-j", "t", "-c", "4", "-mab", "./"}, {{"OMP_NUM_THREADS", "100"}});
  EXPECT_EQ(r.status, 17);
  EXPECT_EQ(lines(dir.read("t.tim")).size(), 1u);
  std::string inf = dir.read("t.inf");
  EXPECT_NE(inf.find("100"), std::string::npos) << inf;
  EXPECT_NE(inf.find("OMP_NUM_THREADS"), std::string::npos);
  EXPECT_EQ(inf.find("Executing"), std::string::npos);
  EXPECT_FALSE(dir.has("t.out"));
}

TEST(RunStart, UnreadableThreadEnvironmentIsAnErrorStop) {
  TempDir dir;
  writeJob(dir, "t");
  RunResult r = runKovran(dir.path(), {"-j", "t", "-mab", "./"}, {{"OMP_NUM_THREADS", "many"}});
  EXPECT_EQ(r.status, 6);
  EXPECT_NE(dir.read("t.inf").find("OMP_NUM_THREADS"), std::string::npos);
}

}  // namespace
}  // namespace kovran::test
