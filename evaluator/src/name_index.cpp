/*
 * Keeps a growing list of names, each known by its ordinal, and finds them in a text; for each
 * name held by a text it also tracks where the name first occurs while the text is being
 * rewritten. Up to kFew names are searched for one by one; beyond that, lookups go through a hash
 * table, and tables of initials and lengths are kept beside it. Both sides are filled on each add,
 * so crossing kFew needs no rebuild. The occurrence entries stay sorted by ordinal and hold only
 * until the text or the names change: scan builds them, and replaced must follow each replacement
 * to keep them true.
 */
#include "name_index.h"

#include <algorithm>

namespace korvel::detail {

// An empty or repeated name still takes an ordinal and counts in count_, but gets no slot, so a
// lookup gives the lowest ordinal of equal names.
void NameIndex::add(std::string_view name) {
  const auto ordinal = static_cast<std::uint32_t>(names_.size());
  names_.emplace_back(name);
  ++count_;
  if (ordinal < kFew) few_[ordinal] = names_.back();
  if (name.empty() || lookup(name) != kNone) return;
  // At most half full: the table doubles and every name is placed again.
  if (2 * (found_ + 1) > slots_.size()) {
    slots_.assign(std::max<std::size_t>(16, 2 * slots_.size()), kEmpty);
    for (std::uint32_t o = 0; o < ordinal; ++o) {
      // The lookup keeps a repeated name from being placed twice, and the ascending order lets its
      // first ordinal win.
      if (!names_[o].empty() && lookup(names_[o]) == kNone) place(o);
    }
  }
  place(ordinal);
  ++found_;
  const auto initial = static_cast<unsigned char>(name[0]);
  // One bit per byte value: "a" is 97, so word 1, bit 33.
  initials_[initial >> 6] |= std::uint64_t{1} << (initial & 63);
  if (lengths_.empty()) lengths_.resize(256);
  auto& lengths = lengths_[initial];
  const auto length = static_cast<std::uint32_t>(name.size());
  const auto at = std::lower_bound(lengths.begin(), lengths.end(), length);
  // Lengths under an initial stay sorted and distinct.
  if (at == lengths.end() || *at != length) lengths.insert(at, length);
  longest_ = std::max(longest_, name.size());
}

void NameIndex::place(std::uint32_t ordinal) {
  // The mask works because the size is a power of two: 16, then doubled. The probe below ends
  // because at least half the slots are empty.
  const std::size_t mask = slots_.size() - 1;
  const std::uint64_t hash = hashOf(names_[ordinal]);
  std::size_t at = hash & mask;
  while (slots_[at] != kEmpty) at = (at + 1) & mask;
  slots_[at] = tagOf(hash) | ordinal;
}

void NameIndex::clear() {
  names_.clear();
  count_ = 0;
  few_ = {};
  slots_.clear();
  found_ = 0;
  lengths_.clear();
  initials_ = {};
  longest_ = 0;
}

std::size_t NameIndex::matchAmongMany(std::string_view run, bool& inside) const {
  inside = occursInsideOf(run);
  return find(run);
}

std::size_t NameIndex::find(std::string_view text) const {
  // Rejects by the first byte before anything is hashed or compared.
  if (text.empty() || !isInitial(text[0])) return kNone;
  if (count_ <= kFew) {
    for (std::size_t ordinal = 0; ordinal < count_; ++ordinal) {
      if (few_[ordinal] == text) return ordinal;
    }
    return kNone;
  }
  return lookup(text);
}

bool NameIndex::occursInText(std::string_view text) const {
  if (count_ <= kFew) {
    for (std::size_t ordinal = 0; ordinal < count_; ++ordinal) {
      const std::string_view name = few_[ordinal];
      if (!name.empty() && text.find(name) != std::string_view::npos) return true;
    }
    return false;
  }
  bool found = false;
  for (std::size_t i = 0; i < text.size() && !found; ++i) {
    namesAt(text, i, [&](std::size_t, std::size_t) { found = true; });
  }
  return found;
}

bool NameIndex::occursInsideOfText(std::string_view text) const {
  if (count_ <= kFew) {
    for (std::size_t ordinal = 0; ordinal < count_; ++ordinal) {
      const std::string_view name = few_[ordinal];
      if (!name.empty() && name.size() < text.size() && text.find(name) != std::string_view::npos) return true;
    }
    return false;
  }
  bool found = false;
  for (std::size_t i = 0; i < text.size() && !found; ++i) {
    // A name equal to the whole text does not count: in "ab", the name "ab" is passed over, while
    // "b" at index 1 counts.
    namesAt(text, i, [&](std::size_t, std::size_t length) { found = found || i != 0 || length != text.size(); });
  }
  return found;
}

void FirstOccurrences::scan(std::string_view text) {
  entries_.clear();
  if (names_.empty()) return;
  if (names_.size() <= NameIndex::kFew) {
    for (std::size_t ordinal = 0; ordinal < names_.size(); ++ordinal) {
      const std::string_view name = names_.fewName(ordinal);
      const std::size_t at = name.empty() ? std::string_view::npos : text.find(name);
      // Ordinals come in ascending order here, so appending keeps the entries sorted as the binary
      // searches need.
      if (at != std::string_view::npos) entries_.push_back({ordinal, at, name.size()});
    }
    return;
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    names_.namesAt(text, i, [&](std::size_t ordinal, std::size_t length) { note(ordinal, i, length); });
  }
}

// Gives the entry of the lowest ordinal not below the one asked for, or null; the pointer lasts
// until the entries next change.
const FirstOccurrences::Entry* FirstOccurrences::firstFrom(std::size_t ordinal) const noexcept {
  const auto it = std::lower_bound(entries_.begin(), entries_.end(), ordinal,
                                   [](const Entry& e, std::size_t o) { return e.ordinal < o; });
  return it == entries_.end() ? nullptr : &*it;
}

// An occurrence at `position`: the first of its name unless one before it is known.
void FirstOccurrences::note(std::size_t ordinal, std::size_t position, std::size_t length) {
  const auto it = std::lower_bound(entries_.begin(), entries_.end(), ordinal,
                                   [](const Entry& e, std::size_t o) { return e.ordinal < o; });
  if (it == entries_.end() || it->ordinal != ordinal) {
    entries_.insert(it, {ordinal, position, length});
  } else if (it->position == NameIndex::kNone || position < it->position) {
    it->position = position;
  }
}

// The text is the one after the replacement, while the entries still hold positions from before
// it.
void FirstOccurrences::replaced(std::string_view text, std::size_t at, std::size_t removed, std::size_t inserted) {
  if (names_.size() <= NameIndex::kFew) {
    scan(text);
    return;
  }
  const std::size_t end = at + removed;
  bool lost = false;
  for (Entry& e : entries_) {
    if (e.position >= end) {
      // With at 4, removed 3 and inserted 5, an occurrence at 10 moves to 12. Subtracting first
      // cannot wrap, since the position is at least removed.
      e.position = e.position - removed + inserted;
    } else if (e.position + e.length > at) {
      // Marked rather than erased, so that the walk below can fill in a new position through note.
      e.position = NameIndex::kNone;
      lost = true;
    }
  }
  // Only an occurrence that starts within the longest name's length before the inserted text,
  // or inside it, can be new.
  const std::size_t reach = names_.longest() == 0 ? 0 : names_.longest() - 1;
  // With a longest name of 4 and a change at 10, the walk starts at 7: a name starting at 6 ends
  // before the change.
  const std::size_t from = at > reach ? at - reach : 0;
  const std::size_t to = std::min(at + inserted, text.size());
  for (std::size_t i = from; i < to; ++i) {
    names_.namesAt(text, i, [&](std::size_t ordinal, std::size_t length) { note(ordinal, i, length); });
  }
  if (!lost) return;
  // A name whose first occurrence went, and that the inserted text does not hold, occurs next
  // where the text after the inserted part holds it.
  for (Entry& e : entries_) {
    // Searching from the end of the inserted part is enough, as the walk above covered every
    // earlier start that could be new.
    if (e.position == NameIndex::kNone) e.position = text.find(names_.name(e.ordinal), at + inserted);
  }
  std::erase_if(entries_, [](const Entry& e) { return e.position == NameIndex::kNone; });
}

}  // namespace korvel::detail
