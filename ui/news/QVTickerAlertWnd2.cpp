/*
 * Shows the alert lines of a shared cache that pass the window's own filter. New lines reach
 * HandleMessage one by one and are added to the row list when they match; UpdateWnd refills that
 * list from the cache when the filter changed or a refill is forced. Both work with filter_, a
 * copy of FILTER taken in UpdateWnd, not with the setting itself. Beside this the window owns a
 * command that sends the newest matching symbol to the focus group; it is set up once the settings
 * are in and withdrawn when the window leaves its page.
 */
#include "ui/news/QVTickerAlertWnd2.h"

#include <new>

#include "commands/QVConfigCommands.h"
#include "commands/WindowCommand.h"
#include "config/QVConfigSections.h"
#include "ui/frame/base/CommandKeyPageMaker.h"
#include "ui/frame/groups/Group.h"
#include "ui/news/TickerAlertFilterPage.h"
#include "ui/frame/main/LayoutKinds.h"

using nbrt::Message;
using nbrt::attachment;
using nbrt::ObserverSet;

using nbui::frame::CommandKeyPageMaker;
using nbui::frame::Group;
using nbui::frame::GroupManager;
using nbui::frame::Layout;
using nbui::frame::QVDetachedFrame;
using nbui::frame::QVWnd;
using nbui::frame::SetLayoutTypeMaker;
using nbui::frame::SettingsPageList;

