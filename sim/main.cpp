// nimbrel-sim: the simulated broker host. Serves the broker protocols on loopback.
#include <chrono>
#include <poll.h>
#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <iostream>
#include <sstream>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include <unistd.h>

#include "sim/ConfigServer.h"
#include "sim/peers/TestCertificateAuthority.h"
#include "sim/peers/WebPageServer.h"
#include "sim/ExecutorServer.h"
#include "Business/orders/ExecutorMessages.h"
#include "Business/orders/ExecutorWire.h"
#include "sim/ChartHistory.h"
#include "sim/HistChartServer.h"
#include "net/EasternTime.h"
#include "platform/core/Clock.h"
#include "platform/core/RegistryStore.h"
#include "runtime/TimeInForce.h"
#include "runtime/TimeZoneInfo.h"
#include "sim/LiveMarket.h"
#include "sim/MarketDay.h"
#include "sim/OptionSeries.h"
#include "sim/PortfolioMarginServer.h"
#include "sim/QuoteServer.h"
#include "sim/RandFServer.h"
#include "sim/ScenarioBook.h"
#include "sim/SessionClock.h"
#include "sim/NewsServer.h"
#include "sim/TickerAlertServer.h"

namespace ExecutorMessages = nborders::ExecutorMessages;
namespace ExecutorWire = nborders::ExecutorWire;

using nbrt::LoadTimeZones;
using nbrt::kTifDay;

namespace {

// -h and --help print this text to standard output with status 0; an option that is unknown or
// lacks its value sends it to standard error with status 2. It ends without a line feed: puts adds
// one, while the fputs path writes its own.
const char* kUsage =
    "Usage: nimbrel-sim [--config-port N] [--config-data FILE] [--max-sessions N] [--max-unparsed BYTES]\n"
    "                   [--max-queued BYTES]\n"
    "  Serves the simulated broker on 127.0.0.1 until SIGINT or SIGTERM, then stops cleanly.\n"
    "  --config-port N    configuration server port (0: any free port; printed as \"config <port>\")\n"
    "  --config-data FILE configuration trees and users (default: the demo data)\n"
    "  --executor-port N  order executor port (0: any free port; printed as \"executor <port>\")\n"
    "  --executor-data FILE executor accounts and contra liquidity (default: the demo scenario)\n"
    "  --quote-port N     quote server port (0: any free port; printed as \"quote <port>\")\n"
    "  --randf-port N     risers-and-fallers server port (0: any free port; printed as \"randf <port>\")\n"
    "  --pm-port N        portfolio-margin server port (0: any free port; printed as \"pm <port>\")\n"
    "  --news-port N      news server port (0: any free port; printed as \"news <port>\")\n"
    "  --talert-port N    ticker alert server port (0: any free port; printed as \"talert <port>\")\n"
    "  --histchart-port N historical chart server port (0: any free port; printed as \"histchart <port>\")\n"
    "  --config-tls-port N also listen with TLS for the configuration server (printed as \"config-tls <port>\");\n"
    "                     its certificate comes from a test authority made at start\n"
    "  --tls-ca FILE      writes the test authority's certificate (of the TLS listener and the web\n"
    "                     pages) to FILE\n"
    "  --web-port N       web page server port (HTTPS with a certificate of the test authority;\n"
    "                     0: any free port; printed as \"web <port>\"); the demo user's web windows\n"
    "                     point at its pages\n"
    "  --market-rate N    steps of the moving market per second over all symbols (default 300)\n"
    "  --news-html        the news server's login reply says stories are HTML\n"
    "  --talert-rate N    ticker alert lines per second to the newest ticker alert session (default 1\n"
    "                     with the moving market, 0 with --still; the market day adds a few)\n"
    "  --still            a market that does not move: snapshots only, as tests expect\n"
    "  --admin            every user of the configuration data is an administrator (the settings\n"
    "                     dialog offers its Admin tab)\n"
    "  --few-rights       the demo trader holds few rights: \"New\" offers neither the order entry\n"
    "                     window, list order entry, the extension runner nor the news cast\n"
    "  --test-mode        every user works in test mode with the game's and the test browser's\n"
    "                     rights (the developer commands and windows are offered)\n"
    "  --config-row-log   prints every row a session stores as \"config-row <user>|<key>|...|<value>\"\n"
    "  --refill           with --still: what a fill of ours takes from the book is quoted again\n"
    "                     (benchmarks that trade many times against the same book)\n"
    "  --seed N           the moving market's seed (default 1)\n"
    "  --universe FILE    the market's stocks and indexes (default: the demo universe)\n"
    "  --session-clock HH:MM[:SS][,SPEED]  the time of day the simulated session starts at and how\n"
    "                     many times faster than real time its clock runs (default: the wall clock's\n"
    "                     Eastern time at real speed); pre-market from 04:00, open 09:30 to 16:00,\n"
    "                     after-hours to 20:00, closed from 20:00 to 04:00 (nothing trades)\n"
    "  --max-sessions N   configuration sessions at once (default 64); more are closed at once\n"
    "  --max-unparsed N   bytes a session may send without a message end (default 8 MiB)\n"
    "  --max-queued N     bytes that may wait to be sent to a configuration or executor session that\n"
    "                     does not read (default 32 MiB); past it the session is dropped\n"
    "Commands on standard input:\n"
    "  disconnect <user> <kind> [reason]   forced disconnect of the user's sessions (kind W, M or other)\n"
    "  news <n>                            pushes n live headlines to the newest news session\n"
    "  talert <n>                          sends n seeded ticker alert lines to the newest session\n"
    "  halt [symbol]                       halts the symbol (default: the first stock not halted) now,\n"
    "                                      in the regular session of the moving market\n"
    "  order <account> <symbol> <B|S> <shares> <price>\n"
    "                                      a day limit order to NSDQ of another device of the account:\n"
    "                                      its links get the order and every reply, its fills too\n"
    "  imbalance [symbol]                  an imbalance report of the symbol (default: a drawn stock)\n"
    "                                      now, in the half hour before the open or the ten minutes\n"
    "                                      before the close; new imbalance subscribers hear the day's\n"
    "                                      latest report of each symbol first\n"
    "  print <symbol> <price> [shares]     a print on the moving market's tape now (default 100 shares)\n"
    "  quotes hold|release                 a slow quote server: everything its sessions are sent is\n"
    "                                      kept back in order until released";
// A whole decimal number within [low, high].
bool ParseNumber(const char* text, long long low, long long high, long long& out) {
  // The text must be a number up to its end, though strtoll itself skips leading blanks and takes
  // a sign: " 5" is read, "5 " and "80x" are not.
  char* end = nullptr;
  // strtoll sets errno on overflow but never clears it, so an ERANGE left by an earlier call would
  // make a good number fail here.
  errno = 0;
  // Written before the checks, so a refused number still lands in out: "70000" with a high of
  // 65535 returns false and leaves 70000 there. Callers must not use out after false.
  out = std::strtoll(text, &end, 10);
  // end == text means no digits were found, as with an empty text; a character left at end means
  // trailing text; errno catches a value that strtoll cut to the limits of long long.
  return end != text && !*end && errno == 0 && out >= low && out <= high;
}

}  // namespace

