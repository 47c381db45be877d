#pragma once
// Change callbacks of one configuration: per value, callbacks run once per batch of changed
// values, and row callbacks run with the fields of a row received from the server.
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "config/ConfigValue.h"
#include "config/QVConfigBase.h"

namespace nbconfig {

class QVConfig;

using ConfigCallback = std::function<void()>;
using ConfigRowCallback = std::function<void(RowFields)>;
using ConfigCallbackHolder = std::shared_ptr<ConfigCallback>;
using ConfigRowCallbackHolder = std::shared_ptr<ConfigRowCallback>;

class QVConfigHandlersImpl : public std::enable_shared_from_this<QVConfigHandlersImpl> {
 public:
  explicit QVConfigHandlersImpl(QVConfig* root) : root_(root) {}

  ConfigCallbackHolder AddCallback(ConfigValue* value, ConfigCallback callback);
  void AddHandler(ConfigValue* value, const ConfigCallbackHolder& holder);
  ConfigRowCallbackHolder AddGroupCallback(ConfigValue* value, ConfigRowCallback callback);
  // Removes a change callback (nothing when it is not registered); the watch count is the caller's.
  void RemoveHandler(ConfigValue* value, const ConfigCallbackHolder& holder);

  // One batch: a MsgConfigChange per watched value to the root's observers, then every
  // distinct callback of the batch once.
  void OnValuesChanged(const std::set<ConfigValue*>& values);
  void OnRowReceived(ConfigValue* value, RowFields fields);

 private:
  QVConfig* root_;
  std::map<ConfigValue*, std::set<ConfigCallbackHolder>> callbacks_;
  std::map<ConfigValue*, std::set<ConfigRowCallbackHolder>> rowCallbacks_;
};

// The handlers section of a configuration root.
class QVConfigHandlers : public QVConfigBase {
 public:
  explicit QVConfigHandlers(QVConfig* root) : QVConfigBase(root), impl_(std::make_shared<QVConfigHandlersImpl>(root)) {}
  QVConfigHandlersImpl& Impl() { return *impl_; }
  const std::shared_ptr<QVConfigHandlersImpl>& ImplPtr() const { return impl_; }

 private:
  std::shared_ptr<QVConfigHandlersImpl> impl_;
};

// A change callback registered with the value's configuration for as long as the watch lives.
class ConfigValueWatch {
 public:
  ConfigValueWatch(ConfigValue* value, ConfigCallback callback);
  ~ConfigValueWatch();
  ConfigValueWatch(const ConfigValueWatch&) = delete;
  ConfigValueWatch& operator=(const ConfigValueWatch&) = delete;

 private:
  ConfigValue* value_;
  ConfigCallbackHolder holder_;
  std::weak_ptr<QVConfigHandlersImpl> handlers_;
};

}  // namespace nbconfig
