#pragma once
// The market maker highlight: storing or clearing one market maker's highlight colour for a
// symbol.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/ConfigValueAggregate.h"
#include "config/ConfigValueAtomic.h"
#include "platform/gui/ComboBox.h"
#include "platform/gui/Dialog.h"
#include "ui/controls/QVEditValidate.h"
#include "ui/controls/QVForm.h"
#include "ui/controls/QVSpinEdit.h"

namespace nbui::quote {

namespace MMHilite {

// Stores (selection >= 1: palette index selection - 1) or clears (selection 0) the highlight of
// identifier under symbol + "-" + identifier. Answers the Messages line to post; empty when the
// identifier is not 4 characters or there is no selection (nothing stored).
std::string Apply(nbconfig::ConfigValueMapStringTo<nbconfig::ConfigValueUInt>& hilites, const std::string& symbol,
                  const std::string& identifier, int selection);

// The identifier as the edit keeps it: letters only, upper case, at most 4.
std::string FilterIdentifier(const std::string& typed);

}  // namespace MMHilite

}  // namespace nbui::quote

namespace nbui::draw {
class DEText;
}  // namespace nbui::draw
namespace nbconfig { class QVConfig; }

namespace nbui::quote {

// The owner-drawn colour list of the highlight dialog: "Clear" on white, then a swatch of
// each palette colour. Items own their {colour, caption} records.
class HiliteColorCombo : public plat::CComboBox {
 public:
  struct Item {
    COLORREF colour = 0;
    std::string caption;
  };
  void AddItem(COLORREF colour, std::string caption);
  const Item* ItemAt(int index) const;
  void DrawItem(LPDRAWITEMSTRUCT dis) override;

 private:
  std::vector<std::unique_ptr<Item>> items_;
};

// The small borderless dialog that gives one market maker of the window's symbol a
// highlight colour, or clears it; placed above the quote window.
class MMHiliteAdd : public nbui::controls::QVSpaceForm {
 public:
  static constexpr UINT kTemplateId = 1112;
  static constexpr int kEditId = 10834;
  static constexpr int kComboId = 10709;

  // fill: the quote window's per-window colour (the level 1 rule of its ordinal's list).
  MMHiliteAdd(nbconfig::QVConfig* config, std::string symbol, COLORREF fill, plat::RECT windowRect, plat::CWnd* parent = nullptr);
  ~MMHiliteAdd() override;

  static std::shared_ptr<nbui::controls::FormLayout> BuildFormLayout(COLORREF fill);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnColorChange();
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // Where the confirmation line goes; unset: the Messages window.
  std::function<void(const std::string& line)> postLine;

  nbconfig::QVConfig* config;
  std::string symbol;
  plat::RECT windowRect;
  nbui::controls::QVEditValidateCharArrayAllowed marketMakerEdit;
  HiliteColorCombo colorCombo;
  std::shared_ptr<nbui::draw::DEText> symbolElement;
};

}  // namespace nbui::quote
