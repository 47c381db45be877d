#pragma once
// Closed class families with case dispatch, without virtual calls or run-time type queries.
//
// A family root derives from nb_adt::algebra<Root> (or algebra<Root, Id> for identities of its
// own); every case class derives from the root (directly or through non-case classes) and from
// nb_adt::algebra_case<Root, Self>, which gives the object its case identity as it is built.
//
// The identity reaches the root without any cast: algebra_case has a virtual base, and virtual
// bases are built first, before the root. Each one leaves its case's identity for the root
// about to be built on this thread (a case derived from another case is a later virtual base
// in the same build, so the most derived one is left last), and the root takes it. So a case
// must reach its root without building another object of its family before it (the root is
// the first base on its path, or the bases before it build no such object).
// Default identities are the addresses of one static tag per case; a family with its own
// identity type gives each case `static constexpr Id case_identity = value;`.
//
// nb_adt::case_cast to a class that is not itself a case (a shared base) needs the family's
// list of cases: specialise nbcommon::nb_adt::family_cases<Root> with `using type = case_list<...>;`.
//
// Dispatch: one sorted {identity, position} table per list of cases, built once in a
// function-local static, one binary search and one indirect call per match.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <new>
#include <tuple>
#include <type_traits>
#include <utility>

namespace nbcommon {

namespace nb_adt {

struct case_tag {
  const char* name;
};

namespace detail {

// The identity that the case being built on this thread leaves for its root.
template <class Root, class Id>
Id& pending_identity() {
  static thread_local Id pending{};
  return pending;
}

template <class Root, class Id>
Id take_pending_identity() {
  Id& pending = pending_identity<Root, Id>();
  Id id = pending;
  pending = Id{};
  return id;
}

}  // namespace detail

template <class Root, class Id = const case_tag*>
class algebra {
 public:
  using nb_root = Root;
  using identity_type = Id;

  algebra() : kindTag(detail::take_pending_identity<Root, Id>()) {}
  algebra(const algebra&) : kindTag(detail::take_pending_identity<Root, Id>()) {}
  // An object keeps its own case whatever it is assigned from.
  algebra& operator=(const algebra&) { return *this; }

  // The case identity; the first data of every object of the family.
  Id kindTag{};
};

template <class Root, class Case>
class algebra_case;

namespace detail {

template <class Root, class Case>
constexpr bool has_own_identity = requires { Case::case_identity; };

template <class Root, class Case>
typename Root::identity_type identity_of() {
  if constexpr (has_own_identity<Root, Case>) {
    return static_cast<typename Root::identity_type>(Case::case_identity);
  } else {
    return algebra_case<Root, Case>::Tag();
  }
}

// Identities of one family ordered as unsigned addresses or as the family's own integers.
template <class Id>
auto order_key(Id id) {
  if constexpr (std::is_pointer_v<Id>) {
    return reinterpret_cast<uintptr_t>(id);
  } else {
    return id;
  }
}

template <class Root>
using key_t = decltype(order_key(std::declval<typename Root::identity_type>()));

template <class Root>
struct entry {
  key_t<Root> key;
  size_t position;
};

// The position of `id` among Cases, or sizeof...(Cases) when it is none of them.
template <class Root, class... Cases>
size_t lookup(typename Root::identity_type id) {
  constexpr size_t n = sizeof...(Cases);
  if constexpr (n == 0) {
    return 0;
  } else {
    static const std::array<entry<Root>, n> table = [] {
      size_t i = 0;
      std::array<entry<Root>, n> t{entry<Root>{order_key(identity_of<Root, Cases>()), i++}...};
      std::sort(t.begin(), t.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
      return t;
    }();
    const auto key = order_key(id);
    auto it = std::lower_bound(table.begin(), table.end(), key,
                               [](const entry<Root>& e, const auto& k) { return e.key < k; });
    return it != table.end() && it->key == key ? it->position : n;
  }
}

template <class... T>
struct type_list {};

// The parameter of a handler (a callable of one argument).
template <class F>
struct handler_traits : handler_traits<decltype(&std::remove_cvref_t<F>::operator())> {};
template <class C, class R, class A>
struct handler_traits<R (C::*)(A) const> {
  using arg = A;
  using result = R;
};
template <class C, class R, class A>
struct handler_traits<R (C::*)(A)> {
  using arg = A;
  using result = R;
};
template <class R, class A>
struct handler_traits<R (*)(A)> {
  using arg = A;
  using result = R;
};
template <class R, class A>
struct handler_traits<R(A)> : handler_traits<R (*)(A)> {};

template <class F>
using handler_case = std::remove_cvref_t<std::remove_pointer_t<std::remove_cvref_t<typename handler_traits<F>::arg>>>;

template <class T>
struct root_of {
  using type = typename std::remove_cvref_t<T>::nb_root;
};

}  // namespace detail

namespace detail {

// Built before every other base of the object, so before its root: leaves the case's identity.
template <class Root, class Case>
class case_stamp {
 protected:
  case_stamp() { Leave(); }
  case_stamp(const case_stamp&) { Leave(); }
  case_stamp& operator=(const case_stamp&) { return *this; }
  ~case_stamp() = default;

