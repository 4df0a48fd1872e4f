// The French texts of recovery, as the user meets them.
#pragma once

namespace atelier::recovery_texts {

inline constexpr const char* kTitle = "Récupération";
// %1: the module's file name, or kUntitled.
inline constexpr const char* kRecovered = "Des modifications non enregistrées de « %1 » ont été récupérées.";
inline constexpr const char* kRestore = "&Restaurer";
inline constexpr const char* kAbandon = "&Abandonner";
inline constexpr const char* kUntitled = "Sans titre";
// %1: the reason.
inline constexpr const char* kUnusable =
    "Les modifications non enregistrées ne pourront pas être récupérées après un arrêt brutal :\n%1";
// %1: the reason; the file is kept.
inline constexpr const char* kUnreadable = "Un fichier de récupération est illisible ; il est conservé :\n%1";
// %1: the module's name, %2: the reason; the file is kept.
inline constexpr const char* kNotRestored =
    "Les modifications de « %1 » n'ont pas pu être restaurées ; elles sont conservées :\n%2";
inline constexpr const char* kNotKept =
    "Les modifications non enregistrées de « %1 » n'ont pas pu être mises de côté :\n%2";

}  // namespace atelier::recovery_texts
