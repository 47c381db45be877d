#include "admin/dialog/AdminRiskTab.h"

#include <map>

#include "Business/accounts/RiskActions.h"
#include "Business/accounts/RiskMonitor.h"
#include "config/ConfigText.h"
#include "config/QVConfig.h"
#include "config/QVConfigTrading.h"
#include "platform/gui/Dialog.h"
#include "ui/controls/QVResources.h"
#include "ui/controls/SettingsDialogLook.h"

using nbaccounts::RiskActionParser;
using nbaccounts::RiskMonitor;
using nbaccounts::RiskRuleParser;
using nbaccounts::RiskRuleParts;

using nbconfig::QVConfig;
namespace cfgtext = nbconfig::cfgtext;
using plat::BS_OWNERDRAW;
using plat::CBS_DROPDOWNLIST;
using plat::CDC;
using plat::CWnd;
using plat::DialogTemplate;
using plat::ES_AUTOHSCROLL;
using plat::LBS_NOTIFY;
using nbui::controls::CShadeButtonST;
using nbui::controls::QVResources;
namespace ctl = nbui::controls::ctl;

namespace nbadmin {

namespace {

using R = QVFormAdminRisk;

constexpr const char* kNameCharacters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890,";
constexpr const char* kValueCharacters = "-0123456789.";

UINT RegisterRiskTemplate() {
  static const bool registered = [] {
    DialogTemplate t = admintab::TabTemplate();
    const DWORD edit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
    const DWORD combo = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
    const DWORD button = BS_OWNERDRAW | WS_TABSTOP;
    t.items.push_back({"EDIT", "", R::kName, edit, 4, 2, 60, 12});
    t.items.push_back({"BUTTON", "Comparison", R::kComparisonKind, button, 70, 3, 56, 10});
    t.items.push_back({"BUTTON", "Unknown", R::kFreeTextKind, button, 130, 3, 50, 10});
    t.items.push_back({"COMBOBOX", "", R::kSource, combo, 4, 15, 70, 12});
    t.items.push_back({"EDIT", "", R::kParameter, edit, 78, 15, 40, 12});
    t.items.push_back({"COMBOBOX", "", R::kComparison, combo, 122, 15, 30, 12});
    t.items.push_back({"EDIT", "", R::kFirstValue, edit, 156, 15, 40, 12});
    t.items.push_back({"EDIT", "", R::kSecondValue, edit, 200, 15, 40, 12});
    t.items.push_back({"COMBOBOX", "", R::kAction, combo, 244, 15, 118, 12});
    t.items.push_back({"EDIT", "", R::kFreeText, edit, 4, 28, 236, 12});
    t.items.push_back({"BUTTON", "Add", R::kAddRule, button, 244, 28, 36, 12});
    t.items.push_back({"BUTTON", "Update", R::kUpdate, button, 284, 28, 36, 12});
    t.items.push_back({"BUTTON", "Delete", R::kDelete, button, 324, 28, 38, 12});
    t.items.push_back({"COMBOBOX", "", R::kNewActionType, combo, 4, 42, 50, 12});
    t.items.push_back({"EDIT", "", R::kNewActionText, edit, 58, 42, 260, 12});
    t.items.push_back({"BUTTON", "Add", R::kAddAction, button, 322, 42, 40, 12});
    t.items.push_back({"LISTBOX", "", R::kRules, WS_VSCROLL | WS_HSCROLL | WS_BORDER | WS_TABSTOP | LBS_NOTIFY, 4, 56,
                       358, 40});
    plat::RegisterDialogTemplate(R::kTemplate, t);
    return true;
  }();
  (void)registered;
  return R::kTemplate;
}

std::string Joined(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : ",") + p;
  return out;
}

}  // namespace

const std::vector<std::string>& QVFormAdminRisk::ComparisonItems() {
  static const std::vector<std::string> items{"<=", "<", "=", "!=", ">", ">=", "<>", "><"};
  return items;
}

const std::vector<uint32_t>& QVFormAdminRisk::ComparisonCodes() {
  static const std::vector<uint32_t> codes{1, 0, 2, 5, 4, 3, 7, 6};
  return codes;
}

