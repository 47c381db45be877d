/*
 * Hosts other tool windows inside one window and carries them through saving and restoring as a
 * list of states and rectangles. The constructor registers that list as a named setting; without a
 * saved state InitWithoutState fills it with defaults, and OnInitialized then builds the windows
 * from it. GetState goes the other way, reading the live windows back into the list before the
 * base class gathers the state.
 */
#include "ui/frame/main/QVMergedWnd.h"

#include "ui/frame/main/IWindowManager.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/frame/main/LayoutKinds.h"

namespace nbui::frame {

using nbconfig::Value;
using nbconfig::WindowState;
using plat::CRect;
using plat::CWnd;
namespace nb_adt = nbcommon::nb_adt;

// A value of another type is ignored. Only the list is taken over; the live pointers stay with
// their own window.
void MergedChildValue::AssignFrom(const Value& other) {
  if (const auto* o = dynamic_cast<const MergedChildValue*>(&other)) Set(o->value);
}

bool MergedChildValue::Set(MergedChildList list) {
  if (list == value) return false;
  value = std::move(list);
  return true;
}

QVWnd* NewQVMergedWnd(nbui::frame::WindowContext& context) { return new QVMergedWnd(context); }

QVMergedWnd::QVMergedWnd(const nbui::frame::WindowContext& context) : QVBaseWnd2(context) { AddEntry("CHILDREN", &children_, 0); }

QVMergedWnd::~QVMergedWnd() {
  mergedLayout_.reset();
  // These are plain pointers, so clearing them destroys no child window.
  children_.live.clear();
}

bool QVMergedWnd::Create(std::shared_ptr<Layout> layout) {
  // Must come before the move below, which empties layout. A layout of another kind leaves
  // mergedLayout_ null but still goes to the base class.
  mergedLayout_ = nb_adt::case_cast<LayoutMerged>(layout.get()) ? layout : nullptr;
  return QVBaseWnd2::Create(std::move(layout));
}

void QVMergedWnd::InitWithoutState() {
  children_.Set(DefaultMergedChildren());
  QVBaseWnd2::InitWithoutState();
}

void QVMergedWnd::OnInitialized() {
  QVBaseWnd2::OnInitialized();
  if (!childrenMade_) {
    // Set before the children are made, so a repeated or nested call cannot make a second set.
    childrenMade_ = true;
    CreateChildren();
  }
}

void QVMergedWnd::CreateChildren() {
  IWindowManager& manager = Context().Windows();
  for (const MergedSubwindowState& entry : children_.value) {
    std::shared_ptr<Layout> layout =
        CreateLayoutForType(entry.state.identity, Config(), LayoutSession::Of(Context().Session()));
    if (!layout || layout->singleInstance) continue;
    layout->parentWindow = this;
    QVBaseWnd* child = manager.InstantiateWindow(layout, true);
    if (!child) continue;
    child->RestoreState(entry.state);
    // Moved after RestoreState, so the listed rectangle has the last word on the child's place.
    if (CWnd* w = child->GetCWnd())
      w->MoveWindow(entry.rect.left, entry.rect.top, entry.rect.right - entry.rect.left,
                    entry.rect.bottom - entry.rect.top, FALSE);
    children_.live.push_back(child);
  }
}

void QVMergedWnd::CollectChildren() {
  MergedChildList list;
  for (QVBaseWnd* child : children_.live) {
    CWnd* w = child ? child->GetCWnd() : nullptr;
    if (!w || !w->GetSafeHwnd()) continue;
    MergedSubwindowState s;
    child->GetState(s.state);
    // Stored under its window-type name, as the detached frames store theirs.
    if (auto layout = child->GetLayout()) s.state.identity = layout->windowTypeName;
    CRect r;
    w->GetWindowRect(&r);
    // The rectangle comes in screen coordinates, but CreateChildren hands it to MoveWindow, which
    // counts from the parent's client corner. With that corner at 300,200 a child at 310,240 is
    // stored at 10,40.
    ScreenToClient(&r);
    s.rect = r;
    list.push_back(std::move(s));
  }
  children_.Set(std::move(list));
}

void QVMergedWnd::GetState(WindowState& state) {
  CollectChildren();
  QVBaseWnd2::GetState(state);
}

}  // namespace nbui::frame
