/*
 * Each list is narrowed by walking the whole chain and collecting the captions of the options that
 * fit; an entry stays enabled when its caption is among them.
 */
#include "ui/options/OptionChoices.h"

#include <set>

#include "Business/orders/SymData.h"
#include "Business/secmaster/OptionSymbol.h"
#include "runtime/PriceTolerance.h"
#include "ui/controls/EditDrop.h"

using nborders::OptionInfo;

namespace nbui::options {

using nbrt::PricesEqual;

using nbsecmaster::FormatExpiryDate;

namespace optionchoice {

void NarrowChoices(const Options& chain, std::optional<int64_t> expiry, std::optional<double> strike,
                   const Lists& lists) {
  const auto fits = [&](const OptionInfo& o) {
    return (!expiry || o.expiry == *expiry) && (!strike || PricesEqual(o.strike, *strike));
  };
  // An expiration narrows the strikes and a strike narrows the expirations, so a choice never
  // disables the other entries of its own list.
  if (expiry) {
    std::set<std::string> keys;
    for (const auto& o : chain)
      if (o && o->expiry == *expiry) keys.insert(lists.strikeCaption(o->strike));
    lists.strikes.SetEnabledKeys(keys);
  }
  if (strike) {
    std::set<std::string> keys;
    for (const auto& o : chain)
      if (o && PricesEqual(o->strike, *strike)) keys.insert(FormatExpiryDate(o->expiry));
    lists.expirations.SetEnabledKeys(keys);
  }
  // With both choices made, a root must have an option that fits both.
  if (expiry || strike) {
    std::set<std::string> keys;
    for (const auto& o : chain)
      if (o && o->root && fits(*o)) keys.insert(lists.rootCaption(*o));
    lists.roots.SetEnabledKeys(keys);
  }
}

}  // namespace optionchoice

}  // namespace nbui::options
