#include "common/NbAdt.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace nb_adt = nbcommon::nb_adt;

namespace {

// Family with address identities; the root has a virtual function, so the identity follows
// the table pointer.
struct Shape : nb_adt::algebra<Shape> {
  virtual ~Shape() = default;
  virtual int Sides() const { return 0; }
};
struct Rounded {};
struct Square : Shape, nb_adt::algebra_case<Shape, Square> {
  int side = 2;
};
struct Circle : Shape, Rounded, nb_adt::algebra_case<Shape, Circle> {
  double r = 1.5;
};
struct Pill : Shape, Rounded, nb_adt::algebra_case<Shape, Pill> {};

// Family with its own 32-bit identities.
struct Node : nb_adt::algebra<Node, int32_t> {};
struct Leaf : Node, nb_adt::algebra_case<Node, Leaf> {
  static constexpr int32_t case_identity = 3;
};
struct Branch : Node, Rounded, nb_adt::algebra_case<Node, Branch> {
  static constexpr int32_t case_identity = -7;
};
struct Stem : Node, Rounded, nb_adt::algebra_case<Node, Stem> {
  static constexpr int32_t case_identity = 1;
};

// A case derived from another case, and a case whose root is not its first base and which
// builds an object of its family in its own constructor and members.
struct Disc : Circle, nb_adt::algebra_case<Shape, Disc> {};
struct Marked {
  std::string mark = "m";
};
struct Builder : Marked, Shape, nb_adt::algebra_case<Shape, Builder> {
  Builder() : inner(std::make_unique<Square>()) { Square local; localIsSquare = nb_adt::is<Square>(local); }
  std::unique_ptr<Square> inner;
  Circle member;
  bool localIsSquare = false;
};

// Counts destructor runs of the held case of a variant.
int g_destroyed = 0;
struct Counted {
  ~Counted() { ++g_destroyed; }
};
struct Held : nb_adt::algebra<Held> {};
struct Big : Held, nb_adt::algebra_case<Held, Big> {
  Counted a, b;
  char pad[40] = {};
};
struct Small : Held, nb_adt::algebra_case<Held, Small> {
  Counted c;
};

}  // namespace

template <>
struct nb_adt::family_cases<Shape> {
  using type = case_list<Square, Circle, Pill>;
};
template <>
struct nb_adt::family_cases<Node> {
  using type = case_list<Leaf, Branch, Stem>;
};

namespace {

template <class Root, class One, class Two, class Three>
void CheckFamily() {
  One one;
  Two two;
  Three three;
  EXPECT_TRUE(nb_adt::is<One>(one));
  EXPECT_FALSE(nb_adt::is<One>(two));
  EXPECT_TRUE(nb_adt::is<Three>(three));

  Root* p[] = {&one, &two, &three};
  const int kinds[] = {1, 2, 3};
  for (int i = 0; i < 3; ++i) {
    // Without a catch-all the third case has no handler: value-initialised result.
    EXPECT_EQ(nb_adt::match(p[i], [](One*) { return 1; }, [](Two*) { return 2; }), i < 2 ? kinds[i] : 0);
    EXPECT_EQ(nb_adt::match(*p[i], [](One&) { return 1; }, [](Two&) { return 2; }, [](Root&) { return 9; }),
              i < 2 ? kinds[i] : 9);
    EXPECT_EQ(nb_adt::match(p[i], [](One*) { return true; }), i == 0);
  }

  // Casts: null stays null; the shared base is reached by exactly the cases deriving from it.
  EXPECT_EQ(nb_adt::case_cast<Rounded>(static_cast<Root*>(nullptr)), nullptr);
  EXPECT_EQ(nb_adt::case_cast<Rounded>(p[0]), nullptr);
  EXPECT_EQ(nb_adt::case_cast<Rounded>(p[1]), static_cast<Rounded*>(&two));
  EXPECT_EQ(nb_adt::case_cast<Rounded>(p[2]), static_cast<Rounded*>(&three));
  EXPECT_EQ(nb_adt::case_cast<Two>(p[1]), &two);
  EXPECT_EQ(nb_adt::case_cast<Two>(p[2]), nullptr);

  // A copy in a variant selects the same handler as its original.
  nb_adt::algebra_variant<One, Two> v1(one), v2(two);
  EXPECT_EQ(nb_adt::match(v1, [](One&) { return 1; }, [](Two&) { return 2; }), 1);
  EXPECT_EQ(nb_adt::match(v2, [](One&) { return 1; }, [](Two&) { return 2; }), 2);
  // Copies carry their case.
  Two copy = two;
  EXPECT_TRUE(nb_adt::is<Two>(copy));
}

TEST(NbAdt, AddressAndOwnIdentitiesBehaveAlike) {
  CheckFamily<Shape, Square, Circle, Pill>();
  CheckFamily<Node, Leaf, Branch, Stem>();
}

TEST(NbAdt, HandlersSeeTheirCaseAndVoidMatchesRun) {
  Circle c;
  Shape* s = &c;
  double seen = 0;
  nb_adt::match(s, [&](Square* q) { seen = q->side; }, [&](Circle* k) { seen = k->r; });
  EXPECT_EQ(seen, 1.5);
  EXPECT_EQ(s->Sides(), 0);  // the virtual table is still intact
}

// Each object is its own case from its construction on, however it is built: as the most
// derived of two cases, beside other objects of the family built meanwhile, copied, moved
// into place or assigned from another case.
TEST(NbAdt, EveryObjectIsTheCaseItWasBuiltAs) {
  Disc disc;
  EXPECT_TRUE(nb_adt::is<Disc>(disc));
  EXPECT_FALSE(nb_adt::is<Circle>(disc));
  Circle circle;
  EXPECT_TRUE(nb_adt::is<Circle>(circle));

  Builder built;
  EXPECT_TRUE(nb_adt::is<Builder>(built));
  EXPECT_TRUE(nb_adt::is<Square>(*built.inner));
  EXPECT_TRUE(nb_adt::is<Circle>(built.member));
  EXPECT_TRUE(built.localIsSquare);
  Shape plain;  // a root of no case
  EXPECT_EQ(plain.kindTag, nullptr);

  Disc copy(disc);
  EXPECT_TRUE(nb_adt::is<Disc>(copy));
  auto moved = std::make_unique<Builder>(std::move(built));
  EXPECT_TRUE(nb_adt::is<Builder>(*moved));
  // Assigning through the root keeps the target's case.
  static_cast<Shape&>(circle) = static_cast<const Shape&>(disc);
  EXPECT_TRUE(nb_adt::is<Circle>(circle));
  Shape* shapes[] = {&disc, &circle, moved.get()};
  const int kinds[] = {1, 2, 3};
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(nb_adt::match(shapes[i], [](Disc*) { return 1; }, [](Circle*) { return 2; }, [](Builder*) { return 3; }),
              kinds[i]);
}

TEST(NbAdt, VariantDestroysOnlyTheHeldCase) {
  {
    Big big;
    Small small;
    g_destroyed = 0;
    {
      nb_adt::algebra_variant<Big, Small> a(big);
      nb_adt::algebra_variant<Big, Small> b(small);
    }
    EXPECT_EQ(g_destroyed, 3);  // two members of Big, one of Small
    g_destroyed = 0;
  }
  EXPECT_EQ(g_destroyed, 3);  // the originals themselves
}

}  // namespace
