// The main frame's pre-translation of keys and menu commands, its non-client hit test and
// caption buttons, activation and focus, and bringing it to the foreground.
#include "ui/frame/main/FrameKeys.h"

#include <atomic>
#include <cctype>

#include "Business/Application.h"
#include "Business/alerts/MessagesCache.h"
#include "config/KeyboardMapping.h"
#include "config/QVConfigSections.h"
#include "config/QVConfigLayout.h"
#include "config/QVConfigMMBoxes.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigTrading.h"
#include "platform/gui/InterProcessWindows.h"
#include "platform/gui/KeyState.h"
#include "platform/gui/MessagePump.h"
#include "platform/gui/Shell.h"
#include "platform/gui/WindowBackend.h"
#include "ui/frame/main/FrameCommands.h"
#include "ui/frame/main/FramePages.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/frame/base/QVBaseWnd.h"
#include "ui/frame/main/QVDetachedFrame.h"
#include "ui/frame/main/QVFrameWnd.h"
#include "ui/frame/main/LayoutKinds.h"

namespace nbui::frame {

using nbconfig::LayoutOf;
using nbconfig::MMBoxesOf;
using nbconfig::QVConfig;
using nbconfig::QVConfigLayout;
using nbconfig::RightsOf;
using nbconfig::SettingsOf;
using nbconfig::TradingOf;
using plat::CRect;
using plat::CWnd;
using plat::ClientToScreen;
using plat::GetAsyncKeyState;
using plat::GetCursorPos;
using plat::GetWindowRect;
using plat::MSG;
using plat::POINT;
using plat::RECT;
using plat::SetWindowPos;
using plat::ShellExecute;
using nbbusiness::AppLog;
using nbbusiness::Application;
namespace nb_adt = nbcommon::nb_adt;


namespace {

std::atomic<bool> g_closeoutMode{false};

constexpr uint32_t kCloseoutColour = 0x100000F;

bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

DWORD FrameNow() {
  auto* b = plat::CurrentBackend();
  return b ? b->TickCount() : 0;
}

}  // namespace

int32_t FrameHitCode(const FrameHitRects& rects, POINT client, bool paletteRight) {
  if (Inside(rects.close, client)) return kFrameHitClose;
  if (Inside(rects.minimize, client)) return kFrameHitMinimize;
  if (Inside(rects.systemMenu, client)) return kFrameHitSystemMenu;
  if (Inside(rects.settings, client)) return kFrameHitSettings;
  if (paletteRight && Inside(rects.palette, client)) return kFrameHitPalette;
  for (const RECT& r : rects.clientButtons)
    if (Inside(r, client)) return kFrameHitClient;
  if (client.x < 10 || client.y < 25) return kFrameHitCaption;
  return kFrameHitClient;
}

// The session's closeout flag (its quote windows paint it); a flag of the frame's own only
// where no session runs.
bool FrameCloseoutMode(Application* app) {
  return app ? app->closeoutMode.load() : g_closeoutMode.load();
}
void SetFrameCloseoutMode(Application* app, bool on) {
  if (app)
    app->closeoutMode.store(on);
  else
    g_closeoutMode.store(on);
}

bool IsHelpAddressAllowed(const std::string& address) {
  auto startsWith = [&](const char* prefix) {
    size_t n = std::char_traits<char>::length(prefix);
    if (address.size() <= n) return false;
    for (size_t i = 0; i < n; ++i)
      if (std::tolower(static_cast<unsigned char>(address[i])) != prefix[i]) return false;
    return true;
  };
  return startsWith("http://") || startsWith("https://");
}

bool OpenHelpAddress(const std::string& address) {
  if (!IsHelpAddressAllowed(address)) {
    AppLog("Help", "Address refused (web addresses only): " + address);
    return false;
  }
  const auto result = reinterpret_cast<intptr_t>(ShellExecute(nullptr, "open", address.c_str(), nullptr, "/", SW_SHOWNORMAL));
  return result > 32;
}

std::string HelpNotOpenedText(const std::string& what, const std::string& address) {
  if (!IsHelpAddressAllowed(address)) return what + " has no web address to open (\"" + address + "\").";
  return what + " could not be opened: no web browser is set up to show " + address + ".";
}

PageNamePrompt MakeNewPagePrompt(int page) {
  PageNamePrompt p;
  p.page = page;
  p.lines = {"New page name:"};
  p.text = FramePages::LongPageKey(page);
  p.form = RECT{0, 0, 260, 106};
  p.edit = POINT{69, 44};
  return p;
}

PageNamePrompt MakeRenamePrompt(int page, const std::string& current) {
  PageNamePrompt p;
  p.rename = true;
  p.page = page;
  p.lines = {"Please enter the new name", "for the selected page.", "Current: " + current};
  p.text = current;
  p.form = RECT{0, 0, 260, 145};
  p.edit = POINT{69, 79};
  return p;
}

// ---- the frame

FrameHitRects QVFrameWnd::CaptionHitRects() const {
  FrameHitRects r;
  r.systemMenu = systemIconRect_;
  auto take = [&](UINT id, RECT& into) {
    if (auto it = captionButtons_.find(id); it != captionButtons_.end()) into = it->second;
  };
  take(SC_CLOSE, r.close);
  take(SC_MINIMIZE, r.minimize);
  take(kCmdConfig, r.settings);
  take(kCmdPalette, r.palette);
  if (auto it = captionButtons_.find(kCmdMoveColumns); it != captionButtons_.end())
    r.clientButtons.push_back(it->second);
  for (const RECT& extra : extraCaptionButtons) r.clientButtons.push_back(extra);
  return r;
}

int32_t QVFrameWnd::FrameHitTest(POINT screen) {
  POINT client = screen;
  ScreenToClient(&client);
  QVConfig* config = Config();
  const bool paletteRight = !config || RightsOf(config)->UserRightsPalette.value;
  // A frame menu open while the pointer reaches another menu-bar button: that button's menu.
  if (frameMenuOpen && menuBarButtonAt && menuBarButtonAt(client) && menuBarButtonAt(client) != frameMenuOpen)
    PostMessage(kFrameShowProperMenu, static_cast<WPARAM>(client.x), static_cast<LPARAM>(client.y));
  return FrameHitCode(CaptionHitRects(), client, paletteRight);
}

void QVFrameWnd::CloseFramePopups() {
  ShowAccountMenu(false);
  ShowMessageHistory(false);
  CloseFrameMenuNow();
}

bool QVFrameWnd::HandleFrameInput(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  *result = 0;
  switch (message) {
    case WM_NCHITTEST:
      *result = FrameHitTest(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return true;
    case WM_NCLBUTTONDOWN: {
      const auto hit = static_cast<int32_t>(wParam);
      keyState_.pressedHit = hit;
      CloseFramePopups();
      switch (hit) {
        case kFrameHitCaption:
          CWnd::Invalidate(FALSE);
          return false;  // the system moves the window
        case kFrameHitSystemMenu:
          if (Config() && !frameMenuOpen) {
            POINT client{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ScreenToClient(&client);
            PostMessage(kFrameShowProperMenu, static_cast<WPARAM>(client.x), static_cast<LPARAM>(client.y));
          }
          return false;
        case HTTOP:
        case HTBOTTOM:
          CWnd::Invalidate(FALSE);
          return false;
        default:
          return true;  // the caption buttons act on release
      }
    }
    case WM_NCLBUTTONUP: {
      const auto hit = static_cast<int32_t>(wParam);
      const int32_t pressed = keyState_.pressedHit;
      keyState_.pressedHit = kFrameHitClient;
      if (hit != pressed) return false;
      switch (hit) {
        case kFrameHitMinimize:
          SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, lParam);
          return true;
        case kFrameHitClose:
          SendMessage(WM_SYSCOMMAND, SC_CLOSE, lParam);
          return true;
        case kFrameHitSettings:
        case kFrameHitPalette:
          SendMessage(WM_COMMAND, static_cast<WPARAM>(hit), 0);
          return false;
        default:
          return false;
      }
    }
    case WM_NCMOUSEMOVE:
      if (wParam == HTBOTTOM) CWnd::Invalidate(FALSE);
      return false;
    case WM_NCLBUTTONDBLCLK:
    case WM_NCPAINT:
      return true;
    case WM_ACTIVATE: {
      *result = CWnd::WindowProc(message, wParam, lParam);
      const UINT state = LOWORD(wParam);
      CWnd* other = CWnd::FromHandle(reinterpret_cast<HWND>(lParam));
      const bool go = state != WA_INACTIVE || (other && IsChild(other));
      // A nested activation while scheduling does not schedule again.
      static bool scheduling = false;
      if (go && applicationActive_ && !keyState_.activatedByMouse && !scheduling) {
        scheduling = true;
        Groups().ScheduleActivation();
        scheduling = false;
      }
      return true;
    }
    case WM_MOUSEACTIVATE:
      keyState_.activatedByMouse = true;
      return false;
    case WM_ACTIVATEAPP:
      applicationActive_ = wParam != 0;
      if (applicationActive_) {
        SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      } else if (QVWnd::Environment().paletteVisible && QVWnd::Environment().paletteVisible() &&
                 QVWnd::Environment().hidePalette) {
        QVWnd::Environment().hidePalette();
      }
      return false;
    case WM_KILLFOCUS:
      if (wParam) CloseFramePopups();
      return false;
    case WM_SIZE:
      if (wParam != SIZE_MINIMIZED) keyState_.frameWidth = LOWORD(lParam);
      return false;
    case kFrameShowProperMenu:
      if (showProperMenu) {
        showProperMenu(POINT{static_cast<LONG>(static_cast<int32_t>(wParam)), static_cast<LONG>(static_cast<int32_t>(lParam))});
      } else {
        // Until the frame menus exist: the system menu under the icon.
        POINT screen{systemIconRect_.left, systemIconRect_.bottom};
        ClientToScreen(&screen);
        ShowSystemMenu(screen);
      }
      return true;
    case WM_COMMAND:
      if ((wParam & 0xFFFF) == kCmdBringToForeground) {
        BringToForeground();
        return true;
      }
      return OnFrameCommand(static_cast<UINT>(wParam & 0xFFFF), lParam);
    default:
      return false;
  }
}

void QVFrameWnd::BringToForeground() {
  // Raised and activated once; the window system is asked too, as the toolkit's own request
  // is refused while another program has the focus.
  SetForegroundWindow();
  plat::BringToFrontFromOutside(*this);
}

void QVFrameWnd::OnCtrlDoubleTap() {
  // An order entry window of style 1 or 3 takes the focus; else a new "Order Entry 4".
  for (QVDetachedFrame* f : frames_) {
    QVBaseWnd* hosted = f->Hosted();
    auto layout = hosted ? hosted->GetLayout() : nullptr;
    auto* oe = nb_adt::case_cast<LayoutOrderEntry2>(layout.get());
    if (oe && (oe->oeFlag == 1 || oe->oeFlag == 3)) {
      if (CWnd* w = hosted->GetCWnd()) w->SetFocus();
      return;
    }
  }
  auto layout = layoutForType ? layoutForType("Order Entry 4")
                              : CreateLayoutForType("Order Entry 4", UserConfig().Get());
  if (!layout) return;
  CRect r;
  GetWindowRect(&r);
  OpenDetachedWindow(layout, POINT{r.left + 200, r.top + 300});
}

void QVFrameWnd::OnAltDoubleTap() {
  QVConfig* config = Config();
  const bool altAlt = config && TradingOf(config)->AltAltCloseout.value;
  Application* session = env_.windows.Session();
  if (!altAlt && !FrameCloseoutMode(session)) return;
  auto post = [&](const std::string& text) {
    if (env_.app) env_.app->Log("Closeout", text);
    if (keyServices.postText)
      keyServices.postText(text, 2, kCloseoutColour);
    else
      env_.windows.PostText(text, 2, kCloseoutColour);
  };
  const bool positions = !keyServices.openPositions || keyServices.openPositions();
  if (!positions && config && TradingOf(config)->UserRightsDisableCloseouts.value) {
    post("CLOSEOUT MODE is not activated when there are no open positions.");
    SetFrameCloseoutMode(session, false);
    return;
  }
  SetFrameCloseoutMode(session, !FrameCloseoutMode(session));
  post(std::string("CLOSEOUT MODE IS NOW ") + (FrameCloseoutMode(session) ? "ON" : "OFF"));
  if (keyServices.redrawQuoteWindows) keyServices.redrawQuoteWindows();
}

void QVFrameWnd::RunPageNamePrompt(int page, bool rename) {
  QVConfig* config = Config();
  QVConfigLayout* layout = config ? LayoutOf(config) : nullptr;
  PageNamePrompt prompt;
  if (rename) {
    std::string current = FramePages::LongPageKey(page);
    if (layout)
      if (auto it = layout->PageNames().find(current); it != layout->PageNames().end()) current = it->second;
    prompt = MakeRenamePrompt(page, current);
  } else {
    prompt = MakeNewPagePrompt(page);
  }
  keyState_.promptOpen = true;
  std::optional<std::string> answer = keyServices.askPageName ? keyServices.askPageName(prompt) : std::nullopt;
  keyState_.promptOpen = false;
  if (!answer) {
    if (!rename) CloseFrameMenuNow();
    return;
  }
  if (rename) {
    if (layout) {
      layout->UserCustomPageNames.Set(FramePages::ReplacePageNames(layout->UserCustomPageNames.value, page, *answer, *answer));
      layout->userPageNamesChanged();
    }
    return;
  }
  SetPendingRename(page, answer->empty() ? FramePages::LongPageKey(page) : *answer);
  ShowPage(page, false);
}

void QVFrameWnd::CloseFrameMenuNow() {
  if (closeFrameMenu) closeFrameMenu();
}

bool QVFrameWnd::OnFrameMenuCommand(const MSG& msg) {
  const UINT id = static_cast<UINT>(msg.wParam & 0xFFFF);
  QVConfig* config = Config();
  const size_t predefined = predefinedLayoutNames.size();
  const bool known = id == kFrameMenuExit || id == kFrameMenuOrderHelp || id == kFrameMenuDesign ||
                     id == kFrameMenuSaveLayout || id == kFrameMenuImportLayout || id == kFrameMenuRevertLayout ||
                     (id >= kPredefinedLayoutBase && id < kPredefinedLayoutBase + predefined) ||
                     id == kFrameMenuOrderConfirm || id == kFrameMenuUndoLast || id == kFrameMenuManual ||
                     id == kFrameMenuAbout || (id >= kFrameMenuNewPage && id <= kFrameMenuNewPage + 9) ||
                     (id >= kFrameMenuPage && id <= kFrameMenuPage + 9) || id == kFrameMenuLaptop ||
                     id == kFrameMenuLaptop2 || FramePages::IsWindowTypeMessage(id);
  if (!known) return false;
  if (menuBarHoverTest) menuBarHoverTest(msg.pt);
  bool closeMenu = true;
  bool relayout = false;
  if (id == kFrameMenuExit) {
    if (config) TradingOf(config)->ColumnNamesVersion.Set(TradingOf(config)->CurrentColumnNamesVersion.value);
    SendMessage(WM_SYSCOMMAND, SC_CLOSE, MAKELPARAM(msg.pt.x, msg.pt.y));
    return true;
  } else if (id == kFrameMenuOrderHelp) {
    if (!OpenHelpAddress(kOrderEntryHelpAddress) && keyServices.notice)
      keyServices.notice(HelpNotOpenedText("The order entry help", kOrderEntryHelpAddress));
    return true;
  } else if (id == kFrameMenuDesign) {
    PostMessage(WM_COMMAND, kCmdSettingsDesign, 0);
  } else if (id == kFrameMenuSaveLayout) {
    PostMessage(WM_COMMAND, kCmdExportLayout, 0);
  } else if (id == kFrameMenuImportLayout) {
    PostMessage(WM_COMMAND, kCmdImportLayout, 0);
  } else if (id == kFrameMenuRevertLayout) {
    PostMessage(WM_COMMAND, kCmdRevertLayout, 0);
  } else if (id >= kPredefinedLayoutBase && id < kPredefinedLayoutBase + predefined) {
    PostMessage(WM_COMMAND, kCmdLoadPredefined, static_cast<LPARAM>(id));
  } else if (id == kFrameMenuOrderConfirm) {
    if (config) TradingOf(config)->OrderConfirm.Set(!TradingOf(config)->OrderConfirm.value);
  } else if (id == kFrameMenuUndoLast) {
    if (keyServices.notice) keyServices.notice("UndoLast Not Implemented!");
    return true;
  } else if (id == kFrameMenuManual) {
    const std::string address = config ? SettingsOf(config)->ManualUrlNimbrel.value : std::string();
    if (!OpenHelpAddress(address) && keyServices.notice) keyServices.notice(HelpNotOpenedText("The manual", address));
  } else if (id == kFrameMenuAbout) {
    PostMessage(WM_COMMAND, kCmdConfig, 0);
  } else if (id >= kFrameMenuNewPage && id <= kFrameMenuNewPage + 9) {
    RunPageNamePrompt(static_cast<int>(id - kFrameMenuNewPage), false);
  } else if (id >= kFrameMenuPage && id <= kFrameMenuPage + 9) {
    if (msg.lParam != 0) {
      RunPageNamePrompt(static_cast<int>(id - kFrameMenuPage), true);
    } else {
      ShowPage(static_cast<int>(id - kFrameMenuPage), false);
      relayout = true;
    }
  } else if (id == kFrameMenuLaptop || id == kFrameMenuLaptop2) {
    ShowLaptopPage(0);
    relayout = true;
  } else {
    // A window type opens at the pointer (the layer leaves a posted message's point empty).
    POINT at = msg.pt;
    if (at.x == 0 && at.y == 0) GetCursorPos(&at);
    PostMessage(id, id, MAKELPARAM(at.x, at.y));
  }
  if (relayout && UiStyle() != 0) UpdateLayout(layoutFrame_);
  if (closeMenu) CloseFrameMenuNow();
  return true;
}

BOOL QVFrameWnd::PreTranslateMessage(MSG* msg) {
  if (HandleMessage(*msg)) return TRUE;
  if (PreTranslateFrameKeys(msg)) return TRUE;
  const UINT m = msg->message;
  const WPARAM vk = msg->wParam;
  // Keys: the shared key handling, unless a page-name prompt is open and the key is typed
  // plainly (it goes to the prompt's edit).
  const bool ctrl = GetAsyncKeyState(VK_CONTROL) < 0;
  const bool alt = GetAsyncKeyState(VK_MENU) < 0;
  if (!keyState_.promptOpen || ctrl || alt || (m == WM_KEYDOWN && (vk == VK_DELETE || vk == VK_BACK))) {
    if (QVWnd::PreTranslateKeys(this, msg)) return TRUE;
    if (m == WM_SYSKEYDOWN && vk == VK_F4) return TRUE;
  }
  return CWnd::PreTranslateMessage(msg);
}

bool QVFrameWnd::PreTranslateForThread(MSG* msg) {
  // The frame's own windows have already passed through PreTranslateMessage.
  CWnd* target = CWnd::FromHandle(msg->hwnd);
  CWnd* top = target ? target->GetTopLevelParent() : nullptr;
  if (!top || top == this || msg->message == WM_COMMAND) return false;
  return PreTranslateFrameKeys(msg);
}

void InstallFrameThreadKeys(QVFrameWnd& frame) {
  plat::SetAppPreTranslate([frame = &frame, alive = frame.AliveToken()](MSG* msg) {
    return !alive.expired() && frame->GetSafeHwnd() && frame->PreTranslateForThread(msg);
  });
}

bool QVFrameWnd::RefuseHotKeyUnderBox(const MSG& msg, const std::string& refusal) {
  if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
  switch (msg.wParam) {
    case VK_RETURN: case VK_ESCAPE: case VK_SPACE: case VK_TAB:
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN:
    case VK_SHIFT: case VK_CONTROL: case VK_MENU:
      return false;
    default:
      break;
  }
  auto& env = QVWnd::Environment();
  if (!env.commandFor) return false;
  // The key map of the window that has the focus under the box, else the frame's.
  const nbconfig::KeyboardMapping* bound = keyMapping && env.commandFor(this, *keyMapping, msg) ? keyMapping : nullptr;
  ToolWindowKeys tool;
  if (CWnd* focus = CWnd::GetFocus(); !bound && focus && env.toolWindowOf && env.toolWindowOf(focus, tool))
    bound = tool.keyMapping && env.commandFor(this, *tool.keyMapping, msg) ? tool.keyMapping : nullptr;
  if (!bound) return false;
  if (const auto* services = bound->Services()) services->PostRefusal(KeyCommands(), refusal);
  // And on the message line, where an order refused for want of the executor is told.
  ShowMessage(refusal);
  return true;
}

bool QVFrameWnd::PreTranslateFrameKeys(MSG* msg) {
  const UINT m = msg->message;
  const WPARAM vk = msg->wParam;
  QVConfig* config = Config();

  // Ctrl Ctrl.
  if (m == WM_KEYUP && vk == VK_CONTROL) {
    const bool on = config && MMBoxesOf(config) && MMBoxesOf(config)->MMB_CtlCtl.value;
    keyState_.lastCtrlUp = on ? FrameNow() : 0;
  } else if (m == WM_KEYDOWN && vk == VK_CONTROL && IsFrameDoubleTap(FrameNow(), keyState_.lastCtrlUp)) {
    keyState_.lastCtrlUp = 0;
    OnCtrlDoubleTap();
  }
  // Alt Alt.
  if (m == WM_SYSKEYUP && vk == VK_MENU) {
    keyState_.lastAltUp = FrameNow();
  } else if (m == WM_SYSKEYDOWN && vk == VK_MENU && IsFrameDoubleTap(FrameNow(), keyState_.lastAltUp)) {
    keyState_.lastAltUp = 0;
    OnAltDoubleTap();
  }
  if (m == WM_LBUTTONDOWN || m == WM_NCLBUTTONDOWN) keyState_.activatedByMouse = false;

  // System keys never reach a system menu.
  if (m == WM_SYSKEYDOWN) {
    if (vk == VK_SPACE) return true;
    if (vk == VK_F10) {
      auto& env = QVWnd::Environment();
      const bool mapped = QVWnd::keyMapping && env.commandFor && env.commandFor(this, *QVWnd::keyMapping, *msg);
      if (!mapped) return true;
    }
  }
  if (m == WM_SYSKEYUP && (vk == VK_MENU || vk == VK_F10)) return true;

  return m == WM_COMMAND && OnFrameMenuCommand(*msg);
}

}  // namespace nbui::frame
