// The automation surface of Tamrin, type library Ardemix 1.0: identifiers, dispatch identifiers,
// programmatic identifiers, the dispatch-only interfaces of its two classes, and the texts under
// which the add-in shows itself to the environment.
#pragma once

#include <cstdint>
#include <string_view>

#include "automation/dispatch.h"

namespace ardemix {

using automation::guid;

inline constexpr std::string_view libraryName = "Ardemix";
inline constexpr automation::Guid libid = guid("{447BE515-B0D1-11D3-96E6-D923E969BC39}");
inline constexpr std::uint16_t versionMajor = 1;
inline constexpr std::uint16_t versionMinor = 0;

inline constexpr automation::Guid maConnectionClsid = guid("{447BE517-B0D1-11D3-96E6-D923E969BC39}");
inline constexpr automation::Guid udZuradidClsid = guid("{447BE519-B0D1-11D3-96E6-D923E969BC39}");
inline constexpr std::string_view maConnectionProgId = "Ardemix.MaConnection";
inline constexpr std::string_view udZuradidProgId = "Ardemix.UDZuradid";

namespace dispid {
inline constexpr automation::DispId menuHandler = 0x40030001;        // _MaConnection
inline constexpr automation::DispId afficheComplement = 0x60030000;  // _MaConnection
}  // namespace dispid

// _MaConnection: MenuHandler (get, put by reference) and AfficheComplement, through dispatch only.
class IMaConnection : public automation::Dispatch {
public:
  static constexpr automation::Guid iid = guid("{447BE516-B0D1-11D3-96E6-D923E969BC39}");
  using Base = automation::Dispatch;

protected:
  ~IMaConnection() = default;
};

// _UDZuradid: the panel document's interface, with no members of its own.
class IUDZuradid : public automation::Dispatch {
public:
  static constexpr automation::Guid iid = guid("{447BE518-B0D1-11D3-96E6-D923E969BC39}");
  using Base = automation::Dispatch;

protected:
  ~IUDZuradid() = default;
};

// The caption of the tool window and of the menu entry, and the add-in's display name.
inline constexpr std::string_view kCaption = "Zuradid & Tamrin";
inline constexpr std::string_view kDescription = "Tamrination de la fenetre active";
// Where the environment docks the tool window, a GUID written without braces.
inline constexpr std::string_view kPositionId = "22B51A40-AD71-11d3-B4CA-00105AB0D2BD";

}  // namespace ardemix
