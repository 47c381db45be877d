/*
 * Builds the option chain window: a header strip with a symbol box, filters and a level 1 bar,
 * above a calls, a term and a puts pane that scroll as one sheet. A symbol passes the permission
 * check in OnGroupSymbol, then SetSymbol attaches the underlier's market data and ForceOptionChain
 * requests the chain. The answer is kept as the response, and InitLines turns it, with the saved
 * filter settings, into one list of rows per pane. The window and its implementation object share
 * the style values, the pane value tables and the scroll positions. RecalcLayout places the panes
 * and ends in ScrollTo, which sets one top line for the three. Most entry points leave early until
 * Create has set the created flag, which needs all three panes.
 */
#include "ui/options/OptionChainWnd.h"
#include "ui/options/ComplexOrderWindow.h"

#include <algorithm>
#include <new>
#include <ostream>
#include <sstream>

#include "Business/Application.h"
#include "Business/marketdata/Quote.h"
#include "Business/quotes/QuoteMessages.h"
#include "Business/quotes/ServiceQuote.h"
#include "Business/secmaster/MarketData.h"
#include "Business/secmaster/OptionChain.h"
#include "Business/secmaster/OptionSymbol.h"
#include "Business/secmaster/SecurityMaster.h"
#include "config/QVConfig.h"
#include "config/QVConfigOptionDefaults.h"
#include "config/QVConfigWindows.h"
#include "net/InternalMessages.h"
#include "platform/core/Clock.h"
#include "platform/gui/Clipboard.h"
#include "platform/gui/Menu.h"
#include "runtime/TextHelpers.h"
#include "ui/controls/EditDrop.h"
#include "ui/controls/EditSpin.h"
#include "ui/controls/NBScrollBar.h"
#include "ui/controls/WindowSnapper.h"
#include "ui/controls/ControlSupport.h"
#include "runtime/DpiPoints.h"
#include "ui/grid/rowlayout/SymbolRowData.h"
#include "ui/controls/QVResources.h"
#include "ui/controls/Units.h"
#include "ui/draw/Canvas.h"
#include "ui/frame/main/Level1Bar.h"
#include "ui/draw/TextMeasurer.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/groups/GroupMessages.h"
#include "ui/frame/groups/Layout.h"
#include "ui/frame/main/LayoutKinds.h"
#include "Business/orders/SymData.h"
#include "commands/CommandManager.h"
#include "commands/CommandOptions.h"
#include "commands/QVConfigCommands.h"
#include "platform/gui/WinThread.h"
#include "ui/frame/main/IWindowManager.h"
#include "ui/grid/ColumnedStyleKeys.h"
#include "ui/options/ChainColumnsPage.h"
#include "ui/options/OptionChainLayout.h"
#include "ui/grid/StylePage.h"
#include "ui/grid/QVColumnedWnd2.h"
#include "ui/controls/FormStyle.h"
#include "ui/draw/UIStyle.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;

namespace GroupMessages = nbui::frame::GroupMessages;
using nbui::frame::CaptionColorSlots;
using nbui::frame::ConfigEmbed;
using nbui::frame::CreateLayoutForType;
using nbui::frame::Group;
using nbui::frame::GroupManager;
using nbui::frame::GroupMember;
using nbui::frame::IWindowManager;
using nbui::frame::Layout;
using nbui::frame::Level1Bar;
using nbui::frame::ModuleWindow;
using nbui::frame::QVBaseWnd;
using nbui::frame::QVBaseWnd2;
using nbui::frame::QVWnd;
using nbui::frame::SetLayoutTypeMaker;
using nbui::frame::SetModuleWindowCreator;
using nbui::frame::SettingsPageList;

using nborders::OptionInfo;
using nborders::SymData;
using nborders::SymbolDataTable;
using nbui::grid::ColumnDef;
using nbui::grid::ColumnSpec;
using nbui::grid::ColumnSpecList;
using nbui::grid::ColumnedStyleSettingsPage;
using nbui::grid::QVColumnedWnd2;
using nbui::grid::RowData;
using nbui::grid::RowPtr;
using nbui::grid::SetGridColourDefaults;
using nbui::grid::SubstituteLegacyFonts;
using nbui::grid::Tp;
using nbui::grid::ValueColumnSpecList;
using nbconfig::ConfigValueString;
using nbconfig::QVConfig;
using nbconfig::StyleSpec;
using nbconfig::Value;
using nbconfig::ValueBool;
using nbconfig::ValueLong;
using nbconfig::chainclickchoice;
using nbconfig::kChainAsk;
using nbconfig::kChainBid;
using nbconfig::kChainOther;
using namespace plat;
using nbui::draw::BitsView;
using nbui::draw::GetUIStyle;
namespace QuoteMessages = nbquotes::QuoteMessages;
using nbquotes::ServiceQuote;
using nbui::controls::EditDrop;
using nbui::controls::EditSpin;
using nbui::controls::EditSpinImpl;
using nbui::controls::GetFont;
using nbui::controls::LoadedCaptionColors;
using nbui::controls::NBScrollBar;
using nbui::controls::PointsToPixels;
using nbui::controls::PointsToPixelsDirect;
using nbui::controls::QVResources;
using nbui::controls::QVSizeBox;
using nbui::controls::ThemeColor;
using nbcommands::Command;
using nbcommands::CommandManager;
using nbcommands::CommandOptions;
using nbcommands::OL2CommandCheck;
using nbcommands::OL2CommandDef;
using nbcommands::OptionCommandWindow;
using nbcommands::QVConfigCommands;
using nbbusiness::AppLog;
using nbbusiness::Application;
namespace InternalMessages = nbnet::InternalMessages;
namespace ctl = nbui::controls::ctl;

