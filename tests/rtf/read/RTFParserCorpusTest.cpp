// Word-processor documents: each reads to its end and gives the text that
// pandoc's reading of it holds.
#include "RTFParserRecorder.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// The directory is a compile-time string macro joined to a literal, so the path is fixed when the
// test is built; each fixture there is a name.rtf with a matching name.native.
QString CorpusDir()
{
  return QStringLiteral(BRIVONE_CORPUS_DIR "/pandoc");
}

// The Str tokens of the body of a pandoc .native file (its metadata left
// out), with Haskell escapes decoded.
QStringList NativeStrings(const QByteArray& Native)
{
  QStringList Result;
  QString Text = QString::fromUtf8(Native);
  // Everything before the first line that starts with two spaces and a bracket is cut off, so Str
  // tokens in the metadata block are not counted.
  Text = Text.mid(Text.indexOf(QLatin1String("\n  [")));
  // The body allows any non-quote, non-backslash character or a backslash with any one character,
  // so an escaped quote does not end the token: Str "say \"hi\"" captures say \"hi\".
  static const QRegularExpression StrToken(QStringLiteral("Str \"((?:[^\"\\\\]|\\\\.)*)\""));
  auto Matches = StrToken.globalMatch(Text);
  while (Matches.hasNext()) {
    const QString Raw = Matches.next().captured(1);
    QString Decoded;
    for (qsizetype i = 0; i < Raw.size(); ++i) {
      // A plain character, or a backslash that is the last character, is copied as it stands.
      if (Raw[i] != QLatin1Char('\\') || i + 1 >= Raw.size()) {
        Decoded += Raw[i];
        continue;
      }
      const QChar Next = Raw[++i];
      // A numeric escape reads every digit that follows; for a\233b, i stops on b, is stepped back
      // to 3, and the loop's increment lands on b again, so code point 233 is added.
      if (Next.isDigit()) {
        uint Code = 0;
        while (i < Raw.size() && Raw[i].isDigit())
          Code = Code * 10 + uint(Raw[i++].digitValue());
        --i;
        Decoded += QString::fromUcs4(reinterpret_cast<const char32_t*>(&Code), 1);
      } else if (Next == QLatin1Char('n')) {
        Decoded += QLatin1Char('\n');
      } else if (Next == QLatin1Char('t')) {
        Decoded += QLatin1Char('\t');
      } else if (Next != QLatin1Char('&')) {
        Decoded += Next;
      }
    }
    Result << Decoded;
  }
  return Result;
}

QString WithoutWhitespace(QString Text)
{
  // Dropping all whitespace lets paragraph, line and space differences between the two readings
  // pass.
  Text.remove(QRegularExpression(QStringLiteral("\\s")));
  return Text;
}

struct TCorpusCase {
  const char* File;
  // Text pandoc makes up that is no text of the document (alternative texts).
  const char* NotInDocument;
};

class RTFParserCorpus : public ::testing::TestWithParam<TCorpusCase> {};

TEST_P(RTFParserCorpus, ReadsToTheEndWithPandocsText)
{
  const QString Base = CorpusDir() + QLatin1Char('/') + QLatin1String(GetParam().File);
  QFile Rtf(Base + QStringLiteral(".rtf"));
  QFile Native(Base + QStringLiteral(".native"));
  ASSERT_TRUE(Rtf.open(QIODevice::ReadOnly)) << Base.toStdString();
  ASSERT_TRUE(Native.open(QIODevice::ReadOnly));
  // The parser's result carries an error code and the delivered text.
  const TRTFReadResult Result = RTFRead(Rtf.readAll());
  // Names are compared rather than raw codes, so a failure prints a readable error.
  EXPECT_EQ(RDRTFErrorCodeName(Result.Code), RDRTFErrorCodeName(rtf_ec_OK));
  QString Expected = NativeStrings(Native.readAll()).join(QString());
  Expected.remove(QLatin1String(GetParam().NotInDocument));
  // Letter case is formatting here (pandoc upper-cases \caps text).
  EXPECT_EQ(WithoutWhitespace(Result.Text).toLower().toStdString(),
            WithoutWhitespace(Expected).toLower().toStdString());
}

// A new fixture file needs a row here.
const TCorpusCase CorpusCases[] = {
    {"accent", ""},
    {"bookmark", ""},
    {"footnote", ""},
    {"formatting", ""},
    {"heading", ""},
    {"image", "image"},
    {"link", ""},
    {"list_complex", ""},
    {"list_legacy", ""},
    {"list_multiparagraph", ""},
    {"list_simple", ""},
    {"table_error_codes", ""},
    {"table_nested", ""},
    {"table_nested_malformed_itap", ""},
    {"table_simple", ""},
    {"unicode", ""},
};

INSTANTIATE_TEST_SUITE_P(Pandoc, RTFParserCorpus, ::testing::ValuesIn(CorpusCases),
                         [](const auto& Info) { return std::string(Info.param.File); });

TEST(RTFParserCorpusFiles, EveryFixtureIsListed)
{
  const QStringList Files = QDir(CorpusDir()).entryList({QStringLiteral("*.rtf")}, QDir::Files);
  // Only the count of .rtf files is compared with the table, not their names.
  EXPECT_EQ(Files.size(), qsizetype(std::size(CorpusCases)));
}

}  // namespace
