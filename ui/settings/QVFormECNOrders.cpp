#include "ui/settings/QVFormECNOrders.h"

#include <cmath>
#include <cstdio>
#include <set>
#include <utility>

#include "Business/ApplicationQuoteData.h"
#include "Business/marketdata/GlobalQuoteData.h"
#include "commands/CommandsSection.h"
#include "commands/QVConfigCommands.h"
#include "config/QVConfigCommandSettings.h"
#include "config/QVConfigQuotes.h"
#include "config/QVConfigSections.h"
#include "config/QVConfigSettings.h"
#include "platform/gui/DC.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/KeyState.h"
#include "platform/gui/Win32UI.h"
#include "runtime/DpiPoints.h"
#include "ui/controls/FormLayout.h"
#include "ui/controls/QVResources.h"
#include "ui/frame/base/SettingsPageTemplate.h"
#include "ui/settings/QVOptionsDlg.h"

using nbui::frame::SettingsPageTemplate;

using nbconfig::ConfigValueBool;
using nbconfig::ConfigValueDouble;
using nbconfig::QVConfig;
using nbconfig::QVConfigCommandSettings;
using nbconfig::QuotesOf;
using nbconfig::SettingsOf;
using plat::BS_OWNERDRAW;
using plat::CBrush;
using plat::CDC;
using plat::CFont;
using plat::CScrollBar;
using plat::CSpinButtonCtrl;
using plat::CStatic;
using plat::CWnd;
using plat::DialogTemplate;
using plat::GetKeyState;
using plat::LBS_NOTIFY;
using plat::LBS_OWNERDRAWFIXED;
using plat::MSG;
using plat::UDS_ARROWKEYS;
using plat::UDS_WRAP;
using nbui::draw::DEText;
using nbui::controls::CheckTextDoubleItemValue2;
using nbui::controls::FormLayout;
using nbui::controls::QVCheckBox;
using nbui::controls::QVResources;
using nbcommands::CommandsSectionOf;
using nbcommands::QVConfigCommands;

