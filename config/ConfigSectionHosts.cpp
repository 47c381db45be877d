#include "config/ConfigSectionHosts.h"

#include "config/QVConfig.h"

namespace nbconfig {

namespace {

class NoScreen final : public ConfigScreen {
 public:
  void ShowMessageBox(const std::string&) override {}
  void FrameMessage(const std::string&, int) override {}
  void RefreshQuoteWindows(const std::string&) override {}
  void ModifierIndicator(uint32_t) override {}
  void PageNamesChanged(bool) override {}
};

class NoMessageLog final : public ConfigMessageLog {
 public:
  void PostMessageLine(const std::string&, uint32_t) override {}
  void PostMessagesText(const std::string&, int, uint32_t) override {}
};

class NoServices final : public ConfigServices {
 public:
  void RebuildOrderRouter() override {}
  void RebuildScannerLists() override {}
  bool PerformancePeriods(int64_t, int64_t, int64_t) override { return false; }
};

}  // namespace

ConfigScreen& NoConfigScreen() {
  static NoScreen none;
  return none;
}

ConfigMessageLog& NoConfigMessageLog() {
  static NoMessageLog none;
  return none;
}

ConfigServices& NoConfigServices() {
  static NoServices none;
  return none;
}

std::vector<std::string> UnhandedSectionHosts(const QVConfig& config) {
  std::vector<std::string> missing;
  if (!config.HasScreen()) missing.emplace_back("ConfigScreen");
  if (!config.HasMessageLog()) missing.emplace_back("ConfigMessageLog");
  if (!config.HasAccounts()) missing.emplace_back("ConfigAccounts");
  if (!config.HasServices()) missing.emplace_back("ConfigServices");
  return missing;
}

}  // namespace nbconfig
