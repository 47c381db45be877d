// The case-family library checked on a family with address identities and one with its own
// integer identities.
#include <string>

#include "admin/diag/SelfTestSuites.h"
#include "common/NbAdt.h"

namespace nb_adt = nbcommon::nb_adt;

namespace nbadmin {

namespace {

struct SharedBase {};

struct RootA : nb_adt::algebra<RootA> {
  std::string name;
};
struct case_one : RootA, nb_adt::algebra_case<RootA, case_one> {
  case_one() { name = "case_one"; }
  std::string greeting = "hello";
};
struct case_two : RootA, SharedBase, nb_adt::algebra_case<RootA, case_two> {
  case_two() { name = "case_two"; }
};
struct case_three : RootA, SharedBase, nb_adt::algebra_case<RootA, case_three> {
  case_three() { name = "case_three"; }
};

struct RootB : nb_adt::algebra<RootB, int32_t> {
  std::string name;
};
struct case_with_override_one : RootB, nb_adt::algebra_case<RootB, case_with_override_one> {
  static constexpr int32_t case_identity = 1;
  case_with_override_one() { name = "case_with_override_one"; }
  std::string greeting = "there";
};
struct case_with_override_two : RootB, SharedBase, nb_adt::algebra_case<RootB, case_with_override_two> {
  static constexpr int32_t case_identity = 2;
  case_with_override_two() { name = "case_with_override_two"; }
};
struct case_with_override_three : RootB, SharedBase, nb_adt::algebra_case<RootB, case_with_override_three> {
  static constexpr int32_t case_identity = 3;
  case_with_override_three() { name = "case_with_override_three"; }
};

struct RootC : nb_adt::algebra<RootC> {};
struct point : RootC, nb_adt::algebra_case<RootC, point> {
  int32_t x = 2, y = 3;
};
struct color : RootC, nb_adt::algebra_case<RootC, color> {
  uint8_t c[4] = {255, 254, 253, 0};
};

}  // namespace

}  // namespace nbadmin

template <>
struct nb_adt::family_cases<nbadmin::RootA> {
  using type = case_list<nbadmin::case_one, nbadmin::case_two, nbadmin::case_three>;
};
template <>
struct nb_adt::family_cases<nbadmin::RootB> {
  using type = case_list<nbadmin::case_with_override_one, nbadmin::case_with_override_two,
                         nbadmin::case_with_override_three>;
};

namespace nbadmin {

namespace {

template <class Root, class One, class Two, class Three>
void CheckFamily(test_case& t, const char* greeting, const std::string& suffix, const char* const* caseLabels,
                 int caseRounds) {
  One one;
  Two two;
  Three three;
  const std::string oneName = one.name, twoName = two.name;
  for (int round = 0; round < caseRounds; ++round) {
    test_check(t, nb_adt::is<One>(one) && one.name == oneName, caseLabels[0]);
    test_check(t, !nb_adt::is<One>(two), caseLabels[1]);
    test_check(t, nb_adt::is<Two>(two) && two.name == twoName, caseLabels[2]);
    test_check(t, !nb_adt::is<Two>(one), caseLabels[3]);
  }
  auto hOne = [&](const One& o) { return o.name == oneName && o.greeting == greeting; };
  auto hTwo = [&](const Two& o) { return o.name == twoName; };
  auto pOne = [&](One* o) { return hOne(*o); };
  auto pTwo = [&](Two* o) { return hTwo(*o); };
  auto pFalseOne = [](One*) { return false; };
  auto pFalseTwo = [](Two*) { return false; };
  auto pAny = [](Root*) { return true; };
  auto rFalseOne = [](One&) { return false; };
  auto rFalseTwo = [](Two&) { return false; };
  auto rAny = [](Root&) { return true; };
  Root* p1 = &one;
  Root* p2 = &two;
  Root* p3 = &three;
  test_check(t, nb_adt::match(p1, pOne, pTwo), "pointer" + suffix + "one");
  test_check(t, nb_adt::match(p2, pOne, pTwo), "pointer" + suffix + "two");
  test_check(t, nb_adt::match(p3, pFalseOne, pFalseTwo, pAny), "pointer" + suffix + "three");
  test_check(t, nb_adt::match(static_cast<Root&>(one), hOne, hTwo), "value" + suffix + "one");
  test_check(t, nb_adt::match(static_cast<Root&>(two), hOne, hTwo), "value" + suffix + "two");
  test_check(t, nb_adt::match(static_cast<Root&>(three), rFalseOne, rFalseTwo, rAny), "value" + suffix + "three");
  {
    nb_adt::algebra_variant<One, Two> v1(one), v2(two);
    test_check(t, nb_adt::match(v1, hOne, hTwo), "variant" + suffix + "one");
    test_check(t, nb_adt::match(v2, hOne, hTwo), "variant" + suffix + "two");
  }
  test_check(t, nb_adt::case_cast<SharedBase>(p1) == nullptr, "case_cast" + suffix + "one");
  test_check(t, nb_adt::case_cast<SharedBase>(p2) != nullptr, "case_cast" + suffix + "two");
  test_check(t, nb_adt::case_cast<SharedBase>(p3) != nullptr, "case_cast" + suffix + "three");
}

}  // namespace

void algebra_test(test_case& t) {
  static const char* const a[] = {"case_one A", "case_one B", "case_two A", "case_two B"};
  CheckFamily<RootA, case_one, case_two, case_three>(t, "hello", " ", a, 1);
  static const char* const b[] = {"case_with_override_one A", "case_with_override_one B", "case_with_override_two A",
                                  "case_with_override_two B"};
  CheckFamily<RootB, case_with_override_one, case_with_override_two, case_with_override_three>(t, "there",
                                                                                              " with override ", b, 2);
}

void algebra_pattern_match(test_case& t) {
  nb_adt::algebra_variant<point, color> p{point{}}, c{color{}};
  auto onPoint = [](point& v) { return v.x + v.y; };
  auto onColor = [](color& v) { return int32_t{v.c[1]}; };
  test_check(t, nb_adt::match(p, onPoint, onColor) == 5, "pattern match point");
  test_check(t, nb_adt::match(c, onPoint, onColor) == 254, "pattern match color");
}

}  // namespace nbadmin
