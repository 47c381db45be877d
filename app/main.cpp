// The workstation's entry point.
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <thread>

#include <pthread.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "Business/Application.h"
#include "admin/diag/DeveloperCommands.h"
#include "admin/diag/SelfTest.h"
#include "commands/KeyCommands.h"
#include "app/KeyPreTranslation.h"
#include "app/CQuivaraApp.h"
#include "app/WindowHooks.h"
#include "ui/orderentry/OrderConfirmDialog.h"
#include "ui/frame/main/FrameRestart.h"
#include "ui/frame/main/QVDetachedFrame.h"
#include "platform/core/RegistryStore.h"
#include "platform/gui/DrawPlatformServices.h"
#include "platform/gui/FontConfigWarmUp.h"
#include "platform/gui/GdiObjects.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/KeyState.h"
#include "res/NimbrelRes.h"
#include "ui/frame/base/QVWnd.h"
#include "ui/controls/QuestionMarkPic.h"
#include "ui/controls/QVForm.h"
#include "ui/controls/QVResources.h"
#include "ui/controls/EditPictures.h"
#include "ui/controls/QVCheckBox.h"
#include "ui/controls/QVMessageBox.h"
#include "ui/controls/StockInput.h"
#include "ui/controls/WindowSnapper.h"
#include "ui/html/HtmlLiveBackend.h"
#include "ui/browser/BrowserLive.h"
#include "ui/browser/BrowserWindows.h"
#include "ui/browser/InstallBrowserWindows.h"
#include "commands/Catalogue.h"
#include "ui/quote/BlockTradeWnd.h"
#include "ui/hotbuttons/QVHotButtonsWnd.h"
#include "ui/account/NBExecutionsWnd.h"
#include "ui/account/NBMockTradeWnd.h"
#include "ui/account/QVAccountWnd2.h"
#include "ui/frame/main/QVFrameWnd.h"
#include "ui/options/OptionChainWnd.h"
#include "ui/watchlist/LayoutWatchlist.h"
#include "ui/watchlist/UIState.h"
#include "ui/watchlist/NBListOrderEntryWnd.h"
#include "ui/alerts/InstallAlertWindows.h"
#include "ui/messages/QVMessagesWnd2.h"
#include "ui/scanner/NBHaltedSymbols.h"
#include "ui/scanner/NBRisersAndFallersWnd.h"
#include "ui/scanner/QVImbalanceWnd.h"
#include "ui/scanner/QVRandFWnd.h"
#include "ui/scanner/NBVexscanWnd.h"
#include "ui/news/InstallNewsWindows.h"
#include "ui/devtools/QVTetrisWnd.h"
#include "ui/devtools/QVTraceWnd.h"
#include "ui/extensions/NBGrayBoxWnd.h"
#include "ui/alerts/PAlertAddStockDlg.h"
#include "ui/alerts/QVAlertsWnd.h"
#include "ui/orders/QVOrderWnd.h"
#include "ui/positions/QVPositionsWnd2.h"
#include "ui/quote/EcpBookWnd.h"
#include "ui/quote/QVQuoteWnd.h"
#include "commands/CommandWMessage.h"
#include "commands/CommandConfirmable.h"
#include "ui/html/HtmlResources.h"
#include "ui/orderentry/OEPopup.h"
#include "ui/orderentry/QVOrderEntryWnd2.h"

using nbui::frame::ProgramPathAtStart;
using nbui::frame::QVFrameWnd;
using nbui::frame::QVWnd;

using nbui::watchlist::InstallListOrderEntryWnd;
using nbui::watchlist::InstallWatchlistWnd;
using nbui::watchlist::UIState;
using plat::GetAsyncKeyState;
using plat::POINT;
using plat::RECT;
using nbui::quote::InstallBlockTradeWnd;
using nbui::quote::InstallEcpBookWndCreator;
using nbui::quote::InstallQuoteWndCreator;
using nbui::quote::QVQuoteWnd;
using nbui::quote::QuoteWndHooks;
using nbcommands::CatalogueHooks;
using nbcommands::GetKeyCommandHooks;
using nbcommands::WindowMessageHooks;
using nbbusiness::AppDebugLog;
namespace EditPictures = nbui::controls::EditPictures;
using nbui::controls::MainFrameSnapping;
using nbui::controls::QVResources;
using nbui::controls::RouteMessageBoxesToQVMessageBox;

