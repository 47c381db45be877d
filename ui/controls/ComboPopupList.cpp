#include "ui/controls/ComboPopupList.h"

#include <algorithm>
#include <cctype>

#include "platform/gui/DC.h"
#include "platform/gui/KeyState.h"
#include "runtime/DpiPoints.h"
#include "ui/controls/ControlSupport.h"
#include "ui/controls/QVResources.h"
#include "ui/draw/Canvas.h"
#include "ui/frame/base/QVScreen.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using nbui::frame::QVScreen;

using plat::CDC;
using plat::CPaintDC;
using plat::CWnd;
using plat::GetClientRect;
using plat::GetKeyState;
using plat::POINT;
using plat::RECT;
using plat::ReleaseCapture;
using plat::SIZE;
using nbrt::GetScreenDpi;

namespace nbui::controls {

namespace {
const nbui::draw::TextFont* ListFont(const ComboPopupList& list) {
  const int pixels = (list.fontSize * GetScreenDpi() + 36) / 72;
  return GetDrawFont(list.fontFace, pixels, false, false);
}
}  // namespace

ComboPopupList::~ComboPopupList() {
  if (GetSafeHwnd() != nullptr) {
    owner = nullptr;  // no messages from a list going away with its control
    DestroyWindow();
  }
}

bool ComboPopupList::AddItem(const std::string& text, int commandId) {
  if (state != 0) return false;
  items.push_back(Item{text, commandId});
  return true;
}

bool ComboPopupList::HasItem(const std::string& text) const {
  return std::any_of(items.begin(), items.end(), [&](const Item& i) { return i.text == text; });
}

bool ComboPopupList::InsertItem(int position, const std::string& text, int commandId) {
  if (state != 0 || HasItem(text) || position < 0 || position >= static_cast<int>(items.size())) return false;
  items.insert(items.begin() + position, Item{text, commandId});
  return true;
}

bool ComboPopupList::GetItemText(int commandId, std::string& out) const {
  for (const Item& i : items) {
    if (i.commandId != commandId) continue;
    if (i.text.size() >= 255) return false;
    out = i.text;
    return true;
  }
  return false;
}

SIZE ComboPopupList::MeasureOpen() {
  const auto* font = ListFont(*this);
  int widest = 0;
  int top = kFirstTop;
  for (Item& i : items) {
    widest = std::max<int>(widest, GetSharedTextRenderer().GetTextExtent(i.text, font).cx);
    i.top = top;
    i.height = kItemHeight;
    top += kItemHeight;
  }
  textHeight = GetSharedTextRenderer().GetTextExtent("Ag", font).cy;
  width = std::max(widest + 42, minimumWidth);
  return SIZE{width, kFirstTop + kItemHeight * static_cast<int>(items.size()) + 2};
}

bool ComboPopupList::Open(int x, int y, CWnd* ownerWnd) {
  if (state != 0) return false;
  const SIZE size = MeasureOpen();
  hotItem = -1;
  chosenId = 0;
  choseWithRight = false;
  RECT r{x, y, x + size.cx, y + size.cy};
  if (auto screen = QVScreen::Instance()) r = screen->PlaceRect(r, 2);
  if (!CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "fpmMenuClass", "", WS_POPUP, r, nullptr, 0)) return false;
  ShowWindow(SW_SHOWNOACTIVATE);
  SetCapture();
  state = 2;
  leftDownAtOpen = (GetKeyState(VK_LBUTTON) & 0x8000) != 0;
  rightDownAtOpen = (GetKeyState(VK_RBUTTON) & 0x8000) != 0;
  owner = ownerWnd != nullptr ? ownerWnd->GetSafeHwnd() : nullptr;
  return true;
}

void ComboPopupList::SetHot(int index) {
  if (index == hotItem) return;
  hotItem = index;
  Invalidate(FALSE);
}

void ComboPopupList::Choose(int commandId) {
  chosenId = commandId;
  DestroyWindow();
}

void ComboPopupList::OnKey(UINT vk) {
  if (state == 0 || items.empty()) return;
  const int n = static_cast<int>(items.size());
  if (vk == VK_DOWN || vk == VK_UP) {
    const int next = vk == VK_DOWN ? (hotItem + 1) % n : (hotItem <= 0 ? n - 1 : hotItem - 1);
    SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(6, items[next].top + 2));
  } else if (vk == VK_RETURN && hotItem >= 0 && items[hotItem].commandId != 0) {
    Choose(items[hotItem].commandId);
  }
}

