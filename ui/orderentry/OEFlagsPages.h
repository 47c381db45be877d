#pragma once
// The ticket's policy pages: one row editor per policy record (what each ticket field takes
// when a command fills the ticket, at login, after an order, on a click of an equity quote,
// on a switch of quote), each row a mode combo and the ticket's own value control shown while
// the mode is "Set To ->"; and the pages built on them ("Command", "Login", "Sent", "Mouse",
// "Quotes", "Markets"). Edits stay in the editor until the page saves. User-interface thread
// only.
#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ui/controls/CheckListBox.h"
#include "ui/controls/ColoredComboBox.h"
#include "ui/controls/QVCheckBox.h"
#include "ui/controls/QVComboCtrl.h"
#include "ui/controls/ShadeButton.h"
#include "ui/orderentry/QVOrderEntryWnd2.h"
#include "ui/settings/QVWindowsTabForm.h"

namespace nbui::orderentry {

class QVFormWindowsOEFlagsBase;

// One row of an editor: its mode and the codes with their texts, in combo order.
struct OEFlagsRow {
  bool shown = true;
  nbconfig::ValueAtomic<long> mode{0};
  std::vector<long> codes;
  std::vector<std::string> texts;
  void Add(long code, std::string text) {
    codes.push_back(code);
    texts.push_back(std::move(text));
  }
};

class OEFlagsEdit : public nbui::settings::ConfigurationApplier {
 public:
  enum Row { kSideRow, kPriceRow, kAllowanceRow, kTypeRow, kMarketRow, kQuantityRow, kVisibleRow, kTifRow, kRows };
  static constexpr std::array<const char*, kRows> kLabels = {"Buy/Sell", "Price",    "Allowance", "Type",
                                                             "Market",   "Quantity", "Visible",   "TIF"};
  // The record's mode position of each row.
  static constexpr std::array<int, kRows> kRecordMode = {0, 1, 2, 5, 6, 3, 4, 7};
  static constexpr int kModeIds = 18724, kValueIds = 18774, kClearIds = 18824, kResetIds = 18829;

  OEFlagsEdit(QVFormWindowsOEFlagsBase* page, plat::POINT origin, std::string title, ValueOrderEntrySetFlags* setting,
              std::string noChange);

  // Draws the frame and the title.
  void BindControls(plat::CWnd& page) override;
  // The rows' modes and the edited values into a copy of the record, stored when it differs.
  void SaveControls(nbconfig::QVConfig* config) override;

  std::shared_ptr<nbui::controls::CShadeButtonST> clearButton, resetButton;
  QVFormWindowsOEFlagsBase* page;
  plat::POINT origin;
  std::string title;
  ValueOrderEntrySetFlags* setting;
  OrderEntryRouteState routeState;
  std::array<OEFlagsRow, kRows> rows;
  nborderentry::OrderEntryDefaults& Pending() { return routeState.machine.current; }
};

// Appends the entries of a row.
void AddRowChoices(OEFlagsEdit& editor, OEFlagsEdit::Row row, std::initializer_list<std::pair<long, const char*>> entries);

class QVFormWindowsOEFlagsBase : public nbui::settings::QVWindowsTabForm {
 public:
  QVFormWindowsOEFlagsBase(UINT templateId, std::shared_ptr<nbui::controls::FormLayout> layout, frame::ConfigEmbed* embed, plat::CWnd* parent);
  ~QVFormWindowsOEFlagsBase() override;

  void AddEditor(std::unique_ptr<OEFlagsEdit> editor);
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  void OnModeSelChange(int id);
  void OnClearEditor(int id);
  void OnResetEditor(int id);
  void OnValueChanged(int id);
  // The editor's working values into its eight value controls, the lists refilled first.
  void ShowValues(size_t editor);
  // The value control shown only while its row is at "Set To ->" (and shown at all).
  void ShowValueControl(size_t editor, int row);

  // Points to pixels at the screen's DPI.
  static int Px(double points);
  // The page colour and a setting of the embed as its type (null when missing).
  template <class V>
  V* Find(const char* key) const {
    return embed ? dynamic_cast<V*>(embed->FindValue(key)) : nullptr;
  }

