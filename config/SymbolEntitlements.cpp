/*
 * Holds one process-wide object whose market maker ids are replaced as a whole, so a reader sees
 * the old set or the new one.
 */
#include "config/SymbolEntitlements.h"

#include <utility>

namespace nbconfig {

SymbolEntitlements* SymbolEntitlements::Instance() {
  static SymbolEntitlements tables;
  return &tables;
}

void SymbolEntitlements::SetMarketMakerIds(std::set<std::string, std::less<>> ids) {
  auto made = std::make_shared<const std::set<std::string, std::less<>>>(std::move(ids));
  std::lock_guard<std::mutex> lock(idsMutex_);
  marketMakerIds_ = std::move(made);
}

bool SymbolEntitlements::IsMarketMakerId(std::string_view id) const {
  // The lookup runs after the lock is released; this shared copy keeps a replaced set alive
  // meanwhile.
  std::shared_ptr<const std::set<std::string, std::less<>>> ids;
  {
    std::lock_guard<std::mutex> lock(idsMutex_);
    ids = marketMakerIds_;
  }
  return ids && ids->find(id) != ids->end();
}

}  // namespace nbconfig
