#pragma once
// The loader of one extension: a thread, strand and memory group of its own, the library
// loaded there 0.2 s after Start, its declared interface version checked, its entry points
// called on that thread, every step reported as a log line to the observers (the runner
// window), and the library unloaded in two phases once the lifetime Start returned ends.
//
// Created -> Start (name registered, application made, load pending) -> Loaded or Refused
// -> Stop (NBExitInstance on the thread) -> the last lifetime reference goes: keys freed,
// memory closed -> Unload (MsgExtStopped).
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Module.h"
#include "platform/core/WinTypes.h"
#include "runtime/NBPtr.h"
#include "runtime/NimbrelTrader.h"
#include "runtime/Observable.h"
#include "runtime/Strand.h"

namespace nbaccounts { class Account; }
namespace nbalerts {
class MessageLog;
}  // namespace nbalerts
namespace nbbusiness {
class LogSession;
class Application;
}  // namespace nbbusiness
namespace nbsorter {
class MarketSorter;
}  // namespace nbsorter
namespace nbnet {
class Service;
}  // namespace nbnet
namespace nbmarketdata {
class MarketDataHost;
}  // namespace nbmarketdata
namespace nbsecmaster {
class SummaryFeeds;
}  // namespace nbsecmaster
namespace nbquotes {
class ServiceQuote;
}  // namespace nbquotes
namespace nbrt {
class MemGroup;
class WindowThreadPort;
}  // namespace nbrt

namespace nbextensions {

class ApiApplication;
class ExtensionFile;
class NBExtension;

// What a started extension takes from the program.
struct ExtensionSettings {
  // "GrayBoxMinVer": a packed version; below the fixed floor by default.
  static constexpr int64_t kDefaultMinVersion = 0x5FFFFFFFFLL;
  int64_t minVersion = kDefaultMinVersion;
  // The log file is named from the extension and the trader.
  std::string traderName;
  nbbusiness::LogSession* logSession = nullptr;
  // Where the extension's lines for the Messages window go (none: they are dropped).
  nbalerts::MessageLog* messages = nullptr;
  HWND mainWnd = 0;
  // The quote service whose market status counts, and the main account's executor
  // connection, with their state at the start.
  nbquotes::ServiceQuote* quoteService = nullptr;
  // The application's market data host: the full quotes the extension makes are its registry's
  // (none: quotes of no session).
  nbmarketdata::MarketDataHost* marketData = nullptr;
  // Where the summaries the extension makes subscribe (none: they subscribe nothing).
  std::shared_ptr<nbsecmaster::SummaryFeeds> summaryFeeds;
  nbnet::Service* accountExecutor = nullptr;
  // The account the extension's account object mirrors (none: the extension has none).
  nbaccounts::Account* account = nullptr;
  bool quoteLinked = false;
  // Distinct symbols an extension may use with level 1 ("GrayBoxL1LimitAbs"; -1 none), and
  // on a WAN connection ("GrayBoxL1Limit").
  int64_t level1Limit = 1000000;
  int64_t level1WanLimit = 1500;
  // Distinct symbols with level 2, book or trades use ("GrayBoxL2LimitAbs", "GrayBoxL2Limit").
  int64_t level2Limit = 1000000;
  int64_t level2WanLimit = 50;
  bool wan = false;
  bool accountLinked = false;
  char marketStatus = 0;
  // Sorts may take market-wide summaries from the market sorter; the sorter (asked each time:
  // none once the program has let it go), and the strand of sorts made without one.
  bool marketSummaries = false;
  std::function<nbsorter::MarketSorter*()> marketSorter;
  nbrt::StrandPtr defaultStrand;
  // The session's notifications the extension's application follows (none: it follows none).
  nbrt::Observable* programNotices = nullptr;

  // The session's: its rights, log session, services and the current account.
  static ExtensionSettings FromApplication(nbbusiness::Application& app);
};

// The host's interface version and the oldest it accepts (before "GrayBoxMinVer").
constexpr uint64_t kHostApiVersion = nbrt::NimbrelTrader::N_MakeVersion(1, 6, 0, 0);
constexpr int64_t kOldestApiVersion = 0x700000000LL;
// "1.6.0.0"
std::string VersionText(uint64_t version);

// Environment variables in a path, "%NAME%" or "${NAME}" or "$NAME"; unknown ones stay as
// they are.
std::string ExpandEnvironment(std::string_view text);

// The second phase: its end posts the unload to the extension's strand.
class ExtLifetime2 {
 public:
  explicit ExtLifetime2(std::shared_ptr<NBExtension> extension) : extension_(std::move(extension)) {}
  ~ExtLifetime2();
  ExtLifetime2(const ExtLifetime2&) = delete;
  ExtLifetime2& operator=(const ExtLifetime2&) = delete;
  const std::shared_ptr<NBExtension>& Extension() const { return extension_; }

 private:
  std::shared_ptr<NBExtension> extension_;
};

// What Start hands the runner window. Ending it (End, or its last reference going) stops the
// extension once; its last reference also frees the extension's keys and closes its memory
// (phase 1), then lets the second phase go.
class ExtLifetime {
 public:
  explicit ExtLifetime(std::shared_ptr<ExtLifetime2> second) : second_(std::move(second)) {}
  ~ExtLifetime();
  ExtLifetime(const ExtLifetime&) = delete;
  ExtLifetime& operator=(const ExtLifetime&) = delete;

