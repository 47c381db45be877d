#pragma once
// The self-test entry of the command line (-t core suites, -ts calculation suites). The
// suites register their runners; each runner answers whether its root succeeded.
#include <functional>

namespace nbapp {

using SelfTestRunner = std::function<bool()>;

void SetSelfTestRunners(SelfTestRunner core, SelfTestRunner calc);
// The process exit code: 0 when the root succeeded, -1 otherwise.
int RunSelfTestEntry(bool calc);

}  // namespace nbapp
