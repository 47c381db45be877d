#include "net/BufferReceiver.h"

#include <algorithm>
#include <cstring>

namespace nbnet {

size_t buffer_receiver::put(std::span<const char> data) {
  auto lent = get_buffer(data.size());
  if (lent) {
    size_t n = std::min(lent->size(), data.size());
    if (n) std::memcpy(lent->data(), data.data(), n);
    return commit(std::span<const char>(lent->data(), lent->size()));
  }
  return commit(data);
}

size_t buffer_receiver::fill(const std::function<size_t(std::span<char>)>& producer, size_t n) {
  auto lent = get_buffer(n);
  if (lent) {
    producer(*lent);
    return commit(std::span<const char>(lent->data(), lent->size()));
  }
  char local[256];
  size_t written = producer(std::span<char>(local, std::min(n, sizeof local)));
  return commit(std::span<const char>(local, written));
}

}  // namespace nbnet
