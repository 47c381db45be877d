#include "ui/alerts/QVListCtrl.h"

#include <algorithm>

#include "Business/alerts/LiveAlert.h"
#include "runtime/DpiPoints.h"
#include "ui/alerts/AlertTexts.h"
#include "ui/controls/ControlSupport.h"
#include "ui/controls/QVResources.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/ClickText.h"

using nbconfig::AlertDesc;
using nbconfig::AlertParams;

using plat::CListCtrl;
using plat::DRAWITEMSTRUCT;
using plat::GetClientRect;
using plat::GetFocus;
using plat::LVCFMT_LEFT;
using plat::LVIF_PARAM;
using plat::LVITEM;
using plat::LVN_DELETEITEM;
using plat::NMLISTVIEW;
using plat::ODS_FOCUS;
using plat::RECT;
using nbui::draw::InterpolateColor;
using nbui::controls::GetDrawFont;
namespace ctl = nbui::controls::ctl;

namespace nbui::alerts {

namespace DpiPoints = nbrt::DpiPoints;

namespace {
struct ListColumn {
  const char* caption;
  double width;
};
constexpr ListColumn kListColumns[] = {{"Symbol", 75},        {"Price", 90},      {"Volume", 75}, {"Expiration", 75},
                                       {"Show Message", 120}, {"Play Sound", 90}, {"Note", 200}};
}  // namespace

QVListCtrl::QVListCtrl() = default;
QVListCtrl::~QVListCtrl() = default;

void QVListCtrl::SetupColumns() {
  SetBkColor(0x000000);
  for (int i = 0; i < 7; ++i) InsertColumn(i, kListColumns[i].caption, DpiPoints::ToPixels(kListColumns[i].width));
  soundNames.clear();
  for (int32_t i = 0; i < 6; ++i) soundNames[i] = alerttext::SoundName(i);
}

int QVListCtrl::InsertColumn(int index, const char* caption, int widthPixels) {
  return CListCtrl::InsertColumn(index, caption, LVCFMT_LEFT, widthPixels, index);
}

int QVListCtrl::InsertAlert(int position, const std::string& symbol, int32_t colorIndex, double price,
                            uint8_t priceSource, uint64_t volume, int16_t expiryYear, uint8_t expiryMonth,
                            uint8_t expiryDay, bool showMessage, const std::string& note, bool playSound,
                            int32_t soundIndex) {
  AlertParams p;
  p.colorIndex = colorIndex;
  p.priceSource = priceSource;
  p.expiryYear = expiryYear;
  p.expiryMonth = expiryMonth;
  p.expiryDay = expiryDay;
  p.showMessage = showMessage;
  p.note = note;
  p.playSound = playSound;
  p.soundIndex = soundIndex;
  return InsertAlert(position, AlertDesc{symbol, price, volume, 0}, p);
}

int QVListCtrl::InsertAlert(int position, const AlertDesc& desc, const AlertParams& params) {
  auto entry = std::make_unique<Entry>(Entry{desc, params});
  Entry* raw = entry.get();
  LVITEM item;
  item.mask = LVIF_PARAM;
  item.iItem = position;
  item.lParam = reinterpret_cast<LPARAM>(raw);
  const int at = InsertItem(&item);
  if (at < 0) return at;
  entries_.insert(std::move(entry));
  return at;
}

QVListCtrl::Entry* QVListCtrl::GetAlertAt(int row) const {
  if (!GetSafeHwnd() || row < 0 || row >= GetItemCount()) return nullptr;
  auto* entry = reinterpret_cast<Entry*>(GetItemData(row));
  const bool ours = std::any_of(entries_.begin(), entries_.end(), [&](const auto& e) { return e.get() == entry; });
  return ours ? entry : nullptr;
}

void QVListCtrl::Free(Entry* entry) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it)
    if (it->get() == entry) {
      entries_.erase(it);
      return;
    }
}

BOOL QVListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_NOTIFY) {
    const auto* nm = reinterpret_cast<const NMLISTVIEW*>(lParam);
    if (nm && nm->hdr.code == LVN_DELETEITEM) {
      if (nm->iItem >= 0 && nm->iItem < GetItemCount()) Free(reinterpret_cast<Entry*>(GetItemData(nm->iItem)));
      if (pResult) *pResult = 0;
      return TRUE;
    }
  }
  return CListCtrl::OnChildNotify(message, wParam, lParam, pResult);
}

std::vector<std::string> QVListCtrl::CellTexts(const Entry& e) {
  std::string sound;
  if (auto it = soundNames.find(e.params.soundIndex); it != soundNames.end())
    sound = it->second;
  else
    soundNames[e.params.soundIndex];  // an unnamed index keeps its empty name
  const int decimals = marketData ? nbalerts::SymbolPriceDecimals(*marketData, e.desc.symbol) : 2;
  return {e.desc.symbol,
          alerttext::ListPrice(e.desc, e.params, decimals),
          alerttext::ListVolume(e.desc.volume),
          alerttext::ListExpiry(e.params),
          e.params.showMessage ? "Yes" : "No",
          sound,
          e.params.note};
}

void QVListCtrl::PaintRow(nbui::draw::Canvas& canvas, const RECT& row, const Entry& entry, bool focused) {
  const COLORREF text = alerttext::AlertColourOf(config, entry.params.colorIndex);
  const auto& view = canvas.GetView();
  if (focused) {
    view.FillRectColorRef(row, InterpolateColor(0.2, text, 0x000000));
    ctl::DrawDottedFrame(view, row, text);
  } else {
    view.FillRectColorRef(row, 0x000000);
  }
  const int height = row.bottom - row.top;
  const auto* font = GetDrawFont("Calibri", std::max(1, height - DpiPoints::ToPixels(4)), false, false);
  const std::vector<std::string> cells = CellTexts(entry);
  int left = row.left;
  for (int c = 0; c < 7; ++c) {
    const int width = GetSafeHwnd() ? GetColumnWidth(c) : DpiPoints::ToPixels(kListColumns[c].width);
    const RECT cell{left + DpiPoints::ToPixels(3), row.top, left + width - DpiPoints::ToPixels(3), row.bottom};
    if (cell.right > cell.left) canvas.DrawTextInRect(cells[static_cast<size_t>(c)], font, text, cell, 0, 1);
    left += width;
  }
}

void QVListCtrl::DrawItem(LPDRAWITEMSTRUCT dis) {
  Entry* entry = GetAlertAt(static_cast<int>(dis->itemID));
  if (!entry) return;
  int width = 0;
  for (int c = 0; c < 7; ++c) width += GetColumnWidth(c);
  RECT client{};
  GetClientRect(&client);
  DRAWITEMSTRUCT clipped = *dis;
  clipped.rcItem.right = std::min<LONG>(dis->rcItem.left + width, client.right);
  const bool focused = (dis->itemState & ODS_FOCUS) != 0 && GetFocus() == this;
  ctl::DrawItemThroughCanvas(clipped, [&](nbui::draw::Canvas& canvas, const RECT& r) {
    PaintRow(canvas, r, *entry, focused);
  });
}

}  // namespace nbui::alerts
