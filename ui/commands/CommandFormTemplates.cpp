#include "ui/commands/CommandFormTemplates.h"

#include "platform/gui/Dialog.h"
#include "platform/gui/WinControls.h"
#include "ui/commands/CommandForm.h"
#include "ui/commands/CommandFormSmart.h"
#include "ui/commands/CommandFormTrading.h"
#include "ui/frame/base/SettingsPageTemplate.h"

using nbui::frame::SettingsPageTemplate;

using plat::BS_OWNERDRAW;
using plat::BS_PUSHBUTTON;
using plat::CBS_DROPDOWNLIST;
using plat::CBS_HASSTRINGS;
using plat::CBS_OWNERDRAWFIXED;
using plat::DialogTemplate;
using plat::ES_AUTOHSCROLL;
using plat::ES_CENTER;
using plat::ES_READONLY;
using plat::LBS_NOINTEGRALHEIGHT;
using plat::LBS_NOTIFY;
using plat::LBS_OWNERDRAWFIXED;
using plat::UDS_ARROWKEYS;
namespace nbui::commands {

namespace commandforms {

UINT RegisterTradingTemplate() {
  static const bool registered = [] {
    using T = CommandFormTrading;
    using S = CommandFormSmart;
    constexpr DWORD kRadio = BS_OWNERDRAW | WS_TABSTOP;
    constexpr DWORD kCombo = CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP;
    constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_TABSTOP | WS_BORDER;
    constexpr DWORD kSpinEdit = ES_CENTER | ES_READONLY | WS_BORDER;
    constexpr DWORD kList = LBS_OWNERDRAWFIXED | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP;
    DialogTemplate t = SettingsPageTemplate(383, 126, 10);
    t.items = {
        {"BUTTON", "Yes", static_cast<int>(T::kConfirmYes), kRadio, 4, 24, 28, 8},
        {"BUTTON", "No", static_cast<int>(T::kConfirmNo), kRadio, 36, 24, 28, 8},
        {"SysDateTimePick32", "DateTimePicker1", static_cast<int>(CommandForm::kTifPicker), WS_TABSTOP | WS_BORDER, 4,
         46, 60, 11},
        {"EDIT", "", static_cast<int>(T::kThroughEdit), kSpinEdit, 4, 70, 40, 11},
        {"msctls_updown32", "Spin1", static_cast<int>(T::kThroughSpin), UDS_ARROWKEYS, 44, 70, 10, 11},
        {"BUTTON", "Closeout", static_cast<int>(T::kWithCloseout), kRadio, 74, 24, 40, 8},
        {"BUTTON", "Tiers", static_cast<int>(T::kWithTiers), kRadio, 74, 33, 40, 8},
        {"BUTTON", "Quantity", static_cast<int>(T::kWithQuantityRadio), kRadio, 74, 42, 40, 8},
        {"COMBOBOX", "", static_cast<int>(T::kCloseoutList), kCombo, 116, 24, 40, 100},
        {"COMBOBOX", "", static_cast<int>(T::kWithTierList), kCombo, 116, 33, 40, 100},
        {"EDIT", "", static_cast<int>(T::kWithQuantity), kEdit, 116, 42, 40, 10},
        {"BUTTON", "Tiers", static_cast<int>(T::kNoTiers), kRadio, 74, 64, 40, 8},
        {"BUTTON", "Quantity", static_cast<int>(T::kNoQuantityRadio), kRadio, 74, 73, 40, 8},
        {"COMBOBOX", "", static_cast<int>(T::kNoTierList), kCombo, 116, 64, 40, 100},
        {"EDIT", "", static_cast<int>(T::kNoQuantity), kEdit, 116, 73, 40, 10},
        {"BUTTON", "Done", static_cast<int>(CommandForm::kDoneButton), BS_PUSHBUTTON | WS_TABSTOP, 4, 110, 40, 12},
        {"BUTTON", "Buy", static_cast<int>(S::kBuy), kRadio, 162, 24, 30, 8},
        {"BUTTON", "Sell", static_cast<int>(S::kSell), kRadio, 162, 33, 30, 8},
        {"BUTTON", "Bid", static_cast<int>(S::kTargetBid), kRadio, 196, 24, 30, 8},
        {"BUTTON", "Offer", static_cast<int>(S::kTargetOffer), kRadio, 196, 33, 30, 8},
        {"BUTTON", "Same", static_cast<int>(S::kTargetSame), kRadio, 196, 42, 30, 8},
        {"BUTTON", "Opp.", static_cast<int>(S::kTargetOpposite), kRadio, 196, 51, 30, 8},
        {"BUTTON", "MMs", static_cast<int>(S::kMarketMakers), kRadio, 162, 46, 30, 8},  // a check box,
        {"COMBOBOX", "", static_cast<int>(S::kMinimumSize), kCombo, 162, 70, 50, 100},
        {"COMBOBOX", "", static_cast<int>(S::kRemainderRoute), kCombo, 162, 94, 50, 100},
        {"EDIT", "", static_cast<int>(S::kAllowanceEdit), kSpinEdit, 216, 94, 30, 11},
        {"msctls_updown32", "Spin1", static_cast<int>(S::kAllowanceSpin), UDS_ARROWKEYS, 246, 94, 10, 11},
        {"LISTBOX", "", static_cast<int>(S::kMarketList), kList, 262, 16, 56, 104},
        {"LISTBOX", "", static_cast<int>(S::kNyseList), kList, 322, 16, 56, 104},
    };
    for (auto& item : t.items)
      if (item.id != static_cast<int>(T::kCloseoutList) && item.id != static_cast<int>(T::kWithTierList) &&
          item.id != static_cast<int>(T::kWithQuantity) && item.id != static_cast<int>(T::kNoTierList) &&
          item.id != static_cast<int>(T::kNoQuantity) && item.id != static_cast<int>(S::kTargetSame) &&
          item.id != static_cast<int>(S::kTargetOpposite))
        item.style |= WS_VISIBLE;
    plat::RegisterDialogTemplate(T::kTemplate, t);
    return true;
  }();
  (void)registered;
  return CommandFormTrading::kTemplate;
}

}  // namespace commandforms

}  // namespace nbui::commands
