#include "app/ProgramHooksCheck.h"

#include "Business/Application.h"
#include "Business/accounts/EcnOrderIterator.h"
#include "Business/accounts/OrderRequest.h"
#include "Business/orders/OrderSettings.h"
#include "Business/alerts/MessagesCache.h"
#include "Business/charts/AChartCache.h"
#include "Business/complexorders/ComplexOrderLauncher.h"
#include "Business/news/NewsEnvironment.h"
#include "Business/quotes/ServiceQuote.h"
#include "commands/Catalogue.h"
#include "commands/CommandCancel.h"
#include "commands/CommandConfirmable.h"
#include "commands/CommandWMessage.h"
#include "commands/KeyCommands.h"
#include "commands/QVConfigCommands.h"
#include "config/LinkedAppWindows.h"
#include "config/QVConfig.h"
#include "config/QVConfigMMBoxes.h"
#include "config/QVConfigOptionDefaults.h"
#include "net/NetEnvironment.h"
#include "ui/account/AccountWnd2RowFactory.h"
#include "ui/alerts/QVAlertsWnd.h"
#include "ui/browser/ContentWindows.h"
#include "ui/controls/FormStyle.h"
#include "ui/controls/StockInput.h"
#include "ui/frame/base/QVBaseWnd.h"
#include "ui/frame/base/QVBaseWnd2.h"
#include "ui/frame/base/QVScreen.h"
#include "ui/frame/base/QVWnd.h"
#include "ui/frame/groups/ExternalWindowTable.h"
#include "ui/frame/groups/Layout.h"
#include "ui/frame/main/QVDkidxWnd.h"
#include "ui/frame/main/QVTimeWnd.h"
#include "ui/grid/Thermograph.h"
#include "ui/grid/rowlayout/SymbolRowData.h"
#include "ui/hotbuttons/HotButtonsHooks.h"
#include "ui/options/OptionChainWnd.h"
#include "ui/orders/OrderRows.h"
#include "ui/positions/PositionRows.h"
#include "ui/positions/QVPositionsWnd2.h"
#include "ui/quote/QVQuoteWnd.h"
#include "ui/quote/TimeAndSalesWnd.h"
#include "ui/settings/QVFormWindowsBook.h"
#include "ui/settings/QVOptionsDlg.h"
#include "ui/watchlist/QVWatchlistWnd.h"
#include "ui/watchlist/WatchlistSymbolTable.h"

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

using nbbusiness::Application;
using nbcommands::CancelCommandHooks;
using nbcommands::CatalogueHooks;
using nbcommands::CommandsSectionHooks;
using nbcommands::GetKeyCommandHooks;
using nbcommands::KeyCommandHooks;
using nbcommands::OrderEntryWndHooks;
using nbcommands::QVConfigCommands;
using nbcommands::WindowMessageHooks;
using nbconfig::QVConfig;
using nbconfig::QVConfigMMBoxes;
using nbconfig::QVConfigOptionDefaults;
using nbui::controls::StockInputEnvironment;
using nbui::quote::QuoteWndHooks;

using nbui::alerts::AlertsWndHooks;
using nbui::hotbuttons::HotButtonsHooks;
using nbui::options::OptionChainHooks;
using nbui::orders::OrderRowHooks;
using nbui::settings::BookWindowHooks;
using nbui::settings::OptionsDialogEnvironment;

using nbnews::NewsEnvironment;

using nbaccounts::OrderRoadSettings;
using nborders::OrderSettings;
using nbui::frame::ExternalWindowTable;
using nbui::grid::SymbolRowFeeds;
using nbui::grid::ThermographColumnFeeds;
using nbui::watchlist::WatchlistSymbolTable;

using nbaccounts::GroupObjectStore;
using nbalerts::MessagesCache;
using nbcharts::ChartDataEnvironment;
using nbcomplexorders::ComplexOrderHooks;
using nbconfig::LinkedAppWindowHooks;
using nbnet::NetEnvironment;
using nbui::browser::ContentWindowHooks;
using nbquotes::QuoteServiceHooks;
using nbui::controls::ColorThemeSource;
using nbui::positions::PositionRowHooks;
using nbui::positions::PositionsWindowHooks;
using nbui::quote::TimeAndSalesPageMaker;
using nbui::watchlist::WatchlistEnvironment;

