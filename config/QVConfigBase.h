#pragma once
// The base of every section of a configuration root: the root that made it and the account
// side copied from the root's account when the section is built (all non-owning; the account
// outlives its configuration). Its one virtual operation is the after-load hook, which the
// root calls once the configuration has arrived and after every layout import.

namespace nbconfig {

class QVConfig;
class QVConfigParent;
class ConfigAccount;
class ConfigRiskMonitor;
class ConfigTradingMonitor;

class QVConfigBase {
 public:
  explicit QVConfigBase(QVConfig* root);
  virtual ~QVConfigBase() = default;
  QVConfigBase(const QVConfigBase&) = delete;
  QVConfigBase& operator=(const QVConfigBase&) = delete;
  virtual void AfterLoad() {}
  QVConfig* Root() const { return root_; }
  ConfigRiskMonitor* RiskMonitor() const { return riskMonitor_; }
  ConfigTradingMonitor* TradingMonitor() const { return tradingMonitor_; }
  ConfigAccount* Account() const { return account_; }

 protected:
  // The root as the parent of the section's settings.
  QVConfigParent* Parent() const;

 private:
  QVConfig* root_;
  ConfigRiskMonitor* riskMonitor_ = nullptr;
  ConfigTradingMonitor* tradingMonitor_ = nullptr;
  ConfigAccount* account_ = nullptr;
};

}  // namespace nbconfig
