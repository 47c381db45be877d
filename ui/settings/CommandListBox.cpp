/*
 * Keeps each list item as a pointer to a heap-allocated shared pointer, the holder, and sorts and
 * paints the items from it. AddEntry makes the holder, Windows hands it back through CompareItem
 * while placing the item, and painting reaches it through GetEntry, which accepts only pointers
 * found in holders_. Holders of added items are freed by ResetContent or the destructor. Sorting
 * reads the description, while painting shows EntryText, so the visible texts need not look
 * sorted.
 */
#include "ui/settings/CommandListBox.h"

#include <algorithm>
#include <cstring>

#include "config/QVConfig.h"
#include "config/QVConfigLayout.h"
#include "platform/gui/WinControls.h"
#include "platform/gui/WinGdi.h"
#include "runtime/DpiPoints.h"
#include "ui/controls/ConfigHolder.h"
#include "ui/controls/ControlSupport.h"
#include "ui/controls/QVResources.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/ClickText.h"
#include "ui/draw/TextMeasurer.h"

using nbconfig::QVConfig;
using nbconfig::QVKeyStroke;

using plat::CListBox;
using plat::GetSysColor;
using plat::ODA_FOCUS;
using plat::ODS_SELECTED;
using plat::RECT;
using nbui::draw::InterpolateColor;
using nbui::controls::GetDrawFont;
using nbcommands::CommandWrapper;
namespace ctl = nbui::controls::ctl;

