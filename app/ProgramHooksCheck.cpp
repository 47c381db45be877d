#include "app/ProgramHooksCheck.h"

#include "Business/Application.h"
#include "Business/complexorders/ComplexOrderLauncher.h"
#include "Business/news/NewsEnvironment.h"
#include "commands/Catalogue.h"
#include "commands/CommandCancel.h"
#include "commands/CommandConfirmable.h"
#include "commands/CommandWMessage.h"
#include "commands/KeyCommands.h"
#include "commands/QVConfigCommands.h"
#include "config/QVConfig.h"
#include "config/QVConfigMMBoxes.h"
#include "config/QVConfigOptionDefaults.h"
#include "ui/alerts/QVAlertsWnd.h"
#include "ui/controls/StockInput.h"
#include "ui/frame/groups/Layout.h"
#include "ui/frame/base/QVBaseWnd.h"
#include "ui/frame/base/QVBaseWnd2.h"
#include "ui/frame/main/QVDkidxWnd.h"
#include "ui/frame/base/QVScreen.h"
#include "ui/frame/main/QVTimeWnd.h"
#include "ui/frame/base/QVWnd.h"
#include "ui/hotbuttons/HotButtonsHooks.h"
#include "ui/news/TickerAlertCache.h"
#include "ui/options/OptionChainWnd.h"
#include "ui/orders/OrderRows.h"
#include "ui/quote/QVQuoteWnd.h"
#include "ui/settings/QVFormWindowsBook.h"
#include "ui/settings/QVOptionsDlg.h"

using nbui::frame::DkidxEnvironment;
using nbui::frame::FocusCommandHooks;
using nbui::frame::KeyPreTranslationEnvironment;
using nbui::frame::LayoutEnvironment;
using nbui::frame::QVScreenImpl;
using nbui::frame::QVWnd;
using nbui::frame::ScreenCheckEnvironment;
using nbui::frame::SettingsWindowEnvironment;
using nbui::frame::TimeWndEnvironment;
using nbui::frame::ToolWindowEnvironment;

using nbconfig::QVConfig;
using nbconfig::QVConfigMMBoxes;
using nbconfig::QVConfigOptionDefaults;
using nbui::quote::QuoteWndHooks;
using nbui::controls::StockInputEnvironment;
using nbcommands::CancelCommandHooks;
using nbcommands::CatalogueHooks;
using nbcommands::CommandsSectionHooks;
using nbcommands::GetKeyCommandHooks;
using nbcommands::KeyCommandHooks;
using nbcommands::OrderEntryWndHooks;
using nbcommands::QVConfigCommands;
using nbcommands::WindowMessageHooks;
using nbbusiness::Application;

using nbui::alerts::AlertsWndHooks;
using nbui::hotbuttons::HotButtonsHooks;
using nbui::news::TickerAlertCacheEnvironment;
using nbui::options::OptionChainHooks;
using nbui::orders::OrderRowHooks;
using nbui::settings::BookWindowHooks;
using nbui::settings::OptionsDialogEnvironment;

using nbnews::NewsEnvironment;

