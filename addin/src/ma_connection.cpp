// MaConnection, the add-in's connection class: on connection it keeps the environment, opens the
// tool window with the panel, adds the menu entry and shows the window; on disconnection it
// takes the entry away and lets go of the panel, the window and the environment.
//
// The handlers catch nothing: a failure reaches the environment as the Status of OnConnection or
// OnDisconnection, or of the entry's Click through its event, and AfficheComplement's reaches
// its caller as an automation error, each with the failing call's code and description. A
// failed connection and a disconnection, whatever fails in it, leave the add-in as not
// connected: the shared objects are let go (see takeDown).
#include <exception>
#include <optional>

#include "ardemix.h"
#include "ardemix_library.h"
#include "automation/dispatch_object.h"
#include "automation/events.h"
#include "automation/late_bound.h"
#include "environment/addin_interface.h"
#include "environment/vbide.h"
#include "environment/vbide_interfaces.h"
#include "forms/picture.h"
#include "forms/services.h"
#include "library_resources.h"
#include "mzuradid.h"
#include "server_objects.h"

namespace ardemix {

using automation::CallArgs;
using automation::Dispatch;
using automation::Error;
using automation::LateBound;
using automation::MemberInfo;
using automation::objectOf;
using automation::Ref;
using automation::Status;
using automation::Variant;
using environment::ConnectMode;
using environment::DisconnectMode;

namespace {

Ref<Dispatch> getObject(const Ref<Dispatch>& from, std::string_view name, std::vector<Variant> args = {}) {
  return objectOf(LateBound(from).call(name, std::move(args)));
}

// `object` taken as the typed interface I, as an assignment to a variable of that type takes it.
template <class I>
Ref<Dispatch> takenAs(const Ref<Dispatch>& object, std::string_view typeName) {
  if (!object.query<I>()) {
    const auto& mismatch = environment::vbide::failure::typeMismatch;
    throw Error(mismatch.number,
                std::string(mismatch.description) + " : un objet " + std::string(typeName) + " est attendu");
  }
  return object;
}

// The tool window, which exists from the first connection to the disconnection. Asked for before
// (AfficheComplement from another client), it fails: the caller learns that nothing was shown,
// rather than being led to think it was.
const Ref<Dispatch>& laFenetre() {
  if (!mZuradid::laFenetre) {
    throw Error(automation::code::invalidOperation,
                "Tamrin n'est pas connecté à l'environnement : sa fenêtre n'existe pas");
  }
  return mZuradid::laFenetre;
}

void showWindow() { LateBound(laFenetre()).put("Visible", true); }

// Puts back, when it ends, everything the clipboard offered when it began. Neither the copy nor
// the restoration may change what the caller does, so their failures are silent.
class ClipboardKept {
public:
  explicit ClipboardKept(forms::Services& services) : services_(services) {
    try {
      copy_ = services_.copyClipboard();
    } catch (...) {
    }
  }
  ClipboardKept(const ClipboardKept&) = delete;
  ClipboardKept& operator=(const ClipboardKept&) = delete;
  ~ClipboardKept() {
    if (!copy_) return;
    try {
      services_.restoreClipboard(*copy_);
    } catch (...) {
    }
  }

private:
  forms::Services& services_;
  std::optional<forms::ClipboardCopy> copy_;
};

class MaConnection final
    : public automation::DispatchObject<IMaConnection, environment::AddInConnection, automation::ClassDescription> {
public:
  MaConnection() : DispatchObject(interfaceOf(IMaConnection::iid)) {}

  Status OnConnection(const Ref<Dispatch>& application, ConnectMode connectMode, const Ref<Dispatch>& addInInst,
                      Variant::Array& /*custom*/) noexcept override {
    return handler([&] {
      // The environment lets go of an add-in whose connection failed and closes its windows: the
      // shared objects go too, or the next connection would reuse a closed window.
      try {
        AddinInstance_OnConnection(application, connectMode, addInInst);
      } catch (...) {
        takeDown();
        throw;
      }
    });
  }

  Status OnDisconnection(DisconnectMode /*removeMode*/, Variant::Array& /*custom*/) noexcept override {
    return handler([&] { AddinInstance_OnDisconnection(); });
  }

  const automation::ClassInfo& classInfo() noexcept override { return classOf(maConnectionClsid); }
  const automation::TypeLibraryInfo& typeLibrary() noexcept override { return ardemixLibrary(); }

protected:
  void serve(const MemberInfo& member, CallArgs& args, Variant& result) override {
    if (member.id == dispid::afficheComplement) {
      AfficheComplement(args.boolean(0));
    } else if (member.kind == automation::InvokeKind::PropertyPutRef) {
      setMenuHandler(args.object(0));
    } else {
      result = MenuHandler;
    }
  }

private:
  template <class Body>
  Status handler(Body&& body) noexcept {
    if (Status s = checkThread(); !s) return s;
    try {
      const Ref<IMaConnection> alive(this);
      body();
      return {};
    } catch (...) {
      return automation::statusFromCurrentException();
    }
  }

  void AddinInstance_OnConnection(const Ref<Dispatch>& application, ConnectMode connectMode,
                                  const Ref<Dispatch>& addInInst) {
    mZuradid::leVBE = takenAs<environment::vbide::IVBE>(application, "VBE");
    if (!mZuradid::laFenetre) {
      Variant document;
      const Variant window =
          LateBound(getObject(mZuradid::leVBE, "Windows"))
              .call("CreateToolWindow", {addInInst, udZuradidProgId, kCaption, kPositionId, Variant::byRef(document)});
      mZuradid::laFenetre = objectOf(window);
      mZuradid::leDocument = objectOf(document);
    }
    if (connectMode != ConnectMode::External) AjouteMenu();
    showWindow();
  }

  // The entry "Zuradid & Tamrin" at the end of the menu bar's 11th menu. Any failure answers
  // False; what was done until then stays done.
  bool AjouteMenu() {
    try {
      const Ref<Dispatch> bar = getObject(getObject(mZuradid::leVBE, "CommandBars"), "Item", {std::int16_t{1}});
      const Ref<Dispatch> menu = getObject(getObject(bar, "Controls"), "Item", {std::int16_t{11}});
      if (!menu) return false;
      leBouton = takenAs<environment::vbide::ICommandBarControl>(getObject(getObject(menu, "Controls"), "Add"),
                                                                 "CommandBarButton");
      LateBound(leBouton).put("Caption", kCaption);
      pasteFace();
      const Variant events = LateBound(getObject(mZuradid::leVBE, "Events")).call("CommandBarEvents", {leBouton});
      // Through the class's own property, which connects the class to the entry's Click.
      Variant value = events;
      Variant ignored;
      automation::check(invoke(dispid::menuHandler, automation::InvokeKind::PropertyPutRef, {&value, 1}, ignored));
      return true;
    } catch (const std::exception&) {
      return false;
    }
  }

  // The entry's face comes through the clipboard, which gets back what the user had put there.
  // Its grey is the mask colour: transparent, as on the panel's button, so that only the page
  // shows on the menu.
  void pasteFace() {
    forms::Services& services = forms::services();
    const ClipboardKept kept(services);
    services.setClipboardPicture(forms::transparentMask(libraryResources().picture(kMenuFaceBitmap)));
    LateBound(leBouton).call("PasteFace");
  }

  // handled and CancelDefault are left as they came.
  void MenuHandler_Click() { showWindow(); }

  void AddinInstance_OnDisconnection() {
    if (const std::exception_ptr failure = takeDown()) std::rethrow_exception(failure);
  }

  // The disconnection's steps: the entry leaves the menu (when there is one: none was added in
  // connect mode 2 or when AjouteMenu failed before Add), then the panel, the window and the
  // environment are let go. The releases cannot fail, and they run even when the Delete fails,
  // whose failure is answered: a connection object that the environment lets go must not leave
  // behind a window that the environment closes.
  std::exception_ptr takeDown() noexcept {
    std::exception_ptr deleteFailure;
    if (leBouton) {
      try {
        LateBound(leBouton).call("Delete");
      } catch (...) {
        deleteFailure = std::current_exception();
      }
    }
    leBouton = nullptr;
    mZuradid::leDocument = nullptr;
    mZuradid::laFenetre = nullptr;
    mZuradid::leVBE = nullptr;
    return deleteFailure;
  }

  void AfficheComplement(bool bAffiche) {
    if (bAffiche) showWindow();
  }

  // Setting the handler moves the Click connection to the new source; a source that raises no
  // Click of a command bar is refused and changes nothing.
  void setMenuHandler(const Ref<automation::Unknown>& source) {
    automation::EventConnection click;
    if (source) {
      const Ref<Dispatch> sink = automation::makeEventSink(nullptr, [this](automation::DispId id, std::span<Variant>) {
        if (id != environment::vbide::clickDispId) return Status();
        const Ref<IMaConnection> alive(this);
        MenuHandler_Click();
        return Status();
      });
      automation::check(
          automation::connectEvents(source, environment::vbide::iid::CommandBarEventsEvents, sink, click));
    }
    MenuHandler = source.query<Dispatch>();
    menuClick_ = std::move(click);
  }

  automation::ServerObjectToken token_{serverObjects()};
  Ref<Dispatch> MenuHandler;  // the entry's CommandBarEvents
  automation::EventConnection menuClick_;
  Ref<Dispatch> leBouton;  // the menu entry
};

}  // namespace

Ref<automation::Unknown> makeMaConnection() {
  return automation::make<IMaConnection, MaConnection>().query<automation::Unknown>();
}

}  // namespace ardemix
