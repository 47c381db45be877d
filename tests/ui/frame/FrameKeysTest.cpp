// The main frame's keys on the fake backend's clock: Ctrl Ctrl, Alt Alt, the system keys, the
// menu commands and page-name prompts, the caption hit codes and buttons, the frame commands,
// the window palette's button flow.
#include <gtest/gtest.h>

#include <csignal>

#include "tests/support/TestFrameEnvironment.h"
#include "tests/support/TestGroups.h"
#include "Business/marketdata/GlobalQuoteData.h"
#include "config/KeyboardMapping.h"
#include "config/QVConfig.h"
#include "config/QVConfigLayout.h"
#include "config/QVConfigMMBoxes.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigTest.h"
#include "config/QVConfigTrading.h"
#include "platform/gui/KeyState.h"
#include "platform/gui/MessagePump.h"
#include "platform/gui/Shell.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "platform/gui/WndLayer.h"
#include "runtime/AppRuntime.h"
#include "tests/support/QueuePump.h"
#include "ui/draw/DEText.h"
#include "ui/frame/main/FrameCommands.h"
#include "ui/frame/main/FrameKeys.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/frame/main/PaletteFlow.h"
#include "ui/frame/base/PlaceholderWnd.h"
#include "ui/frame/main/QVDetachedFrame.h"
#include "ui/frame/main/QVFrameWnd.h"
#include "ui/frame/base/QVScreen.h"
#include "tests/ui/frame/FrameTestMonitor.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::FrameCloseoutMode;
using nbui::frame::FrameHitCode;
using nbui::frame::FrameHitRects;
using nbui::frame::FrameListRequest;
using nbui::frame::FrameMenuPopup;
using nbui::frame::Group;
using nbui::frame::GroupManager;
using nbui::frame::GroupMember;
using nbui::frame::InstallFrameThreadKeys;
using nbui::frame::IsHelpAddressAllowed;
using nbui::frame::IsPaletteClick;
using nbui::frame::Layout;
using nbui::frame::LayoutOrderEntry2;
using nbui::frame::LayoutTestWnd2;
using nbui::frame::PageNamePrompt;
using nbui::frame::PaletteClickOpenPoint;
using nbui::frame::PaletteFlow;
using nbui::frame::PlaceholderWnd;
using nbui::frame::QVFrameWnd;
using nbui::frame::QVWnd;
using nbui::frame::SetFrameCloseoutMode;
using nbui::frame::kCmdBringToForeground;
using nbui::frame::kCmdDisplayClosedQuotesToggle;
using nbui::frame::kCmdShowEcnsOnlyToggle;
using nbmarketdata::GlobalQuoteData;
using nbui::frame::kCmdDumpSubscriptions;
using nbui::frame::kCmdLoadPredefined;
using nbui::frame::kCmdRevertLayout;
using nbui::frame::kCmdShowSubscriptions;
using nbui::frame::kCmdTestCrash;
using nbui::frame::kCmdToggleTestMode;
using nbui::frame::kFrameHitCaption;
using nbui::frame::kFrameHitClient;
using nbui::frame::kFrameHitClose;
using nbui::frame::kFrameHitMinimize;
using nbui::frame::kFrameHitPalette;
using nbui::frame::kFrameHitSettings;
using nbui::frame::kFrameHitSystemMenu;
using nbui::frame::kFrameMenuManual;
using nbui::frame::kFrameMenuNewPage;
using nbui::frame::kFrameMenuOrderConfirm;
using nbui::frame::kFrameMenuOrderHelp;
using nbui::frame::kFrameMenuPage;
using nbui::frame::kFrameMenuUndoLast;
using nbui::frame::kOrderEntryHelpAddress;

using nbconfig::KeyboardMapping;
using nbconfig::QVConfig;
using plat::CRect;
using plat::CWnd;
using plat::MSG;
using plat::POINT;
using plat::RECT;
using plat::SIZE;
using plat::WndLayer;
using nbcommands::Command;
using nbrt::AppRuntime;
namespace {

// Gives each test a new fake window layer, configuration and, through Make, a frame. The fake is
// the first member and so is destroyed last, after the windows made on it. Tests act through the
// fake's keyboard, mouse and clock or by sending messages, and read the results from posted, exits
// and the frame.
struct FrameKeysTest : testing::Test {
  plat::WindowLayerFakeBackend fake;
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  QVFrameWnd::Environment env = nbtest::TestFrameEnvironment();
  std::unique_ptr<QVFrameWnd> frame;
  std::vector<std::string> posted;
  // Counts how often the frame asked to confirm an exit.
  int exits = 0;

