/*
 * Writes a type library's classes, programmatic identifiers and version into the registry, takes
 * them out again, and wraps a creation function as a class factory. Both registry functions hand
 * their change to updateRegistry as a callback on the registry's data, and guarded turns what is
 * thrown into the returned Status. A class or type library record is removed only while it still
 * names the given path.
 */
#include <string>

#include "automation/server.h"

namespace automation {

Status registerTypeLibrary(const char* libraryPath, const TypeLibraryInfo& library,
                           const std::function<void(RegistryData&)>& extra) noexcept {
  return guarded([&] {
    const std::string path = libraryPath ? libraryPath : "";
    if (path.empty() || path.front() != '/')
      throw Error(code::badRegistration, Failure::registrationPathNotAbsolute, {.file = path});
    // Checked before updateRegistry is called, so a bad identifier leaves the registry as it was.
    // With unsigned char a UTF-8 byte such as 0xC3 is 195 and passes; as a signed char it would be
    // negative and be refused as a blank.
    for (const ClassInfo& c : library.classes) {
      for (unsigned char ch : c.progId)
        if (ch <= ' ' || ch == 0x7F)
          throw Error(code::badRegistration, Failure::progIdNotWellFormed, {.name = c.progId});
    }
    updateRegistry([&](RegistryData& data) {
      for (const ClassInfo& c : library.classes) {
        data.classes[c.clsid] = ClassRecord{path, "apartment"};
        if (!c.progId.empty()) data.progIds[c.progId] = c.clsid;
      }
      data.typeLibraries[{library.libid, library.major, library.minor}] = path;
      if (extra) extra(data);
    });
  });
}

Status unregisterTypeLibrary(const char* libraryPath, const TypeLibraryInfo& library,
                             const std::function<void(RegistryData&)>& extra) noexcept {
  return guarded([&] {
    const std::string path = libraryPath ? libraryPath : "";
    updateRegistry([&](RegistryData& data) {
      for (const ClassInfo& c : library.classes) {
        const auto record = data.classes.find(c.clsid);
        // Another library may have registered the class since; its record and its programmatic
        // identifier then stay.
        if (record == data.classes.end() || record->second.library != path) continue;
        data.classes.erase(record);
        const auto progId = data.progIds.find(c.progId);
        if (progId != data.progIds.end() && progId->second == c.clsid) data.progIds.erase(progId);
      }
      const auto typeLibrary = data.typeLibraries.find({library.libid, library.major, library.minor});
      if (typeLibrary != data.typeLibraries.end() && typeLibrary->second == path) data.typeLibraries.erase(typeLibrary);
      if (extra) extra(data);
    });
  });
}

namespace {
class FunctionFactory final : public Object<ClassFactory> {
public:
  explicit FunctionFactory(std::function<Ref<Unknown>()> create) : create_(std::move(create)) {}

  Status createInstance(Ref<Unknown>& object) noexcept override {
    return guarded([&] { object = create_(); });
  }

private:
  std::function<Ref<Unknown>()> create_;
};
}  // namespace

Ref<ClassFactory> makeClassFactory(std::function<Ref<Unknown>()> create) {
  return make<ClassFactory, FunctionFactory>(std::move(create));
}

}  // namespace automation
