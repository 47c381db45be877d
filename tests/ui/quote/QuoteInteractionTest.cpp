// The quote window's clicks, divider drags, menu, typed keys and paints on the fake window
// backend; the paints are compared with golden images drawn by the test text renderer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/support/TestGroups.h"
#include "Business/accounts/Account.h"
#include "Business/accounts/AccountMessages.h"
#include "Business/accounts/OrderSupervisor.h"
#include "Business/accounts/SupervisorRegistry.h"
#include "Business/marketdata/MarketDataHost.h"
#include "tests/support/FakeMarketDataHost.h"
#include "Business/marketdata/Level2Selected.h"
#include "Business/marketdata/QuoteSelection.h"
#include "Business/orders/Order.h"
#include "Business/orders/SymData.h"
#include "Business/quotes/QuoteMessages.h"
#include "commands/CommandCancel.h"
#include "config/QVConfig.h"
#include "config/QVConfigMMBoxes.h"
#include "config/QVConfigSettings.h"
#include "ui/settings/QVOptionsDlg.h"
#include "config/QuoteWindowSettings.h"
#include "platform/gui/Edit.h"
#include "platform/gui/FocusOverlay.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/KeyState.h"
#include "platform/gui/Menu.h"
#include "platform/gui/Shell.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/DpiPoints.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/ui/draw/PngFile.h"
#include "tests/ui/quote/QuoteWndPins.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/DisplayElement.h"
#include "ui/controls/NBEditInput.h"
#include "ui/controls/QVResources.h"
#include "platform/gui/GdiObjects.h"
#include "res/NimbrelRes.h"
#include "ui/draw/ResourceBitmaps.h"
#include "ui/controls/StockInput.h"
#include "ui/controls/EditDrop.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/groups/Layout.h"
#include "ui/frame/main/LayoutKinds.h"
#include "ui/grid/ColumnSpec.h"
#include "ui/grid/QVColumnedWnd2.h"
#include "ui/quote/MMHiliteDlg.h"
#include "ui/quote/QVQuoteWnd.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/FakeAccountServices.h"
#include "tests/support/FakeSymbolPermissions.h"
#include "tests/support/FakeMessageLog.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeConfigHosts.h"

using nbrt::Message;

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
namespace DpiPoints = nbrt::DpiPoints;
using nbui::frame::CreateQuoteLayout;
using nbui::frame::CreateWindowTree;
using nbui::frame::Group;
using nbui::frame::GroupManager;
using nbui::frame::GroupMember;
using nbui::frame::Layout;
using nbui::frame::LayoutQuote;
using nbui::frame::QVWnd;
using nbui::frame::QuoteLevel1Look;
using nbui::frame::SetQuoteWndCreator;

using nbaccounts::Account;
using nbaccounts::OrderSupervisor;
using nbaccounts::Position;
using nbaccounts::PositionOwner;
using nbaccounts::SupervisorRegistry;
using nborders::BPCount;
using nborders::Order;
using nborders::OrderArgs;
using nborders::SymData;
using nborders::equity_l2_showown;
namespace AccountMessages = nbaccounts::AccountMessages;
using nbui::grid::GridFrameState;
using nbui::grid::QVColumnedWnd2;
using nbconfig::QVConfig;
using nbconfig::QVConfigMMBoxes;
using nbconfig::rgb_color;
using plat::CFont;
using plat::CMenu;
using plat::CWnd;
using plat::GetCursor;
using plat::IDC_NB_SPLIT;
using plat::IDOK;
using plat::LoadCursor;
using plat::MF_BYCOMMAND;
using plat::MF_GRAYED;
using plat::MSG;
using plat::POINT;
using plat::RECT;
using nbui::draw::DisplayElement;
namespace QuotePaint = nbui::quote::QuotePaint;
using nbui::quote::InstallQuoteWndCreator;
using nbui::quote::Level2Line;
using nbui::quote::MMHiliteAdd;
using nbui::quote::QVQuoteWnd;
using nbui::quote::QuoteLevel1Fields;
using nbui::quote::QuoteWndGeometry;
using nbui::quote::QuoteWndHooks;
namespace QuoteMessages = nbquotes::QuoteMessages;
using nbui::controls::StockInput;
using nbcommands::CommandCancel;

using nbmarketdata::EraseTierSize;
using nbmarketdata::GetTierSize;
using nbmarketdata::MMQuote;
using nbmarketdata::Quote;
using nbmarketdata::QuoteSecurityMaster;
using nbmarketdata::SetGroupNotifier;
using nbmarketdata::Trade;

namespace {

// The program's resource bitmaps while it lives, as the program's start makes them reachable
// (the resource library's finder and the resources' loader); nothing loads before or after.
struct ProgramBitmaps {
  nbui::controls::QVResources res;
  ProgramBitmaps() {
    plat::SetBitmapResourceFinder(&NimbrelRes_FindBitmap);
    nbui::draw::ResourceBitmaps::SetLoader([this](int id) { return res.GetBitmapBits(id); });
  }
  ~ProgramBitmaps() {
    nbui::draw::ResourceBitmaps::SetLoader({});
    plat::SetBitmapResourceFinder(nullptr);
  }
};


using quotetest::PinGeometry;
using quotetest::PinLevel1Fields;

class InteractionHost : public CWnd, public QVWnd {
 public:
  bool Create(std::shared_ptr<Layout>) override { return true; }
  CWnd* GetCWnd() override { return this; }
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    if (message == WM_SYSCOMMAND) {
      sysCommands.push_back(wParam);
      if (result) *result = 0;
      return TRUE;
    }
    return CWnd::OnWndMsg(message, wParam, lParam, result);
  }
  std::vector<WPARAM> sysCommands;
};

struct Selection {
  bool bid;
  double price;
  int size;
  std::string marketMaker;
  bool doubleClick;
  int lotSize;
};

Level2Line BookLine(const char* mm, double price, int size, bool bid, COLORREF fill, COLORREF text = 0) {
  Level2Line l;
  l.marketMaker = mm;
  l.price = price;
  l.size = size;
  l.bidEntry = bid;
  l.tierColor = fill;
  l.tierText = text;
  return l;
}

std::shared_ptr<Order> PendingBuy(double price) {
  OrderArgs args;
  args.symbol = "MSFT";
  args.side = 'B';
  args.price = price;
  args.shares = 500;
  args.orderType = "Limit";
  args.contra = "ARCA";
  args.market = "ARCA";
  auto order = std::make_shared<Order>(args);
  order->activeShares = 500;
  return order;
}

class QuoteInteractionTest : public ::testing::Test {
 protected:
  // The application (fonts) exists before the fake backend installs itself over it.
  static void SetUpTestSuite() { plat::GuiApplication::EnsureCreated(); }
  void SetUp() override {
    rt_test::AttachMain();
    plat::GuiApplication::EnsureCreated();
    config = std::make_unique<QVConfig>("quotes", true, nbtest::QuietSectionHosts());
    config->ApplyQuoteSettingsText();
    InstallQuoteWndCreator();
    QVQuoteWnd::SetPoster([](QVQuoteWnd&, std::function<void()>, int64_t) {});
    unanswered.answer = [](const std::string&, const auto&) {};
    SetGroupNotifier([this](const std::shared_ptr<Group>&, const Message* m) {
      if (m && m->type == nbmarketdata::GroupMessages::kLevel2Selected) {
        const auto* s = static_cast<const nbmarketdata::GroupMessages::Level2Selected*>(m);
        selections.push_back({s->bid, s->price, s->size, s->marketMaker, s->doubleClick, s->lotSize});
      }
    });
    ASSERT_TRUE(host.CWnd::Create(nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 800, 700}, nullptr, 0));
  }
  void TearDown() override {
    windows.clear();
    SetGroupNotifier(nullptr);
    QVQuoteWnd::SetPoster(nullptr);
    QuoteWndHooks::Instance() = QuoteWndHooks{};
    SetQuoteWndCreator(nullptr);
  }

  // Handed a configuration, the window is made with it; else with the current one. Handed a
  // market data host (which outlives the window), its quotes keep it; else the test's context's.
  QVQuoteWnd* Make(bool montage, RECT rect, QVConfig* handed = nullptr,
                   nbmarketdata::MarketDataHost* marketData = nullptr) {
    auto layout = CreateQuoteLayout(montage, config.get());
    layout->parentWindow = &host;
    layout->rect = rect;
    nbtest::TestWindowContext context(handed ? handed : QVConfig::current,
                                      marketData ? *marketData : nbmarketdata::NoSessionMarketData());
    nbui::frame::WindowContext madeWith =
        (handed || marketData ? context : nbtest::TestContext()).WithPermissions(unanswered).WithMessageLog(posted);
    std::unique_ptr<QVWnd> made(CreateWindowTree(layout, madeWith));
    auto* w = dynamic_cast<QVQuoteWnd*>(made.get());
    if (w) windows.push_back(std::move(made));
    return w;
  }

  // A montage 240 x 300 with a fixed geometry and book: lines from y 100, 12 pixels each.
  QVQuoteWnd* FixedMontage(QVConfig* handed = nullptr) {
    QVQuoteWnd* w = Make(true, RECT{0, 0, 240, 300}, handed);
    if (!w) return nullptr;
    w->SetGroup(nbtest::TestGroups().GetGroup(41));
    PinGeometry(w, [](QuoteWndGeometry& g) {
      g.levelOneRect = RECT{2, 30, 238, 80};
      g.headerBottom = 28;
      g.headerRuleRight = 238;
      g.bookRect = g.lineAreaRect = RECT{2, 100, 238, 300};
      g.bidSideRect = RECT{2, 100, 120, 300};
      g.askSideRect = RECT{120, 100, 238, 300};
      g.lineOrigin = g.lineIndexTop = 100;
      g.lineHeight = 12;
      g.linesPerSide = 16;
    });
    w->ColumnLayout().Pin({44, 42, 30}, {-1, 0, 1, 2, -1});
    std::vector<Level2Line> bid = {BookLine("ARCA", 25.10, 5, true, RGB(0, 160, 0)),
                                   BookLine("NSDQ", 25.05, 3, true, RGB(0, 160, 0)),
                                   BookLine("EDGX", 25.00, 0, true, RGB(160, 160, 0))};
    bid[0].firstInside = true;
    w->SetBookLines(std::move(bid), {BookLine("BATS", 25.15, 2, false, RGB(0, 160, 0)),
                                     BookLine("NITE", 25.20, 7, false, RGB(160, 0, 0))});
    return w;
  }

  void MakeValid(QVQuoteWnd* w, char status = 'F') {
    auto sym = std::make_shared<SymData>();
    sym->symbol = "MSFT";
    sym->valid = true;
    w->GetQuote()->symbol = "MSFT";
    w->GetQuote()->symData = sym;
    w->GetQuote()->l1Valid = true;
    w->GetQuote()->last = 25.12;
    w->GetQuote()->high = 25.40;
    w->GetQuote()->low = 24.90;
    w->GetQuote()->netChange = 0.25;
    w->GetQuote()->previousClose = 24.87;
    w->GetQuote()->volume = 1234567;
    w->GetQuote()->marketStatus = status;
    w->SetStatusLetter(status);
    w->SetDecimalsMode(2);
  }

  plat::WindowLayerFakeBackend fake;
  std::unique_ptr<QVConfig> config;
  InteractionHost host;
  // Answers no question whether a symbol may be shown.
  nbtest::FakeSymbolPermissions unanswered;
  std::vector<std::unique_ptr<QVWnd>> windows;
  std::vector<Selection> selections;
  std::vector<std::string> lines;
  nbtest::FakeMessageLog posted;  // the windows' Messages-window lines
};

}  // namespace

