#include "ui/settings/PageParts.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <string_view>

#include "platform/core/WindowRegistry.h"
#include "platform/gui/Button.h"
#include "platform/gui/DC.h"
#include "platform/gui/WindowBackend.h"
#include "platform/gui/Wnd.h"
#include "runtime/DpiPoints.h"
#include "ui/controls/FormLayout.h"
#include "ui/controls/QVCheckBox.h"
#include "ui/controls/QVForm.h"
#include "ui/controls/QVTabButton.h"
#include "ui/draw/ClickText.h"
#include "ui/draw/DEText.h"
#include "ui/draw/TextMeasurer.h"
#include "ui/settings/QVOptionsDlg.h"
#include "ui/settings/QVTabForm.h"
#include "ui/settings/QVTabFormWithTabs.h"

using plat::BS_3STATE;
using plat::BS_AUTO3STATE;
using plat::BS_AUTOCHECKBOX;
using plat::BS_AUTORADIOBUTTON;
using plat::BS_CHECKBOX;
using plat::BS_GROUPBOX;
using plat::BS_RADIOBUTTON;
using plat::BS_TYPEMASK;
using plat::CButton;
using plat::CClientDC;
using plat::CControlWnd;
using plat::CStatic;
using plat::CWnd;
using plat::RECT;
using plat::SIZE;
using plat::TEXTMETRICW;

using nbui::draw::ClickText;
using nbui::draw::DEText;
using nbui::draw::DETextInRect;
using nbui::draw::DisplayElement;
using nbui::controls::QVCheckBox;
using nbui::controls::QVForm;
using nbui::controls::QVTabButton;

