#include "ui/settings/QVFormSmartOrders.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "Business/ApplicationQuoteData.h"
#include "Business/marketdata/GlobalQuoteData.h"
#include "Business/marketdata/Quote.h"
#include "commands/CommandSmart.h"
#include "commands/CommandsSection.h"
#include "commands/QVConfigCommands.h"
#include "config/QVConfigQuotes.h"
#include "config/QVConfigSections.h"
#include "platform/gui/DC.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/Win32UI.h"
#include "runtime/DpiPoints.h"
#include "runtime/TimeInForce.h"
#include "runtime/TimeZoneInfo.h"
#include "ui/controls/FormLayout.h"
#include "ui/controls/QVResources.h"
#include "ui/frame/base/SettingsPageTemplate.h"
#include "ui/settings/QVOptionsDlg.h"

using nbui::frame::SettingsPageTemplate;

using nbconfig::QVConfig;
using nbconfig::QuotesOf;
using plat::BS_OWNERDRAW;
using plat::CBS_DROPDOWNLIST;
using plat::CBS_HASSTRINGS;
using plat::CBS_OWNERDRAWFIXED;
using plat::CBrush;
using plat::CDC;
using plat::CScrollBar;
using plat::CWnd;
using plat::DTN_DATETIMECHANGE;
using plat::DialogTemplate;
using plat::ES_READONLY;
using plat::LBS_NOTIFY;
using plat::LBS_OWNERDRAWFIXED;
using plat::LB_SETITEMHEIGHT;
using plat::NMHDR;
using plat::SYSTEMTIME;
using plat::UDS_ARROWKEYS;
using nbui::draw::DEText;
using nbui::controls::CheckItem;
using nbui::controls::CheckListBox;
using nbui::controls::CheckTextItem;
using nbui::controls::QVCheckBox;
using nbui::controls::QVResources;
using nbui::controls::QVSpinEdit;
using nbui::controls::QVTabButton;
using nbcommands::CommandSmart;
using nbcommands::CommandsSectionOf;
using nbcommands::ConfigValueCommandSmart;
using nbcommands::QVConfigCommands;

namespace nbui::settings {

using nbrt::CivilFromDays;
using nbrt::CurrentDayNumber;
namespace DpiPoints = nbrt::DpiPoints;
using nbrt::kTifSettingDay;

using nbmarketdata::GlobalQuoteData;
using nbmarketdata::MarketCodeSynonyms;

namespace {

const DialogTemplate& RegisterSmartTemplate() {
  static const DialogTemplate tmpl = [] {
    using P = QVFormSmartOrders;
    DialogTemplate t = SettingsPageTemplate(383, 136, 10);
    // Places are set in 1/96 inch when the page starts; the template gives order and kind.
    const DWORD list = LBS_OWNERDRAWFIXED | LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP | WS_VISIBLE;
    const DWORD combo = CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP | WS_VISIBLE;
    const DWORD box = BS_OWNERDRAW | WS_TABSTOP | WS_VISIBLE;
    t.items = {
        {"LISTBOX", "", P::kNyseList, list},
        {"EDIT", "", P::kAllowanceEdit, ES_READONLY | WS_VISIBLE},
        {"SysDateTimePick32", "", P::kTimePicker, WS_TABSTOP | WS_VISIBLE},
        {"msctls_updown32", "", P::kThroughSpin, UDS_ARROWKEYS | WS_VISIBLE},
        {"msctls_updown32", "", P::kAllowanceSpin, UDS_ARROWKEYS | WS_VISIBLE},
        {"LISTBOX", "", P::kEcnList, list},
        {"EDIT", "", P::kThroughEdit, ES_READONLY | WS_VISIBLE},
        {"BUTTON", "MMs", P::kMMsBox, box},
        {"BUTTON", "Yes", P::kYesBox, box},
        {"BUTTON", "No", P::kNoBox, box},
        {"BUTTON", "Smart 3", P::kSmart3Tab, BS_OWNERDRAW, 0, 0, 50, 12},
        {"BUTTON", "Smart 2", P::kSmart2Tab, BS_OWNERDRAW, 0, 0, 50, 12},
        {"BUTTON", "Smart 1", P::kSmart1Tab, BS_OWNERDRAW, 0, 0, 50, 12},
        {"COMBOBOX", "", P::kSizeCombo, combo},
        {"COMBOBOX", "", P::kRemainderCombo, combo},
    };
    plat::RegisterDialogTemplate(P::kTemplate, t);
    return t;
  }();
  return tmpl;
}

std::shared_ptr<CommandSmart> CopyOf(const std::shared_ptr<CommandSmart>& stored) {
  if (!stored) return std::make_shared<CommandSmart>();
  return std::dynamic_pointer_cast<CommandSmart>(stored->Clone());
}

// The copy the page shows; a definition new to it starts from the quotes section of the page's
// configuration.
std::shared_ptr<CommandSmart> ShownCopyOf(const std::shared_ptr<CommandSmart>& stored, QVConfig* config) {
  std::shared_ptr<CommandSmart> copy = CopyOf(stored);
  if (!stored && copy) copy->ReadConfiguredSets(config);
  return copy;
}

std::string Hundredths(int hundredths) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", hundredths / 100.0);
  return text;
}

void CheckFrom(CheckListBox& list, const std::set<std::string>& chosen) {
  for (int i = 0; i < list.GetCount(); ++i)
    if (CheckItem* item = list.ItemAt(i)) item->checked = chosen.count(item->Text()) != 0;
  if (list.GetSafeHwnd()) list.Invalidate(FALSE);
}

// The checked names of a list, with the stored names the list does not show.
std::set<std::string> Checked(CheckListBox& list) {
  std::set<std::string> out;
  for (int i = 0; i < list.GetCount(); ++i)
    if (CheckItem* item = list.ItemAt(i); item != nullptr && item->checked) out.insert(item->Text());
  return out;
}

}  // namespace

