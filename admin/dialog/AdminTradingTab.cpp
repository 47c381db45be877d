#include "admin/dialog/AdminTradingTab.h"

#include "config/ConfigText.h"
#include "config/QVConfig.h"
#include "config/QVConfigTrading.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/Shell.h"
#include "runtime/TextHelpers.h"
#include "ui/controls/QVResources.h"
#include "ui/controls/SettingsDialogLook.h"

using nbconfig::QVConfig;
using nbconfig::QVConfigTrading;
using nbconfig::ValueAtomic;
namespace cfgtext = nbconfig::cfgtext;

using plat::BS_OWNERDRAW;
using plat::CBS_DROPDOWNLIST;
using plat::CDC;
using plat::CListBox;
using plat::CWnd;
using plat::DialogTemplate;
using plat::ES_AUTOHSCROLL;
using plat::LBS_NOTIFY;
using plat::LBS_SORT;
using plat::SYSTEMTIME;
using nbui::controls::CShadeButtonST;
using nbui::controls::ColoredComboBox;
using nbui::controls::QVResources;
namespace ctl = nbui::controls::ctl;

using nbui::settings::ConfigurationApplier;
namespace ConfigurationApplierDetails = nbui::settings::ConfigurationApplierDetails;

using nbrt::ToUpperUtf8;

