#pragma once
// Messages of the risers-and-fallers server: the list requests the most-actives map polls
// with, the block trade request, the ranked list replies and the block trade updates.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Business/quotes/QuoteMessages.h"

namespace nbquotes {

namespace RandFMessages {

enum Id : uint32_t {
  kReqRnF = 1200, kRspRnF = 1201, kReqMostActiveStock = 1202, kRspMostActiveStock = 1203,
  kReqMostActiveOption = 1204, kRspMostActiveOption = 1205, kReqMostActiveUnderlier = 1206,
  kRspMostActiveUnderlier = 1207, kReqBlockTradeDynamic = 1208, kReqBlockTradeCancel = 1209,
  kRspBlockTradeStockUpdate = 1210, kRspBlockTradeOptionUpdate = 1211,
  kRspMarketCodes = 3321,
};

// ---- requests ----------------------------------------------------------------------------

class MsgReqRnF final : public nbrt::Message {
 public:
  NB_POOLED(MsgReqRnF, 128)
  MsgReqRnF(int32_t listType = 1, int32_t second = 0) : nbrt::Message(kReqRnF), listType(listType), second(second) {}
  // In a block of the calling thread's group.
  static nbrt::NBPtr::buffer_ptr Make(int32_t listType) { return New(nullptr, listType, 0); }
  int32_t listType;  // 1 percent lists, 0 dollar lists
  int32_t second;
};

class MsgReqMostActiveStock final : public nbrt::Message {
 public:
  NB_POOLED(MsgReqMostActiveStock, 128)
  MsgReqMostActiveStock() : nbrt::Message(kReqMostActiveStock) {}
  static nbrt::NBPtr::buffer_ptr Make() { return New(nullptr); }
};

class MsgReqMostActiveOption final : public nbrt::Message {
 public:
  NB_POOLED(MsgReqMostActiveOption, 128)
  MsgReqMostActiveOption(std::string market = {}, int32_t listType = 0, int32_t count = 400)
      : nbrt::Message(kReqMostActiveOption), market(std::move(market)), listType(listType), count(count) {}
  std::string market;
  int32_t listType;
  int32_t count;
};

class MsgReqMostActiveUnderlier final : public nbrt::Message {
 public:
  NB_POOLED(MsgReqMostActiveUnderlier, 128)
  explicit MsgReqMostActiveUnderlier(int32_t listType = 0, int32_t second = 0)
      : nbrt::Message(kReqMostActiveUnderlier), listType(listType), second(second) {}
  int32_t listType;
  int32_t second;
};

class MsgReqBlockTradeDynamic final : public nbrt::Message {
 public:
  NB_POOLED(MsgReqBlockTradeDynamic, 128)
  explicit MsgReqBlockTradeDynamic(std::string_view key = {}) : nbrt::Message(kReqBlockTradeDynamic), key(key) {}
  std::string key;
};

// ---- replies -------------------------------------------------------------------------------

struct RnFEntry {
  std::string symbol;
  std::array<double, 8> price{};
  int64_t count = 0;
  std::string text;
  std::string market;
};

class MsgRspRnF final : public nbrt::Message {
 public:
  NB_POOLED(MsgRspRnF, 256)
  MsgRspRnF() : nbrt::Message(kRspRnF) {}
  int32_t listType = 0;
  int32_t second = 0;
  std::vector<RnFEntry> listA, listB;  // of equal length, interleaved on the wire
};

struct StockActiveEntry {
  std::string symbol;
  int64_t volume = 0;
  double price = 0;
  // The wide form (15 fields or more) only.
  bool wide = false;
  std::array<double, 8> prices{};  // the eight further prices in wire order
  std::array<int64_t, 3> counts{};
  std::string market;
};

class MsgRspMostActiveStock final : public nbrt::Message {
 public:
  NB_POOLED(MsgRspMostActiveStock, 128)
  MsgRspMostActiveStock() : nbrt::Message(kRspMostActiveStock) {}
  std::vector<StockActiveEntry> entries;
};

struct OptionActiveEntry {
  std::string symbol, text2;
  std::array<int32_t, 6> number{};  // the sixth only when the entry carries it
  std::array<double, 5> price{};
  bool hasSixth = false;
};

class MsgRspMostActiveOption final : public nbrt::Message {
 public:
  NB_POOLED(MsgRspMostActiveOption, 128)
  MsgRspMostActiveOption() : nbrt::Message(kRspMostActiveOption) {}
  std::vector<OptionActiveEntry> entries;
  int32_t listType = 0;
  int32_t count = 0;
};

struct UnderlierActiveEntry {
  std::string symbol;
  std::array<int32_t, 8> number{};  // the eighth only when the entry carries it
  bool hasEighth = false;
};

class MsgRspMostActiveUnderlier final : public nbrt::Message {
 public:
  NB_POOLED(MsgRspMostActiveUnderlier, 128)
  MsgRspMostActiveUnderlier() : nbrt::Message(kRspMostActiveUnderlier) {}
  int32_t listType = 0;
  int32_t second = 0;
  std::vector<UnderlierActiveEntry> entries;
};

// Both block trade updates carry the trade time the history keeps.
class MsgRspBlockTrade : public nbrt::Message {
 public:
  explicit MsgRspBlockTrade(uint32_t id) : nbrt::Message(id) {}
  int64_t time = 0;  // UTC ticks
};

class MsgRspBlockTradeStockUpdate final : public MsgRspBlockTrade {
 public:
  NB_POOLED(MsgRspBlockTradeStockUpdate, 256)
  MsgRspBlockTradeStockUpdate() : MsgRspBlockTrade(kRspBlockTradeStockUpdate) {}
  int32_t number1 = 0;
  double price1 = 0;
  std::string text2;
  int32_t number2 = 0;
  std::string code;  // at most 3 characters
  int32_t number3 = 0;
  double price2 = 0;
  std::string market;
};

class MsgRspBlockTradeOptionUpdate final : public MsgRspBlockTrade {
 public:
  NB_POOLED(MsgRspBlockTradeOptionUpdate, 256)
  MsgRspBlockTradeOptionUpdate() : MsgRspBlockTrade(kRspBlockTradeOptionUpdate) {}
  std::string text2;
  std::array<int32_t, 3> number{};
  std::array<double, 4> price{};
  int32_t number4 = 0;
  std::string market;
  std::string code;  // at most 3 characters
  int32_t number5 = 0, number6 = 0;
  double price5 = 0;
};

}  // namespace RandFMessages

}  // namespace nbquotes
