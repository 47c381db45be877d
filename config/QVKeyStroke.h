#pragma once
// A key code: the virtual key shifted left by 16, OR the modifiers (Shift 1, Ctrl 2, Alt 4);
// codes of the closeout layer also carry 0xC0000000. Ordered by the key's sort group, then by
// the whole code as an unsigned number.
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace nbconfig {

struct QVKeyStroke {
  static constexpr uint32_t kShift = 1;
  static constexpr uint32_t kCtrl = 2;
  static constexpr uint32_t kAlt = 4;
  static constexpr uint32_t kCloseoutLayer = 0xC0000000u;

  uint32_t code = 0;

  constexpr QVKeyStroke() = default;
  constexpr QVKeyStroke(uint32_t c) : code(c) {}  // NOLINT: codes are handled as plain numbers
  static constexpr QVKeyStroke Of(uint32_t virtualKey, uint32_t modifiers) {
    return QVKeyStroke(((virtualKey & 0xFFFF) << 16) | (modifiers & 0xFFFF));
  }

  constexpr uint32_t VirtualKey() const { return code >> 16; }
  constexpr uint32_t Modifiers() const { return code & 0xFFFF; }
  constexpr QVKeyStroke CloseoutTwin() const { return QVKeyStroke(code | kCloseoutLayer); }

  // 1 F1-F12, 2 the OEM keys =+ -_ [ \ ], 3 the numeric keypad, 4 the page keys, 40 Pause,
  // Print Screen and Scroll Lock, 0 every other key and every closeout-layer code.
  static int GetSortGroup(uint32_t code);

  friend constexpr bool operator==(QVKeyStroke a, QVKeyStroke b) { return a.code == b.code; }
  friend bool operator<(QVKeyStroke a, QVKeyStroke b) {
    int ga = GetSortGroup(a.code), gb = GetSortGroup(b.code);
    return ga != gb ? ga < gb : a.code < b.code;
  }
  friend bool operator>(QVKeyStroke a, QVKeyStroke b) { return b < a; }

  // "<SHIFT+CTRL+ALT+F1>": the modifiers present, then the key's name.
  std::string ToBracketText() const;
  // The key's name without its modifiers.
  std::string GetKeyName() const { return KeyName(VirtualKey()); }
  static std::string KeyName(uint32_t virtualKey);

  // The code as an unsigned decimal number; read as a decimal integer (leading white space
  // and a sign allowed).
  std::string ToText() const { return std::to_string(code); }
  static QVKeyStroke FromText(std::string_view text);
};

}  // namespace nbconfig