std::string QVFormAdminRisk::ComparisonRuleText(const std::string& name, const std::string& source,
                                                const std::string& parameter, uint32_t comparison, double first,
                                                double second, const std::string& action) {
  static const char* const kTexts[] = {"<", "<=", "=", ">=", ">", "!=", "><", "<>"};
  std::string text = "CMP";
  if (!name.empty()) text += "." + name;
  text += "-" + source;
  if (!parameter.empty()) text += "." + parameter;
  text += comparison < 8 ? kTexts[comparison] : "=";
  text += cfgtext::FormatFixed(first, 2, 2);
  if (comparison == 6 || comparison == 7) text += "," + cfgtext::FormatFixed(second, 2, 2);
  return text + ":" + action;
}

BEGIN_MESSAGE_MAP(QVFormAdminRisk, QVAdminTabForm)
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

QVFormAdminRisk::QVFormAdminRisk(CWnd* host, bool editable)
    : QVAdminTabForm(RegisterRiskTemplate(), QVResources::Get().GetFormLayout("QVFormAdminRisk"), host, editable),
      nameEdit(kNameCharacters),
      parameterEdit(kNameCharacters),
      firstEdit(kValueCharacters),
      secondEdit(kValueCharacters),
      freeTextEdit(""),
      newActionTextEdit(":"),
      sourceCombo(ctl::kSettingsDialogBack, admintab::kText),
      comparisonCombo(ctl::kSettingsDialogBack, admintab::kText),
      actionCombo(ctl::kSettingsDialogBack, admintab::kText),
      newActionTypeCombo(ctl::kSettingsDialogBack, admintab::kText) {
  SetControlObject(kName, &nameEdit);
  SetControlObject(kParameter, &parameterEdit);
  SetControlObject(kFirstValue, &firstEdit);
  SetControlObject(kSecondValue, &secondEdit);
  SetControlObject(kFreeText, &freeTextEdit);
  SetControlObject(kNewActionText, &newActionTextEdit);
  comparisonBox = admintab::MakeBox(*this, kComparisonKind);
  freeTextBox = admintab::MakeBox(*this, kFreeTextKind);
  comparisonBox->radio = freeTextBox->radio = true;
  SetControlObject(kSource, &sourceCombo);
  SetControlObject(kComparison, &comparisonCombo);
  SetControlObject(kAction, &actionCombo);
  SetControlObject(kNewActionType, &newActionTypeCombo);
  SetControlObject(kRules, &rules);
  SetControlObject(kAddRule, &addRuleButton);
  SetControlObject(kUpdate, &updateButton);
  SetControlObject(kDelete, &deleteButton);
  SetControlObject(kAddAction, &addActionButton);

  codeCombos.Add(&comparisonCombo, &comparison, ComparisonCodes(), ComparisonItems(), true);
  FillRegistries();
  textCombos.Add(&newActionTypeCombo, &newActionType, {"Popup", "Posman"}, {"Popup", "Posman"}, true);
  doubleEdits.Add(&firstEdit, &first, true);
  doubleEdits.Add(&secondEdit, &second, true);
  textEdits.Add(&nameEdit, &name, true);
  textEdits.Add(&parameterEdit, &parameter, true);
  textEdits.Add(&newActionTextEdit, &newActionText, true);
  textEdits.Add(&freeTextEdit, &freeText, true);
  radios.Add({comparisonBox.get(), freeTextBox.get()}, &kind, {0, 1}, true);
  AddApplier(&codeCombos);
  AddApplier(&textCombos);
  AddApplier(&doubleEdits);
  AddApplier(&textEdits);
  AddApplier(&radios);
}

RiskMonitor* QVFormAdminRisk::Monitor() const {
  QVConfig* config = Config();
  return config != nullptr ? dynamic_cast<RiskMonitor*>(config->Trading().RiskMonitor()) : nullptr;
}

void QVFormAdminRisk::FillRegistries() {
  std::vector<std::string> sources, actions;
  if (RiskMonitor* monitor = Monitor()) {
    for (const auto& s : monitor->Sources()) sources.push_back(s->GetName());
    for (const auto& a : monitor->GetActions()) actions.push_back(a->GetText());
  }
  textCombos.Add(&sourceCombo, &source, sources, sources, true);
  textCombos.Add(&actionCombo, &action, actions, actions, true);
}

BOOL QVFormAdminRisk::OnInitDialog() {
  QVAdminTabForm::OnInitDialog();
  for (CShadeButtonST* b : {&addRuleButton, &updateButton, &deleteButton, &addActionButton}) {
    if (!b->GetSafeHwnd()) continue;
    if (!editable) b->EnableWindow(FALSE);
    ctl::ShadeSettingsButton(*b);
  }
  return TRUE;
}

