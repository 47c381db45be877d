/*
 * Keeps a grid of headlines for one symbol in step with the news cache. A new group symbol is
 * requested from the cache and leads through UpdateWnd to Rebuild, which refills the grid from the
 * keys the cache holds at that moment; later headlines come in through HandleMessage one at a
 * time. Both paths filter with Accepts and end in AddHeadlineRow, which also keeps the newest row
 * last added. Without the news right, UpdateWnd adds a text row and builds no headlines.
 */
#include "ui/news/QVNewsWnd2.h"

#include <new>
#include <utility>

#include "Business/news/NewsMessages.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigSections.h"
#include "platform/core/Clock.h"
#include "runtime/DpiPoints.h"
#include "runtime/TimeZoneInfo.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/main/IWindowManager.h"
#include "ui/frame/main/QVDetachedFrame.h"
#include "ui/news/NBNewsStoryWnd.h"
#include "ui/news/NewsSettingsPage.h"
#include "ui/frame/main/LayoutKinds.h"

using nbrt::Message;
using nbrt::attachment;
using nbrt::ObserverSet;

using nbui::frame::Group;
using nbui::frame::GroupManager;
using nbui::frame::IWindowManager;
using nbui::frame::Layout;
using nbui::frame::QVDetachedFrame;
using nbui::frame::QVWnd;
using nbui::frame::SetLayoutTypeMaker;
using nbui::frame::SettingsPageList;

