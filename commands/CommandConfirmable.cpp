#include "commands/CommandConfirmable.h"

#include <algorithm>
#include <climits>

#include "Business/Application.h"
#include "Business/alerts/MessagesCache.h"
#include "commands/CommandManager.h"
#include "Business/marketdata/QuoteSelection.h"
#include "config/QVConfig.h"
#include "config/QVConfigCommandSettings.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSettings.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;

using nbui::frame::Group;
using nbui::frame::GroupMemberWindow;

using nbconfig::ConfigHandle;
using nbconfig::ConfigValueUInt;
using nbconfig::QVConfig;
using nbconfig::QVConfigCommandSettings;
using nbmarketdata::NotifyGroupMembers;

namespace nbcommands {

namespace {

// Runs UpdateDefaults before every run; always passes.
class UpdateDefaultsComponent : public CommandComponent {
 public:
  explicit UpdateDefaultsComponent(CommandConfirmable* c) : command_(c) {}
  ExecutedPtr Run(CommandEnvironment& env) override {
    command_->UpdateDefaults(env);
    return nullptr;
  }

 private:
  CommandConfirmable* command_;
};

void PostToGroup(const std::shared_ptr<Group>& group, CommandEnvironment& env,
                 const std::shared_ptr<CommandConfirmable>& command) {
  NBPtr::buffer_ptr message = GroupMessages::ConfirmCommandEntered::New(
      nullptr, std::make_shared<CommandEnvironment>(env), command, 1);
  if (message) NotifyGroupMembers(group, Message::FromItem(message.get()));
}

// Hands a confirmed command to the order entry window or the order popup; the run stops.
class ConfirmCheckComponent : public CommandComponent {
 public:
  explicit ConfirmCheckComponent(CommandConfirmable* c) : command_(c) {}
  ExecutedPtr Run(CommandEnvironment& env) override {
    if (!command_->Confirm()) return nullptr;
    std::shared_ptr<Group> group = env.GetGroup();
    auto self = std::static_pointer_cast<CommandConfirmable>(command_->shared_from_this());
    if (group) PostToGroup(group, env, self);
    auto result = std::make_shared<ExecutedConfirmation>();
    std::shared_ptr<CommandConfirmable> clone = command_->CloneAsConfirmable();
    if (!clone || !clone->WantsConfirmation(env)) {
      if (const std::string* text = env.Find<std::string>("Message")) result->text = *text;
      return result;
    }
    QVConfig* config = env.GetConfig();
    const bool oewRight = config && config->Rights().UserRightsOrderEntryWindow.value;
    const bool keyboard = config && config->Rights().UserRightsKeyboardMapping.value;
    const bool dialog = config && config->Rights().OrderEntryDialog.value;
    if (!oewRight || (keyboard && dialog)) {
      result->popupShown = true;
      // The popup reads the run's configuration: the one it was handed (the command manager
      // hands the trader's, held weakly), else the one the environment answers.
      // It opens over the group's quote window, whose main frame hosts it.
      std::shared_ptr<OEPopup> popup = OEPopup::GetInstance(true, env.ConfigHanded() ? env.HandedConfig() : config,
                                                            env.GetGroupMemberLevel2());
      if (popup && popup->Prepare(clone, env, true))
        result->orderAttempted = popup->Show();
      else
        result->text = "Order Entry Dialog not yet implemented for: " + command_->Name();
    } else {
      auto& open = OrderEntryWndHooks::ApplyCommandToVisible();
      if (group && open && open(group)) {
        PostToGroup(group, env, self);
        result->orderEntryWindowOpened = true;
      }
      if (CommandOutput* output = Output(env)) output->Post("Order Entry window populated", 1, 0x1000000);
    }
    if (CommandOutput* output = Output(env); output && command_->IsTraced())
      output->Log(command_->GetTraceName(),
                  std::string("Order Entry Popup:") + (result->popupShown ? "Shown" : "Not Shown") +
                      " OEW2:" + (result->orderEntryWindowOpened ? "Opened" : "Populated") +
                      " RESULT:" + (result->orderAttempted ? "Order Attempted (above)" : "Cancelled"));
    return result;
  }

