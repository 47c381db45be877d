#include "ui/controls/EditDrop.h"

#include <cwctype>
#include <stdexcept>

#include "runtime/DpiPoints.h"
#include "ui/controls/ControlSupport.h"
#include "ui/controls/QVResources.h"
#include "ui/controls/Units.h"
#include "ui/draw/FocusPic.h"
#include "ui/draw/OffDraw.h"
#include "ui/draw/UIStyle.h"
#include "ui/draw/WindowService.h"

using plat::CFont;
using plat::ES_AUTOHSCROLL;
using plat::POINT;
using plat::RECT;

using nbui::draw::ClickText;
using nbui::draw::GetUIStyle;
using nbui::draw::InterpolateColor;
using nbui::draw::OffDraw;
namespace DpiPoints = nbrt::DpiPoints;

namespace nbui::controls {

namespace {

// Lower case by code point.
std::string DropLower(const std::string& text) {
  std::string out;
  for (char32_t c : Utf8ToCodePoints(text)) ctl::AppendUtf8(out, static_cast<char32_t>(std::towlower(static_cast<wint_t>(c))));
  return out;
}
// Blanks, tabs, CR and LF off both ends.
std::string DropTrim(const std::string& text) {
  const char* ws = " \t\r\n";
  const auto b = text.find_first_not_of(ws);
  if (b == std::string::npos) return {};
  return text.substr(b, text.find_last_not_of(ws) - b + 1);
}
std::string DropFold(const std::string& text) { return DropLower(DropTrim(text)); }

}  // namespace

// ---- impl

EditDropImpl::EditDropImpl(EditDrop* o, unsigned controlId, SelectCallback select, unsigned format, editable_type t,
                           bool prefix, bool upper, bool highlight, const char* allowed, int32_t maxLen, bool button,
                           COLORREF text, COLORREF background, COLORREF frame, bool buttonOnlyHighlighted,
                           CycleHook hook, std::function<void()> press)
    : owner(o),
      id(controlId),
      width(DpiPoints::ToPixels(10)),
      buttonWidth(button ? 4 : 0),
      onSelect(std::move(select)),
      type(t),
      prefixOnly(prefix),
      upperCase(upper),
      highlighted(highlight),
      cycleHook(std::move(hook)),
      onPress(std::move(press)),
      hasButton(button),
      maxLength(maxLen),
      textFormat(format),
      textColour(text),
      backgroundColour(background),
      frameColour(frame),
      buttonOnlyWhenHighlighted(buttonOnlyHighlighted) {
  // The callback is called unconditionally: an empty one would throw inside a message handler.
  if (!onSelect) throw std::invalid_argument("EditDrop needs a select callback");
  list = std::make_unique<NBPopupMenu>(
      DpiPoints::ToPixels(14), [this](std::string_view t, unsigned v) { ChooseFromList(std::string(t), static_cast<int32_t>(v)); },
      NBPopupMenu::Callback{}, [this] { listClosed = true; }, 1);
  edit = std::make_unique<EditWithOnChar>(
      allowed ? allowed : "", "", "",
      [this] {
        SelectNext();
        return true;
      },
      [this] {
        SelectPrevious();
        return true;
      },
      [this] {
        SelectNext();
        return true;
      },
      [this] {
        Commit();
        return true;
      },
      [this] {
        Cancel();
        return true;
      },
      [this](HWND) { return Dismiss(); },
      [this] {
        OnTextChanged();
        return true;
      });
  edit->upperCase = upperCase;
  font = GetFont("Arial", PointsToPixels(9.0), false, false, false);
  list->SetColors(textColour, backgroundColour, frameColour, false);
  BuildButtons();
  captionElement->colour = textColour;
  SetListLayout();
}

EditDropImpl::~EditDropImpl() {
  if (list && list->GetSafeHwnd()) list->DestroyWindow();
  if (edit && edit->GetSafeHwnd()) edit->DestroyWindow();
}

void EditDropImpl::BuildButtons() {
  using namespace EditPictures;
  const bool newer = GetUIStyle() >= 3;
  const int8_t L = newer ? (hasButton ? 2 : 1) : 0, S = newer ? 3 : 0;
  const COLORREF A = InterpolateColor(0.94, textColour, 0x000000);
  const double factor = DropArrowFactor();
  editLayout = std::make_shared<LayoutNBEditInput>(static_cast<int32_t>(id), nullptr, 64);
  editLayout->visible = false;
  editLayout->upperCase = upperCase;
  editLayout->maxLength = maxLength < 1 ? 4 : maxLength;
  editLayout->background = InterpolateColor(0.4, backgroundColour, frameColour);
  editLayout->textColour = InterpolateColor(0.9, textColour, textMix);
  editLayout->typesInTextColour = true;
  editLayout->font = font;
  if (edit->layout) {
    edit->layout->background = editLayout->background;
    edit->layout->textColour = editLayout->textColour;
    edit->layout->typesInTextColour = true;
  }
  framedCaption = RestingFace(backgroundColour, L);
  bareCaption = EmptyPicture();
  framedButton = RestingArrowFace(2, backgroundColour, A, factor, S);
  bareButton = (!hasButton || buttonOnlyWhenHighlighted) ? EmptyPicture()
                                                         : ArrowFaceOfShade(0, 2, backgroundColour, A, factor, L, true);
  captionFace = highlighted ? framedCaption : bareCaption;
  buttonFace = highlighted && hasButton ? framedButton : bareButton;
  hoverCaption = FaceOfShade(kRestShade, backgroundColour, L);
  hoverButton = hasButton ? ArrowFaceOfShade(kRestShade, 2, backgroundColour, A, factor, S) : EmptyPicture();

  const auto repaint = [](ClickText* e) {
    e->Invalidate();
    return false;
  };
  const auto* textFont = font ? QVResources::TextFontOf(font) : nullptr;
  const POINT cursor = service ? service->LastPoint() : POINT{-1, -1};
  if (captionElement) {
    captionElement->normalPicture = captionFace;
    captionElement->hotPicture = FaceOfShade(kHighlightShade, backgroundColour, L);
    captionElement->pressedPicture = FaceOfShade(kSubduedShade, backgroundColour, L);
  } else {
    captionElement = ClickText::ClickTextEx(
        current.caption, RECT{left, top, left + width - buttonWidth, top + height}, textFont, textColour,
        static_cast<int32_t>(textFormat),
        [this](ClickText*) {
          OnCaptionPress();
          return true;
        },
        repaint, repaint, repaint, repaint, repaint, cursor, 0, true, captionFace,
        FaceOfShade(kHighlightShade, backgroundColour, L), FaceOfShade(kSubduedShade, backgroundColour, L), nullptr,
        nullptr, "");
    if (service) captionElement->AttachTo(service);
  }
  if (!hasButton) return;
  auto hot = ArrowFaceOfShade(kHighlightShade, 2, backgroundColour, A, factor, S);
  auto down = ArrowFaceOfShade(kSubduedShade, 2, backgroundColour, A, factor, S);
  if (buttonElement) {
    buttonElement->normalPicture = buttonFace;
    buttonElement->hotPicture = hot;
    buttonElement->pressedPicture = down;
  } else {
    buttonElement = ClickText::ClickTextEx(
        "", RECT{left + width - buttonWidth, top, left + width, top + height}, textFont, textColour, 0,
        [this](ClickText*) {
          OnButtonPress();
          return true;
        },
        repaint, repaint, repaint, repaint, repaint, cursor, 0, true, buttonFace, hot, down, nullptr, nullptr, "");
    if (service) buttonElement->AttachTo(service);
  }
}

void EditDropImpl::ShowFrame(bool on) {
  captionFace = on ? framedCaption : bareCaption;
  captionElement->normalPicture = captionFace;
  captionElement->Invalidate();
  if (buttonElement) {
    buttonFace = on && hasButton ? framedButton : bareButton;
    buttonElement->normalPicture = buttonFace;
    buttonElement->Invalidate();
  }
}

void EditDropImpl::ShowCaption(const std::string& caption, bool withBlank) {
  captionElement->Label() = withBlank && (textFormat & 3) == 0 ? " " + caption : caption;
  captionElement->Invalidate();
}

void EditDropImpl::SetListLayout() {
  list->SetLayout(width, -1, false, captionElement ? captionElement->height : 0, DpiPoints::ToPixels(16));
}

POINT EditDropImpl::ListPoint() const {
  POINT p{left, top + height};
  if (parentWindow && parentWindow->GetSafeHwnd()) parentWindow->ClientToScreen(&p);
  return p;
}

RECT EditDropImpl::EditRect() const {
  const int32_t g = buttonWidth != 0 ? 1 : marginX;
  return RECT{left + marginX, top + marginY, left + width - buttonWidth - g, top + height - marginY};
}

void EditDropImpl::OnCaptionPress() {
  if (!Attached() || disabled) return;
  if (type == cycle) {
    Cycle(!ctl::KeyDown(VK_SHIFT));
  } else if (type == drop_only || editing) {
    if (onPress) onPress();
    if (listClosed) OpenList();
    else CloseList();
  } else {
    if (onPress) onPress();
    if (!edit->GetSafeHwnd()) {
      edit->layout = editLayout;
      edit->CEdit::Create(WS_CHILD | ES_AUTOHSCROLL, RECT{}, parentWindow, id);
    }
    captionElement->hover = captionElement->pressed = false;
    const RECT r = EditRect();
    edit->MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE);
    if (font) edit->SetFont(font, TRUE);
    edit->ShowWindow(SW_SHOW);
    edit->SetFocus();
    editing = true;
    // The edit takes the list's keys from here on (it steps and commits through them).
    list->SetTakesKeyboard(false);
    if (hasSelection) {
      edit->SetWindowText(current.caption);
      edit->SetSelectionWithCaret(0, -1);
    }
  }
  ShowFrame(true);
}

