#pragma once
// Wire form of the configuration server's messages, shared by the client codec and the
// simulated server. A message is a tag and its fields joined by '|' and ended by '@'; every
// field (the tag's fields and row fields alike) is escaped as configuration rows are, so no
// field holds a raw '|' or '@'.
//
//   type  direction  tag   fields after the tag
//   824   to server  LI    login | password | host name | first address | other addresses
//   811   to server  L2    as LI, then the link count and two numbers per link
//   803   to server  UP    owner | key path ... | value text
//   804   to server  DE    owner | key path ...
//   830   to server  MU    owner, then per row: its field count | its fields
//   842   to server  TK    owner
//   826   to server  SI    trader | server address | service letter
//   805   to client  LR    status letter ('A' accepted) | text
//   812   to client  L2R   per entry: link id | value | kind letter
//   845   to client  AL    after LR or L2R, one per executor link of the login's accounts:
//                          account | link id | link name | link value | primary account
//   809   to client  RW    key | rest of the row
//   850   to client  LD    after AL, a row of one account link's configuration data:
//                          account | link id | key | rest of the row
//   810   to client  EN    (none)
//   841   to client  FD    reason | kind
//   843   to client  TR    access token | refresh token | third text
//   1304  to client  SV    kind letter ('X' executor, 'Q' quote server) | account | host
//   817   to server  HQ    account | sequence number (the day's history after it)
//   844   to client  HA    a replayed acknowledgement: account | key | reference id | symbol |
//                          side | shares | price | sequence | leg | open mark ('P' working) |
//                          executed | canceled | killed | rejected | link id | market | time
//   844   to client  HX    a replayed execution: account | key | reference id | symbol | side |
//                          shares | price | sequence | leg | execution id | market | contra |
//                          time | link id | liquidity | open/close letter
//   823   to client  HE    account | the executor sequence number the replay is complete to
//   827   to client  RE    account (its configuration rows have ended)
//   840   to client  LE    account (its local part has ended)
//   101   to client  AH    an administrator text of the day's history: text | source |
//                          time (100-ns ticks since 1970 UTC, 0 unknown)
//   102   to client  AE    (none): the history has ended
//   1300  to client  AI    a live administrator text
//   1303  to client  AO    logoff: '1' the administrator ended the session, '0' it was lost |
//                          two texts
//   835   to server  PG    ping text ("LOGOUT" at logout)
//   836   to client  PR    the ping's text echoed
//   819   to client  LT    last timestamp (100-ns ticks since 1970 UTC), answering a ping
//
// Login dialog, password change and settings copy:
//   805   to client  LR    a refusal: status letter 'R' | the server's reason text
//   846   to server  PW    current password | new password (the server decides the rules)
//   847   to client  PWR   status letter ('A' accepted, 'R' refused) | text (refused: the
//                          reason, then the rules in force, one a line)
//   848   to server  CS    target trader id | target trader's password | category mask, then
//                          the rows as in MU: this login's settings of those categories for
//                          that trader; the server checks the password and the login's right
//                          to write those categories of another trader, and applies nothing
//                          when it refuses
//   849   to client  CSR   status letter ('A' copied, 'R' refused) | text
//
// The password (LI, L2, PW, CS) and the token texts (TR) are never traced or logged.
#include <string>
#include <string_view>

#include "config/ConfigValue.h"

namespace nbconfig {

namespace configwire {

inline constexpr std::string_view kLogin = "LI";
inline constexpr std::string_view kLogin2 = "L2";
inline constexpr std::string_view kUpdate = "UP";
inline constexpr std::string_view kDelete = "DE";
inline constexpr std::string_view kMassiveUpdate = "MU";
inline constexpr std::string_view kTokenRequest = "TK";
inline constexpr std::string_view kServiceIp = "SI";
inline constexpr std::string_view kLoginReply = "LR";
inline constexpr std::string_view kLogin2Reply = "L2R";
inline constexpr std::string_view kAccountLink = "AL";
inline constexpr std::string_view kRow = "RW";
inline constexpr std::string_view kLinkRow = "LD";
inline constexpr std::string_view kEnd = "EN";
inline constexpr std::string_view kForcedDisconnect = "FD";
inline constexpr std::string_view kTokenReply = "TR";
inline constexpr std::string_view kServerChange = "SV";
inline constexpr std::string_view kHistoryRequest = "HQ";
inline constexpr std::string_view kHistoryAck = "HA";
inline constexpr std::string_view kHistoryExec = "HX";
inline constexpr std::string_view kHistoryEnd = "HE";
inline constexpr std::string_view kRowsEnd = "RE";
inline constexpr std::string_view kLocalEnd = "LE";
// Administrator texts and logoff.
inline constexpr std::string_view kAdminHistory = "AH";
inline constexpr std::string_view kAdminHistoryEnd = "AE";
inline constexpr std::string_view kAdminInfo = "AI";
inline constexpr std::string_view kAdminLogoff = "AO";
// Logout ping and its two answers.
inline constexpr std::string_view kPing = "PG";
inline constexpr std::string_view kPingReply = "PR";
inline constexpr std::string_view kLastTimestamp = "LT";
// Password change and settings copy, each with its answer.
inline constexpr std::string_view kPasswordChange = "PW";
inline constexpr std::string_view kPasswordChangeReply = "PWR";
inline constexpr std::string_view kCopySettings = "CS";
inline constexpr std::string_view kCopySettingsReply = "CSR";

inline constexpr char kTerminator = '@';

// Tag and fields as one framed message, terminator included.
std::string Encode(std::string_view tag, const ConfigRow& fields);
// Appends the same to out.
void AppendEncoded(std::string& out, std::string_view tag, const ConfigRow& fields);
// Splits a message without its terminator into the tag (first element) and the unescaped
// fields. False when a field holds a malformed escape.
bool Decode(std::string_view message, ConfigRow& tagAndFields);

// Bulk rows: per row its field count, then its fields.
void AppendRows(ConfigRow& fields, const ConfigRows& rows);
// Reads bulk rows from fields[from..]; false when a count is malformed or runs past the end.
bool ReadRows(const ConfigRow& fields, size_t from, ConfigRows& rows);

}  // namespace configwire

}  // namespace nbconfig
