/*
 * Gives the main frame its popup menus by filling two of its hooks, one for plain text lists and
 * one for menus with pictures and submenus. A request is turned into an NBPopupMenu, styled,
 * filled and shown, then wrapped in a FramePopup that the frame holds. Choices come back later
 * through callbacks that carry their own copies of what they need, since the request is gone once
 * the hook returns. Submenus are built by the same functions, one call deeper for each level.
 */
#include "ui/controls/FrameMenuPopups.h"

#include "runtime/DpiPoints.h"
#include "ui/controls/NBPopupMenu.h"
#include "ui/controls/QVResources.h"
#include "ui/pictures/CheckmarkPic.h"
#include "ui/pictures/LaptopPic.h"
#include "ui/pictures/PlusPic.h"
#include "ui/pictures/ConfigPic.h"
#include "ui/draw/GraphicsUnits.h"
#include "ui/pictures/MinimizePic.h"
#include "ui/pictures/ClosePic.h"
#include "ui/frame/main/FrameMenus.h"
#include "ui/frame/base/LinkPic.h"
#include "ui/frame/base/MaximizePic.h"
#include "ui/frame/base/QVBaseWnd.h"
#include "ui/frame/main/QVFrameWnd.h"
#include "ui/frame/base/RestorePic.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using nbui::frame::FrameListRequest;
using nbui::frame::FrameMenuItem;
using nbui::frame::FrameMenuPic;
using nbui::frame::FrameMenuPopup;
using nbui::frame::FrameMenuRequest;
using nbui::frame::QVFrameWnd;

using plat::CWnd;
using plat::RECT;
namespace DpiPoints = nbrt::DpiPoints;

namespace nbui::controls {

namespace {

class FramePopup : public FrameMenuPopup {
 public:
  // Owns the menu: when the last holder lets go of the popup, its window closes, so the frame must
  // keep the pointer for as long as the menu should stay up.
  explicit FramePopup(std::unique_ptr<NBPopupMenu> menu) : menu_(std::move(menu)) {}
  ~FramePopup() override { Close(); }
  bool IsOpen() const override { return menu_ && menu_->GetSafeHwnd(); }
  void Close() override {
    // Takes down the window but keeps the menu object, so ItemCount can still be asked, and a
    // second Close finds no handle and does nothing.
    if (menu_ && menu_->GetSafeHwnd()) menu_->DestroyWindow();
  }
  size_t ItemCount() const override { return menu_ ? menu_->GetItemCount() : 0; }
  CWnd* Window() const override { return IsOpen() ? menu_.get() : nullptr; }
  std::string ItemPlaces() const override { return IsOpen() ? menu_->ItemPlaces() : std::string(); }

