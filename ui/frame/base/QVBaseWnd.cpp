/*
 * Gives tool windows their shared behaviour: group linking, menus, commands, saved state, painting
 * and group drags. The Layout's link mode steers the linking: it decides which menu items appear
 * and whether a chosen group is joined or merely followed. Menu choices come back as command ids
 * through the message map or RunCommand and end in SetGroup. Group ids are positions in
 * offeredGroups, so a command is meaningful only against the list of the last link menu collected.
 * Painting goes through an off-screen canvas, and drags carry ids that a registry of live windows
 * resolves.
 */
#include "ui/frame/base/QVBaseWnd.h"

#include <cstring>
#include <unordered_map>

#include "Business/Application.h"
#include "config/QVConfig.h"
#include "config/QVConfigTest.h"
#include "platform/gui/CanvasDC.h"
#include "platform/gui/DC.h"
#include "runtime/DpiPoints.h"
// Only the menu's inline item operations are used: the window bases do not link the controls.
#include "ui/controls/NBPopupMenu.h"
#include "ui/controls/QVResources.h"
#include "ui/draw/BitsView.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/DisplayElement.h"

namespace nbui::frame {

using nbconfig::QVConfig;
using nbconfig::WindowState;
using plat::CMenu;
using plat::CPaintDC;
using plat::CPoint;
using plat::CRect;
using plat::CWnd;
using plat::CanvasDC;
using plat::ClientToScreen;
using plat::DROPEFFECT_MOVE;
using plat::IsWindowVisible;
using plat::MF_BYPOSITION;
using plat::MF_ENABLED;
using plat::MF_GRAYED;
using plat::MF_SEPARATOR;
using plat::MF_STRING;
using plat::MSG;
using plat::POINT;
using plat::RECT;
using plat::ReleaseCapture;
using plat::SetFocus;
using plat::TPM_CENTERALIGN;
using plat::TPM_RIGHTBUTTON;
using nbui::draw::BitsView;
using nbui::controls::NBPopupMenu;
using nbui::controls::QVResources;
using nbbusiness::ProcessUniqueName;

namespace DpiPoints = nbrt::DpiPoints;

namespace {
constexpr uint32_t kBackgroundColorId = 0x1000002;

// Holds non-owning pointers, each entered by the constructor and erased by the destructor. Being a
// local static, the map exists before the first window uses it, and it has no lock because windows
// live on one thread.
std::unordered_map<uint64_t, QVBaseWnd*>& LiveById() {
  static std::unordered_map<uint64_t, QVBaseWnd*> live;
  return live;
}
// Incremented before use, so the first window gets 1 and 0 stays free to mean no window.
uint64_t g_nextDragId = 0;

}  // namespace

// The hooks start out empty, so code here tests each one before calling it.
ToolWindowEnvironment& ToolWindowEnvironment::Instance() {
  static ToolWindowEnvironment env;
  return env;
}

BEGIN_MESSAGE_MAP(QVBaseWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_NCDESTROY()
  ON_WM_SETFOCUS()
  ON_WM_MOUSEACTIVATE()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_RBUTTONUP()
  ON_COMMAND_RANGE(QVBaseWnd::kCmdLinkToFocus, QVBaseWnd::kCmdUnlink, &QVBaseWnd::OnLinkCommand)
  ON_COMMAND_RANGE(QVBaseWnd::kCmdFirstGroup, QVBaseWnd::kCmdLastGroup + 1, &QVBaseWnd::OnLinkCommand)
  ON_COMMAND_RANGE(QVBaseWnd::kCmdSettings, QVBaseWnd::kCmdSettings, &QVBaseWnd::OnWindowCommand)
  ON_COMMAND_RANGE(QVBaseWnd::kCmdShowBanner, QVBaseWnd::kCmdCloseWindow, &QVBaseWnd::OnWindowCommand)
END_MESSAGE_MAP()

QVBaseWnd::QVBaseWnd(const WindowContext& context)
    : nbui::draw::WindowService(&host_, nullptr, nullptr),
      minTrackSize{DpiPoints::ToPixels(15), DpiPoints::ToPixels(15)},
      host_(this),
      dragId_(++g_nextDragId),
      context_(context) {
  LiveById()[dragId_] = this;
}

// The id goes first, so a drag block can no longer resolve to a window being torn down. By this
// point derived parts are gone: if DestroyWindow runs from here, virtual calls such as OnTeardown
// reach this class's version, not an override.
QVBaseWnd::~QVBaseWnd() {
  LiveById().erase(dragId_);
  if (dropTargetRegistered) plat::RevokeDropTarget(*this);
  if (GetSafeHwnd()) DestroyWindow();
}

QVConfig* QVBaseWnd::Config() const { return context_.Config().Get(); }

bool QVBaseWnd::DebugSwitchOn() const {
  QVConfig* config = Config();
  return config && config->Test().TestMode.value;
}

QVBaseWnd* QVBaseWnd::FromDragId(uint64_t id) {
  auto it = LiveById().find(id);
  return it == LiveById().end() ? nullptr : it->second;
}

// The process's name keeps drags of different processes apart, since drag ids mean something only
// within the registry of one process.
std::string QVBaseWnd::GetClipFormat() {
  static const std::string format = "Clip:" + ProcessUniqueName();
  return format;
}

// The reference points at a cache that the next call overwrites; copy the text to keep it.
const std::string& QVBaseWnd::GetWindowName() {
  auto l = GetLayout();
  nameCache_ = l ? l->windowTypeName : std::string();
  return nameCache_;
}

int QVBaseWnd::GetLinkMode() {
  auto l = GetLayout();
  return l ? l->linkMode : 0;
}
bool QVBaseWnd::HasLinkItems() {
  auto l = GetLayout();
  return l && l->linkItems;
}
bool QVBaseWnd::HasUnlinkAllItem() {
  auto l = GetLayout();
  return l && l->unlinkAll;
}
bool QVBaseWnd::CanDragGroup(UINT, POINT) {
  auto l = GetLayout();
  return l && l->linkItems && !l->noDrag;
}

COLORREF QVBaseWnd::GetColor(uint32_t colorId) {
  if (colorId == kBackgroundColorId) {
    auto l = GetLayout();
    return l ? l->background : 0;
  }
  return QVWnd::GetColor(colorId);
}

void QVBaseWnd::PaintBackground(const BitsView& view, const RECT& rect) {
  const COLORREF c = GetColor(kBackgroundColorId);
  // COLORREF keeps red in the low byte while the view wants it high, so the outer bytes swap:
  // 0x00332211 becomes 0xFF112233.
  view.FillRect(rect, 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
}

void QVBaseWnd::InvalidateClient() {
  const RECT r = nbui::draw::WindowService::GetClientRect();
  nbui::draw::WindowService::Invalidate(POINT{r.left, r.top}, POINT{r.right, r.bottom});
}

void QVBaseWnd::NotifyLayoutHandlers(nbui::draw::Canvas& canvas) {
  if (auto l = GetLayout())
    for (const auto& h : l->handlers) h->Draw(canvas);
}

CWnd* QVBaseWnd::GetFocusChild() {
  int* id = GetFocusControlId();
  return id ? GetDlgItem(*id) : nullptr;
}

// ---- group

std::string QVBaseWnd::GetMemberName() { return GetWindowName(); }

void QVBaseWnd::FocusMember() { SetFocus(); }

bool QVBaseWnd::IsMemberActive() {
  if (!GetSafeHwnd() || !IsWindowVisible()) return false;
  CWnd* active = CWnd::GetActiveWindow();
  return active && (active == this || active == GetParent());
}

int64_t QVBaseWnd::GetSymbolDelay() {
  auto l = GetLayout();
  return l ? l->symbolDelay : 0;
}

int QVBaseWnd::GetLinkOrder() {
  if (!GetSafeHwnd() || !IsWindowVisible() || IsIconic()) return -1;
  auto l = GetLayout();
  return l ? l->linkOrder : -1;
}

GroupMemberWindow* QVBaseWnd::GetMemberWindow() {
  auto l = GetLayout();
  return l && l->publishGroup ? static_cast<GroupMemberWindow*>(this) : nullptr;
}

// Sent, not posted: the command has been handled through the message map by the time this returns.
void QVBaseWnd::SendCommand(int id) { SendMessage(WM_COMMAND, static_cast<WPARAM>(id), 0); }

std::string QVBaseWnd::RecordUser() const {
  return context_.Session() ? context_.Session()->UserName() : std::string();
}

// Outside mode 2 the window simply joins the group. In mode 2 it keeps a group of its own and
// makes that group follow the given one: a window in group 7 handed group 0 stays in 7, which
// becomes a follower of 0 and takes over its symbol.
void QVBaseWnd::SetGroup(std::shared_ptr<Group> group) {
  if (GetLinkMode() != 2) {
    GroupMember::SetGroup(std::move(group));
    return;
  }
  // Even in mode 2, null and a numbered group without members are joined directly. Group 0 is
  // always followed instead, even when it is empty.
  if (!group || (group->GetNumber() != 0 && group->GetMembers().empty())) {
    GroupMember::SetGroup(group);
  } else {
    auto current = GetGroup();
    if (!current) {
      current = Context().Groups().NewGroup();
      GroupMember::SetGroup(current);
    }
    // When the window is already in the given group there is nothing to follow; linking would make
    // the group its own follower.
    if (current != group) {
      current->LeaveLeaders();
      group->AddFollower(current);
      current->SetSymbol(group->GetSymbol(), 0, group->GetAttribute(GetGroupIndex()), nullptr);
    }
  }
  // Numbered followers are dropped from the window's group, whichever branch ran, so of its
  // followers only group 0 may remain.
  if (auto now = GetGroup())
    for (const auto& f : now->GetFollowers())
      if (f->GetNumber() != 0) now->RemoveFollower(f);
}

// Brings the current group into line with the link mode, for example after the mode or the group's
// membership has changed.
void QVBaseWnd::ApplyLinkMode() {
  auto g = GetGroup();
  switch (GetLinkMode()) {
    case 0:
      // Mode 0 wants a numbered group with this window as its one member. Alone in group 5 it
      // stays; with a second member there it moves to a new group, which gets the old symbol first
      // so that the window keeps showing the same one.
      if (g && (g->GetNumber() == 0 || g->GetMembers().size() != 1)) {
        auto fresh = Context().Groups().NewGroup();
        fresh->SetSymbol(g->GetSymbol(), 0, g->GetAttribute(GetGroupIndex()), nullptr);
        SetGroup(fresh);
      }
      break;
    case 2:
      // Passing the window's own group links nothing new, but it runs SetGroup's removal of
      // numbered followers.
      SetGroup(g);
      break;
    case 3:
      if (g && g->GetNumber() == 0) SetGroup(Context().Groups().NewGroup());
      break;
    case 4:
      if (g && g->GetNumber() != 0 && !g->HasSourceMembers()) SetGroup(Context().Groups().GetGroup(0));
      break;
    default:
      break;
  }
}

// ---- menus

std::string QVBaseWnd::GroupDetailsText(const std::shared_ptr<Group>& group) {
  if (!group) return "Group:none";
  std::string text = "Group:" + std::to_string(group->GetNumber());
  auto join = [](const std::list<std::shared_ptr<Group>>& groups) {
    std::string s;
    for (const auto& g : groups) s += (s.empty() ? "" : ",") + std::to_string(g->GetNumber());
    return s;
  };
  if (auto f = group->GetFollowers(); !f.empty()) text += " deps:" + join(f);
  if (auto l = group->GetLeaders(); !l.empty()) text += " masters:" + join(l);
  return text;
}

void QVBaseWnd::AppendGroupDetails(CMenu& menu, const std::shared_ptr<Group>& group) {
  menu.AppendMenu(MF_STRING, 0, GroupDetailsText(group).c_str());
  // Group 0 gets a second line unless it is the group just described. A null group has no manager
  // to ask, so it gets the first line alone.
  if (!group || group->GetNumber() != 0)
    if (GroupManager* manager = group ? group->Manager() : nullptr)
      menu.AppendMenu(MF_STRING, 0, GroupDetailsText(manager->GetGroup(0)).c_str());
}

void QVBaseWnd::AppendSeparator(CMenu& menu) {
  if (menu.GetMenuItemCount() > 0) menu.AppendMenu(MF_SEPARATOR);
}

// Both kinds of link menu are built from this list, so their items and enabled states agree. As a
// side effect it refreshes offeredGroups, against which OnLinkCommand later resolves the group
// ids.
std::vector<QVBaseWnd::LinkMenuEntry> QVBaseWnd::CollectLinkMenuEntries(bool withGroupEntries) {
  std::vector<LinkMenuEntry> entries;
  if (withGroupEntries && DebugSwitchOn()) {
    auto group = GetGroup();
    entries.push_back({GroupDetailsText(group), 0, true});
    if (!group || group->GetNumber() != 0)
      entries.push_back({GroupDetailsText(Context().Groups().GetGroup(0)), 0, true});
  }
  const int mode = GetLinkMode();
  const bool a = HasLinkItems(), b = HasUnlinkAllItem();
  // Modes 0 and 5 offer no linking, nor does a Layout with neither flag. This return leaves
  // offeredGroups as the previous menu filled it.
  if (!((a || b) && mode != 0 && mode != 5)) return entries;

  const char* unlinkText = nullptr;
  const char* linkText = nullptr;
  bool groupEntries = withGroupEntries;
  // The link items take precedence: "Unlink All" appears only when they are off, and then without
  // group entries.
  if (a) {
    if (mode == 1 || mode == 2) {
      unlinkText = "Unlink";
      linkText = "Link To Focus";
    } else if (mode == 3) {
      unlinkText = "Unlink";
    } else if (mode == 4) {
      linkText = "Link to Focus";
    }
  } else {
    unlinkText = "Unlink All";
    groupEntries = false;
  }
  offeredGroups = Context().Groups().ListGroupDetails(unlinkText == nullptr);

  auto group = GetGroup();
  auto leaders = group ? group->GetLeaders() : std::list<std::shared_ptr<Group>>{};
  // In mode 2 unlinking means ceasing to follow, so it needs a leader. Otherwise it is pointless
  // only for a window alone in a numbered group: with one member in group 5 the item is greyed,
  // with two it is enabled, and in group 0 it is enabled whatever the count. "Unlink All" also
  // counts followers and leaders as something to undo.
  if (unlinkText) {
    bool on;
    if (a && mode == 2)
      on = group && !leaders.empty();
    else if (a)
      on = group && (group->GetNumber() == 0 || group->GetMembers().size() != 1);
    else
      on = group && (group->GetNumber() == 0 || group->GetMembers().size() != 1 || !group->GetFollowers().empty() ||
                     !leaders.empty());
    entries.push_back({unlinkText, kCmdUnlink, on});
  }
  if (linkText) {
    bool on;
    if (mode == 2)
      on = !(!leaders.empty() && leaders.front()->GetNumber() == 0);
    else
      on = group && group->GetNumber() != 0;
    entries.push_back({linkText, kCmdLinkToFocus, on});
  }
  if (groupEntries) {
    UINT position = 0;
    for (const auto& [weak, text] : offeredGroups) {
      // The position advances even when the entry is then skipped, which keeps id minus
      // kCmdFirstGroup equal to the index in offeredGroups. The third group is 18036 even if the
      // second has gone. Ids end at 18123, so at most 90 groups can be offered.
      const UINT id = kCmdFirstGroup + position++;
      auto g = weak.lock();
      if (!g || id > kCmdLastGroup) continue;
      // A mode 2 window must unlink before it can follow another group; in other modes just the
      // current group is greyed.
      entries.push_back({text, id, mode == 2 ? leaders.empty() : g != group});
    }
  }
  return entries;
}

bool QVBaseWnd::AppendLinkMenuItems(CMenu& menu, bool withGroupEntries) {
  const auto entries = CollectLinkMenuEntries(withGroupEntries);
  for (const auto& e : entries)
    menu.AppendMenu(MF_STRING | (e.command == 0 || e.enabled ? MF_ENABLED : MF_GRAYED), e.command, e.text.c_str());
  return !entries.empty();
}

void QVBaseWnd::SetLinkMenuItems(NBPopupMenu& menu) {
  for (const auto& e : CollectLinkMenuEntries(true)) {
    // The details line schedules the groups' deferred activation.
    NBPopupMenu::Callback callback = [this](std::string_view, unsigned) { Context().Groups().ScheduleActivation(); };
    if (e.command != 0) {
      const UINT id = e.command;
      // Posted to the window's thread; dropped once the window (and its service) is gone.
      auto call = WindowCall<UINT>([this](UINT command) { RunCommand(command); });
      callback = [call, id](std::string_view, unsigned) { call(id); };
    }
    // A disabled item is shown greyed and can never be chosen.
    const int32_t flags = e.enabled ? 0 : NBPopupMenu::kLabel | NBPopupMenu::kGreyed;
    menu.AppendItem(flags, e.text, static_cast<int32_t>(e.command), nullptr, std::move(callback));
  }
}

void QVBaseWnd::AppendSettingsMenu(CMenu& menu, UINT, POINT) {
  if (GetSettingsTabId() != 0) menu.AppendMenu(MF_STRING, kCmdSettings, "Settings");
}

// The menu may still hold an earlier popup's items. They are deleted from the last position down,
// so the remaining count always gives a valid position.
void QVBaseWnd::BuildContextMenu(CMenu& menu, UINT flags, POINT point) {
  while (menu.GetMenuItemCount() > 0) menu.DeleteMenu(static_cast<UINT>(menu.GetMenuItemCount() - 1), MF_BYPOSITION);
  AppendSettingsMenu(menu, flags, point);
  if (QVDetachedFrame* f = GetDetachedFrame()) {
    AppendSeparator(menu);
    const auto& env = ToolWindowEnvironment::Instance();
    // With no bannerShown hook installed the banner counts as hidden.
    const bool shown = env.bannerShown && env.bannerShown(f);
    if (shown)
      menu.AppendMenu(MF_STRING, kCmdHideBanner, "Hide Banner");
    else
      menu.AppendMenu(MF_STRING, kCmdShowBanner, "Show Banner");
    menu.AppendMenu(MF_STRING, kCmdCloseWindow, "Close Window");
  }
}

// ---- commands

void QVBaseWnd::RunCommand(UINT id) {
  // The group range reaches one id past kCmdLastGroup, as in the message map; OnLinkCommand
  // ignores that extra id.
  if (id == kCmdLinkToFocus || id == kCmdUnlink || (id >= kCmdFirstGroup && id <= kCmdLastGroup + 1))
    OnLinkCommand(id);
  else
    OnWindowCommand(id);
}

void QVBaseWnd::OnLinkCommand(UINT id) {
  if (id == kCmdLinkToFocus) {
    SetGroup(Context().Groups().GetGroup(0));
    return;
  }
  if (id == kCmdUnlink) {
    SetGroup(Context().Groups().NewGroup());
    return;
  }
  // The subtraction is unsigned, so an id below kCmdFirstGroup wraps to a huge index and fails the
  // size test below.
  const UINT i = id - kCmdFirstGroup;
  if (id > kCmdLastGroup || i >= offeredGroups.size()) return;
  auto it = offeredGroups.begin();
  std::advance(it, i);
  // The list holds weak references: if the group has gone since the menu was built, the command
  // does nothing.
  if (auto g = it->first.lock()) SetGroup(g);
}

void QVBaseWnd::OnWindowCommand(UINT id) {
  const auto& env = ToolWindowEnvironment::Instance();
  QVDetachedFrame* f = GetDetachedFrame();
  switch (id) {
    case kCmdSettings:
      if (unsigned tab = GetSettingsTabId()) RunSettingsDialog(tab);
      break;
    case kCmdShowBanner:
    case kCmdHideBanner:
      // The banner is set only when its state would change, which spares the frame a needless
      // layout.
      if (f && env.bannerShown && env.setBanner && env.bannerShown(f) != (id == kCmdShowBanner))
        env.setBanner(f, id == kCmdShowBanner);
      break;
    case kCmdCloseWindow:
      if (f && env.closeFrame) env.closeFrame(f);
      break;
    default:
      break;
  }
}

void QVBaseWnd::RunSettingsDialog(unsigned tab) {
  if (const auto& open = ToolWindowEnvironment::Instance().openSettings) open(*this, tab);
}

// The order matters: the first handler that takes the message ends the chain, so the key mapping
// sees only what HandleMessage left.
BOOL QVBaseWnd::PreTranslateMessage(MSG* msg) {
  if (HandleMessage(*msg)) return TRUE;
  if (QVWnd::PreTranslateKeys(this, msg)) return TRUE;
  return CWnd::PreTranslateMessage(msg);
}

// ---- state

void QVBaseWnd::GetState(WindowState& out) {
  out = state;
  const int v = GetEmbedVersion();
  out.settings[v] = GetEmbedString(v);
  if (v != 0) out.settings.erase(0);
}

// With version 10 and entries 8, 9 and 12, lower_bound stops at 12 and the step back finds 9.
// SetEmbedString gets that 9, not 10, so an override can tell which form the text has. With 12
// alone nothing is applied and the answer is false, though the record has been replaced all the
// same.
bool QVBaseWnd::RestoreState(const WindowState& in) {
  const int v = GetEmbedVersion();
  state = in;
  if (state.settings.empty()) return false;
  if (auto it = state.settings.find(v); it != state.settings.end()) {
    SetEmbedString(v, it->second);
    return true;
  }
  auto below = state.settings.lower_bound(v);
  if (below == state.settings.begin()) return false;
  --below;
  // Negative versions are not accepted as a fallback.
  if (below->first < 0) return false;
  SetEmbedString(below->first, below->second);
  return true;
}

// ---- messages

int QVBaseWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  // OnPaint copies a whole canvas over what it paints.
  SetOpaquePaint(true);
  if (auto l = GetLayout()) colorScheme = l->colorScheme;
  if (!dropTargetRegistered) {
    plat::RegisterDropTarget(*this, &dropTarget_);
    dropTargetRegistered = true;
  }
  // A mode 0 window joins no group here; the others start in the group their Layout names, or in
  // group 0 without a Layout.
  if (GetLinkMode() != 0) {
    auto l = GetLayout();
    SetGroup(Context().Groups().GetGroup(l ? l->groupNumber : 0));
  }
  return 0;
}

void QVBaseWnd::OnSize(UINT type, int cx, int cy) {
  clientWidth = cx;
  clientHeight = cy;
  CWnd::OnSize(type, cx, cy);
}

void QVBaseWnd::OnPaint() {
  // Constructed before the early return below, because it is what validates the update region;
  // without it the system would keep sending paint messages.
  CPaintDC dc(this);
  const RECT client = nbui::draw::WindowService::GetClientRect();
  CRect r;
  if (!r.IntersectRect(&dc.m_ps.rcPaint, &client)) return;
  // The pooled buffer may hold an earlier paint's pixels: the background goes first.
  nbui::draw::Canvas canvas(r);
  PaintBackground(canvas.GetView(), r);
  PaintContent(canvas);
  ForEachElement(canvas);
  CanvasDC source(canvas.Target());
  // The canvas covers just r, so its origin maps to r's corner: for r from (20, 10) to (120, 60),
  // 100 by 50 pixels go from (0, 0) to (20, 10).
  dc.BitBlt(r.left, r.top, r.right - r.left, r.bottom - r.top, source.Dc(), 0, 0, SRCCOPY);
}

void QVBaseWnd::OnNcDestroy() {
  if (!teardownDone) {
    // Set before the call, so that OnTeardown runs once even if destruction is re-entered from it.
    teardownDone = true;
    OnTeardown();
  }
  CWnd::OnNcDestroy();
}

void QVBaseWnd::OnSetFocus(CWnd* old) {
  CWnd* child = GetFocusChild();
  // A disabled child cannot take the focus, so it is passed over and the parent is tried, provided
  // that is a tool window too.
  if (child && child->IsWindowEnabled()) {
    child->SetFocus();
    return;
  }
  if (CWnd* parent = GetParent(); parent && QVWnd::FindByCWnd(parent) &&
                                  dynamic_cast<QVBaseWnd*>(QVWnd::FindByCWnd(parent)->window))
    parent->SetFocus();
}

int QVBaseWnd::OnMouseActivate(CWnd* top, UINT hitTest, UINT message) {
  const int answer = CWnd::OnMouseActivate(top, hitTest, message);
  // Only a window with a group is activated, and the base class's answer is returned unchanged
  // either way.
  if (GetGroup()) Activate();
  return answer;
}

void QVBaseWnd::OnLButtonDown(UINT flags, CPoint pt) {
  // Pressing the button only arms the drag. The capture keeps the moves coming when the pointer
  // leaves the window.
  if (!dragArmed && CanDragGroup(flags, pt)) {
    SetCapture();
    dragStart = pt;
    dragArmed = true;
  }
  CWnd::OnLButtonDown(flags, pt);
}

void QVBaseWnd::OnMouseMove(UINT flags, CPoint pt) {
  if (dragArmed) {
    // The pointer must move more than 2 pixels on one axis: from (10, 10), reaching (12, 12) is
    // still a click, while (13, 10) starts the drag.
    if (std::abs(pt.x - dragStart.x) > 2 || std::abs(pt.y - dragStart.y) > 2) {
      ReleaseCapture();
      // Disarmed before DoDragDrop, so that moves arriving while it runs cannot start a second
      // drag.
      dragArmed = false;
      // Ids travel instead of pointers, so a window destroyed meanwhile resolves to null in
      // FromDragId.
      GroupDragBlock block;
      block.window = dragId_;
      if (CWnd* parent = GetParent())
        if (auto slot = QVWnd::FindByCWnd(parent))
          if (auto* p = dynamic_cast<QVBaseWnd*>(slot->window)) block.parent = p->dragId_;
      plat::DragData data{GetClipFormat(), std::vector<uint8_t>(sizeof block)};
      std::memcpy(data.bytes.data(), &block, sizeof block);
      plat::DoDragDrop(*this, data, DROPEFFECT_MOVE);
      return;
    }
  }
  CWnd::OnMouseMove(flags, pt);
}

void QVBaseWnd::OnLButtonUp(UINT flags, CPoint pt) {
  if (dragArmed) {
    ReleaseCapture();
    dragArmed = false;
  }
  CWnd::OnLButtonUp(flags, pt);
}

void QVBaseWnd::OnRButtonUp(UINT flags, CPoint pt) {
  CWnd::OnRButtonUp(flags, pt);
  // One popup menu, the shared resources', serves every context menu.
  CMenu& menu = *QVResources::Get().GetPopupMenu();
  BuildContextMenu(menu, flags, pt);
  if (menu.GetMenuItemCount() == 0) return;
  POINT screen = pt;
  // The click arrives in client coordinates, but the popup is placed in screen coordinates.
  ClientToScreen(&screen);
  menu.TrackPopupMenu(TPM_CENTERALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, this);
}

void InstallToolWindowKeyHooks(std::function<bool(QVWnd* owner)> escDoesNothing) {
  auto& env = QVWnd::Environment();
  env.escDoesNothing = std::move(escDoesNothing);
  env.toolWindowOf = [](CWnd* wnd, ToolWindowKeys& keys) {
    for (; wnd; wnd = wnd->GetParent()) {
      auto slot = QVWnd::FindByCWnd(wnd);
      auto* tool = slot && slot->alive ? dynamic_cast<QVBaseWnd*>(slot->window) : nullptr;
      // Windows that are not live tool windows are passed over and the search goes on with the
      // parent.
      if (!tool) continue;
      keys.keyMapping = tool->keyMapping;
      keys.acceptsKeyCommands = tool->AcceptsKeyCommands();
      auto layout = tool->GetLayout();
      keys.hasLayout = layout != nullptr;
      if (layout) {
        // The lambda holds its own reference to the Layout, which therefore lives at least as long
        // as the test does.
        keys.layoutHasId = [layout](int id) { return layout->idSet.count(static_cast<uint32_t>(id)) != 0; };
        keys.layoutExtraFlag1 = layout->extraFlag1;
      }
      // A plain pointer that keeps nothing alive: it is good only while something else, such as
      // the tool window, holds the group.
      keys.group = tool->GetGroup().get();
      keys.member = tool;
      return true;
    }
    return false;
  };
}

}  // namespace nbui::frame
