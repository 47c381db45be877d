#pragma once
// The saved state of a tool window and of the detached frame that hosts it, with their
// one-line text forms, as the layout section and saved layouts keep them.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nbui::frame { class ConfigEmbed; }

namespace nbconfig {

// One window: its identity and its settings text by settings version.
struct WindowState {
  std::string identity;
  std::map<int32_t, std::string> settings;
  bool operator==(const WindowState&) const = default;

  // The identity with the single entry version 20 -> text.
  static WindowState FromSettings(std::string_view identity, std::string_view text);
  // The embed's "V1:" text, under the name (built with the
  // window settings, ui/frame).
  static WindowState FromEmbed(const nbui::frame::ConfigEmbed& embed, std::string_view name);
  // 0 the identity; 1..n the entries in version order as "version:text"; else none.
  std::optional<std::string> GetField(int index) const;
  // The fields joined by '`', each escaped for '`' and the backslash.
  std::string ToString() const;
  static WindowState FromString(std::string_view text);
  // Embedded-object identities of the '$' items of the newest settings text, when that is a
  // version-20 "V1:" text.
  std::vector<int32_t> CollectDollarIds() const;
};

// One detached frame. Lengths are points. Field indexes of the text form in comments.
struct DetachedWindowState {
  double left = 0;           // 1
  double top = 0;            // 2
  double right = 0;          // 3
  double bottom = 0;         // 4
  bool minimised = false;    // 5
  bool maximised = false;    // 11
  double minimisedX = 0;     // 6
  double minimisedY = 0;     // 7
  bool allPages = false;     // 8
  bool alwaysOnTop = false;  // 9
  bool captionShown = true;  // 10
  WindowState window;        // 0

  // Rectangles and minimised positions equal at 1/10000 of a point, flags and window equal.
  bool operator==(const DetachedWindowState& o) const;
  // Field 0 to 11 as saved ("100r", "12.25r", "1", ...); none for another index.
  std::optional<std::string> GetField(int index) const;
  // Sets a field from its text; coordinates are kept as written. Other indexes are ignored.
  // Mend: no ±8000 wrap here. The writer stores coordinates unwrapped, so wrapping on read
  // moved a frame saved at 8000 points or more (a wide desktop) 16000 points left, off every
  // monitor; the frame restore unwraps older texts instead (ui/frame/base/WindowState.h).
  void SetField(int index, std::string_view text);
  // The twelve fields joined by '_', each escaped for '_' and the backslash.
  std::string ToText() const;
  static DetachedWindowState FromText(std::string_view text);
};

}  // namespace nbconfig
