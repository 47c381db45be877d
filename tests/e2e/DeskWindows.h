#pragma once
// Bare windows of the desk for the end-to-end tests: stand-ins for the main frame, a quote
// window or a host, and the key route from a quote window through the frame's key
// pre-translation.
#include <cstdint>
#include <memory>

#include "app/KeyPreTranslation.h"
#include "commands/KeyCommands.h"
#include "config/QVConfig.h"
#include "platform/gui/KeyState.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/base/QVWnd.h"
#include "tests/support/TestCommands.h"

namespace e2etest {

// A bare window of the desk.
class DeskWindow : public plat::CWnd, public nbui::frame::QVWnd, public nbcommon::nb_adt::algebra_case<nbui::frame::QVWnd, DeskWindow> {
 public:
  DeskWindow() { kindTag = Tag(); }
  bool Create(std::shared_ptr<nbui::frame::Layout>) override { return true; }
  plat::CWnd* GetCWnd() override { return this; }
  // The keys run through the test's manager.
  nbcommands::CommandManager* KeyCommands() override { return nbtest::LatestTestCommands(); }
};

// A parent for the window under test, of no window kind.
class HostWindow : public plat::CWnd, public nbui::frame::QVWnd {
 public:
  bool Create(std::shared_ptr<nbui::frame::Layout>) override { return true; }
  plat::CWnd* GetCWnd() override { return this; }
};

// Opens the frame and a quote window below it with the configuration's key maps, and routes
// keys pressed in the quote window through the frame for the group; false when a window could
// not be made.
inline bool OpenKeyWindows(nbconfig::QVConfig& config, const std::shared_ptr<nbui::frame::Group>& group, DeskWindow& frame,
                           DeskWindow& quoteWnd) {
  if (!frame.CreateEx(0, "Frame", "", WS_POPUP | WS_VISIBLE, plat::CRect(0, 0, 400, 80), nullptr, 0)) return false;
  if (!quoteWnd.CreateEx(0, "Quote", "", WS_POPUP | WS_VISIBLE, plat::CRect(0, 100, 300, 300), nullptr, 0)) return false;
  nbui::frame::QVWnd::Register(&frame);
  nbui::frame::QVWnd::Register(&quoteWnd);
  frame.keyMapping = config.GetKeyMap(1);
  quoteWnd.keyMapping = config.GetKeyMap(3);
  auto& env = nbui::frame::QVWnd::Environment();
  env = nbui::frame::KeyPreTranslationEnvironment{};
  nbapp::InstallKeyPreTranslation(env);
  env.toolWindowOf = [&group, &quoteWnd](plat::CWnd* w, nbui::frame::ToolWindowKeys& keys) {
    if (w != &quoteWnd) return false;
    keys.keyMapping = quoteWnd.keyMapping;
    keys.group = group.get();
    return true;
  };
  nbcommands::GetKeyCommandHooks().keyDown = [](uint32_t vk) { return plat::GetKeyState(static_cast<int>(vk)) < 0; };
  return true;
}

// A key-down in the quote window, pre-translated by the frame.
inline bool PressIn(DeskWindow& frame, DeskWindow& quoteWnd, uint32_t vk) {
  plat::MSG msg{quoteWnd.GetSafeHwnd(), WM_KEYDOWN, vk, 0};
  return nbui::frame::QVWnd::PreTranslateKeys(&frame, &msg);
}

}  // namespace e2etest
