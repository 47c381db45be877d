/*
 * Shows ranked stock lists side by side in one table: risers, fallers and most active stocks share
 * numbered lines, each line holding one optional entry per list. Create attaches a Listener to the
 * service and starts a timer; SendRequest posts the requests, and the replies return through
 * HandleMessage to OnRnF and OnActives, which filter them and call Fill. Column ids tie data to
 * drawing: 0 is the line number, 1 to 5 belong to risers, 6 to 10 to fallers, 11 to 13 to actives.
 * ApplySettings, ComputeColumnWidths and PlaceColumns set the geometry, and UpdateScrollBars must
 * run before LayoutLines, which subtracts the horizontal bar's height.
 */
#include "ui/scanner/QVRandFWnd.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <new>

#include "Business/Application.h"
#include "Business/orders/SymData.h"
#include "Business/quotes/RandFMessages.h"
#include "Business/quotes/ServiceRandF.h"
#include "Business/secmaster/SecurityMaster.h"
#include "config/QVConfig.h"
#include "config/QVConfigSettings.h"
#include "net/InternalMessages.h"
#include "platform/core/Clock.h"
#include "platform/gui/KeyState.h"
#include "platform/gui/Menu.h"
#include "runtime/DpiPoints.h"
#include "ui/controls/NBFont.h"
#include "ui/controls/NBScrollBar.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/TextMeasurer.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/main/LayoutKinds.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::Observable;
using nbrt::Observer;
using nbrt::filter_code_t;

using nbui::frame::Group;
using nbui::frame::GroupManager;
using nbui::frame::Layout;
using nbui::frame::LayoutRandF;
using nbui::frame::LayoutTrace;
using nbui::frame::QVRandFWndKind;
using nbui::frame::QVWnd;
using nbui::frame::SetRandFWndCreator;

using nborders::IsTestSymbol;
using nbui::grid::ColumnedWndColumn;
using nbui::grid::ColumnedWndColumns;
using nbui::grid::QVNonSortedCapWnd;
using nbconfig::QVConfig;
using nbconfig::QVConfigSettings;
using plat::CMenu;
using plat::CRect;
using plat::CWnd;
using plat::GetAsyncKeyState;
using plat::GetCursorPos;
using plat::IsWindowVisible;
using plat::MF_BYPOSITION;
using plat::MF_SEPARATOR;
using plat::MF_STRING;
using plat::POINT;
using plat::RECT;
using plat::SBS_HORZ;
using plat::SB_LEFT;
using plat::SB_LINELEFT;
using plat::SB_LINERIGHT;
using plat::SB_PAGELEFT;
using plat::SB_PAGERIGHT;
using plat::SB_RIGHT;
using plat::SB_THUMBPOSITION;
using plat::SB_THUMBTRACK;
using plat::SCROLLINFO;
using plat::SIF_PAGE;
using plat::SIF_RANGE;
namespace QuoteMessages = nbquotes::QuoteMessages;
namespace RandFMessages = nbquotes::RandFMessages;
using nbquotes::ServiceRandF;
using nbnet::Service;
using nbui::controls::FontSpec;
using nbui::controls::FontSpecTextFontAtPoints;
using nbui::controls::NBScrollBar;
using nbui::controls::ParseFontSpec;
using nbbusiness::Application;
namespace InternalMessages = nbnet::InternalMessages;

using nbrt::Recurring;