  void Activate() { active_.store(1); }
  // True when this call cleared the active flag and so stopped the extension.
  bool End();
  bool IsActive() const { return active_.load() != 0; }

 private:
  std::atomic<int32_t> active_{0};
  std::shared_ptr<ExtLifetime2> second_;
};

// Runs NBEventLoopProc once on the extension's thread, unless a stop has begun.
class EventLoopProcCall final : public nbrt::NimbrelTrader::N_Work {
 public:
  EventLoopProcCall(std::shared_ptr<NBExtension> extension, std::shared_ptr<ExtLifetime> lifetime)
      : extension_(std::move(extension)), lifetime_(std::move(lifetime)) {}
  ~EventLoopProcCall() override = default;
  void Run(nbrt::NimbrelTrader::N_Thread* thread, int one, int value, void* data) override;
  // The port refused it: let go of what it holds.
  void Drop();

 private:
  std::shared_ptr<NBExtension> extension_;
  std::shared_ptr<ExtLifetime> lifetime_;
};

class NBExtension final : public nbrt::Observable, public std::enable_shared_from_this<NBExtension> {
 public:
  using VersionFn = uint64_t (*)();
  using EntryFn = int32_t (*)();
  using PreTranslateFn = int32_t (*)(plat::MSG*);
  using EventLoopFn = void (*)();

  // On the runner window's thread. Null when no thread could be made. The library loaded is
  // the file given, opened and checked by the caller; without one, the path is opened and
  // checked when the load comes (ExtensionFile).
  static std::shared_ptr<NBExtension> Create(std::string dllPath, std::string name, std::string logFolder,
                                             ExtensionSettings settings = {},
                                             std::shared_ptr<const ExtensionFile> file = nullptr);
  ~NBExtension() override;

  std::shared_ptr<ExtLifetime> Start();
  // Empty once the lifetime has ended.
  std::shared_ptr<ExtLifetime> GetLifetime() const { return lifetime_.lock(); }

  // One line to the observers (category "NBAPIHost") and to the program's log; any thread.
  void Log(const std::string& text);
  // A message for the application object, handled on its strand (nothing without one).
  void PostToApplication(nbrt::NBPtr::buffer_ptr message);
  // To the application's main account object (nothing without one).
  void PostToMainAccount(nbrt::NBPtr::buffer_ptr message);

  const std::string& Name() const { return name_; }
  const std::string& DllPath() const { return dllPath_; }
  const std::string& LogFolder() const { return logFolder_; }
  const ExtensionSettings& Settings() const { return settings_; }
  const nbrt::StrandPtr& GetStrand() const { return strand_; }
  nbrt::WindowThreadPort* Port() const { return port_; }
  const std::shared_ptr<nbrt::MemGroup>& Group() const { return group_; }
  ApiApplication* Application() const { return application_.get(); }
  // The version the library declared (0 before the load).
  uint64_t Version() const { return version_.load(); }
  bool IsLoaded() const { return loaded_.load(); }
  bool IsStopping() const { return stopping_; }
  EventLoopFn EventLoopProc() const { return eventLoopProc_; }
  // Holds the unload off while held (empty once the second phase has begun).
  std::shared_ptr<void> UnloadGuard() const { return lifetime2_.lock(); }

 private:
  friend class ExtLifetime;
  friend class ExtLifetime2;

  NBExtension(std::string dllPath, std::string name, std::string logFolder, ExtensionSettings settings,
              std::shared_ptr<const ExtensionFile> file, std::shared_ptr<nbrt::MemGroup> group, nbrt::WindowThreadPort* port,
              nbrt::StrandPtr strand);
  // On the extension's strand.
  void Load();
  bool Refuse(const std::string& text, bool unloadModule);
  void Stop();
  void FinishPhase1();
  void Unload();
  void ReleaseApplication();
  void NotifyNew(nbrt::NBPtr::buffer_ptr message);

  bool stopping_ = false;
  bool unloaded_ = false;
  EventLoopFn eventLoopProc_ = nullptr;
  std::unique_ptr<EventLoopProcCall> eventLoopCall_;
  plat::Module module_;
  std::shared_ptr<const ExtensionFile> file_;  // until the load
  std::atomic<bool> loaded_{false};
  std::string dllPath_;
  std::string name_;
  std::string logFolder_;
  ExtensionSettings settings_;
  std::unique_ptr<ApiApplication> application_;
  std::shared_ptr<nbrt::MemGroup> group_;
  nbrt::WindowThreadPort* port_ = nullptr;
  nbrt::StrandPtr strand_;
  std::atomic<uint64_t> version_{0};
  EntryFn initInstance_ = nullptr;
  EntryFn exitInstance_ = nullptr;
  PreTranslateFn preTranslate_ = nullptr;
  bool preTranslateAdded_ = false;
  std::weak_ptr<ExtLifetime> lifetime_;
  std::weak_ptr<ExtLifetime2> lifetime2_;
  bool registered_ = false;
};

}  // namespace nbextensions
