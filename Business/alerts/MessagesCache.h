#pragma once
// The one store behind every Messages window: the newest 1000 lines of each of the notice,
// administrator and trading categories, the lines it makes of application, account, order and
// server messages, and the lines the system posts through the session's message log
// (SessionMessageLog). Lives while a Messages window or layout holds it; a line posted while
// none does is dropped.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Business/alerts/FIFORowCache.h"
#include "Business/alerts/MessageLog.h"
#include "Business/alerts/MessageRow.h"
#include "runtime/Observer.h"
#include "runtime/ObserverSet.h"

namespace nbaccounts { class Account; }
namespace nbbusiness {
class Application;
}  // namespace nbbusiness
namespace nbrt {
class Observable;
}  // namespace nbrt

namespace nbalerts {

// A sale refused by the short sale rule: the symbol, the shares refused and a second count.
struct MsgShortSaleRefusal : nbrt::Message {
  static constexpr uint32_t kType = 304;
  MsgShortSaleRefusal(std::string s, int32_t refused, int32_t second)
      : nbrt::Message(kType), symbol(std::move(s)), sharesRefused(refused), secondCount(second) {}
  std::string symbol;
  int32_t sharesRefused;
  int32_t secondCount;
};

class MessagesCache : public nbrt::Observer {
 public:
  static constexpr int kRowsPerCategory = 1000;

  // What the cache reads of the application core when it is made.
  struct Environment {
    nbrt::Observable* configService = nullptr;
    std::vector<nbrt::Observable*> accounts;  // the account map's accounts
    nbrt::Observable* notifier = nullptr;     // the application core's notifications
    std::vector<std::string> executorsDown;  // account ids whose executor is not connected, in id order
    bool quoteDown = false;
    bool marketDown = false;
    bool scannerDown = false;
    std::string connectionFailures[2];
    char marketStatus = ' ';
    uint8_t session = 2;
    // Read whenever needed, not only at construction.
    std::function<uint8_t()> currentSession;
    std::function<bool()> nightTradingAllowed;
    // Order lines: the account of an id (null: unknown), whether triggered client-side orders
    // are shown (the tests section's TestMode and PM_DisplayTriggeredOrders), and a route or
    // counterparty as shown (the configuration's market alias).
    std::function<nbaccounts::Account*(const std::string&)> findAccount;
    std::function<bool()> showTriggeredOrders;
    std::function<std::string(const std::string&)> marketAlias;
  };
  // The environment of the session.
  static Environment FromApplication(nbbusiness::Application& app);

  explicit MessagesCache(Environment env);
  ~MessagesCache() override;

  // The live cache; with create, a new one from the given environment when none is alive.
  static std::shared_ptr<MessagesCache> Instance(bool create, const std::function<Environment()>& env);

  // On the cache's thread. time: 100-ns ticks since 1970 UTC, 0 for now.
  void AddText(std::string text, int category, uint32_t colour, int64_t time = 0);
  void AddRow(const msgrows::RowPtr& row);
  void SetMarketState(char status, uint8_t session);

  void HandleMessage(const nbrt::Message* message) override;
  std::string GetName() const override { return "Messages Cache"; }

  // The FIFO cache of a category (null for a category not kept); views attach to it.
  msgrows::FIFORowCache* Category(int category);
  bool AdminHistoryEnded() const { return adminHistoryEnded_; }
  char MarketStatus() const { return marketStatus_; }
  uint8_t Session() const { return session_; }

 private:
  void PostStartupNotices();
  bool TriggeredOrderHidden(const std::string& tags) const;
  void OnCreateOrder(const nbrt::Message* message);
  void OnOrderChange(const nbrt::Message* message);
  std::string Alias(const std::string& name) const;

  Environment env_;
  std::vector<nbrt::attachment> attachments_;
  std::map<int, std::shared_ptr<msgrows::FIFORowCache>> caches_;
  bool adminHistoryEnded_ = false;
  uint8_t session_ = 2;
  char marketStatus_ = ' ';
};

// A message log whose lines go to the live cache. Any thread: off the cache's thread a line is
// handed to it, each poster's lines in their order; dropped silently when no cache is alive.
class CacheMessageLog : public MessageLog {
 public:
  void PostText(std::string text, int category, uint32_t colour) override;
};

// The session's message log; the Messages windows and layouts get the cache from it, made
// from the session's environment when none is alive.
class SessionMessageLog final : public CacheMessageLog {
 public:
  explicit SessionMessageLog(nbbusiness::Application& session) : session_(session) {}
  std::shared_ptr<MessagesCache> Cache(bool create) const;

 private:
  nbbusiness::Application& session_;
};

// Whole number with ',' between groups of three digits ("-1,234" for negative values).
std::string GroupedNumber(int64_t value);

}  // namespace nbalerts
