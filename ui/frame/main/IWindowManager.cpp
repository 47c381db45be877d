#include "ui/frame/main/IWindowManager.h"

#include "Business/Application.h"

#include "ui/frame/groups/Group.h"
#include "ui/frame/groups/GroupMemberWindowImpl.h"
#include "runtime/DpiPoints.h"
#include "ui/frame/groups/Layout.h"
#include "ui/frame/base/LayoutWindowTree.h"
#include "ui/frame/main/QVDetachedFrame.h"
#include "ui/frame/base/QVBaseWnd.h"
#include "ui/frame/base/QVWnd.h"

namespace nbui::frame {

using nbconfig::ConfigHandle;
using plat::CWnd;
using plat::POINT;
using plat::RECT;
using nbrt::GetScreenDpi;

StandInWindowManager::StandInWindowManager(const WindowContext& hosts)
    : context(hosts.WithWindows(*this).WithConfig(ConfigHandle{})),
      groups_(std::make_unique<GroupManager>(hosts.MarketData())) {
  // The context member is declared before groups_ and so is initialised first; the manager's own
  // groups can enter it only here, once they exist.
  context = context.WithGroups(*groups_);
}
// Defined here because the header merely forward-declares GroupManager, and unique_ptr needs the
// complete type to delete it.
StandInWindowManager::~StandInWindowManager() = default;

void StandInWindowManager::AcquireBusy() {
  std::lock_guard<std::mutex> lock(busyMutex_);
  ++busy_;
}

void StandInWindowManager::ReleaseBusy() {
  std::lock_guard<std::mutex> lock(busyMutex_);
  if (busy_ > 0) --busy_;
}

int StandInWindowManager::BusyCount() {
  std::lock_guard<std::mutex> lock(busyMutex_);
  return busy_;
}

LRESULT StandInWindowManager::OnMoveSizeMessage(CWnd*, UINT message, WPARAM, LPARAM lParam) {
  // A message with a null lParam is recorded with an all-zero rectangle.
  RECT proposed{};
  if (lParam) proposed = *reinterpret_cast<const RECT*>(lParam);
  snapperCalls.emplace_back(message, proposed);
  return 0;
}

QVBaseWnd* StandInWindowManager::InstantiateWindow(const std::shared_ptr<Layout>& layout, bool registerWindow) {
  // A copy that names this manager, so the windows come back to it even after a test has replaced
  // the context.
  WindowContext made = context.WithWindows(*this);
  return InstantiateLayoutWindow(layout, registerWindow, made);
}

QVBaseWnd* InstantiateLayoutWindow(const std::shared_ptr<Layout>& layout, bool registerWindow, WindowContext& context) {
  if (!layout || !layout->creator) return nullptr;
  QVWnd* window = layout->creator(context);
  if (!window) return nullptr;
  // A creator may return a window that is no QVBaseWnd; that ends like a failed Create, with the
  // window destroyed and deleted.
  auto* base = dynamic_cast<QVBaseWnd*>(window);
  if (!base || !window->Create(layout)) {
    if (CWnd* cwnd = window->GetCWnd(); cwnd && cwnd->GetSafeHwnd()) cwnd->DestroyWindow();
    delete window;
    return nullptr;
  }
  if (registerWindow) QVWnd::Register(window);
  // The layout's child layouts (a symbol entry, check boxes) become the window's children.
  for (const auto& child : layout->children) {
    if (!child) continue;
    // CreateWindowTree is handed just the layout and the context, so the parent travels in the
    // layout and must be set first.
    child->parentWindow = window;
    CreateWindowTree(child, context);
  }
  return base;
}

void StandInWindowManager::SetControlPort(int port) { GroupMemberWindow::SetControlPort(port); }

// Without a window of its own the stand-in publishes no record.
void StandInWindowManager::PublishApplication() { ++publications; }

QVDetachedFrame* StandInWindowManager::CreateDetachedFrame(const std::shared_ptr<Layout>& layout, int,
                                                             const DetachedFrameArgs& args) {
  // Every frame lives on page 0.
  return NewDetachedFrame(*this, frames_, 0, layout, args);
}

void ActivateNextOrRegroup(IWindowManager& manager, QVBaseWnd* next) {
  if (next)
    next->Activate();
  else
    manager.Groups().ScheduleActivation();
}

QVDetachedFrame* NewDetachedFrame(IWindowManager& manager, std::set<QVDetachedFrame*>& frames, int page,
                                  const std::shared_ptr<Layout>& layout, const DetachedFrameArgs& args) {
  auto* frame = new QVDetachedFrame(manager, page, args.x, args.y);
  frames.insert(frame);
  if (!frame->Create(layout, args)) {
    // A frame without a window would stay in the set for good.
    frames.erase(frame);
    DestroyDetachedFrame(frame);
    return nullptr;
  }
  frame->AddPage(page);
  return frame;
}

void DestroyDetachedFrame(QVDetachedFrame* frame) {
  if (frame->GetSafeHwnd())
    frame->DestroyWindow();
  else
    delete frame;
}

void CloseDetachedFrameOnPage(std::set<QVDetachedFrame*>& frames, QVDetachedFrame* frame, int page, int currentPage,
                              QVBaseWnd* next) {
  // A pointer that is not in the set, such as a frame closed earlier, is ignored without being
  // dereferenced.
  if (!frame || !frames.count(frame)) return;
  IWindowManager& manager = frame->Manager();  // the frame may be gone below
  if (QVBaseWnd* hosted = frame->Hosted()) hosted->OnPageRemoved(frame, page, currentPage);
  if (frame->RemovePage(page)) {
    frame->ShowWindow(SW_HIDE);
  } else {
    // Out of the set first, because the frame deletes itself along with its window.
    frames.erase(frame);
    frame->DestroyWindow();
  }
  ActivateNextOrRegroup(manager, next);
}

GroupManager* GroupsAround(CWnd* window) {
  // The search starts at the window itself and the nearest match wins, so a tool window's own
  // context is preferred to the manager further up.
  for (CWnd* p = window; p; p = p->GetParent()) {
    if (auto* tool = dynamic_cast<QVBaseWnd*>(p)) return &tool->Context().Groups();
    if (auto* manager = dynamic_cast<IWindowManager*>(p)) return &manager->Groups();
  }
  return nullptr;
}

RECT MainFrameRect(IWindowManager& manager) {
  RECT frame{0, 0, 0, 0};
  if (CWnd* main = manager.MainFrameCWnd(); main && main->GetSafeHwnd()) main->GetWindowRect(&frame);
  return frame;
}

DetachedFrameArgs OpenFrameArgs(const Layout& layout, POINT at) {
  const int b = DetachedFrameGeometry::Scale(4, GetScreenDpi());
  DetachedFrameArgs args;
  args.x = at.x;
  args.y = at.y;
  // With b = 4 and a scaled caption of 12, a layout of 300 x 200 gets a frame of 308 x 220.
  args.width = layout.rect.right - layout.rect.left + 2 * b;
  args.height = layout.rect.bottom - layout.rect.top + 2 * b + DetachedFrameGeometry::Scale(12, GetScreenDpi());
  return args;
}

void StandInWindowManager::CloseFrameOnPage(QVDetachedFrame* frame, int page, QVBaseWnd* next) {
  CloseDetachedFrameOnPage(frames_, frame, page, -1, next);
}

IWindowManager::Opened StandInWindowManager::OpenDetachedWindow(const std::shared_ptr<Layout>& layout, POINT at) {
  if (!layout) return {};
  QVDetachedFrame* frame = CreateDetachedFrame(layout, page, OpenFrameArgs(*layout, at));
  if (!frame) return {};
  return {frame, frame->Hosted()};
}

void StandInWindowManager::CloseAll() {
  // Walks a copy with the set already empty: a destruction that reaches back into the set cannot
  // upset the loop, and a close request for one of these frames returns at once.
  const std::set<QVDetachedFrame*> all = frames_;
  frames_.clear();
  for (QVDetachedFrame* f : all) DestroyDetachedFrame(f);
}

}  // namespace nbui::frame
