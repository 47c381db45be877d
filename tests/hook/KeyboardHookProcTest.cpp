#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "PostRecorder.h"
#include "hook/NimbrelHook.h"

namespace {

constexpr unsigned kF12 = 0x7B, kH = 0x48, kShift = 16, kCtrl = 17, kAlt = 18;
constexpr intptr_t kPress = 1, kRepeat = 1 | (intptr_t{1} << 30), kRelease = 1 | (intptr_t{3} << 30);
void* const kWindow = reinterpret_cast<void*>(0x5150);

struct Stroke {
  unsigned vk;
  intptr_t flags;
  int code = 0;
};

struct HotKey {
  unsigned vk;
  int alt, ctrl, shift;
  unsigned command;
};

// Installs the hot key with no display, so only the procedure is exercised.
class KeyboardHookProc : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* d = std::getenv("DISPLAY");
    if (d) savedDisplay_ = d, hadDisplay_ = true;
    ::unsetenv("DISPLAY");
    DllHook_PostMessage = &PostRecorder::Post;
    PostRecorder::Instance().Clear();
  }
  void TearDown() override {
    XQJKBHook_RemoveKeyboardHook();
    if (hadDisplay_) ::setenv("DISPLAY", savedDisplay_.c_str(), 1);
  }
  static void Install(const HotKey& k) {
    XQJKBHook_RemoveKeyboardHook();
    XQJKBHook_SetKeyboardHook(kWindow, k.vk, k.alt, k.ctrl, k.shift, k.command);
    // The hook's own view of the modifiers starts from "up".
    for (unsigned m : {kShift, kCtrl, kAlt}) XQJKBHook_KeyboardHookProc(0, m, kRelease);
    PostRecorder::Instance().Clear();
  }

 private:
  std::string savedDisplay_;
  bool hadDisplay_ = false;
};

TEST_F(KeyboardHookProc, PostsOnlyForAFreshPressWithTheWantedModifiers) {
  const HotKey f12{kF12, 0, 0, 0, 30000}, ctrlAltH{kH, 1, 1, 0, 30000};
  struct Case {
    const char* what;
    HotKey key;
    std::vector<Stroke> strokes;
    size_t posts;
    intptr_t lastResult;
  } cases[] = {
      {"F12 posts once", f12, {{kF12, kPress}}, 1, kF12},
      {"held F12 does not repeat", f12, {{kF12, kPress}, {kF12, kRepeat}, {kF12, kRepeat}}, 1, 0},
      {"F12 release is passed on", f12, {{kF12, kRelease}}, 0, 0},
      {"Shift+F12 posts nothing", f12, {{kShift, kPress}, {kF12, kPress}}, 0, 0},
      {"F12 after Shift let go", f12, {{kShift, kPress}, {kShift, kRelease}, {kF12, kPress}}, 1, kF12},
      {"negative code is passed on", f12, {{kF12, kPress, -1}}, 0, 0},
      {"other key", f12, {{0x7A, kPress}}, 0, 0},
      {"Ctrl+Alt held through auto-repeat, then H",
       ctrlAltH,
       {{kCtrl, kPress}, {kAlt, kPress}, {kCtrl, kRepeat}, {kAlt, kRepeat}, {kAlt, kRepeat}, {kH, kPress}},
       1,
       kH},
      {"H alone", ctrlAltH, {{kH, kPress}}, 0, 0},
      {"Ctrl+H", ctrlAltH, {{kCtrl, kPress}, {kH, kPress}}, 0, 0},
      {"Alt let go before H", ctrlAltH, {{kCtrl, kPress}, {kAlt, kPress}, {kAlt, kRelease}, {kH, kPress}}, 0, 0},
      {"Ctrl+Alt+Shift+H", ctrlAltH, {{kCtrl, kPress}, {kAlt, kPress}, {kShift, kPress}, {kH, kPress}}, 0, 0},
      {"modifiers seen with a negative code do not count",
       ctrlAltH,
       {{kCtrl, kPress, -1}, {kAlt, kPress}, {kH, kPress}},
       0,
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Install(c.key);
    intptr_t last = -1;
    for (const auto& s : c.strokes) last = XQJKBHook_KeyboardHookProc(s.code, s.vk, s.flags);
    auto posts = PostRecorder::Instance().Posts();
    ASSERT_EQ(posts.size(), c.posts);
    EXPECT_EQ(last, c.lastResult);
    for (const auto& p : posts) {
      EXPECT_EQ(p.window, kWindow);
      EXPECT_EQ(p.message, NIMBREL_HOOK_WM_COMMAND);
      EXPECT_EQ(p.wParam, 30000u);
      EXPECT_EQ(p.lParam, 0);
    }
  }
}

TEST_F(KeyboardHookProc, CommandIsCutToSixteenBits) {
  Install({kF12, 0, 0, 0, 0x12345u});
  XQJKBHook_KeyboardHookProc(0, kF12, kPress);
  auto posts = PostRecorder::Instance().Posts();
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].wParam, 0x2345u);
}

TEST_F(KeyboardHookProc, WithoutPostingFunctionTheKeyIsStillSwallowed) {
  Install({kF12, 0, 0, 0, 30000});
  DllHook_PostMessage = nullptr;  // the program has not handed its function over yet
  EXPECT_EQ(XQJKBHook_KeyboardHookProc(0, kF12, kPress), kF12);
  EXPECT_TRUE(PostRecorder::Instance().Posts().empty());
}

// A refused installation posts nothing and leaves the hook empty: removing it then has
// nothing to remove and keeps the stored window, which a removed hook would have cleared.
TEST_F(KeyboardHookProc, InstallWithoutAnyDisplayFailsQuietly) {
  void* const other = reinterpret_cast<void*>(0x6160);
  struct Case {
    const char* display;  // null: unset
    unsigned vk;
  } cases[] = {{nullptr, kF12}, {":987", kF12}, {"no-such-host:0", kF12}, {"", kF12}, {nullptr, 0xFF /* no key */}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.display ? c.display : "unset");
    if (c.display) ::setenv("DISPLAY", c.display, 1);
    else ::unsetenv("DISPLAY");
    PostRecorder::Instance().Clear();
    XQJKBHook_SetKeyboardHook(other, c.vk, 0, 0, 0, 30000);
    EXPECT_TRUE(PostRecorder::Instance().Posts().empty());
    XQJKBHook_RemoveKeyboardHook();
    for (unsigned m : {kShift, kCtrl, kAlt}) XQJKBHook_KeyboardHookProc(0, m, kRelease);
    EXPECT_EQ(XQJKBHook_KeyboardHookProc(0, c.vk, kPress), static_cast<intptr_t>(c.vk));
    auto posts = PostRecorder::Instance().Posts();
    ASSERT_EQ(posts.size(), 1u) << "the removal cleared the window of a hook that was never installed";
    EXPECT_EQ(posts[0].window, other);
  }
  ::unsetenv("DISPLAY");
}

}  // namespace
