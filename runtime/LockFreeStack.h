#pragma once
// Intrusive multi-producer stack: any thread pushes with compare-and-swap, the consumer
// takes everything with one exchange and reverses it, so items come out in push order.
#include <atomic>

#include "runtime/CpuPause.h"

namespace nbrt {

template <class Node>
class LockFreeStack {
 public:
  // Returns true when the stack was empty before the push.
  bool Push(Node* node) { return PushChain(node, node); }

  // Pushes first..last, already linked through next.
  bool PushChain(Node* first, Node* last) {
    Node* head = head_.load(std::memory_order_relaxed);
    for (;;) {
      last->next = head;
      // Sequentially consistent: a pusher that then reads a consumer's flag and a
      // consumer that clears the flag and then takes the stack never both miss.
      if (head_.compare_exchange_weak(head, first, std::memory_order_seq_cst,
                                      std::memory_order_relaxed))
        return head == nullptr;
      CpuPause();
    }
  }

  // Newest first.
  Node* TakeAll() { return head_.exchange(nullptr, std::memory_order_seq_cst); }

  // Oldest first.
  Node* TakeAllInOrder() { return Reverse(TakeAll()); }

  bool Empty() const { return head_.load(std::memory_order_acquire) == nullptr; }
  // Ordered with the pushers' exchanges: after lowering a flag the pushers read, a consumer
  // that finds the stack empty here will be told of the next push.
  bool EmptySeqCst() const { return head_.load(std::memory_order_seq_cst) == nullptr; }

  static Node* Reverse(Node* n) {
    Node* out = nullptr;
    while (n) {
      Node* next = n->next;
      n->next = out;
      out = n;
      n = next;
    }
    return out;
  }

 private:
  std::atomic<Node*> head_{nullptr};
};

}  // namespace nbrt
