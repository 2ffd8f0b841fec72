#pragma once

// A write past the process's file size limit (ulimit -f) raises SIGXFSZ, whose default action
// ends the program with every unsaved change. With the signal ignored the write fails with
// EFBIG instead, and saving reports it as any other failed write.
void IgnoreFileSizeLimitSignal();
