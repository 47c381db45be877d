// The quote window's logic on the fake window backend: kinds from their Layouts, saved
// state, registry, geometry, symbol change with its entitlement answer on an injected
// clock, the coalesced refresh and relayout.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/TestGroups.h"
#include "Business/accounts/AccountMessages.h"
#include "Business/marketdata/GlobalQuoteData.h"
#include "Business/orders/Order.h"
#include "Business/orders/SymData.h"
#include "config/QVConfig.h"
#include "config/QVConfigMMBoxes.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSettings.h"
#include "config/QuoteWindowSettings.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/DpiPoints.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/HostFrameWnd.h"
#include "tests/support/QueuePump.h"
#include "tests/ui/quote/QuoteWndPins.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/groups/Layout.h"
#include "ui/frame/main/LayoutKinds.h"
#include "ui/controls/EditDrop.h"
#include "ui/controls/StockInput.h"
#include "platform/gui/Shell.h"
#include "tests/support/TestFrameEnvironment.h"
#include "ui/controls/NoBrowserText.h"
#include "ui/frame/main/QVFrameWnd.h"
#include "ui/quote/QVQuoteWnd.h"
#include "tests/support/FakeSymbolPermissions.h"
#include "tests/support/FakeMessageLog.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeConfigHosts.h"

using nbrt::Message;

using nbui::frame::CreateQuoteLayout;
using nbui::frame::CreateWindowTree;
using nbui::frame::Group;
using nbui::frame::GroupManager;
using nbui::frame::GroupMemberSupporting;
using nbui::frame::LayoutQuote;
using nbui::frame::QVWnd;
using nbui::frame::SetQuoteWndCreator;

using nbaccounts::Position;
using nbconfig::QVConfig;
using nbconfig::QVConfigMMBoxes;
using nbconfig::rgb_color;
using plat::CWnd;
using plat::RECT;
using plat::SIZE;
using nbui::quote::InstallQuoteWndCreator;
using nbui::quote::QVQuoteWnd;
using nbui::quote::QuoteLayoutMetrics;
using nbui::quote::QuoteLevel1Fields;
using nbui::quote::QuoteSymbolHistory;
using nbui::quote::QuoteWndGeometry;
using nbui::quote::QuoteWndHooks;
using nbui::quote::SharedQuoteSymbolHistory;
namespace DpiPoints = nbrt::DpiPoints;

using nbmarketdata::MMQuote;
using nbmarketdata::Quote;

namespace {

using quotetest::PinGeometry;
using quotetest::PinLevel1Fields;

// Delayed calls of the quote windows on a clock the test moves. A window's calls die with it,
// as the window's own observer posts do: a closed window's queued relayout never runs.
struct ManualPoster {
  // A queued call: due is an absolute time on the test's clock, and alive expires with the window
  // that posted it, which is how DropClosed recognises calls to discard.
  struct Call {
    int64_t due;
    std::weak_ptr<int> alive;
    std::function<void()> fn;
  };
  int64_t now = 0;
  std::vector<Call> calls;
  // The installed poster captures this object, so it has to be replaced before the object dies;
  // the fixture's TearDown does that. A call posted with no delay is due at once but still waits
  // for the next AdvanceTo.
  void Install() {
    QVQuoteWnd::SetPoster([this](QVQuoteWnd& window, std::function<void()> fn, int64_t delayMs) {
      calls.push_back({now + delayMs, window.AliveToken(), std::move(fn)});
    });
  }
  // Runs every call due by the time, in order of their due times.
  void AdvanceTo(int64_t t) {
    // The clock moves before the first call runs. A call that posts another without delay
    // therefore has it run in this same pass, while one posted with a delay counts from the new
    // time and stays queued.
    now = t;
    for (;;) {
      // Repeated before each pick, because the call just run may have closed a window whose other
      // calls are still queued.
      DropClosed();
      // Of several calls with the same due time min_element gives the first, so they run in the
      // order they were posted.
      auto it = std::min_element(calls.begin(), calls.end(), [](const Call& a, const Call& b) { return a.due < b.due; });
      if (it == calls.end() || it->due > now) return;
      // Taken out and erased before it runs: the call may post again, which can reallocate the
      // vector and leave the iterator dangling.
      auto fn = std::move(it->fn);
      calls.erase(it);
      fn();
    }
  }
  // Counts the calls of living windows whether due or not. Tests compare two readings to show that
  // an action queued nothing.
  size_t Pending() {
    DropClosed();
    return calls.size();
  }

 private:
  void DropClosed() {
    calls.erase(std::remove_if(calls.begin(), calls.end(), [](const Call& c) { return c.alive.expired(); }), calls.end());
  }
};

using Host = nbtest::HostFrameWnd;

// Holds what a quote window needs without a main frame: a configuration, a host window as parent,
// a hand-moved clock for delayed calls, and a permission source whose answers the test controls.
// The windows made are owned here, and TearDown destroys them while everything they refer to still
// exists.
class QuoteWindowTest : public ::testing::Test {
 protected:
  // The thread's strand and the application object come first, as the later steps build on them.
  // The window creator must be installed before Make is called, since the window tree is built
  // from a Layout and the quote window comes out of that creator.
  void SetUp() override {
    rt_test::AttachMain();  // posted calls run on the test thread's strand
    plat::GuiApplication::EnsureCreated();
    config = std::make_unique<QVConfig>("quotes", true, nbtest::QuietSectionHosts());
    config->ApplyQuoteSettingsText();
    mmb = config->MMBoxes();
    ASSERT_NE(mmb, nullptr);
    InstallQuoteWndCreator();
    poster.Install();
    // Each question is recorded in requests and its callback kept in pendingAnswers, so a test can
    // count the questions and answer them whenever it likes.
    permissions.answer = [this](const std::string& symbol,
                                const std::shared_ptr<std::function<void(const std::string&, bool)>>& cb) {
      requests.push_back(symbol);
      pendingAnswers.emplace_back(symbol, cb);
      // Answered from inside the question, before the asking code gets control back. Tests of a
      // late answer switch this off and call the stored callback themselves.
      if (answerAtOnce) (*cb)(symbol, true);
    };
    ASSERT_TRUE(host.CWnd::Create(nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 800, 700}, nullptr, 0));
  }
  // The windows go first, while host, configuration and poster are still there. The poster, hooks,
  // symbol history and creator are shared by the process, so leaving them set would carry them
  // into the next test, and the poster would point at a destroyed fixture.
  void TearDown() override {
    windows.clear();
    QVQuoteWnd::SetPoster(nullptr);
    QuoteWndHooks::Instance() = QuoteWndHooks{};
    SharedQuoteSymbolHistory() = QuoteSymbolHistory{};
    SetQuoteWndCreator(nullptr);
  }

  // Returns a borrowed pointer that is valid until windows is cleared, or null when the Layout
  // produced something other than a quote window; in that case the local owner destroys it.
  QVQuoteWnd* Make(bool montage, RECT rect = RECT{0, 0, 400, 500}) {
    auto layout = CreateQuoteLayout(montage, config.get());
    layout->parentWindow = &host;
    layout->rect = rect;
    nbui::frame::WindowContext context = nbtest::TestContext().WithPermissions(permissions).WithMessageLog(messages);
    std::unique_ptr<QVWnd> made(CreateWindowTree(layout, context));
    auto* w = dynamic_cast<QVQuoteWnd*>(made.get());
    if (w) windows.push_back(std::move(made));
    return w;
  }

