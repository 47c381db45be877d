#pragma once
// A private data folder and registry store per test, the user-interface thread attached,
// and pumping of its queue until a condition holds.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "Business/Application.h"
#include "platform/core/RegistryStore.h"
#include "platform/core/ThreadQueue.h"
#include "platform/core/WindowRegistry.h"
#include "runtime/AppRuntime.h"
#include "tests/support/QueuePump.h"
#include "tests/support/Files.h"

namespace apptest {

using nbtest::PumpPending;
using nbtest::PumpUntil;

inline void AttachMain() {
  static bool attached = (nbrt::AppRuntime::AttachMainThread(), true);
  (void)attached;
}



class TempFolder {
 public:
  // Without its folder the test cannot start: the failure is the fixture's constructor's.
  TempFolder() : path_(nbtest::MakeTempFolder("nbapp-", &error_)) {
    if (path_.empty()) throw std::runtime_error(error_);
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::string error_;
  std::filesystem::path path_;
};

using nbtest::ReadFile;

// Every file under the folder whose bytes contain the text.
inline std::vector<std::string> FilesContaining(const std::filesystem::path& folder, const std::string& text) {
  std::vector<std::string> out;
  std::error_code ec;
  for (auto& e : std::filesystem::recursive_directory_iterator(folder, ec))
    if (e.is_regular_file() && ReadFile(e.path()).find(text) != std::string::npos) out.push_back(e.path().string());
  return out;
}

// A test with its own data folder (NB_DATA_DIR) and registry store. Whatever application it
// made and shut down has gone by the time the base goes: the next test, with an application or
// without, starts as a fresh process would.
class AppFixture : public ::testing::Test {
 protected:
  ~AppFixture() override { EXPECT_TRUE(nbbusiness::Application::ForgetEndedApplication()) << "an application outlived its test"; }
  void SetUp() override {
    AttachMain();
    setenv("NB_DATA_DIR", (folder_.Path() / "data").c_str(), 1);
    std::filesystem::create_directories(folder_.Path() / "data");
    store_ = std::make_unique<plat::RegistryStore>(folder_.Path() / "registry");
  }
  void TearDown() override { PumpPending(); }
  std::filesystem::path DataFolder() const { return folder_.Path() / "data"; }

  TempFolder folder_;
  std::unique_ptr<plat::RegistryStore> store_;
};

}  // namespace apptest
