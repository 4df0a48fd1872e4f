/*
 * Drives one registered test object through late binding, from the lookup of a name to the
 * returned value, status or exception. The fixture registers the panel server in a temporary
 * registry and creates `Fixturia.Panel` from its program identifier. Tests then reach members by
 * name through `LateBound`, where a failed call throws `Error`, or by dispatch identifier through
 * `invoke`, where it comes back as a `Status`. The typed interface and the type information are
 * checked against that same object. The last test needs no server and searches a table of members
 * built by hand.
 */
#include <gtest/gtest.h>

#include <thread>

#include "automation/client.h"
#include "automation/events.h"
#include "automation/late_bound.h"
#include "panel_ids.h"
#include "temp_registry.h"

namespace automation {
namespace {

class Dispatching : public testing::TempRegistry {
protected:
  // The order matters: registration writes into the registry that the base class prepares, and
  // creation by program identifier needs that registration.
  void SetUp() override {
    TempRegistry::SetUp();
    registerPanelServer();
    panel = LateBound::create("Fixturia.Panel");
  }
  // Releases the object before the base class undoes its part, the reverse of the order in SetUp.
  void TearDown() override {
    panel.reset();
    TempRegistry::TearDown();
  }

  // Bypasses `LateBound`, so a test chooses the identifier and the kind itself and gets a refusal
  // as a `Status` instead of an exception. `args` is taken by value, which lets callers write a
  // braced list and still gives the call a vector of its own.
  Status invoke(DispId id, InvokeKind kind, std::vector<Variant> args, Variant& result) {
    return panel->object()->invoke(id, kind, args, result);
  }

