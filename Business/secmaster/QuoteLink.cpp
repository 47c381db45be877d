// The quote model's view of the security master.
#include <atomic>
#include <memory>
#include <string>

#include "Business/marketdata/MarketDataHost.h"
#include "Business/quotes/QuoteMessages.h"
#include "Business/secmaster/SecurityMaster.h"

using nborders::OptionInfo;
using nborders::OptionInfoTable;
using nborders::SymData;

namespace QuoteMessages = nbquotes::QuoteMessages;
using nbmarketdata::QuoteSecurityMaster;

namespace nbsecmaster {

namespace {

class QuoteLink final : public QuoteSecurityMaster {
 public:
  // The snapshot's own market decides, and a snapshot that carries nothing refuses its symbol.
  bool PermitsLevel1(const QuoteMessages::MsgRspL1& snapshot) override {
    SecurityMaster* m = master.load(std::memory_order_acquire);
    if (!m) return true;
    m->RecordAnswer(snapshot);
    return SecurityMaster::CheckReplyPermission(snapshot);
  }
  bool IsNyseSymbol(const std::string& symbol) override {
    SecurityMaster* m = master.load(std::memory_order_acquire);
    return m && m->IsNyseSymbol(symbol);
  }
  std::shared_ptr<const OptionInfo> FindOptionInfo(const std::string& symbol) override {
    return OptionInfoTable::Find(symbol);
  }
  // The quote model passes the account's margin group as a number: its decimal text is the
  // group code.
  double GetMarginRequirement(const std::shared_ptr<const SymData>& data, std::string_view group,
                              bool isShort) override {
    return SymData::GetMarginRequirement(data.get(), group, isShort);
  }

  std::atomic<SecurityMaster*> master{nullptr};
};

// Lives for the process: the quote model may hold a reference to it on any thread.
const std::shared_ptr<QuoteLink>& Link() {
  static const std::shared_ptr<QuoteLink> link = std::make_shared<QuoteLink>();
  return link;
}

}  // namespace

void InstallQuoteLink(SecurityMaster* master) {
  Link()->master.store(master, std::memory_order_release);
  QuoteSecurityMaster::Install(Link());
}

void RemoveQuoteLink(SecurityMaster* master) {
  SecurityMaster* expected = master;
  Link()->master.compare_exchange_strong(expected, nullptr);
}

}  // namespace nbsecmaster
