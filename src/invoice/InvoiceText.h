#pragma once
// The texts of an invoice as plain functions over values: how money is
// read and written, the category groups and their totals, and the lines of
// the sessions summary. The drawing (InvoiceModule) places them.
//
// Money: every amount a label or a cell holds is read by amountOf, the one
// reader; amounts keep their sign, and a negative one is written with the
// minus in front of the currency ("-$12.50").

#include "invoice/InvoiceProject.h"

#include <QSet>

namespace invoiceModule {

// The row pattern of every amount the invoice writes.
inline const QString kMoneyPattern = QStringLiteral("#####0.00");
// The pattern of the category totals, grouped in thousands.
inline const QString kGroupedMoneyPattern = QStringLiteral("###,##0.00");

// The amount of a label or cell text, read by the reader the project
// window's totals use (decimal comma, a currency in front, the sign kept).
double amountOf(const QString& text, const QString& currency);

// A value in the pattern with the currency before it; a value that rounds to
// a negative amount gets "-" in front of the currency ("-$12.50"). A value
// that rounds to zero has no sign.
QString moneyText(const QString& currency, double value,
                  const QString& pattern = kMoneyPattern);
// The value shows as an amount other than zero in the money pattern.
bool showsMoney(double value);
// An amount text with the currency put before it; a leading "-" of the text
// goes in front of the currency ("-20" gives "-$20").
QString withCurrency(const QString& currency, const QString& amountText);

// The currency label reads "€": amount texts of the window are printed as
// the window shows them, else they are read and written again.
bool euroLabel(const InvoiceProject& p);
// A total label's text as the invoice prints it (without currency).
QString labelMoney(const InvoiceProject& p, const QString& labelText, const QString& currency);

// The invoice currency: the project's own, else the preference's, else "$";
// none when that one cannot be told from a figure (totals::printedCurrency).
// The preference itself is never changed.
QString invoiceCurrency(const InvoiceProject& p, const QString& prefCurrency);

// ---- Time charges -------------------------------------------------------

// The time charges as the invoice states them, each line "caption = amount":
// with the tax on, the charges before tax (the unbilled session amounts),
// the tax with its percentage and the total time charges (the window's
// label), so that the first two add up to the third; without the tax one
// line with the label's amount. None when no unbilled session is charged
// and the label reads nothing.
QStringList timeChargeLines(const InvoiceProject& p, const QString& currency);
// A percentage as typed, read and written with its decimals but without
// trailing zeros ("10", "7.5", "7.125").
QString percentText(const QString& typed);

// ---- Category totals ----------------------------------------------------

// The group of the sessions whose category is not in the category list.
inline const QString kOtherGroup = QStringLiteral("Other");

// The category groups: the names of the category list, each once (letter
// case ignored), in their order, then "Other" when an unbilled session has
// a category outside the list (or none), so that every unbilled session is
// in one group.
QStringList doCategories(const InvoiceProject& p);
// The unbilled sessions of a group (the category cell equals the name,
// letter case ignored; for "Other" also every category outside the list),
// in list order.
QList<ListRow> copyCategorySessions(const InvoiceProject& p, const QString& name);
// The sum of their amounts with the currency, grouped ("$1,234.50").
QString getCategoryTotal(const InvoiceProject& p, const QString& name, const QString& currency);

// ---- Sessions summary ---------------------------------------------------

struct SessionsSummary {
    QStringList groupLines;  // one per regular description and rate with minutes
    QStringList otherLines;  // one per other session of at least a minute
    // Some unbilled session is not grouped: the "Other Sessions: " heading
    // is drawn.
    bool othersHeading = false;
    // The rows grouped under a regular description, each followed by ","
    // ("0,2,"), and the same as a set.
    QString theRows;
    QSet<int> rows;
};

// The summary of the unbilled sessions by the regular descriptions (each
// description once, letter case ignored). A line reads "label: H:MM at
// <currency><rate>/hr = <currency><amount>"; its time is the minutes the
// amounts were priced from (their Minutes). A description
// charged at several rates gives one line per rate, so that each line's
// time at its rate is its amount.
SessionsSummary doSummaryString(const InvoiceProject& p, const QStringList& descriptions,
                                const QString& currency);

// The rows a "0,2,11," text lists; whole items only ("11," holds 11, not 1).
QSet<int> summaryRows(const QString& theRows);

} // namespace invoiceModule
