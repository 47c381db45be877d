#include "app/SelfTests.h"

#include <cstdio>

namespace nbapp {

namespace {
SelfTestRunner& Runner(bool calc) {
  static SelfTestRunner core, calcRunner;
  return calc ? calcRunner : core;
}
}  // namespace

void SetSelfTestRunners(SelfTestRunner core, SelfTestRunner calc) {
  Runner(false) = std::move(core);
  Runner(true) = std::move(calc);
}

int RunSelfTestEntry(bool calc) {
  SelfTestRunner& run = Runner(calc);
  if (!run) {
    // No suite is built into this program yet: nothing can fail.
    std::puts("CmdLine: no self-test suites");
    return 0;
  }
  return run() ? 0 : -1;
}

}  // namespace nbapp
