// The keyboard order entry dialog's keys: pre-translation (number keys, letters the command
// binds, Tab, Enter, the step keys, mapped command keys), the repeated command key and the
// two thread hooks that dismiss the dialog.
#include <cstdlib>

#include "Business/accounts/Position.h"
#include "commands/CommandConfirmable.h"
#include "commands/CommandManager.h"
#include "commands/CommandTier.h"
#include "commands/QVConfigCommands.h"
#include "config/KeyboardMapping.h"
#include "config/QVConfig.h"
#include "config/QVConfigCommandSettings.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigTrading.h"
#include "platform/gui/KeyState.h"
#include "ui/controls/EditDrop.h"
#include "ui/orderentry/OrderEntryDlg2.h"
#include "ui/quote/QVQuoteWnd.h"

using nbui::frame::GroupMemberWindow;

using nbaccounts::Position;
using nborders::repeat;
using nbconfig::ConfigValueBool;
using nbconfig::ConfigValueLong;
using nbconfig::QVConfig;
using nbconfig::QVConfigCommandSettings;
using nbconfig::QVConfigSettings;
using nbconfig::QVKeyStroke;
using plat::CWnd;
using plat::CallNextHookEx;
using plat::GetKeyState;
using plat::HC_ACTION;
using plat::MOUSEHOOKSTRUCT;
using plat::MSG;
using nbui::controls::EditDrop;
using nbui::controls::QVForm;
using nbcommands::Command;
using nbcommands::CommandConfirmable;
using nbcommands::CommandEnvironment;
using nbcommands::CommandTier;
using nbcommands::QVConfigCommands;
using nbcommands::kModAlt;
using nbcommands::kModCtrl;
using nbcommands::kModShift;

namespace nbui::orderentry {

namespace {

// GetKeyState returns a negative value while the key is down, as of the message being handled, so
// a modifier released since then still counts for this keystroke.
bool OedKeyHeld(int vk) { return GetKeyState(vk) < 0; }

uint32_t OedModifiers() {
  uint32_t m = 0;
  if (OedKeyHeld(VK_SHIFT)) m |= kModShift;
  if (OedKeyHeld(VK_CONTROL)) m |= kModCtrl;
  if (OedKeyHeld(VK_MENU)) m |= kModAlt;
  return m;
}

// The index of a keypad key in the number-key size table, or -1.
int KeypadIndex(UINT vk) {
  // Digits give their own value as index and the four operators follow at 10 to 13, so an index up
  // to 9 also means a digit. The keypad's decimal key is left out and reaches the navigation
  // switch instead.
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) return static_cast<int>(vk - VK_NUMPAD0);
  switch (vk) {
    case VK_DIVIDE: return 10;
    case VK_MULTIPLY: return 11;
    case VK_SUBTRACT: return 12;
    case VK_ADD: return 13;
    default: return -1;
  }
}

// A field that has not been made yet counts as not being edited.
bool Editing(const std::shared_ptr<EditDrop>& field) { return field && field->Impl().editing; }

void PostTab(HWND dialog) {
  // The handle comes from the static hook target and may name a window that is already gone. The
  // Tab is posted, not sent, so the hook returns first and the dialog then meets it in
  // PreTranslateKey like a typed one.
  if (!dialog || !IsWindow(dialog)) return;
  PostMessage(dialog, WM_KEYDOWN, VK_TAB, 1);
}

}  // namespace

BOOL OrderEntryDlg2::PreTranslateMessage(MSG* msg) {
  if (msg && (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN)) {
    const UINT vk = static_cast<UINT>(msg->wParam);
    // A modifier pressed alone is never a command; its state is read together with the key that
    // follows. System key messages are included because combinations with Alt arrive that way.
    if (vk != VK_SHIFT && vk != VK_CONTROL && vk != VK_MENU && PreTranslateKey(msg)) return TRUE;
  }
  return QVForm::PreTranslateMessage(msg);
}

