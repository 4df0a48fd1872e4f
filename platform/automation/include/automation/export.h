// The one export macro of the automation layer: symbols are hidden unless marked with it.
#pragma once

#define AUTOMATION_API __attribute__((visibility("default")))
