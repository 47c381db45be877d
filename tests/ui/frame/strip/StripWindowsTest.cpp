// The fields strip's windows on the fake window layer: the classic index field before and
// after its entitlement answer, the new strip built from the settings into the frame, its
// page buttons, the removal of a field and the rebuild after a settings change.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Business/ApplicationImpl.h"
#include "Business/marketdata/MarketDataHost.h"
#include "config/QVConfigLayout.h"
#include "tests/support/BareSession.h"
#include "tests/support/TestFrameEnvironment.h"
#include "tests/support/WaitingSecurityMaster.h"
#include "tests/support/TestGroups.h"
#include "Business/accounts/Account.h"
#include "Business/accounts/AccountImpl.h"
#include "Business/accounts/AccountMessages.h"
#include "Business/accounts/BPModel.h"
#include "Business/orders/Execution.h"
#include "Business/orders/SymData.h"
#include "Business/quotes/QuoteMessages.h"
#include "Business/secmaster/IndexQuote.h"
#include "config/QVConfig.h"
#include "config/QVConfigLinking.h"
#include "config/QVConfigRights.h"
#include "net/InternalMessages.h"
#include "config/QVConfigSettings.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/KeyState.h"
#include "platform/gui/MessagePump.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/DpiPoints.h"
#include "runtime/AppRuntime.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/FakeAccountServices.h"
#include "tests/support/HostFrameWnd.h"
#include "tests/support/QueuePump.h"
#include "tests/ui/frame/FrameTestMonitor.h"
#include "ui/controls/Colors.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/DEODBitmap.h"
#include "ui/draw/IndexTileBackground.h"
#include "ui/draw/DEText.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/main/LayoutPalette.h"
#include "ui/frame/main/QVFrameWnd.h"
#include "ui/frame/main/QVIndexWnd.h"
#include "ui/frame/base/QVScreen.h"
#include "ui/frame/main/QVTimeWnd.h"
#include "ui/frame/main/StripFieldWnds.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeConfigHosts.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using nbui::frame::AccountFieldColours;
using nbui::frame::FieldRemovalPending;
using nbui::frame::FieldRemovalRequest;
using nbui::frame::Group;
using nbui::frame::GroupManager;
using nbui::frame::InstantiateLayoutWindow;
using nbui::frame::LayoutField;
using nbui::frame::LayoutQVIndex;
using nbui::frame::NBAccountWnd;
using nbui::frame::NBIndexPageBtn;
using nbui::frame::NBIndexWnd;
using nbui::frame::QVAccountWnd;
using nbui::frame::QVFrameWnd;
using nbui::frame::QVIndexWnd;
using nbui::frame::QVTimeWnd;
using nbui::frame::QVWnd;
using nbui::frame::StripFieldWnd;
using nbui::frame::TimeWndEnvironment;
using nbui::frame::WindowsById;
using nbui::frame::kCmdFieldRemove;

namespace AccountMessages = nbaccounts::AccountMessages;
using nbconfig::QVConfig;
using nbconfig::UIVersion;
using plat::CRect;
using plat::CWnd;
using plat::POINT;
using plat::RECT;
using nbui::draw::BitsView;
using nbui::draw::DEConstODBitmap;
using nbui::draw::DEShadowTextInRect;
namespace QuoteMessages = nbquotes::QuoteMessages;
using nbnet::MakeMessage;
namespace Colors = nbui::controls::Colors;

namespace DpiPoints = nbrt::DpiPoints;

namespace nb_adt = nbcommon::nb_adt;

using nbmarketdata::Quote;

using nbsecmaster::IndexQuote;

namespace {

// Index quotes fed by hand; the permission answers kept until the test gives them.
struct StripEnv {
  std::map<std::string, std::shared_ptr<IndexQuote>> quotes;
  // The windows' security master.
  nbtest::WaitingSecurityMaster master;
  void Answer(const std::string& symbol, bool permitted) { master.Answer(symbol, permitted); }
  std::shared_ptr<IndexQuote>& Quote(const std::string& symbol) {
    auto& q = quotes[symbol];
    // The one the windows take from their host, the host of no session.
    if (!q) q = IndexQuote::Get(symbol, nbmarketdata::NoSessionMarketData());
    return q;
  }
  // Pooled like the wire's messages: the quote passes them on to its observers.
  void Snapshot(const std::string& symbol, double value, double change) {
    NBPtr::buffer_ptr item = MakeMessage<QuoteMessages::MsgRspIndex>();
    auto* m = const_cast<QuoteMessages::MsgRspIndex*>(static_cast<const QuoteMessages::MsgRspIndex*>(Message::FromItem(item.get())));
    m->text = symbol;
    m->price1 = value;
    m->price2 = change;
    m->text1 = symbol + " name";
    Quote(symbol)->HandleMessage(m);
  }
  void Update(const std::string& symbol, double value, double change) {
    NBPtr::buffer_ptr item = MakeMessage<QuoteMessages::MsgRspIndexUpdate>();
    auto* m = const_cast<QuoteMessages::MsgRspIndexUpdate*>(static_cast<const QuoteMessages::MsgRspIndexUpdate*>(Message::FromItem(item.get())));
    m->text = symbol;
    m->price1 = value;
    m->price2 = change;
    Quote(symbol)->HandleMessage(m);
  }
};

using Host = nbtest::HostFrameWnd;

struct StripWindowsTest : testing::Test {
  // Text measures with the application's fonts; the fake layer is installed after it.
  bool guiReady = (plat::GuiApplication::EnsureCreated(), true);
  plat::WindowLayerFakeBackend fake;
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  StripEnv env;

