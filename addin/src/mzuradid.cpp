/*
 * Defines the shared references, which start empty; one still held makes empty() false.
 */
#include "mzuradid.h"

namespace ardemix::mZuradid {

automation::Ref<automation::Dispatch> leVBE;
automation::Ref<automation::Dispatch> laFenetre;
automation::Ref<automation::Dispatch> leDocument;

bool empty() noexcept { return !leVBE && !laFenetre && !leDocument; }

}  // namespace ardemix::mZuradid