std::vector<std::string> SmartRemainders(const std::string& stored, const std::set<std::string, std::less<>>& marketNames) {
  const auto& codes = MarketCodeSynonyms::Markets();
  std::vector<std::string> options{""};
  // A market name that is no usual code cannot be shown: the empty option shows, and a
  // store clears the route.
  if (!stored.empty() && marketNames.find(stored) == marketNames.end()) options.push_back(stored);
  options.insert(options.end(), codes.begin(), codes.end());
  return options;
}

const std::vector<int>& SmartMinimumSizes() {
  static const std::vector<int> sizes = [] {
    std::vector<int> s;
    for (int v = 200; v <= 2000; v += 100) s.push_back(v);
    for (int v = 3000; v <= 9000; v += 1000) s.push_back(v);
    s.insert(s.end(), {10000, 15000, 20000});
    return s;
  }();
  return sizes;
}

BEGIN_MESSAGE_MAP(QVFormSmartOrders, QVTabFormWithTabs)
  ON_WM_CTLCOLOR()
  ON_WM_VSCROLL()
END_MESSAGE_MAP()

QVFormSmartOrders::QVFormSmartOrders(QVOptionsDlg* dialog)
    : QVTabFormWithTabs((RegisterSmartTemplate(), kTemplate), QVResources::Get().GetFormLayout("QVFormSmartOrders"), dialog),
      nyseList(0),
      ecnList(0),
      mmsBox(0xFFFFFF, 0, 2, true),
      yesBox(0xFFFFFF, 0, 2, true),
      noBox(0xFFFFFF, 0, 2, true),
      sizeCombo(0xFFFFFF, 0),
      remainderCombo(0xFFFFFF, 0) {
  const COLORREF page = GetBackgroundColor();
  nyseList.backgroundColor = ecnList.backgroundColor = page;
  for (QVCheckBox* box : {&mmsBox, &yesBox, &noBox}) box->backgroundColour = page;
  yesBox.radio = noBox.radio = true;
  auto select = [this](QVTabButton& b) { SelectTabById(b.GetDlgCtrlID()); };
  smart3Button = std::make_shared<QVTabButton>("Smart 3", select, true);
  smart2Button = std::make_shared<QVTabButton>("Smart 2", select, true);
  smart1Button = std::make_shared<QVTabButton>("Smart 1", select, true);
  QVConfigCommands* commands = CommandsSectionOf(Config());
  definitions[0] = ShownCopyOf(commands ? commands->SmartOrder1_New2.value : nullptr, Config());
  definitions[1] = ShownCopyOf(commands ? commands->SmartOrder2_New2.value : nullptr, Config());
  definitions[2] = ShownCopyOf(commands ? commands->SmartOrder3_New2.value : nullptr, Config());
  const std::pair<int, CWnd*> controls[] = {
      {kNyseList, &nyseList},         {kAllowanceEdit, &allowanceEdit}, {kTimePicker, &timePicker},
      {kThroughSpin, &throughSpin},   {kAllowanceSpin, &allowanceSpin}, {kEcnList, &ecnList},
      {kThroughEdit, &throughEdit},   {kMMsBox, &mmsBox},               {kYesBox, &yesBox},
      {kNoBox, &noBox},               {kSmart3Tab, smart3Button.get()}, {kSmart2Tab, smart2Button.get()},
      {kSmart1Tab, smart1Button.get()}, {kSizeCombo, &sizeCombo},       {kRemainderCombo, &remainderCombo}};
  for (const auto& [id, control] : controls) SetControlObject(id, control);
  tabButtons = {smart1Button, smart2Button, smart3Button};
}

