// Bad outside input and names at the edges: endless or over-long job lines, opens that
// fail, names with the services' marks or blanks, and failures of the utility modes.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/body_file.h"
#include "support/run_binary.h"

namespace kovran::test {
namespace {

namespace fs = std::filesystem;

const char* const kJob =
    "$ job\nTITLE\nexample\n--------------------\nTYPE OF ANALYSIS\nANALYSIS\nNEWSTART\n"
    "WITHOUT CONTACT\nWITHOUT PROJECTED LINES\nELEMENT VARIABLES IN-CORE\n--------------------\n"
    "--------------------\n";

const std::map<std::string, std::string> kOneThread = {{"OMP_NUM_THREADS", "1"}};

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// An endless line (/dev/zero) and a 10 MB line end the run with input error 2.
TEST(OutsideInput, EndlessAndHugeJobLinesAreInputErrors) {
  TempDir dir;
  fs::create_symlink("/dev/zero", dir / "z.dat");
  RunResult r = runKovran(dir.path(), {"-j", "z", "-mab", "./"}, kOneThread);
  EXPECT_EQ(r.status, 6);
  std::string inf = dir.read("z.inf");
  EXPECT_TRUE(has(inf, " unit 95: line longer than 65536 characters\n")) << inf;
  EXPECT_TRUE(has(inf, "ERROR NUMBER --->         2")) << inf;

  dir.write("h.dat", "$ job\n" + std::string(10 << 20, 'T') + "\n" + kJob);
  r = runKovran(dir.path(), {"-j", "h", "-mab", "./"}, kOneThread);
  EXPECT_EQ(r.status, 6);
  inf = dir.read("h.inf");
  EXPECT_TRUE(has(inf, " ERROR REPORTED BY SUBROUTINE LININT\n")) << inf;
  EXPECT_TRUE(has(inf, " Current line    :        2\n")) << inf;
  EXPECT_LT(fs::file_size(dir / "h.inf"), 100000u);
}

// A failed open names the system's reason after the unit's line.
TEST(OutsideInput, FailedOpenNamesTheReason) {
  TempDir dir;
  fs::create_directory(dir / "d.dat");
  RunResult r = runKovran(dir.path(), {"-j", "d", "-mab", "./"}, kOneThread);
  EXPECT_EQ(r.status, 6);
  EXPECT_EQ(r.out, " An error occurred. Please see \".inf\" file.\n");
  std::string inf = dir.read("d.inf");
  EXPECT_TRUE(has(inf, " d.dat      95 OLD FORMATTED SEQUENTIAL       0\n open d.dat: Is a directory\n")) << inf;

  // The message file itself cannot be made: the messages and the reason go to standard
  // error, and the standard-output line says so.
  dir.write("t.dat", kJob);
  r = runKovran(dir.path(), {"-j", "t", "-o", "/proc/kovran/t", "-mab", "./"}, kOneThread);
  EXPECT_EQ(r.status, 6);
  EXPECT_EQ(r.out, " An error occurred. Please see the messages on standard error.\n");
  EXPECT_TRUE(has(r.err, " /proc/kovran/t.inf       7 UNKNOWN FORMATTED SEQUENTIAL       0\n"
                         " open /proc/kovran/t.inf: No such file or directory\n"))
      << r.err;
  dir.write("file", "x");
  r = runKovran(dir.path(), {"-j", "t", "-o", "file/t", "-mab", "./"}, kOneThread);
  EXPECT_EQ(r.status, 6);
  EXPECT_TRUE(has(r.err, " open file/t.inf: Not a directory\n")) << r.err;
}

// A sheet thickness far beyond the bodies' size is an input error at its card, never a
// bare code of the solver.
TEST(OutsideInput, AnAbsurdThicknessIsAnInputError) {
  TempDir dir;
  dir.copyFrom(fixtureDir("membrane_biaxial") / "input");
  std::string body = dir.read("t.t51");
  const size_t at = body.find("  1.000000\nBEGIN");
  ASSERT_NE(at, std::string::npos);
  dir.write("t.t51", body.replace(at, 10, "     1.E30"));
  RunResult r = runKovran(dir.path(), {"-j", "t", "-c", "1"}, kOneThread);
  EXPECT_EQ(r.status, 6);
  const std::string inf = dir.read("t.inf");
  EXPECT_TRUE(has(inf, " is more than 1000 times the extent")) << inf;
  EXPECT_TRUE(has(inf, "ERROR NUMBER --->        66")) << inf;
}

// "$" (the services' end mark) and blanks pass whole through every file service.
TEST(OutsideInput, NamesWithMarksAndBlanksPassWhole) {
  for (std::string name : {"a$b", "a b", "p%q$"}) {
    TempDir dir;
    dir.write(name + ".dat", kJob);
    dir.write(name + ".t51", standardBodyFile());
    dir.write(name + ".erg/old.bin", "old");
    dir.write(name + ".log", "old");
    RunResult r = runKovran(dir.path(), {"-j", name, "-mab", "./", "-kg", "3"}, kOneThread);
    EXPECT_EQ(r.status, 0) << name << r.err;
    EXPECT_TRUE(dir.has(name + ".inf.gz")) << name;
    EXPECT_TRUE(fs::is_directory(dir / (name + ".erg"))) << name;
    EXPECT_FALSE(dir.has(name + ".erg/old.bin")) << name;
    // Only the job, its outputs and the result directory: nothing cut at the mark.
    for (const auto& f : dir.files()) EXPECT_EQ(f.rfind(name + ".", 0), 0u) << name << ": " << f;

    r = runKovran(dir.path(), {"-zip", name, "-kg", "-3"});
    EXPECT_EQ(r.status, 0) << name << r.err;
    EXPECT_TRUE(dir.has(name + ".inf")) << name;
    r = runKovran(dir.path(), {"-del", name});
    EXPECT_EQ(r.status, 0) << name << r.err;
    EXPECT_EQ(dir.files(), (std::vector<std::string>{name + ".dat", name + ".t51"})) << name;
  }
}

// The utility modes end with the error-stop status when any file was not converted
// or removed; the sources stay.
TEST(OutsideInput, UtilityModesReportFailedFiles) {
  TempDir dir;
  dir.write("t.out.gz", "\x1f\x8b\x08\x00 damaged member");
  dir.write("t.his", "history\n");
  RunResult r = runKovran(dir.path(), {"-zip", "t", "-kg", "-3"});
  EXPECT_EQ(r.status, 6) << r.err;
  EXPECT_EQ(dir.read("t.out.gz"), std::string("\x1f\x8b\x08\x00 damaged member"));
  EXPECT_FALSE(dir.has("t.out"));

  // An existing target: the other files are still converted.
  dir.write("t.his.gz", "older");
  dir.write("t.log", "log\n");
  fs::remove(dir / "t.out.gz");
  r = runKovran(dir.path(), {"-zip", "t", "-kg", "3"});
  EXPECT_EQ(r.status, 6) << r.err;
  EXPECT_TRUE(has(r.err, "File already exist --- t.his.gz")) << r.err;
  EXPECT_EQ(dir.read("t.his"), "history\n");
  EXPECT_TRUE(dir.has("t.log.gz"));
  fs::remove(dir / "t.his.gz");
  r = runKovran(dir.path(), {"-zip", "t", "-kg", "3"});
  EXPECT_EQ(r.status, 0) << r.err;

  // A file that cannot be deleted (a directory under an output's name), and a result
  // directory that cannot be removed (it holds a directory).
  fs::create_directories(dir / "t.t23/sub");
  r = runKovran(dir.path(), {"-rem", "t"});
  EXPECT_EQ(r.status, 6) << r.err;
  EXPECT_TRUE(has(r.err, "t.t23")) << r.err;
  fs::remove_all(dir / "t.t23");
  r = runKovran(dir.path(), {"-rem", "t"});
  EXPECT_EQ(r.status, 0) << r.err;

  fs::create_directories(dir / "t.erg/keep");
  dir.write("t.erg/a.bin", "x");
  r = runKovran(dir.path(), {"-del", "t"});
  EXPECT_EQ(r.status, 6) << r.err;
  EXPECT_TRUE(has(r.err, "Can't remove directory: t.erg")) << r.err;
  EXPECT_FALSE(dir.has("t.erg/a.bin"));
  fs::remove_all(dir / "t.erg");
  r = runKovran(dir.path(), {"-del", "t"});
  EXPECT_EQ(r.status, 0) << r.err;
}

}  // namespace
}  // namespace kovran::test