namespace nbui::settings {

namespace DpiPoints = nbrt::DpiPoints;

namespace pageparts {

namespace {

// A part of less than this overlap in either direction touches its neighbour, it does not
// cover it (a spin box sits on its edit's border).
constexpr int kSlack = 2;

std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> out(1);
  for (char c : text) {
    if (c == '\r') continue;
    if (c == '\n') out.emplace_back();
    else out.back() += c;
  }
  return out;
}

// The text a caption shows: "&&" is one '&', a lone '&' marks the next letter.
std::string WithoutPrefixes(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    else if (text[i] == '&') continue;
    out += text[i];
  }
  return out;
}

std::string Named(char kind, std::string_view text) {
  std::string name(1, kind);
  const std::string first = Lines(text).front();
  for (char c : first) name += (c == ';' || c == '=') ? '_' : c;
  return name;
}

SIZE ControlTextNeed(CControlWnd& control, const std::string& text) {
  CClientDC dc(&control);
  dc.SelectObject(control.GetFont());
  TEXTMETRICW tm{};
  dc.GetTextMetrics(&tm);
  SIZE need{0, 0};
  for (const std::string& line : Lines(text)) {
    need.cx = std::max<LONG>(need.cx, dc.GetTextExtent(WithoutPrefixes(line)).cx);
    need.cy += tm.tmHeight;
  }
  need.cy -= tm.tmInternalLeading;  // the accents' room above the first line may be cut
  return need;
}

// A control's caption and the room it needs beside its box or inside its face.
void MeasureCaption(CWnd& child, PagePart& part) {
  auto* control = dynamic_cast<CControlWnd*>(&child);
  const std::string text = child.GetWindowTextString();
  if (control == nullptr || text.empty()) return;
  int extra = 0;
  if (auto* box = dynamic_cast<QVCheckBox*>(&child)) {
    // Drawn in a font of its own, beside its box.
    nbui::draw::TextMeasurer measurer(RECT{0, 0, 0, 0});
    const nbui::draw::TextFont* font = box->CaptionFont(part.rect.bottom - part.rect.top);
    const nbui::draw::TextMetrics metrics = measurer.GetTextMetrics(font);
    SIZE need{0, -metrics.tmInternalLeading};
    for (const std::string& line : Lines(text)) {
      need.cx = std::max<LONG>(need.cx, measurer.GetTextExtent(WithoutPrefixes(line), font).cx);
      need.cy += metrics.tmHeight;
    }
    need.cx += box->boxWidth + DpiPoints::ToPixels(box->boxOnRight ? 5 : 2);
    part.need = need;
    part.room = SIZE{part.rect.right - part.rect.left, part.rect.bottom - part.rect.top};
    return;
  } else if (dynamic_cast<CButton*>(&child) != nullptr) {
    switch (child.GetStyle() & BS_TYPEMASK) {
      case BS_CHECKBOX:
      case BS_AUTOCHECKBOX:
      case BS_RADIOBUTTON:
      case BS_AUTORADIOBUTTON:
      case BS_3STATE:
      case BS_AUTO3STATE: extra = DpiPoints::ToPixels(16); break;
      default: extra = DpiPoints::ToPixels(4); break;
    }
  } else if (dynamic_cast<CStatic*>(&child) == nullptr) {
    return;  // edits, lists and the like show values, not captions
  }
  SIZE need = ControlTextNeed(*control, text);
  need.cx += extra;
  part.need = need;
  part.room = SIZE{part.rect.right - part.rect.left, part.rect.bottom - part.rect.top};
  if (dynamic_cast<CStatic*>(&child) != nullptr && part.room.cx > 0 && need.cx > part.room.cx &&
      text.find('\n') == std::string::npos) {
    // A static breaks its text into lines as wide as it is.
    const LONG lines = (need.cx + part.room.cx - 1) / part.room.cx;
    part.need = SIZE{part.room.cx, need.cy * lines};
  }
}

// What the trader sees: the window system's word, which for a child made without WS_VISIBLE
// may differ from its style.
bool Shown(const CWnd& w) {
  const plat::WindowBackend* backend = plat::CurrentBackend();
  return w.GetSafeHwnd() && (backend != nullptr ? backend->PeerShown(w) : w.IsWindowVisible() != FALSE);
}

RECT Intersection(const RECT& a, const RECT& b) {
  return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

// A window's client area in the coordinates of the page told.
RECT ClientIn(CWnd& w, CWnd& told) {
  RECT r{};
  w.GetClientRect(&r);
  w.ClientToScreen(&r);
  told.ScreenToClient(&r);
  return r;
}

// A sub-page its holder shows behind its own tab: told on its own.
bool ToldOnItsOwn(CWnd& child, CWnd& holder) {
  return dynamic_cast<QVTabForm*>(&child) != nullptr && dynamic_cast<QVTabFormWithTabs2*>(&holder) != nullptr;
}

// A form the page holds inside itself as a part of it (a window's settings page and the form
// in it): what it shows is the page's. A web page's view lays out its own content.
bool Hosted(CWnd& child) {
  return dynamic_cast<plat::CDialog*>(&child) != nullptr && dynamic_cast<const LaidOutContent*>(&child) == nullptr;
}

void AddPage(CWnd& page, CWnd& told, const RECT* shownIn, std::vector<PagePart>& out);

void AddControls(CWnd& page, CWnd& told, const RECT* shownIn, std::vector<PagePart>& out) {
  for (CWnd* child : page.Children()) {
    if (child == nullptr) continue;
    if (!Shown(*child)) {
      // A web view is kept hidden until its page has loaded: the page is still laying out.
      if (dynamic_cast<const LaidOutContent*>(child) != nullptr) {
        PagePart part;
        part.kind = PagePart::Kind::kFrame;
        part.name = Named('h', std::to_string(child->GetDlgCtrlID()));
        part.layingOut = true;
        if (shownIn != nullptr) part.shownIn = *shownIn;
        out.push_back(std::move(part));
      }
      continue;
    }
    // A sub-page is told on its own.
    if (ToldOnItsOwn(*child, page)) continue;
    if (Hosted(*child)) {
      // Seen only inside itself and whatever holds it.
      const RECT area = shownIn != nullptr ? Intersection(*shownIn, ClientIn(*child, told)) : ClientIn(*child, told);
      AddPage(*child, told, &area, out);
      continue;
    }
    RECT r{};
    child->GetWindowRect(&r);
    told.ScreenToClient(&r);
    PagePart part;
    part.rect = r;
    if (shownIn != nullptr) part.shownIn = *shownIn;
    const std::string text = child->GetWindowTextString();
    const bool tab = dynamic_cast<QVTabButton*>(child) != nullptr;
    const bool group = dynamic_cast<CButton*>(child) != nullptr && (child->GetStyle() & BS_TYPEMASK) == BS_GROUPBOX;
    const bool decoration = dynamic_cast<CStatic*>(child) != nullptr && text.empty();
    part.kind = group || decoration ? PagePart::Kind::kFrame : tab ? PagePart::Kind::kTab : PagePart::Kind::kControl;
    part.name = Named(tab ? 'T' : 'c', std::to_string(child->GetDlgCtrlID()) + (text.empty() ? "" : ":" + text));
    // A row of tabs lays itself out, each tab a little over its neighbours.
    if (!group && !tab) MeasureCaption(*child, part);
    // What lays its content out itself (a web page) needs the room that content takes: a page
    // past its view's edge is cut (the views show no scroll bars).
    if (const auto* laid = dynamic_cast<const LaidOutContent*>(child)) {
      const SIZE content = laid->LaidOutSize();
      RECT client{};
      child->GetClientRect(&client);
      part.name = Named('h', std::to_string(child->GetDlgCtrlID()));
      if (content.cx > 0 && content.cy > 0) {
        part.room = SIZE{client.right - client.left, client.bottom - client.top};
        part.need = content;
      } else {
        part.layingOut = true;
      }
    }
    out.push_back(std::move(part));
  }
}

// Where a text drawn in its element lands: its size aligned in the element's rectangle the
// way the element draws it, kept inside the rectangle.
RECT InkOf(const DETextInRect& t, SIZE need) {
  const RECT r = t.Rect();
  const LONG w = std::min<LONG>(need.cx, r.right - r.left), h = std::min<LONG>(need.cy, r.bottom - r.top);
  LONG left = r.left, top = r.top;
  switch (DETextInRect::HorizontalAlignment(t.flags)) {
    case 1: left = r.left + (r.right - r.left - w) / 2; break;
    case 2: left = r.right - w; break;
    default: break;
  }
  switch (DETextInRect::VerticalMode(t.flags)) {
    case 1: top = r.top + (r.bottom - r.top - h) / 2; break;
    case 2: top = r.bottom - h; break;
    default: break;
  }
  return RECT{left, top, left + w, top + h};
}

void AddElement(const std::shared_ptr<DisplayElement>& e, nbui::draw::TextMeasurer& measurer,
                std::vector<PagePart>& out) {
  if (!e || e->visible == 0) return;
  auto* text = dynamic_cast<DEText*>(e.get());
  if (text == nullptr) {
    if (e->width > 0 && e->height > 0) out.push_back({PagePart::Kind::kFrame, "f", e->Rect(), {}, {}});
    return;
  }
  if (text->text.empty() || text->font == nullptr) return;
  const nbui::draw::TextMetrics metrics = measurer.GetTextMetrics(text->font);
  const int lineHeight = metrics.tmHeight;
  SIZE need{0, -metrics.tmInternalLeading};  // the accents' room above the first line may be cut
  for (const std::string& line : Lines(text->text)) {
    need.cx = std::max<LONG>(need.cx, measurer.GetTextExtent(WithoutPrefixes(line), text->font).cx);
    need.cy += lineHeight;
  }
  PagePart part;
  part.need = need;
  auto* inRect = dynamic_cast<DETextInRect*>(text);
  if (auto* button = dynamic_cast<ClickText*>(text)) {
    part.kind = PagePart::Kind::kControl;
    part.name = Named('b', button->DEText::text);
    part.rect = button->Rect();
    part.room = SIZE{part.rect.right - part.rect.left, part.rect.bottom - part.rect.top};
  } else if (inRect != nullptr) {
    part.kind = PagePart::Kind::kText;
    part.name = Named('t', inRect->text);
    part.room = SIZE{inRect->width, inRect->height};
    part.rect = InkOf(*inRect, need);
    // Word-wrapped texts take as many lines as they need: only their height can run out.
    if (DETextInRect::VerticalMode(inRect->flags) == 3 && part.room.cx > 0)
      part.need = SIZE{std::min(need.cx, part.room.cx),
                       lineHeight * ((need.cx + part.room.cx - 1) / part.room.cx) - metrics.tmInternalLeading};
  } else {
    part.kind = PagePart::Kind::kText;
    part.name = Named('t', text->text);
    part.rect = RECT{text->x, text->y, text->x + need.cx, text->y + need.cy};
  }
  out.push_back(std::move(part));
}

bool Covers(const RECT& a, const RECT& b) {
  const LONG w = std::min(a.right, b.right) - std::max(a.left, b.left);
  const LONG h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
  return w >= kSlack && h >= kSlack;
}

std::string RectText(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

// The page's controls and, for a form, its drawn elements, in the told page's coordinates.
void AddPage(CWnd& page, CWnd& told, const RECT* shownIn, std::vector<PagePart>& out) {
  AddControls(page, told, shownIn, out);
  auto* form = dynamic_cast<QVForm*>(&page);
  if (form == nullptr) return;
  const size_t first = out.size();
  nbui::draw::TextMeasurer measurer(RECT{0, 0, 0, 0});
  if (const auto& layout = form->Layout()) {
    if (layout->titleText) AddElement(layout->titleText, measurer, out);
    if (layout->secondText) AddElement(layout->secondText, measurer, out);
    for (const auto& e : layout->elements) AddElement(e, measurer, out);
  }
  for (const auto& e : form->Service().Elements()) AddElement(e, measurer, out);
  if (&page == &told) return;
  const RECT origin = ClientIn(page, told);
  for (size_t i = first; i < out.size(); ++i) {
    RECT& r = out[i].rect;
    r = RECT{r.left + origin.left, r.top + origin.top, r.right + origin.left, r.bottom + origin.top};
    if (shownIn != nullptr) out[i].shownIn = *shownIn;
  }
}

}  // namespace

std::vector<PagePart> Of(CWnd& page) {
  std::vector<PagePart> out;
  if (!page.GetSafeHwnd()) return out;
  AddPage(page, page, nullptr, out);
  // What a shown sub-page covers is not seen.
  for (CWnd* child : page.Children()) {
    if (!ToldOnItsOwn(*child, page) || !Shown(*child)) continue;
    RECT sub{};
    child->GetWindowRect(&sub);
    page.ScreenToClient(&sub);
    out.erase(std::remove_if(out.begin(), out.end(),
                             [&](const PagePart& p) {
                               return p.rect.left >= sub.left && p.rect.top >= sub.top && p.rect.right <= sub.right &&
                                      p.rect.bottom <= sub.bottom;
                             }),
              out.end());
  }
  return out;
}

std::string Describe(const std::vector<PagePart>& parts, SIZE page) {
  std::string line = "page=" + std::to_string(page.cx) + "," + std::to_string(page.cy) + ";";
  for (const PagePart& p : parts) {
    line += " " + p.name + "=" + RectText(p.rect);
    if (p.room.cx > 0 || p.room.cy > 0) line += "/room=" + std::to_string(p.room.cx) + "," + std::to_string(p.room.cy);
    if (p.need.cx > 0 || p.need.cy > 0) line += "/need=" + std::to_string(p.need.cx) + "," + std::to_string(p.need.cy);
    if (p.shownIn.right > p.shownIn.left) line += "/in=" + RectText(p.shownIn);
    if (p.layingOut) line += "/laying-out";
    line += ";";
  }
  return line;
}

std::vector<std::string> Faults(const std::vector<PagePart>& parts, SIZE page) {
  std::vector<std::string> faults;
  const RECT inside{-1, -1, page.cx + 1, page.cy + 1};
  for (const PagePart& p : parts) {
    // Told again once laid out.
    if (p.layingOut) continue;
    if (p.rect.left < inside.left || p.rect.top < inside.top || p.rect.right > inside.right ||
        p.rect.bottom > inside.bottom)
      faults.push_back(p.name + " lies outside the page: " + RectText(p.rect));
    // On a hosted form: inside the area its holders show of it.
    const RECT& seen = p.shownIn;
    if (seen.right > seen.left && (p.rect.left < seen.left - 1 || p.rect.top < seen.top - 1 ||
                                   p.rect.right > seen.right + 1 || p.rect.bottom > seen.bottom + 1))
      faults.push_back(p.name + " lies outside its form's shown area " + RectText(seen) + ": " + RectText(p.rect));
    const bool measured = p.need.cx > 0 && (p.room.cx > 0 || p.room.cy > 0);
    if (measured && (p.need.cx > p.room.cx + 1 || p.need.cy > p.room.cy + 1))
      faults.push_back(p.name + " is cut: needs " + std::to_string(p.need.cx) + "x" + std::to_string(p.need.cy) +
                       ", has " + std::to_string(p.room.cx) + "x" + std::to_string(p.room.cy));
  }
  for (size_t i = 0; i < parts.size(); ++i)
    for (size_t j = i + 1; j < parts.size(); ++j) {
      const PagePart &a = parts[i], &b = parts[j];
      if (a.layingOut || b.layingOut) continue;
      if (a.kind == PagePart::Kind::kFrame || b.kind == PagePart::Kind::kFrame) continue;
      if (a.kind == PagePart::Kind::kTab && b.kind == PagePart::Kind::kTab) continue;
      if (Covers(a.rect, b.rect)) faults.push_back(a.name + " overlaps " + b.name);
    }
  return faults;
}

std::vector<std::string> PlaceFaults(CWnd& page) {
  std::vector<std::string> faults;
  CWnd* holder = page.GetParent();
  if (holder == nullptr || !holder->GetSafeHwnd()) return faults;
  RECT r{}, client{};
  page.GetWindowRect(&r);
  holder->ScreenToClient(&r);
  holder->GetClientRect(&client);
  if (r.left < client.left || r.top < client.top || r.right > client.right || r.bottom > client.bottom)
    faults.push_back("the page " + RectText(r) + " runs out of its holder " + RectText(client));
  // Nor may it lie over what its holder shows beside it (the dialog's OK and Cancel).
  for (CWnd* sibling : holder->Children()) {
    if (sibling == &page || sibling == nullptr || !Shown(*sibling)) continue;
    if (dynamic_cast<QVTabButton*>(sibling) != nullptr || dynamic_cast<QVTabForm*>(sibling) != nullptr) continue;
    RECT s{};
    sibling->GetWindowRect(&s);
    holder->ScreenToClient(&s);
    if (Covers(r, s)) faults.push_back("the page lies over " + Named('c', std::to_string(sibling->GetDlgCtrlID()) + ":" +
                                                                    sibling->GetWindowTextString()));
  }
  return faults;
}

namespace {
// The name each page was last told under, by window.
std::map<HWND, std::string>& ToldNames() {
  static auto* names = new std::map<HWND, std::string>();
  return *names;
}
}  // namespace

void RetellAround(CWnd& part) {
  for (CWnd* w = part.GetParent(); w != nullptr; w = w->GetParent()) {
    const auto it = ToldNames().find(w->GetSafeHwnd());
    if (it == ToldNames().end()) continue;
    const auto* holder = dynamic_cast<const PageHolder*>(w);
    if (holder && Shown(*w)) LogShown(*holder, *w, std::string(it->second));
    return;
  }
}

void LogShown(const PageHolder& holder, CWnd& page, const std::string& name) {
  if (!page.GetSafeHwnd()) return;
  // A window gone leaves its handle to the next: the names of gone ones are dropped.
  for (auto it = ToldNames().begin(); it != ToldNames().end();)
    it = ::IsWindow(it->first) ? std::next(it) : ToldNames().erase(it);
  ToldNames()[page.GetSafeHwnd()] = name;
  RECT client{};
  page.GetClientRect(&client);
  const SIZE size{client.right - client.left, client.bottom - client.top};
  const std::vector<PagePart> parts = Of(page);
  holder.SessionDebugLog("CONFIG DLG:", "Page parts " + name + ": " + Describe(parts, size));
  std::vector<std::string> all = PlaceFaults(page);
  for (std::string& f : Faults(parts, size)) all.push_back(std::move(f));
  std::string faults;
  for (const std::string& f : all) faults += (faults.empty() ? "" : "; ") + f;
  holder.SessionDebugLog("CONFIG DLG:", "Page faults " + name + ": " + (faults.empty() ? "none" : faults));
}

}  // namespace pageparts

}  // namespace nbui::settings
