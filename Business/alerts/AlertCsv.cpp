#include "Business/alerts/AlertCsv.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <istream>
#include <sstream>
#include <optional>
#include <string>
#include <vector>

#include "config/ConfigText.h"
#include "config/Utf8.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/DataPaths.h"
#include "platform/core/KeptFile.h"
#include "runtime/PriceTolerance.h"
#include "config/DelimitedReader.h"
#include "config/DelimitedWriter.h"

using nbconfig::AlertParams;
using nbconfig::DelimitedReader;
using nbconfig::DelimitedWriter;
namespace cfgtext = nbconfig::cfgtext;

using nbrt::PricesEqual;

namespace nbalerts {

namespace {

std::string WithoutQuotes(std::string s) {
  std::erase(s, '"');
  return s;
}

bool NoExpiry(const AlertParams& p) { return p.expiryYear == 1970 && p.expiryMonth == 1 && p.expiryDay == 1; }

bool StartsWithAny(const std::string& s, char a, char b) { return !s.empty() && (s[0] == a || s[0] == b); }

// The volume's digits, or nothing when they do not fit the volume.
std::optional<uint64_t> VolumeOf(std::string_view v) {
  size_t i = v.find_first_not_of(" \t");
  if (i == std::string_view::npos || !std::isdigit(static_cast<unsigned char>(v[i]))) return 0;
  uint64_t n = 0;
  for (; i < v.size() && std::isdigit(static_cast<unsigned char>(v[i])); ++i) {
    const uint64_t digit = static_cast<uint64_t>(v[i] - '0');
    if (n > (UINT64_MAX - digit) / 10) return std::nullopt;
    n = n * 10 + digit;
  }
  return n;
}

// Whether the line leaves a field open that began with '"': a line break inside it belongs
// to the field (a spreadsheet writes a note's line break so), and the record goes on with
// the next line. Quotes are ordinary characters otherwise; inside such a field "" is one.
bool EndsInsideQuotes(std::string_view line, bool inside) {
  bool fieldStart = !inside;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (inside) {
      if (c != '"') continue;
      if (i + 1 < line.size() && line[i + 1] == '"') {
        ++i;
      } else {
        inside = false;
      }
    } else if (c == ',') {
      fieldStart = true;
      continue;
    } else if (c == '"' && fieldStart) {
      inside = true;
    }
    fieldStart = false;
  }
  return inside;
}

// Joins the lines that follow to the record while its quoted field is open; when it does not
// close within the longest line (or the file), the record is the first line alone again and
// the stream stands after it.
void JoinQuotedLines(std::istream& in, std::string& line, size_t& lineNumber) {
  const std::streampos after = in.tellg();
  std::string record = line, next;
  size_t lines = 0;
  bool inside = true;
  while (inside && record.size() <= kAlertCsvMaxLine && std::getline(in, next)) {
    if (!next.empty() && next.back() == '\r') next.pop_back();
    inside = EndsInsideQuotes(next, true);
    record += "\r\n" + next;
    ++lines;
  }
  if (!inside && record.size() <= kAlertCsvMaxLine) {
    line = std::move(record);
    lineNumber += lines;
    return;
  }
  in.clear();
  in.seekg(after);
}

// Reads one line; an alert whose price or volume cannot be one comes back without symbol
// and `refusal` says why.
AlertEntry ParseLine(std::string_view line, std::string* refusal);

}  // namespace

std::string FormatAlertCsvLine(const AlertEntry& e) {
  const AlertParams& p = e.params;
  std::string out;
  DelimitedWriter w(out, U',');
  w.Append(e.desc.symbol).Append(e.desc.price, 2, 4).Append(std::to_string(e.desc.volume));
  if (NoExpiry(p))
    w.Append("").Append("").Append("");
  else
    w.Append(static_cast<int32_t>(p.expiryYear)).Append(static_cast<int32_t>(p.expiryMonth)).Append(static_cast<int32_t>(p.expiryDay));
  w.Append(p.colorIndex == 1 ? "Pink" : "Yellow").Append(p.showMessage ? "Yes" : "No").Append("");
  // Mend: a note that began with a quote opened a quoted field on reading, and the next
  // alert whose note held a quote closed it: two alerts came back as one. A leading quote
  // is written escaped; the reader gives it back as it was.
  std::string_view note = p.note;
  if (!note.empty() && note.front() == '"') {
    cfgtext::WriteEscaped(out, note.substr(0, 1), {U'"'});
    note.remove_prefix(1);
  }
  cfgtext::WriteEscaped(out, note, {U',', U'|', U'@', U'\r', U'\n'});
  w.Append(p.playSound ? "Yes" : "No");
  w.Append(p.priceSource == 2 ? "Ask" : p.priceSource == 1 ? "Bid" : "Last");
  w.Append(p.soundIndex);
  return out;
}

