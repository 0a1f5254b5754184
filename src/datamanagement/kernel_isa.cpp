// Instruction set of the vectorised kernels.
#include "datamanagement/kernel_isa.h"

#include <cstdlib>
#include <string>

namespace kovran {

namespace {

bool supported(KernelIsa isa) {
  switch (isa) {
    case KernelIsa::Baseline: return true;
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
    case KernelIsa::Avx2: return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    case KernelIsa::Avx512:
      return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("fma");
#endif
    default: return false;
  }
}

KernelIsa startIsa() {
  KernelIsa isa = KernelIsa::Baseline;
  for (KernelIsa k : {KernelIsa::Avx2, KernelIsa::Avx512})
    if (supported(k)) isa = k;
  if (const char* e = std::getenv("KOVRAN_SOLVER_ISA"))
    if (const std::optional<KernelIsa> want = kernelIsaNamed(e); want && supported(*want)) isa = *want;
  return isa;
}

bool startNarrowUnits() {
  const char* e = std::getenv("KOVRAN_SOLVER_UNITS");
  return e != nullptr && std::string(e) == "128";
}

}  // namespace

namespace detail {
KernelIsa g_kernelIsa = startIsa();
bool g_narrowUnits = startNarrowUnits();
}

bool kernelIsaSupported(KernelIsa isa) { return supported(isa); }

std::optional<KernelIsa> kernelIsaNamed(std::string_view name) {
  if (name == "avx512") return KernelIsa::Avx512;
  if (name == "avx2") return KernelIsa::Avx2;
  if (name == "baseline") return KernelIsa::Baseline;
  return std::nullopt;
}

void setKernelNarrowUnits(bool narrow) { detail::g_narrowUnits = narrow; }

bool setKernelIsa(KernelIsa isa) {
  if (!supported(isa)) return false;
  detail::g_kernelIsa = isa;
  return true;
}

}  // namespace kovran
