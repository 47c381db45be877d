/*
 * Runs one whole order ticket in a detached frame as the pop-up order form. Create restores the
 * frame from the layout setting and hooks the ticket's keys; Prepare places the frame and turns a
 * command into a fill message, which waits in the state until the ticket reports itself ready.
 * Ticket and frame are raw pointers paired with window handles, so methods fetch them through
 * Ticket() and Frame(), which give null once the window is gone. Either side can end first, and
 * the guard, the alive_ token and the order of steps in ForgetTicket keep the two endings from
 * running into each other.
 */
#include "ui/orderentry/MouseStylePopup.h"

#include <cmath>

#include "commands/CommandManager.h"
#include "config/KeyboardMapping.h"
#include "config/QVConfig.h"
#include "config/QVConfigLayout.h"
#include "platform/gui/KeyState.h"
#include "runtime/DpiPoints.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/main/QVDetachedFrame.h"
#include "ui/frame/main/QVFrameWnd.h"
#include "ui/orderentry/OEPopup.h"
#include "ui/orderentry/QVOrderEntryWnd2.h"
#include "ui/quote/QVQuoteWnd.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::Observer;

using nbui::frame::GroupMemberWindow;
using nbui::frame::QVDetachedFrame;
using nbui::frame::QVFrameWnd;

