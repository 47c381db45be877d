// Quote windows made through the window-type registry follow a symbol whose quote streams
// from the simulated quote server over loopback: after the first refresh their level 2
// lines are the simulator's book, they follow its changes refresh by refresh, and a symbol
// change ends the old symbol's subscriptions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "config/QVConfig.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "sim/QuoteWire.h"
#include "sim/ScenarioBook.h"
#include "config/QVConfigMMBoxes.h"
#include "config/QVConfigSettings.h"
#include "tests/e2e/QuoteDeskFixture.h"
#include "ui/draw/Canvas.h"
#include "ui/frame/groups/Layout.h"
#include "ui/frame/main/LayoutKinds.h"
#include "ui/quote/QVQuoteWnd.h"
#include "tests/support/TestWindowContext.h"

using nbui::frame::CreateLayoutForType;
using nbui::frame::CreateWindowTree;
using nbui::frame::Layout;
using nbui::frame::QVWnd;
using nbui::frame::SetQuoteWndCreator;

using nbconfig::rgb_color;
using plat::CWnd;
using plat::RECT;
namespace QuotePaint = nbui::quote::QuotePaint;
using nbui::quote::InstallQuoteWndCreator;
using nbui::quote::Level2Line;
using nbui::quote::QVQuoteWnd;
using nbmarketdata::MMQuote;
using nbmarketdata::MMQuoteList;
using nbmarketdata::Quote;

namespace {

using accttest::PumpPending;
using accttest::PumpUntil;

class HostWnd : public CWnd, public QVWnd {
 public:
  bool Create(std::shared_ptr<Layout>) override { return true; }
  CWnd* GetCWnd() override { return this; }
};

class QuoteWindowE2E : public e2etest::QuoteDeskFixture {
 protected:
  void BeforeConfig() override {
    book = std::make_shared<nbsim::ScenarioBook>();
    book->Add("MSFT", 'B', "GSCO", 410.10, 300);
    book->Add("MSFT", 'B', "MSCO", 410.05, 200);
    book->Add("MSFT", 'B', "UBSS", 410.05, 500);
    book->Add("MSFT", 'B', "JPMS", 410.00, 100);
    book->Add("MSFT", 'S', "MLCO", 410.20, 400);
    book->Add("MSFT", 'S', "CITI", 410.25, 100);
    book->Add("MSFT", 'S', "BARC", 410.30, 600);
    quotes.ShowBook(book);
  }
  void BeforeTearDown() override {
    windows.clear();
    PumpPending();
    SetQuoteWndCreator(nullptr);
  }

  QVQuoteWnd* Make(const char* type) {
    auto layout = CreateLayoutForType(type, config.get());
    if (!layout) return nullptr;
    layout->parentWindow = &host;
    layout->rect = RECT{0, 0, 420, 520};
    std::unique_ptr<QVWnd> made(CreateWindowTree(layout, DeskContext()));
    auto* w = dynamic_cast<QVQuoteWnd*>(made.get());
    if (w) windows.push_back(std::move(made));
    return w;
  }

  // The listed lines of a side as "MMID price", entries at one price in name order (the
  // simulator lists equal prices in the order added, the quote newest first).
  static std::vector<std::string> Canonical(std::vector<std::pair<double, std::string>> entries) {
    std::vector<std::string> out;
    for (size_t i = 0; i < entries.size();) {
      size_t j = i;
      while (j < entries.size() && std::fabs(entries[j].first - entries[i].first) < 1e-9) ++j;
      std::sort(entries.begin() + static_cast<long>(i), entries.begin() + static_cast<long>(j));
      for (size_t k = i; k < j; ++k) out.push_back(entries[k].second + " " + Price(entries[k].first));
      i = j;
    }
    return out;
  }
  static std::vector<std::string> Listed(const std::vector<Level2Line>& lines) {
    std::vector<std::pair<double, std::string>> e;
    for (const auto& l : lines)
      if (l.size > 0) e.emplace_back(l.price, l.marketMaker);
    return Canonical(e);
  }
  std::vector<std::string> Model(char side) const {
    std::vector<std::pair<double, std::string>> e;
    for (const auto& b : book->Side("MSFT", side)) e.emplace_back(b.price, b.venue);
    return Canonical(e);
  }
  // Each listed line's size is its book entry's round lots (the quote's lot size is 100).
  static bool SizesAreTheEntriesLots(const std::vector<Level2Line>& lines, const MMQuoteList& entries) {
    for (const auto& l : lines) {
      if (l.size == 0) continue;
      auto it = std::find_if(entries.begin(), entries.end(), [&](const MMQuote& e) { return e.mmid == l.marketMaker; });
      if (it == entries.end() || it->lots != l.size) return false;
    }
    return true;
  }
  static std::string Price(double p) {
    char b[32];
    std::snprintf(b, sizeof b, "%.2f", p);
    return b;
  }
  // Waits until a refresh after the given count has run and the lines match the model.
  bool FollowsModel(QVQuoteWnd* w, int after) {
    return PumpUntil([&] {
      return w->RefreshCount() > after && Listed(w->BidLines()) == Model('B') && Listed(w->AskLines()) == Model('S');
    });
  }

