// The executions window: its kind, creation, the three views and their rebuild, the symbol
// filter, the status line, the top bar, the menu and the commands other than hedge edits.
#include "ui/account/NBExecutionsWnd.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <new>
#include <optional>
#include <set>
#include <sstream>
#include <unordered_map>
#include <vector>

#include "Business/accounts/Account.h"
#include "Business/accounts/AccountImpl.h"
#include "Business/accounts/AccountMessages.h"
#include "Business/accounts/BPModel.h"
#include "Business/accounts/Position.h"
#include "Business/marketdata/MarketDataHost.h"
#include "Business/orders/BPAmount.h"
#include "Business/orders/Execution.h"
#include "Business/orders/Order.h"
#include "Business/orders/SymData.h"
#include "commands/CommandCancel.h"
#include "commands/CommandEnvironment.h"
#include "commands/CommandManager.h"
#include "config/QVConfig.h"
#include "config/QVConfigTest.h"
#include "platform/gui/Clipboard.h"
#include "platform/gui/Menu.h"
#include "runtime/AppRuntime.h"
#include "runtime/DpiPoints.h"
#include "ui/controls/EditDrop.h"
#include "ui/controls/EditSpin.h"
#include "ui/controls/QVResources.h"
#include "ui/controls/Units.h"
#include "ui/draw/DEBackground.h"
#include "ui/draw/DEText.h"
#include "ui/draw/TextMeasurer.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/groups/GroupMessages.h"
#include "ui/grid/ColumnedListBox.h"
#include "ui/grid/NumberText.h"
#include "ui/grid/QVColumnedWnd2Impl.h"
#include "ui/options/ComplexOrderWindow.h"
#include "ui/frame/main/LayoutKinds.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::attachment;
using nbrt::ObserverSet;

namespace GroupMessages = nbui::frame::GroupMessages;
using nbui::frame::Group;
using nbui::frame::GroupManager;
using nbui::frame::Layout;
using nbui::frame::QVWnd;
using nbui::frame::SetLayoutTypeMaker;

using nbaccounts::Account;
using nbaccounts::BPModel;
using nbaccounts::UnderlierFigures;
using nborders::Execution;
using nborders::IsBuySide;
using nborders::Order;
using nborders::SymData;
using nborders::requirements_window;
namespace AccountMessages = nbaccounts::AccountMessages;
namespace bpm = nbaccounts::bpm;
using nbui::grid::ColumnDef;
using nbui::grid::ColumnID;
using nbui::grid::ColumnIDPtr;
using nbui::grid::ColumnSpecList;
using nbui::grid::ColumnedListBox;
using nbui::grid::PlainNumberText;
using nbui::grid::QVColumnedWnd2;
using nbconfig::QVConfig;
using plat::CF_TEXT;
using plat::CFont;
using plat::CMenu;
using plat::CRect;
using plat::CWnd;
using plat::CloseClipboard;
using plat::EmptyClipboard;
using plat::GMEM_MOVEABLE;
using plat::GlobalAlloc;
using plat::GlobalLock;
using plat::GlobalUnlock;
using plat::HGLOBAL;
using plat::MF_GRAYED;
using plat::MF_STRING;
using plat::MSG;
using plat::OpenClipboard;
using plat::RECT;
using plat::SIZE;
using plat::SetClipboardData;
using nbui::draw::ClickText;
using nbui::draw::DEBackground;
using nbui::draw::DETextInRect;
using nbui::controls::EditDrop;
using nbui::controls::EditDropImpl;
using nbui::controls::EditOption;
using nbui::controls::EditRadio;
using nbui::controls::EditSpin;
using nbui::controls::EditSpinImpl;
using nbui::controls::GetDrawFont;
using nbui::controls::GetSharedTextRenderer;
using nbui::controls::PointsToPixels;
using nbui::controls::PointsToPixelsDirect;
using nbui::controls::QVResources;
using nbcommands::CommandEnvironment;
using nbcommands::CommandManager;
using nbcommands::MakeForOrders;

using nbui::options::OpenDefaultComplexOrderWindow;

