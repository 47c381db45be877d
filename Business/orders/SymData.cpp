#include "Business/orders/SymData.h"

const std::shared_ptr<const SymData>& SymData::Empty() {
  static const std::shared_ptr<const SymData> empty = std::make_shared<SymData>();
  return empty;
}

double SymData::GetMarginRequirement(const SymData* data, std::string_view, bool) {
  if (!data) return 100;
  if (!data->symbol.empty() && data->symbol[0] == '!') return 100;
  return data->marginPercent;
}

std::shared_ptr<const SymData> SymData::GetUnderlier(const std::shared_ptr<const SymData>& data) {
  if (data && data->option && data->underlier) return data->underlier;
  return data;
}

bool IsTestSymbol(std::string_view symbol) {
  constexpr std::string_view kSuffix = ".TEST";
  if (symbol.size() >= kSuffix.size() && symbol.substr(symbol.size() - kSuffix.size()) == kSuffix) return true;
  return SecurityMaster::Instance().IsListedTestSymbol(symbol);
}

SecurityMaster& SecurityMaster::Instance() {
  static SecurityMaster master;
  return master;
}

bool SecurityMaster::IsNyseSymbol(std::string_view symbol) {
  std::lock_guard<std::mutex> lock(mutex_);
  return nyse_.find(symbol) != nyse_.end();
}

void SecurityMaster::SetNyseSymbols(std::set<std::string, std::less<>> symbols) {
  std::lock_guard<std::mutex> lock(mutex_);
  nyse_ = std::move(symbols);
}

void SecurityMaster::SetTestSymbols(std::set<std::string, std::less<>> symbols) {
  std::lock_guard<std::mutex> lock(mutex_);
  test_ = std::move(symbols);
}

bool SecurityMaster::IsListedTestSymbol(std::string_view symbol) {
  std::lock_guard<std::mutex> lock(mutex_);
  return test_.find(symbol) != test_.end();
}

namespace {
std::mutex g_globalMutex;
std::shared_ptr<const GlobalQuoteData> g_global;
}  // namespace

std::shared_ptr<const GlobalQuoteData> GlobalQuoteData::Current() {
  std::lock_guard<std::mutex> lock(g_globalMutex);
  return g_global;
}

void GlobalQuoteData::SetCurrent(std::shared_ptr<const GlobalQuoteData> data) {
  std::lock_guard<std::mutex> lock(g_globalMutex);
  g_global = std::move(data);
}