  // The current configuration and the closeout mode belong to the process and not to the frame, so
  // both are set here; a value left by another test would change the results.
  FrameKeysTest() {
    UseOneFullHdMonitor(fake);
    QVConfig::current = &config;
    SetFrameCloseoutMode(nullptr, false);
    // Taps are remembered by their tick. With the clock still at zero, a first tap would look like
    // no tap and the second could not complete the pair.
    fake.Advance(10'000);  // tick 0 means disarmed
  }
  // The frame goes first, while the configuration and the window environment it uses are still in
  // place. The environment is then emptied because tests put lambdas in it that refer to their own
  // local variables.
  ~FrameKeysTest() override {
    frame.reset();
    plat::KeyState::Clear();
    QVWnd::Environment() = {};
    SetFrameCloseoutMode(nullptr, false);
    QVConfig::current = nullptr;
  }
  // The style is set before the frame is constructed, and the recording callbacks after its window
  // exists. A second call builds the new frame before the assignment destroys the old one, so a
  // loop that needs the old one gone first calls frame.reset().
  QVFrameWnd& Make(int style = 1) {
    config.Settings().NewIndexBarStyle.Set(style);
    // Answering false refuses the exit, so a test can press the close button, see the count rise
    // and go on using the frame.
    env.confirmExit = [this](uint16_t&) {
      ++exits;
      return false;
    };
    env.windows = env.windows.WithConfig(&config);
    frame = std::make_unique<QVFrameWnd>(env);
    EXPECT_TRUE(frame->CreateMainWindow());
    frame->keyServices.postText = [this](const std::string& t, int, uint32_t) { posted.push_back(t); };
    // Answers any type name with a small layout that creates a placeholder window. A test can thus
    // open a window by type and read the requested name back from its layout.
    frame->layoutForType = [](const std::string& type) {
      auto l = std::make_shared<LayoutOrderEntry2>();
      l->windowTypeName = type;
      l->oeFlag = 1;
      l->creator = [](nbui::frame::WindowContext& context) { return static_cast<QVWnd*>(new PlaceholderWnd(context)); };
      l->rect = RECT{0, 0, 200, 100};
      return std::static_pointer_cast<Layout>(l);
    };
    // The simulated keys are meant for the active window, so the frame is made active before a
    // test taps anything.
    WndLayer::Active() = frame->GetSafeHwnd();
    return *frame;
  }
  // Taps a key twice. The clock moves only between the first release and the second press, so
  // gapMs is also the time from press to press, exact to the millisecond.
  void Tap(UINT vk, UINT gapMs) {
    fake.KeyDown(vk);
    fake.KeyUp(vk);
    fake.Advance(gapMs);
    fake.KeyDown(vk);
    fake.KeyUp(vk);
  }
  // Hands the message straight to the frame's pre-translation, with no queue or dispatch between.
  // TRUE means the frame consumed it, FALSE that it would go on to normal handling.
  BOOL Pre(UINT message, WPARAM wParam, LPARAM lParam = 0) {
    MSG m{};
    m.hwnd = frame->GetSafeHwnd();
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    return frame->PreTranslateMessage(&m);
  }
};

// The gaps 249 and 250 mark the limit: a second tap counts while less than 250 ms have passed. The
// third case is well within the time but has the setting off, so nothing opens.
TEST_F(FrameKeysTest, CtrlCtrlOpensOrderEntryWithinTheIntervalOnlyWhenSwitchedOn) {
  struct Case {
    bool ctlCtl;
    UINT gap;
    size_t frames;
  } cases[] = {{true, 249, 1}, {true, 250, 0}, {false, 100, 0}};
  for (const Case& c : cases) {
    config.MMBoxes()->MMB_CtlCtl.Set(c.ctlCtl);
    Make();
    Tap(VK_CONTROL, c.gap);
    EXPECT_EQ(frame->Frames().size(), c.frames) << c.gap << " " << c.ctlCtl;
    if (c.frames) {
      // A second double tap brings the one window forward instead of opening another.
      fake.Advance(1000);
      // The pause before this keeps the new pair of taps apart from the first one. The frame count
      // must stay at 1.
      Tap(VK_CONTROL, 10);
      EXPECT_EQ(frame->Frames().size(), 1u);
      // The name was filled in from the type the frame asked for, so this checks which window the
      // double tap requests.
      EXPECT_EQ((*frame->Frames().begin())->Hosted()->GetLayout()->windowTypeName, "Order Entry 4");
    }
    frame.reset();
  }
}

// Here the keys go to a detached window and not to the main frame, so the frame can see them only
// through the thread-wide hook installed below.
TEST_F(FrameKeysTest, TheDoubleTapsWorkFromTheThreadsOtherWindows) {
  config.MMBoxes()->MMB_CtlCtl.Set(true);
  Make();
  InstallFrameThreadKeys(*frame);
  auto l = std::make_shared<LayoutTestWnd2>();
  l->windowTypeName = "Test-Base2";
  l->creator = [](nbui::frame::WindowContext& context) { return static_cast<QVWnd*>(new PlaceholderWnd(context)); };
  l->rect = RECT{0, 0, 192, 172};
  auto opened = frame->OpenDetachedWindow(l, POINT{400, 300});
  ASSERT_TRUE(opened.frame);
  // Moves the active window away from the main frame, where Make had put it.
  WndLayer::Active() = opened.frame->GetSafeHwnd();
  Tap(VK_CONTROL, 100);
  // Two frames: the test window opened above and the order entry window opened by the double tap.
  EXPECT_EQ(frame->Frames().size(), 2u);
  // The hook is process-wide and was given this frame, so it is removed before the frame is
  // destroyed.
  plat::SetAppPreTranslate(nullptr);
}

// Turning the mode on needs the setting; turning it off does not, as the third case shows. Having
// no open positions blocks it only together with UserRightsDisableCloseouts: cases four and five
// differ in that flag alone, and one is refused while the other switches on.
TEST_F(FrameKeysTest, AltAltTogglesCloseoutModeByTheSettingsAndPositions) {
  struct Case {
    bool altAlt;
    bool before;
    bool positions;
    bool disableRight;
    bool after;
    const char* text;  // null: nothing posted
  } cases[] = {
      {false, false, true, false, false, nullptr},
      {true, false, true, false, true, "CLOSEOUT MODE IS NOW ON"},
      {false, true, true, false, false, "CLOSEOUT MODE IS NOW OFF"},  // still turns it off
      {true, false, false, true, false, "CLOSEOUT MODE is not activated when there are no open positions."},
      {true, false, false, false, true, "CLOSEOUT MODE IS NOW ON"},
  };
  for (const Case& c : cases) {
    config.Trading().AltAltCloseout.Set(c.altAlt);
    config.Trading().UserRightsDisableCloseouts.Set(c.disableRight);
    Make();
    int redraws = 0;
    frame->keyServices.openPositions = [&] { return c.positions; };
    frame->keyServices.redrawQuoteWindows = [&] { ++redraws; };
    // Set after the frame is made and before the taps, so that each case starts from its own state
    // and not from the result of the case before.
    SetFrameCloseoutMode(nullptr, c.before);
    posted.clear();
    Tap(VK_MENU, 120);
    EXPECT_EQ(FrameCloseoutMode(nullptr), c.after) << c.altAlt << c.before << c.positions;
    if (c.text) {
      ASSERT_EQ(posted.size(), 1u);
      EXPECT_EQ(posted[0], c.text);
    } else {
      EXPECT_TRUE(posted.empty());
    }
    // A slow second tap is no double tap.
    fake.Advance(1000);
    posted.clear();
    // 250 ms is already too long, the same limit as for Ctrl. The clock was moved on by a second
    // first, so this pair cannot join up with the earlier one.
    Tap(VK_MENU, 250);
    EXPECT_TRUE(posted.empty());
    // Ends the frame inside the loop because its callbacks refer to c and redraws, which go out of
    // scope with this round.
    frame.reset();
  }
}

// TRUE from the pre-translation means the key stops here. The test also separates an F10 that is
// merely swallowed from one that runs a command, which the return value alone cannot show.
TEST_F(FrameKeysTest, SystemKeysNeverReachTheSystemMenuAndF10PassesOnlyWhenMapped) {
  Make();
  EXPECT_TRUE(Pre(WM_SYSKEYDOWN, VK_SPACE));
  EXPECT_TRUE(Pre(WM_SYSKEYUP, VK_MENU));
  EXPECT_TRUE(Pre(WM_SYSKEYUP, VK_F10));
  EXPECT_TRUE(Pre(WM_SYSKEYDOWN, VK_F4));  // Alt+F4 does not close the frame

  int executed = 0;
  auto& keys = QVWnd::Environment();
  // Replaces the running of commands with a counter, which is what tells the two F10 cases below
  // apart.
  keys.execute = [&](QVWnd&, const std::string&, const std::shared_ptr<Command>&, Group*,
                     GroupMember*) { ++executed; };
  EXPECT_TRUE(Pre(WM_SYSKEYDOWN, VK_F10));
  EXPECT_EQ(executed, 0);
  // With a command mapped to F10 the key goes on to the key map.
  int token = 0;
  // The address of a local integer serves as a non-null map pointer. This works only because
  // commandFor is replaced below and ignores its map argument; anything that looked inside the map
  // would read garbage.
  frame->keyMapping = reinterpret_cast<KeyboardMapping*>(&token);  // only handed to commandFor
  keys.commandFor = [&](QVWnd*, const KeyboardMapping&, const MSG& m) -> std::shared_ptr<Command> {
    if (m.wParam != VK_F10) return nullptr;
    // Built from an empty owner and a bare address, the shared pointer is non-null but owns
    // nothing, so no delete is run on the local variable when it goes away.
    return std::shared_ptr<Command>(std::shared_ptr<void>(), reinterpret_cast<Command*>(&token));  // a token, never read
  };
  EXPECT_TRUE(Pre(WM_SYSKEYDOWN, VK_F10));
  EXPECT_EQ(executed, 1);
  // token ends with this function while the frame lives on until the fixture's destructor, so the
  // pointer is cleared here.
  frame->keyMapping = nullptr;
}

// A box standing over the windows takes the keys; a hot key pressed then is refused on the
// message line and in the log, as the key map's refusals are, and sends nothing. The box's
// own keys and unbound keys are left to it.
TEST_F(FrameKeysTest, AHotKeyUnderAStandingBoxIsRefusedWithTheText) {
  Make();
  // A key map's services with one working part: PostRefusal records its text. The others return
  // empty values to satisfy the interface. texts is mutable because PostRefusal is const.
  struct Refusals : nbconfig::KeyCommandServices {
    mutable std::vector<std::string> texts;
    int32_t Listener(const Command&) const override { return 9999; }
    std::shared_ptr<Command> CloseoutFullVariant(const Command&) const override { return nullptr; }
    std::shared_ptr<Command> FromLegacyCommand(nbconfig::QVConfig*, const std::string&, uint16_t, int32_t) const override {
      return nullptr;
    }
    std::string Name(const Command&) const override { return {}; }
    std::string Type(const Command&) const override { return {}; }
    std::string Text(const Command&) const override { return {}; }
    void PostRefusal(nbcommands::CommandManager*, const std::string& text) const override { texts.push_back(text); }
  } refusals;
  // A real key map this time, since a refusal is reported through the map's services and a bare
  // token could not carry that call.
  KeyboardMapping refusingMap(1, &refusals, nullptr);
  int executed = 0;
  int token = 0;
  auto& keys = QVWnd::Environment();
  keys.execute = [&](QVWnd&, const std::string&, const std::shared_ptr<Command>&, Group*,
                     GroupMember*) { ++executed; };
  // Reports a command for every key but Q. Escape, Return, Space, Tab, Down and Shift are
  // therefore bound as well, and the frame itself has to leave them to the box.
  keys.commandFor = [&](QVWnd*, const KeyboardMapping&, const MSG& m) -> std::shared_ptr<Command> {
    if (m.wParam == 'Q') return nullptr;  // unbound
    return std::shared_ptr<Command>(std::shared_ptr<void>(), reinterpret_cast<Command*>(&token));  // a token, never read
  };
  const std::string text = "ERROR: No order sent. Executor not connected.";
  const auto key = [](UINT message, WPARAM vk) {
    MSG m{};
    m.message = message;
    m.wParam = vk;
    // The low word of a Win32 key message's lParam is the repeat count, so this is a single press.
    m.lParam = 1;
    return m;
  };
  // Without a key map nothing is bound: nothing to refuse.
  EXPECT_FALSE(frame->RefuseHotKeyUnderBox(key(WM_KEYDOWN, VK_F3), text));
  frame->keyMapping = &refusingMap;  // only handed to commandFor
  // Two rows are refused: F3 and the system key B. The others are keys left to the box, the
  // unbound Q, and the release of F3, which shows that only the press counts.
  const struct {
    UINT message;
    WPARAM vk;
    bool refused;
  } cases[] = {{WM_KEYDOWN, VK_F3, true},      {WM_SYSKEYDOWN, 'B', true},  {WM_KEYDOWN, VK_ESCAPE, false},
               {WM_KEYDOWN, VK_RETURN, false}, {WM_KEYDOWN, VK_SPACE, false}, {WM_KEYDOWN, VK_TAB, false},
               {WM_KEYDOWN, VK_DOWN, false},   {WM_KEYDOWN, VK_SHIFT, false}, {WM_KEYDOWN, 'Q', false},
               {WM_KEYUP, VK_F3, false}};
  size_t expected = 0;
  for (const auto& c : cases) {
    // Puts a neutral text back in each round; otherwise the refusal from an earlier row would
    // still be on the line and be taken for a new one.
    frame->SetStandingMessage("Connected");
    EXPECT_EQ(frame->RefuseHotKeyUnderBox(key(c.message, c.vk), text), c.refused) << c.vk;
    // Adds 1 for a refused row and 0 for the others, so a missing refusal and an extra one both
    // show at the row that caused it.
    expected += c.refused;
    EXPECT_EQ(refusals.texts.size(), expected) << c.vk;
    // The message line tells it as it tells an order refused for want of the executor.
    EXPECT_EQ(frame->StandingMessage().find(text) != std::string::npos, c.refused)
        << c.vk << ": the message line reads '" << frame->StandingMessage() << "'";
    // Checked only if the frame has a message line; the standing message is kept by the frame
    // either way.
    if (frame->MessageLine()) EXPECT_EQ(frame->MessageLine()->text, frame->StandingMessage()) << c.vk;
  }
  EXPECT_EQ(refusals.texts, std::vector<std::string>(2, text));
  EXPECT_EQ(executed, 0) << "a refused key ran its command";
  frame->keyMapping = nullptr;
}

// The prompt callback runs while the frame is still inside its menu command, so the keys it feeds
// in arrive with the prompt open. That is the state in which letters and digits must bypass the
// key map.
TEST_F(FrameKeysTest, PageNamePromptsTakePlainTypingAndStoreTheirNames) {
  Make();
  int lookups = 0;
  // Counts how often the frame asks the key map about a key. Returning null leaves every key
  // unbound, so a lookup has no other effect.
  QVWnd::Environment().commandFor = [&](QVWnd*, const KeyboardMapping&, const MSG&) -> std::shared_ptr<Command> {
    ++lookups;
    return nullptr;
  };
  int token = 0;
  frame->keyMapping = reinterpret_cast<KeyboardMapping*>(&token);
  PageNamePrompt seen;
  // The test gives three kinds of answer: a name, an empty text that stands for the default name,
  // and no value, which means cancelled.
  std::optional<std::string> answer = "Desk";
  frame->keyServices.askPageName = [&](const PageNamePrompt& p) {
    seen = p;
    // Set to zero at each opening, so lookups made before this prompt are not counted.
    lookups = 0;
    EXPECT_TRUE(frame->FrameKeysState().promptOpen);
    Pre(WM_KEYDOWN, 'A');
    Pre(WM_KEYDOWN, '7');
    EXPECT_EQ(lookups, 0);  // plain typing skips the key map
    Pre(WM_KEYDOWN, VK_BACK);
    Pre(WM_KEYDOWN, VK_DELETE);
    // Backspace and Delete are not plain typing: both are looked up, one time each.
    EXPECT_EQ(lookups, 2);
    return answer;
  };
  // Rename page 0 (lParam != 0).
  EXPECT_TRUE(Pre(WM_COMMAND, kFrameMenuPage + 0, 1));
  EXPECT_TRUE(seen.rename);
  EXPECT_EQ(seen.lines.back(), "Current: Homepage");
  EXPECT_EQ(seen.text, "Homepage");
  EXPECT_FALSE(frame->FrameKeysState().promptOpen);
  // The names are stored in one string with ^ between them. Ten characters cover the first two
  // fields, and both read Desk after the one rename of page 0.
  EXPECT_EQ(config.Layout()->UserCustomPageNames.value.substr(0, 10), "Desk^Desk^");
  // A new page with an empty name takes the default one and is shown.
  answer = "";
  // The page number is the command's distance from the base: base + 4 asks for page 4, suggests
  // "Page 4" and then shows that page.
  EXPECT_TRUE(Pre(WM_COMMAND, kFrameMenuNewPage + 4));
  EXPECT_FALSE(seen.rename);
  EXPECT_EQ(seen.text, "Page 4");
  EXPECT_EQ(seen.lines, std::vector<std::string>{"New page name:"});
  EXPECT_EQ(frame->CurrentPage(), 4);
  // Cancel: nothing shown.
  answer = std::nullopt;
  // This would be page 6, but with no answer the frame stays on page 4.
  EXPECT_TRUE(Pre(WM_COMMAND, kFrameMenuNewPage + 6));
  EXPECT_EQ(frame->CurrentPage(), 4);
  frame->keyMapping = nullptr;
}

// A page shown from the frame menu re-applies the strip under the newer styles: its field
// windows are made again. Under style 0 they stay.
TEST_F(FrameKeysTest, APageChosenFromTheMenuRebuildsTheStripUnderTheNewerStyles) {
  // Runs the same steps under a newer style and under style 0, so the two results can be set side
  // by side.
  for (const int style : {1, 0}) {
    SCOPED_TRACE(style);
    Make(style);
    const auto handles = [&] {
      std::vector<HWND> h;
      // A field without a window is entered as null and not left out, so the list keeps its length
      // and both lists can be compared place by place.
      for (const auto& [n, w] : frame->fieldWindows) h.push_back(w && w->GetSafeHwnd() ? w->GetSafeHwnd() : nullptr);
      return h;
    };
    const std::vector<HWND> before = handles();
    // Without this, an empty strip would let the loop over the old handles pass with nothing
    // checked.
    if (style != 0) ASSERT_FALSE(before.empty());
    // lParam 0 shows the page; a value other than 0 on the same command opens the rename prompt
    // instead.
    EXPECT_TRUE(Pre(WM_COMMAND, kFrameMenuPage + 3, 0));
    EXPECT_EQ(frame->CurrentPage(), 3);
    const std::vector<HWND> after = handles();
    // The rebuilt strip has as many fields as the old one, so nothing is lost or added along with
    // the new windows.
    EXPECT_EQ(after.size(), before.size());
    if (style != 0)
      for (HWND h : before) EXPECT_FALSE(::IsWindow(h)) << "a field window of the old strip is still there";
    else
      EXPECT_EQ(after, before);
  }
}

TEST_F(FrameKeysTest, MenuCommandsActAndCloseTheMenu) {
  Make();
  int closes = 0;
  std::vector<std::string> notices;
  frame->closeFrameMenu = [&] { ++closes; };
  frame->keyServices.notice = [&](const std::string& t) { notices.push_back(t); };

  // Reads the present value first, so the check holds whatever the setting's default is.
  const bool confirm = config.Trading().OrderConfirm.value;
  EXPECT_TRUE(Pre(WM_COMMAND, kFrameMenuOrderConfirm));
  EXPECT_EQ(config.Trading().OrderConfirm.value, !confirm);
  EXPECT_EQ(closes, 1);
  // "Undo last" leaves the menu open.
  EXPECT_TRUE(Pre(WM_COMMAND, kFrameMenuUndoLast));
  EXPECT_EQ(notices, std::vector<std::string>{"UndoLast Not Implemented!"});
  EXPECT_EQ(closes, 1);
  // Page 2 shown from the menu.
  EXPECT_TRUE(Pre(WM_COMMAND, kFrameMenuPage + 2, 0));
  EXPECT_EQ(frame->CurrentPage(), 2);
  // Other commands are not the frame menu's.
  EXPECT_FALSE(Pre(WM_COMMAND, 1999));
  // The manual opens only as a web address (mailto: is refused).
  static std::vector<std::string> opened;
  // The opener captures nothing and the list is therefore static. It outlives the test, so it is
  // emptied before use in case the test runs again in this process.
  opened.clear();
  plat::SetAddressOpener([](const std::string& a) {
    opened.push_back(a);
    return true;
  });
  config.Settings().ManualUrlNimbrel.Set(std::string("mailto:desk@nimbrel.example"));
  EXPECT_TRUE(Pre(WM_COMMAND, kFrameMenuManual));
  config.Settings().ManualUrlNimbrel.Set(std::string("https://nimbrel.example/manual.pdf"));
  EXPECT_TRUE(Pre(WM_COMMAND, kFrameMenuManual));
  EXPECT_TRUE(Pre(WM_COMMAND, kFrameMenuOrderHelp));
  // Three commands were sent but two addresses arrived: the mailto address was turned away before
  // the opener was called.
  EXPECT_EQ(opened, (std::vector<std::string>{"https://nimbrel.example/manual.pdf", kOrderEntryHelpAddress}));
  // The refused address and a machine without a browser are told on screen; opened ones are not.
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[1], "The manual has no web address to open (\"mailto:desk@nimbrel.example\").");
  // Returning false plays a machine where the address cannot be opened. The addresses are
  // acceptable this time, so the notices must give the other reason.
  plat::SetAddressOpener([](const std::string&) { return false; });
  EXPECT_TRUE(Pre(WM_COMMAND, kFrameMenuManual));
  EXPECT_TRUE(Pre(WM_COMMAND, kFrameMenuOrderHelp));
  ASSERT_EQ(notices.size(), 4u);
  EXPECT_EQ(notices[2], "The manual could not be opened: no web browser is set up to show "
                        "https://nimbrel.example/manual.pdf.");
  EXPECT_EQ(notices[3], std::string("The order entry help could not be opened: no web browser is set up to show ") +
                            kOrderEntryHelpAddress + ".");
  // The opener is process-wide; clearing it keeps later tests from calling this one's lambda.
  plat::SetAddressOpener(nullptr);
}

TEST(FrameHelpAddress, OnlyWebAddressesOpen) {
  const struct {
    const char* address;
    bool allowed;
  } cases[] = {{"https://help.example/a", true}, {"HTTP://help.example", true}, {"mailto:help@example", false},
               {"file:///etc/passwd", false},    {"https://", false},            {"/usr/bin/xterm", false}};
  for (const auto& c : cases) EXPECT_EQ(IsHelpAddressAllowed(c.address), c.allowed) << c.address;
}

// Rectangles and points share one coordinate system here, so no window is needed. The order of the
// tests matters: a point inside a button would also lie in the caption strip, and the button has
// to win.
TEST(FrameHitCodes, ButtonsThenCaptionStripThenClient) {
  FrameHitRects r;
  r.close = RECT{1000, 5, 1012, 17};
  r.minimize = RECT{984, 5, 996, 17};
  r.systemMenu = RECT{5, 5, 17, 17};
  r.settings = RECT{961, 5, 973, 17};
  r.palette = RECT{946, 5, 958, 17};
  // These stay client area although they lie in the caption strip: (905, 10) gives the client
  // code, while (400, 24) on the bare strip gives the caption code.
  r.clientButtons = {RECT{900, 5, 912, 17}};
  // The values pin down the edges. The strip reaches y = 24 but not y = 25, as (400, 24) and (10,
  // 25) show. At the left the caption goes on below it: (9, 60) is caption, while x = 10 is not.
  // With the palette flag false, (950, 10) falls through its button to the caption.
  const struct {
    POINT p;
    bool palette;
    int32_t code;
  } cases[] = {
      {{1000, 5}, true, kFrameHitClose},     {{1012, 5}, true, kFrameHitCaption},  // half-open
      {{990, 10}, true, kFrameHitMinimize},  {{5, 5}, true, kFrameHitSystemMenu},
      {{970, 16}, true, kFrameHitSettings},  {{950, 10}, true, kFrameHitPalette},
      {{950, 10}, false, kFrameHitCaption},  {{950, 30}, false, kFrameHitClient},
      {{905, 10}, true, kFrameHitClient},    {{9, 60}, true, kFrameHitCaption},
      {{10, 25}, true, kFrameHitClient},     {{400, 24}, true, kFrameHitCaption},
  };
  for (const auto& c : cases) EXPECT_EQ(FrameHitCode(r, c.p, c.palette), c.code) << c.p.x << "," << c.p.y;
}

TEST_F(FrameKeysTest, CaptionButtonsActOnlyWhenPressedAndReleasedOnTheSameOne) {
  Make(0);
  // The rectangles count from the window's corner, while the hit test message and the fake mouse
  // use screen positions.
  const FrameHitRects rects = frame->CaptionHitRects();
  CRect window;
  frame->GetWindowRect(&window);
  // Adds the window's origin and goes two pixels in from the button's corner, so the point is
  // clearly inside.
  auto at = [&](const RECT& r) { return POINT{window.left + r.left + 2, window.top + r.top + 2}; };
  EXPECT_EQ(frame->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(at(rects.close).x, at(rects.close).y)), kFrameHitClose);
  // Close pressed, released over minimize: nothing.
  fake.MoveMouse(at(rects.close));
  // The hit under the press is remembered until the release, and the command runs only if both
  // agree. Here they differ, so neither close nor minimize may act.
  fake.PressButton();
  fake.MoveMouse(at(rects.minimize));
  fake.ReleaseButton();
  EXPECT_EQ(exits, 0);
  EXPECT_FALSE(frame->IsIconic());
  // The remembered hit falls back to the client code even when the release did nothing; if it
  // stayed on close, a later release there could act without a press of its own.
  EXPECT_EQ(frame->FrameKeysState().pressedHit, kFrameHitClient);
  // Pressed and released on close: the exit command.
  fake.Click(at(rects.close));
  // The exit was asked for and refused by the fixture's callback, so the frame is still there for
  // the minimize click that follows.
  EXPECT_EQ(exits, 1);
  fake.Click(at(rects.minimize));
  EXPECT_TRUE(frame->IsIconic());
}