  std::vector<std::unique_ptr<OEFlagsEdit>> editors;
  std::vector<std::shared_ptr<nbui::controls::CShadeButtonST>> resetButtons, clearButtons;
  std::array<std::vector<std::shared_ptr<nbui::controls::ColoredComboBox>>, OEFlagsEdit::kRows> modeCombos;
  std::array<std::vector<std::shared_ptr<nbui::controls::QVComboCtrl>>, OEFlagsEdit::kRows> valueControls;
  // A help text under the page's drawing list at a rectangle in points.
  void AddHelpText(const std::string& text, plat::RECT points);

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// "When I Send a Command..." ("ENC").
class QVFormWindowsOrderEntryCommand : public QVFormWindowsOEFlagsBase {
 public:
  static constexpr UINT kTemplate = 1097;
  QVFormWindowsOrderEntryCommand(frame::ConfigEmbed* embed, plat::CWnd* parent);
  OEFlagsEdit* editor = nullptr;  // owned by editors
};

// "When I Login..." ("ENL") and "Save At Logoff" ("ENSLO").
class QVFormWindowsOrderEntryLogin : public QVFormWindowsOEFlagsBase {
 public:
  static constexpr UINT kTemplate = 1099, kSaveAtLogoff = 10608;
  QVFormWindowsOrderEntryLogin(frame::ConfigEmbed* embed, plat::CWnd* parent);
  OEFlagsEdit* editor = nullptr;  // owned by editors
  nbui::controls::QVCheckBox saveAtLogoff;
};

// "After Sending Order..." ("ENAO").
class QVFormWindowsOrderEntryAfterOrder : public QVFormWindowsOEFlagsBase {
 public:
  static constexpr UINT kTemplate = 1255;
  QVFormWindowsOrderEntryAfterOrder(frame::ConfigEmbed* embed, plat::CWnd* parent);
  OEFlagsEdit* editor = nullptr;  // owned by editors
};

// The two double-click options and, with the equity commands right, "When I Click an
// Equity..." ("ENME").
class QVFormWindowsOrderEntryMouse : public QVFormWindowsOEFlagsBase {
 public:
  static constexpr UINT kTemplate = 1100, kReverse = 10607, kGo = 10605;
  static constexpr const char* kGoQuestion = "Are you Sure you want to Send Orders Whenever you double click on a quote?";
  QVFormWindowsOrderEntryMouse(frame::ConfigEmbed* embed, plat::CWnd* parent);
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // The box states after the click: at most one of the two stays on.
  void OnDoubleClickOption(int id);
  OEFlagsEdit* editor = nullptr;  // owned by editors
  nbui::controls::QVCheckBox reverse, go;
  // The confirmation (the program's message box unless replaced); true for OK.
  std::function<bool(const std::string&)> confirm;
};

// "When I Switch to an Equity Quote..." ("ENQE") and the tier-size switch ("TSS").
class QVFormWindowsOrderEntryQuotes : public QVFormWindowsOEFlagsBase {
 public:
  static constexpr UINT kTemplate = 1101, kTierSize = 1098;
  QVFormWindowsOrderEntryQuotes(frame::ConfigEmbed* embed, plat::CWnd* parent);
  OEFlagsEdit* editor = nullptr;  // owned by editors
  nbui::controls::QVCheckBox tierSize;
};

// "Only show:": every market the ticket can offer, ticked unless "MARKETSFILTEREDOUT" names
// it. Names the list does not hold now (quote data not yet current) stay in the setting.
class QVFormWindowsOrderEntryMarkets : public QVFormWindowsOEFlagsBase {
 public:
  static constexpr UINT kTemplate = 1124, kList = 11085;
  QVFormWindowsOrderEntryMarkets(frame::ConfigEmbed* embed, plat::CWnd* parent);
  BOOL OnInitDialog() override;
  void InitValues(nbconfig::QVConfig* config) override;
  void PassValues(nbconfig::QVConfig* config) override;
  // The names listed: the quote data's markets but "MSDW" and "AUTO", the additional ECNs and
  // the rights' venues, once each in byte order; of these only the configuration's offered
  // markets ("OEWMarkets") when it names any.
  std::set<std::string> MarketNames() const;
  std::vector<std::string> Listed() const;
  nbui::controls::CheckListBox list;
};

}  // namespace nbui::orderentry
