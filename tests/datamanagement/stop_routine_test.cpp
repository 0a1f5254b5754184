// The stop routine when the stop itself fails or several threads stop at once: a close
// that fails at the normal end goes on as an error stop (status 6), a second thread
// waits for the first one's stop and ends the same way, and a whole normal end with the
// listing on a full device ends the process with status 6 instead of hanging.
#include "datamanagement/stop_routine.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "datamanagement/dms_area.h"
#include "datamanagement/record_io.h"
#include "datamanagement/run_utilities.h"
#include "datamanagement/startup_variables.h"
#include "datamanagement/unit_table.h"
#include "startup/variable_blocks.h"
#include "support/stop_capture.h"
#include "support/unit_files.h"

namespace kovran {
namespace {

const char* const kCloseBox = " An error occurred while closing unit    96";

// Data base up, message file open, listing on /dev/full with one line written.
void listingOnFullDevice() {
  startupDataBase();
  Dms::word(hdr::MSGDEV) = kMessageUnit;
  DMOPEN(kListing, "/dev/full", "UNKNOWN", "FORMATTED", "SEQUENTIAL", 0);
  ASSERT_TRUE(rio::isOpen(kListing));
  rio::writeLine(kListing, " a line that cannot be written out");
}

TEST(StopRoutine, FailedCloseAtTheNormalEndGoesOnAsErrorStop) {
  test::MessageFile msg("stop");
  listingOnFullDevice();
  testing::internal::CaptureStdout();
  const int st = test::stopStatusOf([] { PRGEND("Goodbye from Vorlat"); });
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(st, 6);
  const std::string text = msg.text();
  EXPECT_NE(text.find(kCloseBox), std::string::npos) << text;
  EXPECT_NE(text.find("\n DMCLOSE\n"), std::string::npos) << text;
  EXPECT_NE(out.find(" An error occurred. Please see \".inf\" file."), std::string::npos) << out;
  rio::close(kListing);
}

// A flush that fails stops the run with the file and the system's reason.
TEST(StopRoutine, FailedFlushStopsNamingTheFileAndTheReason) {
  test::MessageFile msg("flush");
  listingOnFullDevice();
  const int st = test::stopStatusOf([] { UFLUSH(kListing); });
  EXPECT_EQ(st, 6);
  const std::string text = msg.text();
  EXPECT_NE(text.find(" An error occurred while writing the file /dev/full\n " + std::string(std::strerror(ENOSPC))),
            std::string::npos)
      << text;
  rio::close(kListing);
}

// A scratch file closed for deletion has nothing to lose: its failed write is no error.
TEST(StopRoutine, FailedCloseOfAFileBeingDeletedIsNoError) {
  test::MessageFile msg("delete");
  startupDataBase();
  Dms::word(hdr::MSGDEV) = kMessageUnit;
  const std::filesystem::path link = msg.dir() / "job.t29";
  std::filesystem::create_symlink("/dev/full", link);
  DMOPEN(kSaveUnit, link.string(), "UNKNOWN", "UNFORMATTED", "SEQUENTIAL", 0);
  const char data[100] = {};
  rio::writeRecord(kSaveUnit, data, sizeof data);
  EXPECT_EQ(test::stopStatusOf([] { DMCLOSE(kSaveUnit, "DELETE"); }), -1);
  EXPECT_FALSE(rio::isOpen(kSaveUnit));
  EXPECT_FALSE(std::filesystem::is_symlink(link));
}

// An error stop after the end record of the progress file replaces that record: the
// file never says success when the status is 6.
TEST(StopRoutine, ErrorStopAfterTheEndRecordReplacesIt) {
  test::MessageFile msg("endrecord");
  startupDataBase();
  Dms::word(hdr::MSGDEV) = kMessageUnit;
  const std::string tim = (msg.dir() / "job.tim").string();
  DMOPEN(kProgressUnit, tim, "UNKNOWN", "FORMATTED", "SEQUENTIAL", 0);
  for (const char* l : {"$Step", "  1       1", "ENDE  0", "", " DIE ANALYSE ENDET ERFOLGREICH."})
    rio::writeLine(kProgressUnit, l);
  testing::internal::CaptureStdout();
  EXPECT_EQ(test::stopStatusOf([] {
              noteProgressEnd(3);
              PRGEND("DMCLOSE");
            }),
            6);
  testing::internal::GetCapturedStdout();
  rio::close(kProgressUnit);
  EXPECT_EQ(msg.dir().read("job.tim"),
            "$Step\n  1       1\nENDE  6\n\n DIE ANALYSE WIRD AUFGRUND EINES FEHLERS BEENDET !\n\n Die \".inf\"-Datei "
            "enthaelt weitere Informationen.\n");
}

// A message file that cannot be written: its lines go to standard error.
TEST(StopRoutine, MessagesTheFileCannotTakeGoToStandardError) {
  startupDataBase();
  Dms::word(hdr::MSGDEV) = kMessageUnit;
  DMOPEN(kMessageUnit, "/dev/full", "UNKNOWN", "FORMATTED", "SEQUENTIAL", 0);
  testing::internal::CaptureStderr();
  msgLine(" first");
  msgLine(" second");
  const std::string err = testing::internal::GetCapturedStderr();
  rio::close(kMessageUnit);
  EXPECT_EQ(err, " first\n second\n");
}

// Thread A stops; B calls in while A's stop is under way. B must not end before A's stop
// has reached its final exit, and then ends with A's status.
std::atomic<bool> g_aInHook{false}, g_aDone{false}, g_bSawADone{false};
std::thread::id g_a;

void orderedHook(int status) {
  if (std::this_thread::get_id() == g_a) {
    g_aInHook = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    g_aDone = true;
  } else {
    g_bSawADone = g_aDone.load();
  }
  throw test::ProgramStop{status};
}

TEST(StopRoutine, SecondThreadWaitsForTheStopAndEndsWithItsStatus) {
  Dms::clear();
  resetStopGuard();
  StopHook old = setStopHook(orderedHook);
  int aStatus = -1, bStatus = -1;
  std::thread a([&] {
    g_a = std::this_thread::get_id();
    try {
      PRGEND("FIRST");
    } catch (const test::ProgramStop& s) {
      aStatus = s.status;
    }
  });
  while (g_a == std::thread::id{}) std::this_thread::yield();
  std::thread b([&] {
    while (!g_aInHook) std::this_thread::yield();
    try {
      PRGEND("SECOND");
    } catch (const test::ProgramStop& s) {
      bStatus = s.status;
    }
  });
  a.join();
  b.join();
  setStopHook(old);
  resetStopGuard();
  EXPECT_EQ(aStatus, 6);
  EXPECT_EQ(bStatus, 6);
  EXPECT_TRUE(g_bSawADone);
}

// The run's end texts have one writer: the orderly end keeps them once it has them (and
// may write again, as a repeated end of the increment loop does), the at-once end of a
// second signal only when nobody has them; from two threads at once exactly one wins.
TEST(StopRoutine, EndTextsHaveOneWriter) {
  resetStopGuard();
  EXPECT_TRUE(claimOrderlyEnd());
  EXPECT_TRUE(claimOrderlyEnd());
  EXPECT_FALSE(claimAtOnceEnd());
  resetStopGuard();
  EXPECT_TRUE(claimAtOnceEnd());
  EXPECT_FALSE(claimOrderlyEnd());
  EXPECT_FALSE(claimAtOnceEnd());
  for (int round = 0; round < 200; ++round) {
    resetStopGuard();
    std::atomic<bool> go{false};
    bool orderly = false, atOnce = false;
    std::thread a([&] {
      while (!go) std::this_thread::yield();
      orderly = claimOrderlyEnd();
    });
    std::thread b([&] {
      while (!go) std::this_thread::yield();
      atOnce = claimAtOnceEnd();
    });
    go = true;
    a.join();
    b.join();
    ASSERT_NE(orderly, atOnce) << round;
  }
  resetStopGuard();
}

// Every end drains the result writer first, and says which end it is: the normal end,
// an error stop (also the one a failed normal end goes on as) and the at-once end.
std::vector<StopKind> g_drains;
TEST(StopRoutine, EveryEndDrainsTheResultWriterFirst) {
  test::MessageFile msg("drain");
  listingOnFullDevice();
  const ResultDrainFn before = setResultDrain([](StopKind how) { g_drains.push_back(how); });
  testing::internal::CaptureStdout();
  EXPECT_EQ(test::stopStatusOf([] { PRGEND("Goodbye from Vorlat"); }), 6);
  testing::internal::GetCapturedStdout();
  rio::close(kListing);
  setExitStatus(0);
  EXPECT_EQ(test::stopStatusOf([] { PRGEND("Goodbye from Vorlat"); }), 0);
  EXPECT_EQ(test::stopStatusOf([] { PRGEND("AUSGAB"); }), 6);
  EXPECT_EQ(test::stopStatusOf([] { stopAtOnce(2, nullptr); }), 2);
  setResultDrain(before);
  const std::vector<StopKind> want = {StopKind::Normal, StopKind::Error, StopKind::Normal, StopKind::Error,
                                      StopKind::AtOnce};
  EXPECT_EQ(g_drains, want);
}

// The real process end: a child ends with status 6 and the close box, within seconds.
TEST(StopRoutine, FullDeviceAtTheNormalEndEndsTheProcessWithStatusSix) {
  test::TempDir dir("stopend");
  const std::string inf = (dir / "msg.inf").string();
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    alarm(60);  // a hang ends the child by a signal
    setStopHook(nullptr);
    resetStopGuard();
    startupDataBase();
    rio::OpenSpec s;
    s.unit = kMessageUnit;
    s.file = inf;
    s.status = rio::Status::Replace;
    rio::open(s);
    Dms::word(hdr::MSGDEV) = kMessageUnit;
    DMOPEN(kListing, "/dev/full", "UNKNOWN", "FORMATTED", "SEQUENTIAL", 0);
    rio::writeLine(kListing, " a line that cannot be written out");
    PRGEND("Goodbye from Vorlat");
  }
  int ws = 0;
  bool ended = false;
  for (int i = 0; i < 1200 && !ended; ++i) {
    ended = waitpid(pid, &ws, WNOHANG) == pid;
    if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &ws, 0);
  }
  ASSERT_TRUE(ended) << "the stop hangs";
  ASSERT_TRUE(WIFEXITED(ws)) << "ended by signal " << WTERMSIG(ws);
  EXPECT_EQ(WEXITSTATUS(ws), 6);
  const std::string text = dir.read("msg.inf");
  EXPECT_NE(text.find(kCloseBox), std::string::npos) << text;
}

}  // namespace
}  // namespace kovran
