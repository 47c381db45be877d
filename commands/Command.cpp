#include "commands/Command.h"

#include "commands/CommandAggregate.h"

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
