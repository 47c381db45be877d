// The complex order entry's underlier, its option chain and the quotes of the legs.
#include <algorithm>

#include "Business/complexorders/ComplexOrderLauncher.h"
#include "Business/marketdata/MarketDataHost.h"
#include "Business/marketdata/Quote.h"
#include "Business/quotes/QuoteMessages.h"
#include "Business/quotes/ServiceQuote.h"
#include "Business/quotes/SubscriptionMap.h"
#include "net/InternalMessages.h"
#include "Business/secmaster/IndexQuote.h"
#include "Business/secmaster/MarketData.h"
#include "Business/secmaster/OptionSymbol.h"
#include "ui/controls/EditSpin.h"
#include "ui/draw/ClickText.h"
#include "ui/frame/main/Level1Bar.h"
#include "ui/frame/groups/GroupMessages.h"
#include "ui/options/coe/COEInternal.h"
#include "ui/options/coe/NBComplexOptionOrderEntryImpl.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::filter_code_t;

namespace GroupMessages = nbui::frame::GroupMessages;
using nbui::frame::Level1Bar;

using nborders::OptionInfo;
using nborders::SymData;
namespace QuoteMessages = nbquotes::QuoteMessages;
using nbquotes::ServiceQuote;
using nbquotes::SubscriptionMap;
using nbnet::MessageOf;
using nbui::controls::EditDrop;

