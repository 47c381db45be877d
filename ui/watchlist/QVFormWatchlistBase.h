#pragma once
// The shared watchlists page: the stored watchlists edited on one working copy that every
// open page of this kind shares (two pages see each other's unsaved edits), written back
// when a page saves. A list is chosen in a combo; New, Copy, Rename and Delete work on whole
// lists; lines are added at the selection (a symbol, or a divider with an optional caption),
// removed, moved with the spin and sorted between dividers. With the right "ApplyMaxLimits"
// a list takes at most "MaxLimitWathlistRows" symbols. User-interface thread only.
#include <map>
#include <memory>
#include <set>
#include <string>

#include "config/ValueAtomic.h"
#include "config/Watchlist.h"
#include "platform/gui/CommonControls.h"
#include "platform/gui/ListBox.h"
#include "ui/controls/ColoredComboBox.h"
#include "ui/controls/QVEditValidate.h"
#include "ui/controls/ShadeButton.h"
#include "ui/controls/StockInput.h"
#include "ui/settings/QVWindowsTabForm.h"

namespace plat { struct DialogTemplate; }

namespace nbui::watchlist {

class QVFormWatchlistBase;

// The lists being edited. Lists the page put in only to have something to show (the first
// "Watchlist" of an empty map, a window's list not stored yet) are marked until the user
// changes them, so an untouched save stores none of them.
struct WatchlistWorkingCopy {
  std::map<std::string, nbconfig::Watchlist> lists;
  std::set<std::string> placeholders;

  // The copy alive now, or a new one from the stored lists with their symbol lines counted.
  static std::shared_ptr<WatchlistWorkingCopy> Take(nbconfig::QVConfig* config);
  // The named list, made empty (and marked) when missing.
  nbconfig::Watchlist& Get(const std::string& name);
  // The lists to store: the marked lists still empty are left out.
  std::map<std::string, nbconfig::Watchlist> ToStore() const;
};

// The page's controls and state.
class WatchlistEditor {
 public:
  static constexpr const char* kDefaultName = "Watchlist";
  static constexpr const char* kLimitMessage = "This Watchlist already contains\r\nthe maximum number of symbols.";

  explicit WatchlistEditor(QVFormWatchlistBase& owner);

  QVFormWatchlistBase& owner;
  std::shared_ptr<WatchlistWorkingCopy> working;
  nbui::controls::ColoredComboBox chooser;
  nbconfig::ValueString selectedName{kDefaultName};
  nbui::controls::QVEditValidateCharArrayNotAllowed nameEdit{""};
  nbconfig::ValueString nameText{""};
  nbui::controls::CShadeButtonST deleteButton, newButton, copyButton, renameButton, sortButton;
  nbui::settings::ConfigurationApplierEditValidate<std::string> textBinder;
  nbui::settings::ConfigurationApplierComboBox<long> typeBinder;
  nbui::controls::StockInput symbolEdit;
  nbconfig::ValueString symbolText{""};
  nbui::controls::ColoredComboBox typeCombo;
  nbconfig::ValueAtomic<long> itemType{1};
  nbui::controls::CShadeButtonST addButton, removeButton;
  plat::CListBox itemsList;
  plat::CSpinButtonCtrl spin;
};

class QVFormWatchlistBase : public nbui::settings::QVWindowsTabForm {
 public:
  static constexpr UINT kTemplate = 1109;
  static constexpr int kChooser = 10760, kNameEdit = 10899, kDelete = 10567, kNew = 10569, kCopy = 10566,
                       kRename = 10570, kSymbolEdit = 10900, kTypeCombo = 10759, kAdd = 10565, kRemove = 10568,
                       kItems = 10990, kSpin = 11056, kSort = 10571;
  // Hyphens after a divider's caption in the list.
  static constexpr int kDividerDashes = 57;

  // embed: the window's settings (null for none); layout: the derived page's form layout.
  QVFormWatchlistBase(nbui::frame::ConfigEmbed* embed, std::shared_ptr<nbui::controls::FormLayout> layout, plat::CWnd* parent);
  ~QVFormWatchlistBase() override;
  static const plat::DialogTemplate& Template();

  BOOL OnInitDialog() override;
  void InitValues(nbconfig::QVConfig* config) override;
  void RefreshPage(nbconfig::QVConfig* config) override;
  void PassValues(nbconfig::QVConfig* config) override;
  // Enter or Insert without Shift, Alt and Ctrl in the symbol edit adds the line.
  BOOL PreTranslateMessage(plat::MSG* msg) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnVScroll(UINT code, UINT pos, plat::CScrollBar* bar);

  // The steps behind the controls, each as the user's action runs it.
  void FillChooser();
  void OnSelectWatchlist();
  void FillItemsList();
  void OnNameChange();
  void OnNew();
  void OnCopy();
  void OnRename();
  void OnDelete();
  void OnAddItem();
  void OnRemoveItem();
  void OnItemSelection();
  void OnSort();
  void OnSymbolOrTypeChange();

  // The list line of an item.
  static std::string LineText(const nbconfig::WatchlistItem& item);
  // The runs of symbol lines between dividers sorted by their bytes, equal ones kept in order.
  static void SortSections(std::vector<nbconfig::WatchlistItem>& items);
  // A free name for New from the typed text: trailing digits and spaces cut, then " 1",
  // " 2" ... when the rest is taken.
  static std::string NewName(const std::string& typed, const std::map<std::string, nbconfig::Watchlist>& lists);
  // The symbol limit in force (0: none).
  uint32_t SymbolLimit() const;

  nbconfig::Watchlist& Selected();

  std::unique_ptr<WatchlistEditor> editor;

  DECLARE_MESSAGE_MAP()

 private:
  // Copy, and with removeOld Rename, onto the name typed.
  void CopyTo(bool removeOld);
};

}  // namespace nbui::watchlist
