// The model's own bookkeeping: its construction with the menu bar, the one live object per
// thing, and the code windows with the CodePane each keeps while it is open.
#include "model.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "objects.h"

namespace environment {

using automation::Ref;
using model::Thing;
using model::ThingKind;

Environment::Impl::Impl(EnvironmentOptions options)
    : options_(std::move(options)), link_(std::make_shared<model::ModelLink>()) {
  link_->model = this;
  const ControlId bar = nextControl_++;
  controls_.emplace(bar, Control{0, ControlKind::Popup, {}, {}, {}, {}, {}});
  bars_.push_back(bar);
  for (const std::string& caption : options_.menuCaptions) addControl(bar, ControlKind::Popup, caption, SIZE_MAX);
}

Environment::Impl::~Impl() {
  // Objects that outlive the model answer gone from here on, and forget nothing as they go.
  link_->model = nullptr;
  for (const auto& entry : codeWindows_) entry->state->window.reset();
}

Ref<automation::Dispatch> Environment::Impl::liveObject(Thing thing,
                                                        const std::function<Ref<automation::Dispatch>()>& make) {
  if (const auto it = live_.find(thing); it != live_.end()) return Ref<automation::Dispatch>(it->second);
  Ref<automation::Dispatch> object = make();
  live_.emplace(thing, object.get());
  return object;
}

void Environment::Impl::forget(Thing thing, const automation::Dispatch* object) noexcept {
  if (const auto it = live_.find(thing); it != live_.end() && it->second == object) live_.erase(it);
}

std::optional<Thing> Environment::Impl::thingOf(const Ref<automation::Unknown>& object) const noexcept {
  const Ref<model::Identity> identity = object.query<model::Identity>();
  if (!identity || identity->link() != link_.get()) return std::nullopt;
  return identity->thing();
}

Ref<vbide::IVBE> Environment::Impl::vbe() {
  return liveObject(Thing{ThingKind::Vbe, 0}, [&] { return Ref<automation::Dispatch>(model::makeVbe(link_)); })
      .query<vbide::IVBE>();
}

void Environment::Impl::addCodeWindow(std::shared_ptr<CodeWindow> window) {
  if (!window) throw std::invalid_argument("addCodeWindow: no window");
  if (std::any_of(codeWindows_.begin(), codeWindows_.end(), [&](const auto& e) { return e->state->window == window; }))
    throw std::invalid_argument("addCodeWindow: the window is open already");
  auto entry = std::make_unique<CodeWindowEntry>();
  entry->state = std::make_shared<model::CodeWindowState>(model::CodeWindowState{std::move(window)});
  codeWindows_.push_back(std::move(entry));
}

void Environment::Impl::removeCodeWindow(const CodeWindow& window) {
  const auto it = std::find_if(codeWindows_.begin(), codeWindows_.end(),
                               [&](const auto& e) { return e->state->window.get() == &window; });
  if (it == codeWindows_.end()) throw std::invalid_argument("removeCodeWindow: the window is not open");
  if (active_ == it->get()) active_ = nullptr;
  // The pane and module that an add-in still holds answer gone from now on.
  (*it)->state->window.reset();
  codeWindows_.erase(it);
}

void Environment::Impl::setActiveCodeWindow(const CodeWindow* window) {
  if (!window) {
    active_ = nullptr;
    return;
  }
  const auto it = std::find_if(codeWindows_.begin(), codeWindows_.end(),
                               [&](const auto& e) { return e->state->window.get() == window; });
  if (it == codeWindows_.end()) throw std::invalid_argument("setActiveCodeWindow: the window is not open");
  active_ = it->get();
}

void Environment::Impl::makeActiveCodePane() { active_->pane = model::makeCodePane(link_, active_->state); }

}  // namespace environment
