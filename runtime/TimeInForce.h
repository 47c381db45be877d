#pragma once
// An order's time in force: a number of seconds, or one of these codes.
#include <cstdint>

namespace nbrt {

constexpr int32_t kTifImmediateOrCancel = 0;
constexpr int32_t kTifGoodTillCanceled = 99996;
constexpr int32_t kTifFillOrKill = 99997;
constexpr int32_t kTifGoodTillClose = 99998;
constexpr int32_t kTifDay = 99999;
// A settings page keeps a default time in force as a time of day, where two times stand for
// codes: 08:00:00 a day order, 08:00:01 the market day (good till close).
constexpr int32_t kTifSettingDay = 28800;
constexpr int32_t kTifSettingMarketDay = 28801;

}  // namespace nbrt
