// The names under which the stages report (the FonctionName of EvalError), one constant each,
// and the list of them for whoever checks a report's name.
#pragma once

#include <array>
#include <string_view>

namespace korvel::detail::stage {

inline constexpr std::string_view Eval = "Eval";
inline constexpr std::string_view traiterOpUnaire = "traiterOpUnaire";
inline constexpr std::string_view TraiterFonction = "TraiterFonction";
inline constexpr std::string_view TraiterVariable = "TraiterVariable";
inline constexpr std::string_view traiterParenthese = "traiterParenthese";
inline constexpr std::string_view BorneParenthese = "BorneParenthese";
inline constexpr std::string_view TraiterMoinsUnaire = "TraiterMoinsUnaire";
inline constexpr std::string_view traiterOpBinaire = "traiterOpBinaire";
inline constexpr std::string_view EstUnaire = "EstUnaire";

inline constexpr std::array<std::string_view, 9> kAll = {
    Eval,
    traiterOpUnaire,
    TraiterFonction,
    TraiterVariable,
    traiterParenthese,
    BorneParenthese,
    TraiterMoinsUnaire,
    traiterOpBinaire,
    EstUnaire,
};

}  // namespace korvel::detail::stage
