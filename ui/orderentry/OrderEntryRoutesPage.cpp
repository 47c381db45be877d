/*
 * Shows the custom routes as an HTML list and stores the edited list back in the trading settings.
 * UpdateHTMLFromConfig puts the stored routes in order, writes a row for each and tags it with its
 * market and contra codes; UpdateConfigFromHTML later reads those tags, not the visible text. The
 * settings keep the routes and their order apart, because a set sorts its entries and would lose
 * the trader's order. After a save or a cancel the open order entry windows are made to take the
 * settings again.
 */
#include "ui/orderentry/OrderEntryRoutesPage.h"

#include <algorithm>
#include <map>
#include <set>

#include "config/QVConfig.h"
#include "config/QVConfigTrading.h"
#include "ui/html/HtmlDoc.h"
#include "ui/html/HtmlResources.h"
#include "ui/html/HtmlText.h"
#include "ui/orderentry/QVOrderEntryWnd2.h"

using nbui::frame::ConfigEmbed;

using nbconfig::QVConfig;
using nbconfig::QVConfigTrading;
using plat::CWnd;
using nbui::html::ComPtr;
using nbui::html::GetResourceUrlPrefix;
using nbui::html::HtmlDoc;
using nbui::html::HtmlElementCollection;
namespace HtmlText = nbui::html::HtmlText;
using nbui::html::QVFormWindowsHtml;

namespace nbui::orderentry {

namespace {

constexpr const char* kItemTemplate =
    "<div class='routerow' onclick='SelectItem(this)'><div class='code' style='float:left;'>$MARKET$</div>"
    "<div style='float:left; width:40pt; text-align:center;'>&rarr;</div><div class='code' style='float:right; "
    "margin-right:1pt;'>$CONTRA$</div></div>";

void ReplaceFirst(std::string& text, const std::string& marker, const std::string& with) {
  const size_t at = text.find(marker);
  if (at != std::string::npos) text.replace(at, marker.size(), with);
}

// The route code of a stored entry: after its first ','; the whole entry without one.
std::pair<std::string, std::string> Split(const std::string& entry) {
  // Only the first comma splits: "A,B,C" gives market "A" and code "B,C".
  const size_t comma = entry.find(',');
  if (comma == std::string::npos) return {entry, entry};
  return {entry.substr(0, comma), entry.substr(comma + 1)};
}

}  // namespace

std::string RouteItemMarkup(const std::string& market, const std::string& contra) {
  std::string markup = kItemTemplate;
  // Codes come from the settings: escaped before they go into markup.
  ReplaceFirst(markup, "$MARKET$", HtmlText::EscapeMarkup(market));
  ReplaceFirst(markup, "$CONTRA$", HtmlText::EscapeMarkup(contra));
  return markup;
}

std::vector<std::pair<std::string, std::string>> OrderedRoutes(const std::set<std::string>& routes,
                                                               const std::vector<std::string>& order) {
  // With routes "A,X", "B,Y", "C,X" and order Y, Z the codes become Y, Z, X. X is first mapped to
  // A and then to C, and Z finds no market, so the result is (B,Y), (C,X).
  std::vector<std::string> codes = order;
  std::map<std::string, std::string> marketOf;
  for (const std::string& entry : routes) {
    const auto [market, code] = Split(entry);
    if (std::find(codes.begin(), codes.end(), code) == codes.end()) codes.push_back(code);
    marketOf[code] = market;
  }
  std::vector<std::pair<std::string, std::string>> out;
  for (const std::string& code : codes)
    if (auto it = marketOf.find(code); it != marketOf.end()) out.emplace_back(it->second, code);
  return out;
}

QVFormWindowsOrderEntryRoutes::QVFormWindowsOrderEntryRoutes(ConfigEmbed* embed, CWnd* parent)
    : QVFormWindowsHtml(embed, parent, GetResourceUrlPrefix() + kPage, {0, 2, 766, 254}) {}

void QVFormWindowsOrderEntryRoutes::OnReady() {
  ComPtr<HtmlElementCollection> all;
  if (!GetAllElements(all)) return;
  QVFormWindowsHtml::OnReady();
}

void QVFormWindowsOrderEntryRoutes::UpdateHTMLFromConfig() {
  ComPtr<HtmlElementCollection> all;
  if (config == nullptr || !GetAllElements(all)) return;
  // Held until the method ends, so that filling the list is not taken for an edit:
  // UpdateConfigFromHTML returns while suppressCount is above zero.
  Suppress suppress(*this);
  const QVConfigTrading& t = config->Trading();
  const auto routes = OrderedRoutes(t.OEWRoute.value, t.OEWRouteOrder.value);
  std::vector<std::string> items, markets, contras;
  for (const auto& [market, contra] : routes) {
    items.push_back(RouteItemMarkup(market, contra));
    markets.push_back(market);
    contras.push_back(contra);
  }
  const HtmlDoc doc(all);
  // The rows must exist before they can be tagged. The three vectors were filled in step, so index
  // i is the same route in each.
  doc.FillHtmlList("CustomRoutes", items, "sellistitem-oh sellistitem", "li");
  doc.SetChildAttributes("CustomRoutes", "contra", contras);
  doc.SetChildAttributes("CustomRoutes", "market", markets);
}

void QVFormWindowsOrderEntryRoutes::UpdateConfigFromHTML() {
  ComPtr<HtmlElementCollection> all;
  if (suppressCount > 0 || !loaded || config == nullptr || !GetAllElements(all)) return;
  const HtmlDoc doc(all);
  std::vector<std::string> contras, markets;
  // If either tag list can't be read, the stored routes stay as they are.
  if (!doc.GetChildAttributes("CustomRoutes", "contra", contras) ||
      !doc.GetChildAttributes("CustomRoutes", "market", markets))
    return;
  std::set<std::string> routes;
  // Rows (B,Y), (A,X) are stored as the set "A,X", "B,Y" with the order Y, X, from which
  // OrderedRoutes restores the rows.
  for (size_t i = 0; i < markets.size() && i < contras.size(); ++i) routes.insert(markets[i] + "," + contras[i]);
  QVConfigTrading& t = config->Trading();
  t.OEWRoute.Set(routes, true);
  t.OEWRouteOrder.Set(contras, true);
  UpdateOrderEntryWindows();
}

bool QVFormWindowsOrderEntryRoutes::OKToCancel() {
  UpdateOrderEntryWindows();
  return true;
}

void UpdateOrderEntryWindows() {
  // Works on a copy, because updating one window may close or open others and change the live set.
  // Each pointer is looked up in the live set again before use, as its window may be gone by then.
  const std::set<QVOrderEntryWnd2*> windows = QVOrderEntryWnd2::All();
  for (QVOrderEntryWnd2* w : windows) {
    if (!QVOrderEntryWnd2::All().count(w)) continue;
    w->RebuildCustomRoutes();
    w->ApplyStyle(true);
    w->Impl().relayoutAsked = true;
    w->UpdateWnd();
  }
}

}  // namespace nbui::orderentry
