// Constraint rebuild of a coupling iteration (NEUTRA), the contact topology after input
// (NUKGE2) and the transformation of the system matrix to nodal frames (AUFTRA) on cubes
// of eight-node hexahedra, three unknowns per node, one deformable body. Per cube:
//   NUKGE2 once after input without contact (MOOKO 0: nodal shares and contact nodes), the
//   best of three further calls, and the best of three with contact (MOOKO 1: also the
//   outer faces and the surface areas);
//   NEUTRA per coupling iteration (ITEIK 2), minimum and median of CALLS calls, without and
//   with the turns of DofR67 (REITYP 1), and with every node that is not held on one tool
//   patch (MOOKO 1: the contact conditions, distances by a flat projection);
//   AUFTRA per assembly with the frames of the boundary nodes and with a frame at every
//   node (minimum and median of CALLS calls, ANZPRZ = THREADS).
// The job: bottom face held, top face pulled along the local x axis of an input
// transformation (30 degrees about z), the face x = 0 on rollers along the local z axis
// of a second one (45 degrees about y); prescribed increments at the top face.
//   bench_constraint_rebuild [threads=1] [calls=9] [edge ...]   (default edges 34 43 54 69:
//   128,625 to 1,029,000 unknowns)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include "Dafeld/data_fields.h"
#include "Driver/assembly/matrix_frames.h"
#include "Driver/constraints/constraint_rebuild.h"
#include "Driver/constraints/contact_topology.h"
#include "Driver/contact/tool_projection.h"
#include "SystemArrays/solver_arrays.h"
#include "datamanagement/named_arrays.h"
#include "startup/array_blocks.h"
#include "startup/variable_blocks.h"
#include "support/element_families.h"

using namespace kovran;

namespace {

constexpr arrays::IntArray TOPOLO{arrays::arrayAt("SETINFO:TOPOLO")};
constexpr arrays::TextArray SETNAM{arrays::arrayAt("SETINFO:SETNAM")};

double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

struct Times {
  double min, median;
};

template <class Before, class F>
Times repeat(int calls, Before before, F f) {
  std::vector<double> t;
  for (int i = 0; i < calls; ++i) {
    before();
    const double t0 = now();
    f();
    t.push_back(now() - t0);
  }
  std::sort(t.begin(), t.end());
  return {t.front(), t[t.size() / 2]};
}

template <class F>
double once(F f) {
  const double t0 = now();
  f();
  return now() - t0;
}

// The model of buildAssemblyModel plus the deformable body (set 1), the element types and
// values NUKGE2 reads.
void buildCube(int32_t n, int32_t threads) {
  auto spec = test::hexBlock(n, n, n);
  spec.threads = threads;
  const int64_t nodes = int64_t(n + 1) * (n + 1) * (n + 1), nel = int64_t(n) * n * n;
  test::buildAssemblyModel(spec, 200 * nodes + 12 * nel + 2'000'000);
  vars::intVar("SETINFO:NAKSET").set(1);
  TOPOLO(1, 1) = 1, TOPOLO(1, 2) = int32_t(nodes), TOPOLO(1, 3) = 1, TOPOLO(1, 4) = int32_t(nel);
  SETNAM.set(1, "BLOCK");
  IDAFL(0, ifld::ElemTypeCode, int32_t(nel), 1);
  auto ty = intField(ifld::ElemTypeCode).span();
  std::fill(ty.begin(), ty.end(), vars::intVar("IHEXA1").get());
  auto r8 = realField(rfld::ElemR8).span();
  for (size_t e = 0; e < r8.size(); ++e) r8[e] = 1.0 + 1e-6 * double(e % 1000);
  vars::intVar("NAOKN").set(0);
  vars::intVar("FLA2D").set(1);
}

// Constraints of the job and the fields NEUTRA reads; EVERY: a frame at every node.
void constrain(int32_t n, bool every) {
  const int32_t nakkn = vars::intVar("NAKKN").get(), nsysfr = vars::intVar("NSYSFR").get();
  const double c30 = std::cos(std::numbers::pi / 6), s30 = std::sin(std::numbers::pi / 6), c45 = std::sqrt(0.5);
  const double rot[2][9] = {{c30, s30, 0.0, -s30, c30, 0.0, 0.0, 0.0, 1.0},
                            {c45, 0.0, -c45, 0.0, 1.0, 0.0, c45, 0.0, c45}};
  RDAFL(1, rfld::FieldR49, 2, 9);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 9; ++c) realField(rfld::FieldR49)(r + 1, c + 1) = rot[r][c];
  IDAFL(1, ifld::NodeI49, nakkn, 1);
  TDAFL(1, tfld::DofD13, nsysfr, 1);
  RDAFL(1, rfld::DofR67, nsysfr, 1);
  int32_t* tr = intField(ifld::NodeI49).span().data();
  int32_t* bc = intField(ifld::DofI18).span().data();
  int32_t* eq = intField(ifld::DofEqnNo).span().data();
  double* d13 = tempRealField(tfld::DofD13).span().data();
  double* r67 = realField(rfld::DofR67).span().data();
  for (int32_t k = 0; k < nsysfr; ++k) bc[k] = 1, eq[k] = 7, r67[k] = 1e-3 * (k % 17);
  for (int32_t kz = 0; kz <= n; ++kz)
    for (int32_t ky = 0; ky <= n; ++ky)
      for (int32_t kx = 0; kx <= n; ++kx) {
        const int32_t i = kx + (n + 1) * (ky + (n + 1) * kz), s = 3 * i;
        if (kz == 0) {
          bc[s] = bc[s + 1] = bc[s + 2] = 0;
        } else if (kz == n) {
          tr[i] = 1, bc[s] = 0, d13[s] = 0.02;
        } else if (kx == 0) {
          tr[i] = 2, bc[s + 2] = 0;
        }
        if (every && tr[i] == 0) tr[i] = 1 + i % 2;
      }
}