namespace nbui::settings {

namespace DpiPoints = nbrt::DpiPoints;

using nbmarketdata::GlobalQuoteData;

namespace {

struct DigitsRow {
  int maximum, threshold, multiplier;
};

// Spin range and acceleration by the digits a row stands for; null outside 3 to 6.
const DigitsRow* RowFor(int digits) {
  static const DigitsRow rows[] = {{99, 10, 10}, {999, 100, 100}, {9999, 1000, 1000}, {99999, 10000, 10000}};
  return digits >= 3 && digits <= 6 ? &rows[digits - 3] : nullptr;
}

int DigitsOf(QVConfig* config, const std::string& market) {
  if (config == nullptr || QuotesOf(config) == nullptr) return 3;
  const auto& digits = QuotesOf(config)->ECNDigits.value;
  const auto it = digits.find(market);
  return it == digits.end() ? 3 : static_cast<int>(it->second);
}

int PositionOf(double value) { return static_cast<int>(std::trunc(value * 100 + 0.5)); }

const DialogTemplate& RegisterEcnTemplate() {
  static const DialogTemplate tmpl = [] {
    DialogTemplate t = SettingsPageTemplate(383, 126, 10);
    // Places are set in 1/96 inch when the page starts; the template gives order and kind.
    const DWORD spin = UDS_ARROWKEYS | WS_VISIBLE;
    t.items = {
        {"LISTBOX", "", QVFormECNOrders::kShaveList, LBS_OWNERDRAWFIXED | LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP | WS_VISIBLE},
        {"BUTTON", "Hide all eligible ECN orders", QVFormECNOrders::kHideAll, BS_OWNERDRAW | WS_TABSTOP | WS_VISIBLE},
        {"BUTTON", "Make eligible ECN orders non-routable", QVFormECNOrders::kNonRoutable, BS_OWNERDRAW | WS_TABSTOP | WS_VISIBLE},
        {"BUTTON", "Make eligible ECN orders add-only", QVFormECNOrders::kAddOnly, BS_OWNERDRAW | WS_TABSTOP | WS_VISIBLE},
        {"STATIC", "", QVFormECNOrders::kHiddenDecimal, WS_VISIBLE},
        {"STATIC", "", QVFormECNOrders::kAmount2Decimal, WS_VISIBLE},
        {"STATIC", "", QVFormECNOrders::kAmount1Decimal, WS_VISIBLE},
        {"msctls_updown32", "", QVFormECNOrders::kHiddenSpin, spin},
        {"STATIC", "", QVFormECNOrders::kHiddenFraction, WS_VISIBLE},
        {"msctls_updown32", "", QVFormECNOrders::kHiddenSizeSpin, spin | UDS_WRAP},
        {"STATIC", "", QVFormECNOrders::kHiddenSizeText, WS_VISIBLE},
        {"msctls_updown32", "", QVFormECNOrders::kAmount2Spin, spin},
        {"STATIC", "", QVFormECNOrders::kAmount2Fraction, WS_VISIBLE},
        {"msctls_updown32", "", QVFormECNOrders::kTiers2Spin, spin},
        {"STATIC", "", QVFormECNOrders::kTiers2Text, WS_VISIBLE},
        {"msctls_updown32", "", QVFormECNOrders::kTiers1Spin, spin},
        {"STATIC", "", QVFormECNOrders::kTiers1Text, WS_VISIBLE},
        {"msctls_updown32", "", QVFormECNOrders::kAmount1Spin, spin},
        {"STATIC", "", QVFormECNOrders::kAmount1Fraction, WS_VISIBLE},
    };
    plat::RegisterDialogTemplate(QVFormECNOrders::kTemplate, t);
    return t;
  }();
  return tmpl;
}

// The page's own copy of the shared layout: whether the through panel is drawn is decided
// per page, and a panel shown once must not be drawn empty in a later dialog.
std::shared_ptr<FormLayout> OwnLayout() {
  auto shared = QVResources::Get().GetFormLayout("QVFormECNOrders");
  return shared ? std::make_shared<FormLayout>(*shared) : nullptr;
}

}  // namespace

// ---- ShaveItem ----

ShaveItem::ShaveItem(std::string name, int digits)
    : CheckTextDoubleItemValue2(std::move(name), 2, 0, RowFor(digits) ? RowFor(digits)->maximum : 99, digits,
                                RowFor(digits) ? RowFor(digits)->threshold : 10,
                                RowFor(digits) ? RowFor(digits)->multiplier : 10) {
  checked = true;
}

std::string ShaveItem::ValueText() const {
  const std::string number = std::to_string(value);
  const int zeros = decimals - static_cast<int>(number.size());
  return "." + std::string(zeros > 0 ? static_cast<size_t>(zeros) : 0, '0') + number;
}

int ShaveItem::ExtraPixels() const { return DpiPoints::ToPixelsCached(3); }

// ---- texts ----

namespace EcnOrdersText {

std::string Decimal(int position) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", position / 100.0);
  return text;
}

std::string Fraction(int position) {
  const double x = position / 100.0 + 1.0 / 256;
  const int n = static_cast<int>(std::trunc(x * 128));
  const int whole = n / 128;
  int frac = n - whole * 128;
  std::string out;
  if (whole != 0 || frac == 0) out = std::to_string(whole);
  if (frac == 0) return out;
  if (!out.empty()) out += ' ';
  int k = 7;
  while (frac % 2 == 0) {
    frac /= 2;
    --k;
  }
  return out + std::to_string(frac) + "/" + std::to_string(1 << k);
}

}  // namespace EcnOrdersText

// ---- QVFormECNOrders ----

BEGIN_MESSAGE_MAP(QVFormECNOrders, QVTabForm)
  ON_WM_CTLCOLOR()
  ON_WM_VSCROLL()
END_MESSAGE_MAP()

