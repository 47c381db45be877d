#pragma once
// The start-up check of the hook slots the program fills as it sets itself up.
#include <string>
#include <vector>

namespace nbbusiness {
class Application;
}  // namespace nbbusiness

namespace nbapp {

// The slots of the process-wide hook and environment bags the program must fill that are
// empty, by name ("FocusCommandHooks::remove"), each logged under "Startup" ("Program
// hook not filled: ..."); empty when all are. frameShown: the main frame is on the screen (its
// questions and caption keys, and the account windows' redraw, are filled only then).
std::vector<std::string> CheckProgramHooks(nbbusiness::Application& app, bool frameShown);

// One slot of a bag: its name and whether it holds a function.
struct SlotState {
  const char* name;
  bool filled;
};

template <class Bag, class Member>
bool SlotHolds(const Bag& bag, Member Bag::*slot) {
  return static_cast<bool>(bag.*slot);
}

// Logs each empty one of the slots under "Startup" ("Program hook not filled: ..."), for a bag
// the program makes for one object where it makes it; the names of the empty ones.
std::vector<std::string> LogUnfilledSlots(nbbusiness::Application& app, const std::vector<SlotState>& slots);

}  // namespace nbapp

// NB_SLOTS(Type, bag, slot, ...): the states of the named slots of bag, a Type, each named
// "Type::slot". scripts/measure-wiring reads these uses: a slot no use names, and on no written
// list, fails the test checked_slots.
// clang-format off
#define NB_SLOT_STATE(Type, bag, slot) ::nbapp::SlotState{#Type "::" #slot, ::nbapp::SlotHolds<Type>(bag, &Type::slot)}
// clang-format on
#define NB_SLOTS_1(T, b, s) NB_SLOT_STATE(T, b, s)
#define NB_SLOTS_2(T, b, s, ...) NB_SLOT_STATE(T, b, s), NB_SLOTS_1(T, b, __VA_ARGS__)
#define NB_SLOTS_3(T, b, s, ...) NB_SLOT_STATE(T, b, s), NB_SLOTS_2(T, b, __VA_ARGS__)
#define NB_SLOTS_4(T, b, s, ...) NB_SLOT_STATE(T, b, s), NB_SLOTS_3(T, b, __VA_ARGS__)
#define NB_SLOTS_5(T, b, s, ...) NB_SLOT_STATE(T, b, s), NB_SLOTS_4(T, b, __VA_ARGS__)
#define NB_SLOTS_6(T, b, s, ...) NB_SLOT_STATE(T, b, s), NB_SLOTS_5(T, b, __VA_ARGS__)
#define NB_SLOTS_7(T, b, s, ...) NB_SLOT_STATE(T, b, s), NB_SLOTS_6(T, b, __VA_ARGS__)
#define NB_SLOTS_8(T, b, s, ...) NB_SLOT_STATE(T, b, s), NB_SLOTS_7(T, b, __VA_ARGS__)
#define NB_SLOTS_9(T, b, s, ...) NB_SLOT_STATE(T, b, s), NB_SLOTS_8(T, b, __VA_ARGS__)
#define NB_SLOTS_10(T, b, s, ...) NB_SLOT_STATE(T, b, s), NB_SLOTS_9(T, b, __VA_ARGS__)
#define NB_SLOTS_11(T, b, s, ...) NB_SLOT_STATE(T, b, s), NB_SLOTS_10(T, b, __VA_ARGS__)
#define NB_SLOTS_12(T, b, s, ...) NB_SLOT_STATE(T, b, s), NB_SLOTS_11(T, b, __VA_ARGS__)
#define NB_SLOTS_13(T, b, s, ...) NB_SLOT_STATE(T, b, s), NB_SLOTS_12(T, b, __VA_ARGS__)
#define NB_SLOTS_14(T, b, s, ...) NB_SLOT_STATE(T, b, s), NB_SLOTS_13(T, b, __VA_ARGS__)
#define NB_SLOTS_15(T, b, s, ...) NB_SLOT_STATE(T, b, s), NB_SLOTS_14(T, b, __VA_ARGS__)
#define NB_SLOTS_16(T, b, s, ...) NB_SLOT_STATE(T, b, s), NB_SLOTS_15(T, b, __VA_ARGS__)
#define NB_SLOTS_PICK(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, N, ...) N
#define NB_SLOTS(T, b, ...)                                                                                      \
  NB_SLOTS_PICK(__VA_ARGS__, NB_SLOTS_16, NB_SLOTS_15, NB_SLOTS_14, NB_SLOTS_13, NB_SLOTS_12, NB_SLOTS_11,       \
                NB_SLOTS_10, NB_SLOTS_9, NB_SLOTS_8, NB_SLOTS_7, NB_SLOTS_6, NB_SLOTS_5, NB_SLOTS_4, NB_SLOTS_3, \
                NB_SLOTS_2, NB_SLOTS_1)                                                                          \
  (T, b, __VA_ARGS__)
