#pragma once
// A test that needs something of the machine (Xvfb, a display, a font, a zone file, a
// second user) and finds it missing: skipped on a developer's machine, failed under CI
// (NB_CI set and not "0"), where a missing facility must not pass as a test that ran.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace nbtest {

inline bool UnderCi() {
  const char* v = std::getenv("NB_CI");
  return v != nullptr && *v != '\0' && std::strcmp(v, "0") != 0;
}

}  // namespace nbtest

// NB_NEED(condition, what): returns from the calling test (or SetUp) when the condition
// does not hold, skipping it, or under CI failing it; `what` may be streamed into.
#define NB_NEED(condition, what)                         \
  if (condition) {                                       \
  } else if (::nbtest::UnderCi())                        \
    GTEST_FAIL() << "missing under CI: " << what;        \
  else                                                   \
    GTEST_SKIP() << what
