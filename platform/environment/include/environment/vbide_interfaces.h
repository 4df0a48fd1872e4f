// The typed side of VBIDE's dual interfaces, for add-ins that hold the model's objects typed
// (query the interface of the identifier in vbide.h), and the type library's description. A
// typed call is the same call as by dispatch: the same checks, failures and descriptions.
// Properties keep their names for the get and take "set" in front for the put.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "automation/dispatch.h"
#include "environment/vbide.h"

namespace environment::vbide {

// The interfaces, members and the one class (CommandBarEvents, for its default event
// interface) of type library VBIDE 1.0.
const automation::TypeLibraryInfo& typeLibrary() noexcept;

class ICodeModule : public automation::Dispatch {
public:
  static constexpr automation::Guid iid = iid::CodeModule;
  using Base = automation::Dispatch;

  virtual automation::Status CountOfLines(std::int32_t& count) noexcept = 0;
  // `count` lines from `startLine`, joined by CR LF, without a final line end.
  virtual automation::Status Lines(std::int32_t startLine, std::int32_t count, std::string& text) noexcept = 0;
  // `code` with line breaks (LF or CR LF) is several lines: the first replaces `line`, the
  // others are inserted after it.
  virtual automation::Status ReplaceLine(std::int32_t line, std::string_view code) noexcept = 0;
  virtual automation::Status InsertLines(std::int32_t line, std::string_view code) noexcept = 0;
  virtual automation::Status DeleteLines(std::int32_t startLine, std::int32_t count) noexcept = 0;

protected:
  ~ICodeModule() = default;
};

class ICodePane : public automation::Dispatch {
public:
  static constexpr automation::Guid iid = iid::CodePane;
  using Base = automation::Dispatch;

  virtual automation::Status GetSelection(std::int32_t& startLine, std::int32_t& startColumn, std::int32_t& endLine,
                                          std::int32_t& endColumn) noexcept = 0;
  virtual automation::Status SetSelection(std::int32_t startLine, std::int32_t startColumn, std::int32_t endLine,
                                          std::int32_t endColumn) noexcept = 0;
  virtual automation::Status CodeModule(automation::Ref<ICodeModule>& module) noexcept = 0;

protected:
  ~ICodePane() = default;
};

class IWindow : public automation::Dispatch {
public:
  static constexpr automation::Guid iid = iid::Window;
  using Base = automation::Dispatch;

  virtual automation::Status Visible(bool& visible) noexcept = 0;
  virtual automation::Status setVisible(bool visible) noexcept = 0;
  virtual automation::Status Caption(std::string& caption) noexcept = 0;
  virtual automation::Status setCaption(std::string_view caption) noexcept = 0;
  virtual automation::Status Close() noexcept = 0;

protected:
  ~IWindow() = default;
};

class IWindows : public automation::Dispatch {
public:
  static constexpr automation::Guid iid = iid::Windows;
  using Base = automation::Dispatch;

  // `document` receives the object created from `progId`, only when the window is created.
  virtual automation::Status CreateToolWindow(const automation::Ref<automation::Dispatch>& addInInst,
                                              std::string_view progId, std::string_view caption,
                                              std::string_view guidPosition,
                                              automation::Ref<automation::Dispatch>& document,
                                              automation::Ref<IWindow>& window) noexcept = 0;
  // The tool windows.
  virtual automation::Status Count(std::int32_t& count) noexcept = 0;

protected:
  ~IWindows() = default;
};

class ICommandBarControls;

class ICommandBarControl : public automation::Dispatch {
public:
  static constexpr automation::Guid iid = iid::CommandBarControl;
  using Base = automation::Dispatch;

  virtual automation::Status Caption(std::string& caption) noexcept = 0;
  virtual automation::Status setCaption(std::string_view caption) noexcept = 0;
  virtual automation::Status Delete() noexcept = 0;
  virtual automation::Status Controls(automation::Ref<ICommandBarControls>& controls) noexcept = 0;  // a pop-up's
  virtual automation::Status PasteFace() noexcept = 0;                                               // a button's

protected:
  ~ICommandBarControl() = default;
};

class ICommandBarControls : public automation::Dispatch {
public:
  static constexpr automation::Guid iid = iid::CommandBarControls;
  using Base = automation::Dispatch;

