// How a picture stood in the RTF text it was read from. Nobody edits a picture in this program,
// so writing the text back puts each picture there as it came: a picture written again from its
// pixels would lose what other programs keep beside them (crop, turn, description, a metafile
// copy) and may cost far more than its bytes.
#pragma once

#include <QByteArray>

struct TRDPictureSource
{
    // The words and groups of the picture group after "\pict", exactly as read, without the
    // picture's data: "\picw640\pich480{\*\picprop ...}\piccropl20\pngblip ".
    QByteArray Words;
    // The picture's bytes as the group held them, from DataStart on (before it: room that the
    // reader filled with a bitmap's file header). Shared with the picture's own copy.
    QByteArray Data;
    qsizetype DataStart = 0;
    // The group stood in a shape's picture group, "{\*\shppict{\pict ...}}".
    bool ShpPict = false;
    // The group that stood beside that shape's picture for readers without shapes,
    // "{\nonshppict ...}", exactly as read; empty when there was none.
    QByteArray NonShpPict;
};
