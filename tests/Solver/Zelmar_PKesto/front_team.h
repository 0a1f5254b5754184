// Arrays and slots of the factorisation for one front of order n with npiv pivot columns
// on nt threads, outside a whole factorisation (kernel tests and the front benchmark).
#pragma once

#include <cstdint>
#include <vector>

#include "Solver/Zelmar_PKesto/shared_blocks.h"
#include "Solver/Zelmar_PKesto/shared_top.h"

namespace kovran::lk::test {

struct FrontTeam {
  FactorArrays a;
  FactorShared sh;
  std::vector<double> scratch;
  std::vector<int64_t> tabs;
  std::vector<BlockSlot> slots;

  FrontTeam(int32_t n, int32_t npiv, int32_t nt)
      : scratch((size_t)nt * (n + npiv)), tabs((size_t)nt * n), slots(nt) {
    a.nt = nt;
    a.maxfront = n;
    a.maxnpiv = npiv;
    a.rscratch = scratch.data();
    a.itab = tabs.data();
    sh.slots = slots.data();
  }
  FrontTeam(const FrontTeam&) = delete;
  FrontTeam& operator=(const FrontTeam&) = delete;

  // The working state of thread t0 (0-based): its own table and scratch.
  FactorThread thread(int32_t t0) const {
    FactorThread me;
    me.t0 = t0;
    me.intOff = (int64_t)t0 * a.maxfront + 1;
    me.realOff = (int64_t)t0 * (a.maxfront + a.maxnpiv) + 1;
    return me;
  }
};

}  // namespace kovran::lk::test