QVFormSmartOrders::~QVFormSmartOrders() {
  if (GetSafeHwnd()) DestroyWindow();
}

void QVFormSmartOrders::Register() {
  QVOptionsDlg::RegisterPage(QVOptionsDlg::kSmartOrders, [](QVOptionsDlg* d) { return new QVFormSmartOrders(d); });
}

BOOL QVFormSmartOrders::OnInitDialog() {
  PlaceControl(ecnList, 14, 66, 100, 140);
  PlaceControl(mmsBox, 14, 212, 100, 20);
  PlaceControl(nyseList, 134, 66, 110, 164);
  PlaceControl(throughEdit, 270, 55, 58, 20);
  PlaceControl(throughSpin, 330, 55, 16, 20);
  PlaceControl(allowanceEdit, 270, 147, 58, 20);
  PlaceControl(allowanceSpin, 330, 147, 16, 20);
  PlaceControl(timePicker, 370, 72, 82, 22);
  PlaceControl(yesBox, 475, 55, 60, 20);
  PlaceControl(noBox, 475, 80, 60, 20);
  PlaceControl(sizeCombo, 565, 55, 90, 22);
  PlaceControl(remainderCombo, 565, 165, 90, 22);

  for (CheckListBox* l : {&ecnList, &nyseList}) {
    if (boldLabelFont != nullptr) l->font = boldLabelFont;
    l->SendMessage(LB_SETITEMHEIGHT, 0, DpiPoints::ToPixels(14));
  }
  for (QVSpinEdit* e : {&throughEdit, &allowanceEdit})
    if (fixedFont != nullptr) e->SetFont(fixedFont, FALSE);
  throughSpin.SetRange32(0, 200);
  allowanceSpin.SetRange32(0, 999);
  throughSpin.SetBuddy(&throughEdit);
  allowanceSpin.SetBuddy(&allowanceEdit);
  for (int size : SmartMinimumSizes()) plat::Win32UI::ComboAddString(&sizeCombo, std::to_string(size));
  plat::Win32UI::ComboAddString(&remainderCombo, "None");
  for (const std::string& code : MarketCodeSynonyms::Markets()) plat::Win32UI::ComboAddString(&remainderCombo, code);

  std::set<std::string, std::less<>> markets;
  if (auto quotes = nbbusiness::SessionQuoteData(Session())) markets = quotes->directBookNames;
  for (const std::string& name : markets)
    if (name != "GBEX") ecnList.AddItem(std::make_unique<CheckTextItem>(name));
  ecnList.AddItem(std::make_unique<CheckTextItem>("SIZE"));
  if (config != nullptr && QuotesOf(config) != nullptr)
    for (const std::string& name : QuotesOf(config)->NyseInsideMPs.value)
      if (markets.count(name) == 0) nyseList.AddItem(std::make_unique<CheckTextItem>(name));
  ecnList.RecalcItemHeight();
  nyseList.RecalcItemHeight();
  timePicker.SetFormat("HH:mm:ss");

  // The sub-tab row; the first sub-tab is selected and filled.
  QVTabFormWithTabs::OnInitDialog();
  return TRUE;
}

