// The user index field: its texts as a table (thousands, signs, "UNCH", the hovered symbol,
// ".DKIDX"), and on the fake window layer the entry box (Enter, Space, Escape, an empty box,
// refused characters) and hovering.
#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>

#include "Business/news/TickerAlert.h"
#include "Business/news/TickerAlertMessages.h"
#include "config/QVConfig.h"
#include "config/QVConfigSettings.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "ui/controls/StockInput.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/frame/main/QVDkidxWnd.h"
#include "runtime/AppRuntime.h"
#include "net/InternalMessages.h"
#include "tests/support/BareSession.h"
#include "tests/support/HostFrameWnd.h"
#include "tests/support/QueuePump.h"
#include "ui/frame/base/LayoutWindowTree.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/WaitingSecurityMaster.h"
#include "tests/support/FakeConfigHosts.h"

namespace NBPtr = nbrt::NBPtr;

using nbui::frame::CreateWindowTree;
using nbui::frame::DkidxColours;
using nbui::frame::DkidxEnvironment;
using nbui::frame::DkidxFieldTexts;
using nbui::frame::DkidxNumberText;
using nbui::frame::DkidxTexts;
using nbui::frame::LayoutDkIndex;
using nbui::frame::LayoutPx;
using nbui::frame::QVDkidxWnd;
using nbui::frame::QVWnd;

using nbconfig::QVConfig;
using plat::CEdit;
using plat::CRect;
using plat::MSG;
using plat::POINT;
using plat::RECT;
using nbnet::EditMessage;
using nbnet::MakeMessage;
using nbnet::MessageOf;
using nbui::controls::IndexInput;
using nbrt::AppRuntime;

using nbnews::TickerAlert;
namespace TickerAlertMessages = nbnews::TickerAlertMessages;

namespace {

TEST(DkidxFieldTextsTest, ValuesChangesAndTheHoveredSymbol) {
  const DkidxColours colours;  // value white, up green, down red
  const struct {
    const char* symbol;
    bool hovered;
    double value, change;
    char tick;
    const char* main;
    const char* change_;
    COLORREF changeColour;
    char shownTick;
  } cases[] = {
      {".SOX", false, 4567.891, 12.5, 'U', "4,567.89", "+12.50", colours.up, 'U'},
      {".SOX", false, 999.99, -3.25, 'D', "999.99", "-3.25", colours.down, 'D'},
      {".SPX", false, 1234567.5, 0, 'N', "1,234,567.50", "UNCH", colours.value, 'N'},
      {".SOX", true, 4567.891, 0, 0, "SOX", "UNCH", colours.value, 0},
      {".", true, 1, 0, 0, "", "UNCH", colours.value, 0},
      {".DKIDX", false, 12345, -250, 'U', "12,345", "-250", colours.down, 0},
      {".DKIDX", false, 7, 0.004, 0, "7", "+0", colours.up, 0},
  };
  for (const auto& c : cases) {
    const DkidxTexts t = DkidxFieldTexts(c.symbol, c.hovered, c.value, c.change, c.tick, colours);
    EXPECT_EQ(t.main, c.main) << c.symbol << " " << c.value;
    EXPECT_EQ(t.mainColour, c.hovered ? 0xA9B4A5u : colours.value) << c.symbol;
    EXPECT_EQ(t.change, c.change_) << c.symbol << " " << c.change;
    EXPECT_EQ(t.changeColour, c.changeColour) << c.symbol << " " << c.change;
    EXPECT_EQ(t.tick, c.shownTick) << c.symbol;
  }
  EXPECT_EQ(DkidxNumberText(-0.001, false), "0.00");
  EXPECT_EQ(DkidxNumberText(-1234.5, false), "-1,234.50");
}

using FieldHost = nbtest::HostFrameWnd;

struct QVDkidxWndTest : testing::Test {
  plat::WindowLayerFakeBackend fake;
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  FieldHost host;
  std::unique_ptr<QVWnd> field;
  // The field's security master: the symbols wait until a test answers them.
  nbtest::WaitingSecurityMaster master;
  int focusUpdates = 0;

