// The frame's own commands.
#include "ui/frame/main/FrameCommands.h"

#include <cstdlib>

#include "Business/Application.h"
#include "Business/alerts/MessagesCache.h"
#include "Business/marketdata/Quote.h"
#include "Business/marketdata/QuoteDataConfig.h"
#include "config/QVConfigSections.h"
#include "config/QVConfigTest.h"
#include "ui/controls/WindowUtilities.h"
#include "ui/frame/main/FrameKeys.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/main/QVFrameWnd.h"

namespace nbui::frame {

using nbconfig::QVConfig;
using nbconfig::TestOf;
using plat::CWnd;
using nbmarketdata::Quote;
namespace QuoteDataConfig = nbmarketdata::QuoteDataConfig;
using nbbusiness::AppLog;


std::string LayoutLoadQuestion(UINT id, const std::string& predefinedName) {
  if (id == kCmdRevertLayout) return "revert to the login layout?";
  return "load layout " + predefinedName + "?";
}

void WriteQuoteSnapshot(nbmarketdata::QuoteRegistry& quotes, GroupManager& groups,
                        const std::function<void(const std::string& category, const std::string& text)>& log) {
  std::shared_ptr<Group> group = groups.GetGroup(0);
  std::shared_ptr<Quote> quote = group ? group->impl->quote : nullptr;
  if (!quote) return;
  for (const auto& [category, text] : quote->DumpEntries()) log(category, text);
  if (std::shared_ptr<Quote> fixed = quotes.GetFixed(quote->symbol, false)) {
    log("SNAPSHOT", "CANONICAL QUOTE");
    for (const auto& [category, text] : fixed->DumpEntries()) log(category, text);
  } else {
    log("SNAPSHOT", "NO CANONICAL QUOTE");
  }
}

bool QVFrameWnd::OnFrameCommand(UINT id, LPARAM lParam) {
  QVConfig* config = Config();
  auto log = [&](const std::string& category, const std::string& text) {
    if (env_.app)
      env_.app->Log(category, text);
    else
      AppLog(category, text);
  };
  switch (id) {
    case kCmdExportLayout:
      SaveLayoutToFile();
      return true;
    case kCmdImportLayout:
      LoadLayout(false, 0);
      return true;
    case kCmdLoadPredefined:
    case kCmdRevertLayout: {
      std::string name;
      if (id == kCmdLoadPredefined) {
        const auto index = static_cast<int64_t>(lParam) - kPredefinedLayoutBase;
        if (index < 0 || index >= static_cast<int64_t>(predefinedLayoutNames.size())) return true;
        name = predefinedLayoutNames[static_cast<size_t>(index)];
      }
      const bool yes =
          keyServices.askYesNo && keyServices.askYesNo("Are you sure you want to", LayoutLoadQuestion(id, name));
      if (!yes) return true;
      const bool revert = id == kCmdRevertLayout;
      const int which = revert ? 0 : static_cast<int>(lParam);
      if (confirmedLoad)
        confirmedLoad(revert, which);
      else
        LoadLayout(revert, which);
      return true;
    }
    case kCmdQuoteSnapshot: {
      if (keyServices.quoteSnapshot) keyServices.quoteSnapshot();
      // The focused window's top-level window, as a picture on the clipboard.
      CWnd* w = nbui::controls::FocusedTopLevel();
      if (w && keyServices.copyWindowToClipboard) keyServices.copyWindowToClipboard(w);
      return true;
    }
    case kCmdDumpSubscriptions:
      if (keyServices.dumpSubscriptions) keyServices.dumpSubscriptions();
      return true;
    case kCmdShowSubscriptions:
      if (keyServices.showSubscriptions) keyServices.showSubscriptions();
      return true;
    case kCmdToggleTestMode: {
      if (!config) return true;
      const bool was = TestOf(config)->TestMode.value;
      TestOf(config)->TestMode.Set(!was);
      const std::string text = std::string("Test Mode:") + (was ? "Off" : "On");
      if (keyServices.postText)
        keyServices.postText(text, 0, 0x1000000);
      else
        env_.windows.PostText(text, 0, 0x1000000);
      return true;
    }
    case kCmdShowEcnsOnlyToggle: {
      if (!config) return true;
      nbbusiness::Application* app = env_.app ? env_.app : env_.windows.Session();
      const std::string text =
          QuoteDataConfig::ToggleEcnsOnly(env_.windows.MarketData(), *config, app ? app->MarketStatus() : ' ');
      if (keyServices.postText)
        keyServices.postText(text, 0, 0x1000018);
      else
        env_.windows.PostText(text, 0, 0x1000018);
      return true;
    }
    case kCmdDisplayClosedQuotesToggle:
      if (config) QuoteDataConfig::ToggleHiddenEntries(env_.windows.MarketData(), *config);
      return true;
    case kCmdTestCrash:
      // Test mode alone lets it end the process, by the unhandled fault the crash report takes.
      if (!config || !TestOf(config)->TestMode.value) return true;
      log("TESTING", "CRASH TEST CALLED");
      std::abort();
    default:
      // The group commands: a numbered group, the next or the previous one.
      return Groups().OnCommand(id);
  }
}

}  // namespace nbui::frame
