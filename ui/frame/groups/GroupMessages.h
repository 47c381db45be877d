#pragma once
// Group messages that option windows hand to the other members of their group: the options
// chosen to be added to a complex order or closed on the strategy page. Senders fill every
// field and deliver the message with Group::NotifyMembers; receivers test the message id and
// assume no field keeps its default.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Message.h"
#include "runtime/NBPtr.h"

namespace nborders { struct SymData; }
namespace nbsecmaster::MarketData {
class Data;
}

namespace nbui::frame {

class Group;

}  // namespace nbui::frame

namespace nbui::frame::GroupMessages {
constexpr uint32_t kPriceSelected = 18004;
constexpr uint32_t kOptionLevel2Selected = 18005;
constexpr uint32_t kOptionSymbolSelected = 18006;
constexpr uint32_t kRollOrder = 18007;

// The options chosen; the base's text carries the underlier symbol.
class OptionSymbolSelected final : public nbrt::Message {
 public:
  // The complex order window and the options strategy page.
  enum Target : int32_t { kComplexOrderEntry = 0, kStrategyPage = 1 };
  static constexpr size_t kBlock = 256;
  static constexpr int32_t kAnyPage = -1;

  OptionSymbolSelected() : nbrt::Message(kOptionSymbolSelected) {}

  // One in a 256-byte block of the calling thread's message memory with the defaults below;
  // empty when no block could be had.
  static nbrt::NBPtr::buffer_ptr Create();
  // The message a buffer from Create holds (writable until it is posted); null for empty.
  static OptionSymbolSelected* Of(const nbrt::NBPtr::buffer_ptr& item);

  const std::string& Underlier() const { return nbrt::Message::text; }
  void SetUnderlier(std::string symbol) { nbrt::Message::text = std::move(symbol); }

  std::shared_ptr<nbui::frame::Group> group;
  std::vector<std::string> optionSymbols;
  // One per option symbol: the signed position quantity when closing, 0 when adding.
  std::vector<int32_t> quantities;
  // The option chain adds one positive number when it sends exactly one option.
  std::vector<int32_t> extraValues;
  // A text the sender attaches (this one, not the base's underlier text).
  std::string text;
  int32_t equityQuantity = 0;
  // The desktop page of the receiver that should act; kAnyPage: any page.
  int32_t pageIndex = 1;
  int32_t target = kComplexOrderEntry;
  bool hasEquity = true;
  bool closing = true;
};
static_assert(sizeof(OptionSymbolSelected) + 8 <= OptionSymbolSelected::kBlock, "message does not fit its block");

// A price of an option was clicked (the option chain): the option's market data and the
// bid, ask or mid it showed. The base's text stays empty.
class PriceSelected final : public nbrt::Message {
 public:
  static constexpr size_t kBlock = 128;

  PriceSelected() : nbrt::Message(kPriceSelected) {}
  // In a 128-byte block of the calling thread's message memory; empty when no block could be had.
  static nbrt::NBPtr::buffer_ptr Create();
  static PriceSelected* Of(const nbrt::NBPtr::buffer_ptr& item);

  std::shared_ptr<nbui::frame::Group> group;
  std::shared_ptr<nbsecmaster::MarketData::Data> data;
  double price = 0;
};
static_assert(sizeof(PriceSelected) + 8 <= PriceSelected::kBlock, "message does not fit its block");

// A level 2 line of an option was clicked (the options quote window while its ticket is hidden).
class OptionLevel2Selected final : public nbrt::Message {
 public:
  static constexpr size_t kBlock = 256;

  OptionLevel2Selected() : nbrt::Message(kOptionLevel2Selected) {}
  // In a 256-byte block of the calling thread's message memory with the defaults below; empty
  // when no block could be had.
  static nbrt::NBPtr::buffer_ptr Create();
  static OptionLevel2Selected* Of(const nbrt::NBPtr::buffer_ptr& item);

  std::shared_ptr<nbui::frame::Group> group;
  std::string optionSymbol;
  bool bidSide = true;
  char callPut = 'C';
  double price = 0;
  int32_t size = 0;
  std::string market;
  bool extraFlag = true;
};
static_assert(sizeof(OptionLevel2Selected) + 8 <= OptionLevel2Selected::kBlock, "message does not fit its block");

// A roll of option positions for the complex order window: the contracts with their shares
// and the roll's kind; the base's text carries the first contract's underlying symbol.
class MsgRollOrder final : public nbrt::Message {
 public:
  enum Kind : int32_t { kOut = 0, kUp = 1, kDown = 2 };
  struct Entry {
    std::shared_ptr<const nborders::SymData> option;
    int32_t shares = 0;
  };
  static constexpr size_t kBlock = 128;

  MsgRollOrder() : nbrt::Message(kRollOrder) {}
  // In a 128-byte block of the calling thread's message memory, with the underlying symbol
  // and a copy of the list; empty for an empty list or when no block could be had.
  static nbrt::NBPtr::buffer_ptr Make(std::string underlier, const std::vector<Entry>& rolls, int32_t kind);
  static const MsgRollOrder* Of(const nbrt::NBPtr::buffer_ptr& item);

  const std::string& Underlier() const { return nbrt::Message::text; }

  std::vector<Entry> rolls;
  int32_t kind = kOut;
};
static_assert(sizeof(MsgRollOrder) + 8 <= MsgRollOrder::kBlock, "message does not fit its block");
}  // namespace nbui::frame::GroupMessages
