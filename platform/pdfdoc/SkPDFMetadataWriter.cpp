/*
 * Builds a PDF's document information in two forms from the caller's metadata: an information
 * dictionary of UTF-16 hex strings and an XMP packet of escaped XML. Both use the same producer
 * fallback and the same day-count dates, so they agree. InfoUpdate reads the writer's last trailer
 * from the document's tail. It then appends an incremental update: the new information object, a
 * cross-reference section of one entry, and a trailer whose /Prev links back to the writer's
 * table.
 */
#include "platform/pdfdoc/SkPDFMetadataWriter.h"

#include <QRegularExpression>
#include <cmath>

namespace {

// PDF/A-1 allows strings of up to 65535 bytes; a UTF-16 unit takes two.
constexpr qsizetype KMaxFieldUnits = 32000;

// Cuts the text to its first 32000 UTF-16 units, so that the mark and two bytes a unit stay under
// the 65535-byte string limit.
QString Capped(const QString& S)
{
    return S.size() > KMaxFieldUnits ? S.left(KMaxFieldUnits) : S;
}

// A text string as UTF-16BE with its byte-order mark, in hexadecimal: no
// character needs escaping and every reader decodes it.
QByteArray PdfTextString(const QString& S)
{
    // The byte-order mark comes first, then each unit's high byte and low byte; "A" becomes FE FF
    // 00 41, written as <FEFF0041>.
    QByteArray Bytes("\xFE\xFF", 2);
    for (QChar C : Capped(S)) {
        Bytes.append(char(C.unicode() >> 8));
        Bytes.append(char(C.unicode() & 0xFF));
    }
    return '<' + Bytes.toHex().toUpper() + '>';
}

// The characters XML 1.0 allows: tab, line feed, carriage return and the printable ranges, which
// exclude the surrogate block D800 to DFFF and FFFE and FFFF.
bool IsXmlChar(char32_t C)
{
    return C == 0x9 || C == 0xA || C == 0xD || (C >= 0x20 && C <= 0xD7FF) || (C >= 0xE000 && C <= 0xFFFD) ||
           (C >= 0x10000 && C <= 0x10FFFF);
}

// Escaped for XML text and attributes; characters XML cannot carry (controls,
// lone surrogates) are left out.
QByteArray XmlText(const QString& S)
{
    QString Out;
    const QString Src = Capped(S);
    Out.reserve(Src.size());
    // toUcs4 joins surrogate pairs into one code point, so characters above FFFF pass the check
    // whole.
    for (char32_t C : Src.toUcs4()) {
        if (!IsXmlChar(C))
            continue;
        switch (C) {
            case '&':
                Out += QLatin1String("&amp;");
                break;
            case '<':
                Out += QLatin1String("&lt;");
                break;
            case '>':
                Out += QLatin1String("&gt;");
                break;
            case '"':
                Out += QLatin1String("&quot;");
                break;
            case '\'':
                Out += QLatin1String("&apos;");
                break;
            default:
                Out += QString::fromUcs4(&C, 1);
        }
    }
    return Out.toUtf8();
}

// The offset from UTC in seconds becomes hours and minutes, and leftover seconds are dropped;
// −16200 gives Minutes 270, so "-04", the separator, then "30". An offset of zero gives "Z".
QByteArray OffsetText(const QDateTime& T, const char* Separator)
{
    const int Offset = T.offsetFromUtc();
    if (Offset == 0)
        return "Z";
    const int Minutes = std::abs(Offset) / 60;
    QByteArray Out(Offset < 0 ? "-" : "+");
    Out += QByteArray::number(Minutes / 60).rightJustified(2, '0');
    Out += Separator;
    Out += QByteArray::number(Minutes % 60).rightJustified(2, '0');
    return Out;
}

struct TTrailer
{
    qint64 Size = 0;
    QByteArray Root; // "N G"
    qint64 InfoObject = -1;
    int InfoGeneration = 0;
    QByteArray Id; // the array's content, or empty
    qint64 StartXref = -1;
};

// Reads from the last "trailer" keyword in Tail, so the newest trailer wins. /Size, /Root and
// startxref are required and raise ESkDocumentError when absent; /Info and /ID are optional.
TTrailer ParseTrailer(const QByteArray& Tail)
{
    const qsizetype At = Tail.lastIndexOf("trailer");
    if (At < 0)
        throw ESkDocumentError(QStringLiteral("The PDF document has no trailer"));
    const QString T = QString::fromLatin1(Tail.mid(At));
    TTrailer R;
    auto Match = [&T](const char* Pattern) { return QRegularExpression(QLatin1String(Pattern)).match(T); };
    const auto Size = Match(R"(/Size\s+(\d+))");
    const auto Root = Match(R"(/Root\s+(\d+)\s+(\d+)\s+R)");
    const auto Start = Match(R"(startxref\s+(\d+))");
    if (!Size.hasMatch() || !Root.hasMatch() || !Start.hasMatch())
        throw ESkDocumentError(QStringLiteral("The PDF document's trailer is incomplete"));
    R.Size = Size.captured(1).toLongLong();
    R.Root = (Root.captured(1) + QLatin1Char(' ') + Root.captured(2)).toLatin1();
    R.StartXref = Start.captured(1).toLongLong();
    const auto Info = Match(R"(/Info\s+(\d+)\s+(\d+)\s+R)");
    if (Info.hasMatch()) {
        R.InfoObject = Info.captured(1).toLongLong();
        R.InfoGeneration = Info.captured(2).toInt();
    }
    // Keeps the ID array's content as written, trimmed, so it can be copied into the new trailer
    // unchanged.
    const auto Id = Match(R"(/ID\s*\[([^\]]*)\])");
    if (Id.hasMatch())
        R.Id = Id.captured(1).trimmed().toLatin1();
    return R;
}

} // namespace