  StripWindowsTest() {
    UseOneFullHdMonitor(fake);
    QVConfig::current = &config;
    config.Layout()->ColorizeMPL.value = true;  // the trader colours the index changes
    QVWnd::SetClassicColors([](uint32_t colorId) { return Colors::ClassicColor(colorId); });
  }
  ~StripWindowsTest() override {
    plat::SetInputWatcher("heldModifiers", nullptr);
    plat::KeyState::Clear();
    QVWnd::SetClassicColors({});
    QVConfig::current = nullptr;
  }
  // The window layer's queue, then the thread's queue (posted observer calls).
  void Pump() {
    fake.Pump();
    nbtest::PumpPending();
  }
  // Paints the whole window now.
  void Paint(CWnd* w) {
    Pump();
    w->Invalidate(FALSE);
    w->UpdateWindow();
  }
};

QVIndexWnd* MakeIndexField(Host& host, int32_t kind, const std::string& label, StripEnv& env) {
  auto layout = std::make_shared<LayoutQVIndex>();
  layout->fieldNumber = kind;
  layout->parentWindow = &host;
  layout->rect = RECT{10, 2, 210, 20};
  layout->tooltip = "Dow Jones Industrial Average";
  static nbui::draw::TextFont font{"Arial", 12, 700, false, false};
  layout->label = std::make_shared<DEShadowTextInRect>(label.c_str(), POINT{0, -2}, POINT{200, 14}, 1, 0xA9B4A5, 0,
                                                       DT_SINGLELINE, nullptr, &font);
  nbui::frame::WindowContext context = nbtest::TestContext().WithSecurityMaster(env.master.Master());
  return dynamic_cast<QVIndexWnd*>(InstantiateLayoutWindow(layout, true, context));
}

TEST_F(StripWindowsTest, ClassicIndexFieldWaitsForItsEntitlementThenFollowsTheIndex) {
  // The session whose market status the field reads: open.
  nbtest::BareSession session;
  session.App().Impl().SetMarketStatus('F');
  Host host;
  ASSERT_TRUE(host.CWnd::Create(nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 400, 60}, nullptr, 0));
  QVIndexWnd* field = MakeIndexField(host, 16, "DJIA", env);
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->IndexSymbol(), ".INDU");
  ASSERT_EQ(env.master.Waiting(), std::vector<std::string>{".INDU"});

  // Before the answer: the label, then "-----".
  Paint(field);
  EXPECT_TRUE(field->Waiting());
  EXPECT_EQ(field->PaintedValue(), "-----");
  EXPECT_GT(field->PaintedX(), 4);
  EXPECT_EQ(WindowsById().count(16), 1u);
  EXPECT_EQ(WindowsById()[16].kind, 1);

  env.Answer(".INDU", true);
  EXPECT_FALSE(field->Waiting());
  env.Snapshot(".INDU", 12345.678, -3.5);
  Paint(field);
  EXPECT_EQ(field->PaintedText().value, "12,345.68");
  EXPECT_EQ(field->PaintedText().change, "-3.50");
  EXPECT_EQ(field->PaintedText().changeColour, 0x0000E0u);
  env.Update(".INDU", 12400, 51.25);
  Paint(field);
  EXPECT_EQ(field->PaintedText().value, "12,400.00");
  EXPECT_EQ(field->PaintedText().change, "+51.25");
  EXPECT_EQ(field->PaintedText().arrow, 'U');

  // A closed market: 0.00 and UNCH until the status changes.
  session.App().Impl().SetMarketStatus('M');
  Paint(field);
  EXPECT_EQ(field->PaintedText().value, "0.00");
  EXPECT_EQ(field->PaintedText().change, "UNCH");
  field->DestroyWindow();
  EXPECT_EQ(WindowsById().count(16), 0u);
}

// The value and the change are written in the configuration's data font ("IBConfigDataFont").
TEST_F(StripWindowsTest, AnIndexFieldWritesInTheConfigurationsDataFont) {
  Host host;
  ASSERT_TRUE(host.CWnd::Create(nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 400, 100}, nullptr, 0));
  for (const char* spec : {"Arial,12,B,N,N,16777215", "Courier New,14,N,I,N,255"}) {
    SCOPED_TRACE(spec);
    config.Settings().IBConfigDataFont = spec;
    QVIndexWnd* field = MakeIndexField(host, 16, "DJIA", env);
    ASSERT_NE(field, nullptr);
    const nbui::draw::TextFont wanted = nbui::frame::IndexField::FontOfSpec(spec);
    EXPECT_EQ(field->Font().face, wanted.face);
    EXPECT_EQ(field->Font().height, wanted.height);
    EXPECT_EQ(field->Font().weight, wanted.weight);
    EXPECT_EQ(field->Font().italic, wanted.italic);
  }
  config.Settings().IBConfigDataFont = nbui::frame::IndexField::kDataFont;
}

TEST_F(StripWindowsTest, RefusedIndexKeepsDashesAndANoLabelFieldStartsAtTheLeft) {
  Host host;
  ASSERT_TRUE(host.CWnd::Create(nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 400, 60}, nullptr, 0));
  QVIndexWnd* field = MakeIndexField(host, 19, "----", env);
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->IndexSymbol(), ".CCMP");
  env.Answer(".CCMP", false);
  env.Snapshot(".CCMP", 17000, 10);  // the quote is not followed
  Paint(field);
  EXPECT_TRUE(field->Waiting());
  EXPECT_EQ(field->PaintedValue(), "-----");
  EXPECT_EQ(field->PaintedX(), 0);
  field->DestroyWindow();
}

struct StripInFrame : StripWindowsTest {
  std::unique_ptr<QVFrameWnd> frame;
  QVFrameWnd& Make(int style) {
    config.Settings().NewIndexBarStyle.Set(UIVersion{style}, false);
    QVFrameWnd::Environment handed = nbtest::TestFrameEnvironment(&config);
    handed.windows = handed.windows.WithSecurityMaster(env.master.Master());
    frame = std::make_unique<QVFrameWnd>(std::move(handed));
    frame->postModifierText = [](const std::string&) {};
    EXPECT_TRUE(frame->CreateMainWindow());
    return *frame;
  }
  ~StripInFrame() override { frame.reset(); }
  // The frame's first index tile with a first snapshot observed and painted.
  void ShowIndexTile(QVFrameWnd& f, double value, double change, NBIndexWnd*& tile);
  NBPtr::buffer_ptr indexSnapshot;
  std::vector<std::string> Labels() {
    std::vector<std::string> out;
    for (const auto& [n, w] : frame->fieldWindows) {
      auto* f = dynamic_cast<StripFieldWnd*>(w);
      out.push_back(f && f->Field() && f->Field()->label ? f->Field()->label->text : "?");
    }
    return out;
  }
  int32_t ClientLeft(CWnd* w) {
    CRect r;
    w->GetWindowRect(&r);
    frame->ScreenToClient(&r);
    return r.left;
  }
};