namespace nbui::options {

namespace DpiPoints = nbrt::DpiPoints;
using nbrt::ParseDouble;

namespace nb_adt = nbcommon::nb_adt;

using nbsecmaster::ChainCallback;
using nbsecmaster::FullOptionChain;
namespace MarketData = nbsecmaster::MarketData;
using nbsecmaster::PermissionCallback;
using nbsecmaster::SecurityMaster;

using optionchain::PlanRow;

namespace {

constexpr COLORREF kChainText = 0xFFFFFF, kChainBack = 0, kChainControls = 0xC8FFC8;
constexpr COLORREF kSelected = RGB(40, 60, 120), kInTheMoney = RGB(36, 48, 36), kTermBack = RGB(32, 32, 32);

const nbui::draw::TextFont* ChainFont(double points, bool bold = false) {
  return QVResources::TextFontOf(GetFont("Arial", PointsToPixels(points), bold, false, false));
}

// The upper limit of the strike count. It is 30 without a configuration, and a configured value
// below 1 counts as 1, so that a count of 1 stays inside the limit whatever is configured.
int32_t ChainMaxPrices(QVConfig* c) {
  return c && c->Windows() ? std::max<int32_t>(1, c->Windows()->ChainMaxPrices.value) : 30;
}

// The contract type names the security master keeps for the session.
optionchain::Root::TypeNames ContractTypeNames(const SecurityMaster* master) {
  // The returned function holds the plain master pointer and must not outlive it; InitLines uses
  // it for a single plan. With no master, each type has an empty name.
  return [master](int32_t type) { return master ? master->ContractTypeName(type) : std::string(); };
}

// Each entry carries its text and its place in the list: the items A and B become (A, 0) and (B,
// 1).
std::vector<EditDrop::Entry> DropEntries(const std::vector<std::string>& items) {
  std::vector<EditDrop::Entry> out;
  for (size_t i = 0; i < items.size(); ++i) out.emplace_back(items[i], static_cast<int32_t>(i));
  return out;
}

// A length of 1/96 inch in pixels at the screen's resolution, rounded half away from zero.
int Units(double units) { return DpiPoints::ToPixels(units); }

}  // namespace

// ---- the implementation object

NBOptionChainWndImpl::NBOptionChainWndImpl(NBOptionChainWnd* w)
    : owner(w),
      response(std::make_shared<ChainResponse>()),
      effectiveDate(DateFilter::Parse("All Dates")),
      selectedDate(DateFilter::Parse("Near Date")),
      priceFilter(PriceFilter::Parse("Near Money")),
      effectiveRoot{"", 1, 0} {
  symbolBox = std::make_unique<EditDrop>(
      100, [this](const EditDrop::Entry& e) { OnSymbolEdit(e.key); }, 37, EditDrop::editable_type::editable, false, true,
      true, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,", 35, false, kChainText, kChainBack, kChainControls);
  // The date, price and root lists differ only in their id and in what a choice calls. The date
  // and price lists hand over the entry's key, the root list its caption, which ParseRoot matches
  // against the chain at hand.
  auto drop = [&](unsigned id, std::function<void(const EditDrop::Entry&)> chosen) {
    return std::make_unique<EditDrop>(id, std::move(chosen), 36, EditDrop::editable_type::drop_only, true, true, false,
                                      nullptr, -1, true, kChainText, kChainBack, kChainControls);
  };
  dateBox = drop(101, [this](const EditDrop::Entry& e) { SetDateFilter(e.key); });
  priceBox = drop(102, [this](const EditDrop::Entry& e) { SetPriceFilter(e.key); });
  rootBox = drop(103, [this](const EditDrop::Entry& e) { SetRoot(e.caption); });
  // Two ways change the strike count: typed text goes through OnStrikeCountText, and the arrows
  // first ask StrikeCountStep how far they may go.
  strikeSpin = std::make_unique<EditSpin>(
      104, [this](const std::string& text) { OnStrikeCountText(text); }, 0, 0, false, false,
      [this](bool up, bool, bool, bool) { return StrikeCountStep(up); }, EditSpinImpl::CommitWithId{},
      EditSpinImpl::CommitWithId{}, kChainText, kChainControls, kChainBack);
  level1Bar = std::make_unique<Level1Bar>(owner, owner->Context().MarketData());
  symbolFont = ChainFont(9.5, true);
  listFont = ChainFont(6.5);
  level1Bar->font = ChainFont(8);
  if (!Application::IsShuttingDown())
    if (Application* app = owner->Context().Session())
      if (ServiceQuote* quotes = app->QuoteService()) {
        // The service is remembered so that HandleMessage can tell the loss of this connection
        // from the loss of another one.
        quoteService = quotes;
        bool joined = false;
        // One successful subscription is enough to set the flag. The destructor then unsubscribes
        // from both maps, whichever of the two had been joined.
        for (const char* name : {"InternalMsgs", "MarketStatus"})
          if (auto map = quotes->Map(name)) joined |= map->SubscribeAll(this);
        quoteJoined_ = joined;
      }
}

NBOptionChainWndImpl::~NBOptionChainWndImpl() {
  *alive_ = false;
  // The subscriptions are undone first, while the object can still receive a message. During
  // shutdown the session and its services are left alone.
  if (quoteJoined_ && !Application::IsShuttingDown())
    if (Application* app = owner->Context().Session())
      if (ServiceQuote* quotes = app->QuoteService())
        for (const char* name : {"InternalMsgs", "MarketStatus"})
          if (auto map = quotes->Map(name)) map->UnsubscribeAll(this);
  ClearChain();
  // The rows and the underlier hold this window's market data subscriptions, so both are detached
  // before the members that own them go.
  DetachRows();
  if (underlier) underlier->Detach(this);
  underlier.reset();
}

// Only ChainRow lines hold market data. Separator lines fail the cast and are simply dropped with
// the lists. All four lists are cleared together because other methods pair them by line index.
void NBOptionChainWndImpl::DetachRows() {
  for (auto* side : {&callRows, &putRows})
    for (const Row& r : *side)
      if (auto* chain = r ? nb_adt::case_cast<ChainRow>(r.get()) : nullptr) chain->Detach();
  callRows.clear();
  putRows.clear();
  termRows.clear();
  terms.clear();
}

// Gives null for an unknown id and also for a pane that was not created. Callers that use the
// result unchecked, such as BringFocusIntoView and OnChainKey, test the created flag beforehand.
ChainPaneBase* NBOptionChainWndImpl::PaneOf(int32_t paneId) const {
  switch (paneId) {
    case NBOptionChainWnd::kCallPane: return callsPane.get();
    case NBOptionChainWnd::kTermPane: return termPane.get();
    case NBOptionChainWnd::kPutPane: return putsPane.get();
    default: return nullptr;
  }
}

std::shared_ptr<LayoutChainPane> NBOptionChainWndImpl::MakeChainPaneLayout(const RECT& rect, int32_t paneId,
                                                                           int32_t side) {
  auto l = std::make_shared<LayoutChainPane>(paneId, side, owner);
  l->rect = rect;
  l->parentWindow = owner;
  l->controlId = paneId;
  return l;
}

std::shared_ptr<LayoutTermPane> NBOptionChainWndImpl::MakeTermPaneLayout(const RECT& rect) {
  auto l = std::make_shared<LayoutTermPane>();
  l->parent = owner;
  l->rect = rect;
  l->parentWindow = owner;
  // This is the same id that TermPane passes to its base class, so the control id and the pane id
  // agree, as they do for the chain panes.
  l->controlId = 201;
  return l;
}

// Takes the answer of the permission check. A refused symbol empties the box, the saved value, the
// underlier and the lines. A permitted one replaces the underlier and asks for its chain, unless
// that underlier is already attached.
void NBOptionChainWndImpl::SetSymbol(const std::string& s, bool permitted) {
  // Reset even when the symbol stays the same, so that the next quote of the underlier rebuilds
  // the lines once more.
  firstQuoteSeen = false;
  if (!permitted) {
    symbolBox->Select("");
    owner->SYM.Set(std::string());
    if (underlier) underlier->Detach(this);
    underlier.reset();
    level1Bar->CopyFrom(nullptr);
    level1Bar->Draw();
    ClearChain();
    InitLines();
    return;
  }
  symbol = s;
  symbolBox->Select(s);
  owner->SYM.Set(s);
  // The same symbol again keeps the attached data and the chain already shown. The box and SYM
  // have been refreshed above, since the box may hold text that was typed but not taken.
  if (underlier && underlier->GetSymbol() == s) return;
  // The old data object must lose this observer before the pointer is replaced, as there is no way
  // back to it afterwards.
  if (underlier) underlier->Detach(this);
  underlier = std::make_shared<MarketData::Data>(owner->Context().MarketData(), s);
  underlier->Attach(this, MarketData::FieldMask(0) | MarketData::FieldMask(3));
  level1Bar->CopyFrom(underlier);
  level1Bar->Draw();
  ForceOptionChain();
}

// Empties the lines at once, so that strikes of the previous underlier do not stay on view while
// the answer is awaited, then requests the chain. Without a security master, a chain builder or a
// symbol the window stays empty.
void NBOptionChainWndImpl::ForceOptionChain() {
  ++chainRequests;
  ClearChain();
  InitLines();
  SecurityMaster* master = owner->Context().SecurityMaster();
  // The symbol held by the base window goes first. The implementation's own symbol, which may be
  // text just typed, serves only when the base has none.
  const std::string groupSymbol = owner->QVBaseWnd::GetSymbol().empty() ? symbol : owner->QVBaseWnd::GetSymbol();
  if (!master || !master->Impl().chainBuilder || groupSymbol.empty()) return;
  std::function<void(std::shared_ptr<ChainResponse>)> queued =
      QueuedCall<std::shared_ptr<ChainResponse>>([this](std::shared_ptr<ChainResponse> r) { OnChainResponse(std::move(r)); });
  // The callback captures the queued function and not this object. The response is built in the
  // callback and handed on through the queue to OnChainResponse; an answer without a chain is
  // ignored.
  auto callback = std::make_shared<ChainCallback>([queued](std::shared_ptr<const FullOptionChain> full) {
    if (full) BuildChainResponse(*full, queued);
  });
  master->Impl().chainBuilder->Request(groupSymbol, callback);
}

void NBOptionChainWndImpl::BuildChainResponse(const FullOptionChain& chain,
                                              const std::function<void(std::shared_ptr<ChainResponse>)>& handler) {
  handler(optionchain::BuildChainResponse(chain));
}

// An answer can arrive after the user has moved on. If the chain of one symbol comes in while
// another is attached, the symbols differ and the answer is dropped. One that fits replaces the
// response, and the lines follow after the delay of TriggerInitLines.
void NBOptionChainWndImpl::OnChainResponse(std::shared_ptr<ChainResponse> r) {
  if (!r || !underlier || r->symbol != underlier->GetSymbol()) return;
  response = std::move(r);
  TriggerInitLines();
}

// The response becomes an empty object and not null, because InitLines and SetRoot dereference it
// without a test. The panes keep their rows until InitLines runs, so ForceOptionChain and
// SetSymbol call that next.
void NBOptionChainWndImpl::ClearChain() {
  response = std::make_shared<ChainResponse>();
  termRowCount = 0;
}

// Merges requests: the first starts the delay, and those that come before it ends add nothing. A
// chain answer and a first quote arriving close together therefore cost one rebuild.
void NBOptionChainWndImpl::TriggerInitLines() {
  if (initLinesPending) return;
  initLinesPending = true;
  Post(
      [this] {
        // Cleared before the rebuild, so that a request made while the lines are being built
        // starts a new delay and is not lost.
        initLinesPending = false;
        InitLines();
      },
      kInitLinesDelay);
}

// Rebuilds everything shown from three sources: the response, the saved filter settings and the
// underlier's prices. PlanLines decides which lines appear; the rest of the method carries its
// plan into the boxes, the rows and the panes.
void NBOptionChainWndImpl::InitLines() {
  // Until the panes exist there is nothing to fill. Create runs this method again at its end, so a
  // call that comes too early loses nothing.
  if (!created) return;
  optionchain::PlanInputs in;
  in.expText = owner->EXP.value;
  in.strText = owner->STR.value;
  in.strikeCount = owner->PRS.value;
  in.selectedRoot = Root::Load(owner->RT.value);
  in.underlierAttached = underlier != nullptr;
  if (underlier) {
    in.underlierLast = underlier->impl->last;
    in.underlierClose = underlier->impl->previousClose;
  }
  in.now = plat::UtcNowTicks();
  in.termColours = owner->SM.value;
  in.typeNames = ContractTypeNames(owner->Context().SecurityMaster());
  optionchain::LinePlan plan = optionchain::PlanLines(*response, in);
  // The plan's choices become the state that SetDateFilter, SetPriceFilter and SetRoot compare a
  // new choice with. They may differ from the saved text, which is left as it is here.
  selectedDate = plan.selectedDate;
  effectiveDate = plan.effectiveDate;
  priceFilter = plan.price;
  selectedRoot = plan.selectedRoot;
  effectiveRoot = plan.effectiveRoot;
  // Each list gets its new items before its text is selected, so that the selection refers to the
  // new list.
  dateBox->SetItems(DropEntries(plan.dateItems));
  dateBox->Select(plan.dateText);
  priceBox->SetItems(DropEntries(plan.priceItems));
  priceBox->Select(plan.priceText);
  rootBox->SetItems(DropEntries(plan.rootItems));
  rootBox->Select(plan.rootText);
  strikeSpin->SetText(std::to_string(owner->PRS.value));

  // The rows: an option still shown keeps its row (and with it its market data).
  std::map<std::string, Row> kept;
  // The shown rows are indexed by option symbol. Reusing a row avoids giving up its market data
  // and subscribing again when only a filter or the strike count has changed.
  for (auto* side : {&callRows, &putRows})
    for (const Row& r : *side)
      if (auto* chain = r ? nb_adt::case_cast<ChainRow>(r.get()) : nullptr) kept[chain->symbol] = r;
  std::vector<Row> calls, puts, termLines;
  // Each plan row yields exactly one grid row, including separators and missing options. This
  // keeps the panes parallel: OnChainKey moves from one pane to another by line index, and
  // WriteText joins the three rows of an index into one line of text.
  auto chainRow = [&](const PlanRow& row) -> Row {
    if (row.separator) return std::make_shared<ChainSeparatorRow>(row.heightFactor);
    if (!row.option) return std::make_shared<ChainSeparatorRow>(1.0);  // the missing side: an empty line
    Row r;
    if (auto it = kept.find(row.option->symbol); it != kept.end())
      r = it->second;
    else
      r = std::make_shared<ChainRow>(row.option);
    // The cast cannot fail, as the map holds only ChainRow objects and a new row is one too. Both
    // figures are also set on a reused row, because its place in the plan can have changed.
    auto* chain = nb_adt::case_cast<ChainRow>(r.get());
    chain->inTheMoney = row.inTheMoney ? 1 : 0;
    chain->blockPosition = row.block;
    return r;
  };
  for (const PlanRow& r : plan.calls) calls.push_back(chainRow(r));
  for (const PlanRow& r : plan.puts) puts.push_back(chainRow(r));
  // The plan's term list is moved out here, so the code below reads the member and no longer the
  // plan.
  terms = std::move(plan.terms);
  for (const PlanRow& t : terms)
    termLines.push_back(t.separator ? Row(std::make_shared<ChainSeparatorRow>(t.heightFactor))
                                    : Row(std::make_shared<TermRow>(t.expiry, t.strike, t.block,
                                                                    static_cast<int32_t>(t.callColour),
                                                                    static_cast<int32_t>(t.putColour), &owner->style.BORDER)));
  // Separators are not counted here, though they do count as lines for scrolling. With five
  // strikes, a separator and five more strikes, termRowCount is 10 while terms has 11 entries.
  termRowCount = static_cast<int32_t>(std::count_if(terms.begin(), terms.end(), [](const PlanRow& r) { return !r.separator; }));
  // The index of reused rows still holds the former option rows until the method ends. A row that
  // leaves a pane during ReplaceRows is therefore still alive while the pane lets go of it.
  callRows = std::move(calls);
  putRows = std::move(puts);
  termRows = std::move(termLines);
  if (callsPane) callsPane->ReplaceRows(callRows);
  if (putsPane) putsPane->ReplaceRows(putRows);
  if (termPane) termPane->ReplaceRows(termRows);
  vPosition = std::min<int32_t>(vPosition, std::max<int32_t>(0, static_cast<int32_t>(terms.size()) - 1));
  if (termRowCount > 0 && underlier)
    AppLog("Option Chain", underlier->GetSymbol() + " shows " + std::to_string(termRowCount) + " strikes from " +
                               std::to_string(response->chain.size()) + " chain entries");
  owner->InvalidateWhole();
  // The old title has to be copied first, because GetMemberName stores the new one in the same
  // member. The frame caption repaints only when the text has changed.
  const std::string before = title;
  if (owner->GetMemberName() != before) owner->InvalidateFrameCaption();
}

// Messages of the quote service and of the attached market data both arrive here. Connection
// events lead to a new chain request, the first quote to a rebuild of the lines, and the remaining
// types only to a repaint of the header strip.
void NBOptionChainWndImpl::HandleMessage(const Message* message) {
  if (!message) return;
  switch (message->type) {
    case InternalMessages::kConnectionLost: {
      const auto* lost = static_cast<const InternalMessages::MsgConnectionLost*>(message);
      // The loss of another service does not concern the chain, and a pending request already
      // covers a second loss.
      if (forcePending || !quoteService || lost->service != quoteService) return;
      forcePending = true;
      Post([this] { owner->TriggerDelayedForceOptionChain(); }, kForceAfterLoss);
      return;
    }
    case QuoteMessages::kRspError:
      AppLog("Option Chain Window RspError: ", (underlier ? underlier->GetSymbol() : std::string()) + ", " + message->text);
      return;
    case QuoteMessages::kRspLogin:
      // A login does not wait for the delay that followed the loss. Both posted calls test
      // forcePending, and the first to run clears it, so a loss and a login soon after lead to one
      // chain request.
      forcePending = true;
      Post([this] { owner->TriggerForceOptionChain(); });
      return;
    case QuoteMessages::kRspIndex:
    case QuoteMessages::kRspL1:
      // Only the first quote after SetSymbol rebuilds the lines, since the plan takes the
      // underlier's last price and previous close. Rebuilding on each later quote would move the
      // lines under the user.
      if (underlier && message->text == underlier->GetSymbol() && !firstQuoteSeen) {
        firstQuoteSeen = true;
        TriggerInitLines();
      }
      return;
    case QuoteMessages::kRspMarketStatus:
      owner->ScheduleSettingsApply();
      return;
    default:
      // The underlier's and the shown options' figures repaint.
      owner->InvalidateWhole();
      return;
  }
}

// A typed symbol is not attached here. It is expanded and given to the group, or to the window
// itself when it has no group, and comes back through the permission check. Empty text changes no
// symbol.
void NBOptionChainWndImpl::OnSymbolEdit(const std::string& text) {
  symbol = text;
  std::shared_ptr<Group> group = owner->GetGroup();
  if (!text.empty()) {
    std::string expanded = text;
    if (QVConfig* c = owner->Config()) expanded = c->ExpandStockShortcut(text);
    // A symbol that is already set is not sent again, which would make the other members of the
    // group react for nothing.
    if (group && expanded != owner->QVBaseWnd::GetSymbol()) group->SetSymbol(expanded, owner->GetGroupIndex(), "", {});
    // Mend: a chain in no group takes the typed symbol itself; with no group to set, the
    // text was kept and no chain came.
    if (!group && expanded != owner->QVBaseWnd::GetSymbol()) owner->GroupMember::SetSymbol(expanded, "", {});
  }
  if (group) Group::GetPrimaryState(group).Clear();
}

// Handles a choice from the date list. The filters are compared by their normalized text, so
// choosing the current entry again does not rebuild the lines.
void NBOptionChainWndImpl::SetDateFilter(const std::string& text) {
  if (text.empty()) return;
  const DateFilter f = DateFilter::Parse(text);
  if (f.ToString() == selectedDate.ToString()) return;
  selectedDate = f;
  owner->EXP.Set(f.ToString(), true);
  // All dates with all prices is not allowed, and the latest choice wins: choosing All Dates while
  // STR is All Prices turns STR into Near Money. SetPriceFilter keeps the same rule from its side.
  if (owner->EXP.value == "All Dates" && owner->STR.value == "All Prices") {
    priceFilter = PriceFilter::Parse("Near Money");
    owner->STR.Set("Near Money", true);
  }
  InitLines();
}

void NBOptionChainWndImpl::SetPriceFilter(const std::string& text) {
  if (text.empty()) return;
  const PriceFilter f = PriceFilter::Parse(text);
  if (f.ToString() == priceFilter.ToString()) return;
  priceFilter = f;
  owner->STR.Set(f.ToString(), true);
  // The counterpart of the rule in SetDateFilter: choosing All Prices while EXP is All Dates moves
  // the dates to Near Date.
  if (owner->STR.value == "All Prices" && owner->EXP.value == "All Dates") {
    selectedDate = DateFilter::Parse("Near Date");
    owner->EXP.Set("Near Date", true);
  }
  InitLines();
}

void NBOptionChainWndImpl::SetRoot(const std::string& text) {
  if (text.empty()) return;
  // The caption is read against the chain at hand. What is saved in RT is the text from Store,
  // which InitLines turns back into a root with Load.
  const Root r = optionchain::ParseRoot(text, *response);
  if (r == selectedRoot) return;
  selectedRoot = r;
  owner->RT.Set(r.Store(), true);
  InitLines();
}

// Stores and shows the count but does not rebuild the lines; a caller that wants them rebuilt
// calls InitLines itself, as OnStrikeCountText does.
void NBOptionChainWndImpl::SetStrikeCount(int32_t n) {
  if (owner->PRS.value != n) owner->PRS.Set(n, true);
  strikeSpin->SetText(std::to_string(n));
  owner->InvalidateWhole();
}

void NBOptionChainWndImpl::OnStrikeCountText(const std::string& text) {
  // A fraction is cut off, so 12.7 gives 12. With a limit of 30, the entries 0 and 31 change
  // nothing, and neither does the count already set.
  const int32_t n = static_cast<int32_t>(ParseDouble(text));
  if (n == owner->PRS.value || n < 1 || n > ChainMaxPrices(owner->Config())) return;
  SetStrikeCount(n);
  InitLines();
}

// Answers only how far the arrow may move and leaves PRS alone. With a limit of 30 and a count of
// 30, up gives 0.0 because 31 is outside, while down gives -1.0.
double NBOptionChainWndImpl::StrikeCountStep(bool up) const {
  const int32_t candidate = owner->PRS.value + (up ? 1 : -1);
  return candidate >= 1 && candidate <= ChainMaxPrices(owner->Config()) ? (up ? 1.0 : -1.0) : 0.0;
}

// ---- the window

// Keyboard focus arriving at the window moves on to the calls pane. The panes, embedded tool
// windows, hand it back to the window, which keeps it when it comes from the calls pane: the
// window takes the typed characters and its keys move the focused line among the panes.
BEGIN_MESSAGE_MAP(NBOptionChainWnd, QVBaseWnd2)
  ON_WM_SIZE()
  ON_WM_MOUSEWHEEL()
  ON_WM_VSCROLL()
  ON_WM_HSCROLL()
  ON_WM_CHAR()
  ON_WM_SETFOCUS()
END_MESSAGE_MAP()

namespace {

// The style keys the window hands to its panes, in this order.
const char* const kPaneStyleKeys[] = {"FC",  "BC",   "TC",   "UC",   "DC",   "RC", "AC",     "IC", "LA", "HTC",
                                      "HBC", "FNS",  "FNN",  "FNL",  "HFNS", "HFNN", "HFNL", "HV", "BORDER", "SM"};

// These must match the prefixes that Create gives to the panes, as the column settings are stored
// under them, such as CALL_COLS. Null marks an id that is not one of the three panes.
const char* PanePrefix(int32_t paneId) {
  switch (paneId) {
    case NBOptionChainWnd::kCallPane: return "CALL_";
    case NBOptionChainWnd::kTermPane: return "TERM_";
    case NBOptionChainWnd::kPutPane: return "PUT_";
    default: return nullptr;
  }
}

// Index into paneValues, counted from the calls pane. It is valid only for the three pane ids, so
// FindPaneValue and AddPaneValue test the prefix before they use it.
int PaneSlot(int32_t paneId) { return paneId - NBOptionChainWnd::kCallPane; }

// GetWindowRect answers in screen coordinates while MoveWindow expects those of the parent, hence
// the conversion before the comparison. Leaving a window that is already in place alone saves the
// repaint that a move would force.
void MoveIfChanged(CWnd* w, const RECT& r) {
  if (!w || !w->GetSafeHwnd()) return;
  CRect now;
  w->GetWindowRect(&now);
  if (CWnd* parent = w->GetParent()) parent->ScreenToClient(&now);
  if (ctl::SameRect(now, r)) return;
  w->MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

}  // namespace

// The properties of the chain's window type. Create copies the font, header and scroll bar entries
// into the style values and takes the default columns from the set named Default.
LayoutOptionChain::LayoutOptionChain() {
  windowKind = LayoutOptionChainWndKind();
  creator = NewNBOptionChainWnd;
  windowTypeName = "Option Chain";
  menuCaption = "Option Chain";
  menuCommandId = 3078;
  listFontName = "Arial";
  listFontSize = 9.0;
  listFontStyle = 2;
  text = "Level 1";
  colorB = 0x73846B;
  AddChainColumnCatalogue(*this);
  for (const char* set : {"Default", "Detailed"}) columnSets[set] = ChainColumnSet(set);
}

// Callers get a usable layout in every case: the window's own, or a shared plain one when the
// window was created without a layout of this kind. The reference to the own layout lasts as long
// as chainLayout does.
const LayoutOptionChain& NBOptionChainWnd::Kind() const {
  static const LayoutOptionChain plain;
  auto* own = chainLayout ? nb_adt::case_cast<LayoutOptionChain>(chainLayout.get()) : nullptr;
  return own ? *own : plain;
}

SettingsPageList NBOptionChainWnd::CreateSettingsForm() {
  SettingsPageList pages = QVBaseWnd2::CreateSettingsForm();
  if (!Kind().columnsChangeable || !impl->callsPane) return pages;
  // Both pages are inserted at the front, so the order here is the reverse of the one shown:
  // Columns goes in first, then Style lands before it.
  pages.emplace(pages.begin(), "Columns", std::make_shared<ChainColumnsSettingsPage>(*this));
  pages.emplace(pages.begin(), "Style", std::make_shared<ColumnedStyleSettingsPage>(*this, nullptr));
  return pages;
}

// The untyped pointer must point to a StyleSpec, as it is cast without a check; the same goes for
// WriteStyle.
void NBOptionChainWnd::ReadStyle(void* s) {
  QVColumnedWnd2::ReadStyleKeys(*this, *static_cast<StyleSpec*>(s));
  ScheduleSettingsApply();
}

void NBOptionChainWnd::WriteStyle(const void* s) {
  QVColumnedWnd2::WriteStyleKeys(*this, *static_cast<const StyleSpec*>(s));
  // The panes get the new style at once and do not wait for the scheduled settings pass.
  ApplyPaneSettings();
  ScheduleSettingsApply();
}

NBOptionChainWnd::NBOptionChainWnd(const nbui::frame::WindowContext& context) : frame::QVBaseWnd2(context) {
  impl = std::make_unique<NBOptionChainWndImpl>(this);
  minTrackSize = SIZE{PointsToPixels(300), PointsToPixels(80)};
}

NBOptionChainWnd::~NBOptionChainWnd() {
  *alive_ = false;
  // The implementation is destroyed while the window's values and context still exist: its
  // destructor reaches the session through the owner, and term rows are given a pointer to
  // style.BORDER. Clearing the alive flag beforehand makes posted layout and scroll calls, and a
  // late permission answer, return without touching the window.
  impl.reset();
}

bool NBOptionChainWnd::Create(std::shared_ptr<Layout> layout) {
  // A layout of another kind is not kept, and Kind then answers with the plain one.
  chainLayout = layout && nb_adt::case_cast<LayoutOptionChain>(layout.get()) ? layout : nullptr;
  auto& s = style;
  SetGridColourDefaults(s);
  const LayoutOptionChain& kind = Kind();
  // For these values both the default and the current value are set. Setting the value alone would
  // leave it differing from its default from the start.
  s.FNS.defaultValue = Tp(kind.listFontSize);
  s.FNS.Set(Tp(kind.listFontSize));
  s.FNN.defaultValue = kind.listFontName;
  s.FNN.Set(kind.listFontName);
  s.FNL.defaultValue = kind.listFontStyle;
  s.FNL.Set(kind.listFontStyle);
  s.HFNL.defaultValue = 1;
  s.HFNL.Set(1);
  s.HV.defaultValue = kind.headerShown;
  s.HV.Set(kind.headerShown);
  s.SCH.defaultValue = kind.horizontalScroll;
  s.SCH.Set(kind.horizontalScroll);
  s.SCV.defaultValue = kind.verticalScroll;
  s.SCV.Set(kind.verticalScroll);
  const ColumnSpecList* defaults = kind.FindColumnSet("Default");
  // Without a Default set in the layout, the built-in columns serve, so that the panes do not
  // start without columns.
  s.COLS.defaultValue = defaults ? *defaults : optionpanes::DefaultChainColumns();
  s.COLS.Set(s.COLS.defaultValue);
  const std::pair<const char*, Value*> keys[] = {
      {"FC", &s.FC},     {"BC", &s.BC},     {"TC", &s.TC},     {"UC", &s.UC},     {"DC", &s.DC},   {"RC", &s.RC},
      {"AC", &s.AC},     {"IC", &s.IC},     {"LA", &s.LA},     {"HTC", &s.HTC},   {"HBC", &s.HBC}, {"FNS", &s.FNS},
      {"FNN", &s.FNN},   {"FNL", &s.FNL},   {"HFNS", &s.HFNS}, {"HFNN", &s.HFNN}, {"HFNL", &s.HFNL}, {"COLS", &s.COLS},
      {"HV", &s.HV},     {"SM", &SM},       {"SCH", &s.SCH},   {"SCV", &s.SCV},   {"BORDER", &s.BORDER},
      {"PRS", &PRS},     {"STR", &STR},     {"EXP", &EXP},     {"RT", &RT},       {"M", &M},   {"SYM", &SYM}};
  // The values are entered under their keys with the defaults already in place. ApplyPaneSettings
  // later looks up the window's style values by these same keys.
  for (const auto& [key, value] : keys) AddEntry(key, value, 0);
  if (!QVBaseWnd2::Create(layout)) return false;

  // Mend: the header strip's controls are attached once the window exists, so that the edit a
  // box opens for typing is made as this window's child (attached before, it had no parent
  // and came up as a top-level window of its own, which the window system did not focus).
  for (nbui::draw::IWindowElement* e : std::initializer_list<nbui::draw::IWindowElement*>{
           impl->symbolBox.get(), impl->dateBox.get(), impl->priceBox.get(), impl->rootBox.get(), impl->strikeSpin.get()})
  {
    e->AttachTo(this);
    e->SetVisible(true);
  }
  auto& I = *impl;
  // The bars and the grip are created with empty rectangles, and RecalcLayout gives them their
  // places. It may therefore rely on them whenever the created flag is set.
  I.hBar = std::make_unique<NBScrollBar>();
  I.hBar->Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, RECT{}, this, kHBarId);
  I.vBar = std::make_unique<NBScrollBar>();
  I.vBar->Create(WS_CHILD | WS_VISIBLE | SBS_VERT, RECT{}, this, kVBarId);
  I.grip = std::make_unique<QVSizeBox>();
  I.grip->Create(RECT{}, this);
  // Must run before the panes are placed, because it sets headerHeight, from which their top edge
  // is taken.
  PlaceHeaderStrip();
  // Three thirds under the header strip; the first layout pass gives each its columns' width.
  CRect client;
  CWnd::GetClientRect(&client);
  const int third = client.Width() / 3, top = I.headerHeight + Units(1);
  // In a window lower than the header strip the bottom edge is held at the top edge, which keeps
  // the rectangles from turning upside down.
  const int bottom = std::max<int>(top, client.bottom - 1);
  I.callsPane = std::make_unique<ChainPane>(Context(), kCallPane, "CALL_");
  // The panes are created one after the other, and each depends on the one before. If the term
  // pane fails, the puts pane is not tried; a pane that fails is released, so a pane pointer that
  // is set means a pane that exists.
  if (I.callsPane->Create(I.MakeChainPaneLayout(RECT{0, top, third, bottom}, kCallPane, 0))) {
    I.termPane = std::make_unique<TermPane>(Context());
    if (I.termPane->Create(I.MakeTermPaneLayout(RECT{third, top, 2 * third, bottom}))) {
      I.putsPane = std::make_unique<ChainPane>(Context(), kPutPane, "PUT_");
      if (!I.putsPane->Create(I.MakeChainPaneLayout(RECT{2 * third, top, client.right, bottom}, kPutPane, 1)))
        I.putsPane.reset();
    } else {
      I.termPane.reset();
    }
  } else {
    I.callsPane.reset();
  }
  // This flag opens InitLines, the layout, scrolling, the focus handling and the text export,
  // which then use the panes without further tests. If one pane is missing, the window stays with
  // its header strip alone.
  I.created = I.callsPane && I.termPane && I.putsPane;
  if (I.created) {
    // The request goes through TriggerInitLines, so the calls and puts panes reporting the same
    // account change lead to one rebuild.
    I.callsPane->onAccountSwitch = I.putsPane->onAccountSwitch = [this] { impl->TriggerInitLines(); };
    for (ChainPaneBase* pane : {static_cast<ChainPaneBase*>(I.callsPane.get()), static_cast<ChainPaneBase*>(I.termPane.get()),
                                static_cast<ChainPaneBase*>(I.putsPane.get())})
      pane->ShowWindow(SW_SHOW);
  }
  RecalcLayout();
  OnGroupSymbol();
  // Run in any case, since OnGroupSymbol returns at once when the window has no symbol, and the
  // boxes still need their items.
  impl->InitLines();
  return true;
}

void NBOptionChainWnd::SetEmbedString(int version, const std::string& text) {
  QVBaseWnd2::SetEmbedString(version, text);
  // A chain in no group comes back on its saved underlier.
  if (!GetGroup() && !SYM.value.empty() && QVBaseWnd::GetSymbol().empty()) GroupMember::SetSymbol(SYM.value, "", {});
}

std::shared_ptr<Layout> NBOptionChainWnd::GetLayout() { return chainLayout ? chainLayout : QVBaseWnd2::GetLayout(); }

void NBOptionChainWnd::OnEmbedApply() {
  // Nothing until the window's settings are in (the creation step runs the pass then).
  if (!IsSettingsActive()) return;
  if (style.HFNN.value.empty())
    SubstituteLegacyFonts(style.FNN, style.FNS, style.FNL, style.HFNN, style.HFNS, style.HFNL,
                          PointsToPixelsDirect(style.FNS.Points()));
  QVBaseWnd2::OnEmbedApply();
  impl->InitLines();
  // The strip comes after InitLines and before the layout pass. It hides or shows the strike count
  // by the price setting and computes headerHeight, which RecalcLayout needs to place the panes.
  PlaceHeaderStrip();
  ApplyFrameColours();
  RecalcLayout();
}

void NBOptionChainWnd::ApplyFrameColours() {
  auto& I = *impl;
  const CaptionColorSlots& frame = LoadedCaptionColors();
  const COLORREF face = GetUIStyle() < 3 ? 0xBEBEBE : ThemeColor(QVColumnedWnd2::kScrollTrackColour);
  // A bar or grip that has no window yet is passed over, so this can be called at any stage of
  // creation.
  for (NBScrollBar* bar : {I.hBar.get(), I.vBar.get()})
    if (bar && bar->GetSafeHwnd()) {
      bar->SetColors(frame.sizeGrip, face);
      bar->Invalidate(FALSE);
    }
  if (I.grip && I.grip->GetSafeHwnd()) {
    I.grip->backgroundColour = frame.sizeGrip;
    I.grip->narrowBandColour = frame.thickLight;
    I.grip->wideBandColour = frame.thickDark;
    I.grip->Invalidate(FALSE);
  }
}

// Picks the fonts of the header strip from the list font, measures sample texts with them and sets
// the controls side by side. The sizes follow from the font, so this has to run again whenever the
// font or the price filter changes.
void NBOptionChainWnd::PlaceHeaderStrip() {
  auto& I = *impl;
  const int32_t pt = PointsToPixelsDirect(style.FNS.Points());
  // Without a font name or a usable size, the fonts chosen in the constructor stay.
  if (!style.FNN.value.empty() && pt > 0) {
    const std::string& face = style.FNN.value;
    // The sizes are cut to whole pixels: a list font of 12 gives 14 for the symbol (14.4) and 10
    // for the lists.
    const int big = static_cast<int>(pt * 1.2), small = static_cast<int>(pt * 0.8333333333333334);
    CFont* symbol = GetFont(face, big, true, false, false);
    CFont* list = GetFont(face, small, false, false, false);
    I.symbolBox->SetFont(symbol, symbol);
    for (EditDrop* box : {I.dateBox.get(), I.priceBox.get(), I.rootBox.get()})
      box->SetFont(list, GetFont(face, small, true, false, false));
    I.strikeSpin->SetFont(list);
    I.symbolFont = QVResources::TextFontOf(symbol);
    I.listFont = QVResources::TextFontOf(list);
    I.level1Bar->font = QVResources::TextFontOf(GetFont(face, pt, false, false, false));
    if (GetSafeHwnd()) CWnd::Invalidate(FALSE);
  }
  nbui::draw::TextMeasurer measurer(RECT{});
  const SIZE s1 = measurer.GetTextExtent("ZXZZTA", I.symbolFont), s2 = measurer.GetTextExtent("Near Money", I.listFont),
             s3 = measurer.GetTextExtent("Standard", I.listFont), s4 = measurer.GetTextExtent("5", I.listFont);
  // All distances come from the height of the symbol font. At a text height of 16, gap is 5, v is
  // 2 and h is 18, and the strip becomes 18 + 2 * 2 = 22 high.
  const int gap = s1.cy / 3, v = std::max<int>(1, s1.cy / 8), h = s1.cy + v;
  const int w1 = s1.cx * 6 / 5 + gap, w2 = s2.cx * 4 / 3 + gap, w3 = s3.cx * 4 / 3 + gap, w4 = 3 * (s4.cx + gap);
  I.headerHeight = h + 2 * v;
  const RECT client = nbui::draw::WindowService::GetClientRect();
  stripArea = RECT{0, 0, client.right, I.headerHeight};
  int x = gap;
  // Only a shown control moves x forward. A hidden strike count leaves no hole, and the level 1
  // bar that follows starts further left.
  auto place = [&](nbui::draw::IWindowElement* e, int width, bool shown) {
    e->SetVisible(shown);
    if (!shown) return;
    e->SetPlacement(RECT{x, v, x + width, v + h});
    x += width + gap;
  };
  place(I.symbolBox.get(), w1, true);
  // Widens the space after the symbol box. With a gap of 5 and w1 of 77, place has left x at 87,
  // and this sets it to 97.
  x = w1 + 4 * gap;
  place(I.dateBox.get(), w2, true);
  place(I.priceBox.get(), w2, true);
  place(I.rootBox.get(), w3, true);
  // The strike count has no meaning when all prices are shown, so it disappears with that filter.
  place(I.strikeSpin.get(), w4, STR.value != "All Prices");
  I.level1Bar->position = POINT{x, v};
  I.level1Bar->height = h;
  I.level1Bar->width = std::max<int>(0, client.right - x);
  I.level1Bar->Draw();
}

// ---- pane values

Value* NBOptionChainWnd::FindPaneValue(int32_t paneId, const std::string& key) {
  const char* prefix = PanePrefix(paneId);
  if (!prefix) return ConfigEmbed::FindValue(std::to_string(paneId) + key);
  // The pane's own registered value goes first, and the window's settings under the prefixed key
  // are the second choice. An id outside the three panes uses its number as the prefix.
  const auto& table = impl->paneValues[PaneSlot(paneId)];
  if (auto it = table.find(key); it != table.end() && it->second) return it->second;
  return ConfigEmbed::FindValue(prefix + key);
}

void NBOptionChainWnd::AddPaneValue(int32_t paneId, const std::string& key, Value* value, int32_t priority) {
  const char* prefix = PanePrefix(paneId);
  if (!prefix) {
    ConfigEmbed::AddEntry(std::to_string(paneId) + key, value, priority);
    return;
  }
  impl->paneValues[PaneSlot(paneId)][key] = value;
  // Only the columns of a pane enter the window's settings, under the prefixed key. The other
  // values stay in the table, where ApplyPaneSettings overwrites the style keys with the window's,
  // so the window remains the one source of the style.
  if (key == "COLS") ConfigEmbed::AddEntry(prefix + key, value, priority);
}

// Brings the panes in line with the window's settings. It first copies the style keys, then takes
// over columns that the user changed in a pane, then hands the columns out again and last
// recolours the header strip. RecalcLayout calls it on each pass, so each step writes only what
// differs.
void NBOptionChainWnd::ApplyPaneSettings() {
  auto& I = *impl;
  if (!I.created) return;
  for (const char* key : kPaneStyleKeys) {
    Value* mine = ConfigEmbed::FindValue(key);
    if (!mine) continue;
    for (int32_t paneId : {kCallPane, kPutPane, kTermPane}) {
      // The comparison is made on the text form, so an equal value is not assigned again. A key
      // that the pane did not register is skipped.
      const auto& table = I.paneValues[PaneSlot(paneId)];
      if (auto it = table.find(key); it != table.end() && it->second && it->second->ToText() != mine->ToText())
        it->second->AssignFrom(*mine);
    }
  }
  // A pane whose columns changed since they were handed to it (the columns page, a header
  // drag) gives them to the window first.
  auto colsOf = [&](ChainPane* pane) -> ValueColumnSpecList* {
    auto& table = I.paneValues[PaneSlot(pane->paneId)];
    auto it = table.find("COLS");
    return it == table.end() ? nullptr : dynamic_cast<ValueColumnSpecList*>(it->second);
  };
  // A list that no longer equals the one handed out was changed in the pane. If the user drags a
  // column in the puts pane, its list becomes the window's and both panes get it below. The calls
  // pane is asked first and the loop ends at the first change found. On the first pass nothing has
  // been handed out yet, so nothing is adopted.
  for (ChainPane* pane : {I.callsPane.get(), I.putsPane.get()}) {
    const auto& handed = I.handedColumns[pane == I.callsPane.get() ? 0 : 1];
    ValueColumnSpecList* cols = colsOf(pane);
    if (!cols || handed.empty() || cols->value == handed) continue;
    const ColumnSpecList& adopted = cols->value;
    if (!(adopted == style.COLS.value)) style.COLS.Set(adopted, true);
    break;
  }
  // Both chain panes show the window's columns; the puts pane mirrored under "M". The calls
  // pane's list, with its side's captions, is the window's list.
  for (ChainPane* pane : {I.callsPane.get(), I.putsPane.get()}) {
    const bool calls = pane == I.callsPane.get();
    const ColumnSpecList list = optionpanes::PaneColumns(style.COLS.value, calls);
    if (calls && !(list == style.COLS.value)) style.COLS.Set(list, true);
    // Mirroring concerns only the display of the puts pane. Its list keeps the window's order, so
    // the comparison with the handed list still works.
    pane->GridImpl().columnsReversed = !calls && M.value;
    // What is handed out is recorded on each pass. On the next one, only a change made in the pane
    // itself then makes its list differ from the record.
    I.handedColumns[calls ? 0 : 1] = list;
    if (ValueColumnSpecList* cols = colsOf(pane); cols && !(cols->value == list)) cols->Set(list);
  }
  // The header strip takes the calls pane's colours.
  ChainPane& calls = *I.callsPane;
  const COLORREF text = calls.ResolveColor(0x1000018), back = calls.ResolveColor(0x1000001),
                 frame = calls.ResolveColor(0x1000002);
  Level1Bar& bar = *I.level1Bar;
  bar.upColour = calls.ResolveColor(0x1000007);
  bar.downColour = calls.ResolveColor(0x100000b);
  bar.textColour = text;
  bar.Draw();
  for (EditDrop* box : {I.symbolBox.get(), I.dateBox.get(), I.priceBox.get(), I.rootBox.get()})
    box->SetColors(text, back, frame);
  // The order of arguments differs from the boxes above: the strike count takes the frame colour
  // before the background, as its constructor does.
  I.strikeSpin->SetColors(text, frame, back);
  separatorColour = calls.ResolveColor(0x100001b);
}

// ---- layout

void NBOptionChainWnd::OnSize(UINT type, int cx, int cy) {
  QVBaseWnd2::OnSize(type, cx, cy);
  RecalcLayout();
}

// Decides which scroll bars are needed, then places the panes, the bars and the grip. The steps
// depend on one another: the settings fix the column widths, these fix the bars, and the bars fix
// the room that is left.
void NBOptionChainWnd::RecalcLayout() {
  if (!GetSafeHwnd()) return;
  auto& I = *impl;
  const RECT client = nbui::draw::WindowService::GetClientRect();
  const int L = client.left, R = client.right, B = client.bottom;
  stripArea.right = R;
  I.level1Bar->width = std::max<int>(0, R - I.level1Bar->position.x);
  // Moving panes and changing scroll bars can lead back into this method. The flag stops such a
  // nested pass and also holds BringFocusIntoView back until the places are final. The level 1 bar
  // has already followed the new width by then, even without panes.
  if (!I.created || I.layingOut) return;
  I.layingOut = true;
  ApplyPaneSettings();

  ChainPane& calls = *I.callsPane;
  TermPane& term = *I.termPane;
  ChainPane& puts = *I.putsPane;
  const int Wc = calls.ColumnsWidth(), Wt = term.ColumnsWidth(), Wp = puts.ColumnsWidth();
  const int th = term.HeaderHeight();
  const int Ht = std::max(0, static_cast<int>(term.GetColumnsExtent().bottom) - th);
  const int hdr = I.headerHeight, s15 = Units(15), s3 = Units(3), unit = Units(0.875);
  const int Wtot = Wc + Wt + Wp + L;
  // The panes start three units under the header strip and reach past the client's bottom
  // (or the horizontal bar's top) by about four.
  const int top = hdr + 3 * unit;
  const int avail = B - client.top - hdr + unit;
  const int scv = style.SCV.value, sch = style.SCH.value;
  // A setting of 2 shows a bar in any case, 1 only when the content does not fit, and other values
  // hide it. Each bar takes room from the other: with 590 of columns in a width of 600 no
  // horizontal bar is needed, but a vertical one of 15 leaves 585 and brings it up.
  bool v = scv == 2 || (scv == 1 && Ht > avail);
  const bool h = sch == 2 || (sch == 1 && Wtot > R - L - (v ? s15 : 0));
  int heights = avail;
  if (h) {
    heights = avail - s15;
    // The horizontal bar has just taken height away, so a list that fitted before may now need the
    // vertical bar.
    if (!v) v = scv == 2 || (scv == 1 && Ht > B - hdr - s15 - Units(1));
  }
  heights = std::max(0, heights);
  const int vTop = hdr + th + 2 * s3;
  // A hidden bar gets a rectangle without extent at the edge of the client area. The vertical one
  // starts below the column headers.
  const RECT vRect = v ? RECT{R - s15, vTop, R, h ? B - s15 : B} : RECT{R, vTop, R, B};
  const RECT hRect = h ? RECT{L, B - s15, v ? R - s15 : R, B} : RECT{L, B, R, B};
  const RECT gRect = v && h ? RECT{R - s15, B - s15, R, B} : RECT{R, B, R, B};
  I.vShown = v;
  I.hShown = h;

  // Horizontally the three panes are one sheet.
  SCROLLINFO hi{};
  hi.cbSize = sizeof hi;
  hi.fMask = SIF_ALL;
  hi.nMin = 0;
  // The width of the vertical bar is added to the range, so that the last column can be scrolled
  // out from behind it.
  hi.nMax = Wtot + (v ? s15 : 0);
  hi.nPage = static_cast<UINT>(std::max(0, R - L));
  // After widening the window or removing columns the old position may lie too far right. With 900
  // of columns, a bar of 15 and a client width of 600, it is held between 0 and 315.
  I.hPosition = std::clamp(I.hPosition, 0, std::max(0, hi.nMax - static_cast<int>(hi.nPage)));
  hi.nPos = I.hPosition;
  I.hBar->SetScrollInfo(&hi, TRUE);

  const int left = L - I.hPosition;
  const int putsRight = v ? R - s15 : R;
  const RECT callsRect{left, top, left + Wc, top + heights};
  const RECT termRect{left + Wc, top, left + Wc + Wt, top + heights};
  // The puts pane fills the space up to the vertical bar when its columns are narrower. Scrolled
  // so far that it starts beyond that edge, it gets a width of 0 and not a negative one.
  const RECT putsRect{left + Wc + Wt, top, std::max(left + Wc + Wt, putsRight), top + heights};
  // GetContentSize of the panes answers with these areas, so they are set before the windows move
  // and before the panes lay themselves out.
  calls.layoutArea = RECT{0, 0, Wc, heights};
  term.layoutArea = RECT{0, 0, Wt, heights};
  puts.layoutArea = RECT{0, 0, std::max<int>(Wp, putsRect.right - putsRect.left), heights};
  MoveIfChanged(I.hBar.get(), hRect);
  I.hBar->ShowWindow(h ? SW_SHOWNA : SW_HIDE);
  MoveIfChanged(I.vBar.get(), vRect);
  I.vBar->ShowWindow(v ? SW_SHOWNA : SW_HIDE);
  MoveIfChanged(I.grip.get(), gRect);
  I.grip->ShowWindow(v && h ? SW_SHOWNA : SW_HIDE);
  MoveIfChanged(&calls, callsRect);
  MoveIfChanged(&term, termRect);
  MoveIfChanged(&puts, putsRect);
  for (ChainPaneBase* pane : {static_cast<ChainPaneBase*>(&calls), static_cast<ChainPaneBase*>(&term),
                              static_cast<ChainPaneBase*>(&puts)}) {
    pane->UpdateWnd();
    pane->QVColumnedWnd2::RecalcLayout();
  }
  I.layingOut = false;
  // Comes last, because the number of lines in a page depends on the heights just given to the
  // panes.
  ScrollTo(I.vPosition);
  I.layingOut = false;
}

// Filling a pane adds many rows one after the other, and each may ask for a layout. The flag turns
// all requests up to the posted call into one pass.
void NBOptionChainWnd::RecalcLayoutLater() {
  if (impl->layoutPosted) return;
  impl->layoutPosted = true;
  impl->Post([this, alive = std::weak_ptr<bool>(alive_)] {
    if (auto a = alive.lock(); !a || !*a) return;
    // Cleared before the pass, so that a change during the layout can ask for another one.
    impl->layoutPosted = false;
    RecalcLayout();
  });
}

int32_t NBOptionChainWnd::VisibleLines() const {
  return impl->termPane ? std::max(1, impl->termPane->VisibleLineCount()) : 1;
}

// The one place that sets the vertical position: it limits the line, lets the term pane accept it
// and then sets the same line in all three panes, the bar and vPosition. Scrolling a pane by
// itself would break the match of strikes across the panes.
void NBOptionChainWnd::ScrollTo(int32_t line) {
  auto& I = *impl;
  if (!I.created) return;
  const int32_t count = static_cast<int32_t>(I.termRows.size());
  const int32_t page = std::max(0, VisibleLines() - 1);
  const int32_t last = std::max(0, count - 1 - page);
  line = std::clamp(line, 0, last);
  // The term list may hold fewer lines at the end than the page says (short separators):
  // the three follow the line it accepts.
  I.termPane->SetTopLine(line);
  if (I.termPane->ListBox() && I.termPane->ListBox()->GetSafeHwnd()) line = std::min(line, I.termPane->TopLine());
  I.vPosition = line;
  SCROLLINFO vi{};
  vi.cbSize = sizeof vi;
  vi.fMask = SIF_ALL;
  vi.nMin = 0;
  vi.nMax = std::max(0, count - 1);
  vi.nPage = static_cast<UINT>(page);
  vi.nPos = line;
  if (I.vBar && I.vBar->GetSafeHwnd()) I.vBar->SetScrollInfo(&vi, TRUE);
  for (ChainPaneBase* pane : {static_cast<ChainPaneBase*>(I.callsPane.get()), static_cast<ChainPaneBase*>(I.termPane.get()),
                              static_cast<ChainPaneBase*>(I.putsPane.get())})
    pane->SetTopLine(line);
}

void NBOptionChainWnd::ScrollHorizontallyTo(int32_t position) {
  auto& I = *impl;
  SCROLLINFO hi{};
  hi.cbSize = sizeof hi;
  if (!I.hBar || !I.hBar->GetSafeHwnd() || !I.hBar->GetScrollInfo(&hi, SIF_ALL)) return;
  // The range is read from the bar as the last layout pass set it, so callers may hand in
  // positions beyond either end.
  position = std::max(0, std::min<int32_t>(position, hi.nMax - static_cast<int>(hi.nPage)));
  if (position == I.hPosition) return;
  I.hPosition = position;
  I.hBar->SetScrollPos(position, TRUE);
  // The panes are moved as windows and not scrolled in their content: the layout pass shifts all
  // three by hPosition.
  RecalcLayout();
}

void NBOptionChainWnd::OnVScroll(UINT code, UINT position, CScrollBar*) {
  const int32_t page = std::max(1, VisibleLines() - 1);
  const int32_t now = impl->vPosition;
  int32_t next = now;
  switch (code) {
    case SB_LINEUP: next = now - 1; break;
    case SB_LINEDOWN: next = now + 1; break;
    case SB_PAGEUP: next = now - page; break;
    case SB_PAGEDOWN: next = now + page; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: next = static_cast<int32_t>(position); break;
    case SB_TOP: next = 0; break;
    // One past the last line, which ScrollTo brings back to the last full page.
    case SB_BOTTOM: next = static_cast<int32_t>(impl->termRows.size()); break;
    default: return;
  }
  if (next != now) ScrollTo(next);
}

void NBOptionChainWnd::OnHScroll(UINT code, UINT position, CScrollBar*) {
  SCROLLINFO hi{};
  hi.cbSize = sizeof hi;
  if (!impl->hBar || !impl->hBar->GetScrollInfo(&hi, SIF_ALL)) return;
  // An arrow click moves an eighth of the visible width, 75 for a width of 600, and at least 1 so
  // that a tiny window still scrolls.
  const int32_t step = std::max(1, static_cast<int32_t>(hi.nPage * 0.125));
  const int32_t now = impl->hPosition;
  int32_t next = now;
  switch (code) {
    case SB_LINELEFT: next = now - step; break;
    case SB_LINERIGHT: next = now + step; break;
    case SB_PAGELEFT: next = now - static_cast<int32_t>(hi.nPage); break;
    case SB_PAGERIGHT: next = now + static_cast<int32_t>(hi.nPage); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: next = static_cast<int32_t>(position); break;
    case SB_LEFT: next = 0; break;
    case SB_RIGHT: next = hi.nMax - static_cast<int32_t>(hi.nPage); break;
    default: return;
  }
  ScrollHorizontallyTo(next);
}

BOOL NBOptionChainWnd::OnMouseWheel(UINT, short delta, CPoint) {
  // With no vertical bar there is nothing to scroll, and FALSE reports the message as not handled.
  if (!impl->vShown) return FALSE;
  // Every 40 units of wheel scroll one line; the rest waits for the next turn.
  impl->wheelRemainder += delta;
  // The division rounds toward zero in both directions. A turn of 120 gives 3 lines upward; one of
  // -50 gives one line downward and keeps -10 for the next message.
  const int32_t lines = impl->wheelRemainder / 40;
  impl->wheelRemainder -= lines * 40;
  if (lines != 0) ScrollTo(impl->vPosition - lines);
  return TRUE;
}

// Returns to the first line by a posted call, so work already in progress ends before the panes
// move. The alive flag is tested first, as the window may have gone by the time the call runs.
void NBOptionChainWnd::TriggerScroll() {
  impl->Post([this, alive = std::weak_ptr<bool>(alive_)] {
    if (auto a = alive.lock(); !a || !*a) return;
    impl->vPosition = 0;
    ScrollTo(0);
  });
}

// ---- selection and focus

void NBOptionChainWnd::OnPaneSelection(int32_t paneId, int32_t) {
  // The selection belongs to one pane at a time. The grid's own SelectRow is named explicitly, so
  // that clearing the other panes goes past their override and does not come back as a new
  // selection.
  for (int32_t other : {kCallPane, kTermPane, kPutPane})
    if (other != paneId)
      if (ChainPaneBase* pane = impl->PaneOf(other); pane && !pane->GetSelectedRows().empty())
        pane->QVColumnedWnd2::SelectRow(RowPtr(), false);
  BringFocusIntoView();
}

// Scrolls both ways until the focused line and the focused pane are in view. It takes the focus
// from the first pane that reports one and does nothing when none does.
void NBOptionChainWnd::BringFocusIntoView() {
  auto& I = *impl;
  if (!I.created || I.layingOut) return;
  int32_t f = -1;
  int32_t focusPane = 0;
  for (int32_t id : {kCallPane, kTermPane, kPutPane})
    if (const int line = I.PaneOf(id)->FocusLine(); line >= 0) {
      f = line;
      focusPane = id;
      break;
    }
  if (f < 0) return;
  const int32_t n = VisibleLines();
  // Horizontally: the focused pane's columns into the view.
  const RECT client = nbui::draw::WindowService::GetClientRect();
  const int L = client.left, R = client.right;
  const int Wc = I.callsPane->ColumnsWidth(), Wt = I.termPane->ColumnsWidth(), Wp = I.putsPane->ColumnsWidth();
  int32_t h = I.hPosition;
  // The view moves only if the middle of the focused pane is out of sight. With calls 400, term
  // 100 and puts 400 wide in a view of 600, the middle of the puts is at 700: at position 0 it is
  // hidden, and h becomes 500, which ScrollHorizontallyTo limits to the end of the range.
  if (Wc + Wt + Wp > R - L) {
    if (focusPane == kCallPane && L + Wc / 2 < h) h = std::max(0, L + Wc + Wt - R);
    if (focusPane == kTermPane) {
      const int middle = L + Wc + Wt / 2;
      if (middle < h) h = L + Wc;
      else if (middle > h + R) h = std::max(0, L + Wc + Wt - R);
    }
    if (focusPane == kPutPane) {
      const int middle = L + Wc + Wt + Wp / 2;
      if (middle < h || middle > h + R) h = L + Wc;
    }
  }
  int32_t topLine = I.vPosition;
  if (f < topLine) topLine = f;
  else if (f - topLine >= n) topLine = f - n + 1;
  if (topLine != I.vPosition) ScrollTo(topLine);
  else ScrollTo(I.vPosition);  // a pane that scrolled its own list comes back in step
  if (h != I.hPosition) ScrollHorizontallyTo(h);
}

void NBOptionChainWnd::OnPaneChar(UINT character, UINT flags) {
  // Typing over the panes starts a symbol entry. Digits, spaces and control characters are dropped
  // here and do not reach the symbol box.
  const bool accepted = (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z') ||
                        character == ',' || character == '.';
  if (!accepted || !impl->symbolBox) return;
  impl->symbolBox->ForwardChar(static_cast<char32_t>(character), flags);
}

void NBOptionChainWnd::OnChar(UINT character, UINT, UINT flags) { OnPaneChar(character, flags); }

void NBOptionChainWnd::OnSetFocus(CWnd* old) {
  ChainPane* calls = impl ? impl->callsPane.get() : nullptr;
  const bool fromCalls = old && calls && old->GetSafeHwnd() == calls->GetSafeHwnd();
  // The calls pane hands the focus back to this window. Without the test for it the two would pass
  // the focus to and fro.
  if (calls && calls->GetSafeHwnd() && !fromCalls) {
    calls->SetFocus();
    return;
  }
  QVBaseWnd::OnSetFocus(old);
}

std::string NBOptionChainWnd::GetMemberName() {
  // The implementation may not exist, as during destruction, and then the base window names the
  // window.
  if (!impl) return QVBaseWnd2::GetMemberName();
  auto& I = *impl;
  const std::string& underlier = I.response ? I.response->symbol : std::string();
  if (underlier.empty()) {
    I.title = QVBaseWnd2::GetMemberName();
    return I.title;
  }
  std::string text = "Chain " + underlier;
  const std::string expiration = I.effectiveDate.ToString();
  // The expiration is added only when it narrows the chain: All Dates and Near Month leave the
  // name at the underlier, such as Chain XYZ. The result is also stored as the title that
  // InitLines compares with.
  if (expiration != "All Dates" && expiration != "Near Month") text += ", " + expiration;
  I.title = text;
  return I.title;
}

void NBOptionChainWnd::OnPaneSettingsCommand() { OnCommand(QVBaseWnd::kCmdSettings, 0); }

void NBOptionChainWnd::OnPaneGroupCommand(UINT id) { OnCommand(id, 0); }

// Gives null for the term pane, for a line outside the list and for separators. The row belongs to
// the window's lists, so the pointer must not be kept across a rebuild of the lines.
const ChainRow* NBOptionChainWnd::RowAt(int32_t pane, int32_t line) const {
  const auto& side = pane == kCallPane ? impl->callRows : impl->putRows;
  if (pane == kTermPane || line < 0 || line >= static_cast<int32_t>(side.size())) return nullptr;
  const RowPtr& row = side[static_cast<size_t>(line)];
  return row ? nb_adt::case_cast<ChainRow>(row.get()) : nullptr;
}

// The pointers are borrowed from the selected rows of the panes, calls first and then puts, with
// separators left out. Use them at once, as a rebuild of the lines can release the rows.
std::vector<const ChainRow*> NBOptionChainWnd::SelectedRows() const {
  std::vector<const ChainRow*> out;
  for (ChainPane* pane : {impl->callsPane.get(), impl->putsPane.get()}) {
    if (!pane) continue;
    for (const auto& [line, row] : pane->GetSelectedRows())
      if (auto* chain = row ? nb_adt::case_cast<ChainRow>(row.get()) : nullptr) out.push_back(chain);
  }
  return out;
}

std::vector<std::string> NBOptionChainWnd::SelectedSymbols() const {
  std::vector<std::string> out;
  for (const ChainRow* r : SelectedRows()) out.push_back(r->symbol);
  return out;
}

optionchain::OptionList NBOptionChainWnd::SelectedOptions() const {
  optionchain::OptionList out;
  for (const ChainRow* r : SelectedRows()) out.push_back(r->option);
  return out;
}

// ---- prices and double-clicks

void NBOptionChainWnd::OnPriceClick(const std::shared_ptr<MarketData::Data>& data, int32_t kind) {
  SendPriceSelected(data, kind);
}

// Sends the clicked price to the group and then takes one of three ways: an order sent directly, a
// ticket command for the focused option window, or the row's own double-click when no options
// command is configured.
void NBOptionChainWnd::OnPriceDoubleClick(int32_t paneId, const std::shared_ptr<RowData>& row, int32_t kind) {
  auto* chain = row ? nb_adt::case_cast<ChainRow>(row.get()) : nullptr;
  if (!chain) return;
  if (chain->data) SendPriceSelected(chain->data->marketData, kind);
  // The hint goes out with a single option in OnSelectOptionsToCOE. A bid sets 2, an ask 1 and a
  // cell without a price 0, while a mid price keeps the former hint.
  if (kind == kBid) sideHint = 2;
  else if (kind == kAsk) sideHint = 1;
  else if (kind != kMid) sideHint = 0;
  QVConfig* c = Config();
  if (!c || !c->OptionDefaults()) return;
  // The configured command of the price kind: mid and other cells share one.
  const chainclickchoice key = kind == kBid ? kChainBid : (kind == kAsk ? kChainAsk : kChainOther);
  const ConfigValueString* configured = c->OptionDefaults()->OL2ChainDblClickCommands.Find(key);
  const std::string name = configured ? configured->value : std::string();
  if (!name.empty()) {
    std::shared_ptr<Command> found = QVConfigCommands::current ? QVConfigCommands::current->FindCommand(name) : nullptr;
    auto command = std::dynamic_pointer_cast<CommandOptions>(found);
    if (!command) {
      row->OnDoubleClick();  // not an options command: the row's own double-click
      return;
    }
    const OL2CommandDef d = command->GetDefinition();
    // For this action the order is sent without a ticket, after the row has done its own
    // double-click.
    if (d.action == 'M') {
      row->OnDoubleClick();
      RunSendCommand(*chain, d);
      return;
    }
    // A ticket command: the option goes to the linked windows, the command to the focused
    // option window alone.
    CommandManager* commands = &Context().Commands();
    // The search for the focused window stores its result in the command it is called on. A copy
    // is used, so the configured command, which is shared, stays as it was.
    auto probe = std::static_pointer_cast<CommandOptions>(command->Clone());
    probe->GetFocusedOptionSymbol(*commands);
    OptionCommandWindow* focused = probe->Window();
    // With no focused option window there is no ticket to fill, and the double-click ends here
    // without changing any symbol.
    if (!focused) return;
    // The function may be called for several linked windows, and all but the focused one leave it
    // at once. The target is set immediately before the command runs, so the command acts on that
    // window and no other.
    chain->SetSymHere(chain->symbol, [commands, found, name, focused](GroupMember* member) {
      auto* target = dynamic_cast<OptionCommandWindow*>(member);
      if (!target || target != focused) return;
      CommandOptions::SetPendingTarget(target);
      commands->ExecuteForWindow("Option Chain:" + name, found, target->GetGroup(), member, true);
    });
    return;
  }
  row->OnDoubleClick();
  // With this setting a double-click also adds the option to a complex order. The row is selected
  // first, because OnSelectOptionsToCOE takes its options from the selection.
  if (c->OptionDefaults()->COEChainAddDblClick.value) {
    if (ChainPaneBase* pane = impl->PaneOf(paneId)) pane->SelectRow(row, false);
    OnSelectOptionsToCOE();
  }
}

// Builds an order from the command's definition and the option's current prices and launches it.
// It returns false, with no order sent, when the row has no data, the option is not known or the
// terms are not valid.
bool NBOptionChainWnd::RunSendCommand(const ChainRow& row, const OL2CommandDef& d) {
  if (!row.option || !row.data || !row.data->marketData) return false;
  const auto& m = *row.data->marketData->impl;
  const std::string underlier = row.option->underlierSymbol.empty() ? impl->symbol : row.option->underlierSymbol;
  // The option's order data comes from the shared table. If it is absent but the underlier is
  // there, an entry is made from the chain's own option information; without the underlier no
  // order can be formed.
  std::shared_ptr<const SymData> option = SymbolDataTable::Find(row.symbol);
  if (!option)
    if (auto u = SymbolDataTable::Find(underlier)) option = SymbolDataTable::AddOrUpdate(row.option, u, m.last);
  if (!option) {
    AppLog("Option Chain", "Option data for " + row.symbol + " is not in yet; the order was not sent.");
    return false;
  }
  const auto [bid, ask] = optionpanes::BidAsk(*row.data->marketData);
  const OL2CommandCheck terms = CommandOptions::BuildOrder(d, {}, account, bid, ask, m.last, m.previousClose, option,
                                                           &Context().Commands().Output());
  if (!terms.valid) return false;
  OL2CommandCheck::Launch(terms, 2, underlier, option, account);
  return true;
}

void NBOptionChainWnd::SendPriceSelected(const std::shared_ptr<MarketData::Data>& data, int32_t kind) {
  if (kind == kNoPrice || !data) return;
  std::shared_ptr<Group> group = GetGroup();
  // The message lives in this item and m is obtained from it, so the item has to stay in scope
  // until all members have been notified.
  NBPtr::buffer_ptr item = GroupMessages::PriceSelected::Create();
  GroupMessages::PriceSelected* m = GroupMessages::PriceSelected::Of(item);
  if (!group || !m) return;
  m->group = group;
  m->data = data;
  m->price = optionpanes::PriceOfKind(*data, kind);
  Group::NotifyMembers(group, m);
}

void NBOptionChainWnd::OnSelectOptionsToCOE() {
  // The complex order window is opened before the message goes out, so that it is there to receive
  // it.
  OpenDefaultComplexOrderWindow(Context().Windows());
  std::shared_ptr<Group> group = GetGroup();
  NBPtr::buffer_ptr item = GroupMessages::OptionSymbolSelected::Create();
  GroupMessages::OptionSymbolSelected* m = GroupMessages::OptionSymbolSelected::Of(item);
  if (!group || !m) return;
  m->group = group;
  m->SetUnderlier(impl->underlier ? impl->underlier->GetSymbol() : impl->symbol);
  m->text = strategyName;
  m->hasEquity = false;
  m->closing = false;
  m->equityQuantity = 0;
  m->pageIndex = GroupMessages::OptionSymbolSelected::kAnyPage;
  m->target = GroupMessages::OptionSymbolSelected::kComplexOrderEntry;
  // The two lists run in parallel, one quantity for each option. The quantity 0 leaves the number
  // of contracts open.
  for (const std::string& s : SelectedSymbols()) {
    m->optionSymbols.push_back(s);
    m->quantities.push_back(0);
  }
  // The side of the last price clicked fits only one option; with several selected it is left out.
  if (m->optionSymbols.size() == 1 && sideHint > 0) m->extraValues.push_back(sideHint);
  Group::NotifyMembers(group, m);
  // The name applies to a single message. If it stayed, the next plain addition would carry the
  // strategy of the one before.
  strategyName.clear();
}

// Puts the selected option symbols on the clipboard, one per line. With no selection the clipboard
// is still emptied and receives an empty text.
void NBOptionChainWnd::CopySelection() {
  if (!OpenClipboard(GetSafeHwnd())) return;
  EmptyClipboard();
  std::string text;
  for (const std::string& s : SelectedSymbols()) text += s + "\r\n";
  // One byte more than the text for the closing zero that the text format requires. The clipboard
  // takes over a handle it accepts, so the memory is freed here only if it could not be locked and
  // filled.
  if (HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1)) {
    if (void* bytes = GlobalLock(mem)) {
      std::copy(text.c_str(), text.c_str() + text.size() + 1, static_cast<char*>(bytes));
      GlobalUnlock(mem);
      SetClipboardData(CF_TEXT, mem);
    } else {
      GlobalFree(mem);
    }
  }
  CloseClipboard();
}

// ---- the context menu

void NBOptionChainWnd::ShowPaneContextMenu(int32_t paneId, CMenu& menu, UINT flags, POINT point) {
  ChainPaneBase* pane = impl->PaneOf(paneId);
  CPoint p(point.x, point.y);
  // AppendSettingsMenu compares the point with positions in the whole window, so it is converted
  // from the pane's coordinates first.
  if (pane && pane->GetSafeHwnd()) pane->MapWindowPoints(this, &p, 1);
  AppendSettingsMenu(menu, flags, POINT{p.x, p.y});
}

void NBOptionChainWnd::AppendSettingsMenu(CMenu& menu, UINT flags, POINT point) {
  auto& I = *impl;
  const int top = I.headerHeight + Units(0.875);
  const int th = I.termPane ? I.termPane->HeaderHeight() : 0;
  const int Wc = I.callsPane ? I.callsPane->ColumnsWidth() : 0, Wt = I.termPane ? I.termPane->ColumnsWidth() : 0;
  // The panes' columns scroll with the horizontal bar: the point is taken into column
  // coordinates by the scroll position, so a scrolled window still finds the column under
  // the click (the areas without it would be those of the unscrolled window).
  const int x = point.x + I.hPosition;
  // With calls 400 wide, term 100 and a scroll position of 50, a click at 380 lies at column
  // coordinate 430, which is in the term pane and so outside the chain columns.
  const bool inChainColumns = I.created && (x < Wc || x >= Wc + Wt);
  const bool inChainPane = inChainColumns && point.y >= top + th;
  // Forgets the column of an earlier menu, so that the command cannot remove a column that was not
  // clicked this time.
  I.removeColumn = -1;
  if (inChainColumns && point.y >= top && point.y < top + th) {
    // A chain pane's header: the column under the click may be removed.
    ChainPane* pane = x < Wc ? I.callsPane.get() : I.putsPane.get();
    const auto& cols = style.COLS.value;
    // The pane remembers the column clicked, and its id is looked up in the window's list, since
    // OnCommand removes the column there. If the id is not found, the index stays -1 and the
    // command does nothing.
    for (size_t i = 0; pane->clickedColumn && i < cols.size(); ++i)
      if (cols[i].id == pane->clickedColumn) I.removeColumn = static_cast<int32_t>(i);
    menu.AppendMenu(MF_STRING, kCmdRemoveColumn, "Remove Column");
  }
  if (inChainPane) {
    const bool any = !SelectedSymbols().empty();
    menu.AppendMenu(MF_STRING | (any ? 0 : MF_GRAYED), kCmdAddToCOE,
                    any ? "Add selected option(s) to COE" : "No options currently selected");
    if (any) {
      // The selection is classified once, and the flags then decide for each strategy whether it
      // can be chosen. If none can, the submenu itself is greyed too.
      const int32_t strategyFlags = optionchain::ClassifyStrategy(SelectedOptions());
      CMenu strategies;
      strategies.CreatePopupMenu();
      bool anyEnabled = false;
      for (const optionchain::StrategyItem& item : optionchain::kStrategyItems) {
        const bool on = optionchain::StrategyEnabled(strategyFlags, item);
        anyEnabled |= on;
        strategies.AppendMenu(MF_STRING | (on ? 0 : MF_GRAYED | MF_DISABLED), item.command, item.caption);
      }
      // Detach passes the submenu to the menu that now contains it. Otherwise the local object
      // would destroy it at the end of the block, before the menu is shown.
      menu.AppendMenu(MF_POPUP | (anyEnabled ? 0 : MF_GRAYED | MF_DISABLED),
                      reinterpret_cast<uintptr_t>(strategies.Detach()), "Add Option Strategy to COE");
    }
    const size_t selected = SelectedRows().size();
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING | (selected == 1 ? 0 : MF_GRAYED), kCmdOpenLevel2,
                    "Open selection in unlinked Option Level 2 window");
    menu.AppendMenu(MF_SEPARATOR);
    I.watchlistNames.clear();
    if (const auto& names = OptionChainHooks::Instance().watchlists) I.watchlistNames = names();
    // The names are cut to the number of command ids reserved for them. A longer list would run
    // into the ids of other commands.
    if (I.watchlistNames.size() > kCmdLastWatchlist - kCmdFirstWatchlist + 1)
      I.watchlistNames.resize(kCmdLastWatchlist - kCmdFirstWatchlist + 1);
    CMenu lists;
    lists.CreatePopupMenu();
    // The place in the stored list determines the command id, and SendToWatchlist uses the same
    // list to find the name again.
    for (size_t i = 0; i < I.watchlistNames.size(); ++i)
      lists.AppendMenu(MF_STRING, kCmdFirstWatchlist + static_cast<UINT>(i), I.watchlistNames[i].c_str());
    menu.AppendMenu(MF_POPUP | (!any && I.watchlistNames.empty() ? MF_GRAYED : 0),
                    reinterpret_cast<uintptr_t>(lists.Detach()), "Send To Watchlist");
    menu.AppendMenu(MF_STRING | (any ? 0 : MF_GRAYED), kCmdCopy, "Copy");
    menu.AppendMenu(MF_STRING | (selected == 1 ? 0 : MF_GRAYED), kCmdMockPosition, "Add Mock Position");
    menu.AppendMenu(MF_SEPARATOR);
  }
  // A header on view can be hidden in any case, but a hidden one is offered again only if the
  // window type allows headers.
  if (style.HV.value)
    menu.AppendMenu(MF_STRING, kCmdToggleHeader, "Hide Header");
  else if (Kind().headerAllowed)
    menu.AppendMenu(MF_STRING, kCmdToggleHeader, "Show Header");
  if (Kind().columnsChangeable) {
    menu.AppendMenu(MF_STRING, kCmdChangeColumns, "Change Columns");
    menu.AppendMenu(MF_STRING, kCmdChangeFonts, "Change Fonts");
  }
  menu.AppendMenu(MF_STRING | (M.value ? MF_CHECKED : 0), kCmdMirror, "Mirror Columns");
  menu.AppendMenu(MF_STRING, kCmdSaveToFile, "Save to File");
  QVBaseWnd2::AppendSettingsMenu(menu, flags, point);
}

BOOL NBOptionChainWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  switch (id) {
    case kCmdAddToCOE:
      OnSelectOptionsToCOE();
      return TRUE;
    case kCmdCopy:
      CopySelection();
      return TRUE;
    case kCmdRemoveColumn:
      // The index was noted when the menu was built. The range is tested again, as the column list
      // may have become shorter since, and the index is used up afterwards.
      if (impl->removeColumn >= 0 && impl->removeColumn < static_cast<int32_t>(style.COLS.value.size())) {
        ColumnSpecList cols = style.COLS.value;
        cols.erase(cols.begin() + impl->removeColumn);
        style.COLS.Set(cols, true);
        impl->removeColumn = -1;
        RecalcLayout();
      }
      return TRUE;
    case kCmdOpenLevel2:
      OpenSelectionInLevel2();
      return TRUE;
    case kCmdMockPosition:
      AddMockPosition();
      return TRUE;
    case kCmdChangeColumns:
      if (Kind().columnsChangeable) OpenSettingsDialog("Columns");
      return TRUE;
    case kCmdChangeFonts:
      if (Kind().columnsChangeable) OpenSettingsDialog("Style");
      return TRUE;
    case kCmdMirror:
      M.Set(!M.value, true);
      ScheduleSettingsApply();
      return TRUE;
    case kCmdToggleHeader:
      style.HV.Set(!style.HV.value, true);
      ScheduleSettingsApply();
      return TRUE;
    case kCmdSaveToFile:
      OnSaveAsText();
      return TRUE;
    case QVColumnedWnd2::kCmdNext:
    case QVColumnedWnd2::kCmdPrevious:
    case QVColumnedWnd2::kCmdPageDown:
    case QVColumnedWnd2::kCmdPageUp:
    case QVColumnedWnd2::kCmdFirst:
    case QVColumnedWnd2::kCmdLast:
    case kCmdLeft:
    case kCmdRight:
      OnChainKey(id);
      return TRUE;
    default:
      if (id >= kCmdFirstWatchlist && id <= kCmdLastWatchlist) {
        // The number passed on starts at 1: the first id gives 1, which SendToWatchlist turns into
        // index 0.
        SendToWatchlist(static_cast<int32_t>(id - kCmdFirstWatchlist + 1));
        return TRUE;
      }
      for (const optionchain::StrategyItem& item : optionchain::kStrategyItems)
        if (id == item.command) {
          // The caption is left in strategyName for the next call, which sends it with the
          // selected options and then clears it.
          strategyName = item.caption;
          OnSelectOptionsToCOE();
          return TRUE;
        }
      return QVBaseWnd2::OnCommand(wParam, lParam);
  }
}

