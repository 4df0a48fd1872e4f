// The korvel command's exit statuses, one name each, so scripts can tell the cases apart.
#pragma once

namespace korvel::cli {

enum ExitStatus : int {
  ExitSuccess = 0,           // every Evaluer returned a value
  ExitEvaluationFailed = 1,  // at least one Evaluer failed
  ExitUsage = 2,             // the command line could not be understood
  ExitAutomationSetup = 3,   // the automation mode could not reach an Expression
  ExitStreamFailed = 4,      // standard input could not be read or an answer could not be written
};

}  // namespace korvel::cli
