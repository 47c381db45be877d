#pragma once
// The modal " Copy Columns Selection" dialog: the user ticks which columns of a grid window
// its copy command puts on the clipboard and whether the column names go too. The caller
// passes the columns, the always-copied column and the stored choices, and after OK stores
// GetChoices joined with "{" ("Y{Symbol{Last"). The dialog keeps no setting.
// User-interface thread only.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/gui/Dialog.h"
#include "ui/controls/ShadeButton.h"
#include "ui/grid/ColumnID.h"

namespace nbui::controls { class QVCheckBox; }

namespace nbui::grid {

class QVCopyColumnsDlg : public plat::CDialog {
 public:
  static constexpr UINT kTemplate = 1260;
  static constexpr int kSelectAll = 3, kClearAll = 4, kCopyNames = 11318, kFirstColumnBox = 32768;

  struct Column {
    std::string caption;
    ColumnIDPtr id;
  };

  QVCopyColumnsDlg();
  ~QVCopyColumnsDlg() override;
  static void RegisterTemplate();

  void SetColumns(const std::vector<Column>& columns, int fixedIndex);
  // "Y" or "N" first, then "{" and a caption per chosen column; a caption holding "{" splits
  // there when read back.
  void LoadChoices(const std::string& text);
  void GetChoices(std::vector<std::string>& out) const;
  static std::string JoinChoices(const std::vector<std::string>& choices);

  BOOL OnInitDialog() override;
  void SelectAll();
  void ClearAll();

  std::vector<Column> columns;
  int fixedIndex = -1;
  std::set<std::string> chosen;
  bool copyNames = false;
  std::vector<std::unique_ptr<nbui::controls::QVCheckBox>> boxes;
  std::unique_ptr<nbui::controls::QVCheckBox> copyNamesBox;
  nbui::controls::CShadeButtonST okButton, cancelButton, selectAllButton, clearAllButton;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

struct ColumnSpec;
class RowData;

// The copy text of rows under stored choices ("Y{Symbol{Last"): with "Y" a line of the
// lower-cased names joined by tabs, then per row the texts of the columns whose caption or
// base name is chosen (case-insensitive), joined by tabs, each line ending in CR LF. Choices
// shorter than 3 characters read as "N{symbol".
std::string CopyColumnsText(const std::string& choices, const std::vector<ColumnSpec>& columns,
                            const std::vector<std::shared_ptr<RowData>>& rows);
// Puts the text on the clipboard as CF_TEXT for the window; false when the clipboard could
// not be opened.
bool PutTextOnClipboard(plat::CWnd* owner, const std::string& text);

}  // namespace nbui::grid