TEST_F(QuoteInteractionTest, ClicksSelectLinesAndPendingOrders) {
  QVQuoteWnd* w = FixedMontage();
  ASSERT_NE(w, nullptr);
  const auto order = PendingBuy(25.07);
  // Rows drawn: ARCA, the pending buy, NSDQ; the emptied EDGX line was not drawn.
  w->SetDrawnRows(QVQuoteWnd::kBid, {1, 0, 1}, {nullptr, order, nullptr});
  w->OnClick(0, POINT{60, 105}, false);
  ASSERT_EQ(selections.size(), 1u);
  EXPECT_TRUE(selections[0].bid);
  EXPECT_DOUBLE_EQ(selections[0].price, 25.10);
  EXPECT_EQ(selections[0].size, 5);
  EXPECT_EQ(selections[0].lotSize, 100);  // a line's size is in round lots
  EXPECT_EQ(selections[0].marketMaker, "ARCA");
  EXPECT_EQ(QVQuoteWnd::ActiveQuoteWindow(), w);

  // Right of the cancel box on the pending row: the order's selection, double click kept.
  w->OnClick(0, POINT{60, 117}, true);
  ASSERT_EQ(selections.size(), 2u);
  EXPECT_DOUBLE_EQ(selections[1].price, 25.07);
  EXPECT_EQ(selections[1].size, 500);
  EXPECT_EQ(selections[1].lotSize, 1);  // an order's size is its shares
  EXPECT_EQ(selections[1].marketMaker, "ARCA");
  EXPECT_TRUE(selections[1].doubleClick);
  // In the cancel box: no selection; the order is cancelled through the cancel command.
  std::vector<std::shared_ptr<CommandCancel>> cancels;
  QVQuoteWnd::CancelRunner() = [&](const std::string& source, const std::shared_ptr<CommandCancel>& c) {
    EXPECT_EQ(source, "Orders Window");
    cancels.push_back(c);
  };
  w->OnClick(0, POINT{5, 117}, false);
  EXPECT_EQ(selections.size(), 2u);
  ASSERT_EQ(cancels.size(), 1u);
  EXPECT_EQ(cancels[0]->Mode(), 7);  // confirmed by OrderCancelFromL2Confirm
  EXPECT_EQ(cancels[0]->CancelKind(), equity_l2_showown);
  EXPECT_EQ(cancels[0]->GetDescription(), "Cancel Order");
  EXPECT_EQ(cancels[0]->ExplicitOrders(), CommandCancel::OrderSet{order});
  order->activeShares = 0;  // nothing left to cancel: the box does nothing
  w->OnClick(0, POINT{5, 117}, false);
  EXPECT_EQ(cancels.size(), 1u);
  QVQuoteWnd::CancelRunner() = nullptr;
  // Below the last drawn row: line 2, which is emptied: nothing is sent.
  w->OnClick(0, POINT{60, 141}, false);
  EXPECT_EQ(selections.size(), 2u);
  // The ask side's first line; outside the book nothing.
  w->OnClick(0, POINT{180, 101}, false);
  ASSERT_EQ(selections.size(), 3u);
  EXPECT_FALSE(selections[2].bid);
  EXPECT_EQ(selections[2].marketMaker, "BATS");
  w->OnClick(0, POINT{180, 90}, false);
  EXPECT_EQ(selections.size(), 3u);
}

TEST_F(QuoteInteractionTest, DividerDragIsClampedAndStoredAsFourPercents) {
  QVQuoteWnd* w = FixedMontage();
  ASSERT_NE(w, nullptr);
  QuotePaint::BookState painted = w->BookPaint();
  painted.columnCells[0] = RECT{2, 100, 46, 112};
  painted.columnCells[2] = RECT{46, 100, 88, 112};
  painted.columnCells[4] = RECT{88, 100, 121, 112};
  painted.dividerHits[0][0] = RECT{45, 82, 48, 94};  // the bid side's market maker divider
  w->SetBookPaint(painted);
  w->OnDividerMouseMove(0, POINT{46, 88});
  EXPECT_EQ(w->DividerDrag().Hot(), 0);
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_NB_SPLIT));  // the split cursor over a divider
  w->OnClick(0, POINT{46, 88}, false);
  EXPECT_TRUE(w->DividerDrag().Dragging());
  // The drag's focus rectangle runs from the divider down to the book's bottom and follows the
  // pointer while the button is held.
  const auto same = [](RECT a, RECT b) { return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom; };
  EXPECT_TRUE(same(plat::FocusOverlay(*w), RECT{45, 82, 48, w->Geometry().bookRect.bottom}));
  fake.MoveMouse(POINT{5000, 5000});  // the button held away from every window
  fake.PressButton();
  w->OnDividerMouseMove(MK_LBUTTON, POINT{56, 88});
  fake.ReleaseButton();
  EXPECT_TRUE(same(plat::FocusOverlay(*w), RECT{55, 82, 58, w->Geometry().bookRect.bottom}));
  w->EndDividerDrag(POINT{400, 88});  // far past the price column: stops 4 pixels inside it
  EXPECT_FALSE(w->DividerDrag().Dragging());
  EXPECT_TRUE(same(plat::FocusOverlay(*w), RECT{0, 0, 0, 0}));
  EXPECT_EQ(w->DividerDrag().Hot(), -1);
  EXPECT_EQ(w->BookPaint().columnCells[0].right, 84);
  ASSERT_EQ(w->ColumnLayout().PercentsText().rfind("CPCT:", 0), 0u);
  EXPECT_EQ(std::count(w->ColumnLayout().PercentsText().begin(), w->ColumnLayout().PercentsText().end(), ':'), 5);
  int sum = 0;
  for (const auto& c : w->ColumnLayout().Slots()) sum += c.percent;
  EXPECT_EQ(sum, 100);
}

TEST_F(QuoteInteractionTest, MenuItemsAndTypedKeys) {
  QVQuoteWnd* a = Make(true, RECT{0, 0, 240, 300});
  QVQuoteWnd* b = Make(true, RECT{0, 0, 240, 300});
  ASSERT_TRUE(a && b);
  const auto tabItemState = [](QVQuoteWnd* w) {
    CMenu menu;
    menu.CreatePopupMenu();
    w->AppendSettingsMenu(menu, 0, POINT{0, 0});
    return menu.GetMenuState(30674, MF_BYCOMMAND);
  };
  // Outside the tab group never greyed; inside with fewer than three members greyed.
  EXPECT_EQ(tabItemState(a) & MF_GRAYED, 0u);
  a->SendMessage(WM_COMMAND, 30674, 0);
  EXPECT_TRUE(a->InTabGroup());
  EXPECT_NE(tabItemState(a) & MF_GRAYED, 0u);
  EXPECT_EQ(tabItemState(b) & MF_GRAYED, 0u);
  a->SendMessage(WM_COMMAND, 30674, 0);
  EXPECT_FALSE(a->InTabGroup());

  // A typed digit is kept for the tier box; letters go to the symbol box.
  a->SendMessage(WM_CHAR, '5', 0);
  EXPECT_EQ(a->TierBox().FirstChar(), '5');
  // Without a valid quote the tier box does not open.
  a->TierBox().Place(a->TierBox().Rect());
  a->TierBox().PendKey();
  a->OpenTierBox();
  EXPECT_FALSE(a->TierBox().Open());
  EXPECT_FALSE(a->TierBox().KeyPending());
}

TEST_F(QuoteInteractionTest, TierBoxOpensWithTheTypedDigitAndStoresItsSize) {
  QVQuoteWnd* w = FixedMontage();
  ASSERT_NE(w, nullptr);
  MakeValid(w);
  w->TierBox().Place(RECT{10, 40, 60, 54});
  w->TierBox().Type('5');
  w->TierBox().PendKey();
  w->OpenTierBox();
  ASSERT_TRUE(w->TierBox().Open());
  ASSERT_NE(w->TierBox().Edit(), nullptr);
  std::string text;
  w->TierBox().Edit()->GetWindowText(text);
  EXPECT_EQ(text, "5");
  w->StoreTierBoxText("5");
  auto* stored = config->Settings().TS_StockMap.Find("MSFT");
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->value.size, 5);
  w->StoreTierBoxText("00");  // removes the stored size
  EXPECT_EQ(config->Settings().TS_StockMap.Find("MSFT"), nullptr);
  w->CloseTierBox();
  EXPECT_FALSE(w->TierBox().Open());
}

TEST_F(QuoteInteractionTest, NewsOpensOnlyWebAddresses) {
  QVQuoteWnd* w = FixedMontage();
  ASSERT_NE(w, nullptr);
  MakeValid(w);
  config->Settings().CustomNewsURL3.Set("file:///etc/%s", false);
  w->SendMessage(WM_COMMAND, 30658, 0);
  ASSERT_EQ(posted.Texts().size(), 1u);
  EXPECT_NE(posted.Texts()[0].find("file:///etc/MSFT"), std::string::npos);
}

TEST_F(QuoteInteractionTest, SavingASkinIsRefusedAtSixteenSkins) {
  QVQuoteWnd* w = FixedMontage();
  ASSERT_NE(w, nullptr);
  std::vector<std::string> boxes;
  plat::SetMessageBoxHandler([&](const std::string& text, const std::string&, UINT) {
    boxes.push_back(text);
    return IDOK;
  });
  for (int i = 0; i < 16; ++i) config->StoreSkin(i, "S" + std::to_string(i), "t");
  w->SendMessage(WM_COMMAND, 31522, 0);
  plat::SetMessageBoxHandler(nullptr);
  EXPECT_EQ(boxes, (std::vector<std::string>{"Invalid Request - Maximum skins already defined"}));
  EXPECT_EQ(config->CountNamedSkins(), 16);
}

// ---------------------------------------------------------------------------------------------
// Paints compared with golden images (test text renderer, no fonts).

TEST_F(QuoteInteractionTest, MontageWithAFixedBookPaints) {
  QVQuoteWnd* w = FixedMontage();
  ASSERT_NE(w, nullptr);
  MakeValid(w);
  w->Look().SetUpColor(RGB(0, 255, 0));
  w->Look().SetDownColor(RGB(255, 0, 0));
  w->Look().SetHaltedColor(RGB(180, 180, 180));
  w->SetMarginDefaults([](const std::string&) { return std::pair<double, double>{-1, -1}; });
  w->Look().SetDiffLines({0.07, RGB(255, 0, 255), false});
  config->Settings().Q2BgColors.SetAt(1, rgb_color(RGB(40, 40, 90)), false);
  config->QuoteSettings().fonts["Q2L1HDG"] = "Arial,7,N,N,N,65535";
  config->QuoteSettings().fonts["Q2L1DATA"] = "Arial,8,B,N,N,16777215";
  // Level 1 fields TIER, HI and CHG in one row.
  QuoteLevel1Fields fields = w->Level1Fields();
  fields.l1Captions = {"TIER", "HI", "LO", "LAST", "CLOSE", "OPEN", "CHG"};
  fields.l1FieldShown.assign(46, false);
  QuoteWndGeometry g = w->Geometry();
  g.l1CaptionRects.assign(46, RECT{});
  g.l1ValueRects.assign(46, RECT{});
  const int shown[3] = {0, 1, 6};
  for (int k = 0; k < 3; ++k) {
    const int i = shown[k];
    fields.l1FieldShown[static_cast<size_t>(i)] = true;
    g.l1CaptionRects[static_cast<size_t>(i)] = RECT{4 + 78 * k, 34, 80 + 78 * k, 46};
    g.l1ValueRects[static_cast<size_t>(i)] = RECT{4 + 78 * k, 50, 80 + 78 * k, 64};
  }
  w->SetGeometry(g);
  w->SetLevel1Fields(fields);
  RECT client{};
  w->CWnd::GetClientRect(&client);
  nbui::draw::Canvas canvas(client);
  w->PaintContent(canvas);
  // The rows as drawn: two bid lines (the emptied one ends the side) and two ask lines.
  EXPECT_EQ(w->DrawnRowKinds(QVQuoteWnd::kBid), (std::vector<int>{1, 1}));
  EXPECT_EQ(w->DrawnRowKinds(QVQuoteWnd::kAsk), (std::vector<int>{1, 1}));
  // The first bid line is filled with its tier colour.
  EXPECT_EQ(canvas.GetView().At(100, 101) & 0xFFFFFF, GraphicsUnits::ToArgb(RGB(0, 160, 0)) & 0xFFFFFF);
  EXPECT_EQ(CompareWithGolden("quote_montage_fixed_book", CopyView(canvas.GetView()), 8), "");
}