TEST_F(StripInFrame, DefaultNewStripHasThirteenFieldsPageButtonsAndAClock) {
  QVFrameWnd& f = Make(1);
  ASSERT_EQ(f.fieldWindows.size(), 13u);
  EXPECT_EQ(Labels(), (std::vector<std::string>{"MP&&L", "DJIA", "Exp", "S&&PF", "Cnt", "NdxF", "M Avg", "Val", "Compx",
                                                "Pos", "Pend", "PM", "HPM"}));
  // x in units: 5, then 96.5 after an index field and 61.5 after an account field.
  double x = 5;
  for (const auto& [n, w] : f.fieldWindows) {
    EXPECT_EQ(ClientLeft(w), DpiPoints::ToPixels(x)) << n;
    x += dynamic_cast<NBIndexWnd*>(w) ? 96.5 : 61.5;
  }
  EXPECT_NE(dynamic_cast<NBIndexWnd*>(f.fieldWindows[1]), nullptr);
  EXPECT_EQ(dynamic_cast<NBIndexWnd*>(f.fieldWindows[1])->Symbol(), ".INDU");
  EXPECT_NE(dynamic_cast<NBAccountWnd*>(f.fieldWindows[0]), nullptr);
  // Everything fits: both page buttons hidden, every field shown.
  ASSERT_EQ(f.PageButtons().size(), 2u);
  for (CWnd* b : f.PageButtons()) {
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->IsWindowVisible());
  }
  for (const auto& [n, w] : f.fieldWindows) EXPECT_TRUE(w->IsWindowVisible()) << n;
  EXPECT_EQ(QVWnd::CountWindowsOfKind(nb_adt::algebra_case<QVWnd, QVTimeWnd>::Tag()), 1);
  // The index tile's messages (the loopback test has them come from the quote server).
  env.Answer(".INDU", true);
  auto* djia = dynamic_cast<NBIndexWnd*>(f.fieldWindows[1]);
  Paint(djia);
  EXPECT_EQ(djia->paintedValue, "");
  EXPECT_EQ(djia->paintedChange, "-");
  EXPECT_EQ(djia->paintedChangeColour, 0xFFFFFFu);
  NBPtr::buffer_ptr snapshot = MakeMessage<QuoteMessages::MsgRspIndex>();
  auto* s = const_cast<QuoteMessages::MsgRspIndex*>(
      static_cast<const QuoteMessages::MsgRspIndex*>(Message::FromItem(snapshot.get())));
  s->price1 = 43210.5;
  s->price2 = -12.5;
  s->text1 = "Dow Jones Industrial Average Index";
  djia->OnObserved(s);
  Paint(djia);
  EXPECT_EQ(djia->paintedValue, "43,210.50");
  EXPECT_EQ(djia->paintedChange, "-12.50");
  EXPECT_EQ(djia->paintedChangeColour, 0x0000E0u);
  EXPECT_EQ(djia->Field()->tooltip, "Dow Jones Industrial Average Index");
  NBPtr::buffer_ptr update = MakeMessage<QuoteMessages::MsgRspIndexUpdate>();
  auto* u = const_cast<QuoteMessages::MsgRspIndexUpdate*>(
      static_cast<const QuoteMessages::MsgRspIndexUpdate*>(Message::FromItem(update.get())));
  u->price1 = 43300;
  u->price2 = 1234.5;
  djia->OnObserved(u);
  Paint(djia);
  EXPECT_EQ(djia->Tick(), 'U');
  EXPECT_EQ(djia->paintedChange, "1,234.50");
  EXPECT_EQ(djia->paintedChangeColour, 0x00D000u);
  // An account tile without an account shows "-".
  auto* mpl = dynamic_cast<NBAccountWnd*>(f.fieldWindows[0]);
  Paint(mpl);
  EXPECT_EQ(mpl->paintedValue, "-");
}

TEST_F(StripInFrame, TilesFitTheirWidthOnceAndShiftTheFieldsAfterThem) {
  QVFrameWnd& f = Make(1);
  auto* mpl = dynamic_cast<NBAccountWnd*>(f.fieldWindows[0]);
  auto* djia = dynamic_cast<NBIndexWnd*>(f.fieldWindows[1]);
  ASSERT_TRUE(mpl && djia);
  CWnd* last = f.fieldWindows.rbegin()->second;
  auto width = [](CWnd* w) {
    CRect r;
    w->GetWindowRect(&r);
    return r.Width();
  };
  // Paints the tile and answers its change of width; every later field moved by as much.
  auto paint = [&](CWnd* tile) {
    const int32_t w0 = width(tile), lastLeft = ClientLeft(last);
    Pump();
    tile->Invalidate(FALSE);
    tile->UpdateWindow();
    Pump();  // the fit is posted: no window moves while one paints
    const int32_t change = width(tile) - w0;
    EXPECT_EQ(ClientLeft(last) - lastLeft, change);
    return change;
  };
  // A new tile fits itself at its first paint (no figure yet: the template and the label
  // decide), then keeps its width.
  EXPECT_NE(paint(mpl), 0);
  EXPECT_TRUE(mpl->Sized());
  EXPECT_EQ(paint(mpl), 0);
  // The first account change lets it fit once more, later ones do not.
  AccountMessages::MsgAccountChange change(nullptr);
  mpl->OnObserved(&change);
  EXPECT_FALSE(mpl->Sized());
  paint(mpl);
  EXPECT_TRUE(mpl->Sized());
  mpl->OnObserved(&change);
  EXPECT_TRUE(mpl->Sized());
  EXPECT_EQ(paint(mpl), 0);

  // The index tile fits while it waits, again with its first value, not after that.
  EXPECT_NE(paint(djia), 0);
  EXPECT_TRUE(djia->Sized());
  NBPtr::buffer_ptr snapshot = MakeMessage<QuoteMessages::MsgRspIndex>();
  auto* first = const_cast<QuoteMessages::MsgRspIndex*>(
      static_cast<const QuoteMessages::MsgRspIndex*>(Message::FromItem(snapshot.get())));
  first->price1 = 43210.5;
  first->price2 = -12.5;
  djia->OnObserved(first);
  EXPECT_FALSE(djia->Sized());
  EXPECT_NE(paint(djia), 0);
  NBPtr::buffer_ptr update = MakeMessage<QuoteMessages::MsgRspIndexUpdate>();
  auto* next = const_cast<QuoteMessages::MsgRspIndexUpdate*>(
      static_cast<const QuoteMessages::MsgRspIndexUpdate*>(Message::FromItem(update.get())));
  next->price1 = 43300.25;
  next->price2 = 77.25;
  djia->OnObserved(next);
  EXPECT_TRUE(djia->Sized());
  EXPECT_EQ(paint(djia), 0);
  EXPECT_EQ(djia->paintedValue, "43,300.25");
}

