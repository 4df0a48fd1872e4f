// Zentrix.Fonctions and Zentrix.Fonction: the public function store and its records.
#include <string>

#include "automation/dispatch_object.h"
#include "key_text.h"
#include "server_errors.h"
#include "zentrix_library.h"
#include "zentrix_objects.h"

namespace zentrix::server {

using automation::CallArgs;
using automation::InvokeKind;
using automation::MemberInfo;
using automation::Ref;
using automation::Status;
using automation::Variant;

namespace {

// Runs a typed member with the thread rule and Korvel's error codes.
template <class Object, class Body>
Status typedCall(const Object& object, Body&& body) noexcept {
  // A call refused here returns before the body runs, so the record or store is untouched and the
  // caller's out parameter keeps its value.
  if (Status s = object.threadStatus(); !s) return s;
  try {
    body();
    return {};
  } catch (...) {
    // The typed members are noexcept, so an exception that got past this handler would end the
    // process. currentFailure takes no argument and has to be called while the exception is still
    // being handled.
    return currentFailure();
  }
}

// An automation face over a shared korvel::Fonction. It holds no text itself: objects made for the
// same record see each other's changes, and a record removed from its store lives on while such an
// object holds it.
class FonctionObject final : public automation::DispatchObject<IFonction, automation::ClassDescription> {
public:
  // The record must not be null, since the members dereference it without a check.
  explicit FonctionObject(std::shared_ptr<korvel::Fonction> record)
      : DispatchObject(interfaceOf(IFonction::iid)), record_(std::move(record)) {}

  Status setImplementation(std::string_view text) noexcept override {
    return typedCall(*this, [&] { record_->setImplementation(std::string(text)); });
  }
  Status implementation(std::string& text) noexcept override {
    return typedCall(*this, [&] { text = record_->implementation(); });
  }
  Status setParam(std::string_view text) noexcept override {
    return typedCall(*this, [&] { record_->setParam(std::string(text)); });
  }
  Status param(std::string& text) noexcept override {
    return typedCall(*this, [&] { text = record_->param(); });
  }
  Status setNom(std::string_view text) noexcept override {
    return typedCall(*this, [&] { record_->setNom(std::string(text)); });
  }
  Status nom(std::string& text) noexcept override {
    return typedCall(*this, [&] { text = record_->nom(); });
  }

  const automation::ClassInfo& classInfo() noexcept override { return classOf(fonctionClsid); }
  const automation::TypeLibraryInfo& typeLibrary() noexcept override { return zentrixLibrary(); }

  // Public so that typedCall, a free function, can ask for the thread check through the object.
  Status threadStatus() const { return checkThread(); }

protected:
  // The dispatch route to the same record. It bypasses typedCall, so it has no handler of its own:
  // what args.text or a setter throws leaves this function, and failure() gives the same mapping
  // as typedCall's handler.
  void serve(const MemberInfo& member, CallArgs& args, Variant& result) override {
    const bool put = member.kind == InvokeKind::PropertyPut;
    switch (member.id) {
      case dispid::implementation:
        if (put) record_->setImplementation(args.text(0));
        else result = record_->implementation();
        break;
      case dispid::param:
        if (put) record_->setParam(args.text(0));
        else result = record_->param();
        break;
      case dispid::nom:
        if (put) record_->setNom(args.text(0));
        else result = record_->nom();
        break;
    }
  }

  Status failure() noexcept override { return currentFailure(); }

private:
  // Declared ahead of the record so that it is destroyed after it; canUnload consults the same
  // count.
  automation::ServerObjectToken token_{serverObjects()};
  std::shared_ptr<korvel::Fonction> record_;
};

class FonctionsObject final : public automation::DispatchObject<IFonctions, automation::ClassDescription> {
public:
  FonctionsObject() : DispatchObject(interfaceOf(IFonctions::iid)) {}

  Status Add(std::string_view nom, std::string_view param, std::string_view implementation,
             Ref<IFonction>& added) noexcept override {
    return typedCall(*this, [&] {
      // The out parameter is assigned last. Adding "F" when "f" is present throws DuplicateKey
      // first and leaves it as it was. The object returned wraps the stored record, so its setters
      // change the store's own entry.
      added = makeFonction(store_.Add(std::string(nom), std::string(param), std::string(implementation)));
    });
  }
  Status Item(std::string_view nom, Ref<IFonction>& found) noexcept override {
    return typedCall(*this, [&] { found = makeFonction(store_.Item(std::string(nom))); });
  }
  Status Count(std::int32_t& count) noexcept override {
    return typedCall(*this, [&] { count = store_.Count(); });
  }
  Status Remove(std::string_view nom) noexcept override {
    return typedCall(*this, [&] { store_.Remove(std::string(nom)); });
  }
  Status NewEnum(Ref<automation::EnumVariant>& records) noexcept override {
    return typedCall(*this, [&] { records = enumerator(); });
  }

  const automation::ClassInfo& classInfo() noexcept override { return classOf(fonctionsClsid); }
  const automation::TypeLibraryInfo& typeLibrary() noexcept override { return zentrixLibrary(); }

  Status threadStatus() const { return checkThread(); }

protected:
  void serve(const MemberInfo& member, CallArgs& args, Variant& result) override {
    switch (member.id) {
      case dispid::add: result = makeFonction(store_.Add(args.text(0), args.text(1), args.text(2))); break;
      // Unlike the typed Item, this accepts a number as key: 3 looks up "3" and 2.5 looks up
      // "2,5". An argument that is neither text nor number throws typeMismatch.
      case dispid::item: result = makeFonction(store_.Item(keyText(args[0]))); break;
      case dispid::count: result = store_.Count(); break;
      case dispid::remove: store_.Remove(keyText(args[0])); break;
      case dispid::newEnum: result = enumerator(); break;
    }
  }

  Status failure() noexcept override { return currentFailure(); }

private:
  // Takes a snapshot in store order: a later Add or Remove does not change a running enumeration,
  // though edits to a record show through.
  Ref<automation::EnumVariant> enumerator() const {
    std::vector<Variant> records;
    // NewEnum returns its vector by value, so the moves empty that temporary and not the store.
    for (auto& record : store_.NewEnum()) records.emplace_back(makeFonction(std::move(record)));
    return automation::makeEnumerator(std::move(records));
  }

  automation::ServerObjectToken token_{serverObjects()};
  korvel::Fonctions store_;
};

}  // namespace

// Serves stored records as well as the class factory, which passes a new record that belongs to no
// store.
Ref<IFonction> makeFonction(std::shared_ptr<korvel::Fonction> record) {
  return automation::make<IFonction, FonctionObject>(std::move(record));
}

// Each object starts with an empty store of its own.
Ref<IFonctions> makeFonctions() { return automation::make<IFonctions, FonctionsObject>(); }

}  // namespace zentrix::server