namespace nbui::account {

namespace DpiPoints = nbrt::DpiPoints;

namespace nb_adt = nbcommon::nb_adt;


using namespace executions;

namespace {

// Both the layout's default category and the category of each column in its catalogue, so the two
// stay the same text.
constexpr const char* kCategory = "Executions";
// These are colour ids, not colours: LayoutTopBar passes them through ResolveColor at each layout,
// so a changed colour shows at the next one.
constexpr uint32_t kText = 0x1000018, kFace = 0x1000001, kFrame = 0x1000002, kUp = 0x1000007,
                   kSeparator = 0x100001B;
constexpr int32_t kStatusFlags = 36;  // DT_SINGLELINE | DT_VCENTER

// The thickness of the bar's separator; GetContentSize leaves three of these between the bar and
// the list. 0.875 points is about 1.17 pixels at 96 DPI before ToPixels makes it whole.
int32_t LinePx() { return DpiPoints::ToPixels(0.875); }

bool TestMode(QVConfig* c) {
  return c && c->Test().TestMode.value;
}

// No font gives a zero size, so the layout arithmetic can go on without a test at each text.
SIZE Extent(std::string_view text, const nbui::draw::TextFont* font) {
  if (!font) return SIZE{0, 0};
  return GetSharedTextRenderer().GetTextExtent(text, font);
}

// The option keys are the mode numbers themselves, so the radio's callback can hand its option
// straight to SetMode. The two colours are placeholders at construction and are replaced with
// resolved ones once LayoutTopBar knows the list's font.
std::vector<LabeledValueItem> ModeOptions(COLORREF selected, COLORREF plain) {
  return {{NBExecutionsWndImpl::kBasic, "Basic", "Basic", selected, plain},
          {NBExecutionsWndImpl::kOpen, "Open", "Open", selected, plain},
          {NBExecutionsWndImpl::kStrategy, "Strategy", "Strategy", selected, plain}};
}

std::vector<EditOption> AsOptions(const std::vector<LabeledValueItem>& items) {
  std::vector<EditOption> options;
  for (const auto& item : items) options.push_back(item.ToOption());
  return options;
}

// An option's symbol begins with '!'; an empty symbol is no option.
bool IsOption(const std::string& symbol) { return !symbol.empty() && symbol[0] == '!'; }

}  // namespace

// ---- the kind ----------------------------------------------------------------------------------

LayoutExecutionsWnd::LayoutExecutionsWnd() {
  windowKind = NBExecutionsWndKind();
  creator = NewNBExecutionsWnd;
  SetRectPoints(0, 0, 500, 300);
  menuCommandId = 3104;  // the window type's picture and its New menu command
  listFontName = "Arial";
  listFontSize = 9.0;
  multipleSelection = true;
  defaultCategory = kCategory;
  // A member of its window group, which carries the filter symbol; its menu offers the link
  // items.
  linkMode = 1;
  linkItems = true;
  // One table feeds both the catalogue and the column sets below. A column must be listed here
  // before a set names it: the look-up in byId would otherwise make an empty caption and a width
  // of 0.
  const struct {
    const ColumnIDPtr* id;
    const char* caption;
    double width;
  } columns[] = {
      {&COL_EXECUTIONID, "Exec Id", 70},
      {&COL_PARENTREFERENCEID, "Parent Reference Id", 70},
      {&COL_INSTRUMENT, "Instrument", 100},
      {&COL_EXECUTIONSOURCE, "Source", 70},
      {&COL_STRATEGYGROUP, "Strategy Group", 100},
      {&COL_EXECUTIONHEDGETYPE, "Hedge Type", 100},
      {&COL_INTRADAYREQUIREMENT, "Requirement", 90},
      {&COL_INITIALREQUIREMENT, "Initial", 90},
      {&COL_NIGHTMAINTREQUIREMENT, "Maintenance", 90},
      {&COL_TOTALPRICE, "Total Price", 90},
      {&COL_OVERNIGHTTOTALPRICE, "Total Price Overnight", 90},
      {&COL_PRICE, "Price", 70},
      {&COL_OVERNIGHTPRICE, "Cost Basis", 70},
      {&COL_QTY, "Qty", 70},
      {&COL_SIDE, "Side", 30},
      {&COL_ISOPENING, "Direction", 70},
      {&COL_LIQUIDITY, "Liquidity Flag", 20},
      {&COL_MARKET, "Market", 50},
      {&COL_CONTRA, "Contra", 50},
      {&COL_TIME, "Time", 70},
      {&COL_CLOSINGEXEC, "Closing Exec Id", 70},
      {&COL_HEDGEPIN, "Pinned", 45},
      {&COL_HEDGECOVERED, "Covered", 45},
  };
  // Keyed by the address of the ColumnID, so a column is found by identity and not by its caption.
  std::map<const ColumnID*, std::pair<std::string, double>> byId;
  for (const auto& c : columns) {
    catalogue[*c.id] = ColumnDef(*c.id, c.caption, c.width, kCategory);
    byId[c.id->get()] = {c.caption, c.width};
  }
  // The columns of a set stand in the order in which the ids are given.
  auto set = [&](std::initializer_list<const ColumnIDPtr*> ids) {
    ColumnSpecList list;
    for (const ColumnIDPtr* id : ids) list.emplace_back(*id, byId[id->get()].first, byId[id->get()].second);
    return list;
  };
  columnSets["Default"] =
      set({&COL_TIME, &COL_SIDE, &COL_INSTRUMENT, &COL_QTY, &COL_PRICE, &COL_INTRADAYREQUIREMENT, &COL_ISOPENING,
           &COL_STRATEGYGROUP, &COL_INITIALREQUIREMENT, &COL_NIGHTMAINTREQUIREMENT, &COL_EXECUTIONID,
           &COL_PARENTREFERENCEID, &COL_HEDGEPIN, &COL_HEDGECOVERED});
  // This set takes all the columns of the table above; one added there has to be added here too to
  // keep that so.
  columnSets["Detailed"] =
      set({&COL_TIME, &COL_CLOSINGEXEC, &COL_SIDE, &COL_QTY, &COL_INSTRUMENT, &COL_INTRADAYREQUIREMENT,
           &COL_INITIALREQUIREMENT, &COL_NIGHTMAINTREQUIREMENT, &COL_STRATEGYGROUP, &COL_EXECUTIONHEDGETYPE,
           &COL_TOTALPRICE, &COL_PRICE, &COL_ISOPENING, &COL_LIQUIDITY, &COL_MARKET, &COL_CONTRA, &COL_HEDGEPIN,
           &COL_HEDGECOVERED, &COL_EXECUTIONSOURCE, &COL_EXECUTIONID, &COL_PARENTREFERENCEID,
           &COL_OVERNIGHTTOTALPRICE, &COL_OVERNIGHTPRICE});
}

// The window lives on the interface thread: its notices come from that thread's group.
QVWnd* NewNBExecutionsWnd(nbui::frame::WindowContext& context) {
  // When memory runs out the caller gets a null pointer instead of an exception.
  return new (std::nothrow) NBExecutionsWnd(context, nbrt::AppRuntime::AppGroup());
}

// Either name leads to the same kind of window, and each call of the maker gives a layout of its
// own, so windows don't share one.
void InstallExecutionsWnd() {
  for (const std::string name : {"Executions", "Requirements"})
    SetLayoutTypeMaker(name, [](nbconfig::QVConfig*) { return std::make_shared<LayoutExecutionsWnd>(); });
}

// ---- the implementation ------------------------------------------------------------------------

NBExecutionsWndImpl::NBExecutionsWndImpl(NBExecutionsWnd* owner)
    : wnd(owner), rebuildTask([this] { InitLines(); }) {
  // The callbacks of the spin, the button and the radio reach the window through plain pointers,
  // which is why the window's destructor detaches all three.
  quantitySpin = std::make_unique<EditSpin>(
      NBExecutionsWnd::kQuantitySpinId, [this](const std::string& text) { wnd->SpinText(text); }, 0, 0, false, false,
      [this](bool up, bool alt, bool shift, bool ctrl) { return wnd->SpinStep(up, alt, shift, ctrl); },
      EditSpinImpl::CommitWithId(), EditSpinImpl::CommitWithId(), 0xFFFFFF, 0xC8FFC8);
  hedgeButton = std::make_shared<ClickText>("", RECT{}, GetDrawFont("Arial", PointsToPixels(14), false, false),
                                            0xFFFFFF, [this](ClickText*) { return wnd->ApplyHedgeChange(); });
  // True goes with the strategy view, the mode that Create sets; SetMode makes the row anew by the
  // same rule.
  sumRow = std::make_shared<ExecutionSumRow>(true);
  shownSumRow = sumRow;
  modeRadio = std::make_unique<EditRadio>(NBExecutionsWnd::kModeRadioId, AsOptions(ModeOptions(0x50B450, 0xFFFFFF)),
                                          [this](int32_t option) { SetMode(option); }, 0x969696, 0xC8FFC8, 0);
  status = std::make_shared<DETextInRect>("", RECT{}, GetDrawFont("Arial", PointsToPixels(12), false, false), 0,
                                          kStatusFlags);
  // The base window is already built here, but wnd->impl is not assigned until this constructor
  // has returned, so nothing called from here may read it.
  wnd->AddElement(status);
}

NBExecutionsWndImpl::~NBExecutionsWndImpl() = default;

// The build runs InitLines after kRebuildDelay and not within the caller, so a message handler
// returns before any line is touched.
bool NBExecutionsWndImpl::ScheduleRebuild() { return rebuildTask.ScheduleAfter(kRebuildDelay); }

// Any option other than Strategy and Open counts as Basic. The lines on screen remain those of the
// former view until the scheduled build runs.
bool NBExecutionsWndImpl::SetMode(int32_t option) {
  const int32_t m = option == kStrategy ? kStrategy : option == kOpen ? kOpen : kBasic;
  mode.Set(m, true);
  // The sum row is made for one kind of view, so a change of mode needs a new one. shownSumRow
  // must follow it, as that is the pointer the footer hands out; InitLines then fills the sums.
  sumRow = std::make_shared<ExecutionSumRow>(m == kStrategy);
  shownSumRow = sumRow;
  // Hedge edits belong to the strategy view. UpdateWnd lays the bar out again, which disables the
  // button and the spin and moves the radio back.
  if (m != kStrategy && hedgeBarShown) {
    hedgeBarShown = false;
    wnd->UpdateWnd();
  }
  wnd->RefreshCaption();
  wnd->InvalidateClient();
  return ScheduleRebuild();
}

// Without a filter everything passes, even an execution with no symbol data; with one, missing
// data fails. A filter "XYZ" lets through XYZ itself and the options whose underlier is XYZ, while
// a filter that is an option's symbol lets through that option alone.
bool NBExecutionsWndImpl::Passes(const SymData* data) const {
  if (filterSymbol.empty()) return true;
  if (!data) return false;
  if (data->symbol == filterSymbol) return true;
  return data->option && data->UnderlierOrSelf() == filterSymbol;
}

// Typed text takes one of two ways. A symbol goes to the group, or to CheckSymbol when there is no
// group, and becomes the filter only after the permission check. Empty text needs no permission:
// it clears this window's filter at once and leaves the group's symbol as it is.
void NBExecutionsWndImpl::SetSymbol(const std::string& text) {
  typedSymbol = text;
  std::shared_ptr<Group> group = wnd->GetGroup();
  if (!text.empty()) {
    if (QVConfig* c = wnd->Config()) typedSymbol = c->ExpandStockShortcut(typedSymbol);
    if (group) {
      if (typedSymbol != wnd->GetSymbol()) group->SetSymbol(typedSymbol, 0, "", {});
    } else {
      // Mend: a window outside every group has no group symbol to set, so what was typed
      // would be dropped; it filters by it at once.
      wnd->CheckSymbol(typedSymbol);
    }
  } else {
    filterSymbol.clear();
    // While filterRequest is set InitLines doesn't ask for symbol data, so it has to go with the
    // symbol it was made for.
    filterRequest.reset();
    filterData.reset();
    InitLines();
  }
  if (group) Group::GetPrimaryState(group).Clear();
}

// Makes the lines and the sums again from the account, by mode. This is also where typedSymbol
// becomes the filter, so code that changes the symbol sets typedSymbol and then calls or schedules
// this.
void NBExecutionsWndImpl::InitLines() {
  ++rebuilds;
  // Held for the whole build, so the model can't be destroyed while its legs are walked. It stays
  // null outside the strategy view, and a null model means that no line is kept.
  std::shared_ptr<BPModel> model = mode.value == kStrategy && wnd->account ? wnd->LiveModel() : nullptr;
  // Mend: a "Strategy" view built again over the lines it shows keeps them (see below); any
  // other view starts over. Removing every line and making each leg's anew froze the window
  // at every fill and hedge edit: 97 ms for 5,000 legs and 2.5 s for 100,000 (Release), where
  // keeping them takes 2.6 ms and 59 ms.
  std::vector<std::shared_ptr<ExecutionRow>> kept;
  // The swap leaves legLines empty to be filled in the new order, while kept holds the lines of
  // the last build.
  if (model) kept.swap(legLines);
  legLines.clear();
  // A line asked at every build would cost a look-up of each line's own; they are asked only
  // when something removed rows since the last build.
  if (!kept.empty() && wnd->RemovalCount() != legLinesRemovals)
    for (const auto& line : kept)
      if (!wnd->HoldsRow(line)) {
        // One line gone from the window is enough to give up all the kept ones: with kept empty,
        // the rows are removed and the view is built from nothing.
        kept.clear();
        break;
      }
  if (kept.empty()) wnd->RemoveAllRows();
  // Each line shown is added to the sums again below, kept lines included, so they have to start
  // from zero.
  sumRow->ResetSums();
  filterSymbol = typedSymbol;
  if (symbolBox) symbolBox->Select(filterSymbol);
  // No filter, no symbol data: the status line goes with it.
  if (filterSymbol.empty()) {
    filterData.reset();
    filterRequest.reset();
  }
  // Asked once for each filter, not at each build: the request is dropped where the symbol
  // changes, and that is what lets the next build ask again.
  if (!filterRequest && !filterSymbol.empty()) {
    // The answer may come after the window is gone, so it holds the impl weakly and does nothing
    // when the impl no longer exists.
    std::weak_ptr<NBExecutionsWndImpl> alive = wnd->impl;
    auto done = [alive](const std::shared_ptr<const SymData>& data) {
      auto self = alive.lock();
      if (!self) return;
      // Data that is missing or not valid leaves filterData null, and the status line is then
      // empty.
      self->filterData = data && data->valid ? data : nullptr;
      self->wnd->UpdateWnd();
      self->wnd->InvalidateClient();
      // A record built here rather than from the quote service: the lines are made again.
      if (data && !data->fromQuoteService) self->ScheduleRebuild();
    };
    // The build that the answer may schedule doesn't ask a second time, because filterRequest is
    // set by the time it runs.
    filterRequest = wnd->Context().MarketData().RequestSymData(filterSymbol, done);
    // Answered at once, or with no data: asked all the same, not at every rebuild.
    if (!filterRequest) filterRequest = std::make_shared<bool>(true);
  }
  Account* account = wnd->account;
  // Passed to each line as its fullInstrument; a kept line made with the other setting can't be
  // used again.
  const bool full = filterSymbol.empty();
  // The sum and the line are added together, so the footer totals just the executions listed.
  auto addExecution = [&](const std::shared_ptr<Execution>& e) {
    if (!e || !Passes(e->symData.get())) return;
    sumRow->AddExecution(*e);
    wnd->AddRow(std::make_shared<ExecutionRow>(e, full, wnd->Context().Session()));
  };
  // Without an account there is nothing to show.
  if (account) switch (mode.value) {
      case kBasic:
        // The overnight executions go in ahead of the account's other ones, so they arrive first
        // in the list.
        for (const auto& e : account->overnightExecutions) addExecution(e);
        for (const auto& e : account->executions) addExecution(e);
        break;
      case kOpen:
        for (const auto& [symbol, position] : account->positions) {
          // Tests the position's symbol once, which skips all its lots without copying any of
          // them.
          if (!position || !Passes(position->symData.get())) continue;
          // The lots are held by value inside the position, while a line shares ownership of its
          // execution. Each line therefore gets a copy, which stays valid when the position's lots
          // change or go, and shows the lot as it was at this build.
          for (const Execution& lot : position->lots.lots) addExecution(std::make_shared<Execution>(lot));
        }
        break;
      default:
        // With no model the strategy view has no lines; all rows were removed above.
        if (model) {
          // A line shown for the same fill is kept (filled again in place when its leg
          // changed); lines of fills no longer there go, new fills get new lines. A kept line
          // that comes after a new one in the model's order takes a new arrival number, so
          // the view orders as it would made anew.
          // A leg takes the first kept line of its fill not yet taken. The kept lines are in
          // the model's order of the last build, so that line is nearly always the first not
          // yet taken of all; the lines by fill are gathered only when it is not.
          std::vector<bool> used(kept.size(), false);
          size_t next = 0;  // the first kept line not taken
          std::unordered_map<const Execution*, std::vector<size_t>> byFill;  // each from the last back
          bool gathered = false;
          // Gives the index of the first untaken line of a fill, or nothing. The quick test
          // against next makes an unchanged book cost one comparison a leg.
          auto firstOfFill = [&](const Execution* fill) -> std::optional<size_t> {
            if (next < kept.size() && kept[next]->execution.get() == fill) return next;
            if (!gathered) {
              // A taken line has been moved out of kept and its pointer there is null, so used has
              // to be tested before a line is read. Going from the end puts the lowest index at
              // the back of each list, where it is cheap to remove.
              for (size_t i = kept.size(); i-- > next;)
                if (!used[i]) byFill[kept[i]->execution.get()].push_back(i);
              gathered = true;
            }
            auto it = byFill.find(fill);
            if (it == byFill.end()) return std::nullopt;
            while (!it->second.empty() && used[it->second.back()]) it->second.pop_back();
            if (it->second.empty()) return std::nullopt;
            return it->second.back();
          };
          // The arrival number of the line before. Starting at the lowest value, the first line
          // never counts as out of order. Example: after a new line numbered 9, a kept line
          // numbered 7 is added again to come behind it.
          int32_t last = std::numeric_limits<int32_t>::min();
          legLines.reserve(kept.size());
          auto addLeg = [&](const bpm::ModelExec& g) {
            std::shared_ptr<ExecutionRow> line;
            // A line of the right fill but with the other instrument setting is not taken; a new
            // line is made for the leg and the old one is removed below.
            if (const std::optional<size_t> i = firstOfFill(g.execution.get()); i && kept[*i]->fullInstrument == full) {
              used[*i] = true;
              line = std::move(kept[*i]);  // a taken line is not read again from kept
              while (next < kept.size() && used[next]) ++next;
            }
            // A line that shows its leg holds the leg's figures: the sums read them there, not
            // through the fill's symbol and option records (a cache miss each on large books).
            const bool shows = line && line->ShowsLeg(g, full);
            if (shows)
              sumRow->AddLegFigures(line->Figures());
            else
              sumRow->AddModelExec(g);
            if (!line) {
              line = std::make_shared<ExecutionRow>(g, full, wnd->Context().Session());
              wnd->AddRow(line);
            } else {
              // A line that already shows its leg is neither filled nor redrawn. This relies on
              // shows having been worked out before the line is refilled.
              const bool changed = !shows && line->RefillFromLeg(g);
              if (line->sequence <= last)
                wnd->AddRow(line);
              else if (changed)
                wnd->UpdateRow(line);
            }
            // Read after AddRow, which may have given the line a new number.
            last = line->sequence;
            // legLines thus ends in the model's order, which the quick test of the next build
            // depends on.
            legLines.push_back(std::move(line));
          };
          if (full)
            model->ForEachModelExec(addLeg);
          else
            model->ForEachModelExec(filterSymbol, addLeg);
          // What no leg has taken belongs to a fill that is gone, or has the other instrument
          // setting. These entries were not moved from, so they are still good pointers.
          for (size_t i = 0; i < kept.size(); ++i)
            if (!used[i]) wnd->RemoveRow(kept[i]);
          // Read after this build's own removals, so at the next build a different count means
          // that something else has removed rows.
          legLinesRemovals = wnd->RemovalCount();
        }
        break;
    }
  wnd->UpdateWnd();
  wnd->InvalidateClient();
}

// ---- the window --------------------------------------------------------------------------------

NBExecutionsWnd::NBExecutionsWnd(const nbui::frame::WindowContext& context, std::shared_ptr<nbrt::MemGroup> noticeMemory)
    : nbui::grid::QVColumnedWnd2(context),
      impl(std::make_shared<NBExecutionsWndImpl>(this)),
      noticeMemory_(std::move(noticeMemory)) {
  GridImpl().keepScrollPosition = true;
}

// Cuts what could still call into the window: the account's notices, the permission answer, the
// symbol request and the controls' callbacks. The symbol box is tested because only Create makes
// it; the other controls exist from construction.
NBExecutionsWnd::~NBExecutionsWnd() {
  impl->accountAttachment = attachment();
  impl->permissionCallback.reset();
  if (impl->symbolBox) impl->symbolBox->Detach();
  impl->quantitySpin->Detach();
  impl->hedgeButton->Detach();
  impl->modeRadio->Detach();
  impl->filterRequest.reset();
}

bool NBExecutionsWnd::Create(std::shared_ptr<Layout> given) {
  // A layout of another kind is not kept here, and GetLayout then answers with the base window's.
  if (given && nb_adt::is<LayoutExecutionsWnd>(*given)) layout = std::static_pointer_cast<LayoutExecutionsWnd>(given);
  AddEntry("WM", &impl->mode, 0);
  AddEntry("SUM", &impl->showSum, 0);
  // Made here and not with the other controls, so code that may run before Create tests symbolBox
  // for null first.
  impl->symbolBox = std::make_unique<EditDrop>(
      kSymbolBoxId, [this](const EditDropImpl::Entry& e) { impl->SetSymbol(e.key); }, 37, EditDropImpl::editable, true,
      true, false, kSymbolChars, 35, false, 0xFFFFFF, 0xC8FFC8, 0, false);
  impl->separator = std::make_shared<DEBackground>(RECT{0, 0, 0, 0}, ResolveColor(kSeparator));
  AddElement(impl->separator);
  // The window begins in the strategy view. LoadColumns reads the value again later and puts it
  // into effect, so nothing is built here.
  impl->mode.defaultValue = NBExecutionsWndImpl::kStrategy;
  impl->mode.Set(NBExecutionsWndImpl::kStrategy, true);
  impl->showSum.defaultValue = true;
  impl->showSum.Set(true, true);
  return QVColumnedWnd2::Create(std::move(given));
}

std::shared_ptr<Layout> NBExecutionsWnd::GetLayout() { return layout ? layout : QVColumnedWnd2::GetLayout(); }

void NBExecutionsWnd::LoadColumns() {
  QVColumnedWnd2::LoadColumns();
  auto& d = *impl;
  // The base may load columns more than once, but the controls are attached only once, at the
  // first call that finds a window handle.
  if (d.barReady || !GetSafeHwnd()) return;
  d.barReady = true;
  d.symbolBox->AttachTo(this);
  // The spin and the button begin disabled, in step with a hidden hedge bar; LayoutTopBar enables
  // them when the bar is shown.
  d.quantitySpin->Disable();
  d.quantitySpin->AttachTo(this);
  d.hedgeButton->enabled = false;
  d.hedgeButton->AttachTo(this);
  // These point into the grid's own style, so a later change of the list's font is seen at the
  // next layout. Until they are set, LayoutTopBar leaves the fonts and colours alone.
  d.fontSize = &GridImpl().style.FNS;
  d.fontName = &GridImpl().style.FNN;
  d.modeRadio->AttachTo(this);
  UpdateWnd();
  // A mode value that is none of the three becomes Strategy here, whereas SetMode alone would make
  // it Basic.
  const int32_t option = d.mode.value == NBExecutionsWndImpl::kBasic  ? NBExecutionsWndImpl::kBasic
                         : d.mode.value == NBExecutionsWndImpl::kOpen ? NBExecutionsWndImpl::kOpen
                                                                      : NBExecutionsWndImpl::kStrategy;
  d.modeRadio->Select(option);
  d.SetMode(option);
}

void NBExecutionsWnd::OnAccountChanged(Account* now, Account* old) {
  // The old attachment is dropped first, so with no new account the window is attached to none.
  impl->accountAttachment = attachment();
  if (now) impl->accountAttachment = now->AttachReturningAttachment(this, {ObserverSet::kAll});
  impl->ScheduleRebuild();
  QVColumnedWnd2::OnAccountChanged(now, old);
}

// Takes the top bar off the list's area: with a bar of 26 pixels and a line of 1, the list begins
// at 29. The minimum keeps the top from passing the bottom in a very low window.
RECT NBExecutionsWnd::GetContentSize() {
  RECT r = QVColumnedWnd2::GetContentSize();
  r.top = std::min<LONG>(r.bottom, 3 * LinePx() + impl->barHeight);
  return r;
}

// The caller gets a reference, so both answers are objects that outlive the call: the member for
// the one footer line, and a static empty row for any other index.
const QVColumnedWnd2::Row& NBExecutionsWnd::GetFooterRow(int index) {
  static const Row none;
  return index == 0 ? impl->shownSumRow : none;
}

void NBExecutionsWnd::UpdateWnd() {
  // The bar comes first because it sets barHeight, from which GetContentSize works out the list's
  // area.
  LayoutTopBar();
  QVColumnedWnd2::UpdateWnd();
  RefreshCaption();
}

std::string ExecutionsCaption(const std::string& name, int32_t mode) {
  // The name the window got from its kind ("Requirements", "Requirements 2") names its view;
  // a name of the trader's own stands.
  static const std::string kStem = "Requirements";
  if (name.rfind(kStem, 0) != 0) return std::string();
  const std::string rest = name.substr(kStem.size());
  // After the stem only a space and digits may follow. "Requirements 2" gives "Executions 2" in
  // the Basic and Open views and stays as it is in Strategy; "Requirements old" gives an empty
  // text, which tells RefreshCaption to leave the window's own name.
  if (!rest.empty() && (rest[0] != ' ' || rest.find_first_not_of("0123456789", 1) != std::string::npos)) return {};
  return (mode == NBExecutionsWndImpl::kStrategy ? kStem : std::string("Executions")) + rest;
}

void NBExecutionsWnd::RefreshCaption() {
  const std::string caption = ExecutionsCaption(GetWindowName(), static_cast<int32_t>(impl->mode.value));
  // This runs at every UpdateWnd, so the caption is set only when it would differ from the name
  // now shown. An empty caption is compared as the window's own name.
  if ((caption.empty() ? GetWindowName() : caption) != GetMemberName()) SetCaption(caption);
}

// Null without an account or while the account has no model, so callers test it. The shared
// pointer keeps the model alive while they use it.
std::shared_ptr<BPModel> NBExecutionsWnd::LiveModel() const {
  return account && account->impl ? account->impl->bpModel : nullptr;
}

// ---- the status line and the top bar -----------------------------------------------------------

std::string NBExecutionsWnd::StatusText() const {
  // The text grows in steps: the close, the margin rates, then the uncovered contracts when there
  // is a model. Without symbol data or an account it is empty.
  const auto& d = *impl;
  if (!d.filterData || !account) return {};
  const SymData& s = *d.filterData;
  const char kind = d.filterSymbol.empty() ? 0 : d.filterSymbol[0];
  std::string text = "Close: " + PlainNumberText(s.mark, 2, 2);
  // For a symbol that begins with '.' only the close is shown.
  if (kind == '.' || d.filterSymbol.empty()) return text;
  const nborders::SecurityMasterLink* master = &account->Services().SecurityMaster();
  const double longRate = s.GetMarginRequirement(master, account->marginGroup, false);
  const double shortRate = s.GetMarginRequirement(master, account->marginGroup, true);
  text += "    Req: " + PlainNumberText(longRate, 2, 4) + "%";
  // The long rate comes first and the short one follows only when it differs: 25 and 30 show both,
  // 25 and 25 show one.
  if (shortRate != longRate) text += ", " + PlainNumberText(shortRate, 2, 4) + "%";
  if (std::shared_ptr<BPModel> model = LiveModel()) {
    // Figures are kept by underlier, so a filter on a single option shows those of its whole
    // underlier.
    const UnderlierFigures& f = model->FindUnderlier(s.UnderlierOrSelf());
    // Uncovered long contracts are shown in test mode only; uncovered shorts always.
    const bool uncovered = (TestMode(Config()) && std::abs(f.uncoveredLong) > bpm::kEps) ||
                           std::abs(f.uncoveredShortPut + f.uncoveredShortCall) > bpm::kEps;
    // Either condition brings out all three figures, so the long one also appears outside test
    // mode when there are uncovered shorts.
    if (uncovered)
      text += "    (L: " + PlainNumberText(f.uncoveredLong, 0, 3) + ", P: " +
              PlainNumberText(f.uncoveredShortPut, 0, 3) + ", C: " + PlainNumberText(f.uncoveredShortCall, 0, 3) + ")";
  }
  return text;
}

// Places the bar from left to right: symbol box, status, hedge button and spin when shown, then
// the mode radio. Sizes come from measured text, so the bar follows the list's font. It is called
// at each update and resize and must be cheap to repeat.
void NBExecutionsWnd::LayoutTopBar() {
  auto& d = *impl;
  if (!d.symbolBox) return;
  CRect client;
  // With no window handle the client width stays 0; the bar's height is still worked out.
  if (GetSafeHwnd()) CWnd::GetClientRect(&client);
  if (d.fontSize && d.fontName && !d.fontName->value.empty() && d.fontSize->Points() > 0) {
    const std::string& face = d.fontName->value;
    // The controls scale from the list's font height and the fractions are cut off: at 12 pixels
    // the box and the spin get 14, the radio and the button 9, and the status 12.
    const int h = PointsToPixelsDirect(d.fontSize->Points());
    CFont* boxFont = QVResources::Get().GetFont(face, static_cast<int>(1.2 * h), true, false, false, false, true);
    d.symbolBox->SetFont(boxFont, boxFont);
    d.modeRadio->SetFont(QVResources::Get().GetFont(face, static_cast<int>(0.8 * h), true, false, false, false, true));
    d.hedgeButton->font = GetDrawFont(face, static_cast<int>(0.8 * h), false, false);
    d.quantitySpin->SetFont(QVResources::Get().GetFont(face, static_cast<int>(1.2 * h), false, false, false, false, true));
    d.status->font = GetDrawFont(face, h, false, false);
    d.symbolBox->SetColors(ResolveColor(kText), ResolveColor(kFace), ResolveColor(kFrame));
    d.quantitySpin->SetColors(ResolveColor(kText), ResolveColor(kFace), ResolveColor(kFrame));
    d.status->colour = ResolveColor(kText);
    d.hedgeButton->SetButtonStyle(ResolveColor(kText), ResolveColor(kFace), false);
    d.modeRadio->SetOptions(AsOptions(ModeOptions(ResolveColor(kUp), ResolveColor(kText))));
    d.modeRadio->SetColors(ResolveColor(kFace), ResolveColor(kText), ResolveColor(kFrame));
  }
  // Set before the measuring below, as the width of the status decides how far left the other
  // controls may go.
  d.status->text = StatusText();
  // Controls whose font is not set yet are measured with a stand-by: Arial for the box, and the
  // box's font for the radio and the spin.
  const nbui::draw::TextFont* boxFont = QVResources::TextFontOf(d.symbolBox->Impl().font);
  if (!boxFont) boxFont = GetDrawFont("Arial", PointsToPixelsDirect(9), true, false);
  const nbui::draw::TextFont* radioFont = QVResources::TextFontOf(d.modeRadio->Impl().font);
  if (!radioFont) radioFont = boxFont;
  const nbui::draw::TextFont* spinFont = QVResources::TextFontOf(d.quantitySpin->Impl().font);
  if (!spinFont) spinFont = boxFont;
  // Fixed sample texts set the room for the box, the radio, the spin and the button, so these
  // widths don't shift with their contents. Only the status is measured by what it shows.
  const SIZE a = Extent("ZXZZTA", boxFont), r = Extent("STRATEGICAL", radioFont), s = Extent(d.status->text, d.status->font),
             n = Extent("10000", spinFont), b = Extent("HEDGE", spinFont);
  // All gaps come from the box's text height. At 16 pixels g is 5 and u is 2, the box spans 2 to
  // 20 and the bar is 22 high. The minimum of 1 keeps a gap with very small fonts.
  const int g = a.cy / 3, u = std::max<int>(1, a.cy / 8);
  const int boxWidth = g + a.cx * 6 / 5;
  d.symbolBox->SetPlacement(RECT{g, u, g + boxWidth, u + a.cy + u}, 0, 0);
  d.barHeight = a.cy + 3 * u;
  if (d.separator) {
    d.separator->Place(RECT{0, d.barHeight, client.right, d.barHeight + LinePx()});
    d.separator->colour = ResolveColor(kSeparator);
  }
  const int statusLeft = 2 * g + boxWidth;
  d.status->Place(RECT{statusLeft, 0, statusLeft + s.cx, d.barHeight});
  const int optionWidth = r.cx + r.cy / 3, radioHeight = r.cy + g;
  const int spinWidth = g + n.cx * 6 / 5, spinHeight = n.cy + u;
  const int buttonWidth = g + b.cx * 6 / 5, buttonHeight = b.cy + u;
  // The radio's three options are set against the right edge. With the hedge bar shown, x starts
  // further left by the button, the spin and three gaps, and the steps below add the same amount
  // back, so the radio ends in the same place.
  int x = client.right - 3 * optionWidth - r.cy / 3;
  if (d.hedgeBarShown) x -= 3 * g + spinWidth + buttonWidth;
  // In a narrow window the controls stop at the end of the status text and run past the right edge
  // instead of covering it.
  x = std::max<int>(x, statusLeft + s.cx + g);
  if (d.hedgeBarShown) {
    d.hedgeButton->SetPlacement(RECT{x, u, x + buttonWidth, u + buttonHeight});
    x += g + buttonWidth;
    d.quantitySpin->SetPlacement(RECT{x, u, x + spinWidth, u + spinHeight});
    x += 2 * g + spinWidth;
    // The button's flag speaks for the spin as well, so both must change together. Testing it
    // means that they are enabled or disabled only when the bar appears or goes, not at each
    // layout.
    if (!d.hedgeButton->enabled) {
      d.hedgeButton->enabled = true;
      d.quantitySpin->Enable();
    }
    d.hedgeButton->Invalidate();
    d.quantitySpin->Impl().Invalidate();
  } else if (d.hedgeButton->enabled) {
    d.hedgeButton->Disable();
    d.quantitySpin->Disable();
    d.hedgeButton->Invalidate();
    d.quantitySpin->Impl().Invalidate();
  }
  // Centred in the bar's height: a radio of 15 in a bar of 22 runs from 3 to 18.
  d.modeRadio->SetPlacement(RECT{x, (d.barHeight - radioHeight) / 2, x + 3 * optionWidth,
                                 (d.barHeight - radioHeight) / 2 + radioHeight});
}

// ---- messages and the group symbol -------------------------------------------------------------

void NBExecutionsWnd::HandleMessage(const Message* message) {
  QVColumnedWnd2::HandleMessage(message);
  if (!message) return;
  auto& d = *impl;
  switch (message->type) {
    case AccountMessages::kOrderChange: {
      // Lots and legs can both change with an order, so the Open and Strategy views are built
      // again for any order change, not just for a fill.
      if (d.mode.value != NBExecutionsWndImpl::kBasic) {
        d.ScheduleRebuild();
        return;
      }
      const auto* change = static_cast<const AccountMessages::MsgOrderChange*>(message);
      // The Basic view only grows with fills, so other changes are ignored and a fill adds one
      // line without a rebuild. extra may be read as an Execution only after isFill has been
      // tested.
      if (!change->isFill || !change->extra) return;
      auto execution = std::static_pointer_cast<Execution>(change->extra);
      if (IsMockExecution(*execution) || !d.Passes(execution->symData.get())) return;
      // The same pair of steps as in InitLines, with the same filter test before it, so a line
      // added here matches one from a full build.
      d.sumRow->AddExecution(*execution);
      AddRow(std::make_shared<ExecutionRow>(execution, d.filterSymbol.empty(), Context().Session()));
      InvalidateClient();
      return;
    }
    case AccountMessages::kAccountHistoryReceived:
      d.ScheduleRebuild();
      return;
    case AccountMessages::kBPModelEdit:
      // Only the strategy view is made from the model, so an edit of the model changes nothing in
      // the others.
      if (d.mode.value == NBExecutionsWndImpl::kStrategy) d.ScheduleRebuild();
      return;
    default:
      return;
  }
}

void NBExecutionsWnd::SymbolSet() { CheckSymbol(GetSymbol()); }

// Asks whether the symbol may be shown and applies the answer, which may come within the call or
// later. The answer doesn't touch the lines: it sets typedSymbol and schedules the build that
// takes it as the filter.
void NBExecutionsWnd::CheckSymbol(const std::string& symbol) {
  std::weak_ptr<NBExecutionsWndImpl> alive = impl;
  auto answer = std::make_shared<std::function<void(const std::string&, bool)>>(
      [alive](const std::string& s, bool permitted) {
        auto d = alive.lock();
        if (!d) return;
        if (permitted) {
          // The filter already in force needs no new data and no new build.
          if (s == d->filterSymbol) return;
          // Both belong to the symbol being left; clearing the request makes the next build ask
          // for the new one.
          d->filterData.reset();
          d->filterRequest.reset();
          d->typedSymbol = s;
        } else {
          // A refused symbol leaves no filter at all, so the window goes back to showing every
          // symbol.
          d->filterSymbol.clear();
          d->typedSymbol.clear();
        }
        d->ScheduleRebuild();
      });
  // Keeps the callback alive until the next check replaces it or the window's destructor drops it.
  impl->permissionCallback = answer;
  // The session's permission check, as its groups ask it; a window of no groups checks nothing.
  if (Context().Groups().checkSymbol)
    Context().Groups().checkSymbol(symbol, answer);
  else
    (*answer)(symbol, true);
}

// Typing over the list starts a symbol: letters, comma, full stop and slash go to the symbol box.
// Other characters, digits among them, give false and are left to the usual handling.
bool NBExecutionsWnd::OnChar(UINT c) {
  const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  if (!impl->symbolBox || (!letter && c != ',' && c != '.' && c != '/')) return false;
  impl->symbolBox->ForwardChar(static_cast<char32_t>(c), 0);
  return true;
}

BOOL NBExecutionsWnd::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_CHAR && impl->symbolBox) {
    const auto& edit = impl->symbolBox->Impl().edit;
    // Characters typed in the box's own edit field are left to it; forwarding them too would take
    // them out of the normal path of that field.
    const bool inBox = edit && edit->GetSafeHwnd() && msg->hwnd == edit->GetSafeHwnd();
    if (!inBox && OnChar(static_cast<UINT>(msg->wParam))) return TRUE;
  }
  return QVColumnedWnd2::PreTranslateMessage(msg);
}

