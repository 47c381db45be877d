#include "ui/commands/CommandFormSmart.h"

#include <cstdio>
#include <utility>

#include "Business/ApplicationQuoteData.h"
#include "Business/marketdata/GlobalQuoteData.h"
#include "Business/marketdata/Quote.h"
#include "commands/CommandSmart.h"
#include "config/QVConfig.h"
#include "config/QVConfigQuotes.h"
#include "platform/gui/WinControls.h"
#include "ui/controls/QVResources.h"

using nbconfig::QVConfig;

using plat::CWnd;
using nbui::controls::CheckItem;
using nbui::controls::CheckListBox;
using nbui::controls::CheckTextItem;
using nbui::controls::QVCheckBox;
using nbui::controls::QVResources;
using nbcommands::CommandSmart;

using nbui::settings::QVTabFormWithTabs2;

namespace nbui::commands {

using nbmarketdata::GlobalQuoteData;
using nbmarketdata::MarketCodeSynonyms;

namespace {

std::vector<long> MinimumSizes() {
  std::vector<long> sizes;
  for (long s = 0; s <= 2000; s += 100) sizes.push_back(s);
  for (long s = 3000; s <= 10000; s += 1000) sizes.push_back(s);
  sizes.push_back(15000);
  sizes.push_back(20000);
  return sizes;
}

std::string TwoDecimals(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// The rows of a check list whose state differs from the set, in line with it again.
void CheckFromSet(CheckListBox& list, const std::set<std::string>& chosen) {
  if (!list.GetSafeHwnd()) return;
  for (int i = 0; i < list.GetCount(); ++i)
    if (CheckItem* item = list.ItemAt(i)) item->checked = chosen.count(item->Text()) > 0;
  list.Invalidate();
}

// The row's check mark brought into the set; false without such a row.
bool ApplyRow(CheckListBox& list, int index, std::set<std::string>& chosen) {
  if (!list.GetSafeHwnd() || index < 0 || index >= list.GetCount()) return false;
  CheckItem* item = list.ItemAt(index);
  if (item == nullptr) return false;
  if (item->checked)
    chosen.insert(item->Text());
  else
    chosen.erase(item->Text());
  return true;
}

}  // namespace

CommandFormSmart::SmartState::SmartState(std::shared_ptr<CommandSmart> command, COLORREF background)
    : command(std::move(command)),
      buy(0xFFFFFF, background, 0, false),
      sell(0xFFFFFF, background, 0, false),
      targetBid(0xFFFFFF, background, 0, false),
      targetOffer(0xFFFFFF, background, 0, false),
      targetSame(0xFFFFFF, background, 0, false),
      targetOpposite(0xFFFFFF, background, 0, false),
      marketMakers(0xFFFFFF, background, 0, false),
      markets(background),
      nyse(background),
      minimumSize(0xFFFFFF, 0x000000),
      remainderRoute(0xFFFFFF, 0x000000) {}

CommandFormSmart::CommandFormSmart(std::shared_ptr<CommandSmart> command, QVTabFormWithTabs2* owner)
    : CommandFormTradingSimple(QVResources::Get().GetFormLayout("CommandFormSmart"), command, owner),
      smart(std::make_unique<SmartState>(command, GetBackgroundColor())) {
  SmartState& s = *smart;
  const std::pair<UINT, CWnd*> controls[] = {
      {kBuy, &s.buy},
      {kSell, &s.sell},
      {kTargetBid, &s.targetBid},
      {kTargetOffer, &s.targetOffer},
      {kTargetSame, &s.targetSame},
      {kTargetOpposite, &s.targetOpposite},
      {kMarketMakers, &s.marketMakers},
      {kMarketList, &s.markets},
      {kNyseList, &s.nyse},
      {kMinimumSize, &s.minimumSize},
      {kRemainderRoute, &s.remainderRoute},
      {kAllowanceEdit, &s.allowanceEdit},
      {kAllowanceSpin, &s.allowanceSpin},
  };
  for (const auto& [id, control] : controls) SetControlObject(static_cast<int>(id), control);

  boolRadios.Add({&s.buy, &s.sell}, &s.side, {true, false});
  const std::vector<long> sizes = MinimumSizes();
  std::vector<std::string> sizeLabels;
  for (long size : sizes) sizeLabels.push_back(std::to_string(size));
  longCombos.Add(&s.minimumSize, &s.minimumSizeValue, sizes, sizeLabels, true);
  longRadios.Add({&s.targetBid, &s.targetOffer, &s.targetSame, &s.targetOpposite}, &s.target, {0, 1, 3, 2}, true);
  std::vector<std::string> routes = {""}, routeLabels = {"None"};
  for (const std::string& code : MarketCodeSynonyms::Markets()) {
    routes.push_back(code);
    routeLabels.push_back(code);
  }
  textCombos.Add(&s.remainderRoute, &s.remainder, routes, routeLabels, false);
  checkBoxes.Add(&s.marketMakers, &s.marketMakersValue, true);
}

CommandFormSmart::~CommandFormSmart() = default;

void CommandFormSmart::LoadFromCommand() {
  SmartState& s = *smart;
  const CommandSmart& c = *s.command;
  s.side.Set(c.IsBuy(), true);
  s.marketMakersValue.Set(c.Soes(), true);
  s.allowance.Set(c.Allowance(), true);
  s.chosenMarkets = c.Ecns();
  s.chosenNyse = c.NyseMarketMakers();
  s.target.Set(c.TargetKind(), true);
  s.remainder.Set(c.PostRoute(), true);
  s.minimumSizeValue.Set(c.MinimumSize(), true);
  CommandFormTradingSimple::LoadFromCommand();
}

void CommandFormSmart::SaveToCommand() {
  CommandFormTradingSimple::SaveToCommand();
  SmartState& s = *smart;
  CommandSmart& c = *s.command;
  c.SetBid(s.side.value);
  c.SetSoes(s.marketMakersValue.value);
  c.SetAllowance(s.allowance.value);
  c.SetEcns(s.chosenMarkets);
  c.SetNyseMarketMakers(s.chosenNyse);
  c.SetTargetKind(static_cast<int32_t>(s.target.value));
  c.SetPostRoute(s.remainder.value);
  c.SetMinimumSize(static_cast<int32_t>(s.minimumSizeValue.value));
}

BOOL CommandFormSmart::OnInitDialog() {
  CommandFormTradingSimple::OnInitDialog();
  SmartState& s = *smart;
  s.buy.radio = s.sell.radio = true;
  for (QVCheckBox* b : {&s.targetBid, &s.targetOffer, &s.targetSame, &s.targetOpposite}) b->radio = true;
  if (fixedFont) s.allowanceEdit.SetFont(fixedFont);
  s.allowanceSpin.SetRange32(0, 999);
  s.allowanceSpin.SetBuddy(&s.allowanceEdit);
  const int position = static_cast<int>(s.allowance.value * 100);
  s.allowanceSpin.SetPos32(position);
  s.allowanceEdit.SetWindowText(TwoDecimals(position / 100.0).c_str());

  std::set<std::string> marketNames;
  if (auto quotes = nbbusiness::SessionQuoteData(Session()))
    marketNames.insert(quotes->directBookNames.begin(), quotes->directBookNames.end());
  for (const std::string& name : marketNames)
    if (name != "GBEX") s.markets.AddItem(std::make_unique<CheckTextItem>(name));
  s.markets.AddItem(std::make_unique<CheckTextItem>("SIZE"));
  s.markets.RecalcItemHeight();
  if (config != nullptr)
    if (auto* quotes = config->Quotes())
      for (const std::string& name : quotes->NyseInsideMPs.value)
        if (!marketNames.count(name)) s.nyse.AddItem(std::make_unique<CheckTextItem>(name));
  s.nyse.RecalcItemHeight();
  CheckFromSet(s.markets, s.chosenMarkets);
  CheckFromSet(s.nyse, s.chosenNyse);
  AddCaption("Side", 162, 16);
  AddCaption("Target", 196, 16);
  AddCaption("Minimum Size", 162, 62);
  AddCaption("Remainder", 162, 86);
  AddCaption("Allowance", 216, 86);
  return TRUE;
}

BOOL CommandFormSmart::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  if (code == BN_CLICKED && (id == kBuy || id == kSell || id == kTargetBid || id == kTargetOffer ||
                             id == kTargetOpposite || id == kTargetSame)) {
    OnRadioClicked(id);
    return TRUE;
  }
  if (code == BN_CLICKED && id == kMarketMakers) {
    OnCheckClicked(id);
    return TRUE;
  }
  if (code == CBN_SELCHANGE && (id == kRemainderRoute || id == kMinimumSize)) {
    OnComboSelChange(id);
    return TRUE;
  }
  return CommandFormTradingSimple::OnCommand(wParam, lParam);
}

LRESULT CommandFormSmart::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == CheckListBox::kMsgToggled) {
    OnCheckListChanged(static_cast<int>(wParam));
    return 0;
  }
  return CommandFormTradingSimple::WindowProc(message, wParam, lParam);
}

void CommandFormSmart::OnVScroll(HWND control) {
  CommandFormTradingSimple::OnVScroll(control);
  SmartState& s = *smart;
  if (control == nullptr || control != s.allowanceSpin.GetSafeHwnd()) return;
  s.allowance.Set(s.allowanceSpin.GetPos32() / 100.0, true);
  s.allowanceEdit.SetWindowText(TwoDecimals(s.allowance.value).c_str());
  WriteIfInitialised();
}

void CommandFormSmart::OnCheckListChanged(int index) {
  SmartState& s = *smart;
  const bool market = ApplyRow(s.markets, index, s.chosenMarkets);
  const bool nyse = ApplyRow(s.nyse, index, s.chosenNyse);
  if (market || nyse) WriteIfInitialised();
}

}  // namespace nbui::commands
