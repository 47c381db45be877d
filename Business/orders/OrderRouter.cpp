/*
 * Sorts numbered route definitions into three indexes and answers an order's attributes with the
 * settings of one matching route. Rebuild parses the definitions, drops those the options rule
 * out, and files the rest by symbol, by exchange or in a general list. GetRoutes tries the lists
 * in that order, so a matching symbol route wins over an exchange route with a longer filter. The
 * lists hold bare pointers into routes, so both must be cleared and refilled together.
 */
#include "Business/orders/OrderRouter.h"

#include "config/QVConfigTrading.h"

namespace nborders {

using nbconfig::QVConfigTrading;
namespace {

const OrderRoute* BestMatch(const OrderRouter::RouteList& list, const OrderRouter::StringMap& attributes) {
  const OrderRoute* best = nullptr;
  size_t bestSize = 0;
  for (const OrderRoute* route : list) {
    // The route with the most filter entries wins, and of two equal ones the first stays. An empty
    // filter has size 0, which is not above the starting 0, so it is passed over.
    if (route->filter.size() <= bestSize) continue;
    bool all = true;
    for (const auto& [key, value] : route->filter) {
      auto it = attributes.find(key);
      if (it == attributes.end() || it->second != value) {
        all = false;
        break;
      }
    }
    if (all) {
      best = route;
      bestSize = route->filter.size();
    }
  }
  return best;
}

}  // namespace

const std::shared_ptr<OrderRouter>& OrderRouter::Instance() {
  static const std::shared_ptr<OrderRouter> router = std::make_shared<OrderRouter>();
  return router;
}

void OrderRouter::FollowConfiguration() {
  QVConfigTrading::OrderRouterRebuild() = [](const std::map<int32_t, std::string>& definitions,
                                             const StringMap& options) { Instance()->Rebuild(definitions, options); };
}

namespace {
// Wherever the router is linked in, the trading section keeps it rebuilt.
[[maybe_unused]] const bool followsConfiguration = (OrderRouter::FollowConfiguration(), true);
}  // namespace

OrderRouter::StringMap OrderRouter::ParseStringMap(const std::string& text) {
  StringMap out;
  if (text == "EMPTY") return out;
  size_t start = 0;
  // The <= lets an empty text, or one ending in '*', give a last empty entry, which has no colon
  // and is skipped. "A:1:9*B:2" gives A=1 and B=2.
  while (start <= text.size()) {
    size_t end = text.find('*', start);
    if (end == std::string::npos) end = text.size();
    std::string entry = text.substr(start, end - start);
    size_t colon = entry.find(':');
    if (colon != std::string::npos && colon + 1 < entry.size()) {
      std::string value = entry.substr(colon + 1);
      size_t second = value.find(':');
      if (second != std::string::npos) value.resize(second);
      out.emplace(entry.substr(0, colon), value);  // the first entry of a key stays
    }
    if (end == text.size()) break;
    start = end + 1;
  }
  return out;
}

void OrderRouter::Rebuild(const std::map<int32_t, std::string>& definitions, const StringMap& newOptions) {
  routes.clear();
  bySymbol.clear();
  byExchange.clear();
  general.clear();
  options = newOptions;
  for (const auto& [number, text] : definitions) {
    size_t semi = text.find(';');
    if (semi == std::string::npos) continue;  // no settings piece
    size_t semi2 = text.find(';', semi + 1);
    auto route = std::make_unique<OrderRoute>();
    route->filter = ParseStringMap(text.substr(0, semi));
    route->settings = ParseStringMap(text.substr(semi + 1, semi2 == std::string::npos ? std::string::npos : semi2 - semi - 1));
    if (route->settings.empty()) continue;
    bool usable = true;
    // A filter key that is no order attribute must match the options now; one the options lack
    // drops the route.
    for (const auto& [key, value] : route->filter) {
      if (attributeKeys.count(key)) continue;
      auto it = options.find(key);
      if (it == options.end() || it->second != value) {
        usable = false;
        break;
      }
    }
    if (!usable) continue;
    const OrderRoute* kept = (routes[number] = std::move(route)).get();
    auto sym = kept->filter.find("SYM");
    auto ex = kept->filter.find("EX");
    // A route goes into one list, and SYM is tested first, so a filter with both SYM and EX is
    // found by symbol.
    if (sym != kept->filter.end() && !sym->second.empty())
      bySymbol[sym->second].push_back(kept);
    else if (ex != kept->filter.end() && !ex->second.empty())
      byExchange[ex->second].push_back(kept);
    else
      general.push_back(kept);
  }
}

const OrderRouter::StringMap& OrderRouter::GetRoutes(const StringMap& given) const {
  StringMap attributes = given;
  // Options fill in what the order does not say; emplace leaves the order's own value in place.
  for (const auto& [key, value] : options) attributes.emplace(key, value);
  auto sym = attributes.find("SYM");
  if (sym != attributes.end()) {
    auto list = bySymbol.find(sym->second);
    if (list != bySymbol.end())
      if (const OrderRoute* r = BestMatch(list->second, attributes)) return r->settings;
  }
  auto ex = attributes.find("EX");
  if (ex != attributes.end()) {
    auto list = byExchange.find(ex->second);
    if (list != byExchange.end())
      if (const OrderRoute* r = BestMatch(list->second, attributes)) return r->settings;
  }
  if (const OrderRoute* r = BestMatch(general, attributes)) return r->settings;
  // The returned reference points into the router and holds until the next Rebuild.
  return noSettings;
}

}  // namespace nborders
