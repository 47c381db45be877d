// The options quote window through the Qt backend with a pinned font, against golden images
// (NB_UPDATE_GOLDENS=1 rewrites them): the whole window quoting an option with its book, an
// own order between the levels, prints, greeks and position; and its stop limit ticket.
#include <gtest/gtest.h>

#include "tests/support/FreshDrawServices.h"
#include "tests/support/NeedsFacility.h"

#include <cstdlib>
#include <memory>
#include <filesystem>
#include <utility>

// The runtime's headers before Qt's, whose keyword macros ("slots") would rewrite them.
#include "Business/accounts/Account.h"
#include "Business/accounts/Position.h"
#include "Business/marketdata/Quote.h"
#include "Business/orders/Order.h"
#include "Business/orders/SymData.h"
#include "Business/secmaster/OptionSymbol.h"
#include "config/QVConfig.h"
#include "config/QVConfigMMBoxes.h"
#include "config/QVConfigOptionDefaults.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigTrading.h"
#include "platform/gui/DrawPlatformServices.h"
#include "platform/gui/GuiApplication.h"
#include "runtime/DpiPoints.h"
#include "tests/platform/gui/GuiTestApp.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/HostFrameWnd.h"
#include "tests/support/PageHostWnd.h"
#include "tests/support/PictureCompare.h"
#include "tests/ui/draw/PngFile.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/main/IWindowManager.h"
#include "ui/frame/groups/Layout.h"
#include "ui/controls/EditSpin.h"
#include "ui/options/OptPrintsListBox.h"
#include "ui/options/OptionsQuoteWnd.h"
#include "tests/ui/options/OptionWindowsTestSupport.h"
#include "ui/options/ComplexOrderWindow.h"
#include "ui/options/OptLevel1Page.h"

#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QWidget>

#include "platform/gui/QtWindowBackend.h"
#include "tests/support/PinnedShotFixture.h"
#include "tests/support/QtWindowShot.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/FakeAccountServices.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::QVWnd;

using nbaccounts::Account;
using nborders::OptionInfo;
using nborders::Order;
using nborders::OrderArgs;
using nborders::SymData;
using nborders::SymbolDataTable;
using nbconfig::QVConfig;
using plat::CRect;
using nbui::options::InstallOptionWindows;
using nbui::options::QVFormWindowsOptLevel1;
using nbui::options::QVOptionsQuote;

using nbmarketdata::MMQuote;
using nbmarketdata::Quote;
using nbmarketdata::Trade;

namespace {

using Host = nbtest::HostFrameWnd;

// The configuration is filled before a test makes its window: rights, option routes, skin and book
// settings decide which sections, colours and own orders the pictures show.
struct OptionsQuoteShot : nbtest::PinnedShotFixture {
  void SetUp() override {
    PinnedShotFixture::SetUp();
    // A skip in the base SetUp leaves just that function; without this return the rest would still
    // run for a skipped test.
    if (Skipped()) return;
    config.Rights().MarketPerm.value.insert("OPTIONS");
    config.Rights().MarketPerm.value.insert("GREEKS");
    config.Trading().OptionMarkets.value = "CBOE,ISE,SMRT";
    config.OptionDefaults()->OOEDefltMkt.value = "CBOE";
    // A built-in skin: its level colours and quote window fonts.
    config.ApplySkin("[Default Skin]", QVConfig::kAltHeld | QVConfig::kShiftHeld);
    config.ApplyQuoteSettingsText();
    config.MMBoxes()->MMB_Q2ShowOwnOrdersInL2.value = true;
    InstallOptionWindows();
  }
};

std::shared_ptr<Order> OwnOrder(const std::string& symbol, char side, double price) {
  OrderArgs args;
  args.symbol = symbol;
  args.side = side;
  args.price = price;
  args.shares = 3;
  args.orderType = "Limit";
  args.market = "CBOE";
  auto order = std::make_shared<Order>(args);
  // An order with no active shares counts as no longer open, so they are set by hand, equal to the
  // shares ordered.
  order->activeShares = 3;
  return order;
}

}  // namespace

