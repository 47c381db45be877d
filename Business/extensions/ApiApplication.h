#pragma once
// The application object one started extension receives: identity, logs, lines to the user,
// Eastern time, the linked symbol, link states and application observers, and the runtime
// objects an extension works with (observers, observables, buffers, strands, thread-local
// storage, event ports). Made by the loader on Start; its message handling runs on the
// extension's strand; deleted when the extension unloads.
//
// The account object mirrors the current account (none without one). Sorts made for the
// extension are kept until given back or until the object goes.
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "runtime/NimbrelTrader.h"
#include "runtime/Observable.h"
#include "runtime/Observer.h"
#include "runtime/ObserverSet.h"
#include "runtime/Strand.h"

namespace nbbusiness {
class LogFile;
}  // namespace nbbusiness
namespace nbrt {
class MemGroup;
}  // namespace nbrt
namespace nbnet {
class Service;
class ServiceLife;
}  // namespace nbnet
namespace nbquotes {
class ServiceQuote;
}  // namespace nbquotes
namespace nbmarketdata {
class MarketDataHost;
class Quote;
}  // namespace nbmarketdata
namespace nbsecmaster {
class Summary;
class SummaryFeeds;
}  // namespace nbsecmaster
namespace nbrt {
class WindowThreadPort;
}  // namespace nbrt
namespace nbsorter {
class MarketSorter;
}  // namespace nbsorter

namespace nbextensions {

class NBExtension;

// Calendar fields of a UTC time (100-ns ticks since 1970) in the market's Eastern zone.
nbrt::NimbrelTrader::N_CalendarTime EasternCalendar(int64_t utcTicks);
// The UTC instant of Eastern midnight of the day that holds the time.
int64_t EasternMidnight(int64_t utcTicks);

class ApiAccount;
class ApiSortObject;

class ApiApplication final : public nbrt::Observer, public nbrt::Observable, public nbrt::NimbrelTrader::N_Application {
 public:
  explicit ApiApplication(NBExtension& extension);
  ~ApiApplication() override;

  // Joins the quote service's market status (unless logged off remotely) and the business
  // core's notifications, when the program runs.
  void SubscribeToProgram();
  // Queues a message for HandleMessage on the extension's strand.
  void Receive(nbrt::NBPtr::buffer_ptr message);
  // "Exiting Extension <name> with <code>", then the window is asked to stop it.
  void Exit(int32_t code);
  // The lifetime's first phase, on the extension's strand: every key still allocated is freed
  // (with every value) and the memory group closed.
  void EndPhase1();

  void HandleMessage(const nbrt::Message* message) override;
  std::string GetName() const override { return "ApiApplication " + name_; }

