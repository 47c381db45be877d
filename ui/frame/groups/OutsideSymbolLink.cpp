#include "ui/frame/groups/OutsideSymbolLink.h"

#include "config/QVConfigLinking.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSections.h"
#include "config/QVConfigSettings.h"
#include "ui/frame/groups/ExternalWindowTable.h"

namespace nbui::frame {

using nbconfig::LinkTranslationRules;
using nbconfig::LinkingOf;
using nbconfig::QVConfig;
using nbconfig::RightsOf;
using nbconfig::SettingsOf;
OutsideSymbolLink::OutsideSymbolLink(QVConfig* config, GroupManager& groups) : groups_(groups), config_(config) {}

void OutsideSymbolLink::UpdateOutsideLink() {
  if (!config_ || !LinkingOf(config_) || !RightsOf(config_)->UserRightsGeneralLink.value ||
      !LinkingOf(config_)->General_Enable.value) {
    member_.reset();
    return;
  }
  if (!member_)
    member_ = std::make_shared<FunctionalGroupMember>([this](const std::string& symbol) { OnLinkedSymbol(symbol); });
  member_->delayMs = static_cast<int64_t>(RightsOf(config_)->TradeDeskDelay.value);
  member_->SetGroup(groups_.GetGroup(static_cast<int>(LinkingOf(config_)->General_Group.value)));
}

void OutsideSymbolLink::OnLinkedSymbol(const std::string& symbol) {
  const auto rules = LinkTranslationRules::Parse(config_ ? SettingsOf(config_)->LinkXlateRuleA.value : std::string());
  auto& table = ExternalWindowTable::Instance();
  for (int i = 0; i < table.Count(); ++i) TypeSymbolIntoWindow(symbol, table.At(i), rules);
}

bool OutsideSymbolLink::TypeSymbolIntoWindow(const std::string& symbol, const plat::OutsideWindow& window,
                                             const LinkTranslationRules& rules) {
  // The layer checks the window's whole identity before it types (a reused id gets nothing).
  return plat::InterProcessWindows::Current().TypeText(window, rules.Translate(symbol));
}

}  // namespace nbui::frame
