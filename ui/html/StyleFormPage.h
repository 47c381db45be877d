#pragma once
// The base of the style pages: an HTML page with the "Saved Styles" block beside the page's
// own samples, at the settings dialog's page place. The dialog may always close.
// User-interface thread only.
#include <string_view>

#include "ui/html/QVFormWindowsHtml.h"
#include "ui/html/StyleFormFunctionality.h"

namespace nbui::html {

class StyleFormPage : public LoadSaveHtmlPage, public StyleFormFunctionality {
 public:
  // page: the page's path under the resource prefix ("/COEStyle.htm").
  StyleFormPage(frame::ConfigEmbed* embed, plat::CWnd* parent, std::string_view page);

  bool OKToCloseOut() override { return true; }
};

}  // namespace nbui::html