  virtual automation::Status Count(std::int32_t& count) noexcept = 0;
  // From 1; a null control beyond the last.
  virtual automation::Status Item(std::int32_t index, automation::Ref<ICommandBarControl>& control) noexcept = 0;
  // A button appended at the end.
  virtual automation::Status Add(automation::Ref<ICommandBarControl>& control) noexcept = 0;

protected:
  ~ICommandBarControls() = default;
};

class ICommandBar : public automation::Dispatch {
public:
  static constexpr automation::Guid iid = iid::CommandBar;
  using Base = automation::Dispatch;

  virtual automation::Status Controls(automation::Ref<ICommandBarControls>& controls) noexcept = 0;

protected:
  ~ICommandBar() = default;
};

class ICommandBars : public automation::Dispatch {
public:
  static constexpr automation::Guid iid = iid::CommandBars;
  using Base = automation::Dispatch;

  virtual automation::Status Count(std::int32_t& count) noexcept = 0;
  virtual automation::Status Item(std::int32_t index, automation::Ref<ICommandBar>& bar) noexcept = 0;

protected:
  ~ICommandBars() = default;
};

// The click events of one control: its connection point serves CommandBarEventsEvents.
class ICommandBarEvents : public automation::Dispatch {
public:
  static constexpr automation::Guid iid = iid::CommandBarEvents;
  using Base = automation::Dispatch;

protected:
  ~ICommandBarEvents() = default;
};

class IEvents : public automation::Dispatch {
public:
  static constexpr automation::Guid iid = iid::Events;
  using Base = automation::Dispatch;

  virtual automation::Status CommandBarEvents(const automation::Ref<automation::Dispatch>& control,
                                              automation::Ref<ICommandBarEvents>& events) noexcept = 0;

protected:
  ~IEvents() = default;
};

class IAddIn : public automation::Dispatch {
public:
  static constexpr automation::Guid iid = iid::AddIn;
  using Base = automation::Dispatch;

  virtual automation::Status ProgId(std::string& progId) noexcept = 0;
  virtual automation::Status Description(std::string& description) noexcept = 0;
  virtual automation::Status Connect(bool& connected) noexcept = 0;
  virtual automation::Status setConnect(bool connect) noexcept = 0;
  // The member Object, named in lower case here so as not to read as a type.
  virtual automation::Status object(automation::Ref<automation::Dispatch>& object) noexcept = 0;
  virtual automation::Status setObject(const automation::Ref<automation::Dispatch>& object) noexcept = 0;

protected:
  ~IAddIn() = default;
};

class IAddins : public automation::Dispatch {
public:
  static constexpr automation::Guid iid = iid::Addins;
  using Base = automation::Dispatch;

  virtual automation::Status Count(std::int32_t& count) noexcept = 0;
  // By position from 1 (a 16- or 32-bit integer) or by programmatic identifier.
  virtual automation::Status Item(const automation::Variant& index, automation::Ref<IAddIn>& addIn) noexcept = 0;

protected:
  ~IAddins() = default;
};

class IVBE : public automation::Dispatch {
public:
  static constexpr automation::Guid iid = iid::VBE;
  using Base = automation::Dispatch;

  // A null pane when no code window is open.
  virtual automation::Status ActiveCodePane(automation::Ref<ICodePane>& pane) noexcept = 0;
  virtual automation::Status Windows(automation::Ref<IWindows>& windows) noexcept = 0;
  virtual automation::Status CommandBars(automation::Ref<ICommandBars>& bars) noexcept = 0;
  virtual automation::Status Events(automation::Ref<IEvents>& events) noexcept = 0;
  virtual automation::Status Addins(automation::Ref<IAddins>& addins) noexcept = 0;

protected:
  ~IVBE() = default;
};

}  // namespace environment::vbide
