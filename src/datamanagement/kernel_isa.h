// Instruction set of the vectorised kernels (the solver's dense updates, the element
// kernels' lane groups): chosen once at start, the widest the processor has, or the one the
// environment variable KOVRAN_SOLVER_ISA names ("avx512", "avx2", "baseline") if the
// processor has it (the AVX2 and AVX-512 sets also need the FMA unit). Every set performs
// the same operations on every value, the solver's fused multiply-adds included (the
// baseline computes them with std::fma), so all give the same bits; tests switch between
// them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kovran {

enum class KernelIsa : int32_t { Baseline = 0, Avx2 = 1, Avx512 = 2 };
bool kernelIsaSupported(KernelIsa isa);
// The set a name of KOVRAN_SOLVER_ISA stands for ("avx512", "avx2", "baseline").
std::optional<KernelIsa> kernelIsaNamed(std::string_view name);

namespace detail {
extern KernelIsa g_kernelIsa;
}
inline KernelIsa kernelIsa() { return detail::g_kernelIsa; }

// Switches to ISA (not while kernels run); false, and nothing changed, when the processor
// lacks it.
bool setKernelIsa(KernelIsa isa);

// Vector units of 128 bits (AMD family 15h and Zen 1): a 256-bit operation runs as two
// halves there and a 256-bit broadcast from memory costs more than two 128-bit ones; with
// this set the AVX2 set of the solver's register tiles takes 2-lane vectors. Off unless the
// environment variable KOVRAN_SOLVER_UNITS is "128". The same operations on every value
// either way; tests switch it (not while kernels run).
namespace detail {
extern bool g_narrowUnits;
}
inline bool kernelNarrowUnits() { return detail::g_narrowUnits; }
void setKernelNarrowUnits(bool narrow);

// Element kernels compiled for the baseline and for AVX2 (x86-64 GCC): a routine's body
// inlined into a KOVRAN_TARGET_AVX2 variant beside the plain one, the variant chosen on
// every call by the kernel set. The same operations in each lane, so the same bits.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define KOVRAN_TARGET_AVX2 __attribute__((target("avx2")))
inline bool avx2Kernels() { return kernelIsa() != KernelIsa::Baseline; }
#else
#define KOVRAN_TARGET_AVX2
inline bool avx2Kernels() { return false; }
#endif

}  // namespace kovran
