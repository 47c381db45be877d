/*
 * Shows a popup list of items with optional pictures, sub-menus and a scroll bar, and reports the
 * choice through callbacks. Layout measures the items and places the window; painting, hit testing
 * and scrolling rely on the tops, page and first visible item it leaves. Mouse and key handling
 * records the highlighted item and a result, then Dismiss posts a close command to the outermost
 * popup. The callbacks run while WM_DESTROY is handled, after open sub-menus have been destroyed.
 * The state sits in a shared implementation object, which can outlive the window object.
 */
#include "ui/controls/NBPopupMenu.h"

#include <algorithm>

#include "platform/gui/DC.h"
#include "platform/gui/MessagePump.h"
#include "runtime/DpiPoints.h"
#include "ui/controls/Colors.h"
#include "ui/controls/ControlSupport.h"
#include "ui/controls/NBScrollBar.h"
#include "ui/controls/QVResources.h"
#include "ui/controls/TextHelpers.h"
#include "ui/controls/Units.h"
#include "ui/draw/Canvas.h"
#include "ui/pictures/CheckmarkPic.h"
#include "ui/draw/ClickText.h"
#include "ui/draw/PathBuilder.h"
#include "ui/draw/WindowService.h"
#include "ui/draw/layer_base.h"
#include "ui/frame/base/QVScreen.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using nbui::frame::QVScreen;

using plat::CDC;
using plat::CFont;
using plat::CPaintDC;
using plat::CWnd;
using plat::ClientToScreen;
using plat::GetClientRect;
using plat::GetCursorPos;
using plat::GetSysColor;
using plat::GetWindowRect;
using plat::InvalidateRect;
using plat::POINT;
using plat::RECT;
using plat::SBS_VERT;
using plat::SB_BOTTOM;
using plat::SB_LINEDOWN;
using plat::SB_LINEUP;
using plat::SB_PAGEDOWN;
using plat::SB_PAGEUP;
using plat::SB_THUMBPOSITION;
using plat::SB_THUMBTRACK;
using plat::SB_TOP;
using plat::SCROLLINFO;
using plat::SIF_ALL;
using plat::SIZE;
using plat::SetWindowPos;
using plat::WindowFromPoint;
using nbui::draw::InterpolateColor;
namespace DpiPoints = nbrt::DpiPoints;

