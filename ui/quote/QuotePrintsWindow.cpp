// The montage's prints list as the window drives it: measuring its columns, creating it,
// reloading it from the quote's recent prints and adding new ones.
#include <algorithm>

#include "config/QVConfig.h"
#include "Business/quotes/QuoteMessages.h"
#include "config/QVConfigMMBoxes.h"
#include "runtime/DpiPoints.h"
#include "ui/draw/TextMeasurer.h"
#include "ui/quote/QVQuoteWnd.h"
#include "ui/quote/QuotePrintsList.h"

void QVQuoteWnd::MeasurePrints() {
  int kinds[3] = {1, 2, 3};
  int decimalsChoice = 2;
  if (config) {
    const auto& q = config->QuoteSettings();
    bool any = false;
    for (size_t i = 0; i < 3; ++i) {
      kinds[i] = q.printsColumns[i].first;
      any |= kinds[i] != 0;
    }
    if (!any) kinds[0] = 1, kinds[1] = 2, kinds[2] = 3;  // the defaults of "Q2PRINTSCOLS:1:1,20,2,50,3,20,2"
    if (q.printsCount > 0) decimalsChoice = q.printsCount;
  }
  OffDrawGraphics::TextMeasurer m(RECT{0, 0, 0, 0});
  const auto measure = [&](const std::string& text) { return m.GetTextExtent(text, &look_.Fonts().printsFont); };
  printsColumns = QuotePrints::MeasureColumns(kinds, decimalsChoice, stickyDecimalsMode == 4, priceIntegerDigits,
                                             DpiPoints::ToPixels(2), measure);
  printsWidth = printsColumns.width;
  printItemHeight = printsColumns.itemHeight;
  printsExchangeShown = printsColumns.exchangeShown;
  for (size_t i = 0; i < 3; ++i) {
    printsColumnRects[i] = printsColumns.cells[i];
    for (size_t k = 0; k < 3; ++k)
      if (kinds[k] == static_cast<int>(i) + 1) printsColumnIndex[i] = static_cast<int>(k);
  }
}

void QVQuoteWnd::UpdatePrintsLook() {
  if (!printsList) return;
  printsList->columns = printsColumns;
  auto& look = printsList->look;
  look.font = &look_.Fonts().printsFont;
  for (size_t i = 0; i < 5; ++i) {
    look.textColors[i] = printTextColors[i];
    look.backColors[i] = printBackColors[i];
  }
  look.exchangeCodes.clear();
  for (const auto& code : exchangeCodes) look.exchangeCodes.push_back(QuotePrints::ExchangeCode{code.letter, code.name});
  look.priceDecimals = printPriceDecimals;
  look.gridLines = gridLines;
  look.activeWindow = ActiveQuoteWindow() == this;
  look.invalidRect = printsInvalidRect;
}

bool QVQuoteWnd::EnsurePrintsList(const RECT& where) {
  if (windowKind != kKindMontage || !GetSafeHwnd()) return false;
  if (!printsList) {
    auto list = std::make_unique<PrintsListBox>();
    if (!list->Create(WS_CHILD | WS_VISIBLE | LBS_NOSEL | LBS_OWNERDRAWFIXED, where, this, kPrintsListId)) return false;
    printsListOwner = std::move(list);
    printsList = printsListOwner.get();
  } else {
    printsList->MoveWindow(&where, FALSE);
  }
  printsShown = true;
  UpdatePrintsLook();
  return true;
}

void QVQuoteWnd::DestroyPrintsList() {
  if (!printsList) return;
  if (printsList->GetSafeHwnd()) printsList->DestroyWindow();
  printsListOwner.reset();
  printsList = nullptr;
  printsShown = printsLaidOut = false;
}

int32_t QVQuoteWnd::MinimumPrintShares() const {
  QVConfigMMBoxes* mmb = config ? config->MMBoxes() : nullptr;
  const int64_t minimum = mmb ? mmb->MMB_MinimumPrintSize.value : 0;
  const int32_t lot = quote && quote->roundLot > 0 ? quote->roundLot : 100;
  return static_cast<int32_t>(std::clamp<int64_t>(minimum * lot, 0, INT32_MAX));
}

void QVQuoteWnd::AddPrint(const Trade& trade, int index) {
  if (!printsList) return;
  QVConfigMMBoxes* mmb = config ? config->MMBoxes() : nullptr;
  if (trade.size < MinimumPrintShares()) return;
  Trade copy = trade;
  copy.insidePosition = QuotePrints::ListedPosition(trade, printsLoad, mmb && mmb->MMB_ColorizePrintsHistory.value);
  printsList->AddPrint(copy, index, MinimumPrintShares(), printLineCount);
}

void QVQuoteWnd::ReloadPrints(const std::string& symbol) {
  if (!printsList) return;
  printsList->Clear();
  for (int i = 0; i < printLineCount; ++i) AddPrint(Trade{}, 0);
  if (printsList->GetSafeHwnd()) printsList->Invalidate(FALSE);
  if (symbol.empty() || !quote) return;
  priceIntegerDigits = QuotePrints::PriceIntegerDigits(quote->last);
  TriggerChangeQ2Layout();
  printsLoad = QuotePrints::LoadState{true, 0, 0};
  // The quote keeps its prints newest first: add from the oldest so the newest ends on top.
  for (auto it = quote->trades.rbegin(); it != quote->trades.rend(); ++it) AddPrint(*it, 0);
  printsLoad.loading = false;
}

void QVQuoteWnd::PlacePrintsList() {
  if (windowKind != kKindMontage || !GetSafeHwnd()) return;
  const int bottomGap = gridLines ? DpiPoints::ToPixels(4) : 0;
  const int left = geo_.lineAreaRect.right + (gridLines ? DpiPoints::ToPixels(1) : 0);
  const RECT where{left, geo_.lineAreaRect.top, left + printsWidth, std::max<int>(geo_.lineAreaRect.top, clientHeight - bottomGap)};
  const bool created = printsList == nullptr;
  if (!EnsurePrintsList(where)) return;
  printLineCount = printItemHeight > 0 ? static_cast<int>((where.bottom - where.top) / printItemHeight) + 1 : 0;
  printsInvalidRect = RECT{0, std::max<int>(0, where.bottom - where.top - DpiPoints::ToPixels(4)), where.right - where.left,
                           where.bottom - where.top};
  printsLaidOut = true;
  UpdatePrintsLook();
  if (created) ReloadPrints(quote ? quote->symbol : std::string());
}

void QVQuoteWnd::OnPrintsMessage(const Message* message) {
  if (!printsList || !printsShown || !message) return;
  switch (message->type) {
    case QuoteMessages::kRspTRADE:
      ReloadPrints(quote ? quote->symbol : std::string());
      return;
    case QuoteMessages::kRspTRADEUpdate: {
      if (!quote) return;
      const auto* m = static_cast<const QuoteMessages::MsgRspTRADEUpdate*>(message);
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
