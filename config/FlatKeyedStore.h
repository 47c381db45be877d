#pragma once
// The entries of a keyed setting: every entry lives in a slab of growing blocks (an entry
// never moves while it exists), found by an open-addressed hash index of its key and walked
// in key order through an order index. A load hands its rows in key order, so the order
// index only grows at its end; an entry added out of order, or a removal, leaves the index
// to be put right at the next ordered walk. An entry added past the last key (as a load's are)
// waits outside the hash index until a lookup needs it: a lookup past the last key needs
// none, any other one indexes the waiting entries in one pass (one at a time across
// threads, so const lookups from several threads stay safe as with a plain index). Iterators name the entry itself: adding entries
// keeps them valid, removing one invalidates only iterators to it (as with std::map).
// A setting that carries its own key is stored without a second copy of it.
#include <algorithm>
#include <atomic>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "config/ConfigValue.h"

namespace nbconfig {

// Memory of a keyed store's slab blocks and hash index. A large block has a mapping of its
// own in large pages where the system grants them, so a big load takes a few page faults
// instead of one every 4 KB; a small one comes from the heap. Blocks come back with the size
// they were taken with.
namespace keyedstore {
// Bytes from which a block is mapped on its own.
inline constexpr size_t kMappedBlock = size_t{1} << 20;
// At least bytes (zero-filled when zeroed); throws std::bad_alloc.
void* TakeBlock(size_t bytes, bool zeroed);
void GiveBlock(void* block, size_t bytes) noexcept;
// Held while a store indexes its waiting entries.
std::mutex& IndexLock();
}  // namespace keyedstore

// A hash of a short text key (most are) in one or two word loads.
inline uint32_t TextKeyHash(std::string_view t) {
  const auto load8 = [](const char* p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
  };
  const char* p = t.data();
  const size_t n = t.size();
  uint64_t h = n * 0xC2B2AE3D27D4EB4Full;
  if (n >= 8) {
    size_t i = 0;
    for (; i + 8 < n; i += 8) h = (h ^ load8(p + i)) * 0x9E3779B97F4A7C15ull, h ^= h >> 32;
    h ^= load8(p + n - 8);  // the last eight bytes, overlapping the loop's when the size is not a multiple
  } else if (n >= 4) {
    uint32_t a, b;
    std::memcpy(&a, p, 4);
    std::memcpy(&b, p + n - 4, 4);
    h ^= (static_cast<uint64_t>(a) << 32) | b;
  } else if (n > 0) {
    h ^= (static_cast<uint64_t>(static_cast<unsigned char>(p[0])) << 16) |
         (static_cast<uint64_t>(static_cast<unsigned char>(p[n / 2])) << 8) | static_cast<unsigned char>(p[n - 1]);
  }
  h *= 0x9E3779B97F4A7C15ull;
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  return static_cast<uint32_t>(h >> 32);
}

// The order of two text keys as their bytes' (unsigned, then the shorter first), as
// std::string's compare gives it, eight bytes at a time without a library call.
inline int TextKeyCompare(std::string_view a, std::string_view b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t x, y;
    std::memcpy(&x, a.data() + i, 8);
    std::memcpy(&y, b.data() + i, 8);
    if (x != y) return __builtin_bswap64(x) < __builtin_bswap64(y) ? -1 : 1;
  }
  for (; i < n; ++i)
    if (a[i] != b[i]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]) ? -1 : 1;
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// The entry of a value that holds its own key (Key()): first is that key, second the value,
// walked and bound like a pair's.
template <class V>
struct KeyedByValueEntry {
  template <class... Args>
  explicit KeyedByValueEntry(Args&&... args) : second(std::forward<Args>(args)...), first(second.Key()) {}
  KeyedByValueEntry(const KeyedByValueEntry&) = delete;
  KeyedByValueEntry& operator=(const KeyedByValueEntry&) = delete;

  template <size_t I>
  decltype(auto) get() {
    if constexpr (I == 0)
      return (first);
    else
      return (second);
  }
  template <size_t I>
  decltype(auto) get() const {
    if constexpr (I == 0)
      return (first);
    else
      return (second);
  }

  V second;
  const std::string& first;
};

}  // namespace nbconfig

namespace std {
template <class V>
struct tuple_size<nbconfig::KeyedByValueEntry<V>> : std::integral_constant<size_t, 2> {};
template <class V>
struct tuple_element<0, nbconfig::KeyedByValueEntry<V>> {
  using type = const std::string;
};
template <class V>
struct tuple_element<1, nbconfig::KeyedByValueEntry<V>> {
  using type = V;
};
}  // namespace std

