/*
 * Shows one news story as a generated HTML page in a detached frame and ties that frame to the
 * news window it came from. OpenNewsStoryWindow makes the layout and frame, then passes the
 * request to ShowStory, which stores the story, joins the group and places the frame; BuildPage
 * makes the page and OnReady wires its ticker links. The pin flag, kept place and pinned story
 * pointer live in the news window, so pinning, moving and destroying a story change state there.
 * The story window's methods reach it through NewsWindow() and must cope with null.
 */
#include "ui/news/NBNewsStoryWnd.h"

#include <new>

#include "Business/news/NewsCache.h"
#include "config/Value.h"
#include "platform/core/WinMessages.h"
#include "platform/gui/KeyState.h"
#include "platform/gui/Screens.h"
#include "runtime/DpiPoints.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/main/IWindowManager.h"
#include "ui/frame/main/QVDetachedFrame.h"
#include "ui/frame/base/QVScreen.h"
#include "ui/grid/GridUnits.h"
#include "ui/news/NewsStoryPage.h"
#include "ui/news/QVNewsWnd2.h"
#include "ui/frame/main/LayoutKinds.h"

using nbui::frame::CreateLayoutForType;
using nbui::frame::Group;
using nbui::frame::GroupManager;
using nbui::frame::IWindowManager;
using nbui::frame::Layout;
using nbui::frame::QVDetachedFrame;
using nbui::frame::QVScreen;
using nbui::frame::QVWnd;
using nbui::frame::SetLayoutTypeMaker;

using nbui::grid::ValueTp;
using nbconfig::Value;
using nbconfig::ValueRgb;
using plat::CWnd;
using plat::GetKeyState;
using plat::GetSystemMetrics;
using plat::MSG;
using plat::POINT;
using plat::RECT;
using nbui::browser::HTMLBaseWnd;

using nbui::html::ComPtr;
namespace HTMLEventSinks = nbui::html::HTMLEventSinks;
using nbui::html::HtmlElement;
using nbui::html::HtmlElementCollection;
using nbui::html::HtmlEvent;
using nbui::html::NBHTMLControlBase;

