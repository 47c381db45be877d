#include "config/QVConfig.h"

QVConfig* QVConfig::current = nullptr;

QVConfig::QVConfig(std::string ownerId, bool makeCurrent)
    : ownerId_(std::move(ownerId)), isCurrent_(makeCurrent) {
  if (makeCurrent) current = this;
}

QVConfig::~QVConfig() {
  // Never leave the process-wide pointer dangling.
  if (current == this) current = nullptr;
}

void QVConfig::Register(ConfigValue* value) { registry_[value->Key()] = value; }

bool QVConfig::IsRegistered(const ConfigValue* value) const {
  auto it = registry_.find(value->Key());
  return it != registry_.end() && it->second == value;
}

ConfigValue* QVConfig::Find(const std::string& key) const {
  auto it = registry_.find(key);
  return it == registry_.end() ? nullptr : it->second;
}

void QVConfig::NoteChanged(ConfigValue* value) {
  bool wasEmpty = changed_.empty();
  changed_.insert(value);
  if (wasEmpty && armFlush_) armFlush_();
}

std::set<ConfigValue*> QVConfig::TakeChanged() {
  std::set<ConfigValue*> out;
  out.swap(changed_);
  return out;
}

void QVConfig::SendUpdateRequest(ConfigRow row, bool send) {
  if (row.empty()) return;
  KeyPath path(row.begin(), row.end() - 1);
  if (ServiceAccepts() && send) {
    ForgetUnsent(path);
    link_->PostUpdate(ownerId_, row);
  } else {
    NoteUnsentUpdate(path, row.back());
  }
}

void QVConfig::SendDeleteRequest(const KeyPath& keyPath, bool send) {
  if (ServiceAccepts() && send) {
    ForgetUnsent(keyPath);
    link_->PostDelete(ownerId_, keyPath);
  } else {
    NoteUnsentDelete(keyPath);
  }
}

bool QVConfig::SendMassiveUpdate(const ConfigRows& rows) {
  if (!ServiceAccepts()) return false;
  link_->PostMassiveUpdate(ownerId_, rows);
  return true;
}

void QVConfig::ForgetUnsent(const KeyPath& keyPath) { pendingRows_.erase(keyPath); }

void QVConfig::NoteUnsentUpdate(const KeyPath& keyPath, std::string text) {
  pendingRows_[keyPath] = std::move(text);
}

void QVConfig::NoteUnsentDelete(const KeyPath& keyPath) { pendingRows_[keyPath] = std::nullopt; }

int QVConfig::ReplayPendingRows() {
  if (!ServiceAccepts()) return 0;
  int sent = 0;
  for (const auto& [path, text] : pendingRows_) {
    if (text) {
      ConfigRow row = path;
      row.push_back(*text);
      link_->PostUpdate(ownerId_, row);
    } else {
      link_->PostDelete(ownerId_, path);
    }
    ++sent;
  }
  pendingRows_.clear();
  return sent;
}