// ---- the selection -----------------------------------------------------------------------------

std::vector<const bpm::ModelExec*> NBExecutionsWnd::GetSelectedModelExecs() {
  // The pointers belong to the lines' legs, so they are for use at once and not to be kept over a
  // rebuild. Lines without a leg are passed over, and with no list box the answer is empty.
  std::vector<const bpm::ModelExec*> legs;
  ColumnedListBox* box = ListBox();
  if (!box || !box->GetSafeHwnd()) return legs;
  for (int line : box->GetSelectedIndices())
    if (auto* row = nb_adt::case_cast<ExecutionRow>(box->GetRowAt(line).get()); row && row->leg)
      legs.push_back(row->leg.get());
  return legs;
}

std::vector<const bpm::ModelExec*> NBExecutionsWnd::GetAllModelExecs() {
  std::vector<const bpm::ModelExec*> legs;
  ColumnedListBox* box = ListBox();
  if (!box || !box->GetSafeHwnd()) return legs;
  for (int line = 0; line < box->GetCount(); ++line)
    if (auto* row = nb_adt::case_cast<ExecutionRow>(box->GetRowAt(line).get()); row && row->leg)
      legs.push_back(row->leg.get());
  return legs;
}

// ---- the menu and the commands -----------------------------------------------------------------