// A level 1 snapshot into the window's quote: the "CB" badge shows while its circuit breaker
// character is '1' (in the down colour), and the
// 52W LO and 52W HI fields show the year's low and high.
TEST_F(QuoteInteractionTest, TheSnapshotsCircuitBreakerAndYearRangeReachTheMontage) {
  QVQuoteWnd* w = FixedMontage();
  ASSERT_NE(w, nullptr);
  MakeValid(w, 'N');
  w->Look().SetDownColor(RGB(255, 0, 0));
  RECT client{};
  w->CWnd::GetClientRect(&client);
  const auto deliver = [w](char breaker) {
    QuoteMessages::MsgRspL1 m;
    m.text = "MSFT";
    m.status = 'N';
    m.last = 25.12;
    m.low = 24.90;
    m.high = 25.40;
    m.char2 = breaker;
    m.price[9] = 31.5;   // the year's high extreme
    m.price[10] = 20.25;  // the year's low extreme
    w->GetQuote()->HandleMessage(&m);
  };
  const auto badgePixels = [&] {
    nbui::draw::Canvas canvas(client);
    w->PaintContent(canvas);
    const uint32_t down = GraphicsUnits::ToArgb(RGB(255, 0, 0)) & 0xFFFFFF;
    int count = 0;
    for (int y = 0; y < w->Geometry().headerBottom; ++y)
      for (int x = client.left; x < client.right; ++x) count += (canvas.GetView().At(x, y) & 0xFFFFFF) == down;
    return count;
  };
  deliver('0');
  EXPECT_EQ(badgePixels(), 0);
  deliver('1');
  EXPECT_GT(badgePixels(), 0);
  const auto text = [w](int field) { return QuotePaint::Level1FieldText(field, w->Level1FiguresOfQuote(), 2, false).text; };
  EXPECT_EQ(text(37), "20.25");
  EXPECT_EQ(text(38), "31.50");
}

// A level 1 snapshot's listing market letter prefixes the TIER field; with no borrow entry for
// the account's group the montage shows the "L" badge; the margins around the level 1 band
// and the book take tier 0's fill, not the band's colour.
TEST_F(QuoteInteractionTest, TheListingMarketPrefixesTheTierAndNoBorrowEntryShowsL) {
  QVQuoteWnd* w = FixedMontage();
  ASSERT_NE(w, nullptr);
  MakeValid(w);
  w->SetTierSize(250);
  const auto text = [w](int field) { return QuotePaint::Level1FieldText(field, w->Level1FiguresOfQuote(), 2, false).text; };
  struct Case {
    const char* code;
    const char* tier;
  } cases[] = {{"N", "NY2.50"}, {"Q", "N2.50"}, {"A", "AM2.50"}, {"S", "SM2.50"}, {"P", "2.50"}};
  for (const Case& c : cases) {
    QuoteMessages::MsgRspL1 m;
    m.text = "MSFT";
    m.status = 'F';
    m.last = 25.12;
    m.listingCode = c.code;
    w->GetQuote()->HandleMessage(&m);
    EXPECT_EQ(text(1), c.tier) << c.code;
  }

  auto& q = config->QuoteSettings();
  q.background[0] = q.inactiveBackground[0] = rgb_color(RGB(40, 40, 90));
  q.background[1] = q.inactiveBackground[1] = rgb_color(RGB(10, 120, 30));
  w->Look().SetHaltedColor(RGB(171, 23, 201));
  RECT client{};
  w->CWnd::GetClientRect(&client);
  const auto haltedPixels = [&] {
    nbui::draw::Canvas canvas(client);
    w->PaintContent(canvas);
    const uint32_t halted = GraphicsUnits::ToArgb(RGB(171, 23, 201)) & 0xFFFFFF;
    int count = 0;
    for (int y = 0; y < w->Geometry().headerBottom; ++y)
      for (int x = client.left; x < client.right; ++x) count += (canvas.GetView().At(x, y) & 0xFFFFFF) == halted;
    return count;
  };
  const std::string group = w->GetAccount() ? w->GetAccount()->marginGroup : std::string();
  w->GetQuote()->borrowByAccount[group] = 0;  // easy to borrow, shown only when asked: no badge
  const int without = haltedPixels();
  w->GetQuote()->borrowByAccount.erase(group);
  EXPECT_GT(haltedPixels(), without);  // no entry: the "L" badge on the halted colour
  nbui::draw::Canvas canvas(client);
  w->PaintContent(canvas);
  EXPECT_EQ(canvas.GetView().At(1, 90) & 0xFFFFFF, GraphicsUnits::ToArgb(RGB(10, 120, 30)) & 0xFFFFFF);
}

// The level 1 window's margin picture: drawn in its cell for a long requirement strictly between
// 0 and 100 while the margin requirement is to be shown, and not otherwise.
TEST_F(QuoteInteractionTest, Level1WindowDrawsTheMarginPictureOfARequirementBelowAHundred) {
  struct Master : QuoteSecurityMaster {
    double longRate = 100;
    double GetMarginRequirement(const std::shared_ptr<const SymData>&, std::string_view, bool shortSide) override {
      return shortSide ? 50 : longRate;
    }
  };
  auto master = std::make_shared<Master>();
  nbtest::FakeMarketDataHost marketData;
  marketData.securityMaster = master.get();
  QVQuoteWnd* w = Make(false, RECT{0, 0, 220, 160}, nullptr, &marketData);
  ASSERT_NE(w, nullptr);
  MakeValid(w);
  RECT client{};
  w->CWnd::GetClientRect(&client);
  const RECT cell = w->Geometry().marginPictureCell;
  ASSERT_GT(cell.right - cell.left, 0);
  ASSERT_GT(cell.bottom - cell.top, 0);
  const auto cellPixels = [&] {
    nbui::draw::Canvas canvas(client);
    w->PaintContent(canvas);
    std::vector<uint32_t> pixels;
    for (int y = cell.top; y < cell.bottom; ++y)
      for (int x = cell.left; x < cell.right; ++x) pixels.push_back(canvas.GetView().At(x, y));
    return pixels;
  };
  QVConfigMMBoxes* mmb = config->MMBoxes();
  mmb->MMB_ShowMarginRequirement.Set(false, false);
  master->longRate = 30;
  const std::vector<uint32_t> without = cellPixels();
  struct Case {
    bool shown;
    double longRate;
    bool drawn;
  } cases[] = {{true, 30, true}, {true, 99.5, true}, {true, 100, false}, {true, 0, false}, {false, 30, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.shown << " " << c.longRate);
    mmb->MMB_ShowMarginRequirement.Set(c.shown, false);
    master->longRate = c.longRate;
    EXPECT_EQ(cellPixels() != without, c.drawn);
  }
  windows.clear();  // before their host goes
}

TEST_F(QuoteInteractionTest, Level1WindowAndAHaltedMontagePaint) {
  QVQuoteWnd* w = nullptr;
  {
    const ProgramBitmaps bitmaps;  // the level 1 layout's pictures
    w = Make(false, RECT{0, 0, 220, 160});
  }
  ASSERT_NE(w, nullptr);
  MakeValid(w);
  w->Look().SetBackColor(RGB(0, 0, 96));
  w->SetBookLines({BookLine("ARCA", 25.10, 5, true, RGB(0, 200, 0))}, {BookLine("BATS", 25.15, 2, false, RGB(200, 0, 0))});
  RECT client{};
  w->CWnd::GetClientRect(&client);
  {
    nbui::draw::Canvas canvas(client);
    w->PaintContent(canvas);
    // The background inside the layout's frame.
    EXPECT_EQ(canvas.GetView().At(8, client.bottom - 8) & 0xFFFFFF, GraphicsUnits::ToArgb(w->Look().BackColor()) & 0xFFFFFF);
    EXPECT_EQ(CompareWithGolden("quote_level1_window", CopyView(canvas.GetView()), 8), "");
  }
  // A halted montage shows its halted mark in the header band.
  QVQuoteWnd* m = FixedMontage();
  ASSERT_NE(m, nullptr);
  MakeValid(m, 'H');
  m->Look().SetHaltedColor(RGB(180, 180, 180));
  PinGeometry(m, [](QuoteWndGeometry& g) { g.haltedBadgeRect = RECT{6, 6, 20, 20}; });
  m->CWnd::GetClientRect(&client);
  nbui::draw::Canvas canvas(client);
  m->PaintContent(canvas);
  EXPECT_EQ(canvas.GetView().At(10, 10) & 0xFFFFFF, GraphicsUnits::ToArgb(RGB(180, 180, 180)) & 0xFFFFFF);
  EXPECT_EQ(CompareWithGolden("quote_montage_halted", CopyView(canvas.GetView()), 8), "");

  // With its colours from the configuration the montage draws an up triangle and a halted
  // disc, not squares.
  m = FixedMontage(config.get());
  ASSERT_NE(m, nullptr);
  m->RebuildTickPictures();
  PinGeometry(m, [](QuoteWndGeometry& g) { g.tickBadgeRect = RECT{6, 10, 20, 18}; });
  MakeValid(m, 'U');
  nbui::draw::Canvas up(client);
  m->PaintContent(up);
  const uint32_t upArgb = GraphicsUnits::ToArgb(m->Look().UpColor()) & 0xFFFFFF;
  EXPECT_EQ(up.GetView().At(13, 16) & 0xFFFFFF, upArgb) << "the triangle's base";
  EXPECT_NE(up.GetView().At(6, 10) & 0xFFFFFF, upArgb) << "a square would fill the corner";
  MakeValid(m, 'H');
  m->Look().SetHaltedColor(RGB(180, 180, 180));
  m->RebuildTickPictures();
  nbui::draw::Canvas halted(client);
  m->PaintContent(halted);
  EXPECT_NE(halted.GetView().At(6, 6) & 0xFFFFFF, GraphicsUnits::ToArgb(m->Look().HaltedColor()) & 0xFFFFFF)
      << "the disc leaves the corner";
  EXPECT_EQ(halted.GetView().At(8, 13) & 0xFFFFFF, GraphicsUnits::ToArgb(m->Look().HaltedColor()) & 0xFFFFFF) << "the disc";
}

