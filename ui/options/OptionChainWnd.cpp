#include "ui/options/OptionChainWnd.h"

#include <algorithm>
#include <new>
#include <ostream>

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
#include "config/QVConfigQuotes.h"
#include "config/QVConfigWindows.h"
#include "net/InternalMessages.h"
#include "platform/core/Clock.h"
#include "platform/gui/Clipboard.h"
#include "platform/gui/Menu.h"
#include "runtime/TextHelpers.h"
#include "ui/controls/EditDrop.h"
#include "ui/controls/EditSpin.h"
#include "ui/controls/QVResources.h"
#include "ui/controls/Units.h"
#include "ui/draw/Canvas.h"
#include "ui/frame/Group.h"
#include "ui/frame/GroupMessages.h"
#include "ui/frame/Layout.h"

using optionchain::PlanRow;
using ShownRow = NBOptionChainWndImpl::ShownRow;

namespace {

constexpr COLORREF kChainText = 0xFFFFFF, kChainLabel = RGB(160, 160, 160), kChainBack = 0, kChainControls = 0xC8FFC8;
constexpr COLORREF kSelected = RGB(40, 60, 120), kInTheMoney = RGB(36, 48, 36), kTermBack = RGB(32, 32, 32);
constexpr COLORREF kSeparator = RGB(70, 70, 70);

const OffDrawGraphics::TextFont* ChainFont(double points, bool bold = false) {
  return QVResources::TextFontOf(GetFont("Arial", PointsToPixels(points), bold, false, false));
}

std::string PriceText(double value) {
  std::string text;
  AppendFixed(text, value, 2, 2);
  return text;
}

int32_t ChainMaxPrices() {
  QVConfig* c = QVConfig::current;
  return c && c->Windows() ? std::max<int32_t>(1, c->Windows()->ChainMaxPrices.value) : 30;
}

optionchain::Root::TypeNames ContractTypeNames() {
  return [](int32_t type) -> std::string {
    QVConfig* c = QVConfig::current;
    if (!c || !c->Quotes()) return {};
    return c->Quotes()->OptContractTypes.Lookup(type, std::string());
  };
}

std::vector<EditDrop::Entry> DropEntries(const std::vector<std::string>& items) {
  std::vector<EditDrop::Entry> out;
  for (size_t i = 0; i < items.size(); ++i) out.emplace_back(items[i], static_cast<int32_t>(i));
  return out;
}

// Columns of a chain pane, from the term pane outwards.
struct Column {
  const char* caption;
  int32_t kind;  // price kind of a click
};
const Column kChainColumns[] = {{"Bid", NBOptionChainWnd::kBid}, {"Ask", NBOptionChainWnd::kAsk},
                                {"Last", NBOptionChainWnd::kNoPrice}, {"Vol", NBOptionChainWnd::kNoPrice}};
constexpr int32_t kChainColumnCount = 4;

// First bid/ask pair when its ask is usable, else the static pair.
std::pair<double, double> BidAsk(const MarketData::Data& d) {
  const auto& m = *d.impl;
  if (m.ask > 0 && m.ask < 999999999.0) return {m.bid, m.ask};
  return {m.staticBid, m.staticAsk};
}

}  // namespace

// ---- the implementation object

