/*
 * Implements one owner-drawn button window that works, by modeFlags, as a text field with a drop
 * list, a number field with arrows, a bar of buttons, a push button or a round icon. Mouse
 * messages run through OnPress, OnMove and OnRelease, which share the pressed state, the mouse
 * capture and two timers; EndPress clears these when a press is broken off. Layout derives the
 * rectangles that hit tests and painting both use. Typing happens in a child edit that stays
 * hidden until needed; CommitEdit or OnEnter takes its text, and results go to the owner window as
 * posted messages.
 */
#include "ui/controls/QVComboCtrl.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>

#include "platform/gui/DC.h"
#include "platform/gui/GdiObjects.h"
#include "ui/controls/Colors.h"
#include "ui/controls/ControlSupport.h"
#include "ui/controls/QVEditValidate.h"
#include "ui/controls/QVResources.h"
#include "ui/controls/StockInput.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/ClickText.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using plat::BS_OWNERDRAW;
using plat::CBrush;
using plat::CButton;
using plat::CDC;
using plat::CFont;
using plat::CRgn;
using plat::CWnd;
using plat::ClientToScreen;
using plat::EM_SCROLLCARET;
using plat::ES_AUTOHSCROLL;
using plat::ES_CENTER;
using plat::ES_LOWERCASE;
using plat::ES_UPPERCASE;
using plat::GetClientRect;
using plat::GetStockObject;
using plat::GetSysColor;
using plat::GetWindowRect;
using plat::MSG;
using plat::POINT;
using plat::RECT;
using plat::ReleaseCapture;
using plat::SIZE;
using plat::SetFocus;
using plat::TRACKMOUSEEVENT;
using plat::TrackMouseEvent;