namespace nbui::news {

namespace DpiPoints = nbrt::DpiPoints;

using nbnews::NewsEnvironment;
using nbnews::NewsStoryOpen;

NB_WINDOW_KIND(NBNewsStoryWnd)

namespace {
// A value of the news window's grid by key, as its text.
std::string GridText(QVNewsWnd2& news, const char* key) {
  Value* v = news.FindValue(key);
  return v ? v->ToText() : std::string();
}

// The cast gives null both for an absent key and for a value of another type, so either case ends
// in the fallback.
COLORREF GridColour(QVNewsWnd2& news, const char* key, COLORREF fallback) {
  if (auto* v = dynamic_cast<ValueRgb*>(news.FindValue(key))) return v->value.value;
  return fallback;
}

// Bit 0x8000 means the key is down; the low bit is only the toggle state and has to be masked out.
bool ModifierDown() {
  return (GetKeyState(VK_SHIFT) & 0x8000) || (GetKeyState(VK_CONTROL) & 0x8000) || (GetKeyState(VK_MENU) & 0x8000);
}
}  // namespace

LayoutNewsStory::LayoutNewsStory() {
  windowKind = NBNewsStoryWndKind();
  creator = NewNBNewsStoryWnd;
  SetRectPoints(0, 0, 900, 300);
  windowTypeName = "News Story";
  nameStem = "News Story";
  settingsFamily = "News Story";
}

QVWnd* NewNBNewsStoryWnd(nbui::frame::WindowContext& context) { return new (std::nothrow) NBNewsStoryWnd(context); }

// Stories come from outside: their view runs none of their scripts and loads nothing remote.
NBNewsStoryWnd::NBNewsStoryWnd(const nbui::frame::WindowContext& context) : nbui::browser::HTMLBaseWnd(context) { NBHTMLControlBase::Impl()->SetInertPages(true); }

NBNewsStoryWnd::~NBNewsStoryWnd() {
  HTMLEventSinks::Release(sinks_);
  // Cleared only while it still names this window, since another story may hold the pinned slot by
  // now.
  if (QVNewsWnd2* news = NewsWindow(); news && news->pinnedStory == this) news->pinnedStory = nullptr;
}

QVNewsWnd2* NBNewsStoryWnd::NewsWindow() const { return news_ && news_->alive ? news_->window : nullptr; }

// Centres the window on the click horizontally and puts the click near the middle of the title
// bar. Were the width 800 pixels, a click at x = 1000 would give left 600 and right 1400.
RECT NBNewsStoryWnd::PlaceAt(POINT click) {
  const int w = DpiPoints::ToPixels(kWidthPoints), h = DpiPoints::ToPixels(kHeightPoints);
  RECT r;
  r.left = click.x - w / 2;
  r.top = click.y - GetSystemMetrics(SM_CYCAPTION) / 2 - GetSystemMetrics(SM_CYFRAME);
  r.right = r.left + w;
  r.bottom = r.top + h;
  return r;
}

void NBNewsStoryWnd::ShowStory(const NewsStoryOpen& open) {
  news_ = std::dynamic_pointer_cast<NewsWndHandle>(open.window);
  headline_ = open.headline;
  story_ = open.story;
  built_ = false;
  // If OnInitialized ran before the story was stored, its BuildPage call returned early, so the
  // page is built here; otherwise OnInitialized builds it later.
  if (GetSafeHwnd() && IsSettingsActive()) BuildPage();
  QVNewsWnd2* news = NewsWindow();
  if (news) SetGroup(news->GetGroup());
  QVDetachedFrame* frame = GetDetachedFrame();
  RECT place;
  if (news && news->pinFlag) {
    if (frame) frame->SetPinState(true);
    place = news->keptPlace;
    news->SetStoryWindow(this);
  } else {
    if (frame) frame->SetPinState(false);
    // Kept where it is when wholly inside one work area, else shifted into one (centring it
    // would lose the click point).
    place = QVScreen::Instance()->PlaceRect(PlaceAt(POINT{open.clickPoint.first, open.clickPoint.second}),
                                            QVScreen::kKeepIfInOne);
  }
  // SWP_NOACTIVATE shows the story without taking activation, and SWP_NOZORDER makes the null
  // first argument ignored.
  if (frame && frame->GetSafeHwnd())
    frame->SetWindowPos(static_cast<const CWnd*>(nullptr), place.left, place.top, place.right - place.left, place.bottom - place.top,
                        SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER);
}

void NBNewsStoryWnd::OnInitialized() {
  HTMLBaseWnd::OnInitialized();
  BuildPage();
}

void NBNewsStoryWnd::BuildPage() {
  QVNewsWnd2* news = NewsWindow();
  // built_ is set only after this test, so a call that comes too early leaves a later one free to
  // build. Once built, further calls do nothing until ShowStory clears the flag.
  if (built_ || !headline_ || !news) return;
  built_ = true;
  caption_ = newsstory::Caption(*headline_);
  SetCaption(caption_);
  newsstory::PageLook look;
  if (std::string face = GridText(*news, "FNN"); !face.empty()) look.fontName = face;
  if (auto* size = dynamic_cast<ValueTp*>(news->FindValue("FNS"))) look.fontPoints = size->Points();
  look.text = GridColour(*news, "TC", look.text);
  look.background = GridColour(*news, "BC", look.background);
  look.ticker = GridColour(*news, "FC", look.ticker);
  page_ = newsstory::BuildPage(headline_->headline, story_, look);
  SetHTMLAnOnReady(page_);
}

void NBNewsStoryWnd::OnReady() {
  // Sinks from an earlier page are dropped first, so they don't pile up when the page becomes
  // ready again.
  HTMLEventSinks::Release(sinks_);
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all) || !all) return;
  for (int32_t i = 0, n = all->Length(); i < n; ++i) {
    HtmlElement::Ptr e = all->Item(i);
    if (e && e->Tag() == "a" && e->GetAttribute("data-symbol"))
      HTMLEventSinks::OnClick(sinks_, e, this, &NBNewsStoryWnd::OnTickerClick);
  }
}

void NBNewsStoryWnd::OnTickerClick(HtmlElement* element, HtmlEvent*) {
  const auto value = element ? element->GetAttribute("data-symbol") : std::nullopt;
  if (!value) return;
  const std::string symbol(value->begin(), value->end());
  // The attribute is wrapped in link form so that TickerSymbol can check it: "XYZ" is passed as
  // "/stock/XYZ#". A value it rejects changes no group.
  const auto checked = newsstory::TickerSymbol("/stock/" + symbol + "#");
  if (!checked) return;
  QVNewsWnd2* news = NewsWindow();
  std::shared_ptr<Group> group = news ? news->GetGroup() : nullptr;
  if (!group) group = Context().Groups().GetFocusGroup();
  if (group) group->SetSymbol(*checked, 0, "", nullptr);
}

