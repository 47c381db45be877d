#include "config/ConfigValueAggregate.h"

#include "config/QVConfig.h"

void ConfigValueAggregate::SendReset() {
  if (!Persistent() || !Parent()) return;
  QVConfig* root = Parent()->GetConfig();
  if (!root) return;
  const KeyPath path = FullKeyPath();
  ConfigRows current;
  CollectRows(path, current);
  if (SendMode() == ConfigSend::kLocal) return;
  if (SendMode() == ConfigSend::kPost) {
    ConfigRow reset = path;
    reset.emplace_back();
    if (root->SendMassiveUpdate({reset})) {
      for (auto& row : current) {
        if (row.empty()) continue;
        row.pop_back();
        root->ForgetUnsent(row);
      }
      return;
    }
  }
  // Not sent now: the server learns of the reset through one pending delete per row.
  for (auto& row : current) {
    if (row.empty()) continue;
    row.pop_back();
    root->NoteUnsentDelete(row);
  }
}

void ConfigValueAggregate::SendEntryUpdate(const std::string& entryKey, std::string text, ConfigSend send) {
  if (!Persistent() || !Parent()) return;
  QVConfig* root = Parent()->GetConfig();
  if (!root) return;
  ConfigRow row = FullKeyPath();
  row.push_back(entryKey);
  row.push_back(std::move(text));
  root->SendUpdateRequest(std::move(row), send);
}

std::map<KeyPath, std::string> ConfigValueAggregate::CopyChildValues() const {
  ConfigRows rows;
  CollectRows({}, rows);
  std::map<KeyPath, std::string> out;
  for (auto& row : rows) {
    if (row.empty()) continue;
    std::string text = std::move(row.back());
    row.pop_back();
    out.emplace(std::move(row), std::move(text));
  }
  return out;
}

void ConfigValueSTLSet::CollectRows(const KeyPath& keyPath, ConfigRows& rows) const {
  for (const auto& member : value) {
    ConfigRow row = keyPath;
    row.push_back(member);
    row.push_back("1");
    rows.push_back(std::move(row));
  }
}

void ConfigValueSTLSet::ParseRow(RowFields fields) {
  if (fields.size() < 2 || fields[1] != "1") return;
  value.insert(fields[0]);
  NotifyChanged();
}

void ConfigValueSTLSet::OnChanged(const Set_& old, bool notify) {
  for (const auto& m : old)
    if (!value.count(m)) SendEntryUpdate(m, "", SendMode());
  for (const auto& m : value)
    if (!old.count(m)) SendEntryUpdate(m, "1", SendMode());
  if (notify) NotifyChanged();
}
