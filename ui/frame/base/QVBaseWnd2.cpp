/*
 * Runs the life of a tool window whose settings decide its name, group link and focus command.
 * Create registers the base settings, makes the child window and posts a creation step; that step
 * sets the account, calls OnInitialized and turns settings applies on. From then on, change
 * notices go through ScheduleSettingsApply, whose one-shot timer ends in OnEmbedApply. The windows
 * share a live set, which the constructor joins and the destructor leaves; unique names and the
 * copying of defaults both read it. Group membership exists as a stored setting and as an index
 * held in the group, and the two have to be kept in step.
 */
#include "ui/frame/base/QVBaseWnd2.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <utility>

#include "Business/Application.h"
#include "Business/ApplicationMessages.h"
#include "config/QVConfig.h"
#include "config/QVConfigMessages.h"
#include "config/QVConfigStyle.h"
#include "platform/core/AtomicFile.h"
#include "platform/gui/CommonDialogs.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/KeyState.h"
#include "runtime/TimeZoneInfo.h"
#include "ui/draw/OffDraw.h"
#include "ui/frame/base/IHostFrame.h"
#include "ui/frame/base/WindowSettingsPages.h"

using nbrt::Message;
using nbrt::Observer;
using nbrt::attachment;
using nbrt::ObserverSet;

namespace ApplicationMessages = nbbusiness::ApplicationMessages;