// One shared set of functions for the whole program, created at the first call. A function may be
// unset, so each use in the window tests it first.
OptionChainHooks& OptionChainHooks::Instance() {
  static OptionChainHooks hooks;
  return hooks;
}

// Opens an options quote window on the one selected option in a new group of its own, so that it
// does not follow this chain. Any other number of selected options does nothing.
void NBOptionChainWnd::OpenSelectionInLevel2() {
  const std::vector<const ChainRow*> rows = SelectedRows();
  if (rows.size() != 1 || !rows.front()->option) return;
  const OptionInfo& option = *rows.front()->option;
  std::shared_ptr<Layout> layout = CreateLayoutForType("Options Quotes", Config());
  std::shared_ptr<Group> group = Context().Groups().NewGroup();
  if (!layout || !group) return;
  // The options quote window reads the underlier as the group's symbol, the option as its attribute.
  const std::string underlier = option.underlierSymbol.empty() ? impl->symbol : option.underlierSymbol;
  // The group gets its symbol and option before the window opens, so that the window finds them
  // when it joins.
  group->SetSymbol(underlier, 0, option.symbol, {});
  layout->linkMode = 1;
  layout->groupNumber = group->GetNumber();
  POINT at{Units(200), Units(300)};
  if (CWnd* frame = AfxGetMainWnd(); frame && frame->GetSafeHwnd()) {
    CRect r;
    frame->GetWindowRect(&r);
    at = POINT{r.left + Units(200), r.top + Units(300)};
  }
  const IWindowManager::Opened opened = Context().Windows().OpenDetachedWindow(layout, at);
  // A new window's link setting first puts it in a group of its own: it joins the new group
  // (which its later settings passes keep), and the group has the option.
  if (auto* window = dynamic_cast<QVBaseWnd2*>(opened.window)) {
    if (auto* linked = dynamic_cast<ValueBool*>(window->FindValue("LK"))) linked->Set(true);
    // This setting counts groups from 0 while the layout takes the number itself: group 5 is
    // stored as 4 here and as 5 in the layout.
    if (auto* number = dynamic_cast<ValueLong*>(window->FindValue("LI"))) number->Set(group->GetNumber() - 1);
    window->SetGroup(group);
  }
  // Linking the window may have replaced the group's symbol or option. They are set again only if
  // they differ, which spares the window a second load.
  if (group->GetSymbol() != underlier || group->GetAttribute(0) != option.symbol)
    group->SetSymbol(underlier, 0, option.symbol, {});
}

