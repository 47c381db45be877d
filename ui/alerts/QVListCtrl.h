#pragma once
// QVListCtrl: the owner-drawn report list of the personal alerts page. Each row owns one alert
// (its key and its parameters) and draws it in the alert's colour on black; the row's alert
// goes with the row. User-interface thread only.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>

#include "config/QVConfigAlerts.h"
#include "platform/gui/ListCtrl.h"

namespace nbui::draw {
class Canvas;
}

namespace nbconfig { class QVConfig; }
namespace nbmarketdata {
class MarketDataHost;
}  // namespace nbmarketdata

namespace nbui::alerts {

class QVListCtrl : public plat::CListCtrl {
 public:
  struct Entry {
    nbconfig::AlertDesc desc;
    nbconfig::AlertParams params;
  };
  QVListCtrl();
  ~QVListCtrl() override;

  // Black background, the seven columns, the sound names.
  void SetupColumns();
  int InsertColumn(int index, const char* caption, int widthPixels);
  // A row at the position holding a new alert (direction 0).
  int InsertAlert(int position, const std::string& symbol, int32_t colorIndex, double price, uint8_t priceSource,
                  uint64_t volume, int16_t expiryYear, uint8_t expiryMonth, uint8_t expiryDay, bool showMessage,
                  const std::string& note, bool playSound, int32_t soundIndex);
  int InsertAlert(int position, const nbconfig::AlertDesc& desc, const nbconfig::AlertParams& params);
  // The row's alert; null outside the rows.
  Entry* GetAlertAt(int row) const;
  // The seven cell texts of a row's alert.
  std::vector<std::string> CellTexts(const Entry& entry);
  // How many alerts the rows own.
  size_t Owned() const { return entries_.size(); }

  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  // One row into a canvas over its rectangle; focused: the focus look.
  void PaintRow(nbui::draw::Canvas& canvas, const plat::RECT& row, const Entry& entry, bool focused);
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

  std::unordered_map<int32_t, std::string> soundNames;
  // The host whose fixed quotes give the prices their decimals (none: two decimals).
  nbmarketdata::MarketDataHost* marketData = nullptr;
  // The configuration whose alert colours the rows show (none: the default colours).
  nbconfig::QVConfig* config = nullptr;

 private:
  std::set<std::unique_ptr<Entry>> entries_;
  void Free(Entry* entry);
};

}  // namespace nbui::alerts
