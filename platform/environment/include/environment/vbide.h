// The identifiers of the environment's extensibility model, type library VBIDE: the library,
// one dual interface per object, the event interface of a command bar control's click, and the
// numbers and descriptions of the failures the model answers with. Add-ins reach every object
// by name (late-bound) or through these interfaces; nothing else of the model is public.
#pragma once

#include <cstdint>
#include <string_view>

#include "automation/guid.h"
#include "automation/status.h"

namespace environment::vbide {

inline constexpr std::string_view libraryName = "VBIDE";
inline constexpr automation::Guid libid = automation::guid("{BA6A1A69-A21A-4C5E-A38C-70221F1BAC61}");
inline constexpr std::uint16_t versionMajor = 1;
inline constexpr std::uint16_t versionMinor = 0;

namespace iid {
inline constexpr automation::Guid VBE = automation::guid("{9B525677-FA02-4480-8EED-D4C06B910F76}");
inline constexpr automation::Guid CodePane = automation::guid("{42F07DC5-6C45-49D1-894A-58E558CE7281}");
inline constexpr automation::Guid CodeModule = automation::guid("{A3C10C7F-9FD9-428A-826C-D15DB61C5606}");
inline constexpr automation::Guid Windows = automation::guid("{1B8008AE-97EA-4F02-B921-D95257AE7D1C}");
inline constexpr automation::Guid Window = automation::guid("{EDD1BB02-FE6F-452A-B3EF-9E5DF28225E9}");
inline constexpr automation::Guid CommandBars = automation::guid("{1FC560BE-A878-4AD6-A6A7-0E748501AB9F}");
inline constexpr automation::Guid CommandBar = automation::guid("{4F87DAFF-EE61-4BF5-9007-EB86C8DF59CB}");
inline constexpr automation::Guid CommandBarControls = automation::guid("{53F8C1EF-59D3-43E3-9CD0-4C79D5CEA0F5}");
inline constexpr automation::Guid CommandBarControl = automation::guid("{6FD6EF1C-21C6-4365-8F2F-39860E86CAA9}");
inline constexpr automation::Guid Events = automation::guid("{3A2C9CA4-40D5-4513-BE57-BD3E0AD14239}");
inline constexpr automation::Guid CommandBarEvents = automation::guid("{1F567196-B247-42B1-BD10-EEB7ADA5B71C}");
// The event interface of CommandBarEvents: Click(CommandBarControl, handled, CancelDefault).
inline constexpr automation::Guid CommandBarEventsEvents = automation::guid("{BA86F206-0613-4AE4-9DB8-DD815414D95A}");
inline constexpr automation::Guid Addins = automation::guid("{9E213C63-3E9F-4D9C-915D-759755A4A73A}");
inline constexpr automation::Guid AddIn = automation::guid("{6B81FFAB-32FF-40B5-8F4B-1BE0FA75E955}");
}  // namespace iid

// The dispatch identifier of Click on the event interface above.
inline constexpr automation::DispId clickDispId = 1;

// The failures of the model. Numbers are small positive codes, as the environment's own
// runtime numbers them, so that an add-in shows them as they are; descriptions are French.
struct ModelFailure {
  automation::Code number;
  std::string_view description;
};
namespace failure {
inline constexpr ModelFailure invalidArgument{5, "Argument ou appel de procédure incorrect"};
inline constexpr ModelFailure outOfRange{9, "Indice hors limites"};
inline constexpr ModelFailure typeMismatch{13, "Type incompatible"};
inline constexpr ModelFailure readOnly{70, "Module en lecture seule"};
inline constexpr ModelFailure gone{91, "L'objet n'existe plus (fenêtre fermée ou contrôle supprimé)"};
inline constexpr ModelFailure noPicture{380, "Le presse-papiers ne contient pas d'image"};
// A member that this kind of object lacks: Controls of a button, PasteFace of a pop-up.
inline constexpr ModelFailure notSupported{438, "Propriété ou méthode non gérée par cet objet"};
// The add-in lifecycle's own: the environment's operations on add-ins answer these, with the
// add-in's programmatic identifier in front of the description.
inline constexpr ModelFailure notRegistered{1000, "Le complément n'est pas enregistré"};
inline constexpr ModelFailure notAnAddIn{1001, "La classe n'est pas un complément (interface _AtelierAddIn absente)"};
inline constexpr ModelFailure notConnected{1002, "Le complément n'est pas connecté"};
inline constexpr ModelFailure connectionUnderway{1003, "Le complément est en cours de connexion ou de déconnexion"};
// What the in-memory model answers for an operation that a test asked it to refuse.
inline constexpr ModelFailure refused{1004, "Opération refusée par l'environnement"};
}  // namespace failure

}  // namespace environment::vbide
