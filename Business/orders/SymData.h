#pragma once
// The least of the market data model that orders and executions read: per-symbol reference
// data, the test-symbol check, the security master's NYSE set and the ECN names of the
// global quote data. The market data model replaces these with its own when it lands.
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

struct OptionInfo {
  std::string symbol;
  std::string underlierSymbol;
  int32_t contractMultiplier = 1;
  int32_t contractDivisor = 1;
  double strike = 0;
  char putCall = 'C';
  double unitValue = 1;   // of the contract record
  double timeWeight = 1;
};

struct SymData {
  std::string symbol;
  bool valid = false;
  std::string exchange;     // the order attribute "EX"
  std::string primaryMarket;
  std::string marketCode;   // one-letter market code text
  double refPrice = 0;
  double refPrice2 = 0;
  double marginPercent = 100;
  std::shared_ptr<const OptionInfo> option;
  std::shared_ptr<const SymData> underlier;

  static const std::shared_ptr<const SymData>& Empty();
  // Margin requirement in percent for a margin group and side: 100 for options.
  static double GetMarginRequirement(const SymData* data, std::string_view marginGroup, bool isShort);
  // The option's underlier, or the symbol data itself.
  static std::shared_ptr<const SymData> GetUnderlier(const std::shared_ptr<const SymData>& data);
  int32_t Multiplier() const { return option ? option->contractMultiplier : 1; }
};

// Symbols ending in ".TEST" or listed as test symbols.
bool IsTestSymbol(std::string_view symbol);

class SecurityMaster {
 public:
  static SecurityMaster& Instance();
  bool IsNyseSymbol(std::string_view symbol);
  void SetNyseSymbols(std::set<std::string, std::less<>> symbols);
  void SetTestSymbols(std::set<std::string, std::less<>> symbols);
  bool IsListedTestSymbol(std::string_view symbol);

 private:
  std::mutex mutex_;
  std::set<std::string, std::less<>> nyse_;
  std::set<std::string, std::less<>> test_;
};

// The market and ECN names of the current global quote data; empty while none is valid.
class GlobalQuoteData {
 public:
  static std::shared_ptr<const GlobalQuoteData> Current();
  static void SetCurrent(std::shared_ptr<const GlobalQuoteData> data);
  std::set<std::string, std::less<>> ecnNames;
};
