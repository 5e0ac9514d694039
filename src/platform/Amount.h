#pragma once
// The one reader of amount texts. Every amount the application reads (a
// list cell, a total label, a field of the invoice options, a line of a
// project file, an export or a report) goes through these two functions,
// so that a window, its file and every later reader agree on what a text
// is worth.
//
// What an amount text may hold: blanks around it; a sign; a currency
// before the number (letters, currency signs and blanks: "$", "kr ",
// "EUR "), the sign before or after it ("-$5", "$-5"); digits with at most
// one decimal mark, a point or a comma ("12.50", "12,50"); and thousands
// separators, a point or comma followed by exactly three digits and then
// another separator ("1,234.56", "1.234,56", "1,234,567"). A lone
// separator after three digits is the decimal mark ("1,234" is 1.234).
// The sign is kept.

#include <QString>

#include <optional>

namespace platform {

// The value of the amount the text begins with; what follows it is ignored
// ("12abc" 12, "abc" 0, "1,2,3" 1.2, "" 0). For texts that come from files
// and labels, where a reader must never fail.
double amountValue(const QString& text);

// The value when the whole text reads as an amount, nothing otherwise:
// "abc", "1O.5", "4x5", "1,2,3" and "12 EUR" are refused. A blank text
// reads as 0. For what the user types into a money field or cell.
std::optional<double> readAmount(const QString& text);

} // namespace platform