TEST_F(StripInFrame, ClassicStyleBuildsTheClassicFieldsInstead) {
  QVFrameWnd& f = Make(0);
  EXPECT_TRUE(f.fieldWindows.empty());
  EXPECT_EQ(f.fieldTypeIndex.size(), 13u);
  int indexes = 0, accounts = 0;
  for (CWnd* c = f.GetWindow(GW_CHILD); c; c = c->GetWindow(GW_HWNDNEXT)) {
    indexes += dynamic_cast<QVIndexWnd*>(c) != nullptr;
    accounts += dynamic_cast<QVAccountWnd*>(c) != nullptr;
  }
  EXPECT_EQ(indexes, 4);
  EXPECT_EQ(accounts, 7);
  // A classic account field's label takes the first of the account fields' text colours
  // (silver for an empty list); a tile's label keeps the frame's label colour.
  AccountFieldColours& lists = AccountFieldColours::Current();
  const AccountFieldColours saved = lists;
  for (CWnd* c = f.GetWindow(GW_CHILD); c; c = c->GetWindow(GW_HWNDNEXT))
    if (auto* field = dynamic_cast<QVAccountWnd*>(c)) {
      lists.text = {0x123456, 0xFFFFFF};
      EXPECT_EQ(field->LabelColour(), 0x123456u);
      lists.text.clear();
      EXPECT_EQ(field->LabelColour(), 0xC0C0C0u);
      EXPECT_NE(field->StripFieldWnd::LabelColour(), 0xC0C0C0u);
      break;
    }
  lists = saved;
  // A classic account field draws its figure on the label's line, 8 pixels after the label,
  // raised by 2 units.
  for (CWnd* c = f.GetWindow(GW_CHILD); c; c = c->GetWindow(GW_HWNDNEXT))
    if (auto* field = dynamic_cast<QVAccountWnd*>(c)) {
      Paint(field);
      if (field->paintedLabel.empty()) continue;
      ASSERT_GT(field->PaintedLabelEnd(), 0);
      EXPECT_EQ(field->PaintedX(), field->PaintedLabelEnd() + 8);
      EXPECT_EQ(field->PaintedY(), -DpiPoints::ToPixels(2));
      break;
    }
  // The bottom row's first field (type 16) at 12 units, the top row's ending 2 units before
  // the next field.
  auto* layout = f.CurrentLayoutFrame().get();
  auto* djia = static_cast<LayoutField*>(layout->children[static_cast<size_t>(f.fieldTypeIndex[16])].get());
  EXPECT_EQ(djia->rect.left, DpiPoints::ToPixels(12));
  EXPECT_EQ(djia->rect.right, DpiPoints::ToPixels(203));
  EXPECT_EQ(djia->tooltip, "Dow Jones Industrial Average");
  EXPECT_EQ(djia->label->text, "DJIA");
  // Switching generations leaves no field of the other one.
  f.DestroyIndexFields(false);
  int left = 0;
  for (CWnd* c = f.GetWindow(GW_CHILD); c; c = c->GetWindow(GW_HWNDNEXT))
    left += dynamic_cast<QVIndexWnd*>(c) != nullptr || dynamic_cast<QVAccountWnd*>(c) != nullptr;
  EXPECT_EQ(left, 0);
}

// The classic labels come from the field catalogue, whose user entries take precedence over
// the defaults type by type.
TEST_F(StripInFrame, ClassicLabelsTakeTheUserCatalogueEntriesFirst) {
  config.Settings().IndexBarUserFieldsVh.value = "16,1,Dow Industrials,Dow,2,0,Exposure Now,ExpN,";
  QVFrameWnd& f = Make(0);
  auto* layout = f.CurrentLayoutFrame().get();
  const struct {
    int32_t type;
    const char* label;
  } cases[] = {{16, "Dow"}, {2, "ExpN"}, {17, "S&&PF"}, {1, "MP&&L"}};
  for (const auto& c : cases) {
    ASSERT_TRUE(f.fieldTypeIndex.count(c.type)) << c.type;
    auto* field = static_cast<LayoutField*>(layout->children[static_cast<size_t>(f.fieldTypeIndex[c.type])].get());
    ASSERT_TRUE(field->label) << c.type;
    EXPECT_EQ(field->label->text, c.label) << c.type;
  }
}

// A rebuild of the strip, as the design page applies a change, leaves one Layout per field.
TEST_F(StripInFrame, ARebuiltClassicStripHoldsEachFieldOnce) {
  QVFrameWnd& f = Make(0);
  const auto layout = f.CurrentLayoutFrame();
  const size_t children = layout->children.size();
  ASSERT_EQ(children, 1u + 13u);
  for (int round = 0; round < 2; ++round) {
    f.DestroyIndexFields(false);
    f.DestroyIndexFields(true);
    f.BuildStatusFields(layout);
    EXPECT_EQ(layout->children.size(), children);
    int fields = 0;
    for (CWnd* c = f.GetWindow(GW_CHILD); c; c = c->GetWindow(GW_HWNDNEXT))
      fields += dynamic_cast<QVIndexWnd*>(c) != nullptr || dynamic_cast<QVAccountWnd*>(c) != nullptr;
    EXPECT_EQ(fields, 11);
  }
}

// The frame's own windows (the strip's fields, its page buttons and clock) come with the strip
// and stay through a switch of the page set: a laptop round trip leaves one window per field.
TEST_F(StripInFrame, ALaptopRoundTripLeavesOneWindowPerField) {
  for (int style : {0, 1}) {
    QVFrameWnd& f = Make(style);
    const auto count = [&](bool fieldsOnly) {
      int n = 0;
      for (CWnd* c = f.GetWindow(GW_CHILD); c; c = c->GetWindow(GW_HWNDNEXT))
        n += !fieldsOnly || dynamic_cast<StripFieldWnd*>(c) || dynamic_cast<QVIndexWnd*>(c);
      return n;
    };
    f.ShowPage(0);
    const int fields = count(true), windows = count(false);
    EXPECT_EQ(fields, style == 0 ? 11 : 13) << style;
    for (int round = 0; round < 2; ++round) {
      f.ShowPage(10);
      f.ShowPage(0);
      EXPECT_EQ(count(true), fields) << style << " " << round;
      EXPECT_EQ(count(false), windows) << style << " " << round;
    }
    frame.reset();
  }
}

TEST_F(StripInFrame, RemovingAFieldRenumbersTheRestAndShortensTheLists) {
  QVFrameWnd& f = Make(1);
  ASSERT_EQ(f.fieldWindows.size(), 13u);
  CWnd* exp = f.fieldWindows[2];
  CWnd* spf = f.fieldWindows[3];
  const int32_t expLeft = ClientLeft(exp);
  auto* tile = dynamic_cast<StripFieldWnd*>(exp);
  ASSERT_NE(tile, nullptr);
  tile->SendMessage(WM_COMMAND, kCmdFieldRemove, 0);
  Pump();
  ASSERT_EQ(f.fieldWindows.size(), 12u);
  EXPECT_EQ(f.fieldWindows[2], spf);
  EXPECT_EQ(dynamic_cast<StripFieldWnd*>(spf)->Field()->fieldNumber, 2);
  // The next field moves into the gap.
  EXPECT_EQ(ClientLeft(spf), expLeft);
  const auto& s = config.Settings();
  EXPECT_EQ(s.IndexWndFieldNames.value.size(), 12u);
  EXPECT_EQ(s.IndexWndFieldSymAbbrs.value.size(), 12u);
  ASSERT_EQ(s.IndexWndFieldTypes.value.size(), 12u);
  EXPECT_EQ(s.IndexWndFieldSymAbbrs.value[2], ".SPA");
  // A request for a field that is gone changes no window.
  FieldRemovalRequest gone{40, nullptr};
  f.RemoveIndexField(gone);
  EXPECT_EQ(f.fieldWindows.size(), 12u);
}