namespace nbui::scanner {

namespace DpiPoints = nbrt::DpiPoints;

namespace nb_adt = nbcommon::nb_adt;

using nbsecmaster::SecurityMaster;

namespace {

QVConfigSettings* Settings(QVConfig* c) { return c ? &c->Settings() : nullptr; }

// Decimals, and "," thousands separators when asked.
std::string Number(double v, int decimals, bool separators) {
  // Separators go in from the right, so earlier positions stay valid. For 1234567.89 the point is
  // at 7: a comma at 4 gives "1234,567.89", the next at 1 gives "1,234,567.89". A minus sign is
  // not counted as a digit, so -123 gets no comma.
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
  std::string text = buffer;
  if (!separators) return text;
  const size_t dot = text.find('.');
  size_t digitsEnd = dot == std::string::npos ? text.size() : dot;
  const size_t first = text[0] == '-' ? 1 : 0;
  for (size_t at = digitsEnd; at > first + 3; at -= 3) text.insert(at - 3, ",");
  return text;
}

}  // namespace

// ---- the lines

std::string RandFLine::Text(int kind) const {
  // Riser and faller columns are folded onto the same cell numbers 0 to 3, while active columns
  // keep their ids. Kind 8, for instance, picks the faller entry and 8 - 6 = 2, the bid and ask. A
  // missing entry, a spacer column or a figure switched off in the settings gives an empty text.
  if (kind == 0) return std::to_string(number);
  const int slot = kind >= 11 ? kActive : kind >= 6 ? kFaller : kRiser;
  const RandFEntry* e = entries_[slot].get();
  if (!e || kind == 5 || kind == 10) return {};
  const auto shown = [this](QVRandFWnd::Shown f) { return !window || window->IsShown(f); };
  const int cell = kind >= 11 ? kind : kind >= 6 ? kind - 6 : kind - 1;
  switch (cell) {
    case 0:
    case 11: return e->symbol;
    case 1: return shown(QVRandFWnd::kNetChg) ? Number(e->netChange, 2, false) : "";
    case 2: return shown(QVRandFWnd::kInside) ? Number(e->bid, 2, false) + " x " + Number(e->ask, 2, false) : "";
    case 3: return shown(QVRandFWnd::kPctChg) ? Number(e->percentChange, 1, false) : "";
    // Volume is shown in thousands: 1,234,567 becomes "1,234.6".
    case 12: return shown(QVRandFWnd::kVolume) ? Number(static_cast<double>(e->volume) / 1000, 1, true) : "";
    case 13: return shown(QVRandFWnd::kPrice) ? Number(e->price, 2, true) : "";
    default: return {};
  }
}

void RandFLine::Draw(nbui::draw::Canvas& canvas, const RECT& line, const ColumnedWndColumns& columns, int,
                     const RECT&) {
  for (const auto& c : columns) {
    if (c->rect.right <= c->rect.left) continue;
    // The test on the left side allows 6 points more than the column, because DrawCell places the
    // divider bar up to that far beyond the cell.
    if (c->rect.left >= line.right || c->rect.right + DpiPoints::ToPixels(6) <= line.left) continue;
    // The cell keeps its own left and right so that right-aligned texts stay in place when the
    // column is partly scrolled out; the drawing is clipped to the line by the canvas.
    DrawCell(canvas, *c, RECT{c->rect.left, line.top, c->rect.right, line.bottom});
  }
}

// Draws one cell from the entry of the list its column belongs to. The line number needs no entry,
// so it is drawn even on a line whose three slots are empty.
void RandFLine::DrawCell(nbui::draw::Canvas& canvas, const ColumnedWndColumn& column, const RECT& cell) {
  const int kind = column.id;
  QVConfigSettings* s = Settings(window ? window->Config() : nullptr);
  const nbui::draw::TextFont* font = window ? &window->LineFont() : nullptr;
  const auto colourOf = [&](int which) { return window ? window->LineColour(which) : COLORREF{0xFFFFFF}; };
  if (kind == 0) {
    canvas.DrawTextInRect(std::to_string(number), font, colourOf(2), cell, 2, 1);
    return;
  }
  if (kind == 5 || kind == 10) return;
  const int slot = kind >= 11 ? kActive : kind >= 6 ? kFaller : kRiser;
  const RandFEntry* e = entries_[slot].get();
  if (!e) return;
  if (slot == kRiser && window && !window->IsShown(QVRandFWnd::kRisers)) return;
  const bool highlighted = s && s->RANDF_StocksHilite.value.count(e->symbol) != 0;
  // COLORREF keeps red in its lowest byte, so 0x00FFFF is yellow. These two values remain for
  // actives only; risers and fallers take theirs from LineColour in the lines below.
  COLORREF colour = highlighted ? 0x00FFFF : 0xFFFFFF;
  if (slot == kRiser) colour = colourOf(highlighted ? 3 : 0);
  if (slot == kFaller) colour = colourOf(highlighted ? 4 : 1);
  const int cellKind = slot == kActive ? kind : slot == kFaller ? kind - 6 : kind - 1;
  if (cellKind == 2) {
    if (window && !window->IsShown(QVRandFWnd::kInside)) return;
    // The bid and its " x" end at 52.75 % of the cell, the ask at its right edge.
    RECT bidPart = cell;
    // In a cell 100 pixels wide the bid part ends at 53, from 52.75 rounded. Both parts are
    // right-aligned to fixed edges, so bids and asks line up from row to row whatever their
    // length.
    bidPart.right = cell.left + static_cast<int>(std::lround((cell.right - cell.left) * 0.5275));
    canvas.DrawTextInRect(Number(e->bid, 2, false) + " x", font, colour, bidPart, 2, 1);
    canvas.DrawTextInRect(Number(e->ask, 2, false), font, colour, cell, 2, 1);
  } else {
    const std::string text = Text(kind);
    if (text.empty()) return;
    const bool left = cellKind == 0 || cellKind == 11;
    canvas.DrawTextInRect(text, font, colour, cell, left ? 0 : 2, 1);
  }
  // The divider follows the net change and the bid and ask cells. It is drawn row by row in the
  // colour of the entry, so a row without an entry has no bar there. Its width is at least one
  // pixel.
  const bool shownCell = cellKind == 1 ? (!window || window->IsShown(QVRandFWnd::kNetChg)) : cellKind == 2;
  if ((cellKind == 1 || cellKind == 2) && shownCell && s && s->RNFColumnDividers.value) {
    const int right = cell.right + DpiPoints::ToPixels(6);
    const RECT bar{right - std::max(1, DpiPoints::ToPixels(1)), cell.top, right, cell.bottom};
    canvas.GetView().FillRectColorRef(bar, colour);
  }
}

void RandFLine::OnDoubleClick(UINT, POINT, int columnId) {
  if (columnId < 0) return;
  // The line number column counts as the riser here, and the spacers 5 and 10 go with the block to
  // their right. The chosen symbol is handed to group 0.
  const int slot = columnId <= 4 ? kRiser : columnId <= 9 ? kFaller : kActive;
  const RandFEntry* e = entries_[slot].get();
  if (!e || e->symbol.empty()) return;
  if (!window) return;
  if (std::shared_ptr<Group> group = window->Context().Groups().GetGroup(0)) group->SetSymbol(e->symbol, 0, "", {});
}

// ---- the window

class QVRandFWnd::Listener : public Observer {
 public:
  // Stands between the service and the window, so that the service's observer set refers to this
  // object and not to the window. After Drop a late message finds a null pointer and is ignored.
  explicit Listener(QVRandFWnd* window) : window_(window) {}
  std::string GetName() const override { return "RandFWnd"; }
  void HandleMessage(const Message* message) override {
    if (window_) window_->HandleMessage(message);
  }
  void Drop() { window_ = nullptr; }