// One tool patch above the cube (z = N + 0.5, facing +z) touched by every node that keeps
// a free translation; the distances of the flat planes.
void toolContact(int32_t n) {
  const int32_t nakkn = vars::intVar("NAKKN").get(), nsysfr = vars::intVar("NSYSFR").get();
  vars::intVar("NAPAT").set(1);
  RDAFL(1, rfld::FieldR62, 4, 4);
  const double planes[4][4] = {{0, 0, 1, n + 0.5}, {0, -1, 0, 0}, {1, 0, 0, 1}, {-1, 0, 0, 0}};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) realField(rfld::FieldR62)(r + 1, c + 1) = planes[r][c];
  IDAFL(1, ifld::NodeContactFaces, nakkn, 2);
  for (int32_t f : {rfld::DofIncrDisp, rfld::DofR36}) RDAFL(1, f, nsysfr, 1);
  const int32_t* bc = intField(ifld::DofI18).span().data();
  int32_t* faces = intField(ifld::NodeContactFaces).span().data();
  for (int32_t i = 0; i < nakkn; ++i) faces[i] = bc[3 * i] + bc[3 * i + 1] + bc[3 * i + 2] > 0 ? 1 : 0;
  setToolProjectionSource([](const double* x, int32_t ldc, const int32_t* start, const double* incr,
                             const double* r36, const double* pl, int32_t ldp, const int32_t* f, int32_t ldf,
                             double* gap1, int32_t nodes, bool& any, double* gap2, bool second, double*, int32_t,
                             bool) {
    any = false;
    for (int32_t w = 0; w < nodes; ++w)
      for (int pass = 0; pass < (second ? 2 : 1); ++pass) {
        const int32_t p = f[pass * ldf + w];
        if (p == 0) continue;
        double g = -pl[3 * ldp + p - 1];
        for (int c = 0; c < 3; ++c) g += pl[c * ldp + p - 1] * (x[c * ldc + w] + r36[start[w] + c] + incr[start[w] + c]);
        (pass == 0 ? gap1 : gap2)[w] = g;
        any = any || pass == 0;
      }
  });
}