// One window goes through both pictures: the second keeps what the first set up and changes just
// the order type and the stop price.
TEST_F(OptionsQuoteShot, TheWholeWindowAndAStopLimitTicket) {
  Host host;
  ASSERT_TRUE(host.CWnd::CreateEx(0, "H", "", WS_POPUP, CRect(0, 0, 560, 430), nullptr, 0));
  std::unique_ptr<QVWnd> made = optiontest::MakeOptionsQuoteWindow(&host);
  auto* w = dynamic_cast<QVOptionsQuote*>(made.get());
  ASSERT_NE(w, nullptr);
  // The flags stand for ticket, prints, greeks, position and hot button bar, in that order: the
  // bar alone is off.
  w->SetEmbedString(20, "V1:OL2:+1+1+1+1+0");

  const std::shared_ptr<const OptionInfo> info = optiontest::Chain("XYZ")->options[2];  // the 50 call
  const std::shared_ptr<const SymData> data = SymbolDataTable::AddOrUpdate(info, std::make_shared<SymData>("XYZ"), 1.0);
  ASSERT_NE(data, nullptr);
  // Quotes belong to the process and are looked up by symbol, so the window later gets this same
  // object, already filled.
  std::shared_ptr<Quote> q = nbmarketdata::NoSessionMarketData().Quotes().Get(info->symbol, true);
  q->symData = data;
  q->l1Valid = true;
  q->last = 1.32;
  q->previousClose = 1.20;
  q->high = 1.40;
  q->low = 1.10;
  q->openPrice = 1.15;
  q->volume = 1520;
  q->bid = 1.30;
  q->ask = 1.35;
  q->delta = 0.52;
  q->gamma = 0.04;
  q->theta = -0.03;
  q->vega = 0.11;
  q->rho = 0.02;
  q->greeksFactor = 0.31;
  q->bids.clear();
  q->asks.clear();
  const char* markets[] = {"CBOE", "ISE", "PHLX", "AMEX"};
  // i / 2 is a whole number division, so the rows come in pairs: bids at 1.30, 1.30, 1.25, 1.25,
  // 1.20, 1.20 and asks from 1.35 up to 1.45 likewise.
  for (int i = 0; i < 6; ++i) {
    MMQuote b, a;
    b.price = 1.30 - 0.05 * (i / 2);
    b.size = 10 * (i + 1);
    b.mmid = markets[i % 4];
    a.price = 1.35 + 0.05 * (i / 2);
    a.size = 5 * (i + 2);
    a.mmid = markets[(i + 1) % 4];
    q->bids.push_back(b);
    q->asks.push_back(a);
  }
  q->bookValid = true;  // as once the book's first answer is in
  q->trades.clear();
  // Prints go in oldest first, 1.28 to 1.34, and the list shows the newest, 1.34, on top.
  for (int i = 0; i < 4; ++i) {
    Trade t;
    t.price = 1.28 + 0.02 * i;
    t.size = i + 1;
    t.time = 100 + i;
    t.market = markets[i % 4];
    q->AddPrint(t);
  }
  Account account(nbtest::PlainAccountServices(), nbtest::PlainAccountHost(), nbtest::QuietSectionHosts(), 1, "A1", false);
  // The buy at 1.27 lies under the two bids at 1.30 and over the two at 1.25, so its line goes
  // between the pairs.
  account.ordersByKey[1] = OwnOrder(info->symbol, 'B', 1.27);
  account.GetOrCreatePosition(data)->shares = 4;
  host.ShowWindow(SW_SHOW);
  // The window's creation step applies its saved settings (and takes the program's account).
  ASSERT_TRUE(rt_test::PumpUntil([&] { return w->viewParsed; }));
  // The option through the window's group, as the chain hands it over.
  ASSERT_NE(w->GetGroup(), nullptr);
  w->GetGroup()->SetSymbol("XYZ", w->GetGroupIndex(), info->symbol, {});
  // The group hands the symbol over by message, so the loop is pumped until the window has taken
  // it.
  ASSERT_TRUE(rt_test::PumpUntil([&] { return w->impl->optionSymbol == info->symbol; }));
  // exchange stores the new account in the window before the call and passes the old one on, so
  // the handler gets both.
  w->OnAccountChanged(&account, std::exchange(w->account, &account));
  w->impl->underlierFigures = {50.40, 0.40, 50.90, 49.80, 50.10, 1'250'000, 50.00};
  w->impl->ticket.SetPrice("1.30");
  w->impl->priceSpin->SetText(w->impl->ticket.priceText);
  w->RecalcLayout();
  // The prints list is filled by a later message; a picture taken sooner could miss the prints.
  EXPECT_TRUE(rt_test::PumpUntil([&] { return w->printsList && w->printsList->GetCount() > 0; }));
  const PngImage whole = nbtest::GrabWindowShot(host);
  if (const char* dir = std::getenv("NB_SHOT_DIR")) WritePng(std::string(dir) + "/options_quote_window.png", whole);
  EXPECT_EQ(CompareWithGolden("options_quote_window", whole, nbtest::kWindowShotTolerance), "");

  // Entry 3 of the order type list is Stop Limit, which brings in the second price box.
  w->impl->OnListEntry(181, 3);
  w->impl->ticket.SetStopPrice("1.25");
  w->impl->stopPriceSpin->SetText(w->impl->ticket.stopPriceText);
  const PngImage stopLimit = nbtest::GrabWindowShot(host);
  if (const char* dir = std::getenv("NB_SHOT_DIR")) WritePng(std::string(dir) + "/options_quote_stop_limit.png", stopLimit);
  EXPECT_EQ(CompareWithGolden("options_quote_stop_limit", stopLimit, nbtest::kWindowShotTolerance), "");

  // The account is declared after the window and would be destroyed before it, so the window lets
  // go of it here and is then destroyed ahead of its host.
  w->OnAccountChanged(nullptr, std::exchange(w->account, nullptr));
  made.reset();
  host.DestroyWindow();
  // The quote outlives the test; emptied, it leaves no book or symbol data to a later test that
  // quotes the same option.
  q->bids.clear();
  q->asks.clear();
  q->bookValid = false;
  q->symData.reset();
}

