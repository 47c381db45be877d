#pragma once
// The "Order Popup" tab's two HTML sub-pages: "Increments" (the price and share steps of the
// popup's arrow and "<" ">" keys per modifier combination) and "Settings" (what the arrow
// keys and the repeat command scroll through, the venue scrolling list, the dismissal keys
// and the number keys). Both read their documents back only when they save.
// User-interface thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "ui/html/QVFormWindowsHtml.h"

namespace nbui::orderentry {

// The options of a step select, in order: "Tick size", the 13 steps, "$1 jump"; "Tier" (0)
// and the 21 share steps.
std::vector<double> PopupPriceChoices();
std::vector<uint32_t> PopupShareChoices();
// "Tick size" for 98, "$1 jump" for 99, else four decimals.
std::string PopupPriceText(double step);

// The two scroll selects from the seven step-choice flags (MM, ECN, penny, nickel, custom
// amount, tier size, reset) and back.
struct PopupScrollFlags {
  uint32_t mm = 3, ecn = 0, penny = 0, nickel = 0, custom = 0, tier = 0, reset = 0;
  bool operator==(const PopupScrollFlags&) const = default;
  // The up/down choice (6 "No Scroll" when no flag has bit 0) and the repeat choice (5 "No
  // Scroll" when no flag has bit 1).
  int UpDownChoice() const;
  int RepeatChoice() const;
  static PopupScrollFlags FromChoices(int upDown, int repeat);
};

// The venues offered for scrolling: the quote data's names but "MSDW" and "AUTO", the
// additional names and the three rights' venues, sorted, less the ones already listed.
std::vector<std::string> PopupVenueChoices(const std::vector<std::string>& quoteNames,
                                           const std::vector<std::string>& additional, bool nbpt, bool nbpd, bool nbpf,
                                           const std::vector<std::string>& listed);

class QVFormOrderPopupPage : public nbui::html::QVFormWindowsHtml {
 public:
  QVFormOrderPopupPage(plat::CWnd* parent, const char* page);
  // Shows and focuses the control before filling it.
  void OnReady() override;

 protected:
  // The current configuration taken; false while the page is not loaded or has no elements.
  bool Begin(nbui::html::ComPtr<nbui::html::HtmlElementCollection>& all);
};

class QVFormOrderPopupIncrements : public QVFormOrderPopupPage {
 public:
  static constexpr const char* kPage = "/NB_OrderPopup_Increments.htm";
  explicit QVFormOrderPopupIncrements(plat::CWnd* parent) : QVFormOrderPopupPage(parent, kPage) {}
  void UpdateHTMLFromConfig() override;
  void UpdateConfigFromHTML() override;
};

class QVFormOrderPopupSettings : public QVFormOrderPopupPage {
 public:
  static constexpr const char* kPage = "/NB_OrderPopup_Settings.htm";
  explicit QVFormOrderPopupSettings(plat::CWnd* parent) : QVFormOrderPopupPage(parent, kPage) {}
  void UpdateHTMLFromConfig() override;
  void UpdateConfigFromHTML() override;
};

}  // namespace nbui::orderentry