QVFormECNOrders::QVFormECNOrders(QVOptionsDlg* dialog)
    : QVTabForm((RegisterEcnTemplate(), kTemplate), OwnLayout(), dialog),
      shaveList(0),
      hideAllBox(0xFFFFFF, 0, 2, true),
      nonRoutableBox(0xFFFFFF, 0, 2, true),
      addOnlyBox(0xFFFFFF, 0, 2, true) {
  leftOffset = 17;
  darkBackground = false;
  const COLORREF page = GetBackgroundColor();
  shaveList.backgroundColor = page;
  for (QVCheckBox* box : {&hideAllBox, &nonRoutableBox, &addOnlyBox}) box->backgroundColour = page;
  const std::pair<int, CWnd*> controls[] = {
      {kShaveList, &shaveList},           {kHideAll, &hideAllBox},
      {kNonRoutable, &nonRoutableBox},    {kAddOnly, &addOnlyBox},
      {kHiddenDecimal, &hiddenDecimal},   {kAmount2Decimal, &amount2Decimal},
      {kAmount1Decimal, &amount1Decimal}, {kHiddenSpin, &hiddenSpin},
      {kHiddenFraction, &hiddenFraction}, {kHiddenSizeSpin, &hiddenSizeSpin},
      {kHiddenSizeText, &hiddenSizeText}, {kAmount2Spin, &amount2Spin},
      {kAmount2Fraction, &amount2Fraction}, {kTiers2Spin, &tiers2Spin},
      {kTiers2Text, &tiers2Text},         {kTiers1Spin, &tiers1Spin},
      {kTiers1Text, &tiers1Text},         {kAmount1Spin, &amount1Spin},
      {kAmount1Fraction, &amount1Fraction}};
  for (const auto& [id, control] : controls) SetControlObject(id, control);
}

QVFormECNOrders::~QVFormECNOrders() {
  if (GetSafeHwnd()) DestroyWindow();
}

void QVFormECNOrders::Register() {
  QVOptionsDlg::RegisterPage(QVOptionsDlg::kECNOrders, [](QVOptionsDlg* d) { return new QVFormECNOrders(d); });
}

BOOL QVFormECNOrders::OnInitDialog() {
  QVTabForm::OnInitDialog();
  for (CSpinButtonCtrl* s : {&amount1Spin, &amount2Spin, &hiddenSpin}) s->SetRange32(0, 200);
  for (CSpinButtonCtrl* s : {&tiers1Spin, &tiers2Spin}) s->SetRange32(1, 5);
  hiddenSizeSpin.SetRange32(0, 1);

  // The panel's lines: tiers and amounts of each through command, then the hidden through.
  PlaceControl(shaveList, 6, 26, 124, 204);
  // A little wider than the 224 units the captions were measured for in their first face.
  PlaceControl(hideAllBox, 146, 40, 244, 20);
  PlaceControl(nonRoutableBox, 146, 70, 244, 20);
  PlaceControl(addOnlyBox, 146, 100, 244, 20);
  CFont* boxFont = nbui::controls::GetFont("Arial", DpiPoints::ToPixels(12), false, false, false);
  for (QVCheckBox* box : {&hideAllBox, &nonRoutableBox, &addOnlyBox})
    if (boxFont != nullptr) box->SetFont(boxFont, FALSE);
  const double rows[] = {52, 117};
  CStatic* tiersTexts[] = {&tiers1Text, &tiers2Text};
  CSpinButtonCtrl* tiersSpins[] = {&tiers1Spin, &tiers2Spin};
  CStatic* fractions[] = {&amount1Fraction, &amount2Fraction};
  CStatic* decimals[] = {&amount1Decimal, &amount2Decimal};
  CSpinButtonCtrl* amounts[] = {&amount1Spin, &amount2Spin};
  for (int i = 0; i < 2; ++i) {
    PlaceControl(*tiersTexts[i], 470, rows[i], 22, 18);
    PlaceControl(*tiersSpins[i], 494, rows[i], 16, 18);
    PlaceControl(*fractions[i], 652, rows[i], 40, 18);
    PlaceControl(*decimals[i], 692, rows[i], 32, 18);
    PlaceControl(*amounts[i], 724, rows[i], 12, 18);
  }
  PlaceControl(hiddenFraction, 462, 197, 36, 18);
  PlaceControl(hiddenDecimal, 498, 197, 30, 18);
  PlaceControl(hiddenSpin, 528, 197, 12, 18);
  PlaceControl(hiddenSizeText, 656, 197, 66, 18);
  PlaceControl(hiddenSizeSpin, 724, 197, 12, 18);

  CStatic* statics[] = {&hiddenDecimal,  &amount2Decimal, &amount1Decimal, &hiddenFraction, &hiddenSizeText,
                        &amount2Fraction, &tiers2Text,    &tiers1Text,     &amount1Fraction};
  for (CStatic* s : statics)
    if (titleFont != nullptr) s->SetFont(titleFont, FALSE);

  // The panel shows while one of the through commands has a key.
  throughPanel = false;
  if (QVConfigCommands* commands = CommandsSectionOf(config))
    for (const char* name : kThroughCommands)
      if (commands->GetKeyForCommand(name).second) {
        throughPanel = true;
        break;
      }
  if (throughPanel) {
    if (Layout()) Layout()->AppendOptionalElements();
  } else {
    for (CSpinButtonCtrl* s : {&amount1Spin, &amount2Spin, &hiddenSpin, &tiers1Spin, &tiers2Spin, &hiddenSizeSpin})
      s->ShowWindow(SW_HIDE);
    for (CStatic* s : statics) s->ShowWindow(SW_HIDE);
  }

  if (boldLabelFont != nullptr) shaveList.font = boldLabelFont;
  if (auto quotes = nbbusiness::SessionQuoteData(Session())) {
    for (const std::string& name : quotes->directBookNames) {
      if (name == "GBEX") continue;
      const int digits = DigitsOf(config, name);
      if (RowFor(digits) != nullptr) shaveList.AddItem(std::make_unique<ShaveItem>(name, digits));
    }
  }
  shaveList.AddItem(std::make_unique<ShaveItem>("NYSE", 3));
  shaveList.RecalcItemHeight();
  shaveList.SelectItem(0);
  return TRUE;
}

