#pragma once
// One list command on many symbols: a launcher gathers the market data of every symbol (or
// list line) it is given, works out one order per symbol from the command (price, size,
// side, route, tags), shows the batch's confirmation with each order's buying-power cost when
// "LOEConfirm" is on (through the window's order entry outlet), places the orders through their
// accounts and logs the batch. Made by Create (the process-wide registry keeps it alive until it
// finalizes), then the add calls, then Send once. A batch waits at most 15 seconds for missing
// data; its later calls run on its own queue. User-interface thread.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "config/ConfigHandle.h"
#include "config/ConfigRecords.h"
#include "config/Watchlist.h"
#include "runtime/Observer.h"

namespace nbaccounts { class Account; }
namespace nbalerts {
class MessageLog;
}  // namespace nbalerts
namespace nbui::frame {
class WindowContext;
}  // namespace nbui::frame
namespace nbui::orderentry {
class LOEOrderConfirm;
class OrderEntryOutlet;
}  // namespace nbui::orderentry
namespace nbmarketdata {
class MarketDataHost;
class Quote;
}  // namespace nbmarketdata
namespace nbnet {
class Service;
}  // namespace nbnet
namespace nborders { struct SymData; }
namespace nbsecmaster::MarketData {
class Data;
}

namespace nbui::watchlist {

// "LOE:" and the text to the messages window (through the log, when there is one), the text
// to the account's log under "LOE".
void LogLOE(nbalerts::MessageLog* messages, const std::string& text, const nbaccounts::Account* account);

// The prices a line's order price is taken from, from level 1 alone.
nbconfig::WatchlistQuotePrices PricesOf(const nbsecmaster::MarketData::Data& data);

// The command's line of one symbol for an account (its position and the symbol's tier size).
void FillLine(const nbconfig::LOECommand& command, const std::string& symbol, nbconfig::WatchlistItem& line, nbaccounts::Account* account);

// One order of a batch.
class ListCommandOrderParam {
 public:
  virtual ~ListCommandOrderParam() = default;
  virtual void Evaluate();
  virtual std::string Describe() const;

  bool valid = false;
  std::string symbol;
  std::string route;
  double price = 0;
  double bid = 0, ask = 0;
  int32_t size = 0;
  char side = 'B';
  int32_t timeInForce = 0;
  std::shared_ptr<const nborders::SymData> symData;
  int32_t venueReserve = 0;
  std::string tags;
  bool market = false;
  std::shared_ptr<nbconfig::LOECommand> command;
  std::shared_ptr<nbsecmaster::MarketData::Data> marketData;
  std::shared_ptr<nbmarketdata::Quote> quote;
  nbaccounts::Account* account = nullptr;
  // The configuration whose venue reserves apply (the launcher's); none: no reserve.
  nbconfig::ConfigHandle config;
  // Where the refusals' lines go (the launcher's); none: the log only.
  nbalerts::MessageLog* messages = nullptr;

  // Bid and ask from the quote, else from the market data.
  void TakeInside();
  // A line of the list order entry window (its size and price were the trader's to give).
  virtual bool IsListLine() const { return false; }

 protected:
  bool HasSource() const;
};

// An order from a list order entry line: the line decides price, size and side.
class LOEOrderParam : public ListCommandOrderParam {
 public:
  void Evaluate() override;
  std::string Describe() const override;
  bool IsListLine() const override { return true; }
  nbconfig::WatchlistItem line;
};

class ListCommandLauncher : public nbrt::Observer, public std::enable_shared_from_this<ListCommandLauncher> {
 public:
  using Param = std::shared_ptr<ListCommandOrderParam>;
  using DataPtr = std::shared_ptr<nbsecmaster::MarketData::Data>;
  static constexpr int64_t kTimeoutTicks = 150'000'000;  // 15 s

  // Its symbols' quotes and market data are those of the window's host; the venue reserves
  // and the confirmation setting those of the window's configuration; its lines for the
  // Messages window go to the window's message log (none: they are dropped); the confirmation
  // runs through the window's order entry outlet (it outlives the launcher).
  static std::shared_ptr<ListCommandLauncher> Create(const nbconfig::LOECommand& command,
                                                     nbmarketdata::MarketDataHost& marketData, nbconfig::ConfigHandle config,
                                                     nbalerts::MessageLog* messages, nbui::orderentry::OrderEntryOutlet& outlet,
                                                     std::function<void()> done);
  // A launcher for the configuration's stored command of that name ("LOECommands") with the
  // window's market data, configuration, message log and order entry outlet; null when there is
  // no such command.
  static std::shared_ptr<ListCommandLauncher> ForStoredCommand(const std::string& name,
                                                               const nbui::frame::WindowContext& context);
  ~ListCommandLauncher() override;

  void AddSymbol(const std::string& symbol, nbaccounts::Account* account);
  void AddSymbols(const std::vector<DataPtr>& data, nbaccounts::Account* account);
  void AddLine(const std::string& symbol, const DataPtr& data, nbaccounts::Account* account, const nbconfig::WatchlistItem& line);
  void Send();
  void Finalize();

  // Observer.
  void HandleMessage(const nbrt::Message* message) override;
  std::string GetName() const override;

  // Process-wide registry (user-interface thread).
  static size_t RegistrySize();
  static bool IsRegistered(const ListCommandLauncher* launcher);
  // The session's end, before its order entry outlet and message log go: every batch still
  // registered is dropped unsent, detached from its executors and market data, its done
  // callback not run (the windows it would tell are gone).
  static void AbandonAll();

  std::map<std::string, std::vector<Param>> pending;
  std::vector<Param> ready;
  std::set<std::string> arrived;
  std::vector<std::string> failed;
  nbconfig::LOECommand command;
  std::function<void()> done;
  std::shared_ptr<nbui::orderentry::LOEOrderConfirm> confirm;
  std::unordered_set<nbaccounts::Account*> accounts;
  bool sending = false;

 private:
  ListCommandLauncher(const nbconfig::LOECommand& command, nbmarketdata::MarketDataHost& marketData,
                      nbconfig::ConfigHandle config, nbalerts::MessageLog* messages,
                      nbui::orderentry::OrderEntryOutlet& outlet, std::function<void()> done);
  nbmarketdata::MarketDataHost& marketData_;
  nbconfig::ConfigHandle config_;
  nbalerts::MessageLog* messages_;
  nbui::orderentry::OrderEntryOutlet& outlet_;
  void Add(const std::string& symbol, const DataPtr& given, nbaccounts::Account* account, const nbconfig::WatchlistItem* line,
           bool checkDuplicate);
  void SendOrders();
  // Before the confirmation: a limit order without a price, or a list line without a size,
  // is told to the trader and left out (listed as not valid).
  void RefuseIncompleteOrders();
  // The account whose log takes the launcher's lines; null without one.
  const nbaccounts::Account* LogAccount() const { return accounts.empty() ? nullptr : *accounts.begin(); }
  void Place(ListCommandOrderParam& param);
  void AttachExecutors();
  void DetachExecutors();
  void OnSymbolData(const std::string& symbol, bool error);

  // The executor services heard while the batch is open (a lost link ends it).
  std::set<nbnet::Service*> executors_;
};

}  // namespace nbui::watchlist