  // ---- N_Application, in its order ----
  const char* N_GetAppVersion() override { return version_.c_str(); }
  HWND N_GetMainWnd() override { return mainWnd_; }
  nbrt::NimbrelTrader::N_Account* N_GetAccount() override;
  void N_WriteAppLog(const char* text) override;
  void N_WriteExtensionLog(const char* text) override;
  void N_AddMessageToAppWnd(const char* text) override;
  void N_AddMessageToExtensionWnd(const char* text, uint32_t colour) override;
  nbrt::NimbrelTrader::N_Summary* N_CreateSummary(const char* symbol) override;
  void N_DestroySummary(nbrt::NimbrelTrader::N_Summary* summary) override;
  bool N_IsNyseSymbol(const char* symbol) override;
  void N_GetEasternTime(nbrt::NimbrelTrader::N_CalendarTime* out) override;
  void N_GetEasternClock(int32_t* hour, int32_t* minute, int32_t* second) override;
  int64_t N_GetMidnightSeconds() override;
  void N_MillisecondsToEasternTime(int32_t milliseconds, nbrt::NimbrelTrader::N_CalendarTime* out) override;
  const char* N_GetLinkedSymbol() override;
  void N_ChangeLinkedSymbol(const char* symbol) override;
  void N_AttachAppObserver(nbrt::NimbrelTrader::N_Observer* observer) override;
  void N_DetachAppObserver(nbrt::NimbrelTrader::N_Observer* observer) override;
  void N_SubscribeToImbalances(nbrt::NimbrelTrader::N_Observer* observer) override;
  void N_UnsubscribeFromImbalances(nbrt::NimbrelTrader::N_Observer* observer) override;
  void N_SubscribeToLevel1(const char* symbol, nbrt::NimbrelTrader::N_Observer* observer) override;
  void N_UnsubscribeFromLevel1(const char* symbol, nbrt::NimbrelTrader::N_Observer* observer) override;
  void N_SubscribeToTrades(const char* symbol, nbrt::NimbrelTrader::N_Observer* observer) override;
  void N_UnsubscribeFromTrades(const char* symbol, nbrt::NimbrelTrader::N_Observer* observer) override;
  void N_SubscribeToLevel2(const char* symbol, nbrt::NimbrelTrader::N_Observer* observer) override;
  void N_UnsubscribeFromLevel2(const char* symbol, nbrt::NimbrelTrader::N_Observer* observer) override;
  bool N_SubscribeToEcnList(nbrt::NimbrelTrader::N_Observer* observer) override;
  void N_UnsubscribeFromEcnList(nbrt::NimbrelTrader::N_Observer* observer) override;
  void N_SubscribeToEcnBook(const char* market, const char* symbol, nbrt::NimbrelTrader::N_Observer* observer) override;
  void N_UnsubscribeFromEcnBook(const char* market, const char* symbol, nbrt::NimbrelTrader::N_Observer* observer) override;
  void N_SubscribeToMarketStatus(nbrt::NimbrelTrader::N_Observer* observer) override;
  void N_UnsubscribeFromMarketStatus(nbrt::NimbrelTrader::N_Observer* observer) override;
  nbrt::NimbrelTrader::N_FullQuote* N_CreateFullQuote(const char* symbol) override;
  void N_DestroyFullQuote(nbrt::NimbrelTrader::N_FullQuote* quote) override;
  bool N_IsAccountLinked() override { return accountLinked_.load(); }
  bool N_IsQuoteLinked() override { return quoteLinked_.load(); }
  char N_GetMarketStatus() override { return marketStatus_.load(); }
  bool N_ReservedFlag() override { return false; }
  void N_SubscribeToIndications(nbrt::NimbrelTrader::N_Observer* observer) override;
  void N_UnsubscribeFromIndications(nbrt::NimbrelTrader::N_Observer* observer) override;
  nbrt::NimbrelTrader::N_Summary* N_FindSummary(const char* symbol) override;
  nbrt::NimbrelTrader::N_FullQuote* N_FindFullQuote(const char* symbol) override;
  int32_t N_GetLevel1UseCount(const char* symbol) override;
  int32_t N_GetLevel1ObserverCount(const char* symbol) override;
  int32_t N_GetFullQuoteUseCount(const char* symbol) override;
  int32_t N_GetTradesObserverCount(const char* symbol) override;
  int32_t N_GetLevel2ObserverCount(const char* symbol) override;
  int32_t N_GetEcnBookObserverCount(const char* market, const char* symbol) override;
  nbrt::NimbrelTrader::N_Buffer* N_AllocBuffer(uint64_t size) override;
  void N_DeleteObserver(nbrt::NimbrelTrader::N_ObserverImpl* observer) override;
  nbrt::NimbrelTrader::N_ObserverImpl* N_CreateObserver(nbrt::NimbrelTrader::N_Observer* observer) override;
  nbrt::NimbrelTrader::N_ObserverImpl* N_CreateObserverOnStrand(nbrt::NimbrelTrader::N_Observer* observer,
                                                          nbrt::NimbrelTrader::N_Strand* strand,
                                                          nbrt::NimbrelTrader::N_ObserverDeleteHook* deleteHook) override;
  nbrt::NimbrelTrader::N_ObservableImpl* N_CreateObservable(nbrt::NimbrelTrader::N_Strand* strand) override;
  void N_DestroyObservable(nbrt::NimbrelTrader::N_ObservableImpl* observable) override;
  nbrt::NimbrelTrader::N_Strand* N_GetExtensionStrand() override;
  nbrt::NimbrelTrader::N_Thread* N_GetCurrentThread() override;
  nbrt::NimbrelTrader::N_Strand* N_GetCurrentStrand() override;
  nbrt::NimbrelTrader::N_Strand* N_CreateStrand(nbrt::NimbrelTrader::N_Port* port) override;
  void N_DestroyStrand(nbrt::NimbrelTrader::N_Strand* strand) override;
  nbrt::NimbrelTrader::N_TlsKey N_AllocTls() override;
  void N_FreeTls(nbrt::NimbrelTrader::N_TlsKey key) override;
  void* N_GetTls(nbrt::NimbrelTrader::N_TlsKey key) override;
  void N_SetTls(nbrt::NimbrelTrader::N_TlsKey key, void* value, nbrt::NimbrelTrader::N_TlsDestroy destroy) override;
  nbrt::NimbrelTrader::N_Sort* N_CreateSort(nbrt::NimbrelTrader::N_SortOperator* sortOperator, int32_t rows, int32_t firstRow,
                                      nbrt::NimbrelTrader::N_Strand* strand, uint64_t elementSize, uint64_t elementAlignment,
                                      uint32_t viewOffset, nbrt::NimbrelTrader::N_SortConstruct construct,
                                      nbrt::NimbrelTrader::N_SortDestroy destroy) override;
  void N_DestroySort(nbrt::NimbrelTrader::N_Sort* sort) override;
  void N_AddMarketSummaryElements(nbrt::NimbrelTrader::N_Sort* sort, nbrt::NimbrelTrader::N_SymbolFilterStatic* filter) override;
  nbrt::NimbrelTrader::N_Summary* N_CreateSummaryOnStrand(nbrt::NimbrelTrader::N_Summary* source,
                                                    nbrt::NimbrelTrader::N_Strand* strand) override;
  int64_t N_GetMidnightFileTime() override;
  nbrt::NimbrelTrader::N_EventPort* N_GetExtensionEventPort() override;
  nbrt::NimbrelTrader::N_EventPort* N_CreateEventPort() override;
  int32_t N_ReleaseEventPort(nbrt::NimbrelTrader::N_EventPort* port) override;
  bool N_MarketSummariesAllowed() override { return marketSummaries_; }
  bool N_IsDirectConnection() override { return !wan_; }

