// The older risers and fallers window: its entry filter as a table, replies filling and
// emptying the line slots, the texts of the cells, the saved settings text, the refresh check
// on a test clock, and the requests the shown groups send to the simulated server over
// loopback.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/FakeWindowClock.h"
#include "tests/support/TestGroups.h"
#include "Business/quotes/RandFMessages.h"
#include "Business/quotes/ServiceRandF.h"
#include "Business/secmaster/SecurityMaster.h"
#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSettings.h"
#include "net/NetEnvironment.h"
#include "platform/core/Clock.h"
#include "runtime/AppRuntime.h"
#include "runtime/DpiPoints.h"
#include "sim/RandFServer.h"
#include "tests/platform/gui/GuiTestApp.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/QueuePump.h"
#include "tests/support/FreshDrawServices.h"
#include "tests/support/HostFrameWnd.h"
#include "tests/ui/scanner/SimRandFService.h"
#include "ui/controls/NBScrollBar.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/FixedAdvanceTextRenderer.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/groups/Layout.h"
#include "ui/frame/main/LayoutKinds.h"
#include "ui/scanner/QVRandFWnd.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeConfigHosts.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using nbui::frame::CreateLayoutForType;
using nbui::frame::Group;
using nbui::frame::GroupManager;
using nbui::frame::Layout;
using nbui::frame::LayoutRandF;
using nbui::frame::QVWnd;
using nbui::frame::SetRandFWndCreator;

using nbui::grid::QVColumnedWnd;
using nbconfig::QVConfig;
using nbconfig::QVConfigSettings;
using plat::CMenu;
using plat::CRect;
using plat::MF_BYCOMMAND;
using plat::POINT;
using plat::RECT;
using plat::SB_LEFT;
using plat::SB_LINELEFT;
using plat::SB_LINERIGHT;
using plat::SB_PAGELEFT;
using plat::SB_PAGERIGHT;
using plat::SB_RIGHT;
using plat::SB_THUMBTRACK;
namespace RandFMessages = nbquotes::RandFMessages;
using nbui::scanner::InstallRandFWnd;
using nbui::scanner::QVRandFWnd;

using nbrt::SetScreenDpiProvider;

namespace nb_adt = nbcommon::nb_adt;

