#pragma once
// The one reader of amount texts. Every amount the application reads (a
// list cell, a total label, a field of the invoice options, a line of a
// project file, an export or a report) goes through these two functions,
// so that a window, its file and every later reader agree on what a text
// is worth.
//
// What an amount text may hold: blanks around it; a sign; a currency
// before the number (letters, currency signs and blanks: "$", "kr ",
// "EUR "; a point right after a letter is the abbreviation's, so "Rs.500"
// and "Fr. 45" are 500 and 45, while after a sign "$.50" is fifty cents),
// the sign before or after it ("-$5", "$-5"); digits with at most
// one decimal mark, a point or a comma ("12.50", "12,50"); and thousands
// separators, a point or comma followed by exactly three digits and then
// another separator ("1,234.56", "1.234,56", "1,234,567"). A lone
// separator after three digits is the decimal mark ("1,234" is 1.234).
// The sign is kept. Files and labels are read so; what the user types is
// not taken when it could be read two ways (readTypedAmount).

#include <QString>

#include <optional>

namespace platform {

// The value of the amount the text begins with; what follows it is ignored
// ("12abc" 12, "abc" 0, "1,2,3" 1.2, "" 0). For texts that come from files
// and labels, where a reader must never fail.
double amountValue(const QString& text);

// What a text the user typed into a money field or cell gives: its value
// when the whole text reads as an amount one way only, else why not.
// Refused: what is not wholly an amount ("abc", "1O.5", "4x5", "1,2,3",
// "12 EUR": kNotAnAmount), and up to three digits, a lone separator and
// three digits ("1,250", "1.250", "12.500", "$1,500"), which one writer
// means as thousands and another as a decimal: "could be 1250 or 1.25:
// write the one you mean". "1,250.00", "1.250,00" and "45,5" read one way
// and are taken. A blank text reads as 0.
struct TypedAmount {
    std::optional<double> value; // the amount, when taken
    QString problem;             // why not, a phrase after the quoted text; "" when taken
    QString currency;            // what stands before the number ("EUR", "$"), trimmed; "" for none
};
TypedAmount readTypedAmount(const QString& text);

// Why a typed text that is not wholly an amount is refused.
inline const QString kNotAnAmount = QStringLiteral("is not an amount");

// Amounts of a project charged in `currency` ("Fr.", "$", "Rs"): the
// currency is dropped from the front of the text (letter case ignored,
// also after a leading "-"; a currency in letters with the point of its
// abbreviation, so that "Rs.500" in Rs is 500 as in Rs.) before the text is
// read. amountValue so for files and labels; readTypedAmount so for what
// the user types or a file brings in, which refuses besides the currency
// alone and a text naming another currency than the project's ("EUR 45" or
// "kr 45" in a project in Fr.; blanks and points aside, "Fr 45" names Fr.).
// For an accepted text the two give the same value.
double amountValue(const QString& text, const QString& currency);
TypedAmount readTypedAmount(const QString& text, const QString& currency);
// How the refusal of an amount naming another currency begins. A project
// whose currency cannot be told from a figure (currencyStandsApart) names
// none that a text could name: every currency a text names is another.
inline const QString kOtherCurrency = QStringLiteral("names a currency other than");

// How the refusal of an amount whose digits are grouped in a way the reader
// does not take begins: with blanks ("1 250,00", a no-break space too),
// apostrophes ("1'250.00") or in lakhs ("Rs.1,25,000"). The problem goes
// on with the figure written plainly (": write 1250.00"), which is the one
// reading such a text has.
inline const QString kGroupedOtherwise = QStringLiteral("groups its digits in a way not read here");

// Whether a currency can be told from the figure it stands before: it holds
// a letter or a currency sign, and no digit ("$", "Fr.", "S/.", "kr"). One
// that does not ("-", ".", "8", "2026") is never taken off a figure, never
// printed before one (currencyBeforeFigures), and is refused where it is
// typed (currencyProblem).
bool currencyStandsApart(const QString& currency);
// Why a currency typed for a project or as the default one is refused,
// a phrase after the quoted text: it holds a digit, or it has neither a
// letter nor a currency sign. "" when taken; the empty text (no currency
// of its own) is taken.
QString currencyProblem(const QString& currency);
// The currency as it is printed before a figure: itself when it stands
// apart, else nothing, so that "-" or "." read from a file never makes a
// figure read negative or another value.
QString currencyBeforeFigures(const QString& currency);

// A percentage (a tax) typed or brought in: the whole text a number of 0
// or more, with a decimal point or comma ("8.875" and "8,875" are both
// 8.875: a percentage is never read as thousands) and no currency. Refused
// otherwise, with why: not a number (kNotAPercentage), a currency in front
// (kPercentWithCurrency) or below 0 (kBelowZero). A blank text is 0. An
// accepted text reads as amountValue reads it, so the files and labels
// holding it count the same percentage.
TypedAmount readTypedPercent(const QString& text);
inline const QString kNotAPercentage = QStringLiteral("is not a percentage");
inline const QString kPercentWithCurrency = QStringLiteral("names a currency, which a percentage has none of");
inline const QString kBelowZero = QStringLiteral("is below 0");

// The text of a value that every reader above reads back as that value: a
// plain decimal with a point, at least `decimals` decimals and every
// further one the value has (nine at most), "-" in front when negative
// ("45" with 2 gives "45.00", 0.125 "0.125", 12.5 with 0 "12.5").
QString plainAmountText(double value, int decimals);

// The currency symbol of the system's locale (its monetary setting), which
// the preferences show: "$" in en_US, "CHF" in de_CH; "" where the locale
// names no currency (C, POSIX).
QString localCurrencySymbol();

} // namespace platform
