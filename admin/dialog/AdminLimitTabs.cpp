#include "admin/dialog/AdminLimitTabs.h"

#include <cstdint>

#include "config/ConfigText.h"
#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigTrading.h"
#include "platform/gui/Dialog.h"
#include "runtime/TextHelpers.h"
#include "runtime/TimeZoneInfo.h"
#include "ui/controls/QVResources.h"
#include "ui/controls/SettingsDialogLook.h"

using nbconfig::ConfigValueSTLMap;
using nbconfig::QVConfig;
using nbconfig::QVConfigRights;
using nbconfig::QVConfigTrading;
namespace cfgtext = nbconfig::cfgtext;

using plat::BS_OWNERDRAW;
using plat::CDC;
using plat::CListBox;
using plat::CWnd;
using plat::DialogTemplate;
using plat::ES_AUTOHSCROLL;
using plat::LBS_NOTIFY;
using nbui::controls::CShadeButtonST;
using nbui::controls::QVResources;
namespace ctl = nbui::controls::ctl;

using nbrt::DateTimeParts;
using nbrt::MarketTimeZone;
using nbrt::ToUpperUtf8;

namespace nbadmin {

namespace {

using T2 = QVFormAdminTrading2;

struct NumberRow {
  UINT id;
  const char* caption;
};
constexpr NumberRow kNumbers[] = {{T2::kListOrderLimit, "List Order Limit"}, {T2::kDupOrderLimit, "Dup Order Limit"},
                                  {T2::kMaxPosValue, "Max Pos Value"},       {T2::kMaxPosSize, "Max Pos Size"},
                                  {T2::kL1AbsMax, "L1 Abs Max"},             {T2::kL2AbsMax, "L2 Abs Max"},
                                  {T2::kL1WanMax, "L1 Wan Max"},             {T2::kL2WanMax, "L2 Wan Max"}};

UINT RegisterTrading2Template() {
  static const bool registered = [] {
    DialogTemplate t = admintab::TabTemplate();
    const DWORD edit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
    const DWORD button = BS_OWNERDRAW | WS_TABSTOP;
    t.items.push_back({"STATIC", "Position Limits", -1, 0, 4, 4, 60, 9});
    t.items.push_back({"EDIT", "", T2::kSymbolEdit, edit, 66, 2, 60, 12});
    t.items.push_back({"EDIT", "", T2::kSizeEdit, edit, 130, 2, 50, 12});
    const char* captions[] = {"+/-", "Short", "Long"};
    for (short c = 0; c < 3; ++c) {
      const auto x = static_cast<short>(4 + c * 66);
      t.items.push_back({"STATIC", captions[c], -1, 0, x, 18, 60, 9});
      t.items.push_back({"BUTTON", "Set", static_cast<int>(T2::kColumns[c].set), button, x, 28, 30, 12});
      t.items.push_back({"BUTTON", "Clear", static_cast<int>(T2::kColumns[c].clear), button,
                         static_cast<short>(x + 32), 28, 30, 12});
      t.items.push_back({"LISTBOX", "", static_cast<int>(T2::kColumns[c].list),
                         WS_VSCROLL | WS_BORDER | WS_TABSTOP | LBS_NOTIFY, x, 42, 62, 54});
    }
    for (short i = 0; i < 8; ++i) {
      const auto y = static_cast<short>(2 + i * 11);
      t.items.push_back({"STATIC", kNumbers[i].caption, -1, 0, 212, static_cast<short>(y + 2), 64, 9});
      t.items.push_back({"EDIT", "", static_cast<int>(kNumbers[i].id), edit, 278, y, 56, 11});
    }
    plat::RegisterDialogTemplate(T2::kTemplate, t);
    return true;
  }();
  (void)registered;
  return T2::kTemplate;
}

ConfigValueSTLMap<std::string, int32_t>& LimitSetting(QVConfigTrading& t, int column) {
  return column == T2::kBoth ? t.PositionSizeLimit : column == T2::kShort ? t.ShortPositionSizeLimit : t.LongPositionSizeLimit;
}

}  // namespace

BEGIN_MESSAGE_MAP(QVFormAdminTrading2, QVAdminTabForm)
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

QVFormAdminTrading2::QVFormAdminTrading2(CWnd* host, bool editable)
    : QVAdminTabForm(RegisterTrading2Template(), QVResources::Get().GetFormLayout("QVFormAdminTrading2"), host,
                     editable),
      symbolEdit(admintab::kSymbolRefused),
      sizeEdit("0123456789"),
      listOrderLimit("0123456789"),
      dupOrderLimit("0123456789"),
      maxPosValue("0123456789."),
      maxPosSize("0123456789"),
      l1AbsMax("-0123456789"),
      l2AbsMax("-0123456789"),
      l1WanMax("-0123456789"),
      l2WanMax("-0123456789") {
  SetControlObject(kSymbolEdit, &symbolEdit);
  SetControlObject(kSizeEdit, &sizeEdit);
  CWnd* numberEdits[] = {&listOrderLimit, &dupOrderLimit, &maxPosValue, &maxPosSize,
                         &l1AbsMax,       &l2AbsMax,      &l1WanMax,    &l2WanMax};
  for (size_t i = 0; i < std::size(kNumbers); ++i) SetControlObject(static_cast<int>(kNumbers[i].id), numberEdits[i]);
  for (size_t c = 0; c < kColumns.size(); ++c) {
    SetControlObject(static_cast<int>(kColumns[c].set), &setButtons[c]);
    SetControlObject(static_cast<int>(kColumns[c].clear), &clearButtons[c]);
    SetControlObject(static_cast<int>(kColumns[c].list), &lists[c]);
  }
  if (QVConfig* config = Config()) {
    QVConfigTrading& t = config->Trading();
    QVConfigRights& r = config->Rights();
    // Neither edit has a spin control.
    unsignedEdits.Add(&listOrderLimit, &t.ListOrderLimit, nullptr, 0, UINT32_MAX, 1);
    unsignedEdits.Add(&dupOrderLimit, &t.DupOrderLimit, nullptr, 0, UINT32_MAX, 1);
    longEdits.Add(&l1AbsMax, &r.GrayBoxL1LimitAbs);
    longEdits.Add(&l2AbsMax, &r.GrayBoxL2LimitAbs);
    longEdits.Add(&l1WanMax, &r.GrayBoxL1Limit);
    longEdits.Add(&l2WanMax, &r.GrayBoxL2Limit);
    doubleEdits.Add(&maxPosValue, &t.MaximumPositionValue);
    doubleEdits.Add(&maxPosSize, &t.MaximumPositionSize);
  }
  AddApplier(&unsignedEdits);
  AddApplier(&longEdits);
  AddApplier(&doubleEdits);
}

BOOL QVFormAdminTrading2::OnInitDialog() {
  QVAdminTabForm::OnInitDialog();
  for (size_t c = 0; c < kColumns.size(); ++c)
    for (CShadeButtonST* b : {&setButtons[c], &clearButtons[c]}) {
      if (!b->GetSafeHwnd()) continue;
      if (!editable) b->EnableWindow(FALSE);
      ctl::ShadeSettingsButton(*b);
    }
  return TRUE;
}

HBRUSH QVFormAdminTrading2::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  return admintab::LabelColours(*this, dc, wnd, ctlColor);
}

