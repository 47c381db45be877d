/*
 * Lets the user move window layouts between two lists and opens the chosen ones as a group.
 * OnInitialized gathers candidates from the catalogue, FillLists offers the eligible ones, and
 * OnCommand routes button and list events to the handlers that move them. List items point at the
 * shared pointers inside the candidate set, so that set must not change while the lists refer to
 * it. OnOK opens the quote window first, then the chosen layouts through OpenWindowWithLimit, and
 * saves their type names for the next time.
 */
#include "ui/frame/main/NBCreateGroupWnd.h"

#include "config/QVConfigSections.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSettings.h"
#include "config/ValueAtomic.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/WinControls.h"
#include "runtime/DpiPoints.h"
#include "ui/draw/Canvas.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/main/GroupFrameHost.h"
#include "ui/frame/groups/LayoutListItems.h"
#include "ui/frame/main/LayoutPalette.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/frame/base/QVScreen.h"
#include "ui/frame/base/QVWnd.h"
#include "ui/frame/groups/ServiceControl.h"

namespace nbui::frame {

using nbconfig::QVConfig;
using nbconfig::RightsOf;
using nbconfig::SettingsOf;
using nbconfig::ValueBool;
using plat::AfxMessageBox;
using plat::CListBox;
using plat::CWnd;
using plat::ClientToScreen;
using plat::IDCANCEL;
using plat::IDOK;
using plat::POINT;
using plat::RECT;
using plat::SIZE;
namespace DpiPoints = nbrt::DpiPoints;

namespace {

constexpr DWORD kListStyle = 0x10330101;    // visible, scroll bars, group, tab stop, no integral height, notify
constexpr DWORD kButtonStyle = 0x18010000;  // visible, disabled, tab stop
constexpr DWORD kOkStyle = 0x10010000;      // visible, tab stop

RECT Units(int l, int t, int r, int b) {
  return RECT{DpiPoints::ToPixels(l), DpiPoints::ToPixels(t), DpiPoints::ToPixels(r), DpiPoints::ToPixels(b)};
}

// Item data is the address of a shared pointer, not of the Layout itself. The returned pointer
// does not own the Layout, and missing item data gives null.
Layout* ItemLayout(const CListBox& list, int index) {
  auto* entry = static_cast<std::shared_ptr<Layout>*>(list.GetItemDataPtr(index));
  return entry ? entry->get() : nullptr;
}

// Once the item at s has left the list, the same index names its successor. If the last of five
// items goes, s = 4 meets a count of 4 and index 3 is selected; a negative s selects the first
// item.
void Reselect(CListBox& list, int s) {
  const int count = list.GetCount();
  if (count <= 0) return;
  list.SetCurSel(s >= count ? count - 1 : s < 0 ? 0 : s);
}

}  // namespace

NBCreateGroupWnd::NBCreateGroupWnd(const nbui::frame::WindowContext& context) : QVBaseWnd2(context), impl(std::make_shared<NBCreateGroupWndImpl>()) {
  canMaximise = false;
  // Equal minimum and maximum sizes keep the user from resizing the window.
  minTrackSize = maxTrackSize = SIZE{DpiPoints::ToPixels(388), DpiPoints::ToPixels(280)};
}

bool NBCreateGroupWnd::Create(std::shared_ptr<Layout> layout) {
  // Stored before the base call, so GetLayout already answers with it while the window is being
  // created.
  impl->layout = layout;
  return QVBaseWnd2::Create(std::move(layout));
}

void NBCreateGroupWnd::OnInitialized() {
  CWnd* frame = GetParent();
  // The frame stays hidden while the controls are built and the last choice is restored, then is
  // shown at the end.
  if (frame) frame->ShowWindow(SW_HIDE);
  impl->newList.Create(kListStyle | WS_CHILD, Units(10, 20, 150, 220), this, NBCreateGroupWndImpl::kNewList);
  impl->availableList.Create(kListStyle | WS_CHILD, Units(230, 20, 370, 220), this,
                             NBCreateGroupWndImpl::kAvailableList);
  // Add and Remove start disabled; the selection handlers enable them once their list has a
  // selection.
  impl->addButton.Create("<<Add", kButtonStyle | WS_CHILD, Units(160, 20, 220, 40), this, NBCreateGroupWndImpl::kAdd);
  impl->removeButton.Create("Remove>>", kButtonStyle | WS_CHILD, Units(160, 45, 220, 65), this,
                            NBCreateGroupWndImpl::kRemove);
  impl->okButton.Create("OK", kOkStyle | WS_CHILD, Units(320, 230, 370, 250), this, IDOK);
  impl->cancelButton.Create("Cancel", kOkStyle | WS_CHILD, Units(260, 230, 310, 250), this, IDCANCEL);
  // Filled before FillLists, which hands out addresses into this set. LayoutOrderLess sets the
  // order shown, and entries it ranks as equal are kept once.
  impl->candidates.clear();
  if (auto catalogue = Context().Windows().Catalogue())
    for (const auto& entry : catalogue->palette)
      if (entry) impl->candidates.insert(entry);
  FillLists();
  // Restores the last choice in its saved order. Each name moves one matching item, and the break
  // is needed because the move changes the list being indexed. Names without a match are passed
  // over.
  if (QVConfig* config = Config())
    for (const std::string& name : SettingsOf(config)->LastCreatedGroup.value)
      for (int i = 0; i < impl->availableList.GetCount(); ++i)
        if (Layout* l = ItemLayout(impl->availableList, i); l && l->windowTypeName == name) {
          MoveLayoutListItem(impl->availableList, i, impl->newList);
          break;
        }
  if (frame) frame->ShowWindow(SW_SHOW);
}

void NBCreateGroupWnd::PaintContent(nbui::draw::Canvas& canvas) {
  canvas.TextOut(DpiPoints::ToPixels(10), DpiPoints::ToPixels(5), "New Group Windows", nullptr, 0xFFFFFF);
  canvas.TextOut(DpiPoints::ToPixels(231), DpiPoints::ToPixels(5), "Available Windows", nullptr, 0xFFFFFF);
}

void NBCreateGroupWnd::FillLists() {
  impl->newList.ResetContent();
  impl->availableList.ResetContent();
  for (const auto& candidate : impl->candidates) {
    // Only layouts with both linkItems and extraFlag2 set are offered.
    if (!candidate->linkItems || !candidate->extraFlag2) continue;
    const int i = impl->availableList.AddString(LayoutListText(candidate).c_str());
    // Set elements are const, hence the cast; changing one through this pointer could break the
    // set's order. The address stays valid until the element is erased, as std::set does not move
    // its nodes.
    impl->availableList.SetItemDataPtr(i, const_cast<std::shared_ptr<Layout>*>(&candidate));
  }
}

void NBCreateGroupWnd::OnAdd() {
  // The index is read before the move, since Reselect needs the old position to pick the
  // neighbour. The button is then updated directly, which also disables it when the list has run
  // empty.
  const int s = impl->availableList.GetCurSel();
  MoveLayoutListItem(impl->availableList, s, impl->newList);
  Reselect(impl->availableList, s);
  OnAvailableSelChange();
}

void NBCreateGroupWnd::OnRemove() {
  const int s = impl->newList.GetCurSel();
  MoveLayoutListItem(impl->newList, s, impl->availableList);
  Reselect(impl->newList, s);
  OnNewSelChange();
}

void NBCreateGroupWnd::OnAvailableSelChange() { impl->addButton.EnableWindow(impl->availableList.GetCurSel() >= 0); }

void NBCreateGroupWnd::OnNewSelChange() { impl->removeButton.EnableWindow(impl->newList.GetCurSel() >= 0); }

BOOL NBCreateGroupWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The low word holds the control id and the high word the notification code. A double click on a
  // list does the same as the button beside it.
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  switch (id) {
    case IDOK:
      OnOK();
      return TRUE;
    case IDCANCEL:
      OnCancel();
      return TRUE;
    case NBCreateGroupWndImpl::kAdd:
      OnAdd();
      return TRUE;
    case NBCreateGroupWndImpl::kRemove:
      OnRemove();
      return TRUE;
    case NBCreateGroupWndImpl::kAvailableList:
      if (code == LBN_DBLCLK) OnAdd();
      if (code == LBN_SELCHANGE) OnAvailableSelChange();
      return TRUE;
    case NBCreateGroupWndImpl::kNewList:
      if (code == LBN_DBLCLK) OnRemove();
      if (code == LBN_SELCHANGE) OnNewSelChange();
      return TRUE;
    default:
      return QVBaseWnd2::OnCommand(wParam, lParam);
  }
}

