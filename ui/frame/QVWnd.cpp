/*
 * Keeps a process-wide registry of windows and decides whether a key message becomes a command.
 * Each registered window has one shared slot, found by its QVWnd or its CWnd pointer, and whoever
 * keeps a slot can tell from its alive flag that the window has gone. PreTranslateKeys combines
 * this registry with the optional hooks in Environment and works through its checks in order. An
 * earlier check can leave the key to the window, so their order decides which one wins.
 */
#include "ui/frame/QVWnd.h"

#include <unordered_map>

#include "platform/gui/KeyState.h"

namespace {

// Both maps share the same slots. Several windows can have the same CWnd, in which case byCWnd
// holds the one registered last.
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

// Tests virtual key codes, not characters, so a letter key matches with or without Shift.
bool IsTypingKey(WPARAM vk) {
  return vk == VK_SPACE || (vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z') || (vk >= 0x60 && vk <= 0x7A);
}

}  // namespace

QVWnd::~QVWnd() {
  auto& reg = Windows();
  auto it = reg.byWindow.find(this);
  if (it == reg.byWindow.end()) return;
  // Keeps the slot usable while the map entries that refer to it are erased.
  std::shared_ptr<WindowSlot> slot = it->second;
  auto c = reg.byCWnd.find(slot->cwnd);
  // Only this window's own entry: a later window registered under the same CWnd stays.
  if (c != reg.byCWnd.end() && c->second == slot) reg.byCWnd.erase(c);
  // Other holders may still have the slot, and its window pointer is not reset, so they must test
  // alive before using it.
  slot->alive = false;
  reg.byWindow.erase(it);
}

void QVWnd::PaintContent(OffDrawGraphics::Canvas&) {}

COLORREF QVWnd::GetColor(uint32_t colorId) {
  // Values up to 0xFFFFFF are colours already and come back unchanged; 0x1000002, for example, is
  // looked up. Without an installed table such an id gives 0, which is black.
  if (colorId > 0xFFFFFF) {
    auto& table = ClassicColors();
    return table ? table(colorId) : 0;
  }
  return colorId;
}

bool QVWnd::AcceptsKeyCommands() { return true; }
int QVWnd::GetFrameTint() { return 0; }
void QVWnd::InitWithoutState() {}

void QVWnd::Register(QVWnd* window) {
  auto& reg = Windows();
  if (!window || reg.byWindow.count(window)) return;
  auto slot = std::make_shared<WindowSlot>();
  slot->window = window;
  // The CWnd is remembered here so that the destructor can find the entry without asking the
  // window again.
  slot->cwnd = window->GetCWnd();
  slot->alive = true;
  reg.byWindow[window] = slot;
  reg.byCWnd[slot->cwnd] = slot;
}

// Appends to out without clearing it, in no particular order. Kinds are compared by tag address,
// so only the exact kind matches.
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

void QVWnd::SetClassicColors(std::function<COLORREF(uint32_t)> table) { ClassicColors() = std::move(table); }

// Returns true only when a command was handed to the manager; false leaves the message to normal
// handling. The owner may be null.
bool QVWnd::PreTranslateKeys(QVWnd* owner, MSG* msg) {
  auto& env = Environment();
  const UINT m = msg->message;
  const WPARAM vk = msg->wParam;
  // Every hook may be unset; a missing state hook counts as the chord being off.
  auto ctrlShift = [&] { return env.ctrlShiftState && env.ctrlShiftState(); };
  auto setCtrlShift = [&](bool on) {
    if (env.setCtrlShiftState) env.setCtrlShiftState(on);
  };
  auto hidePalette = [&] {
    if (env.paletteVisible && env.paletteVisible() && env.hidePalette) env.hidePalette();
  };

  // 1. Releasing Shift or Ctrl ends the Ctrl+Shift chord.
  if ((m == WM_KEYUP || m == WM_SYSKEYUP) && (vk == VK_SHIFT || vk == VK_CONTROL)) {
    if (ctrlShift()) setCtrlShift(false);
    return false;
  }
  // 2. Everything but key presses.
  if (m != WM_KEYDOWN && m != WM_SYSKEYDOWN) {
    // A double click dismisses the palette just as a key press does, but is never consumed.
    if (m == WM_LBUTTONDBLCLK) hidePalette();
    return false;
  }
  // 3. Modifier presses: the chord, else nothing.
  if ((vk == VK_SHIFT && GetKeyState(VK_CONTROL) < 0) || (vk == VK_CONTROL && GetKeyState(VK_SHIFT) < 0)) {
    // A held key repeats its key-down message, so the state is set only when it is not on yet.
    if (!ctrlShift()) setCtrlShift(true);
    return false;
  }
  // A modifier pressed alone returns before the palette is hidden, so starting a shortcut does not
  // close it.
  if (vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU) return false;
  // 4.
  hidePalette();
  // 5.
  if (vk == VK_ESCAPE && env.escDoesNothing && env.escDoesNothing()) return false;
  // 6. A target window that takes its keys itself.
  uint32_t stroke = KeyStroke::FromMessage(*msg);
  CWnd* target = CWnd::FromHandle(msg->hwnd);
  if (auto slot = FindByCWnd(target); target && slot && slot->alive && !slot->window->AcceptsKeyCommands()) {
    return false;
  }
  // 7. The owner's key map.
  std::shared_ptr<Command> command;
  if (owner && owner->keyMapping) command = owner->keyMapping->FromMessage(*msg);
  // A null command is an explicit entry that leaves the key alone. Finding no command does not end
  // the search here; the tool window checks still follow.
  if (command && command->IsNull()) return false;
  // 8. The tool window holding the target: its key map, its wish, its typing fields.
  Group* group = nullptr;
  GroupMember* member = nullptr;
  ToolWindowKeys tool;
  if (target && env.toolWindowOf && env.toolWindowOf(target, tool)) {
    if (tool.keyMapping) {
      // Only a null entry in the tool window's map has an effect; the command that runs comes from
      // the owner's map.
      auto own = tool.keyMapping->FromMessage(*msg);
      if (own && own->IsNull()) return false;
    }
    if (!tool.acceptsKeyCommands) return false;
    group = tool.group;
    member = tool.member;
    uint32_t mods = stroke & 0xFFFF;
    // Shift counts as plain typing only if the layout's flag allows it. With the focus in one of
    // the layout's controls, A alone goes to that control, while Ctrl+A can still run a command.
    bool plain = mods == 0 || (tool.layoutExtraFlag1 && mods == KeyStroke::kShift);
    if (tool.hasLayout && tool.layoutHasId && tool.layoutHasId(target->GetDlgCtrlID()) && IsTypingKey(vk) && plain) {
      return false;
    }
  }
  // 9.-11.
  if (!command) return false;
  // Auto-repeat of a held key runs only commands that allow it; for others the repeats pass on to
  // the window.
  if ((msg->lParam & KF_REPEAT_BIT) && !command->IsRepeatable()) return false;
  CommandManager* manager = CommandManager::Instance();
  if (!manager) return false;
  // Group and member stay null when the target lies in no tool window.
  manager->ExecuteForWindow("Keystroke:" + KeyStroke::ToBracketText(stroke), command, group, member, 0);
  return true;
}
