// The main frame's window proper: its size by UI style, labels, system menu, closing, the
// detached frames following its moves, snapping, command routing to its children, the
// column-moving mode and the window-type lookup.
#include <gtest/gtest.h>

#include <thread>

#include "tests/support/TestFrameEnvironment.h"
#include "Business/accounts/TradingMonitor.h"

#include "config/QVConfig.h"
#include "config/QVConfigHandlers.h"
#include "config/QVConfigLinking.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigStyle.h"
#include "config/QVConfigTest.h"
#include "config/QVConfigTrading.h"
#include "platform/gui/KeyState.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/DpiPoints.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/ClickText.h"
#include "ui/draw/DEODBitmap.h"
#include "ui/draw/DEText.h"
#include "ui/draw/GraphicsUnits.h"
#include "ui/draw/RoundRect.h"
#include "ui/frame/main/LayoutPalette.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/frame/base/PlaceholderWnd.h"
#include "ui/frame/main/QVDetachedFrame.h"
#include "ui/frame/main/QVFrameWnd.h"
#include "ui/frame/groups/OutsideSymbolLink.h"
#include "ui/frame/main/QVFrameWndImpl.h"
#include "ui/frame/base/QVScreen.h"
#include "ui/frame/main/QVTimeWnd.h"
#include "tests/support/QueuePump.h"
#include "tests/ui/frame/FrameTestMonitor.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeConfigHosts.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using nbui::frame::ColumnMoveWindow;
using nbui::frame::DetachedFrameArgs;
using nbui::frame::FrameHitRects;
using nbui::frame::IWindowManager;
using nbui::frame::Layout;
using nbui::frame::LayoutTestWnd2;
using nbui::frame::OutsideSymbolLink;
using nbui::frame::PlaceholderWnd;
using nbui::frame::QVDetachedFrame;
using nbui::frame::QVFrameWnd;
using nbui::frame::QVScreen;
using nbui::frame::QVWnd;
using nbui::frame::QVTimeWnd;
using nbui::frame::TimeWndEnvironment;

using nbaccounts::TradingFrame;
using nbaccounts::TradingMonitor;
using nbconfig::DetachedWindowState;
using nbconfig::QVConfig;
using plat::CMenu;
using plat::CRect;
using plat::CWnd;
using plat::MF_BYCOMMAND;
using plat::MF_BYPOSITION;
using plat::POINT;
using plat::RECT;
using nbui::draw::BitsView;
using nbui::draw::ClickText;
using nbui::draw::InterpolateColor;
using nbui::draw::RoundRect;
using nbconfig::QVConfigStyle;
using nbconfig::StyleSpec;
using nbui::draw::DEODBitmap;
namespace DpiPoints = nbrt::DpiPoints;
using nbrt::DpiRect;

namespace {

// Holds the config and environment a frame is built from. The frame is not made in the
// constructor: a test first changes settings or hooks, then calls Make(), because those choices
// have to be in place when the frame is created.
struct MainFrameWindowTest : testing::Test {
  plat::WindowLayerFakeBackend fake;
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  // A member, not a local of Make(), so that a test can set hooks such as confirmExit or snapRect
  // on it beforehand.
  QVFrameWnd::Environment env = nbtest::TestFrameEnvironment();
  std::unique_ptr<QVFrameWnd> frame;

  MainFrameWindowTest() {
    UseOneFullHdMonitor(fake);
    QVConfig::current = &config;
  }
  ~MainFrameWindowTest() override {
    // The frame goes first, while the config is still current and the fake backend still exists;
    // both are used by its windows.
    frame.reset();
    // Key states are process-wide. A Ctrl left down by one test would change how frames move in
    // the next.
    plat::KeyState::Clear();
    QVConfig::current = nullptr;
  }
  // Builds the frame from the environment as it stands now. The new frame is constructed before
  // the assignment destroys an old one, so tests that loop over cases reset the frame themselves
  // to avoid having two alive at once.
  QVFrameWnd& Make() {
    env.windows = env.windows.WithConfig(&config);
    frame = std::make_unique<QVFrameWnd>(env);
    EXPECT_TRUE(frame->CreateMainWindow());
    return *frame;
  }
  // Opens a detached frame holding a placeholder on the given page. It works through the fixture's
  // frame, so Make() has to run first. The type name is a parameter because some behaviour depends
  // on it, such as the frame that survives a change of page set.
  QVDetachedFrame* Open(int page, int x, const char* type = "Test-Base2") {
    auto l = std::make_shared<LayoutTestWnd2>();
    l->windowTypeName = type;
    l->creator = [](nbui::frame::WindowContext& context) { return static_cast<QVWnd*>(new PlaceholderWnd(context)); };
    l->rect = RECT{0, 0, 192, 172};
    DetachedFrameArgs args;
    args.x = x;
    args.y = 300;
    args.width = 200;
    args.height = 200;
    return frame->CreateDetachedFrame(l, page, args);
  }
  // Lists a menu's texts in order, with "-" for an item whose id is 0, which is how a separator
  // shows up here. Items are read by position, since separators share that id.
  static std::vector<std::string> MenuTexts(CMenu& menu) {
    std::vector<std::string> texts;
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
      std::string t;
      if (menu.GetMenuItemID(i) == 0)
        t = "-";
      else
        menu.GetMenuString(i, t, MF_BYPOSITION);
      texts.push_back(t);
    }
    return texts;
  }
};