void fillMatrix() {
  auto k = smemReals(smem::SYSMKB);
  for (size_t p = 0; p < k.size(); ++p) k[p] = 1.0 + 1e-3 * double(p % 101);
}

}  // namespace

int main(int argc, char** argv) {
  const int32_t threads = argc > 1 ? std::atoi(argv[1]) : 1, calls = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;
  std::vector<int32_t> edges;
  for (int a = 3; a < argc; ++a) edges.push_back(std::atoi(argv[a]));
  if (edges.empty()) edges = {34, 43, 54, 69};
  std::printf("AUFTRA threads %d, %d calls per minimum/median (ms; ns per node in brackets)\n", threads, calls);
  std::printf("| edge | nodes | unknowns | NUKGE2 after input | NUKGE2 min | NUKGE2 with contact min | NEUTRA min |"
              " NEUTRA median | NEUTRA with DofR67 turns min | NEUTRA with tool contact min | AUFTRA boundary frames min |"
              " AUFTRA every node min |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|\n");
  for (int32_t n : edges) {
    buildCube(n, threads);
    const int32_t nakkn = vars::intVar("NAKKN").get();
    const double perNode = 1e9 / nakkn;
    auto cell = [&](double s) {
      static char b[64];
      std::snprintf(b, sizeof b, "%.2f (%.0f)", 1e3 * s, s * perNode);
      return std::string(b);
    };

    // After input (the first call), then the best of three further calls on the same
    // mesh, without and with contact.
    vars::intVar("MOOKO").set(0);
    const double tTopo = once([] { NUKGE2(); });
    const Times tTopoAgain = repeat(3, [] {}, [] { NUKGE2(); });
    const int32_t naokn = vars::intVar("NAOKN").get();
    vars::intVar("MOOKO").set(1);
    vars::intVar("MKDEF").set(0);
    const Times tTopoContact = repeat(3, [] {}, [] { NUKGE2(); });
    const int32_t nafla = vars::intVar("NAFLA").get();
    vars::intVar("MOOKO").set(0);

    // Coupling iterations.
    constrain(n, false);
    vars::intVar("ITEIK").set(2);
    auto flag = [] { vars::logVar("LBGFLG").set(true); };
    NEUTRA();  // defines NodeFrames and NodeI50
    const Times tNeutra = repeat(calls, flag, [] { NEUTRA(); });
    vars::intVar("REITYP").set(1);
    const Times tTurns = repeat(calls, flag, [] { NEUTRA(); });
    vars::intVar("REITYP").set(0);
    toolContact(n);
    vars::intVar("MOOKO").set(1);
    const Times tContact = repeat(calls, flag, [] { NEUTRA(); });
    vars::intVar("MOOKO").set(0);
    NEUTRA();

    // Assemblies with frames.
    fillMatrix();
    const Times tFrames = repeat(calls, [] {}, [] { AUFTRA(); });
    constrain(n, true);
    NEUTRA();
    fillMatrix();
    const Times tEvery = repeat(calls, [] {}, [] { AUFTRA(); });

    std::printf("| %d | %d | %d | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n", n, nakkn, vars::intVar("NSYSFR").get(),
                cell(tTopo).c_str(), cell(tTopoAgain.min).c_str(), cell(tTopoContact.min).c_str(), cell(tNeutra.min).c_str(),
                cell(tNeutra.median).c_str(), cell(tTurns.min).c_str(), cell(tContact.min).c_str(), cell(tFrames.min).c_str(),
                cell(tEvery.min).c_str());
    std::fprintf(stderr, "edge %d: NAOKN %d, NAFLA %d, matrix entries %zu, AUFTRA medians %.2f / %.2f ms\n", n,
                 naokn, nafla, smemReals(smem::SYSMKB).size(), 1e3 * tFrames.median, 1e3 * tEvery.median);
    std::fflush(stdout);
  }
  return 0;
}
