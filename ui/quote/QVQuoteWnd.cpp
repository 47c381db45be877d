/*
 * Drives a quote window, either level 1 or montage, from its creation through settings, activation
 * and teardown. Create picks the kind from the given layout, prepares fonts and line geometry,
 * enters the window in a process-wide registry and then makes the platform window, which runs
 * OnCreate. A quote, account, configuration and application reach the window as messages through
 * one observer, and SetSymbol moves that observer from the old quote to the new one. The registry
 * also holds the active window and its history, which decide which windows are repainted and laid
 * out again when activation moves. GetSettingsText and ApplySettingsText save and restore a window
 * as "&" separated fields whose order must agree.
 */
#include "ui/quote/QVQuoteWnd.h"
#include "config/QuoteWindowSettings.h"
#include "runtime/PriceGrid.h"
#include "ui/quote/TimeAndSalesWnd.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <new>
#include <optional>

#include "Business/Application.h"
#include "Business/accounts/Account.h"
#include "Business/accounts/OrderSupervisor.h"
#include "Business/accounts/SupervisorRegistry.h"
#include "common/StringToInt.h"
#include "config/QVConfig.h"
#include "config/QVConfigMMBoxes.h"
#include "config/QVConfigSettings.h"
#include "platform/gui/FocusOverlay.h"
#include "platform/gui/Shell.h"
#include "runtime/DpiPoints.h"
#include "runtime/PriceTolerance.h"
#include "ui/controls/EditDrop.h"
#include "ui/controls/QVResources.h"
#include "ui/frame/main/QVDetachedFrame.h"
#include "ui/frame/main/LayoutKinds.h"

using nbrt::Message;
using nbrt::Observer;
using nbrt::attachment;
using nbrt::ObserverSet;
using nbrt::filter_code_t;

using nbui::frame::GroupManager;
using nbui::frame::GroupMember;
using nbui::frame::GroupMemberSupporting;
using nbui::frame::Layout;
using nbui::frame::LayoutQuote;
using nbui::frame::QVBaseWnd;
using nbui::frame::QVQuoteWndKind;
using nbui::frame::QVWnd;
using nbui::frame::SetQuoteWndCreator;

using nbaccounts::Account;
using nbaccounts::OrderSupervisor;
using nbaccounts::Position;
using nbaccounts::PositionOwner;
using nbaccounts::SupervisorRegistry;
using nborders::BPCount;
using nbconfig::ConfigValue;
using nbconfig::QVConfig;
using nbconfig::QVConfigMMBoxes;
using nbconfig::QVConfigSettings;
using nbconfig::rgb_color;
using plat::CWnd;
using plat::IDC_NB_SPLIT;
using plat::IsWindowVisible;
using plat::LoadCursor;
using plat::MSG;
using plat::POINT;
using plat::RECT;
using plat::SIZE;
using nbui::controls::EditDrop;
using nbui::controls::EditDropImpl;
using nbbusiness::Application;

namespace DpiPoints = nbrt::DpiPoints;
using nbrt::DpiRect;
using nbrt::DpiSize;
using nbrt::kPriceTolerance;

using nbcommon::StringToInt;

using nbmarketdata::MMQuote;
using nbmarketdata::MMQuoteList;
using nbmarketdata::Quote;

namespace nbui::quote {

// The window's own observer: quote, account and application messages and its posted calls.
class QVQuoteWnd::WindowObserverImpl : public Observer {
 public:
  explicit WindowObserverImpl(QVQuoteWnd& window) : window_(window) {}
  void HandleMessage(const Message* message) override { window_.HandleMessage(message); }
  std::string GetName() const override { return window_.GetObserverName(); }

