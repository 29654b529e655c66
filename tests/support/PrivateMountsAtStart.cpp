// Linked into the test programs that mount: they run in mounts of their own from the start,
// before a thread is started.
#include "support/PrivateMounts.h"

namespace {

[[maybe_unused]] const bool entered = enterPrivateMounts();

} // namespace