QString TSkPDFMetadataWriter::DefaultProducer()
{
    return QStringLiteral("Qt " QT_VERSION_STR);
}

QDateTime TSkPDFMetadataWriter::DateTimeFromDays(double Days)
{
    // Years 1 to 9999 lie within about 3.7 million days of the epoch.
    if (Days == 0 || !std::isfinite(Days) || std::fabs(Days) > 3.0e6)
        return {};
    // The whole part counts days from 30 December 1899 and the fraction's absolute value gives the
    // time. For example, −1.25 gives 29 December at 06:00, since trunc is −1 and 0.25 × 86400 is
    // 21600 seconds.
    const double Whole = std::trunc(Days);
    const QDate Day = QDate(1899, 12, 30).addDays(qint64(Whole));
    // The clamp stops a fraction near 1 from rounding to 86400 seconds, which would wrap the time
    // back to midnight of the same day.
    const int Seconds = std::min(86399, int(std::lround(std::fabs(Days - Whole) * 86400.0)));
    if (!Day.isValid() || Day.year() < 1 || Day.year() > 9999)
        return {};
    return QDateTime(Day, QTime(0, 0).addSecs(Seconds));
}

QByteArray TSkPDFMetadataWriter::PdfDate(double Days)
{
    const QDateTime T = DateTimeFromDays(Days);
    if (!T.isValid())
        return {};
    // PDF writes the offset as +HH'mm' with a closing apostrophe; "Z" has none, so +02:00 ends in
    // +02'00'.
    return "D:" + T.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + OffsetText(T, "'") +
           (T.offsetFromUtc() != 0 ? "'" : "");
}

QByteArray TSkPDFMetadataWriter::XmpDate(double Days)
{
    const QDateTime T = DateTimeFromDays(Days);
    if (!T.isValid())
        return {};
    return T.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1() + OffsetText(T, ":");
}

QByteArray TSkPDFMetadataWriter::InfoDictionary(const TSkPDFMetadata& M)
{
    struct TField
    {
        const char* Key;
        QString Value;
    };
    // An empty producer falls back to DefaultProducer here and in XmpPacket alike, so the
    // dictionary and the packet always name the same producer.
    const QString Producer = M.Producer.isEmpty() ? DefaultProducer() : M.Producer;
    const TField Fields[] = {{"Title", M.Title},       {"Author", M.Author},   {"Subject", M.Subject},
                             {"Keywords", M.Keywords}, {"Creator", M.Creator}, {"Producer", Producer}};
    QByteArray Out("<<\n");
    for (const TField& F : Fields)
        if (!F.Value.isEmpty())
            Out += '/' + QByteArray(F.Key) + ' ' + PdfTextString(F.Value) + '\n';
    // PdfDate is empty for zero or invalid days, and that drops the key.
    const QByteArray Created = PdfDate(M.Creation);
    const QByteArray Modified = PdfDate(M.Modified);
    if (!Created.isEmpty())
        Out += "/CreationDate (" + Created + ")\n";
    if (!Modified.isEmpty())
        Out += "/ModDate (" + Modified + ")\n";
    return Out + ">>";
}