HBRUSH QVFormAdminRisk::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  return admintab::LabelColours(*this, dc, wnd, ctlColor);
}

BOOL QVFormAdminRisk::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  switch (id) {
    case kRules:
      if (code == LBN_SELCHANGE) OnRuleSelected();
      return TRUE;
    case kAddRule: OnAddRule(); return TRUE;
    case kUpdate: OnUpdate(); return TRUE;
    case kDelete: OnDelete(); return TRUE;
    case kAddAction: OnAddAction(); return TRUE;
    case kComparisonKind:
    case kFreeTextKind: {
      const BOOL handled = QVAdminTabForm::OnCommand(wParam, lParam);
      radios.OnClicked(static_cast<int>(id));
      return handled;
    }
    case kComparison:
      if (code == CBN_SELCHANGE) codeCombos.OnSelChange(static_cast<int>(id));
      break;
    case kSource:
    case kAction:
    case kNewActionType:
      if (code == CBN_SELCHANGE) textCombos.OnSelChange(static_cast<int>(id));
      break;
    case kFirstValue:
    case kSecondValue:
    case kName:
    case kParameter:
    case kFreeText:
    case kNewActionText:
      if (code == EN_CHANGE) {
        doubleEdits.OnEditChange(static_cast<int>(id));
        textEdits.OnEditChange(static_cast<int>(id));
      }
      break;
    default: break;
  }
  return QVAdminTabForm::OnCommand(wParam, lParam);
}

void QVFormAdminRisk::InitValues(QVConfig* config) {
  QVAdminTabForm::InitValues(config);
  if (QVConfig* current = Config(); current != nullptr && rules.GetSafeHwnd())
    for (const auto& [index, text] : current->Trading().Risk.value) rules.AddString(text);
}

void QVFormAdminRisk::PassValues(QVConfig* config) {
  QVAdminTabForm::PassValues(config);
  QVConfig* current = Config();
  if (!editable || current == nullptr || !rules.GetSafeHwnd()) return;
  std::map<int32_t, std::string> lines;
  for (int i = 0; i < rules.GetCount(); ++i) rules.GetText(i, lines[i]);
  current->Trading().Risk.Assign(std::move(lines), true);
}

std::string QVFormAdminRisk::RuleText() const {
  if (kind.value == 1) return freeText.value;
  return ComparisonRuleText(name.value, source.value, parameter.value, comparison.value, first.value, second.value,
                            action.value);
}

void QVFormAdminRisk::OnAddRule() { rules.AddString(RuleText()); }

void QVFormAdminRisk::OnUpdate() {
  const int at = rules.GetCurSel();
  if (at < 0) return;
  rules.DeleteString(at);
  rules.InsertString(at, RuleText().c_str());
}

void QVFormAdminRisk::OnDelete() {
  const int at = rules.GetCurSel();
  if (at < 0) return;
  rules.DeleteString(at);
  if (at < rules.GetCount()) rules.SetCurSel(at);
}

void QVFormAdminRisk::OnRuleSelected() {
  const int at = rules.GetCurSel();
  if (at < 0) return;
  std::string line;
  if (rules.GetTextLen(at) < 1024) rules.GetText(at, line);
  std::string word = line.substr(0, line.find('-'));
  word = word.substr(0, word.find('.'));
  if (word == "CMP") {
    const RiskRuleParts parts = RiskRuleParser::Parse(line);
    kind.Set(0, true);
    name.Set(Joined(parts.checkerOptions), true);
    parameter.Set(Joined(parts.sourceOptions), true);
    source.Set(parts.sourceName, true);
    comparison.Set(static_cast<uint32_t>(parts.op), true);
    first.Set(parts.value, true);
    second.Set(parts.secondValue, true);
    action.Set(parts.actionText, true);
  } else {
    kind.Set(1, true);
    freeText.Set(line, true);
  }
  ReloadControls();
}

void QVFormAdminRisk::OnAddAction() {
  RiskMonitor* monitor = Monitor();
  if (monitor == nullptr) return;
  RiskActionParser::Parse(newActionType.value + ":" + newActionText.value, monitor->GetActions());
  FillRegistries();
}

}  // namespace nbadmin