ShaveItem* QVFormECNOrders::Row(int index) const { return dynamic_cast<ShaveItem*>(shaveList.ItemAt(index)); }

void QVFormECNOrders::InitValues(QVConfig* c) {
  QVConfig* cfg = c ? c : Config();
  if (cfg == nullptr || CommandSettingsOf(cfg) == nullptr) return;
  QVConfigCommandSettings& s = *CommandSettingsOf(cfg);
  const std::pair<CSpinButtonCtrl*, int> positions[] = {
      {&amount1Spin, PositionOf(s.Through_Isld_Adj.value)},
      {&tiers1Spin, static_cast<int>(s.Through_Isld_Tiers.value)},
      {&amount2Spin, PositionOf(s.Through_Isld_Adj2.value)},
      {&tiers2Spin, static_cast<int>(s.Through_Isld_Adj_Tiers2.value)},
      {&hiddenSpin, PositionOf(s.Through_Isld_AdjHidden.value)},
      {&hiddenSizeSpin, s.Through_Isld_OrderSizeHidden.value ? 1 : 0}};
  for (const auto& [spin, position] : positions) {
    spin->SetPos32(position);
    UpdateTexts(*spin);
  }
  hideAllBox.checked = s.Isld_HideAllOrders.value;
  nonRoutableBox.checked = s.ECNOrdersNonRoutable.value;
  addOnlyBox.checked = s.ECNOrdersAddOnly.value;
  for (QVCheckBox* box : {&hideAllBox, &nonRoutableBox, &addOnlyBox})
    if (box->GetSafeHwnd()) box->Invalidate(FALSE);

  auto& shave = SettingsOf(cfg)->ShaveAmounts;
  for (int i = 0; i < shaveList.GetCount(); ++i) {
    ShaveItem* row = Row(i);
    if (row == nullptr) continue;
    if (const ConfigValueDouble* stored = shave.Find(row->text)) {
      const int digits = DigitsOf(cfg, row->text);
      if (RowFor(digits) != nullptr) {
        const double factor = std::pow(10.0, digits - 3);
        row->checked = stored->value >= 0;
        row->value = static_cast<int>(std::trunc(std::fabs(stored->value) * factor));
      }
    }
  }
  if (shaveList.GetSafeHwnd()) shaveList.Invalidate(FALSE);
}