TEST_F(FrameKeysTest, ActivationSchedulesTheGroupsOnceAndLeavingTheApplicationHidesThePalette) {
  AppRuntime::AttachMainThread();  // the group manager's task runs on this thread's strand
  Make();
  // Clears what creating the frame may have queued, so the group update is idle when the first
  // activation arrives.
  nbtest::PumpPending();
  GroupManager& groups = nbtest::TestGroups();
  // A keyboard activation schedules the group update; a mouse activation does not.
  frame->SendMessage(WM_ACTIVATE, WA_ACTIVE, 0);
  // ScheduleActivation returns false when an update is already waiting, so the call doubles as a
  // probe. When it returns true, as further down, it has itself scheduled one, and the queue is
  // pumped again afterwards.
  EXPECT_FALSE(groups.ScheduleActivation()) << "already pending";
  nbtest::PumpPending();
  // A click sends this message ahead of the activation.
  frame->SendMessage(WM_MOUSEACTIVATE, 0, 0);
  frame->SendMessage(WM_ACTIVATE, WA_CLICKACTIVE, 0);
  EXPECT_TRUE(groups.ScheduleActivation()) << "was idle";
  nbtest::PumpPending();

  bool paletteShown = true;
  QVWnd::Environment().paletteVisible = [&] { return paletteShown; };
  QVWnd::Environment().hidePalette = [&] { paletteShown = false; };
  frame->SendMessage(WM_ACTIVATEAPP, FALSE, 0);
  EXPECT_FALSE(frame->ApplicationActive());
  EXPECT_FALSE(paletteShown);
  frame->SendMessage(WM_ACTIVATEAPP, TRUE, 0);
  EXPECT_TRUE(frame->ApplicationActive());
  // The focus going to a window closes the field popups and the frame menu; going nowhere
  // leaves them.
  struct Popup : FrameMenuPopup {
    bool open = true;
    bool IsOpen() const override { return open; }
    void Close() override { open = false; }
    size_t ItemCount() const override { return 0; }
  };
  // Keeps a second reference to each popup, so the test can still look at one after the frame has
  // let go of it.
  std::vector<std::shared_ptr<Popup>> lists;
  frame->showListPopup = [&](FrameListRequest) -> std::shared_ptr<FrameMenuPopup> {
    lists.push_back(std::make_shared<Popup>());
    return lists.back();
  };
  int menusClosed = 0;
  frame->closeFrameMenu = [&] { ++menusClosed; };
  frame->ShowMessageHistory(true);
  ASSERT_EQ(lists.size(), 1u);
  // wParam names the window that receives the focus. With 0 there is none, and the popup has to
  // stay open.
  frame->SendMessage(WM_KILLFOCUS, 0, 0);
  EXPECT_TRUE(lists[0]->open);
  EXPECT_EQ(menusClosed, 0);
  // Any real window handle will do; the frame's own is at hand.
  frame->SendMessage(WM_KILLFOCUS, reinterpret_cast<WPARAM>(frame->GetSafeHwnd()), 0);
  EXPECT_FALSE(lists[0]->open);
  EXPECT_FALSE(frame->HistoryMenu());
  EXPECT_EQ(menusClosed, 1);
}

