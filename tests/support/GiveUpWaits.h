#pragma once
// Waits the test's own state has made hopeless end at once. A fixture that knows what makes
// every later wait of its test useless (a library refused, a process that ended) names it
// while it lives; each pump of the thread (rt_test::PumpUntil, nbtest::PumpUntil) then fails
// at once with that reason instead of waiting out its bound. The condition waited for is
// looked at first: a wait for the refusal itself still ends well.
#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace nbtest {

class GiveUpWaitsWhen {
 public:
  // why: the reason to stop waiting, or empty while there is none. Called on this thread.
  explicit GiveUpWaitsWhen(std::function<std::string()> why) : why_(std::move(why)) { Checks().push_back(this); }
  ~GiveUpWaitsWhen() {
    auto& checks = Checks();
    checks.erase(std::remove(checks.begin(), checks.end(), this), checks.end());
  }
  GiveUpWaitsWhen(const GiveUpWaitsWhen&) = delete;
  GiveUpWaitsWhen& operator=(const GiveUpWaitsWhen&) = delete;

  // The first reason of this thread's checks to stop waiting, or empty.
  static std::string Reason() {
    for (const GiveUpWaitsWhen* check : std::vector<GiveUpWaitsWhen*>(Checks()))
      if (std::string why = check->why_(); !why.empty()) return why;
    return {};
  }

 private:
  static std::vector<GiveUpWaitsWhen*>& Checks() {
    thread_local std::vector<GiveUpWaitsWhen*> checks;
    return checks;
  }
  std::function<std::string()> why_;
};

}  // namespace nbtest
