#include "commands/Command.h"

#include "commands/CommandAggregate.h"
#include "config/ConfigText.h"

namespace {
template <class T, class Map, class Key, class Make>
T Cached(Map& map, const Key& key, Make make) {
  auto it = map.find(key);
  if (it != map.end())
    if (const T* v = std::any_cast<T>(&it->second)) return *v;
  T value = make();
  map[key] = value;
  return value;
}
}  // namespace

double CommandEnvironment::GetDouble(const std::string& key,
                                     const std::function<double(CommandEnvironment&)>& provider) {
  return Cached<double>(values_, key, [&] { return provider(*this); });
}

std::string CommandEnvironment::GetText(
    const std::string& key, const std::string& symbol,
    const std::function<std::string(CommandEnvironment&, const std::string&)>& provider) {
  return Cached<std::string>(symbolValues_, std::make_pair(key, symbol), [&] { return provider(*this, symbol); });
}

char CommandEnvironment::GetChar(const std::string& key, const std::string& symbol,
                                 const std::function<char(CommandEnvironment&, const std::string&)>& provider) {
  return Cached<char>(symbolValues_, std::make_pair(key, symbol), [&] { return provider(*this, symbol); });
}

void CommandVisitor::VisitAggregate(CommandAggregate& command) { VisitCommand(command); }

Value* Command::Parameter(const std::string& key) const {
  for (const auto& [k, v] : parameters_)
    if (k == key) return v;
  return nullptr;
}

namespace {
const cfgtext::EscapeSet kParameterEscapes = {U',', U':', U'|'};
}  // namespace

std::string Command::ToText() const {
  std::string out = GetType();
  out += ':';
  std::map<std::string, const Value*> byKey;
  for (const auto& [k, v] : parameters_) byKey.emplace(k, v);
  for (const auto& [k, v] : byKey) {
    if (!v->IsNonDefault()) continue;
    cfgtext::WriteEscaped(out, k, kParameterEscapes, cfgtext::InvalidUtf8::kKeep);
    out += ':';
    cfgtext::WriteEscaped(out, v->ToText(), kParameterEscapes, cfgtext::InvalidUtf8::kKeep);
    out += ',';
  }
  return out;
}

void Command::ReadParameters(std::string_view text) {
  size_t start = 0;
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    std::string_view item = text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    size_t colon = item.find(':');
    std::string key = cfgtext::ReadEscaped(item.substr(0, colon));
    if (!key.empty())
      if (Value* v = Parameter(key))
        v->LoadText(cfgtext::ReadEscaped(colon == std::string_view::npos ? std::string_view() : item.substr(colon + 1)));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
}
