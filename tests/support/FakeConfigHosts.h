/*
 * Four fakes stand in for the screen, message log, accounts and services that a configuration root
 * calls out to. Each override tests its std::function member at call time and forwards the
 * arguments unchanged, so a test can set, swap or clear a handler after the root has been made.
 * FakeSectionHosts owns one of each and Hosts() bundles them for a root. The two Quiet functions
 * at the end give out a process-wide set for tests that install no handlers.
 */
#pragma once
// Neighbours of a configuration's sections for tests, handed to a root when a test makes it:
// each answer goes to the function set for it, and to nothing while it is unset (the accounts:
// the asking root's own account). Each outlives the roots handed it.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "config/ConfigSectionHosts.h"

namespace nbtest {

class FakeConfigScreen final : public nbconfig::ConfigScreen {
 public:
  FakeConfigScreen() = default;
  FakeConfigScreen(const FakeConfigScreen&) = delete;
  FakeConfigScreen& operator=(const FakeConfigScreen&) = delete;

  std::function<void(const std::string& text)> messageBox;
  std::function<void(const std::string& text, int kind)> frameMessage;
  std::function<void(const std::string& symbol)> refreshQuoteWindows;
  std::function<void(uint32_t modifiers)> modifierIndicator;
  std::function<void(bool firstTime)> pageNamesChanged;

  void ShowMessageBox(const std::string& text) override {
    // The test for a set function is needed here and in the other overrides, since calling an
    // empty std::function throws std::bad_function_call.
    if (messageBox) messageBox(text);
  }
  void FrameMessage(const std::string& text, int kind) override {
    if (frameMessage) frameMessage(text, kind);
  }
  void RefreshQuoteWindows(const std::string& symbol) override {
    if (refreshQuoteWindows) refreshQuoteWindows(symbol);
  }
  void ModifierIndicator(uint32_t modifiers) override {
    if (modifierIndicator) modifierIndicator(modifiers);
  }
  void PageNamesChanged(bool firstTime) override {
    if (pageNamesChanged) pageNamesChanged(firstTime);
  }
};

class FakeConfigMessageLog final : public nbconfig::ConfigMessageLog {
 public:
  FakeConfigMessageLog() = default;
  FakeConfigMessageLog(const FakeConfigMessageLog&) = delete;
  FakeConfigMessageLog& operator=(const FakeConfigMessageLog&) = delete;

  std::function<void(const std::string& text, uint32_t lineClass)> postMessageLine;
  std::function<void(const std::string& text, int category, uint32_t colour)> postMessagesText;

  void PostMessageLine(const std::string& text, uint32_t lineClass) override {
    if (postMessageLine) postMessageLine(text, lineClass);
  }
  void PostMessagesText(const std::string& text, int category, uint32_t colour) override {
    if (postMessagesText) postMessagesText(text, category, colour);
  }
};

class FakeConfigAccounts final : public nbconfig::ConfigAccounts {
 public:
  FakeConfigAccounts() = default;
  FakeConfigAccounts(const FakeConfigAccounts&) = delete;
  FakeConfigAccounts& operator=(const FakeConfigAccounts&) = delete;

  std::function<std::vector<nbconfig::ConfigAccount*>()> accounts;
  std::function<void()> accountChange;
  std::function<void(int32_t algorithm)> profitAlgorithm;

  std::vector<nbconfig::ConfigAccount*> Accounts(nbconfig::ConfigAccount* own) override {
    // A set function decides alone: own is not passed to it, and an empty list from it is returned
    // as it is, without falling back to own.
    if (accounts) return accounts();
    // Without an own account the list is empty rather than holding one null pointer, so callers
    // can use the entries of the default answer unchecked.
    if (!own) return {};
    return {own};
  }
  void AccountChange() override {
    if (accountChange) accountChange();
  }
  void ProfitAlgorithm(int32_t algorithm) override {
    if (profitAlgorithm) profitAlgorithm(algorithm);
  }
};

class FakeConfigServices final : public nbconfig::ConfigServices {
 public:
  FakeConfigServices() = default;
  FakeConfigServices(const FakeConfigServices&) = delete;
  FakeConfigServices& operator=(const FakeConfigServices&) = delete;

  std::function<void()> rebuildOrderRouter;
  std::function<void()> rebuildScannerLists;
  std::function<bool(int64_t period, int64_t heartbeat, int64_t beacon)> performancePeriods;

  void RebuildOrderRouter() override {
    if (rebuildOrderRouter) rebuildOrderRouter();
  }
  void RebuildScannerLists() override {
    if (rebuildScannerLists) rebuildScannerLists();
  }
  bool PerformancePeriods(int64_t period, int64_t heartbeat, int64_t beacon) override {
    // Unset answers false, as this is the one call here whose caller gets a bool back.
    return performancePeriods ? performancePeriods(period, heartbeat, beacon) : false;
  }
};

// One fake of each, handed together.
struct FakeSectionHosts {
  FakeConfigScreen screen;
  FakeConfigMessageLog messageLog;
  FakeConfigAccounts accounts;
  FakeConfigServices services;

  // The bundle refers to this struct's members, so the struct must stay alive as long as anything
  // uses the bundle.
  nbconfig::ConfigSectionHosts Hosts() { return {screen, messageLog, accounts, services}; }
};

// The neighbours of roots whose test asks nothing of them: every answer unset.
inline nbconfig::ConfigSectionHosts QuietSectionHosts() {
  // One set shared by all callers, made on the first call and kept until the program exits; a
  // function set on it would stay set for later tests in the same process.
  static FakeSectionHosts hosts;
  return hosts.Hosts();
}

// The screen of an application whose test asks nothing of it.
inline nbconfig::ConfigScreen& QuietConfigScreen() { return QuietSectionHosts().screen; }

}  // namespace nbtest
