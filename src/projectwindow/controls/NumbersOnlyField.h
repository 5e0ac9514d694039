#pragma once
// A one-line field for a whole number (the next invoice number). Typing
// lets through only digits, Backspace, Tab, Return and Enter; any other
// typed key beeps, says "Please enter numbers only." and leaves the text
// as it was, with the insertion point at its end. Text set by code is not
// filtered. number() is the value of the text's leading number, kept
// current on every change of the text; TextChange tells the owner after it
// was brought up to date.

#include <QLineEdit>

#include <functional>

class NumbersOnlyField : public QLineEdit {
    Q_OBJECT

public:
    explicit NumbersOnlyField(QWidget* parent = nullptr);

    qint64 number() const { return number_; }

    // Raised after number() has followed a change of the text.
    std::function<void()> TextChange;

    // The value of a text: its leading number truncated toward zero; 0
    // when there is none; beyond the range of a 64-bit integer, the
    // nearest end of that range.
    static qint64 numberOf(const QString& text);

    // Whether a key typed into the field reaches the text.
    static bool isAllowedKey(int key, const QString& text);

    // The message shown for a refused key.
    static QString refusalMessage();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void textChanged(const QString& text);

    qint64 number_ = 0;
};