namespace nbapp {

namespace {

// The process-wide bags' slots the program's set-up fills: the window hooks and the window
// types it installs, the application's, and the main frame's. A slot that stays empty, one with
// a default of its own when empty, is on app/UnfilledSlots.txt instead; a slot on neither fails
// the test checked_slots.
std::vector<SlotState> ProgramSlots(Application& app, bool frameShown) {
  std::vector<SlotState> slots{
      NB_SLOTS(FocusCommandHooks, FocusCommandHooks::Instance(), newName, make, setDescription, setActive, remove),
      NB_SLOTS(TimeWndEnvironment, TimeWndEnvironment::Instance(), storedFont),
      NB_SLOTS(QuoteWndHooks, QuoteWndHooks::Instance(), addAlert),
      NB_SLOTS(OptionsDialogEnvironment, OptionsDialogEnvironment::Instance(), commandMapped, openAlertPopups),
      NB_SLOTS(CatalogueHooks, CatalogueHooks::Instance(), tabAvailable, postToMainFrame, subscriptionCount),
      NB_SLOTS(KeyCommandHooks, GetKeyCommandHooks(), currentQuoteSymbol, keyDown),
      NB_SLOTS(WindowMessageHooks, WindowMessageHooks::Instance(), sendToMainFrame, sendToCurrentQuoteWindow,
               lastActiveGridWindow, sendToWindow),
      NB_SLOTS(CancelCommandHooks, CancelCommandHooks::Instance(), selectedRowSymbols),
      NB_SLOTS(KeyPreTranslationEnvironment, QVWnd::Environment(), commandFor, isNullCommand, isRepeatable, execute,
               bracketText, escDoesNothing, toolWindowOf, paletteVisible, hidePalette),
      NB_SLOTS(StockInputEnvironment, StockInputEnvironment::Instance(), quoteWindowMode),
      NB_SLOTS(ComplexOrderHooks, ComplexOrderHooks::Instance(), postCheck),
      NB_SLOTS(CommandsSectionHooks, QVConfigCommands::Hooks(), removeHotKey, setHotKey, mainFrameWindow,
               openSiteApplications),
      NB_SLOTS(DkidxEnvironment, DkidxEnvironment::Instance(), focusUpdate),
      NB_SLOTS(AlertsWndHooks, AlertsWndHooks::Instance(), editAlert, addAlert),
      NB_SLOTS(ContentWindowHooks, ContentWindowHooks::Instance(), log),
      NB_SLOTS(OptionChainHooks, OptionChainHooks::Instance(), openMockTrade, watchlists, addToWatchlist),
      NB_SLOTS(LayoutEnvironment, LayoutEnvironment::Instance(), windowsUrl, log),
      NB_SLOTS(HotButtonsHooks, HotButtonsHooks::Instance(), stylePage, buttonsPage),
      NB_SLOTS(NewsEnvironment, NewsEnvironment::Get(), service, hasNewsRight, startService, openStoryWindow,
               findPosition),
      NB_SLOTS(OrderRowHooks, OrderRowHooks::Instance(), modificationOpen, askFillShares, now, postToUi),
      NB_SLOTS(BookWindowHooks, BookWindowHooks::Instance(), deferAll, resumeAll),
      NB_SLOTS(ToolWindowEnvironment, ToolWindowEnvironment::Instance(), openSettings),
      NB_SLOTS(SettingsWindowEnvironment, SettingsWindowEnvironment::Instance(), runDialog),
      NB_SLOTS(QVConfigMMBoxes::Hooks, QVConfigMMBoxes::NeighbourHooks(), layoutQuoteWindows, settingsMigrated),
      NB_SLOTS(QVConfigOptionDefaults::Hooks, QVConfigOptionDefaults::NeighbourHooks(), reloadOptionQuoteWindows,
               reloadComplexOrderWindows),
      NB_SLOTS(GroupObjectStore, GroupObjectStore::Instance(), find, store, groupOf, marketDataOf),
      NB_SLOTS(ChartDataEnvironment, ChartDataEnvironment::Get(), log, shuttingDown),
      NB_SLOTS(NetEnvironment, nbnet::Net(), isShuttingDown),
      NB_SLOTS(ColorThemeSource, nbui::controls::CurrentColorThemeSource(), fontFace, getColor),
      NB_SLOTS(PositionRowHooks, PositionRowHooks::Instance(), confirmAndClose),
      NB_SLOTS(PositionsWindowHooks, PositionsWindowHooks::Instance(), log, messageBox, now, openComplexOrder,
               openDetached, openMockTrade, closeoutSet),
      NB_SLOTS(TimeAndSalesPageMaker, TimeAndSalesPageMaker::Instance(), filters),
      NB_SLOTS(WatchlistEnvironment, WatchlistEnvironment::Instance(), beep, checkPermission, copyColumnsDialog,
               lookupOptionSymbol, messageBox, openMockTrade, quoteNotices),
      NB_SLOTS(LinkedAppWindowHooks, nbconfig::InstalledLinkedAppWindowHooks(), listWindows, registerWindow),
      // The process-wide carriers whose own making fills their lookups.
      NB_SLOTS(OrderSettings, OrderSettings::Instance(), testMode, manualExecutor, manualCancel, codDisabled,
               smartMarketTranslation),
      NB_SLOTS(OrderRoadSettings, OrderRoadSettings::Instance(), shortSaleManagement, ssmQueuedOrders,
               ignoreCrossedOrders, autoCancelCrossedOrders, bpUnrealizedLoss, inExclusionList, evenLotOnly,
               autoCancelEcn, nyseInsideMP, gtcOrderMarket, gtcOrderMarketOptions, optionMarkets, listedTradingStyle,
               testMode, testStockStats, knownMarket),
      NB_SLOTS(OrderRoadSettings, OrderRoadSettings::Instance(), bookEntry, venueLevel, sizeAtOrBetter, visibleBid,
               quoteDump),
      NB_SLOTS(ThermographColumnFeeds, ThermographColumnFeeds::Instance(), shuttingDown, tradesMap, level1),
      NB_SLOTS(SymbolRowFeeds, SymbolRowFeeds::Instance(), shuttingDown, subscribeIndex, unsubscribeIndex),
      NB_SLOTS(ExternalWindowTable, ExternalWindowTable::Instance(), beep),
  };
  // The environment the messages cache is made with, and the quote connections' hooks.
  const MessagesCache::Environment messages = MessagesCache::FromApplication(app);
  slots.insert(slots.end(), {NB_SLOTS(MessagesCache::Environment, messages, currentSession, nightTradingAllowed,
                                      findAccount, showTriggeredOrders, marketAlias)});
  for (nbquotes::ServiceQuote* service : {app.QuoteService(), app.ScannerService()})
    if (service)
      slots.insert(slots.end(),
                   {NB_SLOTS(QuoteServiceHooks, service->Hooks(), canonicalQuote, findSymData, log, optionInfoFromReply,
                             setMarginMap, settings, shuttingDown, toConfigService)});
  // Only the quote server's connection lists the direct books; the scanner's has none to tell.
  if (nbquotes::ServiceQuote* quote = app.QuoteService())
    slots.insert(slots.end(), {NB_SLOTS(QuoteServiceHooks, quote->Hooks(), ecnListChanged)});
  // The current configuration's own neighbours; without one there is nothing to fill.
  if (QVConfig* config = app.CurrentConfig())
    slots.insert(slots.end(), {NB_SLOTS(QVConfig::Hooks, config->NeighbourHooks(), cancelNonGtc, updateQuoteData,
                                        applicationMarketStatus, vpnSwitch, updateMockAccounts, connectionLost,
                                        connectionEstablished, serverChange, marketAlias, quoteGeneralOp, adminCommands,
                                        storeLayout)});
  // Filled only when the main frame is on the screen.
  if (frameShown) {
    slots.insert(
        slots.end(),
        {NB_SLOTS(TimeWndEnvironment, TimeWndEnvironment::Instance(), paintFrameBackground),
         NB_SLOTS(KeyPreTranslationEnvironment, QVWnd::Environment(), ctrlShiftState, setCtrlShiftState),
         NB_SLOTS(ScreenCheckEnvironment, QVScreenImpl::Environment(), setQuestionShowing, postToUI, askYesNo, log)});
    slots.push_back({"ScreenCheckEnvironment::frame", QVScreenImpl::Environment().frame != nullptr});
    if (QVConfig* config = app.CurrentConfig())
      slots.insert(slots.end(), {NB_SLOTS(QVConfig::Hooks, config->NeighbourHooks(), redrawAccountWindows)});
  }
  // The order entry windows' hook is a function of its own, not a bag's slot.
  slots.push_back({"OrderEntryWndHooks::ApplyCommandToVisible", bool(OrderEntryWndHooks::ApplyCommandToVisible())});
  return slots;
}

}  // namespace

std::vector<std::string> LogUnfilledSlots(Application& app, const std::vector<SlotState>& slots) {
  std::vector<std::string> missing;
  for (const SlotState& slot : slots) {
    if (slot.filled) continue;
    missing.emplace_back(slot.name);
    app.Log("Startup", std::string("Program hook not filled: ") + slot.name);
  }
  return missing;
}

std::vector<std::string> CheckProgramHooks(Application& app, bool frameShown) {
  const std::vector<SlotState> slots = ProgramSlots(app, frameShown);
  const std::vector<std::string> missing = LogUnfilledSlots(app, slots);
  app.Log("Startup",
          "Program hooks checked: " + std::to_string(slots.size()) + ", not filled: " + std::to_string(missing.size()));
  return missing;
}

}  // namespace nbapp