TEST_F(OptionsQuoteShot, TheLayoutPage) {
  // Both faces are mapped to the pinned font so that the picture does not depend on installed
  // fonts. The mapping holds for the whole process and is taken back at the end.
  for (const char* face : {"Microsoft Sans Serif", "Times New Roman"})
    QFont::insertSubstitution(face, QGuiApplication::font().family());
  nbtest::PageHostWnd host(&config);
  ASSERT_TRUE(host.CWnd::CreateEx(0, "H", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 760, 230), nullptr, 0));
  std::unique_ptr<QVWnd> made = optiontest::MakeOptionsQuoteWindow(&host);
  auto* w = dynamic_cast<QVOptionsQuote*>(made.get());
  ASSERT_NE(w, nullptr);
  w->GetCWnd()->ShowWindow(SW_HIDE);
  {
    // The page is given the window by reference, so this block ends the page's life before the
    // window's.
    QVFormWindowsOptLevel1 page(*w, &host);
    page.Activate(0);
    page.editor.edit.committed[4] = {{3, 21}, {999, 999}};
    // The edit state is written directly, so the displayed copy has to be brought in line by hand
    // and the page told to repaint.
    page.editor.edit.displayed = page.editor.edit.committed;
    page.Invalidate();
    EXPECT_EQ(CompareWithGolden("options_layout_page", nbtest::GrabWindowShot(page), nbtest::kWindowShotTolerance), "");
  }
  for (const char* face : {"Microsoft Sans Serif", "Times New Roman"}) QFont::removeSubstitutions(face);
}
