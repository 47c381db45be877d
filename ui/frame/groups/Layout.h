#pragma once
// Layout: the descriptor of one window before and while it exists: the window class to
// build (its creator and window-kind tag), the stored window-type name, the default
// rectangle, colours, flags, link behaviour, menu placement and the child windows.
// Layouts are made by the window-type factory (CreateLayoutForType, ui/frame/main), by the
// frame's own Layout and by window classes; user-interface thread only.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/WinTypes.h"
#include "ui/frame/groups/NbAlgebra.h"

namespace nbconfig {
class QVConfig;
}  // namespace nbconfig

namespace nbui::draw {
class DisplayElement;
}  // namespace nbui::draw
namespace nbui::draw {
class BitmapBits;
}

namespace nbui::frame {

class QVWnd;
class WindowContext;

// A window class's maker: the window, made with what the session hands it.
using WindowCreator = QVWnd* (*)(WindowContext& context);

class Layout : public std::enable_shared_from_this<Layout>, public nbcommon::nb_adt::algebra<Layout> {
 public:
  Layout();
  Layout(const Layout&) = delete;
  Layout& operator=(const Layout&) = delete;

  void SetMenuCaption(const char* caption) { menuCaption = caption ? caption : ""; }
  // Pixel rectangle from an origin and a size in points, each edge converted on its own.
  void SetRectPoints(double x, double y, double width, double height);

  const nbcommon::nb_adt::case_tag* windowKind = nullptr;  // tag of the window class the creator builds
  WindowCreator creator = nullptr;
  QVWnd* parentWindow = nullptr;
  std::vector<std::shared_ptr<Layout>> children;
  int32_t controlId = 0;
  std::vector<std::shared_ptr<nbui::draw::DisplayElement>> handlers;
  // No window type sets the next one: it keeps its one value (a 28 x 28 picture).
  static constexpr int32_t bitmapId = 1464;
  std::string windowTypeName;
  // 0 no limit; n > 0 at most n while the rights' ApplyMaxLimits is on; -n at most n always.
  int32_t windowCountLimit = 0;
  plat::RECT rect{0, 0, 0, 0};
  bool frameStyle = true;
  bool extraFlag1 = false;
  std::set<uint32_t> idSet;
  int32_t pixelLength1 = 0;
  int32_t pixelLength2;  // 3 points
  int32_t sequenceNumber;
  COLORREF background = 0;
  bool perPagePlacement = false;
  // No window type sets this one either: a second window of the type always opens.
  static constexpr bool onePerPage = false;
  bool singleInstance = false;  // one window of the type at a time
  int32_t colorScheme = 0;
  int32_t linkMode = 0;  // 0..5; 0 joins no group at creation
  // No window type sets these four: they keep their one value.
  static constexpr bool publishGroup = true;
  int32_t groupNumber = 0;
  bool linkItems = false;
  bool unlinkAll = false;
  // No window type clears it: only a window class that answers CanDragGroup itself drags its group.
  static constexpr bool noDrag = true;
  static constexpr int64_t symbolDelay = 0;  // milliseconds
  int32_t linkOrder = -1;
  static constexpr bool extraFlag2 = true;
  bool linkable = true;
  static constexpr COLORREF colorA = 0x60FFFF;
  COLORREF colorB = 0x73846B;
  int32_t menuCommandId = 3024;
  int32_t orderNumber = INT_MAX;
  std::string menuGroup;
  std::string menuCaption;
  std::shared_ptr<nbui::draw::BitmapBits> picture;

  // The Layout2 part, or null (Layouts carry no virtual table to ask).
  class Layout2* AsLayout2();
  const class Layout2* AsLayout2() const;

 protected:
  bool isLayout2_ = false;
};

// The Layout base of settings-bearing windows.
class Layout2 : public Layout {
 public:
  Layout2() { isLayout2_ = true; }
  std::string nameStem;
  std::string settingsFamily;
  bool copyDefaults1 = true;
  bool copyDefaults2 = true;
  bool settingsPage = true;
  // The grid font of kinds that have one (face, size in points, style 1 plain to 4 bold
  // italic); nothing for the others.
  virtual void SetGridFont(const std::string& face, double points, int32_t style) {}
};

inline Layout2* Layout::AsLayout2() { return isLayout2_ ? static_cast<Layout2*>(this) : nullptr; }
inline const Layout2* Layout::AsLayout2() const { return isLayout2_ ? static_cast<const Layout2*>(this) : nullptr; }

// True when a's order number is lower, or on equal numbers when a's window-type name sorts
// first (bytewise, a prefix first).
bool LayoutOrderLess(const std::shared_ptr<Layout>& a, const std::shared_ptr<Layout>& b);

// Converts points to pixels with the screen DPI.
int32_t LayoutPx(double points);

// What the Layout code needs of the application that it cannot read from the configuration
// yet; the application installs it, tests install their own.
struct LayoutEnvironment {
  std::function<void(const std::string& category, const std::string& text)> log;
  // Page addresses of the windows section ("RankingsDailyUrl", "FundamentalsUrl", ...) in the
  // configuration handed (none: no address).
  std::function<std::string(nbconfig::QVConfig* config, const std::string& key)> windowsUrl;
  static LayoutEnvironment& Instance();
};

}  // namespace nbui::frame