  // The extension strand's queue.
  std::shared_ptr<nbrt::ObserverQueue> StrandQueue() const;
  // The main account's mirror, or null.
  ApiAccount* AccountObject() const { return account_.get(); }
  // A line under "NBAPIAccount" to the extension's window and log.
  void AccountLog(const std::string& text);

  // The number of keys and strands the extension still holds (for the lifetime's checks).
  size_t TlsKeyCount();
  size_t StrandCount();
  const std::shared_ptr<nbrt::MemGroup>& Group() const { return group_; }

 private:
  void OnLinkStatus(const nbrt::Message* message);
  void OnSymbolChanged(const nbrt::Message* message);
  void NotifyExtensionObservers(nbrt::NBPtr::buffer_ptr message);
  void WriteExtensionLog(const std::string& category, const std::string& text);

  NBExtension& extension_;
  std::string name_;
  std::string version_;
  HWND mainWnd_ = 0;
  std::shared_ptr<nbbusiness::LogFile> logFile_;
  bool wan_ = false;
  bool marketSummaries_ = false;
  std::function<nbsorter::MarketSorter*()> marketSorter_;
  nbrt::StrandPtr defaultStrand_;
  std::mutex sortMutex_;
  std::map<const nbrt::NimbrelTrader::N_Sort*, std::shared_ptr<ApiSortObject>> sorts_;
  // Summaries that follow another summary on a strand; not counted against the limits. Each is
  // deleted on its own strand when its last reference goes.
  std::mutex followerMutex_;
  std::map<const nbrt::NimbrelTrader::N_Summary*, std::shared_ptr<nbsecmaster::Summary>> followers_;
  nbnet::Service* accountExecutor_ = nullptr;
  std::atomic<bool> accountLinked_{false};
  std::atomic<bool> quoteLinked_{false};
  std::atomic<char> marketStatus_{0};
  nbquotes::ServiceQuote* quoteService_ = nullptr;
  nbmarketdata::MarketDataHost* marketData_ = nullptr;
  std::shared_ptr<nbsecmaster::SummaryFeeds> summaryFeeds_;
  std::shared_ptr<nbnet::ServiceLife> quoteLife_;  // the quote service's, which outlives it
  nbrt::Observable* programNotices_ = nullptr;
  nbrt::attachment programNotifications_;
  bool marketStatusJoined_ = false;

