// The main frame's menu bar and its six menus: which menu message 1824 opens, what each
// lists, and the choices coming back as the frame's commands.
#include <algorithm>

#include "Business/Application.h"
#include "config/QVConfig.h"
#include "config/QVConfigLayout.h"
#include "runtime/DpiPoints.h"
#include "ui/draw/DisplayElement.h"
#include "ui/draw/GraphicsUnits.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/main/LayoutPalette.h"
#include "ui/frame/main/NBMessagesDropdown.h"
#include "ui/frame/base/QVBaseWnd.h"
#include "ui/frame/main/QVDetachedFrame.h"
#include "ui/frame/main/QVFrameWnd.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;

namespace nbui::frame {

using nbconfig::QVConfig;
using plat::CRect;
using plat::CWnd;
using plat::ClientToScreen;
using plat::GetWindowRect;
using plat::POINT;
using plat::RECT;
using nbui::draw::DisplayElement;
namespace DpiPoints = nbrt::DpiPoints;

namespace {

// The menu bar drawn among the frame's elements.
class MenuBarElement : public DisplayElement {
 public:
  // The element keeps a reference to the frame, so the frame has to outlive it.
  explicit MenuBarElement(QVFrameWnd& frame) : DisplayElement(0, 0, 0x7FFF, 0x7FFF), frame_(frame) {}
  void Draw(nbui::draw::Canvas& canvas) override {
    if (!visible) return;
    // Colours and style are read from the frame at every draw, so a change shows with the next
    // repaint; the font is the one chosen at installation.
    const auto& c = frame_.Caption().colours;
    const int32_t style = frame_.UiStyle();
    frame_.MenuBar().Paint(canvas, style != 0, c.band, c.highlight, c.text, font, DpiPoints::ToPixels(0.875));
  }
  const nbui::draw::TextFont* font = nullptr;

