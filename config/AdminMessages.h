#pragma once
// Messages of the administration side of the configuration server: the logoff of the user,
// the move of a server and the trading-session record.
#include <cstdint>
#include <string>

#include "runtime/Message.h"

namespace nbconfig {

namespace AdminMessages {

enum : uint32_t {
  kRspInfo = 1300,
  kRspLogoff = 1303,
  kServerChange = 1304,
  kTradingSession = 1305,
};

// A live administrator text.
struct MsgRspInfo : nbrt::Message {
  explicit MsgRspInfo(std::string t) : nbrt::Message(kRspInfo) { text = std::move(t); }
};

struct MsgRspLogoff : nbrt::Message {
  // byAdmin: the administrator or the server logged the user off; false when the login
  // session was lost.
  explicit MsgRspLogoff(bool byAdmin) : nbrt::Message(kRspLogoff), flag(byAdmin) {}
  std::string text1;
  std::string text2;
  bool flag;
};

// A server moved: kind 'X' an account's executor, 'Q' the quote server.
struct MsgServerChange : nbrt::Message {
  MsgServerChange(char k, std::string a, std::string h)
      : nbrt::Message(kServerChange), kind(k), account(std::move(a)), host(std::move(h)) {}
  char kind;
  std::string account;
  std::string host;
};

}  // namespace AdminMessages

// The administrator texts of the day, replayed after login, and the end of that replay.
namespace BroadcastMessages {

enum : uint32_t {
  kRspAdminHistory = 101,
  kRspAdminHistoryEnd = 102,
};

struct MsgRspAdminHistory : nbrt::Message {
  MsgRspAdminHistory(std::string t, std::string s, int64_t tm) : nbrt::Message(kRspAdminHistory), source(std::move(s)), time(tm) {
    text = std::move(t);
  }
  std::string source;
  int64_t time = 0;  // 100-ns ticks since 1970 UTC; 0: unknown
};

struct MsgRspAdminHistoryEnd : nbrt::Message {
  MsgRspAdminHistoryEnd() : nbrt::Message(kRspAdminHistoryEnd) {}
};

}  // namespace BroadcastMessages

}  // namespace nbconfig