void EditDropImpl::OnButtonPress() {
  if (!Attached() || disabled) return;
  if (onPress) onPress();
  if (listClosed) OpenList();
  else CloseList();
}

void EditDropImpl::OpenList() {
  if (list->GetSafeHwnd()) list->DestroyWindow();
  if (items.empty() && pinnedItems.empty()) return;
  RebuildList();
  const POINT p = ListPoint();
  // A list without a typing edit takes the keys itself; while editing, the edit has them.
  list->SetTakesKeyboard(!editing);
  list->Open(p.x, p.y, parentWindow, false, service);
  listClosed = false;
  list->SelectByText(current.key, hasSelection);
  ShowFrame(true);
  // Where the entries landed, for whoever drives the program from outside.
  OffDraw::WriteDebugLine("DROP:", "Item Places:" + list->ItemPlaces());
}

void EditDropImpl::CloseList() {
  if (list->GetSafeHwnd()) list->DestroyWindow();
  listClosed = true;
  ShowFrame(highlighted);
}

void EditDropImpl::RebuildList() {
  list->ResetItems();
  shown.clear();
  if (!pinnedItems.empty()) {
    for (const Entry& e : pinnedOrder) {
      const auto it = pinnedItems.find(e.key);
      if (it == pinnedItems.end()) continue;
      list->AppendItem(it->second.enabled ? 4 : 12, it->second.key, it->second.value, nullptr, {}, nullptr,
                       it->second.caption);
    }
    list->AppendItem(NBPopupMenu::kSeparator, "", 0);
  }
  for (const Entry& e : itemOrder) {
    const auto it = items.find(e.key);
    if (it == items.end()) continue;
    list->AppendItem(it->second.enabled ? 0 : 8, it->second.key, it->second.value, nullptr, {}, nullptr,
                     it->second.caption);
    shown.push_back(it->second);
  }
  if (list->GetSafeHwnd()) list->SelectByText(current.key, hasSelection);
  SetListLayout();
}