namespace nbui::options {

using nbmarketdata::MarketDataHost;
using nbmarketdata::Quote;

using nbsecmaster::FormatExpiryDate;
using nbsecmaster::IndexQuote;
namespace MarketData = nbsecmaster::MarketData;
using nbsecmaster::OptionInfoFromReply;

namespace {

// Gives null while the host shuts down or when it has no quote service, so each caller tests the
// result before it subscribes or unsubscribes.
std::shared_ptr<SubscriptionMap> OptionInfoMap(MarketDataHost& env) {
  if (env.ShuttingDown()) return nullptr;
  std::shared_ptr<ServiceQuote> service = env.QuoteService();
  return service ? service->Map("optionInfoStatic") : nullptr;
}

// Passed as the one filter code wherever a slot is added here; telling the message types apart is
// left to the switch in HandleMarketData.
constexpr int32_t kAllMessages = -1;
// The modification's population message of the window's group.
constexpr uint32_t kModifyPopulate = 18008;

// Both ends are exclusive: an ask of 0, a negative one or 999999999 and above is refused.
// LegMarketValue holds the same range in its own lambda, so the two must change together.
bool AskInRange(double ask) { return ask > 0 && ask < 999999999.0; }

}  // namespace

// Moves the entry to another underlier: old figures and chain containers are emptied, the order is
// reset, and new data is attached whose replies arrive in HandleMarketData. When valid is false,
// only the symbol box and the equity quote are cleared here; underlierSymbol and the chain
// containers keep their contents.
void NBComplexOptionOrderEntryImpl::SetUnderlier(const std::string& symbol, bool valid) {
  if (!valid) {
    symbolDrop->Select("");
    if (equityQuote) equityQuote->Detach(this);
    equityQuote.reset();
  } else {
    underlierSymbol = symbol;
    symbolDrop->Select(symbol);
    legContractTexts[0] = coentry::WithoutDot(symbol);
    // The same symbol again stops here, so a loaded chain and the order survive. After an invalid
    // symbol equityQuote is null, and the same symbol then goes through the full reload.
    if (equityQuote && equityQuote->GetSymbol() == symbol) return;
    underlierBid = underlierAsk = underlierMid = underlierLast = 0;
    underlierHigh = underlierLow = underlierClose = 0;
    underlierVolume = 0;
    underlierIndexValue = underlierIndexValue2 = 0;
    ArmRefresh();
    if (equityQuote) equityQuote->Detach(this);
    equityQuote.reset();
    if (underlierIndexData) underlierIndexData->Set()->RemoveAll(Slot());
    underlierIndexData.reset();
    // Back to the defaults, so that an earlier underlier's contract size does not leak into the
    // new one. With 100 and 100.0, DiagramScale gives 1.
    contractShares = 100;
    contractMultiplier = 100.0;
    optionsBySymbol.clear();
    optionsByKey.clear();
    expirationSet.clear();
    strikeSet.clear();
    contractRootSet.clear();
    ResetOrder(true);
    equityQuote = std::make_shared<MarketData::Data>(marketData, symbol);
    // Level 1 feeds the underlier's prices; the option chain field brings the symbol list from
    // which HandleMarketData starts loading the options.
    equityQuote->Attach(this, MarketData::FieldMaskOf({MarketData::FieldMask::kLevel1, MarketData::FieldMask::kOptionChain}));
    // Either test is enough. The result decides whether index values are followed and whether
    // ToggleEquityLeg may add an equity leg.
    underlierIsIndex = equityQuote->impl->symbolClass == 2 || nbcomplexorders::IsIndexSymbol(symbol);
    if (underlierIsIndex) {
      underlierIndexData = IndexQuote::Get(symbol, marketData);
      underlierIndexData->Set()->AddSlot(Slot(), {static_cast<filter_code_t>(kAllMessages)});
    }
    // An index has no equity leg.
    equityLegButton->colour = underlierIsIndex ? disabledColor : static_cast<COLORREF>(textColor.value.value);
    // The slot comes off the old group quote before the pointer is replaced; afterwards there
    // would be no way to reach it, and messages for the old symbol could still arrive.
    if (underlierData) underlierData->Set()->RemoveAll(Slot());
    underlierData = window ? window->GroupQuote() : nullptr;
    if (underlierData) underlierData->Set()->AddSlot(Slot(), {static_cast<filter_code_t>(kAllMessages)});
    // Queued messages go out now only if chainSymbol already equals this underlier. Otherwise they
    // wait until HandleMarketData has completed the chain.
    ReleaseGroupMessages();
  }
  if (Level1Bar* bar = level1Bar ? level1Bar : window ? window->GetLevel1Bar() : nullptr) bar->SetQuote(symbol);
}

// Works on the row at index legCount, the one just after the counted legs: it moves the watch, the
// option information subscription and the row's market data to the given option.
void NBComplexOptionOrderEntryImpl::WatchLegSymbol(const std::string& optionSymbol) {
  // An existing quote is looked up first, so that an option already being watched compares equal
  // below and its subscriptions are left undisturbed.
  std::shared_ptr<Quote> quote = marketData.Quotes().Get(optionSymbol, false);
  if (!quote) quote = nbrt::Observer::make_shared_d<Quote>(marketData, optionSymbol);
  if (quote == legWatchQuote) return;
  if (legWatchQuote) {
    legWatchQuote->Set()->RemoveAll(Slot());
    // watchedSymbol_ still names the previous option here. It must not be overwritten before this
    // unsubscribe, or the old subscription would stay.
    if (auto map = OptionInfoMap(marketData)) map->Unsubscribe(watchedSymbol_, this, 1);
    legWatchQuote.reset();
  }
  legWatchQuote = quote;
  watchedSymbol_ = optionSymbol;
  // legCount is the index written below, so it has to be less than MaxLegs. With all rows taken,
  // the quote is remembered but nothing is subscribed.
  if (!legWatchQuote || legCount >= MaxLegs) return;
  legOptionSymbols[legCount] = optionSymbol;
  if (window) window->SetMemberSymbol(underlierSymbol, optionSymbol);
  legWatchQuote->Set()->AddSlot(Slot(), {static_cast<filter_code_t>(kAllMessages)});
  if (auto map = OptionInfoMap(marketData)) map->Subscribe(optionSymbol, this);
  if (legQuotes[legCount]) legQuotes[legCount]->Detach(this);
  legQuotes[legCount] = std::make_shared<MarketData::Data>(marketData, optionSymbol);
  legQuotes[legCount]->Attach(this, MarketData::FieldMaskOf({MarketData::FieldMask::kLevel1, MarketData::FieldMask::kTrades}));
}

// Returns true when the chain is not complete yet: legsChanged then marks the legs as still to be
// handled. Returns false once the row's lists are filled.
bool NBComplexOptionOrderEntryImpl::FillLegLists(int leg) {
  if (!chainReady) {
    legsChanged = true;
    return true;
  }
  expirationTexts.clear();
  expirationValues.clear();
  strikeTexts.clear();
  strikeValues.clear();
  std::vector<EditDrop::Entry> expirations, strikes;
  int i = 0;
  for (int64_t e : expirationSet) {
    // A zero expiry is skipped before i advances, so a list position remains a valid index into
    // both expirationTexts and expirationValues.
    if (e == 0) continue;
    const std::string text = FormatExpiryDate(e);
    expirationTexts.push_back(text);
    expirationValues.push_back(e);
    // The identifier packs list, leg and position. The fourth expiration of leg 2 gets 600000 +
    // 2000 + 3 = 602003, which OnMenuCommand takes apart again. A position above 999 would run
    // into the next leg's range.
    expirations.emplace_back(text, 600000 + 1000 * leg + i++);
  }
  int j = 0;
  for (double s : strikeSet) {
    const std::string text = coentry::FormatDecimals(s, 2, 2);
    strikeTexts.push_back(text);
    strikeValues.push_back(s);
    strikes.emplace_back(text, 700000 + 1000 * leg + j++);
  }
  legExpirationDrops[leg]->SetItems(expirations);
  legStrikeDrops[leg]->SetItems(strikes);
  // Only a row without a chosen strike is moved near the underlier's price, so refilling the lists
  // leaves an existing choice alone.
  if (legStrikeDrops[leg]->GetSelectedKey().empty()) ShowStrikeNearUnderlier(leg);
  // With a single root there is nothing to choose and the contract list stays as it is. The
  // position in the identifier comes from ContractCaption, not from the loop.
  if (contractRootSet.size() > 1) {
    std::vector<EditDrop::Entry> roots;
    for (const auto& [root, code] : contractRootSet) {
      auto [caption, position] = ContractCaption(nullptr, "", root);
      roots.emplace_back(caption, 800000 + 1000 * leg + position);
    }
    legContractDrops[leg]->SetItems(roots);
  }
  return false;
}

// Searches the counted legs only and returns the first match, or -1; HandleMarketData ignores
// option prices for which it gets -1.
int NBComplexOptionOrderEntryImpl::FindLeg(const std::string& optionSymbol) const {
  for (int i = 0; i < legCount; ++i)
    if (legOptionSymbols[i] == optionSymbol) return i;
  return -1;
}

// Holds a reference to the message's buffer, so the message outlives the call that delivered it. A
// null message, or one that yields no buffer, is not queued.
void NBComplexOptionOrderEntryImpl::QueueGroupMessage(const Message* message) {
  if (!message) return;
  NBPtr::buffer_ptr held(const_cast<Message*>(message)->buffer_from_this());
  if (held) groupMessageQueue.push_back(std::move(held));
}

// Reposts the queued messages whose underlier is both the one shown and the one whose chain is
// complete. While a chain loads chainSymbol is empty, so messages naming an underlier stay queued.
void NBComplexOptionOrderEntryImpl::ReleaseGroupMessages() {
  std::vector<NBPtr::buffer_ptr> keep;
  std::vector<NBPtr::buffer_ptr> release;
  for (NBPtr::buffer_ptr& held : groupMessageQueue) {
    const Message* m = MessageOf(held);
    if (!m) continue;
    // The three carry their underlier in the base text; any other code is dropped.
    if (m->type != GroupMessages::kOptionSymbolSelected && m->type != GroupMessages::kRollOrder &&
        m->type != kModifyPopulate)
      continue;
    const std::string& underlier = m->text;
    if (underlier == chainSymbol && underlier == underlierSymbol)
      release.push_back(std::move(held));
    else
      keep.push_back(std::move(held));
  }
  // The queue is replaced before anything is reposted, so a message queued again during the repost
  // is added to the new queue and not overwritten.
  groupMessageQueue = std::move(keep);
  for (NBPtr::buffer_ptr& held : release)
    if (window) window->RepostGroupMessage(MessageOf(held));
}

// Price and index cases break out to ArmRefresh at the end. The chain cases return instead, and a
// completed chain asks the window for ScheduleApply.
void NBComplexOptionOrderEntryImpl::HandleMarketData(const Message* message) {
  using namespace QuoteMessages;
  switch (message->type) {
    case kRspOptionChain: {
      const auto* m = static_cast<const MsgRspOptionChain*>(message);
      if (!equityQuote || m->text != equityQuote->GetSymbol()) {
        // A reply naming another symbol is ignored, while one with empty text is accepted as it
        // stands.
        if (!m->text.empty()) return;
      }
      // The list sets how many options the load waits for. The containers are emptied before the
      // subscriptions, so even a reply delivered at once is kept.
      chainSymbols = m->options;
      optionsBySymbol.clear();
      optionsByKey.clear();
      chainSymbol.clear();
      expirationSet.clear();
      strikeSet.clear();
      contractRootSet.clear();
      contractRoots.clear();
      chainReady = false;
      if (auto map = OptionInfoMap(marketData))
        for (const std::string& s : chainSymbols) map->Subscribe(s, this);
      return;
    }
    case kRspOptionInfo: {
      const auto* m = static_cast<const MsgRspOptionInfo*>(message);
      // The option's details are taken from the first source that has them: the message's own
      // record, its symbol data, then the reply's plain fields.
      std::shared_ptr<const OptionInfo> info = m->optionInfo;
      if (!info && m->symData) info = m->symData->option;
      if (!info) info = OptionInfoFromReply(*m);
      const std::string symbol = !m->text.empty() ? m->text : info ? info->symbol : std::string();
      const std::string underlier = info ? info->underlierSymbol : std::string();
      // Replies also come for watched legs or an earlier chain. Counting only listed options of
      // the current underlier keeps the size comparison below meaningful.
      if (info && equityQuote && underlier == equityQuote->GetSymbol() &&
          std::find(chainSymbols.begin(), chainSymbols.end(), symbol) != chainSymbols.end()) {
        std::shared_ptr<const SymData> data = m->symData;
        if (!data || !data->option) {
          auto made = std::make_shared<SymData>();
          made->symbol = symbol;
          made->valid = true;
          made->option = info;
          data = made;
        }
        // A repeated reply fails the emplace, so it neither raises the count nor touches the
        // expiration, strike and root sets.
        if (optionsBySymbol.emplace(symbol, data).second) {
          const std::string root = info->root ? info->root->root : coentry::WithoutDot(underlier);
          optionsByKey.emplace(std::make_tuple(info->expiry, info->strike, info->putCall, root), data);
          expirationSet.insert(info->expiry);
          strikeSet.insert(info->strike);
          contractRootSet.emplace(root, info->root ? info->root->contractTypeCode : 0);
        }
      }
      if (auto map = OptionInfoMap(marketData)) map->Unsubscribe(symbol, this, 1);
      // The chain is complete once as many distinct options are stored as were listed: with 400
      // listed, 399 stored is not enough. chainReady lets this block run once per load.
      if (!chainSymbols.empty() && optionsBySymbol.size() == chainSymbols.size() && !chainReady) {
        contractRoots.clear();
        for (const auto& [root, code] : contractRootSet) contractRoots.push_back(root);
        SetStatusText("Ready");
        chainReady = true;
        // Must be set before ReleaseGroupMessages, which compares it with each queued message's
        // underlier.
        chainSymbol = underlier;
        ReleaseGroupMessages();
        legsChanged = true;
        if (window) window->ScheduleApply();
      }
      return;
    }
    case kRspIndex:
    case kRspIndexUpdate: {
      if (!underlierIsIndex || message->text != underlierSymbol) return;
      if (window) window->MarkIndexChanged();
      if (underlierIndexData) {
        underlierIndexValue = underlierIndexData->Data().value;
        underlierIndexValue2 = underlierIndexData->Data().change;
      } else {
        const auto* m = static_cast<const MsgRspIndexBase*>(message);
        underlierIndexValue = m->price1;
        underlierIndexValue2 = m->price2;
      }
      break;
    }
    case kRspL1:
    case kRspL1Update: {
      if (!equityQuote || message->text != equityQuote->GetSymbol()) return;
      // The full reply carries the day's figures too; an update brings only bid and ask, so last,
      // high, low, close and volume keep their values.
      if (message->type == kRspL1) {
        const auto* m = static_cast<const MsgRspL1*>(message);
        underlierQuoteSeen = true;
        underlierBid = m->bid;
        underlierAsk = m->ask;
        underlierMid = coentry::RoundHalfAway((m->bid + m->ask) / 2, 4);
        underlierLast = m->last;
        underlierHigh = m->high;
        underlierLow = m->low;
        underlierClose = m->prevClose;
        underlierVolume = static_cast<int32_t>(m->volume);
      } else {
        const auto* m = static_cast<const MsgRspL1Update*>(message);
        underlierBid = m->bid;
        underlierAsk = m->ask;
        underlierMid = coentry::RoundHalfAway((m->bid + m->ask) / 2, 4);
      }
      if (window) window->MarkLevel1Changed();
      // The equity price follows the quote only while it is tied to bid, ask or mid, tested in
      // that order. A price tied to none is left alone.
      if (hasEquityLeg && (equityPriceFromBid || equityPriceFromAsk || equityPriceFromMid)) {
        if (window) window->RereadUnderlierQuote();
        const double v = equityPriceFromBid ? underlierBid : equityPriceFromAsk ? underlierAsk : underlierMid;
        equityPriceText = coentry::FormatDecimals(v, 2, 4);
        equityPrice = v;
        equityPriceSpin->SetText(equityPriceText);
        if (window) window->RecomputeTotals();
      }
      break;
    }
    case kRspOptionLevel1Static:
    case kRspOptionLevel1Update: {
      const int i = FindLeg(message->text);
      if (i < 0) return;
      if (message->type == kRspOptionLevel1Static) {
        const auto* m = static_cast<const MsgRspOptionLevel1Static*>(message);
        legBids[i] = m->price[0];
        legAsks[i] = m->price[1];
        // If the first pair's ask is out of range, bid and ask both come from the second pair, so
        // the mid never mixes the two. The second pair is not tested again.
        if (!AskInRange(legAsks[i])) {
          legBids[i] = m->price[2];
          legAsks[i] = m->price[3];
        }
        legMids[i] = coentry::RoundHalfAway((legBids[i] + legAsks[i]) / 2, 2);
      } else {
        const auto* m = static_cast<const MsgRspOptionLevel1Update*>(message);
        legBids[i] = m->price[0];
        legAsks[i] = m->price[1];
        // The mid keeps two decimals, half away from zero: bid 1.00 and ask 1.25 give 1.125,
        // stored as 1.13.
        legMids[i] = coentry::RoundHalfAway((legBids[i] + legAsks[i]) / 2, 2);
        if (legPriceFromBid[i] || legPriceFromAsk[i] || legPriceFromMid[i]) {
          const double v = legPriceFromBid[i] ? legBids[i] : legPriceFromAsk[i] ? legAsks[i] : legMids[i];
          legPriceTexts[i] = coentry::FormatDecimals(v, 2, 2);
          legPrices[i] = v;
          legPriceSpins[i]->SetText(legPriceTexts[i]);
          if (window) window->RecomputeTotals();
        }
      }
      break;
    }
    case kRspOptionTradeStatic: {
      const int i = FindLeg(message->text);
      if (i < 0) return;
      const auto* m = static_cast<const MsgRspOptionTradeStatic*>(message);
      // The second price wins when it is positive; otherwise the first is used.
      legLasts[i] = m->price[1] > 0 ? m->price[1] : m->price[0];
      break;
    }
    case kRspOptionTradeUpdate: {
      const int i = FindLeg(message->text);
      if (i < 0) return;
      legLasts[i] = static_cast<const MsgRspOptionTradeUpdate*>(message)->price;
      break;
    }
    default: return;
  }
  ArmRefresh();
}

}  // namespace nbui::options
