#pragma once
// The self-test entry of the command line (-t core suites, -ts calculation suites). The
// program hands its application the suites' runners; each runner answers whether its root
// succeeded.
#include <functional>

namespace nbapp {

using SelfTestRunner = std::function<bool()>;
struct SelfTestRunners {
  SelfTestRunner core;
  SelfTestRunner calc;
};

// The process exit code: 0 when the root succeeded, -1 otherwise.
int RunSelfTestEntry(const SelfTestRunners& runners, bool calc);

}  // namespace nbapp
