// How an operation of the environment, a keyword list or the prompt refuses: it throws a
// Failure carrying the number and the description that the platform gives for it.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <utility>

namespace tamrin {

class Failure : public std::exception {
public:
  Failure(std::int32_t number, std::string description) : number_(number), description_(std::move(description)) {}

  std::int32_t number() const noexcept { return number_; }
  const std::string& description() const noexcept { return description_; }
  const char* what() const noexcept override { return description_.c_str(); }

private:
  std::int32_t number_;
  std::string description_;
};

}  // namespace tamrin
