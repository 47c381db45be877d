#pragma once
// For test programs that show pages in the web engine: the process ends as the workstation's
// does, the engine's views and profiles closed and the static destructors left out. The
// application object lives for the process, so the engine's threads still run at the end;
// destructors running beside them corrupted the heap now and then after a passed run. Call
// once from a namespace-scope initialiser of the program.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "platform/gui/WebView.h"

namespace nbtest {

class WebEngineProcessEnd : public testing::EmptyTestEventListener {
 public:
  // After the results are printed (end events reach the listeners in reverse order).
  void OnTestProgramEnd(const testing::UnitTest& unit) override {
    plat::ShutdownWebEngine();
    std::fflush(nullptr);
    std::_Exit(unit.Passed() ? 0 : 1);
  }
};

inline bool InstallWebEngineProcessEnd() {
  testing::UnitTest::GetInstance()->listeners().Append(new WebEngineProcessEnd);
  return true;
}

}  // namespace nbtest
