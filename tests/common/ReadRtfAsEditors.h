#pragma once

// Reads RTF into a document as the program's editors do: hidden text kept, symbol fonts and
// link paths left as they are.

#include "platform/richdoc/RDData.h"
#include "rtf/read/builder/RDRTFReaderProperties.h"

#include <QBuffer>
#include <QByteArray>

inline bool ReadRtfAsEditors(const QByteArray& Rtf, TRichDocRDData& Doc)
{
    auto* props = dynamic_cast<TRDRTFReaderProperties*>(Doc.RTFReadProperties());
    if (!props)
        return false;
    RDUseEditorReadingSettings(*props);
    QBuffer device;
    device.setData(Rtf);
    device.open(QIODevice::ReadOnly);
    return Doc.LoadRTFFromStream(device);
}

// The same, and true only when the read kept everything it met.
inline bool ReadRtfAsEditorsWhole(const QByteArray& Rtf, TRichDocRDData& Doc)
{
    if (!ReadRtfAsEditors(Rtf, Doc))
        return false;
    const auto* props = dynamic_cast<const TRDRTFReaderProperties*>(Doc.RTFReadProperties());
    return props && props->DroppedContent().IsEmpty();
}
