#pragma once
// The program's own popup menu: a borderless, never-activated top-level window that draws
// its items (pictures, bold and greyed entries, separators, labels, multi-line texts,
// cascading sub-menus, a drawn scroll bar when the items do not fit on the monitor) and
// reports the chosen item through callbacks when its window is destroyed.
// The item operations are inline so that windows can fill a menu without linking the
// controls. User-interface thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/gui/Wnd.h"
#include "ui/draw/BitmapBits.h"
#include "ui/draw/IMouseHandler.h"

namespace plat { class CFont; }
namespace nbui::draw {
class WindowService;
class Canvas;
struct TextFont;
}  // namespace nbui::draw

namespace nbui::controls {

class NBPopupMenu;
class NBScrollBar;

class NBPopupMenuImpl;

class NBPopupMenu : public plat::CWnd {
 public:
  using Callback = std::function<void(std::string_view text, unsigned id)>;
  using CloseCallback = std::function<void()>;
  // 1: the popup closes once the mouse is outside both the owner's window and the popup.
  using dismiss_t = int32_t;

  enum Flags : int32_t { kSeparator = 1, kLabel = 2, kBold = 4, kGreyed = 8 };

  struct Item {
    int32_t top = 0;
    int32_t height = 0;
    int32_t flags = 0;
    std::string valueText;
    std::string displayText;
    int32_t id = 0;
    std::shared_ptr<nbui::draw::BitmapBits> picture;
    std::shared_ptr<NBPopupMenu> subMenu;
    Callback callback;
  };

  NBPopupMenu(int32_t scrollBarWidth = 0, Callback onSelect = {}, Callback onRightSelect = {},
              CloseCallback onClose = {}, dismiss_t dismissal = 0);
  ~NBPopupMenu() override;

  inline void AppendItem(int32_t flags, std::string valueText, int32_t id,
                         std::shared_ptr<nbui::draw::BitmapBits> picture = nullptr, Callback callback = {},
                         std::shared_ptr<NBPopupMenu> subMenu = nullptr, std::string displayText = {});
  inline void ResetItems();
  inline size_t GetItemCount() const;
  inline const std::vector<Item>& Items() const;

  void SetColors(COLORREF text, COLORREF foreground, COLORREF background, bool borderFromText);
  void SetColor(uint32_t id, COLORREF colour);
  COLORREF GetColor(uint32_t id) const;
  void SetFont(plat::CFont* normal, plat::CFont* bold);
  // Pixels; a maximum height of -1 is 300/96 inch. Runs the layout at 0,0.
  void SetLayout(int32_t minWidth, int32_t maxHeight, bool pictureColumn, int32_t subMenuOffset,
                 int32_t pictureSize);
  // Creates and shows the popup at a screen point; 0.
  int Open(int x, int y, plat::CWnd* owner, bool asSubMenu, nbui::draw::WindowService* service);
  // Opens, or moves the open popup to the point.
  void ShowAt(int x, int y, plat::CWnd* owner, nbui::draw::WindowService* service);
  // Highlights the last item whose value text is the text and scrolls it into view.
  void SelectByText(std::string_view text, bool keepHighlight);
  // Closes the whole chain of popups.
  void Dismiss();
  bool HitTestClient(plat::POINT client) const;
  // A check-mark picture in the normal text colour, for the picture of checked items.
  std::shared_ptr<nbui::draw::BitmapBits> MakeCheckmark() const;
  // Opens the highlighted item's sub-menu next to it.
  void OpenHoveredSubMenu();
  // Whether the open popup takes the keyboard (on unless switched off): while it does, every
  // key goes to it and none reaches the window behind it (Escape closes it, Up and Down move
  // the highlight, Return chooses, Right and Left open and close a sub-menu). A drop-down
  // list whose edit keeps typing into itself switches it off. Takes effect at once.
  void SetTakesKeyboard(bool on);
  // Where each item of the open popup sits on the screen, " text=x,y,w,h;" each (separators
  // left out), for whoever drives the program from outside; empty while closed.
  std::string ItemPlaces() const;

  NBPopupMenuImpl& Impl() { return *impl_; }
  const NBPopupMenuImpl& Impl() const { return *impl_; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  friend class NBPopupMenuImpl;
  std::shared_ptr<NBPopupMenuImpl> impl_;
};

class NBPopupMenuImpl : public nbui::draw::IMouseHandler {
 public:
  NBPopupMenuImpl(NBPopupMenu& menu, int32_t scrollBarWidth);
  ~NBPopupMenuImpl() override;

