#pragma once
// The Trading2 tab (per-symbol position limits and the single-number order and position
// limits) and the RiskLog tab (the risk log's entries, oldest first).
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "admin/dialog/QVAdminTabForm.h"
#include "platform/gui/ListBox.h"
#include "ui/controls/QVEditValidate.h"
#include "ui/controls/ShadeButton.h"
#include "ui/settings/ConfigurationApplier.h"

namespace nbadmin {

class QVFormAdminTrading2 : public QVAdminTabForm {
 public:
  static constexpr UINT kTemplate = 1122;
  static constexpr UINT kSymbolEdit = 11073, kSizeEdit = 11074;
  static constexpr UINT kListOrderLimit = 11327, kDupOrderLimit = 11385, kMaxPosValue = 10003, kMaxPosSize = 10004,
                        kL1AbsMax = 11421, kL2AbsMax = 11422, kL1WanMax = 11423, kL2WanMax = 11424;
  // The three position-limit columns: "+/-", "Short", "Long".
  enum Column { kBoth, kShort, kLong };
  struct ColumnIds {
    UINT set, clear, list;
  };
  static constexpr std::array<ColumnIds, 3> kColumns{{{11075, 11076, 11077}, {10111, 10112, 10938}, {10113, 10114, 10939}}};

  QVFormAdminTrading2(plat::CWnd* host, bool editable);

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  HBRUSH OnCtlColor(plat::CDC* dc, plat::CWnd* wnd, UINT ctlColor);
  void InitValues(nbconfig::QVConfig* config) override;
  void PassValues(nbconfig::QVConfig* config) override;

  void OnSet(Column column);
  void OnClear(Column column);
  void OnSelected(Column column);
  void RefillLists();

  std::array<std::map<std::string, int32_t>, 3> limits;  // working copies, by column
  nbui::controls::QVEditValidateCharArrayNotAllowed symbolEdit;
  nbui::controls::QVEditValidateCharArrayAllowed sizeEdit, listOrderLimit, dupOrderLimit, maxPosValue, maxPosSize, l1AbsMax, l2AbsMax,
      l1WanMax, l2WanMax;
  std::array<nbui::controls::CShadeButtonST, 3> setButtons, clearButtons;
  std::array<plat::CListBox, 3> lists;
  nbui::settings::ConfigurationApplierEditValidateNumeric unsignedEdits;
  nbui::settings::ConfigurationApplierEditValidate<int32_t> longEdits;
  nbui::settings::ConfigurationApplierEditValidate<double> doubleEdits;

  DECLARE_MESSAGE_MAP()
};

class QVFormAdminRiskLog : public QVAdminTabForm {
 public:
  static constexpr UINT kTemplate = 1020;
  static constexpr UINT kLines = 10933;
  QVFormAdminRiskLog(plat::CWnd* host, bool editable);
  BOOL OnInitDialog() override;

  // "MM/DD/YYYY-HH:MM:SS:" in the market's time zone, then the text.
  static std::string Line(int64_t utcTicks, const std::string& text);

  plat::CListBox lines;
};

}  // namespace nbadmin
