/*
 * Keeps the program-wide tables of symbol, option and root records and works out margin rates and
 * test symbols from them. A record is filled in completely, then published as const under its
 * table's exclusive lock; from then on readers share it without locking, and the first record
 * under a key stays until ClearSymbolTables. An option reply goes through FromReply, which finds
 * or adds the root and then the option; Make and AddOrUpdate build the symbol record on top of
 * that option and link it to its underlier. Symbols have one lock and the two option tables share
 * another, and the code here does not nest them.
 */
#include "Business/orders/SymData.h"
#include "Business/orders/SymbolTablesReset.h"

#include <algorithm>
#include <cmath>
#include <shared_mutex>
#include <unordered_map>
#include <unordered_set>

#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "config/ConfigKeyedText.h"
#include "net/NetLog.h"

namespace NBPtr = nbrt::NBPtr;

using nbconfig::QVConfig;
namespace keyedtext = nbconfig::keyedtext;

using nbrt::DateTimeParts;
using nbrt::MarketTimeZone;

namespace nborders {

namespace {

struct TextHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Keyed by a view into the stored object's own text.
template <class T>
using Table = std::unordered_map<std::string_view, std::shared_ptr<const T>, TextHash>;

// Guards g_symbols. FindUnlocked and Publish do not take it themselves: the caller holds it,
// exclusively for Publish.
std::shared_mutex g_symbolLock;
// The key points into the record's own symbol text, so that text must not change once the record
// is in the table.
Table<SymData> g_symbols;

std::shared_mutex g_optionLock;  // both option tables
Table<OptionInfo> g_options;
Table<RootInfo> g_roots;

std::shared_ptr<const SymData> FindUnlocked(std::string_view symbol) {
  auto it = g_symbols.find(symbol);
  return it != g_symbols.end() ? it->second : nullptr;
}

// Takes the key before the pointer is moved; the text lives in the shared object, which stays
// where it is, so the view remains good. If the symbol is already there, the existing record is
// returned and the new one dropped.
const std::shared_ptr<const SymData>& Publish(std::shared_ptr<SymData> data) {
  std::string_view key = data->symbol;
  return g_symbols.emplace(key, std::move(data)).first->second;
}

// The three market fields are derived from one text and must change together.
void SetMarket(SymData& d, const std::string& primaryMarket) {
  d.primaryMarket = primaryMarket;
  d.marketCodeValue = MarketCodeOf(primaryMarket);
  d.marketCode = keyedtext::CodePointText(static_cast<char32_t>(d.marketCodeValue));
}

}  // namespace

// True when the root is named after its underlying, apart from a leading dot: root "ABC" on
// underlying ".ABC" is standard, root "ABC1" on "ABC" is not. A nonzero contract type rules it out
// whatever the names are.
bool RootInfo::IsStandard() const {
  if (contractTypeCode != 0 || underlying.empty()) return false;
  std::string_view u = underlying;
  if (u.front() == '.') u.remove_prefix(1);
  return root == u;
}

// Mend: a zero or non-finite multiplier scales by 1; dividing by it would give the option an
// infinite or undefined underlier mark, and every figure the accounts derive from it with it.
double PremiumScale(const RootInfo& root) {
  double m = root.premiumMultiplier;
  // A contract size of 100 with a multiplier of 10 gives 10, so an underlying mark of 50 becomes
  // 500 for the option.
  if (m != 0 && std::isfinite(m)) return root.contractSize / m;
  static std::mutex logged;
  static std::unordered_set<std::string> roots;
  bool first;
  {
    // The set limits the log to one entry per root. Make and AddOrUpdate call this while holding
    // g_symbolLock exclusively, so nothing in this function may look a symbol up in the table.
    std::lock_guard<std::mutex> lock(logged);
    first = roots.insert(root.root).second;
  }
  if (first) nbnet::NetLog("SymData", "premium multiplier of root " + root.root + " is unusable; scaled by 1", true);
  return 1.0;
}

SymData::SymData(std::string symbolText) : SymData() {
  symbol = std::move(symbolText);
  // Reads the member, since the parameter has been moved from. A record without a symbol counts as
  // a test one.
  isTest = symbol.empty() || IsTestSymbol(symbol);
}

// The members are listed by hand: a field added to SymData must be added here too, or copies get
// its default value.
SymData::SymData(const SymData& o)
    : symbol(o.symbol), valid(o.valid), exchange(o.exchange), primaryMarket(o.primaryMarket),
      marketCode(o.marketCode), refPrice(o.refPrice), refPrice2(o.refPrice2), marginPercent(o.marginPercent),
      option(o.option), underlier(o.underlier), securityType(o.securityType), underlyingMark(o.underlyingMark),
      mark(o.mark), roundLot(o.roundLot), marketCodeValue(o.marketCodeValue), isTest(o.isTest), loaded(o.loaded),
      complete(o.complete), fromQuoteService(o.fromQuoteService) {
  marginRates = o.MarginRates();
}

const std::string& SymData::UnderlierOrSelf() const {
  return option && option->root ? option->root->underlying : symbol;
}

// Tries the option's own underlier text, then the linked record, then the root's underlying. An
// option with none of these yields its own symbol.
std::string UnderlierSymbolOf(const SymData& d) {
  if (d.option) {
    if (!d.option->underlierSymbol.empty()) return d.option->underlierSymbol;
    if (d.underlier) return d.underlier->symbol;
    return d.UnderlierOrSelf();
  }
  return d.symbol;
}

std::shared_ptr<const SymData> SymData::Make(const std::string& symbol, const std::string& securityType,
                                             std::shared_ptr<const OptionInfo> optionInfo,
                                             const MarginMap& marginRates, double underlyingMark, double mark,
                                             int32_t roundLot, const std::string& primaryMarket,
                                             bool fromQuoteService) {
  // A symbol already in the table comes back as it stands and the other arguments are ignored. The
  // lookup is repeated under the exclusive lock because another thread may have added the symbol
  // between the two.
  if (auto found = SymbolDataTable::Find(symbol)) return found;
  std::unique_lock<std::shared_mutex> lock(g_symbolLock);
  // The public Find takes the lock shared: under the exclusive lock only the unlocked lookup.
  if (auto found = FindUnlocked(symbol)) return found;
  auto d = std::make_shared<SymData>(symbol);
  d->securityType = securityType;
  double scaled = underlyingMark;
  if (optionInfo && optionInfo->root) {
    const RootInfo& r = *optionInfo->root;
    // The underlier is looked up, and if need be created, under the same exclusive lock as the
    // option, so two threads cannot both create it. One that already exists keeps its own marks
    // and rates.
    std::shared_ptr<const SymData> under = FindUnlocked(r.underlying);
    if (!under) {
      auto u = std::make_shared<SymData>(r.underlying);
      u->securityType = securityType;
      u->marginRates = NBPtr::make_local<MarginMap>(marginRates);
      u->underlyingMark = underlyingMark;
      u->mark = mark;
      u->refPrice = mark;
      u->roundLot = roundLot;
      SetMarket(*u, primaryMarket);
      u->valid = u->loaded = u->complete = true;
      u->fromQuoteService = fromQuoteService;
      under = Publish(std::move(u));
    }
    d->underlier = under;
    // The rates come from the underlier's record, which may be older than this call and differ
    // from the marginRates argument.
    d->marginRates = under->MarginRates();
    d->option = std::move(optionInfo);
    // Only the option's copy of the underlying mark is scaled; a newly made underlier keeps the
    // plain one.
    scaled = underlyingMark * PremiumScale(r);
  } else {
    // An option without a root has no underlier link: its mark is not scaled and it takes the
    // rates passed in.
    d->option = std::move(optionInfo);
    d->marginRates = NBPtr::make_local<MarginMap>(marginRates);
  }
  d->underlyingMark = scaled;
  d->mark = mark;
  d->refPrice = mark;
  d->roundLot = roundLot;
  SetMarket(*d, primaryMarket);
  // Set before Publish, because readers may hold the record as soon as the lock is released.
  d->valid = d->loaded = d->complete = true;
  d->fromQuoteService = fromQuoteService;
  return Publish(std::move(d));
}

void ClearSymbolTables() {
  Table<SymData> symbols;
  Table<OptionInfo> options;
  Table<RootInfo> roots;
  {
    // Swapping keeps the lock short. Whoever still holds a shared pointer to a record keeps that
    // record alive.
    std::unique_lock<std::shared_mutex> lock(g_symbolLock);
    symbols.swap(g_symbols);
  }
  {
    std::unique_lock<std::shared_mutex> lock(g_optionLock);
    options.swap(g_options);
    roots.swap(g_roots);
  }
  // The entries go here, outside the locks: a record's destruction may look a table up.
}

std::shared_ptr<const SymData> SymbolDataTable::Find(std::string_view symbol) {
  std::shared_lock<std::shared_mutex> lock(g_symbolLock);
  return FindUnlocked(symbol);
}

size_t SymbolDataTable::Size() {
  std::shared_lock<std::shared_mutex> lock(g_symbolLock);
  return g_symbols.size();
}

// Despite the name, an existing record is returned unchanged, with neither its mark nor its
// underlier refreshed. Both optionInfo and underlierData must be non-null.
std::shared_ptr<const SymData> SymbolDataTable::AddOrUpdate(const std::shared_ptr<const OptionInfo>& optionInfo,
                                                            const std::shared_ptr<const SymData>& underlierData,
                                                            double mark) {
  if (auto found = Find(optionInfo->symbol)) return found;
  std::unique_lock<std::shared_mutex> lock(g_symbolLock);
  if (auto found = FindUnlocked(optionInfo->symbol)) return found;
  auto d = std::make_shared<SymData>(optionInfo->symbol);
  const SymData& u = *underlierData;
  d->securityType = u.securityType;
  d->option = optionInfo;
  d->underlier = underlierData;
  d->marginRates = u.MarginRates();
  double scale = optionInfo->root ? PremiumScale(*optionInfo->root) : 1.0;
  // A snapshot of the underlier's mark at creation; the option's record does not follow later
  // marks.
  d->underlyingMark = u.underlyingMark * scale;
  d->mark = mark;
  d->refPrice = mark;
  d->roundLot = u.roundLot;
  d->primaryMarket = u.primaryMarket;
  d->marketCode = u.marketCode;
  d->marketCodeValue = u.marketCodeValue;
  // Inherited from the underlier, unlike valid and complete, which are set regardless.
  d->loaded = u.loaded;
  d->fromQuoteService = u.fromQuoteService;
  d->valid = d->complete = true;
  return Publish(std::move(d));
}

// Looks the market up backwards in the configured letter-to-code map and returns the letter;
// without a match, the market's own first code point serves. An empty market gives 0.
int32_t MarketCodeOf(std::string_view market) {
  if (market.empty()) return 0;
  if (QVConfig* config = QVConfig::current)
    for (const auto& [letter, code] : config->Rights().PrimaryMarketCodes.value)
      if (code == market) return static_cast<int32_t>(letter);
  return static_cast<int32_t>(keyedtext::FirstCodePoint(market));
}

// Returns a reference to the table's own slot, or to a static null pointer when the option is
// unknown. Adding entries does not move the slot, but clearing the table ends it: copy the pointer
// to keep the record.
const std::shared_ptr<const OptionInfo>& OptionInfoTable::Find(std::string_view optionSymbol) {
  static const std::shared_ptr<const OptionInfo> empty;
  std::shared_lock<std::shared_mutex> lock(g_optionLock);
  auto it = g_options.find(optionSymbol);
  return it != g_options.end() ? it->second : empty;
}

std::shared_ptr<const RootInfo> RootInfoTable::Find(std::string_view root) {
  std::shared_lock<std::shared_mutex> lock(g_optionLock);
  auto it = g_roots.find(root);
  return it != g_roots.end() ? it->second : nullptr;
}

std::shared_ptr<const OptionInfo> OptionInfoTable::GetOrAdd(const std::string& optionSymbol,
                                                            std::shared_ptr<const RootInfo> root, char type,
                                                            int32_t days, int64_t expiry, double strike) {
  std::unique_lock<std::shared_mutex> lock(g_optionLock);
  auto it = g_options.find(optionSymbol);
  if (it != g_options.end()) return it->second;
  auto o = std::make_shared<OptionInfo>();
  o->symbol = optionSymbol;
  o->root = root;
  o->days = days;
  o->strike = strike;
  o->expiry = expiry;
  // An expiry of 0 means none is known, and expiryLocal keeps its default.
  if (expiry) o->expiryLocal = DateTimeParts::FromUtc(expiry, MarketTimeZone());
  o->type = type;
  // Scales by the square root of time against 30 days: 30 days give 1, 120 days give 0.5. Anything
  // under 4 days counts as 3, about 3.16, which also keeps zero and negative days out of the
  // division.
  o->sqrtMonthRatio = std::sqrt(30.0 / (days < 4 ? 3 : days));
  // The fields the accounts read.
  o->putCall = type;
  o->timeWeight = o->sqrtMonthRatio;
  if (root) {
    o->underlierSymbol = root->underlying;
    o->contractMultiplier = root->contractSize;
    double m = root->premiumMultiplier;
    // Mirrors PremiumScale: with an unusable multiplier and a contract size of 100 the unit is
    // 100, so size / unit is again 1.
    o->unitValue = m != 0 && std::isfinite(m) ? m : root->contractSize;  // the accounts scale by size / unit
  }
  std::string_view key = o->symbol;
  return g_options.emplace(key, std::move(o)).first->second;
}

std::shared_ptr<const OptionInfo> OptionInfoTable::FromReply(const Reply& reply) {
  std::shared_ptr<const RootInfo> root;
  std::string_view rootText;
  size_t slash = reply.option.find('/');
  // The root is the text between the first character and the slash: in "xABC/1" the slash is at 4,
  // and three characters from position 1 give "ABC".
  if (slash != std::string::npos && slash > 0) rootText = std::string_view(reply.option).substr(1, slash - 1);
  {
    std::shared_lock<std::shared_mutex> lock(g_optionLock);
    auto it = g_options.find(reply.option);
    if (it != g_options.end()) return it->second;
    auto r = g_roots.find(rootText);
    if (r != g_roots.end()) root = r->second;
  }
  if (!root) {
    std::unique_lock<std::shared_mutex> lock(g_optionLock);
    // Looked up again, since another thread may have added the root after the shared lock was
    // released. The first reply for a root fixes its multiplier, size and style for later options.
    auto r = g_roots.find(rootText);
    if (r != g_roots.end()) {
      root = r->second;
    } else {
      auto made = std::make_shared<RootInfo>();
      made->root = std::string(rootText);
      made->underlying = reply.underlying;
      made->premiumMultiplier = reply.premiumMultiplier;
      made->contractSize = reply.contractSize;
      made->optionStyle = reply.optionStyle;
      made->contractTypeCode = reply.contractTypeCode;
      made->expirationTypeCode = reply.expirationTypeCode;
      std::string_view key = made->root;
      root = g_roots.emplace(key, std::move(made)).first->second;
    }
  }
  // Called with no lock held, because GetOrAdd takes the same lock exclusively. Any type other
  // than 'C' is stored as a put.
  return GetOrAdd(reply.option, root, reply.type == 'C' ? 'C' : 'P', reply.days, reply.expiry, reply.strike);
}

const std::shared_ptr<const SymData>& SymData::Empty() {
  static const std::shared_ptr<const SymData> empty = std::make_shared<SymData>();
  return empty;
}

double SymData::GetMarginRequirement(const SymData* data, const SecurityMasterLink* master, std::string_view groupCode,
                                     bool isShort) {
  // Without a record the full 100 percent is required.
  return data ? data->GetMarginRequirement(master, groupCode, isShort) : 100;
}

// An underlier starting with '!' always needs 100; one starting with '.' takes the base rate
// alone. For others the group's rates can only raise the base: with a base of 30, "A" at 40 and
// "A-S" at 50, group A needs 40 long and 50 short.
double SymData::GetMarginRequirement(const SecurityMasterLink* master, std::string_view groupCode, bool isShort) const {
  const std::string& s = UnderlierOrSelf();
  if (!s.empty() && s[0] == '!') return 100;
  double r = master && master->GivesMarginDefaults() ? master->GetMarginRequirement(groupCode, isShort) : marginPercent;
  if (!s.empty() && s[0] == '.') return r;
  NBPtr::local_ptr<MarginMap> rates = MarginRates();
  if (!rates) return r;
  std::string group(groupCode);
  if (auto it = rates->find(group); it != rates->end()) r = std::max(r, it->second);
  if (isShort)
    if (auto it = rates->find(group + "-S"); it != rates->end()) r = std::max(r, it->second);
  return r;
}

// Falls back to the record passed in, null included, when it is not an option or has no linked
// underlier.
std::shared_ptr<const SymData> SymData::GetUnderlier(const std::shared_ptr<const SymData>& data) {
  if (data && data->option && data->underlier) return data->underlier;
  return data;
}

namespace {
std::mutex g_testMutex;
std::set<std::string, std::less<>> g_testSymbols;
}  // namespace

bool IsTestSymbol(std::string_view symbol) {
  static const std::set<std::string, std::less<>> kTestSymbols = {"ZAZZT", "ZBZZT", "ZCZZT", "ZVZZC",
                                                                  "ZVZZT", "ZWZZT", "ZXZZT"};
  constexpr std::string_view kSuffix = ".TEST";
  // The size check comes first so that the subtraction cannot wrap around for short symbols.
  if (symbol.size() >= kSuffix.size() && symbol.substr(symbol.size() - kSuffix.size()) == kSuffix) return true;
  if (kTestSymbols.count(symbol)) return true;
  std::lock_guard<std::mutex> lock(g_testMutex);
  return g_testSymbols.find(symbol) != g_testSymbols.end();
}

// Replaces the whole configured set; the built-in symbols and the suffix rule still apply. Records
// already built keep the isTest flag worked out in their constructor.
void SetTestSymbols(std::set<std::string, std::less<>> symbols) {
  std::lock_guard<std::mutex> lock(g_testMutex);
  g_testSymbols = std::move(symbols);
}

}  // namespace nborders
