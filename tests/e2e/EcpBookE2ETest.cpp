// A book window made through the window-type registry follows its group's symbol whose venue
// books stream from the simulated quote server over loopback: its lines are the simulator's
// venue entries of the venues whose boxes are on, and they follow the simulator's changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/TestGroups.h"
#include "Business/marketdata/GlobalQuoteData.h"
#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSettings.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "Business/quotes/SubscriptionMap.h"
#include "sim/QuoteWire.h"
#include "sim/ScenarioBook.h"
#include "tests/e2e/QuoteDeskFixture.h"
#include "ui/controls/QVCheckBox.h"
#include "ui/controls/StockInput.h"
#include "ui/frame/groups/Layout.h"
#include "ui/frame/main/LayoutKinds.h"
#include "ui/quote/EcpBookWnd.h"
#include "tests/support/TestWindowContext.h"

using nbui::frame::CreateLayoutForType;
using nbui::frame::CreateWindowTree;
using nbui::frame::FunctionalGroupMember;
using nbui::frame::GroupManager;
using nbui::frame::Layout;
using nbui::frame::QVWnd;
using nbui::frame::SetEcpBookWndCreator;

using plat::CWnd;
using plat::RECT;
using nbui::quote::BookRow;
using nbui::quote::BookRowSet;
using nbui::quote::InstallEcpBookWndCreator;
using nbui::quote::QVEcpBookWnd;
using nbquotes::SubscriptionMap;
using nbui::controls::QVCheckBox;

using nbmarketdata::GlobalQuoteData;

namespace {

using accttest::PumpPending;
using accttest::PumpUntil;

class BookHostWnd : public CWnd, public QVWnd {
 public:
  bool Create(std::shared_ptr<Layout>) override { return true; }
  CWnd* GetCWnd() override { return this; }
};

class EcpBookE2E : public e2etest::QuoteDeskFixture {
 protected:
  void BeforeConfig() override {
    book = std::make_shared<nbsim::ScenarioBook>();
    book->Add("MSFT", 'B', "ARCA", 410.10, 300);
    book->Add("MSFT", 'B', "ARCA", 410.05, 500);
    book->Add("MSFT", 'B', "GSCO", 410.11, 200);  // a market maker: no venue book
    book->Add("MSFT", 'S', "ARCA", 410.20, 400);
    book->Add("MSFT", 'S', "ARCA", 410.25, 100);
    quotes.ShowBook(book);
  }
  void BeforeTearDown() override {
    windows.clear();
    PumpPending();
    QVEcpBookWnd::PermissionRequester() = nullptr;
    SetEcpBookWndCreator(nullptr);
  }

  static std::string Price(double p) {
    char b[32];
    std::snprintf(b, sizeof b, "%.2f", p);
    return b;
  }
  static std::vector<std::string> Lines(const BookRowSet& side) {
    std::vector<std::string> out;
    for (const BookRow* r : side) out.push_back(r->venue + " " + Price(r->price) + " " + std::to_string(r->size));
    return out;
  }

  std::shared_ptr<nbsim::ScenarioBook> book;
  plat::WindowLayerFakeBackend fake;
  BookHostWnd host;
  std::vector<std::unique_ptr<QVWnd>> windows;
};

TEST_F(EcpBookE2E, TheBookWindowFollowsTheSimulatedVenueBooks) {
  EnsureApplication(fake);
  // The desk's host's quote data names the venue books.
  auto record = std::make_shared<GlobalQuoteData>();
  record->directBookNames = {"ARCA", "BATS", "EDGX", "ISLD"};
  marketData->Quotes().SetQuoteData(std::move(record));
  ASSERT_TRUE(host.CWnd::Create(nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 900, 700}, nullptr, 0));
  auto& s = config->Settings();
  const char* names[4] = {"ARCA", "ISLD", "BATS", "EDGX"};
  for (size_t i = 0; i < 4; ++i) s.BookNames.SetAt(i, names[i], false);
  for (const char* e : {"ECN:ARCA", "ECN:NSDQ"}) config->Rights().MarketPerm.value.insert(e);
  // The server's venue list makes the service's venue book maps; the desk's session may see
  // ARCA's only.
  ASSERT_TRUE(quotes.Send(nbsim::quote::EcnList({"ARCA", "BATS", "EDGX", "ISLD"})));
  ASSERT_TRUE(PumpUntil([&] {
    std::vector<std::shared_ptr<SubscriptionMap>> maps;
    service->GetSubscriptionMaps(maps);
    return std::any_of(maps.begin(), maps.end(), [](const auto& m) { return m->GetMapName() == "EcnBook:ARCA"; });
  }));
  InstallEcpBookWndCreator();
  QVEcpBookWnd::PermissionRequester() = [](const std::string& symbol, const auto& cb) { (*cb)(symbol, true); };