bool OrderEntryDlg2::PreTranslateKey(MSG* msg) {
  OrderEntryDlg2Impl& i = *impl;
  QVConfig* config = Config();
  // Without a configuration no key is consumed, Tab and Enter included; they go on to the base
  // form.
  if (!config) return false;
  QVConfigSettings& settings = config->Settings();
  QVConfigCommandSettings* cs = config->CommandSettings();
  UINT vk = static_cast<UINT>(msg->wParam);
  const uint32_t mods = OedModifiers();
  const bool repeat = (msg->lParam & KF_REPEAT_BIT) != 0;
  // Decides where loose digits go: 1 sends them to the price field, 2 to the size field. With 0
  // keypad digits stay with the focused control, and top-row digits go to the display size field
  // when its mode is 1.
  const int64_t numKeys = settings.TS_OentryNumKeysPrice.value;
  const bool numericFocused = Editing(i.priceField) || Editing(i.displaySizeField) || Editing(i.sizeField);
  const auto forward = [&](EditDrop& field, bool clear) {
    if (clear) field.Select("");
    // Keypad codes are not characters, so they are converted: VK_NUMPAD0 + 7 becomes '7'. Top-row
    // digit codes already equal their characters.
    const char32_t ch = vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9 ? U'0' + (vk - VK_NUMPAD0) : static_cast<char32_t>(vk);
    field.ForwardChar(ch, msg->lParam);
  };

  bool navigation = false;
  // Space: Tab, the focused control's, or a key like any other.
  if (vk == VK_SPACE) {
    // The rewritten key skips the keypad and letter blocks and lands on the Tab case, which
    // dismisses the dialog. If neither setting is on, space stays an ordinary key and may have a
    // handler of its own.
    if (config->Trading().SpaceToTab.value) {
      vk = VK_TAB;
      navigation = true;
    } else if (settings.spaceToCancel.value) {
      return false;
    }
  }

  if (!navigation) {
    // Keypad keys.
    const int pad = KeypadIndex(vk);
    if (pad >= 0 && mods == 0) {
      const bool digit = pad <= 9;
      if (settings.TS_OentryNumberSetTierSize.value) {
        ConfigValueLong* sizeValue = config->GetTierSizeValue(pad);
        ConfigValueBool* enabled = config->GetTierSizeEnabledValue(pad);
        // A missing, zero or disabled entry does not consume the key; it goes on to the command
        // lookups further down.
        if (sizeValue && enabled && sizeValue->value != 0 && enabled->value) {
          int64_t size = sizeValue->value;
          bool known = true;
          // A configured size of -1 stands for the shares held, so a short position of 300 gives
          // 300. With no position the size stays as it is, yet the key is still consumed.
          if (size == -1) {
            std::shared_ptr<Position> position = i.environment.GetPosition(i.environment.GetSymbol());
            known = position && position->shares != 0;
            size = known ? std::llabs(position->shares) : 0;
          }
          if (known && i.command && i.command->AdjustSize(i.environment, static_cast<int32_t>(size), true)) {
            // With digits routed to the size field, the next one goes there even while a numeric
            // field is being edited. That digit resets the mark, so the ones after it reach the
            // focused control.
            restartSize = true;
            RefreshValues();
          }
          return true;
        }
      } else {
        if (numKeys == 0 && digit) return false;
        if (numKeys == 1 && digit && !numericFocused) {
          forward(*i.priceField, true);
          return true;
        }
        if (numKeys == 2 && digit && (restartSize || !numericFocused)) {
          forward(*i.sizeField, true);
          restartSize = false;
          return true;
        }
      }
    }
    // Top-row digits.
    if (vk >= '0' && vk <= '9' && mods == 0) {
      // Top-row digits are forwarded without selecting the empty text first, unlike keypad digits.
      if (numKeys == 1 && !numericFocused) {
        forward(*i.priceField, false);
        return true;
      }
      if (numKeys == 0 && i.displaySizeMode == 1 && !numericFocused) {
        forward(*i.displaySizeField, false);
        return true;
      }
      if (numKeys == 2 && (restartSize || !numericFocused)) {
        forward(*i.sizeField, false);
        restartSize = false;
        return true;
      }
    }
    // Letters and other one-character keys the command binds.
    if (vk >= 0x20 && vk <= 0x5A && mods == 0 && !Editing(i.destinationField) && !Editing(i.routeField)) {
      auto it = i.keyHandlers.find(static_cast<char>(vk));
      if (it != i.keyHandlers.end()) {
        // The handler's answer only decides on a refresh; a bound key is consumed even if it
        // changed nothing or no command is set.
        if (i.command && it->second(i.environment, *i.command)) RefreshValues();
        return true;
      }
    }
  }

  // Navigation keys.
  switch (vk) {
    // The Tab posted by the hooks and a translated space end here too.
    case VK_TAB:
      OnCancel();
      return true;
    case VK_RETURN:
      // A held Enter sends one order unless repeats are allowed. The repeats are still consumed,
      // so they do not fall through to the form's own Enter handling.
      if (settings.AllowEnterKeyRepeats.value || !repeat) {
        Log("Keystroke:Return", false, true);
        SendOrder((mods & kModShift) != 0);
      }
      return true;
    case VK_DECIMAL:
      if (settings.TS_OentryNumberSetTierSize.value) return false;
      [[fallthrough]];
    case VK_UP:
    case VK_DOWN:
      // Bit 1 of these values leaves the keys to the caller for route and window commands;
      // OnRepeatedCommandKey tests bit 2 of the same values.
      if (cs && ((cs->IncrECNKey.value & 1u) || (cs->IncrMMKey.value & 1u)) && i.command &&
          (i.command->IsRouteCommand() || i.command->IsOEWCommand()))
        return false;
      [[fallthrough]];
    case VK_PRIOR:
    case VK_NEXT:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_OEM_COMMA:
    case VK_OEM_PERIOD: {
      if (!i.command) return true;
      // The answer has three states: none means the general stepping below applies, true means
      // values changed and need a refresh, false means the key is used up with nothing to show.
      std::optional<bool> answer = i.command->PopupKeyAnswer(i.environment, vk, mods);
      if (!answer) {
        // Both flags go in with the current state and come back updated. Only the change from
        // unlocked to locked detaches the quote, so a price already locked is not detached again.
        bool priceChanged = i.priceLocked, sizeChanged = restartSize;
        std::shared_ptr<CommandConfirmable> command = i.command;
        if (command->ApplyToOrderEntry(i.environment, i.priceMode, i.secondaryMode, priceChanged, sizeChanged,
                                       nullptr, vk, mods))
          RefreshValues();
        if (priceChanged && !i.priceLocked) {
          i.priceLocked = true;
          DetachQuote();
        }
        restartSize = sizeChanged;
      } else if (*answer) {
        RefreshValues();
      }
      return true;
    }
    default: break;
  }

  // Mapped command keys.
  uint32_t code = (static_cast<uint32_t>(vk & 0xFFFF) << 16);
  {
    // The lookup code holds the key in the upper 16 bits and the modifiers below, in QVKeyStroke's
    // own bits, hence the translation. F5 (0x74) alone gives 0x00740000.
    uint32_t m = 0;
    if (mods & kModShift) m |= QVKeyStroke::kShift;
    if (mods & kModCtrl) m |= QVKeyStroke::kCtrl;
    if (mods & kModAlt) m |= QVKeyStroke::kAlt;
    // A key pressed bare is looked up as if the forced modifiers were held, provided that
    // combination is among the mappable keys.
    if (m == 0) {
      const uint32_t forced = config->Trading().ForcedModifiers.value;
      if (config->MappableKeys().count(QVKeyStroke::Of(vk, forced & 0xFFFF))) m = forced;
    }
    code |= m;
  }
  auto* section = dynamic_cast<QVConfigCommands*>(config->Commands());
  if (section) {
    const auto& table = section->CommandMap.value;
    auto named = table.find(QVKeyStroke(code));
    if (named != table.end()) {
      std::shared_ptr<Command> found = section->FindCommand(named->second);
      // The popup changes the command it shows, so it works on a clone and the configured command
      // keeps its values.
      std::shared_ptr<Command> copy = found ? found->Clone() : nullptr;
      auto confirmable = std::dynamic_pointer_cast<CommandConfirmable>(copy);
      const std::string keyText = QVKeyStroke(code).ToBracketText();
      // The key of the command already shown counts as a repeat and adjusts the order instead of
      // starting a new one.
      if (confirmable && confirmable->Name() == i.commandName) {
        OnRepeatedCommandKey();
      } else if (confirmable) {
        if (confirmable->Confirm()) {
          Log("Keystroke:" + keyText + " Command:" + confirmable->GetDescription(), false, true);
          CommandEnvironment env;
          env.CopyContext(i.environment);
          env.CopyOriginalTypes(i.environment);
          if (i.level2Window) env.Store<GroupMemberWindow*>("GROUPMEMBERLEVEL2", i.level2Window);
          confirmable->WantsConfirmation(env);
          Prepare(confirmable, env, true);
        } else {
          Log("Keystroke:" + keyText + " Command:" + confirmable->GetDescription() +
                  " Executing non-confirm command immediately.",
              false, true);
          // The quote window gets the same message and runs the command; its answer decides
          // whether the key is consumed.
          return i.quoteWindow && i.quoteWindow->PreTranslateMessage(msg);
        }
      } else if (std::dynamic_pointer_cast<CommandTier>(copy)) {
        copy->Run(i.environment);
        return true;
      }
    }
  }
  // The key map is asked last, so the configured command section has precedence over it.
  if (i.keyMap) {
    nbcommands::CommandManager* commands = i.environment.Manager();
    if (std::shared_ptr<Command> command =
            i.keyMap->Lookup(QVKeyStroke(code), commands ? commands->SelectedOrDefaultAccount() : nullptr, commands)) {
      command->Run(i.environment);
      return true;
    }
  }
  return false;
}

