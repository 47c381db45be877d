#pragma once
// The whole program's run over the test's store and data folder: Run logs in with the
// arguments given and calls onLoggedIn once the main frame is made.
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/CQuivaraApp.h"
#include "tests/app/AppTestSupport.h"

namespace apptest {

class ProgramLoginFixture : public AppFixture {
 protected:
  int Run(std::vector<std::string> args, std::function<void(nbapp::CQuivaraApp&)> onLoggedIn, bool shown = false) {
    nbapp::CQuivaraApp app(*store_, in_, out_, err_, DataFolder());
    app.showMainFrame = shown;
    app.onLoggedIn = std::move(onLoggedIn);
    return app.Run(args);
  }
  std::istringstream in_;
  std::ostringstream out_, err_;
};

}  // namespace apptest
