#pragma once

// The pictures the window draws itself: the broken-picture picture and the toolbar icons.

#include <QIcon>
#include <QImage>

// Stands for a picture that cannot be decoded.
QImage BrokenPicture();

// Icons of a finding's text toolbar, by their place in the toolbar image list.
enum TToolbarIcon : int {
    tiUnderline = 0,
    tiStrikeOut = 1,
    tiUndo = 2,
    tiRedo = 3,
    tiTextColor = 4,
    tiTextBackColor = 5,
};
QImage ToolbarIconImage(TToolbarIcon Icon);

// Icons of the main toolbar buttons, in button order: open, save, save as, print.
QImage MainToolbarIconImage(int Index);
