#include "config/QVKeyStroke.h"

#include <cstdio>

#include "config/ValueText.h"

int QVKeyStroke::GetSortGroup(uint32_t code) {
  if ((code & kCloseoutLayer) == kCloseoutLayer) return 0;
  uint32_t vk = code >> 16;
  if (vk >= 112 && vk <= 123) return 1;
  switch (vk) {
    case 187: case 189: case 219: case 220: case 221:
      return 2;
    case 106: case 107: case 109: case 111:
      return 3;
    case 33: case 34: case 35: case 36: case 45: case 46:
      return 4;
    case 19: case 44: case 145:
      return 40;
    default:
      break;
  }
  return vk >= 96 && vk <= 105 ? 3 : 0;
}

QVKeyStroke QVKeyStroke::FromText(std::string_view text) {
  return QVKeyStroke(static_cast<uint32_t>(valuetext::ReadSigned(text)));
}

std::string QVKeyStroke::KeyName(uint32_t vk) {
  if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return std::string(1, static_cast<char>(vk));
  if (vk >= 112 && vk <= 135) return "F" + std::to_string(vk - 111);
  if (vk >= 96 && vk <= 105) return "NUM" + std::to_string(vk - 96);
  switch (vk) {
    case 32: return "SPACE";
    case 13: return "ENTER";
    case 27: return "ESC";
    case 9: return "TAB";
    case 8: return "BACKSPACE";
    case 45: return "INS";
    case 46: return "DEL";
    case 36: return "HOME";
    case 35: return "END";
    case 33: return "PGUP";
    case 34: return "PGDN";
    case 37: return "LEFT";
    case 39: return "RIGHT";
    case 38: return "UP";
    case 40: return "DOWN";
    case 16: return "SHIFT";
    case 17: return "CTRL";
    case 18: return "ALT";
    case 192: return "~";
    default: {
      char buf[8];
      std::snprintf(buf, sizeof buf, "0x%02X", vk & 0xFF);
      return buf;
    }
  }
}

std::string QVKeyStroke::ToBracketText() const {
  std::string text = "<";
  const uint32_t mods = Modifiers();
  if (mods & kShift) text += "SHIFT+";
  if (mods & kCtrl) text += "CTRL+";
  if (mods & kAlt) text += "ALT+";
  return text + KeyName(VirtualKey()) + ">";
}
