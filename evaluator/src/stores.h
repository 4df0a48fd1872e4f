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

namespace korvel::detail {

// The key under which a name is stored: ASCII letters and the accented Latin letters of
// U+00C0-U+017F written in UTF-8 fold to lower case; every other byte stays as it is.
std::string foldKey(std::string_view name);

// Records in insertion order, found by folded key. The collection holds shared references, so a
// record handed out stays the stored one.
template <class Record>
class KeyedStore {
public:
  using Entry = std::shared_ptr<Record>;

  void add(const std::string& key, Entry record) {
    std::string folded = foldKey(key);
    if (index_.count(folded) != 0) throw Error(ErrorKind::DuplicateKey);
    order_.push_back(std::move(record));
    index_.emplace(std::move(folded), std::prev(order_.end()));
  }

  Entry find(const std::string& key) const {
    const auto it = index_.find(foldKey(key));
    return it == index_.end() ? nullptr : *it->second;
  }

  void remove(const std::string& key) {
    const auto it = index_.find(foldKey(key));
    if (it == index_.end()) throw Error(ErrorKind::InvalidArgument);
    order_.erase(it->second);
    index_.erase(it);
  }

  std::int32_t count() const noexcept { return static_cast<std::int32_t>(order_.size()); }
  bool empty() const noexcept { return order_.empty(); }

  // A std::list, so records added while a stage walks the store (a sink that evaluates an
  // assignment on the same object) neither move nor invalidate the walk.
  const std::list<Entry>& records() const noexcept { return order_; }

  std::vector<Entry> snapshot() const { return {order_.begin(), order_.end()}; }

private:
  std::list<Entry> order_;
  std::unordered_map<std::string, typename std::list<Entry>::iterator> index_;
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
  void Remove(const std::string& nomVar) { store_.remove(nomVar); }
  std::vector<std::shared_ptr<Memoire>> NewEnum() const { return store_.snapshot(); }

  const std::list<std::shared_ptr<Memoire>>& records() const noexcept { return store_.records(); }

private:
  KeyedStore<Memoire> store_;
};

class Fonctions {
public:
  // Throws Error(DuplicateKey) when the key is present.
  std::shared_ptr<Fonction> Add(const std::string& nom, const std::string& param, const std::string& implementation);
  // Throws Error(InvalidArgument) for an absent key.
  std::shared_ptr<Fonction> Item(const std::string& nom) const;
  std::int32_t Count() const noexcept { return store_.count(); }
  void Remove(const std::string& nom) { store_.remove(nom); }
  std::vector<std::shared_ptr<Fonction>> NewEnum() const { return store_.snapshot(); }

  // Walked in place by the stages, without a copy per pass.
  const std::list<std::shared_ptr<Fonction>>& records() const noexcept { return store_.records(); }

private:
  KeyedStore<Fonction> store_;
};

}  // namespace korvel::detail
