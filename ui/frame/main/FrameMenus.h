#pragma once
// The main frame's menu bar and its six menus without windows: the menu-bar buttons with
// their hit test and paint, and the items each menu lists. The drawn popup that shows them
// is the program's (FrameMenuPopup).
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/WinMessages.h"

namespace nbconfig { class QVConfig; }
namespace nbui::draw {
class BitmapBits;
class Canvas;
struct TextFont;
}  // namespace nbui::draw

namespace plat { class CWnd; }

namespace nbui::frame {

class Layout;
class LayoutPalette;
struct LayoutSession;
class QVBaseWnd;

// Menu identifiers of the menu-bar buttons.
enum FrameMenuId : int32_t {
  kMenuPage = 1324,
  kMenuNew = 1325,
  kMenuUtilities = 1326,
  kMenuLayout = 1327,
  kMenuWindows = 1328,
  kMenuHelp = 1329,
};

// One menu-bar button: client pixels, half-open.
struct MenuBarButton {
  plat::RECT rect{0, 0, 0, 0};
  std::string caption;
  std::vector<std::pair<std::string, int32_t>> subItems;
  int32_t menu = 0;
  bool hot = false;
};

class FrameMenuBar {
 public:
  using Invalidate = std::function<void(const plat::RECT& r)>;
  // The six buttons for the UI style; px converts points to pixels.
  void Build(int32_t uiStyle, const std::function<int32_t(double points)>& px);
  void Clear() { buttons_.clear(); }
  const MenuBarButton& AddMenuButton(std::string caption, int32_t menu, int32_t width, int32_t uiStyle,
                                     const std::function<int32_t(double points)>& px);
  // The button under the point (an empty one when none) and whether the hot button changed;
  // every button whose look changes is invalidated.
  std::pair<MenuBarButton, bool> HitTest(plat::POINT p, bool keepHot, const Invalidate& invalidate);
  // Hot buttons filled with the highlight, their borders in the band colour when asked, the
  // captions centred in the text colour.
  void Paint(nbui::draw::Canvas& canvas, bool borders, COLORREF band, COLORREF highlight, COLORREF text,
             const nbui::draw::TextFont* font, int32_t borderWidth) const;
  const std::vector<MenuBarButton>& Buttons() const { return buttons_; }

 private:
  std::vector<MenuBarButton> buttons_;
};

// A picture in front of a menu item.
enum class FrameMenuPic { kNone, kCheckmark, kPlus, kLaptop, kDesktop, kClose, kRestore, kMinimize, kMaximize,
                          kConfig, kLink, kCheck, kWindowType };

// One item of a frame menu. Flags: 1 separator, 4 bold, 10 disabled.
struct FrameMenuItem {
  static constexpr int32_t kSeparator = 1, kBold = 4, kDisabled = 10;
  // A colour of 0x1000000 and above (below 0x2000000) is one of the popup's own colours.
  static constexpr uint32_t kPopupText = 0x1000020, kPopupGreyed = 0x1000021;

  int32_t flags = 0;
  std::string text;
  int32_t id = 0;
  FrameMenuPic pic = FrameMenuPic::kNone;
  uint32_t colour = 0;  // 0xFFRRGGBB, or a popup colour
  double scale = 1.0;
  std::shared_ptr<nbui::draw::BitmapBits> picture;  // a window type's own
  std::vector<FrameMenuItem> sub;
  // The sub-menu is the hosted window's link menu (disabled when that is empty).
  QVBaseWnd* linkWindow = nullptr;
  // Run when chosen instead of the frame's command.
  std::function<void()> action;
  bool smallFont = false;  // the sub-menu's fonts are 10 points

  bool operator==(const FrameMenuItem& o) const {
    return flags == o.flags && text == o.text && id == o.id && pic == o.pic && colour == o.colour && scale == o.scale;
  }
};

// The "Page" menu: current page (-1 none, 10 laptop), pages with windows, custom names by
// default page text, the pending rename; argb is the caption text colour, opaque.
struct PageMenuState {
  int current = -1;
  std::array<bool, 11> hasFrames{};
  std::map<std::string, std::string> customNames;
  int renamePage = -1;
  std::string renameName;
  uint32_t argb = 0xFFFFFFFF;
};
std::vector<FrameMenuItem> PageMenuItems(const PageMenuState& state);
// One item per window type that has a menu group, in catalogue order (order number, then
// name), a separator between categories.
std::vector<FrameMenuItem> NewMenuItems(std::vector<std::shared_ptr<Layout>> types);
std::vector<FrameMenuItem> UtilitiesMenuItems();
// The predefined layouts as a sub-menu, 16250 and up, only when there are any.
std::vector<FrameMenuItem> LayoutMenuItems(const std::vector<std::string>& predefined);
std::vector<FrameMenuItem> HelpMenuItems();

// One window of the "Windows" menu and the actions of its system sub-menu.
struct WindowMenuEntry {
  std::string name;
  int32_t group = -1;  // -1: in no group
  int showState = 0;   // 0 normal, 1 maximised, 2 minimised
  bool allPages = false;
  bool topMost = false;
  QVBaseWnd* hosted = nullptr;
  std::function<void(UINT sysCommand)> sysCommand;
  std::function<void()> toggleAllPages, toggleTopMost, settings, clone;
};
std::vector<FrameMenuItem> WindowsMenuItems(const std::vector<WindowMenuEntry>& windows);

// The open frame menu, as the program's popup shows it.
class FrameMenuPopup {
 public:
  virtual ~FrameMenuPopup() = default;
  virtual bool IsOpen() const = 0;
  virtual void Close() = 0;
  virtual size_t ItemCount() const = 0;
  // The popup's window while open (pictures of it), else null.
  virtual plat::CWnd* Window() const { return nullptr; }
  // " text=left,top,width,height;" per item, in screen pixels (empty when closed).
  virtual std::string ItemPlaces() const { return {}; }
};

// What the frame asks the program's popup to show.
struct FrameMenuRequest {
  std::vector<FrameMenuItem> items;
  plat::POINT screen{0, 0};          // the button's left and bottom
  COLORREF text = 0, second = 0, third = 0;
  int32_t symbolicBackground = -1;  // 0x100002C set to this when not -1
  // Left (rightButton false) and right choices, and the close.
  std::function<void(int32_t id, bool rightButton)> chosen;
  std::function<void()> closed;
};

// A plain list popup of the caption (the account menu, the message history): the items at
// a screen point, then moved to x (when not -1) or with its right edge at right (when not
// -1); chosen gets an item's text.
struct FrameListRequest {
  std::vector<std::string> items;
  plat::POINT screen{0, 0};
  int32_t moveToX = -1;
  int32_t rightEdge = -1;
  int32_t width = -1;  // the popup's width after the move (-1: its own)
  int32_t minWidth = 0, maxHeight = 0;
  COLORREF text = 0, background = 0, frame = 0;
  std::function<void(const std::string& text)> chosen;
};

}  // namespace nbui::frame
