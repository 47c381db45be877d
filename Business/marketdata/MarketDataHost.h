#pragma once
// What the market data model takes from the application, the configuration, the user's
// rights and the security master. A quote, a direct book or a quote registry is made with its
// host and keeps it (the application's, or a test's).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "Business/marketdata/QuoteRegistry.h"

namespace nbquotes {
class ServiceQuote;
}  // namespace nbquotes

namespace nborders {
class SecurityMasterLink;
struct SymData;
struct OptionInfo;
}  // namespace nborders
namespace nbquotes::QuoteMessages {
class MsgRspL1;
}  // namespace nbquotes::QuoteMessages
namespace nbaccounts {
class Account;
}  // namespace nbaccounts
namespace nbconfig {
class QVConfig;
}  // namespace nbconfig

namespace nbmarketdata {

// The security master's services the quote model calls, through its host. This default
// answers as no security master: every symbol is permitted, none is NYSE-listed and there is
// no data.
class QuoteSecurityMaster {
 public:
  virtual ~QuoteSecurityMaster() = default;
  // The level 1 check of a snapshot (its market, whether it carries anything): false refuses
  // the symbol.
  virtual bool PermitsLevel1(const nbquotes::QuoteMessages::MsgRspL1& snapshot) { return true; }
  virtual bool IsNyseSymbol(const std::string& symbol) { return false; }
  virtual std::shared_ptr<const nborders::OptionInfo> FindOptionInfo(const std::string& symbol) { return nullptr; }
  // The security master followed, for its option texts (null: none).
  virtual const nborders::SecurityMasterLink* FollowedMaster() { return nullptr; }
  virtual double GetMarginRequirement(const std::shared_ptr<const nborders::SymData>& data, std::string_view group,
                                      bool flag) {
    return 100.0;
  }
};

class MarketDataHost {
 public:
  using DepthTable = std::map<std::string, int32_t, std::less<>>;
  using SymDataCallback = std::function<void(std::shared_ptr<const nborders::SymData>)>;

  // The quote connection quotes, books and option data subscribe at (null without one).
  virtual std::shared_ptr<nbquotes::ServiceQuote> QuoteService() = 0;
  // The program is ending: nothing subscribes or unsubscribes any more.
  virtual bool ShuttingDown() = 0;
  // Starts the symbol data request of a symbol (the executor replies through done, perhaps at
  // once); the handle keeps it alive. Null and no reply: no such data.
  virtual std::shared_ptr<void> RequestSymData(const std::string& symbol, SymDataCallback done) = 0;

  // The rights section's set: "GREEKS", "OPTIONS", "ECN:" followed by a book name.
  virtual bool HasRight(const std::string& right) = 0;
  // The quotes section's switch: canonical quotes keep no level 2 and direct books.
  virtual bool CanonicalWithoutBook() = 0;
  // The quote service's set of listed direct books.
  virtual std::set<std::string> ListedDirectBooks() = 0;
  // The configured depth table of the direct books.
  virtual DepthTable DirectBookDepths() = 0;
  // The number of book levels a quote's dump shows.
  virtual int32_t DumpDepth() = 0;

  // Application log lines (category, text), the Messages window and the debug logs.
  virtual void AppLog(const std::string& category, const std::string& text) = 0;
  virtual void PostMessageLine(const std::string& text, uint32_t messageClass) = 0;
  virtual void AppDebugLog(const std::string& log, const std::string& text) = 0;

  // The logged-in account's index in a per-account map (-1 when absent).
  virtual int32_t CurrentAccountIndex(const std::unordered_map<std::string, int32_t>& byAccount) = 0;
  // The logged-in account's margin group (empty when there is none).
  virtual std::string MarginGroup() = 0;
  // The account the session's windows follow: the selected one, else the default (null
  // without a session).
  virtual const nbaccounts::Account* FollowedAccount() = 0;
  // The logged-in trader's configuration, asked at each use (the rows' borrowed shares and
  // option expiration type names); null without a session.
  virtual nbconfig::QVConfig* UserConfig() = 0;

  // The thread the registries belong to; none when the run has not said (then any thread may
  // reach them, and nothing is done for that thread alone).
  virtual std::optional<std::thread::id> UserInterfaceThread() = 0;

  // The security master the quotes check their symbols and option data with.
  virtual QuoteSecurityMaster& SecurityMaster() = 0;

  // The quote registries: whoever holds the host asks for its fixed and canonical quotes here.
  virtual QuoteRegistry& Quotes() = 0;

 protected:
  ~MarketDataHost() = default;
};

// No such neighbour: the answers of a run without the application.
class NoMarketDataHost : public MarketDataHost {
 public:
  std::shared_ptr<nbquotes::ServiceQuote> QuoteService() override { return nullptr; }
  bool ShuttingDown() override { return false; }
  std::shared_ptr<void> RequestSymData(const std::string&, SymDataCallback) override { return nullptr; }
  bool HasRight(const std::string&) override { return false; }
  bool CanonicalWithoutBook() override { return false; }
  std::set<std::string> ListedDirectBooks() override { return {}; }
  DepthTable DirectBookDepths() override { return {}; }
  int32_t DumpDepth() override { return 6; }
  void AppLog(const std::string&, const std::string&) override {}
  void PostMessageLine(const std::string&, uint32_t) override {}
  void AppDebugLog(const std::string&, const std::string&) override {}
  int32_t CurrentAccountIndex(const std::unordered_map<std::string, int32_t>&) override { return -1; }
  std::string MarginGroup() override { return {}; }
  const nbaccounts::Account* FollowedAccount() override { return nullptr; }
  nbconfig::QVConfig* UserConfig() override { return nullptr; }
  std::optional<std::thread::id> UserInterfaceThread() override { return std::nullopt; }
  QuoteSecurityMaster& SecurityMaster() override { return none_; }
  QuoteRegistry& Quotes() override { return quotes_; }

 protected:
  ~NoMarketDataHost() = default;

 private:
  QuoteSecurityMaster none_;
  QuoteRegistry quotes_{*this};
};

// The host of no session (what a row of a position without an account subscribes at): the
// answers of a run without the application, with a registry of its own.
MarketDataHost& NoSessionMarketData();

}  // namespace nbmarketdata