void NBOptionChainWnd::AddMockPosition() {
  const std::vector<const ChainRow*> rows = SelectedRows();
  const auto& open = OptionChainHooks::Instance().openMockTrade;
  if (rows.empty() || !open) return;
  POINT cursor{};
  GetCursorPos(&cursor);
  open(&Context().Windows(), cursor, rows.front()->symbol, 0, 1);
}

void NBOptionChainWnd::SendToWatchlist(int32_t n) {
  const auto& names = impl->watchlistNames;
  // The number refers to the names stored when the menu was last built. Other numbers, an empty
  // name or an empty selection do nothing.
  if (n < 1 || n > static_cast<int32_t>(names.size())) return;
  const std::string& name = names[static_cast<size_t>(n - 1)];
  const std::vector<std::string> symbols = SelectedSymbols();
  const auto& add = OptionChainHooks::Instance().addToWatchlist;
  if (symbols.empty() || name.empty() || !add) return;
  add(Config(), name, symbols);
}

// Moves the focused line by keyboard. Left and right change the pane on the same line, and the
// other keys move within the focused pane.
void NBOptionChainWnd::OnChainKey(UINT id) {
  auto& I = *impl;
  if (!I.created) return;
  ChainPaneBase* calls = I.callsPane.get();
  ChainPaneBase* puts = I.putsPane.get();
  ChainPaneBase* focused = nullptr;
  for (int32_t pane : {kTermPane, kCallPane, kPutPane})
    if (I.PaneOf(pane)->FocusLine() >= 0) {
      focused = I.PaneOf(pane);
      break;
    }
  // A line outside the pane's list is ignored, as happens when the key comes while the lists are
  // empty.
  auto selectLine = [&](ChainPaneBase* pane, int32_t line) {
    const auto& rows = pane == calls ? I.callRows : (pane == puts ? I.putRows : I.termRows);
    if (line >= 0 && line < static_cast<int32_t>(rows.size())) pane->SelectRow(rows[static_cast<size_t>(line)], false);
  };
  if (id == kCmdLeft || id == kCmdRight) {
    ChainPaneBase* target = id == kCmdLeft ? calls : puts;
    if (!focused)
      selectLine(target, std::max(0, I.vPosition));
    else if (focused != target)
      selectLine(target, focused->FocusLine());
    BringFocusIntoView();
    return;
  }
  // Without a focus, the key starts from the top visible line of the calls pane, so the first
  // press already has a line to move from.
  if (!focused) {
    selectLine(calls, I.vPosition);
    focused = calls;
  }
  if (id == QVColumnedWnd2::kCmdFirst) {
    const auto& rows = focused == calls ? I.callRows : (focused == puts ? I.putRows : I.termRows);
    // Goes to the first line that can be selected, as the list may start with a separator.
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i] && rows[i]->IsSelectable()) {
        focused->SelectRow(rows[i], true);
        break;
      }
  } else {
    focused->OnGridCommand(id);
  }
  BringFocusIntoView();
}

