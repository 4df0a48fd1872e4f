#include "module_line_diff.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace environment::detail {
namespace {

using Id = std::uint32_t;

// Marks the lines that stay, old and new, by halving the problem at a point of a shortest
// edit path (Myers' "middle snake"), with the common lines at each end of a part taken first.
class Comparison {
public:
  Comparison(const std::vector<Id>& before, const std::vector<Id>& after, std::size_t maxSearched, std::size_t maxSteps)
      : a_(before),
        b_(after),
        keptA_(a_.size()),
        keptB_(b_.size()),
        maxSearched_(static_cast<std::ptrdiff_t>(maxSearched)),
        steps_(maxSteps) {}

  void run() { compare(0, a_.size(), 0, b_.size()); }
  const std::vector<bool>& keptBefore() const { return keptA_; }
  const std::vector<bool>& keptAfter() const { return keptB_; }

private:
  void compare(std::size_t aLo, std::size_t aHi, std::size_t bLo, std::size_t bHi) {
    while (aLo < aHi && bLo < bHi && a_[aLo] == b_[bLo]) {
      keptA_[aLo++] = true;
      keptB_[bLo++] = true;
    }
    while (aLo < aHi && bLo < bHi && a_[aHi - 1] == b_[bHi - 1]) {
      keptA_[--aHi] = true;
      keptB_[--bHi] = true;
    }
    if (aLo == aHi || bLo == bHi) return;
    const auto [x, y] = split(aLo, aHi, bLo, bHi);
    // A split at a corner would not make the parts smaller: the whole part is one change.
    if ((x == aLo && y == bLo) || (x == aHi && y == bHi)) return;
    compare(aLo, x, bLo, y);
    compare(x, aHi, y, bHi);
  }

  // Walks from both corners at once, d differences at a time, until the paths meet; past the
  // bound, or with nothing in common, the middle of both parts; with no steps left, a corner.
  std::pair<std::size_t, std::size_t> split(std::size_t aLo, std::size_t aHi, std::size_t bLo, std::size_t bHi) {
    const auto n = static_cast<std::ptrdiff_t>(aHi - aLo);
    const auto m = static_cast<std::ptrdiff_t>(bHi - bLo);
    const std::ptrdiff_t limit = std::min((n + m + 1) / 2, maxSearched_);
    const std::ptrdiff_t offset = limit + 1;
    const std::ptrdiff_t length = 2 * limit + 3;
    // The furthest x reached on each diagonal k = x - y, forward and backward; -1: not yet.
    forward_.assign(static_cast<std::size_t>(length), -1);
    backward_.assign(static_cast<std::size_t>(length), -1);
    const auto at = [offset](std::vector<std::ptrdiff_t>& v, std::ptrdiff_t k) -> std::ptrdiff_t& {
      return v[static_cast<std::size_t>(offset + k)];
    };
    at(forward_, 1) = 0;
    at(backward_, 1) = 0;
    const std::ptrdiff_t delta = n - m;
    // With an odd delta the forward paths meet the backward ones, with an even one the reverse.
    const bool forwardMeets = delta % 2 != 0;
    const auto a = [&](std::ptrdiff_t i) { return a_[aLo + static_cast<std::size_t>(i)]; };
    const auto b = [&](std::ptrdiff_t i) { return b_[bLo + static_cast<std::size_t>(i)]; };
    // Diagonals that ran off the grid are not walked again.
    std::ptrdiff_t forwardStart = 0, forwardEnd = 0, backwardStart = 0, backwardEnd = 0;
    for (std::ptrdiff_t d = 0; d < limit; ++d) {
      if (steps_ == 0) return {aLo, bLo};
      for (std::ptrdiff_t k = -d + forwardStart; k <= d - forwardEnd; k += 2) {
        std::ptrdiff_t x = (k == -d || (k != d && at(forward_, k - 1) < at(forward_, k + 1))) ? at(forward_, k + 1)
                                                                                              : at(forward_, k - 1) + 1;
        std::ptrdiff_t y = x - k;
        const std::ptrdiff_t from = x;
        while (x < n && y < m && a(x) == b(y)) ++x, ++y;
        spend(x - from);
        at(forward_, k) = x;
        if (x > n) {
          forwardEnd += 2;
        } else if (y > m) {
          forwardStart += 2;
        } else if (forwardMeets) {
          const std::ptrdiff_t other = delta - k;
          if (other >= -offset && other < length - offset && at(backward_, other) != -1 &&
              x >= n - at(backward_, other)) {
            return {aLo + static_cast<std::size_t>(x), bLo + static_cast<std::size_t>(y)};
          }
        }
      }
      for (std::ptrdiff_t k = -d + backwardStart; k <= d - backwardEnd; k += 2) {
        std::ptrdiff_t x = (k == -d || (k != d && at(backward_, k - 1) < at(backward_, k + 1)))
                               ? at(backward_, k + 1)
                               : at(backward_, k - 1) + 1;
        std::ptrdiff_t y = x - k;
        const std::ptrdiff_t from = x;
        while (x < n && y < m && a(n - x - 1) == b(m - y - 1)) ++x, ++y;
        spend(x - from);
        at(backward_, k) = x;
        if (x > n) {
          backwardEnd += 2;
        } else if (y > m) {
          backwardStart += 2;
        } else if (!forwardMeets) {
          const std::ptrdiff_t other = delta - k;
          if (other >= -offset && other < length - offset && at(forward_, other) != -1) {
            const std::ptrdiff_t forwardX = at(forward_, other);
            if (forwardX >= n - x) {
              return {aLo + static_cast<std::size_t>(forwardX), bLo + static_cast<std::size_t>(forwardX - other)};
            }
          }
        }
      }
    }
    return {aLo + static_cast<std::size_t>(n / 2), bLo + static_cast<std::size_t>(m / 2)};
  }

