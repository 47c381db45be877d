// The older risers and fallers window: its entry filter as a table, replies filling and
// emptying the line slots, the texts of the cells, the saved settings text, the refresh check
// on a test clock, and the requests the shown groups send to the simulated server over
// loopback.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Business/quotes/RandFMessages.h"
#include "Business/quotes/ServiceRandF.h"
#include "config/QVConfig.h"
#include "config/QVConfigSettings.h"
#include "net/NetEnvironment.h"
#include "platform/core/Clock.h"
#include "runtime/AppRuntime.h"
#include "runtime/DpiPoints.h"
#include "sim/RandFServer.h"
#include "tests/platform/gui/GuiTestApp.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/QueuePump.h"
#include "tests/ui/scanner/SimRandFService.h"
#include "ui/frame/Layout.h"
#include "ui/scanner/QVRandFWnd.h"

namespace {

struct RandFConfigured : testing::Test {
  struct Attached {
    Attached() { rt_test::AttachMain(); }
  } attached;
  QVConfig config{"trader", true};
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
    EXPECT_EQ(QVRandFWnd::AcceptEntry(c.symbol, c.market, c.volume, c.low, c.high), c.accepted)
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
  RandFWndEnvironment::Instance().quotePermitted = [] { return true; };
  QVRandFWnd w;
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
  EXPECT_EQ(w.Lines()[0]->Text(2), "");
  w.EmptyAll();
  EXPECT_EQ(w.Lines()[0]->Text(6), "");
  EXPECT_EQ(w.Lines()[0]->Text(0), "1");
  RandFWndEnvironment::Instance() = RandFWndEnvironment{};
}

TEST_F(RandFLines, TheSavedTextCarriesTheSortAndTheRefreshWaitsItsSeconds) {
  QVRandFWnd w;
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

  int64_t now = 1'000 * plat::kTicksPerSecond;
  RandFWndEnvironment::Instance().now = [&now] { return now; };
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
  RandFWndEnvironment::Instance() = RandFWndEnvironment{};
}

// The requests of the shown groups reach the simulated server.
TEST_F(RandFLines, TheShownGroupsAskForTheirLists) {
  randftest::SimRandFService rnf;
  rnf.Start();
  if (HasFatalFailure()) return;
  nbsim::RandFServer& sim = rnf.sim;
  QVRandFWnd w;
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

class RandFHost : public CWnd, public QVWnd {
 public:
  bool Create(std::shared_ptr<Layout>) override { return true; }
  CWnd* GetCWnd() override { return this; }
};

// "Risers and Fallers" makes the window from its catalogue Layout; it asks for its lists at once
// and its lines show the replies.
TEST_F(RandFLines, TheCatalogueMakesTheWindowWhichAsksAtOnceAndShowsItsLines) {
  RandFWndEnvironment::Instance().quotePermitted = [] { return true; };
  InstallRandFWnd();
  RandFHost host;
  host.CWnd::Create(nullptr, "host", WS_POPUP | WS_VISIBLE, RECT{0, 0, 900, 400}, nullptr, 0);
  std::shared_ptr<Layout> layout = Layout::CreateForType("Risers and Fallers");
  ASSERT_TRUE(layout && nb_adt::is<LayoutRandF>(*layout));
  layout->parentWindow = &host;
  std::unique_ptr<QVWnd> made(layout->creator());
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
  RandFWndEnvironment::Instance() = RandFWndEnvironment{};
}

}  // namespace
