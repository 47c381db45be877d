#include "Business/LoginSequence.h"

#include "Business/accounts/Account.h"

#include <boost/asio/ip/host_name.hpp>

#include "Business/Application.h"
#include "Business/ApplicationImpl.h"
#include "Business/quotes/ServiceRandF.h"
#include "config/ConfigMessages.h"
#include "config/QVConfig.h"
#include "config/QVConfigQuotes.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigServers.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigTrading.h"
#include "config/ServiceConfig.h"
#include "net/InternalMessages.h"
#include "net/VPNSession.h"
#include "runtime/AppRuntime.h"
#include "runtime/WindowThread.h"

using nbrt::Message;
using nbrt::Observer;
using nbrt::attachment;
using nbrt::ObserverSet;

using nbconfig::ConfigRow;
using nbconfig::ConfigValue;
using nbconfig::MakeMsgReqReconnect;
using nbconfig::MakeMsgReqReconnect2;
using nbconfig::QVConfig;
using nbconfig::QVConfigQuotes;
using nbconfig::QVConfigRights;
using nbconfig::QVConfigServers;
using nbconfig::QVConfigTrading;
using nbconfig::RowFields;
using nbconfig::RowIsUtf8;
using nbconfig::ServiceConfig;

using nbquotes::ServiceRandF;
using nbquotes::SetRandFPrimaryMarketCodes;
using nbrt::AppRuntime;
namespace nbbusiness {
namespace InternalMessages = nbnet::InternalMessages;
using nbnet::MarketCodeTable;
using nbnet::VPNSession;
namespace VPNSessionMessages = nbnet::VPNSessionMessages;

using nbrt::WindowThread;

using namespace nbconfig::ConfigMessages;

LoginSequence::LoginSequence(Application& app, Done done)
    : Observer(app.DefaultQueue()), app_(app), done_(std::move(done)),
      timeout_(static_cast<int64_t>(app.Settings().loginTimeout) * 10'000) {
  timer_ = [](std::function<void()> fire, int64_t delay) {
    if (WindowThread* ui = AppRuntime::MainThread()) ui->OwnStrand()->Post(std::move(fire), delay);
  };
}

LoginSequence::~LoginSequence() {
  self_.reset();
  serviceAttachment_ = attachment();
  std::lock_guard<std::mutex> lock(vpnMutex_);
  vpnAttachment_ = attachment();
}

namespace {

// The risers-and-fallers server of this login: its address from the servers section, the
// market codes of the user's rights, the most-actives refresh period, then started.
void ConfigureRandF(Application& app, QVConfig* current, const std::string& user) {
  ServiceRandF* randf = app.RandFService();
  if (!randf || !current || !current->Servers().IsConfigured("RandF")) return;
  QVConfigServers::Server* server = current->Servers().Find("RandF");
  if (!server) return;
  MarketCodeTable codes;
  for (const auto& [letter, name] : current->Rights().PrimaryMarketCodes.value) codes[static_cast<uint32_t>(letter)] = name;
  SetRandFPrimaryMarketCodes(std::move(codes));
  if (QVConfigQuotes* quotes = current->Quotes())
    randf->SetRefreshPeriodMs(quotes->RnFMostActivesPeriod.value.count());
  randf->SetLoginIdentity(user, Application::GetVersionText());
  randf->Configure(server->ip->GetCurrent(), server->port->GetCurrent(), server->ssl->GetCurrent(),
                   server->trace->value);
  app.StartRandFService();
}

}  // namespace

void LoginSequence::Start(const std::string& host, uint16_t port, bool secure, const std::string& user,
                          std::string password) {
  host_ = host;
  port_ = port;
  secure_ = secure;
  user_ = user;
  password_ = std::move(password);
  // The user's key maps and command catalogue are set up once the request is out.
  app_.Impl().deferConfigSetUp = true;
  app_.SetUser(user_, password_);
  app_.Impl().deferConfigSetUp = false;
  app_.Log("Login", "User " + user_ + " to " + host_ + ":" + std::to_string(port_));
  ArmTimeout();
  if (app_.useVpn) {
    state_ = State::Vpn;
    Notice("Connecting the trading VPN...");
    app_.CreateVPNSession([this](VPNSession& session) {
      attachment a = session.AttachReturningAttachment(this, {ObserverSet::kAll});
      std::lock_guard<std::mutex> lock(vpnMutex_);
      vpnAttachment_ = std::move(a);
    });
    return;
  }
  Connect();
}

void LoginSequence::ArmTimeout() {
  if (timeout_ <= 0 || !timer_) return;
  std::weak_ptr<LoginSequence*> self = self_;
  timer_(
      [self] {
        auto s = self.lock();
        if (!s) return;
        LoginSequence& login = **s;
        if (login.state_ == State::Done || login.state_ == State::Failed) return;
        static const char* kWaitingFor[] = {"the start", "the trading VPN", "the connection", "the login reply",
                                            "the configuration tree"};
        int64_t ms = login.timeout_ / 10'000;
        std::string after = ms % 1000 ? std::to_string(ms) + " ms" : std::to_string(ms / 1000) + " s";
        login.Fail("Login timed out after " + after + " waiting for " +
                   kWaitingFor[static_cast<int>(login.state_)] + " from " + login.host_ + ":" +
                   std::to_string(login.port_));
      },
      timeout_);
}

void LoginSequence::Notice(const std::string& text) {
  if (notice_) notice_(text);
}

void LoginSequence::Cancel() {
  if (state_ == State::Idle || state_ == State::Done || state_ == State::Failed) return;
  if (state_ == State::Vpn) {
    {
      std::lock_guard<std::mutex> lock(vpnMutex_);
      vpnAttachment_ = attachment();
    }
    app_.ReleaseVPNSession();
  }
  Fail(kCanceledText);
}

void LoginSequence::Connect() {
  state_ = State::Connecting;
  Notice("Connecting to " + host_ + ":" + std::to_string(port_) + (secure_ ? " (SSL)..." : "..."));
  ServiceConfig& service = app_.GetConfigService();
  serviceAttachment_ = service.AttachReturningAttachment(this, {ObserverSet::kAll});
  service.Configure(host_, port_, secure_, false);
  service.Start();
}

void LoginSequence::SendLogin() {
  state_ = State::LoggingIn;
  Notice("Logging in as " + user_ + "...");
  std::string hostName;
  try {
    hostName = boost::asio::ip::host_name();
  } catch (...) {
  }
  std::vector<std::string> addresses = Application::GetLocalAddresses();
  std::string others;
  for (size_t i = 1; i < addresses.size(); ++i) others += addresses[i] + ";";
  auto links = app_.Links().LoginLinks();
  ServiceConfig& service = app_.GetConfigService();
  if (links.empty()) {
    service.Login(MakeMsgReqReconnect(user_, password_, hostName, addresses.front(), others));
    // The server's answer is taken on this thread after this step.
    app_.Impl().SetUpPendingConfigs();
    return;
  }
  // Re-logins carry the executor links too.
  if (QVConfig* config = app_.CurrentConfig()) {
    Application* app = &app_;
    config->SetReloginLinks([app] { return app->Links().LoginLinks(); });
  }
  service.Login(MakeMsgReqReconnect2(user_, password_, hostName, addresses.front(), others, std::move(links)));
  app_.Impl().SetUpPendingConfigs();
}

void LoginSequence::HandleMessage(const Message* message) {
  if (state_ == State::Done || state_ == State::Failed) {
    // After the login the configuration root takes the service's messages.
    return;
  }
  switch (message->type) {
    case VPNSessionMessages::kRspVPNConnectionStatus: {
      auto* m = static_cast<const VPNSessionMessages::MsgRspVPNConnectionStatus*>(message);
      if (state_ != State::Vpn) return;
      {
        std::lock_guard<std::mutex> lock(vpnMutex_);
        vpnAttachment_ = attachment();
      }
      if (m->status == 2) {
        app_.ReleaseVPNSession();
        app_.Log("VPN CONNECTION ERROR", m->text);
        Fail("VPN Connection Error: " + m->text);
        return;
      }
      Connect();
      return;
    }
    case InternalMessages::kConnectionEstablished:
      if (state_ == State::Connecting) SendLogin();
      return;
    case InternalMessages::kConnectionFailed: {
      auto* m = dynamic_cast<const InternalMessages::MsgConnectionFailed*>(message);
      Fail("Cannot reach the configuration server " + host_ + ":" + std::to_string(port_) +
           (m ? ": " + m->error : std::string()));
      return;
    }
    case InternalMessages::kConnectionLost: {
      auto* m = dynamic_cast<const InternalMessages::MsgConnectionLost*>(message);
      if (m && !m->text.empty())  // this side dropped it, and says why
        Fail("Nimbrel closed the connection to the configuration server during login: " + m->text);
      else
        Fail("The configuration server closed the connection during login");
      return;
    }
    case kRspLogin: {
      if (state_ != State::LoggingIn) return;
      auto* m = static_cast<const MsgRspLogin*>(message);
      if (m->status != 'A') {
        Fail("Login refused" + (m->text.empty() ? std::string() : ": " + m->text));
        return;
      }
      state_ = State::Receiving;
      Notice("Receiving the configuration...");
      app_.Log("Login", "Accepted");
      return;
    }
    case kRspReconnect2: {
      if (state_ != State::LoggingIn && state_ != State::Receiving) return;
      auto* m = static_cast<const MsgRspReconnect2*>(message);
      if (state_ != State::Receiving) Notice("Receiving the configuration...");
      state_ = State::Receiving;
      app_.Log("Login", "Accepted with " + std::to_string(m->entries.size()) + " links, " +
                            std::to_string(m->deniedCount) + " denied");
      return;
    }
    case kRspAccountLink: {
      // The executor links of the login's accounts; the accounts open them once set up.
      if (state_ != State::Receiving) return;
      auto* m = static_cast<const MsgRspAccountLink*>(message);
      const std::string named[] = {m->account, m->linkName, m->primaryAccount};
      if (!CountRow(named)) return;
      app_.Links().AddLink(m->account, {m->linkName, m->linkId, m->linkValue, m->primaryAccount});
      return;
    }
    case kRspLinkRow: {
      // An account link's configuration data waits in that link's buffer.
      if (state_ != State::Receiving) return;
      auto* m = static_cast<const MsgRspLinkRow*>(message);
      AccountLinkDesc* link = app_.Links().Find(m->account, m->linkId);
      if (!link) {
        app_.Log("Login", "A row for unknown link " + std::to_string(m->linkId) + " dropped");
        return;
      }
      if (!CountRow(m->fields)) return;
      if (RowIsUtf8(m->fields)) link->AddRow(m->fields);
      return;
    }
    case kRspUpdate:
      // Rows count only after an accepted login.
      if (state_ != State::Receiving) return;
      if (QVConfig* config = app_.CurrentConfig()) TakeRow(*config, message);
      return;
    case kRspRows:
      if (state_ != State::Receiving) return;
      if (QVConfig* config = app_.CurrentConfig())
        if (auto* m = dynamic_cast<const MsgRspRows*>(message)) TakeRows(*config, *m);
      return;
    case kRspEnd:
      // The tree completes a login only after the server accepted it.
      if (state_ != State::Receiving) {
        Fail("The configuration server ended the tree without accepting the login");
        return;
      }
      Complete();
      return;
    case kReqForcedDisconnect: {
      auto* m = static_cast<const MsgReqForcedDisconnect*>(message);
      std::string why = m->kind == "W" ? "Web Logging In" : m->kind == "M" ? "Phone Logging In" : "Another Device Logging In";
      Fail("Disconnected by the server: " + why + (m->reason.empty() ? std::string() : " (" + m->reason + ")"));
      return;
    }
    default:
      return;
  }
}

void LoginSequence::TakeRow(QVConfig& config, const Message* message) {
  auto* m = dynamic_cast<const MsgRspUpdate*>(message);
  if (!m || m->fields.empty()) return;
  if (!CountRow(m->fields)) return;
  const std::string& key = m->fields.front();
  // A key that already waits in the buffer keeps its later rows there too, in order.
  if ((!config.FindValueForRow(key) || buffered_->Has(key)) && RowIsUtf8(m->fields)) {
    buffered_->AddRow(m->fields.ToRow());
    return;
  }
  config.HandleMessage(message);
}

void LoginSequence::TakeRows(QVConfig& config, const MsgRspRows& rows) {
  // Row by row, as if each had come alone: a row applied may register what the next finds.
  for (size_t i = 0, n = rows.RowCount(); i < n; ++i) {
    RowFields row = rows.Row(i);
    if (row.empty()) continue;
    if (!CountRow(row)) return;
    const std::string& key = row.front();
    if ((!config.FindValueForRow(key) || buffered_->Has(key)) && RowIsUtf8(row)) {
      buffered_->AddRow(ConfigRow(row.begin(), row.end()));
      continue;
    }
    const MsgRspRows one(rows, i, 1);
    config.HandleMessage(&one);
  }
}

bool LoginSequence::CountRow(RowFields row) {
  // A tree that never ends would otherwise grow the buffers until memory runs out.
  ++rows_;
  for (const std::string& field : row) rowBytes_ += field.size() + 1;
  if (rows_ <= kMaxRows && rowBytes_ <= kMaxRowBytes) return true;
  Fail("The configuration server sent more than " + std::to_string(kMaxRows) + " rows or " +
       std::to_string(kMaxRowBytes >> 20) + " MiB during login");
  return false;
}

void LoginSequence::HandBufferedRows(QVConfig& config) {
  for (const std::string& key : buffered_->Keys())
    if (ConfigValue* value = config.FindValueForRow(key)) buffered_->ApplyTo(*value);
}

void LoginSequence::HandMarginRows(QVConfig& config) {
  // The default margin rates are kept out of the registry, so their rows always wait in the
  // buffer; the login hands them over before the security master copies them.
  QVConfigRights& rights = config.Rights();
  buffered_->ApplyTo(rights.DefaultMarginDay);
  buffered_->ApplyTo(rights.DefaultMarginNight);
}

void LoginSequence::HandLinkRows(QVConfig& config) {
  // The trader's links carry the routes they offer: the order routes, their options and
  // the routes list take the links' rows, link after link; other keys stay buffered.
  QVConfigTrading& trading = config.Trading();
  ConfigValue* const values[] = {&trading.OrderRoutes, &trading.OrderRouteOptions, &trading.NBRoutes};
  for (const AccountLinkDesc& link : app_.Links().LinksOf(user_))
    for (ConfigValue* value : values) link.data->ApplyTo(*value);
}

void LoginSequence::Complete() {
  Notice("Loading the settings...");
  // The trader's other accounts, named by the links, load their configurations with the rest.
  app_.AddLinkedAccounts();
  std::vector<QVConfig*> configs;
  for (const auto& [id, account] : app_.Accounts())
    if (account->config) configs.push_back(account->config.get());
  QVConfig* current = app_.CurrentConfig();
  if (current && !app_.Links().Empty()) {
    // The reply named executor links: re-logins after a drop carry their numbers (811).
    Application* app = &app_;
    current->SetReloginLinks([app] { return app->Links().LoginLinks(); });
  }
  if (current) {
    // The tags of this connection pick the server settings in force.
    current->Servers().SetConnectionTags(secure_, current->Settings().VPN.value);
    // Values registered while the tree streamed in take the rows that came before them.
    HandBufferedRows(*current);
    HandLinkRows(*current);
    HandMarginRows(*current);
  }
  for (QVConfig* c : configs) {
    c->SetupBeneficial(c->IsCurrent());
    steps_.push_back("SetupBeneficial");
    if (c->IsCurrent()) {
      c->MigrateSettings();
      steps_.push_back("MigrateSettings");
    }
    c->SaveCopy();
    steps_.push_back("SaveCopy");
    c->NotifyAllWatchers();
    steps_.push_back("NotifyAllWatchers");
  }
  app_.CreateServices();
  steps_.push_back("CreateServices");
  app_.SetUpAccounts();
  app_.BindChartCache();
  // Optional servers of this login, by the hosts in force.
  app_.scannerConfigured = current && current->Servers().IsConfigured("Scanner");
  app_.portfolioMarginConfigured = current && current->Servers().IsConfigured("PortfolioMargin");
  // The quote connections follow the servers of this login.
  app_.ConnectQuoteService();
  app_.ConnectHistChartService();
  ConfigureRandF(app_, current, user_);
  // The application server for local programs exists only when the servers section gives
  // it a port; its messages are not defined yet, so it only keeps its connections.
  if (current)
    if (QVConfigServers::Server* appServ = current->Servers().Find("AppServ"))
      app_.StartAppServService(appServ->port->GetCurrent(), appServ->trace->value);
  steps_.push_back("ConfigureServices");
  for (QVConfig* c : configs) {
    c->CallSectionsAfterLoad();
    steps_.push_back("CallSectionsAfterLoad");
  }
  // And values the after-load passes registered.
  if (current) HandBufferedRows(*current);
  app_.SetLoggedIn(true);
  app_.Impl().ArmReconnectionCheck();
  // From now on the configuration root takes the rows the server pushes.
  if (current && current->ServiceLink() && !current->ServiceLink()->MessageSource()) {
    ServiceConfig& service = app_.GetConfigService();
    serviceAttachment_ = service.AttachReturningAttachment(current, {ObserverSet::kAll});
  }
  app_.Log("Login", "Configuration loaded");
  Finish(true, "Logged in as " + user_);
}

void LoginSequence::Fail(const std::string& text) {
  app_.Log("Login", "Failed: " + text);
  app_.GetConfigService().Impl()->reconnect.store(false);
  app_.GetConfigService().Stop();
  Finish(false, text);
}

void LoginSequence::Finish(bool ok, const std::string& text) {
  app_.Impl().SetUpPendingConfigs();  // a login that ended before its request
  state_ = ok ? State::Done : State::Failed;
  text_ = text;
  password_.assign(password_.size(), '\0');
  password_.clear();
  if (!ok) serviceAttachment_ = attachment();
  if (done_) done_(ok, text);
}

}  // namespace nbbusiness