 private:
  // The window owns this observer through observer_, so the reference lasts as long as the
  // observer does.
  QVQuoteWnd& window_;
};

namespace {

// Shared by the quote windows of the process. The pointers do not own: a window enters in Create
// and its destructor takes it out of the list and of the three active slots.
struct QuoteWndRegistry {
  std::vector<QVQuoteWnd*> windows;
  QVQuoteWnd* active = nullptr;
  QVQuoteWnd* lastActive = nullptr;
  QVQuoteWnd* previousActive = nullptr;
  int tabGroupCount = 0;
  QuoteWndPoster poster;
};

QuoteWndRegistry& Registry() {
  static QuoteWndRegistry r;
  return r;
}

// A COLORREF keeps red in its lowest byte and blue in its third. The result runs from 0 for black
// to 1 for white; pure green 0x00FF00 gives 0.587 and pure blue 0xFF0000 only 0.114.
double Luminance(COLORREF c) {
  const double r = (c & 0xFF) / 255.0, g = ((c >> 8) & 0xFF) / 255.0, b = ((c >> 16) & 0xFF) / 255.0;
  return 0.299 * r + 0.587 * g + 0.114 * b;
}

// Black stands in when there is no configuration or no colour at the index, so a caller cannot
// tell a missing colour from a configured black.
COLORREF BgColor(QVConfig* config, size_t index) {
  if (!config) return 0;
  rgb_color c;
  if (!config->Settings().Q2BgColors.GetAt(index, c)) return 0;
  return c.value;
}

// Maps settings 0, 1 and 2 to 2, 7 and 12 points; a larger value falls through to 17.
int SpacingPoints(uint32_t spacing) { return spacing == 0 ? 2 : spacing == 1 ? 7 : spacing == 2 ? 12 : 17; }

// Splits a saved text at "&": each field, and whether the text ended before it.
std::vector<std::string> SplitFields(const std::string& text) {
  // Empty fields in the middle are kept because positions matter to the reader, but a closing "&"
  // adds no field: "3&.&&1&" gives "3", ".", "" and "1".
  std::vector<std::string> out;
  size_t start = 0;
  while (start < text.size()) {
    const size_t amp = text.find('&', start);
    if (amp == std::string::npos) {
      out.push_back(text.substr(start));
      break;
    }
    out.push_back(text.substr(start, amp - start));
    start = amp + 1;
  }
  return out;
}

// A field's leading integer (after white space and a sign); false when the field starts
// with none, and out is left alone.
bool ReadLeadingInt(const std::string& s, int& out) {
  size_t i = s.find_first_not_of(" \t\n\v\f\r");
  if (i != std::string::npos && (s[i] == '+' || s[i] == '-')) ++i;
  // A digit must follow the optional sign, so "-1" is accepted while "-" and an empty field are
  // refused. Callers rely on this to tell a missing number from a zero.
  if (i == std::string::npos || i >= s.size() || s[i] < '0' || s[i] > '9') return false;
  out = StringToInt<int32_t>(s);
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// QVQuoteWndImpl

QVQuoteWndImpl::QVQuoteWndImpl(QVQuoteWnd& w) : window(w) {}

QVQuoteWndImpl::~QVQuoteWndImpl() { standaloneQuote.reset(); }

GroupMember* QVQuoteWndImpl::GetGroupMember() { return &window; }

// Merges a burst of requests into one posted RefreshLines. refreshPending is set on each request,
// even when a call is already queued.
void QVQuoteWndImpl::ScheduleRefresh() {
  refreshPending = true;
  if (refreshQueued) return;
  refreshQueued = true;
  std::weak_ptr<int> alive = window.AliveToken();
  window.WindowObserver().Post([this, alive] {
    // The window may be destroyed before the posted call runs, so the token is tested before this
    // is touched.
    if (alive.expired()) return;
    // Cleared before the refresh, so that a request made while RefreshLines runs queues another
    // call instead of being lost.
    refreshQueued = false;
    window.RefreshLines();
  });
}

// Points the window at the quote of the symbol. With an empty symbol, or when no quote is
// returned, it uses a standalone quote that is made once and then reused, so the window has a
// quote object to show either way.
void QVQuoteWndImpl::SetSymbol(const std::string& symbol) {
  std::shared_ptr<Quote> q = symbol.empty() ? nullptr : window.Context().MarketData().Quotes().Get(symbol, true);
  if (!q) {
    if (!standaloneQuote) standaloneQuote = nbrt::Observer::make_shared_d<Quote>(window.Context().MarketData());
    q = standaloneQuote;
  }
  if (q != window.GetQuote()) {
    Observer& observer = window.WindowObserver();
    // The observer leaves the old quote before the new one is stored; otherwise messages of the
    // former symbol would go on reaching the window.
    if (window.GetQuote()) window.GetQuote()->Set()->RemoveAll(observer.Slot());
    window.SetQuote(q);
    window.GetQuote()->Set()->AddSlot(observer.Slot(), {static_cast<filter_code_t>(-1)});
    // The imbalance fields must be taken before the relayout is triggered, since they describe the
    // quote that has just been set.
    if (window.WindowKind() == QVQuoteWnd::kKindMontage && !symbol.empty() && window.Config() &&
        window.Config()->QuoteSettings().level1Flags[0]) {
      window.TakeImbalancePresence(*q);
      window.TriggerChangeQ2Layout();
    }
  }
  if (window.frame && window.frame->GetSafeHwnd()) window.frame->CWnd::Invalidate(FALSE);
}

// Finds where key stands among the shown entries of its own side and steps from there. If the
// entry itself is found, toOpposite false gives the next one and true the one before. If the walk
// passes the price without finding it, false gives the entry that lies past the price and true the
// entry of the other side at the same depth. An entry with valid unset means there is nowhere to
// step.
GroupMemberSupporting::BookEntry QVQuoteWndImpl::StepLevel2Line(const BookEntry& key, bool toOpposite) {
  const std::shared_ptr<Quote>& q = window.GetQuote();
  if (!q) return {};
  const double increment =
      PriceGrid::TicksPerDollar(key.price, q->priceScale > 0 ? q->priceScale : PriceGrid::kCentTicks);
  // Puts the price on the tick grid, bids downward and asks upward. With 100 ticks per dollar,
  // 10.019 becomes 10.01 for a bid and 10.02 for an ask. The 1e-6 keeps a product such as
  // 1000.9999999 from losing a whole tick to floating point error.
  const double rounded =
      key.side ? std::floor(key.price * increment + 1e-6) / increment : std::ceil(key.price * increment - 1e-6) / increment;
  MMQuoteList& side = key.side ? q->bids : q->asks;
  MMQuoteList& other = key.side ? q->asks : q->bids;
  auto result = [&](const MMQuote& e) {
    BookEntry r;
    r.price = e.price;
    r.mmid = e.mmid;
    r.side = key.side;
    r.valid = true;
    return r;
  };
  auto found = [&](const MMQuote* e) { return e ? result(*e) : BookEntry{}; };
  // The walk goes over the entries the window lists, through the quote's step queries: an
  // entry its lines leave out (excluded, crossed, closed, or not preferred while only those
  // are listed) is never stepped to.
  uint64_t index = Quote::kBeforeFirst;
  auto position = side.begin();
  while (MMQuote* e = q->NextShownEntry(position, side.end())) {
    // The first shown entry gets index 0 and later ones count up, so index is a depth among shown
    // entries, not a position in the stored list.
    index = index == Quote::kBeforeFirst ? 0 : index + 1;
    const bool past =
        e->price <= 0 || (key.side ? rounded - e->price > kPriceTolerance : e->price - rounded > kPriceTolerance);
    // Price alone does not identify a line, as several market makers can stand at one price, so
    // the mmid must match too.
    if (!past && std::fabs(e->price - key.price) <= kPriceTolerance && e->mmid == key.mmid) {
      auto from = side.begin();
      if (toOpposite) {
        // Back: the entry before this one; none before the first.
        if (index == 0) return {};
        // The position asked for counts from one, so passing the zero-based index of this entry
        // asks for the one before it.
        return found(q->ShownEntryAt(index, from, side.end()));
      }
      bool atEnd = false;
      MMQuote* next = q->StepShownEntries(index, from, side.end(), atEnd);
      return atEnd ? BookEntry{} : found(next);
    }
    if (past) {
      if (!toOpposite) return result(*e);
      // The other side's entry at the same index; none when it lists fewer.
      uint64_t at = index + 1;
      auto from = other.begin();
      MMQuote* across = q->ShownEntryAt(at, from, other.end());
      // The call changes at; the entry counts only when at comes back equal to index, which is how
      // a shorter other side is recognised.
      return at == index ? found(across) : BookEntry{};
    }
  }
  // Reached when the side ends before its prices pass the key, for instance on an empty side or
  // when the key lies beyond the last shown entry.
  return {};
}

// ---------------------------------------------------------------------------------------------
// Construction and the registry

QVQuoteWnd::QVQuoteWnd(const nbui::frame::WindowContext& context)
    : nbui::frame::QVBaseWnd(context), impl(std::make_unique<QVQuoteWndImpl>(*this)),
      observer_(std::make_unique<WindowObserverImpl>(*this)) {
  referenceSize = DpiSize::ToPixels(208, 49);
  maxTrackSize = SIZE{DpiPoints::ToPixels(700), DpiPoints::ToPixels(0x7FFF)};
  minTrackSize = DpiSize::ToPixels(200, 15);
  // The selected account wins over the session's default account. Without a session account_ stays
  // as it was initialised.
  if (Application* app = Context().Session()) account_ = app->SelectedAccount() ? app->SelectedAccount() : &app->DefaultAccount();
}

// Configuration and application messages are cut off first, then the callbacks, and only then is
// the platform window destroyed, while impl and the quote still exist for whatever runs during the
// destruction. The registry is cleared of this window before its remaining parts go.
QVQuoteWnd::~QVQuoteWnd() {
  configAttachment_ = attachment();
  applicationAttachment_ = attachment();
  onInvalidate = nullptr;
  onRefreshed = nullptr;
  embeddedTimeAndSales = nullptr;
  embeddedTimeAndSalesOwner.reset();
  if (GetSafeHwnd()) DestroyWindow();
  if (quote) quote->Set()->RemoveAll(observer_->Slot());
  auto& r = Registry();
  if (r.active == this) r.active = nullptr;
  if (r.lastActive == this) r.lastActive = nullptr;
  if (r.previousActive == this) r.previousActive = nullptr;
  r.windows.erase(std::remove(r.windows.begin(), r.windows.end(), this), r.windows.end());
  // Balances the count that ApplySettingsText raises and lowers, so TabGroupCount does not keep
  // counting a destroyed window.
  if (inTabGroup) --r.tabGroupCount;
  delayedClear.reset();
  impl.reset();
}

Observer& QVQuoteWnd::WindowObserver() { return *observer_; }

// An empty or inverted rectangle is dropped. The onInvalidate callback is told even when there is
// no platform window yet.
void QVQuoteWnd::InvalidateArea(const RECT& r) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  if (onInvalidate) onInvalidate(r);
  if (GetSafeHwnd()) nbui::draw::WindowService::Invalidate(POINT{r.left, r.top}, POINT{r.right, r.bottom});
}

// The minimum of 1 matters before the first size is known: a 0 by 0 rectangle would be discarded
// by InvalidateArea and its callback would not hear of it.
void QVQuoteWnd::InvalidateWhole() { InvalidateArea(RECT{0, 0, std::max(clientWidth, 1), std::max(clientHeight, 1)}); }

const std::vector<QVQuoteWnd*>& QVQuoteWnd::QuoteWindows() { return Registry().windows; }
QVQuoteWnd* QVQuoteWnd::ActiveQuoteWindow() { return Registry().active; }
QVQuoteWnd* QVQuoteWnd::LastActiveQuoteWindow() { return Registry().lastActive; }
QVQuoteWnd* QVQuoteWnd::PreviousActiveQuoteWindow() { return Registry().previousActive; }
int QVQuoteWnd::TabGroupCount() { return Registry().tabGroupCount; }
int& QVQuoteWnd::TabGroupCounter() { return Registry().tabGroupCount; }
void QVQuoteWnd::SetPoster(QuoteWndPoster poster) { Registry().poster = std::move(poster); }

// An installed poster takes over completely, receiving the delay in milliseconds. The observer
// path takes units of 100 nanoseconds, so 5 ms becomes 50,000.
void QVQuoteWnd::PostCall(std::function<void()> call, int64_t delayMs) {
  if (Registry().poster) {
    Registry().poster(*this, std::move(call), delayMs);
    return;
  }
  observer_->Post(std::move(call), delayMs * 10'000);
}

QVConfigMMBoxes* QVQuoteWnd::Boxes() const {
  QVConfig* config = Config();
  return config ? config->MMBoxes() : nullptr;
}

bool QVQuoteWnd::BoxSettingsChanged(const std::set<ConfigValue*>& changed) {
  QVConfigMMBoxes* mmb = Boxes();
  if (!mmb) return false;
  for (ConfigValue* value : mmb->ValuesForOwner())
    if (changed.count(value)) return true;
  return false;
}

// Prepares everything OnCreate depends on and makes the platform window last. Returns false for a
// null layout or when the platform window could not be made.
bool QVQuoteWnd::Create(std::shared_ptr<Layout> given) {
  if (!given) return false;
  // The attachment is tested first, so a repeated Create does not subscribe the observer a second
  // time.
  if (Config() && !configAttachment_) configAttachment_ = Config()->AttachReturningAttachment(observer_.get(), {ObserverSet::kAll});
  if (Application* app = Context().Session(); app && !applicationAttachment_)
    applicationAttachment_ = app->Subscribe(observer_.get());
  // Kept only when the layout says it is of the quote window kind. The static casts of layout to
  // LayoutQuote elsewhere depend on this test.
  if (given->windowKind == QVQuoteWndKind()) layout = given;  // given is not null here
  windowKind = given->windowTypeName == "Quote2" ? kKindMontage : kKindLevel1;
  // The level 1 window's size classes start at its layout's widths.
  if (windowKind == kKindLevel1 && layout && metrics.widthBreakpoints.empty())
    metrics.widthBreakpoints = static_cast<const LayoutQuote*>(layout.get())->level1.widthBreakpoints;
  if (windowKind == kKindMontage) {
    // A light background, luminance 0.5 or more, gets a black separator and a dark one a white
    // separator. Without a configuration BgColor gives 0, hence white.
    look_.SetSeparatorColor(Luminance(BgColor(Config(), 1)) >= 0.5 ? 0 : 0xFFFFFF);
    divider_.UseCursor(LoadCursor(nullptr, IDC_NB_SPLIT));
    if (Config()) columns_.TakeSettings(Config()->QuoteSettings().level2Columns);
    // Must come before the line geometry below, which reads the heights of the fonts chosen here.
    ApplyFonts();
  }
  auto& r = Registry();
  // Taken before the window is added, so the first window gets 0. Whether the number is odd or
  // even selects the colour list in PerWindowColour.
  windowOrdinal = static_cast<int>(r.windows.size());
  r.windows.push_back(this);
  // Gives the window its standalone quote and subscription before OnCreate and the layout code can
  // run.
  impl->SetSymbol("");
  look_.SetBackColor(given->background);
  QVConfigMMBoxes* mmb = Boxes();
  const int l2TextHeight = look_.Fonts().l2DataFont.height;
  // Line height is the spacing in pixels plus the text height, and the text is centred in it. With
  // 7 pixels of spacing and text 14 high, the line is 21 and the text starts 3 below its top.
  geo_.lineHeight = DpiPoints::ToPixels(SpacingPoints(mmb ? mmb->MMB_Spacing.value : 0)) + l2TextHeight;
  geo_.lineTextOffset = (geo_.lineHeight - l2TextHeight) / 2;
  const bool l1Spacing = mmb && mmb->MMB_Level1Spacing.value != 0;
  geo_.l1LineHeight = DpiPoints::ToPixels(l1Spacing ? 12 : (windowKind == kKindLevel1 ? 5 : 1)) + look_.Fonts().l1DataFont.height;
  const bool hilite = mmb && mmb->MMB_Q2HiliteActive.value;
  geo_.tickBadgeRect = hilite ? DpiRect::ToPixels(9, 9, 23, 17) : DpiRect::ToPixels(5, 9, 19, 17);

  DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN;
  CWnd* parent = given->parentWindow ? given->parentWindow->GetCWnd() : nullptr;
  // The platform sends WM_CREATE during this call, so OnCreate runs before it returns; kind,
  // layout, fonts and geometry have to be set by now.
  const bool made = CWnd::Create(nullptr, "", style, given->rect, parent, 0) != FALSE;
  // The group is looked up when the posted call runs, so one assigned after Create is the one
  // activated.
  PostCall([this] {
    if (auto g = GetGroup()) g->Activate(false, false);
  });
  return made;
}

// The level 1 window's fonts from its Layout's faces; the montage's from the font table.
void QVQuoteWnd::ApplyFonts() {
  if (windowKind == kKindLevel1) {
    // Level 1 fonts wait until the field count is no longer negative and a layout is held; an
    // earlier call changes nothing.
    if (l1_.visibleFieldCount < 0 || !layout) return;
    look_.SetWindowFont(metrics.level1TextHeight);
    const auto* quoteLayout = static_cast<const LayoutQuote*>(layout.get());
    look_.TakeLayoutFaces(quoteLayout->fonts, metrics.level1TextHeight, metrics.level2TextHeight);
    return;
  }
  if (!Config()) return;
  QVConfigMMBoxes* mmb = Config()->MMBoxes();
  look_.TakeFontTable(Config()->QuoteSettings().fonts,
                      mmb && (mmb->MMB_UnderlineDirectECNs.value || mmb->MMB_UnderlineImprovedQuotes.value));
}

// Each field ends in "&" and stays in place even when empty. A window of group 3 with no
// remembered symbol, no column percents, values 0 and 49 and a tab group gives "2&.&&0&0&49&1&". A
// window without a group writes -1.
std::string QVQuoteWnd::GetSettingsText() {
  std::string out;
  auto group = GetGroup();
  out += std::to_string(group ? group->GetNumber() - 1 : -1) + "&";
  // The symbol only with "Remember stock" on; "." otherwise (and when the window shows none).
  QVConfigMMBoxes* mmb = Boxes();
  const bool remember = mmb && mmb->MMB_RememberStock.value;
  out += (remember && quote && !quote->symbol.empty() ? quote->symbol : std::string(".")) + "&";
  const std::string& percents = columns_.PercentsText();
  out += (windowKind == kKindMontage && !percents.empty() ? percents : std::string()) + "&";
  out += std::string(savedFlag ? "1" : "0") + "&";
  out += std::to_string(savedValue1) + "&";
  out += std::to_string(savedValue2) + "&";
  out += std::string(inTabGroup ? "1" : "0") + "&";
  return out;
}

// Reads the fields in the order GetSettingsText writes them. A text whose first field does not
// begin with a number is ignored as a whole, leaving the group and the other state untouched.
void QVQuoteWnd::ApplySettingsText(const std::string& text) {
  if (text.empty()) return;
  const std::vector<std::string> fields = SplitFields(text);
  size_t at = 0;
  int g = 0;
  if (fields.empty() || !ReadLeadingInt(fields[0], g)) return;
  ++at;
  // The saved number is one below the group number, so 2 leads back to group 3.
  auto group = Context().Groups().GetGroup(g + 1);
  GroupMember::SetGroup(group);
  if (at < fields.size()) {
    const std::string& symbol = fields[at++];
    // A symbol the group already has is left alone, so the first window of a group to bring one
    // sets it for the others.
    if (!symbol.empty() && symbol != "." && group && group->GetSymbol().empty()) group->SetSymbol(symbol, 0, "", {});
  }
  std::string found;
  // Passes over fields until an empty one or one containing "CPCT:", and consumes it, so at then
  // stands on the saved flag.
  while (at < fields.size()) {
    const std::string& f = fields[at++];
    if (f.empty()) break;
    if (f.find("CPCT:") != std::string::npos) {
      found = f;
      break;
    }
  }
  if (at < fields.size() && !fields[at].empty()) savedFlag = fields[at] == "1";
  ++at;
  // These defaults apply when the numbers are missing or unreadable, whatever the window held
  // before. The flag above differs: a missing one keeps its present value.
  savedValue1 = 0;
  savedValue2 = 49;
  int v = 0;
  if (at < fields.size() && ReadLeadingInt(fields[at], v)) savedValue1 = v;
  ++at;
  if (at < fields.size() && ReadLeadingInt(fields[at], v)) savedValue2 = v;
  ++at;
  const bool wasInTabGroup = inTabGroup;
  // A missing or empty field counts as being in the tab group.
  inTabGroup = at < fields.size() && !fields[at].empty() ? fields[at] == "1" : true;
  // The shared count moves only when the state changes, so applying the same text twice does not
  // count the window twice.
  if (inTabGroup != wasInTabGroup) Registry().tabGroupCount += inTabGroup ? 1 : -1;
  if (!found.empty()) {
    // Takes up to four numbers after the five characters of "CPCT:"; "CPCT:40:30:20:10" gives 40,
    // 30, 20 and 10. A part without a leading number is skipped, which moves later ones forward.
    const std::string numbers = found.substr(found.find("CPCT:") + 5);
    std::vector<int> percents;
    size_t start = 0;
    while (percents.size() < 4 && start < numbers.size()) {
      size_t colon = numbers.find(':', start);
      const std::string n = numbers.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
      int p = 0;
      if (ReadLeadingInt(n, p)) percents.push_back(p);
      if (colon == std::string::npos) break;
      start = colon + 1;
    }
    columns_.TakeSaved(found, percents);
    TriggerChangeQ2Layout();
  }
}

void QVQuoteWnd::TakeImbalancePresence(const Quote& q) {
  imbalancePresent = q.hasImbalance;
  // The values are zeroed when the quote has no imbalance, so those of the previous symbol do not
  // linger.
  infoImbalance = imbalancePresent ? std::array<int32_t, 2>{q.imbalance.values[0], q.imbalance.values[1]}
                                   : std::array<int32_t, 2>{};
}

void QVQuoteWnd::ReapplySettings() {
  // The content area is invalidated before and after the layout because the layout may change it:
  // the first call covers the old area, the second the new.
  InvalidateArea(geo_.contentRect);
  if (windowKind == kKindLevel1)
    LayoutBook();
  else
    LayoutHeader();
  PlaceEmbeddedTimeAndSales(clientWidth);
  InvalidateArea(geo_.contentRect);
}

void QVQuoteWnd::ReapplyAllSettings() {
  // Walks a copy of the list, so a window created by one of these calls is not visited and does
  // not invalidate the iteration.
  for (QVQuoteWnd* w : std::vector<QVQuoteWnd*>(Registry().windows)) {
    if (!w) break;
    QVConfigMMBoxes* mmb = w->Boxes();
    if (w->windowKind == kKindLevel1 && mmb && mmb->MMB_Thermographs.value) w->PeriodicThermographs();
    w->ReapplySettings();
  }
  if (AlsoReapply()) AlsoReapply()();
}

// One hook for code outside the quote windows that must follow their settings. It is empty until
// assigned, and callers test it first.
std::function<void()>& QVQuoteWnd::AlsoReapply() {
  static std::function<void()> reapply;
  return reapply;
}

void QVQuoteWnd::ResetAllQuoteWindows() {
  for (QVQuoteWnd* w : std::vector<QVQuoteWnd*>(Registry().windows)) w->TriggerChangeQ2Layout();
  if (AlsoReapply()) AlsoReapply()();
}

void QVQuoteWnd::SetBackColor(COLORREF color) {
  look_.SetBackColor(color);
  // The colour is stored at once, while the restyling of the symbol edit is posted.
  PostCall([this] { RestyleSymbolEdit(); });
}

void QVQuoteWnd::PickBackColor() {
  if (windowKind == kKindMontage) {
    SetBackColor(0x9CCDD5);
    return;
  }
  SetBackColor(PerWindowColour());
}

COLORREF QVQuoteWnd::PerWindowColour() {
  if (!Config()) return 0;
  const auto& s = Config()->Settings();
  // Windows with an odd ordinal take the alternate list, even ones the main list. An index beyond
  // the chosen list gives 0.
  const uint32_t index = s.NBColor.value;
  const auto& list = windowOrdinal % 2 != 0 ? s.frameColoursAlt : s.frameColours;
  return index < list.size() ? static_cast<COLORREF>(list[index].value) : 0;
}

// Puts the registry in group order and renumbers the windows; those without a group count as 0 and
// come first. The sort is stable, so windows of one group keep their relative order.
void QVQuoteWnd::CollectAll() {
  auto& r = Registry();
  std::vector<QVQuoteWnd*> ordered = r.windows;
  auto number = [](QVQuoteWnd* w) {
    auto g = w->GetGroup();
    return g ? g->GetNumber() : 0;
  };
  std::stable_sort(ordered.begin(), ordered.end(), [&](QVQuoteWnd* a, QVQuoteWnd* b) { return number(a) < number(b); });
  r.windows = ordered;
  for (size_t i = 0; i < ordered.size(); ++i) {
    QVQuoteWnd* w = ordered[i];
    const int old = w->windowOrdinal;
    w->windowOrdinal = static_cast<int>(i);
    // Only a change between odd and even can change the colour. With groups 3, 1, 2 the ordinals
    // 0, 1, 2 become 2, 0, 1: the first window keeps its colour and the other two pick again.
    if ((old % 2 != 0) != (w->windowOrdinal % 2 != 0)) w->PickBackColor();
  }
}

void QVQuoteWnd::BroadcastToAll(const std::shared_ptr<Position>& position) {
  for (QVQuoteWnd* w : std::vector<QVQuoteWnd*>(Registry().windows)) {
    if (!w) break;
    w->OnPendingSharesChanged(position);
  }
}

void QVQuoteWnd::ForgetActiveHistory() {
  Registry().previousActive = nullptr;
  Registry().lastActive = nullptr;
}

// Moves activation and refreshes both windows concerned. Going from A to B and then to null leaves
// lastActive and previousActive both at B, because null does not replace lastActive. During
// shutdown it only clears the active slot.
void QVQuoteWnd::SetActiveQuoteWindow(QVQuoteWnd* window) {
  auto& r = Registry();
  if (Application::IsShuttingDown()) {
    r.active = nullptr;
    return;
  }
  if (window == r.active) return;
  QVQuoteWnd* before = r.active;
  // Switched before either window is refreshed, so code run by the refresh sees the new active
  // window.
  r.active = window;
  if (before && before->GetSafeHwnd()) {
    before->InvalidateWhole();
    before->TriggerChangeQ2Layout();
    r.previousActive = before;
  }
  if (window) {
    if (window->GetSafeHwnd()) window->InvalidateWhole();
    window->TriggerChangeQ2Layout();
    r.lastActive = window;
  }
}

// ---------------------------------------------------------------------------------------------
// Interface slots

COLORREF QVQuoteWnd::GetColor(uint32_t colorId) {
  if (windowKind == kKindLevel1) {
    auto* q = layout ? static_cast<LayoutQuote*>(layout.get()) : nullptr;
    // A colour number outside the layout's palette falls through to the base window's colour.
    if (q && colorId < q->colors.size()) return q->colors[colorId];
  }
  return QVBaseWnd::GetColor(colorId);
}

SIZE QVQuoteWnd::GetMinTrackSize() { return DpiSize::ToPixels(200, 15); }

int* QVQuoteWnd::GetFocusControlId() {
  // Static because its address is returned and must outlive the call.
  static int symbolEdit = kSymbolEditId;
  return windowKind == kKindLevel1 ? &symbolEdit : nullptr;
}

void QVQuoteWnd::OnTeardown() {
  if (quote) quote->Set()->RemoveAll(observer_->Slot());
  if (Account* account = GetAccount()) account->Set()->RemoveAll(observer_->Slot());
  // Runs after the old quote is released and leaves the window on its standalone quote. That
  // subscribes the observer again, which the destructor undoes.
  if (impl) impl->SetSymbol("");
  if (GetSafeHwnd()) plat::SetFocusOverlay(*this, RECT{0, 0, 0, 0});
  if (Registry().active == this && !Application::IsShuttingDown()) SetActiveQuoteWindow(nullptr);
}

BOOL QVQuoteWnd::PreTranslateMessage(MSG* msg) {
  // The quote keys get the message first; TRUE stops it from reaching the base window and normal
  // dispatch.
  if (PreTranslateQuoteKeys(msg)) return TRUE;
  return QVBaseWnd::PreTranslateMessage(msg);
}

void QVQuoteWnd::OnGroupSymbol() { OnSymbolChanged(); }

void QVQuoteWnd::OnGroupActivated() {
  QVQuoteWnd* active = Registry().active;
  // An active window of the same group keeps its place, so activating a group with several quote
  // windows does not move activation among them.
  if (!active || (active != this && active->GetGroup() != GetGroup())) SetActiveQuoteWindow(this);
}

void QVQuoteWnd::OnGroupDeactivated() {
  if (Registry().active == this) SetActiveQuoteWindow(nullptr);
}

std::string QVQuoteWnd::GetMemberTypeName() {
  // Mend: a quote without a description leaves the window its type name, not an empty menu
  // entry (the Windows menu listed the montage as "(Group 1)").
  if (windowKind == kKindMontage && quote && quote->IsValid() && !quote->name.empty()) return quote->name;
  return layout ? layout->windowTypeName : std::string("Quotes");
}

// Counts orders of the symbol that still have active shares and belong to owner. Two such orders,
// one with no shares left and one of another account give 2.
int QVQuoteWnd::CountSupervisedOrders(const std::set<std::shared_ptr<OrderSupervisor>>& working,
                                      const std::string& symbol, bool quoteValid, const PositionOwner* owner) {
  if (!quoteValid || symbol.empty()) return 0;
  bool any = false;
  int n = 0;
  for (const auto& s : working) {
    if (!s || s->symbol != symbol || s->GetActiveShares() <= 0) continue;
    any = true;
    // The account is converted to its PositionOwner base before the comparison, so that both sides
    // are pointers of the same type to the same part of the object.
    if (s->account && static_cast<const PositionOwner*>(s->account) == owner) ++n;
  }
  return any ? n : 0;
}

void QVQuoteWnd::OnPendingSharesChanged(const std::shared_ptr<Position>& given) {
  if (!quote || (quote->bids.empty() && quote->asks.empty())) return;
  std::shared_ptr<Position> use = given ? given : position;
  // Null means to recount for the window's own position; a notice about a different position is
  // ignored.
  if (given && given != position) return;
  // The client-held supervised orders of the symbol with shares left (those of the
  // position's account, and only once one exists and the quote is valid), then the
  // account's three open-order counters.
  int count = 0;
  // Without a position the count stays 0, which also clears a number shown earlier.
  if (use) {
    count = CountSupervisedOrders(SupervisorRegistry::Working(), quote->symbol, quote->IsValid(), use->owner);
    if (Account* account = GetAccount()) {
      const BPCount c = account->GetOrderCounts();
      count += c.equity + c.second + c.option;
    }
  }
  if (count != openOrderCount) {
    openOrderCount = count;
    InvalidateWhole();
  }
  QVConfigMMBoxes* mmb = Boxes();
  // Done even when the count is unchanged, since a highlighted order can change without altering
  // how many there are.
  if (mmb && mmb->MMB_HiliteOwnOrder.value && GetSafeHwnd()) InvalidateArea(geo_.bookRect);
}

BEGIN_MESSAGE_MAP(QVQuoteWnd, QVBaseWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_MOVE()
END_MESSAGE_MAP()

int QVQuoteWnd::OnCreate(LPCREATESTRUCT cs) {
  // Returning -1 from WM_CREATE makes the platform abandon the window, so nothing further is set
  // up.
  if (QVBaseWnd::OnCreate(cs) == -1) return -1;
  if (Account* account = GetAccount()) account->Set()->AddSlot(observer_->Slot(), {static_cast<filter_code_t>(-1)});
  look_.SetWindowFont(metrics.level1TextHeight);
  ApplyFonts();
  QVConfigMMBoxes* mmb = Boxes();
  if (windowKind == kKindMontage) {
    rgb_color border;
    if (Config() && Config()->Settings().Q2BgColors.Count() > 20 && Config()->Settings().Q2BgColors.GetAt(20, border))
      look_.SetActiveBorderColor(border.value);
  } else if (mmb && mmb->MMB_Thermographs.value) {
    PeriodicThermographs();
  }
  if (mmb && mmb->MMB_ShowPrints.value) ShowPrints(true);
  RECT client{0, 0, 0, 0};
  CWnd::GetClientRect(&client);
  // The client rectangle can still be empty at this stage; the size asked for at creation then
  // serves as the first layout size.
  clientWidth = client.right > 0 ? client.right : cs->cx;
  clientHeight = client.bottom > 0 ? client.bottom : cs->cy;
  if (windowKind == kKindMontage) {
    const char* allowed = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,";
    symbolBox = std::make_unique<EditDrop>(
        kSymbolEditId, [this](const EditDropImpl::Entry& e) { ChangeSymbol(ExpandSymbol(e.key)); }, 0,
        EditDropImpl::editable, false, true, false, allowed, 20, false, 0xFFFF, 0xDCFFDC, 0xDCFFDC);
    symbolBox->AttachTo(this);
    symbolBox->SetFont(nbui::controls::GetFont("Arial", DpiPoints::ToPixels(12), false, false, false),
                       nbui::controls::GetFont("Arial", DpiPoints::ToPixels(12), true, false, false));
    // Focus leaving the box: it shows the active quote window's symbol again.
    symbolBox->SetFocusLossFilter([this](HWND) {
      QVQuoteWnd* active = ActiveQuoteWindow();
      if (!active) return symbolBox->Impl().Dismiss();
      symbolBox->Select(active->quote ? active->quote->symbol : std::string());
      return true;
    });
    // Tab: the window takes the focus and the next group is activated.
    symbolBox->SetTabHandler([this] {
      SetFocus();
      Context().Groups().CycleGroupsForward();
      return true;
    });
    const bool hilite = mmb && mmb->MMB_Q2HiliteActive.value;
    // The active highlight moves the box 4 units right, the same shift Create gives the tick
    // badge, so the gap of 2 between badge and box stays. The width is 150 in both cases.
    geo_.symbolBoxRect = DpiRect::ToPixels(hilite ? 25 : 21, 2, (hilite ? 25 : 21) + 150, 23);
    symbolBox->SetPlacement(geo_.symbolBoxRect);
    LayoutWindow(clientWidth);
  }
  LayoutWindow(clientWidth);
  LayoutHeader();
  PickBackColor();
  SetWindowText("NB_LEVEL2");
  // Outside programs find the window's group by its record.
  PostCall([this] { PublishGroup(); });
  return 0;
}

void QVQuoteWnd::OnSize(UINT type, int cx, int cy) {
  OnSizeChanged(type, cx, cy);
  QVBaseWnd::OnSize(type, cx, cy);
}

void QVQuoteWnd::OnMove(int, int) { OnMoved(); }

// A failed allocation gives the caller null instead of an exception.
QVWnd* NewQVQuoteWndImpl(nbui::frame::WindowContext& context) { return new (std::nothrow) QVQuoteWnd(context); }

// Connects quote windows to the frame and to the settings hooks. Until it has run, the frame has
// no creator from here and changes to the prints setting do not reach the open windows.
void InstallQuoteWndCreator() {
  SetQuoteWndCreator(NewQVQuoteWndImpl);
  InstallTimeAndSalesWnd();
  InstallQuoteWndCommandHooks();
  // "MMB_ShowPrints" changed: every quote window places its prints and is refreshed.
  QVConfigMMBoxes::NeighbourHooks().layoutQuoteWindows = [](bool showPrints) {
    for (QVQuoteWnd* w : std::vector<QVQuoteWnd*>(QVQuoteWnd::QuoteWindows())) {
      // The prints are switched first, then placed for the current width, and the line refresh is
      // queued last, so it runs against the finished placement.
      w->ShowPrints(showPrints);
      w->PlaceEmbeddedTimeAndSales(w->clientWidth);
      w->Impl().ScheduleRefresh();
    }
  };
  QVConfigMMBoxes::NeighbourHooks().settingsMigrated = [] { QVQuoteWnd::ReapplyAllSettings(); };
}

}  // namespace nbui::quote
