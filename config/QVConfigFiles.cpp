// The configuration root's local files: the snapshot and the layout settings text.
#include <istream>
#include <ostream>

#include "config/ConfigText.h"
#include "config/QVConfig.h"
#include "net/NetLog.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/DataPaths.h"

namespace nbconfig {

bool QVConfig::IsLayoutExportable(const ConfigValue& v) {
  return v.InLayoutExport() && (v.Category() & (kCatServer | kCatRights)) == 0;
}

std::filesystem::path QVConfig::SnapshotPath() const {
  // The login name is outside input: it names a file in the data folder and nothing else.
  return plat::UserDataFolder() / (plat::SafeFileName(ownerId_, "Nimbrel") + ".nbc");
}

namespace {

// Rows are written whole or, for bytes that are not UTF-8, reported: never changed silently.
void AppendRowLine(std::string& out, const ConfigRow& row, std::string_view eol, const char* where) {
  if (!RowIsUtf8(row))
    nbnet::NetLog("Config", std::string(where) + ": bytes that are not UTF-8 left out of " + RowToLine({row[0]}));
  out += RowToLine(row);
  out += eol;
}

}  // namespace

bool QVConfig::WriteSnapshot() const {
  // The earlier snapshot stays until the new one is complete on disk.
  plat::AtomicFileWriter file(SnapshotPath());
  std::string buf = "Config Snapshot 1\r\n";
  ConfigRows rows;
  for (const auto& [key, value] : registry_) {
    if (!value->InSnapshot()) continue;
    rows.clear();
    value->CollectRows(KeyPath{key}, rows);
    for (const auto& row : rows) AppendRowLine(buf, row, "\r\n", "Snapshot");
    if (buf.size() > 64 * 1024) {
      file.Write(buf);
      buf.clear();
    }
  }
  if (file.Write(buf) && file.Commit()) return true;
  nbnet::NetLog("Config", "Snapshot not written: " + file.Error());
  return false;
}

void QVConfig::WriteLayoutText(std::ostream& out, bool all) const {
  if (!out) return;
  out << "Version 1\n";
  ConfigRows rows;
  std::string line;
  for (const auto& [key, value] : registry_) {
    if (!all && !IsLayoutExportable(*value)) continue;
    rows.clear();
    value->CollectRows(KeyPath{key}, rows);
    for (const auto& row : rows) {
      line.clear();
      AppendRowLine(line, row, "\n", "Layout");
      out << line;
    }
  }
}

bool QVConfig::ReadLayoutText(std::istream& in) {
  if (!in) return false;
  std::string header;
  if (!std::getline(in, header) || header.find("Version 1") == std::string::npos) return false;

  if (clearWindowIds_) clearWindowIds_();
  for (auto& [key, value] : registry_)
    if (IsLayoutExportable(*value)) value->ResetToDefault(false);
  while (ReadLayoutRow(in)) {
  }
  CallSectionsAfterLoad();
  if (afterLoad_) afterLoad_();
  return true;
}

bool QVConfig::ReadLayoutRow(std::istream& in) {
  char c;
  do {
    if (!in.get(c)) return false;
  } while (c == '\r' || c == '\n');
  std::string key;
  while (c != '|') {
    // Mend: a line end before any '|' ends that line; read on, the key would take in the
    // next line and its row would be lost.
    if (c == '\r' || c == '\n') return true;
    key += c;
    if (!in.get(c)) return false;
  }
  if (key.empty()) return false;
  std::string name;
  cfgtext::UnescapeField(key, name);
  ConfigValue* value = Find(name);
  if (value && IsLayoutExportable(*value)) {
    value->ReadRowFromStream(in);
    return true;
  }
  while (in.get(c) && c != '\r' && c != '\n') {
  }
  return true;
}

}  // namespace nbconfig