 private:
  QVRandFWnd* window_;
};

QVRandFWnd::QVRandFWnd(const nbui::frame::WindowContext& context) : nbui::grid::QVNonSortedCapWnd(context), lastRequest(Now()) {
  // Without a configuration, here and below, an empty font setting is parsed and headingsShown
  // keeps its initial value.
  if (QVConfigSettings* s = Settings(Config())) headingsShown = s->RNFColumnHeaders.value;
  // Mend: the lines' font is as high as its point size gives (1/72 inch a point, not 1/96).
  font_ = FontSpecTextFontAtPoints(ParseFontSpec(Settings(Config()) ? Settings(Config())->RNFUseFont.value : std::string()));
  // A line is a quarter higher than its font, so a height of 16 gives 20. The floor of 1 matters
  // because LayoutLines divides by the line height.
  lineHeight_ = std::max(1, font_.height + font_.height / 4);
}

QVRandFWnd::~QVRandFWnd() {
  // The timer goes first, since its callback runs RefreshCheck on this window. The listener is cut
  // off before it is taken out of the set, and that cut holds even if the service is no longer
  // available.
  refresh_.reset();
  if (horizontalBar_ && horizontalBar_->GetSafeHwnd()) horizontalBar_->DestroyWindow();
  horizontalBar_.reset();
  if (listener_) {
    listener_->Drop();
    if (ServiceRandF* s = Service()) static_cast<Observable*>(s)->Set()->RemoveAll(listener_->Slot());
  }
}

ServiceRandF* QVRandFWnd::Service() const {
  Application* app = Context().Session();
  return app ? app->RandFService() : nullptr;
}

int64_t QVRandFWnd::Now() const { return Context().Clock().UtcNowTicks(); }

namespace {
QVWnd* MakeRandFWnd(nbui::frame::WindowContext& context) { return new (std::nothrow) QVRandFWnd(context); }
}  // namespace

void InstallRandFWnd() { SetRandFWndCreator(MakeRandFWnd); }

// The listener is attached before the service is started, so replies to the start are not missed.
// Settings are applied after the base has made the window, because ApplySettings computes column
// widths only when there is a handle. If the base fails, the destructor detaches the listener.
bool QVRandFWnd::Create(std::shared_ptr<Layout> layout) {
  listener_ = Observer::make_shared_d<Listener>(this);
  if (ServiceRandF* s = Service()) {
    static_cast<Observable*>(s)->Set()->AddSlot(listener_->Slot(), {static_cast<filter_code_t>(-1)});
    if (Application* app = Context().Session()) starter_ = app->StartService(s);
  }
  // The header font is made for the layout's whole header height.
  if (layout) headerInEffect_ = std::max<int32_t>(0, static_cast<const LayoutTrace&>(*layout).length2);
  if (!QVNonSortedCapWnd::Create(std::move(layout))) return false;
  kindTag = QVRandFWndKind();  // the settings page finds the open windows by it
  ApplySettings();
  LayoutLines();
  refresh_ = std::make_unique<Recurring>([this] { RefreshCheck(); }, kRefreshPeriod);
  // The first request goes out at once instead of waiting for the timer's refresh interval.
  SendRequest();
  return true;
}

// One request brings risers and fallers together, so it is sent if either list is visible; actives
// have their own. A missing configuration counts as everything visible.
void QVRandFWnd::SendRequest() {
  QVConfigSettings* s = Settings(Config());
  ServiceRandF* service = Service();
  const bool risers = !s || s->RNFRisersVisible.value || s->RNFFallersVisible.value;
  const bool actives = !s || s->RNFMActiveVisible.value;
  if (service) {
    if (risers)
      if (NBPtr::buffer_ptr m = RandFMessages::MsgReqRnF::Make(sortByNetChange ? 0 : 1))
        if (service->PostCallItem(service->Slot(), m.get())) m.release();
    if (actives)
      if (NBPtr::buffer_ptr m = RandFMessages::MsgReqMostActiveStock::Make())
        if (service->PostCallItem(service->Slot(), m.get())) m.release();
  }
  // The time is noted even when nothing could be posted, so the timer waits a full interval before
  // trying again.
  lastRequest = Now();
}

void QVRandFWnd::RefreshCheck() {
  QVConfigSettings* s = Settings(Config());
  const int64_t seconds = s ? static_cast<int64_t>(s->RnF_Refresh.value) : 0;
  // An interval of zero or less turns automatic refreshing off, as does a missing configuration.
  // Refreshing also pauses while the user holds the scroll bar, so that the list does not change
  // during a drag.
  if (seconds <= 0 || scrollBarHeld || ScrollBarHeld()) return;
  if (GetSafeHwnd() && !IsWindowVisible()) return;
  // Whole seconds are compared: with an interval of 10, an age of 9.9 seconds divides down to 9
  // and is still too early.
  if ((Now() - lastRequest) / plat::kTicksPerSecond < seconds) return;
  SendRequest();
}

bool QVRandFWnd::ScrollBarHeld() {
  NBScrollBar* bar = ScrollBar();
  // GetAsyncKeyState sets the top bit while the button is down, which makes its signed result
  // negative.
  if (!bar || !IsScrollBarShown() || !bar->GetSafeHwnd() || GetAsyncKeyState(VK_LBUTTON) >= 0) return false;
  POINT cursor{};
  RECT place{};
  if (!GetCursorPos(&cursor)) return false;
  bar->GetWindowRect(&place);
  // Right and bottom are excluded because a Windows RECT ends one pixel before them.
  return cursor.x >= place.left && cursor.x < place.right && cursor.y >= place.top && cursor.y < place.bottom;
}

bool QVRandFWnd::AcceptEntry(QVConfig* config, const std::string& symbol, const std::string& market, int64_t volume,
                             double low, double high) {
  // Decides whether a stock may be listed, from test symbol, price, market, the user's always and
  // never lists, and volume. Without settings only test symbols are refused.
  QVConfigSettings* s = Settings(config);
  if (!s) return !IsTestSymbol(symbol);
  // The two prices form a range that has to overlap the allowed one. With a minimum of 10, a bid
  // of 9.90 and an ask of 10.10 pass. OnActives passes the same price twice, which makes it a
  // plain range test.
  const bool priced = !IsTestSymbol(symbol) && low <= s->RANDF_MaxPrice.value && high >= s->RANDF_MinPrice.value;
  // A market not named below stays on. A symbol containing "w", "r", "p" or a point is judged by
  // the preferred setting alone, whatever its market.
  bool on = true;
  if (symbol.find_first_of("wrp.") != std::string::npos)
    on = s->RANDF_Preferred.value;
  else if (market == "NYSE")
    on = s->RANDF_Nyse.value;
  else if (market == "BATS")
    on = s->RANDF_Bats.value;
  else if (market == "ARCA")
    on = s->RANDF_Arca.value;
  else if (market == "IEXG")
    on = s->RANDF_Iexg.value;
  else if (market == "AMEX")
    on = s->RANDF_Amex.value;
  else if (market == "NSDQ")
    on = s->RANDF_Nasdaq.value;
  else if (market == "OTCB")
    on = false;
  const bool always = s->RANDF_StocksAlways.value.count(symbol) != 0;
  const bool never = s->RANDF_StocksNever.value.count(symbol) != 0;
  // The always list overrides price, market and the never list. A stock that passes the other
  // tests is refused only if it is on the never list and not on the always list.
  const bool accepted = priced && on ? !(never && !always) : always;
  // The minimum volume applies even to the always list. A negative volume skips the test.
  if (accepted && volume >= 0 && volume < s->RANDF_MinVolume.value) return false;
  return accepted;
}

// Creates the lines up to the index on demand. Each new line is numbered from 1 and stored both
// here and in the grid, so position in lines_ and number shown stay one apart.
RandFLine& QVRandFWnd::LineAt(size_t index) {
  while (lines_.size() <= index) {
    auto line = std::make_shared<RandFLine>(this, static_cast<int>(lines_.size()) + 1);
    lines_.push_back(line);
    AddRow(line);
  }
  return *lines_[index];
}

void QVRandFWnd::Fill(int slot, std::vector<RandFEntry> entries) {
  // Lines are kept and refilled, never dropped: the list holds as many as the longest list.
  EnsureCapacity(std::max(entries.size(), lines_.size()));
  const size_t before = lines_.size();
  size_t i = 0;
  for (RandFEntry& e : entries) LineAt(i++).entries_[slot] = std::make_unique<RandFEntry>(std::move(e));
  for (; i < lines_.size(); ++i) lines_[i]->entries_[slot].reset();
  // New lines: the list starts at its first line.
  if (lines_.size() != before && GetSafeHwnd()) SelectLine(0, true);
}

namespace {
// Without a security master no permission is checked and everything passes.
bool Permitted(const SecurityMaster* master, const std::string& symbol, const std::string& market) {
  return !master || master->CheckQuotePermission(symbol, market);
}
}  // namespace

// Both lists are filled on every reply, even when nothing passed, so entries of the former reply
// cannot linger.
void QVRandFWnd::OnRnF(const RandFMessages::MsgRspRnF& reply) {
  const SecurityMaster* master = Context().SecurityMaster();
  for (int side = 0; side < 2; ++side) {
    std::vector<RandFEntry> kept;
    for (const RandFMessages::RnFEntry& r : side == 0 ? reply.listA : reply.listB) {
      if (!AcceptEntry(Config(), r.symbol, r.market, r.count, r.price[6], r.price[7]) || !Permitted(master, r.symbol, r.market)) continue;
      RandFEntry e;
      e.symbol = r.symbol;
      // The sign of listB's percentage is turned around: 3.2 in the reply is stored as -3.2. The
      // net change is taken as it comes.
      e.percentChange = side == 0 ? r.price[0] : -r.price[0];
      e.netChange = r.price[1];
      e.bid = r.price[6];
      e.ask = r.price[7];
      kept.push_back(std::move(e));
    }
    Fill(side == 0 ? RandFLine::kRiser : RandFLine::kFaller, std::move(kept));
  }
  if (GetSafeHwnd()) CWnd::Invalidate();
}

// The reply carries one price per stock instead of a bid and an ask. Net change, percentage, bid
// and ask are left at their initial values, which no active column reads.
void QVRandFWnd::OnActives(const RandFMessages::MsgRspMostActiveStock& reply) {
  const SecurityMaster* master = Context().SecurityMaster();
  std::vector<RandFEntry> kept;
  for (const RandFMessages::StockActiveEntry& r : reply.entries) {
    if (!AcceptEntry(Config(), r.symbol, r.market, r.volume, r.price, r.price) || !Permitted(master, r.symbol, r.market)) continue;
    RandFEntry e;
    e.symbol = r.symbol;
    e.volume = r.volume;
    e.price = r.price;
    kept.push_back(std::move(e));
  }
  Fill(RandFLine::kActive, std::move(kept));
  if (GetSafeHwnd()) CWnd::Invalidate();
}

// Drops the entries but keeps the numbered lines, so the next reply refills them without adding
// rows.
void QVRandFWnd::EmptyAll() {
  for (const auto& line : lines_)
    for (auto& slot : line->entries_) slot.reset();
  if (GetSafeHwnd()) CWnd::Invalidate();
}

void QVRandFWnd::HandleMessage(const Message* message) {
  if (!message) return;
  switch (message->type) {
    case RandFMessages::kRspRnF: OnRnF(static_cast<const RandFMessages::MsgRspRnF&>(*message)); break;
    case RandFMessages::kRspMostActiveStock:
      OnActives(static_cast<const RandFMessages::MsgRspMostActiveStock&>(*message));
      break;
    // Figures are cleared when the connection goes, so that old prices do not pass for current
    // ones. The login reply asks for fresh lists.
    case InternalMessages::kConnectionLost: EmptyAll(); break;
    case QuoteMessages::kRspLogin: SendRequest(); break;
    default: break;
  }
}

std::string QVRandFWnd::GetEmbedString(int version) {
  // The sort order is appended behind the base's text as "&1" or "&0", which SetEmbedString splits
  // off again.
  return QVNonSortedCapWnd::GetEmbedString(version) + "&" + (sortByNetChange ? "1" : "0");
}

void QVRandFWnd::SetEmbedString(int version, const std::string& text) {
  // Splits at the first '&', so the base's part must not contain one. "abc&0" gives the base "abc"
  // and turns net change sorting off. A missing tail, or one longer than a single character,
  // selects sorting by net change.
  const size_t amp = text.find('&');
  const std::string tail = amp == std::string::npos ? std::string() : text.substr(amp + 1);
  sortByNetChange = tail.size() == 1 ? tail != "0" : true;
  QVNonSortedCapWnd::SetEmbedString(version, text.substr(0, amp));
}

void QVRandFWnd::AppendSettingsMenu(CMenu& menu, UINT flags, POINT point) {
  QVConfigSettings* s = Settings(Config());
  // Each label names what choosing the item will do, not the present state.
  menu.AppendMenu(MF_STRING, kCmdSortBy, sortByNetChange ? "Sort by %" : "Sort by Net Change");
  menu.AppendMenu(MF_STRING, kCmdHeadings,
                  s && s->RNFColumnHeaders.value ? "Hide column headings" : "Show column headings");
  menu.AppendMenu(MF_STRING, kCmdDividers,
                  s && s->RNFColumnDividers.value ? "Hide column dividers" : "Show column dividers");
  menu.AppendMenu(MF_SEPARATOR, 0, nullptr);
  QVNonSortedCapWnd::AppendSettingsMenu(menu, flags, point);
  // "Change Columns" goes before the base's settings item.
  for (int i = 0; i < menu.GetMenuItemCount(); ++i)
    if (menu.GetMenuItemID(i) == kCmdSettings) {
      menu.InsertMenu(static_cast<UINT>(i), MF_BYPOSITION | MF_STRING, kCmdChangeColumns, "Change Columns");
      // Inserting pushes the settings item one place down. Without leaving the loop, the next step
      // would meet it again and insert without end.
      break;
    }
}

BOOL QVRandFWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  QVConfigSettings* s = Settings(Config());
  switch (LOWORD(wParam)) {
    case kCmdSortBy:
      sortByNetChange = !sortByNetChange;
      // The order is part of the request, so a change needs a new reply; the lines on screen are
      // not sorted here.
      SendRequest();
      return TRUE;
    case kCmdDividers:
      if (s) s->RNFColumnDividers.Set(!s->RNFColumnDividers.value, true);
      SendRequest();
      if (GetSafeHwnd()) CWnd::Invalidate(FALSE);
      return TRUE;
    case kCmdHeadings:
      if (s) s->RNFColumnHeaders.Set(!s->RNFColumnHeaders.value, true);
      // Makes ApplySettings treat the settings as changed even if flags and font are the same, so
      // that widths and scroll bars are redone. LayoutLines clears it, so ApplySettings has to
      // come first.
      headingsToggled_ = true;
      headingsShown = !headingsShown;
      ApplySettings();
      LayoutLines();
      if (GetSafeHwnd()) {
        SelectLine(GetCurrentLine(), false);
        CWnd::Invalidate(FALSE);
      }
      return TRUE;
    // Reuses the base's settings command; it is posted, so it runs after this command has
    // returned.
    case kCmdChangeColumns: PostMessage(WM_COMMAND, kCmdSettings, 0); return TRUE;
    default: return QVNonSortedCapWnd::OnCommand(wParam, lParam);
  }
}

