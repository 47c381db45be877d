#include "net/TraceFiles.h"

#include "platform/core/DataPaths.h"
#include "runtime/TimeZoneInfo.h"

using nbrt::DateTimeParts;
using nbrt::MarketTimeZone;

namespace nbnet {

std::atomic<bool> TraceSwitches::received{false};
std::atomic<bool> TraceSwitches::sent{false};

namespace {

// The login and service names come from outside: in a file name they keep letters, digits,
// '-', '_' and '.', anything else ('/' among them) becomes '_', so a name never leads out of
// the data folder.
void AppendSanitised(std::string& out, std::string_view s) {
  for (char c : s) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
              c == '.';
    out += ok ? c : '_';
  }
}

void Append2(std::string& out, unsigned v) {
  out += static_cast<char>('0' + (v / 10) % 10);
  out += static_cast<char>('0' + v % 10);
}

}  // namespace

std::string TraceFileName(bool sent, std::string_view user, std::string_view service, uint64_t serial) {
  std::string stem;
  AppendSanitised(stem, user);
  AppendSanitised(stem, service);
  // Room for the prefix, "_", a 20-digit serial and ".txt".
  std::string whole = std::string(user) + std::string(service);
  std::string name = sent ? "tracesent_" : "tracercvd_";
  name += plat::WithinFileNameLimit(std::move(stem), whole, 10 + 1 + 20 + 4);
  name += '_';
  name += std::to_string(serial);
  name += ".txt";
  return name;
}

std::string TraceTimeStamp(int64_t utc) {
  const DateTimeParts p = DateTimeParts::FromUtc(utc, MarketTimeZone());
  const int64_t ms = p.TimeOfDayTicks() / 10'000;
  std::string out;
  Append2(out, static_cast<unsigned>(((p.year % 100) + 100) % 100));
  Append2(out, p.month);
  Append2(out, p.day);
  out += '_';
  Append2(out, static_cast<unsigned>(ms / 3'600'000));
  out += ':';
  Append2(out, static_cast<unsigned>(ms / 60'000 % 60));
  out += ':';
  Append2(out, static_cast<unsigned>(ms / 1000 % 60));
  out += '.';
  out += static_cast<char>('0' + ms % 1000 / 100);
  Append2(out, static_cast<unsigned>(ms % 100));
  return out;
}

std::string TraceFiles::PathFor(bool sent) const {
  std::string path = folder_;
  if (!path.empty() && path.back() != '/') path += '/';
  return path + TraceFileName(sent, user_, service_, serial_);
}

std::ofstream& TraceFiles::Open(bool sent, bool on) {
  int i = sent ? 1 : 0;
  // A direction first opened while off sits on /dev/null until a switch turns it on.
  if (!opened_[i] || (on && !written_[i])) {
    if (files_[i].is_open()) files_[i].close();
    opened_[i] = true;
    written_[i] = on;
    // Traces hold every message, configuration rows included: the user's alone.
    if (on) plat::MakePrivateFile(PathFor(sent));
    files_[i].open(on ? PathFor(sent) : std::string("/dev/null"), std::ios::out | std::ios::trunc | std::ios::binary);
  }
  return files_[i];
}

void TraceFiles::TraceMessage(std::string_view bytes, bool sent, int64_t lastActivity, std::string_view host,
                              uint16_t port, bool connectionSwitch) {
  if (!connectionSwitch && !(sent ? TraceSwitches::sent.load() : TraceSwitches::received.load())) return;
  line_.clear();
  line_ += TraceTimeStamp(lastActivity);
  line_ += ' ';
  line_ += host;
  line_ += ' ';
  line_ += std::to_string(port);
  line_ += ": ";
  line_ += bytes;
  line_ += '\n';
  std::ofstream& file = Open(sent, true);
  file.write(line_.data(), static_cast<std::streamsize>(line_.size()));
  if (connectionSwitch) file.flush();
}

void TraceFiles::Flush() {
  for (auto& f : files_)
    if (f.is_open()) f.flush();
}

}  // namespace nbnet