namespace nbui::controls {

namespace {

// Low word of the WM_COMMAND that Dismiss posts; the popup receiving it destroys its window.
constexpr UINT kPopupCloseCommand = 0x8000;
// Posted to the popup itself: open the hovered item's sub-menu.
constexpr UINT kOpenSubMenuMessage = WM_APP + 0x164;
constexpr const char* kPopupClassName = "NBPopupMenu";

int32_t PopupPx(double units) { return DpiPoints::ToPixels(units); }
bool PopupInClient(const RECT& r, POINT p) { return ctl::InRect(r, p); }
// Null when the cursor position can't be read or the window below it is not one of these popups.
// Mouse handling uses it to tell a move to a parent or sub-menu from a move away.
NBPopupMenu* PopupUnderCursor() {
  POINT cursor{};
  if (!GetCursorPos(&cursor)) return nullptr;
  return dynamic_cast<NBPopupMenu*>(CWnd::FromHandle(WindowFromPoint(cursor)));
}

}  // namespace

// ---- impl

NBPopupMenuImpl::NBPopupMenuImpl(NBPopupMenu& m, int32_t sbWidth) : menu(&m), scrollBarWidth(sbWidth) {
  // Keys as the code below uses them: 0x100001E frame and separators, 1F background, 20 item text,
  // 21 greyed text, 22 and 23 text and row of the highlighted item, 27 to 2B scroll bar, 2C
  // picture column. The system colours are read once, here; SetColor replaces single entries.
  colours = {
      {0x100001E, GetSysColor(COLOR_MENUTEXT)},   {0x100001F, GetSysColor(COLOR_MENU)},
      {0x1000020, GetSysColor(COLOR_MENUTEXT)},   {0x1000021, GetSysColor(COLOR_GRAYTEXT)},
      {0x1000022, GetSysColor(COLOR_HIGHLIGHTTEXT)}, {0x1000023, GetSysColor(COLOR_HIGHLIGHT)},
      {0x1000024, 0xFF00FF},                      {0x1000025, GetSysColor(COLOR_BTNHIGHLIGHT)},
      {0x1000026, GetSysColor(COLOR_BTNSHADOW)},  {0x1000027, 0xC8FAC8},
      {0x1000028, 0xB4E1B4},                      {0x1000029, 0x485A48},
      {0x100002A, 0x788C78},                      {0x100002B, 0x485A48},
      {0x100002C, GetSysColor(COLOR_MENU)},
  };
  maxHeight = PopupPx(300);
  pictureSize = PopupPx(16);
  normalFont = GetDrawFont("Arial", PointsToPixels(8), false, false);
  boldFont = GetDrawFont("Arial", PointsToPixels(8), true, false);
  auto& measurer = GetSharedTextRenderer();
  normalHeight = measurer.GetTextMetrics(normalFont).tmHeight;
  boldHeight = measurer.GetTextMetrics(boldFont).tmHeight;
}

NBPopupMenuImpl::~NBPopupMenuImpl() = default;

const nbui::draw::TextFont* NBPopupMenuImpl::FontOf(const NBPopupMenu::Item& item) const {
  return (item.flags & NBPopupMenu::kBold) ? boldFont : normalFont;
}

// Measures the items, then chooses the window rectangle in screen coordinates for a popup opened
// at the given point. It must run before painting, hit testing or UpdateScrollBar, and again after
// items or fonts change. It also scrolls back to the first item.
RECT NBPopupMenuImpl::Layout(POINT at) {
  auto& measurer = GetSharedTextRenderer();
  // A font height of 14 gives 14 / 4 - 1 = 2 pixels, used above the first item and added to the
  // height of each item that is not a separator.
  spacing = std::max(1, normalHeight / 4 - 1);
  const int32_t P = spacing;
  int32_t y = P, widest = 0;
  bool hasSubMenu = false;
  for (auto& item : items) {
    item.top = y;
    if (item.flags & NBPopupMenu::kSeparator) {
      item.height = PopupPx(5);
    } else {
      int32_t h = 0;
      // A display text may hold several lines: the widest one counts towards the popup's width and
      // their heights add up.
      for (std::string_view line : SplitUtf8Views(item.displayText, U'\n')) {
        const SIZE ext = measurer.GetTextExtent(line, FontOf(item));
        widest = std::max<int32_t>(widest, ext.cx);
        h += ext.cy;
      }
      if (pictureColumn) h = std::max(h, pictureSize);
      item.height = h + P;
    }
    y += item.height;
    if (item.subMenu) hasSubMenu = true;
  }
  fullHeight = y;
  if (hasSubMenu) widest += PopupPx(9);
  // The items may have been replaced since the last layout, so an index past the end is dropped
  // before anything reads it.
  if (highlight >= static_cast<int32_t>(items.size())) highlight = -1;

  RECT r{at.x, at.y, at.x, at.y + y};
  // Limits wide enough to clip nothing, for when no screen object exists or the point lies on no
  // monitor.
  RECT monitor{-1000000, -1000000, 1000000, 1000000};
  if (auto screen = QVScreen::Instance())
    for (const RECT& m : screen->GetMonitors())
      if (PopupInClient(m, at)) {
        monitor = m;
        break;
      }
  r.bottom = std::min<LONG>(r.bottom, r.top + maxHeight);
  upward = false;
  if (r.bottom > monitor.bottom) {
    // The popup would run off the bottom, so it goes to the side with more room. With a monitor
    // from 0 to 1000, a point at 900, no sub-menu offset and a height of 250, above (900) beats
    // below (100) and the popup spans 650 to 900.
    const LONG below = monitor.bottom - at.y, above = at.y - monitor.top;
    if (below > above) {
      r.bottom = std::min<LONG>(monitor.bottom, r.top + maxHeight);
    } else {
      upward = true;
      if (below < above) {
        r.bottom = at.y - subMenuOffset;
        r.top = std::max<LONG>(monitor.top, r.bottom - y);
      } else {
        r.bottom = monitor.bottom;
      }
      // The height limit is applied from the top here, because an upward popup must keep its
      // bottom edge at the opening point.
      r.top = std::max<LONG>(r.top, r.bottom - maxHeight);
    }
  }
  // Whole items only.
  int32_t fit = 0, lastBottom = 0;
  // With spacing 2 and five items 20 high, the bottoms lie at 22, 42, 62, 82 and 102. A room of 70
  // takes three, so the popup becomes 62 high.
  for (const auto& item : items) {
    if (r.top + item.top + item.height > r.bottom) break;
    ++fit;
    lastBottom = item.top + item.height;
  }
  if (fit > 0) {
    // The edge next to the opening point stays put and the opposite one gives way.
    if (upward) r.top = r.bottom - lastBottom;
    else r.bottom = r.top + lastBottom;
  }
  firstVisible = 0;
  // In the example above 62 + 2 is less than 102, so the popup scrolls. When not even one item
  // fits, the rectangle stays uncut and gets no scroll bar.
  needsScroll = (r.bottom - r.top) + P < y && fit > 0;
  width = PopupPx(15) + (needsScroll ? scrollBarWidth : 0) + (pictureColumn ? normalHeight / 4 + pictureSize : 0) + widest;
  width = std::max(width, minWidth);
  r.right = r.left + width;
  // The page: items from the last upward whose heights fit together.
  page = 0;
  // Counting from the end tells how many items the last page holds, which differs from the first
  // page when heights vary. In the example 20 + 20 + 20 fits into 62, so the page is 3, and
  // ScrollTo stops at item 2 of 0 to 4.
  int32_t sum = 0;
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    if (sum + it->height > r.bottom - r.top) break;
    sum += it->height;
    ++page;
  }
  return r;
}

// Pixels to subtract from an item's top to get its place in the window. Taking off the spacing
// keeps the gap above the first visible item: a top of 42 with spacing 2 gives 40, so that item is
// drawn at 2.
int32_t NBPopupMenuImpl::ScrollOffset() const {
  if (items.empty() || firstVisible >= static_cast<int32_t>(items.size())) return 0;
  return items[static_cast<size_t>(firstVisible)].top - spacing;
}

