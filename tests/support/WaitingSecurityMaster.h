#pragma once
// A security master with no quote service, handed to windows through their context: a symbol
// it has no answer for waits (charged indices and options are answered at once from the
// current configuration's entitlements) until the test answers it. Made and used on the
// thread of the windows that ask.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "Business/secmaster/SecurityMaster.h"
#include "config/QVConfig.h"

namespace nbtest {

class WaitingSecurityMaster {
 public:
  WaitingSecurityMaster() : master_(nullptr, [] { return nbconfig::QVConfig::current; }) {}

  nbsecmaster::SecurityMaster* Master() { return &master_; }

  // The symbols a request still held by its asker waits for, one entry a request, sorted.
  std::vector<std::string> Waiting() {
    std::vector<std::string> out;
    for (const auto& [symbol, requests] : master_.Impl().pending)
      for (const auto& request : requests)
        if (!request.holder.expired()) out.push_back(symbol);
    std::sort(out.begin(), out.end());
    return out;
  }
  // Answers the requests waiting for the symbol (the next request for it waits again).
  void Answer(const std::string& symbol, bool permitted) {
    auto& pending = master_.Impl().pending;
    auto found = pending.find(symbol);
    if (found == pending.end()) return;
    auto requests = std::move(found->second);
    pending.erase(found);
    for (const auto& request : requests)
      if (auto callback = request.holder.lock())
        if (*callback) (*callback)(symbol, permitted);
  }

 private:
  nbsecmaster::SecurityMaster master_;
};

}  // namespace nbtest
