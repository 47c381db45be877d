// Tool windows' settings pages as the settings dialog shows them on its Windows tab: each
// window made by its kind's own maker, the dialog opened on one of its pages, and once a web
// page has laid out, nothing of the page lies outside its area, over another part or short of
// its room, and no web page runs wider than its view.
#include <gtest/gtest.h>

#include "tests/support/NeedsFacility.h"
#include "tests/support/WebEngineProcessEnd.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/QVConfigRights.h"
#include "platform/gui/GuiApplication.h"
#include "ui/controls/QVResources.h"
#include "ui/extensions/NBGrayBoxWnd.h"
#include "Business/marketdata/GlobalQuoteData.h"
#include "ui/frame/base/QVBaseWnd2.h"
#include "ui/frame/base/QVWnd.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/html/QVFormWindowsHtml.h"
#include "ui/messages/QVMessagesWnd2.h"
#include "ui/news/InstallNewsWindows.h"
#include "ui/options/ComplexOrderWindow.h"
#include "ui/quote/BlockTradeWnd.h"
#include "ui/scanner/NBRisersAndFallersWnd.h"
#include "ui/settings/PageParts.h"
#include "ui/settings/QVFormWindows.h"
#include "ui/settings/QVOptionsDlg.h"
#include "ui/watchlist/LayoutWatchlist.h"
#include "ui/watchlist/NBListOrderEntryWnd.h"

#include "tests/support/QuoteDataApplication.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/LivePageFixture.h"

using plat::CWnd;
using plat::RECT;
using plat::SIZE;

using nbui::frame::CreateLayoutForType;
using nbui::frame::QVBaseWnd2;
using nbui::settings::OpenPath;
using nbui::settings::OpenPathItem;
using nbui::settings::QVFormWindows;
using nbui::settings::QVOptionsDlg;
namespace pageparts = nbui::settings::pageparts;

namespace {

[[maybe_unused]] const bool kEndsAsTheProgramDoes = nbtest::InstallWebEngineProcessEnd();

// The web pages under w, however deep.
void WebPagesUnder(CWnd& w, std::vector<nbui::html::QVFormWindowsHtml*>& out) {
  for (CWnd* child : w.Children()) {
    if (child == nullptr) continue;
    if (auto* html = dynamic_cast<nbui::html::QVFormWindowsHtml*>(child)) out.push_back(html);
    WebPagesUnder(*child, out);
  }
}

// What the page check finds on the shown page and where it lies.
std::string FaultsOf(CWnd& page) {
  RECT r{};
  page.GetClientRect(&r);
  std::vector<std::string> all = pageparts::PlaceFaults(page);
  for (std::string& f : pageparts::Faults(pageparts::Of(page), SIZE{r.right - r.left, r.bottom - r.top}))
    all.push_back(std::move(f));
  std::string text;
  for (const std::string& f : all) text += (text.empty() ? "" : "; ") + f;
  return text;
}

struct WindowPagesFit : nbtest::LivePageFixture {
  void SetUp() override {
    LivePageFixture::SetUp();
    if (Skipped()) return;
    auto& rights = config.Rights();
    rights.UserRightsBlockTrades.Set(true, false);
    rights.UserRightsGrayBox.Set(true, false);
    rights.UserRightsListOrderEntry.Set(true, false);
    rights.UserRightsRandF.Set(true, false);
    rights.UserRightsRandFNew.Set(true, false);
    quoteApp.emplace(std::make_shared<nbmarketdata::GlobalQuoteData>());
    // The kinds' makers, as the program installs them at start.
    nbui::quote::InstallBlockTradeWnd();
    nbui::extensions::InstallGrayBoxWnd();
    nbui::watchlist::InstallWatchlistWnd();
    nbui::watchlist::InstallListOrderEntryWnd();
    nbui::news::InstallNewsWindows();
    nbui::messages::InstallMessagesWnd();
    nbui::scanner::InstallRisersAndFallersWnd();
    nbui::options::InstallOptionWindows();
    nbui::controls::QVResources::Get();
    QVFormWindows::Register();
  }
  void TearDown() override {
    QVOptionsDlg::RegisterPage(QVOptionsDlg::kWindows, nullptr);
    LivePageFixture::TearDown();
    quoteApp.reset();
  }
  std::optional<nbtest::QuoteDataApplication> quoteApp;
  // The windows' holder, over the fixture's parent window.
  struct Holder : nbui::frame::QVWnd {
    CWnd* w = nullptr;
    bool Create(std::shared_ptr<nbui::frame::Layout>) override { return true; }
    CWnd* GetCWnd() override { return w; }
  } holder;
};

TEST_F(WindowPagesFit, EachPageLiesWithinItsAreaWithNothingOverAnother) {
  const struct {
    const char* kind;
    const char* page;
    bool web;
  } rows[] = {
      {"Block Trades", "Filters", false},     {"Block Trades", "Colors", false},
      {"Block Trades", "Design", false},      {"Gray Box", "Extension", true},
      {"List Order Entry", "Commands", true}, {"List Order Entry", "Watchlist", false},
      {"List Order Entry", "Options", false}, {"Messages2", "Rows", false},
      {"Messages2", "Ticks", false},          {"News2", "News", false},
      {"Options Most Active", "Filter", true}, {"RisersAndFallers", "Filter", true},
      {"Watchlist", "Watchlist", false},      {"Watchlist", "Options", false},
  };
  auto* app = plat::GuiApplication::Instance();
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.kind) + " / " + row.page);
    std::shared_ptr<nbui::frame::Layout> layout = CreateLayoutForType(row.kind, &config);
    ASSERT_TRUE(layout && layout->creator);
    holder.w = &parent;
    layout->parentWindow = &holder;
    auto* window = dynamic_cast<QVBaseWnd2*>(layout->creator(nbtest::TestContext()));
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->Create(layout));
    {
      QVOptionsDlg dialog(QVOptionsDlg::kWindows, &parent, &config, &quoteApp->App());
      dialog.SetOpenPath(OpenPath{{OpenPathItem::Kind::Window, window}, {OpenPathItem::Kind::Page, nullptr, row.page}});
      ASSERT_TRUE(dialog.Create(QVOptionsDlg::kTemplate, &parent));
      dialog.ShowWindow(SW_SHOW);
      auto& tab = dynamic_cast<QVFormWindows&>(*dialog.currentPage);
      ASSERT_TRUE(tab.currentPage && tab.currentTabButton);
      EXPECT_EQ(tab.currentTabButton->caption, row.page);
      CWnd& page = *tab.currentPage;
      // A web page is judged once it has loaded and told what it laid out.
      std::vector<nbui::html::QVFormWindowsHtml*> web;
      WebPagesUnder(page, web);
      EXPECT_EQ(web.empty(), !row.web);
      for (nbui::html::QVFormWindowsHtml* html : web) {
        EXPECT_TRUE(app->RunUntil([&] { return html->loaded; }, 60000));
        EXPECT_TRUE(app->RunUntil([&] { return html->control.Sync(10000) && html->control.LaidOutSize().cx > 0; }, 60000));
      }
      // Its holders grow with what it laid out: the page is right once that has settled.
      std::string faults;
      EXPECT_TRUE(app->RunUntil([&] { return (faults = FaultsOf(page)).empty(); }, 20000)) << faults;
      dialog.DestroyWindow();
    }
    window->DestroyWindow();
    delete window;
  }
}

}  // namespace