BOOL QVFormAdminTrading2::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  for (size_t c = 0; c < kColumns.size(); ++c) {
    const auto column = static_cast<Column>(c);
    if (code == BN_CLICKED && id == kColumns[c].set) return OnSet(column), TRUE;
    if (code == BN_CLICKED && id == kColumns[c].clear) return OnClear(column), TRUE;
    if (code == LBN_SELCHANGE && id == kColumns[c].list) return OnSelected(column), TRUE;
  }
  return QVAdminTabForm::OnCommand(wParam, lParam);
}

void QVFormAdminTrading2::InitValues(QVConfig* config) {
  QVAdminTabForm::InitValues(config);
  if (QVConfig* current = Config())
    for (size_t c = 0; c < limits.size(); ++c) limits[c] = LimitSetting(current->Trading(), static_cast<int>(c)).value;
  RefillLists();
}

void QVFormAdminTrading2::PassValues(QVConfig*) {
  QVConfig* config = Config();
  if (!editable || config == nullptr) return;  // a read-only tab only shows the limits
  QVAdminTabForm::PassValues(config);
  for (size_t c = 0; c < limits.size(); ++c) LimitSetting(config->Trading(), static_cast<int>(c)).Assign(limits[c], true);
}

void QVFormAdminTrading2::RefillLists() {
  for (size_t c = 0; c < limits.size(); ++c) {
    if (!lists[c].GetSafeHwnd()) continue;
    lists[c].ResetContent();
    for (const auto& [symbol, count] : limits[c]) lists[c].AddString(symbol + ":" + std::to_string(count));
  }
}