// ---- settings, columns and geometry

COLORREF QVRandFWnd::LineColour(int which) const {
  // The index stands for risers, fallers, line numbers, highlighted risers and highlighted
  // fallers, in that order. Red is the lowest byte, so the defaults are green, red, white, cyan
  // and magenta. They apply when the layout is not a LayoutRandF.
  static constexpr COLORREF kDefaults[5] = {0x00FF00, 0x0000FF, 0xFFFFFF, 0xFFFF00, 0xFF00FF};
  if (which < 0 || which > 4) return 0xFFFFFF;
  if (layout_ && nb_adt::is<LayoutRandF>(static_cast<const Layout&>(*layout_)))
    return static_cast<const LayoutRandF&>(static_cast<const Layout&>(*layout_)).randfColors[which];
  return kDefaults[which];
}

void QVRandFWnd::ApplySettings() {
  QVConfigSettings* s = Settings(Config());
  bool changed = false;
  if (s) {
    // The order must match the Shown values used as indexes into shown_.
    const bool now[kShownCount] = {s->RNFRisersVisible.value, s->RNFFallersVisible.value,
                                   s->RNFNetChgVisible.value, s->RNFInsideVisible.value,
                                   s->RNFPctChgVisible.value, s->RNFMActiveVisible.value,
                                   s->RNFVolumeVisible.value, s->RNFPriceVisible.value};
    for (int i = 0; i < kShownCount; ++i) {
      changed = changed || shown_[i] != now[i];
      shown_[i] = now[i];
    }
  }
  const std::string spec = s ? s->RNFUseFont.value : std::string();
  changed = changed || spec != fontSpec_ || headingsToggled_;
  const FontSpec parsed = ParseFontSpec(spec);
  font_ = FontSpecTextFontAtPoints(parsed);
  lineHeight_ = std::max(1, font_.height + font_.height / 4);
  const bool recompute = changed && GetSafeHwnd();
  if (recompute) {
    // The font text is stored only when widths are recomputed, so a font change noticed before the
    // window has a handle still counts as a change next time.
    fontSpec_ = spec;
    settingsChanged_ = true;
    ComputeColumnWidths();
  }
  // Hidden headings give a header height of zero. A missing configuration counts as headings
  // shown, a missing layout as none.
  headerInEffect_ = layout_ && (!s || s->RNFColumnHeaders.value) ? std::max<int32_t>(0, layout_->length2) : 0;
  if (recompute) PlaceVerticalScrollBar();
}

