#pragma once
// Messages of the ticker alert server: new highs and lows, and the ".DKIDX" index values.
#include <cstdint>
#include <string>

#include "net/InternalMessages.h"
#include "runtime/Message.h"

namespace nbnews {

namespace TickerAlertMessages {

enum Id : uint32_t { kAlertQuoteLine = 700, kAlertDkidx = 701 };

struct MsgAlertQuoteLine : nbrt::Message {
  MsgAlertQuoteLine() : nbrt::Message(kAlertQuoteLine) {}
  std::string symbol;
  int32_t kind = 0;  // 1 new high, 2 new low, 3 new 15-minute high, 4 new 15-minute low
  double price = 0;
  double change = 0;
  uint64_t firstNumber = 0;
  uint64_t secondNumber = 0;
  std::string market;  // "N", "A", "Q", "O" or as sent
  char flag = 0;
  double volume = 0;
  int32_t time = 0;  // seconds since midnight
  int32_t highHits = 0;
  int32_t lowHits = 0;
};

struct MsgAlertDkidx : nbrt::Message {
  MsgAlertDkidx() : nbrt::Message(kAlertDkidx) {}
  int32_t first = 0;
  int32_t second = 0;
};

}  // namespace TickerAlertMessages

}  // namespace nbnews