void NBPopupMenuImpl::UpdateScrollBar() {
  // The bar is a child window, so it needs the popup's window and goes away when the items fit
  // again.
  if (!menu->GetSafeHwnd() || !needsScroll) {
    if (scrollBar) scrollBar->DestroyWindow();
    scrollBar.reset();
    return;
  }
  RECT client{};
  menu->GetClientRect(&client);
  if (!scrollBar) {
    scrollBar = std::make_unique<NBScrollBar>(0);
    scrollBar->SetAllColors(colours[0x1000027], colours[0x1000028], colours[0x1000028], colours[0x1000029],
                            colours[0x100002A], colours[0x100002B]);
    scrollBar->Create(WS_CHILD | WS_VISIBLE | SBS_VERT,
                      RECT{client.right - 1 - scrollBarWidth, client.top + 1, client.right - 1, client.bottom - 1},
                      menu, 1);
  } else {
    scrollBar->MoveWindow(client.right - 1 - scrollBarWidth, client.top + 1, scrollBarWidth,
                          client.bottom - client.top - 2);
  }
  // The bar counts items, not pixels. With the last index as maximum and the page size set, its
  // end position is maximum - page + 1, the same limit as in ScrollTo.
  SCROLLINFO si{};
  si.fMask = SIF_ALL;
  si.nMin = 0;
  si.nMax = static_cast<int>(items.size()) - 1;
  si.nPage = static_cast<UINT>(std::max(1, page));
  si.nPos = firstVisible;
  scrollBar->SetScrollInfo(&si);
}

// Takes client coordinates and answers the item's index, or -1 over the top and left edge, a
// separator, a label or empty space. Greyed items are hit like ordinary ones.
int32_t NBPopupMenuImpl::HitItem(POINT p) const {
  RECT client{};
  menu->GetClientRect(&client);
  if (p.x <= 2 || p.y <= 2 || !PopupInClient(client, p)) return -1;
  const int32_t O = ScrollOffset();
  for (size_t i = static_cast<size_t>(std::max(0, firstVisible)); i < items.size(); ++i) {
    const auto& item = items[i];
    if (item.top - O < p.y && p.y < item.top - O + item.height)
      return (item.flags & (NBPopupMenu::kSeparator | NBPopupMenu::kLabel)) ? -1 : static_cast<int32_t>(i);
  }
  return -1;
}

void NBPopupMenuImpl::ScrollTo(int32_t pos) {
  const int32_t maximum = static_cast<int32_t>(items.size()) - 1;
  // Keeps the last page full, so no blank space shows after the last item; the inner max keeps the
  // range valid for an empty list.
  pos = std::clamp(pos, 0, std::max(0, maximum - page + 1));
  if (pos == firstVisible) return;
  firstVisible = pos;
  if (scrollBar) scrollBar->SetScrollPos(pos);
  if (menu->GetSafeHwnd()) menu->Invalidate(FALSE);
}

int32_t NBPopupMenuImpl::StepHighlight(int32_t step) const {
  const int32_t n = static_cast<int32_t>(items.size());
  if (n == 0) return -1;
  // Without a highlight the start lies just outside the list, so the first step lands on item 0
  // going down and on the last item going up.
  int32_t at = highlight >= 0 && highlight < n ? highlight : (step > 0 ? -1 : n);
  for (int32_t tried = 0; tried < n; ++tried) {
    // Adding n before the second remainder keeps a step up from item 0 positive: with five items,
    // -1 becomes 4.
    at = ((at + step) % n + n) % n;
    if (!(items[static_cast<size_t>(at)].flags & (NBPopupMenu::kSeparator | NBPopupMenu::kLabel))) return at;
  }
  // Reached when the list holds nothing but separators and labels; HighlightItem ignores the -1.
  return -1;
}

void NBPopupMenuImpl::HighlightItem(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(items.size())) return;
  if (highlight >= 0 && highlight < static_cast<int32_t>(items.size()) && highlight != index) {
    const auto& old = items[static_cast<size_t>(highlight)];
    // At most the highlighted item's sub-menu is open, so moving the highlight closes the old one.
    if (old.subMenu && old.subMenu->GetSafeHwnd()) old.subMenu->DestroyWindow();
  }
  highlight = index;
  // Id and text are copied because WM_DESTROY hands these copies to the callbacks.
  highlightId = items[static_cast<size_t>(index)].id;
  highlightText = items[static_cast<size_t>(index)].valueText;
  if (menu->GetSafeHwnd() && needsScroll) {
    RECT client{};
    menu->GetClientRect(&client);
    const auto& item = items[static_cast<size_t>(index)];
    // Scrolls no further than needed. An item above the view becomes the first; for one below,
    // first rises until its bottom fits. In a popup 62 high with spacing 2 and items 20 high, item
    // 3 ends at 82, so first becomes 1.
    int32_t first = std::min(firstVisible, index);
    while (first < index && item.top + item.height - (items[static_cast<size_t>(first)].top - spacing) > client.bottom)
      ++first;
    ScrollTo(first);
  }
  if (menu->GetSafeHwnd()) menu->Invalidate(FALSE);
}