namespace nbui::frame {

using nbaccounts::Account;
using nbconfig::QVConfig;
using nbconfig::QVConfigStyle;
using nbconfig::StyleSpec;
using nbconfig::Value;
using nbconfig::WindowState;
namespace QVConfigMessages = nbconfig::QVConfigMessages;
using plat::AfxMessageBox;
using plat::CFileDialog;
using plat::CMenu;
using plat::CWnd;
using plat::GetAsyncKeyState;
using plat::IDOK;
using plat::MF_CHECKED;
using plat::MF_STRING;
using plat::MF_UNCHECKED;
using plat::OFN_HIDEREADONLY;
using plat::OFN_NOCHANGEDIR;
using plat::OFN_OVERWRITEPROMPT;
using plat::OFN_PATHMUSTEXIST;
using plat::POINT;
using plat::RECT;
using plat::SetFocus;
using plat::WINDOWPOS;
using nbui::draw::OffDraw;
using nbrt::DateTimeParts;
using nbrt::MarketTimeZone;
using nbbusiness::Application;
using nbrt::ObserverQueue;

namespace {
// Holds plain pointers and owns none of them. Being a local static, the set exists as soon as the
// first window's constructor asks for it.
std::set<QVBaseWnd2*>& Live() {
  static std::set<QVBaseWnd2*> live;
  return live;
}
}  // namespace

FocusCommandHooks& FocusCommandHooks::Instance() {
  static FocusCommandHooks hooks;
  return hooks;
}

SettingsWindowEnvironment& SettingsWindowEnvironment::Instance() {
  static SettingsWindowEnvironment env;
  return env;
}

const std::set<QVBaseWnd2*>& QVBaseWnd2::LiveWindows() { return Live(); }

namespace {
std::map<int, std::function<void(QVBaseWnd2*)>>& LeaveWatchers() {
  static std::map<int, std::function<void(QVBaseWnd2*)>> watchers;
  return watchers;
}
}  // namespace

// Keys start at 1 and are not reused, so 0 can stand for "not watching" in a caller. The map is
// ordered by key, so watchers run in the order they were added.
int QVBaseWnd2::WatchLeaving(std::function<void(QVBaseWnd2*)> watcher) {
  static int next = 0;
  LeaveWatchers()[++next] = std::move(watcher);
  return next;
}

void QVBaseWnd2::StopWatchingLeaving(int key) { LeaveWatchers().erase(key); }

void QVBaseWnd2Impl::RegisterBaseSettings(ConfigEmbed& embed, EmbedBaseSettings& base, std::string_view name,
                                          bool link) {
  base.Register(embed, name, link);
}

// LI stores the group number less one, so LI 2 asks for group 3. When LK is off it is switched on
// and the target becomes -1, which goes to SetGroup whatever the current group is. A link mode of
// 0 leaves the membership alone.
void QVBaseWnd2Impl::SyncGroupSetting() {
  if (owner.GetLinkMode() == 0) return;
  int32_t target = base.LI.value + 1;
  if (!base.LK.value) {
    base.LK.Set(true);
    target = -1;
  }
  auto group = owner.GetGroup();
  const int32_t current = group ? group->GetNumber() : -1;
  if (target == -1 || target != current)
    owner.SetGroup(owner.Context().Groups().GetGroup(target));
  else if (base.LI.value != current - 1)
    base.LI.Set(current - 1);
}

// Brings the index held in the group into line with the stored OS value. An OS of -1 means none
// was chosen yet: the group allocates one, which is stored. Otherwise the held index is given back
// and the stored one registered, so OS going from 2 to 5 releases 2 and registers 5. An OS of 0
// registers nothing.
void QVBaseWnd2Impl::UpdateGroupIndex() {
  if (owner.IsUnderlierMember()) return;
  auto group = owner.GetGroup();
  if (!group) return;
  if (base.OS.value == -1) {
    const auto index = static_cast<int32_t>(group->AllocateGroupIndex(owner.GetMemberClass()));
    base.OS.Set(index);
    heldIndex = index;
  } else {
    if (heldIndex > 0) {
      // The release names the class the index was taken under, which is why heldUnder is refreshed
      // only after this step.
      group->ReleaseGroupIndex(heldUnder, heldIndex);
      heldIndex = -1;
    }
    if (base.OS.value > 0) {
      group->RegisterGroupIndex(owner.GetMemberClass(), base.OS.value);
      heldIndex = base.OS.value;
    }
  }
  heldUnder = owner.GetMemberClass();
  owner.GroupMember::SetSymbol(group->GetSymbol(), group->GetAttribute(heldIndex), nullptr);
}

BEGIN_MESSAGE_MAP(QVBaseWnd2, QVBaseWnd)
  ON_WM_TIMER()
  ON_WM_SIZE()
  ON_WM_SHOWWINDOW()
  ON_WM_WINDOWPOSCHANGING()
  ON_COMMAND(QVBaseWnd2::kCmdOffDrawLogging, &QVBaseWnd2::OnOffDrawLogging)
  ON_MESSAGE(QVBaseWnd2::kMsgCreationStep, &QVBaseWnd2::OnCreationStep)
END_MESSAGE_MAP()

QVBaseWnd2::QVBaseWnd2(const nbui::frame::WindowContext& context) : QVBaseWnd(context), impl_(std::make_unique<QVBaseWnd2Impl>(*this)) {
  account = CurrentAccount();
  Live().insert(this);
  Subscribe();
}

Account* QVBaseWnd2::CurrentAccount(Application* app) {
  if (!app) return nullptr;
  return app->SelectedAccount() ? app->SelectedAccount() : &app->DefaultAccount();
}

void QVBaseWnd2::Subscribe() {
  if (!Observer::Queue()) return;  // no strand to deliver on (tests without one)
  if (Application* app = Context().Session()) applicationAttachment_ = app->Subscribe(this);
  if (QVConfig* config = Config()) configAttachment_ = config->AttachReturningAttachment(this, {ObserverSet::kAll});
}

void QVBaseWnd2::HandleMessage(const Message* message) {
  if (!message) return;
  switch (message->type) {
    case kMsgSelectedAccount: {
      Account* now = static_cast<const ApplicationMessages::MsgSelectedAccount*>(message)->account;
      // The exchange runs before the call, so the account member already holds the new account
      // while OnAccountChanged receives the previous one as its second argument.
      if (now != account) OnAccountChanged(now, std::exchange(account, now));
      break;
    }
    case kMsgMidnight:
    case kMsgTradingSessionChange:
      ScheduleSettingsApply();
      break;
    case QVConfigMessages::kValuesChanged: {
      const auto* changed = static_cast<const QVConfigMessages::ValuesChanged*>(message);
      std::set<const void*> objects(changed->values.begin(), changed->values.end());
      OnValuesChanged(objects);
      break;
    }
    default:
      break;
  }
}

// The order matters. Both subscriptions are dropped first, and the group index is released while
// the group is still known, because SetGroup(nullptr) at the end does not release it. Virtual
// calls made here reach this class's versions, since derived parts are already gone.
QVBaseWnd2::~QVBaseWnd2() {
  configAttachment_ = attachment();
  applicationAttachment_ = attachment();
  if (auto g = GetGroup(); g && impl_->heldIndex > 0) g->ReleaseGroupIndex(impl_->heldUnder, impl_->heldIndex);
  if (impl_->focusCommand) {
    // The command is shared and may outlive the window. It is switched inactive and loses its
    // description here, but is not removed from the configuration as DestroyFocusCommand does.
    const auto& hooks = FocusCommandHooks::Instance();
    if (hooks.setActive) hooks.setActive(*impl_->focusCommand, false);
    if (hooks.setDescription) hooks.setDescription(*impl_->focusCommand, "");
  }
  // The main frame keeps no remembered tool window (nothing ever stores one), so there is no
  // reference of the frame's to clear here.
  Live().erase(this);
  {
    // Runs after the window has left the live set, so a watcher that walks LiveWindows does not
    // meet it. The pointer it receives is good for the base part only and must not be kept.
    const auto watchers = LeaveWatchers();  // a watcher may stop watching
    for (const auto& [key, watcher] : watchers)
      if (watcher) watcher(this);
  }
  if (GetSafeHwnd()) DestroyWindow();
  SetGroup(nullptr);
}

// The layout is stored before the settings are registered because GetNameOrType reads it. A group
// number of 0 or more in the layout turns the link flag on. Returns false for a null layout or
// when the window cannot be created.
bool QVBaseWnd2::Create(std::shared_ptr<Layout> layout) {
  if (!layout) return false;
  layout_ = std::move(layout);
  kindTag = layout_->windowKind;
  QVBaseWnd2Impl::RegisterBaseSettings(*this, impl_->base, GetNameOrType(), layout_->groupNumber >= 0);
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | GetExtraStyle();
  // A window without a control id is visible from the start; one with an id is created hidden.
  if (layout_->controlId == 0) style |= WS_VISIBLE;
  CWnd* parent = layout_->parentWindow ? layout_->parentWindow->GetCWnd() : nullptr;
  const bool created =
      CWnd::Create(nullptr, "", style, layout_->rect, parent, static_cast<UINT>(layout_->controlId)) != FALSE;
  // Posted rather than called, so the creation step runs from the message loop once Create has
  // returned and the caller has finished its own setup.
  if (created) PostMessage(kMsgCreationStep);
  return created;
}

LRESULT QVBaseWnd2::OnCreationStep(WPARAM, LPARAM) {
  // Subscribed again: a window built before the application core follows it from now on.
  if (Application* app = Context().Session(); app && Observer::Queue()) applicationAttachment_ = app->Subscribe(this);
  // OnAccountChanged is called here even if the account is the same as before, so a derived window
  // can count on one call before OnInitialized.
  Account* old = std::exchange(account, CurrentAccount());
  OnAccountChanged(account, old);
  OnInitialized();
  // Set only after OnInitialized, so changes made there arm no timer; the direct apply below
  // covers them all.
  impl_->settingsActive = true;
  OnEmbedApply();
  return 0;
}

// The delay counts from the first change and later ones do not extend it: changes at 0, 10 and 20
// ms give one apply at about 25 ms. Requests made before the creation step, or without a window
// handle, are dropped.
void QVBaseWnd2::ScheduleSettingsApply() {
  if (!impl_->settingsActive || impl_->applyArmed || !GetSafeHwnd()) return;
  impl_->applyArmed = true;
  SetTimer(kApplyTimer, 25);
}

void QVBaseWnd2::OnTimer(UINT_PTR id) {
  if (id != kApplyTimer) return;
  // The timer would repeat, so it is stopped at its first tick. The flag is cleared before the
  // apply so that a setting changed during the apply can arm the next one.
  KillTimer(kApplyTimer);
  impl_->applyArmed = false;
  OnEmbedApply();
}

void QVBaseWnd2::OnEmbedApply() {
  impl_->SyncGroupSetting();
  // Names the base version on purpose. This class's override schedules another apply, which would
  // make each apply start the next one 25 ms later without end.
  QVBaseWnd::InvalidateClient();
  // The hosting frame's whole client area: it draws the caption and border from the settings.
  InvalidateFrameCaption();
}

// Any request to repaint also counts as a settings change, so the apply follows even if the caller
// only wanted a redraw.
void QVBaseWnd2::InvalidateClient() {
  ScheduleSettingsApply();
  QVBaseWnd::InvalidateClient();
}

// The renderer learns the new size before the apply, which runs at once here instead of through
// the timer. Sizes that arrive before the creation step reach only the renderer.
void QVBaseWnd2::OnSize(UINT type, int cx, int cy) {
  QVBaseWnd::OnSize(type, cx, cy);
  if (OffDraw* renderer = GetOffDraw()) renderer->SetClientRect(RECT{0, 0, cx, cy});
  if (impl_->settingsActive) OnEmbedApply();
}

void QVBaseWnd2::ResumeDrawing() {
  if (OffDraw* renderer = GetOffDraw()) renderer->Resume();
}

void QVBaseWnd2::SuspendDrawing() {
  if (OffDraw* renderer = GetOffDraw()) renderer->Suspend();
}

void QVBaseWnd2::OnShowWindow(BOOL show, UINT status) {
  if (show)
    ResumeDrawing();
  else
    SuspendDrawing();
  CWnd::OnShowWindow(show, status);
}

void QVBaseWnd2::OnWindowPosChanging(WINDOWPOS* wp) {
  // Has the old client pixels discarded instead of copied to the new place, so the window is
  // repainted in full after a move or resize.
  wp->flags |= SWP_NOCOPYBITS;
  // This message comes before the change takes effect, so the renderer is paused while the window
  // is still shown. If both flags are set, hiding wins.
  if (wp->flags & SWP_HIDEWINDOW)
    SuspendDrawing();
  else if (wp->flags & SWP_SHOWWINDOW)
    ResumeDrawing();
  CWnd::OnWindowPosChanging(wp);
}

void QVBaseWnd2::OnOffDrawLogging() {
  if (OffDraw* renderer = GetOffDraw()) renderer->SetLogging(!renderer->IsLogging());
}

// The pointers serve as identities only and are not dereferenced here. One tracked object is
// enough, since an apply covers the whole window.
void QVBaseWnd2::OnValuesChanged(const std::set<const void*>& changed) {
  for (const void* object : changed)
    if (impl_->tracked.count(object)) {
      ScheduleSettingsApply();
      return;
    }
}

// The order is fixed: the parsed text supplies LI and OS, SyncGroupSetting joins the group, and
// only then can UpdateGroupIndex take an index in it. The version is ignored.
void QVBaseWnd2::SetEmbedString(int, const std::string& text) {
  Parse(text);
  impl_->SyncGroupSetting();
  impl_->UpdateGroupIndex();
}

void QVBaseWnd2::GetState(WindowState& out) { out = WindowState::FromSettings(GetNameOrType(), WriteCopy(Config())); }

std::string QVBaseWnd2::GetMemberClass() { return layout_ ? layout_->windowTypeName : std::string(); }

int64_t QVBaseWnd2::GetGroupIndex() {
  if (IsUnderlierMember()) return 0;
  return impl_->base.OS.value < 0 ? 0 : impl_->base.OS.value;
}

// Changes the stored value only; the index held in the group is brought into line by
// UpdateGroupIndex. A negative stored value means unassigned and is left for the group to fill.
void QVBaseWnd2::SetGroupIndex(int64_t index) {
  if (IsUnderlierMember() || impl_->base.OS.value < 0) return;
  impl_->base.OS.Set(static_cast<int32_t>(index));
}

// Moving to another group trades the index: with index 2 held in group 1, a move to group 3
// releases 2 there and stores whatever group 3 allocates. Without a held index of at least 1, or
// with a null group, only the base class's change happens.
void QVBaseWnd2::SetGroup(std::shared_ptr<Group> group) {
  auto current = GetGroup();
  if (!IsUnderlierMember() && impl_->heldIndex >= 1 && group != current && group) {
    if (current) current->ReleaseGroupIndex(impl_->heldUnder, impl_->heldIndex);
    const auto index = static_cast<int32_t>(group->AllocateGroupIndex(GetMemberClass()));
    impl_->base.OS.Set(index);
    impl_->heldIndex = index;
    impl_->heldUnder = GetMemberClass();
    GroupMember::SetSymbol(group->GetSymbol(), group->GetAttribute(index), nullptr);
  }
  QVBaseWnd::SetGroup(std::move(group));
}

void QVBaseWnd2::ApplyLinkMode() {
  QVBaseWnd::ApplyLinkMode();
  // The base class may have changed the group, so its number is written back less one: group 4
  // gives LI 3. The comparison avoids setting a value that is already right.
  if (auto g = GetGroup(); g && g->GetNumber() != impl_->base.LI.value + 1) impl_->base.LI.Set(g->GetNumber() - 1);
}

std::string QVBaseWnd2::GetMemberName() {
  return impl_->caption.empty() ? impl_->base.Name.value : impl_->caption;
}

// Compares names, not captions, and leaves this window out so it can keep its own name. With
// "Chart" and "Chart 2" live elsewhere, "Chart" becomes "Chart 3". The loop ends because the live
// set is finite.
std::string QVBaseWnd2::MakeUniqueName(const std::string& base) {
  auto taken = [&](const std::string& name) {
    for (QVBaseWnd2* w : Live())
      if (w != this && w->impl_->base.Name.value == name) return true;
    return false;
  };
  if (!taken(base)) return base;
  for (int n = 2;; ++n)
    if (std::string name = base + " " + std::to_string(n); !taken(name)) return name;
}

std::string QVBaseWnd2::GetNameOrType() {
  const Layout2* l2 = layout_ ? layout_->AsLayout2() : nullptr;
  if (l2 && !l2->nameStem.empty()) return MakeUniqueName(l2->nameStem);
  return MakeUniqueName(layout_ ? layout_->windowTypeName : std::string());
}

void QVBaseWnd2::SetName(const std::string& name) {
  impl_->base.Name.Set(name);
  // A caption hides the name, so the frame needs repainting only when there is none.
  if (impl_->caption.empty()) InvalidateFrameCaption();
  if (impl_->focusCommand && FocusCommandHooks::Instance().setDescription)
    FocusCommandHooks::Instance().setDescription(*impl_->focusCommand, GetMemberName());
}

void QVBaseWnd2::InvalidateFrameCaption() {
  // The caption is the hosting frame's drawing, not this window's.
  if (hostFrame) hostFrame->InvalidateCaption();
}

void QVBaseWnd2::SetCaption(const std::string& caption) {
  impl_->caption = caption;
  InvalidateFrameCaption();
  if (impl_->focusCommand && FocusCommandHooks::Instance().setDescription)
    FocusCommandHooks::Instance().setDescription(*impl_->focusCommand, GetMemberName());
}

void QVBaseWnd2::CreateFocusCommand() {
  const auto& hooks = FocusCommandHooks::Instance();
  if (!hooks.make) return;
  std::string name = impl_->base.FCMD.value;
  // A stored name is reused, so the command keeps its identity across sessions. A new one is
  // stored in FCMD because DestroyFocusCommand removes the command by that name.
  if (name.empty() && hooks.newName) {
    name = hooks.newName(Config());
    impl_->base.FCMD.Set(name);
  }
  impl_->focusCommand = hooks.make(Config(), name, [this] { SetFocus(); });
  if (impl_->focusCommand && hooks.setDescription) hooks.setDescription(*impl_->focusCommand, GetMemberName());
}

// FCMD keeps its value, so a later CreateFocusCommand takes the same name again.
void QVBaseWnd2::DestroyFocusCommand() {
  if (!impl_->focusCommand) return;
  if (FocusCommandHooks::Instance().remove) FocusCommandHooks::Instance().remove(Config(), impl_->base.FCMD.value);
  impl_->focusCommand.reset();
}

// Fills a window that has no saved text. Defaults come from a live window of the same settings
// family if there is one, otherwise from the configuration's default window style.
void QVBaseWnd2::InitWithoutState() {
  // An id of -1 means none is assigned. Ids must exist before the copying below, which hands this
  // window's ids to the copy handlers.
  for (const auto& level : DollarLevels())
    for (const auto& [key, value] : level.entries)
      if (value->id == -1) value->Set(ConfigEmbed::AllocateId());
  const Layout2* mine = layout_ ? layout_->AsLayout2() : nullptr;
  QVBaseWnd2* source = nullptr;
  if (mine && mine->copyDefaults1) {
    QVBaseWnd2* firstFound = nullptr;
    // The set is ordered by address, so "first" here does not mean oldest. A window marked DEF
    // wins; otherwise the first match is used and marked, so the next new window finds the same
    // source.
    for (QVBaseWnd2* w : Live()) {
      if (w == this || !w->layout_) continue;
      const Layout2* other = w->layout_->AsLayout2();
      if (!other || other->settingsFamily != mine->settingsFamily || !other->copyDefaults1 || !other->copyDefaults2)
        continue;
      if (!firstFound) firstFound = w;
      if (w->impl_->base.DEF.value) {
        source = w;
        break;
      }
    }
    if (!source && firstFound) {
      source = firstFound;
      source->impl_->base.DEF.Set(true);
    }
  }
  if (source) {
    for (const auto& level : source->PlainLevels()) {
      // Only level 0 is copied. The base settings, which the header puts at level 2, stay this
      // window's own, so name and group link are not duplicated. Keys this window lacks are
      // skipped.
      if (level.level != 0) continue;
      for (const auto& [key, value] : level.entries)
        if (Value* mineValue = FindValue(key)) mineValue->AssignFrom(*value);
    }
    for (const auto& level : source->DollarLevels()) {
      if (level.level != 0) continue;
      // These values are ids of data kept elsewhere. The id itself is not copied; the handlers
      // copy what stands behind the source's id to this window's id.
      for (const auto& [key, value] : level.entries)
        if (ValueEmbedId* mineValue = FindDollarValue(key)) ConfigEmbed::RunCopyHandlers(Config(), value->id, mineValue->id);
    }
  } else if (QVConfig* config = Config(); config && config->Style()) {
    const QVConfigStyle& styles = *config->Style();
    const std::string& name = styles.GetWindowDefaultStyleName();
    if (!name.empty() && styles.HasStyle(name)) {
      const StyleSpec style = styles.GetStyleSpec(name);
      // The style is a local, so an override of WriteStyle must not keep the pointer.
      WriteStyle(&style);
    }
  }
  impl_->SyncGroupSetting();
  impl_->UpdateGroupIndex();
}

void QVBaseWnd2::AppendSettingsMenu(CMenu& menu, UINT flags, POINT point) {
  QVBaseWnd::AppendSettingsMenu(menu, flags, point);
  if (OffDraw* renderer = GetOffDraw(); renderer && DebugSwitchOn())
    menu.AppendMenu(MF_STRING | (renderer->IsLogging() ? MF_CHECKED : MF_UNCHECKED), kCmdOffDrawLogging,
                    "OffDraw Logging");
  AppendLinkMenuItems(menu, false);
}

void QVBaseWnd2::OpenSettingsDialog(const std::string& page) {
  const auto& env = SettingsWindowEnvironment::Instance();
  if (env.runDialog) env.runDialog(*this, CreateSettingsForm(), page);
}

// An installed openSettings hook sends the request to the base class with its tab. Without one the
// tab is ignored and the dialog opens at the window's main page.
void QVBaseWnd2::RunSettingsDialog(unsigned tab) {
  if (ToolWindowEnvironment::Instance().openSettings)
    QVBaseWnd::RunSettingsDialog(tab);
  else
    OpenSettingsDialog(GetMainSettingsPage());
}

std::string QVBaseWnd2::ProposedTextFileName() {
  std::string name = impl_->base.Name.value;
  // The high bit of the key state tells whether Ctrl is down at this moment.
  if (!(GetAsyncKeyState(VK_CONTROL) & 0x8000)) {
    const DateTimeParts p = DateTimeParts::FromUtc(Context().Clock().UtcNowTicks(), MarketTimeZone());
    char date[16];
    // Month and day are padded, so 3 and 5 become 03 and 05. With a four-digit year the text takes
    // 11 characters and a terminator, which fits the 16. The day is that of the market time zone,
    // not of the computer's.
    std::snprintf(date, sizeof date, " %d-%02d-%02d", p.year, p.month, p.day);
    name += date;
  }
  return name + ".txt";
}

bool QVBaseWnd2::ChooseTextFile(std::string& path) {
  const std::string proposed = ProposedTextFileName();
  CFileDialog dialog(FALSE, "txt", proposed.c_str(),
                     OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST,
                     "Tab Separated Text Files|*.txt||", GetParent());
  // The path is written only when the user confirms, so a cancelled dialog leaves the caller's
  // string unchanged.
  if (dialog.DoModal() != IDOK) return false;
  path = dialog.GetPathName();
  return true;
}

void QVBaseWnd2::OnSaveAsText() {
  std::string path;
  if (!ChooseTextFile(path)) return;
  SaveTextTo(path);
}

bool QVBaseWnd2::SaveTextTo(const std::string& path) {
  // The whole text is built in memory before the file is touched, so WriteText never works on a
  // half-written file.
  std::ostringstream text;
  WriteText(text);
  return SaveWholeText(path, text.str());
}

bool QVBaseWnd2::SaveWholeText(const std::string& path, const std::string& text) {
  // The chosen file is replaced whole: a full disk leaves the earlier one as it was.
  const std::filesystem::path target(path);
  // With an error code, is_directory answers false instead of throwing. A bare name such as
  // "a.txt" has an empty parent and is checked against the current folder.
  std::error_code ec;
  const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
  if (std::filesystem::is_directory(folder, ec) && plat::WriteFileAtomically(target, text)) return true;
  const std::string notice = "Save to File:\nCannot open file " + path;
  AfxMessageBox(notice.c_str());
  return false;
}

SettingsPageList QVBaseWnd2::CreateSettingsForm() { return MakeWindowSettingsPages(*this); }

}  // namespace nbui::frame