TEST_F(FrameKeysTest, TheShowApplicationCommandBringsTheFrameToTheFront) {
  Make();
  CWnd other;
  ASSERT_TRUE(other.CreateEx(0, nullptr, "other", WS_POPUP | WS_VISIBLE, RECT{100, 100, 300, 300}, nullptr, 0));
  // Puts the frame behind another window first; otherwise it could already be in front and the
  // command would prove nothing.
  other.SetForegroundWindow();
  ASSERT_EQ(CWnd::GetForegroundWindow(), &other);
  frame->SendMessage(WM_COMMAND, kCmdBringToForeground, 0);
  EXPECT_EQ(CWnd::GetForegroundWindow(), frame.get());
  // Destroyed by hand while the CWnd object is still in scope.
  other.DestroyWindow();
}

// The snapshot command copies the top-level window that holds the keyboard focus.
TEST_F(FrameKeysTest, TheSnapshotCommandCopiesTheFocusedTopLevelWindow) {
  Make();
  CWnd top, child;
  ASSERT_TRUE(top.CreateEx(0, nullptr, "top", WS_POPUP | WS_VISIBLE, RECT{100, 100, 300, 300}, nullptr, 0));
  ASSERT_TRUE(child.CreateEx(0, nullptr, "child", WS_CHILD | WS_VISIBLE, RECT{0, 0, 50, 50}, &top, 7));
  int snapshots = 0;
  std::vector<CWnd*> copied;
  frame->keyServices.quoteSnapshot = [&] { ++snapshots; };
  frame->keyServices.copyWindowToClipboard = [&](CWnd* w) { copied.push_back(w); };
  // The focus is on the child and not on the top window, so the frame has to climb to the parent
  // to copy the right one.
  child.SetFocus();
  frame->SendMessage(WM_COMMAND, nbui::frame::kCmdQuoteSnapshot, 0);
  EXPECT_EQ(snapshots, 1);
  // One copy, of the parent; the child and the frame itself are not copied.
  EXPECT_EQ(copied, (std::vector<CWnd*>{&top}));
  // The child goes before its parent, so that it is still a live window when it is destroyed.
  child.DestroyWindow();
  top.DestroyWindow();
}

