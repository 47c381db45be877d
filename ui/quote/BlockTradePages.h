#pragma once
// The block trades window's three settings pages: "Filters" (which prints are shown),
// "Colors" (highlighting by size, symbol and market) and "Design" (the fixed, non-scrolling
// area). Each edits the window's own settings values; the window applies them at its next
// settings apply. User-interface thread only.
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/gui/Button.h"
#include "platform/gui/ListBox.h"
#include "ui/controls/CheckListBox.h"
#include "ui/controls/ColoredComboBox.h"
#include "ui/controls/QVCheckBox.h"
#include "ui/controls/QVEditValidate.h"
#include "ui/controls/ShadeButton.h"
#include "ui/controls/StockInput.h"
#include "ui/frame/base/WindowSettingsPages.h"
#include "ui/quote/BlockTradeFilterChoices.h"
#include "ui/settings/QVWindowsTabForm.h"

namespace plat { struct DialogTemplate; }

namespace nbui::quote {

class QVBlockTradeWnd;

// What the three pages share: the window, the page colours, the owner-drawn list lines, the
// drawn group frames and the colour dialog.
class BlockTradePageBase : public nbui::settings::QVWindowsTabForm {
 public:
  static constexpr COLORREF kPageColour = 0x73866B;
  static constexpr COLORREF kSelectedLine = 0x232D23;  // red 0x23, green 0x2D, blue 0x23
  static constexpr COLORREF kNoColour = 0xFF000000;

  BlockTradePageBase(QVBlockTradeWnd& window, UINT templateId, const char* layoutName, plat::CWnd* parent);

  // White text on a transparent background: static controls on the page colour, list boxes
  // on black; other kinds as the base page has them.
  HBRUSH OnCtlColor(plat::CDC* dc, plat::CWnd* wnd, UINT ctlColor);

  // The colour dialog: colour in and out, 0xFF000000 when nothing was chosen; the picker
  // unless a test sets its own.
  std::function<void(COLORREF& colour, const std::string& title)> runColorDialog;

  QVBlockTradeWnd& window;

  // A group box of the template, in dialog units, drawn as the pages' frame.
  struct GroupBox {
    plat::RECT units;  // x, y, width, height
    const char* caption;
  };

 protected:
  void AddGroupFrame(const GroupBox& box, int shiftPixels = 0);
  // A line of a list box: filled, optionally a bar at the left, the text in "Arial" 10 points.
  static void DrawListLine(const plat::DRAWITEMSTRUCT& dis, const std::string& text, COLORREF fill, COLORREF textColour,
                           const COLORREF* bar);
  static void FillItem(const plat::DRAWITEMSTRUCT& dis, COLORREF colour);
  // The list's line height for its font.
  static void SizeListLines(plat::CListBox& list);
  // A symbol edit made in code at a rectangle of 1/96 inch.
  void MakeSymbolEdit(nbui::controls::StockInput& edit, int id, plat::RECT rect96);
  void ShadeButtons(std::initializer_list<nbui::controls::CShadeButtonST*> buttons);
  COLORREF PickColour(COLORREF start, const std::string& title);
};

class QVFormWindowsBlockTrades : public BlockTradePageBase {
 public:
  static constexpr UINT kTemplate = 1257;
  static constexpr int kMinShares = 11291, kMaxShares = 11292, kContractsGroup = 31728, kContractsMin = 31729,
                       kContractsMax = 31730, kMinContracts = 31723, kMaxContracts = 31722, kPriceGroup = 31731,
                       kPriceMinLabel = 31732, kPriceMaxLabel = 31733, kMinPrice = 11293, kMaxPrice = 11294,
                       kExcludedList = 31727, kExcludedEdit = 31726, kAdd = 31724, kDelete = 31725,
                       kMarketsList = 30078;
  // The primary markets offered, in this order, each when the user holds its entitlement.
  static const std::vector<std::string>& OfferedMarkets();

  QVFormWindowsBlockTrades(QVBlockTradeWnd& window, plat::CWnd* parent);
  ~QVFormWindowsBlockTrades() override;
  static const plat::DialogTemplate& Template();

  BOOL OnInitDialog() override;
  void InitValues(nbconfig::QVConfig* config) override;
  void PassValues(nbconfig::QVConfig* config) override;
  // Enter in the trade center edit adds it.
  BOOL PreTranslateMessage(plat::MSG* msg) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnDrawItem(int id, LPDRAWITEMSTRUCT dis);

  void OnExcludedTextChange();
  void OnAdd();
  void OnDelete();
  void OnExcludedSelChange();

  bool optionsPermitted = false;
  std::set<std::string> excludedSet;
  std::string excludedText;
  int excludedIndex = -1;

  nbui::controls::ColoredComboBox minSharesCombo{0, 0xFFFFFF}, maxSharesCombo{0, 0xFFFFFF}, minContractsCombo{0, 0xFFFFFF},
      maxContractsCombo{0, 0xFFFFFF}, minPriceCombo{0, 0xFFFFFF}, maxPriceCombo{0, 0xFFFFFF};
  plat::CListBox excludedList;
  plat::CEdit excludedEdit;
  nbui::controls::CShadeButtonST addButton, deleteButton;
  nbui::controls::CheckListBox marketsList{kPageColour};

 protected:
  DECLARE_MESSAGE_MAP()
};

class QVFormWindowsBlockTradesColors : public BlockTradePageBase {
 public:
  static constexpr UINT kTemplate = 1258;
  static constexpr int kThreshold = 11298, kShareText = 11131, kShareBack = 11132, kShareTextSwatch = 11308,
                       kShareBackSwatch = 11309;

