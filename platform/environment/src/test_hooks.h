// The in-memory model's test hooks, the model's call observer in the tests: a call is reported
// before it is carried out (logged, then refused if a refusal picks it), a release when an
// object goes. The objects reach them through their link, which points at none unless a test
// installed one. Built into the test programs and benchmarks only, never into a library that
// atelier or an add-in links.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "arguments.h"
#include "environment/memory_environment.h"
#include "model.h"

namespace environment::model {

class TestHooks final : public CallObserver {
public:
  bool installed() const noexcept { return logging_ || !refusals_.empty(); }

  void refuse(std::string operation, Refusal when);
  void allow(std::string_view operation);
  void allowAll() { refusals_.clear(); }
  void setLogging(bool on) noexcept { logging_ = on; }
  const std::vector<LoggedCall>& log() const noexcept { return log_; }
  void clearLog() { log_.clear(); }

  // Throws vbide::failure::refused when a refusal picks this call.
  void called(std::string_view interfaceName, const automation::MemberInfo& member, const Arguments& args) override;
  void released(std::string_view interfaceName) override;

private:
  struct Counted {
    Refusal when;
    std::uint32_t calls = 0;
  };

  bool logging_ = false;
  std::vector<LoggedCall> log_;
  std::map<std::string, Counted, std::less<>> refusals_;
};

}  // namespace environment::model