  plat::WindowLayerFakeBackend fake;
  std::unique_ptr<QVConfig> config;
  // Borrowed from config and valid as long as config is.
  QVConfigMMBoxes* mmb = nullptr;
  ManualPoster poster;
  Host host;
  // Asked by the windows whether a symbol may be shown.
  nbtest::FakeSymbolPermissions permissions;
  std::vector<std::unique_ptr<QVWnd>> windows;
  std::vector<std::string> requests;
  std::vector<std::pair<std::string, std::shared_ptr<std::function<void(const std::string&, bool)>>>> pendingAnswers;
  nbtest::FakeMessageLog messages;  // the windows' Messages-window lines
  bool answerAtOnce = true;
};

}  // namespace

TEST_F(QuoteWindowTest, BothKindsComeFromTheirLayoutsAndJoinTheRegistry) {
  QVQuoteWnd* level1 = Make(false);
  QVQuoteWnd* montage = Make(true);
  ASSERT_NE(level1, nullptr);
  ASSERT_NE(montage, nullptr);
  EXPECT_EQ(level1->WindowKind(), QVQuoteWnd::kKindLevel1);
  EXPECT_EQ(montage->WindowKind(), QVQuoteWnd::kKindMontage);
  // Windows enter the registry in the order they are made, and each ordinal is the window's place
  // in it: level 1 at 0, montage at 1.
  EXPECT_EQ(QVQuoteWnd::QuoteWindows(), (std::vector<QVQuoteWnd*>{level1, montage}));
  EXPECT_EQ(level1->WindowOrdinal(), 0);
  EXPECT_EQ(montage->WindowOrdinal(), 1);
  ASSERT_NE(montage->GetQuote(), nullptr);  // starts on its standalone quote
  EXPECT_EQ(montage->GetQuote()->symbol, "");
  // The montage copies the skin's columns, mirrored for the ask side.
  EXPECT_EQ(montage->ColumnLayout().Slots()[0].kind, 1);
  // The ask side runs the first three columns backwards: its first is the bid side's third and its
  // third the bid side's first, so the two sides meet symmetrically.
  EXPECT_EQ(montage->ColumnLayout().Mirrored()[0], montage->ColumnLayout().Slots()[2]);
  EXPECT_EQ(montage->ColumnLayout().Mirrored()[2], montage->ColumnLayout().Slots()[0]);
  // The frame's caption is the window type, whatever the quote's description holds.
  EXPECT_EQ(montage->GetMemberName(), "Quote2");
  EXPECT_EQ(level1->GetMemberName(), "Quotes");
  // A valid quote names the montage by its description; one without a description leaves it
  // the window type (the Windows menu showed only "(Group 1)").
  {
    nbmarketdata::Quote& q = *montage->GetQuote();
    const auto symData = q.symData;
    const bool l1Valid = q.l1Valid;
    const std::string name = q.name;
    // The description counts only with symbol data present and the level 1 data valid, so both are
    // set here. The old values are put back below because this is the window's own quote, which it
    // goes on using.
    q.symData = std::make_shared<nborders::SymData>();
    q.l1Valid = true;
    for (const auto& [description, shown] : {std::pair<std::string, std::string>{"Apple Inc.", "Apple Inc."},
                                             std::pair<std::string, std::string>{"", "Quote2"}}) {
      q.name = description;
      EXPECT_EQ(montage->GetMemberName(), shown) << description;
    }
    q.symData = symData;
    q.l1Valid = l1Valid;
    q.name = name;
  }
  // Any other type name than exactly "Quote2" gives the level 1 window.
  for (const char* name : {"Quote2 ", "quote2", "Books"}) {
    // Made directly so that the type name can be altered before creation. Each of these windows
    // dies at the end of its round and leaves the registry, which the emptiness check at the end
    // relies on.
    QVQuoteWnd w{nbtest::TestContext()};
    auto layout = CreateQuoteLayout(true, config.get());
    layout->windowTypeName = name;
    layout->parentWindow = &host;
    ASSERT_TRUE(w.Create(layout));
    EXPECT_EQ(w.WindowKind(), QVQuoteWnd::kKindLevel1) << name;
  }
  windows.clear();
  EXPECT_TRUE(QVQuoteWnd::QuoteWindows().empty());
  EXPECT_EQ(QVQuoteWnd::ActiveQuoteWindow(), nullptr);
}

TEST_F(QuoteWindowTest, AShownQuoteWindowNamesItsGroupInTheLinkLists) {
  QVQuoteWnd* w = Make(true);
  ASSERT_NE(w, nullptr);
  auto group = nbtest::TestGroups().GetGroup(47);
  w->SetGroup(group);
  group->SetSymbol("AAPL", 0, "", {});
  // The window takes up the group's symbol through posted work, so the names are right only after
  // the pump.
  nbtest::PumpPending();
  EXPECT_EQ(group->GetMemberNames(), "Quote Window (AAPL)");
  bool listed = false;
  // The list can hold other groups as well, so an entry counts only if it belongs to this group
  // and also carries the name.
  for (const auto& [weak, text] : nbtest::TestGroups().ListGroupDetails(false))
    listed |= weak.lock() == group && text.find("Quote Window (AAPL)") != std::string::npos;
  EXPECT_TRUE(listed);
  // A hidden window names nothing, and its group leaves the lists.
  w->ShowWindow(SW_HIDE);
  EXPECT_EQ(group->GetMemberNames(), "");
}

TEST_F(QuoteWindowTest, SavedTextWritesSevenFieldsAndRestoresWithDefaults) {
  QVQuoteWnd* w = Make(true);
  ASSERT_NE(w, nullptr);
  w->ApplySettingsText("4&.&&1&7&49&0&");  // group 5, the saved flag and a first value
  // The columns are handed over both as saved text and as numbers. The text is what
  // GetSettingsText writes back in the third field.
  w->ColumnLayout().TakeSaved("CPCT:40:30:20:10:", {40, 30, 20, 10});
  mmb->MMB_RememberStock.Set(false, false);
  EXPECT_EQ(w->GetSettingsText(), "4&.&CPCT:40:30:20:10:&1&7&49&0&");
  // The symbol is written only while "Remember stock" is on.
  w->GetQuote()->symbol = "IBM";
  EXPECT_EQ(w->GetSettingsText(), "4&.&CPCT:40:30:20:10:&1&7&49&0&");
  mmb->MMB_RememberStock.Set(true, false);
  EXPECT_EQ(w->GetSettingsText(), "4&IBM&CPCT:40:30:20:10:&1&7&49&0&");
  mmb->MMB_RememberStock.Set(false, false);
  w->GetQuote()->symbol.clear();

  // The fields, parted by "&", are the group counted from zero, the symbol or ".", the columns,
  // the flag, the two values and the tab group flag. So "2&.&CPCT:50:30:20:0:&1&3&4&0&" gives
  // group 3, flag on, values 3 and 4, and no tab group.
  struct Case {
    const char* text;
    int group;
    bool savedFlag;
    int value1, value2;
    bool inTabGroup;
    std::array<int, 4> percents;
  } cases[] = {
      {"2&.&CPCT:50:30:20:0:&1&3&4&0&", 3, true, 3, 4, false, {50, 30, 20, 0}},
      {"2&.&&", 3, false, 0, 49, true, {37, 41, 22, 0}},  // written before the later fields existed
      {"6", 7, false, 0, 49, true, {37, 41, 22, 0}},
      // Fields without a leading number keep their defaults; white space and a sign are read.
      {"2&.&CPCT:x:30::+10:&1&abc& 12&0&", 3, true, 0, 12, false, {30, 10, 22, 0}},
  };
  for (const Case& c : cases) {
    // A new window for each case, so a field missing from the text shows the default and not what
    // the previous case left behind.
    QVQuoteWnd* r = Make(true);
    ASSERT_NE(r, nullptr);
    r->ApplySettingsText(c.text);
    ASSERT_NE(r->GetGroup(), nullptr) << c.text;
    EXPECT_EQ(r->GetGroup()->GetNumber(), c.group) << c.text;
    EXPECT_EQ(r->SavedFlag(), c.savedFlag) << c.text;
    EXPECT_EQ(r->SavedValue1(), c.value1) << c.text;
    EXPECT_EQ(r->SavedValue2(), c.value2) << c.text;
    EXPECT_EQ(r->InTabGroup(), c.inTabGroup) << c.text;
    // A column part without a number takes up no slot. "CPCT:x:30::+10:" puts 30 in slot 0 and 10
    // in slot 1, and slots 2 and 3 keep their defaults 22 and 0. The later fields differ: "abc"
    // leaves the first value at its default and 12 still goes to the second.
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(r->ColumnLayout().Slots()[i].percent, c.percents[i]) << c.text << " " << i;
    EXPECT_EQ(r->ColumnLayout().Mirrored()[0].percent, c.percents[2]) << c.text;
  }
  // An empty text changes nothing; "." leaves the group's symbol alone.
  QVQuoteWnd* keep = Make(true);
  keep->ApplySettingsText("");
  EXPECT_EQ(keep->SavedValue2(), 49);
  auto g9 = nbtest::TestGroups().GetGroup(9);
  // The text names group 9, counted from zero as 8, and its "." must not be taken as a symbol, so
  // the group stays empty.
  keep->ApplySettingsText("8&.&");
  EXPECT_EQ(g9->GetSymbol(), "");
}