TEST_F(FrameKeysTest, ConfirmedLayoutLoadsAskFirstAndActOnlyOnYes) {
  Make();
  frame->predefinedLayoutNames = {"Day", "Swing", "Options"};
  std::vector<std::string> questions;
  bool yes = false;
  frame->keyServices.askYesNo = [&](const std::string& a, const std::string& b) {
    // The question comes in two parts, joined here with a space so that the whole sentence can be
    // compared.
    questions.push_back(a + " " + b);
    return yes;
  };
  std::vector<std::pair<bool, int>> loads;
  frame->confirmedLoad = [&](bool revert, int id) { loads.emplace_back(revert, id); };
  for (bool answer : {false, true}) {
    yes = answer;
    // The lParam carries a menu id and not an index. 16252 must name Options, the third entry at
    // index 2, so the ids start at 16250.
    frame->SendMessage(WM_COMMAND, kCmdLoadPredefined, 16252);
    frame->SendMessage(WM_COMMAND, kCmdRevertLayout, 0);
  }
  EXPECT_EQ(questions, (std::vector<std::string>{
                           "Are you sure you want to load layout Options?",
                           "Are you sure you want to revert to the login layout?",
                           "Are you sure you want to load layout Options?",
                           "Are you sure you want to revert to the login layout?",
                       }));
  // Two of the four requests went through, both from the round answered with yes. The predefined
  // load passes its id on unchanged; the revert passes 0.
  EXPECT_EQ(loads, (std::vector<std::pair<bool, int>>{{false, 16252}, {true, 0}}));
  // An index outside the list asks nothing.
  frame->SendMessage(WM_COMMAND, kCmdLoadPredefined, 16259);
  EXPECT_EQ(questions.size(), 4u);
}