void NBExecutionsWnd::AddWindowMenuItems(CMenu& menu) {
  // The states of the selected legs decide what is offered. With two held legs, one of them an
  // option, and one opening leg, both "Close in COE" and "Cancel Selected" are enabled; with the
  // held legs alone the cancel is greyed.
  const auto legs = GetSelectedModelExecs();
  int prospective = 0, opened = 0, openedOptions = 0;
  for (const bpm::ModelExec* g : legs) {
    if (g->state == bpm::kClosing || g->state == bpm::kOpening) ++prospective;
    if (g->state == bpm::kHeld) {
      ++opened;
      if (IsOption(g->Symbol())) ++openedOptions;
    }
  }
  ColumnedListBox* box = ListBox();
  const bool hasLines = box && box->GetSafeHwnd() && box->GetCount() > 0;
  auto item = [&](UINT id, const char* text, bool enabled) {
    menu.AppendMenu(MF_STRING | (enabled ? 0u : MF_GRAYED), id, text);
  };
  QVConfig* c = Config();
  // Outside test mode, or without the manual executor, the item is left out altogether and not
  // just greyed.
  if (c && c->Test().TestMode.value && c->Test().ManualExecutor.value)
    item(kCmdFillShares, "Fill Shares", prospective > 0);
  item(kCmdCloseInCOE, "Close in COE", opened > 0 && openedOptions > 0);
  item(kCmdSelectAll, "Select All", hasLines);
  item(kCmdPin, "Pin", !legs.empty());
  item(kCmdUnpin, "Unpin", !legs.empty());
  item(kCmdRehedgeSelected, "Rehedge Selected", !legs.empty());
  item(kCmdRehedgeAll, "Rehedge All", hasLines);
  item(kCmdCancelSelected, "Cancel Selected", prospective > 0);
  AppendSeparator(menu);
  QVColumnedWnd2::AddWindowMenuItems(menu);
  item(kCmdCopyAll, "Copy All", true);
}

