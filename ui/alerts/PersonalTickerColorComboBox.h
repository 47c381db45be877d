#pragma once
// PersonalTickerColorComboBox: an owner-drawn combo box of colour swatches, each optionally
// with a caption. The box owns its items' records and frees them when they are removed.
// User-interface thread only.
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/ComboBox.h"

namespace nbui::draw {
class Canvas;
}

namespace nbui::alerts {

class PersonalTickerColorComboBox : public plat::CComboBox {
 public:
  struct Item {
    COLORREF color = 0;
    std::string caption;
  };
  PersonalTickerColorComboBox() = default;
  ~PersonalTickerColorComboBox() override;

  // Appends a swatch; the index, or a negative error.
  int AddColour(COLORREF colour, std::string caption = {});
  // The colour of the selection; fallback without one.
  COLORREF SelectedColour(COLORREF fallback = 0) const;
  // How many item records are held.
  size_t Records() const { return items_.size(); }

  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  // One item into a canvas over its rectangle.
  void PaintItem(nbui::draw::Canvas& canvas, const plat::RECT& r, int index, bool focused, bool focusOnly) const;

  bool showCaption = false;

 private:
  const Item* ItemAt(int index) const;
  std::vector<std::unique_ptr<Item>> items_;
};

}  // namespace nbui::alerts