 private:
  std::unique_ptr<NBPopupMenu> menu_;
};

GraphicsUnits::argb_color MenuColour(const NBPopupMenu& menu, uint32_t colour) {
  // Values from 0x1000000 to 0x1FFFFFF are ids that the menu resolves, made opaque here; others
  // are taken as finished ARGB. A literal with an alpha byte of 1 would therefore be read as an
  // id.
  if (colour >= 0x1000000 && colour < 0x2000000) return GraphicsUnits::ToArgb(menu.GetColor(colour)) | 0xFF000000u;
  return colour;
}

// The opaque COLORREF of a menu colour, for the pictures drawn in COLORREF.
COLORREF MenuColorref(GraphicsUnits::argb_color c) {
  // Red and blue change places and alpha is dropped: 0xFF112233 becomes 0x332211.
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

std::shared_ptr<nbui::draw::BitmapBits> MenuPicture(const NBPopupMenu& menu, const FrameMenuItem& item,
                                                         uint32_t colour) {
  using nbui::frame::LinkPic;
  using nbui::frame::MaximizePic;
  using nbui::frame::RestorePic;
  using nbui::pictures::CheckmarkPic;
  using nbui::pictures::ClosePic;
  using nbui::pictures::ConfigPic;
  using nbui::pictures::DesktopPic;
  using nbui::pictures::LaptopPic;
  using nbui::pictures::MinimizePic;
  using nbui::pictures::PlusPic;
  const GraphicsUnits::argb_color c = MenuColour(menu, colour);
  // Pictures differ in what they take: some use the item's scale, kCheck is drawn by the menu in
  // its own way, and kWindowType hands on the picture the item brought. A kind without a case ends
  // at the null below, meaning no picture.
  switch (item.pic) {
    case FrameMenuPic::kCheckmark: return std::make_shared<CheckmarkPic>(c, item.scale);
    case FrameMenuPic::kPlus: return std::make_shared<PlusPic>(c, item.scale);
    case FrameMenuPic::kLaptop: return std::make_shared<LaptopPic>(MenuColorref(c), item.scale);
    case FrameMenuPic::kDesktop: return std::make_shared<DesktopPic>(MenuColorref(c), item.scale);
    case FrameMenuPic::kClose: return std::make_shared<ClosePic>(c, item.scale);
    case FrameMenuPic::kRestore: return std::make_shared<RestorePic>(c);
    case FrameMenuPic::kMinimize: return std::make_shared<MinimizePic>(c);
    case FrameMenuPic::kMaximize: return std::make_shared<MaximizePic>(c);
    case FrameMenuPic::kConfig: return std::make_shared<ConfigPic>(c);
    // The thin chain in the item's colour; body and frame keep their fixed colours.
    case FrameMenuPic::kLink: return std::make_shared<LinkPic>(3, MenuColorref(c), 0xFFFFFF, 0xFF0000);
    case FrameMenuPic::kCheck: return menu.MakeCheckmark();
    case FrameMenuPic::kWindowType: return item.picture;
    case FrameMenuPic::kNone: break;
  }
  return nullptr;
}

void StyleFrameMenu(NBPopupMenu& menu, const FrameMenuRequest& r, int32_t fontPoints) {
  menu.SetColors(r.text, r.second, r.third, true);
  // The item under the pointer in the colour of the hot menu-bar button: the mix the colours
  // give sits a tenth away from the menu's own background, too close to the caption's to see.
  menu.SetColor(0x1000023, r.second);
  // A negative value means that the request gives no such colour, and the menu's own stays.
  if (r.symbolicBackground >= 0) menu.SetColor(0x100002C, static_cast<COLORREF>(r.symbolicBackground));
  const int32_t px = DpiPoints::ToPixels(fontPoints);
  menu.SetFont(GetFont("Calibri", px, false, false, false), GetFont("Calibri", px, true, false, false));
  menu.SetLayout(DpiPoints::ToPixels(50), DpiPoints::ToPixels(1000), true, 0, DpiPoints::ToPixels(16));
}

std::unique_ptr<NBPopupMenu> MakeFrameMenu(const FrameMenuRequest& r, bool withRight, int32_t fontPoints) {
  // Copied out of r because the callbacks run while the menu is open, after the request has been
  // destroyed.
  auto chosen = r.chosen;
  NBPopupMenu::Callback left = [chosen](std::string_view, unsigned id) {
    // The second argument tells the buttons apart: false for the left, true for the right.
    if (chosen) chosen(static_cast<int32_t>(id), false);
  };
  NBPopupMenu::Callback right;
  if (withRight)
    right = [chosen](std::string_view, unsigned id) {
      if (chosen) chosen(static_cast<int32_t>(id), true);
    };
  // A submenu is made with withRight false, so it gets neither the right-button callback nor
  // r.closed, and its closing is not reported as that of the whole menu.
  auto menu = std::make_unique<NBPopupMenu>(DpiPoints::ToPixels(14), left, right,
                                            withRight ? r.closed : NBPopupMenu::CloseCallback{});
  StyleFrameMenu(*menu, r, fontPoints);
  return menu;
}

// Calls itself for nested items with the same r, so every level shares the colours and the chosen
// callback.
void FillFrameMenu(NBPopupMenu& menu, const std::vector<FrameMenuItem>& items, const FrameMenuRequest& r) {
  for (const FrameMenuItem& item : items) {
    std::shared_ptr<NBPopupMenu> sub;
    int32_t flags = item.flags;
    uint32_t colour = item.colour;
    // If an item has both a link window and a sub list, the link window fills the submenu and the
    // list is ignored.
    if (!item.sub.empty() || item.linkWindow) {
      sub = MakeFrameMenu(r, false, item.smallFont ? 10 : 11);
      if (item.linkWindow) {
        item.linkWindow->SetLinkMenuItems(*sub);
        // Nothing to link: the item and its mark are greyed.
        if (sub->GetItemCount() == 0) {
          // Replaces the item's flags as a whole. The colour changes just when it was the standard
          // text colour, so an item with a colour of its own keeps it.
          flags = FrameMenuItem::kDisabled;
          if (colour == FrameMenuItem::kPopupText) colour = FrameMenuItem::kPopupGreyed;
        }
      } else {
        FillFrameMenu(*sub, item.sub, r);
      }
    }
    // The action is captured by value, so the item list may go before the menu does.
    NBPopupMenu::Callback callback;
    if (item.action)
      callback = [action = item.action](std::string_view, unsigned) { action(); };
    // The picture is made last because an empty link submenu may have changed the colour above.
    menu.AppendItem(flags, item.text, item.id, MenuPicture(menu, item, colour), std::move(callback), std::move(sub));
  }
}

std::shared_ptr<FrameMenuPopup> ShowFrameList(QVFrameWnd& frame, FrameListRequest r) {
  auto chosen = r.chosen;
  auto menu = std::make_unique<NBPopupMenu>(DpiPoints::ToPixels(14), [chosen](std::string_view text, unsigned) {
    if (chosen) chosen(std::string(text));
  });
  menu->SetColors(r.text, r.background, r.frame, false);
  // Each entry has id 0 and a choice is reported by its text, so two equal texts cannot be told
  // apart.
  for (const std::string& item : r.items) menu->AppendItem(0, item, 0);
  menu->SetLayout(r.minWidth, r.maxHeight > 0 ? r.maxHeight : -1, false, DpiPoints::ToPixels(16),
                  DpiPoints::ToPixels(16));
  // The menu has to be shown before it can be placed: its natural width and height are read from
  // the window.
  menu->ShowAt(r.screen.x, r.screen.y, &frame, &frame);
  if (menu->GetSafeHwnd()) {
    RECT w;
    menu->GetWindowRect(&w);
    const int32_t width = r.width > 0 ? r.width : w.right - w.left;
    int32_t left = w.left;
    // The right edge wins over moveToX when both are given: an edge at 800 and a width of 200 put
    // the left side at 600. Negative means not given, and top and height stay as ShowAt chose
    // them.
    if (r.moveToX >= 0) left = r.moveToX;
    if (r.rightEdge >= 0) left = r.rightEdge - width;
    menu->SetWindowPos(static_cast<const CWnd*>(nullptr), left, w.top, width, w.bottom - w.top,
                       SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  }
  return std::make_shared<FramePopup>(std::move(menu));
}

}  // namespace

void InstallFrameMenuPopups(QVFrameWnd& frame) {
  // The hooks are stored in the frame they refer to, so the captured reference is good for as long
  // as they stay there.
  frame.showListPopup = [&frame](FrameListRequest request) { return ShowFrameList(frame, std::move(request)); };
  frame.showFrameMenu = [&frame](FrameMenuRequest request) -> std::shared_ptr<FrameMenuPopup> {
    auto menu = MakeFrameMenu(request, true, 11);
    // Filled before ShowAt, so that the menu opens with its items in place.
    FillFrameMenu(*menu, request.items, request);
    menu->ShowAt(request.screen.x, request.screen.y, &frame, &frame);
    return std::make_shared<FramePopup>(std::move(menu));
  };
}

}  // namespace nbui::controls