void EditDropImpl::FilterList(const std::string& text) {
  list->ResetItems();
  shown.clear();
  const std::string t = DropLower(text);
  for (const Entry& e : itemOrder) {
    const auto it = items.find(e.key);
    if (it == items.end()) continue;
    const std::string k = DropLower(it->second.key), c = DropLower(it->second.caption);
    const bool keep = prefixOnly ? (k.rfind(t, 0) == 0 || c.rfind(t, 0) == 0)
                                 : (k.find(t) != std::string::npos || c.find(t) != std::string::npos);
    if (!keep) continue;
    list->AppendItem(0, it->second.key, it->second.value, nullptr, {}, nullptr, it->second.caption);
    shown.push_back(it->second);
  }
}

void EditDropImpl::ShowList() {
  if (list->GetItemCount() == 0) return;
  const POINT p = ListPoint();
  list->SetTakesKeyboard(!editing);
  list->ShowAt(p.x, p.y, parentWindow, service);
  listClosed = false;
}

void EditDropImpl::OnTextChanged() {
  hasSelection = true;
  FilterList(edit->GetSafeHwnd() ? edit->GetWindowTextString() : std::string());
  ShowList();
}

const EditDropImpl::Entry* EditDropImpl::FindItem(const std::string& text) const {
  if (const auto it = items.find(text); it != items.end()) return &it->second;
  const std::string t = DropFold(text);
  for (const auto& [key, e] : items)
    if (DropFold(e.key) == t || DropFold(e.caption) == t) return &e;
  return nullptr;
}