void NBPopupMenuImpl::OnKey(UINT vk) {
  const bool valid = highlight >= 0 && highlight < static_cast<int32_t>(items.size());
  const NBPopupMenu::Item* item = valid ? &items[static_cast<size_t>(highlight)] : nullptr;
  const auto openSub = [&] {
    // False tells the Enter case that there is nothing to open, so the item itself is chosen; an
    // empty sub-menu counts as none.
    if (!item || !item->subMenu || item->subMenu->GetItemCount() == 0) return false;
    if (!item->subMenu->GetSafeHwnd()) menu->OpenHoveredSubMenu();
    auto& sub = item->subMenu->Impl();
    // A sub-menu just opened has no highlight, so the step lands on its first selectable item.
    sub.HighlightItem(sub.StepHighlight(1));
    return true;
  };
  switch (vk) {
    case VK_ESCAPE:
      // A sub-menu closes alone, back to its parent; the outermost closes choosing nothing.
      result = 0;
      if (isSubMenu && parent && parent->GetSafeHwnd()) {
        // Without a highlight WM_DESTROY skips the choice callbacks.
        highlight = -1;
        menu->DestroyWindow();
      } else {
        menu->Dismiss();
      }
      return;
    case VK_UP:
    case VK_DOWN:
      HighlightItem(StepHighlight(vk == VK_DOWN ? 1 : -1));
      return;
    case VK_RIGHT:
      openSub();
      return;
    case VK_LEFT:
      if (isSubMenu && parent && parent->GetSafeHwnd()) {
        highlight = -1;
        menu->DestroyWindow();
      }
      return;
    case VK_RETURN:
      // The order matters: openSub runs last, so Enter on an item with a filled sub-menu opens it
      // and leaves the result alone.
      if (!item || (item->flags & (NBPopupMenu::kSeparator | NBPopupMenu::kLabel)) || openSub()) return;
      // The choice is recorded in the popup it was made in. Dismiss closes the outermost one,
      // whose WM_DESTROY destroys this one and so runs this popup's callbacks.
      result = 1;
      highlightId = item->id;
      highlightText = item->valueText;
      menu->Dismiss();
      return;
    default:
      return;  // every other key stays with the open popup
  }
}

void NBPopupMenuImpl::OnVScroll(UINT code, int32_t pos) {
  const int32_t maximum = static_cast<int32_t>(items.size()) - 1;
  switch (code) {
    case SB_LINEUP: ScrollTo(firstVisible - 1); break;
    case SB_LINEDOWN: ScrollTo(firstVisible + 1); break;
    case SB_PAGEUP: ScrollTo(firstVisible - page); break;
    case SB_PAGEDOWN: ScrollTo(firstVisible + page); break;
    case SB_TOP: ScrollTo(0); break;
    case SB_BOTTOM: ScrollTo(maximum - page); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: ScrollTo(pos); break;
    default: break;
  }
}

bool NBPopupMenuImpl::OnMouseWheel(uint32_t, int16_t delta, POINT) {
  if (!mouseEntered || !scrollBar) return false;
  // 40 wheel units move one item, so a notch of 120 moves three. The rest is carried over for
  // finely stepping wheels: two deltas of 30 move nothing, then one item, and leave 20.
  const int32_t total = delta + wheelRemainder;
  const int32_t steps = total / 40;
  wheelRemainder = total % 40;
  OnVScroll(SB_THUMBPOSITION, firstVisible - steps);
  return true;
}

void NBPopupMenuImpl::OnMouseLeave() {
  // Closing on leave applies to dismissal mode 1 alone, and only with a service and an open
  // window. Owner and popup rectangles are both in screen coordinates, like the cursor, and the
  // popup stays while the cursor is over either.
  if (dismissal != 1 || !service || !menu->GetSafeHwnd()) return;
  POINT last{};
  if (!GetCursorPos(&last)) return;
  RECT ownerRect{}, popupRect{};
  if (owner && owner->GetSafeHwnd()) owner->GetWindowRect(&ownerRect);
  menu->GetWindowRect(&popupRect);
  if (!PopupInClient(ownerRect, last) && !PopupInClient(popupRect, last)) menu->Dismiss();
}

