// How a server library makes its document an automation object that the environment hosts:
// its class derives from DocumentObject with its own dispatch interface, and its factory makes
// it with createDocument, which runs Initialize once the object and its controls exist.
//
//   class UDPanel final : public forms::DocumentObject<IPanel> {
//   public:
//     UDPanel() : DocumentObject(panelInterfaceInfo(), "UDPanel", 6660, 3855) {}
//   private:
//     forms::TextBox& zone_ = addTextBox("TXTzone", 30, 30, 1635, 285);
//     void Initialize() override;
//     void serve(const automation::MemberInfo&, automation::CallArgs&, automation::Variant&) override;
//   };
//   factory = automation::makeClassFactory([] { return forms::createDocument<IPanel, UDPanel>().query<Unknown>(); });
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "automation/dispatch_object.h"
#include "forms/document.h"
#include "forms/hosted_document.h"

namespace forms {

template <class Interface, class... More>
class DocumentObject : public automation::DispatchObject<Interface, HostedDocument, More...>, public Document {
public:
  QWidget* widget() noexcept final { return rootWidget(); }
  std::int32_t designWidth() noexcept final { return Document::designWidth(); }
  std::int32_t designHeight() noexcept final { return Document::designHeight(); }
  std::int32_t minWidth() noexcept final { return Document::MinWidth(); }

protected:
  DocumentObject(const automation::InterfaceInfo& info, std::string name, std::int32_t designWidth,
                 std::int32_t designHeight)
      : automation::DispatchObject<Interface, HostedDocument, More...>(info),
        Document(std::move(name), designWidth, designHeight) {}
};

// A new T with one reference, held by the returned Ref<I>, after its Initialize.
template <class I, class T, class... Args>
automation::Ref<I> createDocument(Args&&... args) {
  T* document = new T(std::forward<Args>(args)...);
  automation::Ref<I> held(static_cast<I*>(document));
  document->created();
  return held;
}

}  // namespace forms
