// A keyword table as the re-indentation reads it: like a list box, a count of rows, each row a
// text and an integer item data. Every operation may throw Failure.
#pragma once

#include <cstdint>
#include <string_view>

namespace tamrin {

class KeywordList {
public:
  virtual ~KeywordList() = default;

  virtual std::int32_t listCount() = 0;
  // The text of a row, from 0; the view stays valid until the next call on this list.
  virtual std::string_view list(std::int32_t row) = 0;
  virtual std::int32_t itemData(std::int32_t row) = 0;
};

}  // namespace tamrin
