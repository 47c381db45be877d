#include "config/QVKeyStroke.h"

#include "config/ValueText.h"

namespace nbconfig {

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

// Keys without a name of their own show as the character of their code (Left "%", Right
// "'", the keypad decimal "n").
// Mend: Backspace, Tab and Enter are named. Their characters are control characters: the key
// lists and bracket texts would show a tab, a line break or nothing visible for them.
std::string QVKeyStroke::KeyName(uint32_t vk) {
  if (vk >= 112 && vk <= 123) return "F" + std::to_string(vk - 111);
  if (vk >= 96 && vk <= 105) return "n" + std::to_string(vk - 96);
  switch (vk) {
    case 8: return "BACKSPACE";
    case 9: return "TAB";
    case 13: return "ENTER";
    case 19: return "Pause";
    case 27: return "ESC";
    case 32: return "Space";
    case 33: return "PGUP";
    case 34: return "PGDN";
    case 35: return "END";
    case 36: return "HOME";
    case 38: return "UP";
    case 40: return "DN";
    case 44: return "PntScn";
    case 45: return "INS";
    case 46: return "DEL";
    case 106: return "n*";
    case 107: return "n+";
    case 109: return "n-";
    case 111: return "n/";
    case 145: return "ScrLck";
    case 186: return ";";
    case 187: return "=";
    case 188: return ",";
    case 189: return "-";
    case 190: return ".";
    case 191: return "/";
    case 192: return "~";
    case 219: return "[";
    case 220: return "\\";
    case 221: return "]";
    case 222: return "\"";
    default:
      return std::string(1, static_cast<char>(vk & 0xFF));
  }
}

std::string QVKeyStroke::ToBracketText() const {
  std::string text = "<";
  const uint32_t mods = Modifiers();
  bool any = false;
  if (mods & kShift) {
    text += "SHIFT";
    any = true;
  }
  if (mods & kCtrl) {
    text += any ? "+CTRL" : "CTRL";
    any = true;
  }
  if (mods & kAlt)
    text += any ? "+ALT+" : "ALT+";
  else if (any)
    text += "+";
  return text + KeyName(VirtualKey()) + ">";
}

}  // namespace nbconfig
