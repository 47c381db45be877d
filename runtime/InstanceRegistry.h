#pragma once
// Process-wide registry of storage keys for strand-local values. Removing a key has every
// strand that holds a value under it clean that value up, on the strand itself.
#include <atomic>
#include <cstdint>
#include <mutex>

#include "runtime/Strand.h"

namespace nbrt {

class InstanceRegistry {
 public:
  // A storage key: a registry node with a count (the registry holds one, every removal
  // record of a strand one more).
  struct Node {
    Node* prev = nullptr;
    Node* next = nullptr;
    std::atomic<int32_t> count{1};
    bool linked = false;
    Strand::StorageRemove* records = nullptr;  // guarded by the global mutex
  };

  static Node* Add();
  // Unlinks the key and has each strand that stored a value under it clean it up.
  static void Remove(Node* key);
  // The fixed node: values stored under it get no removal record.
  static Node* Sentinel();
  static std::mutex& GlobalMutex();
  static void Release(Node* key);
};

}  // namespace nbrt
