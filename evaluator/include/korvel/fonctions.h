// The public function store: keyed by name (letter case ignored), kept in insertion order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "korvel/export.h"

namespace korvel {

// One user function: plain storage, no validation.
class KORVEL_EXPORT Fonction {
public:
  const std::string& nom() const noexcept { return nom_; }
  void setNom(std::string text) { nom_ = std::move(text); }
  const std::string& param() const noexcept { return param_; }
  void setParam(std::string text) { param_ = std::move(text); }
  const std::string& implementation() const noexcept { return implementation_; }
  void setImplementation(std::string text) { implementation_ = std::move(text); }

private:
  std::string implementation_;
  std::string param_;
  std::string nom_;
};

class KORVEL_EXPORT Fonctions {
public:
  Fonctions();
  ~Fonctions();
  Fonctions(const Fonctions&) = delete;
  Fonctions& operator=(const Fonctions&) = delete;

  // Adds a record at the end; throws Error(DuplicateKey) when the key is present.
  std::shared_ptr<Fonction> Add(const std::string& nom, const std::string& param, const std::string& implementation);
  // The stored record itself; throws Error(InvalidArgument) for an absent key.
  std::shared_ptr<Fonction> Item(const std::string& nom) const;
  std::int32_t Count() const noexcept;
  // Throws Error(InvalidArgument) for an absent key.
  void Remove(const std::string& nom);
  // The records in store order.
  std::vector<std::shared_ptr<Fonction>> NewEnum() const;

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace korvel
