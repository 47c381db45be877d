/*
 * Interns column names in one mutex-guarded map, so that lookups of equal names share one object.
 * ColumnID::Get goes through the registry, which links a name with an argument to its base
 * identity and creates that base when needed. WithArgument builds such a name and looks it up the
 * same way.
 */
#include "ui/grid/ColumnID.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <mutex>
#include <unordered_map>

namespace nbui::grid {

// The process-wide registry of column identities. Entries are never removed.
class ColumnSpecImpl {
 public:
  ColumnSpecImpl() : map_(8) { map_.max_load_factor(1.0f); }

  std::shared_ptr<ColumnID> Get(std::string_view name) {
    // Ids are created at run time from window code and worker threads alike.
    std::lock_guard<std::mutex> lock(mutex_);
    return GetLocked(name);
  }

 private:
  std::shared_ptr<ColumnID> GetLocked(std::string_view name) {
    if (auto it = map_.find(name); it != map_.end()) return it->second;
    if (name.size() >= 4 && name.substr(0, 4) == "COL_") {
      name.remove_prefix(4);
      if (auto it = map_.find(name); it != map_.end()) return it->second;
    }
    auto id = std::make_shared<ColumnID>(std::string(name));
    map_.emplace(id->name_, id);
    // The first colon splits: "A:B:C" has argument "B:C" and base "A", while "A:" gets neither.
    // The base comes from GetLocked because mutex_ is already held and must not be locked again.
    if (size_t colon = name.find(':'); colon != std::string_view::npos && colon + 1 < name.size()) {
      id->argument_ = std::string(name.substr(colon + 1));
      id->base_ = GetLocked(name.substr(0, colon));
    }
    return id;
  }

  std::mutex mutex_;
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, std::shared_ptr<ColumnID>, NameHash, std::equal_to<>> map_;
};

namespace {
ColumnSpecImpl& Registry() {
  // Held for the life of the process so identities outlive every static user.
  static auto* registry = new ColumnSpecImpl();
  return *registry;
}
}  // namespace

std::shared_ptr<ColumnID> ColumnID::Get(std::string_view name) { return Registry().Get(name); }

std::shared_ptr<ColumnID> ColumnID::GetBase() {
  // The link is weak, but the registry keeps the base alive, so the lock fails only for an id
  // without one.
  if (auto base = base_.lock()) return base;
  return shared_from_this();
}

std::shared_ptr<ColumnID> ColumnID::WithArgument(std::string_view argument) {
  // Starting from the base replaces an earlier argument: "A:1" with "2" becomes "A:2".
  auto base = GetBase();
  if (argument.empty()) return base;
  char buffer[512];
  size_t n = 0;
  auto put = [&](std::string_view s) {
    size_t k = std::min(s.size(), sizeof buffer - n);
    std::memcpy(buffer + n, s.data(), k);
    n += k;
  };
  put(base->GetName());
  put(":");
  put(argument);
  return Get(std::string_view(buffer, n));
}

}  // namespace nbui::grid
