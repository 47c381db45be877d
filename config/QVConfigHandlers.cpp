#include "config/QVConfigHandlers.h"

#include <vector>

#include "config/QVConfig.h"
#include "config/QVConfigMessages.h"
#include "net/InternalMessages.h"

namespace NBPtr = nbrt::NBPtr;

namespace nbconfig {

using nbnet::MakeMessage;

ConfigCallbackHolder QVConfigHandlersImpl::AddCallback(ConfigValue* value, ConfigCallback callback) {
  auto holder = std::make_shared<ConfigCallback>(std::move(callback));
  AddHandler(value, holder);
  return holder;
}

namespace {
// The first call of a new registration, later from the owner's queue.
void PostFirstCall(QVConfig* root, const std::shared_ptr<QVConfigHandlersImpl>& self, ConfigValue* value) {
  if (root->IsLoading()) return;
  std::weak_ptr<QVConfigHandlersImpl> weak = self;
  root->PostToOwner([weak, value] {
    if (auto h = weak.lock()) h->OnValuesChanged({value});
  });
}
}  // namespace

void QVConfigHandlersImpl::AddHandler(ConfigValue* value, const ConfigCallbackHolder& holder) {
  callbacks_[value].insert(holder);
  value->IncrementWatchCount();
  PostFirstCall(root_, shared_from_this(), value);
}

ConfigRowCallbackHolder QVConfigHandlersImpl::AddGroupCallback(ConfigValue* value, ConfigRowCallback callback) {
  auto holder = std::make_shared<ConfigRowCallback>(std::move(callback));
  rowCallbacks_[value].insert(holder);
  value->IncrementWatchCount();
  PostFirstCall(root_, shared_from_this(), value);
  return holder;
}

void QVConfigHandlersImpl::RemoveHandler(ConfigValue* value, const ConfigCallbackHolder& holder) {
  auto it = callbacks_.find(value);
  if (it == callbacks_.end()) return;
  it->second.erase(holder);
  if (it->second.empty()) callbacks_.erase(it);
}

namespace {
void NotifyConfigChange(QVConfig* root, ConfigValue* value) {
  if (!value->WatchCount()) return;
  NBPtr::buffer_ptr m = MakeMessage<AppMessages::MsgConfigChange>(value);
  root->Notify(m);
}
}  // namespace

void QVConfigHandlersImpl::OnValuesChanged(const std::set<ConfigValue*>& values) {
  std::set<ConfigCallbackHolder> holders;
  for (ConfigValue* v : values) {
    NotifyConfigChange(root_, v);
    auto it = callbacks_.find(v);
    if (it != callbacks_.end()) holders.insert(it->second.begin(), it->second.end());
  }
  // Holders are shared: a callback that removes a watch does not pull the rug from this loop.
  for (const ConfigCallbackHolder& h : holders)
    if (*h) (*h)();
}

void QVConfigHandlersImpl::OnRowReceived(ConfigValue* value, RowFields fields) {
  NotifyConfigChange(root_, value);
  auto it = rowCallbacks_.find(value);
  if (it == rowCallbacks_.end()) return;
  std::vector<ConfigRowCallbackHolder> holders(it->second.begin(), it->second.end());
  for (const ConfigRowCallbackHolder& h : holders)
    if (*h) (*h)(fields);
}

ConfigValueWatch::ConfigValueWatch(ConfigValue* value, ConfigCallback callback) : value_(value) {
  QVConfig* root = value && value->Parent() ? value->Parent()->GetConfig() : nullptr;
  if (!root || !value) return;
  holder_ = std::make_shared<ConfigCallback>(std::move(callback));
  handlers_ = root->Handlers().ImplPtr();
  root->Handlers().Impl().AddHandler(value, holder_);
}

ConfigValueWatch::~ConfigValueWatch() {
  if (!holder_) return;
  // A configuration that has gone took its values and handlers with it.
  if (auto h = handlers_.lock()) {
    value_->DecrementWatchCount();
    h->RemoveHandler(value_, holder_);
  }
}

}  // namespace nbconfig