TEST_F(FrameKeysTest, TestModeTogglesAndTheCrashTestWaitsForIt) {
  Make();
  int dumps = 0, dialogs = 0;
  frame->keyServices.dumpSubscriptions = [&] { ++dumps; };
  frame->keyServices.showSubscriptions = [&] { ++dialogs; };
  // Both subscription commands work with test mode off, which is asserted just below; only the
  // crash test depends on it.
  frame->SendMessage(WM_COMMAND, kCmdDumpSubscriptions, 0);
  frame->SendMessage(WM_COMMAND, kCmdShowSubscriptions, 0);
  EXPECT_EQ(dumps, 1);
  EXPECT_EQ(dialogs, 1);

  ASSERT_FALSE(config.Test().TestMode.value);
  // If the frame ignored the switch, the whole test process would end here, so reaching the next
  // line is itself the check.
  frame->SendMessage(WM_COMMAND, kCmdTestCrash, 0);  // test mode off: nothing at all
  frame->SendMessage(WM_COMMAND, kCmdToggleTestMode, 0);
  EXPECT_TRUE(config.Test().TestMode.value);
  frame->SendMessage(WM_COMMAND, kCmdToggleTestMode, 0);
  EXPECT_FALSE(config.Test().TestMode.value);
  EXPECT_EQ(posted, (std::vector<std::string>{"Test Mode:On", "Test Mode:Off"}));
}

