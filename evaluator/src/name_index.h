// The names of a store, indexed for the substitution stages: which stored names occur in a text
// and where, found from each position of the text by the first byte there and the lengths of the
// names that begin with it, so that a text pays for the names it holds and not for the store.
// And the first occurrence of each name in a working text, kept as a stage rewrites the text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace korvel::detail {

class NameIndex {
public:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  // The next name in store order; its ordinal is the number of names added before it. An empty
  // name takes its ordinal but is never found: the stores of an Expression hold none.
  void add(std::string_view name);
  void clear();

  std::size_t size() const noexcept { return names_.size(); }
  const std::string& name(std::size_t ordinal) const noexcept { return names_[ordinal]; }
  std::size_t longest() const noexcept { return longest_; }
  // The ordinal of the name that is exactly `text`, or kNone.
  std::size_t find(std::string_view text) const;

  // Calls `f(ordinal, length)` for each name that starts at index `i` of `text`, shortest first.
  template <class F>
  void namesAt(std::string_view text, std::size_t i, F&& f) const {
    for (const std::uint32_t length : lengths_[static_cast<unsigned char>(text[i])]) {
      if (length > text.size() - i) return;
      if (const std::size_t ordinal = find(text.substr(i, length)); ordinal != kNone) f(ordinal, length);
    }
  }
  // Whether any name occurs in `text`.
  bool occursIn(std::string_view text) const;
  // Whether any name occurs inside `text` other than `text` itself.
  bool occursInsideOf(std::string_view text) const;

private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
  };

  // By ordinal; a deque, so that the views the lookup holds stay where they are.
  std::deque<std::string> names_;
  std::unordered_map<std::string_view, std::size_t, Hash, std::equal_to<>> lookup_;
  // Per first byte, the lengths of the names that begin with it, in increasing order.
  std::array<std::vector<std::uint32_t>, 256> lengths_;
  std::size_t longest_ = 0;
};

// The first occurrence of each name of an index in a text. After a stage replaces a span of the
// text, the occurrences that overlapped it are dropped, those after it move with the text, and
// the inserted text is searched again with the longest name's length less one on each side: the
// occurrences kept are then exactly those of the text as it stands.
class FirstOccurrences {
public:
  struct Entry {
    std::size_t ordinal;
    std::size_t position;  // 0-based
    std::size_t length;
  };

  explicit FirstOccurrences(const NameIndex& names) noexcept : names_(names) {}

  // Every name, searched in the whole text.
  void scan(std::string_view text);
  bool empty() const noexcept { return entries_.empty(); }
  // The name that occurs with the lowest ordinal at or after `ordinal`, or null.
  const Entry* firstFrom(std::size_t ordinal) const noexcept;
  // `text` is the text after the `removed` characters at `at` became `inserted` characters.
  void replaced(std::string_view text, std::size_t at, std::size_t removed, std::size_t inserted);

private:
  void note(std::size_t ordinal, std::size_t position, std::size_t length);

  const NameIndex& names_;
  std::vector<Entry> entries_;  // by ordinal
};

}  // namespace korvel::detail
