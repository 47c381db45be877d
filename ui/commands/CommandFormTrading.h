#pragma once
// The dialog form of the order-building commands (template 1034): confirmation, time in
// force with its "IOC"/"DAY" label, the order size with and without an open position, and
// the through offset on an up-down control (three decimals within +-1.000). Every change is
// written into the command at once. The smart command form builds on it.
// User-interface thread only.
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/CommonControls.h"
#include "platform/gui/DateTimeCtrl.h"
#include "platform/gui/Edit.h"
#include "runtime/TimeInForce.h"
#include "ui/commands/CommandForm.h"
#include "ui/controls/ColoredComboBox.h"
#include "ui/controls/QVCheckBox.h"
#include "ui/controls/QVEditValidate.h"

namespace nbcommands {
class CommandTrading;
class CommandTradingSimple;
}  // namespace nbcommands

namespace nbui::commands {

class CommandFormTrading : public CommandForm {
 public:
  static constexpr UINT kTemplate = 1034;
  enum : UINT {
    kConfirmNo = 10191, kConfirmYes = 10192,
    kWithCloseout = 10197, kWithQuantityRadio = 10198, kNoQuantityRadio = 10199, kWithTiers = 10200, kNoTiers = 10201,
    kCloseoutList = 10672, kWithTierList = 10673, kNoTierList = 10674,
    kWithQuantity = 10812, kNoQuantity = 10813, kThroughEdit = 10815, kThroughSpin = 11022,
  };

  CommandFormTrading(std::shared_ptr<nbui::controls::FormLayout> layout, std::shared_ptr<nbcommands::CommandTrading> command,
                     nbui::settings::QVTabFormWithTabs2* owner);
  ~CommandFormTrading() override;

  // Half the through control's range, in thousandths.
  virtual int GetThroughRange() { return 1000; }

  void LoadFromCommand() override;
  void SaveToCommand() override;
  BOOL OnInitDialog() override;

  struct State;
  State& Controls() const { return *state; }

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The up-down control of the through offset moved.
  virtual void OnVScroll(HWND control);
  void OnThroughChanged();
  // A caption drawn at a dialog-unit point.
  void AddCaption(const char* text, int x, int y);

 private:
  std::unique_ptr<State> state;
  std::vector<std::shared_ptr<nbui::draw::DEText>> captions;
};

struct CommandFormTrading::State {
  explicit State(std::shared_ptr<nbcommands::CommandTrading> command, COLORREF background);

  std::shared_ptr<nbcommands::CommandTrading> command;
  nbui::controls::QVCheckBox confirmYes, confirmNo, withCloseout, withTiers, withQuantityRadio, noTiers, noQuantityRadio;
  nbui::controls::ColoredComboBox closeoutList, withTierList, noTierList;
  nbui::controls::QVEditValidateCharArrayAllowed withQuantity, noQuantity, throughEdit;
  plat::CDateTimeCtrl tifPicker;
  plat::CSpinButtonCtrl throughSpin;

  nbconfig::ValueAtomic<bool> confirm{true};
  nbconfig::ValueAtomic<long> withKind{1}, noKind{1};
  nbconfig::ValueAtomic<double> closeoutFraction{1.0}, withTiersValue{1.0}, noTiersValue{1.0};
  nbconfig::ValueAtomic<long> withQuantityValue{0}, noQuantityValue{0};
  nbconfig::ValueAtomic<double> through{0.0};
  nbconfig::ValueAtomic<int32_t> tif{nbrt::kTifSettingDay};

  nbui::draw::TextFont tifFont;
  std::shared_ptr<nbui::draw::DEText> tifLabel;
  std::string lastThroughText;
  int selectionStart = 0, selectionEnd = 0;
};

class CommandFormTradingSimple : public CommandFormTrading {
 public:
  CommandFormTradingSimple(std::shared_ptr<nbui::controls::FormLayout> layout, std::shared_ptr<nbcommands::CommandTradingSimple> command,
                           nbui::settings::QVTabFormWithTabs2* owner);
  ~CommandFormTradingSimple() override;

 protected:
  std::shared_ptr<nbcommands::CommandTradingSimple> simple;
};

}  // namespace nbui::commands
