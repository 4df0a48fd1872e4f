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
#include <vector>

namespace korvel::detail {

class NameIndex {
public:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  // Up to this many names, each is searched in the whole text, as a library search does it, at
  // less cost than a look at every position.
  static constexpr std::size_t kFew = 4;

  // The next name in store order; its ordinal is the number of names added before it. An empty
  // name takes its ordinal but is never found: the stores of an Expression hold none.
  void add(std::string_view name);
  void clear();

  std::size_t size() const noexcept { return count_; }
  const std::string& name(std::size_t ordinal) const noexcept { return names_[ordinal]; }
  // One of the first kFew names, without the walk through the list.
  std::string_view fewName(std::size_t ordinal) const noexcept { return few_[ordinal]; }
  std::size_t longest() const noexcept { return longest_; }
  // The ordinal of the name that is exactly `text`, or kNone.
  std::size_t find(std::string_view text) const;

  // Calls `f(ordinal, length)` for each name that starts at index `i` of `text`, shortest first.
  template <class F>
  void namesAt(std::string_view text, std::size_t i, F&& f) const {
    if (!isInitial(text[i])) return;
    for (const std::uint32_t length : lengths_[static_cast<unsigned char>(text[i])]) {
      if (length > text.size() - i) return;
      if (const std::size_t ordinal = lookup(text.substr(i, length)); ordinal != kNone) f(ordinal, std::size_t{length});
    }
  }
  bool empty() const noexcept { return found_ == 0; }
  // Whether a name begins with `c`.
  bool isInitial(char c) const noexcept {
    const auto b = static_cast<unsigned char>(c);
    return (initials_[b >> 6] >> (b & 63)) & 1;
  }
  // Whether any name occurs in `text`.
  bool occursIn(std::string_view text) const { return found_ != 0 && occursInText(text); }
  // The ordinal of the name that is exactly `run`, or kNone; `inside` becomes whether another name
  // occurs inside it.
  std::size_t match(std::string_view run, bool& inside) const {
    inside = false;
    if (count_ > kFew) return matchAmongMany(run, inside);
    std::size_t found = kNone;
    for (std::size_t ordinal = 0; ordinal < count_; ++ordinal) {
      const std::string_view name = few_[ordinal];
      if (name.empty()) continue;
      if (name == run) {
        if (found == kNone) found = ordinal;
      } else if (run.find(name) != std::string_view::npos) {
        inside = true;
      }
    }
    return found;
  }
  // Whether any name occurs inside `text` other than `text` itself.
  bool occursInsideOf(std::string_view text) const { return found_ != 0 && occursInsideOfText(text); }

private:
  // An open-addressing table of ordinals, found by the names' hashes: a name is looked up with one
  // hash of its bytes and, mostly, one comparison. Each slot keeps the upper half of its name's
  // hash beside the ordinal, so that a probe past another name seldom reads that name.
  static std::uint64_t hashOf(std::string_view text) noexcept {
    std::uint64_t h = 14695981039346656037ULL;
    for (const char c : text) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    return h ^ (h >> 29);
  }
  static std::uint64_t tagOf(std::uint64_t hash) noexcept { return hash & ~std::uint64_t{UINT32_MAX}; }
  std::size_t lookup(std::string_view text) const noexcept {
    if (slots_.empty()) return kNone;
    const std::size_t mask = slots_.size() - 1;
    const std::uint64_t hash = hashOf(text);
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
      const std::uint64_t slot = slots_[at];
      if (slot == kEmpty) return kNone;
      const auto ordinal = static_cast<std::uint32_t>(slot);
      if (tagOf(slot) == tagOf(hash) && names_[ordinal] == text) return ordinal;
    }
  }
  void place(std::uint32_t ordinal);
  std::size_t matchAmongMany(std::string_view run, bool& inside) const;
  bool occursInText(std::string_view text) const;
  bool occursInsideOfText(std::string_view text) const;

  static constexpr std::uint64_t kEmpty = UINT64_MAX;
  std::deque<std::string> names_;  // by ordinal
  std::size_t count_ = 0;          // names_.size(), without the walk through its blocks
  // The first kFew names, for the library searches.
  std::array<std::string_view, kFew> few_;
  std::vector<std::uint64_t> slots_;
  std::size_t found_ = 0;  // the names in the table
  std::array<std::uint64_t, 4> initials_{};
  // Per first byte, the lengths of the names that begin with it, in increasing order; empty until
  // the first name is added, so that an index of no name is small.
  std::vector<std::vector<std::uint32_t>> lengths_;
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

  // `storage` holds the entries, and keeps its room for the next stage that borrows it.
  FirstOccurrences(const NameIndex& names, std::vector<Entry>& storage) noexcept : names_(names), entries_(storage) {}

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
  std::vector<Entry>& entries_;  // by ordinal
};

}  // namespace korvel::detail