using nborders::repeat;
using nbconfig::DetachedWindowState;
using nbconfig::QVConfig;
using nbconfig::QVKeyStroke;
using plat::CRect;
using plat::CWnd;
using plat::GetKeyState;
using plat::MSG;
using plat::POINT;
using plat::RECT;
using nbui::quote::QVQuoteWnd;
using nbui::quote::WeakSignal;
using nbcommands::Command;
using nbcommands::CommandConfirmable;
using nbcommands::CommandEnvironment;
using nbcommands::CommandManager;
using nbcommands::OEPopup;
namespace nbui::orderentry {

namespace DpiPoints = nbrt::DpiPoints;
using nbrt::GetScreenDpi;

using nborderentry::OrderEntryDefaults;

namespace {

// Used when the frame's window rectangle is still empty, after conversion by DpiPoints::ToPixels;
// a frame that already has a size keeps it.
constexpr int kMspFirstWidth = 417, kMspFirstHeight = 150;

// Pixels to 96-per-inch units, so the stored rectangle does not depend on the screen's DPI: at 144
// DPI a left edge of 300 is stored as 200, at 96 DPI it stays 300.
double MspUnits(int px) { return px * 96.0 / GetScreenDpi(); }

// The frame's window rectangle into the stored state, in its units.
void StoreFrameRect(DetachedWindowState& saved, QVDetachedFrame& frame) {
  CRect r;
  frame.GetWindowRect(&r);
  saved.left = MspUnits(r.left);
  saved.top = MspUnits(r.top);
  saved.right = MspUnits(r.right);
  saved.bottom = MspUnits(r.bottom);
}

// GetKeyState sets the high bit while the key is down, which makes its result negative; the toggle
// bit alone does not.
bool MspHeld(int vk) { return GetKeyState(vk) < 0; }

// Fires when the ticket lets go of its key hook, i.e. when the ticket goes away.
struct MspTicketGuard {
  // Expires with the popup's alive_ token, so the raw pointer is followed only while the popup
  // exists.
  std::weak_ptr<bool> alive;
  MouseStylePopup* popup = nullptr;
  ~MspTicketGuard() {
    if (!alive.expired() && popup) popup->TicketGone();
  }
};

}  // namespace

// Handles are taken along with the pointers because a destroyed window leaves its pointer
// dangling, while the handle can still be tested. Without a configuration the key map stays null
// and HandleKey looks nothing up.
MouseStylePopup::MouseStylePopup(QVFrameWnd& main, QVOrderEntryWnd2* ticket, QVDetachedFrame* frame)
    : state(std::make_unique<MouseStylePopupState>()), main_(main) {
  MouseStylePopupState& s = *state;
  s.ticket = ticket;
  s.frame = frame;
  s.ticketHandle = ticket ? ticket->GetSafeHwnd() : nullptr;
  s.frameHandle = frame ? frame->GetSafeHwnd() : nullptr;
  if (QVConfig* config = ticket ? ticket->Config() : nullptr) s.keyMap = config->GetKeyMap(11);
}

QVConfig* MouseStylePopup::Config() const {
  QVOrderEntryWnd2* ticket = Ticket();
  return ticket ? ticket->Config() : nullptr;
}

MouseStylePopup::~MouseStylePopup() {
  // Reset first: letting go of the hook below can destroy the guard, and with the token still
  // alive that would call TicketGone on a popup being destroyed.
  alive_.reset();
  // Once ForgetTicket has run the pointers are null, and this block and the next are skipped.
  if (QVOrderEntryWnd2* ticket = Ticket()) {
    std::function<bool(MSG*)> hook = std::move(ticket->Impl().popup);
    ticket->Impl().popup = nullptr;
    if (ticket->Impl().hostPopup == this) ticket->Impl().hostPopup = nullptr;
  }
  if (QVDetachedFrame* frame = Frame()) {
    // Called before the close, while Ticket() can still hand the listeners a live ticket.
    CallClosedListeners();
    main_.CloseFrameOnPage(frame, main_.CurrentPage(), nullptr);
  }
}

// Returns null without a layout, or when the restored frame hosts something other than a ticket;
// such a frame is closed again rather than left on the page.
std::shared_ptr<MouseStylePopup> MouseStylePopup::Create(QVFrameWnd& frameOwner) {
  QVFrameWnd* main = &frameOwner;
  QVConfig* config = main->Config();
  if (!config || !config->Layout()) return nullptr;
  auto& setting = config->Layout()->MouseStylePopup;
  DetachedWindowState saved = setting.value;
  saved.window.identity = "Order";
  setting.Set(saved, true);
  QVDetachedFrame* frame = main->RestoreDetachedFrame(saved, main->CurrentPage());
  QVOrderEntryWnd2* ticket = frame ? AsOrderEntryWnd(frame->Hosted()) : nullptr;
  if (!ticket) {
    if (frame) main->CloseFrameOnPage(frame, main->CurrentPage(), nullptr);
    return nullptr;
  }
  auto popup = std::make_shared<MouseStylePopup>(*main, ticket, frame);
  MouseStylePopup* raw = popup.get();
  // A ticket already made is ready; a new one says so once made.
  raw->state->ticketReady = ticket->IsSettingsActive();
  // Shared because std::function copies what it captures: the guard's destructor, and so
  // TicketGone, runs when the last copy of the hook goes, not when a temporary one does.
  auto guard = std::make_shared<MspTicketGuard>();
  guard->alive = raw->alive_;
  guard->popup = raw;
  // A plain pointer, since a shared_ptr here would let the ticket keep its own popup alive.
  ticket->Impl().popup = [raw, guard](MSG* msg) { return raw->HandleKey(msg); };
  ticket->Impl().hostPopup = raw;
  return popup;
}

QVOrderEntryWnd2* MouseStylePopup::Ticket() const {
  const MouseStylePopupState& s = *state;
  if (!s.ticket || !s.ticketHandle || !IsWindow(s.ticketHandle)) return nullptr;
  return s.ticket;
}

QVDetachedFrame* MouseStylePopup::Frame() const {
  const MouseStylePopupState& s = *state;
  if (!s.frame || !s.frameHandle || !IsWindow(s.frameHandle)) return nullptr;
  return s.frame;
}

bool MouseStylePopup::Show() {
  QVOrderEntryWnd2* ticket = Ticket();
  QVDetachedFrame* frame = Frame();
  if (ticket && frame) {
    frame->ShowWindow(SW_SHOWNORMAL);
    ticket->SetFocus();
  }
  return false;
}

void MouseStylePopup::DismissPopup() {
  // Held for the whole method: ReleaseInstance may drop the last other reference, and the steps
  // after it still use this object.
  std::shared_ptr<OEPopup> current = OEPopup::GetInstance(false);
  if (current.get() != this) return;
  OEPopup::ReleaseInstance();
  QVDetachedFrame* frame = Frame();
  if (frame) {
    // Needs the live ticket and frame, so it comes before ForgetTicket, as does
    // CallClosedListeners, which reads Ticket().
    SaveStateOnly();
    frame->ClearPagePlacements();
  }
  CallClosedListeners();
  // Copied out because ForgetTicket nulls it, and the queued close needs it to tell whether the
  // frame still exists.
  HWND handle = state->frameHandle;
  ForgetTicket();
  if (!frame) return;
  // Queued: the ticket's own handlers may be running.
  main_.PostToUIThread([handle, frame](QVFrameWnd* m) {
    if (m && IsWindow(handle)) m->CloseFrameOnPage(frame, m->CurrentPage(), nullptr);
  });
}

void MouseStylePopup::OnPageChange(int page) {
  if (QVDetachedFrame* frame = Frame(); frame && !frame->IsOnPage(page)) DismissPopup();
}

// A fresh call binds the popup to the environment's group and quote window and places the frame;
// with fresh false, as from RefreshValues, those stay and only environment, working command and
// fill are renewed. Returns false without a ticket, frame or command, or when a fresh call finds
// no quote window.
bool MouseStylePopup::Prepare(const std::shared_ptr<CommandConfirmable>& command, CommandEnvironment& env,
                              bool fresh) {
  MouseStylePopupState& s = *state;
  QVOrderEntryWnd2* ticket = Ticket();
  QVDetachedFrame* frame = Frame();
  if (!ticket || !frame || !command) return false;
  if (fresh) frame->ShowWindow(SW_SHOWNORMAL);
  // Skipped when the caller passes the popup's own environment, because the reset would empty the
  // source before the copy.
  if (&env != &s.environment) {
    s.environment = CommandEnvironment();
    s.environment.CopyContext(env);
    s.environment.CopyOriginalTypes(env);
    if (auto* l2 = env.Find<GroupMemberWindow*>("GROUPMEMBERLEVEL2"))
      s.environment.Store<GroupMemberWindow*>("GROUPMEMBERLEVEL2", *l2);
  }
  s.tier = static_cast<int32_t>(s.environment.GetTier());
  if (fresh) {
    s.group = s.environment.GetGroup();
    s.groupMember = s.environment.GetGroupMember();
    s.level2Window = s.environment.GetGroupMemberLevel2();
    s.quoteWindow = dynamic_cast<QVQuoteWnd*>(s.level2Window);
    if (!s.quoteWindow) return false;
    frame->SetPinState(s.quoteWindow->PopupPin().Pinned());
    if (s.group) ticket->SetGroup(s.group);
    CRect r;
    frame->GetWindowRect(&r);
    int width = r.Width(), height = r.Height();
    if (width <= 0 || height <= 0) {
      width = DpiPoints::ToPixels(kMspFirstWidth);
      height = DpiPoints::ToPixels(kMspFirstHeight);
    }
    const RECT placed = OEPopupPlacement(*s.quoteWindow, width, height);
    // The call takes width and height, so the edges are subtracted; SWP_NOZORDER makes it ignore
    // the null insert-after window.
    frame->SetWindowPos(static_cast<const CWnd*>(nullptr), placed.left, placed.top, placed.right - placed.left, placed.bottom - placed.top,
                        SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOSENDCHANGING);
    frame->ShowWindow(SW_SHOWNORMAL);
  }
  bool first = false;
  // The opening command stays on record through refreshes; the message's 1 or 0 tells the ticket
  // whether this is the first fill.
  if (fresh || !s.firstCommand) {
    s.firstCommand = command;
    s.commandName = command->Name();
    first = true;
  }
  // The popup keeps a clone to refresh from, while the message carries the caller's command and
  // its own copy of the environment.
  s.workingCommand = command->CloneAsConfirmable();
  NBPtr::buffer_ptr message = nbcommands::GroupMessages::ConfirmCommandEntered::New(
      nullptr, std::make_shared<CommandEnvironment>(s.environment), command, first ? 1 : 0);
  if (message) {
    // There is one slot: if two commands arrive before the ticket is ready, the second replaces
    // the first and one fill is posted.
    s.pendingFill = message;
    if (s.ticketReady) PostPendingFill();
  }
  return true;
}

void MouseStylePopup::PostPendingFill() {
  MouseStylePopupState& s = *state;
  QVOrderEntryWnd2* ticket = Ticket();
  // Taken out of the state before the checks, so a fill is posted at most once and is dropped when
  // the ticket is gone.
  NBPtr::buffer_ptr message = std::move(s.pendingFill);
  s.pendingFill = NBPtr::buffer_ptr();
  if (!ticket || !message) return;
  HWND handle = s.ticketHandle;
  static_cast<Observer*>(ticket)->Post([ticket, handle, message]() {
    // The ticket may be destroyed while this waits in the queue, so the handle is tested before
    // the pointer is used.
    if (IsWindow(handle)) ticket->HandleMessage(Message::FromItem(message.get()));
  });
}

void MouseStylePopup::OnTicketReady() {
  state->ticketReady = true;
  PostPendingFill();
}

void MouseStylePopup::RefreshValues() {
  if (!state->workingCommand) return;
  CommandEnvironment env;
  env.CopyContext(state->environment);
  env.CopyOriginalTypes(state->environment);
  if (state->level2Window) env.Store<GroupMemberWindow*>("GROUPMEMBERLEVEL2", state->level2Window);
  // A copy of its own, because Prepare takes the command by reference and replaces
  // state->workingCommand while still using it.
  std::shared_ptr<CommandConfirmable> command = state->workingCommand;
  Prepare(command, env, false);
}

void MouseStylePopup::SaveStateOnly() {
  QVDetachedFrame* frame = Frame();
  QVConfig* config = Config();
  if (!frame || !config || !config->Layout()) return;
  // Starts from the stored value, so whatever the ticket and the frame do not fill in keeps its
  // earlier content.
  DetachedWindowState saved = config->Layout()->MouseStylePopup.value;
  if (QVOrderEntryWnd2* ticket = Ticket()) {
    ticket->GetState(saved.window);
  }
  // Set after GetState, so this identity stands whatever the ticket wrote there.
  saved.window.identity = "Order";
  StoreFrameRect(saved, *frame);
  config->Layout()->MouseStylePopup.Set(saved, true);
}

// Unlike DismissPopup, this leaves the frame open and calls no closed listeners. The local keep
// holds the popup through the release.
void MouseStylePopup::SaveState() {
  if (!Ticket()) return;
  std::shared_ptr<OEPopup> keep = OEPopup::GetInstance(false);
  if (keep.get() == this) OEPopup::ReleaseInstance();
  SaveStateOnly();
  ForgetTicket();
}

void MouseStylePopup::ForgetTicket() {
  QVOrderEntryWnd2* ticket = Ticket();
  // Nulled before the hook goes: the guard may call TicketGone as the hook is destroyed, which
  // then finds no ticket and does not save again.
  state->ticket = nullptr;
  state->frame = nullptr;
  state->ticketHandle = nullptr;
  state->frameHandle = nullptr;
  if (ticket) {
    // Destroyed here, with the popup already detached from the ticket.
    std::function<bool(MSG*)> hook = std::move(ticket->Impl().popup);
    ticket->Impl().popup = nullptr;
    if (ticket->Impl().hostPopup == this) ticket->Impl().hostPopup = nullptr;
  }
}

// While the ticket's window still exists its state can be read and is saved; after that only the
// pointers are cleared.
void MouseStylePopup::TicketGone() {
  if (Ticket()) {
    SaveState();
    return;
  }
  state->ticket = nullptr;
  state->frame = nullptr;
  state->ticketHandle = nullptr;
  state->frameHandle = nullptr;
  // Comes last, since the release may destroy this popup.
  if (OEPopup::GetInstance(false).get() == this) OEPopup::ReleaseInstance();
}

void MouseStylePopup::TogglePin() {
  QVDetachedFrame* frame = Frame();
  MouseStylePopupState& s = *state;
  if (!frame || !s.quoteWindow) return;
  const bool pinned = !frame->Impl().pinned;
  frame->SetPinState(pinned);
  s.quoteWindow->PopupPin().SetPinned(pinned);
  CRect r;
  frame->GetWindowRect(&r);
  s.quoteWindow->PopupPin().Remember(POINT{r.left, r.bottom});
}

void MouseStylePopup::OnFrameMoved() {
  QVDetachedFrame* frame = Frame();
  QVConfig* config = Config();
  if (!frame || !config || !config->Layout()) return;
  DetachedWindowState saved = config->Layout()->MouseStylePopup.value;
  // Only the rectangle is replaced here; the ticket's own window state is written by
  // SaveStateOnly.
  StoreFrameRect(saved, *frame);
  config->Layout()->MouseStylePopup.Set(saved, true);
}

void MouseStylePopup::AddClosedListener(const std::shared_ptr<WeakSignal<QVOrderEntryWnd2*>::Listener>& listener) {
  state->closed.listeners.push_back(listener);
}

void MouseStylePopup::PruneClosedListeners() { state->closed.PruneExpired(); }

void MouseStylePopup::CallClosedListeners() {
  // Null when the ticket's window is already gone, so a listener has to allow for that.
  state->closed.value = Ticket();
  state->closed.Emit();
}

bool MouseStylePopup::HandleKey(MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return false;
  QVOrderEntryWnd2* ticket = Ticket();
  if (!ticket) return false;
  const UINT vk = static_cast<UINT>(msg->wParam);
  const bool repeat = (msg->lParam & KF_REPEAT_BIT) != 0;
  const bool shift = MspHeld(VK_SHIFT), ctrl = MspHeld(VK_CONTROL), alt = MspHeld(VK_MENU);
  // Plain Enter and Escape are taken before the window test below, whichever window the message
  // names. Auto-repeat is excluded, so holding Enter down sends one order.
  if (!repeat && !shift && !ctrl && !alt) {
    if (vk == VK_RETURN) {
      ticket->SendOrder();
      return true;
    }
    if (vk == VK_ESCAPE) {
      DismissPopup();
      return true;
    }
  }
  // Other keys count only when aimed at the ticket or one of its children.
  if (msg->hwnd != ticket->GetSafeHwnd() && !ticket->IsChild(CWnd::FromHandle(msg->hwnd))) return false;
  uint32_t mods = 0;
  if (shift) mods |= QVKeyStroke::kShift;
  if (ctrl) mods |= QVKeyStroke::kCtrl;
  if (alt) mods |= QVKeyStroke::kAlt;
  const QVKeyStroke code = QVKeyStroke::Of(vk, mods);
  nbcommands::CommandManager* commands = ticket->KeyCommands();
  std::shared_ptr<Command> mapped =
      state->keyMap ? state->keyMap->Lookup(code, commands ? commands->SelectedOrDefaultAccount() : nullptr, commands) : nullptr;
  OrderEntryDefaults& t = ticket->Ticket();
  // The built-in step goes before a mapped command; a step of 0 lets the key fall through to the
  // mapping.
  if (vk == VK_LEFT || vk == VK_RIGHT) {
    const double step = ticket->PriceIncrement(vk == VK_RIGHT, alt, shift, ctrl);
    if (step != 0) {
      // A stop limit's stop moves with its price, a trailing stop's offset alone.
      ticket->AdjustPrices(step);
      return true;
    }
  } else if (vk == VK_OEM_COMMA || vk == VK_OEM_PERIOD) {
    const double step = ticket->SizeIncrement(vk == VK_OEM_PERIOD, alt, shift, ctrl);
    if (step != 0) {
      const double size = t.size + step;
      // A step that would take the size to 0 or below changes nothing, yet the key is consumed:
      // 100 with a step of -100 stays 100.
      if (size > 0) {
        // A display size equal to the size follows it.
        if (t.displaySize == t.size) t.displaySize = static_cast<int32_t>(std::lround(size));
        t.size = static_cast<int32_t>(std::lround(size));
        ticket->ScheduleSettingsApply();
      }
      return true;
    }
  }
  // A held key runs its command again only if the command is repeatable. It runs against the group
  // and member taken by the last fresh Prepare.
  if (mapped && (!repeat || mapped->IsRepeatable())) {
    ticket->Context().Commands().ExecuteForWindow("LargePopupKeystroke:" + code.ToBracketText(), mapped,
                                                  state->group, state->groupMember, false);
    return true;
  }
  return false;
}

}  // namespace nbui::orderentry
