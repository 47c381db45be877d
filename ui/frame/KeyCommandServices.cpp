#include "ui/frame/KeyCommandServices.h"

#include <cstdio>

#include "platform/gui/KeyState.h"

namespace {
CommandManager* g_manager = nullptr;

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
    case VK_MULTIPLY: return "NUM*";
    case VK_ADD: return "NUM+";
    case VK_SUBTRACT: return "NUM-";
    case VK_DECIMAL: return "NUM.";
    case VK_DIVIDE: return "NUM/";
    case VK_OEM_1: return ";";
    case VK_OEM_PLUS: return "=";
    case VK_OEM_COMMA: return ",";
    case VK_OEM_MINUS: return "-";
    case VK_OEM_PERIOD: return ".";
    case VK_OEM_2: return "/";
    case VK_OEM_3: return "`";
    case VK_OEM_4: return "[";
    case VK_OEM_5: return "\\";
    case VK_OEM_6: return "]";
    case VK_OEM_7: return "'";
    default: {
      char buf[8];
      std::snprintf(buf, sizeof buf, "0x%02X", vk & 0xFF);
      return buf;
    }
  }
}
}  // namespace

CommandManager* CommandManager::Instance() { return g_manager; }
void CommandManager::SetInstance(CommandManager* manager) { g_manager = manager; }

namespace KeyStroke {

uint32_t FromMessage(const MSG& msg) {
  uint32_t mods = 0;
  if (GetKeyState(VK_SHIFT) < 0) mods |= kShift;
  if (GetKeyState(VK_CONTROL) < 0) mods |= kCtrl;
  if (GetKeyState(VK_MENU) < 0 || (msg.lParam & KF_ALTDOWN_BIT)) mods |= kAlt;
  return (static_cast<uint32_t>(msg.wParam & 0xFFFF) << 16) | mods;
}

std::string ToBracketText(uint32_t stroke) {
  std::string text = "<";
  if (stroke & kCtrl) text += "CTRL+";
  if (stroke & kAlt) text += "ALT+";
  if (stroke & kShift) text += "SHIFT+";
  return text + KeyName(stroke >> 16) + ">";
}

}  // namespace KeyStroke
