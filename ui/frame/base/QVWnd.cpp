#include "ui/frame/base/QVWnd.h"

#include <cstdio>
#include <unordered_map>

#include "platform/gui/KeyState.h"

namespace nbui::frame {

using nbconfig::KeyboardMapping;
using plat::CWnd;
using plat::GetKeyState;
using plat::MSG;
using nbcommands::Command;
namespace nb_adt = nbcommon::nb_adt;

namespace {

struct Registry {
  std::unordered_map<const QVWnd*, std::shared_ptr<WindowSlot>> byWindow;
  std::unordered_map<const CWnd*, std::shared_ptr<WindowSlot>> byCWnd;
};

Registry& Windows() {
  static auto* registry = new Registry;  // outlives windows destroyed at exit
  return *registry;
}

std::function<COLORREF(uint32_t)>& ClassicColors() {
  static std::function<COLORREF(uint32_t)> table;
  return table;
}

std::string KeyName(uint32_t vk) {
  if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return std::string(1, static_cast<char>(vk));
  if (vk >= VK_F1 && vk <= VK_F24) return "F" + std::to_string(vk - VK_F1 + 1);
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return "NUM" + std::to_string(vk - VK_NUMPAD0);
  switch (vk) {
    case VK_SPACE: return "SPACE";
    case VK_RETURN: return "ENTER";
    case VK_ESCAPE: return "ESC";
    case VK_TAB: return "TAB";
    case VK_BACK: return "BACKSPACE";
    case VK_INSERT: return "INS";
    case VK_DELETE: return "DEL";
    case VK_HOME: return "HOME";
    case VK_END: return "END";
    case VK_PRIOR: return "PGUP";
    case VK_NEXT: return "PGDN";
    case VK_LEFT: return "LEFT";
    case VK_RIGHT: return "RIGHT";
    case VK_UP: return "UP";
    case VK_DOWN: return "DOWN";
    default: {
      char buf[8];
      std::snprintf(buf, sizeof buf, "0x%02X", vk & 0xFF);
      return buf;
    }
  }
}

std::string DefaultBracketText(uint32_t stroke) {
  std::string text = "<";
  if (stroke & QVWnd::kStrokeCtrl) text += "CTRL+";
  if (stroke & QVWnd::kStrokeAlt) text += "ALT+";
  if (stroke & QVWnd::kStrokeShift) text += "SHIFT+";
  return text + KeyName(stroke >> 16) + ">";
}

bool IsTypingKey(WPARAM vk) {
  return vk == VK_SPACE || (vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z') || (vk >= 0x60 && vk <= 0x7A);
}

}  // namespace

QVWnd::~QVWnd() {
  auto& reg = Windows();
  auto it = reg.byWindow.find(this);
  if (it == reg.byWindow.end()) return;
  std::shared_ptr<WindowSlot> slot = it->second;
  auto c = reg.byCWnd.find(slot->cwnd);
  // Only this window's own entry: a later window registered under the same CWnd stays.
  if (c != reg.byCWnd.end() && c->second == slot) reg.byCWnd.erase(c);
  slot->alive = false;
  reg.byWindow.erase(it);
}

void QVWnd::PaintContent(nbui::draw::Canvas&) {}

COLORREF QVWnd::GetColor(uint32_t colorId) {
  if (colorId > 0xFFFFFF) {
    auto& table = ClassicColors();
    return table ? table(colorId) : 0;
  }
  return colorId;
}

bool QVWnd::AcceptsKeyCommands() { return true; }

nbcommands::CommandManager* QVWnd::KeyCommands() {
  CWnd* own = GetCWnd();
  for (CWnd* w = own ? own->GetParent() : nullptr; w; w = w->GetParent())
    if (auto slot = FindByCWnd(w); slot && slot->alive) return slot->window->KeyCommands();
  return nullptr;
}
int QVWnd::GetFrameTint() { return 0; }
void QVWnd::InitWithoutState() {}

void QVWnd::Register(QVWnd* window) {
  auto& reg = Windows();
  if (!window || reg.byWindow.count(window)) return;
  auto slot = std::make_shared<WindowSlot>();
  slot->window = window;
  slot->cwnd = window->GetCWnd();
  slot->alive = true;
  reg.byWindow[window] = slot;
  reg.byCWnd[slot->cwnd] = slot;
}

void QVWnd::ListWindowsOfKind(const nb_adt::case_tag* kind, std::vector<std::shared_ptr<WindowSlot>>& out) {
  for (auto& [window, slot] : Windows().byWindow) {
    if (slot->alive && window->kindTag == kind) out.push_back(slot);
  }
}

int QVWnd::CountWindowsOfKind(const nb_adt::case_tag* kind) {
  int n = 0;
  for (auto& [window, slot] : Windows().byWindow) n += slot->alive && window->kindTag == kind;
  return n;
}

std::shared_ptr<WindowSlot> QVWnd::FindByCWnd(const CWnd* cwnd) {
  auto& reg = Windows();
  auto it = reg.byCWnd.find(cwnd);
  return it == reg.byCWnd.end() ? nullptr : it->second;
}

KeyPreTranslationEnvironment& QVWnd::Environment() {
  static KeyPreTranslationEnvironment env;
  return env;
}

uint32_t QVWnd::KeyStrokeOf(const MSG& msg) {
  uint32_t mods = 0;
  if (GetKeyState(VK_SHIFT) < 0) mods |= kStrokeShift;
  if (GetKeyState(VK_CONTROL) < 0) mods |= kStrokeCtrl;
  if (GetKeyState(VK_MENU) < 0 || (msg.lParam & KF_ALTDOWN_BIT)) mods |= kStrokeAlt;
  return (static_cast<uint32_t>(msg.wParam & 0xFFFF) << 16) | mods;
}

void QVWnd::SetClassicColors(std::function<COLORREF(uint32_t)> table) { ClassicColors() = std::move(table); }

bool QVWnd::PreTranslateKeys(QVWnd* owner, MSG* msg) {
  auto& env = Environment();
  const UINT m = msg->message;
  const WPARAM vk = msg->wParam;
  auto ctrlShift = [&] { return env.ctrlShiftState && env.ctrlShiftState(); };
  auto setCtrlShift = [&](bool on) {
    if (env.setCtrlShiftState) env.setCtrlShiftState(on);
  };
  auto hidePalette = [&] {
    if (env.paletteVisible && env.paletteVisible() && env.hidePalette) env.hidePalette();
  };
  auto commandFor = [&](const KeyboardMapping* map) -> std::shared_ptr<Command> {
    return map && env.commandFor ? env.commandFor(owner, *map, *msg) : nullptr;
  };
  auto isNull = [&](const std::shared_ptr<Command>& c) { return c && env.isNullCommand && env.isNullCommand(*c); };

  // 1. Releasing Shift or Ctrl ends the Ctrl+Shift chord.
  if ((m == WM_KEYUP || m == WM_SYSKEYUP) && (vk == VK_SHIFT || vk == VK_CONTROL)) {
    if (ctrlShift()) setCtrlShift(false);
    return false;
  }
  // 2. Everything but key presses.
  if (m != WM_KEYDOWN && m != WM_SYSKEYDOWN) {
    if (m == WM_LBUTTONDBLCLK) hidePalette();
    return false;
  }
  // 3. Modifier presses: the chord, else nothing.
  if ((vk == VK_SHIFT && GetKeyState(VK_CONTROL) < 0) || (vk == VK_CONTROL && GetKeyState(VK_SHIFT) < 0)) {
    if (!ctrlShift()) setCtrlShift(true);
    return false;
  }
  if (vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU) return false;
  // 4.
  hidePalette();
  // 5.
  if (vk == VK_ESCAPE && env.escDoesNothing && env.escDoesNothing(owner)) return false;
  // 6. A target window that takes its keys itself.
  uint32_t stroke = KeyStrokeOf(*msg);
  CWnd* target = CWnd::FromHandle(msg->hwnd);
  if (auto slot = FindByCWnd(target); target && slot && slot->alive && !slot->window->AcceptsKeyCommands()) {
    return false;
  }
  // 7. The owner's key map.
  std::shared_ptr<Command> command = commandFor(owner ? owner->keyMapping : nullptr);
  if (isNull(command)) return false;
  // 8. The tool window holding the target: its key map, its wish, its typing fields.
  Group* group = nullptr;
  GroupMember* member = nullptr;
  ToolWindowKeys tool;
  if (target && env.toolWindowOf && env.toolWindowOf(target, tool)) {
    if (isNull(commandFor(tool.keyMapping))) return false;
    if (!tool.acceptsKeyCommands) return false;
    group = tool.group;
    member = tool.member;
    uint32_t mods = stroke & 0xFFFF;
    bool plain = mods == 0 || (tool.layoutExtraFlag1 && mods == kStrokeShift);
    if (tool.hasLayout && tool.layoutHasId && tool.layoutHasId(target->GetDlgCtrlID()) && IsTypingKey(vk) && plain) {
      return false;
    }
  }
  // 9.-11.
  if (!command) return false;
  bool repeatable = env.isRepeatable && env.isRepeatable(*command);
  if ((msg->lParam & KF_REPEAT_BIT) && !repeatable) return false;
  if (!env.execute) return false;
  std::string keys = env.bracketText ? env.bracketText(stroke) : DefaultBracketText(stroke);
  env.execute(*owner, "Keystroke:" + keys, command, group, member);
  return true;
}

}  // namespace nbui::frame