void QVRandFWnd::OnSettingsSaved() {
  if (QVConfigSettings* s = Settings(Config())) headingsShown = s->RNFColumnHeaders.value;
  // Makes UpdateScrollBars scroll back to the left edge, because the former offset may not fit the
  // new columns.
  settingsChanged_ = true;
  ApplySettings();
  UpdateScrollBars();
  LayoutLines();
  if (GetSafeHwnd()) {
    SelectLine(GetCurrentLine(), false);
    CWnd::Invalidate(FALSE);
  }
  // Entries are filtered when a reply arrives, so changed price, market or symbol settings take
  // effect only with a new one.
  SendRequest();
}

namespace {
// The sample texts and gaps (points) of the column kinds.
struct ColumnSample {
  std::string text;
  int gap = 0;
};
// Gives a sample text as wide as a column should be, so widths depend on settings and not on the
// data, and columns stay put between refreshes.
ColumnSample SampleOf(int kind, int64_t capacity, double maxPrice) {
  char price[48];
  // Truncating keeps "%.0f" from rounding up: 99.9 gives "99.99" and not "100.99". The clamp
  // limits the number to 16 digits, which fit the buffer. With a maximum of 500 the bid and ask
  // sample is "500.99 x 500.99".
  std::snprintf(price, sizeof price, "%.0f.99", std::trunc(std::clamp(maxPrice, -1e15, 1e15)));
  switch (kind) {
    case 0: return {std::to_string(capacity), 7};
    case 1:
    case 6: return {"WWWW", 2};
    case 2:
    case 7: return {std::string("-") + price, 18};
    case 3:
    case 8: return {std::string(price) + " x " + price, 10};
    case 4:
    case 9: return {"9999.9", 10};
    case 5:
    case 10: return {"  ", 2};
    case 11: return {"WWWW", 3};
    case 12: return {"999,999.9", 10};
    case 13: return {"9,999.99", 10};
    default: return {};
  }
}
}  // namespace

