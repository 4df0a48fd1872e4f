// mZuradid, the objects that the whole add-in shares, one set per loaded library: the
// environment's root object, the tool window and the panel living in it. The connection sets
// and empties them; the re-indentation reaches the active code window through leVBE.
#pragma once

#include "automation/dispatch.h"

namespace ardemix::mZuradid {

extern automation::Ref<automation::Dispatch> leVBE;
extern automation::Ref<automation::Dispatch> laFenetre;
extern automation::Ref<automation::Dispatch> leDocument;

// Whether all three are empty, as when no connection holds them.
bool empty() noexcept;

}  // namespace ardemix::mZuradid