// Symbols are stored upper-case, as the trading monitor looks them up.
void QVFormAdminTrading2::OnSet(Column column) {
  const std::string symbol = ToUpperUtf8(symbolEdit.GetWindowTextString());
  const auto count = static_cast<int32_t>(cfgtext::ParseSignedText(sizeEdit.GetWindowTextString()));
  if (editable && !symbol.empty() && count != 0) limits[column][symbol] = count;
  RefillLists();
}

// The typed symbol and its upper-case form, so an entry stored before in lower case can go.
void QVFormAdminTrading2::OnClear(Column column) {
  const std::string typed = symbolEdit.GetWindowTextString();
  if (editable && !typed.empty()) {
    limits[column].erase(typed);
    limits[column].erase(ToUpperUtf8(typed));
  }
  RefillLists();
}

void QVFormAdminTrading2::OnSelected(Column column) {
  CListBox& list = lists[column];
  const int at = list.GetCurSel();
  if (at < 0 || at >= list.GetCount()) return;
  std::string line;
  list.GetText(at, line);
  const size_t colon = line.find(':');
  symbolEdit.SetWindowText(line.substr(0, colon).c_str());
  sizeEdit.SetWindowText(colon == std::string::npos ? "" : line.substr(colon + 1).c_str());
}

// ---- RiskLog

namespace {

UINT RegisterRiskLogTemplate() {
  static const bool registered = [] {
    DialogTemplate t = admintab::TabTemplate();
    t.items.push_back({"LISTBOX", "", static_cast<int>(QVFormAdminRiskLog::kLines),
                       WS_VSCROLL | WS_HSCROLL | WS_BORDER | WS_TABSTOP, 4, 2, 358, 94});
    plat::RegisterDialogTemplate(QVFormAdminRiskLog::kTemplate, t);
    return true;
  }();
  (void)registered;
  return QVFormAdminRiskLog::kTemplate;
}

}  // namespace

QVFormAdminRiskLog::QVFormAdminRiskLog(CWnd* host, bool editable)
    : QVAdminTabForm(RegisterRiskLogTemplate(), QVResources::Get().GetFormLayout("QVFormAdminRiskLog"), host, editable) {
  SetControlObject(kLines, &lines);
}

std::string QVFormAdminRiskLog::Line(int64_t utcTicks, const std::string& text) {
  const DateTimeParts p = DateTimeParts::FromUtc(utcTicks, MarketTimeZone());
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%02u/%02u/%d-%02u:%02u:%02u:", static_cast<unsigned>(p.month),
                static_cast<unsigned>(p.day), static_cast<int>(p.year), static_cast<unsigned>(p.time.hours),
                static_cast<unsigned>(p.time.minutes), static_cast<unsigned>(p.time.seconds));
  return stamp + text;
}

BOOL QVFormAdminRiskLog::OnInitDialog() {
  QVAdminTabForm::OnInitDialog();
  if (QVConfig* config = Config())
    for (const auto& [when, text] : config->Trading().RiskLog.value) lines.AddString(Line(when.ticks, text));
  return TRUE;
}

}  // namespace nbadmin
