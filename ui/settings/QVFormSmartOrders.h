#pragma once
// The settings dialog's "Smart Orders" tab: the three smart order definitions under three
// sub-tabs over one set of controls. The page edits private copies; the through and allowance
// spins and the time picker write into the shown copy at once, the other controls when the
// sub-tab is left. A value the trader did not touch stays as stored (a minimum size or a
// remainder the lists do not offer, markets no longer listed), and a save writes back only
// the definitions whose text changed. User-interface thread only.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/gui/CommonControls.h"
#include "platform/gui/DateTimeCtrl.h"
#include "ui/controls/CheckListBox.h"
#include "ui/controls/ColoredComboBox.h"
#include "ui/controls/QVCheckBox.h"
#include "ui/controls/QVSpinEdit.h"
#include "ui/controls/QVTabButton.h"
#include "ui/settings/QVTabFormWithTabs.h"

namespace nbcommands {
class CommandSmart;
}  // namespace nbcommands

namespace nbui::settings {

class QVOptionsDlg;

// The remainder routes offered for a stored one: nothing (""), the stored route when it is
// none of the quote data's market names, then the usual codes.
std::vector<std::string> SmartRemainders(const std::string& stored, const std::set<std::string, std::less<>>& marketNames);

// The minimum sizes offered, in order.
const std::vector<int>& SmartMinimumSizes();

class QVFormSmartOrders : public QVTabFormWithTabs {
 public:
  static constexpr UINT kTemplate = 1071;
  static constexpr int kNyseList = 10971, kAllowanceEdit = 10858, kTimePicker = 11066, kThroughSpin = 11048,
                       kAllowanceSpin = 11047, kEcnList = 10970, kThroughEdit = 10859, kMMsBox = 10479,
                       kYesBox = 10478, kNoBox = 10477, kSmart3Tab = 10482, kSmart2Tab = 10481, kSmart1Tab = 10480,
                       kSizeCombo = 10738, kRemainderCombo = 10739;
  static constexpr COLORREF kDayColour = 0x80FFFF, kIocColour = 0x8080FF;

  explicit QVFormSmartOrders(QVOptionsDlg* dialog);
  ~QVFormSmartOrders() override;
  // Puts the tab's maker into the settings dialog.
  static void Register();

  BOOL OnInitDialog() override;
  void BeforeTabChange() override;
  void AfterTabChange() override;
  void PassValues(nbconfig::QVConfig* config) override;
  HBRUSH OnCtlColor(plat::CDC* dc, plat::CWnd* wnd, UINT ctlColor);
  void OnVScroll(UINT code, UINT pos, plat::CScrollBar* bar);

  // The controls from a definition, and back.
  void Fill(const nbcommands::CommandSmart& d);
  void Store(nbcommands::CommandSmart& d);
  // The shown definition.
  nbcommands::CommandSmart* Shown() const;
  // The picker's time changed.
  void OnTimeChanged();
  // The time-in-force label for seconds.
  void ShowTifLabel(int seconds);

  nbui::controls::CheckListBox nyseList;
  nbui::controls::QVSpinEdit allowanceEdit;
  plat::CDateTimeCtrl timePicker;
  plat::CSpinButtonCtrl throughSpin, allowanceSpin;
  nbui::controls::CheckListBox ecnList;
  nbui::controls::QVSpinEdit throughEdit;
  nbui::controls::QVCheckBox mmsBox, yesBox, noBox;
  std::shared_ptr<nbui::controls::QVTabButton> smart3Button, smart2Button, smart1Button;
  nbui::controls::ColoredComboBox sizeCombo, remainderCombo;
  std::shared_ptr<nbcommands::CommandSmart> definitions[3];

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  // What the controls showed when filled: a control still showing it leaves its value.

  DECLARE_MESSAGE_MAP()
};

}  // namespace nbui::settings