void NBPopupMenuImpl::Paint(nbui::draw::Canvas& canvas, const RECT& update) {
  using GraphicsUnits::ToArgb;
  const auto& view = canvas.GetView();
  const COLORREF background = menu->GetColor(0x100001F);
  RECT client{};
  menu->GetClientRect(&client);
  view.FillRect(client, ToArgb(background));
  const int32_t line = std::max(1, PopupPx(1));
  const COLORREF frame = menu->GetColor(0x100001E);
  view.FillRect(RECT{client.left, client.top, client.right, client.top + line}, ToArgb(frame));
  view.FillRect(RECT{client.left, client.bottom - line, client.right, client.bottom}, ToArgb(frame));
  view.FillRect(RECT{client.left, client.top, client.left + line, client.bottom}, ToArgb(frame));
  view.FillRect(RECT{client.right - line, client.top, client.right, client.bottom}, ToArgb(frame));

  const int32_t O = ScrollOffset();
  const int32_t L = std::max(PopupPx(3), normalHeight / 4);
  // Right limit of the rows, left of the scroll bar and its one-pixel gap.
  const int32_t R = width - (needsScroll ? scrollBarWidth + 1 : 0);
  for (size_t i = static_cast<size_t>(std::max(0, firstVisible)); i < items.size(); ++i) {
    const auto& item = items[i];
    const int32_t Y = item.top - O;
    // Items lie in ascending order, so the first one below the window ends the loop.
    if (Y >= client.bottom) break;
    const bool separator = (item.flags & NBPopupMenu::kSeparator) != 0;
    const bool lit = static_cast<int32_t>(i) == highlight && !separator;
    const COLORREF row = lit ? menu->GetColor(0x1000023) : background;
    int32_t textLeft = L;
    if (pictureColumn) {
      const int32_t h = separator ? item.height : std::max(item.height, pictureSize);
      const COLORREF tint = InterpolateColor(0.9, menu->GetColor(0x100002C), row);
      view.FillRect(RECT{L, Y, L + PopupPx(1) + pictureSize, Y + h}, ToArgb(tint));
      view.FillRect(RECT{L + PopupPx(1) + pictureSize, Y, R - PopupPx(1), Y + item.height}, ToArgb(row));
      textLeft = L + PopupPx(1) + pictureSize;
    } else {
      view.FillRect(RECT{L + PopupPx(1), Y, R, Y + item.height}, ToArgb(row));
    }
    if (separator) {
      const int32_t mid = Y + item.height / 2;
      view.FillRect(RECT{0, mid, R, mid + line}, ToArgb(frame));
      continue;
    }
    if (pictureColumn && item.picture) {
      // Pictures are made at their first painting and made again when the picture size has
      // changed.
      if (item.picture->GetWidth() != pictureSize || item.picture->GetHeight() != pictureSize)
        item.picture->Make(pictureSize, pictureSize);
      item.picture->ApplyWhole(view, L, Y + (item.height - pictureSize) / 2);
    }
    // The highlight wins over greyed: a highlighted greyed item gets the highlight's text colour.
    const COLORREF textColour = lit ? menu->GetColor(0x1000022)
                                    : (item.flags & NBPopupMenu::kGreyed) ? menu->GetColor(0x1000021)
                                                                           : menu->GetColor(0x1000020);
    canvas.DrawText(item.displayText, FontOf(item), textColour,
                    RECT{textLeft + normalHeight / 4, Y, R, Y + item.height}, 0, 1);
    // An empty sub-menu gets no arrow, in line with the keyboard, which does not open it either.
    if (item.subMenu && item.subMenu->GetItemCount() > 0) {
      const double mid = Y + item.height / 2.0, tip = R - PopupPx(7), base = tip - PopupPx(3);
      nbui::draw::PathBuilder path;
      path.AddSubpath({{base, mid - PopupPx(3)}, {tip, mid}, {base, mid + PopupPx(3)}});
      path.ClosePath();
      nbui::draw::layer_base arrow = nbui::draw::layer_base::FromRgb(
          lit ? menu->GetColor(0x1000020) : menu->GetColor(0x1000021));
      arrow.AddShape(path);
      arrow.Render(view, update, true, false);
    }
  }
}

// ---- menu

NBPopupMenu::NBPopupMenu(int32_t scrollBarWidth, Callback onSelect, Callback onRightSelect, CloseCallback onClose,
                         dismiss_t dismissal)
    : impl_(std::make_shared<NBPopupMenuImpl>(*this, scrollBarWidth)) {
  impl_->onSelect = std::move(onSelect);
  impl_->onRightSelect = std::move(onRightSelect);
  impl_->onClose = std::move(onClose);
  impl_->dismissal = dismissal;
}

NBPopupMenu::~NBPopupMenu() {
  if (GetSafeHwnd()) {
    // No callbacks from a popup being deleted.
    impl_->highlight = -1;
    impl_->onClose = nullptr;
    // The window must go while this is still an NBPopupMenu: in the base destructor the virtual
    // WindowProc would no longer reach this class, and WM_DESTROY would not release the keyboard
    // or the mouse handler.
    DestroyWindow();
  }
  // The shared state can outlive this object, for instance through the copy WM_DESTROY holds, and
  // must not point back to it.
  impl_->menu = nullptr;
}

void NBPopupMenu::SetColors(COLORREF text, COLORREF foreground, COLORREF background, bool borderFromText) {
  const auto mix = [](double x, COLORREF a, COLORREF c) { return InterpolateColor(x, a, c); };
  // Derives the colours used in drawing from three given ones. This mix serves as background and
  // picture column, and greyed text is mixed against it, so that text follows the real background.
  const COLORREF M = mix(0.4, foreground, background);
  SetColor(0x100001F, M);
  SetColor(0x100002C, M);
  SetColor(0x100001E, borderFromText ? mix(0.75, M, text) : mix(0.2, foreground, background));
  SetColor(0x1000020, mix(0.95, text, background));
  SetColor(0x1000021, mix(0.57, text, M));
  SetColor(0x1000022, text);
  SetColor(0x1000023, mix(0.5, foreground, background));
  SetColor(0x1000027, mix(0.75, foreground, background));
  SetColor(0x1000028, mix(0.9, foreground, background));
  SetColor(0x1000029, mix(0.36, foreground, background));
  SetColor(0x100002A, mix(0.6, foreground, background));
  SetColor(0x100002B, mix(0.36, foreground, background));
}

void NBPopupMenu::SetColor(uint32_t id, COLORREF colour) {
  auto& c = impl_->colours;
  c[id] = colour;
  // An existing scroll bar holds its own colours and must be told. The popup itself is not
  // invalidated here.
  if (impl_->scrollBar && id >= 0x1000027 && id <= 0x100002B)
    impl_->scrollBar->SetAllColors(c[0x1000027], c[0x1000028], c[0x1000028], c[0x1000029], c[0x100002A],
                                   c[0x100002B]);
}

