#pragma once

// The amount boxes of a finding's "Fund: $" and "Credit: $" requests. An amount is a whole
// number of dollars: the box never shows one value while the list stores another.

#include "platform/gui/Controls.h"

#include <QLocale>
#include <QStringView>
#include <QtGlobal>

// What a typed amount stands for, read as the user's locale writes numbers. Whole: a whole
// number of dollars (digits, optionally grouped in threes by the locale's mark, as 1,500 in
// en_US and 1.500 in de_DE, optionally with a fraction of zeros). Partial: text that may become
// one or is one that cannot be stored (a fraction of cents, too many digits, another locale's
// mark, or text that locales read two ways: "12.000" is 12 in one, 12000 in another). Invalid:
// no amount at all.
struct TAmountText
{
    enum class TKind { Whole, Partial, Invalid };
    TKind Kind = TKind::Invalid;
    qint64 Value = 0;
    // Partial text that locales read two ways: Value in one, Value * 1000 in another.
    bool TwoWays = false;
};
TAmountText ClassifyAmountText(QStringView Text, const QLocale& Locale = QLocale());

class TAmountBox : public TNumberBox
{
    Q_OBJECT
public:
    explicit TAmountBox(QWidget* Parent = nullptr);

    QValidator::State validate(QString& Input, int& Pos) const override;
    double valueFromText(const QString& Text) const override;
    QString textFromValue(double Value) const override;
    void fixup(QString& Input) const override;

    // Before the box interprets its text: remembers text that cannot be stored, which the box
    // would otherwise replace by its last value without a word.
    void NoteRefusal();
    // The text refused when the box was last left, once; empty when none was.
    QString TakeRefusedText();

    // What a refused keystroke is told with, beside the box.
    static QString KeyRefusedText();

protected:
    void focusOutEvent(QFocusEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;

private:
    bool Storable(const QString& Text) const;
    QValidator::State Check(const QString& Input) const;

    QString FRefusedText;
    // Set while a keystroke is being taken, when the box's check refused the text it would make.
    mutable bool FTyping = false;
    mutable bool FKeyRefused = false;
};