// At style 0 the stored height decides, with 773 when none was stored; at the newer styles the
// height is 82 points and a stored 500 is ignored. The never-stored case has to stay first,
// because later passes have written the setting.
TEST_F(MainFrameWindowTest, TheHeightFollowsTheUiStyleAndTheWindowCarriesTheLayoutFramesLabels) {
  struct Case {
    int style;
    int storedHeight;  // 0: never set
    int expected;
  } cases[] = {{0, 0, 773}, {0, 500, 500}, {1, 500, DpiPoints::ToPixels(82)}, {2, 0, DpiPoints::ToPixels(82)}};
  for (const Case& c : cases) {
    config.Settings().NewIndexBarStyle.Set(c.style);
    // A zero in the table means Set is not called at all, which is different from storing a height
    // of zero.
    if (c.storedHeight) config.Settings().FrameHeight.Set(static_cast<uint32_t>(c.storedHeight));
    Make();
    CRect r;
    frame->GetWindowRect(&r);
    EXPECT_EQ(r.Height(), c.expected) << c.style;
    EXPECT_EQ(r.Width(), frame->CurrentLayoutFrame()->frameWidth);
    // The window, its layout and the default rectangle all take the 1024-point width.
    EXPECT_EQ(r.Width(), DpiPoints::ToPixels(1024));
    const RECT def = frame->GetDefaultMainRect();
    EXPECT_EQ(def.right - def.left, r.Width());
    EXPECT_TRUE(frame->IsWindowVisible());
    EXPECT_EQ(frame->GetWindowTextString(), "Nimbrel Trader");
    // The lookup from a plain window leads back to the slot that names this frame.
    EXPECT_EQ(QVWnd::FindByCWnd(frame.get())->window, frame.get());
    // The labels exist; the night-session and laptop labels start hidden.
    ASSERT_TRUE(frame->UserNameLabel() && frame->NightSessionLabel() && frame->LaptopModeLabel() && frame->MessageLine());
    EXPECT_EQ(frame->NightSessionLabel()->text, "Night Session");
    EXPECT_EQ(frame->NightSessionLabel()->visible, 0);
    EXPECT_EQ(frame->LaptopModeLabel()->text, "Laptop Mode");
    EXPECT_EQ(frame->LaptopModeLabel()->visible, 0);
    frame.reset();
    // Puts the stored height back to the style 0 default, so the 500 of one case does not reach
    // the next. The last case therefore runs with 773 stored and still expects 82 points.
    config.Settings().FrameHeight.Set(773u);
  }
}

// The clock and the strip's fields show the frame's background picture behind their text:
// what the frame installs paints, into a child's canvas, the part of the picture under it.
TEST_F(MainFrameWindowTest, AChildsCanvasGetsThePartOfTheBackgroundPictureUnderIt) {
  Make();
  // The hook sits in a process-wide environment and was put there by the frame; this is a
  // reference to it, not a copy.
  const auto& paint = TimeWndEnvironment::Instance().paintFrameBackground;
  ASSERT_TRUE(paint);
  const auto& picture = frame->Caption().picture;
  ASSERT_NE(picture, nullptr);
  CRect fr;
  frame->GetWindowRect(&fr);
  // The hook takes the child's place in screen coordinates, so the frame's own corner is added.
  // Pixel (0, 0) of the child then matches pixel (700, 30) of the picture.
  const POINT child{fr.left + 700, fr.top + 30};  // a field's place in the strip
  nbui::draw::Canvas canvas(RECT{0, 0, 40, 20});
  // A known colour goes down first, so a hook that painted nothing would leave it there for the
  // comparison to find.
  canvas.GetView().FillRect(RECT{0, 0, 40, 20}, 0xFF123456);
  paint(canvas, child);
  const BitsView band = picture->GetView();
  // The points are the first pixel, the last one of a 40 by 20 canvas and one between. For the
  // last, (39, 19) reads the picture at (739, 49).
  for (const POINT p : {POINT{0, 0}, POINT{39, 19}, POINT{13, 7}})
    EXPECT_EQ(canvas.GetView().At(p.x, p.y), band.At(700 + p.x, 30 + p.y)) << p.x << "," << p.y;
  // A partial paint of the child (its canvas covers only part of its client) lines up too.
  nbui::draw::Canvas part(RECT{10, 5, 20, 15});
  // The canvas starts at (10, 5), yet its pixels keep the child's coordinates: (10, 5) still reads
  // the picture at (710, 35), not at (700, 30).
  paint(part, child);
  EXPECT_EQ(part.GetView().At(10, 5), band.At(710, 35));
  EXPECT_EQ(part.GetView().At(19, 14), band.At(719, 44));
  frame.reset();
  // Cleared after the frame has gone, since the environment outlives it and the hook would
  // otherwise stay for later tests.
  TimeWndEnvironment::Instance().paintFrameBackground = nullptr;
}

TEST_F(MainFrameWindowTest, ForcedModifierLabelsShowTheirBits) {
  // 5 is 1 + 4: bit 1 lights SHIFT, bit 4 lights ALT, and bit 2, which is CTRL, is not set.
  config.Trading().ForcedModifiers.Set(5u);  // SHIFT and ALT
  Make();
  const auto& labels = frame->ForcedModifierLabels();
  ASSERT_EQ(labels.size(), 3u);
  const char* texts[] = {"SHIFT", "CTRL", "ALT"};
  const bool lit[] = {true, false, true};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(labels[i]->Label(), texts[i]);
    // Lit and shown are separate states: enabled follows the bit, while visible stays 1 for all
    // three.
    EXPECT_EQ(labels[i]->enabled, lit[i]) << texts[i];
    EXPECT_EQ(labels[i]->visible, 1) << texts[i] << ": an unlit label is still shown";
  }
}