namespace {
// A layout picture that fills its place and counts its draws.
struct ProbePicture : DisplayElement {
  ProbePicture(int width, int height, COLORREF fill) : DisplayElement(0, 0, width, height), fill(fill) {}
  void Draw(nbui::draw::Canvas& canvas) override {
    ++draws;
    drawnAt = Rect();
    canvas.GetView().FillRect(drawnAt, GraphicsUnits::ToArgb(fill));
  }
  COLORREF fill;
  int draws = 0;
  RECT drawnAt{};
};

// Whether some pixel of r has the colour (each channel within 24).
bool HasColour(const nbui::draw::Canvas& canvas, RECT r, COLORREF colour) {
  const uint32_t want = GraphicsUnits::ToArgb(colour);
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      const uint32_t p = canvas.GetView().At(x, y);
      bool near = true;
      for (int shift : {0, 8, 16}) near = near && std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF)) <= 24;
      if (near) return true;
    }
  return false;
}
}  // namespace

// The level 1 window takes its colours, offsets and pictures from its layout: the frame of its
// state, the status picture of its letter, the open-order picture while orders are open, the
// decorations, the inside marker of the side and fill mode, the label and symbol colours.
TEST_F(QuoteInteractionTest, Level1WindowDrawsItsLayoutsColoursAndPictures) {
  QVQuoteWnd* w = Make(false, RECT{0, 0, 220, 160});
  ASSERT_NE(w, nullptr);
  MakeValid(w, 'H');
  w->Look().SetBackColor(RGB(0, 0, 96));
  std::vector<Level2Line> bid = {BookLine("ARCA", 25.10, 5, true, RGB(0, 200, 0))};
  bid[0].firstInside = true;
  w->SetBookLines(std::move(bid), {BookLine("BATS", 25.15, 2, false, RGB(200, 0, 0))});
  auto* layout = static_cast<LayoutQuote*>(w->GetLayout().get());
  ASSERT_NE(layout, nullptr);
  QuoteLevel1Look& look = layout->level1;
  look.labelColour = RGB(250, 40, 200);
  auto frames = std::array{std::make_shared<ProbePicture>(1, 1, RGB(0, 0, 96)), std::make_shared<ProbePicture>(1, 1, RGB(0, 0, 96))};
  look.framePictures[0] = frames[0];
  look.framePictures[1] = frames[1];
  std::array<std::shared_ptr<ProbePicture>, 4> statuses, markers;
  for (size_t i = 0; i < 4; ++i) {
    statuses[i] = std::make_shared<ProbePicture>(6, 6, RGB(1, 1, 1));
    look.statusPictures[i] = statuses[i];
    markers[i] = std::make_shared<ProbePicture>(3, 4, RGB(255, 128, 0));
    look.insideMarkers[i] = markers[i];
  }
  auto openOrders = std::make_shared<ProbePicture>(5, 5, RGB(9, 9, 9));
  openOrders->x = 150;
  look.openOrderPicture = openOrders;
  auto decoration = std::make_shared<ProbePicture>(4, 4, RGB(2, 2, 2));
  look.pictures = {decoration};
  QuoteLevel1Look::Offsets offsets;
  offsets.symbolX = 4;
  offsets.nameX = 90;
  look.bySizeClass = {offsets};
  look.topStripHeight = 24;
  QVQuoteWnd::SetActiveQuoteWindow(nullptr);
  RECT client{};
  w->CWnd::GetClientRect(&client);
  nbui::draw::Canvas canvas(client);
  w->PaintContent(canvas);
  EXPECT_EQ(frames[0]->draws, 0);  // not the active quote window: the inactive frame
  ASSERT_EQ(frames[1]->draws, 1);
  EXPECT_EQ(frames[1]->drawnAt.right, client.right);
  EXPECT_EQ(frames[1]->drawnAt.bottom, client.bottom);
  const std::array<int, 4> statusDraws{statuses[0]->draws, statuses[1]->draws, statuses[2]->draws, statuses[3]->draws};
  EXPECT_EQ(statusDraws, (std::array<int, 4>{0, 1, 0, 0}));  // "H"
  EXPECT_EQ(openOrders->draws, 0);
  EXPECT_EQ(decoration->draws, 1);
  // The bid's inside marker without tier fill: 1 pixel inside the row's left, 2 above its bottom.
  EXPECT_EQ(markers[0]->draws, 1);
  EXPECT_EQ(markers[1]->draws + markers[2]->draws + markers[3]->draws, 0);
  EXPECT_EQ(markers[0]->drawnAt.left, w->Geometry().bidSideRect.left + 1);
  EXPECT_EQ(markers[0]->drawnAt.bottom, w->Geometry().lineOrigin + w->Geometry().lineHeight - 2);
  EXPECT_TRUE(HasColour(canvas, w->Geometry().l1LabelCells[QVQuoteWnd::kTier], look.labelColour));
  EXPECT_TRUE(HasColour(canvas, RECT{4, 0, 90, 24}, look.symbolColours[1]));

  // Active, with an open order: the active frame and the open-order picture.
  QVQuoteWnd::SetActiveQuoteWindow(w);
  Account account(nbtest::PlainAccountServices(), nbtest::PlainAccountHost(), nbtest::QuietSectionHosts(), 0);
  account.orderCounters[0].equity = account.orderCounters[3].equity = 1;
  account.activeOrders[1] = PendingBuy(25.05);
  Account* const previous = w->GetAccount();
  w->SetAccount(&account);
  nbui::draw::Canvas again(client);
  w->PaintContent(again);
  w->SetAccount(previous);
  EXPECT_EQ(frames[0]->draws, 1);
  EXPECT_EQ(openOrders->draws, 1);
  EXPECT_EQ(openOrders->drawnAt.left, 150);
  EXPECT_EQ(decoration->draws, 2);
}

// With the layout's caption strip the window is dragged by its top strip and hands system
// commands to its parent; without it both are the base window's.
TEST_F(QuoteInteractionTest, TheCaptionStripDragsTheWindowAndPassesSystemCommandsUp) {
  QVQuoteWnd* w = Make(false, RECT{0, 0, 220, 160});
  ASSERT_NE(w, nullptr);
  auto* layout = static_cast<LayoutQuote*>(w->GetLayout().get());
  ASSERT_NE(layout, nullptr);
  const auto hitAt = [w](int y) {
    POINT pt{40, y};
    w->ClientToScreen(&pt);
    return w->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
  };
  layout->captionStrip = false;
  EXPECT_EQ(hitAt(5), HTCLIENT);
  layout->captionStrip = true;
  layout->captionStripHeight = 18;
  EXPECT_EQ(hitAt(5), HTCAPTION);
  EXPECT_EQ(hitAt(17), HTCAPTION);
  EXPECT_EQ(hitAt(18), HTCLIENT);
  w->SendMessage(WM_SYSCOMMAND, SC_MOVE | HTCAPTION, MAKELPARAM(40, 5));
  EXPECT_EQ(host.sysCommands, std::vector<WPARAM>{SC_MOVE | HTCAPTION});
}

// The level 1 window as the program makes it: its layout's caption strip drags it by the
// 26-pixel symbol strip, its size classes follow its width, its frame is drawn along the
// client's edges and the market status picture beside the symbol area follows the letter.
TEST_F(QuoteInteractionTest, TheProgramsLevel1LayoutGivesItsWindowStripFramesAndStatusPictures) {
  struct Width {
    int width;
    int sizeClass;
  } widths[] = {{220, 0}, {300, 1}, {330, 2}, {420, 3}};
  const ProgramBitmaps bitmaps;
  for (const Width& c : widths) {
    QVQuoteWnd* sized = Make(false, RECT{0, 0, c.width, 200});
    ASSERT_NE(sized, nullptr);
    EXPECT_EQ(sized->Level1Fields().visibleFieldCount, c.sizeClass) << c.width;
  }
  QVQuoteWnd* w = Make(false, RECT{0, 0, 330, 200});
  ASSERT_NE(w, nullptr);
  const auto hitAt = [w](int y) {
    POINT pt{40, y};
    w->ClientToScreen(&pt);
    return w->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
  };
  EXPECT_EQ(hitAt(3), HTCAPTION);
  EXPECT_EQ(hitAt(25), HTCAPTION);
  EXPECT_EQ(hitAt(26), HTCLIENT);

  QVQuoteWnd::SetActiveQuoteWindow(nullptr);
  w->Look().SetBackColor(RGB(0, 0, 96));
  RECT client{};
  w->CWnd::GetClientRect(&client);
  const RECT status{100, 0, 126, 26};
  const auto paint = [&](char letter) {
    MakeValid(w, letter);
    auto canvas = std::make_unique<nbui::draw::Canvas>(client);
    w->PaintContent(*canvas);
    return canvas;
  };
  auto halted = paint('H');
  EXPECT_TRUE(HasColour(*halted, status, RGB(255, 0, 0))) << "the halted picture's red line";
  // The frame covers the client's edges: the back colour shows only inside it.
  EXPECT_FALSE(HasColour(*halted, RECT{0, 100, 1, 101}, RGB(0, 0, 96)));
  EXPECT_FALSE(HasColour(*halted, RECT{client.right - 1, 100, client.right, 101}, RGB(0, 0, 96)));
  auto open = paint('U');
  EXPECT_FALSE(HasColour(*open, status, RGB(255, 0, 0))) << "the button, not the halted picture";
}

// The program's level 1 layout places the tier box over the tier value, where a click opens
// it and its frame is drawn while it is open; the symbol area keeps its background over the
// frame's corner.
TEST_F(QuoteInteractionTest, TheProgramsLevel1LayoutPlacesTheTierBoxAndItsFrame) {
  const ProgramBitmaps bitmaps;
  QVQuoteWnd* w = Make(false, RECT{0, 0, 330, 200});
  ASSERT_NE(w, nullptr);
  MakeValid(w, 'U');
  QVQuoteWnd::SetActiveQuoteWindow(nullptr);
  const COLORREF back = RGB(0, 0, 96);
  w->Look().SetBackColor(back);
  RECT client{};
  w->CWnd::GetClientRect(&client);
  const auto paint = [&] {
    auto canvas = std::make_unique<nbui::draw::Canvas>(client);
    w->PaintContent(*canvas);
    return canvas;
  };
  const auto everywhere = [](const nbui::draw::Canvas& canvas, RECT r, COLORREF colour) {
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (canvas.GetView().At(x, y) != GraphicsUnits::ToArgb(colour)) return false;
    return true;
  };
  auto closed = paint();
  EXPECT_TRUE(everywhere(*closed, RECT{0, 0, 100, 26}, 0xA1B99C)) << "the symbol area's background";

  const RECT tierValue = w->Geometry().l1ValueCells[QVQuoteWnd::kTier];
  w->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(tierValue.left + 4, (tierValue.top + tierValue.bottom) / 2));
  ASSERT_TRUE(w->TierBox().Open()) << "a click on the tier value opens the tier box";
  const RECT box = w->TierBox().Rect();
  EXPECT_LE(box.left, tierValue.left);
  EXPECT_LE(box.top, tierValue.top);
  EXPECT_GE(box.bottom, tierValue.bottom);
  ASSERT_NE(w->TierBox().Edit(), nullptr);
  RECT edit{};
  w->TierBox().Edit()->GetWindowRect(&edit);
  w->ScreenToClient(&edit);
  EXPECT_EQ(edit.left, box.left);
  EXPECT_EQ(edit.bottom, box.bottom);
  // The frame runs along the box's edges while it is open, and is gone once it closes.
  const RECT topEdge{box.left + 4, box.top, box.right - 4, box.top + 1};
  EXPECT_TRUE(everywhere(*closed, topEdge, back));
  auto open = paint();
  EXPECT_FALSE(HasColour(*open, topEdge, back));
  EXPECT_FALSE(HasColour(*open, topEdge, w->GetLayout() ? static_cast<LayoutQuote*>(w->GetLayout().get())->level1.labelColour : 0))
      << "the frame, not the dotted one";
  w->CloseTierBox();
  EXPECT_TRUE(everywhere(*paint(), topEdge, back));
}