 private:
  static void Leave() {
    pending_identity<Root, typename Root::identity_type>() = identity_of<Root, Case>();
  }
};

}  // namespace detail

template <class Root, class Case>
class algebra_case : public virtual detail::case_stamp<Root, Case> {
 public:
  static const case_tag* Tag() {
    static const case_tag tag{__PRETTY_FUNCTION__};
    return &tag;
  }
};

template <class... Cases>
struct case_list {};

// Specialise with `using type = case_list<...>;` to let case_cast reach shared bases.
template <class Root>
struct family_cases {
  using type = void;
};

// True when the object is of exactly this case.
template <class Case, class T>
bool is(const T& object) {
  using Root = typename detail::root_of<T>::type;
  return static_cast<const Root&>(object).kindTag == detail::identity_of<Root, Case>();
}

namespace detail {

// The cases of a family that are or derive from Target.
template <class Target, class Acc, class... Rest>
struct filter;
template <class Target, class... Acc>
struct filter<Target, type_list<Acc...>> {
  using type = type_list<Acc...>;
};
template <class Target, class... Acc, class C, class... Rest>
struct filter<Target, type_list<Acc...>, C, Rest...> {
  using type = typename std::conditional_t<std::is_base_of_v<Target, C>,
                                           filter<Target, type_list<Acc..., C>, Rest...>,
                                           filter<Target, type_list<Acc...>, Rest...>>::type;
};

template <class Target, class Root, class Family>
struct targets_of {
  using type = type_list<Target>;  // no family list: the target itself must be a case
};
template <class Target, class Root, class... Cases>
struct targets_of<Target, Root, case_list<Cases...>> {
  using type = typename filter<Target, type_list<>, Cases...>::type;
};

template <class Target, class Root, class... Cases>
Target* cast_with(Root* p, type_list<Cases...>) {
  using Fn = Target* (*)(Root*);
  static constexpr std::array<Fn, sizeof...(Cases) + 1> entries{
      +[](Root* r) -> Target* { return static_cast<Target*>(static_cast<Cases*>(r)); }...,
      +[](Root*) -> Target* { return nullptr; }};
  return entries[lookup<Root, Cases...>(p->kindTag)](p);
}

}  // namespace detail

// Null for null and for objects whose case neither is nor derives from Target.
template <class Target, class T>
Target* case_cast(T* p) {
  using Root = typename detail::root_of<T>::type;
  if (!p) return nullptr;
  using Targets =
      typename detail::targets_of<Target, Root, typename family_cases<Root>::type>::type;
  return detail::cast_with<Target>(static_cast<Root*>(p), Targets{});
}
template <class Target, class T>
const Target* case_cast(const T* p) {
  return case_cast<Target>(const_cast<T*>(p));
}

// An owning value holding one object of one of Cases inline; the held object's identity is
// the discriminator.
template <class... Cases>
class algebra_variant {
  using First = std::tuple_element_t<0, std::tuple<Cases...>>;

 public:
  using Root = typename First::nb_root;

  template <class C>
    requires(std::is_same_v<std::remove_cvref_t<C>, Cases> || ...)
  algebra_variant(const C& object) {
    C* held = ::new (static_cast<void*>(storage_)) C(object);
    root_ = static_cast<Root*>(held);
  }
  algebra_variant(const algebra_variant&) = delete;
  algebra_variant& operator=(const algebra_variant&) = delete;
  ~algebra_variant() {
    using Fn = void (*)(void*);
    static constexpr std::array<Fn, sizeof...(Cases) + 1> destroy{+[](void* p) {
      if constexpr (!std::is_trivially_destructible_v<Cases>) static_cast<Cases*>(p)->~Cases();
    }..., +[](void*) {}};
    destroy[detail::lookup<Root, Cases...>(root_->kindTag)](storage_);
  }

