#pragma once
// Simulated configuration server: per-user configuration trees seeded from a row file, the
// login check, the tree sent as rows on login, updates, deletes and bulk updates applied and
// pushed to the user's other sessions, web tokens, and forced disconnects on request. Speaks
// the wire forms of config/ConfigWire.h on 127.0.0.1, on its own Asio thread.
//
// Seed file: "Config Snapshot 1", then for each user a line "@user|<name>|<sha-256 of the
// password in hex>" followed by that user's rows ("key|...|value", escaped as the snapshot's)
// and executor links ("@link|<account>|<link id>|<link name>|<link value>|<primary account>"),
// which the login reply lists, and rows of a link's configuration data
// ("@linkrow|<account>|<link id>|<key>|..."), sent after the links.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "sim/AsioFwd.h"

#include "config/ConfigValue.h"

namespace nbsim {

class ConfigServer {
 public:
  // Bounds that keep the server up whatever its clients do; set before Start.
  struct Limits {
    size_t maxSessions = 64;              // past it a new connection takes the place of the oldest
                                          // session not logged in, else it is closed at once
    size_t maxUnparsedBytes = 8u << 20;   // a session holding more without a terminator is dropped
    size_t maxQueuedBytes = 32u << 20;    // a session that leaves more unsent (it does not read) is dropped
    std::chrono::milliseconds loginTimeout{5000};  // a session not logged in by then is dropped
  };
  using LogSink = std::function<void(const std::string& line)>;

  ConfigServer();
  ~ConfigServer();
  ConfigServer(const ConfigServer&) = delete;
  ConfigServer& operator=(const ConfigServer&) = delete;

  // Users and their trees; call before or after Start.
  bool LoadSeedFile(const std::filesystem::path& path);
  bool LoadSeedText(const std::string& text);
  void AddUser(const std::string& name, const std::string& password);
  void AddRows(const std::string& user, const nbconfig::ConfigRows& rows);
  void AddRowsToEveryUser(const nbconfig::ConfigRows& rows);
  // An executor link of one of the user's accounts, named in the user's login replies.
  void AddLink(const std::string& user, const std::string& account, int32_t linkId, const std::string& linkName,
               int32_t linkValue, const std::string& primaryAccount);
  // A row (key first) of that account link's configuration data, sent (LD) after the links.
  void AddLinkRow(const std::string& user, const std::string& account, int32_t linkId, const nbconfig::ConfigRow& row);

  void SetLimits(const Limits& limits) { limits_ = limits; }
  // The day's history of a user's account after a sequence number, as wire rows (tag first:
  // "HA" or "HX", then the account and the fields of config/ConfigWire.h). At login the
  // server replays it from 0 after the rows and ends with HE, RE and LE; a history request
  // (HQ), for the user's own account or another account its links name, replays from its
  // number and ends with HE. Set before Start.
  using HistorySource = std::function<std::vector<nbconfig::ConfigRow>(const std::string& account, int32_t fromSequence)>;
  void SetHistorySource(HistorySource source) { history_ = std::move(source); }
  // Administrator texts. The history, once set, follows every later login (each text as AH,
  // then AE); the others go to every session of the user at once, and a logoff closes them.
  struct AdminText {
    std::string text;
    std::string source;
    int64_t time = 0;  // 100-ns ticks since 1970 UTC
  };
  void SetAdminHistory(std::vector<AdminText> history);
  void SendAdminInfo(const std::string& user, const std::string& text);
  void SendAdminLogoff(const std::string& user, bool byAdmin, const std::string& text1 = {},
                       const std::string& text2 = {});

  // Scripted answers. The logout ping (PG) is echoed (PR), answered with the last timestamp
  // (LT) or left unanswered; logins can be refused whatever their password; the links named
  // here are refused ("D") in the reply of a login with links.
  enum class PingAnswer { Echo, LastTimestamp, Silent };
  void SetPingAnswer(PingAnswer answer) { pingAnswer_.store(answer); }
  void SetRefuseLogins(bool refuse) { refuseLogins_.store(refuse); }
  void SetDeniedLinks(std::set<int32_t> links);
  int Pings();  // pings received, answered or not

  // Where the server's log lines go (standard error unless set); set before Start.
  void SetLog(LogSink sink) { log_ = std::move(sink); }
  // The request log: every row a session stores that changes the tree, as
  // "<user>|<key>|...|<value>" (none unless set); set before Start.
  void SetRequestLog(LogSink sink) { requestLog_ = std::move(sink); }

  // Listens on 127.0.0.1 (port 0: ephemeral); the bound port, 0 on failure.
  uint16_t Start(uint16_t port);
  uint16_t Port() const { return port_; }
  // Also listens with TLS (server certificate and key in PEM) for the same users; call after
  // Start. The bound port, 0 on failure.
  uint16_t StartTls(uint16_t port, const std::string& certPem, const std::string& keyPem);
  uint16_t TlsPort() const { return tlsPort_; }

  // Password change (PW): the current password must match and the new one follow the rules
  // (6 to 14 characters, a letter and a digit, not the current one); a refusal gives the
  // reason, then the rules. Settings copy (CS): the target trader's password must match and
  // the session user must have the right to write the request's categories of another
  // trader's settings; then the request's rows are written over the target's. A refusal
  // writes nothing and gives its reason.
  static const char* PasswordRules();
  // The categories (bit mask) of settings the user may copy to another trader; every category
  // a copy offers (0x04, 0x08, 0x10, 0x20, 0x40) unless set.
  void SetCopyCategories(const std::string& user, uint16_t categories);
  int PasswordChanges();  // accepted
  int SettingsCopies();   // accepted

