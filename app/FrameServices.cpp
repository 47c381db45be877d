#include "app/FrameServices.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "Business/Application.h"
#include "Business/accounts/Account.h"
#include "Business/complexorders/ComplexOrderLauncher.h"
#include "app/WindowHooks.h"
#include "commands/Catalogue.h"
#include "commands/QVConfigCommands.h"
#include "config/QVConfig.h"
#include "platform/gui/MessagePump.h"
#include "platform/gui/Shell.h"
#include "ui/browser/ContentWindows.h"
#include "ui/account/NBMockTradeWnd.h"
#include "ui/controls/NoBrowserText.h"
#include "ui/controls/WindowUtilities.h"
#include "ui/frame/main/FrameCommands.h"
#include "ui/frame/groups/Layout.h"
#include "ui/frame/base/QVBaseWnd.h"
#include "ui/frame/main/QVDetachedFrame.h"
#include "ui/frame/main/QVFrameWnd.h"
#include "ui/frame/main/QVFrameWndImpl.h"
#include "ui/frame/main/SubscriptionsDlg.h"
#include "ui/options/OptionChainWnd.h"
#include "ui/quote/QVQuoteWnd.h"
#include "ui/settings/QVOptionsDlg.h"
#include "ui/watchlist/UIState.h"

using nbui::frame::FrameKeyServices;
using nbui::frame::Layout;
using nbui::frame::QVBaseWnd;
using nbui::frame::QVDetachedFrame;
using nbui::frame::QVFrameWnd;
using nbui::frame::SubscriptionSources;
using nbui::frame::SubscriptionsDlg;
using nbui::frame::WriteQuoteSnapshot;

using nbaccounts::Account;
using plat::CWnd;
using nbui::quote::QVQuoteWnd;
using nbui::controls::CopyWindowToClipboard;
using nbcommands::CatalogueHooks;
using nbbusiness::Application;
using nbcommands::CommandsSectionHooks;
using nbcommands::QVConfigCommands;
using nbcomplexorders::ComplexOrderHooks;
using nbui::options::OptionChainHooks;
using nbui::watchlist::UIState;

using nbui::account::NBMockTradeWnd;

namespace nbapp {

FrameServices::FrameServices(QVFrameWnd& frame, Application& app) : hooks_(frame) {
  // Recreated detached frames leave the quote windows renumbered in group order.
  frame.collectQuoteWindows = [] { QVQuoteWnd::CollectAll(); };
  // A supervisor started or ended: every quote window recounts its symbol's.
  frame.recountQuoteWindows = [] { QVQuoteWnd::BroadcastToAll(nullptr); };
  // A page switch dismisses the open mock-trade popup.
  frame.dismissMockTradePopup = [] { NBMockTradeWnd::DismissPopup(); };
  FrameKeyServices& s = frame.keyServices;
  // The selected account (the default one when none is) holds an open position.
  s.openPositions = [&app] {
    const Account* account = app.SelectedAccount() ? app.SelectedAccount() : &app.DefaultAccount();
    return !account->openPositions.empty();
  };
  // The quote windows repaint (the closeout mode shows in them).
  s.redrawQuoteWindows = [&frame] {
    for (QVDetachedFrame* f : frame.Frames()) {
      QVBaseWnd* hosted = f ? f->Hosted() : nullptr;
      std::shared_ptr<Layout> layout = hosted ? hosted->GetLayout() : nullptr;
      if (!layout || (layout->windowTypeName != "Quote2" && layout->windowTypeName != "Quotes")) continue;
      if (CWnd* w = hosted->GetCWnd(); w && w->GetSafeHwnd()) w->Invalidate(FALSE);
    }
  };
  // The diagnostic commands: group 0's quote to the log, the maps' subscriptions to the log
  // or in the dialog.
  s.quoteSnapshot = [&app, &frame] {
    WriteQuoteSnapshot(app.MarketData().Quotes(), frame.Groups(),
                       [&app](const std::string& category, const std::string& text) { app.Log(category, text); });
  };
  s.dumpSubscriptions = [&app] { app.DumpSubscriptionsToLog(); };
  s.showSubscriptions = [&app, &frame] {
    SubscriptionsDlg dialog(SubscriptionSources::FromApplication(app), frame.GetSafeHwnd() ? &frame : nullptr);
    dialog.DoModal();
  };
  s.copyWindowToClipboard = [](CWnd* window) {
    if (window && window->GetSafeHwnd()) CopyWindowToClipboard(*window);
  };
  // The catalogue's "SubscriptionCount": the frame's timer message with code 0 (the windows
  // and the three subscription counts reported), posted to the frame's queue. The hooks
  // outlive the frame: this object's end lets go of it.
  CatalogueHooks& catalogue = CatalogueHooks::Instance();
  catalogue.postToMainFrame = [&frame](std::function<void()> call) { frame.Observer().Post(std::move(call)); };
  catalogue.subscriptionCount = [&frame] { frame.Observer().OnFrameTimer(0); };
  // A tool window that could not be made is logged ("WINDOWS:"); the hook outlives the
  // application, so it goes to whichever one runs.
  nbui::frame::LayoutEnvironment::Instance().log = [](const std::string& category, const std::string& text) {
    nbbusiness::AppLog(category, text);
  };
  // The content windows' page events and launches, to the application log as well.
  nbui::browser::ContentWindowHooks::Instance().log = [](const std::string& category, const std::string& text) {
    nbbusiness::AppLog(category, text);
  };
}

FrameHooks::FrameHooks(QVFrameWnd& frame) {
  // A complex order's check and send runs on this frame's queue.
  ComplexOrderHooks::Instance().postCheck = [&frame](std::function<void()> fn) {
    frame.PostToUIThread([fn = std::move(fn)](QVFrameWnd*) { fn(); });
  };
  // The commands section's hot key goes to this frame's window; a site application's page that
  // no browser takes is said on its message line (the command would otherwise do nothing).
  CommandsSectionHooks& commands = QVConfigCommands::Hooks();
  commands.mainFrameWindow = [&frame]() -> void* { return frame.GetSafeHwnd(); };
  commands.openSiteApplications = [&frame](const std::string& page) {
    if (reinterpret_cast<intptr_t>(plat::ShellExecute(nullptr, "open", page.c_str(), nullptr, nullptr, SW_SHOWNORMAL)) <=
        32)
      frame.ShowMessage(nbui::controls::NoBrowserText(page));
  };
  // The option chain's menu lists the watchlists of this frame's page.
  OptionChainHooks::Instance().watchlists = [&frame] { return UIState::GetWatchlists(frame.CurrentPage()); };
}

FrameHooks::~FrameHooks() {
  // Without the frame: the complex orders' checks go back to the message loop; no window takes
  // the hot key, no site page opens and the option chain lists no watchlists.
  ComplexOrderHooks::Instance().postCheck = plat::PostToMessageLoop;
  CommandsSectionHooks& commands = QVConfigCommands::Hooks();
  commands.mainFrameWindow = nullptr;
  commands.openSiteApplications = nullptr;
  OptionChainHooks::Instance().watchlists = nullptr;
}

FrameServices::~FrameServices() {
  // Once the frame has gone its calls are dropped.
  CatalogueHooks& catalogue = CatalogueHooks::Instance();
  catalogue.postToMainFrame = [](std::function<void()>) {};
  catalogue.subscriptionCount = [] {};
}

}  // namespace nbapp