// A line of column captions, then each line of the three panes, tab-separated.
void NBOptionChainWnd::WriteText(std::ostream& out) {
  auto& I = *impl;
  if (!I.created) return;
  auto captions = [](ChainPaneBase& pane) {
    std::string text;
    for (const ColumnSpec& spec : pane.GetColumnSpecs()) text += (text.empty() ? "" : "\t") + spec.caption;
    return text;
  };
  auto lineText = [](ChainPaneBase& pane, const RowPtr& row) {
    std::ostringstream text;
    if (row) pane.WriteRowLine(text, row);
    // The grid ends its line with a line break. It is taken off so that the texts of the three
    // panes fit on one line with tabs between them.
    std::string s = text.str();
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
  };
  out << captions(*I.callsPane) << "\t" << captions(*I.termPane) << "\t" << captions(*I.putsPane) << "\r\n";
  for (size_t i = 0; i < I.termRows.size(); ++i) {
    // The term pane decides which lines are written, so separators are left out for all three. A
    // side whose list is shorter gives empty text.
    if (!I.termRows[i] || !nb_adt::is<TermRow>(*I.termRows[i])) continue;
    out << lineText(*I.callsPane, i < I.callRows.size() ? I.callRows[i] : RowPtr()) << "\t"
        << lineText(*I.termPane, I.termRows[i]) << "\t"
        << lineText(*I.putsPane, i < I.putRows.size() ? I.putRows[i] : RowPtr()) << "\r\n";
  }
}

