#pragma once
// Type tags in place of run-time type information: a family base derives from
// nb_adt::algebra<Base>; every concrete class also derives from algebra_case<Base, Self>
// and stores, in its constructor, a pointer to its class's one static tag.
namespace nb_adt {

struct case_tag {
  const char* name;
};

template <class Base>
class algebra {
 public:
  const case_tag* kindTag = nullptr;
};

template <class Base, class Self>
class algebra_case {
 public:
  static const case_tag* Tag() {
    static const case_tag tag{__PRETTY_FUNCTION__};
    return &tag;
  }
};

}  // namespace nb_adt
