#include "config/ConfigValue.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <istream>
#include <ostream>
#include <type_traits>
#include <utility>

#include "config/ConfigText.h"
#include "config/QVConfig.h"
#include "config/Utf8.h"

namespace nbconfig {

namespace {
// Line ends and NUL are escaped as well: a field must never break its row in two.
const cfgtext::EscapeSet kRowEscapes{U'|', U'@', U'\r', U'\n', U'\0'};
}

void QVConfigParent::BuildKeyPath(KeyPath& path) const {
  const QVConfigParent* parent = GetParent();
  if (!parent) return;  // the root adds nothing
  parent->BuildKeyPath(path);
  path.push_back(GetKey());
}

ConfigValue::ConfigValue(QVConfigParent* parent, uint16_t category, std::string_view key,
                         bool inSnapshot, bool persistent, bool inLayoutExport)
    : key_(key),
      parent_(parent),
      category_(category),
      inSnapshot_(inSnapshot),
      persistent_(persistent),
      inLayoutExport_(inLayoutExport) {}

void ConfigValue::NotifyChanged() {
  if (!parent_) return;
  if (watchCount_ != 0) {
    if (QVConfig* root = parent_->GetConfig(); root && root->IsRegistered(this)) root->NoteChanged(this);
  }
  parent_->OnChildChanged();
}

bool ConfigValue::MayHavePendingRow(const std::map<KeyPath, std::optional<std::string>>& pending) const {
  if (pending.empty()) return false;
  if (pending.size() > 16) return true;  // not worth a scan
  const std::string* top = &key_;
  for (const QVConfigParent* p = parent_; p && p->GetParent(); p = p->GetParent()) top = &p->GetKey();
  for (const auto& [path, text] : pending) {
    if (path.empty()) continue;
    const int order = path.front().compare(*top);
    if (order == 0) return true;
    if (order > 0) break;  // the rows are in key-path order: none further on starts with it
  }
  return false;
}

KeyPath ConfigValue::FullKeyPath() const {
  KeyPath path;
  if (parent_) parent_->BuildKeyPath(path);
  path.push_back(key_);
  return path;
}

void ConfigValue::AppendRowsForCopy(ConfigRows& rows) const { CollectRows(FullKeyPath(), rows); }

bool ConfigValue::OffersValueUpdate() const {
  if (!persistent_ || !parent_) return false;
  const QVConfig* root = parent_->GetConfig();
  if (!root) return false;
  // A row from the server is never offered back; its only effect would be to forget a
  // waiting change of ours, and with none waiting below this value's top-level key there
  // is no key path to build.
  return !root->ApplyingServerRow() || MayHavePendingRow(root->PendingRows());
}

void SendRootUpdate(QVConfig& root, ConfigRow row, ConfigSend send) { root.SendUpdateRequest(std::move(row), send); }

void SendRootDelete(QVConfig& root, const KeyPath& keyPath, ConfigSend send) { root.SendDeleteRequest(keyPath, send); }

void ConfigValue::SendValueUpdate(std::string text) {
  if (!OffersValueUpdate()) return;
  QVConfig* root = parent_->GetConfig();
  ConfigRow row = FullKeyPath();
  row.push_back(std::move(text));
  root->SendUpdateRequest(std::move(row), sendMode_);
}

std::string RowToLine(const ConfigRow& row) {
  std::string line;
  for (size_t i = 0; i < row.size(); ++i) {
    if (i) line += '|';
    cfgtext::AppendEscapedField(line, row[i], kRowEscapes);
  }
  return line;
}

namespace {

constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kHighs = 0x8080808080808080ull;

uint64_t Load8(const char* p) {
  uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}
// The high bit of each byte of w that equals b.
uint64_t BytesEqual(uint64_t w, unsigned char b) {
  constexpr uint64_t kLows = ~kHighs;
  const uint64_t x = w ^ (kOnes * b);
  return ~(((x & kLows) + kLows) | x | kLows);
}

}  // namespace

bool RowIsUtf8(RowFields row) {
  // Most rows are all ASCII: one check of every byte before any decoding.
  uint64_t seen = 0;
  for (const auto& field : row) {
    const char* p = field.data();
    size_t n = field.size();
    for (; n >= 8; p += 8, n -= 8) seen |= Load8(p);
    // The tail in at most three loads.
    if (n & 4) {
      uint32_t w;
      std::memcpy(&w, p, 4);
      seen |= w;
      p += 4;
    }
    if (n & 2) {
      uint16_t w;
      std::memcpy(&w, p, 2);
      seen |= w;
      p += 2;
    }
    if (n & 1) seen |= static_cast<unsigned char>(*p);
  }
  if (!(seen & kHighs)) return true;
  for (const auto& field : row)
    if (!cfgtext::IsValidUtf8(field)) return false;
  return true;
}

namespace {

template <class Row, bool kAppend = false>
bool CutLine(std::string_view line, Row& row) {
  if constexpr (!kAppend) row.clear();
  const char* p = line.data();
  const char* const end = p + line.size();
  if constexpr (!kAppend && !std::is_same_v<Row, ShortRow>) {
    // A short row holds its usual fields in place: only a vector is sized first.
    size_t bars = 0;
    const char* q = p;
    for (; end - q >= 8; q += 8) bars += static_cast<size_t>(((BytesEqual(Load8(q), '|') >> 7) * kOnes) >> 56);
    for (; q != end; ++q) bars += *q == '|';
    row.reserve(bars + 1);
  }
  // Escapes all start with the marker's first byte: every field is made at once from its
  // bytes, and only one holding that byte is decoded, in place. One pass, eight bytes at a
  // time, finds the bar that ends a field and tells whether a marker byte comes before it.
  const auto markerLead = static_cast<unsigned char>(cfgtext::kRowMarkerUtf8[0]);
  bool ok = true;
  for (;;) {
    const char* q = p;
    bool escaped = false;
    for (;;) {
      if (end - q >= 8) {
        const uint64_t w = Load8(q);
        const uint64_t bar = BytesEqual(w, '|');
        const uint64_t lead = BytesEqual(w, markerLead);
        if (bar) {
          escaped |= (lead & ((bar & (~bar + 1)) - 1)) != 0;
          q += std::countr_zero(bar) / 8;
          break;
        }
        escaped |= lead != 0;
        q += 8;
        continue;
      }
      while (q != end && *q != '|') escaped |= static_cast<unsigned char>(*q++) == markerLead;
      break;
    }
    std::string& field = row.emplace_back(p, static_cast<size_t>(q - p));
    if (escaped) ok = cfgtext::UnescapeFieldInPlace(field) && ok;
    if (q == end) break;
    p = q + 1;
  }
  return ok;
}

}  // namespace

bool LineToRow(std::string_view line, ConfigRow& row) { return CutLine(line, row); }
bool LineToRow(std::string_view line, ShortRow& row) { return CutLine(line, row); }
bool AppendLineFields(std::string_view line, std::vector<std::string>& fields) {
  return CutLine<std::vector<std::string>, true>(line, fields);
}

void ConfigValue::WriteRows(std::ostream& out) const {
  ConfigRows rows;
  CollectRows(KeyPath{key_}, rows);
  for (const auto& row : rows) out << RowToLine(row) << '\n';
}

void ConfigValue::ReadRowFromStream(std::istream& in) {
  std::string line;
  char c;
  while (in.get(c) && c != '\r' && c != '\n') line += c;
  ConfigRow fields;
  LineToRow(line, fields);
  ParseRow(RowFields(fields));
  if (persistent_ && parent_) {
    if (QVConfig* root = parent_->GetConfig()) {
      ConfigRow row = FullKeyPath();
      row.insert(row.end(), fields.begin(), fields.end());
      root->SendUpdateRequest(std::move(row), sendMode_);
    }
  }
  NotifyChanged();
}

}  // namespace nbconfig
