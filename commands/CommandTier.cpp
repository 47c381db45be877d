/*
 * Works out a new tier size for the symbol the command's group shows and puts it on the quote.
 * DoExecute first turns the mode into an amount, then the amount into a share count, and leaves
 * early with the same kind of result when there is no group, quote, position or change. The new
 * size then either stays on the quote alone or is also stored through StoreDatedSize, depending on
 * the settings.
 */
#include "commands/CommandTier.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "Business/accounts/Account.h"
#include "Business/accounts/Position.h"
#include "Business/marketdata/Quote.h"
#include "commands/CommandManager.h"
#include "config/QVConfigSections.h"
#include "config/QVConfigSettings.h"

using nbui::frame::Group;

using nbaccounts::Account;
using nbaccounts::Position;
using nbconfig::ConfigValueDatedSize;
using nbconfig::ConfigValueMapStringTo;
using nbconfig::DatedSize;
using nbconfig::DatedValue;
using nbconfig::QVConfig;
using nbconfig::SettingsOf;
using nbconfig::Value;
using nbconfig::ValueAtomic;
using nbmarketdata::GetTierSize;
using nbmarketdata::Quote;

namespace nbcommands {

DatedValue CurrentMarketDate() { return DatedSize::Today(); }

bool StoreDatedSize(ConfigValueMapStringTo<ConfigValueDatedSize>& map, const std::string& key, const DatedSize& size) {
  // Looked up before Put, which would make the key present; replacing an existing entry gives
  // false even when its size changes.
  const bool existed = map.Find(key) != nullptr;
  const bool changed = map.Put(key, size);
  return !existed && changed;
}

CommandTier::CommandTier(std::string_view name, int32_t mode, int32_t amount) : Command(name) {
  mode_.Set(mode, true);
  amount_.Set(amount, true);
}

CommandTier::CommandTier(std::string_view name, const ValueAtomic<bool>* flagA, const ValueAtomic<bool>* flagB,
                         const Value* size)
    : Command(name), flagA_(flagA), flagB_(flagB), size_(size) {
  // The settings behind the three pointers are not owned and are read at each run, so they must
  // outlive the command and its clones.
  mode_.value = mode_.defaultValue = 2;
}

void CommandTier::Init() {
  Command::Init();
  RegisterParameter("MODE", &mode_);
  RegisterParameter("AMT", &amount_);
}

ExecutedPtr CommandTier::DoExecute(CommandEnvironment& env) {
  auto result = std::make_shared<ExecutedTier>();
  int32_t amount = 0;
  switch (mode_.value) {
    case 0:
    case 1: amount = amount_.value; break;
    case 2:
      if ((!flagA_ || flagA_->value) && (!flagB_ || flagB_->value) && size_)
        amount = static_cast<int32_t>(std::strtol(size_->ToText().c_str(), nullptr, 10));
      break;
    default: break;
  }
  std::shared_ptr<Group> group = env.GetGroup();
  if (!group || amount == 0 || !env.Manager()) return result;
  std::shared_ptr<Quote> quote = env.Manager()->Groups().CurrentQuote(group);
  if (!quote) return result;
  const std::string symbol = quote->symbol;
  int64_t size = 0;
  // Tested without regard to the mode, so -1 means the position in modes 1 and 2 as well.
  if (amount == -1) {
    Account* account = env.GetAccount();
    std::shared_ptr<Position> position = account ? account->FindPosition(symbol) : nullptr;
    if (!position || position->shares == 0) return result;
    // Widened before the sign change, since negating the lowest 32-bit count would overflow.
    size = position->shares < 0 ? -static_cast<int64_t>(position->shares) : position->shares;
  } else {
    size = amount;
    if (mode_.value == 1) size += GetTierSize(symbol);
    // A step of -500 from a size of 300 gives -200, which becomes 0.
    if (size < 0) size = 0;
  }
  const int32_t tier = static_cast<int32_t>(std::min<int64_t>(size, INT32_MAX));
  if (tier == GetTierSize(symbol)) return result;
  QVConfig* config = env.GetConfig();
  if (config && SettingsOf(config)->TS_SymbolChangeNoSave.value) {
    quote->RememberTierSize();
    quote->SetTierSize(tier);
    return result;
  }
  quote->SetTierSize(tier);
  if (config) StoreDatedSize(SettingsOf(config)->TS_StockMap, symbol, DatedSize{CurrentMarketDate(), tier, true});
  return result;
}

}  // namespace nbcommands