void QVFormECNOrders::PassValues(QVConfig* c) {
  QVConfig* cfg = c ? c : Config();
  if (cfg == nullptr || CommandSettingsOf(cfg) == nullptr) return;
  QVConfigCommandSettings& s = *CommandSettingsOf(cfg);
  const auto setDouble = [](ConfigValueDouble& value, double now) {
    if (!(value.value == now)) value.Set(now, true);
  };
  // Every spin is written back as it reads (0.125 loads as 13 and is saved as 0.13).
  setDouble(s.Through_Isld_Adj, amount1Spin.GetPos32() / 100.0);
  if (const auto p = static_cast<unsigned>(tiers1Spin.GetPos32()); s.Through_Isld_Tiers.value != p)
    s.Through_Isld_Tiers.Set(p, true);
  setDouble(s.Through_Isld_Adj2, amount2Spin.GetPos32() / 100.0);
  if (const auto p = static_cast<unsigned>(tiers2Spin.GetPos32()); s.Through_Isld_Adj_Tiers2.value != p)
    s.Through_Isld_Adj_Tiers2.Set(p, true);
  setDouble(s.Through_Isld_AdjHidden, hiddenSpin.GetPos32() / 100.0);
  if (const bool hidden = hiddenSizeSpin.GetPos32() != 0; s.Through_Isld_OrderSizeHidden.value != hidden)
    s.Through_Isld_OrderSizeHidden.Set(hidden, true);
  const std::pair<QVCheckBox*, ConfigValueBool*> flags[] = {{&hideAllBox, &s.Isld_HideAllOrders},
                                                             {&nonRoutableBox, &s.ECNOrdersNonRoutable},
                                                             {&addOnlyBox, &s.ECNOrdersAddOnly}};
  for (const auto& [box, flag] : flags)
    if (box->checked != flag->value) flag->Set(box->checked, true);

  // Rows by name, the first of a name winning; then every stored market without a row goes.
  std::set<std::string> seen, converted;
  auto& shave = SettingsOf(cfg)->ShaveAmounts;
  for (int i = 0; i < shaveList.GetCount(); ++i) {
    const ShaveItem* row = Row(i);
    if (row == nullptr || !seen.insert(row->text).second) continue;
    const int digits = DigitsOf(cfg, row->text);
    if (RowFor(digits) == nullptr) continue;
    converted.insert(row->text);
    const double stored = (row->checked ? row->value : -row->value) / std::pow(10.0, digits - 3);
    const ConfigValueDouble* entry = shave.Find(row->text);
    if (entry == nullptr || !(entry->value == stored)) shave.Put(row->text, stored);
  }
  for (const std::string& key : shave.Keys())
    if (!converted.count(key)) shave.Remove(key);
}

void QVFormECNOrders::RefreshPage(QVConfig* c) {
  QVConfig* cfg = c ? c : Config();
  QVConfigCommands* commands = CommandsSectionOf(cfg);
  if (!Layout()) return;
  const auto key = [&](const char* name) -> std::string {
    if (commands == nullptr) return "??";
    const auto [stroke, found] = commands->GetKeyForCommand(name);
    return found ? stroke.GetKeyName() : "??";
  };
  auto& optional = Layout()->optionalElements;
  for (size_t i = 0; i < 4; ++i) {
    const size_t index = 5 + i;
    if (index >= optional.size()) break;
    auto* text = dynamic_cast<DEText*>(optional[index].get());
    if (text == nullptr) continue;
    text->text = "(" + key(kThroughCommands[2 * i]) + " & " + key(kThroughCommands[2 * i + 1]) + ")";
  }
  if (GetSafeHwnd()) Invalidate(FALSE);
}