namespace nbadmin {

namespace tradinglevels {

const std::vector<int32_t>& LevelValues() {
  static const std::vector<int32_t> values{15, 11, 7, 3, 1, 0, 14, 13, 12, 10, 9, 8, 6, 5, 4, 2};
  return values;
}

const std::vector<std::string>& LevelTexts() {
  static const std::vector<std::string> texts{"15:ALL", "11:C|L|N", "7:C|L|S", "3:C|L", "1:C",    "0:",
                                              "14:L|S|N", "13:C|S|N", "12:S|N", "10:L|N", "9:C|N", "8:N",
                                              "6:L|S",    "5:C|S",    "4:S",    "2:L"};
  return texts;
}

std::string SymbolLine(const std::string& symbol, int32_t level) { return symbol + ":" + std::to_string(level); }

std::string TimeLine(int32_t seconds, int32_t level) {
  const int32_t minutes = seconds / 60 % 60;
  return std::to_string(seconds / 3600) + ":" + (minutes < 10 ? "0" : "") + std::to_string(minutes) + "=" +
         std::to_string(level);
}

std::string PriceLine(double price, int32_t level) {
  return cfgtext::FormatFixed(price, 2, 11) + ":" + std::to_string(level);
}

std::string SizeLine(int32_t size, int32_t level) { return std::to_string(size) + ":" + std::to_string(level); }

Line SplitLine(std::string_view line, char separator) {
  const size_t at = line.find(separator);
  Line out;
  out.key = std::string(line.substr(0, at));
  if (at != std::string_view::npos) out.level = static_cast<int32_t>(cfgtext::ParseSignedText(line.substr(at + 1)));
  return out;
}

int32_t ParseTimeKey(std::string_view key) {
  const size_t colon = key.find(':');
  const int64_t hours = cfgtext::ParseSignedText(key.substr(0, colon));
  const int64_t minutes = colon == std::string_view::npos ? 0 : cfgtext::ParseSignedText(key.substr(colon + 1));
  return static_cast<int32_t>(hours * 3600 + minutes * 60);
}

}  // namespace tradinglevels

void ConfigurationApplierTimeOfDay::LoadControls(QVConfig*) {
  for (const Binding& b : bindings) {
    if (!b.picker->GetSafeHwnd()) continue;
    const int32_t s = b.value->value;
    if (s < 0 || s >= 86400) continue;  // a time of day only
    SYSTEMTIME t;
    t.wHour = static_cast<uint16_t>(s / 3600);
    t.wMinute = static_cast<uint16_t>(s / 60 % 60);
    t.wSecond = static_cast<uint16_t>(s % 60);
    b.picker->SetTime(t);
  }
}

void ConfigurationApplierTimeOfDay::SaveControls(QVConfig*) {
  for (const Binding& b : bindings)
    if (b.picker->GetSafeHwnd()) b.value->Set(b.picker->Seconds(), true);
}

void ConfigurationApplierTimeOfDay::SetReadOnly(bool readOnly) {
  for (const Binding& b : bindings) ConfigurationApplierDetails::Enable(b.picker, !readOnly);
}

namespace {

using T = QVFormAdminTrading;

constexpr short kRow = 11, kTop = 2;

UINT RegisterTradingTemplate() {
  static const bool registered = [] {
    DialogTemplate t = admintab::TabTemplate();
    const DWORD combo = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
    const DWORD button = BS_OWNERDRAW | WS_TABSTOP;
    const DWORD list = WS_VSCROLL | WS_BORDER | WS_TABSTOP | LBS_NOTIFY;
    const DWORD edit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
    auto label = [&](const char* text, short x, short y, short w) {
      t.items.push_back({"STATIC", text, -1, 0, x, static_cast<short>(y + 2), w, 9});
    };
    // Global, 100%-Mgn and the six markets down the first column.
    const char* first[] = {"Global", "100%-Mgn", "NYSE", "Amex", "NASDAQ", "Futures", "OTCBB", "Other"};
    const UINT firstIds[] = {T::kGlobal,         T::kNonMarginable,   T::kMarketCombos[0], T::kMarketCombos[1],
                             T::kMarketCombos[2], T::kMarketCombos[3], T::kMarketCombos[4], T::kMarketCombos[5]};
    for (short i = 0; i < 8; ++i) {
      label(first[i], 4, static_cast<short>(kTop + i * kRow), 38);
      t.items.push_back({"COMBOBOX", "", static_cast<int>(firstIds[i]), combo, 42, static_cast<short>(kTop + i * kRow), 56, 12});
    }
    // The market statuses under their caption in the second column.
    label("MarketStatus", 104, kTop, 60);
    const char* statuses[] = {"D-Closed", "H-Halted", "G-Extended", "P-PreOpen", "J-PreMarket", "F-Open", "M-Morning"};
    for (short i = 0; i < 7; ++i) {
      const auto y = static_cast<short>(kTop + (i + 1) * kRow);
      label(statuses[i], 104, y, 44);
      t.items.push_back({"COMBOBOX", "", static_cast<int>(T::kStatusCombos[i]), combo, 148, y, 54, 12});
    }
    // The four tables, two by two: caption and working key, level, Set (and Clear), the lines.
    struct Group {
      const char* caption;
      const char* keyClass;
      UINT key, level, set, clear, lines;
      DWORD listStyle;
    };
    const Group groups[] = {
        {"Symbols", "EDIT", T::kSymbolEdit, T::kSymbolLevel, T::kSymbolSet, 0, T::kSymbolList, list | LBS_SORT},
        {"Time", "SysDateTimePick32", T::kTimePicker, T::kTimeLevel, T::kTimeSet, T::kTimeClear, T::kTimeList, list},
        {"Price", "EDIT", T::kPriceEdit, T::kPriceLevel, T::kPriceSet, T::kPriceClear, T::kPriceList, list},
        {"Size", "EDIT", T::kSizeEdit, T::kSizeLevel, T::kSizeSet, T::kSizeClear, T::kSizeList, list},
    };
    for (size_t g = 0; g < 4; ++g) {
      const auto x = static_cast<short>(208 + (g % 2) * 80), y = static_cast<short>(kTop + (g / 2) * 44);
      const Group& group = groups[g];
      // "Symbols" needs a little more than 24 units on one line.
      label(group.caption, x, y, 26);
      t.items.push_back({group.keyClass, "", static_cast<int>(group.key), edit, static_cast<short>(x + 26), y, 50, 12});
      // The level needs little room: the buttons beside it take what their captions need.
      t.items.push_back({"COMBOBOX", "", static_cast<int>(group.level), combo, x, static_cast<short>(y + 13), 32, 12});
      if (group.clear == 0) {
        t.items.push_back({"BUTTON", "Set", static_cast<int>(group.set), button, static_cast<short>(x + 34),
                           static_cast<short>(y + 13), 42, 12});
      } else {
        t.items.push_back({"BUTTON", "Set", static_cast<int>(group.set), button, static_cast<short>(x + 34),
                           static_cast<short>(y + 13), 17, 12});
        t.items.push_back({"BUTTON", "Clear", static_cast<int>(group.clear), button, static_cast<short>(x + 52),
                           static_cast<short>(y + 13), 24, 12});
      }
      t.items.push_back({"LISTBOX", "", static_cast<int>(group.lines), group.listStyle, x, static_cast<short>(y + 26), 76, 17});
    }
    t.items.push_back({"BUTTON", "New Positions", T::kNewPositions, button, 208, 90, 70, 10});
    t.items.push_back({"BUTTON", "Odd Lots", T::kOddLots, button, 288, 90, 60, 10});
    plat::RegisterDialogTemplate(T::kTemplate, t);
    return true;
  }();
  (void)registered;
  return T::kTemplate;
}

}  // namespace

const std::array<const char*, 6> QVFormAdminTrading::kMarkets{"NYSE", "AMEX", "NASDAQ", "FUTURES", "OTCBB", "OTHER"};

BEGIN_MESSAGE_MAP(QVFormAdminTrading, QVAdminTabForm)
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

QVFormAdminTrading::QVFormAdminTrading(CWnd* host, bool editable)
    : QVAdminTabForm(RegisterTradingTemplate(), QVResources::Get().GetFormLayout("QVFormAdminTrading"), host, editable),
      symbolEdit(admintab::kSymbolRefused),
      priceEdit("-0123456789."),
      sizeEdit("0123456789") {
  for (auto& level : marketLevels) level = std::make_unique<ValueAtomic<int32_t>>(0);
  for (auto& level : statusLevels) level = std::make_unique<ValueAtomic<int32_t>>(0);
  const auto bindLevel = [this](UINT id, ValueAtomic<int32_t>* value) {
    combos.push_back(std::make_unique<ColoredComboBox>(ctl::kSettingsDialogBack, admintab::kText));
    SetControlObject(static_cast<int>(id), combos.back().get());
    levelCombos.Add(combos.back().get(), value, tradinglevels::LevelValues(), tradinglevels::LevelTexts());
  };
  bindLevel(kGlobal, &global);
  bindLevel(kNonMarginable, &nonMarginable);
  for (size_t i = 0; i < kMarketCombos.size(); ++i) bindLevel(kMarketCombos[i], marketLevels[i].get());
  for (size_t i = 0; i < kStatusCombos.size(); ++i) bindLevel(kStatusCombos[i], statusLevels[i].get());
  bindLevel(kSymbolLevel, &symbolLevel);
  bindLevel(kTimeLevel, &timeLevel);
  bindLevel(kPriceLevel, &priceLevel);
  bindLevel(kSizeLevel, &sizeLevel);

  SetControlObject(kSymbolEdit, &symbolEdit);
  SetControlObject(kPriceEdit, &priceEdit);
  SetControlObject(kSizeEdit, &sizeEdit);
  SetControlObject(kTimePicker, &timePicker);
  SetControlObject(kSymbolList, &symbolList);
  SetControlObject(kTimeList, &timeList);
  SetControlObject(kPriceList, &priceList);
  SetControlObject(kSizeList, &sizeList);
  const std::pair<UINT, CShadeButtonST*> buttons[] = {{kSymbolSet, &symbolSet}, {kTimeSet, &timeSet},
                                                      {kTimeClear, &timeClear}, {kPriceSet, &priceSet},
                                                      {kPriceClear, &priceClear}, {kSizeSet, &sizeSet},
                                                      {kSizeClear, &sizeClear}};
  for (const auto& [id, b] : buttons) SetControlObject(static_cast<int>(id), b);
  newPositionsBox = admintab::MakeBox(*this, kNewPositions);
  oddLotsBox = admintab::MakeBox(*this, kOddLots);

  symbolEdits.Add(&symbolEdit, &symbol);
  priceEdits.Add(&priceEdit, &price);
  sizeEdits.Add(&sizeEdit, &size);
  timePickers.Add(&timePicker, &time);
  if (QVConfig* config = Config()) {
    checkBoxes.Add(newPositionsBox.get(), &config->Trading().NewPositionsPermission);
    checkBoxes.Add(oddLotsBox.get(), &config->Trading().OddLotsTradingPermission);
  }
  AddApplier(&levelCombos);
  AddApplier(&symbolEdits);
  AddApplier(&priceEdits);
  AddApplier(&checkBoxes);
  AddApplier(&timePickers);
  AddApplier(&sizeEdits);
}

BOOL QVFormAdminTrading::OnInitDialog() {
  QVAdminTabForm::OnInitDialog();
  if (timePicker.GetSafeHwnd()) timePicker.SetFormat("HH:mm");
  for (CShadeButtonST* b : {&symbolSet, &timeSet, &timeClear, &priceSet, &priceClear, &sizeSet, &sizeClear}) {
    if (!b->GetSafeHwnd()) continue;
    if (!editable) b->EnableWindow(FALSE);
    ctl::ShadeSettingsButton(*b);
  }
  return TRUE;
}

HBRUSH QVFormAdminTrading::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  return admintab::LabelColours(*this, dc, wnd, ctlColor);
}

