// Result output of a small job: file set, header, schedule, head and the mended faults.
#include "Output/results/result_output.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <cstdlib>

#include "Output/derived/derived_steps.h"
#include "Output/results/result_head.h"
#include "messages/deflate.h"
#include "messages/result_writer.h"
#include "results_fixture.h"

namespace kovran {
namespace {

// The evaluation report that every full output brings up to date, and FILES: sorted.
std::vector<std::string> withReport(std::vector<std::string> files) {
  for (const char* f : {"MOW_Macros.bas", "OO_Macros.xba", "evaluation.asc", "evaluation.ses", "report.ses"})
    files.push_back(f);
  std::sort(files.begin(), files.end());
  return files;
}


using test::ResultsTest;

constexpr IntVar IKPFLG = vars::intVar("DATPOST:IKPFLG");
constexpr IntVar NINKPO = vars::intVar("DATPOST:NINKPO");
constexpr IntVar NINKAK = vars::intVar("DATPOST:NINKAK");
constexpr IntVar INKI = vars::intVar("INCITER:INKI");

std::string hex(const std::string& s, size_t n) {
  std::string h;
  char b[4];
  for (size_t i = 0; i < n && i < s.size(); ++i) {
    std::snprintf(b, sizeof b, "%02x ", (unsigned char)s[i]);
    h += b;
  }
  return h;
}

bool contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

struct ModeCase {
  int32_t mode;
  const char* ext;
  bool compressed;
};
void PrintTo(const ModeCase& c, std::ostream* os) { *os << "mode " << c.mode << " (" << c.ext << ")"; }

class ResultModes : public ResultsTest, public ::testing::WithParamInterface<ModeCase> {};

// Seven increments with full output every increment: header, one geometry, seven
// result files; compressed files are gzip members that gzip accepts.
TEST_P(ResultModes, SevenIncrementsWriteTheFileSet) {
  const ModeCase c = GetParam();
  mesh(2, 1, 1);
  IKPFLG = c.mode;
  ASSERT_EQ(run([&] { increments(7); }), -1) << messages();
  std::vector<std::string> want = {std::string("header") + c.ext, std::string("ndf0001") + c.ext};
  for (int i = 1; i <= 7; ++i) want.push_back("ink000" + std::to_string(i) + c.ext);
  std::sort(want.begin(), want.end());
  EXPECT_EQ(resultFiles(), withReport(want));
  if (c.compressed)
    for (const auto& f : want) {
      EXPECT_EQ(hex(result(f), 10), "1f 8b 08 00 00 00 00 00 00 03 ") << f;
      const std::string cmd = "gzip -t " + (dir.path() / "job.erg" / f).string();
      EXPECT_EQ(std::system(cmd.c_str()), 0) << f;
    }
  const std::string out = listing();
  EXPECT_TRUE(contains(out, "\n DEFORM. KOERPER FUER DAS INKREMENT      1 IN job.erg/ndf0001" + std::string(c.ext) +
                                " GESICHERT.\n"))
      << out;
  EXPECT_TRUE(contains(out, "\n DIE POST DATEN  FUER DAS INKREMENT      7 IN job.erg/ink0007" + std::string(c.ext) +
                                " GESICHERT.\n"))
      << out;
}

INSTANTIATE_TEST_SUITE_P(Modes, ResultModes,
                         ::testing::Values(ModeCase{1, ".asc", false}, ModeCase{2, ".bin", false},
                                           ModeCase{-1, ".agz", true}, ModeCase{-2, ".bgz", true}));

// An increment the error reaction gave up writes no result file: the files of the
// increments before it stay the last ones, and the listing and the message file say so.
TEST_F(ResultsTest, AGivenUpIncrementWritesNoResultFile) {
  mesh(2, 1, 1);
  IKPFLG = -2;
  ASSERT_EQ(run([&] {
              increments(2);
              vars::logVar("INCITER:WEITER") = false;
              vars::intVar("INCITER:INKI") = 3;
              AUSGAB();
            }),
            -1)
      << messages();
  EXPECT_EQ(resultFiles(), withReport({"header.bgz", "ink0001.bgz", "ink0002.bgz", "ndf0001.bgz"}));
  const std::string line =
      "\n DIE ERGEBNISSE DES INKREMENTES       3 WERDEN NICHT GESICHERT, DA ES NICHT KONVERGIERT IST.\n";
  EXPECT_TRUE(contains(listing(), line)) << listing();
  EXPECT_TRUE(contains(messages(), line)) << messages();
  EXPECT_FALSE(contains(listing(), "FUER DAS INKREMENT      3 IN")) << listing();
}

// The compressed binary form holds the bytes of the binary form; the head of
// ink0007 names the geometry of its own output, ndf0007, padded to 13 characters.
TEST_F(ResultsTest, CompressedBinaryEqualsBinary) {
  mesh(1, 1, 1);
  NINKPO = 7;
  IKPFLG = 2;
  ASSERT_EQ(run([&] { increments(7); }), -1) << messages();
  const std::string bin = result("ink0007.bin");
  const std::string bgzDir = (dir.path() / "job.erg").string();
  // Second run of the same job in mode -2 over the same files.
  std::filesystem::remove_all(bgzDir);
  std::filesystem::create_directories(bgzDir);
  resultSwitches() = ResultSwitches{};
  IKPFLG = -2;
  ASSERT_EQ(run([&] { increments(7); }), -1) << messages();
  EXPECT_EQ(resultFiles(), withReport({"header.bgz", "ink0007.bgz", "ndf0007.bgz"}));
  const std::string bgz = inflate("ink0007.bgz");
  // The head names the geometry file of its own mode; all other bytes are the same.
  const std::string named = std::string("\x10\0\0\0", 4) + "ndf0007.bgz     ";
  ASSERT_TRUE(contains(bgz, named));
  std::string binAsBgz = bin;
  const size_t at = binAsBgz.find(std::string("\x10\0\0\0", 4) + "ndf0007.bin     ");
  ASSERT_NE(at, std::string::npos);
  binAsBgz.replace(at + 4, 11, "ndf0007.bgz");
  EXPECT_EQ(bgz.size(), bin.size());
  EXPECT_TRUE(bgz == binAsBgz);
}

TEST_F(ResultsTest, HeaderRecordsByMode) {
  mesh(1, 1, 1);
  arrays::TextArray{arrays::arrayAt("JOBINFO:DATUM")}.set(1, "17.12.2026 02:35:38");
  arrays::TextArray{arrays::arrayAt("JOBINFO:PRVNAM")}.set(1, "KOVRAN 1.0.3    ");
  const std::string job = (dir.path() / "job").string();
  IKPFLG = 1;
  ASSERT_EQ(run([] { POSHED(); }), -1) << messages();
  EXPECT_EQ(result("header.asc"), "KOVRAN 1.0.3    \nJA\n1\n4\n4\n8\n17.12.2026\n" + job + "\nZwei Wuerfel\n");
  IKPFLG = -1;
  ASSERT_EQ(run([] { POSHED(); }), -1) << messages();
  EXPECT_EQ(inflate("header.agz"), "KOVRAN 1.0.3\nNO\n1\n4\n4\n8\n17.12.2026\n" + job + "\nZwei Wuerfel\n");
  // Binary: lengths rounded up to a multiple of 4 with blank padding; an empty title
  // is the length word 0 alone.
  test::JOBTIT.set(1, "");
  IKPFLG = 2;
  ASSERT_EQ(run([] { POSHED(); }), -1) << messages();
  const std::string b = result("header.bin");
  const std::string i1("\x01\0\0\0", 4), i4("\x04\0\0\0", 4), i8("\x08\0\0\0", 4), l12("\x0c\0\0\0", 4);
  std::string jobRec = job;
  jobRec.resize((job.size() + 3) / 4 * 4, ' ');
  const char len[4] = {char(jobRec.size()), 0, 0, 0};
  const std::string want = l12 + "KOVRAN 1.0.3" + i4 + "NO  " + i1 + i4 + i4 + i8 + l12 + "17.12.2026  " +
                           std::string(len, 4) + jobRec + std::string("\0\0\0\0", 4);
  EXPECT_EQ(b, want);
}

// A result file that cannot be written stops the run with its name and the system's
// reason, in each of the four forms.
TEST_F(ResultsTest, AFailedWriteOfAResultFileStopsTheRun) {
  mesh(1, 1, 1);
  const struct {
    int32_t mode;
    const char* file;
  } forms[] = {{1, "header.asc"}, {2, "header.bin"}, {-1, "header.agz"}, {-2, "header.bgz"}};
  for (const auto& f : forms) {
    rio::setCreateRedirect(std::string("job.erg/") + f.file, "/dev/full");
    IKPFLG = f.mode;
    EXPECT_EQ(run([] { POSHED(); }), 6) << f.mode;
    const std::string m = messages();
    EXPECT_TRUE(contains(m, f.file)) << f.mode << m;
    EXPECT_TRUE(contains(m, std::strerror(ENOSPC))) << f.mode << m;
    rio::setCreateRedirect("", "");
    rio::close(kResultAscUnit);
  }
}

// The same for an increment's nodal file of several gzip members; written whole when it
// can be.
TEST_F(ResultsTest, AFailedWriteOfAResultFileOfSeveralMembersStopsTheRun) {
  mesh(24, 24, 24);
  IKPFLG = -2;
  NINKPO = 1;
  rio::setCreateRedirect("job.erg/ndf0001.bgz", "/dev/full");
  EXPECT_EQ(run([&] { increments(1); }), 6);
  const std::string m = messages();
  EXPECT_TRUE(contains(m, "ndf0001.bgz")) << m;
  EXPECT_TRUE(contains(m, std::strerror(ENOSPC))) << m;
  rio::setCreateRedirect("", "");
  rio::close(kResultAscUnit);
  // The run after the stop starts with the geometry pending again.
  resultSwitches() = ResultSwitches{};
  ASSERT_EQ(run([&] { increments(1); }), -1) << messages();
  EXPECT_GT(inflate("ndf0001.bgz").size(), 2 * kGzipMember);
}

// The writer compresses an increment's files while the run goes on; a write of them
// that fails stops the run at the increment's restart point, which is then not written,
// and no later increment begins.
TEST_F(ResultsTest, AFailedWriteOfAnIncrementsFileStopsTheRunBeforeItsRestartPoint) {
  mesh(6, 6, 6);
  IKPFLG = -2;
  NINKPO = 1;
  vars::intVar("RESTART:NBCKRS") = 1;
  vars::intVar("RESTART:NINKRB") = 1;
  rio::setCreateRedirect("job.erg/ink0002.bgz", "/dev/full");
  EXPECT_EQ(run([&] { increments(3); }), 6);
  rio::setCreateRedirect("", "");
  const std::string m = messages(), l = listing();
  EXPECT_TRUE(contains(m, "STRCLS")) << m;
  EXPECT_TRUE(contains(m, "ink0002.bgz")) << m;
  EXPECT_TRUE(contains(m, std::strerror(ENOSPC))) << m;
  EXPECT_TRUE(contains(l, " RESTART DATEN   FUER DAS INKREMENT      1 IN ")) << l;
  EXPECT_FALSE(contains(l, " RESTART DATEN   FUER DAS INKREMENT      2 IN ")) << l;
  EXPECT_FALSE(hasResult("ink0003.bgz"));
  EXPECT_FALSE(dir.has("job.t31.tmp"));
  rio::close(kResultAscUnit);
}

// One output's files in the writer at most (its threads held, so that only the waits
// write): increment 1's files are whole when increment 2's output begins, and increment
// 2's are written by the run's end.
TEST_F(ResultsTest, TheNextOutputWaitsForTheFilesOfTheOneBefore) {
  mesh(4, 4, 4);
  IKPFLG = -2;
  NINKPO = 1;
  holdWriterThreads(true);
  const auto size = [&](const char* f) { return std::filesystem::file_size(dir.path() / "job.erg" / f); };
  std::uintmax_t firstAlone = 1, firstAfter = 0, secondAfter = 1;
  EXPECT_EQ(run([&] {
              increment(1);
              firstAlone = size("ink0001.bgz");
              increment(2);
              firstAfter = size("ink0001.bgz");
              secondAfter = size("ink0002.bgz");
            }),
            -1)
      << messages();
  holdWriterThreads(false);
  EXPECT_EQ(firstAlone, 0u);
  EXPECT_GT(firstAfter, 0u);
  EXPECT_EQ(secondAfter, 0u);
  EXPECT_EQ(size("ink0001.bgz"), firstAfter);
  EXPECT_GT(size("ink0002.bgz"), 0u);
  for (const char* f : {"ndf0001.bgz", "ink0001.bgz", "ink0002.bgz"}) EXPECT_FALSE(inflate(f).empty()) << f;
}

// An error stop while files are in flight writes them whole first (the writer's threads
// held, so that only the stop's drain can write them).
TEST_F(ResultsTest, AnErrorStopWritesTheResultFilesInFlightFirst) {
  mesh(6, 6, 6);
  IKPFLG = -2;
  NINKPO = 1;
  const ResultDrainFn before = setResultDrain(drainResultFiles);
  holdWriterThreads(true);
  std::uintmax_t sizeBeforeStop = 1;
  EXPECT_EQ(test::stopStatusOf([&] {
              increments(1);
              sizeBeforeStop = std::filesystem::file_size(dir.path() / "job.erg/ink0001.bgz");
              PRGEND("TEST");
            }),
            6);
  holdWriterThreads(false);
  setResultDrain(before);
  EXPECT_EQ(sizeBeforeStop, 0u);
  EXPECT_FALSE(resultFilesInFlight());
  const std::string z = dir.read("job.erg/ink0001.bgz");
  std::vector<uint8_t> out;
  ASSERT_EQ(gzipDecompress(z.data(), z.size(), out), 0);
  EXPECT_GT(out.size(), 1000u);
  rio::close(kResultAscUnit);
}

// Full and current-state output due together: only the full file.
TEST_F(ResultsTest, FullOutputWinsOverCurrentState) {
  mesh(1, 1, 1);
  IKPFLG = 2;
  NINKPO = 2;
  NINKAK = 1;
  ASSERT_EQ(run([&] { increments(2); }), -1) << messages();
  EXPECT_EQ(resultFiles(), withReport({"header.bin", "ink0002.bin", "inkaktl.bin", "ndf0002.bin", "ndfaktl.bin"}));
  // Increment 1 wrote the current state with its geometry; increment 2 only the full
  // file, whose geometry is still pending for the full output: it came with it.
  const std::string out = listing();
  EXPECT_TRUE(contains(out, "DIE POST DATEN  FUER DAS INKREMENT      2 IN job.erg/ink0002.bin")) << out;
  EXPECT_FALSE(contains(out, "INKREMENT      2 IN job.erg/inkaktl")) << out;
}

// After POSAUS(-1) both the next full and the next current-state output carry the
// geometry, even in different increments; "OUTPUT" (mode 3) writes a full file.
TEST_F(ResultsTest, NewBlockGeometryReachesBothKinds) {
  mesh(1, 1, 1);
  IKPFLG = 2;
  NINKPO = 0;
  NINKAK = 1;
  ASSERT_EQ(run([&] { increments(1); }), -1) << messages();  // inkaktl + ndfaktl, full pending
  POSAUS(-1);
  EXPECT_TRUE(newBlockNoted());
  std::filesystem::remove(dir.path() / "job.erg/ndfaktl.bin");
  INKI = 2;
  ASSERT_EQ(run([] { POSAUS(1); }), -1) << messages();
  EXPECT_TRUE(hasResult("ndfaktl.bin"));
  EXPECT_FALSE(newBlockNoted());
  NINKAK = 0;
  INKI = 3;
  ASSERT_EQ(run([] { POSAUS(1); }), -1);  // nothing due
  EXPECT_FALSE(hasResult("ink0003.bin"));
  INKI = 4;
  ASSERT_EQ(run([] { POSAUS(3); }), -1) << messages();
  EXPECT_TRUE(hasResult("ink0004.bin"));
  EXPECT_TRUE(hasResult("ndf0004.bin"));  // the full output carries the geometry too
  INKI = 5;
  ASSERT_EQ(run([] { POSAUS(3); }), -1) << messages();
  EXPECT_TRUE(hasResult("ink0005.bin"));
  EXPECT_FALSE(hasResult("ndf0005.bin"));
  EXPECT_TRUE(contains(result("ink0005.bin"), "ndf0004.bin"));
}

TEST_F(ResultsTest, ModeZeroWritesNoFiles) {
  mesh(1, 1, 1);
  IKPFLG = 0;
  ASSERT_EQ(run([&] { increments(3); }), -1) << messages();
  EXPECT_TRUE(resultFiles().empty());
}

TEST_F(ResultsTest, AfterTheFactOutputOfAWrittenIncrement) {
  mesh(1, 1, 1);
  IKPFLG = 2;
  ASSERT_EQ(run([&] { increments(3); }), -1) << messages();
  INKI = 4;
  ASSERT_EQ(run([] { WRPOST(1); }), -1) << messages();
  EXPECT_FALSE(hasResult("ink0004.bin"));
  EXPECT_TRUE(contains(listing(), "\n\n\n\n EIN POST-FILE WIRD NICHT GESCHRIEBEN, DA FUER DAS INKREMENT     3\n"
                                  " DIE POST-DATEN SCHON VORLIEGEN.\n"))
      << listing();
  // Without a scheduled output of the previous increment the file is written.
  NINKPO = 5;
  ASSERT_EQ(run([] { WRPOST(1); }), -1) << messages();
  EXPECT_TRUE(hasResult("ink0004.bin"));
  EXPECT_EQ(NINKPO.get(), 5);
}

// Head in text form: displacements of DofR36 in output order, no TRANSFORMATION part
// without tools and projected lines.
TEST_F(ResultsTest, HeadCarriesDisplacementsInOutputOrder) {
  mesh(1, 1, 1, {8, 7, 6, 5, 4, 3, 2, 1});
  IKPFLG = -1;
  INKI = 1;
  vars::realVar("INCITER:GZEIT") = 0.5;
  const auto u = realField(rfld::DofR36);
  for (int64_t d = 1; d <= u.size(); ++d) u(d) = d == 24 ? 0.0 : double(d);
  ASSERT_EQ(run([] { POSAUS(1); }), -1) << messages();
  const std::string t = inflate("ink0001.agz");
  EXPECT_EQ(t.substr(0, t.find("DISPLACEMENTS")),
            "1 5\nINKREMENT\n1 0 8 1 1 0\n"
            "  5.000000e-01   1.428571e+01   3.000000e+00\n"
            "  5.000000e-01   1.428571e+01   3.500000e+00\n");
  EXPECT_TRUE(contains(t, "DISPLACEMENTS\nFILENAME\nndf0001.agz   8\n"
                          "  2.200000e+01   2.300000e+01 0.0\n"
                          "  1.900000e+01   2.000000e+01   2.100000e+01\n"))
      << t;
  EXPECT_FALSE(contains(t, "TRANSFORMATION"));
  EXPECT_EQ(t.substr(t.size() - 4), "END\n");
}

TEST_F(ResultsTest, HeadProgressOfTimeControlledBlocks) {
  vars::intVar("INCITER:IZEITS") = 1;
  vars::realVar("INCITER:ZIEZEI") = 0.0;
  vars::realVar("INCITER:GZEIT") = 3.0;
  auto p = headProgress();
  EXPECT_EQ(p[1], 100.0);
  EXPECT_EQ(p[4], 100.0);
  EXPECT_EQ(p[2], 0.0);
  EXPECT_EQ(p[5], 0.0);
  vars::realVar("INCITER:ZIEZEI") = 4.0;
  vars::realVar("INCITER:GZEITA") = 2.0;
  p = headProgress();
  EXPECT_EQ(p[1], 50.0);
  EXPECT_EQ(p[4], 75.0);
  EXPECT_EQ(p[2], 1.0);
  EXPECT_EQ(p[5], 2.0);
  vars::realVar("INCITER:GZEIT") = 5.0;  // beyond the target: capped
  p = headProgress();
  EXPECT_EQ(p[1], 100.0);
  EXPECT_EQ(p[2], 0.0);
}

// Increments beyond 9999 widen the number; names never overlap another increment's.
TEST_F(ResultsTest, LargeIncrementNumbersWiden) {
  EXPECT_EQ(resultFileName("ink", 7, -2), "ink0007.bgz");
  EXPECT_EQ(resultFileName("ink", 9999, 1), "ink9999.asc");
  EXPECT_EQ(resultFileName("ink", 12345, 2), "ink12345.bin");
  mesh(1, 1, 1);
  IKPFLG = -2;
  INKI = 123456;
  ASSERT_EQ(run([] { POSAUS(3); }), -1) << messages();
  EXPECT_TRUE(hasResult("ink123456.bgz"));
  EXPECT_TRUE(hasResult("ndf123456.bgz"));
  EXPECT_TRUE(contains(inflate("ink123456.bgz"), std::string("\x10\0\0\0", 4) + "ndf123456.bgz   "));
}

// A failing section leaves the file without its end mark and says so in the listing.
TEST_F(ResultsTest, FailedSectionLeavesNoEndMark) {
  mesh(1, 1, 1);
  IKPFLG = -1;
  vars::logVar("DATPOST:LCAUOK") = true;  // a stress transformation that fails
  DerivedSteps a = derivedSteps();
  a.stressTransformation = [] { setIstop(true); };
  DerivedStepsGuard guard(a);
  INKI = 1;
  ASSERT_EQ(run([] { POSAUS(1); }), -1) << messages();
  const std::string t = inflate("ink0001.agz");
  EXPECT_NE(t.substr(t.size() - 4), "END\n");
  const std::string out = listing();
  EXPECT_TRUE(contains(out, " DIE POST DATEN  FUER DAS INKREMENT      1 IN job.erg/ink0001.agz SIND UNVOLLSTAENDIG"))
      << out;
  EXPECT_FALSE(contains(out, "ink0001.agz GESICHERT.")) << out;
  EXPECT_TRUE(contains(out, "ndf0001.agz GESICHERT.")) << out;
}

// Compressor without memory for the geometry file (the header's stream took the first
// two allocations, its block and its pending buffer; the writer held, so that its
// compressors allocate only at the run's final wait): the geometry is plain, and every
// head names the plain file.
TEST_F(ResultsTest, CompressorFallbackNamesThePlainFile) {
  mesh(1, 1, 1);
  IKPFLG = -2;
  testing::internal::CaptureStderr();
  holdWriterThreads(true);
  setCodecAllocFailure(3);
  INKI = 1;
  const int st = run([] {
    POSAUS(3);
    setCodecAllocFailure(0);
  });
  holdWriterThreads(false);
  setCodecAllocFailure(0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Insufficient memory 32768 !\n");
  ASSERT_EQ(st, -1) << messages();
  EXPECT_EQ(resultFiles(), withReport({"header.bgz", "ink0001.bgz", "ndf0001.bin"}));
  EXPECT_EQ(arrays::TextArray{arrays::arrayAt("DATPOST:TOPBIN")}.get(), "ndf0001.bin     ");
  EXPECT_TRUE(contains(listing(), "IN job.erg/ndf0001.bin GESICHERT.")) << listing();
  INKI = 2;
  ASSERT_EQ(run([] { POSAUS(3); }), -1) << messages();
  EXPECT_TRUE(contains(inflate("ink0001.bgz"), std::string("\x10\0\0\0", 4) + "ndf0001.bin     "));
  EXPECT_TRUE(contains(inflate("ink0002.bgz"), std::string("\x10\0\0\0", 4) + "ndf0001.bin     "));
}

// Every derived section the post data select is written: nothing stops the job after its
// input, and a vector node entry comes with the result file (a pressure-load entry without
// pressure loads leaves no trace).
TEST_F(ResultsTest, SelectedVectorSectionsAreWrittenWithTheResults) {
  mesh(1, 1, 1);
  IKPFLG = 1;
  vars::logVar("DATPOST:POSVKG") = true;
  vars::intVar("DATPOST:NPOVEK") = 2;
  arrays::IntArray PVEK{arrays::arrayAt("DATPOST:PVEK")};
  PVEK(1) = 6;  // DRUCKLAST
  PVEK(2) = 4;  // AEUSSERE LAST
  INKI = 1;
  ASSERT_EQ(run([] { POSAUS(3); }), -1) << messages();
  const std::string t = result("ink0001.asc");
  EXPECT_TRUE(contains(t, "VEKTOR-KNOTENGROESSE\n 1")) << t;
  EXPECT_TRUE(contains(t, "\nAEUSSERE LAST\n")) << t;
  EXPECT_FALSE(contains(t, "DRUCKLAST")) << t;
  EXPECT_FALSE(contains(listing(), "NOT AVAILABLE")) << listing();
  EXPECT_TRUE(contains(listing(), "ink0001.asc GESICHERT.")) << listing();
}

}  // namespace
}  // namespace kovran

namespace kovran {
namespace {

// The head in mode 1 with its edit descriptors.
TEST_F(ResultsTest, FormattedHead) {
  mesh(1, 1, 1);
  IKPFLG = 1;
  INKI = 1;
  vars::realVar("INCITER:GZEIT") = 0.5;
  arrays::TextArray{arrays::arrayAt("DATPOST:BLONAM")}.set(1, "TIEFZIEHEN");
  realField(rfld::DofR36)(1) = 22.0;
  ASSERT_EQ(run([] { POSAUS(1); }), -1) << messages();
  const std::string t = result("ink0001.asc");
  EXPECT_EQ(t.substr(0, t.find(" 0.000000E+0000  0.000000E+0000  0.000000E+0000\n")),
            "      1     5\nINKREMENT TIEFZIEHEN\n      1     0        8        1    1    0\n"
            " 5.00000000E-01  1.42857143E+01  3.00000000E+00\n"
            " 5.00000000E-01  1.42857143E+01  3.50000000E+00\n"
            "VERSCHIEBUNGEN\nDATEINAME\nndf0001.asc          8\n"
            " 2.200000E+0001  0.000000E+0000  0.000000E+0000\n");
  EXPECT_EQ(t.substr(t.size() - 5), "ENDE\n");
}

}  // namespace
}  // namespace kovran