// In test mode the crash test ends the process with an unhandled fault, in every build.
using FrameKeysDeathTest = FrameKeysTest;
// The suite is the same fixture under a second name: googletest runs suites whose names end in
// DeathTest before the others.
TEST_F(FrameKeysDeathTest, TheCrashTestEndsTheProcessInTestMode) {
  // In this style the test program is started again for the dying statement and runs up to it
  // there, instead of going on from a bare fork. That matters in a process that may have several
  // threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Make();
  // Shows that the setting is what makes the difference: the same message is sent again once it is
  // on.
  frame->SendMessage(WM_COMMAND, kCmdTestCrash, 0);  // test mode off: the process goes on
  config.Test().TestMode.Set(true);
  // The message is sent in the child process, which must end by SIGABRT. This process and its
  // frame go on to the normal cleanup.
  EXPECT_EXIT(frame->SendMessage(WM_COMMAND, kCmdTestCrash, 0), testing::KilledBySignal(SIGABRT), "");
}

// The application's two book switches reach the frame as its commands, each turning its level
// 2 box setting over: "ShowECNsOnlyToggle" shows only ECNs outside the market (no market
// status yet: not open) or every market maker again, telling the messages window which;
// "DisplayClosedQuotesToggle" hides the closed entries and shows them again.
TEST_F(FrameKeysTest, TheBookSwitchCommandsTurnTheirSettingsOver) {
  Make();
  auto& boxes = *config.MMBoxes();
  // The two settings start in opposite states, so the first toggle turns this one on and the other
  // one off.
  ASSERT_FALSE(boxes.MMB_DisplayOnlyECNsBefreAfterMarket.value);
  ASSERT_TRUE(boxes.MMB_DisplayClosedQuotes.value);
  // Asks for the quote data at each check instead of keeping one pointer, so a toggle that
  // replaces the object is seen too.
  const auto current = [this] { return env.windows.MarketData().Quotes().QuoteData(); };
  frame->SendMessage(WM_COMMAND, kCmdShowEcnsOnlyToggle, 0);
  EXPECT_TRUE(boxes.MMB_DisplayOnlyECNsBefreAfterMarket.value);
  ASSERT_TRUE(current());
  // The setting alone is not enough: the value must also have reached the quote data that the
  // books read.
  EXPECT_TRUE(current()->preferredOnly);
  frame->SendMessage(WM_COMMAND, kCmdShowEcnsOnlyToggle, 0);
  EXPECT_FALSE(boxes.MMB_DisplayOnlyECNsBefreAfterMarket.value);
  EXPECT_FALSE(current()->preferredOnly);
  EXPECT_EQ(posted, (std::vector<std::string>{"Display ECNs only before/after Market",
                                              "Display all market makers before/after Market"}));
  frame->SendMessage(WM_COMMAND, kCmdDisplayClosedQuotesToggle, 0);
  EXPECT_FALSE(boxes.MMB_DisplayClosedQuotes.value);
  EXPECT_FALSE(current()->showHiddenEntries);
  frame->SendMessage(WM_COMMAND, kCmdDisplayClosedQuotesToggle, 0);
  EXPECT_TRUE(boxes.MMB_DisplayClosedQuotes.value);
  EXPECT_TRUE(current()->showHiddenEntries);
  EXPECT_EQ(posted.size(), 2u) << "the closed quotes switch posts nothing";
}

