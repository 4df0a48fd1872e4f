// The one export macro of libkorvel: symbols are hidden unless marked with it.
#pragma once

#define KORVEL_EXPORT __attribute__((visibility("default")))
