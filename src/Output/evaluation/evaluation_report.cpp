// The evaluation report driver and the start of the post-processor.
#include "Output/evaluation/evaluation_report.h"
#include "Output/results/result_files.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

#include "Output/evaluation/evaluation_files.h"
#include "Output/evaluation/evaluation_table.h"
#include "Output/evaluation/report_pictures.h"
#include "Model/report_lists.h"
#include "Output/evaluation/report_table.h"
#include "datamanagement/named_arrays.h"
#include "datamanagement/run_state.h"
#include "datamanagement/variables/inciter.h"
#include "messages/warning_catalogue.h"

extern char** environ;

namespace kovran {

using namespace kovran::var;

namespace {

constexpr arrays::TextArray BLONAM{arrays::arrayAt("DATPOST:BLONAM")};

std::string environment(const char* name, size_t length) {
  const char* v = std::getenv(name);
  return v ? std::string(v).substr(0, length) : std::string();
}

// The increment result files of increments before INKI in the result directory.
int32_t earlierResultFiles(int32_t inki) {
  std::error_code ec;
  const std::filesystem::path dir = reportFile("");
  int32_t n = 0;
  static const std::regex kResult("ink([0-9]{4,})\\.(asc|bin|agz|bgz)");
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::smatch m;
    const std::string name = it->path().filename().string();
    if (std::regex_match(name, m, kResult) && std::stoll(m[1].str()) < inki) ++n;
  }
  return n;
}

void recordStep() {
  EvaluationState& s = runState().evaluation;
  s.reportCount = s.reportCount == 0 ? earlierResultFiles(INKI.get()) + 1 : s.reportCount + 1;
  const int32_t b = AKBLO.get();
  if (b < 1 || b > int32_t(s.steps.size())) return;
  EvaluationState::Step& step = s.steps[size_t(b - 1)];
  if (step.lastIncrement == 0) {
    step.name = BLONAM.get(1).substr(0, kReportNameLength);
    step.firstTool = EVLWKZ();
  }
  step.lastIncrement = INKI.get();
  step.lastPost = s.reportCount;
}

// The post number of the latest report of the first block that selected a tool; 1 when
// none did.
int32_t firstPost() {
  const EvaluationState& s = runState().evaluation;
  for (int32_t b = 1; b <= AKBLO.get() && b <= int32_t(s.steps.size()); ++b)
    if (s.steps[size_t(b - 1)].firstTool != 0) return s.steps[size_t(b - 1)].lastPost;
  return 1;
}

std::vector<std::string> words(const std::string& s) {
  std::vector<std::string> w;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    size_t j = i;
    while (j < s.size() && s[j] != ' ' && s[j] != '\t') ++j;
    if (j > i) w.push_back(s.substr(i, j - i));
    i = j;
  }
  return w;
}

}  // namespace

void startPostProcessor(const std::string& program, const std::string& file) {
  std::vector<std::string> args = words(program);
  if (args.empty()) return;
  const std::string name = args[0];
  args.insert(args.end(), {"-b", "-s", file});
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", 0, 0);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    WRNMLD(1, "EVLREP", " WARNING: THE POST-PROCESSOR " + name + " COULD NOT BE STARTED.");
    return;
  }
  int status = 0;
  pid_t w;
  do w = waitpid(pid, &status, 0);
  while (w < 0 && errno == EINTR);
  if (w < 0 || !WIFEXITED(status)) {
    WRNMLD(1, "EVLREP", " WARNING: THE POST-PROCESSOR " + name + " COULD NOT BE STARTED.");
  } else if (WEXITSTATUS(status) != 0) {
    WRNMLD(1, "EVLREP",
           " WARNING: THE POST-PROCESSOR " + name + " ENDED WITH STATUS " + std::to_string(WEXITSTATUS(status)) + ".");
  }
}

void EVLREP(int32_t final) {
  if (final == 0) recordStep();
  ReportTable table;
  EVLTAB(table, final, runState().evaluation.reportCount);
  if (table.dropped() > 0)
    WRNMLD(1, "EVLREP",
           " WARNING: THE EVALUATION TABLE HOLDS 100 ENTRIES PER LIST; " + std::to_string(table.dropped()) +
               " ENTRIES ARE LEFT OUT.");
  EVLASC(table);
  EVLSES(table);
  EVLOOM(table);
  EVLMOW(table);
  const bool report = REPSES(table, firstPost());
  std::string first;
  PICLST(1, first);
  const bool pictures = !cutText(first).empty() && PICSES(runState().evaluation);

  const std::string program = cutText(environment("KOVRAN_Q7EXE", 128));
  if (program.empty()) return;
  if (final == 0 && environment("KOVRAN_Q7CALL", 16).find("ONLY_AT_END") != std::string::npos) return;
  // Only a command file this call wrote is started, never one left from another run;
  // the program reads the result files whole.
  if (report || pictures) awaitResultFiles();
  if (report) startPostProcessor(program, reportFile("report.ses"));
  if (pictures) startPostProcessor(program, reportFile("pictures.ses"));
}

}  // namespace kovran
