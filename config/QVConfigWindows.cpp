#include "config/QVConfigWindows.h"

#include "config/DeploymentDefaults.h"
#include "config/QVConfig.h"

namespace nbconfig {

void ConfigValueWatchlists::AssignFrom(const Map& previous, int32_t selector, bool notify) {
  const ConfigSend send = selector < 0 ? SendMode() : selector == 0 ? ConfigSend::kPost : ConfigSend::kLocal;
  for (const auto& [name, list] : previous)
    if (!value.count(name)) SendEntryUpdate(name, "", send);
  for (const auto& [name, list] : value) SendEntryUpdate(name, list.ToText(), send);
  if (notify) NotifyChanged();
}

namespace {
// Deployment names of the hosts and access values.
constexpr const char* kSecureWeb = "SecureWebHost";
constexpr const char* kDataApi = "DataApiHost";
constexpr const char* kPortal = "ClientPortalHost";
constexpr const char* kPortalDev = "ClientPortalDevHost";
constexpr const char* kSentiment = "SentimentWidgetHost";
constexpr const char* kNews = "NewsServiceHost";

ConfigValueString Address(QVConfigParent* parent, const char* key, const char* host, std::string_view path) {
  return ConfigValueString(parent, kCatUser, key, DeploymentDefaults::Instance().Address(host, path), false, false,
                           false);
}

constexpr std::string_view kTop10 =
    "/sma_lime_top_10/source/index.php?ts=1&apikey={SentimentApiKey}&ontology=ticker&filters=lastclose+gt+5,"
    "svolume+gt+12&dates=&order=top&frequency=1m&showSvscore=true&factor=sscore";
constexpr std::string_view kBottom10 =
    "/sma_lime_top_10/source/index.php?ts=1&apikey={SentimentApiKey}&ontology=ticker&filters=lastclose+gt+5,"
    "svolume+gt+12&dates=&order=bottom&frequency=1m&showSvscore=true&factor=sscore";
constexpr std::string_view kOdometer =
    "/sma_lime_odometer/source/index.php?ts=1&height=100%&width=450&apikey={SentimentApiKey}&ontology=ticker&"
    "filters=&dates=datetime+eq+recent&frequency=1m&showSvscore=true&container=container&subject={SYMBOL}&"
    "factor=sscore";
constexpr std::string_view kIntraday =
    "/sma_lime_intra_day/source/index.php?ts=2&height=100%&apikey={SentimentApiKey}&ontology=ticker&filters=&"
    "frequency=15m&subject={SYMBOL}";
constexpr std::string_view kAccurateLong =
    "/sma_lime_accurate_account/source/index.php?apikey={SentimentApiKey}&dates=datetime+eq+recent&frequency=1&"
    "sort=positive+desc&limit=10";
constexpr std::string_view kAccurateShort =
    "/sma_lime_accurate_account/source/index.php?apikey={SentimentApiKey}&dates=datetime+eq+recent&frequency=1&"
    "sort=negative+desc&limit=10";
}  // namespace

QVConfigWindows::QVConfigWindows(QVConfig* root)
    : QVConfigBase(root),
      mmBoxes_(std::make_unique<QVConfigMMBoxes>(root)),
      WebLoginUrl(Address(Parent(), "WebLoginUrl", kSecureWeb, "/tipranks/go.php")),
      RankingsDailyUrl(Address(Parent(), "RankingsDailyUrl", kSecureWeb, "/tipranks/res_daily.php")),
      RankingsHighestUrl(Address(Parent(), "RankingsHighestUrl", kSecureWeb, "/tipranks/res_stocks.php")),
      RankingsAnalystUrl(Address(Parent(), "RankingsAnalystUrl", kSecureWeb, "/tipranks/res_ticker.php")),
      FundamentalsUrl(Address(Parent(), "FundamentalsUrl", kDataApi, "/fundamentals/res.php")),
      ShortRequestUrl(Address(Parent(), "ShortRequestUrl", kSecureWeb, "/velodapter/res_exec.php")),
      SMATop10SentimentUrl(Address(Parent(), "SMATop10SentimentUrl", kSentiment, kTop10)),
      SMABottom10SentimentUrl(Address(Parent(), "SMABottom10SentimentUrl", kSentiment, kBottom10)),
      SMASentimentOdometerUrl(Address(Parent(), "SMASentimentOdometerUrl", kSentiment, kOdometer)),
      SMAIntradaySentimentUrl(Address(Parent(), "SMAIntradaySentimentUrl", kSentiment, kIntraday)),
      SMAAccurateAccountsLongUrl(Address(Parent(), "SMAAccurateAccountsLongUrl", kSentiment, kAccurateLong)),
      SMAAccurateAccountsShortUrl(Address(Parent(), "SMAAccurateAccountsShortUrl", kSentiment, kAccurateShort)),
      CAEarningsWatcherUrl(Address(Parent(), "CAEarningsWatcherUrl", kSentiment, "/sma_earnings_watcher/short.php")),
      VerolithUrl(Address(Parent(), "VerolithUrl", kPortal, "/verolith/{symbol}/trade?{mode}")),
      AIChatUrl(Address(Parent(), "AIChatUrl", kPortalDev, "/finchat")),
      NewsCastUrl(Address(Parent(), "NewsCastUrl", kNews, "/NimBrelRadio.php?wer1lk93a={NewsCastAccess}")) {
  for (ConfigValue* v : std::initializer_list<ConfigValue*>{
           &TetrisHighScore, &OEClrForeground, &OEClrBackground, &OEClrText, &OEClrBuy, &OEClrSell, &WebLoginUrl,
           &RankingsDailyUrl, &RankingsHighestUrl, &RankingsAnalystUrl, &ShortRequestUrl, &ShortRequestInputLimit,
           &FundamentalsUrl, &SMATop10SentimentUrl, &SMABottom10SentimentUrl, &SMASentimentOdometerUrl,
           &SMAIntradaySentimentUrl, &SMAAccurateAccountsLongUrl, &SMAAccurateAccountsShortUrl, &CAEarningsWatcherUrl,
           &VerolithUrl, &AIChatUrl, &NewsCastUrl, &Watchlists, &ChainMaxPrices})
    root->Register(v);
  for (ConfigValue* v : mmBoxes_->ValuesForOwner()) root->Register(v);
}

// The level-2 boxes section goes first, before the section's own values.
QVConfigWindows::~QVConfigWindows() { mmBoxes_.reset(); }

}  // namespace nbconfig
