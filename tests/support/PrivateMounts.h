#pragma once

// Runs the rest of the process in mounts of its own: a mount namespace whose mounts the rest
// of the system never sees, and a PID namespace that ends with the process. However the
// process ends (a CTest time limit kills it), the kernel then ends every process it started,
// the FUSE daemons of its mounts too, and its mounts go with the namespace. Its children
// see a /proc of their own, so that a PID names the same process in the tests and in
// /proc. Without the right to (as a user), or in a chroot, whose root cannot be made
// private, the process runs on as before (as a user, the tests that mount skip); gives
// whether it entered them. Call it while the process has one thread.
bool enterPrivateMounts();