namespace {
// The account's order behind a prospective leg, when it still has shares to work.
std::shared_ptr<Order> WorkingOrderOf(Account& account, const bpm::ModelExec& g) {
  // Held legs have no order to work. The order is looked up by number at the time of the command,
  // so one that is gone or has no active shares left gives null and is skipped by the callers.
  if (g.state != bpm::kClosing && g.state != bpm::kOpening) return nullptr;
  std::shared_ptr<Order> order = account.FindOrderById(g.orderNumber);
  return order && order->activeShares > 0 ? order : nullptr;
}
}  // namespace

void NBExecutionsWnd::OnCancelSelected() {
  if (!account) return;
  CommandManager* commands = &Context().Commands();
  for (const bpm::ModelExec* g : GetSelectedModelExecs()) {
    std::shared_ptr<Order> order = WorkingOrderOf(*account, *g);
    if (!order) continue;
    auto command = MakeForOrders({order}, {}, requirements_window);
    // Order key 12 with order id 345 reads "Cancel Order 12 (345)".
    command->SetDescription("Cancel Order " + std::to_string(order->key) + " (" + std::to_string(order->orderId) + ")");
    CommandEnvironment env;
    env.SetQuoteAndAccount(nullptr, account);
    env.SetConfig(Config());
    commands->Execute("Executions Window", command, env);
  }
}