NBOptionChainWndImpl::NBOptionChainWndImpl(NBOptionChainWnd* w)
    : owner(w),
      response(std::make_shared<ChainResponse>()),
      effectiveDate(DateFilter::Parse("All Dates")),
      selectedDate(DateFilter::Parse("Near Date")),
      priceFilter(PriceFilter::Parse("Near Money")),
      effectiveRoot{"", 1, 0} {
  symbolBox = std::make_shared<EditDrop>(
      100, [this](const EditDrop::Entry& e) { OnSymbolEdit(e.key); }, 37, EditDrop::editable_type::editable, false, true,
      true, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,", 35, false, kChainText, kChainBack, kChainControls);
  auto drop = [&](unsigned id, std::function<void(const EditDrop::Entry&)> chosen) {
    return std::make_shared<EditDrop>(id, std::move(chosen), 36, EditDrop::editable_type::drop_only, true, true, false,
                                      nullptr, -1, true, kChainText, kChainBack, kChainControls);
  };
  dateBox = drop(101, [this](const EditDrop::Entry& e) { SetDateFilter(e.key); });
  priceBox = drop(102, [this](const EditDrop::Entry& e) { SetPriceFilter(e.key); });
  rootBox = drop(103, [this](const EditDrop::Entry& e) { SetRoot(e.caption); });
  strikeSpin = std::make_shared<EditSpin>(
      104, [this](const std::string& text) { OnStrikeCountText(text); }, 0, 0, false, false,
      [this](bool up, bool, bool, bool) { return StrikeCountStep(up); }, EditSpinImpl::CommitWithId{},
      EditSpinImpl::CommitWithId{}, kChainText, kChainControls, kChainBack);
  if (!Application::IsShuttingDown())
    if (Application* app = Application::Get())
      if (ServiceQuote* quotes = app->QuoteService()) {
        quoteService = quotes;
        bool joined = false;
        for (const char* name : {"InternalMsgs", "MarketStatus"})
          if (auto map = quotes->Map(name)) joined |= map->SubscribeAll(this);
        quoteJoined_ = joined;
      }
}

NBOptionChainWndImpl::~NBOptionChainWndImpl() {
  *alive_ = false;
  if (quoteJoined_ && !Application::IsShuttingDown())
    if (Application* app = Application::Get())
      if (ServiceQuote* quotes = app->QuoteService())
        for (const char* name : {"InternalMsgs", "MarketStatus"})
          if (auto map = quotes->Map(name)) map->UnsubscribeAll(this);
  ClearChain();
  DetachRows();
  if (underlier) underlier->Detach(this);
  underlier.reset();
}

void NBOptionChainWndImpl::DetachRows() {
  for (auto* side : {&calls, &puts})
    for (ShownRow& r : *side)
      if (r.data) r.data->Detach(this);
  calls.clear();
  puts.clear();
  terms.clear();
}

void NBOptionChainWndImpl::SetSymbol(const std::string& s, bool permitted) {
  firstQuoteSeen = false;
  if (!permitted) {
    symbolBox->Select("");
    if (underlier) underlier->Detach(this);
    underlier.reset();
    ClearChain();
    InitLines();
    return;
  }
  symbol = s;
  symbolBox->Select(s);
  if (underlier && underlier->GetSymbol() == s) return;
  if (underlier) underlier->Detach(this);
  underlier = std::make_shared<MarketData::Data>(s);
  underlier->Attach(this, MarketData::FieldMask(0) | MarketData::FieldMask(3));
  ForceOptionChain();
}

void NBOptionChainWndImpl::ForceOptionChain() {
  ++chainRequests;
  ClearChain();
  InitLines();
  SecurityMaster* master = SecurityMaster::Current();
  const std::string groupSymbol = owner->QVBaseWnd::GetSymbol().empty() ? symbol : owner->QVBaseWnd::GetSymbol();
  if (!master || !master->Impl().chainBuilder || groupSymbol.empty()) return;
  std::function<void(std::shared_ptr<ChainResponse>)> queued =
      QueuedCall<std::shared_ptr<ChainResponse>>([this](std::shared_ptr<ChainResponse> r) { OnChainResponse(std::move(r)); });
  auto callback = std::make_shared<ChainCallback>([queued](std::shared_ptr<const FullOptionChain> full) {
    if (full) BuildChainResponse(*full, queued);
  });
  master->Impl().chainBuilder->Request(groupSymbol, callback);
}

void NBOptionChainWndImpl::BuildChainResponse(const FullOptionChain& chain,
                                              const std::function<void(std::shared_ptr<ChainResponse>)>& handler) {
  handler(optionchain::BuildChainResponse(chain));
}

void NBOptionChainWndImpl::OnChainResponse(std::shared_ptr<ChainResponse> r) {
  if (!r || !underlier || r->symbol != underlier->GetSymbol()) return;
  response = std::move(r);
  TriggerInitLines();
}

void NBOptionChainWndImpl::ClearChain() {
  response = std::make_shared<ChainResponse>();
  termRowCount = 0;
}

void NBOptionChainWndImpl::TriggerInitLines() {
  if (initLinesPending) return;
  initLinesPending = true;
  Post(
      [this] {
        initLinesPending = false;
        InitLines();
      },
      kInitLinesDelay);
}

double NBOptionChainWndImpl::UnderlierLast() const {
  if (!underlier) return 0;
  const auto& m = *underlier->impl;
  return m.last == 0 ? m.previousClose : m.last;
}

void NBOptionChainWndImpl::InitLines() {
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
  in.typeNames = ContractTypeNames();
  optionchain::LinePlan plan = optionchain::PlanLines(*response, in);
  selectedDate = plan.selectedDate;
  effectiveDate = plan.effectiveDate;
  priceFilter = plan.price;
  selectedRoot = plan.selectedRoot;
  effectiveRoot = plan.effectiveRoot;
  dateBox->SetItems(DropEntries(plan.dateItems));
  dateBox->Select(plan.dateText);
  priceBox->SetItems(DropEntries(plan.priceItems));
  priceBox->Select(plan.priceText);
  rootBox->SetItems(DropEntries(plan.rootItems));
  rootBox->Select(plan.rootText);
  strikeSpin->SetText(std::to_string(owner->PRS.value));

  // The rows: options keep their market data while shown (attached again when still there).
  std::vector<ShownRow> oldCalls = std::move(calls), oldPuts = std::move(puts);
  calls.clear();
  puts.clear();
  auto take = [&](std::vector<ShownRow>& old, const PlanRow& row) {
    ShownRow shown{row, nullptr};
    if (!row.option) return shown;
    for (ShownRow& o : old)
      if (o.data && o.row.option && o.row.option->symbol == row.option->symbol) {
        shown.data = std::move(o.data);
        return shown;
      }
    shown.data = std::make_shared<MarketData::Data>(row.option->symbol);
    shown.data->Attach(this, MarketData::FieldMask(0));
    return shown;
  };
  for (const PlanRow& r : plan.calls) calls.push_back(take(oldCalls, r));
  for (const PlanRow& r : plan.puts) puts.push_back(take(oldPuts, r));
  for (auto* old : {&oldCalls, &oldPuts})
    for (ShownRow& o : *old)
      if (o.data) o.data->Detach(this);
  terms = std::move(plan.terms);
  termRowCount = static_cast<int32_t>(std::count_if(terms.begin(), terms.end(), [](const PlanRow& r) { return !r.separator; }));
  owner->callSelection.clear();
  owner->putSelection.clear();
  owner->topLine = std::min<int32_t>(owner->topLine, std::max<int32_t>(0, static_cast<int32_t>(terms.size()) - 1));
  if (termRowCount > 0 && underlier)
    AppLog("Option Chain", underlier->GetSymbol() + " shows " + std::to_string(termRowCount) + " strikes from " +
                               std::to_string(response->chain.size()) + " chain entries");
  owner->InvalidateWhole();
}

void NBOptionChainWndImpl::HandleMessage(const Message* message) {
  if (!message) return;
  switch (message->type) {
    case InternalMessages::kConnectionLost: {
      const auto* lost = static_cast<const InternalMessages::MsgConnectionLost*>(message);
      if (forcePending || !quoteService || lost->service != quoteService) return;
      forcePending = true;
      Post([this] { owner->TriggerDelayedForceOptionChain(); }, kForceAfterLoss);
      return;
    }
    case QuoteMessages::kRspError:
      AppLog("Option Chain Window RspError: ", (underlier ? underlier->GetSymbol() : std::string()) + ", " + message->text);
      return;
    case QuoteMessages::kRspLogin:
      forcePending = true;
      Post([this] { owner->TriggerForceOptionChain(); });
      return;
    case QuoteMessages::kRspIndex:
    case QuoteMessages::kRspL1:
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

void NBOptionChainWndImpl::OnSymbolEdit(const std::string& text) {
  symbol = text;
  std::shared_ptr<Group> group = owner->GetGroup();
  if (!text.empty()) {
    std::string expanded = text;
    if (QVConfig* c = QVConfig::current) expanded = c->ExpandStockShortcut(text);
    if (group && expanded != owner->QVBaseWnd::GetSymbol()) group->SetSymbol(expanded, owner->GetGroupIndex(), "", {});
  }
  if (group) Group::GetPrimaryState(group).Clear();
}

void NBOptionChainWndImpl::SetDateFilter(const std::string& text) {
  if (text.empty()) return;
  const DateFilter f = DateFilter::Parse(text);
  if (f.ToString() == selectedDate.ToString()) return;
  selectedDate = f;
  owner->EXP.Set(f.ToString(), true);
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
  if (owner->STR.value == "All Prices" && owner->EXP.value == "All Dates") {
    selectedDate = DateFilter::Parse("Near Date");
    owner->EXP.Set("Near Date", true);
  }
  InitLines();
}

void NBOptionChainWndImpl::SetRoot(const std::string& text) {
  if (text.empty()) return;
  const Root r = optionchain::ParseRoot(text, *response);
  if (r == selectedRoot) return;
  selectedRoot = r;
  owner->RT.Set(r.Store(), true);
  InitLines();
}

void NBOptionChainWndImpl::SetStrikeCount(int32_t n) {
  if (owner->PRS.value != n) owner->PRS.Set(n, true);
  strikeSpin->SetText(std::to_string(n));
  owner->InvalidateWhole();
}

void NBOptionChainWndImpl::OnStrikeCountText(const std::string& text) {
  const int32_t n = static_cast<int32_t>(ParseDouble(text));
  if (n == owner->PRS.value || n < 1 || n > ChainMaxPrices()) return;
  SetStrikeCount(n);
  InitLines();
}

double NBOptionChainWndImpl::StrikeCountStep(bool up) const {
  const int32_t candidate = owner->PRS.value + (up ? 1 : -1);
  return candidate >= 1 && candidate <= ChainMaxPrices() ? (up ? 1.0 : -1.0) : 0.0;
}

// ---- the window

BEGIN_MESSAGE_MAP(NBOptionChainWnd, QVBaseWnd2)
  ON_WM_SIZE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

NBOptionChainWnd::NBOptionChainWnd() {
  impl = std::make_unique<NBOptionChainWndImpl>(this);
  minTrackSize = SIZE{PointsToPixels(300), PointsToPixels(80)};
}

NBOptionChainWnd::~NBOptionChainWnd() {
  *alive_ = false;
  impl.reset();
}

bool NBOptionChainWnd::Create(std::shared_ptr<Layout> layout) {
  chainLayout = layout;
  for (OffDrawGraphics::IWindowElement* e : std::initializer_list<OffDrawGraphics::IWindowElement*>{
           impl->symbolBox.get(), impl->dateBox.get(), impl->priceBox.get(), impl->rootBox.get(), impl->strikeSpin.get()})
  {
    e->AttachTo(this);
    e->SetVisible(true);
  }
  AddEntry("EXP", &EXP, 0);
  AddEntry("STR", &STR, 0);
  AddEntry("PRS", &PRS, 0);
  AddEntry("RT", &RT, 0);
  AddEntry("SM", &SM, 0);
  AddEntry("BORDER", &BORDER, 0);
  AddEntry("HV", &HV, 0);
  if (!QVBaseWnd2::Create(layout)) return false;
  impl->created = true;
  RecalcLayout();
  OnGroupSymbol();
  impl->InitLines();
  return true;
}

std::shared_ptr<Layout> NBOptionChainWnd::GetLayout() { return chainLayout ? chainLayout : QVBaseWnd2::GetLayout(); }

void NBOptionChainWnd::OnEmbedApply() {
  QVBaseWnd2::OnEmbedApply();
  impl->InitLines();
}

void NBOptionChainWnd::OnGroupSymbol() {
  const std::string symbol = QVBaseWnd::GetSymbol();
  if (symbol.empty()) return;
  SecurityMaster* master = SecurityMaster::Current();
  if (!master) {
    impl->SetSymbol(symbol, true);
    return;
  }
  // The answer may come later; a window gone by then changes nothing.
  permission_ = std::make_shared<PermissionCallback>(
      [this, alive = std::weak_ptr<bool>(alive_)](const std::string& s, bool ok) {
        if (auto a = alive.lock(); a && *a && impl) impl->SetSymbol(s, ok);
      });
  master->CheckSymbolPermission(symbol, permission_);
}

void NBOptionChainWnd::TriggerDelayedForceOptionChain() {
  if (!impl->forcePending) return;
  impl->forcePending = false;
  impl->ForceOptionChain();
}

void NBOptionChainWnd::TriggerForceOptionChain() {
  if (!impl->forcePending) return;
  impl->forcePending = false;
  impl->ForceOptionChain();
}

void NBOptionChainWnd::InvalidateWhole() {
  if (GetSafeHwnd()) InvalidateClient();
}

void NBOptionChainWnd::OnSize(UINT type, int cx, int cy) {
  QVBaseWnd2::OnSize(type, cx, cy);
  RecalcLayout();
}

// From the top: the filter strip, the underlier's level 1, the column header, the lines.
void NBOptionChainWnd::RecalcLayout() {
  if (!GetSafeHwnd()) return;
  const RECT client = OffDrawGraphics::WindowService::GetClientRect();
  const int w = client.right - client.left, h = client.bottom - client.top;
  const int pad = PointsToPixels(3), row = PointsToPixels(16);
  lineHeight = PointsToPixels(13);
  int x = pad;
  auto place = [&](OffDrawGraphics::IWindowElement* e, int width) {
    e->SetPlacement(RECT{x, pad, x + width, pad + row});
    x += width + pad;
  };
  place(impl->symbolBox.get(), PointsToPixels(60));
  place(impl->dateBox.get(), PointsToPixels(80));
  place(impl->priceBox.get(), PointsToPixels(72));
  place(impl->rootBox.get(), PointsToPixels(72));
  place(impl->strikeSpin.get(), PointsToPixels(36));
  stripArea = RECT{0, 0, w, row + 2 * pad};
  levelOneArea = RECT{0, stripArea.bottom, w, stripArea.bottom + lineHeight};
  headerArea = RECT{0, levelOneArea.bottom, w, levelOneArea.bottom + (HV.value ? lineHeight : 0)};
  linesArea = RECT{0, headerArea.bottom, w, std::max<int>(headerArea.bottom, h)};
  termWidth = std::max(PointsToPixels(110), w / 5);
  callWidth = std::max(0, (w - termWidth) / 2);
}

int32_t NBOptionChainWnd::VisibleLines() const {
  return lineHeight > 0 ? std::max<int32_t>(1, (linesArea.bottom - linesArea.top) / lineHeight) : 1;
}

void NBOptionChainWnd::Scroll(int32_t lines) {
  const int32_t last = std::max<int32_t>(0, static_cast<int32_t>(impl->terms.size()) - VisibleLines());
  const int32_t next = std::clamp(topLine + lines, 0, last);
  if (next == topLine) return;
  topLine = next;
  InvalidateWhole();
}

BOOL NBOptionChainWnd::OnMouseWheel(UINT, short delta, CPoint) {
  // Every 40 units of wheel scroll one line; the rest waits for the next turn.
  wheelRemainder += delta;
  const int32_t lines = wheelRemainder / 40;
  wheelRemainder -= lines * 40;
  Scroll(-lines);
  return TRUE;
}

NBOptionChainWnd::Hit NBOptionChainWnd::HitTest(POINT p) const {
  Hit hit;
  if (p.y < linesArea.top && p.y >= headerArea.top) hit.line = -1;
  hit.pane = p.x < callWidth ? kCallPane : (p.x < callWidth + termWidth ? kTermPane : kPutPane);
  if (p.y >= linesArea.top && lineHeight > 0) hit.line = topLine + (p.y - linesArea.top) / lineHeight;
  if (hit.pane == kTermPane || callWidth <= 0) return hit;
  const int32_t columnWidth = callWidth / kChainColumnCount;
  // Calls read outwards from the term pane: the column nearest the strike comes first.
  const int32_t offset = hit.pane == kCallPane ? callWidth - p.x : p.x - (callWidth + termWidth);
  const int32_t column = std::clamp(offset / std::max(1, columnWidth), 0, kChainColumnCount - 1);
  hit.kind = kChainColumns[column].kind;
  return hit;
}

const ShownRow* NBOptionChainWnd::RowAt(int32_t pane, int32_t line) const {
  const auto& side = pane == kCallPane ? impl->calls : impl->puts;
  if (pane == kTermPane || line < 0 || line >= static_cast<int32_t>(side.size())) return nullptr;
  const ShownRow& row = side[static_cast<size_t>(line)];
  return row.row.separator || !row.row.option ? nullptr : &row;
}

void NBOptionChainWnd::OnLButtonDown(UINT flags, CPoint point) {
  QVBaseWnd2::OnLButtonDown(flags, point);
  ClickAt(POINT{point.x, point.y}, (flags & MK_CONTROL) != 0);
}

void NBOptionChainWnd::OnLButtonDblClk(UINT flags, CPoint point) {
  QVBaseWnd2::OnLButtonDblClk(flags, point);
  DoubleClickAt(POINT{point.x, point.y});
}

void NBOptionChainWnd::ClickAt(POINT p, bool add) {
  const Hit hit = HitTest(p);
  const ShownRow* row = RowAt(hit.pane, hit.line);
  if (!row) return;
  if (!add) {
    callSelection.clear();
    putSelection.clear();
  }
  (hit.pane == kCallPane ? callSelection : putSelection).insert(hit.line);
  SendPriceSelected(*row, hit.kind);
  InvalidateWhole();
}

void NBOptionChainWnd::DoubleClickAt(POINT p) {
  const Hit hit = HitTest(p);
  const ShownRow* row = RowAt(hit.pane, hit.line);
  if (!row) return;
  SendPriceSelected(*row, hit.kind);
  if (hit.kind == kBid) sideHint = 2;
  else if (hit.kind == kAsk) sideHint = 1;
  else if (hit.kind != kMid) sideHint = 0;
  QVConfig* c = QVConfig::current;
  if (c && c->OptionDefaults()->COEChainAddDblClick.value) {
    callSelection.clear();
    putSelection.clear();
    (hit.pane == kCallPane ? callSelection : putSelection).insert(hit.line);
    OnSelectOptionsToCOE();
  }
}

void NBOptionChainWnd::SendPriceSelected(const ShownRow& row, int32_t kind) {
  if (kind == kNoPrice || !row.data) return;
  std::shared_ptr<Group> group = GetGroup();
  NBPtr::buffer_ptr item = GroupMessages::PriceSelected::Create();
  GroupMessages::PriceSelected* m = GroupMessages::PriceSelected::Of(item);
  if (!group || !m) return;
  const auto [bid, ask] = BidAsk(*row.data);
  m->group = group;
  m->data = row.data;
  m->price = kind == kBid ? bid : (kind == kAsk ? ask : (ask + bid) * 0.5);
  Group::NotifyMembers(group, m);
}

std::vector<std::string> NBOptionChainWnd::SelectedSymbols() const {
  std::vector<std::string> out;
  for (int32_t line : callSelection)
    if (const ShownRow* r = RowAt(kCallPane, line)) out.push_back(r->row.option->symbol);
  for (int32_t line : putSelection)
    if (const ShownRow* r = RowAt(kPutPane, line)) out.push_back(r->row.option->symbol);
  return out;
}

optionchain::OptionList NBOptionChainWnd::SelectedOptions() const {
  optionchain::OptionList out;
  for (int32_t line : callSelection)
    if (const ShownRow* r = RowAt(kCallPane, line)) out.push_back(r->row.option);
  for (int32_t line : putSelection)
    if (const ShownRow* r = RowAt(kPutPane, line)) out.push_back(r->row.option);
  return out;
}

void NBOptionChainWnd::OnSelectOptionsToCOE() {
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
  for (const std::string& s : SelectedSymbols()) {
    m->optionSymbols.push_back(s);
    m->quantities.push_back(0);
  }
  if (m->optionSymbols.size() == 1 && sideHint > 0) m->extraValues.push_back(sideHint);
  Group::NotifyMembers(group, m);
  strategyName.clear();
}

void NBOptionChainWnd::CopySelection() {
  if (!OpenClipboard(GetSafeHwnd())) return;
  EmptyClipboard();
  std::string text;
  for (const std::string& s : SelectedSymbols()) text += s + "\r\n";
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

void NBOptionChainWnd::AppendSettingsMenu(CMenu& menu, UINT flags, POINT point) {
  const Hit hit = HitTest(point);
  if (hit.pane != kTermPane && point.y >= linesArea.top) {
    const bool any = !SelectedSymbols().empty();
    menu.AppendMenu(MF_STRING | (any ? 0 : MF_GRAYED), kCmdAddToCOE,
                    any ? "Add selected option(s) to COE" : "No options currently selected");
    if (any) {
      const int32_t flags = optionchain::ClassifyStrategy(SelectedOptions());
      CMenu strategies;
      strategies.CreatePopupMenu();
      bool anyEnabled = false;
      for (const optionchain::StrategyItem& item : optionchain::kStrategyItems) {
        const bool on = optionchain::StrategyEnabled(flags, item);
        anyEnabled |= on;
        strategies.AppendMenu(MF_STRING | (on ? 0 : MF_GRAYED | MF_DISABLED), item.command, item.caption);
      }
      menu.AppendMenu(MF_POPUP | (anyEnabled ? 0 : MF_GRAYED | MF_DISABLED),
                      reinterpret_cast<uintptr_t>(strategies.Detach()), "Add Option Strategy to COE");
    }
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING | (any ? 0 : MF_GRAYED), kCmdCopy, "Copy");
    menu.AppendMenu(MF_SEPARATOR);
  }
  QVBaseWnd2::AppendSettingsMenu(menu, flags, point);
}

BOOL NBOptionChainWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case kCmdAddToCOE:
      OnSelectOptionsToCOE();
      return TRUE;
    case kCmdCopy:
      CopySelection();
      return TRUE;
    default:
      for (const optionchain::StrategyItem& item : optionchain::kStrategyItems)
        if (LOWORD(wParam) == item.command) {
          strategyName = item.caption;
          OnSelectOptionsToCOE();
          return TRUE;
        }
      return QVBaseWnd2::OnCommand(wParam, lParam);
  }
}

void NBOptionChainWnd::WriteText(std::ostream& out) {
  for (size_t i = 0; i < impl->terms.size(); ++i) {
    const PlanRow& t = impl->terms[i];
    if (t.separator) continue;
    auto side = [&](const std::vector<ShownRow>& rows) {
      const ShownRow& r = rows[i];
      if (!r.data) return std::string("\t\t");
      const auto [bid, ask] = BidAsk(*r.data);
      return PriceText(bid) + "\t" + PriceText(ask);
    };
    std::string strike;
    AppendFixed(strike, t.strike, 2, 4);
    out << side(impl->calls) << "\t" << FormatExpiryDate(t.expiry) << "\t" << strike << "\t" << side(impl->puts) << "\r\n";
  }
}

void NBOptionChainWnd::PaintContent(OffDrawGraphics::Canvas& canvas) {
  BitsView view = canvas.GetView();
  const RECT client = OffDrawGraphics::WindowService::GetClientRect();
  view.FillRectColorRef(client, kChainBack);
  const auto* font = ChainFont(8);
  const auto* bold = ChainFont(8, true);
  const int pad = PointsToPixels(3);

  // The underlier's level 1.
  if (impl->underlier) {
    const auto& u = *impl->underlier->impl;
    const double last = impl->UnderlierLast();
    const double change = u.last != 0 && u.previousClose != 0 ? u.last - u.previousClose : 0;
    const std::string text = impl->underlier->GetSymbol() + "  Last " + PriceText(last) + "  Bid " + PriceText(u.bid) + "  Ask " +
                             PriceText(u.ask >= 999999999.0 ? 0 : u.ask) + "  Chg " + PriceText(change);
    canvas.DrawTextInRect(text, bold, change < 0 ? RGB(255, 80, 80) : (change > 0 ? RGB(0, 230, 0) : kChainText),
                          RECT{pad, levelOneArea.top, client.right - pad, levelOneArea.bottom}, 0, 1);
  }
  const int columnWidth = callWidth / kChainColumnCount;
  auto chainCell = [&](int pane, int column, int top) {
    const int x = pane == kCallPane ? callWidth - (column + 1) * columnWidth : callWidth + termWidth + column * columnWidth;
    return RECT{x + 1, top, x + columnWidth - 2, top + lineHeight};
  };
  if (HV.value) {
    for (int pane : {kCallPane, kPutPane})
      for (int c = 0; c < kChainColumnCount; ++c)
        canvas.DrawTextInRect(kChainColumns[c].caption, font, kChainLabel, chainCell(pane, c, headerArea.top), 2, 1);
    const int half = termWidth / 2;
    canvas.DrawTextInRect("Exp", font, kChainLabel, RECT{callWidth + 2, headerArea.top, callWidth + half, headerArea.bottom}, 0, 1);
    canvas.DrawTextInRect("Strike", font, kChainLabel,
                          RECT{callWidth + half, headerArea.top, callWidth + termWidth - 2, headerArea.bottom}, 2, 1);
  }
  const int32_t count = static_cast<int32_t>(impl->terms.size());
  int y = linesArea.top;
  for (int32_t line = topLine; line < count && y < linesArea.bottom; ++line) {
    const PlanRow& term = impl->terms[static_cast<size_t>(line)];
    if (term.separator) {
      const int h = std::max(2, static_cast<int>(lineHeight * term.heightFactor));
      view.FillRectColorRef(RECT{0, y + h / 2, client.right, y + h / 2 + 1}, kSeparator);
      y += h;
      continue;
    }
    view.FillRectColorRef(RECT{callWidth, y, callWidth + termWidth, y + lineHeight - 1}, kTermBack);
    std::string strike;
    AppendFixed(strike, term.strike, 2, 4);
    const int half = termWidth / 2;
    canvas.DrawTextInRect(FormatExpiryDate(term.expiry), font, kChainText, RECT{callWidth + 2, y, callWidth + half, y + lineHeight}, 0,
                          1);
    canvas.DrawTextInRect(strike, bold, kChainText, RECT{callWidth + half, y, callWidth + termWidth - 2, y + lineHeight}, 2, 1);
    for (int pane : {kCallPane, kPutPane}) {
      const ShownRow& r = (pane == kCallPane ? impl->calls : impl->puts)[static_cast<size_t>(line)];
      const bool selected = (pane == kCallPane ? callSelection : putSelection).count(line) != 0;
      const int left = pane == kCallPane ? 0 : callWidth + termWidth;
      const RECT area{left, y, left + callWidth, y + lineHeight - 1};
      if (selected) view.FillRectColorRef(area, kSelected);
      else if (r.row.inTheMoney) view.FillRectColorRef(area, kInTheMoney);
      if (!r.data) continue;
      const auto& m = *r.data->impl;
      const auto [bid, ask] = BidAsk(*r.data);
      const std::string values[] = {PriceText(bid), PriceText(ask >= 999999999.0 ? 0 : ask), PriceText(m.last), std::to_string(m.volume)};
      for (int c = 0; c < kChainColumnCount; ++c) canvas.DrawTextInRect(values[c], font, kChainText, chainCell(pane, c, y), 2, 1);
    }
    y += lineHeight;
  }
}

// ---- the window type

QVWnd* NewNBOptionChainWnd() { return new (std::nothrow) NBOptionChainWnd; }

void InstallOptionChainWnd() { SetModuleWindowCreator(ModuleWindow::kOptionChain, NewNBOptionChainWnd); }
