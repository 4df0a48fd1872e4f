// The model's own bookkeeping: its construction with the menu bar, the one live object per
// thing, and the code windows with the CodePane each keeps while it is open.
#include "model.h"

#include <algorithm>
#include <stdexcept>

#include "object_makers.h"

namespace environment {

using automation::Ref;
using model::Thing;
using model::ThingKind;

// The command bars take their captions from options_, which is ready by then because the class
// declares it before commandBars_; declaration order decides, not the order written here.
Environment::Impl::Impl(EnvironmentOptions options)
    : options_(std::move(options)), link_(std::make_shared<model::ModelLink>()), commandBars_(options_.menuCaptions) {
  link_->model = this;
}

Environment::Impl::~Impl() {
  // Objects that outlive the model answer gone from here on, and forget nothing as they go.
  link_->model = nullptr;
  codeWindows_.closeAll();
}

// An object of another environment also has an Identity, so the link is compared too. The answer
// may still be a Thing of kind None, for an object made without one, so callers must test the
// kind.
std::optional<Thing> Environment::Impl::thingOf(const Ref<automation::Unknown>& object) const noexcept {
  const Ref<model::Identity> identity = object.query<model::Identity>();
  if (!identity || identity->link() != link_.get()) return std::nullopt;
  return identity->thing();
}

Ref<vbide::IVBE> Environment::Impl::vbe() {
  // The id is fixed at 0 because a model has a single VBE, and the kind alone tells it apart.
  return liveObject(Thing{ThingKind::Vbe, 0}, [&] { return Ref<automation::Dispatch>(model::makeVbe(link_)); })
      .query<vbide::IVBE>();
}

void Environment::Impl::makeCodePane(model::CodeWindowList::Entry& entry) {
  // The pane is given the shared state rather than the window, so closing the window shows through
  // a pane that a client still holds.
  entry.pane = model::makeCodePane(link_, entry.state);
}

namespace model {

Ref<automation::Dispatch> LiveObjects::get(Thing thing, const std::function<Ref<automation::Dispatch>()>& make) {
  if (const auto it = objects_.find(thing); it != objects_.end()) return Ref<automation::Dispatch>(it->second);
  // Nothing is recorded until make returns, so a throw leaves the map unchanged. The returned Ref,
  // not the map, keeps the new object alive.
  Ref<automation::Dispatch> object = make();
  objects_.emplace(thing, object.get());
  return object;
}

// The pointers are compared so that an object on its way out cannot erase the entry of a newer
// object for the same thing.
void LiveObjects::forget(Thing thing, const automation::Dispatch* object) noexcept {
  if (const auto it = objects_.find(thing); it != objects_.end() && it->second == object) objects_.erase(it);
}

std::vector<std::unique_ptr<CodeWindowList::Entry>>::iterator CodeWindowList::entryOf(
    const CodeWindow* window) noexcept {
  return std::find_if(entries_.begin(), entries_.end(),
                      [&](const auto& e) { return e->state->window.get() == window; });
}

void CodeWindowList::add(std::shared_ptr<CodeWindow> window) {
  if (!window) throw std::invalid_argument("addCodeWindow: no window");
  if (entryOf(window.get()) != entries_.end()) throw std::invalid_argument("addCodeWindow: the window is open already");
  // Each entry has its own allocation, so active_ stays valid when the vector grows or closes a
  // gap.
  auto entry = std::make_unique<Entry>();
  entry->state = std::make_shared<CodeWindowState>(CodeWindowState{std::move(window)});
  entries_.push_back(std::move(entry));
}

void CodeWindowList::remove(const CodeWindow& window) {
  const auto it = entryOf(&window);
  if (it == entries_.end()) throw std::invalid_argument("removeCodeWindow: the window is not open");
  // active_ would dangle once the entry is erased. No other window takes over as the active one.
  if (active_ == it->get()) active_ = nullptr;
  (*it)->state->window.reset();
  entries_.erase(it);
}

// Null leaves no window active; an unknown window throws and leaves the active one as it was.
void CodeWindowList::setActive(const CodeWindow* window) {
  if (!window) {
    active_ = nullptr;
    return;
  }
  const auto it = entryOf(window);
  if (it == entries_.end()) throw std::invalid_argument("setActiveCodeWindow: the window is not open");
  active_ = it->get();
}

// Empties the states but keeps the entries: panes may share those states beyond the model's life
// and must find no window there.
void CodeWindowList::closeAll() noexcept {
  for (const auto& entry : entries_) entry->state->window.reset();
}

}  // namespace model

}  // namespace environment
