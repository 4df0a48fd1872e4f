// The user's side of a re-indentation: the modal question asked after a failure, and the beep
// that tells the walk is over.
#pragma once

#include <cstdint>
#include <string_view>

namespace tamrin {

enum class Answer { Yes, No };

// Yes and No buttons (4) with the error icon (16).
inline constexpr std::int32_t kYesNoErrorStyle = 20;

class Prompt {
public:
  virtual ~Prompt() = default;

  virtual Answer ask(std::string_view title, std::string_view text, std::int32_t style) = 0;
  virtual void beep() = 0;
};

}  // namespace tamrin
