#pragma once
// The neighbours the sections' change handlers reach: the window code, the application and
// the services install these on each root; a hook left empty is skipped. All run on the
// user-interface thread. Message boxes are shown from the root's queue after the handler
// that asks for one has returned, never as a nested loop inside it.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class ConfigAccount;

struct ConfigSectionHooks {
  // The program's modal message box.
  std::function<void(const std::string& text)> messageBox;
  // The main frame's message line and history (message kind 30).
  std::function<void(const std::string& text, int kind)> frameMessage;
  // A plain line for the Messages window (class 0x100000F).
  std::function<void(const std::string& text, uint32_t lineClass)> postMessageLine;
  // A text for the Messages window's cache, with its category and colour value.
  std::function<void(const std::string& text, int category, uint32_t colour)> postMessagesText;
  // Every account of the application.
  std::function<std::vector<ConfigAccount*>()> accounts;
  // Every account copies the profit and loss rates and recomputes ("OnAccountChange").
  std::function<void()> accountChange;
  // Every account recomputes its profit and loss with the algorithm of "PLAlg".
  std::function<void(int32_t algorithm)> profitAlgorithm;
  // Group symbols of the live quote windows, and the level 1 change posted to those showing
  // the symbol (the posting runs on each window's own thread).
  std::function<void(const std::string& symbol)> refreshQuoteWindows;
  // The main frame's modifier indicators.
  std::function<void(uint32_t modifiers)> modifierIndicator;
  // The order router rebuilt from the route definitions and options.
  std::function<void()> rebuildOrderRouter;
  // The market scanner's symbol lists rebuilt from the rights settings.
  std::function<void()> rebuildScannerLists;
  // The performance statistics periods in 100-ns ticks; false when there is no such object.
  std::function<bool(int64_t period, int64_t heartbeat, int64_t beacon)> performancePeriods;
  // The open hot buttons windows refresh their page names (first time or update).
  std::function<void(bool firstTime)> pageNamesChanged;
};
