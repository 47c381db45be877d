#pragma once
// The owner-drawn list of check boxes of the settings pages: each row a drawn box, a text
// and optionally a value at the right; a click on a row or Space toggles it and tells the
// parent. CheckListBoxSpin adds a spin bar beside each visible row (and Left/Right keys)
// that steps the row's integer value.
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/ListBox.h"

namespace plat { class CFont; }
namespace plat { class CScrollBar; }
namespace nbui::draw {
class Canvas;
}

namespace nbui::controls {

class CheckItem {
 public:
  virtual ~CheckItem() = default;
  virtual const std::string& Text() const = 0;
  virtual COLORREF TextColour() const { return 0xFFFFFF; }
  virtual plat::CFont* TextFont() const { return nullptr; }
  virtual plat::CFont* ValueFont() const { return nullptr; }
  virtual COLORREF ValueColour() const { return TextColour(); }
  virtual std::string ValueText() const { return {}; }
  virtual int ExtraPixels() const { return 0; }

  bool checked = false;
  bool accelerate = false;
};

class CheckTextItem : public CheckItem {
 public:
  explicit CheckTextItem(std::string text, bool checked = false) : text(std::move(text)) { this->checked = checked; }
  const std::string& Text() const override { return text; }
  std::string text;
};

class CheckTextIntItem : public CheckTextItem {
 public:
  CheckTextIntItem(std::string text, int value, int minimum, int maximum)
      : CheckTextItem(std::move(text)), value(value), minimum(minimum), maximum(maximum) {}
  std::string ValueText() const override { return std::to_string(value); }
  int value, minimum, maximum;
};

// A spin row's value shown as a fraction with `decimals` decimals; steps from the threshold
// on are multiplied when the item accelerates.
class CheckTextDoubleItemValue : public CheckTextIntItem {
 public:
  CheckTextDoubleItemValue(std::string text, int value, int minimum, int maximum, int decimals, int threshold = 0,
                           int multiplier = 1)
      : CheckTextIntItem(std::move(text), value, minimum, maximum),
        decimals(decimals),
        threshold(threshold),
        multiplier(multiplier) {}
  std::string ValueText() const override;
  int decimals, threshold, multiplier;
};

class CheckTextDoubleItemValue2 : public CheckTextDoubleItemValue {
 public:
  CheckTextDoubleItemValue2(std::string text, int value, int minimum, int maximum, int decimals, int threshold,
                            int multiplier)
      : CheckTextDoubleItemValue(std::move(text), value, minimum, maximum, decimals, threshold, multiplier) {
    accelerate = true;
  }
};

class CheckListBox : public plat::CListBox {
 public:
  static constexpr UINT kMsgToggled = 0x402;  // WM_USER + 2: (row, list id)

  explicit CheckListBox(COLORREF background);
  ~CheckListBox() override;

  // Takes the item; it is deleted with its row.
  int AddItem(std::unique_ptr<CheckItem> item);
  CheckItem* ItemAt(int row) const;
  // Row height from the font (text height + a quarter), visible rows, spin bars, row 0.
  void RecalcItemHeight();
  static int RowHeightFor(int textHeight) { return textHeight + textHeight / 4; }
  void ToggleItem(int row);
  void SelectItem(int row);

  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  int CompareItem(LPCOMPAREITEMSTRUCT cis) override;
  void MeasureItem(LPMEASUREITEMSTRUCT) override {}
  void DrawRow(nbui::draw::Canvas& canvas, const plat::RECT& item, int row);
  BOOL PreTranslateMessage(plat::MSG* msg) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

  virtual int GetSpinWidth() const { return 0; }
  virtual void OnSpinScroll(UINT, int, int) {}
  virtual void OnTopIndexChanged(UINT, int) {}
  virtual void OnLayout(int) {}

  COLORREF backgroundColor;
  plat::CFont* font = nullptr;
  plat::CFont* valueFont = nullptr;
  int boxWidth;
  int boxHeight;
  int pressedRow = -1;
  int clientWidth = 0;
  int clientHeight = 0;
  int itemHeight = 0;
  int visibleRows = 0;
  int topIndex = -1;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void KeepSelectionVisible(int top);

 private:
  void OnScroll(UINT code, int position);
  void DeleteItems(int row);
};

class CheckListBoxSpin : public CheckListBox {
 public:
  explicit CheckListBoxSpin(COLORREF background);
  ~CheckListBoxSpin() override;

  int GetSpinWidth() const override;
  void OnSpinScroll(UINT code, int position, int barId) override;
  void OnTopIndexChanged(UINT code, int top) override;
  void OnLayout(int remainder) override;
  BOOL PreTranslateMessage(plat::MSG* msg) override;
  void SpinItem(int row, int step);

  std::vector<std::unique_ptr<plat::CScrollBar>> spinBars;
};

}  // namespace nbui::controls