  // Test hooks.
  // Sends 841 with the reason and kind to every session of the user, then closes them.
  void ForceDisconnect(const std::string& user, const std::string& reason, const std::string& kind);
  std::optional<std::string> Value(const std::string& user, const nbconfig::KeyPath& path);
  size_t RowCount(const std::string& user);
  int Logins();
  // The last login's form ("LI" or "L2") and its link numbers.
  std::string LastLoginTag();
  std::vector<std::pair<int32_t, int32_t>> LastLoginLinks();
  int Requests();  // requests handled after login (updates, deletes, bulk updates, tokens)
  // The service addresses reported (826): trader, address, service letter each.
  std::vector<nbconfig::ConfigRow> ServiceIpReports();
  // Also callable inside a WaitUntil predicate.
  int AcceptFailures() const { return acceptFailures_.load(); }  // failed accepts (each retried after a pause)
  int RefusedSessions() const { return refused_.load(); }  // closed at once: the session cap was reached
  // Dropped past a memory bound or the login time, or for a new connection past the cap.
  int DroppedSessions() const { return dropped_.load(); }
  // Waits (bounded) until pred holds under the server's lock.
  bool WaitUntil(const std::function<bool()>& pred);

  static std::string PasswordHash(const std::string& password);

 private:
  struct Session;
  std::vector<nbconfig::ConfigRow> serviceIps_;  // under the lock
  struct User {
    std::string passwordHash;
    std::map<nbconfig::KeyPath, std::string> tree;
    std::vector<nbconfig::ConfigRow> links;  // account, link id, link name, link value, primary account
    std::vector<nbconfig::ConfigRow> linkRows;  // account, link id, key, rest of the row
    uint16_t copyCategories = 0x7C;
  };
  static void EraseBelow(std::map<nbconfig::KeyPath, std::string>& tree, const nbconfig::KeyPath& path, bool inclusive);
  // Bulk rows into a tree: a container's path with an empty text clears what lies below it,
  // any other row goes to store.
  static void ApplyRows(std::map<nbconfig::KeyPath, std::string>& tree, nbconfig::ConfigRows& rows,
                        const std::function<void(nbconfig::ConfigRow)>& store);
  void Accept(bool tls = false);
  // Whether the user may have the account's day: the user's own, or an account of its links.
  bool Trades(const std::string& user, const std::string& account);
  void OnPasswordChange(const std::shared_ptr<Session>& s, const nbconfig::ConfigRow& f);
  void OnCopySettings(const std::shared_ptr<Session>& s, const nbconfig::ConfigRow& f);
  void Log(const std::string& line);
  void Drop(const std::shared_ptr<Session>& s, const std::string& why);
  void StartRead(const std::shared_ptr<Session>& s);
  void ArmLoginTimeout(const std::shared_ptr<Session>& s);
  void OnMessage(const std::shared_ptr<Session>& s, std::string_view text);
  void OnLogin(const std::shared_ptr<Session>& s, const nbconfig::ConfigRow& f);
  void Send(const std::shared_ptr<Session>& s, std::string bytes, bool closeAfter = false);
  void Flush(const std::shared_ptr<Session>& s);
  void PushToOthers(const std::shared_ptr<Session>& from, const std::string& bytes);
  void Close(const std::shared_ptr<Session>& s);

  struct Net;  // the Asio context, its work guard, and each acceptor with its retry timer
  std::unique_ptr<Net> net_;
  std::chrono::milliseconds acceptBackoff_{0};
  uint16_t port_ = 0;
  std::unique_ptr<boost::asio::ssl::context> ssl_;
  uint16_t tlsPort_ = 0;
  std::thread thread_;
  Limits limits_;
  LogSink log_;
  LogSink requestLog_;
  HistorySource history_;
  std::optional<std::vector<AdminText>> adminHistory_;  // under the lock
  void SendToUser(const std::string& user, std::string bytes, bool closeAfter);
  std::string HistoryReplay(const std::string& account, int32_t from, bool atLogin);

  std::mutex mutex_;  // users_, counters (the Asio thread and test threads)
  std::condition_variable cv_;
  std::map<std::string, User> users_;
  std::set<std::shared_ptr<Session>> sessions_;  // Asio thread only
  uint64_t accepted_ = 0;                        // Asio thread only
  std::atomic<PingAnswer> pingAnswer_{PingAnswer::Echo};
  std::atomic<bool> refuseLogins_{false};
  std::set<int32_t> deniedLinks_;  // under the lock
  int pings_ = 0;
  int logins_ = 0;
  std::string lastLoginTag_;
  std::vector<std::pair<int32_t, int32_t>> lastLoginLinks_;
  int requests_ = 0;
  int tokens_ = 0;
  int passwordChanges_ = 0;
  int settingsCopies_ = 0;
  // Changed under mutex_ (so WaitUntil sees them), read without it.
  std::atomic<int> acceptFailures_{0};
  std::atomic<int> refused_{0};
  std::atomic<int> dropped_{0};
};

}  // namespace nbsim