COLORREF NBPopupMenu::GetColor(uint32_t id) const {
  const auto it = impl_->colours.find(id);
  return it != impl_->colours.end() ? it->second : Colors::ClassicColor(id);
}

// Replaces fonts and line heights but not the item positions; Open and ShowAt lay out anew, so set
// the fonts before calling them.
void NBPopupMenu::SetFont(CFont* normal, CFont* bold) {
  auto& s = *impl_;
  s.normalFont = QVResources::TextFontOf(normal);
  s.boldFont = QVResources::TextFontOf(bold);
  s.normalHeight = GetSharedTextRenderer().GetTextMetrics(s.normalFont).tmHeight;
  s.boldHeight = GetSharedTextRenderer().GetTextMetrics(s.boldFont).tmHeight;
}

void NBPopupMenu::SetLayout(int32_t minWidth, int32_t maxHeight, bool pictureColumn, int32_t subMenuOffset,
                            int32_t pictureSize) {
  auto& s = *impl_;
  s.minWidth = minWidth;
  // -1 selects the default of 300 units; other values are taken as pixels.
  s.maxHeight = maxHeight == -1 ? PopupPx(300) : maxHeight;
  s.pictureColumn = pictureColumn;
  s.subMenuOffset = subMenuOffset;
  s.pictureSize = pictureSize;
  // Gives the items and the popup their measures before it opens. The origin is a placeholder, as
  // Open and ShowAt lay out again at the real point; an open window is not moved by this call.
  s.Layout(POINT{0, 0});
}

// Answers 0 whether or not the window could be created; the window handle tells the difference.
int NBPopupMenu::Open(int x, int y, CWnd* owner, bool asSubMenu, nbui::draw::WindowService* service) {
  auto& s = *impl_;
  s.highlight = -1;
  s.result = 0;
  RECT r = s.Layout(POINT{x, y});
  if (asSubMenu && s.parent && s.parent->GetSafeHwnd()) {
    RECT pr{};
    s.parent->GetWindowRect(&pr);
    // Moves a sub-menu to its parent's right edge with a small overlap. OpenHoveredSubMenu passes
    // a point 6 pixels inside the parent; with a parent 200 wide and 9 units making 9 pixels, the
    // sub-menu starts 197 pixels from the parent's left edge.
    const int32_t dx = (pr.right - pr.left) - PopupPx(9), dy = -PopupPx(9);
    r.left += dx, r.right += dx, r.top += dy, r.bottom += dy;
  }
  // Never activated: the focus stays in the window that opened it (an edit typing a filter).
  if (!CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, kPopupClassName, "", WS_POPUP, r, owner, 0))
    return 0;
  s.owner = owner;
  s.service = service;
  // Registered after the window exists, and the flag makes WM_DESTROY unregister the same handler
  // from the same service.
  if (service) {
    service->IndexMouseHandler(&s);
    s.registered = true;
  }
  // Has to follow the creation, since the bar is a child placed by the client rectangle.
  s.UpdateScrollBar();
  ShowWindow(SW_SHOWNOACTIVATE);
  // It never takes the focus, so it takes the keys: none of them runs a hot key behind it.
  if (s.takesKeyboard) plat::TakeKeyboard(m_hWnd);
  s.openState = asSubMenu ? 1 : 2;
  s.mouseEntered = false;
  return 0;
}