  auto layout = CreateLayoutForType("Books", config.get());
  ASSERT_NE(layout, nullptr);
  layout->parentWindow = &host;
  layout->rect = RECT{0, 0, 420, 300};
  std::unique_ptr<QVWnd> made(CreateWindowTree(layout, DeskContext()));
  auto* w = dynamic_cast<QVEcpBookWnd*>(made.get());
  ASSERT_NE(w, nullptr);
  windows.push_back(std::move(made));
  // The posted rebuild and the creation step ran.
  ASSERT_TRUE(PumpUntil([&] { return w->venueById.count(1703) == 1 && w->IsSettingsActive(); }));
  for (unsigned id : {1701u, 1702u, 1703u}) {
    QVCheckBox* box = w->VenueBox(id);
    ASSERT_NE(box, nullptr);
    box->checked = true;
    w->OnVenueBox(id);
  }
  // A settings-bearing window keeps to the manager's group of its number.
  auto bookGroup = groupManager->GetGroup(44);
  w->SetGroup(bookGroup);
  bookGroup->SetSymbol("MSFT", 0, "", nullptr);
  ASSERT_TRUE(PumpUntil([&] { return w->displayedSymbol == "MSFT"; }));
  const std::vector<std::string> bids{"ARCA 410.10 300", "ARCA 410.05 500"};
  EXPECT_TRUE(PumpUntil([&] { return Lines(w->bids) == bids; })) << ::testing::PrintToString(Lines(w->bids));
  EXPECT_TRUE(PumpUntil([&] { return Lines(w->asks) == std::vector<std::string>{"ARCA 410.20 400", "ARCA 410.25 100"}; }))
      << ::testing::PrintToString(Lines(w->asks));

  // The simulator's book moves: a better ARCA bid, then a sale that takes the 410.10 bid.
  book->Add("MSFT", 'B', "ARCA", 410.12, 100);
  const std::vector<std::string> better{"ARCA 410.12 100", "ARCA 410.10 300", "ARCA 410.05 500"};
  EXPECT_TRUE(PumpUntil([&] { return Lines(w->bids) == better; })) << ::testing::PrintToString(Lines(w->bids));
  book->Take("MSFT", false, "ARCA", 410.10, false, 400);
  const std::vector<std::string> taken{"ARCA 410.05 500"};
  EXPECT_TRUE(PumpUntil([&] { return Lines(w->bids) == taken; })) << ::testing::PrintToString(Lines(w->bids));
  // The saved text names the symbol shown, also for the only member of a numbered group (it is
  // then the only one that can bring the group's symbol back), and with a second member.
  EXPECT_EQ(w->GetEmbedString(20).substr(0, 10), "45&MSFT10&");
  FunctionalGroupMember other;
  other.SetGroup(bookGroup);
  EXPECT_EQ(w->GetEmbedString(20).substr(0, 10), "45&MSFT10&");
  other.SetGroup(nullptr);

  // Switching the ARCA box off drops its lines; on again loads them from the book.
  QVCheckBox* arca = w->VenueBox(1701);
  arca->checked = false;
  w->OnVenueBox(1701);
  EXPECT_TRUE(w->bids.empty());
  EXPECT_TRUE(w->asks.empty());
  arca->checked = true;
  w->OnVenueBox(1701);
  EXPECT_EQ(Lines(w->bids), taken);

  // The book cleared, as a lost connection clears it: the lines and the symbol shown go, the
  // book keeps its symbol, and so does the saved text.
  w->book->Clear();
  ASSERT_TRUE(PumpUntil([&] { return w->displayedSymbol.empty(); }));
  EXPECT_TRUE(w->bids.empty());
  EXPECT_EQ(w->GetEmbedString(20).substr(0, 10), "45&MSFT10&");
  // An index symbol the book does not take is saved as none.
  w->ApplySymbol(".DJI", true);
  ASSERT_EQ(w->displayedSymbol, ".DJI");
  EXPECT_EQ(w->GetEmbedString(20).substr(0, 6), "45&10&");
}

}  // namespace
