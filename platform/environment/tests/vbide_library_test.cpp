// The type library VBIDE as the model describes it, pinned whole.
#include <gtest/gtest.h>

#include "environment/vbide_interfaces.h"
#include "type_library_text.h"

namespace environment {
namespace {

// Every interface, member (kind, dispatch identifier, parameters, result) and class, in order.
TEST(VbideTypeLibrary, DescribesEveryMemberInOrder) {
  // The whole description is compared as one string, so a changed identifier, a reordered member
  // or a different space fails the test. The raw literal therefore starts right after its opening
  // parenthesis and ends with a line break after the class line. Accessors of one property share a
  // dispatch identifier and are told apart by kind: Object of AddIn stands three times under 4, as
  // get, put and putref. The class line refers to its interfaces by identifier: default repeats
  // that of CommandBarEvents, events that of __CommandBarEvents, so a change to either must be
  // made in both places. An interface without members still has its own line.
  EXPECT_EQ(automation::testing::typeLibraryText(vbide::typeLibrary()),
            R"(library VBIDE {BA6A1A69-A21A-4C5E-A38C-70221F1BAC61} 1.0
interface VBE {9B525677-FA02-4480-8EED-D4C06B910F76} dual
  1 get ActiveCodePane() Object
  2 get Windows() Object
  3 get CommandBars() Object
  4 get Events() Object
  5 get Addins() Object
interface CodePane {42F07DC5-6C45-49D1-894A-58E558CE7281} dual
  1 method GetSelection(byref StartLine Long, byref StartColumn Long, byref EndLine Long, byref EndColumn Long) Empty
  2 method SetSelection(StartLine Long, StartColumn Long, EndLine Long, EndColumn Long) Empty
  3 get CodeModule() Object
interface CodeModule {A3C10C7F-9FD9-428A-826C-D15DB61C5606} dual
  1 get CountOfLines() Long
  2 get Lines(StartLine Long, Count Long) String
  3 method ReplaceLine(Line Long, Code String) Empty
  4 method InsertLines(Line Long, Code String) Empty
  5 method DeleteLines(StartLine Long, optional Count Long = Long 1) Empty
interface Windows {1B8008AE-97EA-4F02-B921-D95257AE7D1C} dual
  1 method CreateToolWindow(AddInInst Object, ProgId String, Caption String, GuidPosition String, byref DocObj Object) Object
  2 get Count() Long
interface Window {EDD1BB02-FE6F-452A-B3EF-9E5DF28225E9} dual
  1 get Visible() Boolean
  1 put Visible(Visible Boolean) Empty
  2 get Caption() String
  2 put Caption(Caption String) Empty
  3 method Close() Empty
interface CommandBars {1FC560BE-A878-4AD6-A6A7-0E748501AB9F} dual
  0 get Item(Index Variant) Object
  1 get Count() Long
interface CommandBar {4F87DAFF-EE61-4BF5-9007-EB86C8DF59CB} dual
  1 get Controls() Object
interface CommandBarControls {53F8C1EF-59D3-43E3-9CD0-4C79D5CEA0F5} dual
  0 get Item(Index Variant) Object
  1 get Count() Long
  2 method Add(optional Type Variant, optional Before Variant) Object
interface CommandBarControl {6FD6EF1C-21C6-4365-8F2F-39860E86CAA9} dual
  1 get Caption() String
  1 put Caption(Caption String) Empty
  2 method Delete(optional Temporary Variant) Empty
  3 get Controls() Object
  4 method PasteFace() Empty
interface Events {3A2C9CA4-40D5-4513-BE57-BD3E0AD14239} dual
  1 get CommandBarEvents(CommandBarControl Object) Object
interface CommandBarEvents {1F567196-B247-42B1-BD10-EEB7ADA5B71C} dual
interface __CommandBarEvents {BA86F206-0613-4AE4-9DB8-DD815414D95A} dispatch
  1 method Click(CommandBarControl Object, byref handled Boolean, byref CancelDefault Boolean) Empty
interface Addins {9E213C63-3E9F-4D9C-915D-759755A4A73A} dual
  0 get Item(Index Variant) Object
  1 get Count() Long
interface AddIn {6B81FFAB-32FF-40B5-8F4B-1BE0FA75E955} dual
  1 get ProgId() String
  2 get Description() String
  3 get Connect() Boolean
  3 put Connect(Connect Boolean) Empty
  4 get Object() Object
  4 put Object(Object Object) Empty
  4 putref Object(Object Object) Empty
class CommandBarEvents {1970F397-B778-42C2-A795-763B55CEF493} default {1F567196-B247-42B1-BD10-EEB7ADA5B71C} events {BA86F206-0613-4AE4-9DB8-DD815414D95A}
)");
}

}  // namespace
}  // namespace environment
