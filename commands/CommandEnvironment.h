#pragma once
// What a command knows of the place it runs in: typed values under text keys (the window
// group and member, the quote or quotes, the account, cached answers) and values per key and
// symbol. Filled by the caller, completed and cached by the accessors. One per run, on the
// user-interface thread.
#include <cstdint>
#include <cstring>
#include <functional>
#include <cstddef>
#include <map>
#include <memory>
#include <memory_resource>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "commands/CommandValue.h"
#include "config/ConfigHandle.h"

namespace nbaccounts { class Account; }
namespace nbui::frame {
class Group;
class GroupMember;
class GroupMemberWindow;
}  // namespace nbui::frame
namespace nbaccounts { class Position; }
namespace nbconfig { class QVConfig; }
namespace nbmarketdata {
class MarketDataHost;
class Quote;
class QuoteSelection;
}  // namespace nbmarketdata

namespace nbcommands {

class CommandManager;

class CommandEnvironment {
 public:
  using QuoteList = std::vector<std::shared_ptr<nbmarketdata::Quote>>;
  using QuoteListPtr = std::shared_ptr<QuoteList>;

  CommandEnvironment() = default;
  // A run handed the configuration of whoever makes it (a window, a key, a list).
  explicit CommandEnvironment(nbconfig::ConfigHandle config) : config_(std::move(config)) {}
  CommandEnvironment(const CommandEnvironment& other);
  CommandEnvironment& operator=(const CommandEnvironment& other);

  void SetGroup(std::shared_ptr<nbui::frame::Group> group, nbui::frame::GroupMember* member);
  void SetQuoteAndAccount(std::shared_ptr<nbmarketdata::Quote> quote, nbaccounts::Account* account);
  // The given group, else the member's, else group 0; then the original types of source.
  void SetGroupOrDefault(const CommandEnvironment& source, std::shared_ptr<nbui::frame::Group> group, nbui::frame::GroupMember* member);
  void SetString(const std::string& key, std::string text) { Store(key, std::move(text)); }
  // "GROUP", "GROUPMEMBER", "QUOTE", "QUOTES", "ACCOUNT" of the source, where present, and the
  // configuration it was handed.
  void CopyContext(const CommandEnvironment& source);
  // "strOriginalType", "strOriginalSecondaryType" of the source, where present.
  void CopyOriginalTypes(const CommandEnvironment& source);

  bool Has(std::string_view key) const { return values_.find(key) != values_.end(); }
  // The value under the key when it holds exactly T, else null.
  template <class T>
  T* Find(std::string_view key) {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : it->second.As<T>();
  }
  template <class T>
  T& Store(std::string_view key, T value) {
    CommandValue& slot = Slot(key);
    slot = std::move(value);
    return *slot.As<T>();
  }
  // The stored T, else calc's answer stored (in place of a value of another type), with one
  // search of the key: calc may store other keys meanwhile.
  template <class T, class Calc>
  T Cached(std::string_view key, Calc&& calc) {
    auto it = values_.lower_bound(key);
    if (it != values_.end() && std::string_view(it->first) == key)
      if (T* v = it->second.As<T>()) return *v;
    T value = calc();
    it = values_.emplace_hint(it, std::piecewise_construct, std::forward_as_tuple(key), std::forward_as_tuple());
    it->second = value;
    return value;
  }
  template <class T, class Calc>
  T CachedForSymbol(std::string_view key, std::string_view symbol, Calc&& calc) {
    const SymbolKeyView wanted{key, symbol};
    auto it = perSymbol_.lower_bound(wanted);
    if (it != perSymbol_.end() && !perSymbol_.key_comp()(wanted, it->first))
      if (T* v = it->second.As<T>()) return *v;
    T value = calc();
    it = perSymbol_.emplace_hint(it, std::piecewise_construct, std::forward_as_tuple(key, symbol),
                                 std::forward_as_tuple());
    it->second = value;
    return value;
  }
  // The stored T, else the provider's answer, stored. An empty provider throws
  // std::bad_function_call.
  template <class T>
  T Get(const std::string& key, const std::function<T(CommandEnvironment&)>& provider) {
    return Cached<T>(key, [&] { return provider(*this); });
  }

  template <class T>
  T* FindForSymbol(std::string_view key, std::string_view symbol) {
    auto it = perSymbol_.find(SymbolKeyView{key, symbol});
    return it == perSymbol_.end() ? nullptr : it->second.As<T>();
  }
  template <class T>
  T& StoreForSymbol(std::string_view key, std::string_view symbol, T value) {
    CommandValue& slot = SymbolSlot(key, symbol);
    slot = std::move(value);
    return *slot.As<T>();
  }
  template <class T>
  T GetForSymbol(const std::string& key, const std::string& symbol,
                 const std::function<T(CommandEnvironment&, const std::string&)>& provider) {
    return CachedForSymbol<T>(key, symbol, [&] { return provider(*this, symbol); });
  }

  // Shorthands of Get and GetForSymbol for the common value types.
  double GetDouble(const std::string& key, const std::function<double(CommandEnvironment&)>& provider) {
    return Get<double>(key, provider);
  }
  std::string GetText(const std::string& key, const std::string& symbol,
                      const std::function<std::string(CommandEnvironment&, const std::string&)>& provider) {
    return GetForSymbol<std::string>(key, symbol, provider);
  }
  char GetChar(const std::string& key, const std::string& symbol,
               const std::function<char(CommandEnvironment&, const std::string&)>& provider) {
    return GetForSymbol<char>(key, symbol, provider);
  }