using nbaccounts::Account;
using nbui::grid::ColumnDef;
using nbui::grid::ColumnIDPtr;
using nbui::grid::ColumnSpec;
using nbui::grid::FIFORowTracker;
using nbui::grid::LayoutColumnedWnd2;
using nbui::grid::QVColumnedWnd2;
using nbconfig::CommandsLinkOf;
using nbconfig::QVConfig;
using nbconfig::ValueLong;
using plat::CMenu;
using plat::CWnd;
using plat::IsWindowVisible;
using plat::MF_STRING;
using nbcommands::QVConfigCommands;
using nbcommands::WindowCommand;
namespace nbui::news {

namespace nb_adt = nbcommon::nb_adt;

using nbnews::TAFilter;

NB_WINDOW_KIND(QVTickerAlertWnd2)

namespace {
// Window commands of group 0 ("TopSymbol").
constexpr int kTopSymbolGroup = 0;

QVConfigCommands* CommandsOf(QVConfig* config) {
  return config ? static_cast<QVConfigCommands*>(CommandsLinkOf(config)) : nullptr;
}
}  // namespace

LayoutTickerAlert2::LayoutTickerAlert2() {
  windowKind = QVTickerAlertWnd2Kind();
  creator = NewQVTickerAlertWnd2;
  cascadeAllowed = true;
  verticalScroll = kScrollCascade;
  defaultCategory = "Ticker Alert";
  const struct {
    const ColumnIDPtr* id;
    const char* caption;
    double width;
  } columns[] = {{&tacols::COL_SYMBOL, "Symbol", 75}, {&tacols::COL_PRICE, "Price", 60},     {&tacols::COL_CHANGE, "Change", 70},
                 {&tacols::COL_TYPE, "Type", 70},     {&tacols::COL_VOLUME, "Volume", 75},   {&tacols::COL_TIME, "Time", 75},
                 {&tacols::COL_MARKET, "Market", 40}, {&tacols::COL_HIGHHIT, "High Hit", 75}, {&tacols::COL_LOWHIT, "Low Hit", 75}};
  for (const auto& c : columns) catalogue[*c.id] = ColumnDef(*c.id, c.caption, c.width, "Ticker Alert");
  // The default set takes four of the nine catalogue columns, with widths of its own: Symbol is 85
  // wide here but 75 in the catalogue.
  columnSets["Default"] = {ColumnSpec(tacols::COL_SYMBOL, "Symbol", 85, 1), ColumnSpec(tacols::COL_PRICE, "Price", 60, 1),
                           ColumnSpec(tacols::COL_TYPE, "Type", 70, 1), ColumnSpec(tacols::COL_VOLUME, "Volume", 75, 1)};
}

QVWnd* NewQVTickerAlertWnd2(nbui::frame::WindowContext& context) { return new (std::nothrow) QVTickerAlertWnd2(context); }

void InstallTickerAlertWnd() {
  for (const std::string name : {"Ticker Alert", "Ticker Alert 2", "Ticker Alert 3"})
    SetLayoutTypeMaker(name, [](nbconfig::QVConfig*) { return std::make_shared<LayoutTickerAlert2>(); });
}

QVTickerAlertWnd2::QVTickerAlertWnd2(const nbui::frame::WindowContext& context)
    : nbui::grid::QVColumnedWnd2(context), cache_(TickerAlertCache::ForSession(context.Session())), fifo_(std::make_unique<FIFORowTracker<QVTickerAlertWnd2>>(this, kShown)) {
  cacheAttachment_ = cache_->AttachReturningAttachment(this, {ObserverSet::kAll});
  AddEntry("FILTER", &FILTER, 0);
  AddEntry("TSYM", &TSYM, 2);
}

// The command's action holds this window's address and others may share the command, so it is
// switched off before it is let go. Detaching from the cache comes before the members are
// released, so no new line meets a missing filter or row list.
QVTickerAlertWnd2::~QVTickerAlertWnd2() {
  if (command_) {
    command_->SetActive(false);
    command_->SetDescription("");
  }
  cacheAttachment_ = attachment();
  command_.reset();
  filter_.reset();
  fifo_.reset();
  cache_.reset();
}

bool QVTickerAlertWnd2::Create(std::shared_ptr<Layout> layout) {
  if (layout && nb_adt::is<LayoutTickerAlert2>(*layout)) layout_ = std::static_pointer_cast<LayoutTickerAlert2>(layout);
  return QVColumnedWnd2::Create(std::move(layout));
}

std::shared_ptr<Layout> QVTickerAlertWnd2::GetLayout() {
  if (layout_) return layout_;
  return QVColumnedWnd2::GetLayout();
}

void QVTickerAlertWnd2::LoadColumns() {
  QVColumnedWnd2::LoadColumns();
  SetUpTopSymbol();
}

void QVTickerAlertWnd2::OnInitialized() {
  QVColumnedWnd2::OnInitialized();
  // A new window has no saved settings to load its columns from.
  if (!command_) SetUpTopSymbol();
}

// Unregisters by the name in TSYM, the one SetUpTopSymbol gave the command. With command_ reset,
// the destructor has nothing left to switch off.
void QVTickerAlertWnd2::OnPageRemoved(QVDetachedFrame* frame, int page, int nextPage) {
  if (command_) {
    if (QVConfigCommands* section = CommandsOf(Config())) WindowCommand::Unregister(*section, TSYM.value);
    command_->SetActive(false);
    command_.reset();
  }
  QVColumnedWnd2::OnPageRemoved(frame, page, nextPage);
}

void QVTickerAlertWnd2::SetUpTopSymbol() {
  QVConfigCommands* section = CommandsOf(Config());
  // A name is made only when TSYM is empty, so a window with a saved name keeps it. Without a
  // configuration an empty name stays empty and no command is made.
  if (TSYM.value.empty() && section) TSYM.Set(WindowCommand::MakeUniqueName(*section, kTopSymbolGroup), true);
  if (!TSYM.value.empty()) {
    auto command = std::make_shared<WindowCommand>(TSYM.value, [this] { SendTopSymbol(); });
    std::swap(command_, command);
    command_->SetDescription(GetMemberName());
    if (section) WindowCommand::Register(*section, kTopSymbolGroup, command_);
  }
  scv_ = dynamic_cast<ValueLong*>(FindValue("SCV"));
}

void QVTickerAlertWnd2::SendTopSymbol() {
  if (topSymbol_.empty()) return;
  if (std::shared_ptr<Group> group = Context().Groups().GetFocusGroup()) group->SetSymbol(topSymbol_, 0, "", nullptr);
}

void QVTickerAlertWnd2::SetWrapChoice(bool wrap) {
  wrap_ = wrap;
  wrapPending_ = true;
}

void QVTickerAlertWnd2::UpdateWnd() {
  // The wrap choice goes into SCV before the base class update, which then works with the new
  // mode. Turning wrap off changes SCV only when it is cascading; another scroll mode stays as it
  // is.
  if (scv_ && wrapPending_) {
    wrapPending_ = false;
    if (wrap_ && scv_->value != LayoutColumnedWnd2::kScrollCascade)
      scv_->Set(LayoutColumnedWnd2::kScrollCascade, true);
    else if (!wrap_ && scv_->value == LayoutColumnedWnd2::kScrollCascade)
      scv_->Set(LayoutColumnedWnd2::kScrollAsNeeded, true);
  }
  QVColumnedWnd2::UpdateWnd();
  // A filter without markets is stored back with "Q" alone, before the comparison below, so
  // filter_ takes the repaired value.
  if (FILTER.value.markets.empty()) {
    TAFilter repaired = FILTER.value;
    repaired.markets = {"Q"};
    FILTER.Set(std::move(repaired), true);
  }
  if (filter_ && *filter_ == FILTER.value && !force_) return;
  force_ = false;
  filter_ = std::make_unique<TAFilter>(FILTER.value);
  // Capacity 0 clears out the rows the previous filter let in. The cache runs oldest first, so if
  // 250 of its rows match, all 250 are added in turn and the last 100 stay.
  fifo_->SetCapacity(0);
  fifo_->SetCapacity(kShown);
  for (const auto& row : cache_->Rows())
    if (filter_->Matches(row->line)) fifo_->Add(row);
}

void QVTickerAlertWnd2::HandleMessage(const Message* message) {
  QVColumnedWnd2::HandleMessage(message);
  // filter_ is null until the first UpdateWnd; a line skipped here for that reason is still in the
  // cache for the refill to find.
  if (message->type != TickerAlertCache::kRspNewLine || !filter_) return;
  const auto& row = static_cast<const TickerAlertCache::MsgRspNewLine*>(message)->row;
  if (!row || !filter_->Matches(row->line)) return;
  topSymbol_ = row->line.symbol;
  fifo_->Add(row);
}

// An account change leaves FILTER equal, so without force_ the scheduled apply would return early
// in UpdateWnd and keep the old rows.
void QVTickerAlertWnd2::OnAccountChanged(Account* now, Account* old) {
  force_ = true;
  ScheduleSettingsApply();
  QVColumnedWnd2::OnAccountChanged(now, old);
}

// Outside cascading the filter's direction turns the order: with -1 a base result of 1 becomes -1.
// Cascading keeps the base order whatever the direction.
int QVTickerAlertWnd2::CompareRows(const Row& a, const Row& b) {
  const int base = QVColumnedWnd2::CompareRows(a, b);
  if (scv_ && scv_->value != LayoutColumnedWnd2::kScrollCascade) return base * FILTER.value.direction;
  return base;
}

void QVTickerAlertWnd2::AddWindowMenuItems(CMenu& menu) {
  QVColumnedWnd2::AddWindowMenuItems(menu);
  menu.AppendMenu(MF_STRING, kCmdChangeFilter, "Change Filter");
}

BOOL QVTickerAlertWnd2::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kCmdChangeFilter) {
    OpenSettingsDialog("Filter");
    return TRUE;
  }
  return QVColumnedWnd2::OnCommand(wParam, lParam);
}

void QVTickerAlertWnd2::AddSettingsPages(SettingsPageList& pages, CWnd* parent) {
  QVColumnedWnd2::AddSettingsPages(pages, parent);
  wrapPending_ = false;
  // Both pages go in at the front, so the key page, put in second, stands before "Filter", and
  // both stand before the base class's pages.
  pages.emplace(pages.begin(), "Filter", std::make_shared<TickerAlertFilterPage>(*this));
  if (auto& maker = CommandKeyPageMaker(); maker && !TSYM.value.empty())
    pages.emplace(pages.begin(), "TopSymbol Key", maker(*this, TSYM.value));
}

std::string QVTickerAlertWnd2::GetDetailName() { return IsWindowVisible() ? "Ticker Alert" : std::string(); }

}  // namespace nbui::news