  // One of the two keyed sides: symbols or trade centers.
  struct Side {
    Side(int edit, int list, int add, int del, int text, int back, int textSwatch, int backSwatch,
         nbui::draw::GraphicsUnits::color_spec start)
        : editId(edit), listId(list), addId(add), deleteId(del), textId(text), backId(back),
          textSwatchId(textSwatch), backSwatchId(backSwatch), newSpec(start), spec(start) {}
    int editId, listId, addId, deleteId, textId, backId, textSwatchId, backSwatchId;
    nbui::draw::GraphicsUnits::color_spec newSpec;
    BlockTradeColorMap map;
    std::string key;
    nbui::draw::GraphicsUnits::color_spec spec;
    bool isNew = true, specDirty = false, enterAdds = false;
    int index = -1;
    plat::CListBox list;
    nbui::controls::CShadeButtonST addButton, deleteButton, textButton, backButton;
    plat::CButton textSwatch, backSwatch;
    plat::CEdit* edit = nullptr;
  };

  QVFormWindowsBlockTradesColors(QVBlockTradeWnd& window, plat::CWnd* parent);
  ~QVFormWindowsBlockTradesColors() override;
  static const plat::DialogTemplate& Template();

  BOOL OnInitDialog() override;
  void InitValues(nbconfig::QVConfig* config) override;
  void PassValues(nbconfig::QVConfig* config) override;
  // Enter adds the symbol, else the trade center, while its input asks for it.
  BOOL PreTranslateMessage(plat::MSG* msg) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnDrawItem(int id, LPDRAWITEMSTRUCT dis);

  void OnInputChange(Side& side);
  void OnSelChange(Side& side);
  void OnAddOrChange(Side& side);
  void OnDelete(Side& side);
  // background: the "BG" button.
  void OnPickColour(Side& side, bool background);
  void OnPickShareColour(bool background);

  Side symbols{11296, 11241, 11133, 11134, 11137, 11138, 11304, 11305, nbui::draw::GraphicsUnits::color_spec{0x00FFFF, 0}};
  Side markets{11297, 11240, 11135, 11136, 11139, 11140, 11306, 11307, nbui::draw::GraphicsUnits::color_spec{0xFF8080, 0}};
  COLORREF shareFg = 0, shareBg = 0;

  nbui::controls::ColoredComboBox thresholdCombo{0, 0xFFFFFF};
  nbui::controls::CShadeButtonST shareTextButton, shareBackButton;
  plat::CButton shareTextSwatch, shareBackSwatch;
  nbui::controls::StockInput symbolEdit;
  plat::CEdit marketEdit;

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  Side* SideOf(int id);
};

class QVFormWindowsBlockTradesDesign : public BlockTradePageBase {
 public:
  static constexpr UINT kTemplate = 1259;
  static constexpr int kCount = 11301, kOnSymbol = 11300, kAnd = 11304, kOr = 11305, kOnSize = 11299,
                       kThreshold = 11302, kSymbolList = 11239, kSymbolEdit = 11303, kAdd = 11137, kDelete = 11138;

  QVFormWindowsBlockTradesDesign(QVBlockTradeWnd& window, plat::CWnd* parent);
  ~QVFormWindowsBlockTradesDesign() override;
  static const plat::DialogTemplate& Template();

  BOOL OnInitDialog() override;
  void InitValues(nbconfig::QVConfig* config) override;
  void PassValues(nbconfig::QVConfig* config) override;
  // Asks before closing over a fixed area that cannot work; false keeps the page.
  bool OKToCloseOut() override;
  BOOL PreTranslateMessage(plat::MSG* msg) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnDrawItem(int id, LPDRAWITEMSTRUCT dis);

  void OnInputChange();
  void OnAdd();
  void OnDelete();
  void OnSelChange();
  void OnThresholdChange();
  void OnAndOr();
  // The page's values from its controls.
  BlockTradeDesignChoices Choices();
  // The question box; true for "Yes".
  static bool AskToClose(const std::string& complaint, plat::CWnd* parent);

  BlockTradeDesignChoices choices;  // the symbols, the size and the "and" mode as edited
  std::string fixedSymbolText;
  bool fixedSymbolIsNew = false, enterAddsFixedSymbol = false;
  int fixedSymbolIndex = -1;

  nbui::controls::QVEditValidateCharArrayAllowed countEdit{"0123456789"};
  nbui::controls::QVCheckBox onSymbolBox, andBox, orBox, onSizeBox;
  nbui::controls::ColoredComboBox thresholdCombo{0, 0xFFFFFF};
  plat::CListBox symbolList;
  nbui::controls::StockInput symbolEdit;
  nbui::controls::CShadeButtonST addButton, deleteButton;

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  void ShowBoxes();
};

// The page inside the window's settings dialog: hosts one of the forms and saves it with the
// dialog.
class BlockTradeSettingsPage : public nbui::frame::FormHostPage<BlockTradePageBase> {
 public:
  static constexpr UINT kTemplate = 11399;
  using FormMaker = std::function<std::unique_ptr<BlockTradePageBase>(QVBlockTradeWnd& window, plat::CWnd* parent)>;
  BlockTradeSettingsPage(QVBlockTradeWnd& window, FormMaker maker);
  bool OKToCloseOut() override { return !form || form->OKToCloseOut(); }
};

// The three pages in the dialog's order: "Filters", "Colors", "Design".
nbui::frame::SettingsPageList MakeBlockTradeSettingsPages(QVBlockTradeWnd& window);

}  // namespace nbui::quote
