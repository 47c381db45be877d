// The main frame as the window manager: the detached frames, their pages and the page in
// view, and the saved page sets of the layout.
#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "Business/Application.h"
#include "config/QVConfigLayout.h"
#include "config/QVConfigRights.h"
#include "config/WindowState.h"
#include "platform/core/Clock.h"
#include "runtime/Schedulable.h"
#include "runtime/DpiPoints.h"
#include "Business/StartupSettings.h"
#include "ui/frame/main/FrameLayoutStore.h"
#include "ui/frame/main/FramePages.h"
#include "ui/frame/groups/GroupMemberWindowImpl.h"
#include "ui/frame/groups/Layout.h"
#include "ui/frame/main/LayoutKinds.h"
#include "ui/frame/main/LayoutPalette.h"
#include "ui/frame/base/QVBaseWnd.h"
#include "ui/frame/main/QVDetachedFrame.h"
#include "ui/frame/main/QVFrameWnd.h"
#include "ui/frame/main/QVFrameWndImpl.h"
#include "config/QVConfigSections.h"
#include "ui/frame/base/QVWnd.h"
#include "ui/frame/base/QVScreen.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/base/WindowState.h"
#include "ui/controls/WindowSnapper.h"
#include "ui/draw/DEText.h"

namespace nbui::frame {

using nbconfig::DetachedWindowState;
using nbconfig::LayoutOf;
using nbconfig::QVConfig;
using nbconfig::QVConfigLayout;
using nbconfig::RightsOf;
using plat::CWnd;
using plat::POINT;
using plat::RECT;
using plat::SetWindowPos;
using nbbusiness::Application;
using nbbusiness::StartupSettings;
namespace DpiPoints = nbrt::DpiPoints;
using nbui::controls::MainFrameSnapping;

void QVFrameWnd::AcquireBusy() {
  std::lock_guard<std::mutex> lock(QueueMutex());
  AcquireBusyLocked();
}

void QVFrameWnd::ReleaseBusy() {
  std::lock_guard<std::mutex> lock(QueueMutex());
  ReleaseBusyLocked();
}

LRESULT QVFrameWnd::OnMoveSizeMessage(CWnd* window, UINT message, WPARAM wParam, LPARAM lParam) {
  return env_.moveSizeMessage ? env_.moveSizeMessage(window, message, wParam, lParam) : 0;
}

void QVFrameWnd::ShowPage(int page, bool force) {
  if (page < -1 || page > 10) return;
  if (Application::IsShuttingDown()) return;
  if (orderPopupPage) orderPopupPage(page);
  if (dismissMockTradePopup) dismissMockTradePopup();
  const bool laptop = page > 9;
  const int leaving = currentPage_;
  if (page != -1) {
    if (currentPage_ == -1 || (currentPage_ > 9) != laptop) {
      // A switch of the page set while pages are shown is asked first; No changes nothing.
      if (currentPage_ != -1 && env_.confirmPageMode) {
        StartupSettings* settings = env_.settings;
        auto remember = [settings](bool on) {
          if (settings) settings->SetLaptopMode(on);
        };
        if (!env_.confirmPageMode(laptop, remember)) return;
      }
      // The set's frames are made; the page itself is shown below.
      SetLaptopLabel(laptop);
      if (env_.app) env_.app->DebugLog("Layout", std::string("Loading ") + (laptop ? "Laptop" : "Non-Laptop") + " pages");
      if (currentPage_ != -1) {
        StoreLayoutToConfig();
        // The frame keeps its place among the page's windows when the other set comes up.
        int& above = mainAbove_[currentPage_ > 9 ? 1 : 0];
        above = 0;
        for (HWND h : plat::TopLevelWindowsInZOrder()) {
          if (h == GetSafeHwnd()) break;
          if (std::any_of(frames_.begin(), frames_.end(),
                          [h](QVDetachedFrame* f) { return f->GetSafeHwnd() == h && f->IsWindowVisible(); }))
            ++above;
        }
        CloseAllDetachedFrames(true);
        currentPage_ = -1;  // the frames made for the set take no placement on the page left
      }
      ProcessDetachedFrames(static_cast<unsigned>(page), laptop, false, false);
      BuildCaptionBar();
    }
    if (!laptop && env_.app) env_.app->DebugLog("Layout", "Displaying Page " + std::to_string(page));
  }
  if (page == currentPage_ && !force) return;
  previousPage_ = leaving;
  SettlePageName(leaving, laptop);
  currentPage_ = page;
  if (page == -1) return;
  std::shared_ptr<QVScreen> screen = QVScreen::Instance();
  if (GetSafeHwnd()) screen->WatchWindow(GetSafeHwnd());
  // Shown from the lowest up: a window system puts each window it maps on top, so the page's
  // windows come up in the stacking order the layer keeps (the frame set's own order is by
  // address).
  for (QVDetachedFrame* f : FramesBottomUp()) {
    if (!f->GetSafeHwnd()) continue;
    const bool allPages = f->Impl().allPages;
    // An all-pages frame shows on every normal page.
    if (!f->IsOnPage(page) && !(allPages && !laptop)) {
      if (f->IsWindowVisible()) f->ShowWindow(SW_HIDE);
      continue;
    }
    if (!f->IsWindowVisible()) {
      const int state = f->Impl().showState;
      f->ShowWindow(state == 2 ? SW_SHOWMINNOACTIVE : state == 1 ? SW_SHOWMAXIMIZED : SW_SHOWNA);
    }
    if (!allPages && f->UsesPagePlacement()) {
      const RECT r = f->GetPlacementForPage(page);
      if (r.right != r.left || r.bottom != r.top) f->MoveWindow(&r, TRUE);
    }
    screen->WatchWindow(f->GetSafeHwnd());
  }
  Groups().ActivateFocusGroup();
  if (!setStack_.empty()) Restack(std::exchange(setStack_, {}));
}

void QVFrameWnd::Restack(const std::vector<HWND>& topDown) {
  // From the lowest up, each raised over the ones before, the active window staying active.
  for (auto it = topDown.rbegin(); it != topDown.rend(); ++it)
    if (CWnd* w = ::IsWindow(*it) ? CWnd::FromHandle(*it) : nullptr)
      w->SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void QVFrameWnd::SetLaptopLabel(bool laptop) {
  if (!laptopLabel_ || laptopLabel_->visible == (laptop ? 1 : 0)) return;
  laptopLabel_->visible = laptop ? 1 : 0;
  if (GetSafeHwnd()) CWnd::Invalidate(FALSE);  // the caption is drawn again
}

void QVFrameWnd::ShowLaptopPage(int n) { ShowPage(n + 10, false); }

void QVFrameWnd::ProcessLayout(bool moveToDefault) {
  if (layoutFrame_) layoutFrame_->ComputeMetrics();
  accountWindows_.clear();
  const RECT def = GetDefaultMainRect();
  if (moveToDefault) {
    mainPosition_ = savedPosition_ = lastAppliedPosition_ = POINT{def.left, def.top};
    if (GetSafeHwnd()) SetWindowPos(HWND_TOP, def.left, def.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ShowPage(env_.settings && env_.settings->laptopMode ? 10 : 0, false);
  PostToUIThread([](QVFrameWnd* frame) {
    frame->DoRefreshColor();
    if (frame->GetSafeHwnd()) {
      frame->CWnd::Invalidate(FALSE);
      QVScreen::Instance()->WatchWindow(frame->GetSafeHwnd());
    }
    frame->MoveFramesWithMain();
  });
  if (GetSafeHwnd()) QVScreen::Instance()->WatchWindow(GetSafeHwnd());
  MoveFramesWithMain();
}

void QVFrameWnd::SettlePageName(int page, bool intoLaptop) {
  if (page < 0 || page > 9) return;
  QVConfig* config = Config();
  QVConfigLayout* layout = config ? LayoutOf(config) : nullptr;
  if (pendingRenamePage_ == page && !pendingRename_.empty()) {
    if (layout && PageHasFrames(page)) {
      layout->UserCustomPageNames.Set(
          FramePages::ReplacePageNames(layout->UserCustomPageNames.value, page, pendingRename_, pendingRename_));
      layout->userPageNamesChanged();  // the name maps follow the text
    }
    pendingRenamePage_ = -1;
    pendingRename_.clear();
    return;
  }
  if (layout && !intoLaptop && !PageHasFrames(page)) {
    const std::string names = FramePages::ReplacePageNames(layout->UserCustomPageNames.value, page,
                                                           FramePages::LongPageKey(page), FramePages::ShortPageKey(page));
    if (names != layout->UserCustomPageNames.value) {
      layout->UserCustomPageNames.Set(names);
      layout->userPageNamesChanged();
    }
  }
}

std::vector<QVDetachedFrame*> QVFrameWnd::FramesBottomUp() const {
  std::vector<QVDetachedFrame*> out(frames_.begin(), frames_.end());
  const std::vector<HWND> z = plat::TopLevelWindowsInZOrder();  // uppermost first
  const auto depth = [&z](QVDetachedFrame* f) {
    const HWND h = f->GetSafeHwnd();
    return static_cast<size_t>(std::find(z.begin(), z.end(), h) - z.begin());
  };
  std::stable_sort(out.begin(), out.end(), [&](QVDetachedFrame* a, QVDetachedFrame* b) { return depth(a) > depth(b); });
  return out;
}

bool QVFrameWnd::PageHasFrames(int page) const {
  for (QVDetachedFrame* f : frames_)
    if (!f->Impl().allPages && f->IsOnPage(page)) return true;
  return false;
}

bool QVFrameWnd::PageIsEmpty(int page) const { return page < 0 || page > 9 || !PageHasFrames(page); }

bool QVFrameWnd::OnPageCommand(UINT id) {
  const bool known = (id >= FramePages::kCmdPage0 && id <= FramePages::kCmdPage0 + 9) ||
                     id == FramePages::kCmdNextPage || id == FramePages::kCmdPrevPage ||
                     id == FramePages::kCmdNextPageNonEmpty || id == FramePages::kCmdPrevPageNonEmpty ||
                     id == FramePages::kCmdLaptopPage;
  if (!known) return false;
  const int page = FramePages::StepForCommand(id, currentPage_, [this](int p) { return PageIsEmpty(p); });
  if (page >= 0) ShowPage(page, false);
  return true;
}

QVDetachedFrame* QVFrameWnd::CreateDetachedFrame(const std::shared_ptr<Layout>& layout, int page,
                                                 const DetachedFrameArgs& args) {
  if (page < 0 || page > 10) page = currentPage_ < 0 ? 0 : currentPage_;
  if (layout && (layout->singleInstance || layout->onePerPage)) {
    // The existing window of a single type moves instead of a second one opening.
    for (QVDetachedFrame* f : frames_) {
      QVBaseWnd* hosted = f->Hosted();
      std::shared_ptr<Layout> own = hosted ? hosted->GetLayout() : nullptr;
      if (!own || own->windowTypeName != layout->windowTypeName) continue;
      if (!layout->singleInstance && !f->IsOnPage(page)) continue;
      if (f->GetSafeHwnd())
        f->SetWindowPos(static_cast<const CWnd*>(nullptr), args.x, args.y, args.width, args.height,
                        SWP_NOZORDER | SWP_NOACTIVATE);
      f->AddPage(page);
      return f;
    }
  }
  QVDetachedFrame* frame = NewDetachedFrame(*this, frames_, page, layout, args);
  // The other frames' moves snap to it until it goes (its destructor leaves the snapping set).
  if (frame) MainFrameSnapping::Instance().AddFrame(frame);
  return frame;
}

void QVFrameWnd::CloseFrameOnPage(QVDetachedFrame* frame, int page, QVBaseWnd* next) {
  CloseDetachedFrameOnPage(frames_, frame, page, currentPage_, next);
}

void QVFrameWnd::CloseAllDetachedFrames(bool keepTrace) {
  const std::set<QVDetachedFrame*> all = frames_;
  frames_.clear();
  for (QVDetachedFrame* f : all) {
    if (keepTrace && HostsTraceWindow(f))
      frames_.insert(f);
    else
      DestroyDetachedFrame(f);
  }
}

bool QVFrameWnd::HostsTraceWindow(QVDetachedFrame* frame) {
  QVBaseWnd* hosted = frame ? frame->Hosted() : nullptr;
  std::shared_ptr<Layout> layout = hosted ? hosted->GetLayout() : nullptr;
  return layout && (layout->windowKind == QVTraceWndKind() || layout->windowTypeName == "Trace");
}

QVBaseWnd* QVFrameWnd::InstantiateWindow(const std::shared_ptr<Layout>& layout, bool registerWindow) {
  WindowContext context = env_.windows.WithConfig(UserConfig()).WithWindows(*this);
  return InstantiateLayoutWindow(layout, registerWindow, context);
}

void QVFrameWnd::PostCommand(UINT id) {
  if (GetSafeHwnd()) PostMessage(WM_COMMAND, id, 0);
}

void QVFrameWnd::SetControlPort(int port) { GroupMemberWindow::SetControlPort(port); }

void QVFrameWnd::PublishApplication() {
  record_.user = App() ? App()->UserName() : std::string();
  record_.PublishApplication();
}

IWindowManager::Opened QVFrameWnd::OpenDetachedWindow(const std::shared_ptr<Layout>& layout, POINT at) {
  if (!layout) return {};
  QVDetachedFrame* frame = CreateDetachedFrame(layout, currentPage_ < 0 ? 0 : currentPage_, OpenFrameArgs(*layout, at));
  if (!frame) return {};
  return {frame, frame->Hosted()};
}

QVDetachedFrame* QVFrameWnd::RestoreDetachedFrame(const DetachedWindowState& stored, int page) {
  // Coordinates wrapped by older builds are unwrapped only for a rectangle on no monitor.
  const DetachedWindowState state = UnwrapIfOffScreen(stored, QVScreen::Instance()->GetMonitors());
  std::shared_ptr<Layout> layout =
      layoutForType ? layoutForType(state.window.identity)
                    : CreateLayoutForType(state.window.identity, UserConfig().Get(), LayoutSession::Of(App()));
  if (!layout) return nullptr;
  DetachedFrameArgs args;
  args.x = DpiPoints::ToPixels(state.left);
  args.y = DpiPoints::ToPixels(state.top);
  args.width = DpiPoints::ToPixels(state.right) - args.x;
  args.height = DpiPoints::ToPixels(state.bottom) - args.y;
  args.minimised = state.minimised;
  args.minimisedX = DpiPoints::ToPixels(state.minimisedX);
  args.minimisedY = DpiPoints::ToPixels(state.minimisedY);
  args.maximised = state.maximised;
  args.allPages = state.allPages;
  args.alwaysOnTop = state.alwaysOnTop;
  args.captionShown = state.captionShown;
  args.state = &stored.window;
  args.visible = false;  // the page shows it
  return CreateDetachedFrame(layout, page, args);
}

void QVFrameWnd::ProcessDetachedFrames(unsigned page, bool laptopMode, bool showPage, bool skipSaved) {
  // Mend: the frame Layout's own windows (the strip's fields, page buttons, clock) are not made
  // here. They are made with the strip (BuildStatusFields) and outlive a set load, which closes
  // only the detached frames: made here too, each field would have a second window over the
  // first from the start, and one more at every switch of the page set.
  QVConfig* config = Config();
  QVConfigLayout* layout = config && !skipSaved ? LayoutOf(config) : nullptr;
  setStack_.clear();
  if (layout) {
    // An all-pages frame is saved with every set; it is made once, from the first set.
    bool allPagesMade = false;
    for (int set = 0; set <= 10; ++set) {
      if (laptopMode != (set == 10)) continue;
      auto* saved = layout->GetDetachedState(set);
      if (!saved) continue;
      bool allPagesHere = false;
      std::vector<QVDetachedFrame*> made;  // in the set's order: topmost first
      for (const auto& [key, state] : saved->value) {
        if (state.allPages && allPagesMade) continue;
        allPagesHere = allPagesHere || state.allPages;
        // One of a type the catalogue does not know is skipped.
        if (QVDetachedFrame* f = RestoreDetachedFrame(state, set)) made.push_back(f);
      }
      allPagesMade = allPagesMade || allPagesHere;
      // Each new window went on top as it was made: stacked again as the set was stored.
      for (auto it = made.rbegin(); it != made.rend(); ++it)
        if ((*it)->GetSafeHwnd())
          (*it)->SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      // A later set's windows lie over an earlier one's.
      std::vector<HWND> above;
      for (QVDetachedFrame* f : made)
        if (f->GetSafeHwnd()) above.push_back(f->GetSafeHwnd());
      setStack_.insert(setStack_.begin(), above.begin(), above.end());
    }
  }
  // The frame goes back under as many of the page's windows as were over it when its set
  // was left (a layout read from the file leaves it where it is).
  int& mainAbove = mainAbove_[laptopMode ? 1 : 0];
  if (mainAbove >= 0 && GetSafeHwnd() && !setStack_.empty()) {
    const int shownPage = static_cast<int>(page);
    auto at = setStack_.begin();
    for (int over = 0; at != setStack_.end() && over < mainAbove; ++at) {
      CWnd* w = CWnd::FromHandle(*at);
      auto* f = w ? dynamic_cast<QVDetachedFrame*>(w) : nullptr;
      if (f && (f->IsOnPage(shownPage) || (f->Impl().allPages && !laptopMode))) ++over;
    }
    setStack_.insert(at, GetSafeHwnd());
  }
  mainAbove = -1;
  // The windows of the layout are made: the quote windows take their order, their groups
  // take back their stored links.
  if (collectQuoteWindows) collectQuoteWindows();
  if (Groups().impl) Groups().impl->ReattachAfterLayout();
  const std::vector<HWND> stack = setStack_;
  if (showPage) ShowPage(static_cast<int>(page), true);
  Groups().ScheduleActivation();
  // Queued behind the group activation, which raises the window it activates: the set's
  // stacking is put back after it too.
  if (!stack.empty()) {
    restackTask_ = std::make_shared<nbrt::Schedulable>([this, stack] { Restack(stack); });
    restackTask_->Schedule();
  }
  if (GetSafeHwnd()) CWnd::Invalidate(FALSE);
  // The restored layout is reported once the accounts have had their time to arrive.
  const int64_t delayMs = (env_.settings ? env_.settings->accountTimeout : 40000) + 1000;
  impl_->Post([impl = impl_.get()] { impl->OnFrameTimer(0); }, delayMs * plat::kTicksPerMs);
  if (!processedOnce_) {
    processedOnce_ = true;
    EnsureSavedLayoutsFolder();
    impl_->Post([this] { WriteLoginSnapshot(); }, plat::kTicksPerSecond);
  }
}

void QVFrameWnd::StoreDetachedSets(QVConfigLayout& layout) {
  for (int set = 0; set <= 10; ++set) {
    if (!StoresPageSet(currentPage_, set)) continue;
    auto* saved = layout.GetDetachedState(set);
    if (!saved) continue;
    std::vector<const void*> candidates;
    for (QVDetachedFrame* f : frames_)
      if (f->IsOnPage(set) && (f->Impl().allPages || f->Impl().page == set))
        candidates.push_back(static_cast<const CWnd*>(f));
    // Up the z-order through the windows that have a window object.
    auto above = [](const void* w) -> const void* { return static_cast<const CWnd*>(w)->GetWindow(GW_HWNDPREV); };
    std::map<uint32_t, DetachedWindowState> map;
    uint32_t key = 0;
    for (const void* w : OrderForStore(candidates, above)) {
      auto* f = static_cast<QVDetachedFrame*>(const_cast<CWnd*>(static_cast<const CWnd*>(w)));
      DetachedWindowState state;
      map[key++] = f->SaveState(state, set);
    }
    saved->Assign(std::move(map), true);
  }
}

QVDetachedFrame* QVFrameWnd::OpenWindowOfType(const std::shared_ptr<Layout>& layout, LPARAM lParam) {
  if (!layout) return nullptr;
  QVConfig* config = Config();
  const bool applyMaxLimits = config && RightsOf(config)->ApplyMaxLimits.value;
  if (!FramePages::WindowLimitAllows(layout->windowCountLimit, applyMaxLimits,
                                     QVWnd::CountWindowsOfKind(layout->windowKind))) {
    Notice(FramePages::WindowLimitText(layout->windowTypeName));
    return nullptr;
  }
  const int x = static_cast<int16_t>(lParam & 0xFFFF);
  const int y = static_cast<int16_t>((lParam >> 16) & 0xFFFF);
  Opened opened = OpenDetachedWindow(layout, POINT{x - 20, y - 6});
  auto* frame = dynamic_cast<QVDetachedFrame*>(opened.frame);
  if (frame && frame->GetSafeHwnd()) {
    // A type chosen low in a long menu opens where the whole window stays on the screen.
    RECT r{};
    frame->GetWindowRect(&r);
    const RECT placed = PlaceClearOfFrame(r, this);
    if (placed.left != r.left || placed.top != r.top)
      frame->SetWindowPos(static_cast<const CWnd*>(nullptr), placed.left, placed.top, 0, 0,
                          SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    frame->SetActiveWindow();
  }
  return frame;
}

RECT QVFrameWnd::PlaceClearOfFrame(const RECT& rect, CWnd* main) {
  RECT r = QVScreen::Instance()->PlaceRect(rect, QVScreen::kKeepIfInOne);
  if (!main || !main->GetSafeHwnd() || !main->IsWindowVisible()) return r;
  RECT strip{};
  main->GetWindowRect(&strip);
  const bool over = r.left < strip.right && strip.left < r.right && r.top < strip.bottom && strip.top < r.bottom;
  if (!over || strip.top > r.top) return r;
  // The work area it lies on bounds the move down.
  RECT work{r.left, r.top, r.right, r.top + (1 << 15)};
  for (const RECT& m : QVScreen::Instance()->GetMonitors())
    if (r.left < m.right && m.left < r.right && r.top < m.bottom && m.top <= r.top) work = m;
  // Below the strips; a window too tall for the room there keeps its bottom on the screen.
  const int32_t height = r.bottom - r.top;
  int32_t shifted = std::max<int32_t>(r.top, strip.bottom);
  shifted = std::max<int32_t>(std::min<int32_t>(shifted, work.bottom - height), work.top);
  r.bottom = shifted + height;
  r.top = shifted;
  return r;
}

bool QVFrameWnd::FrameListOrder(QVDetachedFrame* a, QVDetachedFrame* b) {
  auto key = [](QVDetachedFrame* f) {
    FramePages::FrameListKey k;
    k.address = f;
    if (QVBaseWnd* hosted = f->Hosted()) {
      if (std::shared_ptr<Group> group = hosted->GetGroup()) k.groupNumber = group->GetNumber();
      if (std::shared_ptr<Layout> layout = hosted->GetLayout()) k.orderNumber = layout->orderNumber;
    }
    f->GetWindowText(k.title);
    return k;
  };
  return FramePages::FrameListOrder(key(a), key(b));
}

void QVFrameWnd::ShiftIndexFields(int32_t position, int dx) {
  for (auto it = fieldWindows.lower_bound(position); it != fieldWindows.end(); ++it) {
    CWnd* w = it->second;
    // Hidden fields move too: they are the ones a page button brings into view.
    if (!w || !w->GetSafeHwnd()) continue;
    RECT r;
    w->GetWindowRect(&r);
    ScreenToClient(&r);
    w->SetWindowPos(static_cast<const CWnd*>(nullptr), r.left + dx, r.top, 0, 0,
                    SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  LayoutIndexFields();
}

void QVFrameWnd::OnWindowTypeMessage(UINT message, LPARAM lParam) {
  if (message == FramePages::kMsgUnknownWindowType) {
    Notice("Unrecognized Window Type!");
    return;
  }
  if (!catalogue_) return;
  for (const std::shared_ptr<Layout>& layout : catalogue_->created)
    if (layout && layout->menuCommandId == static_cast<int32_t>(message)) {
      OpenWindowOfType(layout, lParam);
      return;
    }
}

}  // namespace nbui::frame