const EditDropImpl::Entry* EditDropImpl::FindShownExact(const std::string& text) const {
  for (const Entry& e : shown)
    if (e.key == text || e.caption == text) return &e;
  const std::string t = DropFold(text);
  for (const Entry& e : shown)
    if (DropFold(e.key) == t || DropFold(e.caption) == t) return &e;
  return nullptr;
}

const EditDropImpl::Entry* EditDropImpl::FindShownMatch(const std::string& text) const {
  const std::string t = DropFold(text);
  for (const Entry& e : shown) {
    const std::string k = DropFold(e.key), c = DropFold(e.caption);
    const bool match = prefixOnly ? (k.rfind(t, 0) == 0 || c.rfind(t, 0) == 0)
                                  : (k.find(t) != std::string::npos || c.find(t) != std::string::npos);
    if (match) return &e;
  }
  return nullptr;
}

void EditDropImpl::Step(bool forward) {
  hasSelection = true;
  const std::string t = edit->GetSafeHwnd() ? edit->GetWindowTextString() : current.key;
  const Entry* found = nullptr;
  if (const Entry* exact = FindShownExact(t)) {
    const auto n = static_cast<long>(shown.size());
    const long i = exact - shown.data();
    found = &shown[static_cast<size_t>(forward ? (i + 1) % n : (i + n - 1) % n)];
  } else {
    found = FindShownMatch(t);
  }
  if (!found) {
    OnTextChanged();
    return;
  }
  current = *found;
  if (edit->GetSafeHwnd()) {
    edit->SetWindowText(current.caption);
    edit->SetSelectionWithCaret(0, -1);
  }
  if (!list->GetSafeHwnd()) ShowList();
  list->SelectByText(current.key, true);
  list->Invalidate(FALSE);
  ShowCaption(current.caption, false);
}

void EditDropImpl::Commit() {
  hasSelection = true;
  CloseList();
  RebuildList();
  const std::string t = editing && edit->GetSafeHwnd() ? edit->GetWindowTextString() : current.key;
  EndEditing();
  const Entry* item = FindItem(t);
  if (list->GetSafeHwnd()) list->SelectByText("", false);
  if (item) {
    listClosed = true;
    onSelect(*item);
  } else {
    onSelect(Entry(t, -1, t));
  }
}

void EditDropImpl::Cancel() {
  hasSelection = true;
  EndEditing();
  CloseList();
}

void EditDropImpl::EndEditing() {
  if (type == editable && editing) {
    captionElement->Invalidate();
    editing = false;
    if (hasSelection && edit->GetSafeHwnd()) edit->SetWindowText(current.caption);
    if (edit->GetSafeHwnd()) edit->ShowWindow(SW_HIDE);
  }
  editing = false;
  ShowFrame(highlighted);
}

bool EditDropImpl::Dismiss() {
  if (!editing) {
    if (list->GetSafeHwnd()) CloseList();
    return true;
  }
  if (!list->GetSafeHwnd() || !list->Impl().mouseEntered) {
    Commit();
    return true;
  }
  const auto& l = list->Impl();
  const int32_t index = l.highlight;
  const int32_t chosenId = index >= 0 ? l.highlightId : -1;
  const std::string chosenText = l.highlightText;
  Commit();
  CloseList();
  if (index >= 0 && chosenId != -1) ChooseFromList(chosenText, chosenId);
  return true;
}

