// The scanner window's "Filter" page on the headless page host over its resource: the
// window's filter into the page, the market boxes, adding, refusing, picking and removing
// list filters, and what the dialog's OK writes into "NBF" and "EXCL".
#include <gtest/gtest.h>

#include <memory>

#include "commands/QVConfigCommands.h"
#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "platform/gui/MessagePump.h"
#include "runtime/DpiPoints.h"
#include "tests/platform/gui/GuiTestApp.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/HostFrameWnd.h"
#include "tests/support/PageDocument.h"
#include "tests/support/QueuePump.h"
#include "tests/support/SeededTimeZones.h"
#include "ui/scanner/NBVexscanWnd.h"
#include "ui/scanner/VexscanFilterPage.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeCommandGroupHost.h"
#include "tests/support/FakeConfigHosts.h"

using nbconfig::QVConfig;

using plat::RECT;

using nbui::html::HtmlDoc;
using nbui::scanner::LayoutVexscan;
using nbui::scanner::NBVexscanWnd;
using nbui::scanner::QVFormWindowsVexscanFilter;
using nbcommands::RegisterCommandsLibrary;

using nbrt::SetScreenDpiProvider;

using nbsorter::VexscanFilter;

namespace {

using Host = nbtest::HostFrameWnd;

// Members are initialised top to bottom, so the main thread is attached and the commands are
// registered before config is made. The constructor then makes the host and a real scanner window
// on it; Open puts the page over that window, and the helpers below drive the page through its
// document rather than through mouse or keys.
struct VexscanPage : testing::Test {
  nbtest::TestCommandManager commands_;
  struct Attached {
    Attached() { rt_test::AttachMain(); }
  } attached;
  // The bool is there for its place in the order: the comma expression registers the commands
  // after attached and before config is constructed.
  bool commandsReady = (RegisterCommandsLibrary(), true);
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  Host host;
  std::unique_ptr<NBVexscanWnd> wnd;
  std::unique_ptr<QVFormWindowsVexscanFilter> page;
  std::vector<std::string> boxes;