// The SHIFT, CTRL and ALT labels and the night-session label take the look of the selected
// style: its text face and two of its colours (text and frame). With no forced modifier the
// three labels stand unlit, not hidden; a forced one is lit in the text colour.
TEST_F(MainFrameWindowTest, TheModifierAndNightLabelsTakeTheSelectedStylesLook) {
  config.Style()->AddBuiltInStyles();
  // Starts from a copy of a built-in style, so every value not set below is a valid one, and is
  // stored under its own name.
  StyleSpec mine = QVConfigStyle::BuiltInStyle("White");
  mine.chart.text = 0x203040;
  mine.chart.background = 0xF0E0D0;
  mine.chart.textFace = "Verdana";
  config.Style()->StoreStyle("Mine", mine);
  // Selected by name before Make(), because the labels take face and colours when the frame is
  // built.
  config.Settings().IndexWindowStyle.Set("Mine");
  config.Trading().ForcedModifiers.Set(0u);
  Make();
  const COLORREF text = 0x203040, frameColour = 0xF0E0D0;
  // The expected colours are worked out from the style's two colours alone: the fill by two mixes,
  // the second with black, and the border by one. Both get alpha 165 in the checks below.
  const COLORREF fill = InterpolateColor(0.5, 0x000000, InterpolateColor(0.24, text, frameColour));
  const COLORREF border = InterpolateColor(0.9, text, frameColour);
  const auto& labels = frame->ForcedModifierLabels();
  ASSERT_EQ(labels.size(), 3u);
  const struct {
    const char* text;
    double x;
  } expected[] = {{"SHIFT", 806}, {"CTRL", 835}, {"ALT", 865}};
  for (int i = 0; i < 3; ++i) {
    ClickText& l = *labels[i];
    EXPECT_EQ(l.Label(), expected[i].text);
    // Places are in points and converted to pixels. Each label is 22 points wide, so SHIFT runs
    // from 806 to 828 and CTRL starts at 835.
    EXPECT_EQ(CRect(l.Rect()), CRect(DpiRect::ToPixels(expected[i].x, 6, expected[i].x + 22, 16))) << expected[i].text;
    EXPECT_EQ(l.visible, 1) << expected[i].text;
    EXPECT_FALSE(l.enabled) << expected[i].text;
    EXPECT_NE(l.colour, text) << expected[i].text << ": unlit";
    ASSERT_TRUE(l.font);
    EXPECT_EQ(l.font->face, "Verdana");
    EXPECT_EQ(l.font->height, DpiPoints::ToPixels(8));
    EXPECT_EQ(l.flags, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // One rounded face for the three.
    auto* face = dynamic_cast<const RoundRect*>(l.normalPicture.get());
    // The cast fails for any other kind of picture, and the members read below exist only on a
    // rounded face.
    ASSERT_NE(face, nullptr) << expected[i].text;
    // Compares the pointers: the labels share one picture object, not three equal ones.
    EXPECT_EQ(l.normalPicture, labels[0]->normalPicture);
    EXPECT_EQ(face->fillColour, nbui::draw::ToPremultipliedARGB(fill, 165));
    EXPECT_EQ(face->borderColour, nbui::draw::ToPremultipliedARGB(border, 165));
    EXPECT_DOUBLE_EQ(face->radius, DpiPoints::ToPixelsExact(2));
    EXPECT_DOUBLE_EQ(face->borderWidth, DpiPoints::ToPixelsExact(0.875));
  }
  config.Trading().ForcedModifiers.Set(2u);
  // The call updates the existing labels in place, so the reference taken before it is still good.
  // Bit 2 lights CTRL and leaves SHIFT unlit.
  frame->UpdateModifierIndicator();
  EXPECT_TRUE(labels[1]->enabled);
  EXPECT_EQ(labels[1]->colour, text);
  EXPECT_FALSE(labels[0]->enabled);
  const auto& night = frame->NightSessionLabel();
  ASSERT_TRUE(night && night->font);
  EXPECT_EQ(night->font->face, "Verdana");
  // The night label mixes a colour of the frame with a half-and-half mix of the style's two
  // colours, so it differs from a lit modifier label.
  EXPECT_EQ(night->colour,
            InterpolateColor(0.7, frame->GetColor(0x1000018), InterpolateColor(0.5, text, frameColour)));
}

// "Laptop Mode" stands 15 points right of the frame layout's first text rectangle, at its
// top, in the layout's first font, whatever the UI style; a layout with other first values
// moves it and changes its font.
TEST_F(MainFrameWindowTest, TheLaptopLabelTakesTheFrameLayoutsFirstTextRectangleAndFont) {
  // Its three fonts differ in face and size, so a label that took the second or third font would
  // fail the check.
  auto other = std::make_shared<nbui::frame::LayoutFrame>(&config);
  other->text1 = RECT{300, 9, 390, 22};
  other->font1Face = "Verdana";
  other->font1Size = 17;
  other->font2Face = "Courier New";
  other->font2Size = 14;
  other->font3Face = "Tahoma";
  other->font3Size = 20;
  struct Case {
    int style;
    std::shared_ptr<nbui::frame::LayoutFrame> layout;  // null: the frame's own build
    POINT at;
    const char* face;
    int height;
  } cases[] = {{0, nullptr, {280 + DpiPoints::ToPixels(15), 4}, "Arial", DpiPoints::ToPixels(12)},
               {1, nullptr, {280 + DpiPoints::ToPixels(15), 4}, "Arial", DpiPoints::ToPixels(12)},
               {1, other, {300 + DpiPoints::ToPixels(15), 9}, "Verdana", 17}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "style " << c.style << (c.layout ? ", other layout" : ""));
    config.Settings().NewIndexBarStyle.Set(c.style);
    if (c.layout) {
      // Created straight from the given layout instead of through Make(), which would let the
      // frame build its own. The environment already carries the config from the Make() calls of
      // the two earlier cases.
      frame = std::make_unique<QVFrameWnd>(env);
      ASSERT_TRUE(frame->Create(c.layout));
    } else {
      Make();
    }
    const auto& laptop = frame->LaptopModeLabel();
    ASSERT_TRUE(laptop && laptop->font);
    EXPECT_EQ(laptop->text, "Laptop Mode");
    // Only the 15 is in points. The 280 and 300 are the left edges of the layout's text rectangle
    // and are used as they are.
    EXPECT_EQ(laptop->x, c.at.x);
    EXPECT_EQ(laptop->y, c.at.y);
    EXPECT_EQ(laptop->font->face, c.face);
    EXPECT_EQ(laptop->font->height, c.height);
    EXPECT_EQ(laptop->colour, frame->UserNameLabel()->colour);  // the user name's
    EXPECT_EQ(laptop->visible, 0);
    frame.reset();
  }
}

