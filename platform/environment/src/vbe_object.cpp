// VBE: the root object that add-ins receive; everything else is reached from it.
#include "model_object.h"
#include "object_makers.h"

namespace environment::model {

using automation::Ref;
using automation::Status;
using automation::Variant;
namespace id = dispid::vbe;

namespace {

// The typed getters and perform meet on the dispatch identifiers: a getter names its member by
// identifier and perform chooses the object by the same one. A member added here therefore needs
// its getter, its case and its entry in the type library.
class VbeObject final : public ModelObject<vbide::IVBE> {
public:
  explicit VbeObject(const Link& link) : ModelObject(link, Thing{ThingKind::Vbe, 0}) {}

  Status ActiveCodePane(Ref<vbide::ICodePane>& pane) noexcept override { return getObject(id::activeCodePane, pane); }
  Status Windows(Ref<vbide::IWindows>& windows) noexcept override { return getObject(id::windows, windows); }
  Status CommandBars(Ref<vbide::ICommandBars>& bars) noexcept override { return getObject(id::commandBars, bars); }
  Status Events(Ref<vbide::IEvents>& events) noexcept override { return getObject(id::events, events); }
  Status Addins(Ref<vbide::IAddins>& addins) noexcept override { return getObject(id::addins, addins); }

protected:
  void perform(const automation::MemberInfo& member, Arguments&, Variant& result) override {
    Environment::Impl& m = model();
    switch (member.id) {
      // The model supplies this Variant ready made. With no active pane it still holds an object,
      // a null one, so a client gets Nothing rather than an empty value.
      case id::activeCodePane: result = m.activeCodePane(); break;
      // Windows is made anew at each read and keeps no data of its own; what it reports comes from
      // the model behind the link.
      case id::windows: result = Variant(makeWindows(sharedLink())); break;
      case id::commandBars: result = Variant(makeCommandBars(sharedLink())); break;
      case id::events: result = Variant(makeEvents(sharedLink())); break;
      case id::addins: result = Variant(makeAddins(sharedLink())); break;
    }
  }
};

}  // namespace

Ref<vbide::IVBE> makeVbe(const Link& link) { return automation::make<vbide::IVBE, VbeObject>(link); }

}  // namespace environment::model