void ComboPopupList::OnButtonDown(POINT p) {
  RECT c{};
  GetClientRect(&c);
  if (p.x <= 2 || p.y <= 2 || p.x >= c.right || p.y >= c.bottom) {
    hotItem = -1;
    Choose(0);
  }
}

void ComboPopupList::OnButtonUp(POINT p, bool right) {
  bool& downAtOpen = right ? rightDownAtOpen : leftDownAtOpen;
  if (downAtOpen) {  // the release of the click that opened the list
    downAtOpen = false;
    return;
  }
  choseWithRight = right;
  RECT c{};
  GetClientRect(&c);
  if (!ctl::InRect(c, p)) {
    Choose(0);
  } else if (hotItem >= 0 && items[hotItem].commandId != 0) {
    Choose(items[hotItem].commandId);
  }
}

void ComboPopupList::Paint() {
  CPaintDC dc(this);
  RECT c{};
  GetClientRect(&c);
  if (c.right <= 0 || c.bottom <= 0) return;
  nbui::draw::Canvas canvas(c);
  const auto view = canvas.GetView();
  view.FillRect(c, GraphicsUnits::ToArgb(frameColour));
  view.FillRect(RECT{1, 1, c.right - 1, c.bottom - 1}, GraphicsUnits::ToArgb(backgroundColour));
  const auto* font = ListFont(*this);
  for (int i = 0; i < static_cast<int>(items.size()); ++i) {
    const Item& item = items[i];
    const bool hot = i == hotItem;
    view.FillRect(RECT{3, item.top, width - 2, item.top + 18},
                  GraphicsUnits::ToArgb(hot ? highlightColour : backgroundColour));
    const int top = item.top + (kItemHeight - textHeight) / 2;
    const RECT tr{23, top, centredText ? width - 18 : c.right, top + textHeight + 2};
    canvas.DrawTextInRect(item.text, font, hot ? hotTextColour : textColour, tr, centredText ? 1 : 0, 0);
  }
  if (CDC* src = canvas.GetHdc()) dc.BitBlt(0, 0, c.right, c.bottom, src, 0, 0, SRCCOPY);
}

LRESULT ComboPopupList::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      Paint();
      return 0;
    case WM_MOUSEMOVE: {
      const POINT p = ctl::PointOf(lParam);
      RECT c{};
      GetClientRect(&c);
      int hot = -1;
      if (p.x >= 3 && p.y >= 3 && ctl::InRect(c, p))
        for (int i = 0; i < static_cast<int>(items.size()); ++i)
          if (p.y >= items[i].top && p.y < items[i].top + items[i].height) hot = i;
      SetHot(hot);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      OnButtonDown(ctl::PointOf(lParam));
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      OnButtonUp(ctl::PointOf(lParam), message == WM_RBUTTONUP);
      return 0;
    case WM_KEYDOWN:
      OnKey(static_cast<UINT>(wParam));
      return 0;
    case WM_CHAR: {
      const int typed = std::tolower(static_cast<int>(wParam) & 0xFF);
      for (const Item& item : items) {
        const size_t amp = item.text.find('&');
        if (amp == std::string::npos || amp + 1 >= item.text.size()) continue;
        if (std::tolower(static_cast<unsigned char>(item.text[amp + 1])) == typed) {
          Choose(item.commandId);
          break;
        }
      }
      return 0;
    }
    case WM_ACTIVATEAPP:
      if (!wParam) DestroyWindow();
      return 0;
    case WM_DESTROY: {
      if (CWnd::GetCapture() == this) ::ReleaseCapture();
      state = 0;
      if (owner != nullptr && ::IsWindow(owner)) {
        if (chosenId != 0) {
          if (choiceAsMessage) ::PostMessage(owner, kMsgChoice, static_cast<WPARAM>(chosenId), chosenId);
          else ::PostMessage(owner, WM_COMMAND, static_cast<WPARAM>(chosenId), choseWithRight ? 1 : 0);
        }
        ::PostMessage(owner, kMsgClosed, reinterpret_cast<WPARAM>(this), cookie);
      }
      break;
    }
    default:
      break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

void ComboPopupList::PostNcDestroy() { state = 0; }

}  // namespace nbui::controls