// A field asks to be removed, then the strip is rebuilt before the frame gets to the request:
// the window of the request is gone and the field now at its position stays, lists and all.
TEST_F(StripInFrame, ARemovalWhoseWindowWentWithARebuildChangesNothing) {
  QVFrameWnd& f = Make(1);
  auto* tile = dynamic_cast<StripFieldWnd*>(f.fieldWindows[2]);
  ASSERT_NE(tile, nullptr);
  const HWND old = tile->GetSafeHwnd();
  tile->RequestRemoval();
  ASSERT_TRUE(FieldRemovalPending());
  f.UpdateLayout(f.CurrentLayoutFrame());
  EXPECT_FALSE(::IsWindow(old));
  ASSERT_EQ(f.fieldWindows.size(), 13u);
  CWnd* rebuilt = f.fieldWindows[2];
  Pump();
  EXPECT_FALSE(FieldRemovalPending());
  ASSERT_EQ(f.fieldWindows.size(), 13u);
  EXPECT_EQ(f.fieldWindows[2], rebuilt);
  EXPECT_EQ(config.Settings().IndexWndFieldNames.value.size(), 13u);
  // The same request for the window now at that position removes it.
  FieldRemovalRequest current{2, rebuilt->GetSafeHwnd()};
  f.RemoveIndexField(current);
  EXPECT_EQ(f.fieldWindows.size(), 12u);
  EXPECT_EQ(config.Settings().IndexWndFieldNames.value.size(), 12u);
}

// The frame's observer is deleted later, through its queue, and the configuration may go
// first: the outside symbol link leaves its group with the frame, so that the group's next
// symbol reaches no link of a frame that is gone (it read the gone configuration).
TEST_F(StripInFrame, TheOutsideSymbolLinkLeavesItsGroupWithTheFrame) {
  config.Rights().UserRightsGeneralLink.value = true;
  config.Linking()->General_Enable.value = true;
  config.Linking()->General_Group.value = 3;
  const std::shared_ptr<Group> group = nbtest::TestGroups().GetGroup(3);
  const size_t before = group->GetMembers().size();
  Make(1);
  ASSERT_EQ(group->GetMembers().size(), before + 1);
  frame.reset();
  EXPECT_EQ(group->GetMembers().size(), before);
  Pump();
}

// A rebuild after a settings change cuts the frame's child layouts back to the first entry and
// appends the new fields: the page buttons' and the clock's layouts leave the list, while their
// windows (not strip fields) stay.
TEST_F(StripInFrame, ARebuildCutsTheChildLayoutsBackToTheFirstEntry) {
  QVFrameWnd& f = Make(1);
  const std::shared_ptr<nbui::frame::LayoutFrame> layout = f.CurrentLayoutFrame();
  ASSERT_NE(layout, nullptr);
  ASSERT_FALSE(layout->children.empty());
  const std::shared_ptr<nbui::frame::Layout> first = layout->children.front();
  const HWND forward = f.PageButtons()[1]->GetSafeHwnd();
  const HWND back = f.PageButtons()[0]->GetSafeHwnd();
  f.UpdateLayout(layout);
  ASSERT_EQ(layout->children.size(), 1u + 13u);
  EXPECT_EQ(layout->children.front(), first);
  for (size_t i = 1; i < layout->children.size(); ++i) {
    const nbui::frame::Layout* child = layout->children[i].get();
    ASSERT_TRUE(child && (nb_adt::is<nbui::frame::LayoutNBIndex>(*child) || nb_adt::is<nbui::frame::LayoutAccount>(*child)))
        << i;
    EXPECT_EQ(static_cast<const LayoutField*>(child)->fieldNumber, static_cast<int32_t>(i - 1));
  }
  EXPECT_TRUE(::IsWindow(forward));
  EXPECT_TRUE(::IsWindow(back));
  EXPECT_EQ(f.fieldWindows.size(), 13u);
}

TEST_F(StripInFrame, AWideStripPagesWithItsButtonsAndRebuildsAfterASettingsChange) {
  auto& s = config.Settings();
  // Seven more index fields: the strip no longer fits the frame.
  auto names = s.IndexWndFieldNames.value, abbrs = s.IndexWndFieldSymAbbrs.value, types = s.IndexWndFieldTypes.value;
  for (int i = 0; i < 7; ++i) {
    names.push_back("Extra|X" + std::to_string(i));
    abbrs.push_back(".X" + std::to_string(i));
    types.push_back("symbol");
  }
  s.IndexWndFieldNames.Set(names, false);
  s.IndexWndFieldSymAbbrs.Set(abbrs, false);
  s.IndexWndFieldTypes.Set(types, false);
  QVFrameWnd& f = Make(1);
  ASSERT_EQ(f.fieldWindows.size(), 20u);
  CWnd* forward = f.PageButtons()[1];
  CWnd* back = f.PageButtons()[0];
  EXPECT_TRUE(forward->IsWindowVisible());
  EXPECT_FALSE(back->IsWindowVisible());
  EXPECT_FALSE(f.fieldWindows[19]->IsWindowVisible());
  // A field that straddles the visible edge is hidden, not clipped.
  CRect frameRect;
  f.GetWindowRect(&frameRect);
  for (const auto& [n, w] : f.fieldWindows) {
    CRect r;
    w->GetWindowRect(&r);
    if (w->IsWindowVisible()) EXPECT_LT(r.right, frameRect.right - f.Caption().pageButtonWidth) << n;
  }
  dynamic_cast<NBIndexPageBtn*>(forward)->Page();
  EXPECT_TRUE(f.fieldWindows[19]->IsWindowVisible());
  EXPECT_FALSE(f.fieldWindows[0]->IsWindowVisible());
  EXPECT_TRUE(back->IsWindowVisible());
  dynamic_cast<NBIndexPageBtn*>(back)->Page();
  EXPECT_TRUE(f.fieldWindows[0]->IsWindowVisible());
  EXPECT_EQ(ClientLeft(f.fieldWindows[0]), DpiPoints::ToPixels(5));

  // Unequal lists: reset to the 13 defaults when the strip is rebuilt.
  types.pop_back();
  s.IndexWndFieldTypes.Set(types, false);
  f.UpdateLayout(f.CurrentLayoutFrame());
  EXPECT_EQ(f.fieldWindows.size(), 13u);
  EXPECT_EQ(s.IndexWndFieldTypes.value.size(), 13u);
  EXPECT_FALSE(f.PageButtons()[1]->IsWindowVisible());
}

}  // namespace

template <class M>
M* Writable(const NBPtr::buffer_ptr& item) {
  return const_cast<M*>(static_cast<const M*>(Message::FromItem(item.get())));
}

