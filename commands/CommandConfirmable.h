#pragma once
// The base of every command that may build an order: the "C" (confirm) and "REPEAT" flags,
// the hooks a catalogue entry tunes the order popup with, the adjustments the popups and the
// order entry window make from the keyboard, and the confirmation check that hands a command
// to the order entry window of its group or to the order popup instead of running it.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Business/quotes/QuoteMessages.h"
#include "commands/Command.h"
#include "config/ConfigHandle.h"
#include "config/ValueAtomic.h"

namespace nbui::frame {
class GroupMemberWindow;
}  // namespace nbui::frame

namespace nbcommands {

class CommandConfirmable;
class OEPopup;
class OEPopupTicket;

}  // namespace nbcommands

namespace nbcommands::GroupMessages {
constexpr uint32_t kConfirmCommandEntered = 18003;

// A command handed to the group's order entry windows for review.
class ConfirmCommandEntered final : public nbrt::Message {
 public:
  NB_POOLED(ConfirmCommandEntered, 256)
  ConfirmCommandEntered(std::shared_ptr<nbcommands::CommandEnvironment> e, std::shared_ptr<nbcommands::CommandConfirmable> c,
                        int32_t f)
      : nbrt::Message(kConfirmCommandEntered), environment(std::move(e)), command(std::move(c)), flags(f) {}
  std::shared_ptr<nbcommands::CommandEnvironment> environment;
  std::shared_ptr<nbcommands::CommandConfirmable> command;
  int32_t flags = 0;
};
}  // namespace nbcommands::GroupMessages

namespace nbcommands {

// The order popup the confirmation check and the keyboard use: the keyboard order entry
// dialog or the large popup (a ticket in its own frame), by "OrderEntryPopupStyle". One at a
// time in the process; made by the order entry windows' maker (until one is installed
// GetInstance answers nothing). User-interface thread only.
class OEPopup {
 public:
  virtual ~OEPopup() = default;
  // The process-wide popup. With a configuration, an instance of the other kind than its
  // setting names is dropped first (also without create), and create makes one of the
  // setting's kind, reading that configuration, over the window handed (the quote window it
  // opens over), when there is none. Without one the instance is answered as it stands and
  // none is made.
  static std::shared_ptr<OEPopup> GetInstance(bool create = true, const nbconfig::ConfigHandle& config = {},
                                              nbui::frame::GroupMemberWindow* over = nullptr);
  // Drops the process-wide popup (its last holder destroys it).
  static void ReleaseInstance();
  // Makes a popup reading the configuration handed, over the window handed (the main frame that
  // made that window hosts it): large for the style 2, else the keyboard dialog; may answer
  // empty.
  using MakerFunction = std::function<std::shared_ptr<OEPopup>(bool large, const nbconfig::ConfigHandle& config,
                                                               nbui::frame::GroupMemberWindow* over)>;
  static MakerFunction& Maker();

  // Opens the popup; true when an order was sent from it (the keyboard dialog, run modally).
  virtual bool Show() = 0;
  // Closes the popup and drops the process-wide instance.
  virtual void DismissPopup() = 0;
  // Loads the command; false when the popup cannot show it.
  virtual bool Prepare(const std::shared_ptr<CommandConfirmable>& command, CommandEnvironment& env, bool fresh) = 0;

  // The fill operations of PreparePopup (the keyboard dialog's fields; empty texts show
  // nothing) and the key bindings of the custom, route and supervisor commands.
  using KeyHandler = std::function<bool(CommandEnvironment& env, CommandConfirmable& shown)>;
  virtual void SetSide(int32_t) {}
  virtual void SetFlagD(const std::string&) {}
  virtual void SetFlagO(const std::string&) {}
  virtual void SetCornerMarker(const std::string&) {}
  virtual void SetFlagN(const std::string&) {}
  virtual void SetFlagA(const std::string&) {}
  virtual void SetFlagH(const std::string&) {}
  virtual void SetDisplaySize(int32_t /*mode*/, const std::string&) {}
  virtual void SetSecondary(int32_t /*mode*/, const std::string&) {}
  virtual void SetPrice(int32_t /*mode*/, const std::string&) {}
  virtual void SetSize(int32_t /*mode*/, int32_t /*shares*/) {}
  virtual void SetRoute(const std::string&) {}
  virtual void SetTitle(int32_t /*mode*/, const std::string&) {}
  virtual void SetSubtitle(int32_t /*mode*/, const std::string&) {}
  virtual void SetStopAmount(int32_t /*mode*/, const std::string&) {}
  virtual void SetStatusText(const std::string&) {}
  virtual void SetTrackedPrice(double) {}
  virtual void ShowSizeField(bool) {}
  virtual void DisableDisplaySize() {}
  virtual void SetIntOption(int32_t) {}
  virtual void SetSideUnset(bool) {}
  // Binds a letter while the popup is open; the popup refreshes when the handler answers true.
  virtual void AddKeyHandler(char, KeyHandler) {}
  // Runs the function on the shown command at once, refreshing when it answers true.
  virtual bool Apply(const KeyHandler&) { return false; }
  virtual void AttachQuote() {}
  virtual void DetachQuote() {}
  // Loads the popup again from its command and environment.
  virtual void RefreshValues() {}
  // The main frame switched desktop page.
  virtual void OnPageChange(int /*page*/) {}
};

// The popup's ticket, told when a key changed the command.
class OEPopupTicket {
 public:
  virtual ~OEPopupTicket() = default;
  virtual void Changed() = 0;
};

// The order entry window's side of confirmation (installed by the order entry windows).
class OrderEntryWndHooks {
 public:
  // With no order entry window of the group visible, opens one of the "Order Entry 4" kind
  // and answers true; false when one is visible. Empty until installed.
  static std::function<bool(const std::shared_ptr<nbui::frame::Group>& group)>& ApplyCommandToVisible();
};

// The confirmation check's result.
class ExecutedConfirmation : public ExecutedCommandSimple {
 public:
  ExecutedConfirmation() : ExecutedCommandSimple("") {}
  bool popupShown = false;
  bool orderEntryWindowOpened = false;
  bool orderAttempted = false;
};

// Modifier flags of ApplyToOrderEntry.
enum OrderKeyModifier : uint32_t { kModShift = 1, kModCtrl = 2, kModAlt = 4 };

class CommandConfirmable : public Command {
 public:
  using FlagHook = std::function<bool(CommandConfirmable&, CommandEnvironment&)>;
  using OptionalHook = std::function<std::optional<bool>(CommandConfirmable&, CommandEnvironment&)>;
  using KeyHook = std::function<std::optional<bool>(CommandConfirmable&, CommandEnvironment&, uint32_t, uint32_t)>;

