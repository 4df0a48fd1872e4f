/*
 * Checks the value types that calls pass around. `Guid` is tested on its text form, both accepted
 * and refused. `Variant` is tested on references to a caller's value, on copying and moving
 * between every pair of sample values, on widening to a double and on equality. A count of live
 * objects around the copy test shows whether a reference was leaked or released too often.
 */
#include <gtest/gtest.h>

#include "automation/dispatch.h"
#include "automation/guid.h"
#include "automation/object.h"
#include "automation/variant.h"

namespace automation {
namespace {

TEST(Guid, ParsesTheTextFormAndWritesItBack) {
  // `constexpr` makes the parser run at compile time. The digits are in mixed case on purpose:
  // input may use either, output is upper case with braces.
  constexpr Guid g = guid("{cd74c9f3-CCB8-11d2-904b-0000C91A4B46}");
  EXPECT_EQ(g.toString(), "{CD74C9F3-CCB8-11D2-904B-0000C91A4B46}");
  // The first and last pairs of digits land in bytes 0 and 15, so the first group is stored in the
  // order it is written.
  EXPECT_EQ(g.bytes()[0], 0xCD);
  EXPECT_EQ(g.bytes()[15], 0x46);
  EXPECT_EQ(Guid::parse("CD74C9F3-CCB8-11D2-904B-0000C91A4B46"), g);  // braces are optional
  EXPECT_NE(g, guid("{CD74C9F3-CCB8-11D2-904B-0000C91A4B47}"));
  EXPECT_NE(g, guid("{CD74C9F2-CCB8-11D2-904B-0000C91A4B46}"));
}

TEST(Guid, RefusesMalformedTexts) {
  // In turn: nothing, braces alone, a digit short, a digit over, a letter in place of a hyphen, a
  // letter that is no hexadecimal digit, and one brace without the other at either end. Braces are
  // optional only as a pair.
  for (const char* text : {"", "{}", "{CD74C9F3-CCB8-11D2-904B-0000C91A4B4}", "{CD74C9F3-CCB8-11D2-904B-0000C91A4B466}",
                           "{CD74C9F3CCCB8-11D2-904B-0000C91A4B46}", "{CD74C9G3-CCB8-11D2-904B-0000C91A4B46}",
                           "CD74C9F3-CCB8-11D2-904B-0000C91A4B46}", "{CD74C9F3-CCB8-11D2-904B-0000C91A4B46"})
    EXPECT_FALSE(Guid::parse(text)) << text;
}

TEST(Variant, ByReferenceArgumentsReadAndWriteTheCallersValue) {
  Variant owned(std::string("abc"));
  Variant ref = Variant::byRef(owned);
  EXPECT_TRUE(ref.isRef());
  EXPECT_EQ(ref.type(), VarType::String);
  // Writing through a reference replaces the type along with the value: the owner goes from String
  // to I2.
  ref.deref() = Variant(std::int16_t{7});
  EXPECT_EQ(owned.type(), VarType::I2);
  Variant refOfRef = Variant::byRef(ref);  // points at the owner, not at the reference
  refOfRef.deref() = Variant(true);
  EXPECT_EQ(owned, Variant(true));
}

// Every type of value copied and moved over every other, as calls do with their arguments and
// results: the value arrives whole and what was there is let go, once.
TEST(Variant, CopiesAndMovesOverAValueOfAnyType) {
  // Counted before any object is made and compared after the inner scope has destroyed every
  // Variant and `Ref`, so the two numbers must agree.
  const auto before = liveObjects();
  {
    const Ref<Unknown> object = makeEnumerator({}).query<Unknown>();
    const std::string longText(40, 'x');  // beyond what a string keeps in place
    // Mixes plain values with ones that own something: a long string, an object, and an array that
    // holds both of these and another array.
    const std::vector<Variant> values = {Variant(),
                                         Variant(true),
                                         Variant(std::int16_t{-2}),
                                         Variant(std::int32_t{70000}),
                                         Variant(1.5f),
                                         Variant(2.25),
                                         Variant(longText),
                                         Variant("court"),
                                         Variant(object),
                                         Variant(Missing{}),
                                         Variant(Variant::Array{1, longText, object, Variant::Array{true}})};
    // Eleven values over eleven give 121 pairs, including each value over an equal one.
    for (const Variant& from : values) {
      for (const Variant& onto : values) {
        // Starts as a copy of `onto`, so the assignment has a live value to replace while the
        // table stays intact.
        Variant copied(onto);
        copied = from;
        EXPECT_EQ(copied, from) << from.debugText() << " copied over " << onto.debugText();
        Variant moved(onto);
        // Moves from a copy, because `from` is still needed for the comparison and for the later
        // rounds.
        Variant source(from);
        moved = std::move(source);
        EXPECT_EQ(moved, from) << from.debugText() << " moved over " << onto.debugText();
      }
    }

    // A copy of a reference is a reference to the same variable.
    Variant target(longText);
    const Variant reference = Variant::byRef(target);
    Variant copy = reference;
    copy.deref() = Variant(std::int32_t{5});
    EXPECT_EQ(target, Variant(std::int32_t{5}));

    // An element of its own array, assigned over the array.
    Variant array(Variant::Array{longText, object});
    // The right-hand side lives inside the array being replaced. The assignment must secure the
    // element before it lets the old array go, or it would read a destroyed value.
    array = (*array.ifArray())[0];
    EXPECT_EQ(array, Variant(longText));
    // The same with an element that is itself an array and so owns further values.
    array = Variant::Array{Variant(Variant::Array{object, longText}), 2};
    array = (*array.ifArray())[0];
    EXPECT_EQ(array, Variant(Variant::Array{object, longText}));
  }
  EXPECT_EQ(liveObjects(), before);
}

TEST(Variant, AnyNumberTypeWidensToADouble) {
  EXPECT_EQ(Variant(std::int16_t{-3}).number(), -3.0);
  EXPECT_EQ(Variant(1.5f).number(), 1.5);
  // Text is not parsed and a Boolean does not count as a number, so both give no value.
  EXPECT_EQ(Variant(std::string("1")).number(), std::nullopt);
  EXPECT_EQ(Variant(true).number(), std::nullopt);
}

TEST(Variant, EqualityComparesTypeAndValue) {
  EXPECT_EQ(Variant(), Variant());
  EXPECT_EQ(Variant(Missing{}), Variant(Missing{}));
  // An empty value and an omitted argument are different things, and so are the integer 1 and the
  // double 1.0.
  EXPECT_NE(Variant(), Variant(Missing{}));
  EXPECT_NE(Variant(std::int32_t{1}), Variant(1.0));
  EXPECT_EQ(Variant(Variant::Array{1, "x"}), Variant(Variant::Array{1, "x"}));
  EXPECT_NE(Variant(Variant::Array{1, "x"}), Variant(Variant::Array{1, "y"}));
}

}  // namespace
}  // namespace automation
