// The montage's prints list as the window drives it: measuring its columns, creating it,
// reloading it from the quote's recent prints and adding new ones.
#include <algorithm>

#include "config/QVConfig.h"
#include "Business/quotes/QuoteMessages.h"
#include "config/QVConfigMMBoxes.h"
#include "config/QuoteWindowSettings.h"
#include "runtime/DpiPoints.h"
#include "ui/draw/TextMeasurer.h"
#include "ui/quote/QVQuoteWnd.h"
#include "ui/quote/QuotePrintsList.h"

using nbrt::Message;

using nbconfig::QVConfigMMBoxes;

using plat::RECT;
namespace QuoteMessages = nbquotes::QuoteMessages;
namespace DpiPoints = nbrt::DpiPoints;

using nbmarketdata::Trade;

namespace nbui::quote {

void QVQuoteWnd::MeasurePrints() {
  int kinds[3] = {1, 2, 3};
  int decimalsChoice = 2;
  if (Config()) {
    const auto& q = Config()->QuoteSettings();
    bool any = false;
    for (size_t i = 0; i < 3; ++i) {
      kinds[i] = q.printsColumns[i].first;
      any |= kinds[i] != 0;
    }
    // With the three kinds all 0 there would be no column to measure, so the standard order is put
    // back; a single non-zero kind is enough to keep the configured set.
    if (!any) kinds[0] = 1, kinds[1] = 2, kinds[2] = 3;  // the defaults of "Q2PRINTSCOLS:1:1,20,2,50,3,20,2"
    // A count of 0 or less leaves the choice at 2.
    if (q.printsCount > 0) decimalsChoice = q.printsCount;
  }
  nbui::draw::TextMeasurer m(RECT{0, 0, 0, 0});
  const auto measure = [&](const std::string& text) { return m.GetTextExtent(text, &look_.Fonts().printsFont); };
  prints_.Measure(kinds, decimalsChoice, stickyDecimalsMode == 4, DpiPoints::ToPixels(2), measure);
}

void QVQuoteWnd::UpdatePrintsLook() {
  prints_.UpdateList(&look_.Fonts().printsFont, gridLines, ActiveQuoteWindow() == this);
}

bool QVQuoteWnd::EnsurePrintsList(const RECT& where) {
  if (windowKind != kKindMontage || !GetSafeHwnd()) return false;
  if (!prints_.Ensure(this, where, kPrintsListId)) return false;
  // Runs for a moved box as well as a new one, so the columns and look are current whichever way
  // Ensure went.
  UpdatePrintsLook();
  return true;
}

void QVQuoteWnd::DestroyPrintsList() { prints_.Destroy(); }

int32_t QVQuoteWnd::MinimumPrintShares() const {
  QVConfigMMBoxes* mmb = Boxes();
  const int64_t minimum = mmb ? mmb->MMB_MinimumPrintSize.value : 0;
  const int32_t lot = quote && quote->roundLot > 0 ? quote->roundLot : 100;
  // The setting counts round lots: a minimum of 5 with a lot of 100 gives 500 shares. Multiplying
  // in 64 bits lets the clamp catch a product beyond int32, and a negative setting becomes 0.
  return static_cast<int32_t>(std::clamp<int64_t>(minimum * lot, 0, INT32_MAX));
}

void QVQuoteWnd::AddPrint(const Trade& trade, int index) {
  PrintsListBox* list = prints_.List();
  if (!list) return;
  QVConfigMMBoxes* mmb = Boxes();
  if (trade.size < MinimumPrintShares()) return;
  Trade copy = trade;
  // Trades under the minimum have returned by now, so they take no part in the load state that
  // ListedPosition works with. The position goes into a copy because the trade belongs to the
  // caller.
  copy.insidePosition = prints_.ListedPosition(trade, mmb && mmb->MMB_ColorizePrintsHistory.value);
  list->AddPrint(copy, index, MinimumPrintShares(), prints_.LineCount());
}

void QVQuoteWnd::ReloadPrints(const std::string& symbol) {
  PrintsListBox* list = prints_.List();
  if (!list) return;
  list->Clear();
  for (int i = 0; i < prints_.LineCount(); ++i) AddPrint(Trade{}, 0);
  if (list->GetSafeHwnd()) list->Invalidate(FALSE);
  if (symbol.empty() || !quote) return;
  // The digit count is stored before the layout is triggered, so that a measuring from here on
  // sizes the price column for this quote's last price.
  prints_.SetPriceIntegerDigits(QuotePrints::PriceIntegerDigits(quote->last));
  TriggerChangeQ2Layout();
  // StartLoad clears what the previous load left behind, and EndLoad must follow the loop so that
  // later single prints are not treated as part of the load.
  prints_.StartLoad();
  // The quote keeps its prints newest first: add from the oldest so the newest ends on top.
  for (auto it = quote->trades.rbegin(); it != quote->trades.rend(); ++it) AddPrint(*it, 0);
  prints_.EndLoad();
}

void QVQuoteWnd::PlacePrintsList() {
  if (windowKind != kKindMontage || !GetSafeHwnd()) return;
  const int bottomGap = gridLines ? DpiPoints::ToPixels(4) : 0;
  // One point wider and one further left when the skin hides the column lines.
  const bool columnLines = Config() && Config()->QuoteSettings().level2Flags[1];
  // The extra e is taken off the left edge and added to the width, so the right edge comes out the
  // same with or without column lines.
  const int e = columnLines ? 0 : DpiPoints::ToPixels(1);
  const int left = geo_.lineAreaRect.right + DpiPoints::ToPixels(2) - e;
  const RECT where{left, geo_.lineAreaRect.top, left + prints_.Width() + e,
                   std::max<int>(geo_.lineAreaRect.top, clientHeight - bottomGap)};
  // Has to be read before EnsurePrintsList, after which a list exists in either case.
  const bool created = prints_.List() == nullptr;
  if (!EnsurePrintsList(where)) return;
  // Place comes before the reload, which takes its number of lines from LineCount, and before the
  // second look update, which hands the new bottom strip to the box.
  prints_.Place(where, DpiPoints::ToPixels(4));
  UpdatePrintsLook();
  // Only a newly made box is filled; one that was merely moved keeps its prints.
  if (created) ReloadPrints(quote ? quote->symbol : std::string());
}

void QVQuoteWnd::OnPrintsMessage(const Message* message) {
  if (!prints_.List() || !prints_.Shown() || !message) return;
  switch (message->type) {
    case QuoteMessages::kRspTRADE:
      ReloadPrints(quote ? quote->symbol : std::string());
      return;
    case QuoteMessages::kRspTRADEUpdate: {
      if (!quote) return;
      const auto* m = static_cast<const QuoteMessages::MsgRspTRADEUpdate*>(message);
      // The message brings market, price and size, while the listed print is taken from the
      // quote's own trades. As these run newest first, the latest match is used, and returning at
      // once keeps an older identical trade from being listed too. Without a match nothing is
      // added.
      for (const Trade& t : quote->trades)
        if (t.market == m->market && t.price == m->price && t.size == m->size) {
          AddPrint(t, 0);
          return;
        }
      return;
    }
    default:
      return;
  }
}

}  // namespace nbui::quote
