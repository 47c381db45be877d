// A time and sales window made through the window-type registry lists the simulated quote
// server's prints of its group's symbol in order, each coloured by where it stood against
// the inside market; the level 1 window's embedded time and sales fills from the same prints.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/QVConfig.h"
#include "config/QVConfigMMBoxes.h"
#include "sim/QuoteWire.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "tests/e2e/QuoteDeskFixture.h"
#include "ui/frame/groups/Layout.h"
#include "ui/frame/main/LayoutKinds.h"
#include "ui/quote/QVQuoteWnd.h"
#include "ui/quote/TimeAndSalesWnd.h"
#include "tests/support/TestWindowContext.h"

using nbui::frame::CreateLayoutForType;
using nbui::frame::CreateWindowTree;
using nbui::frame::Layout;
using nbui::frame::QVWnd;
using nbui::frame::SetLayoutTypeMaker;
using nbui::frame::SetQuoteWndCreator;

using plat::CWnd;
using plat::RECT;
using nbui::quote::COL_TRADE_PRICE;
using nbui::quote::COL_TRADE_PRICE_SIZE_EMB;
using nbui::quote::InstallQuoteWndCreator;
using nbui::quote::QVQuoteWnd;
using nbui::quote::QVTimeAndSalesWnd;
using nbui::quote::TradeRow;
namespace {

using accttest::PumpPending;
using accttest::PumpUntil;

class TsHostWnd : public CWnd, public QVWnd {
 public:
  bool Create(std::shared_ptr<Layout>) override { return true; }
  CWnd* GetCWnd() override { return this; }
};

class TimeAndSalesE2E : public e2etest::QuoteDeskFixture {
 protected:
  void BeforeTearDown() override {
    windows.clear();
    PumpPending();
    SetQuoteWndCreator(nullptr);
    SetLayoutTypeMaker("Time && Sales", nullptr);
  }
  QVWnd* Make(const char* type, RECT rect) {
    auto layout = CreateLayoutForType(type, config.get());
    if (!layout) return nullptr;
    layout->parentWindow = &host;
    layout->rect = rect;
    windows.emplace_back(CreateWindowTree(layout, DeskContext()));
    return windows.back().get();
  }
  static std::vector<std::pair<double, int>> Listed(QVTimeAndSalesWnd* w) {
    std::vector<std::pair<double, int>> out;
    for (const auto& r : w->Impl().rows.Rows()) {
      auto row = std::static_pointer_cast<TradeRow>(r);
      out.emplace_back(std::stod(row->GetCell(COL_TRADE_PRICE)->GetText()), row->insidePosition);
    }
    return out;
  }

  plat::WindowLayerFakeBackend fake;
  TsHostWnd host;
  std::vector<std::unique_ptr<QVWnd>> windows;
};

TEST_F(TimeAndSalesE2E, PrintsListInOrderColouredByTheInsideAndFillTheEmbeddedColumn) {
  EnsureApplication(fake);
  ASSERT_TRUE(host.CWnd::Create(nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 900, 700}, nullptr, 0));
  InstallQuoteWndCreator();
  config->ApplyQuoteSettingsText();
  config->MMBoxes()->MMB_ShowPrints.Set(true, false);
  auto* ts = dynamic_cast<QVTimeAndSalesWnd*>(Make("Time && Sales", RECT{0, 0, 520, 400}));
  auto* level1 = dynamic_cast<QVQuoteWnd*>(Make("Quotes", RECT{0, 0, 420, 300}));
  ASSERT_NE(ts, nullptr);
  ASSERT_NE(level1, nullptr);
  ts->SetGroup(group);
  level1->SetGroup(group);
  auto* embedded = dynamic_cast<QVTimeAndSalesWnd*>(level1->EmbeddedTimeAndSales());
  ASSERT_NE(embedded, nullptr);
  embedded->SetGroup(group);

  group->SetSymbol("IBM", 0, "", nullptr);
  ASSERT_TRUE(PumpUntil([&] {
    auto q = ts->Impl().quote;
    return q && q->symbol == "IBM" && q->IsValid() && q->bid > 0 && q->ask > q->bid;
  }));
  auto quote = ts->Impl().quote;
  const double bid = quote->bid, ask = quote->ask;
  const size_t before = ts->Impl().rows.Rows().size();
  // Below the bid, at the bid, between, at the ask, above the ask.
  const double prices[] = {bid - 0.05, bid, (bid + ask) / 2, ask, ask + 0.05};
  nbsim::quote::Encoder enc;
  int64_t t = 1'700'000'100;
  for (double p : prices) ASSERT_TRUE(quotes.Send(enc.EncodeTradeUpdate({"IBM", p, 200, 1, t++, "NSDQ"})));
  ASSERT_TRUE(PumpUntil([&] { return ts->Impl().rows.Rows().size() == before + 5; }));
  auto listed = Listed(ts);
  listed.erase(listed.begin(), listed.begin() + static_cast<long>(before));
  ASSERT_EQ(listed.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(listed[static_cast<size_t>(i)].first, prices[i], 1e-6) << i;
    EXPECT_EQ(listed[static_cast<size_t>(i)].second, i - 2) << i;
  }
  // The row colours follow the positions: the below-the-bid row has the down blend behind it.
  auto below = std::static_pointer_cast<TradeRow>(ts->Impl().rows.Rows()[before]);
  EXPECT_EQ(below->GetBackgroundColor(), 0x100000Cu);
  // The embedded column took the same prints, in round lots (the last one is the quote's newest).
  ASSERT_TRUE(PumpUntil([&] { return embedded->Impl().rows.Rows().size() >= 5; }));
  auto last = std::static_pointer_cast<TradeRow>(embedded->Impl().rows.Rows().back());
  const std::string text = last->GetCell(COL_TRADE_PRICE_SIZE_EMB)->GetText();
  ASSERT_NE(text.find('/'), std::string::npos);
  EXPECT_NEAR(std::stod(text.substr(0, text.find('/'))), prices[4], 1e-6);
  EXPECT_EQ(text.substr(text.find('/')), "/" + std::to_string(quote->trades.front().size / 100));
}

}  // namespace