  VexscanPage() {
    EnsureGuiTestApp();
    LoadSeededTimeZones();
    // A fixed 96 by 96 keeps the layout from depending on the screen the test runs on.
    SetScreenDpiProvider([] { return std::make_pair(96, 96); });
    // The global points into this fixture, so the destructor has to clear it before config is
    // destroyed.
    QVConfig::current = &config;
    config.Init();
    config.Rights().MarketPerm.value = {"AMEX", "NASDAQ", "NYSE"};
    host.CWnd::Create(nullptr, "host", WS_POPUP | WS_VISIBLE, RECT{0, 0, 1200, 600}, nullptr, 0);
    auto kind = std::make_shared<LayoutVexscan>(&config);
    kind->windowTypeName = "Vex Scan";
    kind->parentWindow = &host;
    kind->rect = RECT{0, 0, 786, 400};
    wnd = std::make_unique<NBVexscanWnd>(nbtest::TestContext(), nbui::scanner::VexscanSorting::OfSession(nbtest::TestSession()));
    wnd->Create(kind);
    nbtest::PumpPending();
  }
  // The page was built on *wnd and goes first, then the window. The pump runs what the teardown
  // posted while QVConfig::current is still set.
  ~VexscanPage() override {
    page.reset();
    if (wnd && wnd->GetSafeHwnd()) wnd->DestroyWindow();
    wnd.reset();
    nbtest::PumpPending();
    QVConfig::current = nullptr;
    SetScreenDpiProvider(nullptr);
  }
  // A refusal lands in boxes instead of a message box. The returned reference holds until the next
  // Open or the end of the test.
  QVFormWindowsVexscanFilter& Open() {
    page = std::make_unique<QVFormWindowsVexscanFilter>(*wnd, &host);
    page->messageBox = [this](const std::string& text) { boxes.push_back(text); };
    page->config = &config;
    nbtest::ShowPage(*page, page->loaded);
    return *page;
  }
  HtmlDoc Doc() { return nbtest::PageDoc(*page); }
  std::vector<std::string> Items() { return nbtest::PageChildTexts(*page, "filters"); }
  // Fills the kind and its two bounds, then calls the handler directly. The time span select is
  // left as it stands, so a test sets it before calling.
  void Add(const char* kind, const char* minId, const char* min, const char* maxId, const char* max) {
    Doc().SelectValue<std::string>("filtertoadd", kind);
    Doc().SetValue<std::string>(minId, min);
    Doc().SetValue<std::string>(maxId, max);
    page->OnAdd(nullptr, nullptr);
  }
  // Writes one flag for each list item, "true" at index and empty elsewhere, so a new pick
  // replaces the earlier one. The index must be below the item count; it isn't checked.
  void Pick(size_t index) {
    std::vector<std::string> flags(Items().size());
    flags[index] = "true";
    Doc().SetChildAttributes("filters", "selected", flags);
  }
};

TEST_F(VexscanPage, TheFilterIntoThePageAndItsListFiltersBack) {
  VexscanFilter f = wnd->impl->NBF.value;
  f.timeFrame = 5;
  f.markets.erase('Z');
  wnd->impl->NBF.Set(f, false);
  wnd->impl->EXCL.Set({"IBM"}, false);
  auto& p = Open();
  std::string span;
  EXPECT_TRUE(Doc().GetSelectedValue<std::string>("defaultTime", span));
  EXPECT_EQ(span, "5");
  bool on = false;
  EXPECT_TRUE(Doc().GetChecked("primarymarket_id_N", on) && on);
  // GetChecked reports whether the box was found and puts its state in on, so this tells an
  // unchecked box from a missing one.
  EXPECT_TRUE(Doc().GetChecked("primarymarket_id_Z", on) && !on);
  // The three 0.00 to 0.00 entries come from the window's own filter, and ExSym from EXCL, set
  // above.
  EXPECT_EQ(Items(), (std::vector<std::string>{"ExLP 0.00 to 0.00", "ExSym IBM", "ExVOL Day:0.00 to 0.00",
                                               "ExVR Day:0.00 to 0.00"}));

  page->OnClear(nullptr, nullptr);
  EXPECT_TRUE(Items().empty());
  Add("ExLP", "ExMinPrice", "", "ExMaxPrice", "5");
  // 6 to 5 is refused with a message and adds no item: the list further down holds a single ExNC.
  Add("ExNC", "ExMinNC", "6", "ExMaxNC", "5");
  EXPECT_EQ(boxes, std::vector<std::string>{"Min must be lower than Max"});
  Doc().SelectValue<std::string>("ExNCTimeFrame", "10");
  Add("ExNC", "ExMinNC", "-1", "ExMaxNC", "2");
  EXPECT_EQ(Items(), (std::vector<std::string>{"ExLP * to 5.00", "ExNC 10:-1.00 to 2.00"}));

  // A click on a list filter shows its bounds and time span; Remove takes it out.
  Doc().SelectValue<std::string>("ExNCTimeFrame", "Day");
  // The span select was just moved to Day, so the "10" read back below can only come from the
  // click on item 1.
  Pick(1);
  page->OnItemClick(nullptr, nullptr);
  std::string min, chosen;
  EXPECT_TRUE(Doc().GetValue<std::string>("ExMinNC", min));
  EXPECT_EQ(min, "-1.00");
  EXPECT_TRUE(Doc().GetSelectedValue<std::string>("ExNCTimeFrame", chosen));
  EXPECT_EQ(chosen, "10");
  Pick(0);
  page->OnRemove(nullptr, nullptr);
  EXPECT_EQ(Items(), std::vector<std::string>{"ExNC 10:-1.00 to 2.00"});

  Doc().SelectValue<std::string>("defaultTime", "Day");
  Doc().SetChecked("primarymarket_id_Z", true);
  // What the dialog's OK does: the page's inputs are saved first, then passed on, after which NBF
  // and EXCL hold the new values.
  p.SaveHtml();
  p.PassValues(&config);
  const VexscanFilter& saved = wnd->impl->NBF.value;
  // "Day" is stored as -1. The window started with 5, so an unchanged value would show here.
  EXPECT_EQ(saved.timeFrame, -1);
  EXPECT_TRUE(saved.markets.count('Z'));
  EXPECT_TRUE(saved.excludedLast.Empty());
  // The net change filters are keyed by time span, here the 10 chosen before adding.
  ASSERT_EQ(saved.excludedChange.count(10), 1u);
  // EXCL held IBM when the page opened; OnClear took it out along with the other list filters.
  EXPECT_TRUE(wnd->impl->EXCL.value.empty());
}

// A click on the list with no item selected: every division hidden, the price range, net change
// and net change percent inputs emptied, the other kinds' inputs kept.
TEST_F(VexscanPage, AClickWithNoItemSelectedHidesEveryDivision) {
  Open();
  page->OnClear(nullptr, nullptr);
  Add("ExNC", "ExMinNC", "-1", "ExMaxNC", "2");
  Pick(0);
  page->OnItemClick(nullptr, nullptr);
  const auto display = [&](const char* id) { return Doc().GetElement(id)->GetStyle("display"); };
  // ExNC has to be visible first, or the "none" expected below could be just the state the page
  // started in.
  ASSERT_EQ(display("ExNC"), u"block");
  for (const char* id : {"ExMinPR", "ExMinNC", "ExMaxNCP"}) Doc().SetValue<std::string>(id, "3");
  Doc().SetValue<std::string>("SymbolToExclude", "IBM");
  Doc().SetValue<std::string>("ExMinPrice", "4");
  // An empty flag for each item, which leaves none selected.
  Doc().SetChildAttributes("filters", "selected", std::vector<std::string>(Items().size()));

  page->OnItemClick(nullptr, nullptr);
  for (const char* id : {"ExLP", "ExSym", "ExVR", "ExVOL", "ExPR", "ExNC", "ExNCP"})
    EXPECT_EQ(display(id), u"none") << id;
  for (const char* id : {"ExMinPR", "ExMinNC", "ExMaxNCP"}) EXPECT_EQ(nbtest::PageText(*page, id), "") << id;
  EXPECT_EQ(nbtest::PageText(*page, "SymbolToExclude"), "IBM");
  // ExMinPrice keeps its 4 although ExMinPR, close to it in name, was emptied.
  EXPECT_EQ(nbtest::PageText(*page, "ExMinPrice"), "4");
}

}  // namespace