void NBExecutionsWnd::OnFillShares() {
  if (!account) return;
  // Several selected legs may come from one order. Each order is collected once, or its active
  // shares would be filled once for every leg.
  std::vector<std::shared_ptr<Order>> orders;
  for (const bpm::ModelExec* g : GetSelectedModelExecs())
    if (std::shared_ptr<Order> order = WorkingOrderOf(*account, *g);
        order && std::find(orders.begin(), orders.end(), order) == orders.end())
      orders.push_back(order);
  for (const auto& order : orders) {
    // The fill goes to the account the order names, and to the window's account only when it names
    // none.
    Account* owner = order->account ? order->account : account;
    owner->ManualFill(order->orderId, order->activeShares, 0);
  }
}

void NBExecutionsWnd::OnCloseInCOE() {
  const std::string& filter = impl->filterSymbol;
  // The ticket is opened on an underlier, so a filter that is itself an option or begins with '.'
  // stops here.
  if (!account || (!filter.empty() && (filter[0] == '!' || filter[0] == '.'))) return;
  std::map<std::string, double> net;
  std::set<std::string> underliers;
  int options = 0;
  for (const bpm::ModelExec* g : GetSelectedModelExecs()) {
    if (g->state != bpm::kHeld) continue;
    const std::string& symbol = g->Symbol();
    // Legs of the same symbol are netted: a bought leg of 3 and a sold one of 1 leave 2. The map
    // also sorts the symbols, so the message lists them in that order.
    net[symbol] += IsBuySide(g->side) ? g->quantity : -g->quantity;
    if (IsOption(symbol)) ++options;
    const SymData* data = g->execution ? g->execution->symData.get() : nullptr;
    underliers.insert(data ? data->UnderlierOrSelf() : symbol);
  }
  if (net.empty() || options == 0) return;
  // Mend: with no filter the legs' own underlier stands for the group's symbol (an empty
  // symbol would open the ticket on nothing); legs of several underliers give no one order
  // to close them in.
  std::string symbol = filter;
  if (symbol.empty()) {
    if (underliers.size() != 1) return;
    symbol = *underliers.begin();
  }
  // Opened before the message goes out, so that the order window exists when the group's members
  // are notified.
  OpenDefaultComplexOrderWindow(Context().Windows());
  std::shared_ptr<Group> group = GetGroup();
  // A window outside every group uses group 0; when that is missing too, no message is sent.
  if (!group) group = Context().Groups().GetGroup(0);
  if (!group) return;
  if (group->GetSymbol() != symbol) group->SetSymbol(symbol, 0, "", {});
  // item owns the buffer that message points into, so it has to stay in scope until NotifyMembers
  // has run.
  NBPtr::buffer_ptr item = GroupMessages::OptionSymbolSelected::Create();
  auto* message = GroupMessages::OptionSymbolSelected::Of(item);
  if (!message) return;
  message->group = group;
  message->SetUnderlier(symbol);
  message->closing = true;
  message->target = GroupMessages::OptionSymbolSelected::kComplexOrderEntry;
  message->hasEquity = false;
  message->equityQuantity = 0;
  message->text.clear();
  message->pageIndex = GroupMessages::OptionSymbolSelected::kAnyPage;
  for (const auto& [leg, quantity] : net) {
    // Rounds to the nearest whole number with halves away from zero: 2.5 gives 3 and -2.5 gives
    // -3, so bought and sold legs are rounded alike.
    const int32_t rounded = static_cast<int32_t>(std::lround(quantity));
    if (IsOption(leg)) {
      // optionSymbols and quantities run in parallel, so each symbol must be added together with
      // its quantity.
      message->optionSymbols.push_back(leg);
      message->quantities.push_back(rounded);
    } else {
      message->hasEquity = true;
      message->equityQuantity = rounded;
    }
  }
  Group::NotifyMembers(group, message);
}

