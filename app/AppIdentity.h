#pragma once

// The names the program goes by on the desktop.

// Sets the application's name, display name, organisation and desktop file; the display name
// titles every dialog and shows in the window list.
void SetApplicationIdentity();
