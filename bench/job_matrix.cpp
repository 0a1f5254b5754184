// A job's system matrix as the own solver factorises it, for bench_solver_bench:
//   bench_job_matrix OUT.mtx K kovran-arguments...
// runs the job in this process (the arguments as after `kovran`, in the job's folder;
// its equation solver "CHOLESKY,1") and writes its K-th factorised matrix (1: the first)
// to OUT.mtx as Matrix Market, coordinate real symmetric, lower triangle, every value
// exact (17 digits); then ends at once with status 0 (the job's result files stay
// unfinished). Status 2: usage, or OUT.mtx could not be written; 3: the job ended
// before its K-th factorisation.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Solver/Zelmar_PKesto/solver_frame.h"
#include "datamanagement/stop_routine.h"
#include "startup/main_program.h"

namespace {

std::string g_out;
long g_want = 1, g_seen = 0;

bool writeMatrix(FILE* f, int32_t n, const int32_t* ia, const int32_t* ja, const double* a) {
  if (std::fprintf(f, "%%%%MatrixMarket matrix coordinate real symmetric\n%d %d %lld\n", n, n,
                   (long long)(ia[n] - 1)) < 0)
    return false;
  for (int32_t i = 0; i < n; ++i)
    for (int32_t k = ia[i]; k < ia[i + 1]; ++k)
      if (std::fprintf(f, "%d %d %.17g\n", ja[k - 1], i + 1, a[k - 1]) < 0) return false;
  return true;
}

void capture(int32_t n, const int32_t* ia, const int32_t* ja, const double* a) {
  if (++g_seen != g_want) return;
  FILE* f = std::fopen(g_out.c_str(), "w");
  bool ok = f != nullptr && writeMatrix(f, n, ia, ja, a);
  if (f != nullptr && std::fclose(f) != 0) ok = false;
  if (!ok) {
    std::fprintf(stderr, "bench_job_matrix: cannot write %s: %s\n", g_out.c_str(), std::strerror(errno));
    std::_Exit(2);
  }
  std::fprintf(stderr, "bench_job_matrix: factorisation %ld, %d equations, %lld entries: %s\n", g_seen,
               n, (long long)(ia[n] - 1), g_out.c_str());
  std::_Exit(0);
}

// The job ended before the factorisation asked for.
void ended(int status) {
  std::fflush(nullptr);
  std::fprintf(stderr, "bench_job_matrix: the job ended (status %d) after %ld factorisations\n", status,
               g_seen);
  std::_Exit(3);
}

}  // namespace

int main(int argc, char** argv) {
  char* end = nullptr;
  if (argc >= 3) g_want = std::strtol(argv[2], &end, 10);
  if (argc < 3 || end == argv[2] || *end != '\0' || g_want < 1) {
    std::fprintf(stderr, "usage: bench_job_matrix OUT.mtx K kovran-arguments...\n");
    return 2;
  }
  g_out = argv[1];
  kovran::setFactorMatrixHook(capture);
  kovran::setStopHook(ended);
  argv[2] = argv[0];
  kovran::mainProgram(argc - 2, argv + 2);
}