// ---- the window palette's button flow, hit test, click square and click position
bool PaletteRectIs(const RECT& a, const RECT& b) {
  // Compares all four edges, so a button with the right corner but the wrong size fails too.
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The flow is checked by its numbers alone, without a palette window. Next returns the place for
// the coming button and moves on, so the calls depend on their order.
TEST(PaletteFlow, ButtonsFlowAfterTheGripAndWrapIntoRows) {
  PaletteFlow flow;
  // Grip (4, 6)-(10, 30); buttons up to the garbage can at 100, gap 4.
  flow.Reset(RECT{4, 6, 10, 30}, 100, false, 4);
  // The first button starts one gap after the grip, 10 + 4 = 14, and the row must end one gap
  // before the garbage can, 100 - 4 = 96.
  EXPECT_EQ(flow.origin.x, 14);
  EXPECT_EQ(flow.rightLimit, 96);
  // The next left edge is the last right edge plus the gap: 38 + 4 = 42, 66 + 4 = 70. A fourth
  // button would run from 98 to 122, past 96, so it returns to x = 14 at y = 30 + 2 = 32.
  const RECT expected[] = {
      {14, 6, 38, 30}, {42, 6, 66, 30}, {70, 6, 94, 30},  // 94 <= 96: still on the first row
      {14, 32, 38, 56},                                   // wrapped: gap / 2 below the row
      {42, 32, 66, 56},
  };
  std::vector<RECT> buttons;
  for (const RECT& e : expected) {
    buttons.push_back(flow.Next(SIZE{24, 24}));
    EXPECT_TRUE(PaletteRectIs(buttons.back(), e)) << buttons.back().left << "," << buttons.back().top;
  }
  // The largest right edge comes from the first row; the second ends at 66 and must not lower it.
  EXPECT_EQ(flow.largestRight, 94);
  EXPECT_EQ(flow.largestBottom, 56);
  // The other look starts before the grip and runs to the palette's right.
  PaletteFlow other;
  other.Reset(RECT{4, 6, 10, 30}, 200, true, 4);
  // Here the start is the grip's left edge plus the gap, 4 + 4 = 8, and the limit is 200 - 4 =
  // 196.
  EXPECT_EQ(other.origin.x, 8);
  EXPECT_EQ(other.rightLimit, 196);

  // Right and bottom edges do not belong to a button, so x = 38 misses the first one. Points in a
  // gap, left of the row, or where the second row has no third button give -1.
  const struct {
    POINT p;
    int index;
  } hits[] = {{{14, 6}, 0}, {{38, 6}, -1}, {{40, 10}, -1}, {{42, 32}, 4}, {{13, 10}, -1}, {{95, 10}, -1}, {{70, 40}, -1}};
  for (const auto& h : hits) EXPECT_EQ(flow.HitTest(buttons, h.p), h.index) << h.p.x << "," << h.p.y;
}

TEST(PaletteFlow, ClickSquareAndWhereAClickOpens) {
  const POINT press{100, 100};
  // The square runs from three pixels before the press up to, but not including, three after it:
  // 97 to 102 count as a click, 96 and 103 do not.
  const struct {
    POINT release;
    bool click;
  } cases[] = {{{97, 97}, true}, {{102, 102}, true}, {{103, 100}, false}, {{100, 96}, false}, {{96, 100}, false}};
  for (const auto& c : cases) EXPECT_EQ(IsPaletteClick(press, c.release), c.click) << c.release.x << "," << c.release.y;

  const std::vector<RECT> monitors = {{0, 0, 1920, 1080}, {1920, 0, 3840, 1080}};
  // The window opens 180 pixels in from the corner of the monitor that holds the click, wherever
  // on it the click was: both points on the second one give 1920 + 180 = 2100. Its left edge, x =
  // 1920, already belongs to it. A point on no monitor gives (0, 0).
  const struct {
    POINT at;
    POINT opens;
  } opens[] = {{{50, 50}, {180, 180}}, {{1920, 0}, {2100, 180}}, {{3000, 500}, {2100, 180}}, {{-10, 5}, {0, 0}}};
  for (const auto& o : opens) {
    const POINT p = PaletteClickOpenPoint(o.at, monitors);
    EXPECT_EQ(p.x, o.opens.x) << o.at.x;
    EXPECT_EQ(p.y, o.opens.y) << o.at.x;
  }
}

}  // namespace