 private:
  CommandConfirmable* command_;
};

// The order popup's own rule for the per-modifier settings: all three held read as Shift
// (the tool windows count them as Shift+Ctrl, the option keys give no step).
int ModifierMask(uint32_t mods) {
  const int m = static_cast<int>(mods & 7u);
  return m == 7 ? 1 : m;
}

}  // namespace

namespace {
struct OEPopupInstance {
  std::shared_ptr<OEPopup> popup;
  bool large = false;
};
OEPopupInstance& TheOEPopup() {
  static OEPopupInstance instance;
  return instance;
}
}  // namespace

std::shared_ptr<OEPopup> OEPopup::GetInstance(bool create, const ConfigHandle& config, GroupMemberWindow* over) {
  OEPopupInstance& instance = TheOEPopup();
  QVConfig* settings = config.Get();
  if (!settings) return instance.popup;
  const bool large = settings->Settings().OrderEntryPopupStyle.value == 2;
  if (instance.popup && instance.large != large) instance.popup.reset();
  if (create && !instance.popup && Maker()) {
    instance.popup = Maker()(large, config, over);
    instance.large = large;
  }
  return instance.popup;
}

void OEPopup::ReleaseInstance() {
  // Moved out first: the popup's destructor may ask for the instance.
  std::shared_ptr<OEPopup> dropped = std::move(TheOEPopup().popup);
  TheOEPopup().popup.reset();
}

OEPopup::MakerFunction& OEPopup::Maker() {
  static MakerFunction maker;
  return maker;
}

std::function<bool(const std::shared_ptr<Group>&)>& OrderEntryWndHooks::ApplyCommandToVisible() {
  static std::function<bool(const std::shared_ptr<Group>&)> hook;
  return hook;
}

CommandConfirmable::CommandConfirmable(const CommandConfirmable& other)
    : Command(other),
      repeatHook(other.repeatHook),
      confirmHook(other.confirmHook),
      repeatKeyHook(other.repeatKeyHook),
      popupKeyHook(other.popupKeyHook),
      confirm_(other.confirm_),
      repeat_(other.repeat_),
      skipPendingConfirm_(other.skipPendingConfirm_),
      closeout_(other.closeout_),
      confirmsItself_(other.confirmsItself_) {}

void CommandConfirmable::Init() {
  Command::Init();
  RegisterParameter("C", &confirm_);
  RegisterParameter("REPEAT", &repeat_);
  AddPreComponent(std::make_unique<UpdateDefaultsComponent>(this));
  if (!confirmsItself_) AddCheckComponent(std::make_unique<ConfirmCheckComponent>(this));
}

bool CommandConfirmable::PreparePopup(OEPopup*, CommandEnvironment& env, bool fresh) {
  if (fresh) UpdateDefaults(env);
  return true;
}

bool CommandConfirmable::WantsConfirmation(CommandEnvironment& env) {
  return confirmHook ? confirmHook(*this, env) : true;
}

bool CommandConfirmable::WantsRepeat(CommandEnvironment& env) { return repeatHook ? repeatHook(*this, env) : false; }

std::optional<bool> CommandConfirmable::RepeatKeyAnswer(CommandEnvironment& env) {
  return repeatKeyHook ? repeatKeyHook(*this, env) : std::nullopt;
}

std::optional<bool> CommandConfirmable::PopupKeyAnswer(CommandEnvironment& env, uint32_t key, uint32_t modifiers) {
  return popupKeyHook ? popupKeyHook(*this, env, key, modifiers) : std::nullopt;
}

std::shared_ptr<CommandConfirmable> CommandConfirmable::CloneAsConfirmable() const {
  return std::dynamic_pointer_cast<CommandConfirmable>(Clone());
}

bool CommandConfirmable::ApplyToOrderEntry(CommandEnvironment& env, int32_t horizontalMode, int32_t verticalMode,
                                           bool& priceChanged, bool& sizeChanged, OEPopupTicket* ticket,
                                           uint32_t key, uint32_t modifiers) {
  QVConfig* config = env.GetConfig();
  QVConfigCommandSettings* cs = config ? config->CommandSettings() : nullptr;
  const bool shift = modifiers & kModShift, alt = modifiers & kModAlt;
  const bool classic =
      cs && cs->IncrOrgKeyboard.value && !(config && config->Settings().OrderEntryPopupStyle.value == 2);
  const auto bit0 = [&](const ConfigValueUInt QVConfigCommandSettings::*m) { return cs && ((cs->*m).value & 1u); };
  const auto sizeIncr = [&](int mask) -> int32_t {
    return cs ? static_cast<int32_t>(std::min<uint32_t>(cs->sizeIncr[mask].value, INT32_MAX)) : 0;
  };
  const auto changed = [&](bool answer) {
    if (answer && ticket) ticket->Changed();
    return answer;
  };
  const int32_t tier = static_cast<int32_t>(env.GetTier());
  const auto tierOr100 = [&](int32_t step) { return step > 0 ? step : tier > 0 ? tier : 100; };
  const double priceStep = config ? config->PriceIncrement(ModifierMask(modifiers)) : 0.01;

  switch (key) {
    case 33: return changed(StepRoute(env, false));
    case 34: return changed(StepRoute(env, true));
    case 38:
    case 40: {
      const bool up = key == 38;
      if (alt && classic) {
        const int32_t step = tierOr100(sizeIncr(1));
        return changed(AdjustSize(env, up ? step : -step, false));
      }
      if (verticalMode == 2) return changed(AdjustSecondaryPrice(env, up ? priceStep : -priceStep));
      if (verticalMode == 3) return changed(AdjustSecondaryPrice(env, up ? -priceStep : priceStep));
      double step = 0;
      if (bit0(&QVConfigCommandSettings::IncrPennyKey))
        step = 0.01;
      else if (bit0(&QVConfigCommandSettings::IncrNickelKey))
        step = 0.05;
      else if (bit0(&QVConfigCommandSettings::IncrCustomAmountKey))
        step = cs->IncrCustomAmountUpDown.value;
      if (step != 0) {
        const bool answer = AdjustPrice(env, up ? step : -step);
        if (answer) priceChanged = true;
        return changed(answer);
      }
      if (GetPegKind() == ' ') {
        if (bit0(&QVConfigCommandSettings::IncrMMKey)) return changed(StepBook(env, up));
        if (bit0(&QVConfigCommandSettings::IncrECNKey)) return changed(StepRoute(env, !up));
      }
      if (bit0(&QVConfigCommandSettings::IncrTierSizeKey)) {
        const bool answer = AdjustSize(env, up ? 100 : -100, false);
        if (answer) sizeChanged = true;
        return changed(answer);
      }
      return false;
    }
    case 37:
    case 39: {
      const bool up = key == 39;
      if (alt && classic) {
        const int32_t step = tierOr100(sizeIncr(0));
        return changed(AdjustSize(env, up ? step : -step, false));
      }
      priceChanged = true;
      if (ticket) ticket->Changed();
      double step = 0;
      if (horizontalMode == 1)
        step = up ? priceStep : -priceStep;
      else if (horizontalMode == 2)
        step = up ? -priceStep : priceStep;
      else
        return false;
      const std::string route = InstructionText();
      if ((IsCustomCommand() || IsRouteCommand()) && route.find("[TRX]") != std::string::npos)
        return changed(AdjustSecondaryPrice(env, step));
      bool answer = AdjustPrice(env, step);
      if (IsStopLimit(env)) answer = AdjustSecondaryPrice(env, step) || answer;
      return changed(answer);
    }
    case 188:
    case 190: {
      const bool up = key == 190;
      if (classic) {
        if (!shift) return false;
        return changed(AdjustSize(env, up ? 1 : -1, false));
      }
      sizeChanged = true;
      int32_t step = sizeIncr(ModifierMask(modifiers));
      if (step < 1) step = tier;
      return changed(AdjustSize(env, up ? step : -step, false));
    }
    default: return false;
  }
}

}  // namespace nbcommands