namespace nbconfig {

// KeyInValue: the value's own Key() is the entry's key, which every entry must be made with.
template <class K, class V, bool KeyInValue = false>
class FlatKeyedStore {
 public:
  using key_type = K;
  using mapped_type = V;
  using value_type = std::conditional_t<KeyInValue, KeyedByValueEntry<V>, std::pair<const K, V>>;
  using size_type = size_t;

 private:
  struct Node {
    value_type kv;
    uint32_t pos;   // place in the order index
    uint32_t hash;  // of the key
    template <class... Args>
      requires(!KeyInValue)
    Node(uint32_t h, const K& key, Args&&... args)
        : kv(std::piecewise_construct, std::forward_as_tuple(key), std::forward_as_tuple(std::forward<Args>(args)...)),
          pos(0),
          hash(h) {}
    template <class... Args>
      requires(KeyInValue)
    Node(uint32_t h, const K& key, Args&&... args) : kv(std::forward<Args>(args)...), pos(0), hash(h) {
      assert(kv.first == key);
    }
  };

  template <bool Const>
  class Iter {
   public:
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = FlatKeyedStore::value_type;
    using difference_type = std::ptrdiff_t;
    using reference = std::conditional_t<Const, const value_type&, value_type&>;
    using pointer = std::conditional_t<Const, const value_type*, value_type*>;

    Iter() = default;
    template <bool C>
      requires(Const && !C)
    Iter(const Iter<C>& o) : store_(o.store_), node_(o.node_) {}

    reference operator*() const { return node_->kv; }
    pointer operator->() const { return &node_->kv; }
    Iter& operator++() {
      node_ = store_->Next(node_);
      return *this;
    }
    Iter operator++(int) {
      Iter t = *this;
      ++*this;
      return t;
    }
    Iter& operator--() {
      node_ = store_->Prev(node_);
      return *this;
    }
    Iter operator--(int) {
      Iter t = *this;
      --*this;
      return t;
    }
    friend bool operator==(const Iter& a, const Iter& b) { return a.node_ == b.node_; }

   private:
    friend class FlatKeyedStore;
    template <bool>
    friend class Iter;
    Iter(const FlatKeyedStore* s, Node* n) : store_(s), node_(n) {}
    const FlatKeyedStore* store_ = nullptr;
    Node* node_ = nullptr;  // null: the end
  };

 public:
  using iterator = Iter<false>;
  using const_iterator = Iter<true>;
  using reverse_iterator = std::reverse_iterator<iterator>;
  using const_reverse_iterator = std::reverse_iterator<const_iterator>;

  FlatKeyedStore() = default;
  FlatKeyedStore(const FlatKeyedStore&) = delete;
  FlatKeyedStore& operator=(const FlatKeyedStore&) = delete;
  ~FlatKeyedStore() { clear(); }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  iterator begin() { return {this, First()}; }
  iterator end() { return {this, nullptr}; }
  const_iterator begin() const { return {this, First()}; }
  const_iterator end() const { return {this, nullptr}; }
  const_iterator cbegin() const { return begin(); }
  const_iterator cend() const { return end(); }
  reverse_iterator rbegin() { return reverse_iterator(end()); }
  reverse_iterator rend() { return reverse_iterator(begin()); }
  const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
  const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }

  iterator find(const K& key) { return {this, Lookup(key, HashOf(key))}; }
  const_iterator find(const K& key) const { return {this, Lookup(key, HashOf(key))}; }
  size_t count(const K& key) const { return Lookup(key, HashOf(key)) ? 1 : 0; }
  bool contains(const K& key) const { return Lookup(key, HashOf(key)) != nullptr; }
  V& at(const K& key) {
    Node* n = Lookup(key, HashOf(key));
    if (!n) throw std::out_of_range("FlatKeyedStore::at");
    return n->kv.second;
  }
  const V& at(const K& key) const {
    const Node* n = Lookup(key, HashOf(key));
    if (!n) throw std::out_of_range("FlatKeyedStore::at");
    return n->kv.second;
  }

  // The entry of a key, made from args when there is none.
  template <class... Args>
  std::pair<iterator, bool> try_emplace(const K& key, Args&&... args) {
    const uint32_t h = HashOf(key);
    if (Node* n = Lookup(key, h)) return {{this, n}, false};
    return {{this, Insert(h, key, std::forward<Args>(args)...)}, true};
  }

  iterator erase(const_iterator it) {
    Node* n = it.node_;
    Node* next = Next(n);
    Remove(n);
    return {this, next};
  }
  iterator erase(iterator it) { return erase(const_iterator(it)); }
  size_t erase(const K& key) {
    Node* n = Lookup(key, HashOf(key));
    if (!n) return 0;
    Remove(n);
    return 1;
  }