// Checks the limit, opens the frame hidden from the caller's concerns of placement, fits it onto a
// monitor and answers the frame, or null when nothing was opened.
CWnd* NBCreateGroupWnd::OpenWindowWithLimit(IWindowManager& windows, QVConfig* config,
                                            const std::shared_ptr<Layout>& layout, POINT point, QVWnd** window) {
  // Cleared first, so each early return leaves the caller with null.
  if (window) *window = nullptr;
  if (!layout) return nullptr;
  // The sign selects the rule: 0 means no limit, 3 allows three windows only while ApplyMaxLimits
  // is on, and -3 allows three whatever that setting says. With three already open, 3 < 3 fails
  // and the request is refused.
  const int32_t limit = layout->windowCountLimit;
  const int32_t n = limit < 0 ? -limit : limit;
  const bool applyLimits = config && RightsOf(config)->ApplyMaxLimits.value;
  const bool may = n == 0 || (limit > 0 && !applyLimits) || QVWnd::CountWindowsOfKind(layout->windowKind) < n;
  if (!may) {
    const std::string text = "You have already reached the limit on the\r\nnumber of " + layout->windowTypeName +
                             " windows that can be opened.";
    AfxMessageBox(text.c_str());
    return nullptr;
  }
  GroupFrameHost::Opened opened = windows.OpenDetachedWindow(layout, point);
  if (!opened.frame) return nullptr;
  RECT rect{};
  opened.frame->GetWindowRect(&rect);
  // Fitted onto a monitor: the cascade keeps its 30-unit steps, over the main frame or not.
  RECT placed = QVScreen::Instance()->PlaceRect(rect, 0);
  // Shown without activation while it is being placed, then activated in a separate step.
  opened.frame->SetWindowPos(static_cast<const CWnd*>(nullptr), placed.left, placed.top, placed.right - placed.left,
                             placed.bottom - placed.top, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  opened.frame->SetActiveWindow();
  if (window) *window = opened.window;
  return opened.frame;
}

void NBCreateGroupWnd::OnOK() {
  // An empty choice just closes the window and leaves the saved one as it was.
  if (impl->newList.GetCount() == 0) {
    CloseWindow();
    return;
  }
  auto catalogue = Context().Windows().Catalogue();
  std::shared_ptr<Layout> quoteLayout = catalogue ? catalogue->FindCreated("Quote2") : nullptr;
  POINT corner{0, 0};
  ClientToScreen(&corner);
  // The cascade starts 30 units inside the monitor that holds this window's top left corner. Right
  // and bottom edges are exclusive, so a corner on a shared edge belongs to one monitor. If none
  // matches, the start stays at 0,0.
  POINT point{0, 0};
  for (const RECT& m : QVScreen::Instance()->GetMonitors())
    if (corner.x >= m.left && corner.x < m.right && corner.y >= m.top && corner.y < m.bottom) {
      point = POINT{m.left + DpiPoints::ToPixelsCached(30), m.top + DpiPoints::ToPixelsCached(30)};
      break;
    }
  std::vector<std::string> names;
  QVWnd* first = nullptr;
  // The quote window must open first, because the others take over its group.
  if (OpenWindowWithLimit(Context().Windows(), Config(), quoteLayout, point, &first) && first) {
    auto* firstMember = dynamic_cast<GroupMember*>(first);
    for (int i = 0; i < impl->newList.GetCount(); ++i) {
      auto* entry = static_cast<std::shared_ptr<Layout>*>(impl->newList.GetItemDataPtr(i));
      if (!entry || !*entry) continue;
      names.push_back((*entry)->windowTypeName);
      // Moved before each opening: the quote window sits at 30 units, the first chosen window at
      // 60 and the second at 90.
      point.x += DpiPoints::ToPixelsCached(30);
      point.y += DpiPoints::ToPixelsCached(30);
      QVWnd* w = nullptr;
      // A refused or failed opening ends the loop; windows opened so far stay open.
      if (!OpenWindowWithLimit(Context().Windows(), Config(), *entry, point, &w) || !w) break;
      // A window that is not a GroupMember still opens but joins no group.
      if (auto* member = dynamic_cast<GroupMember*>(w); member && firstMember) member->SetGroup(firstMember->GetGroup());
      // Orders and positions windows follow the focus of the new group.
      if ((*entry)->windowKind == LayoutOrderWndKind() || (*entry)->windowKind == LayoutPositions2WndKind())
        if (auto* embed = dynamic_cast<ConfigEmbed*>(w))
          if (auto* lf = dynamic_cast<ValueBool*>(embed->FindValue("LF"))) lf->Set(true, true);
    }
  }
  if (QVConfig* config = Config()) SettingsOf(config)->LastCreatedGroup.Set(names, true);
  CloseWindow();
}

void NBCreateGroupWnd::OnCancel() { CloseWindow(); }

// Shared end of OK and Cancel: marks the state as closed before issuing the close command.
void NBCreateGroupWnd::CloseWindow() {
  impl->closed = true;
  RunCommand(kCmdCloseWindow);
}

// Answers null when memory runs out, instead of throwing.
QVWnd* NewNBCreateGroupWnd(nbui::frame::WindowContext& context) { return new (std::nothrow) NBCreateGroupWnd(context); }

}  // namespace nbui::frame