AlertEntry ParseAlertCsvLine(std::string_view line) { return ParseLine(line, nullptr); }

namespace {

AlertEntry ParseLine(std::string_view line, std::string* refusal) {
  AlertEntry e;
  DelimitedReader r(line, U',');
  std::string f;
  if (!r.NextField(f) || f.empty()) return AlertEntry{};
  // Bytes that are not UTF-8 would be lost on writing: the symbol read is not the one kept.
  if (!cfgtext::IsValidUtf8(f)) {
    if (refusal) *refusal = "symbol is not UTF-8 text";
    return AlertEntry{};
  }
  if (std::all_of(f.begin(), f.end(), [](unsigned char c) { return c >= 'a' && c <= 'z'; }))
    for (char& c : f) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  e.desc.symbol = f;
  if (r.NextField(f)) e.desc.price = cfgtext::ParseDoubleText(WithoutQuotes(f));
  // The price as it is written back (four decimals at most): one written as 0.00 is zero.
  if (std::fabs(e.desc.price) < 0.00005) e.desc.price = 0;
  // Any non-zero price is an alert's (an index alert's may be negative); one that is not a
  // number at all cannot be compared or written back.
  if (!std::isfinite(e.desc.price)) {
    if (refusal) *refusal = "price " + f + " is not a price";
    return AlertEntry{};
  }
  const bool zeroPrice = PricesEqual(e.desc.price, 0);
  if (r.NextField(f) && zeroPrice && !f.empty()) {
    std::optional<uint64_t> volume = VolumeOf(WithoutQuotes(f));
    if (!volume) {
      if (refusal) *refusal = "volume " + f + " does not fit";
      return AlertEntry{};
    }
    e.desc.volume = *volume;
  }
  if (zeroPrice && e.desc.volume == 0) e.desc.symbol.clear();
  int64_t date[3] = {0, 0, 0};
  for (int64_t& d : date)
    if (r.NextField(f)) d = cfgtext::ParseSignedText(f);
  // Out-of-range numbers stop at the field's width instead of wrapping round.
  const int16_t year = static_cast<int16_t>(std::clamp<int64_t>(date[0], 1970, 32767));
  const uint8_t month = static_cast<uint8_t>(std::clamp<int64_t>(date[1], 1, 255));
  const uint8_t day = static_cast<uint8_t>(std::clamp<int64_t>(date[2], 1, 255));
  std::string colour, show;
  if (!r.NextField(colour) || colour.empty()) return e;
  if (!r.NextField(show) || show.empty()) return e;
  AlertParams& p = e.params;
  p.colorIndex = StartsWithAny(colour, 'P', 'p') ? 1 : 0;
  p.expiryYear = year;
  p.expiryMonth = month;
  p.expiryDay = day;
  p.showMessage = !StartsWithAny(show, 'N', 'n');
  // Mend: a note's bytes that are not UTF-8 were read into the alert and dropped when it was
  // written, so the alert kept was not the one read. They are dropped as the note is read.
  if (r.NextField(f)) {
    if (cfgtext::IsValidUtf8(f)) {
      p.note = f;
    } else {
      std::string escaped;
      cfgtext::WriteEscaped(escaped, f, {}, cfgtext::InvalidUtf8::kDrop);
      p.note = cfgtext::ReadEscaped(escaped);
    }
  }
  if (r.NextField(f) && !f.empty()) p.playSound = !StartsWithAny(f, 'N', 'n');
  if (r.NextField(f)) p.priceSource = StartsWithAny(f, 'A', 'a') ? 2 : StartsWithAny(f, 'B', 'b') ? 1 : 0;
  // The reader gives no field after a final comma; every raw comma separates (escapes hide
  // the others), so a twelfth field that is present but empty reads 0.
  if (r.NextField(f))
    p.soundIndex = static_cast<int32_t>(cfgtext::ParseSignedText(f));
  else if (std::count(line.begin(), line.end(), ',') >= 11)
    p.soundIndex = 0;
  return e;
}

}  // namespace