  // One step per diagonal looked at and per line walked along one.
  void spend(std::ptrdiff_t walked) { steps_ -= std::min(steps_, static_cast<std::size_t>(walked) + 1); }

  const std::vector<Id>& a_;
  const std::vector<Id>& b_;
  std::vector<bool> keptA_;
  std::vector<bool> keptB_;
  std::ptrdiff_t maxSearched_;
  std::size_t steps_;
  std::vector<std::ptrdiff_t> forward_;
  std::vector<std::ptrdiff_t> backward_;
};

}  // namespace

std::vector<LineChange> diffLines(std::span<const std::string> before, std::span<const std::string> after,
                                  std::size_t maxSearched, std::size_t maxSteps) {
  std::size_t prefix = 0;
  while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix]) ++prefix;
  std::size_t suffix = 0;
  while (suffix < before.size() - prefix && suffix < after.size() - prefix &&
         before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix]) {
    ++suffix;
  }
  const std::span<const std::string> oldLines = before.subspan(prefix, before.size() - prefix - suffix);
  const std::span<const std::string> newLines = after.subspan(prefix, after.size() - prefix - suffix);
  if (oldLines.empty() && newLines.empty()) return {};

  // Lines are compared as numbers, one per distinct text.
  std::unordered_map<std::string_view, Id> ids;
  ids.reserve(oldLines.size() + newLines.size());
  std::vector<Id> a;
  a.reserve(oldLines.size());
  for (const std::string& line : oldLines)
    a.push_back(ids.try_emplace(line, static_cast<Id>(ids.size())).first->second);
  std::vector<bool> inBoth(ids.size());
  std::vector<Id> b;
  b.reserve(newLines.size());
  for (const std::string& line : newLines) {
    const Id id = ids.try_emplace(line, static_cast<Id>(ids.size())).first->second;
    if (id < inBoth.size()) inBoth[id] = true;
    b.push_back(id);
  }

  // A line found on one side only is never kept: the comparison looks at the others alone,
  // which leaves the fewest changes as they were, and costs nothing when the two sides have
  // little in common.
  std::vector<std::size_t> aAt;
  std::vector<Id> aBoth;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!inBoth[a[i]]) continue;
    aAt.push_back(i);
    aBoth.push_back(a[i]);
  }
  std::vector<std::size_t> bAt;
  std::vector<Id> bBoth;
  for (std::size_t j = 0; j < b.size(); ++j) {
    if (b[j] >= inBoth.size() || !inBoth[b[j]]) continue;
    bAt.push_back(j);
    bBoth.push_back(b[j]);
  }
  Comparison comparison(aBoth, bBoth, maxSearched, maxSteps);
  comparison.run();
  std::vector<bool> keptA(a.size());
  std::vector<bool> keptB(b.size());
  for (std::size_t i = 0; i < aAt.size(); ++i) keptA[aAt[i]] = comparison.keptBefore()[i];
  for (std::size_t j = 0; j < bAt.size(); ++j) keptB[bAt[j]] = comparison.keptAfter()[j];

  std::vector<LineChange> changes;
  for (std::size_t i = 0, j = 0; i < a.size() || j < b.size();) {
    if (i < a.size() && j < b.size() && keptA[i] && keptB[j]) {
      ++i, ++j;
      continue;
    }
    const std::size_t oldBegin = i;
    const std::size_t newBegin = j;
    while (i < a.size() && !keptA[i]) ++i;
    while (j < b.size() && !keptB[j]) ++j;
    changes.push_back({prefix + oldBegin, prefix + i, prefix + newBegin, prefix + j});
  }
  return changes;
}

}  // namespace environment::detail
