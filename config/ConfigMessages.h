#pragma once
// Messages of the configuration server: what it sends (rows, end of rows, login answers,
// forced disconnects, web tokens) and what the client asks of it (login, row updates and
// deletes, bulk updates, web tokens).
#include <cstdint>
#include <cstring>
#include <string_view>
#include <string>
#include <utility>
#include <vector>

#include "config/ConfigValue.h"
#include "runtime/Message.h"

namespace nbconfig {

namespace ConfigMessages {

enum : uint32_t {
  kReqUpdate = 803,
  kReqDelete = 804,
  kRspLogin = 805,
  kRspUpdate = 809,
  kRspEnd = 810,
  kReqReconnect2 = 811,
  kRspReconnect2 = 812,
  kReqReconnect = 824,
  kReqMassiveUpdate = 830,
  kReqForcedDisconnect = 841,
  kReqBasicToken = 842,
  kReqUpdateServiceIp = 826,
  kRspBasicToken = 843,
  // The day's history of an account.
  kReqHistory = 817,
  kRspRemoteExecutionsEnd = 823,
  kRspEndConfigRows = 827,
  kRspLocalEnd = 840,
  kRspHistoryRow = 844,
  // One executor link of an account, in the login's reply.
  kRspAccountLink = 845,
  kRspLinkRow = 850,
  // Rows of one read, handed on together (each as an 809 would be).
  kRspRows = 851,
  // The logout ping and its answers.
  kReqPing = 835,
  kRspPing = 836,
  kRspLastTimestamp = 819,
  // Password change and settings copy.
  kReqChangePassword = 846,
  kRspChangePassword = 847,
  kReqCopySettings = 848,
  kRspCopySettings = 849,
};

// The message key of an account name (its first eight bytes, zero-padded), as the accounts
// and the executor's messages use it.
inline uint64_t AccountRowKey(std::string_view account) {
  uint64_t key = 0;
  std::memcpy(&key, account.data(), account.size() < 8 ? account.size() : 8);
  return key;
}

// Received.

// One row: the value's key first, then the rest of its row. A short row's fields are held
// in the message itself.
struct MsgRspUpdate : nbrt::Message {
  MsgRspUpdate() : nbrt::Message(kRspUpdate) {}
  explicit MsgRspUpdate(ConfigRow f) : nbrt::Message(kRspUpdate), fields(std::move(f)) {}
  ShortRow fields;
};

// The rows of one read in the order they came, each as a MsgRspUpdate's fields (the value's
// key first). A view of some rows of another batch copies none of them; that batch must
// outlive it.
struct MsgRspRows : nbrt::Message {
  MsgRspRows() : nbrt::Message(kRspRows) {}
  MsgRspRows(const MsgRspRows& batch, size_t first, size_t count)
      : nbrt::Message(kRspRows), of_(&batch), first_(first), count_(count) {}

  size_t RowCount() const { return of_ ? count_ : ends.size(); }
  RowFields Row(size_t i) const {
    if (of_) return of_->Row(first_ + i);
    const size_t begin = i ? ends[i - 1] : 0;
    return RowFields(fields.data() + begin, ends[i] - begin);
  }

  // Every row's fields, one row after another, and where each row's fields end.
  std::vector<std::string> fields;
  std::vector<uint32_t> ends;

