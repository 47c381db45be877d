#pragma once
// Intrusive multi-producer, single-consumer FIFO of nodes linked through a plain `next`
// pointer. A push is one exchange on the tail and one store, never a retry; the consumer
// pops in push order without a reversal pass. A push whose link is not yet stored makes
// the queue look empty to Pop but not to Idle, so the consumer never takes it for idle.
//
// A consumer that runs only when woken may put the queue to sleep once it took every node
// (TrySleep): the tail then carries a mark, and the one push that replaces it learns from
// its own exchange that it has to wake the consumer (PushWakes). Every other push needs no
// second look at anything the consumer writes.
#include <atomic>
#include <cstdint>

namespace nbrt {

// No-op hooks of the queue; tests substitute their own to stop a pop at a chosen step.
struct MpscQueueNoHooks {
  // Pop found the last node it holds also newest, and is about to put the stub back.
  template <class Queue>
  static void BeforeStubPush(Queue&) {}
};

template <class Node, class Hooks = MpscQueueNoHooks>
class MpscQueue {
 public:
  MpscQueue() = default;
  // asleep: the first push wakes the consumer.
  explicit MpscQueue(bool asleep) {
    if (asleep) tail_.store(SleepMark(), std::memory_order_relaxed);
  }
  MpscQueue(const MpscQueue&) = delete;
  MpscQueue& operator=(const MpscQueue&) = delete;

  // Any thread. Sequentially consistent exchange: a pusher that then reads a consumer's
  // flag and a consumer that lowers the flag and then calls Idle never both miss.
  void Push(Node* node) { FinishPush(StartPush(node), node); }

  // The two halves of Push. In between the node is pushed but not yet linked: the
  // consumer cannot reach it, and nothing pushed after it, until FinishPush.
  Node* StartPush(Node* node) {
    Link(node).store(nullptr, std::memory_order_relaxed);
    return tail_.exchange(node, std::memory_order_seq_cst);
  }
  static void FinishPush(Node* prev, Node* node) { Link(prev).store(node, std::memory_order_release); }

  // Any thread: Push on a queue whose consumer may sleep. True when the queue was asleep:
  // the caller wakes the consumer, which takes nothing before that. False: the consumer is
  // awake and takes the node without more from the caller.
  bool PushWakes(Node* node) {
    Node* prev = StartPush(node);
    const bool woke = prev == SleepMark();
    FinishPush(woke ? &stub_ : prev, node);
    return woke;
  }
  // Consumer: puts the queue to sleep when every node pushed was popped; false, the queue
  // left awake, when a push came first.
  bool TrySleep() {
    if (head_.load(std::memory_order_relaxed) != &stub_) return false;
    Node* expected = &stub_;
    return tail_.compare_exchange_strong(expected, SleepMark(), std::memory_order_seq_cst);
  }
  bool Asleep() const { return tail_.load(std::memory_order_acquire) == SleepMark(); }

  // Consumer: the oldest node, or null when none is ready. Several consumers may share
  // the queue when they pop under a lock of their own.
  Node* Pop() {
    Node* head = head_.load(std::memory_order_relaxed);
    Node* next = Link(head).load(std::memory_order_acquire);
    if (head == &stub_) {
      if (!next) return nullptr;
      head_.store(next, std::memory_order_relaxed);
      head = next;
      next = Link(head).load(std::memory_order_acquire);
    }
    if (next) {
      head_.store(next, std::memory_order_relaxed);
      return head;
    }
    if (tail_.load(std::memory_order_acquire) != head) return nullptr;  // a push is linking
    Hooks::BeforeStubPush(*this);
    Push(&stub_);
    next = Link(head).load(std::memory_order_acquire);
    if (!next) return nullptr;
    head_.store(next, std::memory_order_relaxed);
    return head;
  }

  // Consumer: the newest node pushed (Pop returns it last among the nodes pushed so far),
  // or null when that is the stub: when Idle, and also when Pop put the stub back behind a
  // node whose push was still linking, until a later push.
  Node* Newest() const {
    Node* t = tail_.load(std::memory_order_acquire);
    return t == &stub_ || t == SleepMark() ? nullptr : t;
  }

  // Consumer: true when nothing was pushed that Pop has not returned (a push still linking
  // counts as pushed). Another thread may ask too; it may then see a pop late, never a push
  // it ordered before the call.
  bool Idle() const {
    if (head_.load(std::memory_order_acquire) != &stub_) return false;
    Node* t = tail_.load(std::memory_order_seq_cst);
    return t == &stub_ || t == SleepMark();
  }

 private:
  // Never a node's address: nodes are at least pointer-aligned.
  Node* SleepMark() const {
    return reinterpret_cast<Node*>(reinterpret_cast<uintptr_t>(&stub_) | 1);
  }
  static std::atomic_ref<Node*> Link(Node* n) { return std::atomic_ref<Node*>(n->next); }
  static std::atomic_ref<Node*> Link(const Node* n) { return std::atomic_ref<Node*>(const_cast<Node*>(n)->next); }

  Node stub_;
  alignas(64) std::atomic<Node*> tail_{&stub_};
  alignas(64) std::atomic<Node*> head_{&stub_};  // written by the consumer only
};

}  // namespace nbrt
