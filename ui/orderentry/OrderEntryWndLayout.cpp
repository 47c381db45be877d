#include "ui/orderentry/QVOrderEntryWnd2.h"

void OEWStyle_2::Layout() {}
void OEWStyle_4::Layout() {}
DWORD OEWStyle_4::ExtraStyle(int) { return 0; }
void OEWStyle_Modify::Layout() {}

void QVOrderEntryWnd2::LayoutControls() {}
BOOL QVOrderEntryWnd2::PreTranslateMessage(MSG* msg) { return QVBaseWnd2::PreTranslateMessage(msg); }
void QVOrderEntryWnd2::PaintBackground(const BitsView&, const RECT&) {}
void QVOrderEntryWnd2::ShowSymbolHistoryMenu(POINT) {}
void QVOrderEntryWnd2::OnSymbolHistory(UINT) {}
