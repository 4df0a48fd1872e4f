// Assignments and definitions, and the two substitution stages: calls of user functions become
// their bodies in parentheses, variables become the regional number texts of their values.
#include "expression_impl.h"
#include "number_forms.h"
#include "stage_names.h"
#include "text.h"

namespace korvel::detail {

ExpressionImpl::Marks ExpressionImpl::marksOf(const std::string& text) {
  return {narrow16(positionOf(text, '=')), narrow16(positionOf(text, '('))};
}

// A room taken from the Expression's spare ones for as long as a stage runs; a stage that runs
// inside another (through an argument's Eval) takes another.
class ExpressionImpl::OccurrenceRoom {
public:
  explicit OccurrenceRoom(std::vector<std::vector<FirstOccurrences::Entry>>& rooms) : rooms_(rooms) {
    if (!rooms_.empty()) {
      room_ = std::move(rooms_.back());
      rooms_.pop_back();
    }
  }
  ~OccurrenceRoom() {
    room_.clear();
    try {
      rooms_.push_back(std::move(room_));
    } catch (...) {  // the room is simply not kept
    }
  }
  OccurrenceRoom(const OccurrenceRoom&) = delete;
  OccurrenceRoom& operator=(const OccurrenceRoom&) = delete;
  std::vector<FirstOccurrences::Entry>& entries() noexcept { return room_; }

private:
  std::vector<std::vector<FirstOccurrences::Entry>>& rooms_;
  std::vector<FirstOccurrences::Entry> room_;
};

bool ExpressionImpl::EstAffectation(const Marks& m) noexcept {
  return m.equals > 0 && (m.paren == 0 || m.equals < m.paren);
}

bool ExpressionImpl::EstDefinition(const Marks& m) noexcept { return m.paren > 0 && m.paren < m.equals; }

// The right side is evaluated on a copy; the stored text is only read. An empty name is refused
// before anything is evaluated or stored.
double ExpressionImpl::Affecter(const std::string& text) {
  const std::int16_t equals = narrow16(positionOf(text, '='));
  std::string name = trimCopy(leftOf(text, equals - 1));
  if (name.empty()) throw Error(ErrorKind::InvalidArgument);
  std::string right = trimCopy(midOf(text, narrow16(std::int64_t{equals} + 1)));
  const double value = Eval(right);
  if (const auto record = memoires.Item(name)) {
    record->setValeur(value);
  } else {
    memoires.Add(name, value);
    ++storeVersion_;
  }
  return value;
}

double ExpressionImpl::DefinirFonction(const std::string& text) {
  const std::int32_t paren = narrow32(positionOf(text, '('));
  const std::int32_t equals = narrow32(positionOf(text, '='));
  const std::string nom = trimCopy(leftOf(text, std::int64_t{paren} - 1));
  if (nom.empty()) throw Error(ErrorKind::InvalidArgument);
  const std::string param = trimCopy(midOf(text, paren, std::int64_t{equals} - paren));
  const std::string implementation = trimCopy(midOf(text, std::int64_t{equals} + 1));
  fonctions.Add(nom, param, implementation);
  ++storeVersion_;
  return 0;
}

// Passes over the function store until one expands nothing; each function expands the first
// occurrence of its name per pass, the functions taken in store order. The index serves the next
// function whose name occurs; an argument's Eval may reach a sink, which may rewrite the text or
// the store, and then the whole text is searched again.
void ExpressionImpl::TraiterFonction(std::string& working) {
  if (!fonctions.names().occursIn(working)) return;
  OccurrenceRoom room(occurrenceRooms_);
  guarded(stage::TraiterFonction, working, [&] {
    FirstOccurrences found(fonctions.names(), room.entries());
    found.scan(working);
    const std::int64_t budget = passBudget(working.size());
    std::int64_t expansions = 0;
    std::vector<CoupleParametre> pairs;
    while (!found.empty()) {
      for (const FirstOccurrences::Entry* next = found.firstFrom(0); next;) {
        const std::size_t ordinal = next->ordinal;
        const Fonction& fonction = fonctions.at(ordinal);
        const std::int32_t at = narrow32(static_cast<std::int64_t>(next->position) + 1);
        if (++expansions > budget) throw Error(ErrorKind::Overflow);
        const std::uint64_t callOuts = outsideChanges();
        std::int32_t close = 0;
        std::string body = expandCall(working, fonction, at, close, pairs);
        // The call's bounds are applied to the text as it stands now: a sink may have rewritten it.
        replaceRange(working, at, close, body);
        chargeWork(working.size());
        if (working.size() > bounds_.maxWorkingText) throw Error(ErrorKind::OutOfMemory);
        if (callOuts == outsideChanges()) {
          found.replaced(working, static_cast<std::size_t>(at) - 1, static_cast<std::size_t>(close - at) + 1,
                         body.size());
        } else {
          found.scan(working);
        }
        next = found.firstFrom(ordinal + 1);
      }
    }
  });
}

// The call of `fonction` whose name stands at `at`: its body in parentheses, each parameter
// replaced by the regional number text of its argument's value; `close` becomes the position of
// the call's ")".
std::string ExpressionImpl::expandCall(std::string& working, const Fonction& fonction, std::int32_t at,
                                       std::int32_t& close, std::vector<CoupleParametre>& pairs) {
  std::int32_t open = narrow32(std::int64_t{at} + static_cast<std::int64_t>(fonction.nom().size()));
  close = 0;
  BorneParenthese(working, open, close);
  if (open == 0 || close <= open) throw Error(ErrorKind::InvalidArgument);
  std::string arguments = trimCopy(midOf(working, std::int64_t{open} + 1, std::int64_t{close} - open - 1));
  const std::string& param = fonction.param();
  std::string parameters = trimCopy(midOf(param, 2, static_cast<std::int64_t>(param.size()) - 2));
  const std::int16_t count = ApparierParametres(pairs, parameters, arguments);
  std::string body = fonction.implementation();
  for (std::int16_t index = 0; index < count; index = narrow16(std::int64_t{index} + 1)) {
    CoupleParametre& pair = pairs[static_cast<std::size_t>(index)];
    // A parameter that occurs in the value written in its place (1, E, a comma) would be
    // replaced for ever.
    const std::int64_t replacements = passBudget(body.size());
    for (std::int64_t done = 0;; ++done) {
      const std::int64_t k = positionOf(body, pair.parametre);
      if (k == 0) break;
      if (done >= replacements) throw Error(ErrorKind::Overflow);
      const double value = Eval(pair.argument);
      NumberBuffer buffer;
      replaceRange(body, k, k + static_cast<std::int64_t>(pair.parametre.size()) - 1,
                   formatNumber(value, NumberForm::Regional, buffer));
      chargeWork(body.size());
      if (body.size() > bounds_.maxWorkingText) throw Error(ErrorKind::OutOfMemory);
    }
  }
  body.insert(body.begin(), '(');
  body.push_back(')');
  return body;
}

// Parameters are separated by blanks, and so are arguments; the last parameter takes all the
// argument text that is left.
std::int16_t ExpressionImpl::ApparierParametres(std::vector<CoupleParametre>& pairs, std::string& params,
                                                std::string& args) {
  std::int16_t count = 0;
  std::int16_t index = 0;
  while (!params.empty()) {
    pairs.resize(static_cast<std::size_t>(index) + 1);
    count = narrow16(std::int64_t{count} + 1);
    const std::int16_t bp = narrow16(positionOf(params, kBlank));
    const std::int16_t ba = narrow16(positionOf(args, kBlank));
    CoupleParametre& pair = pairs[static_cast<std::size_t>(index)];
    if (bp > 0) {
      if (ba == 0) throw Error(ErrorKind::InvalidArgument);
      pair.argument.assign(leftOf(args, ba - 1));
      pair.parametre.assign(leftOf(params, bp - 1));
      index = narrow16(std::int64_t{index} + 1);
      params = trimCopy(midOf(params, bp));
      args = trimCopy(midOf(args, ba));
    } else {
      pair.parametre = params;
      pair.argument = args;
      params.clear();
    }
  }
  return count;
}

// Passes over the variable store until one replaces nothing; each variable replaces the first
// occurrence of its name per pass, the variables taken in store order. The index serves the next
// variable whose name occurs; nothing here reaches a sink before the stage ends.
void ExpressionImpl::TraiterVariable(std::string& working) {
  if (memoires.names().empty()) return;
  if (memoires.names().size() <= NameIndex::kFew) {
    replaceFewVariables(working);
    return;
  }
  OccurrenceRoom room(occurrenceRooms_);
  guarded(stage::TraiterVariable, working, [&] {
    FirstOccurrences found(memoires.names(), room.entries());
    found.scan(working);
    if (found.empty()) return;
    const std::int64_t budget = passBudget(working.size());
    std::int64_t replacements = 0;
    while (!found.empty()) {
      for (const FirstOccurrences::Entry* next = found.firstFrom(0); next;) {
        const std::size_t ordinal = next->ordinal;
        const Memoire& memoire = memoires.at(ordinal);
        const std::int16_t length = narrow16(static_cast<std::int64_t>(next->length));
        const std::int16_t at = narrow16(static_cast<std::int64_t>(next->position) + 1);
        if (++replacements > budget) throw Error(ErrorKind::Overflow);
        const std::int16_t after = narrow16(std::int64_t{at} + length);
        NumberBuffer buffer;
        const std::string_view value = formatNumber(memoire.Valeur(), NumberForm::Regional, buffer);
        replaceRange(working, at, std::int64_t{after} - 1, value);
        chargeWork(working.size());
        if (working.size() > bounds_.maxWorkingText) throw Error(ErrorKind::OutOfMemory);
        found.replaced(working, static_cast<std::size_t>(at) - 1, static_cast<std::size_t>(length), value.size());
        next = found.firstFrom(ordinal + 1);
      }
    }
  });
}

// A search of each name is cheaper than the index's bookkeeping when the names are this few.
void ExpressionImpl::replaceFewVariables(std::string& working) {
  const NameIndex& names = memoires.names();
  guarded(stage::TraiterVariable, working, [&] {
    const std::int64_t budget = passBudget(working.size());
    std::int64_t replacements = 0;
    for (bool replaced = true; replaced;) {
      replaced = false;
      for (std::size_t ordinal = 0; ordinal < names.size(); ++ordinal) {
        const std::string_view name = names.fewName(ordinal);
        if (name.empty()) continue;
        const std::int16_t length = narrow16(static_cast<std::int64_t>(name.size()));
        const std::int16_t at = narrow16(positionOf(working, name));
        if (at == 0) continue;
        if (++replacements > budget) throw Error(ErrorKind::Overflow);
        const std::int16_t after = narrow16(std::int64_t{at} + length);
        NumberBuffer buffer;
        replaceRange(working, at, std::int64_t{after} - 1,
                     formatNumber(memoires.at(ordinal).Valeur(), NumberForm::Regional, buffer));
        chargeWork(working.size());
        if (working.size() > bounds_.maxWorkingText) throw Error(ErrorKind::OutOfMemory);
        replaced = true;
      }
    }
  });
}

}  // namespace korvel::detail