// Exit status 0 is help or a stop by signal, 1 a file that cannot be read or written, a port that
// cannot be opened or a failed pipe, 2 a bad command line. Every return with 1 comes before the
// two threads at the end are started, because a std::thread that is destroyed while still joinable
// terminates the process.
int main(int argc, char** argv) {
  // Kept as long long so that ParseNumber can fill them and the error messages can print them; the
  // range check up to 65535 makes the later casts to uint16_t lossless. 0 goes to the server as it
  // is, and the port the server reports back is the one printed.
  long long configPort = 0, executorPort = 0, quotePort = 0, randfPort = 0, pmPort = 0;
  long long newsPort = 0, talertPort = 0, histPort = 0, webPort = 0;
  long long configTlsPort = -1;  // -1: no TLS listener
  std::string tlsCaFile;
  std::string configData = std::string(NB_SIM_DATA_DIR) + "/config-demo.txt";
  std::string executorData = std::string(NB_SIM_DATA_DIR) + "/executor-demo.txt";
  std::string universeFile = std::string(NB_SIM_DATA_DIR) + "/universe.txt";
  // A talertRate of -1 means the option was not given. The default depends on --still, which may
  // come later on the command line, so it is settled after parsing; an explicit --talert-rate 0
  // stays 0 and turns the steady stream off.
  long long marketRate = 300, seed = 1, talertRate = -1;
  bool newsHtml = false;
  int32_t sessionStart = -1;  // -1: the wall clock
  double sessionSpeed = 1;
  bool still = false;
  bool rowLog = false;
  bool admin = false;
  bool fewRights = false;
  bool testMode = false;
  bool refill = false;
  nbsim::ConfigServer::Limits limits;
  // An option with a value tests i + 1 < argc and then takes the value with ++i. When it is the
  // last argument, the test fails and it drops through to the final else, which prints the usage.
  // Of an option given twice, the last value wins.
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "-h") || !std::strcmp(argv[i], "--help")) {
      std::puts(kUsage);
      return 0;
    }
    const bool isPort = !std::strcmp(argv[i], "--config-port") || !std::strcmp(argv[i], "--executor-port") ||
                        !std::strcmp(argv[i], "--quote-port") || !std::strcmp(argv[i], "--randf-port") ||
                        !std::strcmp(argv[i], "--pm-port") || !std::strcmp(argv[i], "--news-port") ||
                        !std::strcmp(argv[i], "--talert-port") || !std::strcmp(argv[i], "--histchart-port") ||
                        !std::strcmp(argv[i], "--web-port");
    if (isPort && i + 1 < argc) {
      // The reference is bound while argv[i] is still the option's name; the ++i below moves on to
      // the value. A new port option has to be added both to isPort and to this chain, since a
      // name the chain does not test ends up in quotePort.
      long long& port = !std::strcmp(argv[i], "--config-port")     ? configPort
                        : !std::strcmp(argv[i], "--executor-port") ? executorPort
                        : !std::strcmp(argv[i], "--randf-port")    ? randfPort
                        : !std::strcmp(argv[i], "--pm-port")       ? pmPort
                        : !std::strcmp(argv[i], "--news-port")     ? newsPort
                        : !std::strcmp(argv[i], "--talert-port")   ? talertPort
                        : !std::strcmp(argv[i], "--histchart-port") ? histPort
                        : !std::strcmp(argv[i], "--web-port")      ? webPort
                                                                   : quotePort;
      if (!ParseNumber(argv[++i], 0, 65535, port)) {
        std::fprintf(stderr, "nimbrel-sim: bad port %s\n", argv[i]);
        return 2;
      }
    } else if ((!std::strcmp(argv[i], "--max-sessions") || !std::strcmp(argv[i], "--max-unparsed") ||
                !std::strcmp(argv[i], "--max-queued")) &&
               i + 1 < argc) {
      // The name is saved because ++i replaces argv[i] with the value, and both the choice of the
      // limit and the error message still need it.
      const char* name = argv[i];
      long long n = 0;
      // The lower bound is 1, so none of the three limits can be set to 0.
      if (!ParseNumber(argv[++i], 1, 1LL << 40, n)) {
        std::fprintf(stderr, "nimbrel-sim: bad number %s for %s\n", argv[i], name);
        return 2;
      }
      size_t& limit = !std::strcmp(name, "--max-sessions")   ? limits.maxSessions
                      : !std::strcmp(name, "--max-unparsed") ? limits.maxUnparsedBytes
                                                              : limits.maxQueuedBytes;
      limit = static_cast<size_t>(n);
    } else if ((!std::strcmp(argv[i], "--market-rate") || !std::strcmp(argv[i], "--seed")) && i + 1 < argc) {
      const char* name = argv[i];
      const bool rate = !std::strcmp(name, "--market-rate");
      // Both variables are long long, so the conditional yields the variable itself and
      // ParseNumber writes straight into marketRate or seed. A rate runs from 1 to 100,000,000, a
      // seed from 0 to 2^62; a rate of 0 is refused, and a market without movement needs --still.
      if (!ParseNumber(argv[++i], rate ? 1 : 0, rate ? 100'000'000 : (1LL << 62), rate ? marketRate : seed)) {
        std::fprintf(stderr, "nimbrel-sim: bad number %s for %s\n", argv[i], name);
        return 2;
      }
    } else if (!std::strcmp(argv[i], "--news-html")) {
      newsHtml = true;
    } else if (!std::strcmp(argv[i], "--talert-rate") && i + 1 < argc) {
      // The upper bound keeps the stream's period above zero: at 100,000 lines per second it is
      // 1,000,000 / 100,000 = 10 microseconds.
      if (!ParseNumber(argv[++i], 0, 100'000, talertRate)) {
        std::fprintf(stderr, "nimbrel-sim: bad number %s for --talert-rate\n", argv[i]);
        return 2;
      }
    } else if (!std::strcmp(argv[i], "--session-clock") && i + 1 < argc) {
      if (!nbsim::MarketDay::ParseClock(argv[++i], sessionStart, sessionSpeed)) {
        std::fprintf(stderr, "nimbrel-sim: bad session clock %s (HH:MM[:SS][,SPEED])\n", argv[i]);
        return 2;
      }
    } else if (!std::strcmp(argv[i], "--still")) {
      still = true;
    } else if (!std::strcmp(argv[i], "--admin")) {
      admin = true;
    } else if (!std::strcmp(argv[i], "--few-rights")) {
      fewRights = true;
    } else if (!std::strcmp(argv[i], "--test-mode")) {
      testMode = true;
    } else if (!std::strcmp(argv[i], "--config-row-log")) {
      rowLog = true;
    } else if (!std::strcmp(argv[i], "--refill")) {
      refill = true;
    } else if (!std::strcmp(argv[i], "--universe") && i + 1 < argc) {
      universeFile = argv[++i];
    } else if (!std::strcmp(argv[i], "--config-tls-port") && i + 1 < argc) {
      char* end = nullptr;
      configTlsPort = std::strtoll(argv[++i], &end, 10);
      if (*end || configTlsPort < 0 || configTlsPort > 65535) {
        std::fputs(kUsage, stderr);
        return 2;
      }
    } else if (!std::strcmp(argv[i], "--tls-ca") && i + 1 < argc) {
      tlsCaFile = argv[++i];
    } else if (!std::strcmp(argv[i], "--config-data") && i + 1 < argc) {
      configData = argv[++i];
    } else if (!std::strcmp(argv[i], "--executor-data") && i + 1 < argc) {
      executorData = argv[++i];
    } else {
      std::fputs(kUsage, stderr);
      std::fputc('\n', stderr);
      return 2;
    }
  }
  // The stop signals are taken by sigwait below; every thread started from here blocks them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // A thread inherits the signal mask of the thread that creates it, so this must come before the
  // first server starts. If one thread left SIGTERM unblocked, the signal could be delivered
  // there, and its default action would end the process without the joins and destructors below.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  // The executor outlives the configuration server, which replays the day from its ledger.
  nbsim::ExecutorServer executor;
  nbsim::ConfigServer config;
  // Limits, log, history source and data are set before Start, so they are in place when the first
  // session connects.
  config.SetLimits(limits);
  if (rowLog)
    config.SetRequestLog([](const std::string& line) {
      std::printf("config-row %s\n", line.c_str());
      // Standard output to a pipe is fully buffered; without the flush a program reading these
      // rows would get them late, in blocks. The other callbacks and the command replies flush for
      // the same reason.
      std::fflush(stdout);
    });
  // The callback keeps a reference to executor. Locals are destroyed in reverse order, so config,
  // declared after executor, is gone before the reference could dangle; swapping the two
  // declarations would break that.
  config.SetHistorySource([&executor](const std::string& account, int32_t from) {
    return executor.DayHistory(account, account, from);
  });
  if (!config.LoadSeedFile(configData)) {
    std::fprintf(stderr, "nimbrel-sim: cannot read configuration data %s\n", configData.c_str());
    return 1;
  }
  // Start returns the port it listens on, or 0 for failure. That is why the result is tested and
  // printed instead of configPort, which may be 0 for any free port. The servers below that return
  // a port follow the same pattern.
  uint16_t port = config.Start(static_cast<uint16_t>(configPort));
  if (!port) {
    std::fprintf(stderr, "nimbrel-sim: cannot listen on port %lld\n", configPort);
    return 1;
  }
  std::printf("config %u\n", static_cast<unsigned>(port));
  // The configuration server over TLS and the web pages, with certificates of a test authority
  // whose certificate goes to --tls-ca.
  nbsim::TestCertificateAuthority testCa;
  // The file is complete before the TLS listener and the web server start, so a client that learns
  // their ports can already load the authority. The authority itself exists without --tls-ca too,
  // because the web pages need a certificate in any case.
  if (!tlsCaFile.empty()) {
    std::ofstream ca(tlsCaFile, std::ios::binary | std::ios::trunc);
    if (!(ca << testCa.CertPem())) {
      std::fprintf(stderr, "nimbrel-sim: cannot write the test authority to %s\n", tlsCaFile.c_str());
      return 1;
    }
  }
  if (configTlsPort >= 0) {
    nbsim::IssuedCert cert = testCa.Issue({});
    // This is a second listener of the same config object, so plain and TLS sessions are served
    // from the same trees, and rows added later reach both.
    uint16_t tport = config.StartTls(static_cast<uint16_t>(configTlsPort), cert.CertPem(), cert.KeyPem());
    if (!tport) {
      std::fprintf(stderr, "nimbrel-sim: cannot start the TLS configuration listener\n");
      return 1;
    }
    std::printf("config-tls %u\n", static_cast<unsigned>(tport));
  }
  // The constructor reports a port it cannot open by throwing. The pointer lets the object be made
  // inside the try block and still live until main ends.
  std::unique_ptr<nbsim::WebPageServer> web;
  try {
    nbsim::IssuedCert cert = testCa.Issue({});
    web = std::make_unique<nbsim::WebPageServer>(nbsim::LoopbackTls{cert.CertPem(), cert.KeyPem(), "", false},
                                                 "127.0.0.1", static_cast<uint16_t>(webPort));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "nimbrel-sim: cannot listen on port %lld for the web pages: %s\n", webPort, e.what());
    return 1;
  }
  web->AddFolder(std::string(NB_SIM_DATA_DIR) + "/web");
  web->SetLog([](const std::string& line) {
    std::printf("web %s\n", line.c_str());
    std::fflush(stdout);
  });
  std::printf("web %u\n", static_cast<unsigned>(web->Port()));
  {
    // The demo user's web windows show the simulated pages, and the user may open them.
    const std::string site = web->Origin();
    // The addresses are built from the running server's origin, so they carry the real port even
    // when --web-port is 0. {SYMBOL}, {symbol} and {mode} are stored as plain text; nothing here
    // fills them in.
    config.AddRows("demo", {{"WebLoginUrl", site + "/tipranks/go.php"},
                            {"RankingsDailyUrl", site + "/tipranks/res_daily.php"},
                            {"RankingsHighestUrl", site + "/tipranks/res_stocks.php"},
                            {"RankingsAnalystUrl", site + "/tipranks/res_ticker.php"},
                            {"FundamentalsUrl", site + "/fundamentals/res.php"},
                            {"ShortRequestUrl", site + "/velodapter/res_exec.php"},
                            {"SMATop10SentimentUrl", site + "/sma_lime_top_10/source/index.php?order=top"},
                            {"SMABottom10SentimentUrl", site + "/sma_lime_top_10/source/index.php?order=bottom"},
                            {"SMASentimentOdometerUrl", site + "/sma_lime_odometer/source/index.php?subject={SYMBOL}"},
                            {"SMAIntradaySentimentUrl", site + "/sma_lime_intra_day/source/index.php?subject={SYMBOL}"},
                            {"SMAAccurateAccountsLongUrl", site + "/sma_lime_accurate_account/source/index.php?sort=positive+desc"},
                            {"SMAAccurateAccountsShortUrl", site + "/sma_lime_accurate_account/source/index.php?sort=negative+desc"},
                            {"CAEarningsWatcherUrl", site + "/sma_earnings_watcher/short.php"},
                            {"AIChatUrl", site + "/finchat"},
                            {"VerolithUrl", site + "/verolith/trade.htm?symbol={symbol}&mode={mode}"},
                            {"UserRightsVerolithWnd", "1"},
                            {"UserRightsFundamentals", "1"},
                            {"UserRightsRankings", "1"},
                            {"UserRightsShortRequest", "1"},
                            {"UserRightsSocialMarketAnalytics", "1"},
                            {"UserRightsAIChatWnd", "1"}});
  }

  // The executor shares only the limit on queued bytes with the configuration server; maxSessions
  // and maxUnparsedBytes are not passed on to it.
  executor.SetMaxQueuedBytes(limits.maxQueuedBytes);
  if (!executor.LoadScenarioFile(executorData)) {
    std::fprintf(stderr, "nimbrel-sim: cannot read executor data %s\n", executorData.c_str());
    return 1;
  }
  uint16_t eport = executor.Start(static_cast<uint16_t>(executorPort));
  if (!eport) {
    std::fprintf(stderr, "nimbrel-sim: cannot listen on port %lld\n", executorPort);
    return 1;
  }
  std::printf("executor %u\n", static_cast<unsigned>(eport));

  // The market zone from a store of its own (the user's store stays untouched), and the
  // simulated session's clock, which every stream reads: the wall clock, or today's Eastern
  // date from the session's start time on at its speed. The chart history ends the day before.
  {
    std::string dir = (std::filesystem::temp_directory_path() / "nbsimtzXXXXXX").string();
    // mkdtemp overwrites the six X characters in place, so it needs a writable buffer, and
    // afterwards dir holds the name of the directory really made. Both the store and the removal
    // below rely on that.
    if (::mkdtemp(dir.data())) {
      {
        // The inner block destroys the store before remove_all deletes the directory under it.
        plat::RegistryStore store(std::filesystem::path(dir) / "registry");
        LoadTimeZones(store);
      }
      // With an error_code, remove_all reports a failure instead of throwing, so a directory that
      // cannot be removed does not stop the start.
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
    }
  }
  // One clock object is shared by all its readers, so headlines, market and trading day agree on
  // the time. A negative sessionStart selects the wall clock, and sessionSpeed is then not used.
  auto clock = std::make_shared<const nbsim::SessionClock>(
      sessionStart < 0 ? nbsim::SessionClock::Wall()
                       : nbsim::SessionClock(nbsim::SessionClock::Today(), sessionStart, sessionSpeed));
  // Read once: the chart history and the option series are built for the same day, which does not
  // change while the process runs.
  const int64_t todayEastern = clock->Day();
  // The shared pointer is captured by value, so the clock lives as long as a server keeps this
  // callback.
  auto sessionClock = [clock] { return clock->UtcTicks(); };
  auto history = std::make_shared<nbsim::ChartHistory>(static_cast<uint64_t>(seed), todayEastern);

  // The news and ticker alert servers (started below); the trading day feeds them now and then.
  nbsim::NewsServer news(static_cast<uint32_t>(seed));
  news.SetClock(sessionClock);  // the headlines carry the session's date and times
  nbsim::TickerAlertServer talert(static_cast<uint32_t>(seed));

  // Declared after news and talert because the trading day's callback, handed to quote below,
  // refers to both. Destruction runs in reverse, so quote is gone before them.
  nbsim::QuoteServer quote;
  uint16_t qport = quote.Start(static_cast<uint16_t>(quotePort));
  if (!qport) {
    std::fprintf(stderr, "nimbrel-sim: cannot listen on port %lld\n", quotePort);
    return 1;
  }
  std::printf("quote %u\n", static_cast<unsigned>(qport));
  // Subscriptions bring their snapshot, as on the live server.
  quote.AnswerSubscriptionsWithSnapshots(true);
  // The quote server shows the venue book the executor fills against.
  quote.ShowBook(executor.Book());
  // The moving market quotes that same book; its prints fill resting orders they cross.
  std::shared_ptr<nbsim::LiveMarket> market;
  // Without --still the --refill option has no effect. This branch and the moving market's exclude
  // each other, so the executor gets at most one fill hook.
  if (still && refill) {
    executor.SetBookFillHook([book = executor.Book()](const std::string& symbol, bool buy, const std::string& venue,
                                                      double price, int32_t shares) {
      // A buy takes shares from the sell side, so the opposite side is put back at the same venue,
      // price and size: after a buy of 100 at 25.00 the book again gains 100 offered at 25.00.
      book->Add(symbol, buy ? 'S' : 'B', venue, price, shares);
    });
  }
  if (!still) {
    // The universe is read for the moving market only; with --still the file is not opened,
    // whatever --universe names.
    std::optional<nbsim::Universe> universe = nbsim::Universe::Load(universeFile);
    if (!universe) {
      std::fprintf(stderr, "nimbrel-sim: cannot read the universe %s\n", universeFile.c_str());
      return 1;
    }
    // Each stock goes to the trading day with its exchange as one letter, for example NYSE as 'N'
    // and ARCA as 'P'. An exchange not in the list becomes a blank and does not stop the start.
    std::vector<nbsim::MarketDay::Stock> dayStocks;
    for (const nbsim::Universe::Stock& s : universe->stocks)
      dayStocks.push_back({s.symbol, s.exchange == "NYSE"   ? 'N'
                                     : s.exchange == "AMEX" ? 'A'
                                     : s.exchange == "NSDQ" ? 'Q'
                                     : s.exchange == "ARCA" ? 'P'
                                     : s.exchange == "BATS" ? 'S'
                                                            : ' '});
    // Start and speed come from the shared clock, so the day's events keep step with the time the
    // other streams show.
    auto day = std::make_shared<nbsim::MarketDay>(static_cast<uint64_t>(seed), std::move(dayStocks),
                                                  clock->StartSecond(), clock->Speed());
    auto options =
        std::make_shared<nbsim::OptionSeries>(static_cast<uint64_t>(seed), universe->OptionUnderliers(), todayEastern);
    // Each optionable stock's volatility, the one its options' greeks are priced with.
    for (const auto& [underlier, price] : universe->OptionUnderliers())
      std::printf("volatility %s %.4f\n", underlier.c_str(), options->Volatility(underlier));
    // The volumes are copied now because the universe is moved into the market two lines below,
    // and its stocks must not be read after that. The stock list and the options are made before
    // the move for the same reason.
    std::map<std::string, int64_t> dailyVolume;
    for (const nbsim::Universe::Stock& s : universe->stocks) dailyVolume[s.symbol] = s.volume;
    market = std::make_shared<nbsim::LiveMarket>(static_cast<uint64_t>(seed), std::move(*universe), executor.Book());
    // Its prints fill resting orders and fire stops, its halts and hours hold orders.
    market->Listen(&executor);
    // Executor and market call each other: the market's prints reach the executor through Listen,
    // and the executor's fills go back through this hook. The hook holds the market by shared
    // pointer, so the market stays alive as long as the hook does. This must be set before
    // streaming starts so that no fill goes unreported.
    executor.SetBookFillHook(
        [market](const std::string& symbol, bool buy, const std::string& venue, double price, int32_t shares) {
          market->Traded(symbol, venue, buy, price, shares);
        });
    market->SetClock(sessionClock);
    // The past of every stock and index ends at its previous close.
    for (const nbsim::LiveMarket::Summary& s : market->Summaries())
      history->AddSymbol(s.symbol, s.prevClose, dailyVolume[s.symbol]);
    // Indexes have no traded volume, hence 0. The last argument marks the symbol as an index; the
    // still market below sets it for names that begin with a dot.
    for (const std::string& index : market->Indexes()) history->AddSymbol(index, market->Level1(index).prevClose, 0, true);
    // Clock, fill hook and listener are set and the history is filled before the market is handed
    // over to be stepped, so the first steps already find them.
    quote.Stream(market, static_cast<double>(marketRate));
    quote.ShowHistory(history);
    quote.ListOptions(options);
    quote.RunDay(
        day,
        [&news, &talert](const nbsim::MarketDay::Event& e) {
          // Only news and alert events are handled here; other kinds pass without effect.
          if (e.kind == nbsim::MarketDay::Event::News) news.PushHeadlines(1);
          if (e.kind == nbsim::MarketDay::Event::Alert) {
            std::string bytes;
            // The lines already end in LF, so they are joined without a separator. When the market
            // has made no new high or low since the last call, the list can be empty and so can
            // the bytes.
            for (const std::string& line : talert.NextLines(1)) bytes += line;
            talert.Send(bytes);
          }
        },
        clock);
    // The ticker alerts are the walk's new highs and lows.
    talert.FollowMarket(market);
  }
  // A still market has the quote server's own few symbols, priced as its snapshots are.
  if (!market)
    for (const char* symbol : {"AAPL", "MSFT", "IBM", "XYZ", "GE", "T", ".SPX"}) {
      // The hash is worked out here from the symbol's bytes instead of with std::hash, whose
      // results may differ between libraries, so a symbol has the same price in each run.
      uint64_t h = 1469598103934665603ull;
      for (const char* c = symbol; *c; ++c) h = (h ^ static_cast<unsigned char>(*c)) * 1099511628211ull;
      // h % 49'000 lies in 0 to 48,999, which gives 10.00 to 499.99 and, less 0.5, a previous
      // close of 9.50 to 499.49. A remainder of 12,345 makes 13,345 / 100 - 0.5 = 132.95. The
      // formula has to stay in step with the quote server's own snapshot prices.
      history->AddSymbol(symbol, static_cast<double>(1000 + h % 49'000) / 100 - 0.5, 1'000'000, symbol[0] == '.');
    }
  nbsim::HistChartServer histChart(history);
  // A null market means --still; the charts then come from the history alone.
  if (market) histChart.ShowLive(market);
  const uint16_t hport = histChart.Start(static_cast<uint16_t>(histPort));
  if (!hport) {
    std::fprintf(stderr, "nimbrel-sim: cannot listen on port %lld\n", histPort);
    return 1;
  }
  histChart.SetHeartbeatEvery(30);
  std::printf("histchart %u\n", static_cast<unsigned>(hport));
  // These rows can be added only after the server has started, since the port may have been picked
  // by the system. Chart and quote addresses go to every user; scanner, risers and fallers,
  // portfolio margin, news and ticker alerts go to the demo user alone.
  config.AddRowsToEveryUser({{"SRV_Ip_HistChart", "127.0.0.1"},
                             {"SRV_Port_HistChart", std::to_string(hport)},
                             {"SRV_SSL_HistChart", "0"}});

  // Every user's configuration points at this quote server.
  config.AddRowsToEveryUser({{"SRV_Ip_Quote", "127.0.0.1"},
                             {"SRV_Port_Quote", std::to_string(qport)},
                             {"SRV_SSL_Quote", "0"}});
  if (admin) config.AddRowsToEveryUser({{"UserRightsAdmin", "1"}});
  // The demo trader's usual rights taken away: no order entry window, list order entry,
  // extension runner or news cast.
  if (fewRights)
    config.AddRows("demo", {{"UserRightsOrderEntryWindow", "0"},
                            {"UserRightsListOrderEntry", "0"},
                            {"UserRightsGrayBox", "0"},
                            {"UserRightsNewsCastWnd", "0"}});
  if (testMode)
    config.AddRowsToEveryUser({{"TestMode", "1"}, {"UserRighstTetris", "1"}, {"UserRightsHtmlTestWnd", "1"}});
  // The demo tree's scanner connection is a second session on the same server.
  config.AddRows("demo", {{"SRV_Ip_Scanner", "127.0.0.1"},
                          {"SRV_Port_Scanner", std::to_string(qport)},
                          {"SRV_SSL_Scanner", "0"}});

  nbsim::RandFServer randf;
  uint16_t rport = randf.Start(static_cast<uint16_t>(randfPort));
  if (!rport) {
    std::fprintf(stderr, "nimbrel-sim: cannot listen on port %lld\n", randfPort);
    return 1;
  }
  std::printf("randf %u\n", static_cast<unsigned>(rport));
  // A still market's block prints of the day so far, at the demo book's prices: some large
  // enough for the block trades window's defaults, some not, and a test symbol. The moving
  // market's blocks are its own.
  if (!market)
    randf.SetBlockScenario({{false, "IBM", "", 25000, "336.51", "blk", "N", "09:45:12"},
                            {false, "MSFT", "", 5000, "180.33", "blk", "Q", "09:51:40"},
                            {false, "AAPL", "", 120000, "22.25", "NSDQ", "Q", "10:02:03"},
                            {false, "ZVZZT.TEST", "", 50000, "10.00", "blk", "Q", "10:05:00"}});
  // Its risers, fallers, most actives and blocks come from the moving market.
  if (market) randf.ListFrom(market);
  randf.SetLog([](const std::string& line) {
    std::printf("randf %s\n", line.c_str());
    std::fflush(stdout);
  });
  // The demo tree points the workstation at it.
  config.AddRows("demo", {{"SRV_Ip_RandF", "127.0.0.1"}, {"SRV_Port_RandF", std::to_string(rport)}});

  nbsim::PortfolioMarginServer pm;
  uint16_t pmport = pm.Start(static_cast<uint16_t>(pmPort));
  if (!pmport) {
    std::fprintf(stderr, "nimbrel-sim: cannot listen on port %lld\n", pmPort);
    return 1;
  }
  std::printf("pm %u\n", static_cast<unsigned>(pmport));
  config.AddRows("demo", {{"SRV_Ip_PortfolioMargin", "127.0.0.1"}, {"SRV_Port_PortfolioMargin", std::to_string(pmport)}});

  // Set before the server starts, so the first login reply already carries the flag.
  if (newsHtml) news.SetLoginFlags(1);
  uint16_t nport = news.Start(static_cast<uint16_t>(newsPort));
  uint16_t tport = talert.Start(static_cast<uint16_t>(talertPort));
  // Both servers are tried before the check. If both fail, the message names the news port; if one
  // fails, neither port is printed.
  if (!nport || !tport) {
    std::fprintf(stderr, "nimbrel-sim: cannot listen on port %lld\n", !nport ? newsPort : talertPort);
    return 1;
  }
  std::printf("news %u\n", static_cast<unsigned>(nport));
  std::printf("talert %u\n", static_cast<unsigned>(tport));
  config.AddRows("demo", {{"SRV_Ip_News", "127.0.0.1"}, {"SRV_Port_News", std::to_string(nport)},
                          {"SRV_Ip_TickerAlert", "127.0.0.1"}, {"SRV_Port_TickerAlert", std::to_string(tport)}});
  // The port lines above are not flushed one by one, so on a pipe they may arrive only with this
  // flush. By now every server listens and the rows with their addresses are in the configuration,
  // so a client should wait for this line before it logs in.
  std::puts("nimbrel-sim: ready");
  std::fflush(stdout);

  // Test hooks from standard input; the end of input leaves the servers running. The
  // reader waits on standard input and on a pipe that wakes it for the stop.
  int wake[2];
  if (::pipe(wake) != 0) {
    std::perror("nimbrel-sim: pipe");
    return 1;
  }
  // The servers are captured by reference, which holds because main joins this thread before it
  // returns. The pipe's read end is copied as a plain number.
  std::thread commands([&config, &news, &talert, &quote, &executor, wakeFd = wake[0]] {
    std::string pending;
    bool inputOpen = true;
    // Numbers the orders entered from here, starting at 1, so each gets a reference id of its own
    // within the run.
    int32_t deviceOrders = 0;
    for (;;) {
      pollfd fds[2] = {{wakeFd, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
      // After the end of input only the first entry, the pipe, is polled. A closed standard input
      // stays readable for good, and polling it would turn this loop into a busy one. The pipe
      // must therefore stay first in the array.
      if (::poll(fds, inputOpen ? 2 : 1, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      // Tested before standard input, so a stop takes effect even when more commands are waiting.
      if (fds[0].revents) return;
      if (!inputOpen || !fds[1].revents) continue;
      char buf[4096];
      ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
      // An interrupted read is tried again; any other error is treated like the end of input.
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        inputOpen = false;
        continue;
      }
      // A read may end in the middle of a line, so the rest waits here: "news 5\nhal" runs the
      // news command, and "hal" is kept until "t\n" arrives. A last line without LF is not run.
      pending.append(buf, static_cast<size_t>(n));
      for (size_t eol; (eol = pending.find('\n')) != std::string::npos; pending.erase(0, eol + 1)) {
        std::istringstream words(pending.substr(0, eol));
        std::string verb, user, kind, reason;
        // Every command is split the same way, whatever its words mean: "order A1 IBM B 100 25.5"
        // gives user "A1", kind "IBM" and reason "B 100 25.5". Missing words stay empty, so each
        // command checks what it needs. An unknown verb gets no reply.
        words >> verb >> user >> kind;
        std::getline(words >> std::ws, reason);
        if (verb == "disconnect" && !user.empty()) {
          // The reply below is printed whether or not the user had a session, since the call's
          // outcome is not looked at.
          config.ForceDisconnect(user, reason.empty() ? "Disconnected by the administrator" : reason, kind);
          std::printf("disconnected %s\n", user.c_str());
          std::fflush(stdout);
        } else if (verb == "news" || verb == "talert") {
          // atoi gives 0 for a missing or non-numeric count, so a bare "news" asks for 0
          // headlines.
          const int n = std::atoi(user.c_str());
          bool sent = false;
          if (verb == "news") {
            sent = news.PushHeadlines(n);
          } else {
            std::string bytes;
            for (const std::string& line : talert.NextLines(n)) bytes += line;
            sent = talert.Send(bytes);
          }
          std::printf("%s %s\n", verb.c_str(), sent ? "sent" : "no session");
          std::fflush(stdout);
        } else if (verb == "halt") {
          const std::string halted = quote.HaltNow(user);
          std::printf("halted %s\n", halted.empty() ? "none" : halted.c_str());
          std::fflush(stdout);
        } else if (verb == "order") {
          // order <account> <symbol> <side> <shares> <price>: user, kind, then the rest.
          std::istringstream rest(reason);
          char side = 0;
          int32_t shares = 0;
          double price = 0;
          // Reading stops at the first field that does not fit: "B 100 25.5" is accepted, while
          // "Buy 100 25.5" takes 'B' and then fails on "uy" as the share count. Words after the
          // price are ignored.
          const bool read = !user.empty() && !kind.empty() && static_cast<bool>(rest >> side >> shares >> price) &&
                            (side == 'B' || side == 'S') && shares > 0 && price > 0;
          std::string record;
          if (read) {
            ExecutorMessages::MsgReqCreateOrder order(user);
            order.symbol = kind;
            order.side = side;
            order.shares = shares;
            order.price = price;
            order.market = order.contra = "NSDQ";
            order.timeInForce = kTifDay;
            order.referenceId = ++deviceOrders;
            order.linkId = 90;
            // The order goes to the executor as a written record, and only if the writing
            // succeeded. An empty record therefore also marks a refused order in the reply below.
            if (ExecutorWire::WriteCreateOrder(order, false, record)) executor.DeviceOrder(user, record);
          }
          std::printf("order %s\n", read && !record.empty() ? "entered" : "refused");
          std::fflush(stdout);
        } else if (verb == "quotes" && (user == "hold" || user == "release")) {
          quote.HoldOutput(user == "hold");
          std::printf("quotes %s\n", user == "hold" ? "held" : "released");
          std::fflush(stdout);
        } else if (verb == "print") {
          // print <symbol> <price> [shares]: user, kind, then the rest.
          char* end = nullptr;
          const double price = std::strtod(kind.c_str(), &end);
          long long shares = 100;
          // Without a third word shares keeps its 100. Otherwise the whole rest of the line must
          // be one number, so "200 x" is refused. The upper bound of 1,000,000,000 fits int32_t,
          // which makes the cast below lossless.
          const bool read = !user.empty() && end && end != kind.c_str() && !*end &&
                            (reason.empty() || ParseNumber(reason.c_str(), 1, 1'000'000'000, shares));
          const bool printed = read && quote.PrintNow(user, price, static_cast<int32_t>(shares));
          std::printf("print %s\n", printed ? "done" : "refused");
          std::fflush(stdout);
        } else if (verb == "imbalance") {
          const std::string reported = quote.ImbalanceNow(user);
          std::printf("imbalance %s\n", reported.empty() ? "none" : reported.c_str());
          std::fflush(stdout);
        }
      }
    }
  });
  // A steady ticker alert stream beside the market day's few lines.
  if (talertRate < 0) talertRate = still ? 0 : 1;
  // These three and talertRate are used by the stream thread through references, so it must be
  // joined before main returns.
  std::mutex streamMutex;
  std::condition_variable streamStop;
  bool stopping = false;
  std::thread alertStream([&] {
    // Leaving here also keeps the division below from dividing by zero; the finished thread can
    // still be joined.
    if (talertRate <= 0) return;
    // Whole microseconds, rounded down: 3 lines per second give a period of 333,333.
    const auto period = std::chrono::microseconds(1'000'000 / talertRate);
    auto next = std::chrono::steady_clock::now();
    // The mutex is given up only inside wait_until. The stop flag can therefore not change between
    // the test and the wait, and its notification is not lost.
    std::unique_lock<std::mutex> lock(streamMutex);
    for (;;) {
      // Each deadline follows from the last one, not from the current time, so the time spent
      // sending does not lower the rate. After a delay the missed lines follow at once: at 10 per
      // second, a stall of one second brings about ten in a row.
      next += period;
      // The result is the flag's value: true ends the thread, false means the period ran out and a
      // line is due.
      if (streamStop.wait_until(lock, next, [&] { return stopping; })) return;
      std::string bytes;
      for (const std::string& line : talert.NextLines(1)) bytes += line;
      talert.Send(bytes);
    }
  });
  int sig = 0;
  // sigwait needs the signals blocked, as they are since the start. It returns 0 once it has taken
  // one and an error number otherwise, in which case it is called again.
  while (sigwait(&stopSignals, &sig) != 0) {
  }
  {
    // Waits while the stream thread is sending a line, then sets the flag once that thread is back
    // in its wait.
    std::lock_guard<std::mutex> lock(streamMutex);
    stopping = true;
  }
  streamStop.notify_all();
  alertStream.join();
  // Stop the reader, then the servers (their destructors close every session).
  char one = 1;
  (void)!::write(wake[1], &one, 1);
  // The byte written above ends the reader's poll, which has no timeout. Both ends of the pipe are
  // closed only after the join, so the reader never polls a closed descriptor.
  commands.join();
  ::close(wake[0]);
  ::close(wake[1]);
  // Printed once both threads have ended but before the servers are destroyed; their sessions are
  // closed on return, the last declared server first and the executor last.
  std::printf("nimbrel-sim: stopped (%s)\n", sig == SIGINT ? "SIGINT" : "SIGTERM");
  std::fflush(stdout);
  return 0;
}