  // The mouse handler of the owner's window service: the wheel, leaving, and every event
  // wanted in dismissal mode 1.
  bool OnMouseWheel(uint32_t flags, int16_t delta, plat::POINT p) override;
  void OnMouseLeave() override;
  bool IsTracking() override { return dismissal == 1; }

  // Lays the items out for a rectangle whose top-left is the requested screen point.
  plat::RECT Layout(plat::POINT at);
  void UpdateScrollBar();
  void Paint(nbui::draw::Canvas& canvas, const plat::RECT& update);
  // The item under a client point, or -1 (separators and labels are never hit).
  int32_t HitItem(plat::POINT client) const;
  // The first visible item moved to pos (clamped); repaints when it changed.
  void ScrollTo(int32_t pos);
  void OnVScroll(UINT code, int32_t pos);
  int32_t ScrollOffset() const;
  const nbui::draw::TextFont* FontOf(const NBPopupMenu::Item& item) const;
  // A key pressed while the popup has the keyboard (WM_KEYDOWN or WM_SYSKEYDOWN).
  void OnKey(UINT vk);
  // The next (step 1) or previous (-1) item that can be chosen, wrapping; -1 when none.
  int32_t StepHighlight(int32_t step) const;
  // Makes the item the highlight, scrolled into view, closing the sub-menu of the old one.
  void HighlightItem(int32_t index);

  NBPopupMenu* menu;
  std::vector<NBPopupMenu::Item> items;
  int32_t openState = 0;  // 0 closed, 1 open, 2 open and current
  int32_t scrollBarWidth;
  int64_t subMenuDelay = 400;  // 100-ns ticks
  std::unordered_map<uint32_t, COLORREF> colours;
  int32_t width = 0;
  int32_t normalHeight = 0, boldHeight = 0;
  int32_t minWidth = 0, maxHeight = 0;
  bool pictureColumn = false;
  int32_t pictureSize = 0;
  int32_t spacing = 1;
  NBPopupMenu::Callback onSelect, onRightSelect;
  NBPopupMenu::CloseCallback onClose;
  int32_t highlight = -1;
  int32_t highlightId = 0;
  std::string highlightText;
  bool isSubMenu = false;
  bool mouseEntered = false;
  plat::CWnd* owner = nullptr;
  nbui::draw::WindowService* service = nullptr;
  NBPopupMenu* parent = nullptr;
  const nbui::draw::TextFont* normalFont = nullptr;
  const nbui::draw::TextFont* boldFont = nullptr;
  bool needsScroll = false;
  std::unique_ptr<NBScrollBar> scrollBar;
  int32_t firstVisible = 0;
  int32_t page = 0;
  bool openerArmed = false;
  int32_t result = 0;  // 1 left, 2 right
  int32_t subMenuOffset = 0;
  int32_t wheelRemainder = 0;
  NBPopupMenu::dismiss_t dismissal = 0;
  bool registered = false;
  int32_t fullHeight = 0;  // y of the layout: the whole list
  bool upward = false;
  bool takesKeyboard = true;
};

inline void NBPopupMenu::AppendItem(int32_t flags, std::string valueText, int32_t id,
                                    std::shared_ptr<nbui::draw::BitmapBits> picture, Callback callback,
                                    std::shared_ptr<NBPopupMenu> subMenu, std::string displayText) {
  if (subMenu) {
    subMenu->impl_->isSubMenu = true;
    subMenu->impl_->parent = this;
  }
  Item item;
  item.flags = flags;
  item.displayText = displayText.empty() ? valueText : std::move(displayText);
  item.valueText = std::move(valueText);
  item.id = id;
  item.picture = std::move(picture);
  item.subMenu = std::move(subMenu);
  item.callback = std::move(callback);
  impl_->items.push_back(std::move(item));
}
inline void NBPopupMenu::ResetItems() { impl_->items.clear(); }
inline size_t NBPopupMenu::GetItemCount() const { return impl_->items.size(); }
inline const std::vector<NBPopupMenu::Item>& NBPopupMenu::Items() const { return impl_->items; }

}  // namespace nbui::controls