void EditDropImpl::ChooseFromList(const std::string& text, int32_t value) {
  listClosed = true;
  if (const Entry* item = FindItem(text)) {
    const Entry copy = *item;
    onSelect(copy);
  } else {
    onSelect(Entry(text, value, text));
  }
}

void EditDropImpl::Cycle(bool forward) {
  if (onPress) onPress();
  if (cycleHook && cycleHook(forward)) {
    hasSelection = true;
    if (const auto it = items.find(current.key); it != items.end()) {
      listClosed = true;
      onSelect(it->second);
    }
    ShowCaption(current.caption, true);
  } else {
    hasSelection = true;
    if (itemOrder.size() != items.size()) {
      itemOrder.clear();
      for (const auto& [key, e] : items) itemOrder.push_back(e);
    }
    shown.clear();
    for (const Entry& e : itemOrder)
      if (const auto it = items.find(e.key); it != items.end() && it->second.enabled) shown.push_back(it->second);
    const Entry* next = nullptr;
    const Entry* at = nullptr;
    for (const Entry& e : shown)
      if (e.key == current.key || e.caption == current.caption) {
        at = &e;
        break;
      }
    if (!at) at = FindShownMatch(current.key);
    if (at && !shown.empty()) {
      const auto n = static_cast<long>(shown.size());
      const long i = at - shown.data();
      next = &shown[static_cast<size_t>(forward ? (i + 1) % n : (i + n - 1) % n)];
    }
    if (next) {
      current = *next;
      listClosed = true;
      onSelect(current);
      ShowCaption(current.caption, false);
    }
  }
  EndEditing();
  CloseList();
}

bool EditDropImpl::HitTest(POINT p) {
  return p.x >= left && p.x < left + width && p.y >= top && p.y < top + height;
}

bool EditDropImpl::InList(POINT p) const {
  return list->HitTestClient(POINT{p.x - left, p.y - (top + height)});
}

bool EditDropImpl::OnMouseMove(uint32_t, POINT p) {
  const bool inside = HitTest(p);
  if (inside == hovered) return false;
  hovered = inside;
  if (editing || !listClosed) return false;
  if (inside) {
    captionElement->normalPicture = hoverCaption;
    if (GetUIStyle() < 3 && type == cycle) {
      // The glow alone: the box shows no dotted focus rectangle.
      if (!focusOverlay) focusOverlay = std::make_shared<nbui::draw::FocusPic>(backgroundColour, 0);
      captionElement->focusPicture = focusOverlay;
    }
    if (buttonElement) buttonElement->normalPicture = hoverButton;
  } else {
    captionElement->normalPicture = captionFace;
    captionElement->focusPicture = nullptr;
    if (buttonElement) buttonElement->normalPicture = buttonFace;
  }
  captionElement->Invalidate();
  if (buttonElement) buttonElement->Invalidate();
  return false;
}

bool EditDropImpl::OnLButtonDblClk(uint32_t, POINT p) {
  if (!HitTest(p)) Dismiss();
  return false;
}

bool EditDropImpl::OnLButtonUp(uint32_t, POINT p) {
  const bool inside = HitTest(p);
  if (!inside && !InList(p)) Dismiss();
  return inside && !editing;
}

bool EditDropImpl::OnRButtonDblClk(uint32_t, POINT p) {
  const bool inside = HitTest(p);
  if (!inside) Dismiss();
  return inside;
}

bool EditDropImpl::OnRButtonDown(uint32_t, POINT p) {
  if (!HitTest(p) && !InList(p)) Dismiss();
  return false;
}

bool EditDropImpl::OnRButtonUp(uint32_t, POINT p) {
  const bool inside = HitTest(p);
  if (!inside) Dismiss();
  return inside && !editing;
}

void EditDropImpl::OnActivate(uint32_t, bool active, POINT) {
  if (!active) Dismiss();
}

