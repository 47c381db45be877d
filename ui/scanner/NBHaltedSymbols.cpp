/*
 * Keeps a grid line per symbol from the halt and resume messages of the quote service. Create
 * joins the "marketStatus" subscription map and starts the service; each column load then sends
 * the window a command that posts a market status request. Halts and resumes arrive through
 * HandleMessage and end in AddOrUpdateRow, which rewrites the symbol's line or appends one. The
 * destructor leaves the map again if the window had joined it.
 */
#include "ui/scanner/NBHaltedSymbols.h"

#include <new>

#include "Business/Application.h"
#include "Business/marketdata/MarketDataHost.h"
#include "Business/quotes/QuoteMessages.h"
#include "Business/quotes/QuoteRequests.h"
#include "Business/quotes/ServiceQuote.h"
#include "Business/quotes/SubscriptionMap.h"
#include "config/QVConfig.h"
#include "config/QVConfigQuotes.h"
#include "ui/grid/GridCells.h"
#include "ui/frame/main/LayoutKinds.h"

namespace NimbrelTrader = nbrt::NimbrelTrader;

using nbrt::Message;

using nbui::frame::Layout;
using nbui::frame::QVWnd;
using nbui::frame::SetLayoutTypeMaker;

using nbui::grid::CellTicks;
using nbui::grid::CellTime;
using nbui::grid::ColumnDef;
using nbui::grid::ColumnID;
using nbui::grid::ColumnIDPtr;
using nbui::grid::ColumnSpecList;
using nbui::grid::QVColumnedWnd2;
using nbui::grid::RowData;
using nbui::grid::StringCell;
using nbui::grid::SymbolCell;
using nbui::grid::SymbolRowMixin;
using nbui::grid::TimeCell;
using nbconfig::QVConfig;
namespace QuoteMessages = nbquotes::QuoteMessages;
using nbquotes::ServiceQuote;
using nbquotes::SubscriptionMap;
using nbnet::Service;
using nbbusiness::Application;