  Root* root() { return root_; }
  const Root* root() const { return root_; }
  void* storage() { return storage_; }

 private:
  // The held object's root, wherever the case places it.
  Root* root_ = nullptr;
  alignas(Cases...) unsigned char storage_[std::max({sizeof(Cases)...})];
};

namespace detail {

template <class V>
struct is_variant : std::false_type {};
template <class... C>
struct is_variant<algebra_variant<C...>> : std::true_type {};

template <class Root, class F>
constexpr bool is_catch_all() {
  if constexpr (requires { typename handler_traits<F>::arg; }) {
    return std::is_same_v<handler_case<F>, Root>;
  } else {
    return true;  // a generic callable takes any object of the family
  }
}

template <class F>
using case_of_handler = handler_case<std::remove_reference_t<F>>;

// ByPointer: handlers take case pointers; otherwise case references. Seq: the positions of
// the case handlers (the catch-all, when present, is the last element of Tuple).
template <class Root, bool ByPointer, class R, class Tuple, bool CatchAll, class Seq>
struct dispatcher;
template <class Root, bool ByPointer, class R, class Tuple, bool CatchAll, size_t... K>
struct dispatcher<Root, ByPointer, R, Tuple, CatchAll, std::index_sequence<K...>> {
  static constexpr size_t count = std::tuple_size_v<Tuple>;
  using Fn = R (*)(Root*, Tuple&);

  template <size_t I>
  static R Entry(Root* r, Tuple& h) {
    using C = case_of_handler<std::tuple_element_t<I, Tuple>>;
    if constexpr (ByPointer) {
      return std::get<I>(h)(static_cast<C*>(r));
    } else {
      return std::get<I>(h)(*static_cast<C*>(r));
    }
  }
  static R Fallback(Root* r, Tuple& h) {
    if constexpr (CatchAll) {
      if constexpr (ByPointer) {
        return std::get<count - 1>(h)(r);
      } else {
        return std::get<count - 1>(h)(*r);
      }
    } else {
      return R();
    }
  }
  static R Run(Root* subject, Tuple& handlers) {
    static constexpr Fn entries[] = {&Entry<K>..., &Fallback};
    const size_t at = lookup<Root, case_of_handler<std::tuple_element_t<K, Tuple>>...>(subject->kindTag);
    return entries[at](subject, handlers);
  }
};

template <class Root, bool ByPointer, class R, class Tuple>
R dispatch_on(Root* subject, Tuple& handlers) {
  constexpr size_t count = std::tuple_size_v<Tuple>;
  constexpr bool catchAll = is_catch_all<Root, std::remove_reference_t<std::tuple_element_t<count - 1, Tuple>>>();
  constexpr size_t n = catchAll ? count - 1 : count;
  return dispatcher<Root, ByPointer, R, Tuple, catchAll, std::make_index_sequence<n>>::Run(subject, handlers);
}

template <class F0, class... F>
struct first_result {
  using type = typename handler_traits<std::remove_cvref_t<F0>>::result;
};

}  // namespace detail

// Runs the handler of the subject's case: a pointer (handlers take case pointers), a
// reference or an algebra_variant (handlers take case references). A last handler taking the
// root (or a generic one) is the catch-all; without it an unmatched case gives R{}.
template <class Subject, class... Handlers>
auto match(Subject&& subject, Handlers&&... handlers) {
  using S = std::remove_cvref_t<Subject>;
  using R = typename detail::first_result<Handlers...>::type;
  auto tuple = std::forward_as_tuple(handlers...);
  if constexpr (std::is_pointer_v<S>) {
    using Root = typename detail::root_of<std::remove_pointer_t<S>>::type;
    Root* root = subject;
    return detail::dispatch_on<Root, true, R>(root, tuple);
  } else if constexpr (detail::is_variant<S>::value) {
    using Root = typename S::Root;
    return detail::dispatch_on<Root, false, R>(subject.root(), tuple);
  } else {
    using Root = typename detail::root_of<S>::type;
    Root* root = const_cast<Root*>(static_cast<const Root*>(&subject));
    return detail::dispatch_on<Root, false, R>(root, tuple);
  }
}

}  // namespace nb_adt

}  // namespace nbcommon
