#pragma once
// Builders of the ticket's controls and its display texts, and the configuration values whose
// change applies the ticket's settings again.
#include <memory>
#include <vector>

#include "ui/orderentry/QVOrderEntryWnd2.h"

class QVConfig;

// The sixteen configuration values every ticket watches.
std::vector<const void*> WatchedConfigValues(QVConfig& config);
// The bold white title and the "(linked)" mark.
std::shared_ptr<DETextInRect> MakeTitleText();
std::shared_ptr<DETextInRect> MakeLinkedText();
// Colours of a classic control from the descriptor's background.
void ConfigureClassicControl(QVComboCtrl& control, COLORREF background, bool blackBackground);
void CopyStyleSettings(QVOrderEntryWnd2& w);
// Creates the drawn controls in their order, hands them to the window and enters them into
// their kind's map; makes the twelve labels.
void BuildNewControls(QVOrderEntryWnd2& w);
