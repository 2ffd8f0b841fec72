#include "app/AmountBox.h"

#include <QKeyEvent>
#include <QLocale>
#include <QToolTip>

#include <utility>

namespace {
// More digits than this are far beyond any amount a box takes.
constexpr int KMaxDigits = 12;

bool IsDigit(QChar C)
{
    return C >= u'0' && C <= u'9';
}

// Digits in groups of three after the first, as en_US writes 1,500,000.
bool WellGrouped(QStringView Digits)
{
    const qsizetype First = Digits.indexOf(u',');
    if (First < 1 || First > 3)
        return false;
    for (qsizetype I = First; I < Digits.size(); I += 4) {
        if (Digits[I] != u',' || Digits.size() - I < 4)
            return false;
        for (qsizetype K = 1; K <= 3; ++K)
            if (!IsDigit(Digits[I + K]))
                return false;
    }
    return true;
}
} // namespace

TAmountText ClassifyAmountText(QStringView Text)
{
    Text = Text.trimmed();
    TAmountText Result;
    const bool Negative = Text.startsWith(u'-');
    const QStringView Body = Negative ? Text.mid(1) : Text;
    for (QChar C : Body)
        if (!IsDigit(C) && C != u',' && C != u'.')
            return Result;
    Result.Kind = TAmountText::TKind::Partial;
    const qsizetype Point = Body.indexOf(u'.');
    const QStringView Whole = Point < 0 ? Body : Body.left(Point);
    const QStringView Fraction = Point < 0 ? QStringView() : Body.mid(Point + 1);
    if (Whole.isEmpty() || Fraction.contains(u'.') || Fraction.contains(u','))
        return Result;
    for (QChar C : Fraction)
        if (C != u'0')
            return Result; // cents cannot be stored
    if (Whole.contains(u',') && !WellGrouped(Whole))
        return Result;
    QString Digits = Whole.toString();
    Digits.remove(u',');
    if (Digits.size() > KMaxDigits)
        return Result;
    Result.Kind = TAmountText::TKind::Whole;
    Result.Value = Digits.toLongLong() * (Negative ? -1 : 1);
    return Result;
}

TAmountBox::TAmountBox(QWidget* Parent) : TNumberBox(Parent)
{
    setDecimals(0);
    // Dollars, whatever the desktop's locale.
    setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
}

bool TAmountBox::Storable(const QString& Text) const
{
    const TAmountText Amount = ClassifyAmountText(Text);
    return Amount.Kind == TAmountText::TKind::Whole && Amount.Value >= qint64(minimum()) &&
           Amount.Value <= qint64(maximum());
}

// Many locales group thousands by a space (12 000, or a no-break space): spaces are left out as
// they are typed or pasted, so that the digits after one are still taken.
QValidator::State TAmountBox::validate(QString& Input, int& Pos) const
{
    QString Packed;
    Packed.reserve(Input.size());
    int PackedPos = 0;
    for (qsizetype I = 0; I < Input.size(); ++I) {
        if (Input[I].isSpace())
            continue;
        if (I < Pos)
            ++PackedPos;
        Packed.append(Input[I]);
    }
    const QValidator::State State = Check(Packed);
    if (State == QValidator::Invalid) {
        if (FTyping)
            FKeyRefused = true;
        return State;
    }
    Input = Packed;
    Pos = PackedPos;
    return State;
}

QValidator::State TAmountBox::Check(const QString& Input) const
{
    if (Storable(Input))
        return QValidator::Acceptable;
    const TAmountText Amount = ClassifyAmountText(Input);
    if (Amount.Kind == TAmountText::TKind::Invalid && !(Input.trimmed().isEmpty() || Input.trimmed() == u"-"))
        return QValidator::Invalid;
    if (Input.trimmed().startsWith(u'-') && minimum() >= 0)
        return QValidator::Invalid;
    return QValidator::Intermediate;
}

void TAmountBox::fixup(QString& Input) const
{
    // An emptied box is no amount: 0.
    if (Input.trimmed().isEmpty())
        Input = QStringLiteral("0");
}

double TAmountBox::valueFromText(const QString& Text) const
{
    return double(ClassifyAmountText(Text).Value);
}

QString TAmountBox::textFromValue(double Value) const
{
    return QString::number(qint64(Value));
}

void TAmountBox::NoteRefusal()
{
    const QString Text = text();
    FRefusedText = Text.trimmed().isEmpty() || Storable(Text) ? QString() : Text.trimmed();
}

QString TAmountBox::TakeRefusedText()
{
    return std::exchange(FRefusedText, QString());
}

QString TAmountBox::KeyRefusedText()
{
    return QStringLiteral("Amounts are whole dollars: type digits only (commas may group thousands).");
}

// A key the box cannot take is said at once, so that a refused digit is never lost unseen.
void TAmountBox::keyPressEvent(QKeyEvent* Event)
{
    FTyping = true;
    FKeyRefused = false;
    TNumberBox::keyPressEvent(Event);
    FTyping = false;
    if (std::exchange(FKeyRefused, false))
        QToolTip::showText(mapToGlobal(QPoint(0, height())), KeyRefusedText(), this);
}

void TAmountBox::focusOutEvent(QFocusEvent* Event)
{
    NoteRefusal();
    TNumberBox::focusOutEvent(Event);
}