void EditDropImpl::OnMouseLeave() {
  if (!hovered) return;
  hovered = false;
  if (editing || !listClosed) return;
  captionElement->normalPicture = captionFace;
  captionElement->focusPicture = nullptr;
  if (buttonElement) buttonElement->normalPicture = buttonFace;
  captionElement->Invalidate();
  if (buttonElement) buttonElement->Invalidate();
}

// ---- control

EditDrop::EditDrop(unsigned id, EditDropImpl::SelectCallback onSelect, unsigned textFormat, editable_type type,
                   bool prefixOnly, bool upperCase, bool highlighted, const char* allowed, int32_t maxLength,
                   bool hasButton, COLORREF textColour, COLORREF backgroundColour, COLORREF frameColour,
                   bool buttonOnlyWhenHighlighted, EditDropImpl::CycleHook cycleHook, std::function<void()> onPress)
    : impl_(std::make_unique<EditDropImpl>(this, id, std::move(onSelect), textFormat, type, prefixOnly, upperCase,
                                           highlighted, allowed, maxLength, hasButton, textColour, backgroundColour,
                                           frameColour, buttonOnlyWhenHighlighted, std::move(cycleHook),
                                           std::move(onPress))) {}

EditDrop::~EditDrop() { Detach(); }

void EditDrop::SetItems(const std::vector<Entry>& entries) {
  auto& s = *impl_;
  s.items.clear();
  s.pinnedItems.clear();
  s.itemOrder.clear();
  s.pinnedOrder.clear();
  for (const Entry& e : entries) {
    (e.pinned ? s.pinnedOrder : s.itemOrder).push_back(e);
    (e.pinned ? s.pinnedItems : s.items).emplace(e.key, e);  // the first of a key wins
  }
  s.RebuildList();
}

void EditDrop::SetEnabledKeys(const std::set<std::string>& keys) {
  auto& s = *impl_;
  for (Entry& e : s.itemOrder) e.enabled = keys.count(e.key) != 0;
  for (auto& [key, e] : s.items) e.enabled = keys.count(key) != 0;
  s.RebuildList();
}

void EditDrop::Select(const std::string& key) {
  auto& s = *impl_;
  const Entry* item = s.FindItem(key);
  s.current = item ? *item : Entry(key, -1, key);
  s.hasSelection = true;
  s.ShowCaption(s.current.caption, true);
  s.EndEditing();
}

void EditDrop::SelectItem(const Entry& entry) {
  auto& s = *impl_;
  const Entry* item = s.FindItem(entry.key);
  if (!item) item = s.FindItem(entry.caption);
  s.current = item ? *item : entry;
  s.hasSelection = true;
  s.ShowCaption(s.current.caption, true);
  s.EndEditing();
}

void EditDrop::ShowKey(const std::string& key) {
  auto& s = *impl_;
  const Entry* item = s.FindItem(key);
  s.current = item ? *item : Entry(key, -1, key);
  s.hasSelection = false;
}

std::string EditDrop::GetSelectedKey() const { return impl_->hasSelection ? impl_->current.key : std::string(); }

EditDrop::Entry EditDrop::GetSelectedItem() const { return impl_->hasSelection ? impl_->current : Entry(); }

void EditDrop::SetPlacement(RECT r, int32_t mx, int32_t my) {
  auto& s = *impl_;
  s.marginX = mx == -1 ? DpiPoints::ToPixels(2) : mx;
  s.marginY = my == -1 ? DpiPoints::ToPixels(2) : my;
  s.left = r.left;
  s.top = r.top;
  s.width = r.right - r.left;
  s.height = r.bottom - r.top;
  s.buttonWidth = s.hasButton ? std::min(s.width - 1, s.height * 3 / 4) : 0;
  if (!s.Attached()) return;
  s.SetListLayout();
  if (s.editing) {
    const RECT e = s.EditRect();
    s.edit->MoveWindow(e.left, e.top, e.right - e.left, e.bottom - e.top, FALSE);
  }
  const POINT cursor = s.service->LastPoint();
  s.captionElement->SetRect(RECT{r.left, r.top, r.right - s.buttonWidth, r.bottom}, cursor);
  if (s.buttonElement) s.buttonElement->SetRect(RECT{r.right - s.buttonWidth, r.top, r.right, r.bottom}, cursor);
}