// A level 1 window's background is entry "NBColor" of the configuration's first per-window
// colour list, or of the second for an odd ordinal; 0 past the list's end.
TEST_F(QuoteWindowTest, LevelOneBackgroundsComeFromThePerWindowColourLists) {
  QVQuoteWnd* even = Make(false);
  QVQuoteWnd* odd = Make(false);
  even->SetGroup(nbtest::TestGroups().GetGroup(10));
  odd->SetGroup(nbtest::TestGroups().GetGroup(20));
  // Renumbers by group, so group 10 gets ordinal 0 and group 20 ordinal 1. The parity picks the
  // colour list, hence the two assertions before any colour is compared.
  QVQuoteWnd::CollectAll();
  ASSERT_EQ(even->WindowOrdinal() % 2, 0);
  ASSERT_EQ(odd->WindowOrdinal() % 2, 1);
  const struct {
    uint32_t index;
    COLORREF even, odd;
  } cases[] = {{0, RGB(0, 0, 60), RGB(77, 0, 0)}, {1, RGB(0, 0, 192), RGB(198, 0, 0)}, {2, 0, 0}};
  for (const auto& c : cases) {
    config->Settings().NBColor.Set(c.index, false);
    // The windows are asked directly after each write, so the result does not depend on a change
    // notice being delivered. Index 2 lies past both lists and gives 0 for either window.
    even->PickBackColor();
    odd->PickBackColor();
    EXPECT_EQ(even->Look().BackColor(), c.even) << c.index;
    EXPECT_EQ(odd->Look().BackColor(), c.odd) << c.index;
  }
}

TEST_F(QuoteWindowTest, CollectAllRenumbersInGroupOrderAndActiveWindowRepaintsOnce) {
  QVQuoteWnd* a = Make(false);
  QVQuoteWnd* b = Make(false);
  QVQuoteWnd* c = Make(false);
  a->SetGroup(nbtest::TestGroups().GetGroup(30));
  b->SetGroup(nbtest::TestGroups().GetGroup(10));
  c->SetGroup(nbtest::TestGroups().GetGroup(20));
  QVQuoteWnd::CollectAll();
  // Groups 10, 20 and 30 belong to b, c and a, so the order by group replaces the order of
  // creation a, b, c.
  EXPECT_EQ(QVQuoteWnd::QuoteWindows(), (std::vector<QVQuoteWnd*>{b, c, a}));
  EXPECT_EQ(b->WindowOrdinal(), 0);
  EXPECT_EQ(a->WindowOrdinal(), 2);

  int repaints = 0;
  b->SetInvalidateHook([&](const RECT&) { ++repaints; });
  QVQuoteWnd::SetActiveQuoteWindow(b);
  EXPECT_EQ(QVQuoteWnd::ActiveQuoteWindow(), b);
  // How many invalidations one activation costs is left open. What matters is that there is at
  // least one and that activating the same window again adds none.
  const int first = repaints;
  EXPECT_GT(first, 0);
  QVQuoteWnd::SetActiveQuoteWindow(b);
  EXPECT_EQ(repaints, first);
  QVQuoteWnd::SetActiveQuoteWindow(c);
  EXPECT_EQ(QVQuoteWnd::PreviousActiveQuoteWindow(), b);
  EXPECT_EQ(QVQuoteWnd::LastActiveQuoteWindow(), c);
  // The hook refers to a local counter, while the window lives on until TearDown; the hook has to
  // go before the counter does.
  b->SetInvalidateHook(nullptr);
}

TEST_F(QuoteWindowTest, LevelOneHeaderGeometry) {
  QVQuoteWnd* w = Make(false);
  mmb->MMB_Level1Spacing.Set(0, false);
  mmb->MMB_Thermographs.Set(false, false);
  QuoteLayoutMetrics metrics = w->Metrics();
  metrics.level1TextHeight = 13;
  metrics.firstRowBottom = 40;
  w->SetMetrics(metrics);
  w->LayoutHeader();
  // At 96 dpi a row is 5 + 13 = 18 pixels high. From the first row's bottom at 40, the last price
  // ends at 39 + 18 = 57 and the volume at 39 + 36 = 75. The part above is capped at 15, so the
  // level 1 area starts at 40 - 15 = 25.
  const int h = DpiPoints::ToPixels(5) + 13;
  const int c = std::min(h, 15);
  EXPECT_EQ(w->Geometry().l1ValueCells[QVQuoteWnd::kSize].bottom, 40);
  EXPECT_EQ(w->Geometry().l1ValueCells[QVQuoteWnd::kLast].bottom, 39 + h);
  EXPECT_EQ(w->Geometry().l1ValueCells[QVQuoteWnd::kVolume].bottom, 39 + 2 * h);
  // The label stops one pixel above its value cell, at 39 against 40.
  EXPECT_EQ(w->Geometry().l1LabelCells[QVQuoteWnd::kSize].bottom, 39);
  EXPECT_EQ(w->Geometry().levelOneRect.top, 40 - c);
  EXPECT_EQ(w->Geometry().levelOneRect.bottom, 39 + 2 * h);
  if (DpiPoints::ToPixels(5) == 5) {  // the worked numbers at 96 dpi
    EXPECT_EQ(w->Geometry().levelOneRect.top, 25);
    EXPECT_EQ(w->Geometry().levelOneRect.bottom, 75);
  }
}

TEST_F(QuoteWindowTest, MontageBookGeometryAndLinesFollowTheHeight) {
  QVQuoteWnd* w = Make(true);
  mmb->MMB_Spacing.Set(1, false);
  config->QuoteSettings().fonts["Q2L2DATA"] = "Arial,13,N,N,N,0";
  config->QuoteSettings().level2Flags[0] = false;  // no column names: the book starts 1 point below
  // Pinned one point short of 120, so that with the column names off the first book line starts at
  // exactly 120.
  PinGeometry(w, [](QuoteWndGeometry& g) { g.levelOneRect.bottom = 120 - DpiPoints::ToPixels(1); });
  w->clientHeight = 300;
  w->LayoutBook();
  // Integer arithmetic: at 96 dpi 16 * 13 / 10 gives 20, not 20.8. The height left is 300 - 120 -
  // 5 = 175, which holds 8 whole lines, and one more is added to make 9. The book then ends at 120
  // + 180 + 10 = 310, past the client height of 300.
  const int line = 16 * DpiPoints::ToPixels(13) / 10;
  EXPECT_EQ(w->Geometry().lineHeight, line);
  EXPECT_EQ(w->Geometry().lineOrigin, 120);
  const int lines = (300 - 120 - DpiPoints::ToPixels(5)) / line + 1;
  EXPECT_EQ(w->Geometry().linesPerSide, lines);
  EXPECT_EQ(w->Geometry().bookRect.bottom, 120 + line * lines + line / 2);
  EXPECT_EQ(w->BidLines().size(), static_cast<size_t>(lines));
  if (line == 20 && DpiPoints::ToPixels(5) == 5) {
    EXPECT_EQ(lines, 9);
    EXPECT_EQ(w->Geometry().bookRect.bottom, 310);
  }
  // Too short for any line: the montage still keeps one.
  w->clientHeight = 10;
  w->LayoutBook();
  // The formula above would give a negative count here: at 96 dpi (10 - 120 - 5) / 20 + 1 is -4.
  // The floor of one keeps both line lists from being empty.
  EXPECT_EQ(w->Geometry().linesPerSide, 1);
  EXPECT_EQ(w->AskLines().size(), 1u);
}

