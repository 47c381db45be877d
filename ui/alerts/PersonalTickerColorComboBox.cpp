/*
 * Keeps one record of colour and caption per swatch and draws it when the combo box asks.
 * AddColour stores a pointer to the record as the item's data, ItemAt turns a list index back into
 * that record, and both SelectedColour and the painting go through ItemAt. The records live in
 * items_, so they must outlast the list items that point to them.
 */
#include "ui/alerts/PersonalTickerColorComboBox.h"

#include <algorithm>

#include "platform/gui/WinControls.h"
#include "runtime/DpiPoints.h"
#include "ui/controls/ControlSupport.h"
#include "ui/controls/QVResources.h"
#include "ui/draw/Canvas.h"

using plat::ODA_FOCUS;
using plat::ODS_FOCUS;
using plat::RECT;

using nbui::controls::GetDrawFont;
namespace ctl = nbui::controls::ctl;

namespace nbui::alerts {

namespace DpiPoints = nbrt::DpiPoints;

PersonalTickerColorComboBox::~PersonalTickerColorComboBox() = default;

int PersonalTickerColorComboBox::AddColour(COLORREF colour, std::string caption) {
  auto item = std::make_unique<Item>(Item{colour, std::move(caption)});
  if (!GetSafeHwnd()) return -1;
  const int at = AddString("");
  if (at < 0) return at;
  // The list holds only a bare pointer; the record's heap address stays the same when items_
  // grows.
  SetItemDataPtr(at, item.get());
  items_.push_back(std::move(item));
  return at;
}

const PersonalTickerColorComboBox::Item* PersonalTickerColorComboBox::ItemAt(int index) const {
  if (!GetSafeHwnd() || index < 0 || index >= GetCount()) return nullptr;
  const auto* item = static_cast<const Item*>(GetItemDataPtr(index));
  // Item data is used only if it points to a record held here, so a foreign or error value gives
  // null and is never dereferenced.
  const bool ours = std::any_of(items_.begin(), items_.end(), [&](const auto& i) { return i.get() == item; });
  return ours ? item : nullptr;
}

COLORREF PersonalTickerColorComboBox::SelectedColour(COLORREF fallback) const {
  const Item* item = GetSafeHwnd() ? ItemAt(GetCurSel()) : nullptr;
  return item ? item->color : fallback;
}

void PersonalTickerColorComboBox::PaintItem(nbui::draw::Canvas& canvas, const RECT& r, int index, bool focused,
                                            bool focusOnly) const {
  const Item* item = ItemAt(index);
  const auto& view = canvas.GetView();
  // The whole item is composed off screen, also for a focus change alone.
  if (item) {
    view.FillRectColorRef(r, item->color);
    if (showCaption && !item->caption.empty()) {
      RECT text = r;
      text.left += 5;
      canvas.DrawTextInRect(item->caption, GetDrawFont("Arial", DpiPoints::ToPixels(12), false, false), 0x000000, text,
                            0, 1);
    }
  }
  if (!focused) return;
  // The focus frame in the inverse of the item's colour (white and black outside the items).
  const COLORREF back = item ? item->color : 0xFFFFFF;
  // The mask keeps the top byte clear: 0x0000FF gives 0xFFFF00.
  const COLORREF inverse = item ? (0xFFFFFF & ~back) : 0x000000;
  ctl::DrawDottedFrame(view, r, inverse);
}

void PersonalTickerColorComboBox::DrawItem(LPDRAWITEMSTRUCT dis) {
  // For an empty box the item id is -1 as an unsigned number; the cast makes it negative and
  // ItemAt returns null.
  const int index = static_cast<int>(dis->itemID);
  const bool focused = (dis->itemState & ODS_FOCUS) != 0, focusOnly = dis->itemAction == ODA_FOCUS;
  ctl::DrawItemThroughCanvas(*dis, [&](nbui::draw::Canvas& canvas, const RECT& r) {
    PaintItem(canvas, r, index, focused, focusOnly);
  });
}

}  // namespace nbui::alerts