namespace nbui::scanner {

namespace nb_adt = nbcommon::nb_adt;

NB_WINDOW_KIND(NBHaltedSymbols)

namespace halted {
const ColumnIDPtr COL_SYMBOL = ColumnID::Get("COL_SYMBOL");
const ColumnIDPtr COL_TIME = ColumnID::Get("COL_TIME");
const ColumnIDPtr COL_REASON = ColumnID::Get("COL_REASON");

// Surrounding blanks are cut before the lookup, so " H10 " is searched as "H10" and, when the
// configuration has no entry for it, shown as "H10". An empty code is looked up too, so a
// configured description for it wins over the fixed text.
std::string ReasonText(QVConfig* config, const std::string& reason) {
  const size_t first = reason.find_first_not_of(" \t\r\n");
  // Once a first non-blank character is found, a last one exists as well, so only the first search
  // needs the npos test.
  const std::string trimmed =
      first == std::string::npos ? std::string() : reason.substr(first, reason.find_last_not_of(" \t\r\n") - first + 1);
  if (config && config->Quotes()) {
    const auto& codes = config->Quotes()->HaltedCode.value;
    if (auto it = codes.find(trimmed); it != codes.end()) return it->second;
  }
  return trimmed.empty() ? "No Reason Provided" : trimmed;
}
}  // namespace halted

namespace {
CellTime TimeOf(int64_t ticks) { return CellTime(CellTicks(ticks)); }
}  // namespace

LayoutHaltedSymbols::LayoutHaltedSymbols() {
  windowKind = NBHaltedSymbolsKind();
  creator = NewNBHaltedSymbols;
  const struct {
    const ColumnIDPtr* id;
    const char* caption;
    double width;
  } columns[] = {{&halted::COL_SYMBOL, "Symbol", 74}, {&halted::COL_TIME, "Time", 74}, {&halted::COL_REASON, "Reason", 250}};
  ColumnSpecList set;
  // Every column goes into both the catalogue and the default set, so a new window starts with all
  // of them in this order.
  for (const auto& c : columns) {
    catalogue[*c.id] = ColumnDef(*c.id, c.caption, c.width, "Halted Symbols");
    set.emplace_back(*c.id, c.caption, c.width, 1);
  }
  columnSets["Default"] = set;
  defaultCategory = "Halted Symbols";
}

// When memory for the window cannot be had, the result is null and no exception comes from the
// allocation.
QVWnd* NewNBHaltedSymbols(nbui::frame::WindowContext& context) { return new (std::nothrow) NBHaltedSymbols(context); }

void InstallHaltedSymbolsWnd() {
  SetLayoutTypeMaker("Halted Symbols", [](nbconfig::QVConfig*) { return std::make_shared<LayoutHaltedSymbols>(); });
}

// The symbol cell is written here once; Set supplies the other two and runs again for each later
// message.
HaltedSymbolRow::HaltedSymbolRow(QVConfig* config, const std::string& symbol, int64_t time, const std::string& reason)
    : RowData(0, false), SymbolRowMixin(symbol) {
  SetCell(halted::COL_SYMBOL, std::make_shared<SymbolCell>(symbol));
  Set(config, time, reason);
}

// Puts new cells in place of both old ones without comparing, so a resume also replaces the halt's
// time with its own.
void HaltedSymbolRow::Set(QVConfig* config, int64_t time, const std::string& reason) {
  SetCell(halted::COL_TIME, std::make_shared<TimeCell>(TimeOf(time)));
  SetCell(halted::COL_REASON, std::make_shared<StringCell>(halted::ReasonText(config, reason)));
}

NBHaltedSymbols::NBHaltedSymbols(const nbui::frame::WindowContext& context) : nbui::grid::QVColumnedWnd2(context) {}

// The map was given a raw pointer to this window, so it has to be taken out before the window is
// gone. During application shutdown the service is not touched at all.
NBHaltedSymbols::~NBHaltedSymbols() {
  if (joined_ && !Application::IsShuttingDown())
    if (ServiceQuote* service = Service())
      if (std::shared_ptr<SubscriptionMap> map = service->Map("marketStatus")) map->UnsubscribeAll(this);
}

// The session's quote service, which its host keeps for as long as the window lives.
ServiceQuote* NBHaltedSymbols::Service() const { return Context().MarketData().QuoteService().get(); }

bool NBHaltedSymbols::Create(std::shared_ptr<Layout> layout) {
  if (ServiceQuote* service = Service()) {
    // Joined before the service is started, so nothing delivered as a result of the start can come
    // ahead of the subscription.
    if (std::shared_ptr<SubscriptionMap> map = service->Map("marketStatus")) joined_ = map->SubscribeAll(this);
    service->Start();
  }
  // Must come before the move below, which empties the pointer. A layout of another type leaves
  // layout_ null, and GetLayout then falls back to the base class.
  if (layout && nb_adt::is<LayoutHaltedSymbols>(*layout))
    layout_ = std::static_pointer_cast<LayoutHaltedSymbols>(layout);
  return QVColumnedWnd2::Create(std::move(layout));
}

std::shared_ptr<Layout> NBHaltedSymbols::GetLayout() {
  if (layout_) return layout_;
  return QVColumnedWnd2::GetLayout();
}

void NBHaltedSymbols::LoadColumns() {
  QVColumnedWnd2::LoadColumns();
  // Keeps OnInitialized from loading the columns a second time when saved settings have already
  // done so.
  loaded_ = true;
  // SendMessage returns only after the command has been handled, so the request is posted before
  // this method ends.
  SendMessage(WM_COMMAND, kCmdRequestStatus, 0);
}

BOOL NBHaltedSymbols::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) != kCmdRequestStatus) return QVColumnedWnd2::OnCommand(wParam, lParam);
  if (ServiceQuote* service = Service()) {
    // release() gives up the smart pointer's ownership, so when the service refuses the item the
    // reference has to be dropped here by hand.
    NimbrelTrader::N_Buffer* request = QuoteMessages::MsgReqMarketStatus::Make().release();
    if (request && !service->PostCallItem(service->Slot(), request)) request->Release();
  }
  return TRUE;
}

void NBHaltedSymbols::HandleMessage(const Message* message) {
  QVColumnedWnd2::HandleMessage(message);
  if (message->type == QuoteMessages::kRspStockHalted) {
    const auto& m = static_cast<const QuoteMessages::MsgRspStockHalted&>(*message);
    AddOrUpdateRow(m.text, m.time, m.reason);
  } else if (message->type == QuoteMessages::kRspStockResumed) {
    const auto& m = static_cast<const QuoteMessages::MsgRspStockResumed&>(*message);
    // This text passes through ReasonText like any code, so a "RESUMED" entry in the configured
    // halt codes would replace it.
    AddOrUpdateRow(m.text, m.time, "RESUMED");
  }
}

// Finds the line by exact symbol in a linear scan. A halt followed by a resume of the same symbol
// therefore leaves one line, in its old place, and no line is removed here.
void NBHaltedSymbols::AddOrUpdateRow(const std::string& symbol, int64_t time, const std::string& reason) {
  for (const auto& row : rows_)
    if (row->symbol == symbol) {
      row->Set(Config(), time, reason);
      UpdateRow(row);
      ScheduleSettingsApply();
      return;
    }
  auto row = std::make_shared<HaltedSymbolRow>(Config(), symbol, time, reason);
  rows_.push_back(row);
  AddRow(row);
  ScheduleSettingsApply();
}

}  // namespace nbui::scanner
