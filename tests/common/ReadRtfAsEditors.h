#pragma once

// Reads RTF into a document as the program's editors do: hidden text kept, symbol fonts and
// link paths left as they are.

#include "platform/richdoc/model/RDData.h"
#include "rtf/read/builder/RDRTFReaderProperties.h"

#include <QBuffer>
#include <QByteArray>

inline bool ReadRtfAsEditors(const QByteArray& Rtf, TRichDocRDData& Doc)
{
    auto* Props = RTFReaderPropertiesOf(Doc);
    if (!Props)
        return false;
    RDUseEditorReadingSettings(*Props);
    QBuffer Device;
    Device.setData(Rtf);
    Device.open(QIODevice::ReadOnly);
    return Doc.LoadRTFFromStream(Device);
}

// The same, and true only when the read kept everything it met.
inline bool ReadRtfAsEditorsWhole(const QByteArray& Rtf, TRichDocRDData& Doc)
{
    if (!ReadRtfAsEditors(Rtf, Doc))
        return false;
    const auto* Props = RTFReaderPropertiesOf(Doc);
    return Props && Props->DroppedContent().IsEmpty();
}
