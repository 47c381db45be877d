// Sending, modification and the ticket's outside inputs: empty until their code arrives in
// files of their own, which replace this one.
#include "ui/orderentry/QVOrderEntryWnd2.h"

void QVOrderEntryWnd2::SendOrder() {}
void QVOrderEntryWnd2::OnSendCommand() { SendOrder(); }
void QVOrderEntryWnd2::OnCancelModifiedOrder() {}
void QVOrderEntryWnd2::RefreshFromQuote() {}
bool QVOrderEntryWnd2::OnConfirmCommandEntered(CommandOEW*, CommandOEWKey*) { return false; }
void QVOrderEntryWnd2::OnLevel2Selected(const OrderEntryDefaults&, bool) {}
void QVOrderEntryWnd2::EnsureTicketVisible() {}
void QVOrderEntryWnd2::AdjustPrices() {}
