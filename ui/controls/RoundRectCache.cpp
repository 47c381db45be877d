/*
 * Looks pictures up in a hash map keyed by both colours and both sizes, and has one drawn only
 * when its key is first asked for.
 */
#include "ui/controls/RoundRectCache.h"

#include <cmath>
#include <functional>
#include <unordered_map>

namespace nbui::controls {

namespace {

struct KeyHash {
  size_t operator()(const RoundRectKey& k) const {
    size_t h = std::hash<uint64_t>()((uint64_t{k.fill} << 32) | k.border);
    const auto mix = [&h](size_t v) { h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
    mix(std::hash<double>()(k.cornerRadius));
    mix(std::hash<double>()(k.borderWidth));
    return h;
  }
};

std::unordered_map<RoundRectKey, std::shared_ptr<nbui::draw::RoundRect>, KeyHash>& Cache() {
  // Never deleted, so no picture is destroyed while the process shuts down.
  static auto* cache = [] {
    auto* c = new std::unordered_map<RoundRectKey, std::shared_ptr<nbui::draw::RoundRect>, KeyHash>(8);
    c->max_load_factor(1.0f);
    return c;
  }();
  return *cache;
}

}  // namespace

std::shared_ptr<nbui::draw::RoundRect> MakeRoundRectPicture(const RoundRectKey& key) {
  auto pic = std::make_shared<nbui::draw::RoundRect>(255, key.cornerRadius, key.fill, key.border,
                                                          key.borderWidth);
  const double sum = key.cornerRadius + key.borderWidth;
  // A radius of 4.5 and a border of 1 give 5.5, so n = 6 and the picture is 13 by 13: two corners
  // and one middle pixel.
  const auto n = static_cast<int32_t>(sum < 0 ? std::trunc(sum) : std::ceil(sum));
  pic->Make(2 * n + 1, 2 * n + 1);
  return pic;
}

const std::shared_ptr<nbui::draw::RoundRect>& GetRoundRectPicture(const RoundRectKey& key) {
  // A new key gets an empty pointer here, filled below. Rehashing does not move map elements, so
  // returned references outlive later insertions.
  auto& slot = Cache()[key];
  if (!slot) slot = MakeRoundRectPicture(key);
  return slot;
}

size_t RoundRectPictureCount() { return Cache().size(); }

}  // namespace nbui::controls