  std::shared_ptr<nbui::frame::Group> GetGroup();
  nbui::frame::GroupMember* GetGroupMember();
  // The command's account, else the selected account, else the default one.
  nbaccounts::Account* GetAccount();
  // The quote set by the caller, else the group's current quote (not stored without a group).
  std::shared_ptr<nbmarketdata::Quote> GetQuote();
  // The quotes set by the caller, else GetQuote when it has data (empty otherwise).
  QuoteListPtr GetQuotes();
  // "", the one quote's symbol, or "MULTIPLE".
  std::string GetSymbol();
  // The run's quote of the symbol, else the registry's (made when missing).
  std::shared_ptr<nbmarketdata::Quote> GetSymbolQuote(const std::string& symbol);
  // The tier size of GetQuote's symbol; 100 without a quote.
  uint32_t GetTier();
  // The tier size of the symbol's own quote (GetSymbolQuote); 100 without one.
  uint32_t GetSymbolTier(const std::string& symbol);
  int32_t GetWeight(const std::string& symbol);
  std::shared_ptr<nbaccounts::Position> GetPosition(const std::string& symbol);
  nbui::frame::GroupMemberWindow* GetGroupMemberWindow();
  nbui::frame::GroupMemberWindow* GetGroupMemberLevel2();
  // The group's selection record of the symbol; may be empty.
  std::shared_ptr<nbmarketdata::QuoteSelection> GetQuoteSelection(const std::string& symbol);
  // Empties the selections of the run's quotes; true when one was emptied.
  bool ClearQuoteSelections();
  // The configuration the caller handed the run while it lives (the command manager hands the
  // logged-in trader's to a run handed none); none otherwise.
  nbconfig::QVConfig* GetConfig() const;
  void SetConfig(nbconfig::ConfigHandle config) { config_ = std::move(config); }
  bool ConfigHanded() const { return config_.Handed(); }
  // The session's market data host whose registry gives the symbols' quotes (none: the command
  // manager's).
  void SetMarketData(nbmarketdata::MarketDataHost* host) { marketData_ = host; }
  nbmarketdata::MarketDataHost* MarketData() const { return marketData_; }
  const nbconfig::ConfigHandle& HandedConfig() const { return config_; }
  // The command manager running the run (it sets itself when the run starts; copies keep it):
  // its window groups, option windows and security master. None outside a run: the lookups
  // through it find nothing.
  void SetManager(CommandManager* manager) { manager_ = manager; }
  CommandManager* Manager() const { return manager_; }

 private:
  // Keys in order of length, then of bytes: nothing reads the maps in order, and most keys of
  // a run differ in length, so most steps of a search compare no bytes. Keys of one length up
  // to eight bytes compare as one number made of their bytes, without a call.
  static int CompareKeys(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    if (a.size() <= 8) {
      const uint64_t x = ShortKey(a), y = ShortKey(b);
      return x == y ? 0 : x < y ? -1 : 1;
    }
    return a.compare(b);
  }
  // For a length of up to eight, one number per key: the first and the last four bytes
  // (overlapping below eight), or the first, middle and last byte below four.
  static uint64_t ShortKey(std::string_view k) {
    const auto* p = reinterpret_cast<const unsigned char*>(k.data());
    const size_t n = k.size();
    if (n >= 4) {
      uint32_t head, tail;
      std::memcpy(&head, p, 4);
      std::memcpy(&tail, p + n - 4, 4);
      return uint64_t{head} << 32 | tail;
    }
    if (n == 0) return 0;
    return uint64_t{p[0]} << 16 | uint64_t{p[n / 2]} << 8 | p[n - 1];
  }
  struct KeyLess {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      return CompareKeys(std::string_view(a), std::string_view(b)) < 0;
    }
  };
  using SymbolKey = std::pair<std::pmr::string, std::pmr::string>;
  using SymbolKeyView = std::pair<std::string_view, std::string_view>;
  struct SymbolKeyLess {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      const int first = CompareKeys(std::string_view(a.first), std::string_view(b.first));
      return first != 0 ? first < 0 : CompareKeys(std::string_view(a.second), std::string_view(b.second)) < 0;
    }
  };
  nbui::frame::GroupMemberWindow* MemberWindow(const std::string& key, bool level2);
  CommandValue& Slot(std::string_view key);
  CommandValue& SymbolSlot(std::string_view key, std::string_view symbol);
  void CopyEntries(const CommandEnvironment& other);

  // A run keeps a few dozen values: their nodes and keys live in a buffer of the environment.
  alignas(std::max_align_t) std::byte buffer_[6144];
  std::pmr::monotonic_buffer_resource arena_{buffer_, sizeof buffer_};
  std::pmr::map<std::pmr::string, CommandValue, KeyLess> values_{&arena_};
  std::pmr::map<SymbolKey, CommandValue, SymbolKeyLess> perSymbol_{&arena_};
  nbconfig::ConfigHandle config_;
  nbmarketdata::MarketDataHost* marketData_ = nullptr;
  CommandManager* manager_ = nullptr;
};

// The quote selection of a symbol for the group of a command environment; none without a group.
std::shared_ptr<nbmarketdata::QuoteSelection> GetGroupQuoteSelection(CommandEnvironment& env, const std::string& symbol);
// Clears the selected entries of the selections of the environment's quotes (their group
// hears of it through the selection's coalesced notification); true when any was cleared.
bool ClearQuoteSelections(CommandEnvironment& env);

}  // namespace nbcommands