BOOL QVFormAdminTrading::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  if (code == LBN_SELCHANGE) {
    switch (id) {
      case kSymbolList: OnSymbolSelected(); return TRUE;
      case kTimeList: OnTimeSelected(); return TRUE;
      case kPriceList: OnPriceSelected(); return TRUE;
      case kSizeList: OnSizeSelected(); return TRUE;
      default: break;
    }
  }
  if (code == BN_CLICKED) {
    switch (id) {
      case kSymbolSet: OnSymbolSet(); return TRUE;
      case kTimeSet: OnTimeSet(); return TRUE;
      case kPriceSet: OnPriceSet(); return TRUE;
      case kSizeSet: OnSizeSet(); return TRUE;
      case kTimeClear: OnTimeClear(); return TRUE;
      case kPriceClear: OnPriceClear(); return TRUE;
      case kSizeClear: OnSizeClear(); return TRUE;
      default: break;
    }
  }
  return QVAdminTabForm::OnCommand(wParam, lParam);
}

void QVFormAdminTrading::InitValues(QVConfig*) {
  if (QVConfig* config = Config()) {
    const QVConfigTrading& t = config->Trading();
    symbolTable = t.SymbolTradingPermission.value;
    priceTable = t.PriceTradingPermission.value;
    timeTable = t.TimeTradingPermission.value;
    sizeTable = t.OrderSizePermissions.value;
    global.value = t.TradingPermission.value;
    nonMarginable.value = t.NonMarginableTradingPermission.value;
    for (size_t i = 0; i < kMarkets.size(); ++i) marketLevels[i]->value = t.MarketTradingPermission.LevelOf(kMarkets[i]);
    for (size_t i = 0; i < kStatuses.size(); ++i)
      statusLevels[i]->value = t.MarketStatusTradingPermission.Lookup(kStatuses[i]);
  }
  RefillLists();
  ShowValues();
}

