#pragma once
// The messages of the historical chart service: the bar request and the login it sends, the
// replies it reads (a part of a multi-part reply, an error, the login answer) and, in
// ChartBars.h, the finished chart (2103).
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Message.h"

namespace nbcharts {

namespace HistChartMessages {

enum Id : uint32_t {
  kReqHistChart = 2100,
  kRspHistChart = 2101,
  kRspHistChartError = 2102,
  kHistChart = 2103,
  kRspLogin = 2104,
  kReqLogin = 2105,
};

class MsgReqHistChart final : public nbrt::Message {
 public:
  MsgReqHistChart() : nbrt::Message(kReqHistChart) {}
  std::vector<std::string> symbols;
  uint32_t requestId = 0;
  uint32_t barCount = 0;
  char periodLetter = 'D';
  bool optionC = true;
  bool optionV = true;
};

// What the two replies share: the request, the parts still to come, the name (the symbol or
// the error text) and the frame (or, for a compressed reply, its inflated payload).
class MsgReqHistChartBase : public nbrt::Message {
 public:
  explicit MsgReqHistChartBase(uint32_t type) : nbrt::Message(type) {}
  int32_t requestId = 0;
  int32_t partsLeft = 0;
  std::string frameText;
};

class MsgRspHistChart final : public MsgReqHistChartBase {
 public:
  MsgRspHistChart() : MsgReqHistChartBase(kRspHistChart) {}
};

class MsgRspHistChartError final : public MsgReqHistChartBase {
 public:
  MsgRspHistChartError() : MsgReqHistChartBase(kRspHistChartError) {}
};

class MsgRspLogin final : public nbrt::Message {
 public:
  MsgRspLogin() : nbrt::Message(kRspLogin) {}
  std::string loginText1, loginText2, loginText3;
  int32_t loginValue = 0;
};

class MsgReqLogin final : public nbrt::Message {
 public:
  MsgReqLogin() : nbrt::Message(kReqLogin) {}
  std::string clientCode, accountName, escapedText, productWord, versionText;
  int32_t loginFlags = 0;
};

}  // namespace HistChartMessages

}  // namespace nbcharts