// A symbol field follows level 1 and trades: the change is taken from the close, a last
// price of 0 gives way to the message's price, and a double click sets group 0's symbol.
TEST_F(StripInFrame, SymbolFieldFollowsLevelOneAndTradesAndDoubleClickSetsTheGroup) {
  QVFrameWnd& f = Make(1);
  auto* field = dynamic_cast<NBIndexWnd*>(f.fieldWindows[1]);
  ASSERT_NE(field, nullptr);
  env.Answer(".INDU", true);
  using namespace QuoteMessages;
  NBPtr::buffer_ptr l1 = MakeMessage<MsgRspL1>();
  auto* snap = Writable<MsgRspL1>(l1);
  snap->last = 0;
  snap->price[0] = 101.5;
  snap->close = 100;
  snap->levelText = "Custom Symbol Inc";
  field->OnObserved(snap);
  EXPECT_DOUBLE_EQ(field->Value(), 101.5);
  EXPECT_DOUBLE_EQ(field->Change(), 1.5);
  EXPECT_EQ(field->Field()->tooltip, "Custom Symbol Inc");
  EXPECT_FALSE(field->Sized());

  struct Step {
    std::function<void()> send;
    double value, change;
    const char* shown;
  };
  NBPtr::buffer_ptr trade = MakeMessage<MsgRspTRADEUpdate>();
  NBPtr::buffer_ptr l1Change = MakeMessage<MsgRspL1Change>();
  NBPtr::buffer_ptr l1Update = MakeMessage<MsgRspL1Update>();
  const std::vector<Step> steps = {
      {[&] {
         auto* m = Writable<MsgRspTRADEUpdate>(trade);
         m->price = 87.5;
         field->OnObserved(m);
       },
       87.5, -12.5, "-12.50"},
      {[&] {
         auto* m = Writable<MsgRspL1Change>(l1Change);
         m->close = 87.5;
         field->OnObserved(m);
       },
       87.5, 0, "-"},
      {[&] {
         field->OnObserved(Writable<MsgRspL1Update>(l1Update));
       },
       87.5, 0, "-"},
      {[&] {
         auto* m = Writable<MsgRspTRADEUpdate>(trade);
         m->price = 1322;
         field->OnObserved(m);
       },
       1322, 1234.5, "1,234.50"},
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    steps[i].send();
    Paint(field);
    Paint(field);
    EXPECT_DOUBLE_EQ(field->Value(), steps[i].value) << i;
    EXPECT_DOUBLE_EQ(field->Change(), steps[i].change) << i;
    EXPECT_EQ(field->paintedChange, steps[i].shown) << i;
    EXPECT_EQ(field->Tick(), i < 3 ? 'D' : 'U') << i;
  }

  // No tool window has the focus: group 0 takes the symbol.
  std::shared_ptr<Group> group = nbtest::TestGroups().GetGroup(0);
  ASSERT_NE(group, nullptr);
  field->SendMessage(WM_LBUTTONDBLCLK, 0, 0);
  EXPECT_EQ(group->GetSymbol(), ".INDU");
}

// An index tile asks for a paint only when a figure's text, the change's colour or the arrow
// would change: the market moves most figures by less than their last digit.
TEST_F(StripInFrame, AnIndexTileRepaintsOnlyWhenWhatItShowsChanges) {
  QVFrameWnd& f = Make(1);
  auto* djia = dynamic_cast<NBIndexWnd*>(f.fieldWindows[1]);
  ASSERT_NE(djia, nullptr);
  env.Answer(".INDU", true);
  using namespace QuoteMessages;
  NBPtr::buffer_ptr snapshot = MakeMessage<MsgRspIndex>();
  auto* first = Writable<MsgRspIndex>(snapshot);
  first->price1 = 43210.5;
  first->price2 = -12.5;
  djia->OnObserved(first);
  Paint(djia);
  Pump();
  NBPtr::buffer_ptr update = MakeMessage<MsgRspIndexUpdate>();
  auto* next = Writable<MsgRspIndexUpdate>(update);
  next->price1 = 43300.25;
  next->price2 = 77.25;
  djia->OnObserved(next);
  Paint(djia);
  ASSERT_TRUE(djia->Sized());
  auto* peer = plat::WindowLayerFakeBackend::PeerOf(*djia);
  ASSERT_NE(peer, nullptr);
  struct Step {
    double value, change;
    bool repaints;
    const char* value_shown;
  };
  // An update's arrow follows it against the one before: up, down, or none when level.
  const std::vector<Step> steps = {
      {43300.25, 77.25, true, "43,300.25"},       // level: the arrow goes
      {43300.25, 77.25, false, "43,300.25"},      // the same update again
      {43300.251, 77.25, true, "43,300.25"},      // below the last digit, up: the arrow
      {43300.252, 77.25, false, "43,300.25"},     // up again
      {43300.26, 77.25, true, "43,300.26"},       // the value's text
      {43300.262, 77.26, true, "43,300.26"},      // the change's text
      {43300.264, 77.261, false, "43,300.26"},    // up again, the same texts
      {43300.258, 77.261, true, "43,300.26"},     // the same texts, the arrow turns down
      {43300.256, 77.262, false, "43,300.26"},    // down again
      {43300.255, -77.262, true, "43,300.26"},    // the change's sign and colour
      {43300.254, 0.000000001, true, "43,300.25"},  // no change: "-"
  };

  for (size_t i = 0; i < steps.size(); ++i) {
    peer->invalidations = 0;
    next->price1 = steps[i].value;
    next->price2 = steps[i].change;
    djia->OnObserved(next);
    EXPECT_EQ(peer->invalidations > 0, steps[i].repaints) << i;
    Paint(djia);
    EXPECT_EQ(djia->paintedValue, steps[i].value_shown) << i;
  }
  EXPECT_EQ(djia->paintedChange, "-");
}

namespace {

// The pixels of the part r of a window, painted alone as the layer paints it.
template <class W>
std::vector<uint32_t> PaintedPart(W* w, RECT r) {
  nbui::draw::Canvas canvas(r);
  w->PaintBackground(canvas.GetView(), r);
  w->PaintContent(canvas);
  std::vector<uint32_t> pixels;
  const BitsView view = canvas.GetView();
  for (int32_t y = r.top; y < r.bottom; ++y)
    for (int32_t x = r.left; x < r.right; ++x) pixels.push_back(view.Row(y)[x]);
  return pixels;
}

// The pixels of a window's whole client, painted as the layer paints it.
template <class W>
std::vector<uint32_t> PaintedPixels(W* w, RECT& client) {
  CRect r;
  w->CWnd::GetClientRect(&r);
  client = r;
  return PaintedPart(w, client);
}

}  // namespace

void StripInFrame::ShowIndexTile(QVFrameWnd& f, double value, double change, NBIndexWnd*& tile) {
  tile = dynamic_cast<NBIndexWnd*>(f.fieldWindows[1]);
  ASSERT_NE(tile, nullptr);
  env.Answer(".INDU", true);
  indexSnapshot = MakeMessage<QuoteMessages::MsgRspIndex>();
  auto* first = Writable<QuoteMessages::MsgRspIndex>(indexSnapshot);
  first->price1 = value;
  first->price2 = change;
  tile->OnObserved(first);
  Paint(tile);
  Pump();
}