void EditDrop::SetColors(COLORREF text, COLORREF background, COLORREF frame, COLORREF textMix) {
  auto& s = *impl_;
  s.textColour = text;
  s.textMix = textMix;
  s.backgroundColour = background;
  s.frameColour = frame;
  s.list->SetColors(text, background, frame, false);
  s.BuildButtons();
  s.captionElement->colour = text;
  if (s.edit->GetSafeHwnd()) s.edit->Invalidate(FALSE);
  s.captionElement->Invalidate();
  if (s.buttonElement) s.buttonElement->Invalidate();
}

void EditDrop::SetTextColor(COLORREF text) {
  SetColors(text, impl_->backgroundColour, impl_->frameColour, impl_->textMix);
}

void EditDrop::SetFont(CFont* font, CFont* bold) {
  auto& s = *impl_;
  s.font = font;
  s.captionElement->font = font ? QVResources::TextFontOf(font) : nullptr;
  if (s.editing && s.edit->GetSafeHwnd()) s.edit->SetFont(font, TRUE);
  s.list->SetFont(font, bold);
}

void EditDrop::ForwardChar(char32_t c, LPARAM keyData) {
  auto& s = *impl_;
  if (s.type != EditDropImpl::editable) return;
  s.hasSelection = true;
  s.OnCaptionPress();
  // At once: keys typed after this one may already be on their way to the edit.
  if (s.edit->GetSafeHwnd()) s.edit->SendMessage(WM_CHAR, c, keyData);
}

void EditDrop::Disable() {
  auto& s = *impl_;
  if (s.disabled) return;
  s.disabled = true;
  if (!s.Attached()) return;
  if (s.editing) {
    s.captionElement->Invalidate();
    if (s.edit->GetSafeHwnd()) s.edit->ShowWindow(SW_HIDE);
    s.editing = false;
  }
  s.captionElement->Disable();
  if (s.buttonElement) s.buttonElement->Disable();
  if (s.parentWindow && s.parentWindow->GetSafeHwnd()) {
    const RECT r = GetRect();
    s.parentWindow->InvalidateRect(&r, FALSE);
  }
}

void EditDrop::Enable() {
  auto& s = *impl_;
  if (!s.disabled) return;
  s.disabled = false;
  s.captionElement->enabled = true;
  s.captionElement->Invalidate();
  if (s.buttonElement) {
    s.buttonElement->enabled = true;
    s.buttonElement->Invalidate();
  }
  if (s.Attached() && s.editing) {
    s.captionElement->hover = s.captionElement->pressed = false;
    if (s.edit->GetSafeHwnd()) s.edit->ShowWindow(SW_SHOW);
  }
  if (s.parentWindow && s.parentWindow->GetSafeHwnd()) {
    const RECT r = GetRect();
    s.parentWindow->InvalidateRect(&r, FALSE);
  }
}

void EditDrop::EnableSymbolEntry() { impl_->edit->symbolEntry = true; }
void EditDrop::SetTabHandler(std::function<bool()> handler) { impl_->edit->onTab = std::move(handler); }
void EditDrop::SetFocusLossFilter(std::function<bool(HWND)> filter) { impl_->edit->focusFilter = std::move(filter); }

void EditDrop::SetHighlighted(bool on) {
  auto& s = *impl_;
  s.highlighted = on;
  if (on || (!s.editing && s.listClosed)) s.ShowFrame(on);
}

RECT EditDrop::GetRect() const { return ctl::StateRect(*impl_); }

void EditDrop::AttachTo(nbui::draw::WindowService* service) {
  auto& s = *impl_;
  if (!ctl::AttachState(*this, s, service)) return;
  s.captionElement->AttachTo(service);
  if (s.buttonElement) s.buttonElement->AttachTo(service);
}

void EditDrop::Detach() {
  auto& s = *impl_;
  if (!s.service) return;
  s.service->UnindexMouseHandler(&s);
  s.captionElement->Detach();
  if (s.buttonElement) s.buttonElement->Detach();
  s.service = nullptr;
  s.parentWindow = nullptr;
}

}  // namespace nbui::controls
