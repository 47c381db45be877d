#include "config/QVKeyStroke.h"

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