 private:
  const MsgRspRows* of_ = nullptr;
  size_t first_ = 0;
  size_t count_ = 0;
};

struct MsgRspEnd : nbrt::Message {
  MsgRspEnd() : nbrt::Message(kRspEnd) {}
};

struct MsgRspLogin : nbrt::Message {
  MsgRspLogin(char s, std::string t) : nbrt::Message(kRspLogin), status(s) { text = std::move(t); }
  char status;  // 'A' accepted; anything else refused
};

struct MsgRspReconnect2 : nbrt::Message {
  struct Entry {
    int32_t linkId = 0;
    std::string value;
    char kind = ' ';
  };
  explicit MsgRspReconnect2(std::vector<Entry> e) : nbrt::Message(kRspReconnect2), entries(std::move(e)) {
    for (const Entry& x : entries) deniedCount += x.kind == 'D';
  }
  std::vector<Entry> entries;
  int deniedCount = 0;
};

struct MsgRspAccountLink : nbrt::Message {
  MsgRspAccountLink(std::string a, int32_t id, std::string n, int32_t v, std::string p)
      : nbrt::Message(kRspAccountLink), account(std::move(a)), linkId(id), linkName(std::move(n)), linkValue(v),
        primaryAccount(std::move(p)) {}
  std::string account;
  int32_t linkId;
  std::string linkName;
  int32_t linkValue;
  std::string primaryAccount;  // the account whose logon the link uses
};

// A row of one account link's configuration data, named by its account and link id.
struct MsgRspLinkRow : nbrt::Message {
  MsgRspLinkRow(std::string a, int32_t id, ConfigRow f)
      : nbrt::Message(kRspLinkRow), account(std::move(a)), linkId(id), fields(std::move(f)) {}
  std::string account;
  int32_t linkId;
  ConfigRow fields;  // key first
};

struct MsgReqForcedDisconnect : nbrt::Message {
  MsgReqForcedDisconnect(std::string r, std::string k)
      : nbrt::Message(kReqForcedDisconnect), reason(std::move(r)), kind(std::move(k)) {}
  MsgReqForcedDisconnect(std::string u, std::string a, std::string r, std::string k)
      : nbrt::Message(kReqForcedDisconnect),
        userId(std::move(u)),
        address(std::move(a)),
        reason(std::move(r)),
        kind(std::move(k)) {}
  std::string userId;
  std::string address;
  std::string reason;  // the address text when the client builds it
  std::string kind;  // "W" web, "M" phone, anything else another device
};

struct MsgRspBasicToken : nbrt::Message {
  MsgRspBasicToken(std::string a, std::string r, std::string t)
      : nbrt::Message(kRspBasicToken), accessToken(std::move(a)), refreshToken(std::move(r)), third(std::move(t)) {}
  std::string accessToken;
  std::string refreshToken;
  std::string third;
};

// Sent.

// Login (824) and login with executor links (811).
struct MsgConnect : nbrt::Message {
  MsgConnect(uint32_t type, std::string l, std::string p, std::string h, std::string first, std::string others)
      : nbrt::Message(type),
        login(std::move(l)),
        password(std::move(p)),
        hostName(std::move(h)),
        firstAddress(std::move(first)),
        otherAddresses(std::move(others)) {}
  std::string login;
  std::string password;
  std::string hostName;
  std::string firstAddress;
  std::string otherAddresses;  // each followed by ';'
  std::vector<std::pair<int32_t, int32_t>> links;  // 811 only
};

struct MsgReqUpdate : nbrt::Message {
  MsgReqUpdate(std::string o, ConfigRow r) : nbrt::Message(kReqUpdate), owner(std::move(o)), row(std::move(r)) {}
  std::string owner;
  ConfigRow row;  // key path, then the value text
};

struct MsgReqDelete : nbrt::Message {
  MsgReqDelete(std::string o, KeyPath p) : nbrt::Message(kReqDelete), owner(std::move(o)), keyPath(std::move(p)) {}
  std::string owner;
  KeyPath keyPath;
};

struct MsgReqMassiveUpdate : nbrt::Message {
  MsgReqMassiveUpdate(std::string o, ConfigRows r) : nbrt::Message(kReqMassiveUpdate), owner(std::move(o)), rows(std::move(r)) {}
  std::string owner;
  ConfigRows rows;
};

struct MsgReqBasicToken : nbrt::Message {
  explicit MsgReqBasicToken(std::string o) : nbrt::Message(kReqBasicToken), owner(std::move(o)) {}
  std::string owner;
};

// The server a service uses, reported to the configuration server (the letter names the
// kind of service, 'Q' the quote server).
struct MsgReqServiceIp : nbrt::Message {
  MsgReqServiceIp(std::string t, std::string a, std::string k)
      : nbrt::Message(kReqUpdateServiceIp), trader(std::move(t)), address(std::move(a)), kind(std::move(k)) {}
  std::string trader;
  std::string address;
  std::string kind;
};

// The day's history of an account: asked for from a sequence number (817); the server
// replays the executor's acknowledgements and executions after it, then ends the replay
// (823). 827 ends a block of rows and 840 the local part; both carry the account's key.
struct MsgReqHistory : nbrt::Message {
  MsgReqHistory(std::string a, int32_t s) : nbrt::Message(kReqHistory), account(std::move(a)), sequence(s) {}
  std::string account;
  int32_t sequence;
};

// A replayed row of the day's history (kind 'A' acknowledgement, 'X' execution), with the
// fields after the account as the wire has them; the account turns it into the executor's
// message.
struct MsgRspHistoryRow : nbrt::Message {
  MsgRspHistoryRow(char k, std::string a, ConfigRow f)
      : nbrt::Message(kRspHistoryRow, AccountRowKey(a)), kind(k), account(std::move(a)), fields(std::move(f)) {}
  char kind;
  std::string account;
  ConfigRow fields;
};

struct MsgRspAccountMark : nbrt::Message {
  MsgRspAccountMark(uint32_t type, uint64_t accountKey, std::string a, int32_t s = 0)
      : nbrt::Message(type, accountKey), account(std::move(a)), sequence(s) {}
  std::string account;
  int32_t sequence;  // 823: the executor sequence number the replayed history is complete to
};

// The logout ping (835) carries a text ("LOGOUT"); the server echoes it (836) or answers
// with its last timestamp (819).
struct MsgReqPing : nbrt::Message {
  explicit MsgReqPing(std::string t) : nbrt::Message(kReqPing) { text = std::move(t); }
};

struct MsgRspPing : nbrt::Message {
  explicit MsgRspPing(std::string t) : nbrt::Message(kRspPing) { text = std::move(t); }
};

struct MsgRspLastTimestamp : nbrt::Message {
  explicit MsgRspLastTimestamp(int64_t t) : nbrt::Message(kRspLastTimestamp), time(t) {}
  int64_t time;  // 100-ns ticks since 1970 UTC, 0 unknown
};

// Password change (846): the current and the new password. Never traced; the fields are
// wiped when the message goes.
struct MsgReqChangePassword : nbrt::Message {
  MsgReqChangePassword(std::string o, std::string n)
      : nbrt::Message(kReqChangePassword), oldPassword(std::move(o)), newPassword(std::move(n)) {}
  ~MsgReqChangePassword() {
    oldPassword.assign(oldPassword.size(), '\0');
    newPassword.assign(newPassword.size(), '\0');
  }
  std::string oldPassword;
  std::string newPassword;
};

// Settings copy (848): rows of this login's settings of the given categories for the trader
// given, with that trader's password; the server checks both before it writes anything.
struct MsgReqCopySettings : nbrt::Message {
  MsgReqCopySettings(std::string t, std::string p, uint16_t c = 0, ConfigRows r = {})
      : nbrt::Message(kReqCopySettings), trader(std::move(t)), password(std::move(p)), categories(c), rows(std::move(r)) {}
  ~MsgReqCopySettings() { password.assign(password.size(), '\0'); }
  std::string trader;
  std::string password;
  uint16_t categories;
  ConfigRows rows;
};

// The answers (847, 849): accepted or refused, with the server's text.
struct MsgRspAnswer : nbrt::Message {
  MsgRspAnswer(uint32_t type, bool ok, std::string t) : nbrt::Message(type), accepted(ok) { text = std::move(t); }
  bool accepted;
};

}  // namespace ConfigMessages

}  // namespace nbconfig
