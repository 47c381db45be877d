// The environment's value holder: values in place and on the heap are copied, moved, replaced
// and destroyed exactly once each, and are found only as the type they hold.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <utility>

#include "commands/CommandValue.h"

using nbcommands::CommandValue;

namespace {

// Counts its live instances; Big makes it too large to be held in place.
template <size_t Big>
struct Tracked {
  static inline int live = 0;
  int n;
  std::array<char, Big> pad{};
  explicit Tracked(int v) : n(v) { ++live; }
  Tracked(const Tracked& o) : n(o.n) { ++live; }
  Tracked(Tracked&& o) noexcept : n(o.n) { ++live; }
  ~Tracked() { --live; }
};

template <class T>
void CheckLifetimes() {
  ASSERT_EQ(T::live, 0);
  {
    CommandValue a;
    a = T(7);
    EXPECT_EQ(T::live, 1);
    CommandValue b = a;  // copy
    CommandValue c = std::move(a);  // move leaves a empty
    EXPECT_FALSE(a.HasValue());
    EXPECT_EQ(T::live, 2);
    ASSERT_NE(b.As<T>(), nullptr);
    EXPECT_EQ(b.As<T>()->n, 7);
    EXPECT_EQ(c.As<T>()->n, 7);
    b = c;  // copy over a value
    c = T(9);  // replace
    EXPECT_EQ(T::live, 2);
    EXPECT_EQ(c.As<T>()->n, 9);
    a = std::move(c);
    EXPECT_EQ(a.As<T>()->n, 9);
    EXPECT_EQ(c.As<T>(), nullptr);
    b = std::string("other type");
    EXPECT_EQ(T::live, 1);
    EXPECT_EQ(b.As<T>(), nullptr);
  }
  EXPECT_EQ(T::live, 0);
}

TEST(CommandValue, ValuesInPlaceAndOnTheHeapLiveExactlyAsLongAsTheirHolder) {
  CheckLifetimes<Tracked<8>>();    // in place
  CheckLifetimes<Tracked<256>>();  // on the heap
}

TEST(CommandValue, AValueIsFoundOnlyAsItsOwnType) {
  CommandValue v;
  EXPECT_EQ(v.As<int>(), nullptr);
  v = 5;
  EXPECT_EQ(v.As<long>(), nullptr);
  EXPECT_EQ(v.As<unsigned>(), nullptr);
  ASSERT_NE(v.As<int>(), nullptr);
  *v.As<int>() = 6;
  EXPECT_EQ(*v.As<int>(), 6);
  auto shared = std::make_shared<std::string>("AAPL");
  v = shared;
  EXPECT_EQ(v.As<int>(), nullptr);
  ASSERT_NE(v.As<std::shared_ptr<std::string>>(), nullptr);
  EXPECT_EQ(**v.As<std::shared_ptr<std::string>>(), "AAPL");
  EXPECT_EQ(shared.use_count(), 2);
  v.Reset();
  EXPECT_EQ(shared.use_count(), 1);
}

}  // namespace
