#include "name_index.h"

#include <algorithm>

namespace korvel::detail {

void NameIndex::add(std::string_view name) {
  const std::size_t ordinal = names_.size();
  names_.emplace_back(name);
  if (name.empty()) return;
  lookup_.emplace(std::string_view(names_.back()), ordinal);
  auto& lengths = lengths_[static_cast<unsigned char>(name[0])];
  const auto length = static_cast<std::uint32_t>(name.size());
  const auto at = std::lower_bound(lengths.begin(), lengths.end(), length);
  if (at == lengths.end() || *at != length) lengths.insert(at, length);
  longest_ = std::max(longest_, name.size());
}

void NameIndex::clear() {
  names_.clear();
  lookup_.clear();
  for (auto& lengths : lengths_) lengths.clear();
  longest_ = 0;
}

std::size_t NameIndex::find(std::string_view text) const {
  const auto it = lookup_.find(text);
  return it == lookup_.end() ? kNone : it->second;
}

bool NameIndex::occursIn(std::string_view text) const {
  bool found = false;
  for (std::size_t i = 0; i < text.size() && !found; ++i) {
    if (!lengths_[static_cast<unsigned char>(text[i])].empty()) namesAt(text, i, [&](std::size_t, std::size_t) {
        found = true;
      });
  }
  return found;
}

bool NameIndex::occursInsideOf(std::string_view text) const {
  bool found = false;
  for (std::size_t i = 0; i < text.size() && !found; ++i) {
    namesAt(text, i, [&](std::size_t, std::size_t length) { found = found || i != 0 || length != text.size(); });
  }
  return found;
}

void FirstOccurrences::scan(std::string_view text) {
  entries_.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    names_.namesAt(text, i, [&](std::size_t ordinal, std::size_t length) { note(ordinal, i, length); });
  }
}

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

void FirstOccurrences::replaced(std::string_view text, std::size_t at, std::size_t removed, std::size_t inserted) {
  const std::size_t end = at + removed;
  bool lost = false;
  for (Entry& e : entries_) {
    if (e.position >= end) {
      e.position = e.position - removed + inserted;
    } else if (e.position + e.length > at) {
      e.position = NameIndex::kNone;
      lost = true;
    }
  }
  // Only an occurrence that starts within the longest name's length before the inserted text,
  // or inside it, can be new.
  const std::size_t reach = names_.longest() == 0 ? 0 : names_.longest() - 1;
  const std::size_t from = at > reach ? at - reach : 0;
  const std::size_t to = std::min(at + inserted, text.size());
  for (std::size_t i = from; i < to; ++i) {
    names_.namesAt(text, i, [&](std::size_t ordinal, std::size_t length) { note(ordinal, i, length); });
  }
  if (!lost) return;
  // A name whose first occurrence went, and that the inserted text does not hold, occurs next
  // where the text after the inserted part holds it.
  for (Entry& e : entries_) {
    if (e.position == NameIndex::kNone) e.position = text.find(names_.name(e.ordinal), at + inserted);
  }
  std::erase_if(entries_, [](const Entry& e) { return e.position == NameIndex::kNone; });
}

}  // namespace korvel::detail
