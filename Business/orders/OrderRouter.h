#pragma once
// The process-wide order router: numbered route definitions from the configuration
// ("OrderRoutes", "OrderRouteOptions"), each a filter on order attributes and the settings to
// apply ("Reject", "Market", "Contra"); the best matching route's settings for an order.
// Rebuilt by the current configuration's trading section when it is built and whenever those
// two values change. Lives on the accounts' thread; it has no lock.
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace nborders {

struct OrderRoute {
  std::map<std::string, std::string> filter;
  std::map<std::string, std::string> settings;
};

class OrderRouter {
 public:
  using StringMap = std::map<std::string, std::string>;
  using RouteList = std::list<const OrderRoute*>;  // routes held by `routes`

  static const std::shared_ptr<OrderRouter>& Instance();
  // Has the current configuration's trading section rebuild the process-wide router from
  // its "OrderRoutes" and "OrderRouteOptions" values (done when the program starts).
  static void FollowConfiguration();

  void Rebuild(const std::map<int32_t, std::string>& definitions, const StringMap& options);
  const StringMap& GetRoutes(const StringMap& attributes) const;
  // Whether any route is defined: without one every order gets no settings.
  bool HasRoutes() const { return !bySymbol.empty() || !byExchange.empty() || !general.empty(); }

  // The configuration's text-to-text map form: "EMPTY", or entries "key:value" joined by '*'.
  static StringMap ParseStringMap(const std::string& text);

  std::map<int32_t, std::unique_ptr<OrderRoute>> routes;
  std::map<std::string, RouteList> bySymbol;
  std::map<std::string, RouteList> byExchange;
  RouteList general;
  StringMap options;
  std::set<std::string> attributeKeys{"SYM", "EX", "MKT", "MKTSTAT", "MKTABLE"};
  StringMap noSettings;
};

}  // namespace nborders
