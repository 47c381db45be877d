#include "ui/frame/main/FrameMenus.h"

#include <algorithm>

#include "platform/core/WinMessages.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/GraphicsUnits.h"
#include "ui/frame/main/FramePages.h"
#include "ui/frame/groups/Layout.h"
#include "ui/frame/main/LayoutPalette.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;

namespace nbui::frame {

using plat::POINT;
using plat::RECT;
namespace {

bool InsideMenuButton(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

FrameMenuItem MenuItem(int32_t flags, std::string text, int32_t id, FrameMenuPic pic = FrameMenuPic::kNone,
                       uint32_t colour = 0, double scale = 1.0) {
  FrameMenuItem item;
  item.flags = flags;
  item.text = std::move(text);
  item.id = id;
  item.pic = pic;
  item.colour = colour;
  item.scale = scale;
  return item;
}

FrameMenuItem MenuSeparator() { return MenuItem(FrameMenuItem::kSeparator, "", 0); }

FrameMenuItem ExitItem(uint32_t argb) { return MenuItem(0, "Exit", 1524, FrameMenuPic::kClose, argb, 0.3); }

}  // namespace

// ---- menu bar

void FrameMenuBar::Build(int32_t uiStyle, const std::function<int32_t(double)>& px) {
  Clear();
  struct Row {
    const char* caption;
    int32_t menu;
    double width, classicWidth;
  } static constexpr kRows[] = {{"Page", kMenuPage, 33, 25},        {"New", kMenuNew, 35, 22},
                                {"Utilities", kMenuUtilities, 42, 35}, {"Layout", kMenuLayout, 42, 31},
                                {"Windows", kMenuWindows, 55, 45},     {"Help", kMenuHelp, 35, 22}};
  for (const Row& r : kRows) AddMenuButton(r.caption, r.menu, px(uiStyle != 0 ? r.width : r.classicWidth), uiStyle, px);
}

const MenuBarButton& FrameMenuBar::AddMenuButton(std::string caption, int32_t menu, int32_t width, int32_t uiStyle,
                                                 const std::function<int32_t(double)>& px) {
  int32_t used = 0;
  for (const MenuBarButton& b : buttons_) used += b.rect.right - b.rect.left;
  MenuBarButton b;
  b.caption = std::move(caption);
  b.menu = menu;
  b.rect.left = px(2) + used + px(1);
  b.rect.right = b.rect.left + width;
  b.rect.top = px(uiStyle != 0 ? 65 : 25);
  b.rect.bottom = px(uiStyle != 0 ? 81 : 36);
  buttons_.push_back(std::move(b));
  return buttons_.back();
}

std::pair<MenuBarButton, bool> FrameMenuBar::HitTest(POINT p, bool keepHot, const Invalidate& invalidate) {
  bool changed = false;
  MenuBarButton result;
  for (MenuBarButton& b : buttons_) {
    if (InsideMenuButton(b.rect, p)) {
      if (!b.hot) {
        if (invalidate) invalidate(b.rect);
        changed = true;
      }
      b.hot = true;
      result = b;
      break;
    }
    if (b.hot && !keepHot) {
      if (invalidate) invalidate(b.rect);
      b.hot = false;
    }
  }
  if (changed)
    for (MenuBarButton& b : buttons_)
      if (b.hot && b.caption != result.caption) {
        if (invalidate) invalidate(b.rect);
        b.hot = false;
      }
  return {result, changed};
}

void FrameMenuBar::Paint(nbui::draw::Canvas& canvas, bool borders, COLORREF band, COLORREF highlight,
                         COLORREF text, const nbui::draw::TextFont* font, int32_t borderWidth) const {
  const auto view = canvas.GetView();
  for (const MenuBarButton& b : buttons_) {
    if (b.hot) {
      view.FillRectColorRef(b.rect, highlight);
      if (borders) view.FrameRect(b.rect, std::max(1, borderWidth), GraphicsUnits::ToArgb(band), canvas.GetRect());
    }
    if (font) canvas.DrawTextInRect(b.caption, font, text, b.rect, 1, 1);
  }
}

// ---- menus

std::vector<FrameMenuItem> PageMenuItems(const PageMenuState& s) {
  std::vector<FrameMenuItem> items;
  if (s.current >= 0 && s.current <= 9) {
    int firstEmpty = -1;
    for (int p = 0; p <= 9; ++p) {
      std::string text = FramePages::LongPageKey(p);
      if (auto it = s.customNames.find(text); it != s.customNames.end()) text = it->second;
      if (p == s.renamePage && !s.renameName.empty()) text = s.renameName;
      const bool has = s.hasFrames[static_cast<size_t>(p)];
      const int32_t id = 1644 + p;
      if (p == s.current)
        items.push_back(MenuItem(FrameMenuItem::kBold, text, id, FrameMenuPic::kCheckmark, has ? s.argb : 0xFFFFFFFF, 0.3));
      else if (has)
        items.push_back(MenuItem(0, text, id));
      if (!has && firstEmpty < 0) firstEmpty = p;
    }
    if (firstEmpty >= 0) items.push_back(MenuItem(0, "Add New Page", 1674 + firstEmpty, FrameMenuPic::kPlus, s.argb, 0.3));
    items.push_back(MenuItem(0, "Switch to Laptop Mode", 1654, FrameMenuPic::kLaptop, s.argb, 0.6));
  } else {
    if (s.hasFrames[10])
      items.push_back(MenuItem(0, "Laptop Page", 1654, FrameMenuPic::kCheckmark, s.argb, 0.3));
    else
      items.push_back(MenuItem(0, "New Laptop Page", 1684, FrameMenuPic::kPlus, s.argb, 0.3));
    items.push_back(MenuItem(0, "Switch to Non-Laptop Mode", 1644, FrameMenuPic::kDesktop, s.argb, 0.5));
  }
  items.push_back(MenuSeparator());
  items.push_back(ExitItem(s.argb));
  return items;
}

std::vector<FrameMenuItem> NewMenuItems(std::vector<std::shared_ptr<Layout>> types) {
  // A type without a menu group is offered on the palette only.
  std::erase_if(types, [](const std::shared_ptr<Layout>& t) { return !t || t->menuGroup.empty(); });
  std::stable_sort(types.begin(), types.end(), &LayoutOrderLess);
  std::vector<FrameMenuItem> items;
  const std::string* category = nullptr;
  for (const std::shared_ptr<Layout>& t : types) {
    if (category && *category != t->menuGroup) items.push_back(MenuSeparator());
    category = &t->menuGroup;
    FrameMenuItem item = MenuItem(0, t->menuCaption.empty() ? t->windowTypeName : t->menuCaption, t->menuCommandId,
                                  FrameMenuPic::kWindowType);
    item.picture = t->picture;
    items.push_back(std::move(item));
  }
  return items;
}

std::vector<FrameMenuItem> UtilitiesMenuItems() {
  return {MenuItem(0, "Configuration Settings", 1427), MenuSeparator(), MenuItem(0, "Upload All Usage Files", 31648)};
}

std::vector<FrameMenuItem> LayoutMenuItems(const std::vector<std::string>& predefined) {
  std::vector<FrameMenuItem> items;
  items.push_back(MenuItem(0, "Load Saved Layout", 1624));
  if (!predefined.empty()) {
    FrameMenuItem sub = MenuItem(0, "Load Predefined Layout", 0);
    for (size_t i = 0; i < predefined.size(); ++i)
      sub.sub.push_back(MenuItem(0, predefined[i], 16250 + static_cast<int32_t>(i)));
    items.push_back(std::move(sub));
  }
  items.push_back(MenuItem(0, "Save Layout As ...", 1626));
  items.push_back(MenuItem(0, "Revert to Last Login", 1627));
  return items;
}

std::vector<FrameMenuItem> HelpMenuItems() { return {MenuItem(0, "Help Manual", 1724), MenuItem(0, "About", 1726)}; }

std::vector<FrameMenuItem> WindowsMenuItems(const std::vector<WindowMenuEntry>& windows) {
  using P = FrameMenuPic;
  constexpr uint32_t T = FrameMenuItem::kPopupText, G = FrameMenuItem::kPopupGreyed;
  std::vector<FrameMenuItem> items;
  for (const WindowMenuEntry& w : windows) {
    FrameMenuItem item = MenuItem(0, w.group >= 0 ? w.name + " (Group " + std::to_string(w.group) + ")" : w.name, 0);
    item.smallFont = true;
    auto sys = [&w](UINT command) {
      return [f = w.sysCommand, command] {
        if (f) f(command);
      };
    };
    item.action = sys(SC_RESTORE);
    const bool normal = w.showState == 0, maximised = w.showState == 1;
    auto add = [&](FrameMenuItem sub, std::function<void()> action) {
      sub.action = std::move(action);
      item.sub.push_back(std::move(sub));
    };
    add(MenuItem(normal ? FrameMenuItem::kDisabled : 0, "Restore", 0, P::kRestore, normal ? G : T), sys(SC_RESTORE));
    add(MenuItem(maximised ? FrameMenuItem::kDisabled : 0, "Move", 0), sys(SC_MOVE));
    add(MenuItem(maximised ? FrameMenuItem::kDisabled : 0, "Size", 0), sys(SC_SIZE));
    add(MenuItem(normal ? 0 : FrameMenuItem::kDisabled, "Minimize", 0, P::kMinimize, normal ? T : G), sys(SC_MINIMIZE));
    add(MenuItem(normal ? 0 : FrameMenuItem::kDisabled, "Maximize", 0, P::kMaximize, normal ? T : G), sys(SC_MAXIMIZE));
    add(MenuSeparator(), {});
    add(MenuItem(0, "Lock", 0, w.allPages ? P::kCheck : P::kNone), w.toggleAllPages);
    add(MenuItem(0, "Always On Top", 0, w.topMost ? P::kCheck : P::kNone), w.toggleTopMost);
    add(MenuItem(0, "Settings", 0, P::kConfig, T), w.settings);
    add(MenuItem(0, "Clone", 0), w.clone);
    FrameMenuItem link = MenuItem(0, "Link", 0, P::kLink, T);
    link.linkWindow = w.hosted;
    add(std::move(link), {});
    add(MenuSeparator(), {});
    add(MenuItem(FrameMenuItem::kBold, "Close", 0, P::kClose, T), sys(SC_CLOSE));
    items.push_back(std::move(item));
  }
  return items;
}

}  // namespace nbui::frame
