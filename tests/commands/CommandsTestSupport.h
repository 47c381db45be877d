/*
 * Gives each test a fresh configuration whose outgoing updates land in `link` and whose hot-key
 * requests land in `calls` and `hotKeys`, so a test acts on `section` and then reads those lists.
 * The hooks sit behind a static accessor and their lambdas capture the fixture, so they must not
 * outlive it.
 */
#pragma once
// A logged-in trader's configuration with its commands section, a recording server link and
// recording hot-key hooks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/KeyCommands.h"
#include "commands/CommandLOEMappable.h"
#include "commands/CommandMisc.h"
#include "commands/CommandNamed.h"
#include "commands/CommandNull.h"
#include "commands/CommandWMessage.h"
#include "commands/QVConfigCommands.h"
#include "config/QVConfig.h"
#include "tests/support/RecordingConfigLink.h"
#include "tests/support/FakeCommandGroupHost.h"
#include "tests/support/FakeConfigHosts.h"

namespace cmdtest {

using nbtest::RecordingLink;

struct HotKeyCall {
  void* window;
  unsigned virtualKey;
  int alt, ctrl, shift;
  unsigned command;
};

struct Trader : ::testing::Test {
  Trader() {
    nbcommands::RegisterCommandsLibrary();
    auto& hooks = nbcommands::QVConfigCommands::Hooks();
    hooks.removeHotKey = [this] { calls.push_back("remove"); };
    hooks.setHotKey = [this](void* w, unsigned vk, int alt, int ctrl, int shift, unsigned id) {
      calls.push_back("set");
      hotKeys.push_back({w, vk, alt, ctrl, shift, id});
    };
    hooks.mainFrameWindow = [this] { return mainFrame; };
    config = std::make_unique<nbconfig::QVConfig>("trader", true, nbtest::QuietSectionHosts());
    config->SetServiceLink(&link);
    section = dynamic_cast<nbcommands::QVConfigCommands*>(config->Commands());
  }
  ~Trader() override {
    // The configuration goes first, while the link and the hooks still exist; the hooks are then
    // emptied because they hold `this`.
    config.reset();
    nbcommands::QVConfigCommands::Hooks() = {};
  }

  static std::shared_ptr<nbcommands::Command> Custom(const std::string& name) { return nbcommands::MakeCommand<nbcommands::CommandCustom>(name); }

  nbtest::TestCommandManager commands_;
  RecordingLink link;
  std::vector<std::string> calls;
  std::vector<HotKeyCall> hotKeys;
  // Just a recognizable non-null value to hand back; nothing here dereferences it.
  void* mainFrame = reinterpret_cast<void*>(0x1234);
  std::unique_ptr<nbconfig::QVConfig> config;
  // Borrowed from `config`, so it dangles once that is reset.
  nbcommands::QVConfigCommands* section = nullptr;
};

}  // namespace cmdtest