void NBExecutionsWnd::OnCopyAll() {
  if (!OpenClipboard(GetSafeHwnd())) return;
  std::ostringstream out;
  WriteText(out);
  const std::string text = out.str();
  // The extra byte is the closing null that CF_TEXT requires. The clipboard is emptied only once
  // the block has been allocated, so running out of memory leaves its old contents in place.
  if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1)) {
    EmptyClipboard();
    if (void* p = GlobalLock(block)) {
      std::memcpy(p, text.c_str(), text.size() + 1);
      GlobalUnlock(block);
    }
    // Once the clipboard has taken the block it belongs to the system, so it must not be freed
    // here.
    SetClipboardData(CF_TEXT, block);
  }
  CloseClipboard();
}

LRESULT NBExecutionsWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      // Menu commands come with a zero lParam, while notices from child controls carry the
      // control's handle and go on to the base window.
      if (lParam != 0) break;
      switch (LOWORD(wParam)) {
        case kCmdRehedgeSelected: OnRehedgeSelected(); return 0;
        case kCmdRehedgeAll: OnRehedgeAll(); return 0;
        case kCmdPin: OnPin(); return 0;
        case kCmdUnpin: OnUnpin(); return 0;
        case kCmdCancelSelected: OnCancelSelected(); return 0;
        case kCmdCloseInCOE: OnCloseInCOE(); return 0;
        case kCmdCopyAll: OnCopyAll(); return 0;
        case kCmdFillShares: OnFillShares(); return 0;
        case kCmdSelectAll: SelectAll(); return 0;
        default: break;
      }
      break;
    case WM_CHAR:
      if (OnChar(static_cast<UINT>(wParam))) return 0;
      break;
    case WM_SIZE:
      // The bar is laid out before the base window handles the new size, so that barHeight is up
      // to date for the list's area.
      LayoutTopBar();
      break;
    default:
      break;
  }
  return QVColumnedWnd2::WindowProc(message, wParam, lParam);
}

}  // namespace nbui::account