TEST_F(QuoteWindowTest, SideHeaderShowsTheNasdaqEntryAtTheInside) {
  QVQuoteWnd* w = Make(false);
  PinGeometry(w, [](QuoteWndGeometry& g) { g.bidHeaderCell = RECT{10, 80, 100, 95}; });
  auto q = std::make_shared<Quote>(nbmarketdata::NoSessionMarketData(), "TEST");
  w->SetQuote(q);
  q->bid = 10.00;
  // Both prices of the inside entry are moved together throughout, so the header depends on one
  // clear distance from the bid: 9.99 against 10.00 is a cent too low.
  q->insideBid.displayPrice = q->insideBid.secondPrice = 9.99;
  q->insideBid.size = 300;
  // CheckSideHeader returns the area to repaint, empty when nothing changed, and also stores the
  // new shown state. Each call therefore sets the baseline for the next, and the order of the
  // checks below matters.
  auto check = [&] { return w->CheckSideHeader(QVQuoteWnd::kBid).right != 0; };
  EXPECT_FALSE(check());  // a cent below the inside: hidden, and it was hidden
  EXPECT_FALSE(w->Geometry().sideHeaderShown[0]);
  q->insideBid.displayPrice = q->insideBid.secondPrice = 10.00;
  EXPECT_TRUE(check());  // back at the inside: repaint
  EXPECT_TRUE(w->Geometry().sideHeaderShown[0]);
  EXPECT_FALSE(check());  // nothing changed
  q->insideBid.size = 500;
  EXPECT_TRUE(check());  // a size change while shown
  q->insideBid.size = 0;
  EXPECT_TRUE(check());  // size 0 hides it
  EXPECT_FALSE(w->Geometry().sideHeaderShown[0]);
  w->SetQuote(nullptr);
}

TEST_F(QuoteWindowTest, LateEntitlementAnswerClearsAfterHalfASecondThenShowsTheSymbol) {
  QVQuoteWnd* w = Make(true);
  answerAtOnce = false;
  auto group = nbtest::TestGroups().GetGroup(41);
  w->SetGroup(group);
  group->SetSymbol("AAPL", 0, "", {});
  nbtest::PumpPending();
  ASSERT_EQ(requests, std::vector<std::string>{"AAPL"});
  (*pendingAnswers.back().second)("AAPL", true);
  ASSERT_EQ(w->GetQuote()->symbol, "AAPL");
  EXPECT_EQ(w->Impl().tradingBlocked, 3);
  // The clear queued along with the request is still waiting, and it comes due here. It must
  // notice that the answer has arrived and leave AAPL standing.
  poster.AdvanceTo(poster.now + 500);  // the answer came first: the clear does nothing
  EXPECT_EQ(w->GetQuote()->symbol, "AAPL");

  // A new symbol whose answer takes 600 ms: blank from 500 ms until the answer.
  const int64_t start = poster.now;
  // The answer is held back in pendingAnswers. Up to 499 ms the old AAPL stays, at 500 ms the
  // window goes blank, and the answer at 600 ms still has to be accepted although the blanking has
  // already run.
  group->SetSymbol("MSFT", 0, "", {});
  nbtest::PumpPending();
  ASSERT_EQ(requests.back(), "MSFT");
  poster.AdvanceTo(start + 499);
  EXPECT_EQ(w->GetQuote()->symbol, "AAPL");
  poster.AdvanceTo(start + 500);
  EXPECT_EQ(w->GetQuote()->symbol, "");
  poster.AdvanceTo(start + 600);
  (*pendingAnswers.back().second)("MSFT", true);
  EXPECT_EQ(w->GetQuote()->symbol, "MSFT");
  EXPECT_EQ(SharedQuoteSymbolHistory().symbols, (std::vector<std::string>{"AAPL", "MSFT"}));

  // The same symbol again re-runs only the repaint: no request, no clear.
  const size_t asked = requests.size();
  const size_t queued = poster.Pending();
  w->OnSymbolChanged();
  EXPECT_EQ(requests.size(), asked);
  EXPECT_EQ(poster.Pending(), queued);
}

// An accepted symbol empties the level 1 window's symbol edit; a refused one leaves its text.
TEST_F(QuoteWindowTest, AnAcceptedSymbolEmptiesTheSymbolEdit) {
  QVQuoteWnd* w = Make(false);
  ASSERT_NE(w, nullptr);
  CWnd* edit = w->GetDlgItem(QVQuoteWnd::kSymbolEditId);
  ASSERT_NE(edit, nullptr);
  auto group = nbtest::TestGroups().GetGroup(46);
  w->SetGroup(group);
  // The edit is filled by hand and the symbol set through the group, so it is the acceptance that
  // empties the edit, not typing or pressing Enter in it.
  edit->SetWindowText("IBM");
  group->SetSymbol("IBM", 0, "", {});
  nbtest::PumpPending();
  EXPECT_EQ(w->GetQuote()->symbol, "IBM");
  EXPECT_EQ(edit->GetWindowTextString(), "");
  config->Rights().UserRightsEquityCommands.Set(false, false);
  edit->SetWindowText("MSFT");
  group->SetSymbol("MSFT", 0, "", {});
  nbtest::PumpPending();
  // With the equities right off the symbol is refused, and the text stays for the user to correct.
  EXPECT_EQ(edit->GetWindowTextString(), "MSFT");
  config->Rights().UserRightsEquityCommands.Set(true, false);
}

TEST_F(QuoteWindowTest, RefusedEquitiesRightPostsAMessageAndShowsNoSymbol) {
  QVQuoteWnd* w = Make(true);
  config->Rights().UserRightsEquityCommands.Set(false, false);
  auto group = nbtest::TestGroups().GetGroup(42);
  w->SetGroup(group);
  group->SetSymbol("IBM", 0, "", {});
  nbtest::PumpPending();
  // The group's symbol was set, but the window's own quote stays empty: the right is checked
  // before the window takes the symbol over. The refusal names the symbol in the one line logged.
  EXPECT_EQ(w->GetQuote()->symbol, "");
  EXPECT_EQ(w->Impl().tradingBlocked, 0);
  EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Cannot view Equities in Quote Window (IBM)"});
  config->Rights().UserRightsEquityCommands.Set(true, false);
}