  std::shared_ptr<nbsim::ScenarioBook> book;
  plat::WindowLayerFakeBackend fake;
  HostWnd host;
  std::vector<std::unique_ptr<QVWnd>> windows;
};

TEST_F(QuoteWindowE2E, MontageAndLevelOneWindowFollowTheSimulatedBook) {
  EnsureApplication(fake);
  ASSERT_TRUE(host.CWnd::Create(nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 900, 700}, nullptr, 0));
  InstallQuoteWndCreator();
  // A skin with one fill colour per tier.
  for (size_t i = 1; i < 21; ++i) config->Settings().Q2BgColors.SetAt(i, rgb_color(0x010000 * static_cast<uint32_t>(i)), false);
  config->ApplyQuoteSettingsText();
  QVQuoteWnd* montage = Make("Quote2");
  QVQuoteWnd* level1 = Make("Quotes");
  ASSERT_NE(montage, nullptr);
  ASSERT_NE(level1, nullptr);
  EXPECT_EQ(montage->WindowKind(), QVQuoteWnd::kKindMontage);
  EXPECT_EQ(level1->WindowKind(), QVQuoteWnd::kKindLevel1);
  montage->SetGroup(group);
  level1->SetGroup(group);
  // The first relayout sizes the lines.
  ASSERT_TRUE(PumpUntil([&] { return montage->Geometry().linesPerSide >= 4 && level1->Geometry().linesPerSide >= 4; }));

  group->SetSymbol("MSFT", 0, "", nullptr);
  ASSERT_TRUE(PumpUntil([&] { return montage->GetQuote() && montage->GetQuote()->symbol == "MSFT" && montage->GetQuote()->IsValid(); }));
  EXPECT_TRUE(FollowsModel(montage, 0)) << ::testing::PrintToString(Listed(montage->BidLines()));
  EXPECT_TRUE(FollowsModel(level1, 0)) << ::testing::PrintToString(Listed(level1->BidLines()));
  EXPECT_EQ(montage->GetQuote(), level1->GetQuote());  // both windows hold the symbol's one quote
  EXPECT_TRUE(SizesAreTheEntriesLots(montage->BidLines(), montage->GetQuote()->bids));
  EXPECT_TRUE(SizesAreTheEntriesLots(montage->AskLines(), montage->GetQuote()->asks));
  // Tiers by distinct price: 410.10, then the two at 410.05, then 410.00.
  EXPECT_EQ(montage->BidLines()[1].tierColor, montage->BidLines()[2].tierColor);
  EXPECT_NE(montage->BidLines()[0].tierColor, montage->BidLines()[1].tierColor);
  EXPECT_NE(montage->BidLines()[2].tierColor, montage->BidLines()[3].tierColor);

  // The simulator moves: a new best bid, an offer taken away, a bid crossing the offers.
  int seen = montage->RefreshCount();
  book->Add("MSFT", 'B', "NITE", 410.15, 700);
  EXPECT_TRUE(FollowsModel(montage, seen));
  EXPECT_TRUE(FollowsModel(level1, 0));
  seen = montage->RefreshCount();
  ASSERT_EQ(book->Take("MSFT", true, "MLCO", 410.20, false, 400).size(), 1u);
  EXPECT_TRUE(FollowsModel(montage, seen));
  EXPECT_EQ(Listed(montage->AskLines()).front(), "CITI 410.25");

