// The phase table of the own sparse solver: which routine runs each phase.
// Each phase's owner adds its entry here (one line) when its routine exists.
#include "Solver/Zelmar_PKesto/numeric_factorisation.h"
#include "Solver/Zelmar_PKesto/solve.h"
#include "Solver/Zelmar_PKesto/solver_layout.h"
#include "Solver/Zelmar_PKesto/symbolic_analysis.h"
#include "Solver/Zelmar_PKesto/tree_mapping.h"

namespace kovran::lk {

SolverPhases defaultPhases() {
  SolverPhases p;
  p.phase1 = &lk::lkadrv;  // ordering and symbolic analysis
  p.phase2 = &lk::lksdrv;  // symbolic factorisation and mapping
  p.phase3 = &lkfdrv;  // numeric factorisation
  p.solve = &KMPKTS;   // forward and backward solution
  return p;
}

SolverPhases& solverPhases() {
  static SolverPhases table = defaultPhases();
  return table;
}

}  // namespace kovran::lk