void QVRandFWnd::ComputeColumnWidths() {
  QVConfigSettings* s = Settings(Config());
  const bool risers = shown_[kRisers], fallers = shown_[kFallers], actives = shown_[kMActive];
  const auto shownKind = [&](int kind) {
    switch (kind) {
      case 0: return true;
      case 1: return risers;
      case 6: return fallers;
      case 2: return risers && shown_[kNetChg];
      case 7: return fallers && shown_[kNetChg];
      case 3: return risers && shown_[kInside];
      case 8: return fallers && shown_[kInside];
      case 4: return risers && shown_[kPctChg];
      case 9: return fallers && shown_[kPctChg];
      // A spacer is shown only between blocks: 5 needs something to the right of the risers, 10
      // something to the left of the actives. With a single block visible there is neither.
      case 5: return risers && (fallers || actives);
      case 10: return actives && (fallers || risers);
      case 11: return actives;
      case 12: return actives && shown_[kVolume];
      case 13: return actives && shown_[kPrice];
      default: return false;
    }
  };
  // Sets the width of the number column: the sample is the layout's line count, at least 1.
  const int64_t capacity = layout_ ? std::max<int64_t>(layout_->count, 1) : 1;
  const double maxPrice = s ? s->RANDF_MaxPrice.value : 9999;
  nbui::draw::TextMeasurer measurer(RECT{0, 0, 0, 0});
  int x = layout_ ? layout_->pixelLength1 : 0;
  totalWidth_ = 0;
  // Extents are indexed by column id and hold positions before scrolling, so scrolling needs only
  // PlaceColumns and no new measuring.
  extents_.clear();
  for (const auto& c : Columns()) {
    if (c->id < 0) continue;
    if (extents_.size() <= static_cast<size_t>(c->id)) extents_.resize(static_cast<size_t>(c->id) + 1);
    Extent& e = extents_[static_cast<size_t>(c->id)];
    if (!shownKind(c->id)) {
      e = Extent{};
      continue;
    }
    const ColumnSample sample = SampleOf(c->id, capacity, maxPrice);
    const int w = static_cast<int>(measurer.GetTextExtent(sample.text, &font_).cx);
    // Starting at 4, with a text of 20 pixels and a gap of 9, the column covers 4 to 24 and the
    // next one starts at 33. The total width ends at the last column's text and leaves its gap
    // out.
    e = Extent{x, x + w};
    totalWidth_ = std::max(totalWidth_, x + w);
    x += w + DpiPoints::ToPixels(sample.gap);
  }
  PlaceColumns();
}