void QVFormECNOrders::SetSpin(CSpinButtonCtrl& spin, int position) {
  spin.SetPos32(position);
  UpdateTexts(spin);
}

void QVFormECNOrders::UpdateTexts(const CSpinButtonCtrl& spin) {
  const int p = spin.GetPos32();
  if (&spin == &amount1Spin || &spin == &amount2Spin || &spin == &hiddenSpin) {
    CStatic& fraction = &spin == &amount1Spin ? amount1Fraction : &spin == &amount2Spin ? amount2Fraction : hiddenFraction;
    CStatic& decimal = &spin == &amount1Spin ? amount1Decimal : &spin == &amount2Spin ? amount2Decimal : hiddenDecimal;
    SetControlText(fraction, EcnOrdersText::Fraction(p));
    SetControlText(decimal, EcnOrdersText::Decimal(p));
  } else if (&spin == &tiers1Spin || &spin == &tiers2Spin) {
    SetControlText(&spin == &tiers1Spin ? tiers1Text : tiers2Text, std::to_string(p));
  } else if (&spin == &hiddenSizeSpin) {
    SetControlText(hiddenSizeText, p == 1 ? "Tier" : "Closeout");
  }
}

void QVFormECNOrders::OnVScroll(UINT code, UINT pos, CScrollBar* bar) {
  QVTabForm::OnVScroll(code, pos, bar);
  if (bar == nullptr) return;
  for (CSpinButtonCtrl* s : {&amount1Spin, &amount2Spin, &hiddenSpin, &tiers1Spin, &tiers2Spin, &hiddenSizeSpin})
    if (s->GetSafeHwnd() != nullptr && s->GetSafeHwnd() == bar->GetSafeHwnd()) UpdateTexts(*s);
}

BOOL QVFormECNOrders::PreTranslateMessage(MSG* msg) {
  if (msg == nullptr || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN))
    return QVTabForm::PreTranslateMessage(msg);
  const WPARAM key = msg->wParam;
  const bool arrow = key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN;
  // The list moves its selection and steps its rows itself.
  if (arrow && shaveList.GetSafeHwnd() != nullptr && CWnd::GetFocus() == &shaveList)
    return QVTabForm::PreTranslateMessage(msg);
  const bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0, alt = GetKeyState(VK_MENU) < 0;
  const bool shiftOnly = shift && !ctrl && !alt, ctrlOnly = ctrl && !shift && !alt;
  CSpinButtonCtrl* spin = nullptr;
  int position = 0;
  if (key == VK_LEFT || key == VK_RIGHT) {
    spin = shiftOnly ? &amount1Spin : ctrlOnly ? &hiddenSpin : &amount2Spin;
    position = spin->GetPos32() + (key == VK_RIGHT ? 1 : -1);
  } else if (key == VK_UP || key == VK_DOWN) {
    spin = shiftOnly ? &tiers1Spin : &tiers2Spin;
    position = spin->GetPos32() + (key == VK_UP ? 1 : -1);
  } else if (key == 'C' || key == 'T') {
    spin = &hiddenSizeSpin;
    position = key == 'T' ? 1 : 0;
  }
  if (spin == nullptr || spin->GetSafeHwnd() == nullptr) return QVTabForm::PreTranslateMessage(msg);
  SetSpin(*spin, position);
  return TRUE;
}

HBRUSH QVFormECNOrders::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  CBrush* page = QVResources::Get().GetBrush(GetBackgroundColor());
  // The list and the spin bars of its rows.
  if (wnd != nullptr && (wnd == &shaveList || wnd->GetParent() == &shaveList))
    return page ? static_cast<HBRUSH>(*page) : nullptr;
  // The texts beside the spins: white on the page.
  if (ctlColor == CTLCOLOR_STATIC && dc != nullptr) {
    dc->SetTextColor(0xFFFFFF);
    dc->SetBkMode(TRANSPARENT);
    return page ? static_cast<HBRUSH>(*page) : nullptr;
  }
  return QVTabForm::OnCtlColor(dc, wnd, ctlColor);
}

}  // namespace nbui::settings