using nbui::account::InstallAccountWnd2;
using nbui::account::InstallExecutionsWnd;
using nbui::account::InstallMockTradeWnd;
using nbui::account::NBMockTradeWnd;
using nbui::alerts::AlertsWndHooks;
using nbui::alerts::InstallAlertWindows;
using nbui::alerts::OpenAddAlertDialog;
using nbui::browser::InstallBrowserWindows;
using nbui::browser::OpenTestBrowserWindow;
using nbui::browser::ShutdownLiveBrowser;
using nbui::browser::UseLiveBrowser;
using nbui::devtools::InstallTetrisWnd;
using nbui::devtools::InstallTraceWnd;
using nbui::extensions::InstallGrayBoxWnd;
using nbui::hotbuttons::InstallHotButtonsWnd;
using nbui::html::UseLiveHtmlBackend;
using nbui::messages::InstallMessagesWnd;
using nbui::news::InstallNewsWindows;
using nbui::options::OptionChainHooks;
using nbui::orderentry::InstallDrawnOrderConfirmer;
using nbui::orderentry::InstallOEPopupMaker;
using nbui::orderentry::InstallOrderEntryWndCreator;
using nbui::orders::InstallOrderWindows;
using nbui::positions::InstallPositionWindows;
using nbui::scanner::InstallHaltedSymbolsWnd;
using nbui::scanner::InstallImbalanceWnd;
using nbui::scanner::InstallRandFWnd;
using nbui::scanner::InstallRisersAndFallersWnd;
using nbui::scanner::InstallVexscanWnd;

using nbadmin::ProgramSelfTestRunners;
namespace NBTest = nbadmin::NBTest;

using nbapp::CQuivaraApp;
using nbapp::InstallKeyPreTranslation;
using nbapp::InstallWindowHooks;

