// The variable and function stores, and the case-folding key they share.
#include "stores.h"

#include "text.h"

namespace korvel {

namespace detail {

namespace {

// Lower case of a code point of Latin-1 Supplement or Latin Extended-A; other points unchanged.
// U+0130 and U+0131 (dotted and dotless i) and the letters without a case partner stay apart.
char32_t foldLatin(char32_t c) {
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
  if (c == 0x178) return 0xFF;
  const bool evenUpper = (c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177);
  if (evenUpper && c % 2 == 0) return c + 1;
  const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
  if (oddUpper && c % 2 == 1) return c + 1;
  return c;
}

// Adds the first word part of `name` to `parts`, or counts a name without one. The parts are only
// asked whether one occurs in a text, so a part already there is not added again: names that
// share their letters (v1, v2, ...) keep one entry, not one each.
void noteWordPart(std::string_view name, NameIndex& parts, std::int32_t& without) {
  const std::string_view part = firstWordPart(name);
  if (part.empty()) {
    ++without;
  } else if (parts.find(part) == NameIndex::kNone) {
    parts.add(part);
  }
}

}  // namespace

std::string foldKey(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto b = static_cast<unsigned char>(name[i]);
    if (b >= 'A' && b <= 'Z') {
      out += static_cast<char>(b + ('a' - 'A'));
      continue;
    }
    // Two-byte sequences with the lead bytes C3, C4 and C5 cover U+00C0 to U+017F.
    const bool lead = b >= 0xC3 && b <= 0xC5;
    const bool trail = i + 1 < name.size() && (static_cast<unsigned char>(name[i + 1]) & 0xC0) == 0x80;
    if (!lead || !trail) {
      out += static_cast<char>(b);
      continue;
    }
    const char32_t c = (static_cast<char32_t>(b & 0x1F) << 6) | (static_cast<unsigned char>(name[i + 1]) & 0x3F);
    const char32_t f = foldLatin(c);
    out += static_cast<char>(0xC0 | (f >> 6));
    out += static_cast<char>(0x80 | (f & 0x3F));
    ++i;
  }
  return out;
}

std::shared_ptr<Memoire> Memoires::Add(const std::string& nomVar, double Valeur) {
  auto record = std::make_shared<Memoire>();
  record->setVariable(nomVar);
  record->setValeur(Valeur);
  store_.add(record);
  try {
    note(nomVar);
  } catch (...) {  // the store stays as it was
    store_.remove(nomVar);
    recount();
    throw;
  }
  return record;
}

void Memoires::Remove(const std::string& nomVar) {
  store_.remove(nomVar);
  recount();
}

void Memoires::note(const std::string& name) {
  if (!isLetterName(name)) noteWordPart(name, otherWordParts_, otherWithoutWordPart_);
}

void Memoires::recount() {
  otherWordParts_.clear();
  otherWithoutWordPart_ = 0;
  for (const auto& record : store_.records()) note(record->Variable());
}

std::shared_ptr<Memoire> Memoires::Item(const std::string& nomVar) const noexcept {
  try {
    return store_.find(nomVar);
  } catch (...) {  // the lookup yields nothing on any failure, memory included
    return nullptr;
  }
}

std::shared_ptr<Fonction> Fonctions::Add(const std::string& nom, const std::string& param,
                                         const std::string& implementation) {
  auto record = std::make_shared<Fonction>();
  record->setNom(nom);
  record->setParam(param);
  record->setImplementation(implementation);
  store_.add(record);
  try {
    note(nom);
  } catch (...) {  // the store stays as it was
    store_.remove(nom);
    recount();
    throw;
  }
  return record;
}

void Fonctions::Remove(const std::string& nom) {
  store_.remove(nom);
  recount();
}

void Fonctions::note(const std::string& name) { noteWordPart(name, wordParts_, withoutWordPart_); }

void Fonctions::recount() {
  wordParts_.clear();
  withoutWordPart_ = 0;
  for (const auto& record : store_.records()) note(record->nom());
}

std::shared_ptr<Fonction> Fonctions::Item(const std::string& nom) const {
  auto record = store_.find(nom);
  if (!record) throw Error(ErrorKind::InvalidArgument);
  return record;
}

}  // namespace detail

struct Fonctions::Impl {
  detail::Fonctions store;
};

Fonctions::Fonctions() : impl_(std::make_unique<Impl>()) {}
Fonctions::~Fonctions() = default;

std::shared_ptr<Fonction> Fonctions::Add(const std::string& nom, const std::string& param,
                                         const std::string& implementation) {
  return impl_->store.Add(nom, param, implementation);
}

std::shared_ptr<Fonction> Fonctions::Item(const std::string& nom) const { return impl_->store.Item(nom); }

std::int32_t Fonctions::Count() const noexcept { return impl_->store.Count(); }

void Fonctions::Remove(const std::string& nom) { impl_->store.Remove(nom); }

std::vector<std::shared_ptr<Fonction>> Fonctions::NewEnum() const { return impl_->store.NewEnum(); }

}  // namespace korvel
