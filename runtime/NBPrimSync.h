#pragma once
// The intrusive link word of lock-free singly linked stacks and the self-disposing work item
// NBPrimSync::FastDo that waitless queues run (deferred deletions, queued count blocks).
#include <cstddef>

#include "runtime/CpuPause.h"
#include "runtime/LockFreeStack.h"

namespace nbrt {

namespace NBPrimSync {

using ::CpuPause;

// The link word of an item on a lock-free singly linked stack. The template argument only
// tells stacks of different item kinds apart.
template <class Tag = void>
struct NBSimpleSListEntry {
  NBSimpleSListEntry* next = nullptr;
};

// Stacks of link words are LockFreeStack<NBSimpleSListEntry<Tag>>.
template <class Tag = void>
using NBSimpleSList = LockFreeStack<NBSimpleSListEntry<Tag>>;

// A queued item that performs itself and disposes of itself. Its link word sits right behind
// the interface table; FromLink goes from the link back to the item.
class FastDo {
 public:
  virtual void Do() = 0;

  NBSimpleSListEntry<FastDo> link;

  static FastDo* FromLink(NBSimpleSListEntry<FastDo>* e) {
    return reinterpret_cast<FastDo*>(reinterpret_cast<char*>(e) - LinkOffset());
  }

 protected:
  ~FastDo() = default;

 private:
  static std::size_t LinkOffset() {
    struct Probe final : FastDo {
      void Do() override {}
    };
    static const std::size_t off = [] {
      Probe p;
      return static_cast<std::size_t>(reinterpret_cast<char*>(&p.link) -
                                      reinterpret_cast<char*>(static_cast<FastDo*>(&p)));
    }();
    return off;
  }
};

}  // namespace NBPrimSync

}  // namespace nbrt
