// Test support: a peer library (a reference implementation linked only into a test) that
// the build did not find. The test is skipped, but under CI=true it fails: a CI machine
// must have every peer library.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

namespace kovran::test {
inline bool onCi() {
  const char* ci = std::getenv("CI");
  return ci && std::string_view(ci) == "true";
}
}  // namespace kovran::test

#define KOVRAN_PEER_MISSING(name)                                 \
  do {                                                            \
    if (::kovran::test::onCi()) FAIL() << name << " not found (CI=true)"; \
    GTEST_SKIP() << name << " not found";                         \
  } while (0)
