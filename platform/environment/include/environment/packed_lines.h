// Lines one after another in one buffer, each found by where it starts: four bytes a line beside
// their text, for modules of millions of lines, where a string apiece would take many times more.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace environment {

class PackedLines {
public:
  void reserve(std::size_t lines, std::size_t bytes);
  void push_back(std::string_view line);

  std::size_t size() const { return starts_.size(); }
  // The bytes of all the lines together.
  std::size_t bytes() const { return text_.size(); }
  std::string_view operator[](std::size_t index) const;

private:
  std::size_t start(std::size_t index) const;

  std::string text_;
  // Where each line starts, modulo 4 GiB, and for each further 4 GiB the first line beyond it.
  std::vector<std::uint32_t> starts_;
  std::vector<std::size_t> wraps_;
};

}  // namespace environment
