// The quote model's view of the security master.
#include <memory>
#include <string>

#include "Business/quotes/QuoteMessages.h"
#include "Business/secmaster/SecurityMaster.h"

using nborders::OptionInfo;
using nborders::OptionInfoTable;
using nborders::SymData;

namespace QuoteMessages = nbquotes::QuoteMessages;

namespace nbsecmaster {

// The snapshot's own market decides, and a snapshot that carries nothing refuses its symbol.
bool QuoteLink::PermitsLevel1(const QuoteMessages::MsgRspL1& snapshot) {
  SecurityMaster* m = master_.load(std::memory_order_acquire);
  if (!m) return true;
  m->RecordAnswer(snapshot);
  return m->CheckReplyPermission(snapshot);
}

bool QuoteLink::IsNyseSymbol(const std::string& symbol) {
  SecurityMaster* m = master_.load(std::memory_order_acquire);
  return m && m->IsNyseSymbol(symbol);
}

std::shared_ptr<const OptionInfo> QuoteLink::FindOptionInfo(const std::string& symbol) {
  return OptionInfoTable::Find(symbol);
}

const nborders::SecurityMasterLink* QuoteLink::FollowedMaster() { return master_.load(std::memory_order_acquire); }

// The quote model passes the account's margin group as a number: its decimal text is the
// group code.
double QuoteLink::GetMarginRequirement(const std::shared_ptr<const SymData>& data, std::string_view group,
                                       bool isShort) {
  return SymData::GetMarginRequirement(data.get(), master_.load(std::memory_order_acquire), group, isShort);
}

}  // namespace nbsecmaster