namespace {

struct RandFConfigured : testing::Test {
  struct Attached {
    Attached() { rt_test::AttachMain(); }
  } attached;
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  RandFConfigured() {
    EnsureGuiTestApp();
    QVConfig::current = &config;
    config.Settings().RANDF_MinPrice.value = 1;
    config.Settings().RANDF_MaxPrice.value = 100;
    config.Settings().RANDF_MinVolume.value = 1000;
  }
  ~RandFConfigured() override { QVConfig::current = nullptr; }
  QVConfigSettings& S() { return config.Settings(); }
};

using RandFAccept = RandFConfigured;

TEST_F(RandFAccept, PricesMarketsListsAndVolumes) {
  S().RANDF_Arca.value = false;
  S().RANDF_Preferred.value = false;
  S().RANDF_StocksNever.value = {"NEVER", "BOTH"};
  S().RANDF_StocksAlways.value = {"ALWAYS", "BOTH", "OTCA"};
  const struct {
    const char* symbol;
    const char* market;
    int64_t volume;
    double low, high;
    bool accepted;
  } cases[] = {
      {"IBM", "NYSE", 5000, 10, 10.1, true},
      {"AB.TEST", "NYSE", 5000, 10, 10.1, false},
      {"CHEAP", "NYSE", 5000, 0.5, 0.9, false},   // high below the minimum
      {"DEAR", "NYSE", 5000, 101, 102, false},    // low above the maximum
      {"EDGE", "NYSE", 5000, 100, 100, true},
      {"SPY", "ARCA", 5000, 10, 10.1, false},     // its market switched off
      {"OTC", "OTCB", 5000, 10, 10.1, false},     // never on by market
      {"OTCA", "OTCB", 5000, 10, 10.1, true},     // always shown
      {"ELSE", "XXXX", 5000, 10, 10.1, true},     // an unknown market counts as on
      {"ABCp", "NYSE", 5000, 10, 10.1, false},    // preferred characters use the preferred switch
      {"BRK.B", "NYSE", 5000, 10, 10.1, false},
      {"NEVER", "NYSE", 5000, 10, 10.1, false},
      {"BOTH", "NYSE", 5000, 10, 10.1, true},     // always beats never
      {"BOTH", "NYSE", 500, 10, 10.1, false},     // but the volume still counts
      {"ALWAYS", "ARCA", 5000, 500, 500, true},
      {"THIN", "NSDQ", 999, 10, 10.1, false},
      {"ACTIVE", "NSDQ", -1, 10, 10, true},        // no volume to test
  };
  for (const auto& c : cases)
    EXPECT_EQ(QVRandFWnd::AcceptEntry(&config, c.symbol, c.market, c.volume, c.low, c.high), c.accepted)
        << c.symbol << " " << c.market << " " << c.volume;
}

using RandFLines = RandFConfigured;

RandFMessages::RnFEntry Entry(const std::string& symbol, double percent, double net, const std::string& market = "NYSE") {
  RandFMessages::RnFEntry e;
  e.symbol = symbol;
  e.price[0] = percent;
  e.price[1] = net;
  e.price[6] = 10;
  e.price[7] = 10.1;
  e.count = 5000;
  e.market = market;
  return e;
}

TEST_F(RandFLines, RepliesFillTheSlotsInOrderAndEmptyTheRest) {
  QVRandFWnd w{nbtest::TestContext()};
  RandFMessages::MsgRspRnF first;
  for (int i = 0; i < 12; ++i) {
    first.listA.push_back(Entry(i == 3 || i == 7 ? "AB.TEST" : "R" + std::to_string(i), 2.5, 0.25));
    first.listB.push_back(Entry("F" + std::to_string(i), 5.27, -0.5));
  }
  w.OnRnF(first);
  RandFMessages::MsgRspMostActiveStock actives;
  RandFMessages::StockActiveEntry a;
  a.symbol = "ACT";
  a.volume = 1'234'567;
  a.price = 99.5;
  a.market = "NSDQ";
  actives.entries = {a};
  w.OnActives(actives);
  ASSERT_EQ(w.Lines().size(), 12u);
  EXPECT_EQ(w.Lines()[0]->Text(0), "1");
  EXPECT_EQ(w.Lines()[2]->Text(1), "R2");
  EXPECT_EQ(w.Lines()[3]->Text(1), "R4");  // rejected entries take no line
  EXPECT_EQ(w.Lines()[9]->Text(1), "R11");
  EXPECT_EQ(w.Lines()[10]->Text(1), "");
  EXPECT_EQ(w.Lines()[0]->Text(9), "-5.3");  // fallers' percent change is negated
  EXPECT_EQ(w.Lines()[0]->Text(8), "10.00 x 10.10");
  EXPECT_EQ(w.Lines()[0]->Text(12), "1,234.6");
  EXPECT_EQ(w.Lines()[0]->Text(13), "99.50");
  EXPECT_EQ(w.Lines()[1]->Text(11), "");

  // A shorter risers list empties the further riser slots; fallers and actives stay.
  RandFMessages::MsgRspRnF second;
  second.listA = {Entry("ONLY", 1, 0.1)};
  second.listB = first.listB;
  w.OnRnF(second);
  EXPECT_EQ(w.Lines()[0]->Text(1), "ONLY");
  EXPECT_EQ(w.Lines()[5]->Text(1), "");
  EXPECT_EQ(w.Lines()[11]->Text(6), "F11");
  EXPECT_EQ(w.Lines()[0]->Text(11), "ACT");
  S().RNFNetChgVisible.value = false;
  w.ApplySettings();  // the window draws from its copies of the settings
  EXPECT_EQ(w.Lines()[0]->Text(2), "");
  w.EmptyAll();
  EXPECT_EQ(w.Lines()[0]->Text(6), "");
  EXPECT_EQ(w.Lines()[0]->Text(0), "1");
}

// The window drops the entries whose quote the trader may not see, as the security master
// answers for the entry's market.
TEST_F(RandFLines, EntriesOfMarketsWithoutTheEntitlementTakeNoLine) {
  nbsecmaster::SecurityMaster master(nullptr, [this] { return &config; });
  config.Rights().MarketPerm.value = {"NYSE"};
  QVRandFWnd w{nbtest::TestContext().WithSecurityMaster(&master)};
  RandFMessages::MsgRspRnF reply;
  reply.listA = {Entry("LISTED", 2, 0.5, "NYSE"), Entry("NASDQ", 3, 0.5, "NSDQ"), Entry("ALSO", 1, 0.5, "NYSE")};
  w.OnRnF(reply);
  ASSERT_EQ(w.Lines().size(), 2u);
  EXPECT_EQ(w.Lines()[0]->Text(1), "LISTED");
  EXPECT_EQ(w.Lines()[1]->Text(1), "ALSO");
  config.Rights().MarketPerm.value.insert("NASDAQ");
  w.OnRnF(reply);
  ASSERT_EQ(w.Lines().size(), 3u);
  EXPECT_EQ(w.Lines()[1]->Text(1), "NASDQ");
  EXPECT_EQ(w.Lines()[2]->Text(1), "ALSO");
}

TEST_F(RandFLines, TheSavedTextCarriesTheSortAndTheRefreshWaitsItsSeconds) {
  nbtest::FakeWindowClock time(1'000 * plat::kTicksPerSecond);
  int64_t& now = time.utc;
  QVRandFWnd w{nbtest::TestContext().WithClock(time)};
  const struct {
    const char* text;
    bool byNetChange;
  } texts[] = {{"&0", false}, {"&1", true}, {"", true}, {"&x", true}, {"&00", true}};
  for (const auto& t : texts) {
    w.SetEmbedString(0, t.text);
    EXPECT_EQ(w.sortByNetChange, t.byNetChange) << t.text;
  }
  w.sortByNetChange = false;
  const std::string saved = w.GetEmbedString(0);
  EXPECT_EQ(saved.substr(saved.size() - 2), "&0");

  w.lastRequest = now;
  const int64_t sent = w.lastRequest;
  now += 60 * plat::kTicksPerSecond;
  w.RefreshCheck();  // "RnF_Refresh" 0: never
  EXPECT_EQ(w.lastRequest, sent);
  S().RnF_Refresh.value = 30;
  now = sent + 29 * plat::kTicksPerSecond;
  w.RefreshCheck();
  EXPECT_EQ(w.lastRequest, sent);
  now = sent + 30 * plat::kTicksPerSecond;
  w.scrollBarHeld = true;
  w.RefreshCheck();
  EXPECT_EQ(w.lastRequest, sent);
  w.scrollBarHeld = false;
  w.RefreshCheck();
  EXPECT_EQ(w.lastRequest, now);
}

// The requests of the shown groups reach the simulated server.
TEST_F(RandFLines, TheShownGroupsAskForTheirLists) {
  randftest::SimRandFService rnf;
  rnf.Start();
  if (HasFatalFailure()) return;
  nbsim::RandFServer& sim = rnf.sim;
  QVRandFWnd w{nbtest::TestContext()};
  w.SendRequest();
  ASSERT_TRUE(nbtest::PumpUntil([&] { return sim.CountRequests("BN0|0") >= 1 && sim.CountRequests("BEEQTY") >= 1; }));
  S().RNFMActiveVisible.value = false;
  w.sortByNetChange = false;
  w.SendRequest();
  ASSERT_TRUE(nbtest::PumpUntil([&] { return sim.CountRequests("BN1|0") >= 1; }));
  EXPECT_EQ(sim.CountRequests("BEEQTY"), 1u);
}

}  // namespace

namespace {

using RandFHost = nbtest::HostFrameWnd;

// "Risers and Fallers" makes the window from its catalogue Layout; it asks for its lists at once
// and its lines show the replies.
TEST_F(RandFLines, TheCatalogueMakesTheWindowWhichAsksAtOnceAndShowsItsLines) {
  InstallRandFWnd();
  RandFHost host;
  host.CWnd::Create(nullptr, "host", WS_POPUP | WS_VISIBLE, RECT{0, 0, 900, 400}, nullptr, 0);
  std::shared_ptr<Layout> layout = CreateLayoutForType("Risers and Fallers", &config);
  ASSERT_TRUE(layout && nb_adt::is<LayoutRandF>(*layout));
  layout->parentWindow = &host;
  std::unique_ptr<QVWnd> made(layout->creator(nbtest::TestContext()));
  auto* w = dynamic_cast<QVRandFWnd*>(made.get());
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->Create(layout));
  nbtest::PumpPending();
  RandFMessages::MsgRspRnF reply;
  reply.listA = {Entry("UP", 3, 0.3)};
  reply.listB = {Entry("DOWN", 2, -0.2)};
  w->HandleMessage(&reply);
  ASSERT_EQ(w->GetRowCount(), 1u);
  EXPECT_EQ(w->Lines()[0]->Text(1), "UP");
  EXPECT_EQ(w->Lines()[0]->Text(6), "DOWN");
  CMenu menu;
  menu.CreatePopupMenu();
  w->AppendSettingsMenu(menu, 0, POINT{0, 0});
  std::string text;
  menu.GetMenuString(QVRandFWnd::kCmdSortBy, text, MF_BYCOMMAND);
  EXPECT_EQ(text, "Sort by %");
  EXPECT_NE(menu.GetMenuState(QVRandFWnd::kCmdChangeColumns, MF_BYCOMMAND), static_cast<UINT>(-1));
  w->DestroyWindow();
  made.reset();
  nbtest::PumpPending();
  SetRandFWndCreator(nullptr);
}

}  // namespace

