#include "ui/scanner/QVRandFWnd.h"

#include <algorithm>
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
#include "ui/controls/NBScrollBar.h"
#include "ui/draw/Canvas.h"
#include "ui/frame/Group.h"

namespace {

QVConfigSettings* Settings() {
  QVConfig* c = QVConfig::current;
  return c ? &c->Settings() : nullptr;
}

// Decimals, and "," thousands separators when asked.
std::string Number(double v, int decimals, bool separators) {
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

RandFWndEnvironment& RandFWndEnvironment::Instance() {
  static RandFWndEnvironment env;
  return env;
}

// ---- the lines

std::string RandFLine::Text(int kind) const {
  QVConfigSettings* s = Settings();
  if (kind == 0) return std::to_string(number);
  const int slot = kind >= 11 ? kActive : kind >= 6 ? kFaller : kRiser;
  const RandFEntry* e = entries_[slot].get();
  if (!e || kind == 5 || kind == 10) return {};
  const int cell = kind >= 11 ? kind : kind >= 6 ? kind - 6 : kind - 1;
  switch (cell) {
    case 0:
    case 11: return e->symbol;
    case 1: return !s || s->RNFNetChgVisible.value ? Number(e->netChange, 2, false) : "";
    case 2: return !s || s->RNFInsideVisible.value ? Number(e->bid, 2, false) + " x " + Number(e->ask, 2, false) : "";
    case 3: return !s || s->RNFPctChgVisible.value ? Number(e->percentChange, 1, false) : "";
    case 12: return !s || s->RNFVolumeVisible.value ? Number(static_cast<double>(e->volume) / 1000, 1, true) : "";
    case 13: return !s || s->RNFPriceVisible.value ? Number(e->price, 2, true) : "";
    default: return {};
  }
}

void RandFLine::DrawCell(OffDrawGraphics::Canvas& canvas, const ColumnedWndColumn& column, const RECT& cell) {
  const int kind = column.id;
  const std::string text = Text(kind);
  if (text.empty()) return;
  QVConfigSettings* s = Settings();
  const auto highlighted = [&](const RandFEntry* e) {
    return e && s && s->RANDF_StocksHilite.value.count(e->symbol) != 0;
  };
  COLORREF colour = 0xFFFFFF;
  if (kind >= 1 && kind <= 4) colour = highlighted(entries_[kRiser].get()) ? 0xFFFF00 : 0x00FF00;
  if (kind >= 6 && kind <= 9) colour = highlighted(entries_[kFaller].get()) ? 0xFF00FF : 0x0000FF;
  if (kind >= 11) colour = highlighted(entries_[kActive].get()) ? 0x00FFFF : 0xFFFFFF;
  const bool left = kind == 1 || kind == 6 || kind == 11;
  canvas.DrawTextInRect(text, nullptr, colour, cell, left ? 0 : 2, 1);
}

void RandFLine::OnDoubleClick(UINT, POINT, int columnId) {
  if (columnId < 0) return;
  const int slot = columnId <= 4 ? kRiser : columnId <= 9 ? kFaller : kActive;
  const RandFEntry* e = entries_[slot].get();
  if (!e || e->symbol.empty()) return;
  if (std::shared_ptr<Group> group = GroupManager::Instance().GetGroup(0)) group->SetSymbol(e->symbol, 0, "", {});
}

// ---- the window

class QVRandFWnd::Listener : public Observer {
 public:
  explicit Listener(QVRandFWnd* window) : window_(window) {}
  std::string GetName() const override { return "RandFWnd"; }
  void HandleMessage(const Message* message) override {
    if (window_) window_->HandleMessage(message);
  }
  void Drop() { window_ = nullptr; }

 private:
  QVRandFWnd* window_;
};

QVRandFWnd::QVRandFWnd() : lastRequest(Now()) {}

QVRandFWnd::~QVRandFWnd() {
  refresh_.reset();
  if (listener_) {
    listener_->Drop();
    if (ServiceRandF* s = Service()) static_cast<Observable*>(s)->Set()->RemoveAll(listener_->Slot());
  }
}

ServiceRandF* QVRandFWnd::Service() const {
  if (const auto& f = RandFWndEnvironment::Instance().service) return f();
  Application* app = Application::Get();
  return app ? app->RandFService() : nullptr;
}

int64_t QVRandFWnd::Now() const {
  if (const auto& f = RandFWndEnvironment::Instance().now) return f();
  return plat::UtcNowTicks();
}

namespace {
QVWnd* MakeRandFWnd() { return new (std::nothrow) QVRandFWnd; }
}  // namespace

void InstallRandFWnd() { SetRandFWndCreator(MakeRandFWnd); }

bool QVRandFWnd::Create(std::shared_ptr<Layout> layout) {
  listener_ = Observer::make_shared_d<Listener>(this);
  if (ServiceRandF* s = Service()) {
    static_cast<Observable*>(s)->Set()->AddSlot(listener_->Slot(), {static_cast<filter_code_t>(-1)});
    if (Application* app = Application::Get()) starter_ = app->StartService(s);
  }
  if (!QVNonSortedCapWnd::Create(std::move(layout))) return false;
  kindTag = QVRandFWndKind();  // the settings page finds the open windows by it
  refresh_ = std::make_unique<Recurring>([this] { RefreshCheck(); }, kRefreshPeriod);
  SendRequest();
  return true;
}

void QVRandFWnd::SendRequest() {
  QVConfigSettings* s = Settings();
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
  lastRequest = Now();
}

void QVRandFWnd::RefreshCheck() {
  QVConfigSettings* s = Settings();
  const int64_t seconds = s ? static_cast<int64_t>(s->RnF_Refresh.value) : 0;
  if (seconds <= 0 || scrollBarHeld || ScrollBarHeld()) return;
  if (GetSafeHwnd() && !IsWindowVisible()) return;
  if ((Now() - lastRequest) / plat::kTicksPerSecond < seconds) return;
  SendRequest();
}

bool QVRandFWnd::ScrollBarHeld() {
  NBScrollBar* bar = ScrollBar();
  if (!bar || !IsScrollBarShown() || !bar->GetSafeHwnd() || GetAsyncKeyState(VK_LBUTTON) >= 0) return false;
  POINT cursor{};
  RECT place{};
  if (!GetCursorPos(&cursor)) return false;
  bar->GetWindowRect(&place);
  return cursor.x >= place.left && cursor.x < place.right && cursor.y >= place.top && cursor.y < place.bottom;
}

bool QVRandFWnd::AcceptEntry(const std::string& symbol, const std::string& market, int64_t volume, double low,
                             double high) {
  QVConfigSettings* s = Settings();
  if (!s) return !IsTestSymbol(symbol);
  const bool priced = !IsTestSymbol(symbol) && low <= s->RANDF_MaxPrice.value && high >= s->RANDF_MinPrice.value;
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
  const bool accepted = priced && on ? !(never && !always) : always;
  if (accepted && volume >= 0 && volume < s->RANDF_MinVolume.value) return false;
  return accepted;
}

RandFLine& QVRandFWnd::LineAt(size_t index) {
  while (lines_.size() <= index) {
    auto line = std::make_shared<RandFLine>(this, static_cast<int>(lines_.size()) + 1);
    lines_.push_back(line);
    AddRow(line);
  }
  return *lines_[index];
}

void QVRandFWnd::Fill(int slot, std::vector<RandFEntry> entries) {
  // The lines never outgrow the list's capacity, so none is ever dropped.
  const size_t capacity = GetSafeHwnd() ? static_cast<size_t>(std::max<int64_t>(ColumnLayout().count, 1)) : SIZE_MAX;
  const size_t before = lines_.size();
  size_t i = 0;
  for (RandFEntry& e : entries) {
    if (i >= capacity) break;
    LineAt(i++).entries_[slot] = std::make_unique<RandFEntry>(std::move(e));
  }
  for (; i < lines_.size(); ++i) lines_[i]->entries_[slot].reset();
  // New lines: the list starts at its first line.
  if (lines_.size() != before && GetSafeHwnd()) SelectLine(0, true);
}

namespace {
bool Permitted(const std::string& symbol, const std::string& market) {
  if (const auto& f = RandFWndEnvironment::Instance().quotePermitted) return f();
  SecurityMaster* master = SecurityMaster::Current();
  return !master || master->CheckQuotePermission(symbol, market);
}
}  // namespace

void QVRandFWnd::OnRnF(const RandFMessages::MsgRspRnF& reply) {
  for (int side = 0; side < 2; ++side) {
    std::vector<RandFEntry> kept;
    for (const RandFMessages::RnFEntry& r : side == 0 ? reply.listA : reply.listB) {
      if (!AcceptEntry(r.symbol, r.market, r.count, r.price[6], r.price[7]) || !Permitted(r.symbol, r.market)) continue;
      RandFEntry e;
      e.symbol = r.symbol;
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

void QVRandFWnd::OnActives(const RandFMessages::MsgRspMostActiveStock& reply) {
  std::vector<RandFEntry> kept;
  for (const RandFMessages::StockActiveEntry& r : reply.entries) {
    if (!AcceptEntry(r.symbol, r.market, r.volume, r.price, r.price) || !Permitted(r.symbol, r.market)) continue;
    RandFEntry e;
    e.symbol = r.symbol;
    e.volume = r.volume;
    e.price = r.price;
    kept.push_back(std::move(e));
  }
  Fill(RandFLine::kActive, std::move(kept));
  if (GetSafeHwnd()) CWnd::Invalidate();
}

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
    case InternalMessages::kConnectionLost: EmptyAll(); break;
    case QuoteMessages::kRspLogin: SendRequest(); break;
    default: break;
  }
}

std::string QVRandFWnd::GetEmbedString(int version) {
  return QVNonSortedCapWnd::GetEmbedString(version) + "&" + (sortByNetChange ? "1" : "0");
}

void QVRandFWnd::SetEmbedString(int version, const std::string& text) {
  const size_t amp = text.find('&');
  const std::string tail = amp == std::string::npos ? std::string() : text.substr(amp + 1);
  sortByNetChange = tail.size() == 1 ? tail != "0" : true;
  QVNonSortedCapWnd::SetEmbedString(version, text.substr(0, amp));
}

void QVRandFWnd::AppendSettingsMenu(CMenu& menu, UINT flags, POINT point) {
  QVConfigSettings* s = Settings();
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
      break;
    }
}

BOOL QVRandFWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  QVConfigSettings* s = Settings();
  switch (LOWORD(wParam)) {
    case kCmdSortBy:
      sortByNetChange = !sortByNetChange;
      SendRequest();
      return TRUE;
    case kCmdDividers:
      if (s) s->RNFColumnDividers.Set(!s->RNFColumnDividers.value, true);
      SendRequest();
      return TRUE;
    case kCmdHeadings:
      if (s) s->RNFColumnHeaders.Set(!s->RNFColumnHeaders.value, true);
      if (GetSafeHwnd()) CWnd::Invalidate();
      return TRUE;
    case kCmdChangeColumns: PostMessage(WM_COMMAND, kCmdSettings, 0); return TRUE;
    default: return QVNonSortedCapWnd::OnCommand(wParam, lParam);
  }
}