 private:
  QVFrameWnd& frame_;
};

}  // namespace

// Adds the menu bar to the frame's elements and fills the hooks through which other code reaches
// the menus. The hooks hold this, so they are valid only as long as the frame.
void QVFrameWnd::InstallFrameMenus() {
  auto px = [](double points) { return DpiPoints::ToPixels(points); };
  auto element = std::make_shared<MenuBarElement>(*this);
  element->font = Font("Arial", DpiPoints::ToPixels(UiStyle() == 0 ? 9 : 11));
  menuBarElement_ = element;
  // The catalogue already chosen is kept; otherwise the last palette of the layout frame is taken,
  // if there is one.
  AddElement(menuBarElement_);
  // The "New" menu and the window-type messages use the frame's catalogue.
  if (!catalogue_ && layoutFrame_ && !layoutFrame_->palettes.empty()) catalogue_ = layoutFrame_->palettes.back();
  buildMenuBar = [this, px] {
    // Rebuilding replaces the buttons, and the window is repainted only if it exists, since this
    // first runs during installation.
    menuBar_.Build(UiStyle(), px);
    if (GetSafeHwnd()) CWnd::Invalidate(FALSE);
  };
  buildMenuBar();
  // The coordinates travel as message parameters, the same form OnShowProperMenu has when it
  // handles the message itself.
  showProperMenu = [this](POINT client) { OnShowProperMenu(static_cast<WPARAM>(client.x), static_cast<LPARAM>(client.y)); };
  closeFrameMenu = [this] { CloseOpenFrameMenu(); };
  menuBarHoverTest = [this](POINT screen) {
    // The caller gives screen coordinates while the buttons are laid out in the client area, so a
    // copy is converted first.
    POINT client = screen;
    if (GetSafeHwnd()) ScreenToClient(&client);
    MenuBarHover(client);
  };
  menuBarButtonAt = [this](POINT client) {
    // Right and bottom edges are outside: with left 10 and right 50, x = 49 hits and x = 50
    // belongs to the neighbour. Zero means no button, so no menu may have that number.
    for (const MenuBarButton& b : menuBar_.Buttons())
      if (client.x >= b.rect.left && client.x < b.rect.right && client.y >= b.rect.top && client.y < b.rect.bottom)
        return static_cast<int>(b.menu);
    return 0;
  };
}

void QVFrameWnd::MenuBarHover(POINT client) {
  // A button stays lit while its menu is open.
  menuBar_.HitTest(client, openMenu_ && openMenu_->IsOpen(), [this](const RECT& r) {
    if (GetSafeHwnd()) CWnd::InvalidateRect(&r, TRUE);
  });
}

// The pointer is moved out and the members cleared before Close is called, so whatever runs during
// the closing already finds no open menu.
void QVFrameWnd::CloseOpenFrameMenu() {
  std::shared_ptr<FrameMenuPopup> menu = std::move(openMenu_);
  openMenu_.reset();
  frameMenuOpen = 0;
  if (menu) menu->Close();
}

// Opens the menu under the point, or closes the open one when the point is on no button. A press
// on the button of the menu already open changes nothing.
LRESULT QVFrameWnd::OnShowProperMenu(WPARAM x, LPARAM y) {
  // Narrowing to 32 bits first restores the sign: -5 widened into a 64-bit parameter comes back as
  // -5, not as a huge number.
  const POINT p{static_cast<LONG>(static_cast<int32_t>(x)), static_cast<LONG>(static_cast<int32_t>(y))};
  auto [button, changed] = menuBar_.HitTest(p, false, [this](const RECT& r) {
    if (GetSafeHwnd()) CWnd::InvalidateRect(&r, TRUE);
  });
  const int32_t menu = button.menu;
  if (env_.app) env_.app->DebugLog("menu: ", std::to_string(menu));
  if (menu == 0) {
    CloseOpenFrameMenu();
    return 0;
  }
  // lastMenu_ outlives its popup, so IsOpen is asked too; otherwise a menu closed by a choice
  // could not be opened again from the same button.
  if (openMenu_ && openMenu_->IsOpen() && menu == lastMenu_) return 0;
  // The old popup goes before the new one is made, as only one is tracked at a time, and a visible
  // palette is hidden as well.
  CloseOpenFrameMenu();
  if (QVWnd::Environment().paletteVisible && QVWnd::Environment().paletteVisible() && QVWnd::Environment().hidePalette)
    QVWnd::Environment().hidePalette();
  if (!showFrameMenu) return 0;

  FrameMenuRequest request;
  request.items = FrameMenuItems(menu);
  request.text = caption_.colours.text;
  request.second = caption_.colours.highlight;
  request.third = caption_.colours.band;
  if (menu == kMenuNew) request.symbolicBackground = 0x252A24;
  // The popup hangs from the button's lower left corner, converted to screen coordinates.
  POINT at{button.rect.left, button.rect.bottom};
  if (GetSafeHwnd()) ClientToScreen(&at);
  request.screen = at;
  request.chosen = [this](int32_t id, bool right) {
    if (id == 0) return;  // an item that acts itself
    // The command is posted, not sent, so it runs from the message loop after the popup's callback
    // has returned. A right click travels as 1 in the second parameter.
    PostMessage(WM_COMMAND, static_cast<WPARAM>(id), right ? 1 : 0);
    if (GetSafeHwnd()) CWnd::Invalidate(FALSE);
  };
  // Once closed, the button no longer has a reason to stay lit, so the hover state is worked out
  // anew from the last mouse point.
  request.closed = [this] {
    frameMenuOpen = 0;
    POINT last = LastPoint();
    MenuBarHover(last);
  };
  openMenu_ = showFrameMenu(std::move(request));
  // A popup that could not be made leaves 0 here, the value for no open menu.
  frameMenuOpen = openMenu_ ? menu : 0;
  // Where each item is, for whoever drives the program from outside.
  if (openMenu_ && env_.app) env_.app->DebugLog("MENU:", "Item Places:" + openMenu_->ItemPlaces());
  lastMenu_ = menu;
  return 0;
}

// The lists are built anew at every opening, so they show the pages, windows and names of that
// moment. An unknown menu gives an empty list.
std::vector<FrameMenuItem> QVFrameWnd::FrameMenuItems(int32_t menu) {
  QVConfig* config = Config();
  // The upper byte is forced to full opacity: 0x00102030 becomes 0xFF102030.
  const uint32_t argb = GraphicsUnits::ToArgb(caption_.colours.text) | 0xFF000000u;
  switch (menu) {
    case kMenuPage: {
      PageMenuState s;
      s.current = currentPage_;
      // The bound is inclusive: pages 0 to 10 make eleven entries, which hasFrames must have room
      // for.
      for (int p = 0; p <= 10; ++p) s.hasFrames[static_cast<size_t>(p)] = PageHasFrames(p);
      if (config && config->Layout()) s.customNames = config->Layout()->PageNames();
      // A rename still pending is handed over with the stored names, so the menu can take it into
      // account.
      s.renamePage = pendingRenamePage_;
      s.renameName = pendingRename_;
      s.argb = argb;
      return PageMenuItems(s);
    }
    case kMenuNew: {
      // The catalogue is brought up to date before it is read on the next line.
      BuildPaletteCatalogue();
      return NewMenuItems(catalogue_ ? catalogue_->palette : std::vector<std::shared_ptr<Layout>>{});
    }
    case kMenuUtilities:
      return UtilitiesMenuItems();
    case kMenuLayout:
      return LayoutMenuItems(predefinedLayoutNames);
    case kMenuWindows: {
      // The frames are copied out so they can be sorted for display without disturbing the frame's
      // own container.
      std::vector<QVDetachedFrame*> listed(frames_.begin(), frames_.end());
      std::sort(listed.begin(), listed.end(), &QVFrameWnd::FrameListOrder);
      std::vector<WindowMenuEntry> entries;
      for (QVDetachedFrame* f : listed) {
        // Frames without a window, or with a hidden one, are left out.
        if (!f || !f->GetSafeHwnd() || !f->IsWindowVisible()) continue;
        WindowMenuEntry e;
        QVBaseWnd* hosted = f->Hosted();
        e.hosted = hosted;
        if (hosted) {
          e.name = hosted->GetMemberName();
          if (std::shared_ptr<Group> g = hosted->GetGroup()) e.group = g->GetNumber();
        }
        // A frame that hosts nothing, or whose content has no name, is listed under its window
        // title.
        if (e.name.empty()) f->GetWindowText(e.name);
        e.showState = f->Impl().showState;
        e.allPages = f->Impl().allPages;
        e.topMost = QVDetachedFrame::AlwaysOnTopFrames().count(f) != 0;
        // Each action finds its frame again: a frame closed meanwhile is left alone.
        auto bound = [this, f](std::function<void(QVDetachedFrame&)> act) {
          // Frame and action are captured by value, because the menu calls this long after the
          // loop has ended. The pointer is looked up in frames_ before it is used.
          return [this, f, act = std::move(act)] {
            if (frames_.count(f)) act(*f);
          };
        };
        e.sysCommand = [this, f](UINT command) {
          // The command is posted to the detached frame, so its own message handling carries it
          // out once the menu's callback is done.
          if (frames_.count(f) && f->GetSafeHwnd()) f->PostMessage(WM_SYSCOMMAND, command, 0);
        };
        e.toggleAllPages = bound([this](QVDetachedFrame& d) {
          d.ToggleAllPages();
          // Both toggles change which windows show or lie on top, so the groups are asked to
          // settle activation afterwards.
          Groups().ScheduleActivation();
        });
        e.toggleTopMost = bound([this](QVDetachedFrame& d) {
          d.ToggleAlwaysOnTop();
          Groups().ScheduleActivation();
        });
        e.settings = bound([](QVDetachedFrame& d) {
          if (QVBaseWnd* w = d.Hosted())
            if (CWnd* c = w->GetCWnd(); c && c->GetSafeHwnd()) c->PostMessage(WM_COMMAND, 30101, 0);
        });
        e.clone = bound([](QVDetachedFrame& d) { d.Clone(); });
        entries.push_back(std::move(e));
      }
      return WindowsMenuItems(entries);
    }
    case kMenuHelp:
      return HelpMenuItems();
    default:
      return {};
  }
}

// Works as a toggle: asking to show the list while it is open closes it. It also closes when there
// is no popup hook or no dropdown, whose width is read below.
void QVFrameWnd::ShowAccountMenu(bool show) {
  const bool open = accountMenu_ && accountMenu_->IsOpen();
  if (!show || open || !showListPopup || !caption_.dropdown) {
    if (accountMenu_) accountMenu_->Close();
    accountMenu_.reset();
    return;
  }
  CRect frame;
  if (GetSafeHwnd()) GetWindowRect(&frame);
  FrameListRequest r;
  r.items = AccountMenuTexts();
  // Offsets are in points and converted before being added to the frame's corner, so the place
  // scales with the display.
  r.screen = POINT{frame.left + DpiPoints::ToPixels(300), frame.top + DpiPoints::ToPixels(79)};
  r.moveToX = frame.left + DpiPoints::ToPixels(260);
  r.width = caption_.dropdown->width;
  r.minWidth = caption_.dropdown->width;
  r.maxHeight = DpiPoints::ToPixels(100);
  r.text = caption_.style.text;
  r.background = caption_.style.background;
  r.frame = caption_.style.frame;
  // The chosen text itself is the key, so the list must hold names that SelectAccount knows.
  r.chosen = [this](const std::string& text) { SelectAccount(text); };
  accountMenu_ = showListPopup(std::move(r));
}

// Toggles in the same way as the account list, but needs no dropdown. No chosen callback is set:
// the entries are there to be read.
void QVFrameWnd::ShowMessageHistory(bool show) {
  const bool open = historyMenu_ && historyMenu_->IsOpen();
  if (!show || open || !showListPopup) {
    if (historyMenu_) historyMenu_->Close();
    historyMenu_.reset();
    return;
  }
  CRect frame;
  if (GetSafeHwnd()) GetWindowRect(&frame);
  FrameListRequest r;
  r.items = MessageHistoryItems();
  r.screen = POINT{frame.left + DpiPoints::ToPixels(650), frame.top + DpiPoints::ToPixels(79)};
  // The right limit is given in place of a width: the list ends 4 points inside the frame's right
  // edge, so it follows the frame's size.
  r.rightEdge = frame.right - DpiPoints::ToPixels(4);
  r.text = caption_.style.text;
  r.background = caption_.style.background;
  r.frame = caption_.style.frame;
  historyMenu_ = showListPopup(std::move(r));
}

}  // namespace nbui::frame