namespace {

// A window made from its catalogue Layout in a host of the given size, measured with the fixed
// advance test font ("Arial,7": 7 points, 10 % larger under 9, so 10 pixels high and 5 wide per
// character at 96 DPI).
struct RandFWindow : RandFConfigured {
  const nbtest::FreshDrawServicesAfterwards freshAfterwards;
  RandFHost host;
  std::unique_ptr<QVWnd> made;
  QVRandFWnd* w = nullptr;
  nbtest::FakeWindowClock time{1'000 * plat::kTicksPerSecond};
  int64_t& now = time.utc;

  RandFWindow() {
    SetScreenDpiProvider([] { return std::make_pair(96, 96); });
    nbui::draw::TextRenderer::SetFactory(
        [] { return std::make_unique<nbui::draw::FixedAdvanceTextRenderer>(); });
    S().RNFUseFont.value = "Arial,7,N,N,N,0";
    InstallRandFWnd();
  }
  void Open(int width, int height) {
    host.CWnd::Create(nullptr, "host", WS_POPUP | WS_VISIBLE, RECT{0, 0, width, height}, nullptr, 0);
    std::shared_ptr<Layout> layout = CreateLayoutForType("Risers and Fallers", &config);
    layout->parentWindow = &host;
    layout->rect = RECT{0, 0, width, height};
    nbui::frame::WindowContext context = nbtest::TestContext().WithClock(time);
    made.reset(layout->creator(context));
    w = dynamic_cast<QVRandFWnd*>(made.get());
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->Create(layout));
    nbtest::PumpPending();
  }
  void Resize(int width, int height) {
    w->MoveWindow(0, 0, width, height, TRUE);
    nbtest::PumpPending();
  }
  void Scroll(UINT code, int position = 0) {
    w->SendMessage(WM_HSCROLL, MAKEWPARAM(code, position), reinterpret_cast<LPARAM>(w->HorizontalBar()->GetSafeHwnd()));
  }
  // The client area painted as the window paints it.
  std::unique_ptr<nbui::draw::Canvas> Paint() {
    CRect client;
    w->CWnd::GetClientRect(&client);
    auto canvas = std::make_unique<nbui::draw::CanvasWithLayer>(client, client);
    w->PaintContent(*canvas);
    return canvas;
  }
  ~RandFWindow() override {
    if (w) w->DestroyWindow();
    made.reset();
    nbtest::PumpPending();
    SetRandFWndCreator(nullptr);
    SetScreenDpiProvider(nullptr);
  }
};

// Extents of the fourteen kinds for the shown groups and parts (RANDF_MaxPrice 100: the change
// sample "-100.99", the inside "100.99 x 100.99"; the line number sample is the capacity 200).
TEST_F(RandFWindow, ColumnsTakeTheWidthsOfTheirSampleTexts) {
  using Ext = QVRandFWnd::Extent;
  const struct {
    const char* name;
    bool risers, fallers, actives, netChange;
    Ext extents[14];
    int total;
  } cases[] = {
      {"everything",
       true,
       true,
       true,
       true,
       {{3, 18}, {25, 45}, {47, 82}, {100, 175}, {185, 215}, {225, 235}, {237, 257}, {259, 294}, {312, 387},
        {397, 427}, {437, 447}, {449, 469}, {472, 517}, {527, 567}},
       567},
      {"risers alone: the gaps and the other groups take no space",
       true,
       false,
       false,
       true,
       {{3, 18}, {25, 45}, {47, 82}, {100, 175}, {185, 215}, {}, {}, {}, {}, {}, {}, {}, {}, {}},
       215},
      {"fallers and actives without the change",
       false,
       true,
       true,
       false,
       {{3, 18}, {}, {}, {}, {}, {}, {25, 45}, {}, {47, 122}, {132, 162}, {172, 182}, {184, 204}, {207, 252},
        {262, 302}},
       302},
  };
  S().RANDF_MaxPrice.value = 100;
  Open(900, 300);
  for (const auto& c : cases) {
    S().RNFRisersVisible.value = c.risers;
    S().RNFFallersVisible.value = c.fallers;
    S().RNFMActiveVisible.value = c.actives;
    S().RNFNetChgVisible.value = c.netChange;
    w->ApplySettings();
    for (int kind = 0; kind < 14; ++kind)
      EXPECT_EQ(w->ExtentOf(kind), c.extents[kind]) << c.name << ": kind " << kind << " at " << w->ExtentOf(kind).left
                                                    << "-" << w->ExtentOf(kind).right;
    EXPECT_EQ(w->TotalWidth(), c.total) << c.name;
  }
  EXPECT_EQ(w->LineHeight(), 12);  // 10 pixels and a quarter
  EXPECT_EQ(w->GetSettingsTabId(), QVRandFWnd::kSettingsDialog);
}

// The lines' font is as high as its point size gives (points of 1/72 inch, sizes under 9 points
// 10 % larger), and the line a quarter higher.
TEST_F(RandFWindow, TheLineFontIsAsHighAsItsPointSizeGives) {
  const struct {
    const char* spec;
    int height, line;
  } cases[] = {{"Arial,7,N,N,N,0", 10, 12}, {"Arial,8,B,N,N,0", 12, 15}, {"Arial,10,N,N,N,0", 13, 16},
               {"Courier New,12,N,N,N,0", 16, 20}};
  Open(900, 300);
  for (const auto& c : cases) {
    S().RNFUseFont.value = c.spec;
    w->ApplySettings();
    EXPECT_EQ(w->LineFont().height, c.height) << c.spec;
    EXPECT_EQ(w->LineHeight(), c.line) << c.spec;
  }
}

// Columns wider than the window bring the horizontal bar; it scrolls by pixels and pages within
// the total width, the columns and the hit test follow it, and a wider window hides it again,
// asks for the lists and returns to the first pixel.
TEST_F(RandFWindow, TheHorizontalBarScrollsTheColumnsAndGoesWhenTheyFit) {
  S().RANDF_MaxPrice.value = 100;
  Open(300, 200);
  ASSERT_TRUE(w->HorizontalBarShown());
  EXPECT_EQ(w->HorizontalBar()->GetDlgCtrlID(), static_cast<int>(QVRandFWnd::kHorizontalBarId));
  CRect client;
  w->CWnd::GetClientRect(&client);
  CRect bar;
  w->HorizontalBar()->GetWindowRect(&bar);
  EXPECT_EQ(bar.Height(), 15);
  EXPECT_LE(w->LineArea().bottom, client.bottom - 15);  // the lines stop above the bar
  const int page = client.Width() - (w->IsScrollBarShown() ? QVColumnedWnd::ScrollBarWidth() : 0);
  const int shift = client.Width() - page;

  const int last = 567 - page;  // the position of the last page
  ASSERT_GT(last, 1);
  const struct {
    UINT code;
    int position;
    int offset;
  } steps[] = {
      {SB_LINERIGHT, 0, -1},
      {SB_PAGERIGHT, 0, -std::min(1 + page, last)},
      {SB_LINELEFT, 0, -std::min(1 + page, last) + 1},
      {SB_THUMBTRACK, 100, -100},
      {SB_RIGHT, 0, -last},
      {SB_LINERIGHT, 0, -last},  // no further than the last page
      {SB_PAGELEFT, 0, -std::max(0, last - page)},
      {SB_LEFT, 0, 0},
      {SB_LINELEFT, 0, 0},
      {SB_THUMBTRACK, 40, -40},
  };
  for (const auto& step : steps) {
    Scroll(step.code, step.position);
    EXPECT_EQ(w->HorizontalOffset(), step.offset) << step.code << " " << step.position;
  }
  // Kind 1 starts at 25 before the offset of 40.
  const int at = w->HitTestColumn(25 - 40 + shift + 2);
  ASSERT_GE(at, 0);
  EXPECT_EQ(w->Columns()[static_cast<size_t>(at)]->id, 1);
  RECT hit{};
  w->HitTestColumn(100 - 40 + shift, &hit);
  EXPECT_EQ(hit.left, 100 - 40 + shift);
  EXPECT_EQ(hit.top, w->LineArea().top);
  EXPECT_EQ(w->HitTestColumn(19 - 40 + shift), -1);  // between the number and the first riser column

  const int64_t asked = w->lastRequest;
  now += plat::kTicksPerSecond;
  Resize(700, 200);
  EXPECT_FALSE(w->HorizontalBarShown());
  EXPECT_GT(w->lastRequest, asked);
  EXPECT_EQ(w->HorizontalOffset(), 0);
  EXPECT_EQ(w->Columns()[1]->rect.left, 25 + shift);
}

// The line area sits below the headings and is cut to whole lines; the headings command takes
// the headings away and the lines move up.
TEST_F(RandFWindow, LinesLieBelowTheHeadingsInWholeLines) {
  Open(900, 200);
  const int header = w->ColumnLayout().length2;
  const int top = w->ColumnLayout().length3 + header;
  const int height = 200 - w->ColumnLayout().length4 - top;
  EXPECT_EQ(w->VisibleLines(), height / 12);
  EXPECT_EQ(w->LineArea().top, top + (height % 12) / 2);
  EXPECT_EQ(w->LineArea().bottom - w->LineArea().top, w->VisibleLines() * 12);
  RandFMessages::MsgRspRnF reply;
  reply.listA = {Entry("UP", 3, 0.3), Entry("UP2", 2, 0.2)};
  w->HandleMessage(&reply);
  const RECT second = w->GetLineRect(1);
  EXPECT_EQ(second.top, w->LineArea().top + 12);
  EXPECT_EQ(second.bottom, second.top + 12);
  EXPECT_EQ(w->GetLineRect(w->VisibleLines()).bottom, 0);  // past the shown lines: empty

  w->SendMessage(WM_COMMAND, QVRandFWnd::kCmdHeadings, 0);
  EXPECT_FALSE(S().RNFColumnHeaders.value);
  EXPECT_FALSE(w->headingsShown);
  EXPECT_EQ(w->HeaderHeight(), 0);
  EXPECT_EQ(w->LineArea().top, w->ColumnLayout().length3 + ((height + header) % 12) / 2);
  w->SendMessage(WM_COMMAND, QVRandFWnd::kCmdHeadings, 0);
  EXPECT_EQ(w->HeaderHeight(), header);
}

// The header band, the numbers in their colour and the dividers after the change and the
// inside, drawn 6 points right of their cells in the entry's colour.
TEST_F(RandFWindow, HeadingsLinesAndDividersAreDrawn) {
  S().RANDF_MaxPrice.value = 100;
  S().RNFColumnDividers.value = true;
  Open(900, 200);
  RandFMessages::MsgRspRnF reply;
  reply.listA = {Entry("UP", 3, 0.3)};
  reply.listB = {Entry("DOWN", 2, -0.2)};
  w->HandleMessage(&reply);
  const auto argb = [](COLORREF c) { return GraphicsUnits::ToArgb(c); };
  const RECT line = w->GetLineRect(0);
  const int middle = (line.top + line.bottom) / 2;
  const auto pixel = [&](const nbui::draw::Canvas& c, int x, int y) { return c.GetView().At(x, y); };
  {
    auto canvas = Paint();
    EXPECT_EQ(pixel(*canvas, 1, 1), argb(w->ColumnLayout().color1));  // the header band
    const int shift = w->Columns()[2]->rect.left - 47;
    // Riser change [47, 82] and inside [100, 175]: dividers end at 88 and 181.
    EXPECT_EQ(pixel(*canvas, 87 + shift, middle), argb(0x00FF00));
    EXPECT_EQ(pixel(*canvas, 180 + shift, middle), argb(0x00FF00));
    EXPECT_EQ(pixel(*canvas, 87 + shift, w->GetLineRect(0).bottom + 2), argb(w->ColumnLayout().background));
    // The faller change [259, 294]: its divider in the faller colour.
    EXPECT_EQ(pixel(*canvas, 299 + shift, middle), argb(0x0000FF));
  }
  w->SendMessage(WM_COMMAND, QVRandFWnd::kCmdDividers, 0);
  EXPECT_FALSE(S().RNFColumnDividers.value);
  {
    auto canvas = Paint();
    const int shift = w->Columns()[2]->rect.left - 47;
    EXPECT_NE(pixel(*canvas, 87 + shift, middle), argb(0x00FF00));
  }
}

// The list holds every line the longest list needs: 400 most actives in a list of 200 lines
// keep their first lines, numbered from 1, and a shorter list empties the slots after it.
TEST_F(RandFWindow, FourHundredMostActivesKeepTheirFirstLines) {
  Open(900, 300);
  ASSERT_EQ(w->ColumnLayout().count, 200);
  RandFMessages::MsgRspMostActiveStock actives;
  for (int i = 0; i < 400; ++i) {
    RandFMessages::StockActiveEntry a;
    a.symbol = "A" + std::to_string(i);
    a.volume = 10'000 + i;
    a.price = 20;
    a.market = "NSDQ";
    actives.entries.push_back(a);
  }
  w->HandleMessage(&actives);
  ASSERT_EQ(w->GetRowCount(), 400u);
  for (size_t i : {size_t{0}, size_t{199}, size_t{200}, size_t{399}}) {
    EXPECT_EQ(w->GetRow(i).get(), w->Lines()[i].get()) << i;
    EXPECT_EQ(w->Lines()[i]->Text(0), std::to_string(i + 1));
    EXPECT_EQ(w->Lines()[i]->Text(11), "A" + std::to_string(i));
  }
  EXPECT_EQ(w->GetFirstVisibleLine(), 0);
  actives.entries.resize(150);
  w->HandleMessage(&actives);
  EXPECT_EQ(w->GetRowCount(), 400u);
  EXPECT_EQ(w->Lines()[149]->Text(11), "A149");
  EXPECT_EQ(w->Lines()[150]->Text(11), "");
  EXPECT_EQ(w->GetRow(0).get(), w->Lines()[0].get());
}

// A double click sends the entry under it to window group 0: the riser, faller or most active
// group by the column; outside every column nothing.
TEST_F(RandFWindow, ADoubleClickSendsTheEntryToGroupZero) {
  S().RANDF_MaxPrice.value = 100;
  Open(900, 300);
  std::shared_ptr<Group> group = nbtest::TestGroups().GetGroup(0);
  ASSERT_TRUE(group);
  RandFMessages::MsgRspRnF reply;
  reply.listA = {Entry("UPX", 3, 0.3)};
  reply.listB = {Entry("DOWNX", 2, -0.2)};
  w->HandleMessage(&reply);
  const int shift = w->Columns()[1]->rect.left - 25;
  const int y = (w->GetLineRect(0).top + w->GetLineRect(0).bottom) / 2;
  const struct {
    int x;
    const char* symbol;
  } clicks[] = {{30, "UPX"}, {190, "UPX"}, {240, "DOWNX"}, {400, "DOWNX"}, {20, "DOWNX"}};
  for (const auto& c : clicks) {
    w->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(c.x + shift, y));
    EXPECT_EQ(group->GetSymbol(), c.symbol) << c.x;
  }
}

}  // namespace