  // A bid crossing the offers: the quote marks it crossed and the montage leaves it out
  // while crossed quotes are removed, else lists it as the simulator shows it.
  seen = montage->RefreshCount();
  book->Add("MSFT", 'B', "CRSX", 410.40, 100);
  ASSERT_TRUE(PumpUntil([&] { return montage->GetQuote()->FindBidMM("CRSX") != nullptr && montage->RefreshCount() > seen; }));
  EXPECT_GT(montage->GetQuote()->FindBidMM("CRSX")->rank, 1);
  std::vector<std::string> withoutCrossed = Model('B');
  withoutCrossed.erase(std::find(withoutCrossed.begin(), withoutCrossed.end(), "CRSX 410.40"));
  EXPECT_EQ(Listed(montage->BidLines()), withoutCrossed);
  config->MMBoxes()->MMB_RemoveCrossedQuotes.Set(false, false);
  montage->RefreshLines();
  EXPECT_EQ(Listed(montage->BidLines()), Model('B'));
  config->MMBoxes()->MMB_RemoveCrossedQuotes.Set(true, false);

  // A level 1 tick: the primary exchange's figures reach the level 1 fields of both windows.
  const auto field = [](QVQuoteWnd* w, int id) { return QuotePaint::Level1FieldText(id, w->Level1FiguresOfQuote(), 2, false).text; };
  const auto paintedCell = [level1](int cell) {
    RECT client{};
    level1->CWnd::GetClientRect(&client);
    nbui::draw::Canvas canvas(client);
    level1->PaintContent(canvas);
    const RECT r = level1->Geometry().l1ValueCells[static_cast<size_t>(cell)];
    std::vector<uint32_t> pixels;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) pixels.push_back(canvas.GetView().At(x, y));
    return pixels;
  };
  nbsim::quote::Encoder enc;
  enc.update = true;  // the session compresses its fields
  nbsim::quote::L1Update tick;
  tick.symbol = "MSFT";
  tick.bid = 410.15;
  tick.ask = 410.25;
  tick.bidSize = 9;
  tick.askSize = 4;
  tick.hasTrade = true;
  tick.last = 410.20;
  tick.volume = 5000;
  tick.hasExtra = true;
  tick.p[0] = tick.p[1] = 410.15;
  tick.p[2] = 410.10;  // the primary bid and ask
  tick.p[3] = 410.30;
  tick.p[4] = 410.20;  // the primary last
  tick.count = 123456;  // the primary volume
  ASSERT_TRUE(quotes.Send(enc.EncodeL1Update(tick)));
  ASSERT_TRUE(PumpUntil([&] { return field(montage, 16) == "123.5"; })) << field(montage, 16);
  EXPECT_EQ(field(level1, 16), "123.5");

  // A print: the last price and size and the print's VWAP follow, and the level 1 window
  // paints the new last price.
  const auto lastBefore = paintedCell(QVQuoteWnd::kLast);
  nbsim::quote::TradeUpdate print{"MSFT", 410.22, 300, 1, 1'700'000'000, "NSDQ"};
  print.secondPrice = 410.1234;  // the VWAP
  ASSERT_TRUE(quotes.Send(enc.EncodeTradeUpdate(print)));
  ASSERT_TRUE(PumpUntil([&] { return field(level1, 36) == "410.12" && field(montage, 36) == "410.12"; }))
      << field(level1, 36) << " last " << montage->GetQuote()->last << " prints " << montage->GetQuote()->trades.size()
      << " trades subscribed " << quotes.IsSubscribed("T", "MSFT");
  EXPECT_NEAR(montage->GetQuote()->last, 410.22, 1e-9);
  EXPECT_EQ(field(level1, 9), "300");
  ASSERT_FALSE(montage->GetQuote()->trades.empty());
  EXPECT_NEAR(montage->GetQuote()->trades.front().price, 410.22, 1e-9);  // newest first
  PumpPending();
  EXPECT_NE(paintedCell(QVQuoteWnd::kLast), lastBefore);

  // A symbol change ends the old symbol's subscriptions at the server.
  ASSERT_TRUE(quotes.IsSubscribed("2", "MSFT"));
  group->SetSymbol("IBM", 0, "", nullptr);
  ASSERT_TRUE(PumpUntil([&] { return montage->GetQuote() && montage->GetQuote()->symbol == "IBM" && level1->GetQuote() == montage->GetQuote(); }));
  marketData->Quotes().Purge();  // the registry's periodic purge, twice: the old quote is held by nobody
  marketData->Quotes().Purge();
  PumpPending();
  EXPECT_TRUE(quotes.WaitForSubscription("2", "MSFT", false));
  EXPECT_TRUE(quotes.IsSubscribed("2", "IBM"));
}

}  // namespace