QVRandFWnd::Extent QVRandFWnd::ExtentOf(int kind) const {
  // An unknown or negative id gives an empty extent, which is treated like a hidden column.
  return kind >= 0 && static_cast<size_t>(kind) < extents_.size() ? extents_[static_cast<size_t>(kind)] : Extent{};
}

void QVRandFWnd::PlaceColumns() {
  if (extents_.empty()) return;
  // The offset is zero or negative, and the vertical bar takes its width on the left. An extent of
  // 100 to 150 with an offset of -30 and a bar of 15 lands at 85 to 135.
  const int shift = offset_ + (IsScrollBarShown() && ScrollBar() ? ScrollBarWidth() : 0);
  const int bottom = std::max(3, HeaderHeight() - 2);
  for (const auto& c : Columns()) {
    const Extent e = ExtentOf(c->id);
    // A hidden column gets an empty rectangle; drawing and hit testing skip columns by that sign.
    c->rect = e.right > e.left ? RECT{e.left + shift, 3, e.right + shift, bottom} : RECT{0, 3, 0, bottom};
    c->width = e.right - e.left;
  }
}

void QVRandFWnd::ShowScrollBar(bool show) {
  QVNonSortedCapWnd::ShowScrollBar(show);
  // The column shift depends on whether the vertical bar is shown, so this follows the base call.
  // The width left for columns changes too, hence the update of the horizontal bar.
  PlaceColumns();
  UpdateScrollBars();
}

int QVRandFWnd::HorizontalBarHeight() const { return DpiPoints::ToPixels(15); }

bool QVRandFWnd::HorizontalBarShown() const { return horizontalBar_ && horizontalShown_; }

void QVRandFWnd::LayoutLines() {
  if (!layout_ || !GetSafeHwnd()) return;
  CRect client;
  CWnd::GetClientRect(&client);
  const int lh = LineHeight();
  lineArea_.left = 0;
  lineArea_.right = client.right;
  lineArea_.top = layout_->length3 + HeaderHeight();
  lineArea_.bottom = client.bottom - layout_->length4 - (HorizontalBarShown() ? HorizontalBarHeight() : 0);
  const int height = std::max<int>(0, lineArea_.bottom - lineArea_.top);
  // Only whole lines are counted, and at least one. A height of 205 with lines of 20 gives 10
  // lines and 5 spare pixels, of which 2 go above the first line and the rest below the last.
  visibleLines_ = std::max(1, height / lh);
  const int spare = height - visibleLines_ * lh;
  if (spare > 0) lineArea_.top += spare / 2;
  lineArea_.bottom = lineArea_.top + visibleLines_ * lh;
  headingsToggled_ = false;
}

void QVRandFWnd::PlaceVerticalScrollBar() {
  PlaceScrollBar();
  UpdateScrollBars();
  LayoutLines();
}

void QVRandFWnd::UpdateScrollBars() {
  if (!GetSafeHwnd()) return;
  CRect client;
  CWnd::GetClientRect(&client);
  // Columns have the client width less the vertical bar. The horizontal bar is created the first
  // time they do not fit, and afterwards only shown or hidden.
  const int vertical = IsScrollBarShown() && ScrollBar() ? ScrollBarWidth() : 0;
  const int visibleWidth = std::max<int>(0, client.Width() - vertical);
  if (totalWidth_ > visibleWidth) {
    if (!horizontalBar_) {
      horizontalBar_ = std::make_unique<NBScrollBar>();
      horizontalBar_->Create(WS_CHILD | SBS_HORZ, RECT{0, 0, 0, 0}, this, kHorizontalBarId);
    }
    if (!horizontalShown_) horizontalBar_->ShowWindow(SW_SHOW);
    horizontalShown_ = true;
  } else if (HorizontalBarShown()) {
    horizontalBar_->ShowWindow(SW_HIDE);
    horizontalShown_ = false;
    SendRequest();
  }
  if (HorizontalBarShown()) {
    const int h = HorizontalBarHeight();
    horizontalBar_->MoveWindow(vertical, client.bottom - h, visibleWidth, h, TRUE);
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE;
    info.nMin = 0;
    info.nMax = totalWidth_;
    info.nPage = static_cast<UINT>(visibleWidth);
    horizontalBar_->SetScrollInfo(&info, TRUE);
  }
  const bool widthChanged = client.Width() != lastClient_.right - lastClient_.left;
  // A new width or new settings bring the columns back to the left edge; a change of height alone
  // keeps the offset. The flag is used up here, so one settings change resets the offset once.
  if ((widthChanged || settingsChanged_) && offset_ != 0) {
    offset_ = 0;
    if (horizontalBar_) horizontalBar_->SetScrollPos(0, TRUE);
    PlaceColumns();
    CWnd::Invalidate(FALSE);
  }
  settingsChanged_ = false;
  lastClient_ = client;
}