TEST_F(QuoteWindowTest, OnlyOneGroupShowsASymbolUnlessMultipleWindows) {
  QVQuoteWnd* a = Make(true);
  QVQuoteWnd* b = Make(true);
  auto ga = nbtest::TestGroups().GetGroup(43), gb = nbtest::TestGroups().GetGroup(44);
  a->SetGroup(ga);
  b->SetGroup(gb);
  mmb->MMB_MultipleWindows.Set(false, false);
  gb->SetSymbol("CSCO", 0, "", {});
  // The second group must have taken CSCO before the first asks for it; otherwise there would be
  // no holder to empty.
  nbtest::PumpPending();
  ga->SetSymbol("CSCO", 0, "", {});
  nbtest::PumpPending();
  // The latest request wins: ga takes CSCO and gb, which held it, is emptied. With multiple
  // windows allowed, the same request from gb leaves ga as it is.
  EXPECT_EQ(gb->GetSymbol(), "");
  EXPECT_EQ(ga->GetSymbol(), "CSCO");

  mmb->MMB_MultipleWindows.Set(true, false);
  gb->SetSymbol("CSCO", 0, "", {});
  nbtest::PumpPending();
  EXPECT_EQ(ga->GetSymbol(), "CSCO");
  EXPECT_EQ(gb->GetSymbol(), "CSCO");
}

TEST_F(QuoteWindowTest, ABurstOfUpdatesCostsOneRefreshAndTwoChangesOneRelayout) {
  QVQuoteWnd* w = Make(true);
  nbtest::PumpPending();
  // Runs what creation left queued, so the counts below start from a settled window.
  poster.AdvanceTo(poster.now);
  const int refreshes = w->RefreshCount();
  // A refresh goes through the message queue and is seen after a pump, whereas the relayout below
  // goes through the poster and needs the clock. Fifty requests find one refresh already queued
  // and merge into it.
  for (int i = 0; i < 50; ++i) w->Impl().ScheduleRefresh();
  nbtest::PumpPending();
  EXPECT_EQ(w->RefreshCount(), refreshes + 1);

  const int relayouts = w->RelayoutCount();
  w->TriggerChangeQ2Layout();
  w->TriggerChangeQ2Layout();
  // Both triggers fall before the queued relayout runs, so the second adds nothing. Once it has
  // run, the queued flag must be clear, or later changes would never be laid out.
  poster.AdvanceTo(poster.now);
  EXPECT_EQ(w->RelayoutCount(), relayouts + 1);
  EXPECT_FALSE(w->RelayoutQueued());
}

TEST_F(QuoteWindowTest, ABoxSettingChangedElsewhereIsTakenAtOnce) {
  QVQuoteWnd* w = Make(true);
  nbtest::PumpPending();
  poster.AdvanceTo(poster.now);
  const int relayouts = w->RelayoutCount();
  // The control case: a setting outside the boxes is changed in the same way and must cost no
  // relayout, so the one counted below is due to the box setting.
  config->Settings().UserIndex.Set("other", true);  // not a box setting
  nbtest::PumpPending();
  poster.AdvanceTo(poster.now);
  EXPECT_EQ(w->RelayoutCount(), relayouts);
  mmb->MMB_Spacing.Set(3, true);
  nbtest::PumpPending();
  poster.AdvanceTo(poster.now);
  EXPECT_EQ(w->RelayoutCount(), relayouts + 1);
}

// The price difference lines come from the level 2 box settings, at creation and on a change.
TEST_F(QuoteWindowTest, PriceDifferenceLinesFollowTheBoxSettings) {
  // Set before the window exists, so these values can reach it only by being read at creation. The
  // second pair below is set while it lives and has to arrive as a change.
  mmb->MMB_PriceDifferential.Set(0.05, false);
  mmb->MMB_PriceDiffLineColor.Set(rgb_color(0x00FFFF), false);
  QVQuoteWnd* w = Make(true);
  nbtest::PumpPending();
  poster.AdvanceTo(poster.now);
  ASSERT_NE(w, nullptr);
  EXPECT_DOUBLE_EQ(w->Look().DiffLines().differential, 0.05);
  EXPECT_EQ(w->Look().DiffLines().colour, 0x00FFFFu);
  EXPECT_FALSE(w->Look().DiffLines().multi);
  mmb->MMB_ShowMultiDiffLines.Set(true, true);
  mmb->MMB_PriceDifferential.Set(0.25, true);
  nbtest::PumpPending();
  poster.AdvanceTo(poster.now);
  EXPECT_DOUBLE_EQ(w->Look().DiffLines().differential, 0.25);
  EXPECT_TRUE(w->Look().DiffLines().multi);
}

TEST_F(QuoteWindowTest, HaltRepaintsTheHeaderBand) {
  QVQuoteWnd* w = Make(true);
  // A montage skips quote messages until its level 1 fields are placed, so without this the halt
  // would paint nothing.
  PinLevel1Fields(w, [](QuoteLevel1Fields& f) { f.l1FieldsPlaced = true; });
  w->clientWidth = 400;
  PinGeometry(w, [](QuoteWndGeometry& g) { g.levelOneRect = RECT{0, 0, 400, 60}; });
  std::vector<RECT> painted;
  w->SetInvalidateHook([&](const RECT& r) { painted.push_back(r); });
  Message halt(3302);
  w->HandleMessage(&halt);
  ASSERT_FALSE(painted.empty());
  // The last invalidated area must span the client's full width of 400 and reach the bottom of the
  // level 1 area at 60, not just one cell.
  EXPECT_EQ(painted.back().right - painted.back().left, 400);
  EXPECT_EQ(painted.back().bottom, 60);
  w->SetInvalidateHook(nullptr);
}

TEST_F(QuoteWindowTest, ThermographTimerRestartsAfterBeingSwitchedOff) {
  QVQuoteWnd* w = Make(false);
  mmb->MMB_Thermographs.Set(true, false);
  w->PeriodicThermographs();
  EXPECT_TRUE(w->ThermographTimerQueued());
  const size_t queued = poster.Pending();
  w->PeriodicThermographs();  // one tick at a time
  // The queued flag stops a second tick from being posted. Otherwise each caller would start a
  // chain of its own, and every chain would go on reposting itself.
  EXPECT_EQ(poster.Pending(), queued);
  mmb->MMB_Thermographs.Set(false, false);
  // Switching the setting off does not withdraw the waiting tick. It still runs, finds nothing to
  // do, clears the flag and posts no successor, and the cleared flag is what allows the restart
  // below.
  poster.AdvanceTo(poster.now + 1000);
  EXPECT_FALSE(w->ThermographTimerQueued());  // a tick that is not needed clears the flag
  mmb->MMB_Thermographs.Set(true, false);
  w->PeriodicThermographs();
  EXPECT_TRUE(w->ThermographTimerQueued());
  poster.AdvanceTo(poster.now + 1000);
  EXPECT_TRUE(w->ThermographTimerQueued());  // ticking on
  mmb->MMB_Thermographs.Set(false, false);
  poster.AdvanceTo(poster.now + 1000);
}

TEST_F(QuoteWindowTest, SymbolHistoryAddsAndSteps) {
  QuoteSymbolHistory h;
  for (const char* s : {"A", "B", "C"}) h.Add(s);
  h.index = 1;
  // Adding from the middle cuts off what lies ahead: with A, B, C and the index on B, C is
  // dropped, D follows B and the index moves to 2.
  h.Add("D");
  EXPECT_EQ(h.symbols, (std::vector<std::string>{"A", "B", "D"}));
  EXPECT_EQ(h.index, 2);
  QuoteSymbolHistory g;
  g.Add("A");
  g.Add("B");
  g.Add("A");
  // A symbol already present is moved to the end instead of being listed twice, so A, B, A becomes
  // B, A.
  EXPECT_EQ(g.symbols, (std::vector<std::string>{"B", "A"}));

  QVQuoteWnd* w = Make(true);
  auto group = nbtest::TestGroups().GetGroup(45);
  w->SetGroup(group);
  for (const char* s : {"X", "Y", "Z"}) {
    // Pumped after each change, so that every symbol is accepted and enters the history before the
    // next one is asked for. The window then stands on Z, the last of three.
    w->ChangeSymbol(s);
    nbtest::PumpPending();
  }
  w->StepHistory(-1);
  nbtest::PumpPending();
  EXPECT_EQ(group->GetSymbol(), "Y");
  EXPECT_EQ(SharedQuoteSymbolHistory().symbols, (std::vector<std::string>{"X", "Y", "Z"}));  // a step adds nothing
  w->StepHistory(1);
  nbtest::PumpPending();
  EXPECT_EQ(group->GetSymbol(), "Z");
  w->StepHistory(1);  // at the end: nothing
  nbtest::PumpPending();
  EXPECT_EQ(group->GetSymbol(), "Z");
}

