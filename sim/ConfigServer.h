#pragma once
// Simulated configuration server: per-user configuration trees seeded from a row file, the
// login check, the tree sent as rows on login, updates, deletes and bulk updates applied and
// pushed to the user's other sessions, web tokens, and forced disconnects on request. Speaks
// the wire forms of config/ConfigWire.h on 127.0.0.1, on its own Asio thread.
//
// Seed file: "Config Snapshot 1", then for each user a line "@user|<name>|<sha-256 of the
// password in hex>" followed by that user's rows ("key|...|value", escaped as the snapshot's).
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include <boost/asio.hpp>

#include "config/ConfigValue.h"

namespace nbsim {

class ConfigServer {
 public:
  ConfigServer();
  ~ConfigServer();
  ConfigServer(const ConfigServer&) = delete;
  ConfigServer& operator=(const ConfigServer&) = delete;

  // Users and their trees; call before or after Start.
  bool LoadSeedFile(const std::filesystem::path& path);
  bool LoadSeedText(const std::string& text);
  void AddUser(const std::string& name, const std::string& password);
  void AddRows(const std::string& user, const ConfigRows& rows);

  // Listens on 127.0.0.1 (port 0: ephemeral); the bound port, 0 on failure.
  uint16_t Start(uint16_t port);
  uint16_t Port() const { return port_; }

  // Test hooks.
  // Sends 841 with the reason and kind to every session of the user, then closes them.
  void ForceDisconnect(const std::string& user, const std::string& reason, const std::string& kind);
  std::optional<std::string> Value(const std::string& user, const KeyPath& path);
  size_t RowCount(const std::string& user);
  int Logins();
  int Requests();  // requests handled after login (updates, deletes, bulk updates, tokens)
  // Waits (bounded) until pred holds under the server's lock.
  bool WaitUntil(const std::function<bool()>& pred);

  static std::string PasswordHash(const std::string& password);

 private:
  struct Session;
  struct User {
    std::string passwordHash;
    std::map<KeyPath, std::string> tree;
  };
  void Accept();
  void StartRead(const std::shared_ptr<Session>& s);
  void OnMessage(const std::shared_ptr<Session>& s, std::string_view text);
  void OnLogin(const std::shared_ptr<Session>& s, const ConfigRow& f);
  void Send(const std::shared_ptr<Session>& s, std::string bytes, bool closeAfter = false);
  void Flush(const std::shared_ptr<Session>& s);
  void PushToOthers(const std::shared_ptr<Session>& from, const std::string& bytes);
  void Close(const std::shared_ptr<Session>& s);

  boost::asio::io_context io_;
  std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> work_;
  boost::asio::ip::tcp::acceptor acceptor_;
  uint16_t port_ = 0;
  std::thread thread_;

  std::mutex mutex_;  // users_, counters (the Asio thread and test threads)
  std::condition_variable cv_;
  std::map<std::string, User> users_;
  std::set<std::shared_ptr<Session>> sessions_;  // Asio thread only
  int logins_ = 0;
  int requests_ = 0;
  int tokens_ = 0;
};

}  // namespace nbsim
