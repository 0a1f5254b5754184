// Test support: element families to install in the dispatch table (ScopedElementFamily),
// and a small model in the data base that the element loops, AUFBAU and NACHLA run on.
//
//   recordingFamily   records every call (phase, block, thread, pointers) and does nothing
//   syntheticFamily   deterministic symmetric element matrices and residuals that depend
//                     only on the element number and the local entry: any assembly order
//                     must give the same sums as a serial loop (syntheticK / syntheticR)
//   springFamily      nonlinear springs with their exact tangent over the element's
//                     unknowns d (the gathered totals): energy sum(k/2 d^2 + a/4 d^4)
//                     + c/2 (sum d)^2, so R_i = k d_i + a d_i^3 + c sum d and
//                     K_ij = delta_ij (k + 3 a d_i^2) + c
//   FailureSwitch     shared by a family: when armed for a phase, the family's call on
//                     the block holding ELEMENT (0: any block) raises ISTOP and fails
//
// Families read the element count NEL, the first element IEL1 and the leading dimension
// NV of the block; matrices are packed (upper triangle by columns) unless LSSODU is 2,
// then full rows of MXELFR. Element unknowns are node-interleaved: 3 (a - 1) + j.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "ElementLoops/element_dispatch.h"

namespace kovran::test {

enum class Phase { Init, Stiffness, Residual };

struct FailureSwitch {
  std::atomic<int> phase{-1};  // Phase as int, -1 disarmed
  std::atomic<int32_t> element{0};
  std::atomic<int32_t> fired{0};
  void arm(Phase p, int32_t elem = 0) {
    element = elem;
    fired = 0;
    phase = int(p);
  }
  void disarm() { phase = -1; }
  // True (and ISTOP raised) when armed for P and the block holds the element.
  bool trip(Phase p, const ElementBlock& b);
};

struct RecordedCall {
  Phase phase;
  int32_t first, count, model, mode, ngp, lp;
  const double* se;
  const double* out;
  const int32_t* ipf;
  int thread;
};

struct CallLog {
  std::mutex m;
  std::vector<RecordedCall> calls;
  void add(const RecordedCall& c) {
    std::lock_guard<std::mutex> g(m);
    calls.push_back(c);
  }
};

ElementFamily recordingFamily(std::shared_ptr<CallLog> log, std::shared_ptr<FailureSwitch> fail = nullptr);

// N unknowns per element (N(N+1)/2 packed entries).
double syntheticK(int32_t element, int32_t r, int32_t c);  // symmetric in r, c
double syntheticR(int32_t element, int32_t i);
ElementFamily syntheticFamily(int32_t n, std::shared_ptr<FailureSwitch> fail = nullptr);

struct SpringLaw {
  double k = 1.0, a = 0.0, c = 0.0;
};
// The law of one spring unknown: force k d + a d^3 and tangent k + 3 a d^2; the
// coupling c between the unknowns of an element is the caller's.
inline double springForce(const SpringLaw& law, double d) { return law.k * d + law.a * d * d * d; }
inline double springTangent(const SpringLaw& law, double d) { return law.k + 3.0 * law.a * d * d; }
// M nodes of three unknowns per element.
ElementFamily springFamily(int32_t m, SpringLaw law, std::shared_ptr<FailureSwitch> fail = nullptr);

// The standard list of families with one line more for the scope's life: a copy of the
// record of type-code variable OF ("IHEXA2") named NAME (a literal: the traits view it)
// under the free type code CODE.
// The free type code the copy families take (the program kovran_copy_family runs jobs
// with IHEXA2's copy "IHEXC2" under it).
inline constexpr int32_t kCopyTypeCode = 20;

class ScopedCopyFamily {
 public:
  ScopedCopyFamily(std::string_view of, std::string_view name, int32_t code);
  ~ScopedCopyFamily();
  ScopedCopyFamily(const ScopedCopyFamily&) = delete;
  ScopedCopyFamily& operator=(const ScopedCopyFamily&) = delete;
};

// ---- a model in the data base --------------------------------------------------------
// Element groups: runs of consecutive elements with their type code, vector length and
// material model. Nodes carry three unknowns.
struct GroupSpec {
  int32_t count;
  int32_t type;
  int32_t vectorLength;
  int32_t model = 6;
  int32_t npt = 1;       // integration points per element (column 3; layers 1)
  int32_t stateVars = 2;  // column 4
  int32_t outputs = 3;   // column 14
  int32_t components = 1;  // column 5: vpp = stateVars + 2 components
};

struct AssemblyModelSpec {
  std::vector<std::vector<int32_t>> elements;  // node rows, m nodes each
  std::vector<double> coords;                  // x, y, z per node (may be empty)
  std::vector<GroupSpec> groups;
  int32_t threads = 1;
  int32_t lssodu = 1;
};

// A fresh data base holding the model: nodes, elements, unknowns, the matrix structure
// (OPKINI, OPKBEL), the group tables, the element fields (31, 32, temporary 11, integer
// 10, real 6, 8, 10), the system vectors (zero; DofR9 1; DofI18 and DofEqnNo 1), and the sizes the element loops read
// (MXVREL, MXELFR, MXKOEL, MXIWOK, MXRWOK, MXKNEL, NAKBLK, ANZPRZ, ANZPRA).
void buildAssemblyModel(const AssemblyModelSpec& spec, int64_t poolWords = 4'000'000);

// Prescribed unknowns: DofI18 and DofEqnNo 0 at the three unknowns of each node given
// (buildAssemblyModel sets both to 1 everywhere).
void prescribeNodes(const std::vector<int32_t>& nodes);

// Hexahedral block nx x ny x nz, unit spacing; connectivity and coordinates.
AssemblyModelSpec hexBlock(int32_t nx, int32_t ny, int32_t nz);
// One layer of nx x ny eight-node elements (a shell-like mesh of solid elements).
AssemblyModelSpec layerMesh(int32_t nx, int32_t ny, double thickness = 0.1);

// Reference sums: sum over groups and ascending elements of the synthetic matrices, in
// the order a serial loop adds them, at the stored positions (upper triangle).
std::vector<double> serialSyntheticMatrix(const AssemblyModelSpec& spec);
std::vector<double> serialSyntheticResidual(const AssemblyModelSpec& spec);

}  // namespace kovran::test