TEST_F(QuoteWindowTest, WebSearchAddressSubstitutesAndRefusesOtherSchemes) {
  struct Case {
    const char* templ;
    const char* symbol;
    const char* address;
  } cases[] = {
      {"https://search.example/search?hl=en&q=%s", "BRK.B", "https://search.example/search?hl=en&q=BRK.B"},
      {"https://search.example/search?q=%s&x=%s", "A&B", "https://search.example/search?q=A%26B&x=%s"},
      {"http://search.example/q=", "%n%s", "http://search.example/q=%25n%25s"},
      {"file:///etc/passwd?%s", "A", ""},
      {"javascript:alert(%s)", "A", ""},
  };
  // Only the first "%s" is replaced, and a template without one gets the symbol appended. The
  // symbol is percent-encoded: "A&B" becomes "A%26B", so it cannot start a new query field, while
  // the dot in BRK.B stays. Schemes other than http and https give an empty address.
  for (const Case& c : cases) EXPECT_EQ(QVQuoteWnd::WebSearchAddress(c.templ, c.symbol), c.address) << c.templ;
  EXPECT_EQ(QVQuoteWnd::WebSearchTemplate().rfind("https://", 0), 0u);
}


// The web search with no browser to take it says so on the message line of the main frame
// that made the window, though another frame came later.
TEST_F(QuoteWindowTest, AWebSearchNoBrowserTakesIsSaidOnTheMessageLine) {
  QVConfig::current = config.get();
  config->Settings().NewIndexBarStyle.Set(1, false);  // the look with the message line
  {
    nbui::frame::QVFrameWnd frame{nbtest::TestFrameEnvironment(config.get())};
    ASSERT_TRUE(frame.CreateMainWindow());
    ASSERT_NE(frame.MessageLine(), nullptr);
    auto layout = CreateQuoteLayout(true, config.get());
    layout->parentWindow = &host;
    layout->rect = RECT{0, 0, 400, 500};
    // Created after the first frame and before the window, so a message sent to whichever main
    // frame came last would end up on this one's line.
    nbui::frame::QVFrameWnd later{nbtest::TestFrameEnvironment(config.get())};
    ASSERT_TRUE(later.CreateMainWindow());
    windows.emplace_back(frame.InstantiateWindow(layout, false));
    auto* w = dynamic_cast<QVQuoteWnd*>(windows.back().get());
    ASSERT_NE(w, nullptr);
    w->GetQuote()->symbol = "IBM";
    // Static, so the opener below can reach it without capturing anything. It is emptied because a
    // repeated run of the test would find the old entries.
    static std::vector<std::string> tried;
    tried.clear();
    plat::SetAddressOpener([](const std::string& address) {
      tried.push_back(address);
      // False reports that nothing took the address, which is what leads the window to write its
      // message.
      return false;
    });
    w->OpenWebSearch();
    plat::SetAddressOpener(nullptr);
    const std::string address = QVQuoteWnd::WebSearchAddress(QVQuoteWnd::WebSearchTemplate(), "IBM");
    EXPECT_EQ(tried, std::vector<std::string>{address});
    // Shown fitted to the line; whole in the line's history (where "&" is written "&&").
    EXPECT_NE(frame.MessageLine()->text.find("No web browser could be started for "), std::string::npos)
        << frame.MessageLine()->text;
    ASSERT_NE(later.MessageLine(), nullptr);
    EXPECT_EQ(later.MessageLine()->text.find("No web browser"), std::string::npos) << later.MessageLine()->text;
    const std::vector<std::string> shown = config->Settings().PreviousAdminMessages.Get();
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const std::string& line) {
      // The address is cut at its first "&", because the stored line doubles that character and
      // the whole address would not be found in it.
      return line.find(nbui::controls::NoBrowserText(address.substr(0, address.find('&')))) != std::string::npos;
    })) << testing::PrintToString(shown);
    // The window goes before the frame that made it, and both frames go before the current
    // configuration is cleared below.
    windows.clear();
    later.DestroyWindow();
    frame.DestroyWindow();
  }
  QVConfig::current = nullptr;
}

TEST_F(QuoteWindowTest, StepLevel2LineWalksTheKeysSide) {
  QVQuoteWnd* w = Make(true);
  auto q = std::make_shared<Quote>(nbmarketdata::NoSessionMarketData(), "STEP");
  auto entry = [](const char* mm, double price, bool bid) {
    MMQuote e;
    e.mmid = mm;
    e.price = price;
    e.isBid = bid;
    return e;
  };
  q->bids = {entry("A", 10.00, true), entry("B", 9.99, true), entry("C", 9.98, true)};
  q->asks = {entry("X", 10.01, false), entry("Y", 10.02, false), entry("Z", 10.03, false)};
  w->SetQuote(q);
  using Key = GroupMemberSupporting::BookEntry;
  struct Case {
    Key key;
    bool opposite;
    const char* expected;  // "" for no result
  } cases[] = {
      {{9.99, "B", true, true}, false, "C"},
      {{9.99, "B", true, true}, true, "A"},
      {{9.98, "C", true, true}, false, ""},     // the last line has no next
      {{9.995, "Q", true, true}, false, "C"},   // not in the book: the first line below its tick
      {{9.995, "Q", true, true}, true, "Z"},    // the same place on the other side
      {{10.015, "Q", false, true}, false, "Z"}, // the ask side rounds up to 10.02 and passes it
  };
  for (const Case& c : cases) {
    // A key not in the book is first rounded away from the inside. Bid 9.995 becomes 9.99, the
    // first line below is C at index 2, and the opposite side at index 2 is Z. Ask 10.015 becomes
    // 10.02 and the first line above is Z. A key found in the book moves one line on, or one back
    // with opposite set.
    const Key r = w->Impl().StepLevel2Line(c.key, c.opposite);
    EXPECT_EQ(r.valid ? r.mmid : std::string(), c.expected) << c.key.mmid << " " << c.key.price << " " << c.opposite;
    // The result keeps the side of the key, even for Z, which was taken from the ask list for a
    // bid key.
    if (r.valid) EXPECT_EQ(r.side, c.key.side);
  }
  // An excluded market maker is not listed, and no step lands on it.
  auto record = std::make_shared<nbmarketdata::GlobalQuoteData>();
  record->excludedIds.insert("EX");
  q->globalRecord = record.get();
  // EX stands ahead of C at the same 9.98, so each step has to pass over it: from B on to C, from
  // C back to B, and from 9.995 to C rather than to the first line at that price.
  q->bids = {entry("A", 10.00, true), entry("B", 9.99, true), entry("EX", 9.98, true), entry("C", 9.98, true)};
  const Case excluded[] = {
      {{9.99, "B", true, true}, false, "C"},
      {{9.98, "C", true, true}, true, "B"},
      {{9.995, "Q", true, true}, false, "C"},
  };
  for (const Case& c : excluded) {
    const Key r = w->Impl().StepLevel2Line(c.key, c.opposite);
    EXPECT_EQ(r.valid ? r.mmid : std::string(), c.expected) << c.key.mmid << " " << c.key.price << " " << c.opposite;
  }
  // The quote holds a plain pointer to the record, and record, declared later, is destroyed before
  // q, so the pointer is cleared while the record still exists.
  q->globalRecord = nullptr;
  w->SetQuote(nullptr);
}

