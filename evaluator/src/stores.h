// The keyed, ordered collection behind both stores, and the two stores of an Expression: the
// variable store, private to the library, and its own function store, which holds the records of
// the public class and keeps the same rules.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "korvel/error.h"
#include "korvel/fonctions.h"
#include "name_index.h"

namespace korvel::detail {

// The key under which a name is stored: ASCII letters and the accented Latin letters of
// U+00C0-U+017F written in UTF-8 fold to lower case; every other byte stays as it is.
std::string foldKey(std::string_view name);

// Records in insertion order, found by folded key, and by their names (`NameOf`, as they were
// when added) in the texts that the stages rewrite. The collection holds shared references, so a
// record handed out stays the stored one. A name that is its own folded key, as most are, is
// found by the name index the stages read; only the others have an entry of their own, so that a
// store of many names keeps one table of them and not two. The index is rebuilt from the names as
// they are when a record goes; if one was renamed by then, every key gets an entry of its own
// from then on, since the index no longer holds the keys.
template <class Record, const std::string& (Record::*NameOf)() const noexcept>
class KeyedStore {
public:
  using Entry = std::shared_ptr<Record>;

  // The record's key is its name.
  void add(Entry record) {
    const std::string& name = ((*record).*NameOf)();
    std::string folded = foldKey(name);
    if (findFolded(folded)) throw Error(ErrorKind::DuplicateKey);
    const bool ownKey = keysByName_ && !folded.empty() && folded == name;
    if (ordered_.size() == ordered_.capacity()) ordered_.reserve(2 * ordered_.size() + 8);
    order_.push_back(record);
    try {
      if (!ownKey) others_.emplace(std::move(folded), std::prev(order_.end()));
      names_.add(name);
    } catch (...) {  // the store stays as it was, its index too
      if (!ownKey) others_.erase(foldKey(name));
      order_.pop_back();
      keepKeysOfRenamed();
      reindex();
      throw;
    }
    ordered_.push_back(std::move(record));
  }

  Entry find(const std::string& key) const { return findFolded(foldKey(key)); }

  void remove(const std::string& key) {
    const std::string folded = foldKey(key);
    const Entry record = findFolded(folded);
    if (!record) throw Error(ErrorKind::InvalidArgument);
    keepKeysOfRenamed();
    others_.erase(folded);
    order_.remove(record);
    reindex();
  }

  std::int32_t count() const noexcept { return static_cast<std::int32_t>(order_.size()); }
  bool empty() const noexcept { return order_.empty(); }

  // A std::list, so records added while a stage walks the store (a sink that evaluates an
  // assignment on the same object) neither move nor invalidate the walk.
  const std::list<Entry>& records() const noexcept { return order_; }

  std::vector<Entry> snapshot() const { return {order_.begin(), order_.end()}; }

  // The names in store order, and the record of each ordinal.
  const NameIndex& names() const noexcept { return names_; }
  Record& at(std::size_t ordinal) const noexcept { return *ordered_[ordinal]; }

private:
  // The record whose folded key is `folded`: a name that is that text is its own folded key, since
  // folding a folded key changes nothing.
  Entry findFolded(const std::string& folded) const {
    if (const std::size_t ordinal = keysByName_ ? names_.find(folded) : NameIndex::kNone; ordinal != NameIndex::kNone) {
      return ordered_[ordinal];
    }
    const auto it = others_.find(folded);
    return it == others_.end() ? nullptr : *it->second;
  }

  // Before the index is rebuilt from the names as they are: once a record's name differs from the
  // one it was indexed under, each record whose key was its name gets an entry of its own.
  void keepKeysOfRenamed() {
    if (!keysByName_) return;
    bool renamed = false;
    for (std::size_t ordinal = 0; ordinal < ordered_.size() && !renamed; ++ordinal) {
      renamed = ((*ordered_[ordinal]).*NameOf)() != names_.name(ordinal);
    }
    if (!renamed) return;
    std::size_t ordinal = 0;
    for (auto it = order_.begin(); it != order_.end() && ordinal < ordered_.size(); ++it, ++ordinal) {
      const std::string& key = names_.name(ordinal);
      if (!key.empty() && foldKey(key) == key) others_.emplace(key, it);
    }
    keysByName_ = false;
  }

  void reindex() {
    names_.clear();
    ordered_.clear();
    for (const Entry& record : order_) {
      names_.add(((*record).*NameOf)());
      ordered_.push_back(record);
    }
  }

  std::list<Entry> order_;
  std::vector<Entry> ordered_;
  NameIndex names_;
  // The records whose names are not their folded keys, by folded key.
  std::unordered_map<std::string, typename std::list<Entry>::iterator> others_;
  bool keysByName_ = true;
};

// One variable: plain storage.
class Memoire {
public:
  double Valeur() const noexcept { return valeur_; }
  void setValeur(double value) noexcept { valeur_ = value; }
  const std::string& Variable() const noexcept { return variable_; }
  void setVariable(std::string name) { variable_ = std::move(name); }

private:
  double valeur_ = 0;
  std::string variable_;
};

class Memoires {
public:
  std::shared_ptr<Memoire> Add(const std::string& nomVar, double Valeur);
  // The stored record, or null for an absent key: never fails.
  std::shared_ptr<Memoire> Item(const std::string& nomVar) const noexcept;
  std::int32_t Count() const noexcept { return store_.count(); }
  void Remove(const std::string& nomVar);
  std::vector<std::shared_ptr<Memoire>> NewEnum() const { return store_.snapshot(); }

  const std::list<std::shared_ptr<Memoire>>& records() const noexcept { return store_.records(); }
  const NameIndex& names() const noexcept { return store_.names(); }
  Memoire& at(std::size_t ordinal) const noexcept { return store_.at(ordinal); }
  // The first word part (firstWordPart) of each name that is not a letter name (isLetterName),
  // and how many such names have none.
  const NameIndex& otherWordParts() const noexcept { return otherWordParts_; }
  std::int32_t otherNamesWithoutWordPart() const noexcept { return otherWithoutWordPart_; }

private:
  void note(const std::string& name);
  void recount();

  KeyedStore<Memoire, &Memoire::Variable> store_;
  NameIndex otherWordParts_;
  std::int32_t otherWithoutWordPart_ = 0;
};

class Fonctions {
public:
  // Throws Error(DuplicateKey) when the key is present.
  std::shared_ptr<Fonction> Add(const std::string& nom, const std::string& param, const std::string& implementation);
  // Throws Error(InvalidArgument) for an absent key.
  std::shared_ptr<Fonction> Item(const std::string& nom) const;
  std::int32_t Count() const noexcept { return store_.count(); }
  void Remove(const std::string& nom);
  std::vector<std::shared_ptr<Fonction>> NewEnum() const { return store_.snapshot(); }

  // Walked in place by the stages, without a copy per pass.
  const std::list<std::shared_ptr<Fonction>>& records() const noexcept { return store_.records(); }
  const NameIndex& names() const noexcept { return store_.names(); }
  Fonction& at(std::size_t ordinal) const noexcept { return store_.at(ordinal); }
  // The first word part (firstWordPart) of each name that has one, and how many names have none.
  const NameIndex& wordParts() const noexcept { return wordParts_; }
  std::int32_t namesWithoutWordPart() const noexcept { return withoutWordPart_; }

private:
  void note(const std::string& name);
  void recount();

  KeyedStore<Fonction, &Fonction::nom> store_;
  NameIndex wordParts_;
  std::int32_t withoutWordPart_ = 0;
};

}  // namespace korvel::detail