TEST_F(QuoteInteractionTest, PrintsListReloadsNewestFirstAndFiltersSmallPrints) {
  QVQuoteWnd* w = FixedMontage();
  ASSERT_NE(w, nullptr);
  MakeValid(w);
  w->MeasurePrints();
  EXPECT_GT(w->Prints().Width(), 0);
  ASSERT_TRUE(w->EnsurePrintsList(RECT{150, 100, 238, 300}));
  w->Prints().SetLineCount(4);
  const auto print = [](double price, int size) {
    Trade t;
    t.price = price;
    t.size = size;
    t.market = "NSDQ";
    return t;
  };
  w->GetQuote()->trades = {print(25.12, 300), print(25.10, 150), print(25.08, 1000)};  // newest first
  config->MMBoxes()->MMB_MinimumPrintSize.Set(0, false);
  w->ReloadPrints("MSFT");
  ASSERT_EQ(w->Prints().List()->GetCount(), 4);
  EXPECT_DOUBLE_EQ(w->Prints().List()->TradeAt(0)->price, 25.12);
  EXPECT_DOUBLE_EQ(w->Prints().List()->TradeAt(2)->price, 25.08);
  EXPECT_EQ(w->Prints().List()->TradeAt(3)->size, 0);  // a blank filler line
  // Two round lots at least: the 150-share print and the blank fillers are not listed.
  config->MMBoxes()->MMB_MinimumPrintSize.Set(2, false);
  w->ReloadPrints("MSFT");
  ASSERT_EQ(w->Prints().List()->GetCount(), 2);
  EXPECT_DOUBLE_EQ(w->Prints().List()->TradeAt(0)->price, 25.12);
  EXPECT_DOUBLE_EQ(w->Prints().List()->TradeAt(1)->price, 25.08);
  // A trade update finds its print among the quote's recent ones and adds it on top.
  w->Prints().SetShown(true);
  w->GetQuote()->trades.push_front(print(25.14, 400));
  QuoteMessages::MsgRspTRADEUpdate update;
  update.price = 25.14;
  update.size = 400;
  update.market = "NSDQ";
  w->OnPrintsMessage(&update);
  ASSERT_EQ(w->Prints().List()->GetCount(), 3);
  EXPECT_DOUBLE_EQ(w->Prints().List()->TradeAt(0)->price, 25.14);
  update.size = 401;  // not among the recent prints: nothing
  w->OnPrintsMessage(&update);
  EXPECT_EQ(w->Prints().List()->GetCount(), 3);
  w->DestroyPrintsList();
  EXPECT_EQ(w->Prints().List(), nullptr);
}

TEST_F(QuoteInteractionTest, ThePrintsListsFreeAreaShowsTheBorderColour) {
  QVQuoteWnd* w = FixedMontage();
  ASSERT_NE(w, nullptr);
  MakeValid(w);
  w->MeasurePrints();
  ASSERT_TRUE(w->EnsurePrintsList(RECT{150, 100, 238, 300}));
  w->Prints().SetLineCount(6);
  Trade t;
  t.price = 25.12;
  t.size = 300;
  t.market = "NSDQ";
  w->GetQuote()->trades = {t};
  config->MMBoxes()->MMB_MinimumPrintSize.Set(2, false);  // no filler lines
  w->ReloadPrints("MSFT");
  ASSERT_EQ(w->Prints().List()->GetCount(), 1);
  // The list fills what its lines leave with the brush its window answers for a list box.
  w->Look().SetActiveBorderColor(RGB(12, 34, 56));
  plat::CDC dc;
  const LRESULT brush = w->SendMessage(WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(&dc),
                                       reinterpret_cast<LPARAM>(w->Prints().List()->GetSafeHwnd()));
  plat::CBrush* expected = nbui::controls::QVResources::Get().GetBrush(RGB(12, 34, 56));
  ASSERT_NE(expected, nullptr);
  EXPECT_EQ(reinterpret_cast<HBRUSH>(brush), static_cast<HBRUSH>(*expected));
  w->DestroyPrintsList();
}

TEST_F(QuoteInteractionTest, HighlightDialogStoresAndClears) {
  config->Settings().highlightPalette = {rgb_color(RGB(255, 0, 0)), rgb_color(RGB(0, 0, 255))};
  auto& hilites = config->MMBoxes()->MMB_MMHilite;
  const auto run = [&](const char* typed, int selection) {
    MMHiliteAdd dialog(config.get(), "MSFT", RGB(0, 0, 64), RECT{100, 300, 340, 600}, &host);
    dialog.postLine = [this](const std::string& line) { lines.push_back(line); };
    EXPECT_TRUE(dialog.Create(MMHiliteAdd::kTemplateId, &host));
    EXPECT_EQ(dialog.colorCombo.GetCount(), 3);  // "Clear" and the two palette colours
    EXPECT_EQ(dialog.colorCombo.GetCurSel(), 1);
    dialog.marketMakerEdit.SetWindowText(typed);
    dialog.colorCombo.SetCurSel(selection);
    dialog.OnColorChange();
    dialog.OnOK();
  };
  run("ARCA", 2);
  ASSERT_NE(hilites.Find("MSFT-ARCA"), nullptr);
  EXPECT_EQ(hilites.Find("MSFT-ARCA")->value, 1u);
  run("ARC", 1);  // three letters store nothing
  EXPECT_EQ(hilites.Size(), 1u);
  run("ARCA", 0);  // "Clear"
  EXPECT_EQ(hilites.Find("MSFT-ARCA"), nullptr);
  EXPECT_EQ(lines, (std::vector<std::string>{"ARCA added to highlights for MSFT", "ARCA removed from highlights for MSFT"}));
}

// While alert popups are being made the dialog's caption activation is held, as in the other
// settings dialogs: a non-client activation asks how many popups are being made.
TEST_F(QuoteInteractionTest, TheHighlightDialogHoldsItsCaptionWhileAlertPopupsAreMade) {
  auto& env = nbui::settings::OptionsDialogEnvironment::Instance();
  int asked = 0;
  env.openAlertPopups = [&asked] {
    ++asked;
    return 1;
  };
  {
    MMHiliteAdd dialog(config.get(), "MSFT", RGB(0, 0, 64), RECT{100, 300, 340, 600}, &host);
    ASSERT_TRUE(dialog.Create(MMHiliteAdd::kTemplateId, &host));
    EXPECT_EQ(dialog.SendMessage(WM_NCACTIVATE, FALSE, 0), TRUE);
    EXPECT_EQ(asked, 1);
  }
  env.openAlertPopups = nullptr;
}

// The space bar accepts the dialog as OK does, from the edit too, and goes no further; other
// keys reach the edit.
TEST_F(QuoteInteractionTest, TheSpaceBarAcceptsTheHighlightDialog) {
  config->Settings().highlightPalette = {rgb_color(RGB(255, 0, 0)), rgb_color(RGB(0, 0, 255))};
  auto& hilites = config->MMBoxes()->MMB_MMHilite;
  MMHiliteAdd dialog(config.get(), "MSFT", RGB(0, 0, 64), RECT{100, 300, 340, 600}, &host);
  dialog.postLine = [this](const std::string& line) { lines.push_back(line); };
  ASSERT_TRUE(dialog.Create(MMHiliteAdd::kTemplateId, &host));
  // The identifier edit is written in Arial 12 points bold.
  EXPECT_EQ(dialog.marketMakerEdit.GetFont(), nbui::controls::GetFont("Arial", DpiPoints::ToPixels(12), true, false, false));
  dialog.marketMakerEdit.SetWindowText("EDGX");
  dialog.colorCombo.SetCurSel(2);
  MSG letter{dialog.marketMakerEdit.GetSafeHwnd(), WM_KEYDOWN, 'A', 0};
  EXPECT_FALSE(dialog.PreTranslateMessage(&letter));
  EXPECT_EQ(hilites.Find("MSFT-EDGX"), nullptr);
  MSG space{dialog.marketMakerEdit.GetSafeHwnd(), WM_KEYDOWN, VK_SPACE, 0};
  EXPECT_TRUE(dialog.PreTranslateMessage(&space));
  ASSERT_NE(hilites.Find("MSFT-EDGX"), nullptr);
  EXPECT_EQ(hilites.Find("MSFT-EDGX")->value, 1u);
  EXPECT_EQ(lines, std::vector<std::string>{"EDGX added to highlights for MSFT"});
}

TEST_F(QuoteInteractionTest, TierPresetsAndRelativeCommands) {
  QVQuoteWnd* w = FixedMontage();
  ASSERT_NE(w, nullptr);
  MakeValid(w);
  auto& s = config->Settings();
  s.TS_Use3.Set(true, false);
  s.TS_3.Set(300, false);
  w->SendMessage(WM_COMMAND, 31404, 0);  // IDM_TIERSIZE3
  EXPECT_EQ(GetTierSize("MSFT"), 300);
  ASSERT_NE(s.TS_StockMap.Find("MSFT"), nullptr);
  EXPECT_EQ(s.TS_StockMap.Find("MSFT")->value.size, 300);
  w->SendMessage(WM_COMMAND, 31401, 0);  // IDM_TIERSIZE0, not enabled: nothing
  EXPECT_EQ(GetTierSize("MSFT"), 300);
  w->SendMessage(WM_COMMAND, 30572, 0);  // Tier-1000 stops at 0
  EXPECT_EQ(GetTierSize("MSFT"), 0);
  w->SendMessage(WM_COMMAND, 30580, 0);  // Tier+5
  EXPECT_EQ(GetTierSize("MSFT"), 5);
  EraseTierSize("MSFT");
}

// The relayout places the prints list 2 points right of the line areas (1 point further left
// and 1 point wider when the skin hides the column lines) and lists two lines more than fit.
TEST_F(QuoteInteractionTest, RelayoutPlacesThePrintsListRightOfTheBook) {
  config->MMBoxes()->MMB_MinimumPrintSize.Set(0, false);  // blank lines are listed only then
  struct Case {
    bool columnLines;
    int e;
  } cases[] = {{true, 0}, {false, DpiPoints::ToPixels(1)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.columnLines);
    config->QuoteSettings().level2Flags[1] = c.columnLines;
    QVQuoteWnd* w = Make(true, RECT{0, 0, 300, 400});
    ASSERT_NE(w, nullptr);
    w->Prints().SetOn(true);
    w->ChangeQ2Layout();
    auto* box = w->Prints().List();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(w->Prints().Shown());
    EXPECT_TRUE(w->Prints().LaidOut());
    RECT list{};
    box->GetWindowRect(&list);
    w->ScreenToClient(&list);
    EXPECT_EQ(list.left, w->Geometry().lineAreaRect.right + DpiPoints::ToPixels(2) - c.e);
    EXPECT_EQ(list.right - list.left, w->Prints().Width() + c.e);
    const int item = w->Prints().ItemHeight();
    ASSERT_GT(item, 0);
    EXPECT_EQ(w->Prints().LineCount(), (list.bottom - list.top) / item + 2);
    EXPECT_EQ(box->GetCount(), w->Prints().LineCount());  // blank lines before any print
    w->Prints().SetOn(false);
    w->ChangeQ2Layout();
    EXPECT_EQ(w->Prints().List(), nullptr);
  }
}

