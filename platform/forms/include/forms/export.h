// The one export macro of the forms runtime: symbols are hidden unless marked with it.
#pragma once

#define FORMS_API __attribute__((visibility("default")))
