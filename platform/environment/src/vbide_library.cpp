/*
 * Builds the description of the VBIDE type library once, on first use, and answers lookups in it
 * by interface identifier. The description lists the interfaces with their members, and the one
 * class whose events a client can receive. Lookups return references into that single description,
 * and a second layer of tables, also built once, finds an interface's members by dispatch
 * identifier and kind without a search. The tables point into the description's own lists, so
 * these must not change after they are built.
 */
#include "vbide_library.h"

#include <bit>

#include "environment/vbide_interfaces.h"

namespace environment::model {

using automation::ClassInfo;
using automation::InterfaceInfo;
using automation::MemberInfo;
using automation::optionalParam;
using automation::param;
using automation::Variant;
using automation::VarType;
using namespace automation::builders;

namespace {

// Not creatable: a client meets it only through Events.CommandBarEvents.
constexpr automation::Guid commandBarEventsClsid = automation::guid("{1970F397-B778-42C2-A795-763B55CEF493}");

// The member identifiers come from the dispid constants, which the objects' perform functions
// switch on as well. A member whose identifier differs between the two would be found by name and
// then reach the wrong case or none.
automation::TypeLibraryInfo describe() {
  namespace id = dispid;
  automation::TypeLibraryInfo lib;
  lib.name = std::string(vbide::libraryName);
  lib.libid = vbide::libid;
  lib.major = vbide::versionMajor;
  lib.minor = vbide::versionMinor;

  // A property that can be read and written has one entry for each kind under the same identifier:
  // AddIn's Object has three. The parameters marked true are those through which a method hands
  // values back, such as GetSelection's four and DocObj. DeleteLines gives Count a default of 1,
  // so a call with a line alone deletes that line. The order of the interfaces is free, because
  // membersOf works out positions from addresses.
  lib.interfaces = {
      dual(
          "VBE", vbide::iid::VBE,
          {get("ActiveCodePane", id::vbe::activeCodePane, VarType::Object),
           get("Windows", id::vbe::windows, VarType::Object), get("CommandBars", id::vbe::commandBars, VarType::Object),
           get("Events", id::vbe::events, VarType::Object), get("Addins", id::vbe::addins, VarType::Object)}),
      dual("CodePane", vbide::iid::CodePane,
           {method("GetSelection", id::codePane::getSelection,
                   {param("StartLine", VarType::I4, true), param("StartColumn", VarType::I4, true),
                    param("EndLine", VarType::I4, true), param("EndColumn", VarType::I4, true)}),
            method("SetSelection", id::codePane::setSelection,
                   {param("StartLine", VarType::I4), param("StartColumn", VarType::I4), param("EndLine", VarType::I4),
                    param("EndColumn", VarType::I4)}),
            get("CodeModule", id::codePane::codeModule, VarType::Object)}),
      dual("CodeModule", vbide::iid::CodeModule,
           {get("CountOfLines", id::codeModule::countOfLines, VarType::I4),
            get("Lines", id::codeModule::lines, VarType::String,
                {param("StartLine", VarType::I4), param("Count", VarType::I4)}),
            method("ReplaceLine", id::codeModule::replaceLine,
                   {param("Line", VarType::I4), param("Code", VarType::String)}),
            method("InsertLines", id::codeModule::insertLines,
                   {param("Line", VarType::I4), param("Code", VarType::String)}),
            method("DeleteLines", id::codeModule::deleteLines,
                   {param("StartLine", VarType::I4),
                    optionalParam("Count", VarType::I4, false, Variant(std::int32_t{1}))})}),
      dual("Windows", vbide::iid::Windows,
           {method("CreateToolWindow", id::windows::createToolWindow,
                   {param("AddInInst", VarType::Object), param("ProgId", VarType::String),
                    param("Caption", VarType::String), param("GuidPosition", VarType::String),
                    param("DocObj", VarType::Object, true)},
                   VarType::Object),
            get("Count", id::windows::count, VarType::I4)}),
      dual("Window", vbide::iid::Window,
           {get("Visible", id::window::visible, VarType::Bool), put("Visible", id::window::visible, VarType::Bool),
            get("Caption", id::window::caption, VarType::String), put("Caption", id::window::caption, VarType::String),
            method("Close", id::window::close, {})}),
      dual("CommandBars", vbide::iid::CommandBars,
           {get("Item", id::commandBars::item, VarType::Object, {param("Index", VarType::Variant)}),
            get("Count", id::commandBars::count, VarType::I4)}),
      dual("CommandBar", vbide::iid::CommandBar, {get("Controls", id::commandBar::controls, VarType::Object)}),
      dual("CommandBarControls", vbide::iid::CommandBarControls,
           {get("Item", id::controls::item, VarType::Object, {param("Index", VarType::Variant)}),
            get("Count", id::controls::count, VarType::I4),
            method("Add", id::controls::add,
                   {omissible("Type", VarType::Variant), omissible("Before", VarType::Variant)}, VarType::Object)}),
      dual(
          "CommandBarControl", vbide::iid::CommandBarControl,
          {get("Caption", id::control::caption, VarType::String), put("Caption", id::control::caption, VarType::String),
           method("Delete", id::control::remove, {omissible("Temporary", VarType::Variant)}),
           get("Controls", id::control::controls, VarType::Object), method("PasteFace", id::control::pasteFace, {})}),
      dual("Events", vbide::iid::Events,
           {get("CommandBarEvents", id::events::commandBarEvents, VarType::Object,
                {param("CommandBarControl", VarType::Object)})}),
      dual("CommandBarEvents", vbide::iid::CommandBarEvents, {}),
      dispatchOnly("__CommandBarEvents", vbide::iid::CommandBarEventsEvents,
                   {method("Click", vbide::clickDispId,
                           {param("CommandBarControl", VarType::Object), param("handled", VarType::Bool, true),
                            param("CancelDefault", VarType::Bool, true)})}),
      dual("Addins", vbide::iid::Addins,
           {get("Item", id::addins::item, VarType::Object, {param("Index", VarType::Variant)}),
            get("Count", id::addins::count, VarType::I4)}),
      dual("AddIn", vbide::iid::AddIn,
           {get("ProgId", id::addIn::progId, VarType::String),
            get("Description", id::addIn::description, VarType::String),
            get("Connect", id::addIn::connect, VarType::Bool), put("Connect", id::addIn::connect, VarType::Bool),
            get("Object", id::addIn::object, VarType::Object), put("Object", id::addIn::object, VarType::Object),
            putRef("Object", id::addIn::object, VarType::Object)}),
  };
  // commandBarEventsClass takes the first entry, so this class must stay in front if others are
  // added. Of its two interfaces, CommandBarEvents has no members; Click belongs to the
  // dispatch-only one.
  lib.classes = {ClassInfo{"CommandBarEvents", commandBarEventsClsid, "", false, false, vbide::iid::CommandBarEvents,
                           vbide::iid::CommandBarEventsEvents}};
  return lib;
}

}  // namespace

// Keeps a reference to info and pointers to its members, so info must outlive the table and its
// member list must stay where it is.
MemberTable::MemberTable(const InterfaceInfo& info) : info_(info) {
  for (const MemberInfo& m : info.members) {
    // With kIds at 8, identifiers 0 to 7 have a row. The single-bit test below also refuses a kind
    // of 0, for which countr_zero would give the full width of the integer and index far outside
    // the row.
    const auto bit = static_cast<unsigned>(m.kind);
    // Other identifiers are InterfaceInfo::find's to answer; a member of no single kind answers none.
    if (m.id < 0 || m.id >= kIds || bit > 8 || !std::has_single_bit(bit)) continue;
    // The position of the kind's bit is its column: a bit of 1 gives column 0, and 8 gives column
    // 3, the last of the four. MemberTable::find derives its columns in the same way.
    const auto kind = static_cast<std::size_t>(std::countr_zero(bit));
    const MemberInfo*& slot = members_[static_cast<std::size_t>(m.id)][kind];
    if (!slot) slot = &m;  // the first of a kind wins, as with InterfaceInfo::find
  }
}

// The result of the search is dereferenced without a test, so iid must be one of the interfaces
// listed in describe().
const InterfaceInfo& interfaceOf(const automation::Guid& iid) noexcept {
  return *vbide::typeLibrary().findInterface(iid);
}

// Constant work for the table itself, after one search for the interface. A caller that makes many
// calls can keep the reference, since the tables live until the program ends.
const MemberTable& membersOf(const automation::Guid& iid) noexcept {
  // One table per interface, in the order of the type library's interfaces.
  static const std::vector<MemberTable> tables = [] {
    std::vector<MemberTable> made;
    // The vector may move its tables as it grows. That does no harm, because they refer to the
    // library's data and not to each other or themselves.
    for (const InterfaceInfo& info : vbide::typeLibrary().interfaces) made.emplace_back(info);
    return made;
  }();
  const InterfaceInfo& info = interfaceOf(iid);
  // interfaceOf returns an element of the library's own vector, so its distance from the start is
  // its index. CodeModule, listed third, gives 2 and so the third table. A copy of the
  // InterfaceInfo would break this subtraction.
  return tables[static_cast<std::size_t>(&info - vbide::typeLibrary().interfaces.data())];
}

const ClassInfo& commandBarEventsClass() noexcept { return vbide::typeLibrary().classes.front(); }

}  // namespace environment::model

namespace environment::vbide {

// A local static is built at the first call, whichever source file that call comes from, so there
// is no dependence on the order in which globals are initialized. An exception while building it
// would end the program, as the function is noexcept.
const automation::TypeLibraryInfo& typeLibrary() noexcept {
  static const automation::TypeLibraryInfo lib = model::describe();
  return lib;
}

}  // namespace environment::vbide
