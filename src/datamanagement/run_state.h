// Process state of the run outside the data base, in one place. The data base holds
// what a restart point carries; RunState holds what every run starts afresh and a
// restart point does not carry:
//   the open list of the general error catalogue (head and title written, its number)
//   the file services that failed since the command line last cleared the count
//   the restart-point rotation and the dump switch; the listing of the restart walk
//   the log block of the node sums; the first calls of the history writers; the
//   number of the last mesh deck; the element tables and result geometry still due
//   the first calls and the factorisation of the solver interface, the last CG result
//   the elements reported without a set
//   the picture-page and report-variable lines of the job title (read again by every
//   run, a restart run too, so a restart point must not bring back the old ones)
//   the switches tests set: a failing saved multiplier structure, the stabilisation caps
//   the evaluation report's count, step table, output milestones and running maxima
//   the driver's switches between calls: closing switch, the mesh generations of the bead
//   set-up and of the contact grid, the increment's attempt, the nodes released by
//   tension in the increment's contact iterations,
//   the layer warning of the principal values
// runState() is the one instance, fresh when the process starts; resetRunState() makes
// it fresh again (startupDataBase(), so every test starts as a run does). Keep no
// reference to it across a reset. Main thread, except where a member says otherwise.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "datamanagement/mesh_generation.h"

namespace kovran {

// What the result output still has to write.
struct ResultSwitches {
  bool deformGeometryPending = true;
  bool rigidGeometryPending = true;
  bool headerPending = true;
  bool fullGeometryPending = false;
  bool currentGeometryPending = false;
};

// What the evaluation report keeps from one report to the next within a run.
struct EvaluationState {
  int32_t reportCount = 0;  // reports after a result output so far: the latest post number
  struct Step {
    int32_t lastIncrement = 0;  // INKI at the block's latest report; 0: none yet
    std::string name;           // the block name at its first report (40 characters)
    int32_t firstTool = 0;      // the tool selected at the block's first report
    int32_t lastPost = 0;       // reportCount at the block's latest report
  };
  std::array<Step, 50> steps{};
  int32_t milestoneBlock = 0;             // the block the milestones belong to
  double blockStart = 0.0, blockEnd = 0.0;  // its process times (GZEITA, ZIEZEI)
  struct Milestone {
    int32_t increment = 0, post = 0;
    double time = 0.0;
  };
  std::array<Milestone, 10> milestones{};             // 10 % ... 100 % of the block's time
  std::vector<std::pair<std::string, double>> maxima;  // running maxima by name
};

// The closing control's state between its calls (see Driver/increment/closing_control.h).
struct ClosingSwitch {
  bool switchReady = false;
};

struct RunState {
  // Under the lock of the error catalogue.
  int errorListFlag = 0;  // 1 once a list head and title were written
  int errorListNr = 0;    // the number of that list, for the closing stop text
  int32_t fileServiceFailures = 0;

  int32_t restartBackup = 0;  // backup unit of the last restart point, 30 + it
  bool dumpCalled = false;
  bool restartWalkListing = false;  // every other walk of the restart input lists itself
  std::string restartTempFile;      // uncompressed copy open on the unit found

  int32_t nodeSumsLogBlock = 0;
  bool xyHistoryFirst = true, historyPlotFirst = true;  // XYPAUS / HISAUS not called yet
  int32_t lastMeshDeck = 0;                             // number of the last mesh deck
  bool elementTablesPending = true;
  ResultSwitches resultSwitches;

  bool ownSolverFirst = true, vendorSolverFirst = true;
  bool ownFactor = false;            // a factorisation of the own solver is held ...
  int64_t ownFactorGeneration = -1;  // ... for this generation of SYSMTX
  bool cgConverged = false;

  std::atomic<int64_t> elementsWithoutSet{0};  // any thread

  std::vector<std::string> pictureLines, reportVariableLines;  // PICLST, UVRLST

  int32_t savedStructureFailure = 0;            // 1, 2 or 3: that allocation fails (tests)
  int32_t stabCapFirst = 2, stabCapSecond = 4;  // stabilisation lists: rows per element

  // The driver's state between its calls: the closing control's switch, the mesh
  // generations the draw beads' set-up and the contact grid were built for, the attempt
  // of the increment under way, the principal values' layer warning given (any thread).
  ClosingSwitch closing;
  MeshMark drawBeads;              // the draw beads' set-up
  MeshMark contactGrid;            // the contact search grid's slabs (never built: its first call)
  int32_t incrementAttempt = 0;
  std::atomic<bool> principalLayerWarned{false};

  // Nodes released by tension from a tool patch since the first contact iteration of the
  // increment's attempt (Driver/contact/tension_release.cpp), one flag per node.
  // The increments whose last release held such nodes: their count and largest tension.
  struct HeldNodes {
    int32_t increment, nodes;
    double tension;
  };
  struct TensionReleases {
    int32_t increment = -1, attempt = -1;
    MeshMark mesh;
    std::vector<uint8_t> released;
    std::vector<HeldNodes> held;
  } tensionReleases;

  std::vector<int32_t> yieldLayersWarned;  // layers of "FLIESS" items past a block's layers

  bool mandrelDefined = false;  // one mandrel per run (BIEGEN)

  EvaluationState evaluation;
};

RunState& runState();
void resetRunState();

}  // namespace kovran
