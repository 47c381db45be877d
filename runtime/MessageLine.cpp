/*
 * Builds message lines from alerts and restores saved ones field by field, both drawing on one
 * process-wide id counter. The constructor takes the next id, while loading field 0 keeps the
 * saved id and lifts the counter beyond it. Saved lines therefore have to be loaded before new
 * ones are made if ids are not to collide.
 */
#include "runtime/MessageLine.h"

#include <charconv>

#include "platform/core/Clock.h"
#include "runtime/TextHelpers.h"

namespace nbrt {

namespace {

std::atomic<uint32_t> g_nextId{1};

template <class T>
T ReadDecimal(const std::string& s) {
  T v{};
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  // The error result is ignored: text without a leading number, or one out of range for T, leaves
  // v at 0.
  std::from_chars(s.data() + i, s.data() + s.size(), v);
  return v;
}

int64_t ParseSeconds(const std::string& s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool neg = false;
  if (i < s.size() && s[i] == '-') {
    neg = true;
    ++i;
  }
  uint64_t secs = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) secs = secs * 10 + static_cast<uint64_t>(s[i] - '0');
  uint64_t micros = 0;
  if (i < s.size() && s[i] == '.') {
    ++i;
    int digits = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
      // Digits after the sixth are consumed but dropped, so the fraction is cut, not rounded.
      if (digits < 6) {
        micros = micros * 10 + static_cast<uint64_t>(s[i] - '0');
        ++digits;
      }
    }
    for (; digits < 6; ++digits) micros *= 10;
  }
  const uint64_t ticks = secs * plat::kTicksPerSecond + micros * 10;
  // The sign is applied last so that it covers the fraction too: "-0.5" gives micros 500000, hence
  // -5000000 ticks.
  return neg ? -static_cast<int64_t>(ticks) : static_cast<int64_t>(ticks);
}

void RaiseNextIdPast(uint32_t id) {
  const uint32_t want = id + 1;
  uint32_t cur = g_nextId.load();
  // A failed exchange reloads cur, so the loop also ends once another thread has raised the
  // counter far enough. With the counter at 7, id 41 moves it to 42 and id 3 leaves it alone.
  while (cur < want && !g_nextId.compare_exchange_weak(cur, want)) {
  }
}

}  // namespace

uint32_t MessageLine::PeekNextId() { return g_nextId.load(); }

MessageLine::MessageLine(const Subject& s, const Category& c, std::string t, const std::vector<uint32_t>& alertColours)
    : subject(s.symbol),
      price(s.price),
      quantity(s.quantity),
      flag(s.flag),
      category(c.text),
      text(std::move(t)),
      receiveTime(plat::UtcNowTicks()) {
  if (c.index >= 0 && static_cast<size_t>(c.index) < alertColours.size()) colour = alertColours[static_cast<size_t>(c.index)];
  id = g_nextId.fetch_add(1);
}

void MessageLine::SetField(int index, const std::string& value) {
  switch (index) {
    case 0:
      id = ReadDecimal<uint32_t>(value);
      RaiseNextIdPast(id);
      break;
    case 1: subject = value; break;
    case 2: price = ParseDouble(value); break;
    case 3: quantity = ReadDecimal<int64_t>(value); break;
    case 4: flag = static_cast<uint8_t>(ReadDecimal<uint32_t>(value)); break;
    case 5: text = value; break;
    case 6: receiveTime = ParseSeconds(value); break;
    case 7: colour = ReadDecimal<uint32_t>(value); break;
    case 8: category = value; break;
    default: break;
  }
}

}  // namespace nbrt
