#pragma once
// The order ticket's "Routes" page: the custom routes every order entry window offers, each a
// market code with a route (contra) code, in the trader's order; edited by the page's own
// scripts and read back on save. User-interface thread only.
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ui/html/QVFormWindowsHtml.h"

namespace nbui::orderentry {

// The list item's markup from the template, the codes escaped.
std::string RouteItemMarkup(const std::string& market, const std::string& contra);
// The routes in their shown order from the stored set ("market,route") and order: routes the
// order lacks follow in set order, codes without a route are dropped, and of two routes with
// one code the later in set order wins.
std::vector<std::pair<std::string, std::string>> OrderedRoutes(const std::set<std::string>& routes,
                                                               const std::vector<std::string>& order);

class QVFormWindowsOrderEntryRoutes : public nbui::html::QVFormWindowsHtml {
 public:
  static constexpr const char* kPage = "/NB_OEW_Routes.htm";
  QVFormWindowsOrderEntryRoutes(frame::ConfigEmbed* embed, plat::CWnd* parent);
  void OnReady() override;
  void UpdateHTMLFromConfig() override;
  void UpdateConfigFromHTML() override;
  bool OKToCancel() override;
};

// Every open order entry window takes the custom routes, its style and its layout again.
void UpdateOrderEntryWindows();

}  // namespace nbui::orderentry
