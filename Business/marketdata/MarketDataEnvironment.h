#pragma once
// What the market data model takes from the application, the configuration, the user's
// rights and the security master. The application fills it at start-up; tests fill their
// own. Every hook may be empty: the defaults are no quote service, not shutting down, no
// rights, permitted symbols that are not NYSE-listed and no symbol data.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <map>
#include <set>
#include <unordered_map>

class ServiceQuote;
struct SymData;
struct OptionInfo;
class ObserverQueue;
namespace QuoteMessages {
class MsgRspL1;
}  // namespace QuoteMessages

struct MarketDataEnvironment {
  std::function<std::shared_ptr<ServiceQuote>()> quoteService;
  std::function<bool()> shuttingDown;
  // The rights section's set: "GREEKS", "OPTIONS", "ECN:" followed by a book name.
  std::function<bool(const std::string& right)> hasRight;
  // The quotes section's switch: canonical quotes keep no level 2 and direct books.
  std::function<bool()> canonicalWithoutBook;
  // The quote service's set of listed direct books.
  std::function<std::set<std::string>()> listedDirectBooks;
  // The configured depth table of the direct books.
  std::function<std::map<std::string, int32_t, std::less<>>()> directBookDepths;
  // Application log lines (category, text), the messages window and the debug logs.
  std::function<void(const std::string& category, const std::string& text)> appLog;
  std::function<void(const std::string& text, uint32_t messageClass)> postMessageLine;
  std::function<void(const std::string& log, const std::string& text)> appDebugLog;
  // The logged-in account's index in a per-account map (-1 when absent).
  std::function<int32_t(const std::unordered_map<std::string, int32_t>&)> lookupCurrentAccountIndex;
  // The logged-in account's margin group (empty when there is none).
  std::function<std::string()> marginGroup;
  // The thread the registries belong to; checked in debug builds.
  std::function<bool()> onUserInterfaceThread;
  std::function<int32_t()> dumpDepth;
  // Starts the symbol data request of a symbol (the executor replies); the handle keeps it
  // alive. Empty (the default): no request, no data.
  using SymDataCallback = std::function<void(std::shared_ptr<const SymData>)>;
  std::function<std::shared_ptr<void>(const std::string& symbol, SymDataCallback)> symDataRequest;

  static MarketDataEnvironment& Get();

  std::shared_ptr<ServiceQuote> QuoteService() const { return quoteService ? quoteService() : nullptr; }
  bool ShuttingDown() const { return shuttingDown && shuttingDown(); }
  bool HasRight(const std::string& right) const { return hasRight && hasRight(right); }
  bool CanonicalWithoutBook() const { return canonicalWithoutBook && canonicalWithoutBook(); }
  int32_t DumpDepth() const { return dumpDepth ? dumpDepth() : 6; }
  std::string MarginGroup() const { return marginGroup ? marginGroup() : std::string(); }
  void AppLog(const std::string& category, const std::string& text) const {
    if (appLog) appLog(category, text);
  }
};

// The security master's services the quote model calls. The security master fills it;
// until then every symbol is permitted, none is NYSE-listed and there is no data.
class QuoteSecurityMaster {
 public:
  virtual ~QuoteSecurityMaster() = default;
  // The level 1 check of a snapshot (its market, whether it carries anything): false refuses
  // the symbol.
  virtual bool PermitsLevel1(const QuoteMessages::MsgRspL1& snapshot) { return true; }
  virtual bool IsNyseSymbol(const std::string& symbol) { return false; }
  virtual std::shared_ptr<const OptionInfo> FindOptionInfo(const std::string& symbol) { return nullptr; }
  virtual double GetMarginRequirement(const std::shared_ptr<const SymData>& data, std::string_view group,
                                      bool flag) {
    return 100.0;
  }

  static QuoteSecurityMaster& Instance();
  // Replaces the process-wide one (null: the default again).
  static void Install(std::shared_ptr<QuoteSecurityMaster> master);
};