  explicit CommandConfirmable(std::string_view name = {}) : Command(name) {}
  std::string GetType() const override { return "Confirmable"; }
  void Init() override;

  virtual bool AdjustPrice(CommandEnvironment&, double) { return false; }
  virtual bool AdjustSecondaryPrice(CommandEnvironment&, double) { return false; }
  virtual bool AdjustSize(CommandEnvironment&, int32_t, bool) { return false; }
  virtual bool StepRoute(CommandEnvironment&, bool) { return false; }
  virtual bool StepBook(CommandEnvironment&, bool) { return false; }
  virtual bool SetRoute(CommandEnvironment&, const std::string&) { return false; }
  virtual bool SetThrough(double) { return false; }
  virtual bool SetDisplaySize(int32_t) { return false; }
  virtual bool SetTrailAmount(double) { return false; }
  virtual double GetTrailAmount() const { return 0; }
  virtual bool SetStandardShave(bool) { return false; }
  virtual char GetPegKind() const { return ' '; }
  virtual bool UpdateDefaults(CommandEnvironment&) { return false; }
  virtual bool PreparePopup(OEPopup* popup, CommandEnvironment& env, bool fresh);
  virtual bool WantsConfirmation(CommandEnvironment& env);
  virtual bool WantsRepeat(CommandEnvironment& env);
  virtual std::optional<bool> RepeatKeyAnswer(CommandEnvironment& env);
  virtual std::optional<bool> PopupKeyAnswer(CommandEnvironment& env, uint32_t key, uint32_t modifiers);
  virtual bool IsCustomCommand() const { return false; }
  virtual bool IsRouteCommand() const { return false; }
  virtual bool IsOEWCommand() const { return false; }

  std::shared_ptr<CommandConfirmable> CloneAsConfirmable() const;

  // Maps an order popup key onto the adjustments; the answer of the one that ran.
  bool ApplyToOrderEntry(CommandEnvironment& env, int32_t horizontalMode, int32_t verticalMode, bool& priceChanged,
                         bool& sizeChanged, OEPopupTicket* ticket, uint32_t key, uint32_t modifiers);

  bool Confirm() const { return confirm_.value; }
  bool SetConfirm(bool v) { return confirm_.Set(v, true); }
  bool Repeat() const { return repeat_.value; }
  bool SetRepeat(bool v) { return repeat_.Set(v, true); }
  // Set by callers that confirmed already (a stop running its command, the order entry
  // window sending its ticket): the pending-order confirmation is left out.
  bool SkipPendingConfirm() const { return skipPendingConfirm_; }
  void SetSkipPendingConfirm(bool v) { skipPendingConfirm_ = v; }
  bool IsRunningFromStop() const { return skipPendingConfirm_; }
  void SetRunningFromStop(bool v) { skipPendingConfirm_ = v; }
  // Set when a closeout runs the command with closeout confirmation on.
  bool IsCloseout() const { return closeout_; }
  void SetCloseout(bool v) { closeout_ = v; }

  FlagHook repeatHook;
  FlagHook confirmHook;
  OptionalHook repeatKeyHook;
  KeyHook popupKeyHook;

 protected:
  CommandConfirmable(const CommandConfirmable& other);
  // Whether the command is a trading command with a "Stop Limit" order type.
  virtual bool IsStopLimit(CommandEnvironment&) { return false; }
  // The instruction tags of a custom or route command (empty for others).
  virtual std::string InstructionText() const { return {}; }

  nbconfig::ValueBool confirm_{false};
  nbconfig::ValueBool repeat_{false};
  bool skipPendingConfirm_ = false;
  bool closeout_ = false;
  // Set by the commands that hand themselves to the order entry window instead of building
  // orders: no confirmation check and no pending-order chain of the trading base.
  bool confirmsItself_ = false;
};

}  // namespace nbcommands
