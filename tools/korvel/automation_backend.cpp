// The automation mode: Zentrix.Expression is created through the registry and driven by
// dispatch alone, members looked up by name, reports collected by a sink advised on its
// default event interface. Nothing here calls Korvel's C++ API.
#include "automation_backend.h"

#include <climits>
#include <cstdlib>
#include <filesystem>

#include "automation/client.h"
#include "automation/events.h"
#include "automation/late_bound.h"
#include "korvel/error_kinds.h"
#include "zentrix/zentrix.h"

namespace korvel::cli {

namespace {

constexpr const char* kProgId = "Zentrix.Expression";

// The kind of a failure of Evaluer, from Korvel's fixed codes; empty for any other code.
std::string kindOfCode(automation::Code code) {
  for (const korvel::ErrorKindRow& row : korvel::kErrorKinds) {
    if (zentrix::code::of(row.kind) == code) return std::string(row.jsonName);
  }
  return {};
}

std::string textOf(const automation::Variant& v) {
  const std::string* s = v.ifString();
  return s ? *s : std::string();
}

class AutomationBackend final : public Backend {
public:
  explicit AutomationBackend(automation::LateBound expression) : expression_(std::move(expression)) {
    const automation::InterfaceInfo* events = automation::defaultEventInterface(expression_.object());
    const automation::MemberInfo* evalError = events ? events->findByName("EvalError") : nullptr;
    if (!evalError) throw AutomationSetupError(std::string("korvel: ") + kProgId + " raises no EvalError event");
    const automation::DispId evalErrorId = evalError->id;
    const auto sink = automation::makeEventSink(
        events, [this, evalErrorId](automation::DispId id, std::span<automation::Variant> args) {
          if (id == evalErrorId && args.size() == 3)
            reports_.push_back({textOf(args[0].deref()), textOf(args[1].deref()), textOf(args[2].deref())});
          return automation::Status();
        });
    const automation::Status s = automation::connectEvents(expression_.object(), events->iid, sink, connection_);
    if (!s) throw AutomationSetupError("korvel: cannot connect to EvalError: " + s.description());
  }

  Outcome evaluate(const std::string& text) override {
    reports_.clear();
    Outcome outcome;
    try {
      expression_.put("Expression", text);
      const auto result = expression_.call("Evaluer").number();
      if (result) outcome.result = *result;
      else outcome.error = EvaluationFailure{"", "Evaluer returned no number"};
    } catch (const automation::Error& e) {
      outcome.error = EvaluationFailure{kindOfCode(e.code()), e.what()};
    }
    try {
      outcome.stored = textOf(expression_.get("Expression"));
    } catch (const automation::Error& e) {
      if (!outcome.error) outcome.error = EvaluationFailure{kindOfCode(e.code()), e.what()};
    }
    outcome.reports = std::move(reports_);
    reports_.clear();
    return outcome;
  }

private:
  automation::LateBound expression_;
  std::vector<Report> reports_;
  automation::EventConnection connection_;  // unadvised first, while the sink's reports still exist
};

// The Korvel library that belongs to the command, by its soname so that the registry's record
// outlives an upgrade: in the library folder compiled in, relative to the command's own folder,
// where the installation puts it, or else where the build tree has it.
std::string libraryBeside(const std::string& selfPath) {
  char resolved[PATH_MAX];
  const std::string self = ::realpath(selfPath.c_str(), resolved) ? std::string(resolved) : selfPath;
  const std::filesystem::path bin = std::filesystem::path(self).parent_path();
  const std::filesystem::path installed = (bin / KORVEL_INSTALLED_LIBRARY_DIR / KORVEL_LIBRARY_NAME).lexically_normal();
  const std::filesystem::path built = (bin / KORVEL_BUILD_LIBRARY_DIR / KORVEL_LIBRARY_NAME).lexically_normal();
  std::error_code error;
  if (!std::filesystem::exists(installed, error) && std::filesystem::exists(built, error)) return built.string();
  return installed.string();
}

std::string registryDescription() {
  try {
    return automation::registryPath();
  } catch (const automation::Error& e) {
    return e.what();
  }
}

}  // namespace

std::unique_ptr<Backend> makeAutomationBackend(const std::string& selfPath, bool registerFirst) {
  const std::string library = libraryBeside(selfPath);
  if (registerFirst) {
    const automation::Status s = automation::registerLibrary(library);
    if (!s) throw AutomationSetupError("korvel: --register failed: " + s.description());
  }
  automation::Ref<automation::Dispatch> object;
  const automation::Status s = automation::createObject(kProgId, object);
  if (s.code() == automation::code::unknownClass)
    throw AutomationSetupError(std::string("korvel: ") + kProgId + " is not registered in " + registryDescription() +
                               "; register Korvel first with `regserver " + library +
                               "` or run korvel with --register");
  if (!s) throw AutomationSetupError(std::string("korvel: cannot create ") + kProgId + ": " + s.description());
  try {
    return std::make_unique<AutomationBackend>(automation::LateBound(std::move(object)));
  } catch (const automation::Error& e) {
    throw AutomationSetupError(std::string("korvel: ") + kProgId + ": " + e.what());
  }
}

}  // namespace korvel::cli
