#include "ui/orderentry/QVOrderEntryWnd2.h"

void QVOrderEntryWnd2::OnOrderTypeChosen(const std::string&) {}
void QVOrderEntryWnd2::OnPriceText(const std::string&) {}
void QVOrderEntryWnd2::OnStopPriceText(const std::string&) {}
void QVOrderEntryWnd2::OnSizeText(const std::string&) {}
void QVOrderEntryWnd2::OnDisplaySizeText(const std::string&) {}
void QVOrderEntryWnd2::OnCommissionPerShareText(const std::string&) {}
void QVOrderEntryWnd2::OnCommissionText(const std::string&) {}
void QVOrderEntryWnd2::OnMarketChosen(const std::string&) {}
void QVOrderEntryWnd2::OnTifChosen(const std::string&) {}
void QVOrderEntryWnd2::OnSymbolEntered(const std::string&) {}
void QVOrderEntryWnd2::OnSideClicked(char) {}
void QVOrderEntryWnd2::PriceFromText(bool) {}
double QVOrderEntryWnd2::PriceIncrement(double current, bool, bool) { return current; }
int32_t QVOrderEntryWnd2::SizeIncrement(int32_t current, bool) { return current; }
void QVOrderEntryWnd2::SmartPrice() {}
LRESULT QVOrderEntryWnd2::OnControlChanged(WPARAM, LPARAM) { return 0; }
void QVOrderEntryWnd2::ApplySetFlags(const OrderEntrySetFlags&, const OrderEntryDefaults&) {}
void QVOrderEntryWnd2::ChangeSymbol(const std::string&) {}
std::string QVOrderEntryWnd2::GetEmbedString(int version) { return QVBaseWnd2::GetEmbedString(version); }
void QVOrderEntryWnd2::SetEmbedString(int version, const std::string& text) {
  QVBaseWnd2::SetEmbedString(version, text);
}
void QVOrderEntryWnd2::OnInitialized() {}