// Runs on each frame move. Only the story in the pinned slot may write keptPlace; otherwise moving
// an unpinned story would shift where the next pinned one opens.
void NBNewsStoryWnd::KeepPlace() {
  QVNewsWnd2* news = NewsWindow();
  QVDetachedFrame* frame = GetDetachedFrame();
  if (!frame || !frame->GetSafeHwnd()) return;
  if (news && news->pinFlag && news->pinnedStory == this) {
    frame->GetWindowRect(&news->keptPlace);
    news->StoreWorkingCopies();
    frame->SetPinState(true);
  } else {
    frame->SetPinState(false);
  }
}

void NBNewsStoryWnd::OnFrameMoved(int, int) { KeepPlace(); }

void NBNewsStoryWnd::OnPinClicked(int, POINT) {
  QVNewsWnd2* news = NewsWindow();
  QVDetachedFrame* frame = GetDetachedFrame();
  if (!frame) return;
  // Also true when the pin is on but another story holds the slot: the click then hands the pin to
  // this window instead of switching it off.
  if (news && (!news->pinFlag || news->pinnedStory != this)) {
    news->pinFlag = true;
    frame->GetWindowRect(&news->keptPlace);
    news->StoreWorkingCopies();
    frame->SetPinState(true);
    news->SetStoryWindow(this);
    QVDetachedFrame* newsFrame = news->GetDetachedFrame();
    // ToggleAllPages flips the state, so it is called only when the two frames differ.
    if (newsFrame && newsFrame->Impl().allPages != frame->Impl().allPages) frame->ToggleAllPages();
    return;
  }
  if (news) {
    news->pinFlag = false;
    news->pinnedStory = nullptr;
    news->StoreWorkingCopies();
  }
  frame->SetPinState(false);
  if (frame->Impl().allPages) frame->ToggleAllPages();
}

void NBNewsStoryWnd::Close() {
  QVDetachedFrame* frame = GetDetachedFrame();
  if (!frame) return;
  frame->ClearPagePlacements();
  IWindowManager& manager = Context().Windows();
  manager.CloseFrameOnPage(frame, manager.CurrentPage(), nullptr);
}

BOOL NBNewsStoryWnd::PreTranslateMessage(MSG* msg) {
  // Bit 30 of lParam is set on auto-repeat, so holding Escape down does not go on to close further
  // stories. Escape with Shift, Ctrl or Alt goes to the base class.
  if ((msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) && msg->wParam == VK_ESCAPE &&
      !(msg->lParam & (1 << 30)) && !ModifierDown()) {
    Close();
    return TRUE;
  }
  return HTMLBaseWnd::PreTranslateMessage(msg);
}

void OpenNewsStoryWindow(const NewsStoryOpen& open) {
  // The story opens in a frame of the news window's manager; none once that window went.
  auto handle = std::dynamic_pointer_cast<NewsWndHandle>(open.window);
  QVNewsWnd2* news = handle ? handle->window : nullptr;
  if (!news) return;
  std::shared_ptr<Layout> layout = CreateLayoutForType("News Story", news->Config());
  if (!layout) return;
  IWindowManager::Opened opened =
      news->Context().Windows().OpenDetachedWindow(layout, POINT{open.clickPoint.first, open.clickPoint.second});
  // The cast also gives null when no window was opened, so one test covers both failures.
  auto* story = dynamic_cast<NBNewsStoryWnd*>(opened.window);
  if (!story) return;
  // A pinned story of a news window shown on all pages starts on all pages too.
  QVDetachedFrame* frame = story->GetDetachedFrame();
  if (open.allPages && frame && !frame->Impl().allPages) frame->ToggleAllPages();
  // Comes last because ShowStory places the frame, which has to exist by then.
  story->ShowStory(open);
}

// Both steps are needed: the hook brings story requests to OpenNewsStoryWindow, which then asks
// for a layout by the name registered here.
void InstallNewsStoryWnd() {
  SetLayoutTypeMaker("News Story", [](nbconfig::QVConfig*) { return std::make_shared<LayoutNewsStory>(); });
  NewsEnvironment::Get().openStoryWindow = OpenNewsStoryWindow;
}

}  // namespace nbui::news
