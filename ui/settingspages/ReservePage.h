#pragma once
// The settings dialog's "Reserve" tab: one box per venue of the reserve map (its default
// reserve size and two flags), built by the page; the whole map is written back when the page
// is left, and only when it changed. User-interface thread only.
#include <cstdint>
#include <string>

#include "ui/html/QVFormWindowsHtml.h"

namespace nbui::settingspages {

// Codes that may go into the page: letters, digits, ".", "-" and "_". The code becomes element
// ids and a markup comment unescaped; a stored key holding quotes or "-->" would break the
// page's markup (or add its own), so such a venue is not shown and its entry is kept.
bool IsReserveVenueCode(const std::string& code);
// One venue's box: code (checked) and title text (escaped here), the 24 size choices.
std::string ReserveBoxMarkup(const std::string& code, const std::string& title);

class QVFormReserve2 : public nbui::html::QVFormWindowsHtml {
 public:
  static constexpr const char* kPage = "/NBReserve.htm";
  explicit QVFormReserve2(plat::CWnd* parent);
  // Puts the tab's maker into the settings dialog.
  static void Register();

  void OnReady() override;
  void UpdateHTMLFromConfig() override;
  void UpdateConfigFromHTML() override;
};

}  // namespace nbui::settingspages
