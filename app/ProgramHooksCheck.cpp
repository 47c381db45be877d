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
#include "ui/frame/Layout.h"
#include "ui/frame/QVBaseWnd.h"
#include "ui/frame/QVBaseWnd2.h"
#include "ui/frame/QVDkidxWnd.h"
#include "ui/frame/QVScreen.h"
#include "ui/frame/QVTimeWnd.h"
#include "ui/frame/QVWnd.h"
#include "ui/hotbuttons/HotButtonsHooks.h"
#include "ui/news/TickerAlertCache.h"
#include "ui/options/OptionChainWnd.h"
#include "ui/orders/OrderRows.h"
#include "ui/quote/QVQuoteWnd.h"
#include "ui/settings/QVFormWindowsBook.h"
#include "ui/settings/QVOptionsDlg.h"

namespace {

enum class When { kAlways, kFrameShown };

struct ProgramSlot {
  const char* name;
  bool (*filled)(Application& app);
  When when = When::kAlways;
};

// The current configuration's own neighbours; without one there is nothing to fill.
bool ConfigFilled(Application& app, bool (*filled)(QVConfig::Hooks& hooks)) {
  QVConfig* config = app.CurrentConfig();
  return !config || filled(config->NeighbourHooks());
}

// Slots the program's set-up fills: the window hooks and the window types it installs, the
// application's, and the main frame's. Slots only tests fill, and those with a default when
// empty, are not here.
const ProgramSlot kSlots[] = {
    {"FocusCommandHooks::newName", [](Application&) { return bool(FocusCommandHooks::Instance().newName); }},
    {"FocusCommandHooks::make", [](Application&) { return bool(FocusCommandHooks::Instance().make); }},
    {"FocusCommandHooks::setDescription", [](Application&) { return bool(FocusCommandHooks::Instance().setDescription); }},
    {"FocusCommandHooks::setActive", [](Application&) { return bool(FocusCommandHooks::Instance().setActive); }},
    {"FocusCommandHooks::remove", [](Application&) { return bool(FocusCommandHooks::Instance().remove); }},
    {"TimeWndEnvironment::storedFont", [](Application&) { return bool(TimeWndEnvironment::Instance().storedFont); }},
    {"TimeWndEnvironment::paintFrameBackground",
     [](Application&) { return bool(TimeWndEnvironment::Instance().paintFrameBackground); }, When::kFrameShown},
    {"QuoteWndHooks::postMessageLine", [](Application&) { return bool(QuoteWndHooks::Instance().postMessageLine); }},
    {"QuoteWndHooks::addAlert", [](Application&) { return bool(QuoteWndHooks::Instance().addAlert); }},
    {"OptionsDialogEnvironment::commandMapped",
     [](Application&) { return bool(OptionsDialogEnvironment::Instance().commandMapped); }},
    {"OptionsDialogEnvironment::mainFrame", [](Application&) { return bool(OptionsDialogEnvironment::Instance().mainFrame); }},
    {"OptionsDialogEnvironment::openAlertDialogs",
     [](Application&) { return bool(OptionsDialogEnvironment::Instance().openAlertDialogs); }},
    {"CatalogueHooks::tabAvailable", [](Application&) { return bool(CatalogueHooks::Instance().tabAvailable); }},
    {"CatalogueHooks::postToMainFrame", [](Application&) { return bool(CatalogueHooks::Instance().postToMainFrame); }},
    {"CatalogueHooks::subscriptionCount", [](Application&) { return bool(CatalogueHooks::Instance().subscriptionCount); }},
    {"KeyCommandHooks::currentQuoteSymbol", [](Application&) { return bool(GetKeyCommandHooks().currentQuoteSymbol); }},
    {"KeyCommandHooks::keyDown", [](Application&) { return bool(GetKeyCommandHooks().keyDown); }},
    {"KeyCommandHooks::closeoutMode", [](Application&) { return bool(GetKeyCommandHooks().closeoutMode); },
     When::kFrameShown},
    {"WindowMessageHooks::sendToMainFrame", [](Application&) { return bool(WindowMessageHooks::Instance().sendToMainFrame); }},
    {"WindowMessageHooks::sendToCurrentQuoteWindow",
     [](Application&) { return bool(WindowMessageHooks::Instance().sendToCurrentQuoteWindow); }},
    {"WindowMessageHooks::lastActiveGridWindow",
     [](Application&) { return bool(WindowMessageHooks::Instance().lastActiveGridWindow); }},
    {"WindowMessageHooks::sendToWindow", [](Application&) { return bool(WindowMessageHooks::Instance().sendToWindow); }},
    {"CancelCommandHooks::selectedRowSymbols",
     [](Application&) { return bool(CancelCommandHooks::Instance().selectedRowSymbols); }},
    {"KeyPreTranslationEnvironment::commandFor", [](Application&) { return bool(QVWnd::Environment().commandFor); }},
    {"KeyPreTranslationEnvironment::isNullCommand", [](Application&) { return bool(QVWnd::Environment().isNullCommand); }},
    {"KeyPreTranslationEnvironment::isRepeatable", [](Application&) { return bool(QVWnd::Environment().isRepeatable); }},
    {"KeyPreTranslationEnvironment::execute", [](Application&) { return bool(QVWnd::Environment().execute); }},
    {"KeyPreTranslationEnvironment::bracketText", [](Application&) { return bool(QVWnd::Environment().bracketText); }},
    {"KeyPreTranslationEnvironment::escDoesNothing", [](Application&) { return bool(QVWnd::Environment().escDoesNothing); }},
    {"KeyPreTranslationEnvironment::toolWindowOf", [](Application&) { return bool(QVWnd::Environment().toolWindowOf); }},
    {"KeyPreTranslationEnvironment::ctrlShiftState", [](Application&) { return bool(QVWnd::Environment().ctrlShiftState); },
     When::kFrameShown},
    {"KeyPreTranslationEnvironment::setCtrlShiftState",
     [](Application&) { return bool(QVWnd::Environment().setCtrlShiftState); }, When::kFrameShown},
    {"StockInputEnvironment::quoteWindowMode", [](Application&) { return bool(StockInputEnvironment::Instance().quoteWindowMode); }},
    {"ComplexOrderHooks::postCheck",
     [](Application&) { return bool(complexorders::ComplexOrderHooks::Instance().postCheck); }},
    {"CommandsSectionHooks::mainFrameWindow", [](Application&) { return bool(QVConfigCommands::Hooks().mainFrameWindow); }},
    {"CommandsSectionHooks::openSiteApplications",
     [](Application&) { return bool(QVConfigCommands::Hooks().openSiteApplications); }},
    {"OrderEntryWndHooks::ApplyCommandToVisible", [](Application&) { return bool(OrderEntryWndHooks::ApplyCommandToVisible()); }},
    {"DkidxEnvironment::makeEntry", [](Application&) { return bool(DkidxEnvironment::Instance().makeEntry); }},
    {"DkidxEnvironment::focusUpdate", [](Application&) { return bool(DkidxEnvironment::Instance().focusUpdate); }},
    {"ScreenCheckEnvironment::frame", [](Application&) { return QVScreenImpl::Environment().frame != nullptr; },
     When::kFrameShown},
    {"ScreenCheckEnvironment::setQuestionShowing",
     [](Application&) { return bool(QVScreenImpl::Environment().setQuestionShowing); }, When::kFrameShown},
    {"ScreenCheckEnvironment::postToUI", [](Application&) { return bool(QVScreenImpl::Environment().postToUI); },
     When::kFrameShown},
    {"ScreenCheckEnvironment::askYesNo", [](Application&) { return bool(QVScreenImpl::Environment().askYesNo); },
     When::kFrameShown},
    {"ScreenCheckEnvironment::log", [](Application&) { return bool(QVScreenImpl::Environment().log); }, When::kFrameShown},
    {"AlertsWndHooks::editAlert", [](Application&) { return bool(AlertsWndHooks::Instance().editAlert); }},
    {"AlertsWndHooks::addAlert", [](Application&) { return bool(AlertsWndHooks::Instance().addAlert); }},
    {"OptionChainHooks::openMockTrade", [](Application&) { return bool(OptionChainHooks::Instance().openMockTrade); }},
    {"OptionChainHooks::watchlists", [](Application&) { return bool(OptionChainHooks::Instance().watchlists); }},
    {"OptionChainHooks::addToWatchlist", [](Application&) { return bool(OptionChainHooks::Instance().addToWatchlist); }},
    {"LayoutEnvironment::windowsUrl", [](Application&) { return bool(LayoutEnvironment::Instance().windowsUrl); }},
    {"LayoutEnvironment::scannerAvailable", [](Application&) { return bool(LayoutEnvironment::Instance().scannerAvailable); }},
    {"HotButtonsHooks::stylePage", [](Application&) { return bool(HotButtonsHooks::Instance().stylePage); }},
    {"HotButtonsHooks::buttonsPage", [](Application&) { return bool(HotButtonsHooks::Instance().buttonsPage); }},
    {"TickerAlertCacheEnvironment::service", [](Application&) { return bool(TickerAlertCacheEnvironment::Instance().service); }},
    {"TickerAlertCacheEnvironment::start", [](Application&) { return bool(TickerAlertCacheEnvironment::Instance().start); }},
    {"TickerAlertCacheEnvironment::entitled", [](Application&) { return bool(TickerAlertCacheEnvironment::Instance().entitled); }},
    {"NewsEnvironment::service", [](Application&) { return bool(NewsEnvironment::Get().service); }},
    {"NewsEnvironment::hasNewsRight", [](Application&) { return bool(NewsEnvironment::Get().hasNewsRight); }},
    {"NewsEnvironment::startService", [](Application&) { return bool(NewsEnvironment::Get().startService); }},
    {"NewsEnvironment::openStoryWindow", [](Application&) { return bool(NewsEnvironment::Get().openStoryWindow); }},
    {"NewsEnvironment::findPosition", [](Application&) { return bool(NewsEnvironment::Get().findPosition); }},
    {"OrderRowHooks::openOrderModification", [](Application&) { return bool(OrderRowHooks::Instance().openOrderModification); }},
    {"OrderRowHooks::openOptionModification", [](Application&) { return bool(OrderRowHooks::Instance().openOptionModification); }},
    {"OrderRowHooks::modificationOpen", [](Application&) { return bool(OrderRowHooks::Instance().modificationOpen); }},
    {"OrderRowHooks::askFillShares", [](Application&) { return bool(OrderRowHooks::Instance().askFillShares); }},
    {"BookWindowHooks::deferAll", [](Application&) { return bool(BookWindowHooks::Instance().deferAll); }},
    {"BookWindowHooks::resumeAll", [](Application&) { return bool(BookWindowHooks::Instance().resumeAll); }},
    {"ToolWindowEnvironment::openSettings", [](Application&) { return bool(ToolWindowEnvironment::Instance().openSettings); }},
    {"SettingsWindowEnvironment::runDialog", [](Application&) { return bool(SettingsWindowEnvironment::Instance().runDialog); }},
    {"QVConfigMMBoxes::Hooks::layoutQuoteWindows",
     [](Application&) { return bool(QVConfigMMBoxes::NeighbourHooks().layoutQuoteWindows); }},
    {"QVConfigMMBoxes::Hooks::integrationMapChanged",
     [](Application&) { return bool(QVConfigMMBoxes::NeighbourHooks().integrationMapChanged); }},
    {"QVConfigMMBoxes::Hooks::settingsMigrated",
     [](Application&) { return bool(QVConfigMMBoxes::NeighbourHooks().settingsMigrated); }},
    {"QVConfigOptionDefaults::Hooks::reloadOptionQuoteWindows",
     [](Application&) { return bool(QVConfigOptionDefaults::NeighbourHooks().reloadOptionQuoteWindows); }},
    {"QVConfig::Hooks::cancelNonGtc",
     [](Application& app) { return ConfigFilled(app, [](QVConfig::Hooks& h) { return bool(h.cancelNonGtc); }); }},
    {"QVConfig::Hooks::updateQuoteData",
     [](Application& app) { return ConfigFilled(app, [](QVConfig::Hooks& h) { return bool(h.updateQuoteData); }); }},
    {"QVConfig::Hooks::applicationMarketStatus",
     [](Application& app) { return ConfigFilled(app, [](QVConfig::Hooks& h) { return bool(h.applicationMarketStatus); }); }},
    {"QVConfig::Hooks::vpnSwitch",
     [](Application& app) { return ConfigFilled(app, [](QVConfig::Hooks& h) { return bool(h.vpnSwitch); }); }},
    {"QVConfig::Hooks::updateMockAccounts",
     [](Application& app) { return ConfigFilled(app, [](QVConfig::Hooks& h) { return bool(h.updateMockAccounts); }); }},
    {"QVConfig::Hooks::connectionLost",
     [](Application& app) { return ConfigFilled(app, [](QVConfig::Hooks& h) { return bool(h.connectionLost); }); }},
    {"QVConfig::Hooks::connectionEstablished",
     [](Application& app) { return ConfigFilled(app, [](QVConfig::Hooks& h) { return bool(h.connectionEstablished); }); }},
    {"QVConfig::Hooks::serverChange",
     [](Application& app) { return ConfigFilled(app, [](QVConfig::Hooks& h) { return bool(h.serverChange); }); }},
    {"QVConfig::Hooks::marketAlias",
     [](Application& app) { return ConfigFilled(app, [](QVConfig::Hooks& h) { return bool(h.marketAlias); }); }},
    {"QVConfig::Hooks::quoteGeneralOp",
     [](Application& app) { return ConfigFilled(app, [](QVConfig::Hooks& h) { return bool(h.quoteGeneralOp); }); }},
    {"QVConfig::Hooks::adminCommands",
     [](Application& app) { return ConfigFilled(app, [](QVConfig::Hooks& h) { return bool(h.adminCommands); }); }},
    {"QVConfig::Hooks::storeLayout",
     [](Application& app) { return ConfigFilled(app, [](QVConfig::Hooks& h) { return bool(h.storeLayout); }); }},
    {"QVConfig::Hooks::redrawAccountWindows",
     [](Application& app) { return ConfigFilled(app, [](QVConfig::Hooks& h) { return bool(h.redrawAccountWindows); }); },
     When::kFrameShown},
};

}  // namespace

std::vector<std::string> CheckProgramHooks(Application& app, bool frameShown) {
  std::vector<std::string> missing;
  for (const ProgramSlot& slot : kSlots) {
    if (slot.when == When::kFrameShown && !frameShown) continue;
    if (slot.filled(app)) continue;
    missing.emplace_back(slot.name);
    app.Log("Startup", std::string("Program hook not filled: ") + slot.name);
  }
  return missing;
}