namespace nbapp {

namespace {

enum class When { kAlways, kFrameShown };

struct ProgramSlot {
  const char* name;
  bool (*filled)(Application& app);
  When when = When::kAlways;
};

// A slot of a process-wide bag, reached through the bag's accessor.
template <auto Bag, auto Slot>
bool Filled(Application&) {
  return static_cast<bool>(Bag().*Slot);
}

// A slot of the current configuration's own neighbours; without one there is nothing to fill.
template <auto Slot>
bool ConfigFilled(Application& app) {
  QVConfig* config = app.CurrentConfig();
  return !config || static_cast<bool>(config->NeighbourHooks().*Slot);
}

// Slots the program's set-up fills: the window hooks and the window types it installs, the
// application's, and the main frame's. Slots only tests fill, and those with a default when
// empty, are not here.
const ProgramSlot kSlots[] = {
    {"FocusCommandHooks::newName", Filled<&FocusCommandHooks::Instance, &FocusCommandHooks::newName>},
    {"FocusCommandHooks::make", Filled<&FocusCommandHooks::Instance, &FocusCommandHooks::make>},
    {"FocusCommandHooks::setDescription", Filled<&FocusCommandHooks::Instance, &FocusCommandHooks::setDescription>},
    {"FocusCommandHooks::setActive", Filled<&FocusCommandHooks::Instance, &FocusCommandHooks::setActive>},
    {"FocusCommandHooks::remove", Filled<&FocusCommandHooks::Instance, &FocusCommandHooks::remove>},
    {"TimeWndEnvironment::storedFont", Filled<&TimeWndEnvironment::Instance, &TimeWndEnvironment::storedFont>},
    {"TimeWndEnvironment::paintFrameBackground",
     Filled<&TimeWndEnvironment::Instance, &TimeWndEnvironment::paintFrameBackground>, When::kFrameShown},
    {"QuoteWndHooks::postMessageLine", Filled<&QuoteWndHooks::Instance, &QuoteWndHooks::postMessageLine>},
    {"QuoteWndHooks::addAlert", Filled<&QuoteWndHooks::Instance, &QuoteWndHooks::addAlert>},
    {"OptionsDialogEnvironment::commandMapped",
     Filled<&OptionsDialogEnvironment::Instance, &OptionsDialogEnvironment::commandMapped>},
    {"OptionsDialogEnvironment::mainFrame",
     Filled<&OptionsDialogEnvironment::Instance, &OptionsDialogEnvironment::mainFrame>},
    {"OptionsDialogEnvironment::openAlertPopups",
     Filled<&OptionsDialogEnvironment::Instance, &OptionsDialogEnvironment::openAlertPopups>},
    {"CatalogueHooks::tabAvailable", Filled<&CatalogueHooks::Instance, &CatalogueHooks::tabAvailable>},
    {"CatalogueHooks::postToMainFrame", Filled<&CatalogueHooks::Instance, &CatalogueHooks::postToMainFrame>},
    {"CatalogueHooks::subscriptionCount", Filled<&CatalogueHooks::Instance, &CatalogueHooks::subscriptionCount>},
    {"KeyCommandHooks::currentQuoteSymbol", Filled<&GetKeyCommandHooks, &KeyCommandHooks::currentQuoteSymbol>},
    {"KeyCommandHooks::keyDown", Filled<&GetKeyCommandHooks, &KeyCommandHooks::keyDown>},
    {"KeyCommandHooks::closeoutMode", Filled<&GetKeyCommandHooks, &KeyCommandHooks::closeoutMode>, When::kFrameShown},
    {"WindowMessageHooks::sendToMainFrame",
     Filled<&WindowMessageHooks::Instance, &WindowMessageHooks::sendToMainFrame>},
    {"WindowMessageHooks::sendToCurrentQuoteWindow",
     Filled<&WindowMessageHooks::Instance, &WindowMessageHooks::sendToCurrentQuoteWindow>},
    {"WindowMessageHooks::lastActiveGridWindow",
     Filled<&WindowMessageHooks::Instance, &WindowMessageHooks::lastActiveGridWindow>},
    {"WindowMessageHooks::sendToWindow", Filled<&WindowMessageHooks::Instance, &WindowMessageHooks::sendToWindow>},
    {"CancelCommandHooks::selectedRowSymbols",
     Filled<&CancelCommandHooks::Instance, &CancelCommandHooks::selectedRowSymbols>},
    {"KeyPreTranslationEnvironment::commandFor",
     Filled<&QVWnd::Environment, &KeyPreTranslationEnvironment::commandFor>},
    {"KeyPreTranslationEnvironment::isNullCommand",
     Filled<&QVWnd::Environment, &KeyPreTranslationEnvironment::isNullCommand>},
    {"KeyPreTranslationEnvironment::isRepeatable",
     Filled<&QVWnd::Environment, &KeyPreTranslationEnvironment::isRepeatable>},
    {"KeyPreTranslationEnvironment::execute", Filled<&QVWnd::Environment, &KeyPreTranslationEnvironment::execute>},
    {"KeyPreTranslationEnvironment::bracketText",
     Filled<&QVWnd::Environment, &KeyPreTranslationEnvironment::bracketText>},
    {"KeyPreTranslationEnvironment::escDoesNothing",
     Filled<&QVWnd::Environment, &KeyPreTranslationEnvironment::escDoesNothing>},
    {"KeyPreTranslationEnvironment::toolWindowOf",
     Filled<&QVWnd::Environment, &KeyPreTranslationEnvironment::toolWindowOf>},
    {"KeyPreTranslationEnvironment::ctrlShiftState",
     Filled<&QVWnd::Environment, &KeyPreTranslationEnvironment::ctrlShiftState>, When::kFrameShown},
    {"KeyPreTranslationEnvironment::setCtrlShiftState",
     Filled<&QVWnd::Environment, &KeyPreTranslationEnvironment::setCtrlShiftState>, When::kFrameShown},
    {"StockInputEnvironment::quoteWindowMode",
     Filled<&StockInputEnvironment::Instance, &StockInputEnvironment::quoteWindowMode>},
    {"ComplexOrderHooks::postCheck",
     Filled<&nbcomplexorders::ComplexOrderHooks::Instance, &nbcomplexorders::ComplexOrderHooks::postCheck>},
    {"CommandsSectionHooks::mainFrameWindow", Filled<&QVConfigCommands::Hooks, &CommandsSectionHooks::mainFrameWindow>},
    {"CommandsSectionHooks::openSiteApplications",
     Filled<&QVConfigCommands::Hooks, &CommandsSectionHooks::openSiteApplications>},
    {"OrderEntryWndHooks::ApplyCommandToVisible",
     [](Application&) { return bool(OrderEntryWndHooks::ApplyCommandToVisible()); }},
    {"DkidxEnvironment::makeEntry", Filled<&DkidxEnvironment::Instance, &DkidxEnvironment::makeEntry>},
    {"DkidxEnvironment::focusUpdate", Filled<&DkidxEnvironment::Instance, &DkidxEnvironment::focusUpdate>},
    {"ScreenCheckEnvironment::frame",
     [](Application&) { return QVScreenImpl::Environment().frame != nullptr; }, When::kFrameShown},
    {"ScreenCheckEnvironment::setQuestionShowing",
     Filled<&QVScreenImpl::Environment, &ScreenCheckEnvironment::setQuestionShowing>, When::kFrameShown},
    {"ScreenCheckEnvironment::postToUI",
     Filled<&QVScreenImpl::Environment, &ScreenCheckEnvironment::postToUI>, When::kFrameShown},
    {"ScreenCheckEnvironment::askYesNo",
     Filled<&QVScreenImpl::Environment, &ScreenCheckEnvironment::askYesNo>, When::kFrameShown},
    {"ScreenCheckEnvironment::log",
     Filled<&QVScreenImpl::Environment, &ScreenCheckEnvironment::log>, When::kFrameShown},
    {"AlertsWndHooks::editAlert", Filled<&AlertsWndHooks::Instance, &AlertsWndHooks::editAlert>},
    {"AlertsWndHooks::addAlert", Filled<&AlertsWndHooks::Instance, &AlertsWndHooks::addAlert>},
    {"OptionChainHooks::openMockTrade", Filled<&OptionChainHooks::Instance, &OptionChainHooks::openMockTrade>},
    {"OptionChainHooks::watchlists", Filled<&OptionChainHooks::Instance, &OptionChainHooks::watchlists>},
    {"OptionChainHooks::addToWatchlist", Filled<&OptionChainHooks::Instance, &OptionChainHooks::addToWatchlist>},
    {"LayoutEnvironment::windowsUrl", Filled<&LayoutEnvironment::Instance, &LayoutEnvironment::windowsUrl>},
    {"LayoutEnvironment::scannerAvailable", Filled<&LayoutEnvironment::Instance, &LayoutEnvironment::scannerAvailable>},
    {"HotButtonsHooks::stylePage", Filled<&HotButtonsHooks::Instance, &HotButtonsHooks::stylePage>},
    {"HotButtonsHooks::buttonsPage", Filled<&HotButtonsHooks::Instance, &HotButtonsHooks::buttonsPage>},
    {"TickerAlertCacheEnvironment::service",
     Filled<&TickerAlertCacheEnvironment::Instance, &TickerAlertCacheEnvironment::service>},
    {"TickerAlertCacheEnvironment::start",
     Filled<&TickerAlertCacheEnvironment::Instance, &TickerAlertCacheEnvironment::start>},
    {"TickerAlertCacheEnvironment::entitled",
     Filled<&TickerAlertCacheEnvironment::Instance, &TickerAlertCacheEnvironment::entitled>},
    {"NewsEnvironment::service", Filled<&NewsEnvironment::Get, &NewsEnvironment::service>},
    {"NewsEnvironment::hasNewsRight", Filled<&NewsEnvironment::Get, &NewsEnvironment::hasNewsRight>},
    {"NewsEnvironment::startService", Filled<&NewsEnvironment::Get, &NewsEnvironment::startService>},
    {"NewsEnvironment::openStoryWindow", Filled<&NewsEnvironment::Get, &NewsEnvironment::openStoryWindow>},
    {"NewsEnvironment::findPosition", Filled<&NewsEnvironment::Get, &NewsEnvironment::findPosition>},
    {"OrderRowHooks::openOrderModification", Filled<&OrderRowHooks::Instance, &OrderRowHooks::openOrderModification>},
    {"OrderRowHooks::openOptionModification", Filled<&OrderRowHooks::Instance, &OrderRowHooks::openOptionModification>},
    {"OrderRowHooks::modificationOpen", Filled<&OrderRowHooks::Instance, &OrderRowHooks::modificationOpen>},
    {"OrderRowHooks::askFillShares", Filled<&OrderRowHooks::Instance, &OrderRowHooks::askFillShares>},
    {"BookWindowHooks::deferAll", Filled<&BookWindowHooks::Instance, &BookWindowHooks::deferAll>},
    {"BookWindowHooks::resumeAll", Filled<&BookWindowHooks::Instance, &BookWindowHooks::resumeAll>},
    {"ToolWindowEnvironment::openSettings",
     Filled<&ToolWindowEnvironment::Instance, &ToolWindowEnvironment::openSettings>},
    {"SettingsWindowEnvironment::runDialog",
     Filled<&SettingsWindowEnvironment::Instance, &SettingsWindowEnvironment::runDialog>},
    {"QVConfigMMBoxes::Hooks::layoutQuoteWindows",
     Filled<&QVConfigMMBoxes::NeighbourHooks, &QVConfigMMBoxes::Hooks::layoutQuoteWindows>},
    {"QVConfigMMBoxes::Hooks::integrationMapChanged",
     Filled<&QVConfigMMBoxes::NeighbourHooks, &QVConfigMMBoxes::Hooks::integrationMapChanged>},
    {"QVConfigMMBoxes::Hooks::settingsMigrated",
     Filled<&QVConfigMMBoxes::NeighbourHooks, &QVConfigMMBoxes::Hooks::settingsMigrated>},
    {"QVConfigOptionDefaults::Hooks::reloadOptionQuoteWindows",
     Filled<&QVConfigOptionDefaults::NeighbourHooks, &QVConfigOptionDefaults::Hooks::reloadOptionQuoteWindows>},
    {"QVConfigOptionDefaults::Hooks::reloadComplexOrderWindows",
     Filled<&QVConfigOptionDefaults::NeighbourHooks, &QVConfigOptionDefaults::Hooks::reloadComplexOrderWindows>},
    {"QVConfig::Hooks::cancelNonGtc", ConfigFilled<&QVConfig::Hooks::cancelNonGtc>},
    {"QVConfig::Hooks::updateQuoteData", ConfigFilled<&QVConfig::Hooks::updateQuoteData>},
    {"QVConfig::Hooks::applicationMarketStatus", ConfigFilled<&QVConfig::Hooks::applicationMarketStatus>},
    {"QVConfig::Hooks::vpnSwitch", ConfigFilled<&QVConfig::Hooks::vpnSwitch>},
    {"QVConfig::Hooks::updateMockAccounts", ConfigFilled<&QVConfig::Hooks::updateMockAccounts>},
    {"QVConfig::Hooks::connectionLost", ConfigFilled<&QVConfig::Hooks::connectionLost>},
    {"QVConfig::Hooks::connectionEstablished", ConfigFilled<&QVConfig::Hooks::connectionEstablished>},
    {"QVConfig::Hooks::serverChange", ConfigFilled<&QVConfig::Hooks::serverChange>},
    {"QVConfig::Hooks::marketAlias", ConfigFilled<&QVConfig::Hooks::marketAlias>},
    {"QVConfig::Hooks::quoteGeneralOp", ConfigFilled<&QVConfig::Hooks::quoteGeneralOp>},
    {"QVConfig::Hooks::adminCommands", ConfigFilled<&QVConfig::Hooks::adminCommands>},
    {"QVConfig::Hooks::storeLayout", ConfigFilled<&QVConfig::Hooks::storeLayout>},
    {"QVConfig::Hooks::redrawAccountWindows", ConfigFilled<&QVConfig::Hooks::redrawAccountWindows>, When::kFrameShown},
};

}  // namespace

std::vector<std::string> CheckProgramHooks(Application& app, bool frameShown) {
  std::vector<std::string> missing;
  size_t checked = 0;
  for (const ProgramSlot& slot : kSlots) {
    if (slot.when == When::kFrameShown && !frameShown) continue;
    ++checked;
    if (slot.filled(app)) continue;
    missing.emplace_back(slot.name);
    app.Log("Startup", std::string("Program hook not filled: ") + slot.name);
  }
  app.Log("Startup", "Program hooks checked: " + std::to_string(checked) + ", not filled: " +
                         std::to_string(missing.size()));
  return missing;
}

}  // namespace nbapp