// The montage's prints are drawn in a font as high as its point size gives (14 points: 19 px
// at 96 DPI), and their rows are measured on it.
TEST_F(QuoteInteractionTest, ThePrintsFontIsAsHighAsItsPointSizeGives) {
  ASSERT_EQ(nbrt::GetScreenDpi(), 96);
  config->QuoteSettings().fonts["Q2L2PRINTS"] = "Arial,14,N,N,N,16777215";
  QVQuoteWnd* w = Make(true, RECT{0, 0, 300, 400});
  ASSERT_NE(w, nullptr);
  w->Prints().SetOn(true);
  w->ChangeQ2Layout();
  ASSERT_NE(w->Prints().List(), nullptr);
  EXPECT_EQ(w->Prints().List()->look.font->height, 19);
  EXPECT_GE(w->Prints().ItemHeight(), 19);
}

// A resize hides the montage's symbol edit; a taller window fills its prints list with empty
// lines up to the line count of the last relayout.
TEST_F(QuoteInteractionTest, AResizedMontageHidesTheSymbolEditAndATallerOneGainsEmptyPrintLines) {
  config->MMBoxes()->MMB_MinimumPrintSize.Set(0, false);
  QVQuoteWnd* w = Make(true, RECT{0, 0, 300, 300});
  ASSERT_NE(w, nullptr);
  w->Prints().SetOn(true);
  w->ChangeQ2Layout();
  auto* box = w->Prints().List();
  ASSERT_NE(box, nullptr);
  const int before = box->GetCount();
  // Typing opens the symbol box's edit.
  w->SendMessage(WM_CHAR, 'M', 0);
  CWnd* edit = w->GetDlgItem(QVQuoteWnd::kSymbolEditId);
  ASSERT_NE(edit, nullptr);
  ASSERT_TRUE(edit->IsWindowVisible());
  w->CWnd::SetWindowPos(static_cast<const CWnd*>(nullptr), 0, 0, 300, 500, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_FALSE(edit->IsWindowVisible());
  w->ChangeQ2Layout();  // the relayout the resize asked for
  const int wanted = w->Prints().LineCount();
  ASSERT_GT(wanted, before);
  w->CWnd::SetWindowPos(static_cast<const CWnd*>(nullptr), 0, 0, 300, 520, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(box->GetCount(), wanted);
  for (int i = before; i < wanted; ++i) {
    ASSERT_NE(box->TradeAt(i), nullptr);
    EXPECT_EQ(box->TradeAt(i)->size, 0);
  }
  // A lower window adds none.
  w->CWnd::SetWindowPos(static_cast<const CWnd*>(nullptr), 0, 0, 300, 510, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(box->GetCount(), wanted);
}

// The montage's symbol box: Arial 12 points (its list's second font bold); Tab gives the
// window the focus and moves on to the next group; losing the focus shows the active quote
// window's symbol; the box is framed while its window is out of the tab group.
TEST_F(QuoteInteractionTest, TheSymbolBoxTakesItsFontsAndHandsTabAndFocusLossOn) {
  QVQuoteWnd* a = Make(true, RECT{0, 0, 300, 300});
  QVQuoteWnd* b = Make(true, RECT{300, 0, 600, 300});
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  a->SetGroup(nbtest::TestGroups().GetGroup(43));
  b->SetGroup(nbtest::TestGroups().GetGroup(44));
  auto& box = *a->SymbolBox();
  CFont* regular = nbui::controls::GetFont("Arial", DpiPoints::ToPixels(12), false, false, false);
  CFont* bold = nbui::controls::GetFont("Arial", DpiPoints::ToPixels(12), true, false, false);
  EXPECT_EQ(box.Impl().font, regular);
  EXPECT_EQ(box.Impl().list->Impl().boldFont, nbui::controls::QVResources::TextFontOf(bold));

  // Tab in the box.
  nbtest::TestGroups().GetGroup(43)->Activate(true, false);
  const auto focusBefore = nbtest::TestGroups().GetFocusGroup();
  a->SendMessage(WM_CHAR, 'M', 0);
  auto* edit = dynamic_cast<nbui::controls::EditWithOnChar*>(a->GetDlgItem(QVQuoteWnd::kSymbolEditId));
  ASSERT_NE(edit, nullptr);
  ASSERT_TRUE(edit->IsWindowVisible());
  MSG tab{edit->GetSafeHwnd(), WM_KEYDOWN, VK_TAB, 0};
  EXPECT_TRUE(edit->PreTranslateMessage(&tab));
  EXPECT_EQ(plat::GetFocus(), a->GetSafeHwnd());
  EXPECT_NE(nbtest::TestGroups().GetFocusGroup(), focusBefore);

  // Focus leaving the box while another window is the active quote window.
  b->GetQuote()->symbol = "IBM";
  QVQuoteWnd::SetActiveQuoteWindow(b);
  a->SendMessage(WM_CHAR, 'Z', 0);
  ASSERT_TRUE(edit->IsWindowVisible());
  b->SetFocus();
  EXPECT_EQ(box.GetSelectedKey(), "IBM");
  EXPECT_FALSE(edit->IsWindowVisible());
  QVQuoteWnd::SetActiveQuoteWindow(nullptr);

  // The restyle colours the box's edit: yellow, on a ground it reads on (yellow on the light
  // grey-blue it once had could hardly be read). Contrast as the ratio of relative luminances.
  a->RestyleSymbolEdit();
  const auto luminance = [](COLORREF c) {
    const auto channel = [](unsigned v) {
      const double x = v / 255.0;
      return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c & 0xFF) + 0.7152 * channel((c >> 8) & 0xFF) + 0.0722 * channel((c >> 16) & 0xFF);
  };
  const auto contrast = [&](COLORREF a, COLORREF b) {
    const double x = luminance(a), y = luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
  };
  ASSERT_NE(edit->layout, nullptr);
  for (const auto* layout : {box.Impl().editLayout.get(), edit->layout.get()}) {
    EXPECT_EQ(layout->textColour, 0xFFFFu) << "yellow";
    EXPECT_GE(contrast(layout->textColour, layout->background), 4.5)
        << std::hex << layout->textColour << " on " << layout->background;
  }

  // With symbols saved, the Right arrow in the box's edit asks for the recent-symbol menu.
  config->MMBoxes()->MMB_SaveSymbols.Set(true, false);
  a->RestyleSymbolEdit();
  // (the arrow no longer moves the caret: the edit hands it on).
  edit->SetWindowText("AB");
  edit->SetSelectionWithCaret(0, 0);
  ASSERT_TRUE(edit->onRight);
  EXPECT_TRUE(edit->onRight(false, false, false));
  int anchor = -1, caret = -1;
  edit->GetAnchorAndCaret(anchor, caret);
  EXPECT_EQ(caret, 0);
  config->MMBoxes()->MMB_SaveSymbols.Set(false, false);

  // The frame follows the tab group.
  for (bool inTab : {true, false}) {
    if (a->InTabGroup() != inTab) a->SendMessage(WM_COMMAND, 30674, 0);
    EXPECT_EQ(box.Impl().highlighted, !inTab);
    a->RestyleSymbolEdit();
    EXPECT_EQ(box.Impl().highlighted, !inTab);
  }
  // Saved text that takes the window out of the tab group leaves the box as it is; the restyle
  // frames it.
  a->SendMessage(WM_COMMAND, 30674, 0);
  ASSERT_TRUE(a->InTabGroup());
  ASSERT_FALSE(box.Impl().highlighted);
  a->ApplySettingsText("42&.&&0&0&49&0&");
  ASSERT_FALSE(a->InTabGroup());
  a->RestyleSymbolEdit();
  EXPECT_TRUE(box.Impl().highlighted);
}

TEST_F(QuoteInteractionTest, ColumnNameAndLineSwitchesRewriteTheStoredFlags) {
  QVQuoteWnd* w = Make(true, RECT{0, 0, 240, 300});
  ASSERT_NE(w, nullptr);
  auto& flags = config->QuoteSettings().level2Flags;
  flags[0] = true;
  flags[1] = true;
  config->Settings().Q2L2Cols.Set("1,40,2,35,3,25,Y,Y,N,N,N,N", false);
  w->SendMessage(WM_COMMAND, 31519, 0);  // Hide Column Names
  EXPECT_FALSE(flags[0]);
  EXPECT_EQ(config->Settings().Q2L2Cols.value, "1,40,2,35,3,25,N,Y,N,N,N,N");
  w->SendMessage(WM_COMMAND, 31520, 0);  // Hide Column Lines
  EXPECT_FALSE(flags[1]);
  EXPECT_EQ(config->Settings().Q2L2Cols.value, "1,40,2,35,3,25,N,N,N,N,N,N");
  // A text too short for the flags changes only the switch.
  config->Settings().Q2L2Cols.Set("Y,Y", false);
  w->SendMessage(WM_COMMAND, 31519, 0);
  EXPECT_TRUE(flags[0]);
  EXPECT_EQ(config->Settings().Q2L2Cols.value, "Y,Y");
}

TEST_F(QuoteInteractionTest, PageScrollStaysWithinTheBook) {
  QVQuoteWnd* w = FixedMontage();
  ASSERT_NE(w, nullptr);
  MakeValid(w);
  for (int i = 0; i < 12; ++i)
    w->GetQuote()->bids.emplace_back(w->GetQuote().get(), "MM" + std::to_string(i), 25.0 - 0.01 * i, 100, true, false, false,
                                false, 34'200, false, 0.0, 'N', ' ');
  PinGeometry(w, [](QuoteWndGeometry& g) { g.linesPerSide = 5; });
  w->SetFirstLine(0);
  w->SendMessage(WM_COMMAND, 30449, 0);  // page down
  EXPECT_EQ(w->FirstLine(), 5);
  w->SendMessage(WM_COMMAND, 30449, 0);
  EXPECT_EQ(w->FirstLine(), 10);
  w->SendMessage(WM_COMMAND, 30449, 0);  // no side has lines past this page: stays
  EXPECT_EQ(w->FirstLine(), 10);
  w->SendMessage(WM_COMMAND, 30450, 0);  // page up
  EXPECT_EQ(w->FirstLine(), 5);
  w->SetFirstLine(3);
  w->SendMessage(WM_COMMAND, 30450, 0);
  EXPECT_EQ(w->FirstLine(), 0);
  w->GetQuote()->bids.clear();
}

TEST_F(QuoteInteractionTest, HidePositionWithoutOneSaysSoAndCancelsPickTheirSide) {
  QVQuoteWnd* w = FixedMontage();
  ASSERT_NE(w, nullptr);
  MakeValid(w);
  Account account(nbtest::PlainAccountServices(), nbtest::PlainAccountHost(), nbtest::QuietSectionHosts(), 0);
  Account* const previous = w->GetAccount();
  w->SetAccount(&account);
  w->SendMessage(WM_COMMAND, 30277, 0);  // Hide/UnhidePosition
  EXPECT_EQ(posted.Texts(), (std::vector<std::string>{"MSFT: no position to hide"}));
  // Cancel Highest Bid/Buy with no open orders does nothing.
  w->SendMessage(WM_COMMAND, 30679, 0);
  EXPECT_EQ(posted.Texts().size(), 1u);
  w->SetAccount(previous);
}

namespace {

// A working supervisor reduced to its symbol, its shares left and its account.
class PendingSupervisorProbe : public OrderSupervisor {
 public:
  PendingSupervisorProbe(std::string s, int left, Account* owner) : left_(left) {
    symbol = std::move(s);
    account = owner;
  }
  int GetExecutedShares() const override { return 100 - left_; }
  int GetOriginalShares() const override { return 100; }
  int GetPendingShares() const override { return left_; }
  double GetAveragePrice() const override { return 0; }
  double GetPrice() const override { return 1; }
  std::string GetTypeName() const override { return "Probe"; }
  bool IsBuy() const override { return true; }
  void CancelWorkingOrders() override {}

 private:
  int left_;
};

}  // namespace

TEST_F(QuoteInteractionTest, ImbalanceAndIndicationFiguresReachTheLevelOneFields) {
  QVQuoteWnd* w = FixedMontage();
  ASSERT_NE(w, nullptr);
  MakeValid(w);
  PinLevel1Fields(w, [](QuoteLevel1Fields& f) { f.l1FieldsPlaced = true; });
  Quote& q = *w->GetQuote();
  q.hasImbalance = true;
  q.imbalance.values = {3000, 1000, 0, 0, 0};
  q.imbalance.figure1 = 25.05;                      // reference
  q.imbalance.figures = {25.11, 25.09, 25.13, 0, 0, 0};  // clearing, near, far
  q.indication = {24.95, 25.25, 1};
  QuoteMessages::MsgRspOrderImbalance imbalance;
  imbalance.text = "MSFT";
  w->HandleMessage(&imbalance);
  const auto text = [w](int field) { return QuotePaint::Level1FieldText(field, w->Level1FiguresOfQuote(), 2, false).text; };
  const std::pair<int, std::string> shown[] = {{25, "25.11"}, {26, "25.09"}, {27, "25.13"}, {30, "25.05"},
                                               {31, "-0.01"}, {34, "24.95"}, {35, "25.25"}};
  for (const auto& [field, expected] : shown) EXPECT_EQ(text(field), expected) << "field " << field;
  // Another symbol's report leaves the window's figures alone.
  q.hasImbalance = false;
  QuoteMessages::MsgRspOrderImbalance foreign;
  foreign.text = "IBM";
  w->HandleMessage(&foreign);
  for (const auto& [field, expected] : shown) EXPECT_EQ(text(field), expected) << "field " << field;
  // The imbalance goes away: its prices read 0 and the reference price is blank.
  q.hasImbalance = false;
  w->HandleMessage(&imbalance);
  EXPECT_EQ(text(25), "0.00");
  EXPECT_EQ(text(30), " ");
  EXPECT_EQ(text(31), "0.00");
}

// The primary exchange's open, close and volume come from the level 1 figures after the
// primary market, the previous volume from the count after the closing price; the VWAP from
// the latest print of the window's symbol.
TEST_F(QuoteInteractionTest, ExchangeFiguresAndThePrintsVwapReachTheLevelOneFields) {
  QVQuoteWnd* w = FixedMontage();
  ASSERT_NE(w, nullptr);
  MakeValid(w);
  Quote& q = *w->GetQuote();
  q.level1B.figure1 = 25.02;  // open
  q.level1B.figure2 = 25.31;  // close
  q.level1B.figure4 = 1234567;
  q.level1C = 2345678;  // the previous day's volume
  const auto text = [w](int field) { return QuotePaint::Level1FieldText(field, w->Level1FiguresOfQuote(), 2, false).text; };
  EXPECT_EQ(text(14), "25.02");
  EXPECT_EQ(text(15), "25.31");
  EXPECT_EQ(text(16), "1,234.6");
  EXPECT_EQ(text(17), "2,345.7");
  EXPECT_EQ(text(36), " ");  // no print yet
  QuoteMessages::MsgRspTRADEUpdate print;
  print.text = q.symbol;
  print.price = 25.10;
  print.size = 100;
  print.secondPrice = 25.0731;
  w->HandleMessage(&print);
  EXPECT_EQ(text(36), "25.07");
  print.text = "IBM";  // another symbol's print
  print.secondPrice = 181.5;
  w->HandleMessage(&print);
  EXPECT_EQ(text(36), "25.07");
}

// Shares outstanding, short interest, the dividend amount and dividends per year come from
// the level 1 snapshot's last block, as in the market-data columns.
TEST_F(QuoteInteractionTest, FundamentalsReachTheLevelOneFields) {
  QVQuoteWnd* w = FixedMontage();
  ASSERT_NE(w, nullptr);
  MakeValid(w);
  Quote& q = *w->GetQuote();
  q.previousClose = 50;
  q.level1D.figure1 = 2'500'000;  // shares outstanding
  q.level1D.figure2 = 120'000;    // short interest
  q.level1D.figure3 = 0.25;       // dividend amount
  q.level1D.figure4 = 4;          // dividends per year
  const QuotePaint::Level1Figures f = w->Level1FiguresOfQuote();
  EXPECT_EQ(f.sharesOutstanding, 2'500'000);
  EXPECT_EQ(f.shortInterest, 120'000);
  const auto text = [&f](int field) { return QuotePaint::Level1FieldText(field, f, 2, false).text; };
  EXPECT_EQ(text(42), "0.25");
  EXPECT_EQ(text(43), "1.00");
  EXPECT_EQ(text(44), "2.00%");
}

// The member's name (group traces, the detached frame's title): a montage with a valid quote
// names the quote's company, every other window its window type.
TEST_F(QuoteInteractionTest, TheMemberNameIsTheCompanyOfAValidMontage) {
  QVQuoteWnd* montage = Make(true, RECT{0, 0, 240, 300});
  QVQuoteWnd* level1 = Make(false, RECT{250, 0, 490, 300});
  ASSERT_NE(montage, nullptr);
  ASSERT_NE(level1, nullptr);
  const auto name = [](QVQuoteWnd* w) { return static_cast<GroupMember*>(w)->GetMemberName(); };
  EXPECT_EQ(name(montage), "Quote2");
  MakeValid(montage);
  MakeValid(level1);
  montage->GetQuote()->name = "MICROSOFT CORP";
  level1->GetQuote()->name = "MICROSOFT CORP";
  EXPECT_EQ(name(montage), "MICROSOFT CORP");
  EXPECT_EQ(name(level1), "Quotes");
}

// The restyle arms the level 1 window's symbol edit: with symbols saved, its Right arrow and
// a right-button press ask the window for the recent-symbol menu; without, the edit keeps them.
TEST_F(QuoteInteractionTest, TheRestyleArmsTheSymbolEditForTheRecentSymbols) {
  for (bool saved : {true, false}) {
    config->MMBoxes()->MMB_SaveSymbols.Set(saved, false);
    QVQuoteWnd* w = Make(false, RECT{0, 0, 240, 300});
    ASSERT_NE(w, nullptr);
    auto* edit = dynamic_cast<StockInput*>(w->GetDlgItem(QVQuoteWnd::kSymbolEditId));
    ASSERT_NE(edit, nullptr);
    w->RestyleSymbolEdit();
    EXPECT_EQ(edit->triggerArmed, saved) << saved;
    MSG press{edit->GetSafeHwnd(), WM_RBUTTONDOWN, MK_RBUTTON, 0};
    EXPECT_EQ(edit->PreTranslateMessage(&press) != FALSE, saved) << saved;
    if (saved) {
      EXPECT_EQ(edit->triggerKey, VK_RIGHT);
      EXPECT_EQ(edit->message1, 30640u);
      EXPECT_EQ(edit->target1, static_cast<CWnd*>(w));
    }
  }
}

// The level 1 window enters what is typed into its own symbol edit; a recent symbol chosen
// goes into that edit, and the menu opens at the edit's lower left corner.
TEST_F(QuoteInteractionTest, TheLevelOneWindowEntersItsSymbolEditsText) {
  QVQuoteWnd* w = Make(false, RECT{0, 0, 240, 300});
  ASSERT_NE(w, nullptr);
  auto group = nbtest::TestGroups().GetGroup(44);
  w->SetGroup(group);
  CWnd* edit = w->GetDlgItem(QVQuoteWnd::kSymbolEditId);
  ASSERT_NE(edit, nullptr);
  edit->SetWindowText("IBM");
  w->SendMessage(WM_COMMAND, MAKEWPARAM(30065, 0), 0);  // Enter
  fake.Pump();
  EXPECT_EQ(group->GetSymbol(), "IBM");
  w->EnterRecentSymbol("KO");
  fake.Pump();
  EXPECT_EQ(edit->GetWindowTextString(), "KO");
  EXPECT_EQ(group->GetSymbol(), "KO");
  RECT r{};
  edit->GetWindowRect(&r);
  const POINT at = w->RecentSymbolsAnchor();
  EXPECT_EQ(at.x, r.left - 2);
  EXPECT_EQ(at.y, r.bottom + 2);
}

// A relayout gives the montage's symbol box the "Q2L1SYMBOL" font: its colour for the text,
// the font itself and, for its list, the same face and size in bold; what is typed into the box
// keeps the edit's own colours, yellow on dark grey-blue.
TEST_F(QuoteInteractionTest, TheRelayoutGivesTheSymbolBoxTheSymbolFont) {
  QVQuoteWnd* w = Make(true, RECT{0, 0, 300, 300});
  ASSERT_NE(w, nullptr);
  ASSERT_NE(w->SymbolBox(), nullptr);
  w->RestyleSymbolEdit();
  config->QuoteSettings().fonts["Q2L1SYMBOL"] = "Arial,16,N,N,N,255";
  w->ChangeQ2Layout();
  auto& box = *w->SymbolBox();
  ASSERT_TRUE(box.Impl().editLayout);
  EXPECT_EQ(box.Impl().editLayout->textColour, 0xFFFFu);
  EXPECT_EQ(box.Impl().editLayout->background, 0x302C2Cu);
  CFont* regular = nbui::controls::GetFont("Arial", DpiPoints::ToPixels(16), false, false, false);
  CFont* bold = nbui::controls::GetFont("Arial", DpiPoints::ToPixels(16), true, false, false);
  EXPECT_EQ(box.Impl().font, regular);
  EXPECT_EQ(box.Impl().list->Impl().boldFont, nbui::controls::QVResources::TextFontOf(bold));
  EXPECT_EQ(box.Impl().textColour, RGB(255, 0, 0));
}

// The extra imbalance field is placed when the skin's first level 1 flag is on and the window
// holds imbalance figures.
TEST_F(QuoteInteractionTest, TheExtraImbalanceFieldFollowsTheSkinFlagAndTheFigures) {
  QVQuoteWnd* w = Make(true, RECT{0, 0, 300, 300});
  ASSERT_NE(w, nullptr);
  MakeValid(w);
  const struct {
    bool flag, present, shown;
  } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}, {false, false, false}};
  for (const auto& c : cases) {
    config->QuoteSettings().level1Flags[0] = c.flag;
    w->GetQuote()->hasImbalance = c.present;
    w->GetQuote()->imbalance.values = {5000, 2000, 0, 0};
    QuoteMessages::MsgRspOrderImbalance report;
    report.text = "MSFT";
    w->HandleMessage(&report);
    w->ChangeQ2Layout();
    EXPECT_EQ(w->Geometry().imbalanceExtraShown, c.shown) << c.flag << c.present;
  }
}

// With "no save on symbol change" a tier size typed for a symbol is temporary: when the window
// moves to another symbol the old one gets its saved size back.
TEST_F(QuoteInteractionTest, ATemporaryTierSizeGoesBackWhenTheSymbolChanges) {
  QVQuoteWnd* w = FixedMontage();
  ASSERT_NE(w, nullptr);
  MakeValid(w);
  auto& s = config->Settings();
  s.TS_SymbolChangeNoSave.Set(true, false);
  s.TS_Use3.Set(true, false);
  s.TS_3.Set(300, false);
  w->GetQuote()->SetTierSize(100);
  w->SendMessage(WM_COMMAND, 31404, 0);  // IDM_TIERSIZE3
  EXPECT_EQ(GetTierSize("MSFT"), 300);
  EXPECT_EQ(s.TS_StockMap.Find("MSFT"), nullptr);
  w->GetGroup()->SetSymbol("IBM", 0, "", {});
  fake.Pump();
  EXPECT_EQ(GetTierSize("MSFT"), 100);
  EraseTierSize("MSFT");
}

// An accepted symbol reloads the prints list shown from the quote's prints.
TEST_F(QuoteInteractionTest, AnAcceptedSymbolReloadsTheShownPrints) {
  QVQuoteWnd* w = FixedMontage();
  ASSERT_NE(w, nullptr);
  MakeValid(w);
  w->MeasurePrints();
  ASSERT_TRUE(w->EnsurePrintsList(RECT{150, 100, 238, 300}));
  w->Prints().SetLineCount(2);
  w->Prints().SetShown(true);
  config->MMBoxes()->MMB_MinimumPrintSize.Set(0, false);
  w->OnSymbolPermission("MSFT", true);  // the symbol's quote, held from now on
  Trade t;
  t.price = 25.12;
  t.size = 300;
  t.market = "NSDQ";
  w->GetQuote()->trades = {t};
  w->ReloadPrints("");  // blank lines
  w->OnSymbolPermission("MSFT", true);
  ASSERT_GE(w->Prints().List()->GetCount(), 1);
  EXPECT_DOUBLE_EQ(w->Prints().List()->TradeAt(0)->price, 25.12);
  w->DestroyPrintsList();
}

// The montage's background under its book is tier 0's fill, not the level 1 band's colour.
TEST_F(QuoteInteractionTest, TheMontageBackgroundIsTierZerosFill) {
  QVQuoteWnd* w = FixedMontage();
  ASSERT_NE(w, nullptr);
  MakeValid(w);
  auto& q = config->QuoteSettings();
  q.background[0] = rgb_color(RGB(1, 2, 3));
  q.background[1] = rgb_color(RGB(40, 50, 60));
  QVQuoteWnd::SetActiveQuoteWindow(w);
  RECT client{};
  w->CWnd::GetClientRect(&client);
  nbui::draw::Canvas canvas(client);
  w->PaintContent(canvas);
  const int x = 0, y = client.bottom - 20;  // the margin left of the book's lines
  EXPECT_EQ(canvas.GetView().At(x, y) & 0xFFFFFF, GraphicsUnits::ToArgb(RGB(40, 50, 60)) & 0xFFFFFF);
  QVQuoteWnd::SetActiveQuoteWindow(nullptr);
}

// The header's right cell is at least 15 points plus the symbol text's width, which is in
// pixels already and not scaled again (above 96 dpi that made the cell wider than the window).
TEST_F(QuoteInteractionTest, TheRightHeaderCellsLeastWidthTakesTheTextsPixels) {
  nbrt::SetScreenDpiProvider([] { return std::pair<int, int>{192, 192}; });
  QVQuoteWnd* w = Make(true, RECT{0, 0, 600, 300});
  ASSERT_NE(w, nullptr);
  w->ChangeQ2Layout();
  const auto& g = w->Geometry();
  const int text = g.symbolTextCell.right - g.symbolTextCell.left - DpiPoints::ToPixels(1);
  const int c = std::max((g.headerSquares[2].left - g.symbolTextCell.left) / 5,
                         DpiPoints::ToPixels(15) + text);
  EXPECT_EQ(g.rightCell.right - g.rightCell.left, 2 * c);
  EXPECT_LT(g.rightCell.right - g.rightCell.left, 600);
  nbrt::SetScreenDpiProvider(nullptr);
}

TEST_F(QuoteInteractionTest, SupervisedOrdersOfThePositionsAccountJoinThePendingCount) {
  Account mine(nbtest::PlainAccountServices(), nbtest::PlainAccountHost(), nbtest::QuietSectionHosts(), 0), other(nbtest::PlainAccountServices(), nbtest::PlainAccountHost(), nbtest::QuietSectionHosts(), 0), none(nbtest::PlainAccountServices(), nbtest::PlainAccountHost(), nbtest::QuietSectionHosts(), 0);
  std::set<std::shared_ptr<OrderSupervisor>> working{
      std::make_shared<PendingSupervisorProbe>("MSFT", 50, &mine), std::make_shared<PendingSupervisorProbe>("MSFT", 0, &mine),
      std::make_shared<PendingSupervisorProbe>("IBM", 100, &mine), std::make_shared<PendingSupervisorProbe>("MSFT", 20, &other),
      std::make_shared<PendingSupervisorProbe>("MSFT", 30, &other)};
  struct Case {
    std::string symbol;
    bool valid;
    const PositionOwner* owner;
    int expected;
  };
  const Case cases[] = {{"MSFT", true, &mine, 1}, {"MSFT", true, &other, 2}, {"MSFT", true, &none, 0},
                        {"MSFT", false, &mine, 0}, {"AAPL", true, &mine, 0}, {"IBM", true, &mine, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(QVQuoteWnd::CountSupervisedOrders(working, c.symbol, c.valid, c.owner), c.expected)
        << c.symbol << " valid " << c.valid;

  // Through the window: the registry's working supervisors join the account's counters.
  QVQuoteWnd* w = FixedMontage();
  ASSERT_NE(w, nullptr);
  MakeValid(w);
  MMQuote e;
  e.mmid = "ARCA";
  e.price = 25.10;
  e.isBid = true;
  w->GetQuote()->bids.push_back(e);
  Account* const previous = w->GetAccount();
  w->SetAccount(&mine);
  w->SetPosition(std::make_shared<Position>(nullptr, &mine));
  auto& registry = SupervisorRegistry::Working();
  for (const auto& s : working) registry.insert(s);
  const BPCount counters = mine.GetOrderCounts();
  w->OnPendingSharesChanged(nullptr);
  for (const auto& s : working) registry.erase(s);
  EXPECT_EQ(w->OpenOrderCount(), 1 + counters.equity + counters.second + counters.option);
  w->GetQuote()->bids.clear();
  w->SetPosition(nullptr);
  w->SetAccount(previous);
}

TEST_F(QuoteInteractionTest, QuoteLinkLostRefillsThePrintsWithBlankLines) {
  QVQuoteWnd* w = FixedMontage();
  ASSERT_NE(w, nullptr);
  MakeValid(w);
  PinLevel1Fields(w, [](QuoteLevel1Fields& f) { f.l1FieldsPlaced = true; });
  w->MeasurePrints();
  ASSERT_TRUE(w->EnsurePrintsList(RECT{150, 100, 238, 300}));
  w->Prints().SetLineCount(3);
  config->MMBoxes()->MMB_MinimumPrintSize.Set(0, false);
  Trade t;
  t.price = 25.12;
  t.size = 300;
  w->GetQuote()->trades = {t};
  w->ReloadPrints("MSFT");
  ASSERT_EQ(w->Prints().List()->TradeAt(0)->size, 300);
  w->Prints().SetShown(true);
  // An executor link going down leaves the prints alone.
  AccountMessages::MsgLinkStatus executorLost(0);
  w->HandleMessage(&executorLost);
  EXPECT_EQ(w->Prints().List()->TradeAt(0)->size, 300);
  AccountMessages::MsgLinkStatus quoteLost(2);
  w->HandleMessage(&quoteLost);
  ASSERT_EQ(w->Prints().List()->GetCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(w->Prints().List()->TradeAt(i)->size, 0) << i;
  w->DestroyPrintsList();
}

// Home, End and the paging keys go to the grid window whose selection changed last.
// "Add Alert" opens the alert dialog for the window's quote at its bid, or at the previous close
// while there is no bid; not without a valid quote.
TEST_F(QuoteInteractionTest, AddAlertOpensForTheQuoteAtItsBid) {
  QVQuoteWnd* w = FixedMontage();
  ASSERT_NE(w, nullptr);
  std::vector<std::pair<const nbmarketdata::Quote*, double>> opened;
  QuoteWndHooks::Instance().addAlert = [&](QVQuoteWnd&, const nbmarketdata::Quote& quote, double price, RECT) {
    opened.emplace_back(&quote, price);
  };
  w->SendMessage(WM_COMMAND, 30116, 0);
  EXPECT_TRUE(opened.empty()) << "no valid quote yet";
  MakeValid(w);
  w->GetQuote()->bid = 25.05;
  w->SendMessage(WM_COMMAND, 30116, 0);
  w->GetQuote()->bid = 0;
  w->SendMessage(WM_COMMAND, 30116, 0);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0].first, w->GetQuote().get());
  EXPECT_DOUBLE_EQ(opened[0].second, 25.05);
  EXPECT_DOUBLE_EQ(opened[1].second, 24.87);
}

TEST_F(QuoteInteractionTest, PagingGoesToTheGridWindowWhoseSelectionChangedLast) {
  struct GridSink : QVColumnedWnd2 {
    using QVColumnedWnd2::QVColumnedWnd2;
    std::vector<UINT> commands;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
      if (message != WM_COMMAND) return CWnd::WindowProc(message, wParam, lParam);
      commands.push_back(static_cast<UINT>(LOWORD(wParam)));
      return 0;
    }
  } grid{nbtest::TestContext()};
  ASSERT_TRUE(grid.CWnd::Create(nullptr, "grid", WS_CHILD | WS_VISIBLE, RECT{0, 0, 50, 50}, &host, 8));
  QVQuoteWnd* w = FixedMontage();
  ASSERT_NE(w, nullptr);
  w->SendMessage(WM_COMMAND, 30425, 0);  // no grid recorded yet
  // The manager that made the quote window keeps the latest selection.
  GridFrameState(w->Context().Windows().GridState()).SetLatestSelection(&grid);
  for (UINT id : {30278u, 30249u, 30426u, 30425u}) w->SendMessage(WM_COMMAND, id, 0);
  EXPECT_EQ(grid.commands, (std::vector<UINT>{30278, 30249, 30426, 30425}));
  grid.DestroyWindow();
}

// A halt that arrives while the montage shows its symbol puts the halted mark in the header at
// once, and the resume takes it away (the mark followed only the next book refresh, which a
// halted book does not bring).
TEST_F(QuoteInteractionTest, ALiveHaltShowsTheHaltedMarkAndTheResumeTakesItAway) {
  QVQuoteWnd* m = FixedMontage(config.get());
  ASSERT_NE(m, nullptr);
  MakeValid(m, 'N');
  m->GetQuote()->level1Char2 = 'U';
  m->SetStatusLetter('U');
  m->Look().SetHaltedColor(RGB(180, 180, 180));
  m->RebuildTickPictures();
  PinGeometry(m, [](QuoteWndGeometry& g) { g.haltedBadgeRect = RECT{6, 6, 20, 20}; });
  RECT client{};
  m->CWnd::GetClientRect(&client);
  const uint32_t grey = GraphicsUnits::ToArgb(m->Look().HaltedColor()) & 0xFFFFFF;
  auto markShown = [&] {
    nbui::draw::Canvas canvas(client);
    m->PaintContent(canvas);
    return (canvas.GetView().At(8, 13) & 0xFFFFFF) == grey;
  };
  ASSERT_FALSE(markShown());
  QuoteMessages::MsgRspStockHalted halt;
  halt.text = "MSFT";
  m->GetQuote()->HandleMessage(&halt);
  m->HandleMessage(&halt);
  EXPECT_TRUE(m->GetQuote()->halted);
  EXPECT_EQ(m->StatusLetter(), 'H');
  EXPECT_TRUE(markShown());
  QuoteMessages::MsgRspStockResumed resume;
  resume.text = "MSFT";
  m->GetQuote()->HandleMessage(&resume);
  m->HandleMessage(&resume);
  EXPECT_EQ(m->StatusLetter(), 'U');
  EXPECT_FALSE(markShown());
}