// A tile's repaint of part of itself copies the tile and label kept from its last whole
// paint: the pixels are those of a whole paint.
TEST_F(StripInFrame, APartOfATileRepaintsAsTheWholeTileDoes) {
  QVFrameWnd& f = Make(1);
  NBIndexWnd* djia = nullptr;
  ASSERT_NO_FATAL_FAILURE(ShowIndexTile(f, 43210.5, -12.5, djia));
  CRect client;
  djia->CWnd::GetClientRect(&client);
  ASSERT_GT(client.Width(), 8);
  const std::vector<uint32_t> whole = PaintedPart(djia, client);
  for (const RECT part : {RECT{client.Width() / 4, 0, client.Width() / 2, client.Height()},
                          RECT{3, client.Height() / 2, client.Width() - 5, client.Height()}}) {
    const std::vector<uint32_t> pixels = PaintedPart(djia, part);
    size_t i = 0, differ = 0;
    for (int32_t y = part.top; y < part.bottom; ++y)
      for (int32_t x = part.left; x < part.right; ++x)
        differ += pixels[i++] != whole[static_cast<size_t>(y) * client.Width() + x];
    EXPECT_EQ(differ, 0u) << part.left << "," << part.top;
  }
}

// A tile that comes back to figures it showed before draws them as it did the first time,
// however wide the texts shown in between.
TEST_F(StripInFrame, AnIndexTileBackAtEarlierFiguresDrawsThemAsBefore) {
  QVFrameWnd& f = Make(1);
  NBIndexWnd* djia = nullptr;
  ASSERT_NO_FATAL_FAILURE(ShowIndexTile(f, 43210.5, -12.5, djia));
  NBPtr::buffer_ptr update = MakeMessage<QuoteMessages::MsgRspIndexUpdate>();
  auto* next = Writable<QuoteMessages::MsgRspIndexUpdate>(update);
  const auto show = [&](double value, double change) {
    next->price1 = value;
    next->price2 = change;
    djia->OnObserved(next);
    Paint(djia);
  };
  // Up to a wider value and a narrower change, then down to figures not shown yet.
  show(143300.25, 5);
  show(43299.75, -11.75);
  ASSERT_TRUE(djia->Sized());
  RECT client{};
  const std::vector<uint32_t> first = PaintedPixels(djia, client);
  ASSERT_EQ(djia->paintedValue, "43,299.75");
  // The same steps again: the same pixels.
  show(143300.25, 5);
  EXPECT_EQ(djia->paintedValue, "143,300.25");
  show(43299.75, -11.75);
  RECT again{};
  const std::vector<uint32_t> second = PaintedPixels(djia, again);
  EXPECT_EQ(again.right - again.left, client.right - client.left);
  EXPECT_EQ(djia->paintedChange, "-11.75");
  EXPECT_EQ(djia->paintedTick, 'D');
  EXPECT_TRUE(second == first);

  // A shorter value ending in the same digits stands at the same right-hand edge: the top half's
  // last columns (the value's last digit and the margin) are those of the longer one.
  show(43299.75, -11.75);
  const std::vector<uint32_t> longer = PaintedPixels(djia, client);
  show(4299.75, -11.75);
  ASSERT_EQ(djia->paintedValue, "4,299.75");
  const std::vector<uint32_t> shorter = PaintedPixels(djia, again);
  const int32_t w = client.right - client.left, h = client.bottom - client.top;
  ASSERT_GT(w, 16);
  size_t differ = 0, lit = 0;
  for (int32_t y = 0; y < h / 2; ++y)
    for (int32_t x = w - 12; x < w; ++x) {
      const size_t i = static_cast<size_t>(y) * w + x;
      differ += shorter[i] != longer[i];
      lit += longer[i] != longer[static_cast<size_t>(y) * w + w - 1];
    }
  EXPECT_GT(lit, 0u);
  EXPECT_EQ(differ, 0u);
}

