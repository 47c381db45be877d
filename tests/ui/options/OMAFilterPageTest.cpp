// The most active options window's "Filter" page on the headless page host: pasted symbols
// keep ".SPX" and "BRK.A" whole, a change is written to the window at once, filling the page
// writes nothing, and cancelling puts back what the page found.
#include <gtest/gtest.h>

#include <memory>

#include "config/QVConfig.h"
#include "config/QVConfigLayout.h"
#include "platform/gui/MessagePump.h"
#include "runtime/DpiPoints.h"
#include "tests/platform/gui/GuiTestApp.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/HostFrameWnd.h"
#include "tests/support/PageDocument.h"
#include "tests/support/QueuePump.h"
#include "ui/options/OMAFilterPage.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeCommandGroupHost.h"
#include "tests/support/FakeConfigHosts.h"

using nbconfig::QVConfig;

using plat::RECT;

using nbui::html::HtmlDoc;
using nbui::options::LayoutOptionsMostActive;
using nbui::options::NBOptionsMostActive;
using nbui::options::PasteSortedSymbolsInto;
using nbui::options::QVFormWindowsOMA;

using nbrt::SetScreenDpiProvider;

namespace omapage {
namespace {

using Host = nbtest::HostFrameWnd;

TEST(OMAFilterPaste, SplitsAtEverySeparatorAndSortsWithoutDuplicates) {
  struct Case {
    std::vector<std::string> list;
    const char* clipboard;
    std::vector<std::string> expected;
  } cases[] = {
      // Capital letters sort before small ones.
      {{"ZZ"}, "XX, yy;AB", {"AB", "XX", "ZZ", "yy"}},
      // A full stop splits a symbol.
      {{}, "AB.C", {"AB", "C"}},
      {{"IBM"}, "IBM\r\nMSFT\t\t AAPL", {"AAPL", "IBM", "MSFT"}},
      {{"B", "A"}, "", {"A", "B"}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.clipboard);
    PasteSortedSymbolsInto(c.list, c.clipboard);
    EXPECT_EQ(c.list, c.expected);
  }
}

struct OMAFilterPageTest : testing::Test {
  nbtest::TestCommandManager commands_;
  struct Attached {
    Attached() { rt_test::AttachMain(); }
  } attached;
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  QVConfig* saved = QVConfig::current;
  Host host;
  std::unique_ptr<NBOptionsMostActive> wnd;
  std::unique_ptr<QVFormWindowsOMA> page;

  OMAFilterPageTest() {
    EnsureGuiTestApp();
    SetScreenDpiProvider([] { return std::make_pair(96, 96); });
    QVConfig::current = &config;
    config.Init();
    host.CWnd::Create(nullptr, "host", WS_POPUP | WS_VISIBLE, RECT{0, 0, 1200, 600}, nullptr, 0);
    auto kind = std::make_shared<LayoutOptionsMostActive>();
    kind->windowTypeName = "Options Most Active";
    kind->parentWindow = &host;
    kind->rect = RECT{0, 0, 525, 300};
    wnd = std::make_unique<NBOptionsMostActive>(nbtest::TestContext());
    wnd->Create(kind);
    config.Layout()->IncludeSymbols.Put(wnd->AllocatedId(), {"IBM"});
  }
  ~OMAFilterPageTest() override {
    page.reset();
    if (wnd && wnd->GetSafeHwnd()) wnd->DestroyWindow();
    wnd.reset();
    nbtest::PumpPending();
    QVConfig::current = saved;
    SetScreenDpiProvider(nullptr);
  }
  QVFormWindowsOMA& Open() {
    page = std::make_unique<QVFormWindowsOMA>(*wnd, &host);
    page->config = &config;
    nbtest::ShowPage(*page, page->loaded);
    return *page;
  }
  HtmlDoc Doc() { return nbtest::PageDoc(*page); }
  std::vector<std::string> Items(const char* id) { return nbtest::PageChildTexts(*page, id); }
};

TEST_F(OMAFilterPageTest, ChangesReachTheWindowAtOnceAndCancelPutsBackWhatThePageFound) {
  auto& p = Open();
  // Filling the page wrote nothing.
  EXPECT_EQ(wnd->state->filterText.value, "1,1,0");
  EXPECT_EQ(Items("IncludedSymbols"), std::vector<std::string>{"IBM"});
  EXPECT_EQ(p.List(0), std::vector<std::string>{"IBM"});

  p.clipboardText = [] { return std::string("MSFT AAPL"); };
  p.OnPasteHighlights(nullptr, nullptr);
  EXPECT_EQ(Items("HighlightedSymbols"), (std::vector<std::string>{"AAPL", "MSFT"}));
  EXPECT_EQ(p.List(2), (std::vector<std::string>{"AAPL", "MSFT"}));
  EXPECT_EQ(wnd->state->highlight.count("MSFT"), 1u);
  // A ticked box and a list edited on the page reach the window with no Apply.
  Doc().SetChecked("equities", false);
  EXPECT_EQ(wnd->state->filterText.value, "0,1,0");
  {
    // As the page's Add button does: a new item with its text joins the list.
    auto list = Doc().GetElement("ExcludedSymbols");
    ASSERT_TRUE(list && list->Document());
    auto item = list->Document()->CreateElement("li");
    item->SetClassName(u"sellistitem");
    item->SetInnerText(u"XYZ");
    list->AppendChild(item);
  }
  EXPECT_EQ(p.List(1), std::vector<std::string>{"XYZ"});

  EXPECT_TRUE(p.OKToCancel());
  EXPECT_EQ(wnd->state->filterText.value, "1,1,0");
  EXPECT_TRUE(p.List(2).empty());
  EXPECT_EQ(p.List(0), std::vector<std::string>{"IBM"});
  EXPECT_TRUE(wnd->state->highlight.empty());
}

}  // namespace
}  // namespace omapage