void QVFormAdminTrading::PassValues(QVConfig*) {
  QVConfig* config = Config();
  if (config == nullptr) return;
  QVAdminTabForm::PassValues(config);
  QVConfigTrading& t = config->Trading();
  symbolTable.erase(std::string());
  t.SymbolTradingPermission.Set(symbolTable, true);
  t.PriceTradingPermission.Set(priceTable, true);
  t.TimeTradingPermission.Set(timeTable, true);
  t.OrderSizePermissions.Set(sizeTable, true);
  // Exactly the markets and statuses the tab shows: any other stored entry is not kept.
  decltype(t.MarketTradingPermission.value) markets;
  for (size_t i = 0; i < kMarkets.size(); ++i) markets[kMarkets[i]] = marketLevels[i]->value;
  t.MarketTradingPermission.Set(std::move(markets), true);
  decltype(t.MarketStatusTradingPermission.value) statuses;
  for (size_t i = 0; i < kStatuses.size(); ++i) statuses[kStatuses[i]] = statusLevels[i]->value;
  t.MarketStatusTradingPermission.Set(std::move(statuses), true);
  t.TradingPermission.Set(global.value, true);
  t.NonMarginableTradingPermission.Set(nonMarginable.value, true);
}

void QVFormAdminTrading::ReadControls() {
  for (ConfigurationApplier* a : appliers)
    if (a != &checkBoxes) a->SaveControls(nullptr);
}

