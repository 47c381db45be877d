#pragma once
// The neighbours the sections' change handlers reach, one interface for each: the window code
// implements the screen, the application the Messages window's log, the accounts and the
// services. Whoever makes a root hands it all four (ConfigSectionHosts) when it makes it. All
// run on the user-interface thread. Message boxes are shown from the root's queue after the
// handler that asks for one has returned, never as a nested loop inside it.
#include <cstdint>
#include <string>
#include <vector>

namespace nbconfig {

class ConfigAccount;

// The screen: the program's message box, the main frame, the quote and hot buttons windows.
class ConfigScreen {
 public:
  // The program's modal message box.
  virtual void ShowMessageBox(const std::string& text) = 0;
  // The main frame's message line and history (message kind 30).
  virtual void FrameMessage(const std::string& text, int kind) = 0;
  // Group symbols of the live quote windows, and the level 1 change posted to those showing
  // the symbol (the posting runs on each window's own thread).
  virtual void RefreshQuoteWindows(const std::string& symbol) = 0;
  // The main frame's modifier indicators.
  virtual void ModifierIndicator(uint32_t modifiers) = 0;
  // The open hot buttons windows refresh their page names (first time or update).
  virtual void PageNamesChanged(bool firstTime) = 0;

 protected:
  ~ConfigScreen() = default;
};

// The Messages window's cache.
class ConfigMessageLog {
 public:
  // A plain line (class 0x100000F).
  virtual void PostMessageLine(const std::string& text, uint32_t lineClass) = 0;
  // A text with its category and colour value.
  virtual void PostMessagesText(const std::string& text, int category, uint32_t colour) = 0;

 protected:
  ~ConfigMessageLog() = default;
};

// The application's accounts.
class ConfigAccounts {
 public:
  // Every account the asking root's settings reach; `own` is that root's own account (null:
  // none).
  virtual std::vector<ConfigAccount*> Accounts(ConfigAccount* own) = 0;
  // Every account copies the profit and loss rates and recomputes ("OnAccountChange").
  virtual void AccountChange() = 0;
  // Every account recomputes its profit and loss with the algorithm of "PLAlg".
  virtual void ProfitAlgorithm(int32_t algorithm) = 0;

 protected:
  ~ConfigAccounts() = default;
};

// The services the settings rebuild or retune.
class ConfigServices {
 public:
  // The order router rebuilt from the route definitions and options.
  virtual void RebuildOrderRouter() = 0;
  // The market scanner's symbol lists rebuilt from the rights settings.
  virtual void RebuildScannerLists() = 0;
  // The performance statistics periods in 100-ns ticks; false when there is no such object.
  virtual bool PerformancePeriods(int64_t period, int64_t heartbeat, int64_t beacon) = 0;

 protected:
  ~ConfigServices() = default;
};

// The four neighbours of a root, handed when it is made; each outlives the roots handed it.
struct ConfigSectionHosts {
  ConfigScreen& screen;
  ConfigMessageLog& messageLog;
  ConfigAccounts& accounts;
  ConfigServices& services;
};

}  // namespace nbconfig