namespace {

// The user-interface thread runs the window layer's event loop, made on first use (after
// the command-line actions that need no windows). Without a display it runs offscreen.
plat::GuiApplication& Gui() {
  static int argc = 1;
  static char name[] = "Nimbrel";
  static char* argv[] = {name, nullptr};
  static plat::GuiApplication* gui = [] {
    const char* display = std::getenv("DISPLAY");
    if ((!display || !*display) && !std::getenv("WAYLAND_DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    auto* g = new plat::GuiApplication(argc, argv);
    g->ApplyProgramColourScheme();
    plat::SetBitmapResourceFinder(&NimbrelRes_FindBitmap);
    // The renderers', the forms' and the HTML pages' notes go to the debug log.
    plat::InstallPlatformServices(&AppDebugLog);
    // Key presses reach the configuration's key maps before the focused window (their commands
    // run through the session's manager the owning window was handed).
    InstallKeyPreTranslation(QVWnd::Environment());
    InstallWindowHooks();
    // Frames snap to each other, the main window and the monitors while moved or sized.
    MainFrameSnapping::Instance().BuildSnapper();
    InstallQuoteWndCreator();
    InstallEcpBookWndCreator();
    // "Block Trades" makes the block trades window.
    InstallBlockTradeWnd();
    // "HotButtons" and "Shortcuts" make the hot button bar.
    InstallHotButtonsWnd();
    // "Account", "Statistics" and "Account Summary" make the account window.
    InstallAccountWnd2();
    // Personal alerts: the popups, the Alerts window, their settings page and dialog; the
    // quote windows' "AddAlert" opens the dialog, the Alerts window's "Add Alert..." asks the
    // current quote window for it.
    InstallAlertWindows();
    // The extension runner window ("Gray Box").
    InstallGrayBoxWnd();
    // The hidden game ("Tetris"), offered with its right, and the trace window ("Trace").
    InstallTetrisWnd();
    InstallTraceWnd();
    QuoteWndHooks::Instance().addAlert = [](QVQuoteWnd& window, const nbmarketdata::Quote& quote, double price,
                                            RECT place) {
      OpenAddAlertDialog(window.Config(), &window.Context().MessageLog(), quote, price, place, &window);
    };
    AlertsWndHooks::Instance().addAlert = [] {
      if (QVQuoteWnd* window = QVQuoteWnd::ActiveQuoteWindow(); window && window->GetSafeHwnd())
        window->PostMessage(WM_COMMAND, 30116, 0);
    };
    // "Blotter", "Orders" and "Orders2" make the orders window.
    InstallOrderWindows();
    // "Positions", "Positions2" and "Positions3" make the positions window.
    InstallPositionWindows();
    // "Executions" and "Requirements" make the executions window, "Mock Trade" the mock
    // trade popup.
    InstallExecutionsWnd();
    InstallMockTradeWnd();
    // "Watchlist", "Watchlist2" and "Watchlist3" make the watchlist window.
    InstallWatchlistWnd();
    // "List Order Entry" makes the list order entry window; "LOE:" commands run its launcher.
    InstallListOrderEntryWnd();
    // The option chain's menu reaches the mock trade popup and the watchlists (those of the
    // frame's page come with the frame's services).
    OptionChainHooks& chain = OptionChainHooks::Instance();
    chain.openMockTrade = [](nbui::frame::IWindowManager* manager, POINT at, const std::string& symbol, double price,
                             int32_t quantity) {
      NBMockTradeWnd::Open(manager, at, "", symbol, price, quantity);
    };
    chain.addToWatchlist = [](nbconfig::QVConfig* config, const std::string& name,
                              const std::vector<std::string>& symbols) {
      UIState::AddSymbolsToWatchlist(config, name, symbols);
    };
    // The ticker alert windows, on the application's ticker alert connection.
    InstallNewsWindows();
    // "Messages2" and "Messages3" make the Messages window.
    InstallMessagesWnd();
    // "Vex Scan" makes the market scanner window over the root market sorter.
    InstallVexscanWnd();
    // "Halted Symbols" makes the halted symbols window.
    InstallHaltedSymbolsWnd();
    // "Order Imbalances" makes the order imbalance window.
    InstallImbalanceWnd();
    // "RisersAndFallers" makes the risers and fallers grid window.
    InstallRisersAndFallersWnd();
    // "Risers and Fallers" makes the older risers and fallers window.
    InstallRandFWnd();
    // The closeout checks of hot keys read the current quote window's symbol.
    GetKeyCommandHooks().currentQuoteSymbol = [] {
      QVQuoteWnd* window = QVQuoteWnd::ActiveQuoteWindow();
      return window && window->GetQuote() ? window->GetQuote()->symbol : std::string();
    };
    // Window-message commands of listeners 3 and 10 go to the current quote window.
    WindowMessageHooks::Instance().sendToCurrentQuoteWindow = [](uint32_t id) {
      QVQuoteWnd* window = QVQuoteWnd::ActiveQuoteWindow();
      if (!window || !window->GetSafeHwnd()) return false;
      window->SendMessage(WM_COMMAND, id, 0);
      return true;
    };
    // The order entry window types make the ticket.
    InstallOrderEntryWndCreator();
    // Confirmable commands open the keyboard dialog or the large popup, by setting.
    InstallOEPopupMaker();
    // Questions and notices are the drawn message box.
    RouteMessageBoxesToQVMessageBox();
    // Orders, closeouts and cancel/replaces are confirmed on the drawn forms.
    InstallDrawnOrderConfirmer();
    // HTML pages show in the live web view.
    UseLiveHtmlBackend();
    // The browser and HTML content window types; browser pages in the live web view.
    InstallBrowserWindows();
    UseLiveBrowser();
    CatalogueHooks::Instance().developer["BrowserTest"] = OpenTestBrowserWindow;
    // The drawn controls' arrow sizes, before any window exists.
    EditPictures::FixArrowFactors();
    GetKeyCommandHooks().keyDown = [](uint32_t vk) { return (GetAsyncKeyState(static_cast<int>(vk)) & 0x8000) != 0; };
    return g;
  }();
  return *gui;
}

}  // namespace

int main(int argc, char** argv) {
  // SIGINT and SIGTERM end the program through the orderly stop: every thread started
  // from here on inherits the blocked set, and one thread waits for them.
  // A start in the background leaves SIGINT ignored; asked for by name, it must still stop us.
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  // Read while the program sets itself up; the window layer waits for it before it starts.
  plat::WarmFontConfigInBackground();

  std::vector<std::string> args(argv + 1, argv + argc);
  // The password on the command line is not left readable in the process's argument list.
  for (int i = 1; i < argc; ++i) std::memset(argv[i], 0, std::strlen(argv[i]));

  ProgramPathAtStart();  // before anything can replace the file
  CQuivaraApp app(plat::RegistryStore::User(), std::cin, std::cout, std::cerr);
  app.selfTests = ProgramSelfTestRunners();
  NBTest::InstallDeveloperCommands([&app] { return app.Groups(); }, [&app] { return app.GetApplication(); });
  app.showMainFrame = true;
  app.showLoginDialog = true;
  app.SetEventLoop([](const std::function<bool()>& stop) {
    Gui().RunUntil(stop, -1);  // every stop request posts to this thread
  });
  std::thread([&app, stopSignals] {
    int sig = 0;
    if (sigwait(&stopSignals, &sig) == 0) app.RequestTerminate(sig == SIGINT ? "SIGINT" : "SIGTERM");
  }).detach();
  int code = app.Run(args);
  // Every window is closed: the web pages go before the engine, which stops with the process.
  ShutdownLiveBrowser();
  // The shared fonts, brushes and menu are window-layer objects: they go while the layer is up.
  QVResources::ShutdownShared();
  std::cout.flush();
#if defined(__SANITIZE_ADDRESS__)
  __lsan_do_leak_check();  // _Exit skips the leak check a normal exit runs
#endif
  std::_Exit(code & 0xff);
}