TEST_F(QuoteWindowTest, StockEnterExpandsShortcutsAndClearsTheGroupsSelection) {
  QVQuoteWnd* w = Make(true);
  auto group = nbtest::TestGroups().GetGroup(46);
  w->SetGroup(group);
  mmb->MMB_StockShortcut.ParseRow(std::vector<std::string>{"AA", "AAPL"});
  // The shortcut is stored as "AA" and typed as "aa", so letter case does not matter. A symbol
  // without a shortcut comes back unchanged.
  EXPECT_EQ(w->ExpandSymbol("aa"), "AAPL");
  EXPECT_EQ(w->ExpandSymbol("IBM"), "IBM");
  w->ChangeSymbol("AAPL");
  nbtest::PumpPending();
  ASSERT_NE(w->SymbolBox(), nullptr);
  // Planted by hand, so that its absence at the end shows that StockEnter cleared the selection
  // even though the symbol stayed AAPL.
  Group::GetPrimaryState(group).primary["sel"] = "x";
  w->SymbolBox()->ShowKey("AA");
  w->StockEnter();  // expands to the symbol shown: no change, but the selection is cleared
  nbtest::PumpPending();
  EXPECT_EQ(group->GetSymbol(), "AAPL");
  EXPECT_TRUE(Group::GetPrimaryState(group).primary.empty());
}

TEST_F(QuoteWindowTest, LevelOneColumnsFromTheWidth) {
  QVQuoteWnd* w = Make(false);
  struct Case {
    std::vector<int> breakpoints;
    int x3;
  } cases[] = {{{}, 305}, {{100}, 275}};
  for (const Case& c : cases) {
    QuoteLayoutMetrics metrics = w->Metrics();
    metrics.widthBreakpoints = c.breakpoints;
    w->SetMetrics(metrics);
    // No layout can give this count, so the value compared below must have been stored by
    // LayoutWindow and not left over from the previous case.
    PinLevel1Fields(w, [](QuoteLevel1Fields& f) { f.visibleFieldCount = -1; });
    w->LayoutWindow(400);
    EXPECT_EQ(w->Geometry().l1ValueCells[QVQuoteWnd::kLast].left, 167);
    EXPECT_EQ(w->Geometry().l1LabelCells[QVQuoteWnd::kLast].left, 148);
    EXPECT_EQ(w->Geometry().l1LabelCells[QVQuoteWnd::kLast].right, 166);
    EXPECT_EQ(w->Geometry().l1ValueCells[QVQuoteWnd::kChange].left, 275);
    // Without breakpoints no field is counted and the sizes column starts at 305. A width of 400
    // passes the breakpoint at 100, so the count is 1 and the column moves left to 275, where the
    // change column begins.
    EXPECT_EQ(w->Geometry().l1ValueCells[QVQuoteWnd::kBidAskSizes].left, c.x3);
    EXPECT_EQ(w->Geometry().l1ValueCells[QVQuoteWnd::kVolume].right, 394);
    EXPECT_EQ(w->Level1Fields().visibleFieldCount, static_cast<int>(c.breakpoints.size()));
  }
}

TEST_F(QuoteWindowTest, LevelOneFontsTakeTheLayoutsFacesByRole) {
  QVQuoteWnd* w = Make(false);
  ASSERT_NE(w, nullptr);
  QuoteLayoutMetrics metrics = w->Metrics();
  // The two heights differ so that each font shows which one it follows. The symbol font is half
  // as tall again as the level 1 text, 14 * 3 / 2 = 21, while the list, price and fraction fonts
  // take the 12 of level 2.
  metrics.level1TextHeight = 14;
  metrics.level2TextHeight = 12;
  w->SetMetrics(metrics);
  PinLevel1Fields(w, [](QuoteLevel1Fields& f) { f.visibleFieldCount = -1; });
  w->LayoutWindow(400);
  using F = nbui::draw::TextFont;
  struct Slot {
    const char* role;
    const F& font;
    F expected;
  } slots[] = {
      {"symbol", w->Fonts().symbolFont, F{"Arial", 21, 700, false, false}},
      {"name", w->Fonts().nameFont, F{"Arial", 14, 400, false, false}},
      {"name bold", w->Fonts().nameBoldFont, F{"Arial", 14, 700, false, false}},
      {"name bold underlined", w->Fonts().nameBoldUnderlinedFont, F{"Arial", 14, 700, false, true}},
      {"values", w->Fonts().textFont, F{"Arial", 14, 400, false, false}},
      {"list", w->Fonts().lineFont, F{"Arial Narrow", 12, 400, false, false}},
      {"list underlined", w->Fonts().lineUnderlinedFont, F{"Arial Narrow", 12, 400, false, true}},
      {"price", w->Fonts().priceFont, F{"Arial", 12, 700, false, false}},
      {"price underlined", w->Fonts().priceUnderlinedFont, F{"Arial", 12, 700, false, true}},
      {"fraction", w->Fonts().fractionFont, F{"Courier New", 12, 400, false, false}},
      {"fraction underlined", w->Fonts().fractionUnderlinedFont, F{"Courier New", 12, 400, false, true}},
  };
  for (const Slot& s : slots) {
    EXPECT_EQ(s.font.face, s.expected.face) << s.role;
    EXPECT_EQ(s.font.height, s.expected.height) << s.role;
    EXPECT_EQ(s.font.weight, s.expected.weight) << s.role;
    EXPECT_EQ(s.font.underline, s.expected.underline) << s.role;
  }
  // A face the Layout names is used as it stands; a missing one is "Arial".
  auto* layout = static_cast<LayoutQuote*>(w->GetLayout().get());
  // Two faces for a longer list of roles: the symbol takes the first and the name the second, and
  // the roles past the end fall back to "Arial". Weight belongs to the role, so the symbol stays
  // at 700 in its new face.
  layout->fonts = {"Tahoma", "Verdana"};
  w->ApplyFonts();
  EXPECT_EQ(w->Fonts().symbolFont.face, "Tahoma");
  EXPECT_EQ(w->Fonts().symbolFont.weight, 700);
  EXPECT_EQ(w->Fonts().nameFont.face, "Verdana");
  EXPECT_EQ(w->Fonts().textFont.face, "Arial");
  EXPECT_EQ(w->Fonts().fractionFont.face, "Arial");
}

TEST_F(QuoteWindowTest, AMontageIgnoresQuoteMessagesUntilItsFieldsArePlaced) {
  QVQuoteWnd* w = Make(true);
  nbtest::PumpPending();
  poster.AdvanceTo(poster.now);
  // Unset after the creation work has run, since that work could otherwise place the fields again
  // before the message is sent.
  PinLevel1Fields(w, [](QuoteLevel1Fields& f) { f.l1FieldsPlaced = false; });
  PinGeometry(w, [](QuoteWndGeometry& g) { g.levelOneRect = RECT{0, 0, 400, 60}; });
  std::vector<RECT> painted;
  w->SetInvalidateHook([&](const RECT& r) { painted.push_back(r); });
  Message summary(3245);
  // Compared with its earlier value and not with false, so a refresh queued for another reason
  // does not disturb the check.
  const bool pendingBefore = w->Impl().refreshQueued;
  w->HandleMessage(&summary);
  EXPECT_TRUE(painted.empty());
  EXPECT_EQ(w->Impl().refreshQueued, pendingBefore);  // nothing merged into a refresh
  // Runs anything still queued before the refreshes are counted, so the single one expected below
  // can come only from the second message.
  nbtest::PumpPending();
  PinLevel1Fields(w, [](QuoteLevel1Fields& f) { f.l1FieldsPlaced = true; });
  const int refreshes = w->RefreshCount();
  w->HandleMessage(&summary);
  nbtest::PumpPending();
  EXPECT_EQ(w->RefreshCount(), refreshes + 1);  // merged into the refresh, which repaints
  ASSERT_FALSE(painted.empty());
  w->SetInvalidateHook(nullptr);
}