CommandSmart* QVFormSmartOrders::Shown() const {
  return currentIndex >= 0 && currentIndex < 3 ? definitions[currentIndex].get() : nullptr;
}

void QVFormSmartOrders::ShowTifLabel(int seconds) {
  if (!Layout() || !Layout()->titleText) return;
  DEText& label = *Layout()->titleText;
  if (seconds < 1) {
    label.text = "IOC";
    label.colour = kIocColour;
  } else if (seconds >= kTifSettingDay) {
    label.text = "DAY";
    label.colour = kDayColour;
  } else {
    label.text.clear();
  }
  if (GetSafeHwnd()) Invalidate(FALSE);
}

void QVFormSmartOrders::Fill(const CommandSmart& d) {
  mmsBox.checked = d.Soes();
  CheckFrom(ecnList, d.Ecns());
  CheckFrom(nyseList, d.NyseMarketMakers());
  yesBox.checked = d.Confirm();
  noBox.checked = !d.Confirm();
  for (QVCheckBox* box : {&mmsBox, &yesBox, &noBox})
    if (box->GetSafeHwnd()) box->Invalidate(FALSE);

  const int t = static_cast<int>(std::trunc(d.Through() * 100));
  throughSpin.SetPos32(t + 100);
  SetControlText(throughEdit, Hundredths(t));
  const int a = static_cast<int>(std::trunc(d.Allowance() * 100));
  allowanceSpin.SetPos32(a);
  SetControlText(allowanceEdit, Hundredths(a));

  SYSTEMTIME st;
  int32_t year = 0, month = 0, day = 0;
  CivilFromDays(CurrentDayNumber(), year, month, day);
  st.wYear = static_cast<uint16_t>(year);
  st.wMonth = static_cast<uint16_t>(month);
  st.wDay = static_cast<uint16_t>(day);
  const int tif = d.TimeInForce() < 1 ? 0 : std::min(d.TimeInForce(), kTifSettingDay);
  st.wHour = static_cast<uint16_t>(tif / 3600);
  st.wMinute = static_cast<uint16_t>(tif / 60 % 60);
  st.wSecond = static_cast<uint16_t>(tif % 60);
  timePicker.SetTime(st);
  ShowTifLabel(d.TimeInForce());

  // The largest size not above the stored one (the first below 200).
  const auto& sizes = SmartMinimumSizes();
  int size = 0;
  for (size_t i = 0; i < sizes.size(); ++i)
    if (sizes[i] <= d.MinimumSize()) size = static_cast<int>(i);
  sizeCombo.SetCurSel(size);

  // A remainder the drop-down lacks leaves the selection as it was (the sub-tab shown before).
  if (d.PostRoute().empty()) {
    remainderCombo.SetCurSel(0);
  } else {
    const int found = plat::Win32UI::ComboFindString(&remainderCombo, d.PostRoute());
    if (found > 0) remainderCombo.SetCurSel(found);
  }
}

void QVFormSmartOrders::Store(CommandSmart& d) {
  if (d.Soes() != mmsBox.checked) d.SetSoes(mmsBox.checked);
  if (d.Confirm() != yesBox.checked) d.SetConfirm(yesBox.checked);
  std::set<std::string> ecns = Checked(ecnList);
  if (ecns != d.Ecns()) d.SetEcns(std::move(ecns));
  std::set<std::string> nyse = Checked(nyseList);
  if (nyse != d.NyseMarketMakers()) d.SetNyseMarketMakers(std::move(nyse));
  const int size = sizeCombo.GetCurSel();
  if (size >= 0 && size < static_cast<int>(SmartMinimumSizes().size()) && d.MinimumSize() != SmartMinimumSizes()[size])
    d.SetMinimumSize(SmartMinimumSizes()[size]);
  const int remainder = remainderCombo.GetCurSel();
  std::string route = remainder > 0 ? plat::Win32UI::ComboGetLBText(&remainderCombo, remainder) : std::string();
  if (route != d.PostRoute()) d.SetPostRoute(std::move(route));
}

void QVFormSmartOrders::BeforeTabChange() {
  if (CommandSmart* d = Shown()) Store(*d);
}

