#pragma once
// Neighbours of a configuration's sections for tests: each answer goes to the function set for
// it, and to nothing while it is unset (the accounts: the root's own account). Each is handed
// to its root from its making to its end; the one handed before comes back after.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "config/ConfigSectionHosts.h"
#include "config/QVConfig.h"

namespace nbtest {

class FakeConfigScreen final : public nbconfig::ConfigScreen {
 public:
  explicit FakeConfigScreen(nbconfig::QVConfig& root) : root_(root), before_(root.SetScreen(this)) {}
  ~FakeConfigScreen() { root_.SetScreen(before_); }
  FakeConfigScreen(const FakeConfigScreen&) = delete;
  FakeConfigScreen& operator=(const FakeConfigScreen&) = delete;

  std::function<void(const std::string& text)> messageBox;
  std::function<void(const std::string& text, int kind)> frameMessage;
  std::function<void(const std::string& symbol)> refreshQuoteWindows;
  std::function<void(uint32_t modifiers)> modifierIndicator;
  std::function<void(bool firstTime)> pageNamesChanged;

  void ShowMessageBox(const std::string& text) override {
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

 private:
  nbconfig::QVConfig& root_;
  nbconfig::ConfigScreen* before_;
};

class FakeConfigMessageLog final : public nbconfig::ConfigMessageLog {
 public:
  explicit FakeConfigMessageLog(nbconfig::QVConfig& root) : root_(root), before_(root.SetMessageLog(this)) {}
  ~FakeConfigMessageLog() { root_.SetMessageLog(before_); }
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

 private:
  nbconfig::QVConfig& root_;
  nbconfig::ConfigMessageLog* before_;
};

class FakeConfigAccounts final : public nbconfig::ConfigAccounts {
 public:
  explicit FakeConfigAccounts(nbconfig::QVConfig& root) : root_(root), before_(root.SetAccounts(this)) {}
  ~FakeConfigAccounts() { root_.SetAccounts(before_); }
  FakeConfigAccounts(const FakeConfigAccounts&) = delete;
  FakeConfigAccounts& operator=(const FakeConfigAccounts&) = delete;

  std::function<std::vector<nbconfig::ConfigAccount*>()> accounts;
  std::function<void()> accountChange;
  std::function<void(int32_t algorithm)> profitAlgorithm;

  std::vector<nbconfig::ConfigAccount*> Accounts() override {
    if (accounts) return accounts();
    return {root_.Account()};
  }
  void AccountChange() override {
    if (accountChange) accountChange();
  }
  void ProfitAlgorithm(int32_t algorithm) override {
    if (profitAlgorithm) profitAlgorithm(algorithm);
  }

 private:
  nbconfig::QVConfig& root_;
  nbconfig::ConfigAccounts* before_;
};

class FakeConfigServices final : public nbconfig::ConfigServices {
 public:
  explicit FakeConfigServices(nbconfig::QVConfig& root) : root_(root), before_(root.SetServices(this)) {}
  ~FakeConfigServices() { root_.SetServices(before_); }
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
    return performancePeriods ? performancePeriods(period, heartbeat, beacon) : false;
  }

 private:
  nbconfig::QVConfig& root_;
  nbconfig::ConfigServices* before_;
};

}  // namespace nbtest
