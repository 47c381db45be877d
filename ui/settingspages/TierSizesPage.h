#pragma once
// The settings dialog's "Tier Sizes" tab: the master default tier and when it is kept, the
// per-symbol custom tier list and the number-pad tier changers. Turning on the reset to the
// default after a retyped symbol needs multiple windows per stock off: the page refuses it
// while two quote windows show one stock, else switches multiple windows off at the save.
// User-interface thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "config/ConfigRecords.h"
#include "ui/html/HtmlEvents.h"
#include "ui/html/QVFormWindowsHtml.h"

namespace nbui::settings {
class QVOptionsDlg;
}  // namespace nbui::settings

namespace nbui::settingspages {

// The custom list's hidden text "SYM,size|..." read into symbols and sizes: a piece without
// a comma has size 0, the first of two pieces of one symbol wins, pieces with an empty symbol
// or control characters are dropped.
std::map<std::string, int32_t> ParseTierList(const std::string& text);
// The hidden text of a list, in symbol order.
std::string TierListText(const std::map<std::string, int32_t>& sizes);
// One item's markup (the symbol escaped).
std::string TierListItemMarkup(const std::string& symbol, int32_t size);

class QVFormTierSizesHTML : public nbui::html::QVFormWindowsHtml {
 public:
  static constexpr const char* kPage = "/NB_Tier_Sizes.htm";
  static constexpr const char* kRefused =
      "Unable to use this option, you currently have\r\nthe same stock in multiple windows.";
  static constexpr const char* kTurnedOff = "Multiple windows/stock turned Off to use this option";

  explicit QVFormTierSizesHTML(plat::CWnd* parent);
  ~QVFormTierSizesHTML() override;
  // Puts the tab's maker into the settings dialog.
  static void Register();

  void OnReady() override;
  void UpdateHTMLFromConfig() override;
  void UpdateConfigFromHTML() override;
  void OnSymbolChangeSave(nbui::html::HtmlElement* element, nbui::html::HtmlEvent* event);

  // The symbols of the open quote windows, "" for one without a valid symbol; the program's
  // quote windows unless replaced.
  std::function<std::vector<std::string>()> openQuoteSymbols;
  // The program's message box (type 0) unless replaced.
  std::function<void(const std::string& text)> tell;

  bool conflictMark = false;
  nbui::html::HTMLEventSinkMap<QVFormTierSizesHTML> sinks;
};

}  // namespace nbui::settingspages