std::string DefaultAlertCsvName(const std::string& user) {
  return (user.empty() ? std::string() : plat::SafeFileName(user)) + "Alerts" + ".csv";
}

bool ExportAlertCsv(const std::filesystem::path& path, const AlertList& list, const AlertCsvHost& host) {
  std::string text(kAlertCsvHeader);
  text += "\r\n";
  for (size_t i = list.RowCount(); i-- > 0;) text += FormatAlertCsvLine(list.Row(i)) + "\r\n";
  // Replaced whole: a full disk or a crash leaves the earlier file as it was.
  std::error_code ec;
  const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
  std::string error = "no folder " + folder.string();
  if (std::filesystem::is_directory(folder, ec) && plat::WriteFileAtomically(path, text, &error)) return true;
  if (host.log) host.log("Alerts export: " + error);
  if (host.messageBox) host.messageBox("Could not open file:" + path.string());
  return false;
}

bool ImportAlertCsv(const std::filesystem::path& path, AlertList& list, size_t limit, const AlertCsvHost& host,
                    size_t* inserted) {
  // The whole file first: a file refused leaves the page's list as it was.
  std::string text, why;
  if (plat::ReadKeptFile(path, text, &why, kAlertCsvMaxFileBytes) != plat::KeptFileRead::kRead) {
    if (host.log) host.log("Alerts import: " + path.string() + ": " + why);
    if (host.messageBox) host.messageBox("Could not open file:" + path.string());
    return false;
  }
  std::istringstream in(std::move(text));
  list.DeleteAllRows();
  size_t count = 0;
  std::string line;
  bool first = true;
  size_t lineNumber = 0;
  // The lines left out for what they hold, shown to the trader once the file is read.
  std::vector<std::string> refused;
  auto refuse = [&](std::string text) {
    if (host.log) host.log("Alerts import: " + text);
    refused.push_back(std::move(text));
  };
  while (std::getline(in, line)) {
    ++lineNumber;
    const size_t firstLine = lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (first) {
      first = false;
      continue;
    }
    if (line.empty()) continue;
    // A quoted line break joins the next line to the record while the record stays within
    // the longest line; a quote that does not close within it leaves the lines as they are.
    if (EndsInsideQuotes(line, false)) JoinQuotedLines(in, line, lineNumber);
    if (line.size() > kAlertCsvMaxLine) {
      refuse("line " + std::to_string(firstLine) + " longer than " + std::to_string(kAlertCsvMaxLine) +
             " characters skipped");
      continue;
    }
    std::string refusal;
    AlertEntry e = ParseLine(line, &refusal);
    if (!refusal.empty()) refuse("line " + std::to_string(firstLine) + " refused: " + refusal);
    if (e.desc.symbol.empty() || (PricesEqual(e.desc.price, 0) && e.desc.volume == 0)) continue;
    e.desc.direction = 0;
    bool duplicate = false;
    for (size_t i = 0; i < list.RowCount() && !duplicate; ++i) duplicate = list.Row(i).desc == e.desc;
    if (duplicate) continue;
    list.InsertRow(e);
    if (++count >= limit) {
      if (host.messageBox) host.messageBox("Maximum number of Alert entries reached.");
      break;
    }
  }
  if (!refused.empty() && host.messageBox) {
    constexpr size_t kShown = 10;
    std::string text = "Alerts not imported:";
    for (size_t i = 0; i < refused.size() && i < kShown; ++i) text += "\n" + refused[i];
    if (refused.size() > kShown) text += "\n... and " + std::to_string(refused.size() - kShown) + " more";
    host.messageBox(text);
  }
  if (inserted) *inserted = count;
  return true;
}

}  // namespace nbalerts