// The command may answer the repeat itself. Otherwise the first setting with bit 2 set, in the
// order tested here, picks the one action for this press.
void OrderEntryDlg2::OnRepeatedCommandKey() {
  OrderEntryDlg2Impl& i = *impl;
  if (!i.command) return;
  if (std::optional<bool> answer = i.command->RepeatKeyAnswer(i.environment)) {
    if (*answer) RefreshValues();
    return;
  }
  QVConfig* config = Config();
  QVConfigCommandSettings* cs = config ? config->CommandSettings() : nullptr;
  if (!cs) return;
  // A repeat moves the price towards a fill: a nickel step adds 0.05 to a buy and takes 0.05 off a
  // sell.
  const double sign = i.buySide ? 1.0 : -1.0;
  double step = 0;
  if (cs->IncrPennyKey.value & 2u) {
    step = 0.01 * sign;
  } else if (cs->IncrNickelKey.value & 2u) {
    step = 0.05 * sign;
  } else if (cs->IncrCustomAmountKey.value & 2u) {
    step = cs->IncrCustomAmountRepeat.value * sign;
  } else if (cs->IncrECNKey.value & 2u) {
    if (i.command->StepRoute(i.environment, false)) RefreshValues();
    return;
  } else if (cs->IncrMMKey.value & 2u) {
    if (i.command->StepBook(i.environment, false)) RefreshValues();
    return;
  } else if (cs->IncrResetKey.value & 2u) {
    // The first command is held weakly, so it is locked before use and a reset without it does
    // nothing.
    if (std::shared_ptr<CommandConfirmable> first = i.firstCommand.lock()) {
      CommandEnvironment env;
      env.CopyContext(i.environment);
      env.CopyOriginalTypes(i.environment);
      if (i.level2Window) env.Store<GroupMemberWindow*>("GROUPMEMBERLEVEL2", i.level2Window);
      Prepare(first, env, true);
    }
    return;
  }
  // Only a successful adjustment locks the price and stops following the quote; a refused one
  // leaves both as they were.
  if (step != 0 && i.command->AdjustPrice(i.environment, step)) {
    i.priceLocked = true;
    DetachQuote();
    RefreshValues();
  }
}

