#pragma once
// For test programs that show pages in the web engine: the process ends as the workstation's
// does, the engine's views and profiles closed and the static destructors left out. The
// application object lives for the process, so the engine's threads still run at the end;
// destructors running beside them corrupted the heap now and then after a passed run. Call
// once from a namespace-scope initialiser of the program. Under AddressSanitizer the leak check
// runs first, as in the workstation.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "platform/gui/WebView.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace nbtest {

class WebEngineProcessEnd : public testing::EmptyTestEventListener {
 public:
  // After the results are printed (end events reach the listeners in reverse order).
  void OnTestProgramEnd(const testing::UnitTest& unit) override {
    plat::ShutdownWebEngine();
    std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
    __lsan_do_leak_check();  // _Exit skips the leak check a normal exit runs; a leak ends the run here
#endif
    std::_Exit(unit.Passed() ? 0 : 1);
  }
};

inline bool InstallWebEngineProcessEnd() {
  testing::UnitTest::GetInstance()->listeners().Append(new WebEngineProcessEnd);
  return true;
}

}  // namespace nbtest