void QVFormAdminTrading::ShowValues() { QVAdminTabForm::InitValues(nullptr); }

void QVFormAdminTrading::RefillLists() {
  const auto refill = [](CListBox& list, const auto& table, auto line) {
    if (!list.GetSafeHwnd()) return;
    list.ResetContent();
    for (const auto& [key, level] : table) list.AddString(line(key, level));
  };
  refill(symbolList, symbolTable, tradinglevels::SymbolLine);
  refill(timeList, timeTable, tradinglevels::TimeLine);
  refill(priceList, priceTable, tradinglevels::PriceLine);
  refill(sizeList, sizeTable, tradinglevels::SizeLine);
}

void QVFormAdminTrading::OnSymbolSet() {
  ReadControls();
  if (editable) {
    const std::string upper = ToUpperUtf8(symbol.value);
    if (!upper.empty()) symbolTable[upper] = symbolLevel.value;
  }
  RefillLists();
}

void QVFormAdminTrading::OnTimeSet() {
  ReadControls();
  if (time.value >= 0) timeTable[time.value] = timeLevel.value;
  RefillLists();
}

void QVFormAdminTrading::OnPriceSet() {
  ReadControls();
  if (price.value >= 0) priceTable[price.value] = priceLevel.value;
  RefillLists();
}

void QVFormAdminTrading::OnSizeSet() {
  ReadControls();
  sizeTable[size.value] = sizeLevel.value;
  RefillLists();
}

bool QVFormAdminTrading::TakeSelected(CListBox& list, std::string& text, bool clearSelection) {
  const int at = list.GetSafeHwnd() ? list.GetCurSel() : -1;
  if (at < 0) return false;
  list.GetText(at, text);
  if (clearSelection) list.SetCurSel(-1);
  return true;
}

void QVFormAdminTrading::OnSymbolSelected() {
  std::string text;
  if (!TakeSelected(symbolList, text, true)) return;
  const tradinglevels::Line line = tradinglevels::SplitLine(text, ':');
  ReadControls();
  symbol.value = line.key;
  symbolLevel.value = line.level;
  ShowValues();
}

void QVFormAdminTrading::OnTimeSelected() {
  std::string text;
  if (!TakeSelected(timeList, text, false)) return;
  const tradinglevels::Line line = tradinglevels::SplitLine(text, '=');
  ReadControls();
  time.value = tradinglevels::ParseTimeKey(line.key);
  timeLevel.value = line.level;
  ShowValues();
}

void QVFormAdminTrading::OnPriceSelected() {
  std::string text;
  if (!TakeSelected(priceList, text, false)) return;
  const tradinglevels::Line line = tradinglevels::SplitLine(text, ':');
  ReadControls();
  price.value = cfgtext::ParseDoubleText(line.key);
  priceLevel.value = line.level;
  ShowValues();
}

void QVFormAdminTrading::OnSizeSelected() {
  std::string text;
  if (!TakeSelected(sizeList, text, false)) return;
  const tradinglevels::Line line = tradinglevels::SplitLine(text, ':');
  ReadControls();
  size.value = static_cast<int32_t>(cfgtext::ParseSignedText(line.key));
  sizeLevel.value = line.level;
  ShowValues();
}

void QVFormAdminTrading::OnTimeClear() {
  std::string text;
  if (TakeSelected(timeList, text, false)) timeTable.erase(tradinglevels::ParseTimeKey(tradinglevels::SplitLine(text, '=').key));
  RefillLists();
}

void QVFormAdminTrading::OnPriceClear() {
  std::string text;
  if (TakeSelected(priceList, text, false)) priceTable.erase(cfgtext::ParseDoubleText(tradinglevels::SplitLine(text, ':').key));
  RefillLists();
}

void QVFormAdminTrading::OnSizeClear() {
  std::string text;
  if (TakeSelected(sizeList, text, false))
    sizeTable.erase(static_cast<int32_t>(cfgtext::ParseSignedText(tradinglevels::SplitLine(text, ':').key)));
  RefillLists();
}

}  // namespace nbadmin