using nbui::draw::BitsView;
using nbui::draw::InterpolateColor;
namespace nbui::controls {

namespace {

constexpr int kArrowWidth = 16;
// At most this many texts wait. The seventeenth pushes out the oldest, whose token then yields an
// empty text.
constexpr size_t kKeptEnteredTexts = 16;

// Texts of Enter in the edit, waiting for their owner: the message carries a token, not
// memory, so a lost message or a gone owner leaks nothing.
struct EnteredTexts {
  std::deque<std::pair<LPARAM, std::string>> texts;
  LPARAM next = 1;
};
EnteredTexts& Entered() {
  // One store and one token sequence for all controls of this class, so a token belongs to a
  // single text even with several controls under one owner. There is no lock: it is meant for the
  // user-interface thread.
  static EnteredTexts e;
  return e;
}

bool ComboInRect(const RECT& r, POINT p) { return ctl::InRect(r, p); }

// The font a window measures its text in: its own, or the system font when it was given none.
const nbui::draw::TextFont* WindowTextFont(CFont* own) {
  if (const auto* shared = QVResources::TextFontOf(own)) return shared;
  const CFont* font =
      own != nullptr ? own : static_cast<CFont*>(plat::CGdiObject::FromHandle(GetStockObject(SYSTEM_FONT)));
  plat::LOGFONTA lf{};
  // Null means the text cannot be measured; SetCaption then takes a width of 0.
  if (font == nullptr || font->GetLogFont(&lf) == 0 || lf.lfFaceName[0] == 0 || lf.lfHeight == 0) return nullptr;
  return GetDrawFont(lf.lfFaceName, std::abs(lf.lfHeight), lf.lfWeight >= FW_BOLD, lf.lfItalic != 0,
                     lf.lfUnderline != 0);
}

}  // namespace

QVComboCtrl::QVComboCtrl(nbconfig::ConfigHandle config) : config_(std::move(config)) {
  list.frameColour = 0x6F7F6C;
  list.textColour = 0xCEFFFF;
  list.highlightColour = 0xA1B99C;
  list.backgroundColour = 0x4B5846;
  list.choiceAsMessage = 1;
}

QVComboCtrl::~QVComboCtrl() {
  // The child windows are destroyed while their objects still exist, since the members are
  // released after this body.
  if (edit_ && edit_->GetSafeHwnd()) edit_->DestroyWindow();
  if (symbolEdit_ && symbolEdit_->GetSafeHwnd()) symbolEdit_->DestroyWindow();
  if (GetSafeHwnd()) DestroyWindow();
}

CWnd* QVComboCtrl::Edit() const { return TextEdit(); }

QVEditValidate* QVComboCtrl::TextEdit() const {
  // Create makes one of the two edits, and none for an icon. Null therefore means an icon or a
  // control not yet created, and callers test for it.
  if (symbolEdit_) return symbolEdit_.get();
  return edit_.get();
}

BOOL QVComboCtrl::Create(int flags, const RECT& rect, CWnd* ownerWnd, int id) {
  if ((flags & kAttention) && (flags & kDropPart)) {
    list.frameColour = list.textColour = 0;
    list.highlightColour = (flags & kWhiteEdit) ? 0x00FFFF : 0x30B0B0;
  }
  symbolField = (flags & kSymbolField) != 0;
  controlId = id;
  owner = ownerWnd != nullptr ? ownerWnd->GetSafeHwnd() : nullptr;
  itemWidth = rect.right - rect.left;
  // Zero keeps the flags already stored, for instance by an earlier SetFlags.
  if (flags != 0) modeFlags = flags;
  DWORD style = WS_CHILD | WS_TABSTOP | BS_OWNERDRAW;
  if (!(modeFlags & kHidden)) style |= WS_VISIBLE;
  RECT r = rect;
  // The attention look leaves the upper 40 percent of the given rectangle to the form: of a height
  // of 50 the window covers the lower 30. Layout places captionRect above the client area to
  // match.
  if (!IsIcon() && (modeFlags & kAttention)) r.top += (r.bottom - r.top) * 4 / 10;
  if (!CButton::Create("", style, r, ownerWnd, static_cast<UINT>(id))) return FALSE;
  if (IsIcon()) {
    const int d = (modeFlags & kIcon16) ? 16 : 32;
    // The window copies the shape at once; the region is ours to free.
    CRgn region;
    region.CreateEllipticRgn(0, 0, d, d);
    SetWindowRgn(reinterpret_cast<HRGN>(region.GetSafeHandle()), TRUE);
    return TRUE;
  }
  constexpr DWORD kEditStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL | ES_CENTER;
  if (symbolField) {
    symbolEdit_ = std::make_unique<StockInput>(config_);
    // The one-pixel rectangle is a placeholder; Layout, called below, moves the edit to editRect.
    symbolEdit_->CEdit::Create(kEditStyle, RECT{0, 0, 1, 1}, this, 1);
    symbolEdit_->ShowWindow(SW_HIDE);
    symbolEdit_->controlId = 1;
    symbolEdit_->changeNotification = false;
    symbolEdit_->triggerArmed = true;
    symbolEdit_->triggerKey = VK_DOWN;
    symbolEdit_->message1 = kSymbolTrigger;
    symbolEdit_->target1 = GetParent();
    // No notification window: its lost focus reaches the control as the posted WM_KILLFOCUS
    // only, which enters its text; a commit notice ahead of it would hide the edit first.
  } else {
    edit_ = std::make_unique<QVEditValidateCharArrayAllowed>("");
    edit_->Create(kEditStyle, RECT{0, 0, 1, 1}, this, static_cast<UINT>(id));
    edit_->ShowWindow(SW_HIDE);
    // The edit reports to this window, where WindowProc answers kMsgFocusLost and
    // kMsgCharAccepted.
    edit_->notifyWindow = GetSafeHwnd();
  }
  SetCaption("", true);
  if (modeFlags & kFreeText) editable = 1;
  Layout();
  // A filter chosen before Create was merely stored, since SetEditFilter needs the edit's window
  // to apply it. It takes effect here.
  if (!symbolField) SetEditFilter(editFilter);
  return TRUE;
}

void QVComboCtrl::SetFlags(int flags) {
  modeFlags = flags;
  if (!(flags & kCaption)) captionWidth = 0;
  // An open list keeps its items even when the drop part is switched off, because the popup is
  // still showing them.
  if (!(flags & kDropPart) && !listOpen) {
    list.Clear();
    hasItems = false;
  }
  Relayout();
}

void QVComboCtrl::SetCaption(std::string text, bool measure) {
  caption = std::move(text);
  // Measuring needs the window's font. Without a window, or with measure false, captionWidth keeps
  // its old value; Layout uses it to push the edit and the text to the right.
  if (measure && GetSafeHwnd() != nullptr) {
    const auto* font = WindowTextFont(GetFont());
    captionWidth = font != nullptr ? GetSharedTextRenderer().GetTextExtent(caption, font).cx : 0;
  }
  Relayout();
}

// Translates filter bits into the edit's character set: 1 decimal numbers, 2 whole numbers
// (ignored when 1 is set), 4 capitals, 8 small letters, 0x10 space and some punctuation. Bit 0x20
// throws the collected set away. Filter 5, for example, accepts digits, point, minus and capitals,
// with point and minus listed as single-use. For a symbol field the filter is stored but not
// applied, and the result tells whether its edit exists.
int QVComboCtrl::SetEditFilter(int filter) {
  editFilter = filter;
  if (symbolField) return TextEdit() != nullptr && TextEdit()->GetSafeHwnd() != nullptr ? 1 : 0;
  if (!edit_ || edit_->GetSafeHwnd() == nullptr) return 0;
  auto& e = *edit_;
  e.characterSet.clear();
  e.singleUse.clear();
  if (filter & 1) {
    e.characterSet = "-0123456789.";
    e.singleUse = ".-";
  } else if (filter & 2) {
    e.characterSet = "-0123456789";
  }
  if (filter & 4) e.AddToCharacterSet("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  if (filter & 8) e.AddToCharacterSet("abcdefghijklmnopqrstuvwxyz");
  if (filter & 0x10) e.AddToCharacterSet(" ,.;!");
  if (filter & 0x20) {
    e.characterSet.clear();
    e.allow = 0;
  }
  DWORD add = 0, remove = ES_UPPERCASE | ES_LOWERCASE;
  // With one letter case allowed, the edit style converts typed letters to it. With both cases
  // (filter 12) neither style is set and letters stay as typed.
  if ((filter & 4) && !(filter & 8)) add = ES_UPPERCASE;
  else if ((filter & 8) && !(filter & 4)) add = ES_LOWERCASE;
  e.ModifyStyle(remove, add);
  return 1;
}

bool QVComboCtrl::AddListItem(const std::string& text, bool sorted) {
  if (IsSpin()) return false;
  // The id follows the order of adding, not the place in the list: with three items present the
  // next gets kFirstListId + 3 even when it is sorted to the front.
  const int id = kFirstListId + static_cast<int>(list.items.size());
  bool added = false;
  if (sorted) {
    // The sorted form refuses a text already present. The unsorted form leaves that decision to
    // the list.
    if (list.HasItem(text)) return false;
    // Before the first greater item: byte-wise on the common length, or equal on it and longer.
    const auto at = std::find_if(list.items.begin(), list.items.end(), [&](const ComboPopupList::Item& item) {
      const size_t n = std::min(item.text.size(), text.size());
      const int c = std::memcmp(item.text.data(), text.data(), n);
      return c > 0 || (c == 0 && item.text.size() > text.size());
    });
    if (at != list.items.end()) added = list.InsertItem(static_cast<int>(at - list.items.begin()), text, id);
    else added = list.AddItem(text, id);
  } else {
    added = list.AddItem(text, id);
  }
  if (added) hasItems = true;
  return added;
}

// Puts the text in both the window and the edit, so that a later commit finds them equal.
// NotifyChange is not called: a choice made by the program is not reported as one by the user.
bool QVComboCtrl::SelectText(const std::string& text) {
  if (!list.HasItem(text) && !(modeFlags & kFreeText)) return false;
  if (TextEdit() && TextEdit()->GetSafeHwnd()) TextEdit()->SetWindowText(text.c_str());
  SetWindowText(text.c_str());
  return true;
}

bool QVComboCtrl::SetRange(double lo, double hi, double displayTick, double stepBy, double fast) {
  // A refused range changes nothing. An accepted one does not touch value itself.
  if (lo > hi || displayTick > stepBy) return false;
  lower = FixedPrice::FromDouble(lo);
  upper = FixedPrice::FromDouble(hi);
  tick = FixedPrice::FromDouble(displayTick);
  step = FixedPrice::FromDouble(stepBy);
  fastStep = FixedPrice::FromDouble(fast);
  // A tick without a fraction switches the display to whole numbers: 1 or 5 does, 0.25 does not.
  wholeNumbers = tick.HasFraction() ? 0 : 1;
  // Equal limits leave nothing to choose, so the edit no longer opens on a press.
  editable = lower == upper ? 0 : 1;
  Repaint();
  return true;
}

// Sets the value silently: it is not held to the limits, and neither onText nor the owner hears of
// it. An equal value returns early and saves the repaint.
void QVComboCtrl::SetValue(double v) {
  const FixedPrice p = FixedPrice::FromDouble(v);
  if (p == value) return;
  value = p;
  Repaint();
}

void QVComboCtrl::SetValueLabel(double v, std::string text) { valueLabels[v] = std::move(text); }
void QVComboCtrl::RemoveValueLabel(double v) { valueLabels.erase(v); }

std::string QVComboCtrl::ValueText() const {
  if (auto it = valueLabels.find(value.ToDouble()); it != valueLabels.end()) return it->second;
  return value.Format(wholeNumbers != 0);
}

// --- button bar

int QVComboCtrl::AddItem(const std::string& text, int commandId, int position, bool exclusive, bool toggle) {
  // An item is either a toggle or a member of the exclusive group, not both. A negative position
  // appends, and one beyond the end is refused.
  if ((toggle && exclusive) || !IsBar() || position > static_cast<int>(items_.size())) return -1;
  Item item;
  item.text = text;
  item.commandId = commandId;
  item.toggle = toggle ? 1 : 0;
  item.exclusive = exclusive ? 1 : 0;
  item.pressedBase = pressedFill;
  // No default in the old control: an item's hot base is its normal base until coloured.
  item.hotBase = item.normalBase;
  int index = position;
  if (position < 0 || position == static_cast<int>(items_.size())) {
    items_.push_back(item);
    index = static_cast<int>(items_.size()) - 1;
  } else {
    items_.insert(items_.begin() + position, item);
  }
  RECT r{};
  if (GetSafeHwnd() != nullptr) GetClientRect(&r);
  // Integer division: 100 pixels for three items give 33 each, and the last pixel belongs to none.
  // ItemAt and PaintButtonBar use the same width, so hits and drawing agree.
  itemWidth = (r.right - r.left) / static_cast<int>(items_.size());
  return index;
}

void QVComboCtrl::ClearItems() {
  items_.clear();
  // The indices refer to the emptied vector and would otherwise point at whatever item is added
  // next.
  pressedItem = hotItem = -1;
  Repaint();
}

bool QVComboCtrl::SetItemColors(int index, COLORREF normalText, COLORREF checkedText, COLORREF normalBase,
                                COLORREF checkedBase) {
  if (!IsBar() || index < 0 || index >= static_cast<int>(items_.size())) return false;
  Item& i = items_[index];
  i.normalText = normalText;
  i.checkedText = checkedText;
  i.normalBase = normalBase;
  i.checkedBase = checkedBase;
  i.explicitColours = true;
  // The derived shades start from the normal base. With normalBase 0xA5A5A5 on a black background,
  // pressed is about 0x5B per channel, disabled about 0x52 and hover about 0x84.
  i.pressedBase = AddWeightedColors(normalBase, 0.55, background, 0.45);
  i.disabledBase = AddWeightedColors(normalBase, 0.5, background, 0.5);
  i.hotBase = ScaleColor(normalBase, 0.8);
  Repaint();
  return true;
}

bool QVComboCtrl::SetItemTextColors(int index, COLORREF normalText, COLORREF checkedText) {
  if (!IsBar() || index < 0 || index >= static_cast<int>(items_.size())) return false;
  Item& i = items_[index];
  // An item with its own base colours gets new text colours alone. For the others a default base
  // is chosen by the background, and SetItemColors then marks them as coloured, so the next call
  // takes this branch.
  if (i.explicitColours) {
    i.normalText = normalText;
    i.checkedText = checkedText;
    Repaint();
    return true;
  }
  const COLORREF base = background != 0 ? 0xA5A5A5 : 0x626262;
  return SetItemColors(index, normalText, checkedText, base, 0x6F7F6C);
}

bool QVComboCtrl::GetItemChecked(int index) const {
  if (IsIcon()) return iconState != 0;
  return index >= 0 && index < static_cast<int>(items_.size()) && items_[index].checked != 0;
}

// Checking an item from the program posts nothing for that item, but the exclusive items that lose
// their check because of it are posted one by one. For an icon the index is ignored.
void QVComboCtrl::SetItemChecked(int index, bool checked) {
  if (IsIcon()) {
    iconState = checked ? 1 : 0;
    Repaint();
    return;
  }
  if (index < 0 || index >= static_cast<int>(items_.size())) return;
  items_[index].checked = checked ? 1 : 0;
  if (checked && items_[index].exclusive) UncheckOtherExclusives(index);
  Repaint();
}

void QVComboCtrl::UncheckOtherExclusives(int index) {
  for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
    Item& other = items_[i];
    if (i == index || other.toggle || !other.exclusive || !other.checked) continue;
    other.checked = 0;
    Post(kMsgChanged, static_cast<WPARAM>(controlId), other.commandId);
  }
}

void QVComboCtrl::SetBackColor(COLORREF colour) {
  background = colour;
  if (IsBar())
    for (int i = 0; i < static_cast<int>(items_.size()); ++i)
      SetItemTextColors(i, items_[i].normalText, items_[i].checkedText);
  Repaint();
}

void QVComboCtrl::SetPressedFillColor(COLORREF colour) {
  pressedFill = colour;
  Repaint();
}

void QVComboCtrl::SetHeldTextColor(COLORREF colour) {
  heldText = colour;
  Repaint();
}

// --- layout

void QVComboCtrl::Layout() {
  if (GetSafeHwnd() == nullptr) return;
  GetClientRect(&client);
  if (!items_.empty()) itemWidth = (client.right - client.left) / static_cast<int>(items_.size());
  if (modeFlags & kCaptionAbove) {
    frameRect = client;
    const int h = frameRect.bottom - frameRect.top;
    // With the caption above, the field takes the lower 60 percent. In a client area 50 high
    // frameRect starts at 20 and the caption ends at 18, two pixels higher.
    if (!(modeFlags & kAttention)) frameRect.top = frameRect.bottom - static_cast<int>(0.6 * h);
    captionRect = client;
    if (!(modeFlags & kAttention)) {
      captionRect.bottom = frameRect.top - 2;
    } else {
      // Here the window consists of the field alone, so the caption rectangle lies above it at
      // negative coordinates. For a frame 30 high it starts at -20. PaintCaption measures in it
      // without drawing.
      captionRect.top -= static_cast<int>(0.67 * (frameRect.bottom - frameRect.top));
      captionRect.bottom = frameRect.top;
    }
    captionRect.left += 4;
    const int a = (modeFlags & (kDropPart | kSpin)) ? kArrowWidth : 0;
    editRect = RECT{2, frameRect.top + 2, frameRect.right - a - 2, frameRect.bottom - 2};
    textRect = RECT{frameRect.left + 4, frameRect.top + 4, frameRect.right - 4 - a, frameRect.bottom - 4};
  } else {
    editRect = RECT{captionWidth + 2, 2, client.right - 18, client.bottom - 2};
    captionRect = client;
    captionRect.right = client.left + captionWidth;
    captionRect.left += 4;
    frameRect = client;
    textRect = RECT{client.left + 4, client.top + 4, client.right - 4 - kArrowWidth, client.bottom - 4};
    if ((modeFlags & kCaption) && captionWidth != 0) textRect.left += captionWidth;
  }
  if (TextEdit() && TextEdit()->GetSafeHwnd() != nullptr) {
    list.centredText = 1;
    list.minimumWidth = editRect.right - editRect.left + 3;
  }
  if (TextEdit() && TextEdit()->GetSafeHwnd() != nullptr)
    TextEdit()->SetWindowPos(static_cast<const CWnd*>(nullptr), editRect.left, editRect.top, editRect.right - editRect.left,
                        editRect.bottom - editRect.top, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
  // The border between the two arrows, one pixel below the middle of the frame. With the frame
  // from 0 to 40 it is 21: the upper arrow gets 0 to 21, the lower one 21 to 40.
  const int m = client.bottom - (client.bottom - frameRect.top) / 2 + 1;
  upRect = RECT{client.right - kArrowWidth, frameRect.top, client.right, m};
  downRect = RECT{client.right - kArrowWidth, m, client.right, client.bottom};
  dropRect = frameRect;
  dropRect.left = frameRect.right - kArrowWidth;
}

void QVComboCtrl::Relayout() {
  Layout();
  Repaint();
}

void QVComboCtrl::Repaint() {
  // The setters may run before Create; then there is nothing to invalidate.
  if (GetSafeHwnd() != nullptr) Invalidate(FALSE);
}

// --- notifications

void QVComboCtrl::Post(UINT message, WPARAM wParam, LPARAM lParam) const {
  // The owner is held as a window handle and checked at each post, so an owner that has been
  // destroyed costs the message and nothing more. Posting lets the current mouse or key handling
  // finish before the owner reacts.
  if (owner != nullptr && ::IsWindow(owner)) ::PostMessage(owner, message, wParam, lParam);
}

void QVComboCtrl::NotifyChange() {
  // The callback runs at once, inside the caller; the message reaches the owner later. Both expect
  // the window text to be up to date, so callers set it first.
  if (onText) onText(GetSafeHwnd() != nullptr ? GetWindowTextString() : std::string());
  Post(kMsgChanged, static_cast<WPARAM>(controlId), controlId);
}

std::string QVComboCtrl::TakeEnteredText(LPARAM token) {
  // A text can be taken once. A second call with the same token, or one whose text was pushed out,
  // returns an empty string.
  auto& texts = Entered().texts;
  for (auto it = texts.begin(); it != texts.end(); ++it) {
    if (it->first != token) continue;
    std::string text = std::move(it->second);
    texts.erase(it);
    return text;
  }
  return {};
}

// --- mouse

int QVComboCtrl::ItemAt(POINT p) const {
  // Negative x is caught first, because integer division rounds towards zero: -5 / 33 is 0 and
  // would hit the first item.
  if (items_.empty() || itemWidth <= 0 || p.x < 0) return -1;
  const int i = p.x / itemWidth;
  return i < static_cast<int>(items_.size()) ? i : -1;
}

bool QVComboCtrl::IsActive() const {
  // Walks up from this control, so it counts as active when it or one of its ancestors is the
  // active window. The timer handlers use this to stop a press after the user has switched away.
  CWnd* active = CWnd::GetActiveWindow();
  if (active == nullptr) return false;
  for (const CWnd* w = this; w != nullptr; w = w->GetParent())
    if (w == active) return true;
  return false;
}

bool QVComboCtrl::StepOnce(bool up, const FixedPrice& by) {
  // At the limit nothing happens and false is returned, so callers neither notify nor start
  // repeating. Otherwise the result is cut to the limit: with value 12, step 5 and snapping, up
  // goes 12, 10, 15, and an upper limit of 14 makes it 14.
  if (up ? !FixedPrice::Less(value, upper) : !FixedPrice::Less(lower, value)) return false;
  FixedPrice v = value;
  if (snap && wholeNumbers && by.integer != 0) {
    // Snapping rounds the integer part down to a multiple of the step's, fraction dropped.
    v.integer -= v.integer % by.integer;
    v.fraction = 0;
  }
  v = up ? FixedPrice::Add(v, by) : FixedPrice::Subtract(v, by);
  if (up && FixedPrice::Less(upper, v)) v = upper;
  if (!up && FixedPrice::Less(v, lower)) v = lower;
  value = v;
  return true;
}

// Brings the window text and the edit in line with value. It has to come before NotifyChange,
// which passes the window text to onText.
void QVComboCtrl::ShowValueText() {
  const std::string text = value.Format(wholeNumbers != 0);
  SetWindowText(text.c_str());
  if (TextEdit() && TextEdit()->GetSafeHwnd()) TextEdit()->SetWindowText(text.c_str());
}

void QVComboCtrl::OnPress(POINT p) {
  // An edit still showing is committed before anything else, so a press on an arrow steps from the
  // number just typed and not from the old one.
  if (!IsIcon() && TextEdit() && TextEdit()->GetSafeHwnd() && TextEdit()->IsWindowVisible()) CommitEdit();
  SetFocus();
  pressed = false;
  if ((modeFlags & kPushButton) || IsBar()) {
    pressed = true;
    if (IsBar()) pressedItem = ItemAt(p);
    Repaint();
    SetCapture();
    captured = true;
    // While the button stays down, OnHeld sets held after 100 ms, and a bar then draws the pressed
    // item's text in heldText.
    SetTimer(kHeldTimer, 100);
    if (modeFlags & kDropPart) {
      // With a drop part pressed is taken back, so OnRelease skips its click branch. A bar's item
      // is still handled there by ReleaseItem, and capture and timer last until then.
      pressed = false;
      Repaint();
      return;
    }
  }
  if (!IsIcon()) {
    // The order of these tests decides what a press means. On the text area of an editable control
    // it opens the edit, even if there is a list too; on a control that is not editable the same
    // spot drops the list.
    if (ComboInRect(editRect, p) && editable && TextEdit() && TextEdit()->GetSafeHwnd()) {
      const std::string text = IsSpin() ? value.Format(wholeNumbers != 0) : GetWindowTextString();
      // The edit is filled and its text selected before it is shown, so no earlier text appears
      // and the first key typed replaces the whole.
      TextEdit()->SetWindowText(text.c_str());
      TextEdit()->SetSel(0, -1);
      TextEdit()->SendMessage(EM_SCROLLCARET, 0, 0);
      TextEdit()->ShowWindow(SW_SHOW);
      TextEdit()->SetFocus();
    } else if ((modeFlags & kDropPart) &&
               ((ComboInRect(dropRect, p) && hasItems) || (ComboInRect(editRect, p) && !editable))) {
      pressed = true;
      if (TextEdit() && TextEdit()->GetSafeHwnd()) TextEdit()->ShowWindow(SW_HIDE);
      Repaint();
      RECT w{};
      // The list opens in screen coordinates, so the window's corner is added to the edit's place.
      // The popup then hangs directly below the edit.
      GetWindowRect(&w);
      listOpen = list.Open(w.left + editRect.left, w.top + editRect.bottom, this);
    } else if (IsSpin()) {
      pressed = true;
      const bool up = ComboInRect(upRect, p), down = ComboInRect(downRect, p);
      // The first step comes with the press itself and the timer serves the repeats. At a limit
      // StepOnce fails, and then neither timer nor capture is started.
      if ((up || down) && StepOnce(up, step)) {
        ShowValueText();
        pressedArrow = up ? 1 : 2;
        elapsed = 0;
        if (repeatTimer == 0) repeatTimer = static_cast<int>(SetTimer(kRepeatTimer, 100));
        SetCapture();
        captured = true;
        NotifyChange();
      }
    }
  }
  Repaint();
}

// Breaks off a press without a click: unlike OnRelease it reports nothing to the owner. It serves
// when the form loses activation or the capture is taken away.
void QVComboCtrl::EndPress() {
  pressed = false;
  pressedItem = -1;
  pressedArrow = 0;
  elapsed = 0;
  held = false;
  KillTimer(kRepeatTimer);
  KillTimer(kHeldTimer);
  repeatTimer = 0;
  // Capture is released if this window still holds it; otherwise the call would take it from
  // whichever window has it now.
  if (captured && CWnd::GetCapture() == this) ::ReleaseCapture();
  captured = false;
  Repaint();
}

void QVComboCtrl::OnRepeat() {
  if (!IsActive()) {
    EndPress();
    return;
  }
  if (pressedArrow == 0) {
    elapsed = 0;
    return;
  }
  // Time is counted in ticks of a nominal 100 ms, not measured. With a repeatDelay of 500 the
  // first four ticks do nothing and the fifth steps; from slowPhaseEnd on, fastStep replaces step.
  elapsed += 100;
  if (elapsed < repeatDelay) return;
  const bool up = pressedArrow == 1;
  if (StepOnce(up, elapsed < slowPhaseEnd ? step : fastStep)) {
    ShowValueText();
    NotifyChange();
    Repaint();
  }
}

void QVComboCtrl::OnHeld() {
  if (!IsActive()) {
    EndPress();
    return;
  }
  held = true;
  Repaint();
}

void QVComboCtrl::ReleaseItem(POINT p) {
  if (!ComboInRect(client, p)) return;
  // The item under the pointer at release counts, not the one first pressed. OnMove moves the
  // pressed look along with the pointer, so the user sees which it will be.
  const int index = ItemAt(p);
  if (index < 0) return;
  Item& item = items_[index];
  if (item.toggle) {
    item.checked = item.checked ? 0 : 1;
    if (IsIcon()) iconState = iconState ? 0 : 1;
  } else {
    // In a bar of two or more items the released one stays checked. A single item that is not a
    // toggle acts as a push button and springs back.
    item.checked = items_.size() >= 2 ? 1 : 0;
  }
  // The chosen item is posted before the exclusive items that lose their check, so the owner hears
  // of the new choice first.
  Post(kMsgChanged, static_cast<WPARAM>(controlId), item.commandId);
  if (item.exclusive) UncheckOtherExclusives(index);
  Repaint();
}

void QVComboCtrl::OnRelease(POINT p) {
  if (IsBar()) ReleaseItem(p);
  pressedArrow = 0;
  if (captured && CWnd::GetCapture() == this) ::ReleaseCapture();
  captured = false;
  KillTimer(kRepeatTimer);
  KillTimer(kHeldTimer);
  repeatTimer = 0;
  elapsed = 0;
  held = false;
  pressedItem = -1;
  // The click counts if the button comes up inside the client area; dragging out before releasing
  // cancels it. A push button reports a change, other looks call onClick and post WM_COMMAND.
  if (pressed) {
    pressed = false;
    Repaint();
    if (ComboInRect(client, p)) {
      if (modeFlags & kPushButton) {
        NotifyChange();
      } else {
        if (onClick) onClick();
        Post(WM_COMMAND, MAKEWPARAM(controlId, 0), reinterpret_cast<LPARAM>(GetSafeHwnd()));
      }
    }
  }
  // OnPress gave this control the focus. Push buttons and bars hand it back to the owner, so that
  // keys go there again.
  if ((modeFlags & kPushButton) || IsBar())
    if (owner != nullptr && ::IsWindow(owner))
      if (CWnd* o = CWnd::FromHandle(owner)) o->SetFocus();
}

void QVComboCtrl::OnMove(POINT p) {
  // Another window has taken the capture and the release will not arrive here, so the press ends
  // now. Otherwise the control would stay pressed.
  if (pressed && captured && CWnd::GetCapture() != this) {
    captured = false;
    EndPress();
    return;
  }
  if (IsBar()) {
    if (pressed) pressedItem = ItemAt(p);
    else hotItem = ItemAt(p);
  }
  if (IsSpin() && pressed && pressedArrow != 0) {
    const RECT& arrowRect = pressedArrow == 1 ? upRect : downRect;
    // Leaving the arrow stops the timer but keeps pressedArrow, so that coming back can resume the
    // same arrow while the button is still down.
    if (!ComboInRect(arrowRect, p)) {
      if (repeatTimer != 0) KillTimer(kRepeatTimer);
      repeatTimer = 0;
    } else if (repeatTimer == 0) {
      // Back on the arrow: repeating resumes at once.
      elapsed = 501;
      repeatTimer = static_cast<int>(SetTimer(kRepeatTimer, 100));
    }
  }
  // Hover is shown for bars, and for the attention and icon looks while their form has the focus.
  const bool focusOnForm = GetParent() != nullptr && CWnd::GetFocus() == GetParent();
  const bool eligible = IsBar() || (focusOnForm && (modeFlags & (kAttention | kIcon32 | kIcon16)) &&
                                    (!symbolField || (modeFlags & kFreeText)));
  if (eligible && !hovering && ComboInRect(client, p)) {
    // Windows sends WM_MOUSELEAVE once per request. The flag prevents a new request on each move,
    // and the leave message clears it, so that the next entry asks again.
    hovering = true;
    Repaint();
    TRACKMOUSEEVENT tme{};
    tme.cbSize = sizeof tme;
    tme.dwFlags = TME_LEAVE;
    tme.hwndTrack = GetSafeHwnd();
    ::TrackMouseEvent(&tme);
    // This notice differs from the other kMsgChanged posts: wParam holds the control's address
    // instead of controlId, and lParam is -2.
    Post(kMsgChanged, reinterpret_cast<WPARAM>(this), -2);
  }
}

// --- edit

void QVComboCtrl::CommitEdit() {
  if (!TextEdit() || TextEdit()->GetSafeHwnd() == nullptr) return;
  TextEdit()->ShowWindow(SW_HIDE);
  const std::string text = TextEdit()->GetWindowTextString();
  if (IsSpin()) {
    FixedPrice typed;
    // An integer part beyond 32 bits counts as beyond the upper limit, never as a wrapped value.
    if (!typed.Parse(text) || FixedPrice::Less(upper, typed)) typed = upper;
    if (FixedPrice::Less(typed, lower)) typed = lower;
    const std::string shown = typed.Format(wholeNumbers != 0);
    // The edit gets the corrected number as well, so it does not keep what was typed.
    TextEdit()->SetWindowText(shown.c_str());
    if (!(typed == value)) {
      value = typed;
      SetWindowText(shown.c_str());
      Repaint();
      NotifyChange();
    }
    return;
  }
  if (text != GetWindowTextString()) SetWindowText(text.c_str());
  NotifyChange();
}

void QVComboCtrl::OnEnter() {
  if (TextEdit() && TextEdit()->GetSafeHwnd() && TextEdit()->IsWindowVisible()) {
    // Enter in the edit hands the text to the owner without storing it: neither value nor the
    // window text changes here. The owner gets the token as lParam of kMsgEntered and fetches the
    // text with TakeEnteredText.
    std::string text = TextEdit()->GetWindowTextString();
    TextEdit()->ShowWindow(SW_HIDE);
    if (owner == nullptr || !::IsWindow(owner)) return;  // nobody to read it: nothing kept
    auto& e = Entered();
    const LPARAM token = e.next++;
    e.texts.emplace_back(token, std::move(text));
    if (e.texts.size() > kKeptEnteredTexts) e.texts.pop_front();
    // If the message cannot be posted no one will ask for the token, so its text is removed at
    // once.
    if (!::PostMessage(owner, kMsgEntered, static_cast<WPARAM>(controlId), token)) TakeEnteredText(token);
    Post(kMsgEnterDone, 0, 0);
    return;
  }
  if ((modeFlags & kPushButton) || IsSpin() || symbolField) {
    // Enter on a control without an open edit imitates a click near its top left corner, so
    // keyboard and mouse go through the same code.
    OnPress(POINT{3, 3});
    OnRelease(POINT{3, 3});
    return;
  }
  CommitEdit();
}

// Sees posted messages before they are dispatched; a sent one does not come by here. The order
// matters: while the list is open it gets the keys, and Tab and Enter have their own meaning once
// it is closed.
BOOL QVComboCtrl::PreTranslateMessage(MSG* msg) {
  // A free-text symbol field's right press belongs to its symbol edit.
  if (msg != nullptr && msg->message == WM_RBUTTONDOWN && symbolField && (modeFlags & kFreeText) && symbolEdit_ &&
      symbolEdit_->GetSafeHwnd()) {
    symbolEdit_->PostMessage(WM_RBUTTONDOWN, msg->wParam, msg->lParam);
    return TRUE;
  }
  // The symbol edit tells of its lost focus (posted): what it holds is entered.
  if (msg != nullptr && msg->message == WM_KILLFOCUS && symbolEdit_ && symbolEdit_->GetSafeHwnd() &&
      symbolEdit_->IsWindowVisible())
    PostMessage(WM_KEYDOWN, VK_RETURN, 0);
  if (msg != nullptr && msg->message == WM_KEYDOWN && listOpen) {
    // VK_END with a zero lParam is a signal that the list has closed, not a key press: a real one
    // carries a repeat count of at least 1 in lParam.
    if (msg->wParam == VK_END && msg->lParam == 0) listOpen = false;
    else list.OnKey(static_cast<UINT>(msg->wParam));
    return TRUE;
  }
  if (msg != nullptr && msg->message == WM_KEYDOWN) {
    // Tab commits the symbol edit and then goes on to the base class, so moving the focus still
    // works.
    if (msg->wParam == VK_TAB && symbolField) CommitEdit();
    if (msg->wParam == VK_RETURN && !IsIcon()) {
      OnEnter();
      return TRUE;
    }
  }
  return CButton::PreTranslateMessage(msg);
}

// --- painting

namespace {

void FillGradient(const BitsView& v, const RECT& r, COLORREF top, COLORREF bottom) {
  const int h = r.bottom - r.top;
  for (int y = r.top; y < r.bottom; ++y) {
    // Runs from 0 in the first row to 1 in the last. A single row gets the top colour, which also
    // avoids dividing by zero.
    const double w = h > 1 ? static_cast<double>(y - r.top) / (h - 1) : 0.0;
    v.FillRect(RECT{r.left, y, r.right, y + 1}, GraphicsUnits::ToArgb(InterpolateColor(1.0 - w, top, bottom)));
  }
}

// One-pixel lines along the top and left edges in first, bottom and right in second.
void Frame3D(const BitsView& v, const RECT& r, COLORREF first, COLORREF second) {
  v.FillRect(RECT{r.left, r.top, r.right, r.top + 1}, GraphicsUnits::ToArgb(first));
  v.FillRect(RECT{r.left, r.top, r.left + 1, r.bottom}, GraphicsUnits::ToArgb(first));
  // Painted after first, so second wins the shared pixels in the top right and bottom left
  // corners.
  v.FillRect(RECT{r.left, r.bottom - 1, r.right, r.bottom}, GraphicsUnits::ToArgb(second));
  v.FillRect(RECT{r.right - 1, r.top, r.right, r.bottom}, GraphicsUnits::ToArgb(second));
}

// A negative d grows the rectangle; DrawFittedText relies on this for its wide format.
RECT Inset(const RECT& r, int d) { return RECT{r.left + d, r.top + d, r.right - d, r.bottom - d}; }

int HorizontalOf(UINT format) { return (format & DT_CENTER) ? 1 : (format & DT_RIGHT) ? 2 : 0; }

// Short forms that DrawFittedText tries when the full text does not fit its button. The comparison
// is exact, and null means there is no short form.
const char* Abbreviation(const std::string& text) {
  if (text == "Buy") return "B";
  if (text == "Sell") return "S";
  if (text == "Short") return "Sh";
  if (text == "Close") return "C";
  if (text == "Cancel Order") return "Cancel";
  return nullptr;
}

}  // namespace

void DrawSmallArrow(const BitsView& v, POINT tip, bool down, bool big, COLORREF colour) {
  const auto c = GraphicsUnits::ToArgb(colour);
  v.FillRect(RECT{tip.x, tip.y, tip.x + 1, tip.y + 1}, c);
  // Rows widen by two pixels from the tip: 1, 3, 5 and, for a big arrow, 7. For a down arrow the
  // tip is the lowest pixel and the rows go upwards.
  const int rows = big ? 3 : 2;
  for (int i = 1; i <= rows; ++i) {
    const int y = down ? tip.y - i : tip.y + i;
    v.FillRect(RECT{tip.x - i, y, tip.x + i + 1, y + 1}, c);
  }
}

void QVComboCtrl::SetFontRange(const std::string& face, int smallest, int largest) {
  fontFace = face;
  smallestSize = std::max(1, smallest);
  largestSize = std::max(smallestSize, largest);
  fonts.clear();
  // Largest first, because DrawFittedText takes the first size that fits. The vector holds plain
  // pointers, so clearing it deletes no font.
  for (int h = largest; h >= smallest && h >= 1; --h) fonts.push_back(nbui::controls::GetFont(face, h, true, false, false));
  list.fontSize = largest;
  if (GetSafeHwnd() != nullptr) Invalidate(FALSE);
}

QVComboCtrl::Fitted QVComboCtrl::DrawFittedText(nbui::draw::Canvas* canvas, const std::string& text, RECT r,
                                                UINT format, bool measureOnly, int inset, int slackWidth,
                                                int slackHeight, const char* abbreviation, COLORREF colour) {
  // This bit is private to the class: it widens the rectangle by three pixels on each side and is
  // removed before the remaining DT_ bits are read.
  const bool wide = (format & 0x10000000) != 0;
  format &= ~0x10000000u;
  r = Inset(r, inset);
  if (wide) r = Inset(r, -3);
  std::vector<std::string> candidates{text};
  if (abbreviation != nullptr && *abbreviation != 0) candidates.emplace_back(abbreviation);
  const int w = r.right - r.left, h = r.bottom - r.top;
  const int sx = std::min(slackWidth, w), sy = std::min(slackHeight, h);
  const bool slack = sx != 0 || sy != 0;
  if (fonts.empty()) SetFontRange(fontFace, smallestSize, largestSize);
  Fitted fitted{text, fonts.empty() ? nullptr : fonts.back()};
  for (const std::string& candidate : candidates) {
    fitted.text = candidate;
    bool taken = false, open = true;
    for (CFont* font : fonts) {
      fitted.font = font;
      const SIZE s = GetSharedTextRenderer().GetTextExtent(candidate, QVResources::TextFontOf(font));
      const int tw = s.cx, th = s.cy;
      // Says whether a shorter text could help: the width was the trouble, or nearly so, and not
      // the height alone. The value left by the smallest font decides below whether the
      // abbreviation is tried.
      open = tw >= w - 1 || (w - sx - 1 <= tw && th <= h);
      if (tw >= w) continue;
      const int ex = (tw - w + sx) / 2, ey = (th - h + sy) / 2;
      // With slack, text may reach into the margins a little, but not far in both directions at
      // once. For 100 x 30 with slack 20 x 20, text of 90 x 26 gives ex 5 and ey 8: 25 + 64 = 89
      // is below 10 x 10, so it fits. Text of 94 x 26 gives 49 + 64 = 113 and a smaller font is
      // tried.
      if (th <= h && (!slack || ex < 1 || ey < 1 || ((sx + sy) / 4) * ((sx + sy) / 4) > ex * ex + ey * ey)) {
        taken = true;
        break;
      }
    }
    // If nothing fits, the last text tried is still drawn in the smallest font, so a button does
    // not end up blank.
    if (taken || !open) break;
  }
  if (!measureOnly && canvas != nullptr && fitted.font != nullptr)
    canvas->DrawTextInRect(fitted.text, QVResources::TextFontOf(fitted.font), colour, r, HorizontalOf(format),
                           (format & DT_VCENTER) ? 1 : 0);
  return fitted;
}

bool QVComboCtrl::ArrowGrey(bool up) const {
  const bool enabled = GetSafeHwnd() == nullptr || IsWindowEnabled();
  // An arrow is greyed at its own limit, where StepOnce would refuse the step.
  return !enabled || (up ? value == upper : value == lower);
}

// Draws the caption and returns the colour for the field's own text: the system's window text
// colour when enabled, otherwise the disabled caption colour, or 0 if there is no caption.
COLORREF QVComboCtrl::PaintCaption(nbui::draw::Canvas& canvas, bool enabled) {
  COLORREF textColour = 0;
  if ((modeFlags & kCaption) && captionWidth != 0) {
    textColour = enabled ? captionText : disabledCaption;
    // The attention look measures its caption but does not draw it.
    DrawFittedText(&canvas, caption, captionRect, DT_VCENTER | DT_SINGLELINE, (modeFlags & kAttention) != 0, 0, 0, 0,
                   nullptr, textColour);
  }
  return enabled ? GetSysColor(COLOR_WINDOWTEXT) : textColour;
}

// Paints the whole field. pressedPass swaps the fill for the pressed colour; Paint uses that for a
// second picture, from which it copies the pressed part.
void QVComboCtrl::PaintField(nbui::draw::Canvas& canvas, bool pressedPass) {
  const auto v = canvas.GetView();
  const bool enabled = IsWindowEnabled() != FALSE;
  const bool above = (modeFlags & kCaptionAbove) != 0;
  COLORREF fill, line;
  if (above) {
    fill = !enabled ? background : pressedPass ? pressedFill : 0xFFFFFF;
    line = !enabled ? AddWeightedColors(frame, 0.5, background, 0.5) : frame;
  } else {
    fill = !enabled ? disabledFill : pressedPass ? pressedFill : fieldFill;
    line = flatFrame;
  }
  if (modeFlags & kAttention) v.FillRect(client, GraphicsUnits::ToArgb(!enabled ? 0xC0C0C0 : hovering ? 0x00FFFF : 0xB0FFFF));
  else v.FillRect(client, GraphicsUnits::ToArgb(background));
  if (above && (modeFlags & kAttention)) {
    Frame3D(v, frameRect, 0xF0E0E0, 0);
    Frame3D(v, Inset(frameRect, 1), 0xF0E0E0, 0);
  } else if (above) {
    // The frame is a black rectangle with the fill laid one pixel inside it.
    v.FillRect(frameRect, 0xFF000000);
    v.FillRect(Inset(frameRect, 1), GraphicsUnits::ToArgb(fill));
  } else {
    FillGradient(v, Inset(frameRect, 1), fill, ScaleColor(fill, 0.35));
  }
  const COLORREF textColour = PaintCaption(canvas, enabled);
  UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  if (modeFlags & kWideText) format |= 0x10000000;
  RECT tr = textRect;
  std::string text;
  if (IsSpin()) {
    text = ValueText();
  } else {
    text = GetWindowTextString();
    // Text, and further down the arrow, move one pixel right and down while pressed.
    if (pressed) tr = RECT{tr.left + 1, tr.top + 1, tr.right + 1, tr.bottom + 1};
  }
  DrawFittedText(&canvas, text, tr, format, false, 0, 0, 0, nullptr, textColour);
  if (!(modeFlags & (kDropPart | kSpin))) return;
  RECT r = Inset(frameRect, 2);
  r.right -= 16;
  const int x0 = r.right, h = r.bottom - r.top;
  const bool big = h >= 20;
  const auto vline = [&](int x) { v.FillRect(RECT{x, r.top, x + 1, r.bottom}, GraphicsUnits::ToArgb(line)); };
  vline(x0);
  vline(x0 + 1);
  if (!above && (modeFlags & kCaption)) {
    vline(captionWidth);
    vline(captionWidth + 1);
  }
  const COLORREF grey = AddWeightedColors(arrow, 0.25, fill, 0.75);
  if (IsSpin()) {
    v.FillRect(RECT{x0, r.top + h / 2, x0 + 16, r.top + h / 2 + 1}, GraphicsUnits::ToArgb(line));
    // The arrows sit about an eighth of the height from the middle line. For h = 40 the line is at
    // 20, the up tip at 15 - 4 = 11 and the down tip at 25 + 3 + 1 = 29, counted from r.top.
    POINT up{x0 + 8, r.top + static_cast<int>(0.375 * h) - 4 + (h < 20 ? 1 : 0)};
    POINT down{x0 + 8, r.top + static_cast<int>(0.625 * h) + 3 + (h >= 20 ? 1 : 0)};
    if (pressed && pressedArrow == 1) up = POINT{up.x + 1, up.y + 1};
    if (pressed && pressedArrow == 2) down = POINT{down.x + 1, down.y + 1};
    DrawSmallArrow(v, up, false, big, ArrowGrey(true) ? grey : arrow);
    DrawSmallArrow(v, down, true, big, ArrowGrey(false) ? grey : arrow);
  } else {
    POINT tip{x0 + 8, (r.top + r.bottom) / 2 + 1};
    if (pressed) tip = POINT{tip.x + 1, tip.y + 1};
    DrawSmallArrow(v, tip, true, big, enabled ? arrow : grey);
  }
}

void QVComboCtrl::PaintPushButton(nbui::draw::Canvas& canvas) {
  const auto v = canvas.GetView();
  const bool enabled = IsWindowEnabled() != FALSE;
  v.FillRect(client, GraphicsUnits::ToArgb((modeFlags & kGreyPush) ? 0xC0C0C0 : hovering ? pushHoverFill : pushFill));
  // A pressed or grey button swaps the light and dark edges, which makes it look sunken.
  const bool sunken = (modeFlags & kGreyPush) || pressed;
  Frame3D(v, client, sunken ? 0 : 0xF0E0E0, sunken ? 0xF0E0E0 : 0);
  Frame3D(v, Inset(client, 1), sunken ? 0 : 0xF0E0E0, sunken ? 0xF0E0E0 : 0);
  const COLORREF textColour = PaintCaption(canvas, enabled);
  RECT tr = textRect;
  if (pressed) tr = RECT{tr.left + 1, tr.top + 1, tr.right + 1, tr.bottom + 1};
  DrawFittedText(&canvas, GetWindowTextString(), tr, DT_CENTER | DT_VCENTER | DT_SINGLELINE, false, 0, 0, 0, nullptr,
                 textColour);
}

void QVComboCtrl::PaintIcon(nbui::draw::Canvas& canvas) {
  const bool enabled = IsWindowEnabled() != FALSE;
  // The order sets the priority: disabled, then checked, then hover, then normal. A checked icon
  // therefore shows no hover picture.
  const int id = !enabled ? icons[2] : iconState ? icons[0] : hovering ? icons[3] : icons[1];
  if (id == 0) return;  // ids not given: nothing is drawn
  if (auto bits = QVResources::Get().GetBitmapBits(id)) bits->ApplyWhole(canvas.GetView(), 0, 0);
}

void QVComboCtrl::PaintButtonBar(nbui::draw::Canvas& canvas, const RECT& item) {
  const auto v = canvas.GetView();
  const bool enabled = IsWindowEnabled() != FALSE;
  v.FillRect(item, GraphicsUnits::ToArgb(background));
  for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
    const Item& it = items_[i];
    // The first match wins, so the disabled look covers the pressed one, and hover covers checked
    // where hotHighlight is set.
    const COLORREF base = !enabled                            ? it.disabledBase
                          : i == pressedItem                  ? it.pressedBase
                          : (it.hotHighlight && i == hotItem) ? it.hotBase
                          : it.checked                        ? it.checkedBase
                                                              : it.normalBase;
    const COLORREF text = (i == pressedItem && held) ? heldText
                          : it.checked               ? it.checkedText
                          : !enabled                 ? background
                                                     : it.normalText;
    const int x = i * itemWidth;
    // One pixel is left free on each side, so the background shows as a line two pixels wide
    // between neighbouring items.
    const RECT face{x + 1, item.top + 1, x + itemWidth - 1, item.bottom - 1};
    if (it.gradient) FillGradient(v, face, base, ScaleColor(base, 0.35));
    else v.FillRect(face, GraphicsUnits::ToArgb(base));
    DrawFittedText(&canvas, it.text, RECT{x, item.top, x + itemWidth, item.bottom}, DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                   false, 2, 20, 20, Abbreviation(it.text), text);
  }
}

void QVComboCtrl::Paint(nbui::draw::Canvas& canvas, const RECT& item) {
  if ((modeFlags & kPlacedOnly) && !placed) return;
  if (IsIcon()) {
    PaintIcon(canvas);
    return;
  }
  if (modeFlags & (kGreyPush | kPushButton)) {
    PaintPushButton(canvas);
    return;
  }
  if (IsBar()) PaintButtonBar(canvas, item);
  else PaintField(canvas, false);
  // The normal picture is complete at this point. The rest lays the pressed look over it for a
  // drop part or a pressed arrow.
  if (!pressed) return;
  // The pressed look over the part being pressed.
  RECT part{};
  if (modeFlags & kDropPart) part = RECT{editRect.left, dropRect.top, dropRect.right, dropRect.bottom};
  else if (IsSpin() && pressedArrow != 0) part = pressedArrow == 1 ? upRect : downRect;
  // With no such part the rectangle is empty, and the second canvas is not made.
  if (part.right <= part.left || part.bottom <= part.top) return;
  nbui::draw::Canvas second(item);
  if (IsBar()) PaintButtonBar(second, item);
  else PaintField(second, true);
  const auto from = second.GetView(), to = canvas.GetView();
  // The loops are cut to the item, because the canvases cover no more than that and part may reach
  // beyond it.
  for (int y = std::max(part.top, item.top); y < std::min(part.bottom, item.bottom); ++y)
    for (int x = std::max(part.left, item.left); x < std::min(part.right, item.right); ++x) to.At(x, y) = from.At(x, y);
}

void QVComboCtrl::DrawItem(LPDRAWITEMSTRUCT dis) {
  if ((modeFlags & kPlacedOnly) && !placed) return;  // the window is left untouched
  ctl::DrawItemThroughCanvas(*dis, [&](nbui::draw::Canvas& canvas, const RECT& r) { Paint(canvas, r); });
}

LRESULT QVComboCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN:
    // The second press of a quick pair arrives as a double click. Treated as an ordinary press, it
    // lets fast clicking on an arrow step every time.
    case WM_LBUTTONDBLCLK:
      OnPress(ctl::PointOf(lParam));
      return 0;
    case WM_LBUTTONUP:
      OnRelease(ctl::PointOf(lParam));
      // The mouse messages are not passed on to the button class, so its own capture and click
      // handling stay out of the way of the state kept here.
      return 0;
    case WM_MOUSEMOVE:
      OnMove(ctl::PointOf(lParam));
      return 0;
    case WM_CTLCOLOREDIT: {
      // The edit: transparent text over white (0x80) or the edit background colour.
      if (auto* dc = reinterpret_cast<CDC*>(wParam)) dc->SetBkMode(TRANSPARENT);
      if (modeFlags & kWhiteEdit) return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
      CBrush* brush = QVResources::Get().GetBrush(editBackground);
      return brush ? reinterpret_cast<LRESULT>(static_cast<HBRUSH>(*brush)) : 0;
    }
    case WM_RBUTTONDOWN: {
      // The form sees right-button presses too, in its own coordinates.
      if (CWnd* parent = GetParent()) {
        POINT p = ctl::PointOf(lParam);
        // The coordinates go through the screen to the parent's client area, because the message
        // counts from this window's corner.
        ClientToScreen(&p);
        parent->ScreenToClient(&p);
        parent->SendMessage(WM_RBUTTONDOWN, wParam, MAKELPARAM(p.x, p.y));
      }
      break;
    }
    case WM_MOUSELEAVE:
      if (hovering) {
        hovering = false;
        Repaint();
      }
      hotItem = -1;
      return 0;
    case WM_TIMER:
      if (wParam == kRepeatTimer) OnRepeat();
      else if (wParam == kHeldTimer) OnHeld();
      return 0;
    case WM_SIZE:
      Layout();
      break;
    case WM_ERASEBKGND:
      // Painting goes through a canvas that fills the background, so erasing first would flicker.
      return 1;
    case QVEditValidate::kMsgFocusLost:
      CommitEdit();
      return 0;
    case QVEditValidate::kMsgCharAccepted: {
      const bool empty = !TextEdit() || TextEdit()->GetWindowTextString().empty();
      // The owner gets a different message when the edit has become empty, so it need not read the
      // text to find out.
      Post(empty ? kMsgTypedEmpty : kMsgTyped, static_cast<WPARAM>(controlId), lParam);
      return 0;
    }
    case kMsgListChoice: {
      std::string text;
      // Choosing the text already shown changes nothing and is not reported.
      if (list.GetItemText(static_cast<int>(wParam), text) && text != GetWindowTextString()) {
        SetWindowText(text.c_str());
        if (TextEdit() && TextEdit()->GetSafeHwnd()) TextEdit()->SetWindowText(text.c_str());
        NotifyChange();
      }
      return 0;
    }
    case kMsgListClosed:
      // The press that opened the list ends here, when the popup closes, and not with the button's
      // release.
      pressed = false;
      listOpen = false;
      Repaint();
      Post(kMsgEnterDone, 0, 0);
      return 0;
    case kMsgUp:
    case kMsgDown: {
      const RECT& arrowRect = message == kMsgUp ? upRect : downRect;
      // A point just inside the arrow's corner: the message imitates a full click there, with one
      // step, the notice and the usual clean-up of timer and capture.
      const POINT p{arrowRect.left + 1, arrowRect.top + 1};
      OnPress(p);
      OnRelease(p);
      Post(kMsgEnterDone, 0, 0);
      return 0;
    }
    case kMsgDrop: {
      const POINT p{dropRect.left + 1, dropRect.top + 1};
      // A press without a release: the list stays open, and kMsgListClosed later clears the
      // pressed state.
      OnPress(p);
      return 0;
    }
    case kMsgListColours:
      list.highlightColour = 0x00FFFF;
      list.backgroundColour = 0xB0FFFF;
      return 0;
    default:
      break;
  }
  return CButton::WindowProc(message, wParam, lParam);
}

}  // namespace nbui::controls
