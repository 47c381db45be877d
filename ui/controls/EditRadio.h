#pragma once
// The drawn one-of-several choice: a row of equal segments, one per option, at most one
// selected (its own caption and colour on a pressed face over a translucent rounded
// highlight). A click selects a segment and reports its value; Select by the owner reports
// nothing. An element of its host's window service. User-interface thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/draw/ClickText.h"
#include "ui/draw/DEODBitmap.h"
#include "ui/draw/IWindowElement.h"
#include "ui/draw/RoundRect.h"

namespace plat { class CFont; }

namespace nbui::controls {

struct EditOption {
  EditOption(int32_t value, std::string caption, COLORREF selectedTextColor, COLORREF textColor)
      : value(value), selectedCaption(caption), caption(std::move(caption)), selectedTextColor(selectedTextColor),
        textColor(textColor) {}
  bool operator==(const EditOption&) const = default;
  int32_t value;
  std::string selectedCaption;
  std::string caption;
  COLORREF selectedTextColor;
  COLORREF textColor;
};

class EditRadio;

class EditRadioImpl {
 public:
  // Shape code of segment i of n: 0 below UI style 3; 1 alone, 2 first, 3 last, 6 between.
  static int8_t ShapeCode(size_t i, size_t n);
  void BuildButtons();
  void Select(int32_t value);
  void InvalidateAll();
  void Detach();
  int32_t OnePixel() const;

  nbui::draw::WindowService* service = nullptr;
  EditRadio* owner = nullptr;
  unsigned id = 0;
  std::vector<EditOption> options;
  int32_t selected = -1;
  int32_t left = 0, top = 0, width = 10, height = 10;
  std::shared_ptr<nbui::draw::DEODBitmap> highlight;
  std::map<int32_t, std::shared_ptr<nbui::draw::ClickText>> segmentsByValue;
  std::map<nbui::draw::ClickText*, int32_t> valueBySegment;
  std::map<int32_t, EditOption> optionsByValue;
  std::function<void(int32_t)> onSelect;
  std::shared_ptr<nbui::draw::RoundRect> highlightPicture;
  COLORREF unselectedTextColor = 0, faceColor = 0, backdropColor = 0;
  plat::CFont* font = nullptr;
  bool highlightEnabled = false;

 private:
  std::map<int32_t, int8_t> shapeByValue_;
};

class EditRadio : public nbui::draw::IWindowElement {
 public:
  EditRadio(unsigned id, std::vector<EditOption> options, std::function<void(int32_t)> onSelect,
            COLORREF unselectedTextColor, COLORREF faceColor, COLORREF backdropColor);
  virtual ~EditRadio();

  void Select(int32_t value) { impl_->Select(value); }
  void SetColors(COLORREF faceColor, COLORREF unselectedTextColor, COLORREF backdropColor);
  void SetOptions(std::vector<EditOption> options);
  void SetFont(plat::CFont* font);
  void SetActive(bool active);

  void AttachTo(nbui::draw::WindowService* service) override;
  void Detach() override { impl_->Detach(); }
  void SetPlacement(plat::RECT r) override;
  void SetVisible(bool visible) override { SetActive(visible); }

  EditRadioImpl& Impl() { return *impl_; }

 private:
  std::unique_ptr<EditRadioImpl> impl_;
};

}  // namespace nbui::controls