  // Optional because creation has to wait for the registration in SetUp, and because TearDown must
  // release the object ahead of the fixture's destruction.
  std::optional<LateBound> panel;
};

TEST_F(Dispatching, NamesIgnoreLetterCase) {
  for (const char* name : {"Caption", "caption", "CAPTION"}) EXPECT_EQ(panel->id(name), 1) << name;
  DispId id = 0;
  // One letter too many is another name, not a near match, and the message repeats the name as it
  // was asked for.
  const Status s = panel->object()->idOfName("Captions", id);
  EXPECT_EQ(s.code(), code::unknownName);
  EXPECT_EQ(s.description(), "'_Panel' has no member named 'Captions'");
}

TEST_F(Dispatching, PropertiesByNameAndByIdentifier) {
  panel->put("Caption", "Zuradid & Tamrin");
  Variant result;
  ASSERT_TRUE(invoke(1, InvokeKind::PropertyGet, {}, result).ok());
  EXPECT_EQ(result, Variant("Zuradid & Tamrin"));
  // A client that cannot tell a method from a property asks for both.
  EXPECT_EQ(panel->call("Caption"), Variant("Zuradid & Tamrin"));
}

TEST_F(Dispatching, AnOmittedOptionalArgumentTakesItsDefault) {
  EXPECT_TRUE(panel->call("Show").isEmpty());  // bVisible defaults to True; the result is an empty Variant
  EXPECT_EQ(panel->get("Visible"), Variant(true));
  // Passes False by reference: the server must look through the reference to the value, or Visible
  // would stay True from the call before.
  Variant flag(false);
  EXPECT_TRUE(panel->call("Show", {Variant::byRef(flag)}).isEmpty());
  EXPECT_EQ(panel->get("Visible"), Variant(false));
  // `Missing{}` fills the argument's place without giving a value. Visible is False at this point,
  // so the change to True shows that the default was applied.
  panel->call("Show", {Missing{}});
  EXPECT_EQ(panel->get("Visible"), Variant(true));
}

TEST_F(Dispatching, AnObjectPropertyIsPutByReferenceOnly) {
  // An enumerator over nothing serves as the handler merely because it is an object whose identity
  // can be compared afterwards.
  const Ref<Unknown> source = makeEnumerator({}).query<Unknown>();
  panel->putRef("Handler", source);
  const Variant back = panel->get("Handler");
  ASSERT_NE(back.ifObject(), nullptr);
  EXPECT_TRUE(back.ifObject()->sameObject(source));
  Variant ignored;
  // Identifier 4 is Handler, which has a get and a put by reference. A plain put is refused for
  // its kind, even though the value is an object.
  EXPECT_EQ(invoke(4, InvokeKind::PropertyPut, {source}, ignored).code(), code::wrongInvokeKind);
  panel->putRef("Handler", Ref<Unknown>());  // Nothing
  // After Nothing the Variant still holds an object value, so `ifObject()` gives a pointer, and
  // the `Ref` it points at is empty.
  EXPECT_FALSE(*panel->get("Handler").ifObject());
}

TEST_F(Dispatching, AnArrayOfVariantsPassesAsOneArgument) {
  // The outer braces are the argument list and the array is its one element. Sum adds elements of
  // mixed number types: 1 + 2 + 0.5 = 3.5.
  EXPECT_EQ(panel->call("Sum", {Variant(Variant::Array{1, std::int16_t{2}, 0.5})}), Variant(3.5));
}

TEST_F(Dispatching, TheDefaultMemberAndTheEnumerator) {
  Variant result;
  // The default member is reached by its reserved identifier, with the index as an argument of the
  // property get: 3 gives "item 3".
  ASSERT_TRUE(invoke(dispid::value, InvokeKind::PropertyGet, {std::int32_t{3}}, result).ok());
  EXPECT_EQ(result, Variant("item 3"));

  ASSERT_TRUE(invoke(dispid::newEnum, InvokeKind::PropertyGet, {}, result).ok());
  const auto enumerator = result.ifObject()->query<EnumVariant>();
  ASSERT_TRUE(enumerator);
  std::vector<Variant> seen;
  // `next` returns false once the elements run out, so nothing is appended for the call that ends
  // the loop.
  for (Variant v; enumerator->next(v);) seen.push_back(v);
  EXPECT_EQ(seen, (std::vector<Variant>{"first", 2, 3.5}));
  // The enumerator is exhausted here; after the reset it must start again from the first element.
  enumerator->reset();
  Variant first;
  EXPECT_TRUE(enumerator->next(first));
  EXPECT_EQ(first, Variant("first"));
}

TEST_F(Dispatching, FailuresReachTheClientWithCodeAndDescription) {
  struct Case {
    DispId id;
    InvokeKind kind;
    std::vector<Variant> args;
    Code code;
    std::string description;
  };
  // The identifiers are those of the panel's members: 1 Caption, 3 Visible, 5 Sum, 6 Fail; 99
  // belongs to none and appears in its message as 0x63. Visible has a get alone, so a put is the
  // wrong kind rather than an unknown member. A put without a value and a get with one are both
  // wrong argument counts, told apart by their descriptions.
  const std::vector<Case> cases = {
      {6, InvokeKind::Method, {std::int32_t{42}}, code::application(42), "the fixture fails as asked"},
      {99, InvokeKind::Method, {}, code::memberNotFound, "'_Panel' has no member with dispatch identifier 0x63"},
      {3, InvokeKind::PropertyPut, {true}, code::wrongInvokeKind, "member 0x3 of '_Panel' cannot be called that way"},
      {1,
       InvokeKind::PropertyPut,
       {},
       code::badArgumentCount,
       "'Caption' (property put) of '_Panel': argument 'text' is not optional"},
      {1,
       InvokeKind::PropertyGet,
       {1},
       code::badArgumentCount,
       "'Caption' (property get) of '_Panel' takes at most 0 arguments, 1 given"},
      {1,
       InvokeKind::PropertyPut,
       {2.5},
       code::typeMismatch,
       "argument 'text' of 'Caption': String expected, Double given"},
      {5, InvokeKind::Method, {"1,2"}, code::typeMismatch, "argument 'values' of 'Sum': Array expected, String given"},
  };
  for (const Case& c : cases) {
    Variant result;
    const Status s = invoke(c.id, c.kind, c.args, result);
    EXPECT_EQ(s.code(), c.code) << c.description;
    EXPECT_EQ(s.description(), c.description);
  }
  // The same failure through `LateBound` arrives as an exception with its code kept. ADD_FAILURE
  // catches the case where the call simply returns, which would otherwise pass unnoticed.
  try {
    panel->call("Fail", {std::int32_t{7}});
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.code(), code::application(7));
  }
}

TEST_F(Dispatching, OneObjectServesTheTypedInterfaceAndDispatch) {
  // Each view writes Caption once and the other reads it back, so a copy of the state behind
  // either interface would show.
  const auto typed = panel->object().query<fixture::IPanel>();
  ASSERT_TRUE(typed);
  ASSERT_TRUE(typed->setCaption("typed").ok());
  EXPECT_EQ(panel->get("Caption"), Variant("typed"));
  panel->put("Caption", "late");
  std::string back;
  ASSERT_TRUE(typed->caption(back).ok());
  EXPECT_EQ(back, "late");
  EXPECT_TRUE(typed.sameObject(panel->object()));
  // A query for an interface the object does not offer gives an empty `Ref`, not an error.
  EXPECT_FALSE(panel->object().query<ConnectionPoint>());
}

TEST_F(Dispatching, ACallFromAnotherThreadFailsClearly) {
  // Both references are obtained on the creating thread, so the calls themselves are what the
  // other thread gets refused. The join comes before the statuses are read, which keeps the two
  // threads from touching them at once.
  const Ref<Dispatch> object = panel->object();
  const auto typed = object.query<fixture::IPanel>();
  Status viaDispatch, viaTyped;
  std::thread([&] {
    Variant result;
    viaDispatch = object->invoke(1, InvokeKind::PropertyGet, {}, result);
    std::string caption;
    viaTyped = typed->caption(caption);
  }).join();
  EXPECT_EQ(viaDispatch.code(), code::wrongThread);
  EXPECT_EQ(viaDispatch.description(),
            "an object of '_Panel' was called from a thread other than the one that created it");
  EXPECT_EQ(viaTyped.code(), code::wrongThread);
}

TEST_F(Dispatching, TypeInformationDescribesMembersInInterfaceOrder) {
  const InterfaceInfo* info = panel->object()->interfaceInfo();
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(info->dual);
  EXPECT_EQ(info->base, Dispatch::iid);
  std::vector<std::string> names;
  // A property has one entry for each way to call it, so Caption (get and put) and Handler (get
  // and put by reference) are listed twice.
  for (const MemberInfo& m : info->members) names.push_back(m.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Caption", "Caption", "Show", "Visible", "Handler", "Handler", "Sum",
                                             "Fail", "Raise", "Item", "NewEnum"}));
  const MemberInfo* show = info->findByName("show");
  ASSERT_EQ(show->params.size(), 1u);
  EXPECT_TRUE(show->params[0].byRef && show->params[0].optional);
  EXPECT_EQ(show->params[0].defaultValue, Variant(true));
  EXPECT_TRUE(info->findByName("NewEnum")->hidden);
  // Identifier 4 has two members, and the kind decides which of them is returned.
  EXPECT_EQ(info->find(4, InvokeKind::PropertyPutRef)->kind, InvokeKind::PropertyPutRef);

  const auto described = panel->object().query<ClassDescription>();
  ASSERT_TRUE(described);
  EXPECT_TRUE(described->classInfo().appObject);
  EXPECT_EQ(described->classInfo().defaultEvents, fixture::panelEventsIid);
  EXPECT_EQ(described->typeLibrary().name, "Fixturia");
}