QByteArray TSkPDFMetadataWriter::XmpPacket(const TSkPDFMetadata& M)
{
    const QString Producer = M.Producer.isEmpty() ? DefaultProducer() : M.Producer;
    // dc:format is always written, while the other fields appear only when set. Keywords go in the
    // pdf namespace and Creator becomes xmp:CreatorTool.
    QByteArray Dc = "   <dc:format>application/pdf</dc:format>\n";
    if (!M.Title.isEmpty())
        Dc += "   <dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">" + XmlText(M.Title) +
              "</rdf:li></rdf:Alt></dc:title>\n";
    if (!M.Author.isEmpty())
        Dc += "   <dc:creator><rdf:Seq><rdf:li>" + XmlText(M.Author) + "</rdf:li></rdf:Seq></dc:creator>\n";
    if (!M.Subject.isEmpty())
        Dc += "   <dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">" + XmlText(M.Subject) +
              "</rdf:li></rdf:Alt></dc:description>\n";
    QByteArray Pdf = "   <pdf:Producer>" + XmlText(Producer) + "</pdf:Producer>\n";
    if (!M.Keywords.isEmpty())
        Pdf += "   <pdf:Keywords>" + XmlText(M.Keywords) + "</pdf:Keywords>\n";
    QByteArray Xmp;
    if (!M.Creator.isEmpty())
        Xmp += "   <xmp:CreatorTool>" + XmlText(M.Creator) + "</xmp:CreatorTool>\n";
    if (const QByteArray D = XmpDate(M.Creation); !D.isEmpty())
        Xmp += "   <xmp:CreateDate>" + D + "</xmp:CreateDate>\n";
    if (const QByteArray D = XmpDate(M.Modified); !D.isEmpty())
        Xmp += "   <xmp:ModifyDate>" + D + "</xmp:ModifyDate>\n";

    QByteArray Out = "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
                     "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
                     " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n";
    Out += "  <rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n" + Dc +
           "  </rdf:Description>\n";
    Out += "  <rdf:Description rdf:about=\"\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">\n" + Pdf +
           "  </rdf:Description>\n";
    // The xmp description is written only when it holds a creator tool or a date.
    if (!Xmp.isEmpty())
        Out += "  <rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">\n" + Xmp +
               "  </rdf:Description>\n";
    // The PDF/A identification states part 1, conformance B.
    if (M.PDFA)
        Out += "  <rdf:Description rdf:about=\"\" xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\">\n"
               "   <pdfaid:part>1</pdfaid:part>\n   <pdfaid:conformance>B</pdfaid:conformance>\n"
               "  </rdf:Description>\n";
    return Out + " </rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>";
}

QByteArray TSkPDFMetadataWriter::InfoUpdate(const QByteArray& Tail, qint64 Length,
                                            const TSkPDFMetadata& Metadata)
{
    const TTrailer T = ParseTrailer(Tail);
    // Reusing the writer's information object number and generation makes the update replace it.
    // When there is none, the object takes number Size, and Size grows by one to cover it.
    const qint64 Object = T.InfoObject >= 0 ? T.InfoObject : T.Size;
    const int Generation = T.InfoObject >= 0 ? T.InfoGeneration : 0;
    const qint64 Size = std::max(T.Size, Object + 1);
    const QByteArray Ref = QByteArray::number(Object) + ' ' + QByteArray::number(Generation);

    // The leading newline, when needed, starts "obj" on its own line. ObjectAt counts it, because
    // offsets are Length plus the bytes before, so Length must be the full file size that Tail
    // ends.
    QByteArray Out = Tail.endsWith('\n') ? QByteArray() : QByteArray("\n");
    const qint64 ObjectAt = Length + Out.size();
    Out += Ref + " obj\n" + InfoDictionary(Metadata) + "\nendobj\n";
    const qint64 XrefAt = Length + Out.size();
    // A cross-reference subsection of one entry: a 10-digit offset, a 5-digit generation and " n "
    // with a newline. Object 7 at offset 1234 gives "7 1" and then "0000001234 00000 n ".
    Out += "xref\n" + QByteArray::number(Object) + " 1\n" +
           QByteArray::number(ObjectAt).rightJustified(10, '0') + ' ' +
           QByteArray::number(Generation).rightJustified(5, '0') + " n \n";
    // /Prev chains to the writer's table at its startxref, so readers still find every other
    // object. /Root and /ID are carried over.
    Out += "trailer\n<<\n/Size " + QByteArray::number(Size) + "\n/Info " + Ref + " R\n/Root " + T.Root +
           " R\n/Prev " + QByteArray::number(T.StartXref) + '\n';
    if (!T.Id.isEmpty())
        Out += "/ID [" + T.Id + "]\n";
    Out += ">>\nstartxref\n" + QByteArray::number(XrefAt) + "\n%%EOF\n";
    return Out;
}
