// The window layer's key pre-translation with the real key maps installed: a stored key runs
// its command, the null command leaves the key to the window, an automatic repeat runs only
// repeatable commands.
#include <gtest/gtest.h>

#include "CommandsTestSupport.h"
#include "app/KeyPreTranslation.h"
#include "config/KeyboardMapping.h"
#include "platform/gui/KeyState.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "ui/frame/base/QVWnd.h"

using nbui::frame::Group;
using nbui::frame::GroupMember;
using nbui::frame::KeyPreTranslationEnvironment;
using nbui::frame::Layout;
using nbui::frame::QVWnd;

using nbconfig::QVKeyStroke;
using plat::CRect;
using plat::CWnd;
using plat::GetKeyState;
using plat::MSG;
using nbcommands::Command;
using nbcommands::CommandNull;
using nbcommands::GetKeyCommandHooks;
namespace nb_adt = nbcommon::nb_adt;

using nbapp::InstallKeyPreTranslation;

using cmdtest::Trader;

namespace {

// Sends hand-made key messages through QVWnd::PreTranslateKeys to a window holding key map 1, and
// checks both whether the key was consumed and what was run. The real key functions are installed
// first; then env.execute alone is replaced by a recorder, so finding a command and judging
// repeats stay real while nothing is carried out. The environment and the key hook are shared
// state and are put back at the end.
class ToolWnd : public CWnd, public QVWnd, public nb_adt::algebra_case<QVWnd, ToolWnd> {
 public:
  ToolWnd() { kindTag = Tag(); }
  bool Create(std::shared_ptr<Layout>) override { return true; }
  CWnd* GetCWnd() override { return this; }
};

MSG KeyDown(CWnd& target, uint32_t vk, bool repeat = false) {
  MSG msg;
  msg.hwnd = target.GetSafeHwnd();
  msg.message = WM_KEYDOWN;
  msg.wParam = vk;
  // Bit 30 set means the key was already down, as in an automatic repeat.
  msg.lParam = repeat ? (1 << 30) : 0;
  return msg;
}

}  // namespace

TEST_F(Trader, StoredKeysRunThroughTheWindowLayer) {
  plat::WindowLayerFakeBackend fake;
  ToolWnd tool;
  ASSERT_TRUE(tool.CreateEx(0, "Tool", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
  QVWnd::Register(&tool);
  tool.keyMapping = config->GetKeyMap(1);

  auto& env = QVWnd::Environment();
  env = KeyPreTranslationEnvironment{};
  InstallKeyPreTranslation(env);  // its runs are recorded below
  GetKeyCommandHooks().keyDown = [](uint32_t vk) { return GetKeyState(static_cast<int>(vk)) < 0; };
  std::vector<std::string> runs;
  // Has to follow InstallKeyPreTranslation, which would otherwise overwrite the recorder.
  env.execute = [&](QVWnd&, const std::string& description, const std::shared_ptr<Command>& c, Group*,
                    GroupMember*) {
    runs.push_back(description + " " + c->Name());
  };

  // Gives the name "Go" a command, so the key table entry below has something to resolve to when
  // the tables are rebuilt.
  section->UserCommands.Set({{"Go", Trader::Custom("")}}, true);
  section->CommandMap.Set({{QVKeyStroke::Of(VK_F2, 0), "Go"}}, true);
  section->RebuildKeyTables();
  config->GetKeyMap(1)->Map(QVKeyStroke::Of(VK_F3, 0), CommandNull::Instance());

  MSG f2 = KeyDown(tool, VK_F2);
  EXPECT_TRUE(QVWnd::PreTranslateKeys(&tool, &f2));
  ASSERT_EQ(runs.size(), 1u);
  // The first ten characters are the source prefix and the last three the name; the key's own text
  // between them is left open.
  EXPECT_EQ(runs[0].substr(0, 10), "Keystroke:");
  EXPECT_EQ(runs[0].substr(runs[0].size() - 3), " Go");

  MSG repeat = KeyDown(tool, VK_F2, true);
  EXPECT_FALSE(QVWnd::PreTranslateKeys(&tool, &repeat)) << "not repeatable";
  MSG f3 = KeyDown(tool, VK_F3);
  EXPECT_FALSE(QVWnd::PreTranslateKeys(&tool, &f3)) << "the null command leaves the key to the window";
  // The F2 message is sent again unchanged: modifiers come from the key state, so Shift alone
  // turns it into another key.
  plat::KeyState::SetDown(VK_SHIFT, true);
  EXPECT_FALSE(QVWnd::PreTranslateKeys(&tool, &f2)) << "Shift+F2 is not bound";
  plat::KeyState::Clear();
  // Still the first press only; none of the three later messages ran anything.
  EXPECT_EQ(runs.size(), 1u);

  // The recorder refers to the local runs and must not outlive it.
  env = KeyPreTranslationEnvironment{};
  GetKeyCommandHooks().keyDown = nullptr;
}