  QVDkidxWndTest() {
    QVConfig::current = &config;
    host.CWnd::CreateEx(0, nullptr, "frame", WS_POPUP | WS_VISIBLE, RECT{0, 0, 800, 100}, nullptr, 0);
    DkidxEnvironment& env = DkidxEnvironment::Instance();
    env.focusUpdate = [this] { ++focusUpdates; };
  }
  ~QVDkidxWndTest() override {
    field.reset();
    host.DestroyWindow();
    DkidxEnvironment::Instance() = DkidxEnvironment{};
    QVConfig::current = nullptr;
  }
  QVDkidxWnd& Make(const std::string& tooltip = "") {
    auto layout = std::make_shared<LayoutDkIndex>();
    layout->tooltip = tooltip;
    layout->rect = RECT{100, 2, 260, 18};
    layout->parentWindow = &host;
    nbui::frame::WindowContext context = nbtest::TestContext().WithSecurityMaster(master.Master());
    field.reset(CreateWindowTree(layout, context));
    auto* w = dynamic_cast<QVDkidxWnd*>(field.get());
    EXPECT_TRUE(w);
    return *w;
  }
  BOOL Key(QVDkidxWnd& w, UINT vk) {
    MSG m{};
    m.hwnd = w.Entry()->GetSafeHwnd();
    m.message = WM_KEYDOWN;
    m.wParam = vk;
    return w.PreTranslateMessage(&m);
  }
  std::string EntryText(QVDkidxWnd& w) {
    std::string t;
    w.Entry()->GetWindowText(t);
    return t;
  }
  void OpenEntry(QVDkidxWnd& w) {
    POINT at{10, 8};
    w.ClientToScreen(&at);
    fake.Click(at);
  }
};

TEST_F(QVDkidxWndTest, StartsWithTheStoredSymbolItsTooltipAndItsEntryBoxAtTheRight) {
  config.Settings().UserIndex.Set(".NDX", false);
  QVDkidxWnd& w = Make("User Index");
  // The layout's tooltip text over the whole field.
  EXPECT_EQ(w.Tooltip().GetToolCount(), 1);
  w.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  fake.Advance(1000);
  EXPECT_EQ(w.Tooltip().ShownText(), "User Index");
  w.Tooltip().Pop();
  EXPECT_EQ(w.Symbol(), ".NDX");
  EXPECT_EQ(master.Waiting(), (std::vector<std::string>{".NDX"}));
  ASSERT_TRUE(w.Entry());
  EXPECT_FALSE(w.Entry()->GetStyle() & WS_VISIBLE);
  CRect box;
  w.Entry()->GetWindowRect(&box);
  w.ScreenToClient(&box);
  EXPECT_EQ(box.left, 160 * 11 / 16);
  EXPECT_EQ(box.right, 160);
  EXPECT_EQ(box.Height(), 16);
  // The entry box writes in regular "Microsoft Sans Serif" of 8 units.
  ASSERT_NE(w.Entry()->GetFont(), nullptr);
  plat::LOGFONTW lf{};
  w.Entry()->GetFont()->GetLogFont(&lf);
  EXPECT_EQ(std::wstring(lf.lfFaceName), L"Microsoft Sans Serif");
  EXPECT_EQ(std::abs(lf.lfHeight), LayoutPx(8));
  EXPECT_LT(lf.lfWeight, 600);
}

TEST_F(QVDkidxWndTest, EnterOrSpaceTakesTheTypedSymbolEscapeAndAnEmptyBoxLeaveIt) {
  QVDkidxWnd& w = Make();
  ASSERT_EQ(w.Symbol(), ".SOX");
  const struct {
    const char* typed;
    UINT key;
    const char* symbol;
  } cases[] = {{"spx", VK_RETURN, ".SPX"}, {"ndx", VK_ESCAPE, ".SPX"}, {"", VK_RETURN, ".SPX"},
               {"rut", VK_SPACE, ".RUT"}, {"s.o-x!", VK_RETURN, ".SOX"}};
  int updates = 0;
  for (const auto& c : cases) {
    OpenEntry(w);
    EXPECT_TRUE(w.Entry()->GetStyle() & WS_VISIBLE) << c.typed;
    EXPECT_FALSE(w.Pressed());
    for (const char* p = c.typed; *p; ++p) w.Entry()->SendMessage(WM_CHAR, static_cast<WPARAM>(*p), 0);
    EXPECT_TRUE(Key(w, c.key)) << c.typed;
    EXPECT_EQ(w.Symbol(), c.symbol) << c.typed;
    EXPECT_EQ(config.Settings().UserIndex.Get(), c.symbol) << c.typed;
    EXPECT_FALSE(w.Entry()->GetStyle() & WS_VISIBLE) << c.typed;
    EXPECT_EQ(focusUpdates, ++updates);
  }
  // The refused characters never reached the box: "s.o-x!" became "SOX".
  EXPECT_EQ(master.Waiting(), (std::vector<std::string>{".SOX"}));
  // Other keys go on to the box.
  OpenEntry(w);
  EXPECT_FALSE(Key(w, 'A'));
}

TEST_F(QVDkidxWndTest, HoveringShowsTheSymbolWithoutItsDot) {
  QVDkidxWnd& w = Make();
  EXPECT_EQ(w.Texts().main, "0.00");
  EXPECT_EQ(w.Texts().change, "UNCH");
  POINT at{20, 8};
  w.ClientToScreen(&at);
  fake.MoveMouse(at);
  EXPECT_TRUE(w.Hovered());
  EXPECT_EQ(w.Texts().main, "SOX");
  w.SendMessage(WM_MOUSELEAVE);
  EXPECT_FALSE(w.Hovered());
  EXPECT_EQ(w.Texts().main, "0.00");
}

// ".DKIDX" shows the ticker alert evaluator's two values as a whole number and its change,
// follows its message 701, and lets it go for another symbol.
TEST_F(QVDkidxWndTest, DkidxFollowsTheTickerAlertEvaluator) {
  static std::once_flag attached;
  std::call_once(attached, [] { AppRuntime::AttachMainThread(); });
  // The session the field is made in: its services hold the ticker alert evaluator.
  nbtest::BareSession session;
  session.App().CreateServices();
  ASSERT_NE(session.App().GetTickerAlert(), nullptr);
  TickerAlert& evaluator = *session.App().GetTickerAlert();
  // The field lets go of the evaluator before the session goes.
  struct DropField {
    std::unique_ptr<QVWnd>& field;
    ~DropField() { field.reset(); }
  } drop{field};
  auto feed = [&](int32_t value, int32_t change) {
    NBPtr::buffer_ptr p = MakeMessage<TickerAlertMessages::MsgAlertDkidx>();
    auto* m = EditMessage<TickerAlertMessages::MsgAlertDkidx>(p);
    m->first = value;
    m->second = change;
    evaluator.HandleMessage(MessageOf(p));
  };
  feed(100, 5);  // before the field exists
  config.Settings().UserIndex.Set(".DKIDX", false);
  QVDkidxWnd& w = Make();
  master.Answer(".DKIDX", true);
  EXPECT_EQ(w.Texts().main, "100");
  EXPECT_EQ(w.Texts().change, "+5");
  feed(12345, -250);
  ASSERT_TRUE(nbtest::PumpUntil([&] { return w.Texts().main == "12,345"; }));
  EXPECT_EQ(w.Texts().change, "-250");
  EXPECT_EQ(w.Texts().tick, 0);

  // Another symbol whose permission has not come back yet keeps the last values shown;
  // the evaluator no longer reaches the field.
  w.SetSymbol(".SOX");
  feed(7, 1);
  nbtest::PumpPending();
  EXPECT_EQ(w.Texts().main, "12,345.00");
}

}  // namespace
