#pragma once
// MouseStylePopup: the large order popup, a whole order ticket in its own detached frame
// restored from the "MouseStylePopup" layout setting, opened above the quote window of a
// confirmable command key and filled from that command. Enter sends, Escape dismisses, the
// arrows and comma or period step price and size, mapped keys run against the popup's group.
// User-interface thread only.
#include <functional>
#include <memory>
#include <string>

#include "commands/CommandConfirmable.h"
#include "commands/CommandEnvironment.h"
#include "platform/gui/Wnd.h"
#include "ui/quote/WeakSignal.h"

namespace nbui::frame {
class Group;
class GroupMember;
class GroupMemberWindow;
}  // namespace nbui::frame
namespace nbconfig {
class KeyboardMapping;
class QVConfig;
}  // namespace nbconfig
namespace nbui::frame {
class QVDetachedFrame;
class QVFrameWnd;
}  // namespace nbui::frame
namespace nbui::quote {
class QVQuoteWnd;
}  // namespace nbui::quote

namespace nbui::orderentry {

class QVOrderEntryWnd2;

struct MouseStylePopupState {
  nbconfig::KeyboardMapping* keyMap = nullptr;
  std::string commandName;
  std::shared_ptr<nbcommands::CommandConfirmable> firstCommand;
  std::shared_ptr<nbcommands::CommandConfirmable> workingCommand;
  nbcommands::CommandEnvironment environment;
  // Told the closing ticket when the popup is dismissed or destroyed.
  nbui::quote::WeakSignal<QVOrderEntryWnd2*> closed;
  QVOrderEntryWnd2* ticket = nullptr;
  frame::QVDetachedFrame* frame = nullptr;
  HWND ticketHandle = nullptr;
  HWND frameHandle = nullptr;
  std::shared_ptr<frame::Group> group;
  frame::GroupMember* groupMember = nullptr;
  nbui::quote::QVQuoteWnd* quoteWindow = nullptr;
  frame::GroupMemberWindow* level2Window = nullptr;
  int32_t tier = 100;
  // The ticket has done what it does once made; until then the fill of a command waits here.
  bool ticketReady = false;
  nbrt::NBPtr::buffer_ptr pendingFill;
};

class MouseStylePopup : public nbcommands::OEPopup {
 public:
  // The main frame made the detached frame and outlives the popup.
  MouseStylePopup(frame::QVFrameWnd& main, QVOrderEntryWnd2* ticket, frame::QVDetachedFrame* frame);
  ~MouseStylePopup() override;

  // A popup on a frame of the main frame restored from its configuration's "MouseStylePopup";
  // empty when the frame hosts no ticket.
  static std::shared_ptr<MouseStylePopup> Create(frame::QVFrameWnd& main);

  bool Show() override;
  void DismissPopup() override;
  bool Prepare(const std::shared_ptr<nbcommands::CommandConfirmable>& command, nbcommands::CommandEnvironment& env, bool fresh) override;
  void RefreshValues() override;
  void OnPageChange(int page) override;

  // Stores the frame state as "MouseStylePopup" and lets the ticket go.
  void SaveState();
  // The frame's pin (the ticket's pin control): switches it and keeps the state and the frame's
  // bottom-left corner on the quote window for the next popup.
  void TogglePin();
  // The frame moved: the saved state takes its new place.
  void OnFrameMoved();
  // The ticket's key messages while it is the popup's; true when consumed.
  bool HandleKey(plat::MSG* msg);
  // Called with the closing ticket when the popup is dismissed or destroyed; callers prune
  // first (PruneClosedListeners).
  void AddClosedListener(const std::shared_ptr<nbui::quote::WeakSignal<QVOrderEntryWnd2*>::Listener>& listener);
  // Drops the listeners whose owners are gone.
  void PruneClosedListeners();

  // The ticket went away (its key hook was let go).
  void TicketGone();
  // The ticket's call once it has done what it does when made: a waiting fill is posted.
  void OnTicketReady();
  QVOrderEntryWnd2* Ticket() const;
  // The configuration of the ticket it hosts (none without one).
  nbconfig::QVConfig* Config() const;
  frame::QVDetachedFrame* Frame() const;
  MouseStylePopupState& State() { return *state; }

 private:
  void SaveStateOnly();
  void PostPendingFill();
  void CallClosedListeners();
  void ForgetTicket();
  std::unique_ptr<MouseStylePopupState> state;
  frame::QVFrameWnd& main_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace nbui::orderentry