  // Each change of the linked symbol makes a new copy; earlier copies stay readable until
  // the extension unloads, so a text handed out is never changed under its reader.
  std::mutex symbolMutex_;
  std::deque<std::string> symbols_;
  std::atomic<const char*> linkedSymbol_{""};

  std::mutex mutex_;  // strands_ and keys_
  struct MadeStrand {
    nbrt::StrandPtr strand;
    nbrt::NimbrelTrader::N_Buffer* port;  // counted while the entry exists
  };
  std::map<const nbrt::Strand*, MadeStrand> strands_;
  std::set<nbrt::NimbrelTrader::N_TlsKey> keys_;
  std::shared_ptr<nbrt::MemGroup> group_;
  std::unique_ptr<ApiAccount> account_;

  // Per symbol the handouts counted and the observers subscribed (by kind: level 1 "",
  // level 2 "L2", trades "T", a market's book "E" + market); the number of symbols is what the
  // limits count. Each table has its own mutex.
  struct UseTable {
    struct Use {
      int32_t uses = 0;
      std::map<std::string, std::set<const nbrt::Observer*>> observers;
    };
    std::mutex mutex;
    std::map<std::string, Use> symbols;
    bool reportAllowed = true;
    int64_t limit = -1, wanLimit = -1;
    const char* refused = "";
    const char* wanRefused = "";
  };
  // One thread's objects: those in use, and those refused or given back, kept for reuse.
  template <class T>
  struct Cache {
    std::map<std::string, std::shared_ptr<T>> active, parked;
  };
  struct ThreadCaches {
    Cache<nbsecmaster::Summary> summaries;
    Cache<nbmarketdata::Quote> quotes;
  };
  // One use of the symbol within the table's limits (false: refused and reported).
  bool CountUse(UseTable& table, const std::string& symbol);
  int32_t ReleaseUse(UseTable& table, const std::string& symbol);
  // An observer of the symbol's kind within the limits (false: refused, reported, and the
  // observer told with an error).
  bool AddObserver(UseTable& table, const std::string& symbol, const std::string& kind, nbrt::Observer* host);
  void RemoveObserver(UseTable& table, const std::string& symbol, const std::string& kind, const nbrt::Observer* host);
  int32_t UseCount(UseTable& table, const std::string& symbol);
  int32_t ObserverCount(UseTable& table, const std::string& symbol, const std::string& kind);
  void Refuse(UseTable& table, const char* text);
  void ReleaseSummary(nbsecmaster::Summary& summary);
  void ReleaseQuote(nbmarketdata::Quote& quote);
  ThreadCaches& CallingThreadCaches();
  bool RemotelyLoggedOff();
  // Every-symbol subscription of the observer to the quote service's map of that name
  // (nothing while remotely logged off); false when it was not made.
  bool SubscribeAll(const char* map, nbrt::NimbrelTrader::N_Observer* observer, bool subscribe);

  UseTable level1_, level2_;
  std::mutex cacheMutex_;
  std::map<const void*, ThreadCaches> caches_;  // by thread
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace nbextensions
