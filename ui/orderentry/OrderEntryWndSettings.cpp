#include "ui/orderentry/QVOrderEntryWnd2.h"

void QVOrderEntryWnd2::OnEmbedApply() { ApplyOrderEntrySettings(); }
void QVOrderEntryWnd2::ApplyOrderEntrySettings() {}
void QVOrderEntryWnd2::ApplyStyle() {}
void QVOrderEntryWnd2::OnFrameMoved(int, int) {}
void QVOrderEntryWnd2::InvalidateClient() { QVBaseWnd2::InvalidateClient(); }
void QVOrderEntryWnd2::OnTeardown() {}
void QVOrderEntryWnd2::OnPinClicked(int, POINT) {}
SettingsPageList QVOrderEntryWnd2::CreateSettingsForm() { return QVBaseWnd2::CreateSettingsForm(); }
