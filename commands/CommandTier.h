#pragma once
// The command behind the tier-size keys: sets ("MODE" 0), steps (1) or takes from bound
// settings (2) the tier size of the symbol its group shows, or sets it to the account's
// position ("AMT" -1). A changed size is stored in "TS_StockMap" with today's market date
// unless "TS_SymbolChangeNoSave" is on.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "commands/Command.h"
#include "config/ConfigRecords.h"
#include "config/ValueAtomic.h"

namespace nbconfig {
class ConfigValueDatedSize;
template <class V>
class ConfigValueMapStringTo;
}  // namespace nbconfig

namespace nbcommands {

// The result of every tier command run.
class ExecutedTier : public ExecutedCommand {};

class CommandTier : public Command {
 public:
  CommandTier(std::string_view name, int32_t mode, int32_t amount);
  // Mode 2: the size setting counts while both flag settings are on (a missing one counts as on).
  CommandTier(std::string_view name, const nbconfig::ValueAtomic<bool>* flagA, const nbconfig::ValueAtomic<bool>* flagB,
              const nbconfig::Value* size);
  CommandTier(const CommandTier& other) = default;
  std::shared_ptr<Command> Clone() const override { return CloneOf(*this); }
  std::string GetType() const override { return "Tier"; }
  void Accept(CommandVisitor& visitor) override { AcceptAs<CommandTier>(visitor); }
  void Init() override;
  bool RunsInOrderPopup() const override { return true; }
  ExecutedPtr DoExecute(CommandEnvironment& env) override;

  int32_t Mode() const { return mode_.value; }
  int32_t Amount() const { return amount_.value; }

 private:
  nbconfig::ValueLong mode_{0};
  nbconfig::ValueLong amount_{0};
  const nbconfig::ValueAtomic<bool>* flagA_ = nullptr;
  const nbconfig::ValueAtomic<bool>* flagB_ = nullptr;
  const nbconfig::Value* size_ = nullptr;
};

// Today's market date ("Eastern Standard Time" with its daylight rule).
nbconfig::DatedValue CurrentMarketDate();
// Stores a dated size under a key: true only when a new present entry was added.
bool StoreDatedSize(nbconfig::ConfigValueMapStringTo<nbconfig::ConfigValueDatedSize>& map, const std::string& key, const nbconfig::DatedSize& size);

}  // namespace nbcommands
