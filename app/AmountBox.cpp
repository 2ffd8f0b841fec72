#include "app/AmountBox.h"

#include <QKeyEvent>
#include <QLocale>
#include <QToolTip>

#include <algorithm>
#include <utility>

namespace {
// More digits than this are far beyond any amount a box takes.
constexpr int KMaxDigits = 12;

bool IsDigit(QChar C)
{
    return C >= u'0' && C <= u'9';
}

// How the user's locale writes an amount: the mark that groups its digits and its decimal mark.
// A locale that groups by a space has no group mark here: spaces are left out as they are typed.
struct TAmountMarks
{
    QChar Group;
    QChar Point;
    bool IsGroup(QChar C) const
    {
        // Swiss German groups by a typographic apostrophe; a keyboard gives the plain one.
        return !Group.isNull() && (C == Group || (Group == u'\u2019' && C == u'\''));
    }
};

TAmountMarks MarksOf(const QLocale& Locale)
{
    const QString Group = Locale.groupSeparator();
    const QString Point = Locale.decimalPoint();
    TAmountMarks Marks;
    if (Group.size() == 1 && !Group[0].isSpace())
        Marks.Group = Group[0];
    Marks.Point = Point.size() == 1 ? Point[0] : QChar(u'.');
    return Marks;
}

// Digits in groups of three after the first, as en_US writes 1,500,000 and de_DE 1.500.000.
bool WellGrouped(QStringView Digits, const TAmountMarks& Marks)
{
    qsizetype First = 0;
    while (First < Digits.size() && IsDigit(Digits[First]))
        ++First;
    if (First < 1 || First > 3)
        return false;
    for (qsizetype I = First; I < Digits.size(); I += 4) {
        if (!Marks.IsGroup(Digits[I]) || Digits.size() - I < 4)
            return false;
        for (qsizetype K = 1; K <= 3; ++K)
            if (!IsDigit(Digits[I + K]))
                return false;
    }
    return true;
}

// "12,000" in German or "12.000" in English or French: one locale reads twelve, another twelve
// thousand. A mark that groups in the user's locale is no such case.
bool ReadsTwoWays(QStringView Body, const TAmountMarks& Marks)
{
    const qsizetype Mark = Body.size() - 4;
    if (Mark < 1 || Mark > 3 || (Body[Mark] != u'.' && Body[Mark] != u',') || Marks.IsGroup(Body[Mark]) ||
        Body.sliced(Mark + 1) != u"000")
        return false;
    return std::all_of(Body.begin(), Body.begin() + Mark, IsDigit);
}
} // namespace

TAmountText ClassifyAmountText(QStringView Text, const QLocale& Locale)
{
    const TAmountMarks Marks = MarksOf(Locale);
    Text = Text.trimmed();
    TAmountText Result;
    const bool Negative = Text.startsWith(u'-');
    const QStringView Body = Negative ? Text.mid(1) : Text;
    // A comma or a period is a mark in some locale: typed in any, it is kept and judged on leaving.
    for (QChar C : Body)
        if (!IsDigit(C) && C != u',' && C != u'.' && C != Marks.Point && !Marks.IsGroup(C))
            return Result;
    Result.Kind = TAmountText::TKind::Partial;
    if (ReadsTwoWays(Body, Marks)) {
        Result.Value = Body.left(Body.size() - 4).toLongLong() * (Negative ? -1 : 1);
        Result.TwoWays = true;
        return Result;
    }
    const qsizetype Point = Body.indexOf(Marks.Point);
    const QStringView Whole = Point < 0 ? Body : Body.left(Point);
    const QStringView Fraction = Point < 0 ? QStringView() : Body.mid(Point + 1);
    if (Whole.isEmpty())
        return Result;
    for (QChar C : Fraction)
        if (C != u'0')
            return Result; // cents cannot be stored, nor a second mark
    bool Grouped = false;
    for (QChar C : Whole) {
        if (Marks.IsGroup(C))
            Grouped = true;
        else if (!IsDigit(C))
            return Result; // another locale's mark: which one it means is not known
    }
    if (Grouped && !WellGrouped(Whole, Marks))
        return Result;
    // Three zeros after the decimal mark may be a group of thousands elsewhere: refused, never
    // guessed.
    if (!Grouped && Fraction.size() == 3)
        return Result;
    QString Digits;
    for (QChar C : Whole)
        if (IsDigit(C))
            Digits.append(C);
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
    const TAmountMarks Marks = MarksOf(QLocale());
    const QString Groups = Marks.Group.isNull()  ? QStringLiteral("spaces")
                           : Marks.Group == u',' ? QStringLiteral("commas")
                           : Marks.Group == u'.' ? QStringLiteral("periods")
                                                 : QStringLiteral("\"%1\"").arg(Marks.Group);
    return QStringLiteral("Amounts are whole dollars: type digits only (%1 may group thousands).")
        .arg(Groups);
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
