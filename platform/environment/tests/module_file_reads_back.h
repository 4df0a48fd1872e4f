// What every edit of a module file must keep: written out and read again, it has the same code
// lines and the same hidden lines in the same places.
#pragma once

#include <gtest/gtest.h>

#include "environment/module_file.h"

namespace environment {

inline ::testing::AssertionResult readsBack(const ModuleFile& file) {
  const ModuleFile again = ModuleFile::read(file.write());
  if (again.codeLines() != file.codeLines()) {
    return ::testing::AssertionFailure() << "other code lines: " << ::testing::PrintToString(again.codeLines())
                                         << " instead of " << ::testing::PrintToString(file.codeLines());
  }
  if (again.hiddenLines().size() != file.hiddenLines().size()) {
    return ::testing::AssertionFailure() << "other hidden lines";
  }
  for (std::size_t i = 0; i < file.hiddenLines().size(); ++i) {
    if (again.hiddenLines()[i].position != file.hiddenLines()[i].position ||
        again.hiddenLines()[i].text != file.hiddenLines()[i].text) {
      return ::testing::AssertionFailure() << "other hidden line " << i;
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace environment
