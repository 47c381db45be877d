/*
 * Links the window catalogue and the layouts to the browser and HTML content windows: a single
 * call registers a maker for each window type in its table, the lookup that gives layouts their
 * page addresses, and the sink for the browser handler's log lines.
 */
#include "ui/browser/InstallBrowserWindows.h"

#include <string>

#include "config/QVConfig.h"
#include "ui/browser/BrowserWindows.h"
#include "ui/browser/BrowserWndHandler.h"
#include "ui/browser/ContentWindows.h"
#include "ui/frame/groups/Layout.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/html/HtmlResources.h"

using nbui::frame::LayoutEnvironment;
using nbui::frame::ModuleWindow;
using nbui::frame::SetModuleWindowCreator;
using nbui::frame::WindowCreator;

using nbui::html::HtmlDebugLog;

namespace nbui::browser {

void InstallBrowserWindows() {
  // A type without a row here gets no maker from this call, so a new content window needs its pair
  // added to the table.
  const std::pair<ModuleWindow, WindowCreator> makers[] = {
      {ModuleWindow::kFundamentals, NewNBFundamentalsWnd},
      {ModuleWindow::kRankings, NewNBRankingsWnd},
      {ModuleWindow::kShortRequest, NewNBShortRequestWnd},
      {ModuleWindow::kHtmlTest, NewNBHtmlTestWnd},
      {ModuleWindow::kHtmlTestLoggedIn, NewNBHtmlTestLoggedInWnd},
      {ModuleWindow::kBrowserTest, NewNBBrowserTestWnd},
      {ModuleWindow::kAIChat, NewNBAIChatWnd},
      {ModuleWindow::kCATop10Sentiment, NewNBCATop10Sentiment},
      {ModuleWindow::kCABottom10Sentiment, NewNBCABottom10Sentiment},
      {ModuleWindow::kCASentimentOdometer, NewNBCASentimentOdometer},
      {ModuleWindow::kCAIntradaySentiment, NewNBCAIntradaySentiment},
      {ModuleWindow::kCAAccurateAccountsLong, NewNBCAAccurateAccountsLong},
      {ModuleWindow::kCAAccurateAccountsShort, NewNBCAAccurateAccountsShort},
      {ModuleWindow::kCAEarningsWatcher, NewNBCAEarningsWatcher},
  };
  for (const auto& [which, make] : makers) SetModuleWindowCreator(which, make);
  // The Layouts of the windows with a page address take it from the Windows settings.
  LayoutEnvironment::Instance().windowsUrl = WindowsAddress;
  // The lambda captures nothing, so it can be kept after this function returns.
  BrowserWndHandler::SetLog([](const std::string& line) { HtmlDebugLog(line); });
}

}  // namespace nbui::browser
