#pragma once
// Builders of the ticket's controls and its display texts, and the configuration values whose
// change applies the ticket's settings again.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ui/orderentry/QVOrderEntryWnd2.h"

namespace nbconfig {
class ConfigValue;
class QVConfig;
}  // namespace nbconfig

namespace nbui::orderentry {

// A ticket font: the face (Arial when none) at the size in points, weight 700 or 400.
nbui::draw::TextFont TicketFont(const std::string& face, double points, bool bold, bool italic);
// The configuration values every ticket watches: the sixteen its settings apply follows and
// the markets the window offers ("UserCommands" only when the configuration has its commands).
std::vector<nbconfig::ConfigValue*> WatchedConfigValues(nbconfig::QVConfig& config);
// The bold white title and the "(linked)" mark.
std::shared_ptr<nbui::draw::DETextInRect> MakeTitleText();
std::shared_ptr<nbui::draw::DETextInRect> MakeLinkedText();
// Colours of a classic control from the descriptor's background.
void ConfigureClassicControl(nbui::controls::QVComboCtrl& control, COLORREF background, bool blackBackground);
void CopyStyleSettings(QVOrderEntryWnd2& w);
// Creates the drawn controls in their order, hands them to the window and enters them into
// their kind's map; makes the twelve labels.
void BuildNewControls(QVOrderEntryWnd2& w);
// The ticket's values into the classic controls.
void ApplyToClassicControls(QVOrderEntryWnd2& w);
// The side the classic side bar has checked: 'B', 'S', 'T' or 'C'; ' ' when none.
char ClassicSelectedSide(QVOrderEntryWnd2& w);
// The order type of an order being modified whose type is unknown, from the bracketed tags of
// its tag text ("[M]", "[X]", ...), its price, route and market.
std::string OrderTypeFromTags(const std::string& tags, double price, const std::string& route,
                              const std::string& market, bool nyseSymbol);
// The quote's two texts into the ticket: its listing market (the on-open and on-close
// routes) and its security type ("O" narrows the order types).
void TakeQuoteTexts(nborderentry::OrderEntryDefaults& ticket, const nbmarketdata::Quote& quote);
// The control font size (typographic points) fitted to a client height for settings texts
// without font sizes.
double FittedFontPoints(int32_t clientHeightPixels, bool useGoButton, bool modifying);

}  // namespace nbui::orderentry
