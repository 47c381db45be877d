#pragma once
// A bare session for windows that read what the application itself holds (its market status,
// its accounts): an application made over a data folder of its own, with no login and no
// services; the current one until the helper goes.
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Business/Application.h"
#include "Business/LogSession.h"
#include "platform/core/RegistryStore.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/QueuePump.h"
#include "tests/support/FakeConfigHosts.h"

namespace nbtest {

class BareSession {
 public:
  BareSession()
      : app_(std::make_unique<nbbusiness::Application>(nbbusiness::StartupSettings(), PlainAccountHost(), nbtest::QuietConfigScreen(),
                                                       folder_.Path())) {}
  ~BareSession() {
    app_.reset();
    PumpPending();
    nbbusiness::Application::ForgetEndedApplication();
  }
  BareSession(const BareSession&) = delete;
  BareSession& operator=(const BareSession&) = delete;

  nbbusiness::Application& App() { return *app_; }
  // Its debug log's lines so far, each "category text" (what is queued written first).
  std::vector<std::string> DebugLines() {
    app_->GetLogSession().Drain();
    std::ifstream in(folder_.Path() / "DebugLog_DEFAULT.log", std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(all, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const size_t at = line.find("   ");
      if (at != std::string::npos) lines.push_back(line.substr(at + 3));
    }
    return lines;
  }

 private:
  apptest::TempFolder folder_;
  plat::RegistryStore store_{folder_.Path() / "registry"};
  std::unique_ptr<nbbusiness::Application> app_;
};

}  // namespace nbtest