// A tile keeps what it drew over the frame's background (that background, the tile and the
// label) and draws it again only when the frame says its background may have changed or the
// tile stands elsewhere.
TEST_F(StripInFrame, ATileDrawsTheFramesBackgroundAgainOnlyWhenItOrTheTilesPlaceChanges) {
  QVFrameWnd& f = Make(1);
  NBIndexWnd* djia = nullptr;
  ASSERT_NO_FATAL_FAILURE(ShowIndexTile(f, 43210.5, -12.5, djia));
  TimeWndEnvironment& behind = TimeWndEnvironment::Instance();
  ASSERT_TRUE(behind.paintFrameBackground);
  struct Restore {
    TimeWndEnvironment& env;
    std::function<void(nbui::draw::Canvas&, POINT)> paint = env.paintFrameBackground;
    ~Restore() { env.paintFrameBackground = paint; }
  } restore{behind};
  // A background whose shade follows the test and the place it is drawn for.
  int drawn = 0;
  uint32_t shade = 0xFF203040;
  behind.paintFrameBackground = [&](nbui::draw::Canvas& canvas, POINT at) {
    ++drawn;
    canvas.GetView().FillRect(canvas.GetRect(), shade + static_cast<uint32_t>(at.x & 0x3F));
  };
  ++behind.frameBackgroundStamp;
  const auto paint = [&] {
    RECT client{};
    return PaintedPixels(djia, client);
  };
  const std::vector<uint32_t> first = paint();
  EXPECT_EQ(drawn, 1);
  // A figure's repaint copies what it kept.
  EXPECT_EQ(paint(), first);
  EXPECT_EQ(drawn, 1);
  // The frame's background changed.
  shade = 0xFF605040;
  ++behind.frameBackgroundStamp;
  const std::vector<uint32_t> second = paint();
  EXPECT_EQ(drawn, 2);
  EXPECT_NE(second, first);
  EXPECT_EQ(paint(), second);
  // The tile moved: the background of its new place.
  CRect r;
  djia->GetWindowRect(&r);
  f.ScreenToClient(&r);
  djia->SetWindowPos(static_cast<const CWnd*>(nullptr), r.left + 3, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  const std::vector<uint32_t> third = paint();
  EXPECT_EQ(drawn, 3);
  EXPECT_NE(third, second);
  // The frame raises the stamp when it makes its picture again.
  const uint64_t stamp = behind.frameBackgroundStamp;
  f.RebuildFrame();
  EXPECT_GT(behind.frameBackgroundStamp, stamp);
}

// The tick triangles of an index tile and the page buttons' triangles sit on their points:
// ten by five below the middle for a tick, five by ten about it for a button, the button's
// in the strip's value colour over the tile background.
TEST_F(StripInFrame, TicksAndPageButtonsFillTheirTrianglesAtTheirPoints) {
  QVFrameWnd& f = Make(1);
  NBIndexWnd* djia = nullptr;
  ASSERT_NO_FATAL_FAILURE(ShowIndexTile(f, 100, 1, djia));
  const int32_t s3 = DpiPoints::ToPixels(3), s5 = DpiPoints::ToPixels(5), s10 = DpiPoints::ToPixels(10),
                s11 = DpiPoints::ToPixels(11), s13 = DpiPoints::ToPixels(13);
  struct Spot {
    int32_t x, y;  // y from the middle
    bool filled;
  };
  struct TickCase {
    double value;
    char tick;
    COLORREF colour;
    std::vector<Spot> spots;
  } ticks[] = {
      // Down: (5, m+5) (15, m+5) (10, m+10).
      {99, 'D', 0x0000E0, {{s10, s5, true}, {s5 + 1, s5, true}, {s10, s10 - 1, true}, {s10, s3, false}, {s10, s11, false}, {s5, s10 - 1, false}}},
      // Up: (5, m+10) (10, m+5) (15, m+10).
      {101, 'U', 0x00D000, {{s10, s10 - 1, true}, {s5 + 1, s10 - 1, true}, {s10, s5, true}, {s10, s3, false}, {s10, s11, false}, {s5, s5, false}}},
  };
  for (const TickCase& c : ticks) {
    SCOPED_TRACE(c.tick);
    NBPtr::buffer_ptr update = MakeMessage<QuoteMessages::MsgRspIndexUpdate>();
    auto* u = Writable<QuoteMessages::MsgRspIndexUpdate>(update);
    u->price1 = c.value;
    u->price2 = 1;
    djia->OnObserved(u);
    ASSERT_EQ(djia->Tick(), c.tick);
    RECT client{};
    const std::vector<uint32_t> pixels = PaintedPixels(djia, client);
    const int32_t w = client.right - client.left, m = (client.bottom - client.top) / 2;
    ASSERT_GT(client.bottom - client.top, m + s13);
    for (const Spot& spot : c.spots)
      EXPECT_EQ(pixels[static_cast<size_t>(m + spot.y) * w + spot.x] == GraphicsUnits::ToArgb(c.colour), spot.filled)
          << spot.x << "," << spot.y;
  }

  for (CWnd* wnd : f.PageButtons()) {
    auto* button = dynamic_cast<NBIndexPageBtn*>(wnd);
    ASSERT_NE(button, nullptr);
    SCOPED_TRACE(button->Direction());
    RECT client{};
    const std::vector<uint32_t> pixels = PaintedPixels(button, client);
    const int32_t w = client.right - client.left, h = client.bottom - client.top, m = h / 2;
    ASSERT_GT(w, s13);
    const auto at = [&](int32_t x, int32_t y) { return pixels[static_cast<size_t>(y) * w + x]; };
    const uint32_t white = GraphicsUnits::ToArgb(0xFFFFFF);
    // Right: (5, m-5) (10, m) (5, m+5); left: (10, m-5) (5, m) (10, m+5).
    const bool right = button->Direction() == 1;
    EXPECT_EQ(at(right ? s5 : s10 - 1, m), white);
    EXPECT_EQ(at(right ? s5 : s10 - 1, m - s5 + 1), white);
    EXPECT_NE(at(s10 + 2, m), white);
    EXPECT_NE(at(right ? s10 - 1 : s5, m - s5 + 1), white);
    // Away from the triangle the button shows the tiles' background.
    nbui::draw::Canvas tile(client);
    button->PaintBackground(tile.GetView(), client);
    if (const auto& behind = TimeWndEnvironment::Instance().paintFrameBackground) {
      CRect onScreen;
      button->GetWindowRect(&onScreen);
      behind(tile, POINT{onScreen.left, onScreen.top});
    }
    DEConstODBitmap(client, nbui::draw::IndexTileBackground::ForSize(w, h)).Draw(tile);
    for (const POINT p : {POINT{1, 1}, POINT{w - 2, m}, POINT{w / 2 + s5, h - 2}})
      EXPECT_EQ(at(p.x, p.y), tile.GetView().Row(p.y)[p.x]) << p.x << "," << p.y;
  }
}


namespace {

// A tile shown for an account the test hands it.
struct HandedAccountTile : NBAccountWnd {
  using NBAccountWnd::NBAccountWnd;
  void Show(nbaccounts::Account* account) { AttachAccount(account); }
};

}  // namespace

// The buying-power tiles draw the figures of a small margin account worked out by hand:
// leverage 3, start-of-day night maintenance 1,000, buying power 20,000, symbols at 50 % margin.
//   carried 100 IBM at 50 (overnight, long): night maintenance 5,000 x 25 % = 1,250, no day
//     requirement;
//   today's 10 MSFT bought at 30: 300 x max(50 %, 1/3) = 150, valued x 3 = 450;
//   working buy of 20 GE at 40: 800 x 50 % = 400, x 3 = 1,200.
//   requirement 450 + 1,200 = 1,650; base buying power (1,250 - 1,000) x 3 + 1,650 = 2,400;
//   remaining 20,000 - 2,400 = 17,600.
TEST_F(StripWindowsTest, BuyingPowerTilesDrawASmallAccountsFiguresWorkedByHand) {
  nbrt::AppRuntime::AttachMainThread();
  nbaccounts::Account account(nbtest::PlainAccountServices(), nbtest::PlainAccountHost(), nbtest::QuietSectionHosts(), 1, "OWNER", false);
  auto params = std::make_shared<nbconfig::BPCalcParameters>();
  params->leverage = 3;
  params->marginAccount = params->marginTrading = true;
  auto model = nbaccounts::BPModel::Make(&account, params, 1000);
  auto stock = [](const char* symbol) {
    auto d = std::make_shared<nborders::SymData>();
    d->symbol = symbol;
    d->valid = true;
    d->marginPercent = 50;
    return d;
  };
  auto carried =
      nborders::Execution::FromValues(0, 100, 50, false, stock("IBM"), &account, nborders::Execution::NextSequence());
  carried->isOvernight = true;
  carried->closedBy = -1;
  model->AddFill(carried);
  model->AddFill(
      nborders::Execution::FromValues(0, 10, 30, false, stock("MSFT"), &account, nborders::Execution::NextSequence()));
  model->AddOrder(true, 20, 77, stock("GE"), 40, 40, 40);
  account.impl->bpModel = model;
  account.baseBP.c = {20000, 0, 20000, 0};

  Host host;
  ASSERT_TRUE(host.CWnd::Create(nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 400, 60}, nullptr, 0));
  struct Case {
    int32_t code;
    const char* label;
    const char* text;
  } cases[] = {{10, "BP", "20,000"}, {18, "BP Use", "2,400"}, {20, "Rem BP", "17,600"}};
  for (const Case& c : cases) {
    auto layout = std::make_shared<nbui::frame::LayoutAccount>();
    layout->accountCode = c.code;
    layout->parentWindow = &host;
    layout->rect = RECT{10, 2, 110, 20};
    static nbui::draw::TextFont font{"Arial", 12, 700, false, false};
    layout->label = std::make_shared<DEShadowTextInRect>(c.label, POINT{0, -2}, POINT{100, 14}, 1, 0xA9B4A5, 0,
                                                         DT_SINGLELINE, nullptr, &font);
    auto* tile = new HandedAccountTile(nbtest::TestContext());
    ASSERT_TRUE(tile->Create(layout)) << c.label;
    tile->Show(&account);
    Paint(tile);
    EXPECT_EQ(tile->paintedValue, c.text) << c.label;
  }
}
