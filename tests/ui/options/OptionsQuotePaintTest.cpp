// The options quote window's paints through the Qt backend: a burst of prints repaints the
// prints list and the window a bounded number of times, and then they stay still; a paint
// never asks for the next one.
#include <gtest/gtest.h>

#include <memory>
#include <string>

// The runtime's headers before Qt's, whose keyword macros ("slots") would rewrite them.
#include "Business/marketdata/Quote.h"
#include "Business/quotes/QuoteMessages.h"
#include "config/QVConfig.h"
#include "config/QVConfigOptionDefaults.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigTrading.h"
#include "net/InternalMessages.h"
#include "platform/gui/GuiApplication.h"
#include "tests/platform/gui/GuiTestApp.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/FreshDrawServices.h"
#include "tests/support/HostFrameWnd.h"
#include "tests/ui/options/OptionWindowsTestSupport.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/groups/Layout.h"
#include "ui/options/ComplexOrderWindow.h"
#include "ui/options/OptPrintsListBox.h"
#include "ui/options/OptionsQuoteWnd.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

#include "platform/gui/QtWindowBackend.h"
#include "tests/support/FakeConfigHosts.h"

namespace NBPtr = nbrt::NBPtr;

using nbui::frame::QVWnd;

using nbconfig::QVConfig;
using plat::CRect;
namespace QuoteMessages = nbquotes::QuoteMessages;
using nbnet::EditMessage;
using nbnet::MessageOf;

using nbui::options::InstallOptionWindows;
using nbui::options::QVOptionsQuote;

using nbmarketdata::Quote;
using nbmarketdata::Trade;

namespace {

using Host = nbtest::HostFrameWnd;

// Counts the paint events one widget receives.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

struct OptionsQuotePaint : testing::Test {
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  const nbtest::FreshDrawServicesAfterwards freshAfterwards;

  void SetUp() override {
    EnsureGuiTestApp();
    rt_test::AttachMain();
    plat::GuiApplication::EnsureCreated();
    QVConfig::current = &config;
    config.Rights().MarketPerm.value.insert("OPTIONS");
    config.Trading().OptionMarkets.value = "CBOE,ISE,SMRT";
    config.OptionDefaults()->OOEDefltMkt.value = "CBOE";
    InstallOptionWindows();
  }
  void TearDown() override { QVConfig::current = nullptr; }
};

// Runs the queued events round by round until a round paints neither widget; false when
// that never happens within the bound of rounds.
bool PumpUntilStill(const PaintCounter& window, const PaintCounter& list) {
  for (int round = 0; round < 400; ++round) {
    const int before = window.paints + list.paints;
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    if (window.paints + list.paints == before) return true;
  }
  return false;
}

}  // namespace

TEST_F(OptionsQuotePaint, ABurstOfPrintsEndsInAFewPaintsThatAskForNoOther) {
  Host host;
  ASSERT_TRUE(host.CWnd::CreateEx(0, "H", "", WS_POPUP, CRect(0, 0, 560, 430), nullptr, 0));
  std::unique_ptr<QVWnd> made = optiontest::MakeOptionsQuoteWindow(&host);
  auto* w = dynamic_cast<QVOptionsQuote*>(made.get());
  ASSERT_NE(w, nullptr);
  const std::string symbol = optiontest::Chain("XYZ")->options[2]->symbol;
  std::shared_ptr<Quote> q = nbmarketdata::NoSessionMarketData().Quotes().Get(symbol, true);
  q->trades.clear();
  host.ShowWindow(SW_SHOW);
  ASSERT_TRUE(rt_test::PumpUntil([&] { return w->viewParsed; }));
  ASSERT_NE(w->GetGroup(), nullptr);
  w->GetGroup()->SetSymbol("XYZ", w->GetGroupIndex(), symbol, {});
  ASSERT_TRUE(rt_test::PumpUntil([&] { return w->impl->optionSymbol == symbol; }));
  ASSERT_TRUE(rt_test::PumpUntil([&] { return w->printsList && w->printsList->GetCount() == w->printsMaxLines; }));
  QWidget* windowWidget = plat::QtWindowBackend::WidgetOf(*w);
  QWidget* listWidget = plat::QtWindowBackend::WidgetOf(*w->printsList);
  ASSERT_NE(windowWidget, nullptr);
  ASSERT_NE(listWidget, nullptr);
  PaintCounter window(windowWidget), list(listWidget);
  ASSERT_TRUE(PumpUntilStill(window, list)) << "the quoted window keeps painting: " << window.paints << " window and "
                                            << list.paints << " list paints";

  // Prints as the market sends them, each stored and then passed on.
  window.paints = list.paints = 0;
  for (int i = 0; i < 40; ++i) {
    Trade t;
    t.price = 1.0 + i / 100.0;
    t.size = 3;
    t.time = 200 + i;
    t.market = "ISE";
    q->AddPrint(t);
    NBPtr::buffer_ptr p = QuoteMessages::MsgRspOptionTradeUpdate::New(nullptr);
    auto* m = EditMessage<QuoteMessages::MsgRspOptionTradeUpdate>(p);
    m->text = symbol;
    m->price = t.price;
    m->size = t.size;
    m->time = t.time;
    m->market = t.market;
    w->impl->HandleMessage(MessageOf(p));
  }
  EXPECT_DOUBLE_EQ(w->printsList->TradeAt(0)->price, 1.39);
  ASSERT_TRUE(PumpUntilStill(window, list)) << "the prints keep the window painting: " << window.paints
                                            << " window and " << list.paints << " list paints";
  EXPECT_GE(list.paints, 1) << "the new prints are shown";
  EXPECT_LE(list.paints, 3) << "the burst is drawn together";
  EXPECT_LE(window.paints, 3);

  // A paint of the window has the prints list paint itself again, once.
  window.paints = list.paints = 0;
  w->InvalidateWhole();
  ASSERT_TRUE(PumpUntilStill(window, list));
  EXPECT_GE(window.paints, 1);
  EXPECT_GE(list.paints, 1) << "the list repaints with the window";
  EXPECT_LE(list.paints, 2);

  made.reset();
  host.DestroyWindow();
}