// The window's background and the separator under the header strip; the strip's controls,
// the underlier's level 1 and the panes draw themselves.
void NBOptionChainWnd::PaintContent(nbui::draw::Canvas& canvas) {
  BitsView view = canvas.GetView();
  const RECT client = nbui::draw::WindowService::GetClientRect();
  view.FillRectColorRef(client, style.BC.value.value);
  view.FillRectColorRef(RECT{0, impl->headerHeight, client.right, impl->headerHeight + std::max(1, Units(0.875))},
                        separatorColour);
}

void NBOptionChainWnd::InvalidateWhole() {
  // Only the header strip is marked for repainting; the panes repaint their own cells. Market data
  // messages arrive often, and this keeps their cost low.
  if (GetSafeHwnd()) InvalidateRect(&stripArea, FALSE);
}

void NBOptionChainWnd::OnGroupSymbol() {
  const std::string symbol = QVBaseWnd::GetSymbol();
  if (symbol.empty()) return;
  SecurityMaster* master = Context().SecurityMaster();
  // Without a security master nobody can be asked, and the symbol is taken as permitted.
  if (!master) {
    impl->SetSymbol(symbol, true);
    return;
  }
  // The answer may come later; a window gone by then changes nothing.
  permission_ = std::make_shared<PermissionCallback>(
      [this, alive = std::weak_ptr<bool>(alive_)](const std::string& s, bool ok) {
        if (auto a = alive.lock(); a && *a && impl) impl->SetSymbol(s, ok);
      });
  // The callback is held in a member so that it exists until the answer comes, and a check for a
  // new symbol replaces it. It tests the alive flag and the implementation before it calls
  // SetSymbol.
  master->CheckSymbolPermission(symbol, permission_);
}

void NBOptionChainWnd::TriggerDelayedForceOptionChain() {
  // The request was already carried out by the call that followed a login, so the delayed one has
  // nothing left to do. TriggerForceOptionChain tests the same flag for the opposite order.
  if (!impl->forcePending) return;
  impl->forcePending = false;
  impl->ForceOptionChain();
}

void NBOptionChainWnd::TriggerForceOptionChain() {
  if (!impl->forcePending) return;
  impl->forcePending = false;
  impl->ForceOptionChain();
}

// ---- the window type

QVWnd* NewNBOptionChainWnd(nbui::frame::WindowContext& context) { return new (std::nothrow) NBOptionChainWnd(context); }

// Must run before a chain window can be opened by its type. The first call registers how the
// window is made, the second how its layout is made, under the same name that LayoutOptionChain
// carries.
void InstallOptionChainWnd() {
  SetModuleWindowCreator(ModuleWindow::kOptionChain, NewNBOptionChainWnd);
  SetLayoutTypeMaker("Option Chain", [](nbconfig::QVConfig*) { return std::make_shared<LayoutOptionChain>(); });
}

}  // namespace nbui::options