namespace nbui::settings {

namespace DpiPoints = nbrt::DpiPoints;

namespace {

// Byte by byte over the shorter length, then the shorter first.
int CompareBytes(const std::string& a, const std::string& b) {
  // The comparison is case-sensitive and by unsigned byte: "Z" (0x5A) comes before "a" (0x61), and
  // "Ab" before "Abc".
  const size_t n = std::min(a.size(), b.size());
  if (const int c = n == 0 ? 0 : std::memcmp(a.data(), b.data(), n); c != 0) return c < 0 ? -1 : 1;
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

// Takes a 64-bit difference so that subtracting two key codes cannot overflow or wrap before the
// sign is read.
int Sign(int64_t d) { return d < 0 ? -1 : (d > 0 ? 1 : 0); }

}  // namespace

CommandListBox::CommandListBox(bool showKeys, int32_t sortOrder, bool markPlainKeys)
    : showKeys(showKeys), sortOrder(sortOrder), markPlainKeys(markPlainKeys) {
  backgroundColour = kRowA;
}

CommandListBox::~CommandListBox() {
  for (Entry* h : holders_) delete h;
}

// The list box stores the holder's address as item data, not as text. The holder is registered
// before AddString so that GetEntry already knows it if the list asks during the insert; on a
// negative result it is taken back and freed.
int CommandListBox::AddEntry(const Entry& entry) {
  auto* holder = new Entry(entry);
  holders_.insert(holder);
  const int at = AddString(reinterpret_cast<const char*>(holder));
  if (at < 0) {
    holders_.erase(holder);
    delete holder;
  }
  return at;
}

CommandListBox::Entry CommandListBox::GetEntry(int index) const {
  if (!GetSafeHwnd() || index < 0 || index >= GetCount()) return nullptr;
  auto* holder = static_cast<Entry*>(GetItemDataPtr(index));
  // Item data is dereferenced only when it is a live holder; anything else gives an empty entry.
  return holders_.count(holder) ? *holder : nullptr;
}

CommandListBox::Entry CommandListBox::GetSelectedEntry() const {
  // With no selection GetCurSel gives -1, which GetEntry turns into an empty entry.
  return GetSafeHwnd() ? GetEntry(GetCurSel()) : nullptr;
}

void CommandListBox::ResetContent() {
  // The items go before their holders, so the list never keeps addresses of freed memory. The
  // shades go too, because they are keyed by raw entry addresses, which a later entry could reuse.
  if (GetSafeHwnd()) CListBox::ResetContent();
  for (Entry* h : holders_) delete h;
  holders_.clear();
  shades_.clear();
}

// COLORREF holds blue in the high byte and red in the low one, so 0x800000 is dark blue and
// 0x000080 dark red.
COLORREF CommandListBox::CategoryColour(int32_t category) {
  switch (category) {
    case 1: return 0x800000;
    case 2: return 0x5C5C;
    case 3: return 0x800080;
    case 8: return 0x002080;
    case 9: return 0x000080;
    default: return 0x000000;
  }
}

// With description "Buy" and name "B1" the combined text is "Buy/B1". It is also used under
// nameOnly when display texts are on; the bare name needs them off. Under the default switches the
// description is shown, replaced by the layout's page name if there is one.
std::string CommandListBox::EntryText(const CommandWrapper& e) const {
  const auto combined = [&] {
    if (e.description == e.name || e.description.empty()) return e.name;
    return e.description + "/" + e.name;
  };
  std::string text;
  if (nameOnly) {
    text = useDisplayTexts ? combined() : e.name;
  } else if (useDisplayTexts) {
    text = e.description;
    if (QVConfig* c = nbui::controls::HeldConfigOf(this); c && c->Layout()) {  // the page's
      const auto& table = c->Layout()->PageNames();
      if (auto it = table.find(text); it != table.end()) text = it->second;
    }
  } else {
    text = combined();
  }
  if (showTypePrefix && e.command) text = e.command->GetType() + ":" + text;
  return text;
}

int CommandListBox::CompareText(const std::string& text, const CommandWrapper& b) {
  return CompareBytes(text, b.description);
}

// Ties in order or key fall through to the description. By order, -1 means unplaced and sorts
// last, so 3, -1, 1 becomes 1, 3, -1. By key, entries without a key come first, then the sort
// group decides, then the key code.
int CommandListBox::Compare(int32_t order, const CommandWrapper& a, const CommandWrapper& b) {
  if (order == kByOrder) {
    if (a.order != b.order) {
      if (a.order == -1) return 1;
      if (b.order == -1) return -1;
      return a.order < b.order ? -1 : 1;
    }
  } else if (order == kByKey) {
    if (a.hasKey != b.hasKey) return a.hasKey ? 1 : -1;
    if (a.hasKey) {
      const int ga = QVKeyStroke::GetSortGroup(a.key.code), gb = QVKeyStroke::GetSortGroup(b.key.code);
      if (ga != gb) return ga < gb ? -1 : 1;
      if (a.key.code != b.key.code) return Sign(static_cast<int64_t>(a.key.code) - static_cast<int64_t>(b.key.code));
    }
  }
  return CompareBytes(a.description, b.description);
}

int CommandListBox::CompareItem(LPCOMPAREITEMSTRUCT cis) {
  auto* b = reinterpret_cast<Entry*>(cis->itemData2);
  if (b == nullptr || !*b) return 0;
  // In this order itemData1 points to a std::string, not to a holder. The order may be set only
  // for the time of a search: an entry added under it would have its holder read as a string.
  if (sortOrder == kTextSearch) {
    const auto* text = reinterpret_cast<const std::string*>(cis->itemData1);
    return text ? CompareText(*text, **b) : -1;
  }
  auto* a = reinterpret_cast<Entry*>(cis->itemData1);
  if (a == nullptr || !*a) return -1;
  return Compare(sortOrder, **a, **b);
}

void CommandListBox::PaintItem(nbui::draw::Canvas& canvas, const RECT& item, int index, bool selected) const {
  const Entry entry = GetEntry(index);
  // Rows alternate by index unless the page has set a shade for the entry, which then wins over
  // the parity.
  COLORREF row = index % 2 == 0 ? kRowB : kRowA;
  if (entry)
    if (auto it = shades_.find(entry.get()); it != shades_.end()) row = it->second ? kRowB : kRowA;
  const auto& view = canvas.GetView();
  view.FillRectColorRef(item, selected ? InterpolateColor(0.5, row, 0x000000) : row);
  // An index without an entry still gets its background painted.
  if (!entry) return;
  const int height = item.bottom - item.top;
  const bool keyShown = showKeys && entry->hasKey;
  const uint32_t mods = entry->key.Modifiers() & (QVKeyStroke::kShift | QVKeyStroke::kCtrl | QVKeyStroke::kAlt);
  // The band marks a key without Shift, Ctrl or Alt. It is filled before any text is drawn, so
  // that the texts lie on top of it.
  if (keyShown && markPlainKeys && mods == 0) {
    RECT band = item;
    band.top += DpiPoints::ToPixels(3);
    band.right -= DpiPoints::ToPixels(3);
    view.FillRectColorRef(band, kPlainKey);
  }
  COLORREF textColour = selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : CategoryColour(entry->category);
  RECT textRect = item;
  // The indent depends on showKeys and not on the entry having a key, so texts line up between
  // rows with and without one.
  textRect.left = item.left + (showKeys ? DpiPoints::ToPixels(25) + height : DpiPoints::ToPixels(3));
  const auto* font = GetDrawFont("Microsoft Sans Serif", DpiPoints::ToPixels(13), false, false);
  canvas.DrawTextInRect(EntryText(*entry), font, textColour, textRect, 0, 1);
  if (!keyShown) return;
  const int w = height + 25;
  const RECT box{item.left, item.top, item.left + w, item.bottom};
  // Each modifier has a fixed third of the box, so a letter keeps its place whichever others are
  // shown. For a row 16 high, w is 41 and t is 13: S takes 0 to 13, C 13 to 28 and A 28 to 41.
  const int t = w / 3;
  const auto* small = GetDrawFont("Small Fonts", DpiPoints::ToPixels(7), false, false);
  // The key name centred in the box under the letters' line: centred in the whole box, its
  // ink met the letters' (a row of "C" and "0" read as a pile of letters).
  RECT nameBox = box;
  if (mods != 0) {
    nbui::draw::TextMeasurer measurer(RECT{0, 0, 0, 0});
    const nbui::draw::TextMetrics m = measurer.GetTextMetrics(small);
    // The name starts one pixel below the letters' baseline: a text height of 10 with a descent of
    // 2 moves the top down by 9. The minimum keeps the box from turning inside out in a very low
    // row.
    nameBox.top = std::min<LONG>(box.bottom, box.top + m.tmHeight - m.tmDescent + 1);
  }
  const auto* keyFont = GetDrawFont("Microsoft Sans Serif", DpiPoints::ToPixels(9), false, false);
  canvas.DrawTextInRect(entry->key.GetKeyName(), keyFont, 0x000000, nameBox, 1, 1);
  // The letters sit at the top of their band, clear of the key name centred below them.
  const auto letter = [&](const char* text, int from, int to) {
    canvas.DrawTextInRect(text, small, kModifierLetters, RECT{item.left + from, item.top, item.left + to, item.top + t}, 1, 0);
  };
  if (mods & QVKeyStroke::kShift) letter("S", 0, t);
  if (mods & QVKeyStroke::kCtrl) letter("C", t, w - t);
  if (mods & QVKeyStroke::kAlt) letter("A", w - t, w);
}

void CommandListBox::DrawItem(LPDRAWITEMSTRUCT dis) {
  // No focus rectangle is drawn, so a change of focus alone needs no repaint.
  if (dis->itemAction == ODA_FOCUS) return;
  // Windows passes an item ID of -1 for an empty list; as an index it finds no entry, and only the
  // background is painted.
  const int index = static_cast<int>(dis->itemID);
  const bool selected = (dis->itemState & ODS_SELECTED) != 0;
  ctl::DrawItemThroughCanvas(*dis, [&](nbui::draw::Canvas& canvas, const RECT& r) {
    PaintItem(canvas, r, index, selected);
  });
}

}  // namespace nbui::settings