// Without the palette right its item is missing and the separators stay as they were, with no two
// in a row.
TEST_F(MainFrameWindowTest, TheSystemMenuHasTheFramesItemsAndNoSizeOrMaximize) {
  struct Case {
    bool palette;
    std::vector<std::string> texts;
  } cases[] = {
      {true, {"Restore", "Move", "Minimize", "-", "Config", "Palette", "-", "Upload All Usage Files", "-", "Close"}},
      {false, {"Restore", "Move", "Minimize", "-", "Config", "-", "Upload All Usage Files", "-", "Close"}},
  };
  for (const Case& c : cases) {
    config.Rights().UserRightsPalette.Set(c.palette);
    Make();
    CMenu& menu = frame->SystemMenu();
    EXPECT_EQ(MenuTexts(menu), c.texts) << c.palette;
    // GetMenuState answers -1 for an item that is not in the menu, so these two lines prove the
    // absence by command id and not by text.
    EXPECT_EQ(menu.GetMenuState(SC_SIZE, MF_BYCOMMAND), static_cast<UINT>(-1));
    EXPECT_EQ(menu.GetMenuState(SC_MAXIMIZE, MF_BYCOMMAND), static_cast<UINT>(-1));
    EXPECT_NE(menu.GetMenuState(IWindowManager::kCmdUploadUsage, MF_BYCOMMAND), static_cast<UINT>(-1));
    frame.reset();
  }
}

TEST_F(MainFrameWindowTest, ClosingAsksForTheExitAndKeepsTheWindow) {
  int asked = 0;
  bool answer = false;
  // Set before Make(), which hands the environment to the frame. The answer is captured by
  // reference, so changing the variable later changes the reply of the hook already installed.
  env.confirmExit = [&](uint16_t& flags) {
    ++asked;
    // The flags are written even when the exit is declined; the frame's exit flags are checked
    // only after an accepted one.
    flags = 4;
    return answer;
  };
  Make();
  // Declined: nothing changes.
  frame->SendMessage(WM_CLOSE);
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(frame->Observer().terminating);
  EXPECT_TRUE(frame->GetSafeHwnd());
  // The system menu's close goes the same way; accepted, the exit starts with the dialog's flags.
  answer = true;
  frame->SendMessage(WM_SYSCOMMAND, SC_CLOSE);
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(frame->Observer().terminating);
  EXPECT_EQ(frame->exitFlags, 4);
  // Accepting marks the application as terminating but does not destroy the window within the
  // message, so the handle is still valid here.
  EXPECT_TRUE(frame->GetSafeHwnd());
}

TEST_F(MainFrameWindowTest, MinimizeShowsMinimizedAndASizeWithAMousePositionDoesNothing) {
  Make();
  CRect before;
  frame->GetWindowRect(&before);
  // The frame has no sizing border menu item, but the command can still arrive; with a mouse
  // position in it, the rectangle stays exactly as it was.
  frame->SendMessage(WM_SYSCOMMAND, SC_SIZE, MAKELPARAM(100, 100));
  CRect after;
  frame->GetWindowRect(&after);
  EXPECT_EQ(after, before);
  frame->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE);
  EXPECT_TRUE(frame->IsIconic());
}

