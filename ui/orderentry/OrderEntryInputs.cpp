// The ticket's outside inputs: entered commands, level 2 selections, the quote poll, the
// visibility of the ticket and price adjustment.
#include "ui/orderentry/QVOrderEntryWnd2.h"

void QVOrderEntryWnd2::RefreshFromQuote() {}
bool QVOrderEntryWnd2::OnConfirmCommandEntered(CommandOEW*, CommandOEWKey*) { return false; }
void QVOrderEntryWnd2::OnLevel2Selected(const OrderEntryDefaults&, bool) {}
void QVOrderEntryWnd2::EnsureTicketVisible() {}
void QVOrderEntryWnd2::AdjustPrices() {}