void NBPopupMenu::ShowAt(int x, int y, CWnd* owner, nbui::draw::WindowService* service) {
  auto& s = *impl_;
  // An open popup is laid out again and moved instead of reopened, so neither its close callback
  // nor a selection callback runs.
  if (!GetSafeHwnd()) {
    Open(x, y, owner, false, service);
    return;
  }
  RECT before{};
  GetWindowRect(&before);
  const RECT r = s.Layout(POINT{x, y});
  SetWindowPos(static_cast<const CWnd*>(nullptr), r.left, r.top, r.right - r.left, r.bottom - r.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  // After the move, because the bar takes its place from the new client rectangle.
  s.UpdateScrollBar();
  if (s.owner && s.owner->GetSafeHwnd()) {
    // The area the popup covered before may now be bare, so the owner repaints it, in its own
    // client coordinates.
    s.owner->ScreenToClient(&before);
    s.owner->InvalidateRect(&before, FALSE);
  }
  Invalidate(FALSE);
}

// Highlights the item with this value text; with duplicates the last one wins, since the loop runs
// on. In an open, scrolling popup it also brings the item into view.
void NBPopupMenu::SelectByText(std::string_view text, bool keepHighlight) {
  auto& s = *impl_;
  s.highlight = -1;
  for (size_t i = 0; i < s.items.size(); ++i)
    if (s.items[i].valueText == text) {
      s.highlight = static_cast<int32_t>(i);
      s.highlightId = s.items[i].id;
      s.highlightText = s.items[i].valueText;
    }
  if (!GetSafeHwnd() || !s.needsScroll) return;
  if (!s.scrollBar) s.UpdateScrollBar();
  if (s.highlight >= 0) {
    RECT client{};
    GetClientRect(&client);
    if (s.highlight < s.firstVisible) {
      s.firstVisible = s.highlight;
    } else {
      const auto& item = s.items[static_cast<size_t>(s.highlight)];
      while (s.firstVisible < s.highlight && item.top + item.height - s.ScrollOffset() > client.bottom)
        ++s.firstVisible;
    }
    if (s.scrollBar) s.scrollBar->SetScrollPos(s.firstVisible);
  }
  // With keepHighlight false the item has been scrolled into view but is not left highlighted.
  if (!keepHighlight) s.highlight = -1;
  Invalidate(FALSE);
}

void NBPopupMenu::SetTakesKeyboard(bool on) {
  // Remembered for the next Open and applied at once when the window is already there.
  impl_->takesKeyboard = on;
  if (!GetSafeHwnd()) return;
  if (on) plat::TakeKeyboard(m_hWnd);
  else plat::ReleaseKeyboard(m_hWnd);
}

// Closes the whole chain from any of its popups by going up to the outermost one. Posting instead
// of destroying lets the message handler that called this finish before its window disappears.
void NBPopupMenu::Dismiss() {
  NBPopupMenu* outer = this;
  while (outer->impl_->parent && outer->impl_->isSubMenu) outer = outer->impl_->parent;
  if (outer->GetSafeHwnd()) outer->PostMessage(WM_COMMAND, kPopupCloseCommand, 0);
}

// Takes the item text colour of this moment, so call it after the colours are set.
std::shared_ptr<nbui::draw::BitmapBits> NBPopupMenu::MakeCheckmark() const {
  return std::make_shared<nbui::pictures::CheckmarkPic>(GraphicsUnits::ToArgb(GetColor(0x1000020)), 0.5);
}

bool NBPopupMenu::HitTestClient(POINT p) const {
  if (!GetSafeHwnd()) return false;
  RECT client{};
  GetClientRect(&client);
  return PopupInClient(client, p);
}

// Lists value text, left, top, width and height in screen pixels. A popup at 100,200 and 150 wide,
// with an item "Copy" at top 2 and 20 high, gives " Copy=100,202,150,20;". Labels are included,
// and so are items scrolled out of view. A closed popup gives an empty text.
std::string NBPopupMenu::ItemPlaces() const {
  if (!GetSafeHwnd()) return {};
  RECT w{};
  GetWindowRect(&w);
  const int32_t offset = impl_->ScrollOffset();
  std::string line;
  for (const Item& item : impl_->items) {
    if (item.flags & kSeparator) continue;
    line += " " + item.valueText + "=" + std::to_string(w.left) + "," + std::to_string(w.top + item.top - offset) + "," +
            std::to_string(w.right - w.left) + "," + std::to_string(item.height) + ";";
  }
  return line;
}

void NBPopupMenu::OpenHoveredSubMenu() {
  auto& s = *impl_;
  // Cleared before the early returns, so a request that comes to nothing doesn't block the next
  // hover.
  s.openerArmed = false;
  // The request was posted, so by now the highlight may be gone or the window closed.
  if (s.highlight < 0 || !GetSafeHwnd()) return;
  const auto& item = s.items[static_cast<size_t>(s.highlight)];
  if (!item.subMenu || item.subMenu->GetSafeHwnd()) return;
  RECT client{};
  GetClientRect(&client);
  POINT at{client.left + 6, item.top - s.ScrollOffset() + item.height / 2};
  ClientToScreen(&at);
  // If the sub-menu has to open upward, Layout subtracts this negative offset and puts the bottom
  // edge one item height below the point.
  item.subMenu->impl_->subMenuOffset = -item.height;
  // The sub-menu gets this popup's owner and service, not the popup itself, as its own.
  item.subMenu->Open(at.x, at.y, s.owner, true, s.service);
}

LRESULT NBPopupMenu::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  auto& s = *impl_;
  switch (message) {
    case WM_PAINT: {
      CPaintDC dc(this);
      RECT update = dc.m_ps.rcPaint;
      // The scroll bar is a child that paints itself; its strip is left out of both drawing and
      // copying.
      if (s.needsScroll) update.right = std::min<LONG>(update.right, s.width - s.scrollBarWidth - 1);
      if (update.right <= update.left || update.bottom <= update.top) return 0;
      RECT client{};
      GetClientRect(&client);
      // Drawn off screen and copied in one go. Paint fills the background itself, which is why
      // WM_ERASEBKGND reports the erasing as done.
      nbui::draw::Canvas canvas(update, client);
      s.Paint(canvas, update);
      if (CDC* src = canvas.GetHdc())
        dc.BitBlt(update.left, update.top, update.right - update.left, update.bottom - update.top, src, update.left,
                  update.top, SRCCOPY);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_MOUSEMOVE: {
      const POINT p = ctl::PointOf(lParam);
      RECT client{};
      GetClientRect(&client);
      // The wheel is ignored until the mouse has been inside once.
      if (PopupInClient(client, p)) s.mouseEntered = true;
      // Over another popup of the chain this one keeps its highlight; clearing it would close the
      // sub-menu the mouse has just entered.
      if (NBPopupMenu* other = PopupUnderCursor(); other && other != this) {
        s.openState = 1;
        other->impl_->openState = 2;
        return 0;
      }
      const int32_t hit = s.HitItem(p);
      if (hit != s.highlight) {
        if (s.highlight >= 0) {
          const auto& old = s.items[static_cast<size_t>(s.highlight)];
          if (old.subMenu && old.subMenu->GetSafeHwnd()) old.subMenu->DestroyWindow();
        }
        if (hit >= 0) {
          s.highlight = hit;
          s.highlightId = s.items[static_cast<size_t>(hit)].id;
          s.highlightText = s.items[static_cast<size_t>(hit)].valueText;
          // The flag keeps a single open request in the queue while the mouse runs over several
          // items; the request opens whatever is highlighted when it arrives.
          if (s.items[static_cast<size_t>(hit)].subMenu && !s.openerArmed) {
            s.openerArmed = true;
            PostMessage(kOpenSubMenuMessage);
          }
        } else {
          s.highlight = -1;
        }
      }
      RECT area = client;
      if (s.needsScroll) area.right -= s.scrollBarWidth + 1;
      InvalidateRect(&area, FALSE);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
      const POINT p = ctl::PointOf(lParam);
      RECT client{};
      GetClientRect(&client);
      if (p.x > 2 && p.y > 2 && PopupInClient(client, p)) {
        // Pressing a button opens a sub-menu at most; the choice is made on release.
        if (s.highlight >= 0) {
          const auto& item = s.items[static_cast<size_t>(s.highlight)];
          if (item.subMenu && !item.subMenu->GetSafeHwnd()) OpenHoveredSubMenu();
        }
        return 0;
      }
      // A press outside drops the highlight first, so closing reports no choice.
      s.highlight = -1;
      if (NBPopupMenu* other = PopupUnderCursor(); other && other != this) {
        s.openState = 1;
        other->impl_->openState = 2;
      } else {
        Dismiss();
      }
      return 0;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
      const POINT p = ctl::PointOf(lParam);
      RECT client{};
      GetClientRect(&client);
      if (!(p.x > 2 && p.y > 2 && PopupInClient(client, p))) {
        s.highlight = -1;
        return 0;
      }
      if (s.highlight < 0) return 0;
      const auto& item = s.items[static_cast<size_t>(s.highlight)];
      if (item.flags & (kSeparator | kLabel)) return 0;
      // A right click on an item with id 0 is ignored; a left click on it still chooses.
      if (message == WM_RBUTTONUP && item.id == 0) return 0;
      // 1 stands for a left choice and 2 for a right one; WM_DESTROY reads it once the posted
      // close arrives.
      s.result = message == WM_LBUTTONUP ? 1 : 2;
      s.highlightId = item.id;
      s.highlightText = item.valueText;
      Dismiss();
      return 0;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      // The popup has no focus; keys reach it when it has taken the keyboard. Releases and
      // characters are swallowed below so they go no further.
      s.OnKey(static_cast<UINT>(wParam));
      return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
    case WM_CHAR:
    case WM_SYSCHAR:
      return 0;
    case WM_MOUSEWHEEL:
      s.OnMouseWheel(0, GET_WHEEL_DELTA_WPARAM(wParam), ctl::PointOf(lParam));
      return 0;
    case WM_VSCROLL:
      s.OnVScroll(LOWORD(wParam), static_cast<int16_t>(HIWORD(wParam)));
      return 0;
    case WM_ACTIVATEAPP:
    case WM_KILLFOCUS:
      Dismiss();
      break;
    case WM_COMMAND:
      if (LOWORD(wParam) == kPopupCloseCommand) {
        DestroyWindow();
        return 0;
      }
      break;
    case kOpenSubMenuMessage:
      OpenHoveredSubMenu();
      return 0;
    case WM_DESTROY: {
      plat::ReleaseKeyboard(m_hWnd);
      // Must come before the service pointer is cleared. The flag is reset too, so the handler is
      // not taken out twice.
      if (s.registered && s.service) s.service->UnindexMouseHandler(&s);
      s.registered = false;
      s.owner = nullptr;
      s.service = nullptr;
      s.openState = 0;
      s.mouseEntered = false;
      s.openerArmed = false;
      if (s.scrollBar) s.scrollBar.reset();
      // Sub-menus go first: a choice made in one is reported from its own WM_DESTROY, before this
      // popup's callbacks.
      for (auto& item : s.items)
        if (item.subMenu && item.subMenu->GetSafeHwnd()) item.subMenu->DestroyWindow();
      // The callbacks may drop this popup's owner: keep what they need.
      const auto keep = impl_;
      // The bounds are checked again because the items may have changed since the highlight was
      // set.
      if (s.highlight >= 0 && s.highlight < static_cast<int32_t>(s.items.size())) {
        // Text, id and callback are copied, as a callback may refill the items or change the
        // highlight.
        const std::string text = s.highlightText;
        const unsigned id = static_cast<unsigned>(s.highlightId);
        const auto callback = s.items[static_cast<size_t>(s.highlight)].callback;
        // Without a right-click handler a right choice counts as a left one, so below a result of
        // 2 implies that the handler exists. A result of 0 means closed without a choice.
        const int32_t result = s.result == 2 && !s.onRightSelect ? 1 : s.result;
        if (result == 1) {
          if (callback) callback(text, id);
          if (s.onSelect) s.onSelect(text, id);
        } else if (result == 2) {
          s.onRightSelect(text, id);
        }
      }
      // Cleared so that a later closing doesn't repeat this choice.
      s.result = 0;
      if (s.onClose) {
        // Runs after the selection callbacks, with or without a choice, and from a copy, so the
        // callback may replace onClose while it runs.
        const auto onClose = s.onClose;
        onClose();
      }
      break;
    }
    default:
      break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

}  // namespace nbui::controls
