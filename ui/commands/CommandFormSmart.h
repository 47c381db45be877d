#pragma once
// The dialog form of the smart command: the trading form's settings plus the side, the
// target price side (the "Same" and "Opp." choices hidden), market makers, the markets and
// NYSE market makers routed to (check lists), the minimum size, the remainder route and the
// allowance on its up-down control. User-interface thread only.
#include <memory>
#include <set>
#include <string>

#include "ui/commands/CommandFormTrading.h"
#include "ui/controls/CheckListBox.h"
#include "ui/controls/QVSpinEdit.h"

namespace nbcommands {
class CommandSmart;
}  // namespace nbcommands

namespace nbui::commands {

class CommandFormSmart : public CommandFormTradingSimple {
 public:
  enum : UINT {
    kBuy = 10195, kSell = 10196, kMarketMakers = 10203, kTargetBid = 10207, kTargetOffer = 10208,
    kTargetOpposite = 10209, kTargetSame = 10210, kRemainderRoute = 10670, kMinimumSize = 10675,
    kAllowanceEdit = 10807, kAllowanceSpin = 11019, kMarketList = 10945, kNyseList = 10948,
  };

  CommandFormSmart(std::shared_ptr<nbcommands::CommandSmart> command, nbui::settings::QVTabFormWithTabs2* owner);
  ~CommandFormSmart() override;

  void LoadFromCommand() override;
  void SaveToCommand() override;
  BOOL OnInitDialog() override;

  struct SmartState;
  SmartState& SmartControls() const { return *smart; }

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnVScroll(HWND control) override;
  // A check list row toggled: both lists bring their set in line with that row.
  void OnCheckListChanged(int index);

 private:
  std::unique_ptr<SmartState> smart;
};

struct CommandFormSmart::SmartState {
  SmartState(std::shared_ptr<nbcommands::CommandSmart> command, COLORREF background);

  std::shared_ptr<nbcommands::CommandSmart> command;
  nbui::controls::QVCheckBox buy, sell, targetBid, targetOffer, targetSame, targetOpposite, marketMakers;
  nbui::controls::CheckListBox markets, nyse;
  nbui::controls::ColoredComboBox minimumSize, remainderRoute;
  nbui::controls::QVSpinEdit allowanceEdit;
  plat::CSpinButtonCtrl allowanceSpin;

  nbconfig::ValueAtomic<bool> side{true}, marketMakersValue{false};
  nbconfig::ValueAtomic<double> allowance{0.0};
  nbconfig::ValueAtomic<long> minimumSizeValue{0}, target{0};
  nbconfig::ValueAtomic<std::string> remainder{""};
  std::set<std::string> chosenMarkets, chosenNyse;
};

}  // namespace nbui::commands
