#pragma once

// Pictures decoded on every core compete with the main thread for the cores, and on a busy
// machine the window then waits its turn for tens of milliseconds. Threads that do such work
// lower their own priority, so that the event loop runs first whenever it has something to do.

// Lowers the calling thread's priority below the main thread's by Steps nice levels, once per
// thread; for the threads of a pool of one's own only, since a thread cannot raise its priority
// again.
void LowerThreadPriority(int Steps = 10);