  void clear() {
    for (Node* n : order_)
      if (n) n->~Node();
    order_.clear();
    free_.clear();
    waiting_ = {};
    hasWaiting_.store(false, std::memory_order_relaxed);
    if (slots_) keyedstore::GiveBlock(slots_, sizeof(Slot) * slotCount_);
    slots_ = nullptr;
    slotCount_ = 0;
    for (size_t b = 0; b < blocks_.size(); ++b) keyedstore::GiveBlock(blocks_[b], BlockBytes(b));
    blocks_.clear();
    used_ = 0;
    size_ = 0;
    holes_ = 0;
    sorted_ = true;
  }

 private:
  // A slot of the hash index: the key's hash and the entry's slab index + 1 (0: free).
  struct Slot {
    uint32_t hash;
    uint32_t ref;
  };
  static constexpr uint32_t kFirstBlock = 8;  // entries in the first block; each next one doubles
  static_assert(alignof(Node) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);

  static uint32_t HashOf(const K& key) {
    if constexpr (std::is_integral_v<K> || std::is_enum_v<K>)
      return Mix(static_cast<uint64_t>(key));
    else
      return TextKeyHash(key);
  }
  static int KeyCompare(const K& a, const K& b) {
    if constexpr (std::is_same_v<K, std::string>)
      return TextKeyCompare(a, b);
    else
      return a < b ? -1 : b < a ? 1 : 0;
  }
  static uint32_t Mix(uint64_t x) {
    x ^= x >> 29;
    x *= 0x9E3779B97F4A7C15ull;
    return static_cast<uint32_t>(x >> 32);
  }
  static size_t BlockBytes(size_t block) { return sizeof(Node) * (size_t{kFirstBlock} << block); }
  Node* NodeAt(uint32_t index) const {
    const uint32_t j = index + kFirstBlock;
    const int block = std::bit_width(j) - std::bit_width(kFirstBlock);
    return reinterpret_cast<Node*>(blocks_[static_cast<size_t>(block)]) + (j - (kFirstBlock << block));
  }
  uint32_t Capacity() const { return kFirstBlock * ((1u << blocks_.size()) - 1); }

  Node* Lookup(const K& key, uint32_t h) const {
    if (hasWaiting_.load(std::memory_order_acquire)) {
      // While entries wait, the order index is sorted and ends with the last key.
      Node* last = order_.back();
      const int order = KeyCompare(last->kv.first, key);
      if (order < 0) return nullptr;
      if (order == 0) return last;
      IndexWaiting();
    }
    if (!slotCount_) return nullptr;
    const size_t mask = slotCount_ - 1;
    for (size_t i = h & mask;; i = (i + 1) & mask) {
      const Slot& s = slots_[i];
      if (!s.ref) return nullptr;
      if (s.hash == h) {
        Node* n = NodeAt(s.ref - 1);
        if (n->kv.first == key) return n;
      }
    }
  }

  template <class... Args>
  Node* Insert(uint32_t h, const K& key, Args&&... args) {
    // Trailing holes go first, so the order index ends with a live entry.
    while (!order_.empty() && !order_.back()) {
      order_.pop_back();
      --holes_;
    }
    // An entry past the last key waits for the hash index; any other is indexed at once.
    const bool past = sorted_ && (order_.empty() || KeyCompare(order_.back()->kv.first, key) < 0);
    if (!past) {
      IndexWaiting();
      if ((size_ + 1) * 4 > slotCount_ * 3) Rehash(std::max<size_t>(16, slotCount_ * 2));
    }
    uint32_t index;
    if (!free_.empty()) {
      index = free_.back();
    } else {
      if (used_ == Capacity()) {
        blocks_.reserve(blocks_.size() + 1);
        blocks_.push_back(keyedstore::TakeBlock(BlockBytes(blocks_.size()), false));
      }
      index = used_;
    }
    Node* n = ::new (static_cast<void*>(NodeAt(index))) Node(h, key, std::forward<Args>(args)...);
    if (!free_.empty())
      free_.pop_back();
    else
      ++used_;
    if (past) {
      waiting_.push_back({h, index + 1});
      hasWaiting_.store(true, std::memory_order_relaxed);
    } else {
      PlaceSlot({h, index + 1});
      sorted_ = false;
    }
    ++size_;
    n->pos = static_cast<uint32_t>(order_.size());
    order_.push_back(n);
    return n;
  }

  void PlaceSlot(Slot s) const {
    const size_t mask = slotCount_ - 1;
    size_t i = s.hash & mask;
    while (slots_[i].ref) i = (i + 1) & mask;
    slots_[i] = s;
  }