using nbui::grid::ColumnDef;
using nbui::grid::ColumnIDPtr;
using nbui::grid::ColumnSpec;
using nbui::grid::QVColumnedWnd2;
using nbui::grid::RpRect;
using nbui::grid::StringRow;
using nbconfig::QVConfig;
using nbconfig::RightsOf;
using plat::CMenu;
using plat::CWnd;
using plat::GetCursorPos;
using plat::MF_STRING;
using plat::POINT;
using plat::RECT;
namespace nbui::news {

namespace DpiPoints = nbrt::DpiPoints;
using nbrt::kTicksPerDay;

namespace nb_adt = nbcommon::nb_adt;

using nbnews::HeadlinesSnapShot;
using nbnews::NewsCache;
using nbnews::NewsKey;
namespace NewsMessages = nbnews::NewsMessages;

NB_WINDOW_KIND(QVNewsWnd2)

namespace {
// A null config counts as having no right.
bool HasNewsRight(QVConfig* config) { return config && RightsOf(config)->UserRightsNews.value; }
}  // namespace

LayoutNews2::LayoutNews2() {
  windowKind = QVNewsWnd2Kind();
  creator = NewQVNewsWnd2;
  defaultCategory = "News";
  listFontName = "Arial";
  listFontSize = 9.0;
  const struct {
    const ColumnIDPtr* id;
    const char* caption;
    double width;
  } columns[] = {{&newscols::COL_REFID, "ID", 60},         {&newscols::COL_INSTRBYTE, "Instruction Byte", 25},
                 {&newscols::COL_SYMBOLS, "Symbols", 120}, {&newscols::COL_TEXT, "Text", 600},
                 {&newscols::COL_TIME, "Time", 120},       {&newscols::COL_SOURCE, "Source", 60},
                 {&newscols::COL_DATE, "Date", 85},        {&newscols::COL_TIMEOFDAY, "Time Of Day", 85}};
  for (const auto& c : columns) catalogue[*c.id] = ColumnDef(*c.id, c.caption, c.width, "News");
  // Three of the eight catalogued columns. COL_TIME shows date and time together, which Date and
  // Time Of Day show apart.
  columnSets["Default"] = {ColumnSpec(newscols::COL_TIME, "Time", 120, 2), ColumnSpec(newscols::COL_SYMBOLS, "Symbols", 120, 1),
                           ColumnSpec(newscols::COL_TEXT, "Text", 600, 1)};
}

// Gives null when memory runs out, so the caller has to check; an exception from the constructor
// itself still passes through.
QVWnd* NewQVNewsWnd2(nbui::frame::WindowContext& context) { return new (std::nothrow) QVNewsWnd2(context); }

void InstallNewsWnd() {
  SetLayoutTypeMaker("News2", [](nbconfig::QVConfig*) { return std::make_shared<LayoutNews2>(); });
}

QVNewsWnd2::QVNewsWnd2(const nbui::frame::WindowContext& context)
    : nbui::grid::QVColumnedWnd2(context), cache_(NewsCache::Get()),
      rightsRow_(std::make_shared<StringRow>(kNoNewsRightText)),
      handle_(std::make_shared<NewsWndHandle>()) {
  handle_->window = this;
  AddEntry("DAYS", &DAYS, 0);
  AddEntry("HDLS", &HDLS, 0);
  AddEntry("SP", &SP, 2);
  AddEntry("SL", &SL, 2);
  // Attached last, so that the handle and the entries are ready before the cache can send anything
  // here.
  cacheAttachment_ = cache_->AttachReturningAttachment(this, {ObserverSet::kAll});
}

QVNewsWnd2::~QVNewsWnd2() {
  // The cache attachment goes first, so no news reaches a window that is being taken down. The
  // handle is shared with whoever opened stories through it and may outlive the window, hence the
  // dead mark and the cleared pointer.
  cacheAttachment_ = attachment();
  handle_->alive = false;
  handle_->window = nullptr;
  SetStoryWindow(nullptr);
  rows_.clear();
  newest_.reset();
  cache_.reset();
}

bool QVNewsWnd2::Create(std::shared_ptr<Layout> layout) {
  // Taken before the layout is moved into the base call. A layout of another kind leaves layout_
  // empty, and GetLayout then falls back to the base.
  if (layout && nb_adt::is<LayoutNews2>(*layout)) layout_ = std::static_pointer_cast<LayoutNews2>(layout);
  return QVColumnedWnd2::Create(std::move(layout));
}

std::shared_ptr<Layout> QVNewsWnd2::GetLayout() {
  if (layout_) return layout_;
  return QVColumnedWnd2::GetLayout();
}

void QVNewsWnd2::OnInitialized() {
  QVColumnedWnd2::OnInitialized();
  pinFlag = SP.value;
  const RpRect& r = SL.value;
  // The place is stored in points and used in pixels; StoreWorkingCopies converts it back edge by
  // edge.
  keptPlace = RECT{DpiPoints::ToPixels(r.left), DpiPoints::ToPixels(r.top), DpiPoints::ToPixels(r.right),
                   DpiPoints::ToPixels(r.bottom)};
  handle_->pinStories = pinFlag;
  QVDetachedFrame* frame = GetDetachedFrame();
  handle_->frameOnAllPages = frame && frame->Impl().allPages;
}

void QVNewsWnd2::StoreWorkingCopies() {
  SP.Set(pinFlag, true);
  RpRect kept;
  DpiPoints::FromPixels(keptPlace.left, kept.left);
  DpiPoints::FromPixels(keptPlace.top, kept.top);
  DpiPoints::FromPixels(keptPlace.right, kept.right);
  DpiPoints::FromPixels(keptPlace.bottom, kept.bottom);
  SL.Set(kept, true);
  handle_->pinStories = pinFlag;
}

void QVNewsWnd2::OnAllPagesChanged(bool allPages) {
  handle_->frameOnAllPages = allPages;
  if (!pinnedStory) return;
  QVDetachedFrame* frame = pinnedStory->GetDetachedFrame();
  // ToggleAllPages flips the state, so it may be called only when the two differ; otherwise a
  // frame already in step would be put out of step.
  if (frame && frame->GetSafeHwnd() && frame->Impl().allPages != allPages) frame->ToggleAllPages();
}

void QVNewsWnd2::SetStoryWindow(NBNewsStoryWnd* story) {
  // The new story is in place before the old frame is closed, so anything that looks at
  // pinnedStory during the close sees the new one. Passing the same story again closes nothing.
  NBNewsStoryWnd* previous = std::exchange(pinnedStory, story);
  if (!previous || previous == story) return;
  if (QVDetachedFrame* frame = previous->GetDetachedFrame()) {
    IWindowManager& manager = Context().Windows();
    manager.CloseFrameOnPage(frame, manager.CurrentPage(), story);
  }
}

void QVNewsWnd2::OnGroupSymbol() {
  const std::string symbol = GetSymbol();
  if (symbol == symbol_) return;
  symbol_ = symbol;
  // The request goes out before the update. UpdateWnd sees that symbol_ differs from
  // appliedSymbol_ and rebuilds from what the cache has already; the answers follow as messages.
  cache_->RequestHeadlines(symbol_, DAYS.value, HDLS.value);
  UpdateWnd();
}

bool QVNewsWnd2::Accepts(const HeadlinesSnapShot& headline) const {
  if (!headline.symbols.count(symbol_)) return false;
  // With DAYS at 7, a headline older than 7 times 24 hours before now is turned away, and one
  // exactly at the limit stays. The limit is counted back from the present moment, not from
  // midnight.
  if (DAYS.value >= 1) {
    const int64_t time = NewsKey::ComputeTime(headline.dateText, headline.timeText);
    if (time < Context().Clock().UtcNowTicks() - DAYS.value * kTicksPerDay) return false;
  }
  return true;
}

void QVNewsWnd2::ClearRows() {
  std::map<NewsKey, std::shared_ptr<NewsRow>> gone;
  // rows_ is empty before the grid is touched, while the local map keeps the rows alive until the
  // loop has removed them.
  gone.swap(rows_);
  for (const auto& [key, row] : gone) RemoveRow(row);
  newest_.reset();
}

void QVNewsWnd2::AddHeadlineRow(const NewsKey& key) {
  // The reference stays good because a map does not move its elements. A key already present keeps
  // its row and is not added twice.
  std::shared_ptr<NewsRow>& row = rows_[key];
  if (!row) {
    row = std::make_shared<NewsRow>(key);
    AddRow(row);
  }
  const bool newer = !newest_ || row->time > newest_->time;
  if (newer) newest_ = row;
  // The newest headline is always the grid's latest added row: re-added after an older one too.
  if (row != newest_ || newer) {
    // With times 100 and 200 shown, adding 150 leaves 200 as the newest, so 200 is taken out and
    // added again behind 150. Adding 300 makes that row the newest itself.
    RemoveRow(newest_);
    AddRow(newest_);
  }
}

void QVNewsWnd2::Rebuild() {
  ClearRows();
  if (const std::set<NewsKey>* keys = cache_->KeysOf(symbol_))
    for (const NewsKey& key : *keys)
      if (const auto headline = cache_->FindHeadline(key); headline && Accepts(*headline)) AddHeadlineRow(key);
  // Remembers what the rows were built from, for UpdateWnd to compare. everApplied_ forces the
  // first build even if the symbol and settings equal the initial values.
  appliedSymbol_ = symbol_;
  appliedDays_ = DAYS.value;
  appliedHeadlines_ = HDLS.value;
  everApplied_ = true;
}

void QVNewsWnd2::UpdateWnd() {
  if (HasNewsRight(Config())) {
    if (rightsShown_) {
      RemoveRow(rightsRow_);
      rightsShown_ = false;
    }
    // Rebuilding only on a change keeps the existing rows through ordinary updates: going from 30
    // days to 7 refills the grid, a second update with 7 does not.
    if (!everApplied_ || symbol_ != appliedSymbol_ || DAYS.value != appliedDays_ || HDLS.value != appliedHeadlines_)
      Rebuild();
  } else if (!rightsShown_) {
    AddRow(rightsRow_);
    rightsShown_ = true;
  }
  QVColumnedWnd2::UpdateWnd();
}

void QVNewsWnd2::HandleMessage(const Message* message) {
  QVColumnedWnd2::HandleMessage(message);
  if (message->type != NewsMessages::kRspHeadlinesResponse && message->type != NewsMessages::kRspHeadlinesUpdate)
    return;
  if (!HasNewsRight(Config())) return;
  // The cast is valid only after the type check above. The message serves just to form the key;
  // the headline itself is read from the cache, and one not found there is ignored.
  const auto* m = static_cast<const NewsMessages::MsgRspHeadline*>(message);
  const NewsKey key(m->referenceId, m->source, m->date, m->time);
  if (const auto headline = cache_->FindHeadline(key); headline && Accepts(*headline)) AddHeadlineRow(key);
}

void QVNewsWnd2::OpenStory(const NewsKey& key) {
  POINT at{};
  ::GetCursorPos(&at);
  // The click point is set first so that the cache has it when OpenStory runs.
  cache_->SetClickPoint(at.x, at.y);
  cache_->OpenStory(key, handle_, true);
}

void QVNewsWnd2::AppendSettingsMenu(CMenu& menu, UINT flags, POINT point) {
  const std::shared_ptr<Group> group = GetGroup();
  // The same test as in ToggleGroup, and the two must agree: alone in a group other than 0, the
  // command returns the window to group 0; in any other case it moves to a new group.
  const bool own = group && group->GetNumber() != 0 && group->GetMembers().size() == 1;
  menu.AppendMenu(MF_STRING, kCmdGroup, own ? "Show News For Quote" : "Show All News");
  QVColumnedWnd2::AppendSettingsMenu(menu, flags, point);
}

BOOL QVNewsWnd2::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kCmdGroup) {
    ToggleGroup();
    return TRUE;
  }
  return QVColumnedWnd2::OnCommand(wParam, lParam);
}

void QVNewsWnd2::ToggleGroup() {
  const std::shared_ptr<Group> group = GetGroup();
  if (group && group->GetNumber() != 0 && group->GetMembers().size() == 1)
    SetGroup(Context().Groups().GetGroup(0));
  else
    SetGroup(Context().Groups().NewGroup());
}

void QVNewsWnd2::AddSettingsPages(SettingsPageList& pages, CWnd* parent) {
  QVColumnedWnd2::AddSettingsPages(pages, parent);
  // Inserted at the front, so the News page comes before those the base has added.
  pages.emplace(pages.begin(), "News", std::make_shared<NewsSettingsPage>(*this));
}

}  // namespace nbui::news
