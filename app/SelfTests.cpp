#include "app/SelfTests.h"

#include <cstdio>

namespace nbapp {

int RunSelfTestEntry(const SelfTestRunners& runners, bool calc) {
  const SelfTestRunner& run = calc ? runners.calc : runners.core;
  if (!run) {
    // No suite is built into this program yet: nothing can fail.
    std::puts("CmdLine: no self-test suites");
    return 0;
  }
  return run() ? 0 : -1;
}

}  // namespace nbapp
