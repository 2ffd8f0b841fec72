// Basic types shared by the rich-text document model and every subsystem that
// reads, writes, shows or prints its documents.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <stdexcept>

// An 8-bit string in some code page (RTF bytes, code-page text).
using TRDAnsiString = QByteArray;
// A Windows code page number; 0 stands for the system code page (1252 here),
// 1 for the OEM code page (437) and 2 for the Mac code page (10000).
using TRDCodePage = uint32_t;
// A font character set as RTF's \fcharset gives it.
using TRDFontCharset = uint8_t;
// 32-bit ARGB colour, alpha in the top byte; 0 means "no colour".
using TAlphaColor = uint32_t;

constexpr TAlphaColor TAlphaColorNull = 0x00000000;
namespace TAlphaColors {
constexpr TAlphaColor Null = 0x00000000;
constexpr TAlphaColor Black = 0xFF000000;
constexpr TAlphaColor White = 0xFFFFFFFF;
constexpr TAlphaColor Red = 0xFFFF0000;
constexpr TAlphaColor Blue = 0xFF0000FF;
constexpr TAlphaColor Navy = 0xFF000080;
constexpr TAlphaColor Green = 0xFF008000;
constexpr TAlphaColor Yellow = 0xFFFFFF00;
constexpr TAlphaColor Gray = 0xFF808080;
}  // namespace TAlphaColors

constexpr TRDCodePage CP_ACP = 0;
constexpr TRDCodePage CP_OEMCP = 1;
constexpr TRDCodePage CP_MACCP = 2;
constexpr TRDCodePage CP_UTF8 = 65001;
constexpr TRDFontCharset DEFAULT_CHARSET = 1;
constexpr TRDFontCharset ANSI_CHARSET = 0;
constexpr TRDFontCharset SYMBOL_CHARSET = 2;

// The error every part of the rich-text pack raises: bad indexes, absurd sizes
// read from a file, pictures that cannot be decoded.
class ERichDocError : public std::runtime_error {
 public:
  explicit ERichDocError(const QString& Msg)
      : std::runtime_error(Msg.toStdString()), FMessage(Msg) {}
  const QString& Message() const { return FMessage; }

 private:
  QString FMessage;
};