void QVRandFWnd::OnHorizontalScroll(UINT code, int position) {
  if (!horizontalBar_) return;
  CRect client;
  CWnd::GetClientRect(&client);
  const int vertical = IsScrollBarShown() && ScrollBar() ? ScrollBarWidth() : 0;
  const int page = std::max<int>(0, client.Width() - vertical);
  // Bar positions are positive and offsets negative, so the sign is turned here and again when
  // storing.
  int pos = -offset_;
  switch (code) {
    case SB_LINELEFT: pos -= 1; break;
    case SB_LINERIGHT: pos += 1; break;
    case SB_PAGELEFT: pos -= page; break;
    case SB_PAGERIGHT: pos += page; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: pos = position; break;
    case SB_LEFT: pos = 0; break;
    case SB_RIGHT: pos = totalWidth_; break;
    // Other codes, such as the end of a scroll, change nothing.
    default: return;
  }
  // With a total of 600 and a page of 400, scrolling fully right stops at 200, an offset of -200.
  // If everything fits, the upper bound is negative and the outer max gives 0.
  pos = std::max(0, std::min(pos, totalWidth_ - page));
  horizontalBar_->SetScrollPos(pos, TRUE);
  if (-pos == offset_) return;
  offset_ = -pos;
  PlaceColumns();
  CWnd::Invalidate(FALSE);
}

// Returns an index into Columns(), not a column id, and -1 in the gaps between columns. The
// rectangle handed back keeps the column's width but spans the height of the lines.
int QVRandFWnd::HitTestColumn(int x, RECT* rect) const {
  const auto& columns = Columns();
  for (size_t i = 0; i < columns.size(); ++i) {
    const RECT& r = columns[i]->rect;
    if (r.right <= r.left || x < r.left || x >= r.right) continue;
    if (rect) *rect = RECT{r.left, lineArea_.top, r.right, lineArea_.bottom};
    return static_cast<int>(i);
  }
  return -1;
}

void QVRandFWnd::OnDoubleClickLine(UINT flags, POINT point) {
  if (point.y < lineArea_.top || GetRowCount() == 0) return;
  // The base's LineAt takes a point; this class has its own that takes an index and hides it,
  // hence the qualified call.
  const int line = QVNonSortedCapWnd::LineAt(point);
  if (line < 0 || line >= static_cast<int>(GetRowCount())) return;
  const int at = HitTestColumn(point.x);
  // The line works with column ids, so the index is translated. A click in a gap passes -1, which
  // RandFLine::OnDoubleClick ignores.
  const int kind = at < 0 ? -1 : Columns()[static_cast<size_t>(at)]->id;
  GetRow(static_cast<size_t>(line))->OnDoubleClick(flags, point, kind);
}

void QVRandFWnd::ApplyStyle() {
  if (horizontalBar_ && horizontalBar_->GetSafeHwnd()) horizontalBar_->ApplyStyle();
  QVNonSortedCapWnd::ApplyStyle();
}

void QVRandFWnd::OnSized(int cx, int cy) {
  // Whether the horizontal bar is needed has to be known first, because LayoutLines takes its
  // height off the line area.
  UpdateScrollBars();
  LayoutLines();
  QVNonSortedCapWnd::OnSized(cx, cy);
  if (!IsScrollBarShown()) SendRequest();
}

void QVRandFWnd::DrawHeader(nbui::draw::Canvas& canvas) {
  CRect client;
  CWnd::GetClientRect(&client);
  const RECT header{0, 0, client.right, HeaderHeight()};
  canvas.GetView().FillRectColorRef(header, layout_->color1);
  for (const auto& c : Columns()) {
    const int kind = c->id;
    RECT r = c->rect;
    // A column reaching past the window is cut at the right edge, and one wholly beyond it is
    // skipped by the next test.
    r.right = std::min(r.right, header.right);
    if (r.right <= r.left) continue;
    // Headings over figures are aligned to the right like the cells below them, and symbol
    // headings to the left.
    const int align = kind == 3 || kind == 8 ? 1 : kind == 2 || kind == 4 || kind == 7 || kind == 9 || kind >= 12 ? 2 : 0;
    canvas.DrawTextInRect(c->caption, headerFont_, layout_->color2, r, align, 1);
  }
}

LRESULT QVRandFWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // lParam carries the handle of the bar that sent the message, so only this window's own bar is
  // handled here. The position comes in the upper 16 bits of wParam and is read as a signed value.
  if (message == WM_HSCROLL && horizontalBar_ && reinterpret_cast<HWND>(lParam) == horizontalBar_->GetSafeHwnd()) {
    OnHorizontalScroll(LOWORD(wParam), static_cast<short>(HIWORD(wParam)));
    return 0;
  }
  return QVNonSortedCapWnd::WindowProc(message, wParam, lParam);
}

}  // namespace nbui::scanner