LRESULT OrderEntryDlg2::KeyboardHookProc(int code, WPARAM wParam, LPARAM lParam) {
  HWND target = HookTarget();
  auto* dialog = dynamic_cast<OrderEntryDlg2*>(CWnd::FromHandle(target));
  // Bit 30 is set when the key was already down and bit 31 on release, so only the first press
  // counts, not auto-repeat.
  const bool fresh = (lParam & (static_cast<LPARAM>(1) << 30)) == 0 && (lParam & (static_cast<LPARAM>(1) << 31)) == 0;
  const UINT vk = static_cast<UINT>(wParam);
  if (code == HC_ACTION && dialog && fresh && vk >= 'A' && vk <= 'Z' && !OedKeyHeld(VK_MENU) &&
      !OedKeyHeld(VK_SHIFT) && !OedKeyHeld(VK_CONTROL)) {
    const char letter = static_cast<char>(vk);
    const bool flagLetter = letter == 'A' || letter == 'D' || letter == 'H' || letter == 'N' || letter == 'O';
    const bool bound = dialog->impl->keyHandlers.count(letter) != 0;
    // An unbound letter such as K dismisses in both modes, unless it is a flag letter being kept.
    // N stays when flag letters are kept and dismisses otherwise, even if it has a handler.
    const bool dismiss = dialog->keepFlagLetters ? (!flagLetter && !bound) : (flagLetter || !bound);
    if (dismiss) PostTab(target);
  }
  // The event is passed on even after a dismissal, so the letter still travels down the hook
  // chain.
  return CallNextHookEx(dialog ? dialog->keyboardHook : nullptr, code, wParam, lParam);
}

LRESULT OrderEntryDlg2::MouseHookProc(int code, WPARAM wParam, LPARAM lParam) {
  HWND target = HookTarget();
  auto* dialog = dynamic_cast<OrderEntryDlg2*>(CWnd::FromHandle(target));
  const auto* info = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
  const UINT message = static_cast<UINT>(wParam);
  // Only presses on a window's non-client area, such as its caption or border, dismiss; clicks
  // inside a client area and on this dialog's own frame do not.
  if (code == HC_ACTION && dialog && info && info->hwnd != target &&
      (message == WM_NCLBUTTONDOWN || message == WM_NCRBUTTONDOWN))
    PostTab(target);
  return CallNextHookEx(dialog ? dialog->mouseHook : nullptr, code, wParam, lParam);
}

}  // namespace nbui::orderentry