  // The waiting entries into the hash index, grown once to hold every entry.
  void IndexWaiting() const {
    if (!hasWaiting_.load(std::memory_order_acquire)) return;
    std::lock_guard<std::mutex> hold(keyedstore::IndexLock());
    if (!hasWaiting_.load(std::memory_order_relaxed)) return;  // another reader did it
    size_t count = std::max<size_t>(16, slotCount_);
    while (size_ * 4 > count * 3) count *= 2;
    if (count != slotCount_) Rehash(count);
    const size_t mask = slotCount_ - 1;
    const size_t n = waiting_.size();
    constexpr size_t kAhead = 8;
    for (size_t k = 0; k < n; ++k) {
      if (k + kAhead < n) __builtin_prefetch(&slots_[waiting_[k + kAhead].hash & mask], 1);
      PlaceSlot(waiting_[k]);
    }
    waiting_ = {};
    hasWaiting_.store(false, std::memory_order_release);
  }

  void Rehash(size_t capacity) const {
    Slot* old = slots_;
    const size_t oldCount = slotCount_;
    slots_ = static_cast<Slot*>(keyedstore::TakeBlock(sizeof(Slot) * capacity, true));
    slotCount_ = capacity;
    const size_t mask = capacity - 1;
    for (size_t k = 0; k < oldCount; ++k) {
      const Slot& s = old[k];
      if (!s.ref) continue;
      size_t i = s.hash & mask;
      while (slots_[i].ref) i = (i + 1) & mask;
      slots_[i] = s;
    }
    if (old) keyedstore::GiveBlock(old, sizeof(Slot) * oldCount);
  }

  void Remove(Node* n) {
    IndexWaiting();
    // Linear probing without tombstones: later slots of the run move back over the gap.
    const size_t mask = slotCount_ - 1;
    size_t i = n->hash & mask;
    while (NodeAt(slots_[i].ref - 1) != n) i = (i + 1) & mask;
    const uint32_t index = slots_[i].ref - 1;
    for (size_t j = (i + 1) & mask; slots_[j].ref; j = (j + 1) & mask) {
      const size_t home = slots_[j].hash & mask;
      // The entry at j may fill the gap at i when its home is not in (i, j].
      if (((j - home) & mask) >= ((j - i) & mask)) {
        slots_[i] = slots_[j];
        i = j;
      }
    }
    slots_[i] = {0, 0};
    order_[n->pos] = nullptr;
    ++holes_;
    n->~Node();
    free_.push_back(index);
    --size_;
    if (holes_ > 16 && holes_ * 2 > order_.size()) Compact();
  }

  // Drops the holes of the order index and sorts it when an entry came out of order.
  void Compact() const {
    std::erase(order_, nullptr);
    holes_ = 0;
    if (!sorted_) {
      std::sort(order_.begin(), order_.end(), [](const Node* a, const Node* b) { return a->kv.first < b->kv.first; });
      sorted_ = true;
    }
    for (size_t i = 0; i < order_.size(); ++i) order_[i]->pos = static_cast<uint32_t>(i);
  }
  void Order() const {
    if (!sorted_) Compact();
  }

  Node* First() const {
    Order();
    for (Node* n : order_)
      if (n) return n;
    return nullptr;
  }
  Node* Next(Node* n) const {
    Order();
    for (size_t i = n->pos + 1; i < order_.size(); ++i)
      if (order_[i]) return order_[i];
    return nullptr;
  }
  Node* Prev(Node* n) const {
    Order();
    for (size_t i = n ? n->pos : order_.size(); i-- > 0;)
      if (order_[i]) return order_[i];
    return nullptr;
  }

  std::vector<void*> blocks_;   // block b holds kFirstBlock << b entries
  uint32_t used_ = 0;           // slab slots ever taken
  std::vector<uint32_t> free_;  // slab slots given back
  mutable Slot* slots_ = nullptr;  // slotCount_ of them, a power of two (or none)
  mutable size_t slotCount_ = 0;
  mutable std::vector<Slot> waiting_;  // entries past the last key, not yet in the hash index
  mutable std::atomic<bool> hasWaiting_{false};
  mutable std::vector<Node*> order_;  // live entries in key order once sorted; null: removed
  mutable size_t holes_ = 0;
  mutable bool sorted_ = true;
  size_t size_ = 0;
};

// The store of a keyed setting's entries: flat for text and integer keys (a text key held
// once, in the setting), an ordered map for keys whose order is not their identity (two keys
// may be equivalent while unequal).
template <class K, class V>
using ConfigEntryStore =
    std::conditional_t<std::is_same_v<K, std::string> || std::is_integral_v<K> || std::is_enum_v<K>,
                       FlatKeyedStore<K, V, std::is_same_v<K, std::string> && std::is_base_of_v<ConfigValue, V>>,
                       std::map<K, V>>;

}  // namespace nbconfig
