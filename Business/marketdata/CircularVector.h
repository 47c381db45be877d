#pragma once
// A ring of values with a fixed capacity: pushes append until the ring is full, then
// overwrite the oldest. The quote's movement rings hold whole seconds of the process clock.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace nbmarketdata {

template <class T>
class CircularVector {
 public:
  CircularVector() = default;
  explicit CircularVector(size_t capacity) { SetCapacity(capacity); }
  virtual ~CircularVector() = default;

  // Returns the new write position.
  virtual size_t Push(T value) {
    if (capacity_ == 0) return 0;
    if (!wrapped_)
      items_.push_back(value);
    else
      items_[position_] = value;
    if (++position_ >= capacity_) {
      position_ = 0;
      wrapped_ = true;
    }
    return position_;
  }
  virtual void Clear() { ClearImpl(); }

  // Keeps the newest n items in ring order.
  void SetCapacity(size_t n) {
    if (n == capacity_) return;
    std::vector<T> kept = InOrder();
    ClearImpl();
    capacity_ = n;
    items_.reserve(n);
    for (const T& v : kept) Push(v);
  }

  // Oldest first.
  std::vector<T> InOrder() const {
    if (!wrapped_) return items_;
    std::vector<T> out(items_.begin() + static_cast<std::ptrdiff_t>(position_), items_.end());
    out.insert(out.end(), items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(position_));
    return out;
  }

  const std::vector<T>& Items() const { return items_; }
  size_t Position() const { return position_; }
  size_t Capacity() const { return capacity_; }
  bool Wrapped() const { return wrapped_; }
  size_t Size() const { return items_.size(); }

 protected:
  virtual void ClearImpl() {
    items_.clear();
    position_ = 0;
    wrapped_ = false;
  }

 private:
  std::vector<T> items_;
  size_t position_ = 0;
  size_t capacity_ = 0;
  bool wrapped_ = false;
};

using CircularVectorUInt = CircularVector<unsigned int>;

}  // namespace nbmarketdata