// A client that cannot tell a method from a get asks for both: the method answers first, then the
// get, the put, the put by reference; among members of one kind, the first.
TEST(TypeInformation, FindPrefersTheKindsInOrderAndTheFirstMemberOfAKind) {
  // The table is deliberately out of order of preference: the put stands before the get, and the
  // method after both. "Double" shares identifier 1 and the get kind with the entry before it, to
  // show that the earlier one wins.
  InterfaceInfo info{"_Essai",
                     Guid(),
                     true,
                     std::nullopt,
                     {{"Valeur", 1, InvokeKind::PropertyPut, {}, VarType::Empty, false},
                      {"Valeur", 1, InvokeKind::PropertyGet, {}, VarType::I4, false},
                      {"Double", 1, InvokeKind::PropertyGet, {}, VarType::I4, false},
                      {"Valeur", 1, InvokeKind::Method, {}, VarType::Empty, false},
                      {"Objet", 2, InvokeKind::PropertyPutRef, {}, VarType::Empty, false}}};
  const auto all = InvokeKind::Method | InvokeKind::PropertyGet | InvokeKind::PropertyPut | InvokeKind::PropertyPutRef;
  struct Case {
    DispId id;
    InvokeKind kinds;
    const MemberInfo* found;
  };
  // For identifier 1, method or get yields entry 3 although the get at entry 1 comes sooner. Get
  // or put yields entry 1 although the put at entry 0 comes sooner. A kind the identifier lacks,
  // an unknown identifier and an empty set of kinds all yield null.
  const Case cases[] = {
      {1, InvokeKind::Method | InvokeKind::PropertyGet, &info.members[3]},
      {1, InvokeKind::PropertyGet, &info.members[1]},
      {1, InvokeKind::PropertyGet | InvokeKind::PropertyPut, &info.members[1]},
      {1, InvokeKind::PropertyPut | InvokeKind::PropertyPutRef, &info.members[0]},
      {1, InvokeKind::PropertyPutRef, nullptr},
      {2, all, &info.members[4]},
      {3, all, nullptr},
      {1, static_cast<InvokeKind>(0), nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(info.find(c.id, c.kinds), c.found) << c.id << " " << static_cast<int>(c.kinds);
}

}  // namespace
}  // namespace automation