void QVFormSmartOrders::AfterTabChange() {
  if (CommandSmart* d = Shown()) Fill(*d);
}

void QVFormSmartOrders::PassValues(QVConfig* c) {
  // Before the page has its controls the definitions are still the copies taken at construction.
  if (GetSafeHwnd()) BeforeTabChange();
  QVConfigCommands* commands = CommandsSectionOf(c ? c : Config());
  if (commands == nullptr) return;
  ConfigValueCommandSmart* stored[] = {&commands->SmartOrder1_New2, &commands->SmartOrder2_New2,
                                       &commands->SmartOrder3_New2};
  // Every save writes a fresh copy of each definition (a new object always counts as a change).
  for (int i = 0; i < 3; ++i) stored[i]->Set(CopyOf(definitions[i]), true);
}

void QVFormSmartOrders::OnVScroll(UINT code, UINT pos, CScrollBar* bar) {
  QVTabFormWithTabs::OnVScroll(code, pos, bar);
  CommandSmart* d = Shown();
  if (bar == nullptr || d == nullptr) return;
  const int p = static_cast<int>(static_cast<short>(pos));
  if (throughSpin.GetSafeHwnd() != nullptr && bar->GetSafeHwnd() == throughSpin.GetSafeHwnd()) {
    SetControlText(throughEdit, Hundredths(p - 100));
    const double value = (p - 100) / 100.0;
    if (d->Through() != value) d->SetThrough(value);
  } else if (allowanceSpin.GetSafeHwnd() != nullptr && bar->GetSafeHwnd() == allowanceSpin.GetSafeHwnd()) {
    SetControlText(allowanceEdit, Hundredths(p));
    const double value = p / 100.0;
    if (d->Allowance() != value) d->SetAllowance(value);
  }
}

void QVFormSmartOrders::OnTimeChanged() {
  CommandSmart* d = Shown();
  if (d == nullptr) return;
  SYSTEMTIME st;
  timePicker.GetTime(st);
  int s = st.wHour * 3600 + st.wMinute * 60 + st.wSecond;
  const int was = d->TimeInForce();
  if (s == was) return;
  const bool label = !(was >= 1 && was < kTifSettingDay && s >= 1 && s < kTifSettingDay);
  // Past 08:00:00 is DAY; past DAY comes IOC.
  if (s > kTifSettingDay) {
    s = was < kTifSettingDay ? kTifSettingDay : 0;
    st.wHour = static_cast<uint16_t>(s / 3600);
    st.wMinute = static_cast<uint16_t>(s / 60 % 60);
    st.wSecond = static_cast<uint16_t>(s % 60);
    timePicker.SetTime(st);
  }
  if (label) ShowTifLabel(s);
  if (d->TimeInForce() != s) d->SetTimeInForce(s);
}

BOOL QVFormSmartOrders::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  if (HIWORD(wParam) == BN_CLICKED && (id == kYesBox || id == kNoBox)) {
    // A click on the checked box changes nothing; one on the other checks it and clears this.
    QVCheckBox& box = id == kYesBox ? yesBox : noBox;
    QVCheckBox& other = id == kYesBox ? noBox : yesBox;
    if (box.OnClicked()) return TRUE;
    other.checked = false;
    if (other.GetSafeHwnd()) other.Invalidate(FALSE);
    return TRUE;
  }
  return QVTabFormWithTabs::OnCommand(wParam, lParam);
}

BOOL QVFormSmartOrders::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* nm = reinterpret_cast<const NMHDR*>(lParam);
  if (nm != nullptr && nm->idFrom == static_cast<UINT_PTR>(kTimePicker) && nm->code == DTN_DATETIMECHANGE) {
    OnTimeChanged();
    if (result) *result = 0;
    return TRUE;
  }
  return QVTabFormWithTabs::OnNotify(wParam, lParam, result);
}

HBRUSH QVFormSmartOrders::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  if (wnd != nullptr && (wnd == &ecnList || wnd == &nyseList)) {
    CBrush* page = QVResources::Get().GetBrush(GetBackgroundColor());
    return page ? static_cast<HBRUSH>(*page) : nullptr;
  }
  return QVTabForm::OnCtlColor(dc, wnd, ctlColor);
}

}  // namespace nbui::settings