TEST_F(QuoteWindowTest, SizeLimitsAndTickColourDefaults) {
  QVQuoteWnd* w = Make(true);
  const SIZE min = w->GetMinTrackSize(), max = w->GetMaxTrackSize();
  EXPECT_EQ(min.cx, DpiPoints::ToPixels(200));
  EXPECT_EQ(min.cy, DpiPoints::ToPixels(15));
  EXPECT_EQ(max.cx, DpiPoints::ToPixels(700));
  auto& colours = config->Settings().Q2Colors;
  // The defaults apply when all three colours are zero. COLORREF keeps red in the low byte, so
  // 0x00FF00 is green for up and 0x0000FF is red for down.
  for (size_t i = 1; i < 4; ++i) colours.SetAt(i, rgb_color(0), false);
  w->ChangeQ2Layout();
  w->RebuildTickPictures();
  EXPECT_EQ(w->Look().UpColor(), 0x00FF00u);
  EXPECT_EQ(w->Look().DownColor(), 0x0000FFu);
  EXPECT_EQ(w->Look().HaltedColor(), 0xB4B4B4u);
  colours.SetAt(2, rgb_color(0x123456), false);  // one set colour keeps the others as they are
  colours.SetAt(1, rgb_color(0), false);
  w->ChangeQ2Layout();
  w->RebuildTickPictures();
  // With the down colour set, a zero no longer means unset: up stays 0, which is black, and does
  // not turn into the default green.
  EXPECT_EQ(w->Look().UpColor(), 0u);
  EXPECT_EQ(w->Look().DownColor(), 0x123456u);
}

TEST_F(QuoteWindowTest, PendingSharesBroadcastReachesOnlyTheWindowOfThatPosition) {
  QVQuoteWnd* a = Make(true);
  QVQuoteWnd* b = Make(true);
  auto q = std::make_shared<Quote>(nbmarketdata::NoSessionMarketData(), "PEND");
  MMQuote e;
  e.mmid = "GSCO";
  e.price = 10;
  e.isBid = true;
  q->bids.push_back(e);
  a->SetQuote(q);
  b->SetQuote(q);
  // Both windows show the same quote, so the position is the one thing that can tell them apart
  // when the broadcast names pa.
  auto pa = std::make_shared<Position>(nullptr, nullptr), pb = std::make_shared<Position>(nullptr, nullptr);
  a->SetPosition(pa);
  b->SetPosition(pb);
  // The book needs an area of its own here, since that is what a window invalidates when its lines
  // may have changed.
  for (QVQuoteWnd* w : {a, b}) PinGeometry(w, [](QuoteWndGeometry& g) { g.bookRect = RECT{0, 40, 300, 200}; });
  mmb->MMB_HiliteOwnOrder.Set(true, false);
  int paintedA = 0, paintedB = 0;
  a->SetInvalidateHook([&](const RECT&) { ++paintedA; });
  b->SetInvalidateHook([&](const RECT&) { ++paintedB; });
  QVQuoteWnd::BroadcastToAll(pa);
  EXPECT_GT(paintedA, 0);
  EXPECT_EQ(paintedB, 0);
  QVQuoteWnd::BroadcastToAll(nullptr);  // no position named: each window uses its own
  EXPECT_GT(paintedB, 0);
  a->SetInvalidateHook(nullptr);
  b->SetInvalidateHook(nullptr);
  a->SetQuote(nullptr);
  b->SetQuote(nullptr);
  mmb->MMB_HiliteOwnOrder.Set(false, false);
}

// A fill that moves the montage's position line has the montage drawn at once; an order change
// that leaves the line as drawn, or one of another symbol, waits for the next paint pass.
TEST_F(QuoteWindowTest, AFillThatMovesThePositionLineIsDrawnAtOnce) {
  struct Case {
    const char* what;
    const char* orderSymbol;
    int32_t sharesAfter;
    bool drawnAtOnce;
  };
  const Case cases[] = {
      {"a fill of the shown symbol", "FILL", 100, true},
      {"an order of the shown symbol that fills nothing", "FILL", 0, false},
      {"a fill of another symbol", "OTHR", 100, false},
  };
  mmb->MMB_ShowPositions.Set(true, false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QVQuoteWnd* w = Make(true);
    ASSERT_NE(w, nullptr);
    nbtest::PumpPending();
    poster.AdvanceTo(poster.now);
    PinLevel1Fields(w, [](QuoteLevel1Fields& f) { f.l1FieldsPlaced = true; });
    w->SetQuote(std::make_shared<Quote>(nbmarketdata::NoSessionMarketData(), "FILL"));
    auto position = std::make_shared<Position>(nullptr, nullptr);
    w->SetPosition(position);
    // Draws the window now, so that the painted text is a baseline. The assertion that follows
    // makes sure it matches the current position before the order arrives.
    w->CWnd::UpdateWindow();
    const std::string before = w->PaintedPositionText();
    ASSERT_EQ(before, w->PositionText()) << "the montage was not drawn before the order";
    nborders::OrderArgs args;
    args.symbol = c.orderSymbol;
    args.shares = 100;
    // Changed before the message is handled, because the handler compares the text for the current
    // position with the one last drawn. In the last case the shares do move to 100, but the
    // order's other symbol keeps the window from drawing.
    position->shares = c.sharesAfter;
    nbaccounts::AccountMessages::MsgOrderChange change(0, std::make_shared<nborders::Order>(args), position);
    w->HandleMessage(&change);
    if (c.drawnAtOnce) {
      EXPECT_NE(w->PaintedPositionText(), before);
      EXPECT_EQ(w->PaintedPositionText(), w->PositionText());
    } else {
      EXPECT_EQ(w->PaintedPositionText(), before);
    }
    w->SetQuote(nullptr);
    // The next case starts from a new window, so no painted text is carried over from this one.
    windows.clear();
  }
  mmb->MMB_ShowPositions.Set(false, false);
}

TEST_F(QuoteWindowTest, MigratedSettingsAreReappliedToEveryQuoteWindow) {
  QVQuoteWnd* a = Make(true);
  QVQuoteWnd* b = Make(false);
  ASSERT_TRUE(a && b);
  // The two content areas differ in size, so a match below shows that each window repainted its
  // own whole content. No pump follows the migration, so the repaint has to be requested during
  // the call itself.
  PinGeometry(a, [](QuoteWndGeometry& g) { g.contentRect = RECT{0, 0, 400, 500}; });
  PinGeometry(b, [](QuoteWndGeometry& g) { g.contentRect = RECT{0, 0, 300, 200}; });
  std::vector<RECT> paintedA, paintedB;
  a->SetInvalidateHook([&](const RECT& r) { paintedA.push_back(r); });
  b->SetInvalidateHook([&](const RECT& r) { paintedB.push_back(r); });
  config->MigrateSettings();
  // Searches all recorded areas, since reapplying the settings may invalidate smaller parts as
  // well and in no fixed order.
  const auto has = [](const std::vector<RECT>& v, const RECT& r) {
    return std::any_of(v.begin(), v.end(), [&](const RECT& x) {
      return x.left == r.left && x.top == r.top && x.right == r.right && x.bottom == r.bottom;
    });
  };
  EXPECT_TRUE(has(paintedA, a->Geometry().contentRect));
  EXPECT_TRUE(has(paintedB, b->Geometry().contentRect));
  a->SetInvalidateHook(nullptr);
  b->SetInvalidateHook(nullptr);
}
