#include "config/QVConfigImpl.h"

#include <atomic>

#include "config/ConfigServiceLink.h"
#include "config/QVConfig.h"
#include "config/QVConfigHandlers.h"
#include "config/QVConfigMessages.h"
#include "config/QVConfigSettings.h"
#include "net/NetLog.h"
#include "net/InternalMessages.h"
#include "runtime/NBThread.h"
#include "runtime/Schedulable.h"

namespace NBPtr = nbrt::NBPtr;

namespace nbconfig {

using nbnet::EditMessage;
using nbnet::MakeMessage;

using nbrt::Schedulable;

using nbrt::NBThread;

char MarketStatusToLetter(const std::string& text) {
  static const std::pair<const char*, char> kLetters[] = {
      {"Extended Session open", 'G'}, {"Market open", 'F'},   {"Market Preopening", 'P'}, {"Market halted", 'H'},
      {"Market resumed", 'I'},        {"Market closed", 'D'}, {"Premarket", 'J'},
  };
  for (auto [t, letter] : kLetters)
    if (text == t) return letter;
  return ' ';
}

NBPtr::buffer_ptr MakeValuesChanged() { return MakeMessage<QVConfigMessages::ValuesChanged>(); }

namespace {
// Written by the configuration, read on quote threads.
std::atomic<int32_t> g_defaultTierSize{100};
}  // namespace

QVConfigImpl::QVConfigImpl(QVConfig* root) : root_(root) {
  if (NBThread::Current()->CurrentStrand()) flush_ = std::make_unique<Schedulable>([this] { Flush(); });
}

std::map<std::string, int32_t>& QVConfigImpl::TierSizes() {
  static std::map<std::string, int32_t> sizes;
  return sizes;
}

int32_t QVConfigImpl::DefaultTierSize() { return g_defaultTierSize.load(std::memory_order_relaxed); }

void QVConfigImpl::RebuildTierSizes() {
  QVConfigSettings& s = root_->Settings();
  std::map<std::string, int32_t> fresh;
  for (auto& [symbol, entry] : s.TS_StockMap.Entries())
    if (entry->IsValid()) fresh[symbol] = entry->value.size;
  std::vector<std::pair<std::string, int32_t>> changed;
  auto& table = TierSizes();
  for (auto& [symbol, size] : fresh) {
    auto it = table.find(symbol);
    if (it == table.end() || it->second != size) changed.emplace_back(symbol, size);
  }
  table = std::move(fresh);
  // A default row without a size reads as -1; the default tier stays as it stood.
  const int32_t defaultSize = s.TS_DefaultSize.value.size;
  if (defaultSize >= 0) g_defaultTierSize.store(defaultSize, std::memory_order_relaxed);
  for (auto& [symbol, size] : changed) {
    nbnet::NetLog("ChangeTierSize:", symbol + " " + std::to_string(size));
    if (tierSizeChanged) tierSizeChanged(symbol, size);
  }
  if (auto& op = root_->NeighbourHooks().quoteGeneralOp) op(2);
}

QVConfigImpl::~QVConfigImpl() = default;

void QVConfigImpl::ArmFlush() {
  if (flush_) flush_->Schedule();
}

void QVConfigImpl::Flush() {
  if (root_->ChangedValues().empty()) return;
  NBPtr::buffer_ptr m = MakeValuesChanged();
  std::set<ConfigValue*> changed = root_->TakeChanged();
  if (!m) return;  // no message memory: nothing to announce
  auto* notice = EditMessage<QVConfigMessages::ValuesChanged>(m);
  notice->values = std::move(changed);
  root_->Handlers().Impl().OnValuesChanged(notice->values);
  root_->Notify(m);
}

bool QVConfigImpl::SetStatusText(std::string text, std::optional<std::string> source) {
  bool ordinary = true;
  if (!text.empty() && text[0] == '*') {
    text.erase(0, 1);
    ordinary = false;
  }
  char letter = MarketStatusToLetter(text);
  if (letter == ' ') return ordinary;
  if (source)
    historyStatus_ = letter;
  else
    liveStatus_ = letter;
  if ((!source || historyComplete_) && statusSink_) statusSink_(letter);
  return false;
}

void QVConfigImpl::QueueTokenRequest(TokenCallback callback) {
  bool wasEmpty = tokenQueue_.empty();
  tokenQueue_.push_back(std::move(callback));
  if (wasEmpty) SendTokenRequest();
}

void QVConfigImpl::SendTokenRequest() {
  if (tokenQueue_.empty()) return;
  if (ConfigServiceLink* link = root_->ServiceLink()) link->PostTokenRequest(root_->OwnerId());
}

void QVConfigImpl::OnTokenReply(const std::string& access, const std::string& refresh, const std::string& third) {
  if (tokenQueue_.empty()) return;
  TokenCallback cb = std::move(tokenQueue_.front());
  tokenQueue_.pop_front();
  SendTokenRequest();
  if (cb) cb(access, refresh, third);
}

}  // namespace nbconfig
