#pragma once
// The rights section's names of markets by market id (a market id is the code of its one
// letter), as the market scanner's filter pages list them.
#include <cstdint>
#include <string>
#include <unordered_map>

namespace nbconfig {

class IdNameMap {
 public:
  // The name kept for the id; else the id's character (nothing for an id that is no code
  // point) followed by "XXX".
  std::string NameFor(uint32_t id) const;
  void Set(uint32_t id, std::string name) { names_[id] = std::move(name); }
  void Clear() { names_.clear(); }
  size_t Size() const { return names_.size(); }

 private:
  std::unordered_map<uint32_t, std::string> names_;
};

}  // namespace nbconfig