TEST_F(MainFrameWindowTest, DetachedFramesFollowTheFramesMovesUnlessCtrlIsHeld) {
  Make();
  QVDetachedFrame* d = Open(0, 100);
  ASSERT_TRUE(d);
  CRect start;
  d->GetWindowRect(&start);
  struct Case {
    // Each step moves the frames by the distance from the main frame's last position, and a move
    // with Ctrl updates that position too. To (40, 30) they go 40 right; to (80, 30) with Ctrl
    // they stay; to (70, 30) the distance is 70 - 80 = -10, so they end 30 right of the start.
    // Measured from the last move without Ctrl it would have been 70.
    bool ctrl;
    POINT to;
    POINT framesAt;
  } cases[] = {{false, {40, 30}, {start.left + 40, start.top + 30}},
               {true, {80, 30}, {start.left + 40, start.top + 30}},
               {false, {70, 30}, {start.left + 30, start.top + 30}}};
  for (const Case& c : cases) {
    plat::KeyState::SetDown(VK_CONTROL, c.ctrl);
    // SWP_NOSIZE makes the two zeros for the size meaningless; only the position changes.
    frame->SetWindowPos(HWND_TOP, c.to.x, c.to.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // Checked in the Ctrl step as well, since the next step's distance is measured from this
    // position.
    EXPECT_EQ(frame->MainPosition().x, c.to.x);
    EXPECT_EQ(frame->MainPosition().y, c.to.y);
    CRect r;
    d->GetWindowRect(&r);
    EXPECT_EQ(r.left, c.framesAt.x) << c.ctrl << " " << c.to.x;
    EXPECT_EQ(r.top, c.framesAt.y) << c.ctrl << " " << c.to.x;
    EXPECT_EQ(r.Width(), start.Width());
  }
}

TEST_F(MainFrameWindowTest, TheFramesOwnMovesAreSnappedAndKeptOnAMonitor) {
  std::vector<bool> ctrlSeen;
  // The hook records the Ctrl state it is given and shifts both edges by 7, so the width is kept
  // and a snapped position can be told from the requested one.
  env.snapRect = [&](CWnd*, const RECT& r, bool ctrl) {
    ctrlSeen.push_back(ctrl);
    return RECT{r.left - 7, r.top, r.right - 7, r.bottom};  // a snap 7 pixels to the left
  };
  Make();
  // Creating the frame may already have asked for a snap; only the calls made from here on count.
  ctrlSeen.clear();
  plat::KeyState::SetDown(VK_CONTROL, true);
  frame->SetWindowPos(HWND_TOP, 207, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  CRect r;
  frame->GetWindowRect(&r);
  // Asked for 207, snapped to 200. The stored main position has to hold the snapped value, not the
  // requested one.
  EXPECT_EQ(r.left, 200);
  EXPECT_EQ(frame->MainPosition().x, 200);
  // Comparing the whole list also proves that one move asks for exactly one snap.
  EXPECT_EQ(ctrlSeen, std::vector<bool>{true});
  // Far off every monitor: put back onto one.
  frame->SetWindowPos(HWND_TOP, 5000, 5000, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  frame->GetWindowRect(&r);
  // The bounds are those of the fixture's single monitor; the test leaves open where on it the
  // frame lands.
  EXPECT_LT(r.left, 1920);
  EXPECT_LT(r.top, 1080);
}

// A child that records the commands offered to it.
class CommandChild : public CWnd {
 public:
  std::vector<UINT> offered;
  BOOL OnCmdMsg(UINT message, UINT id, UINT code, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    // Other messages pass through the same function, so only commands are recorded. The base class
    // still decides the result, which keeps the child's normal routing.
    if (message == WM_COMMAND) offered.push_back(id);
    return CWnd::OnCmdMsg(message, id, code, wParam, lParam, result);
  }
};

TEST_F(MainFrameWindowTest, CommandsTheFrameDoesNotHandleAreOfferedToItsVisibleChildren) {
  Make();
  CommandChild shown, hidden;
  ASSERT_TRUE(shown.Create(nullptr, "shown", WS_CHILD | WS_VISIBLE, RECT{0, 0, 10, 10}, frame.get(), 1));
  // Created without WS_VISIBLE: that is the only difference in style from the first child, and it
  // is enough to keep commands away from it.
  ASSERT_TRUE(hidden.Create(nullptr, "hidden", WS_CHILD, RECT{0, 0, 10, 10}, frame.get(), 2));
  LRESULT result = 0;
  EXPECT_TRUE(frame->OnCmdMsg(WM_COMMAND, 40123, 0, 40123, 0, &result));
  EXPECT_EQ(shown.offered, std::vector<UINT>{40123});
  EXPECT_TRUE(hidden.offered.empty());
  // A command the frame itself handles is not offered on.
  frame->SendMessage(WM_COMMAND, QVFrameWnd::kCmdMoveColumns);
  // Still the one command from before, so the frame's own command did not reach the child.
  EXPECT_EQ(shown.offered.size(), 1u);
  // The children are local objects, so their windows are destroyed before they leave scope, while
  // the parent frame still exists.
  shown.DestroyWindow();
  hidden.DestroyWindow();
}

TEST_F(MainFrameWindowTest, TheApplicationsOwnCommandsGoToItsHandler) {
  std::vector<UINT> handled;
  // The return value says whether the application took the command: true for the two ids below,
  // false for anything else.
  env.applicationCommand = [&](UINT id) {
    handled.push_back(id);
    return id == 30448 || id == 30430;
  };
  Make();
  frame->SendMessage(WM_COMMAND, 30448, 0);
  frame->SendMessage(WM_COMMAND, 30430, 0);
  frame->SendMessage(WM_COMMAND, QVFrameWnd::kCmdMoveColumns, 0);
  // The move-columns command is missing from the list: the frame handles its own commands without
  // asking the application's handler first.
  EXPECT_EQ(handled, (std::vector<UINT>{30448, 30430}));
}

// Keeps every call in order, so that a window told twice for one switch shows up as an extra
// entry.
struct ColumnsRecorder : ColumnMoveWindow {
  std::vector<bool> calls;
  void SetColumnMoving(bool on) override { calls.push_back(on); }
};

TEST_F(MainFrameWindowTest, TheColumnMovingModeTogglesEveryRegisteredWindowOnce) {
  Make();
  ColumnsRecorder a, b;
  frame->AddColumnMoveWindow(&a);
  // Had the second registration counted, the window would have been told twice per switch and its
  // list would hold four entries.
  frame->AddColumnMoveWindow(&a);  // once only
  frame->AddColumnMoveWindow(&b);
  // Setting the mode it already has must not notify anyone, which the empty list confirms before
  // the first real switch.
  frame->SetColumnMoveMode(false);  // already off: nothing
  EXPECT_TRUE(a.calls.empty());
  // The same command switches the mode on and then off, so each window sees true, then false, and
  // the mode ends off.
  frame->SendMessage(WM_COMMAND, QVFrameWnd::kCmdMoveColumns);
  frame->SendMessage(WM_COMMAND, QVFrameWnd::kCmdMoveColumns);
  EXPECT_EQ(a.calls, (std::vector<bool>{true, false}));
  EXPECT_EQ(b.calls, (std::vector<bool>{true, false}));
  EXPECT_FALSE(frame->ColumnMoveMode());
}

TEST_F(MainFrameWindowTest, WindowTypesAreFoundAmongTheDetachedFrames) {
  Make();
  EXPECT_FALSE(frame->HasWindowOfType("Test-Base2"));
  ASSERT_TRUE(Open(0, 100));
  EXPECT_TRUE(frame->HasWindowOfType("Test-Base2"));
  // The type name is compared with its case: a small "b" in place of the capital is another type.
  EXPECT_FALSE(frame->HasWindowOfType("Test-base2"));
  EXPECT_FALSE(frame->HasWindowOfType("Quotes"));
}

TEST_F(MainFrameWindowTest, TheMessageHistoryTooltipNeedsANewerStyleAndAStoredMessage) {
  struct Case {
    int style;
    bool message;
    int tools;
  } cases[] = {{1, true, 1}, {1, false, 0}, {0, true, 0}};
  for (const Case& c : cases) {
    config.Settings().NewIndexBarStyle.Set(c.style);
    // The list is emptied for each case, otherwise the message of the first would make the second
    // one pass the tooltip's condition.
    config.Settings().PreviousAdminMessages.value.clear();
    if (c.message) config.Settings().PreviousAdminMessages.value.push_back("Halt at 10:00");
    Make();
    EXPECT_EQ(frame->Tooltips().GetToolCount(), c.tools) << c.style << c.message;
    frame.reset();
  }
}

TEST_F(MainFrameWindowTest, PageThreeCommandGoesBackToThePreviousPage) {
  Make();
  Open(0, 100);
  Open(3, 400);
  // Page 0 is put in view first so that the command has a page to go back to.
  frame->ShowPage(0);
  frame->SendMessage(WM_COMMAND, QVFrameWnd::kCmdPageThreeOrBack);
  EXPECT_EQ(frame->CurrentPage(), 3);
  // The same command again: with page 3 already in view it returns to the page shown before it,
  // here 0.
  frame->SendMessage(WM_COMMAND, QVFrameWnd::kCmdPageThreeOrBack);
  EXPECT_EQ(frame->CurrentPage(), 0);
}

TEST_F(MainFrameWindowTest, ASetSwitchKeepsTheTraceFrameAndShowsTheLaptopLabel) {
  Make();
  // Restored frames host placeholders, which close at once (a test window stops on its thread).
  frame->layoutForType = [](const std::string& type) -> std::shared_ptr<Layout> {
    auto l = std::make_shared<LayoutTestWnd2>();
    l->windowTypeName = type;
    l->creator = [](nbui::frame::WindowContext& context) { return static_cast<QVWnd*>(new PlaceholderWnd(context)); };
    l->rect = RECT{0, 0, 192, 172};
    return l;
  };
  QVDetachedFrame* trace = Open(0, 100, "Trace");
  QVDetachedFrame* other = Open(0, 400);
  ASSERT_TRUE(trace && other);
  frame->ShowPage(0);
  EXPECT_EQ(frame->LaptopModeLabel()->visible, 0);
  // The argument counts within the laptop pages: 0 is the first of them and becomes page 10 as the
  // current page.
  frame->ShowLaptopPage(0);
  EXPECT_EQ(frame->CurrentPage(), 10);
  EXPECT_EQ(frame->LaptopModeLabel()->visible, 1);
  // The whole set is compared: the trace frame stays because of its window type, and the other
  // frame of the same page is closed.
  EXPECT_EQ(frame->Frames(), std::set<QVDetachedFrame*>{trace});
  frame->ShowPage(2);
  EXPECT_EQ(frame->LaptopModeLabel()->visible, 0);
  // Looks for this one frame and not at the whole set, since going back to a normal page also
  // restores saved frames.
  EXPECT_EQ(frame->Frames().count(trace), 1u);
  // At the end every frame goes, the trace frame's too, and no window is left behind.
  frame->CloseAllDetachedFrames();
  EXPECT_TRUE(frame->Frames().empty());
  // The layout is made only to read its window kind. A count of 0 shows that closing the frames
  // also removed the windows they hosted.
  EXPECT_EQ(QVWnd::CountWindowsOfKind(std::make_shared<LayoutTestWnd2>()->windowKind), 0);
}

// A reload of the frame's appearance (the design page's rebuild) reaches every open frame:
// its settings-bearing window applies its settings again.
int g_applies = 0;
// Counts in a global because the layout's creator makes the window and the test holds no pointer
// to it. The base class still runs, so the window behaves like any placeholder.
struct ApplyCountingWnd : PlaceholderWnd {
  using PlaceholderWnd::PlaceholderWnd;
  void OnEmbedApply() override {
    ++g_applies;
    PlaceholderWnd::OnEmbedApply();
  }
};

TEST_F(MainFrameWindowTest, AReloadedAppearanceReachesTheWindowsOfTheOpenFrames) {
  Make();
  auto l = std::make_shared<LayoutTestWnd2>();
  l->windowTypeName = "Test-Base2";
  l->creator = [](nbui::frame::WindowContext& context) { return static_cast<QVWnd*>(new ApplyCountingWnd(context)); };
  l->rect = RECT{0, 0, 192, 172};
  DetachedFrameArgs args;
  args.x = 100;
  args.y = 300;
  args.width = 200;
  args.height = 200;
  ASSERT_NE(frame->CreateDetachedFrame(l, 0, args), nullptr);
  fake.Pump();  // the window's creation step
  // Time is moved on before the count is read, so that an apply belonging to the window's creation
  // is not credited to the rebuild.
  fake.Advance(50);
  const int before = g_applies;
  frame->RebuildFrame();
  // The count is checked only after the fake time has moved on, which gives anything the rebuild
  // scheduled the chance to run.
  fake.Advance(25);
  // The exact number of applies is left open; at least one new one has to come from the rebuild.
  EXPECT_GT(g_applies, before);
}

TEST_F(MainFrameWindowTest, WrappedCoordinatesAreUnwrappedOnlyForARectangleOnNoMonitor) {
  // A second monitor far to the right, where a rectangle at 8100 points lies.
  plat::MonitorRecord a, b;
  a.monitor = a.work = RECT{0, 0, 1920, 1080};
  a.primary = true;
  b.monitor = b.work = RECT{7900, 0, 9820, 1080};
  fake.SetMonitors({a, b});
  // The fixture set up a single monitor before, so the screen has to read its list again to know
  // the second one.
  QVScreen::Instance()->Impl().EnumerateMonitors();
  Make();
  frame->layoutForType = [](const std::string& type) {
    auto l = std::make_shared<LayoutTestWnd2>();
    l->windowTypeName = type;
    l->creator = [](nbui::frame::WindowContext& context) { return static_cast<QVWnd*>(new PlaceholderWnd(context)); };
    l->rect = RECT{0, 0, 192, 172};
    return std::shared_ptr<Layout>(l);
  };
  struct Case {
    double storedLeft;
    int left;
  } cases[] = {{-15000, 1000}, {8100, 8100}, {300, 300}};
  // -15000 lies on no monitor and comes back as 1000, which is 16000 more. 8100 lies on the second
  // monitor, from 7900 to 9820, and 300 on the first, so both are kept as stored. Without the
  // second monitor the 8100 case would not test that a large coordinate can be genuine.
  for (const Case& c : cases) {
    DetachedWindowState state;
    state.left = c.storedLeft;
    state.top = 200;
    state.right = c.storedLeft + 200;
    state.bottom = 400;
    state.window.identity = "Test-Base2";
    QVDetachedFrame* f = frame->RestoreDetachedFrame(state, 0);
    ASSERT_TRUE(f) << c.storedLeft;
    CRect r;
    f->GetWindowRect(&r);
    EXPECT_EQ(r.left, c.left) << c.storedLeft;
    // Left and right edge move by the same amount, so the stored width of 200 survives the
    // unwrapping.
    EXPECT_EQ(r.Width(), 200) << c.storedLeft;
  }
}

TEST_F(MainFrameWindowTest, ATimedMessageGivesWayToTheStandingOneAtItsDeadline) {
  int64_t now = 1'000'000'000;
  Make();
  // The frame's clock is replaced by a variable, so time moves only where the test moves it. It is
  // set before the first timed message, as the deadline is computed from it.
  frame->steadyNow = [&] { return now; };
  frame->SetStandingMessage("Connected");
  EXPECT_EQ(frame->MessageLine()->text, "Connected");
  frame->ShowTimedMessage("Order rejected", 5);
  // Stamped and fitted like any message, and kept in the history.
  const std::string timed = frame->MessageLine()->text;
  EXPECT_NE(timed.find("Order rejected"), std::string::npos);
  const auto& history = QVConfig::current->Settings().PreviousAdminMessages.value;
  // An assertion, because back() on an empty list is undefined.
  ASSERT_FALSE(history.empty());
  EXPECT_NE(history.back().find("Order rejected"), std::string::npos);
  struct Step {
    int64_t advanceMs;
    bool showsTimed;
    bool timed;
  } steps[] = {{1000, true, true},     // early: armed again
               {4000, false, false},   // at the deadline
               {1000, false, false}};  // a late tick is ignored
  for (const Step& s : steps) {
    // A millisecond is 10,000 ticks. The message for 5 seconds is due at 1,050,000,000. The steps
    // reach 1,010,000,000, which is early; 1,050,000,000, exactly the deadline, which already
    // counts as over; and 1,060,000,000, after the end.
    now += s.advanceMs * 10'000;
    // The timer message is sent by hand, so a tick can come early or late, as a real one may.
    frame->SendMessage(WM_TIMER, QVFrameWnd::kTimerMessage);
    EXPECT_EQ(frame->MessageLine()->text, s.showsTimed ? timed : std::string("Connected")) << s.advanceMs;
    // A deadline of 0 stands for no timed message.
    EXPECT_EQ(frame->TimedMessageDeadline() != 0, s.timed) << s.advanceMs;
  }
}

// The history's arrow sits in its own small area at the line's right end: a message that
// moves the history tooltip over the whole line does not draw the arrow across the text.
TEST_F(MainFrameWindowTest, TheHistoryArrowStaysAtTheLinesEndUnderAMessage) {
  config.Settings().NewIndexBarStyle.Set(1);
  Make();
  frame->ShowMessage("Executor not connected trader");
  const RECT line = frame->MessageLine()->Rect();
  // The arrow's area in points: 12 by 12, from 1008 to 1020 across.
  const RECT arrow = DpiRect::ToPixels(1008, 66, 1020, 78);
  // Ten pixels beyond the arrow and the line, so both fit wholly on the canvas.
  nbui::draw::Canvas canvas(RECT{0, 0, arrow.right + 10, line.bottom + 10});
  frame->PaintContent(canvas);
  const uint32_t arrowColour = GraphicsUnits::ToArgb(0x325032);
  int inArrow = 0, elsewhere = 0;
  // Each pixel of the line is compared with the arrow's colour, with the alpha bits forced on both
  // sides so that only the colour decides. A match inside the arrow's area goes to one count, a
  // match elsewhere to the other.
  for (int y = line.top; y < line.bottom; ++y)
    for (int x = line.left; x < arrow.right; ++x)
      if ((canvas.GetView().At(x, y) | 0xFF000000u) == (arrowColour | 0xFF000000u))
        ++(x >= arrow.left && y >= arrow.top && y < arrow.bottom ? inArrow : elsewhere);
  // Needed beside the zero below: if no arrow were drawn at all, the second check alone would
  // pass.
  EXPECT_GT(inArrow, 0);
  EXPECT_EQ(elsewhere, 0);
}

TEST_F(MainFrameWindowTest, TradingAnnouncementsReachTheMessageLineWhileTheFrameLives) {
  int64_t now = 1'000'000'000;
  Make();
  frame->steadyNow = [&] { return now; };
  // The announcements are looked up only after this call, which connects the frame to the trading
  // monitor.
  frame->InitializeNB();
  TradingFrame* announcements = TradingMonitor::Frame();
  ASSERT_NE(announcements, nullptr);
  // From an account's thread: the line follows on the user-interface thread, for 30 seconds.
  std::thread account([announcements] {
    announcements->ShowTimedMessage("Global Trading Level: Closing Orders Only", 30);
  });
  // Joined before the queue is pumped, so the announcement has certainly been made. The line
  // changes only when this thread runs the queued work.
  account.join();
  ASSERT_TRUE(nbtest::PumpUntil([&] {
    return frame->MessageLine()->text.find("Global Trading Level: Closing Orders Only") != std::string::npos;
  }));
  // The clock stands still during the test, so the deadline is exact: 30 seconds are 300,000,000
  // ticks, which gives 1,300,000,000.
  EXPECT_EQ(frame->TimedMessageDeadline(), now + 30 * 10'000'000LL);
  frame.reset();
  // The monitor lets go of the frame when it is destroyed; the pointer taken above must not be
  // used from here on.
  EXPECT_EQ(TradingMonitor::Frame(), nullptr);
}

TEST_F(MainFrameWindowTest, EveryPageShownTellsThePopupsFirst) {
  Make();
  std::vector<std::string> told;
  frame->orderPopupPage = [&](int page) { told.push_back("page " + std::to_string(page)); };
  frame->dismissMockTradePopup = [&] { told.push_back("dismiss"); };
  frame->ShowPage(2);
  frame->ShowPage(2);  // the same page again is still told
  // The order within each pair matters too: the order popup learns the page before the mock trade
  // popup is dismissed.
  EXPECT_EQ(told, (std::vector<std::string>{"page 2", "dismiss", "page 2", "dismiss"}));
}

TEST_F(MainFrameWindowTest, ATestModeChangeRebuildsTheMenuBar) {
  Make();
  int builds = 0;
  // Replaced after Make(), so the menu bar built during creation is not in the count.
  frame->buildMenuBar = [&] { ++builds; };
  // The notice is sent by hand with the address of the value concerned. The handlers match on that
  // address, so the value itself need not change.
  config.Handlers().Impl().OnValuesChanged({&config.Test().TestMode});
  EXPECT_EQ(builds, 1);
  config.Handlers().Impl().OnValuesChanged({&config.Settings().FrameHeight});
  EXPECT_EQ(builds, 1) << "other values leave the menu bar alone";
  frame.reset();
  // Had the watch remained, this notice would call into a frame that no longer exists.
  config.Handlers().Impl().OnValuesChanged({&config.Test().TestMode});  // the watch went with the frame
}

}  // namespace

// Runs each style through creation, a second Create with the same layout, and, for the classic
// style, a drawing pass. One of the two button collections is empty at each style.
TEST_F(MainFrameWindowTest, TheClassicCaptionDrawsItsFiveButtonsAndTheNewerStylesTheirThree) {
  for (int style : {0, 1}) {
    config.Settings().NewIndexBarStyle.Set(style);
    Make();
    // The classic faces (id 0) under the five pictures; the newer styles' settings, minimize
    // and close buttons are click elements, placed for the hit test.
    EXPECT_EQ(frame->captionButtonPictures.size(), style == 0 ? 6u : 0u) << style;
    EXPECT_EQ(frame->captionClickButtons.size(), style == 0 ? 0u : 3u) << style;
    if (style != 0) {
      const FrameHitRects hit = frame->CaptionHitRects();
      const int32_t w = frame->CurrentLayoutFrame()->frameWidth;
      // The three places hang together from the right: close ends 5.75 points before the frame's
      // edge, minimize ends 1.75 points before close, and settings ends 6 points before minimize.
      // Moving close therefore moves the other two.
      EXPECT_EQ(hit.close.right, w - DpiPoints::ToPixels(5.75));
      EXPECT_EQ(hit.close.bottom - hit.close.top, DpiPoints::ToPixels(12));
      EXPECT_EQ(hit.minimize.right, hit.close.left - DpiPoints::ToPixels(1.75));
      EXPECT_EQ(hit.settings.right, hit.minimize.left - DpiPoints::ToPixels(6));
      for (const auto& b : frame->captionClickButtons) EXPECT_TRUE(b->hotPicture) << "hover picture";
    }
    for (const auto& [id, element] : frame->captionButtonPictures)
      EXPECT_GT(element->Rect().right, element->Rect().left) << id;
    // Create runs a second time on a live frame. Equal counts afterwards show that the buttons are
    // neither lost nor added twice.
    frame->Create(frame->CurrentLayoutFrame());  // a new layout keeps them
    EXPECT_EQ(frame->captionButtonPictures.size(), style == 0 ? 6u : 0u) << style;
    if (style == 0) {
      // Each picture is drawn at its button's size with some of it inked.
      nbui::draw::Canvas canvas(RECT{0, 0, 1400, 40});
      // The elements are drawn before the close button's picture is looked at, so the checks below
      // see it as it is after a drawing pass.
      frame->ForEachElement(canvas);
      EXPECT_TRUE(frame->captionButtonPictures.count(SC_CLOSE));
      auto* close = dynamic_cast<DEODBitmap*>(frame->captionButtonPictures.at(SC_CLOSE).get());
      ASSERT_TRUE(close && close->picture);
      EXPECT_EQ(close->picture->GetWidth(), close->Rect().right - close->Rect().left);
    }
    frame.reset();
  }
}

TEST_F(MainFrameWindowTest, TheFrameObserverCarriesTheOutsideSymbolLinkAsItsSettingsSay) {
  // The settings are written straight into their values, which notifies nobody; the frame reads
  // them when Make() creates it.
  config.Rights().UserRightsGeneralLink.value = true;
  config.Linking()->General_Enable.value = true;
  config.Linking()->General_Group.value = 3;
  Make();
  OutsideSymbolLink* link = frame->Observer().OutsideLink();
  // The link object and its group member are separate: the member can come and go while the link
  // itself stays.
  ASSERT_NE(link, nullptr);
  ASSERT_NE(link->Member(), nullptr);
  EXPECT_EQ(link->Member()->GetGroup()->GetNumber(), 3);
  config.Linking()->General_Group.value = 5;
  // Writing the value alone changes nothing in the link. This notice makes it read the setting
  // again and move its member from group 3 to 5.
  config.Handlers().Impl().OnValuesChanged({&config.Linking()->General_Group});
  EXPECT_EQ(link->Member()->GetGroup()->GetNumber(), 5);
  config.Linking()->General_Enable.value = false;
  config.Handlers().Impl().OnValuesChanged({&config.Linking()->General_Enable});
  // Switching the setting off takes the member away, but the link pointer is still valid and is
  // used again below.
  EXPECT_EQ(link->Member(), nullptr);
  config.Linking()->General_Enable.value = true;
  config.Handlers().Impl().OnValuesChanged({&config.Linking()->General_Enable});
  // Only the presence of a new member is checked. Pointers to the old one must not be kept across
  // the switch.
  EXPECT_NE(link->Member(), nullptr);
}


TEST_F(MainFrameWindowTest, RefreshingTheColoursGivesTheClockTheNewStylesTextColour) {
  config.Settings().NewIndexBarStyle.Set(1);
  COLORREF text = 0x112233;
  // The colour is captured by reference, so assigning the variable later acts like a change of
  // style. Other colour ids get 0, so the clock can only match through its own id.
  QVWnd::SetClassicColors([&](uint32_t id) { return id == QVTimeWnd::kTextColorId ? text : COLORREF{0}; });
  Make();
  std::vector<std::shared_ptr<nbui::frame::WindowSlot>> clocks;
  QVWnd::ListWindowsOfKind(nbcommon::nb_adt::algebra_case<QVWnd, QVTimeWnd>::Tag(), clocks);
  // Exactly one clock is expected in the whole process, so a frame left over from elsewhere would
  // be noticed here.
  ASSERT_EQ(clocks.size(), 1u);
  auto* clock = dynamic_cast<QVTimeWnd*>(clocks[0]->window);
  ASSERT_NE(clock, nullptr);
  EXPECT_EQ(clock->CurrentLook().colour, 0x112233u);
  text = 0x445566;  // another style's colour
  // The hook already answers with the new colour; the refresh is what carries it into the clock's
  // look.
  frame->DoRefreshColor();
  EXPECT_EQ(clock->CurrentLook().colour, 0x445566u);
  // The frame goes before the colour hook is removed, and the hook before the local variable it
  // refers to leaves scope.
  frame.reset();
  QVWnd::SetClassicColors({});
}
