#pragma once
// What a row of a project charges, and how a change of it is told.
//
// A row's charge is the cells its money comes from: a session's date,
// minutes, rate and amount; an expense's or a flat-rate item's date, amount,
// tax and total; a payment's date and amount. A billed mark is given on a
// charge: an invoice charged the row as it stood then. The invoice's Check,
// the merge of two computers' saves and Undo Delete all compare and tell
// charges through these functions, so that each says the same of one row.

#include "projectfile/ProjectData.h"

#include <QString>

namespace projectfile {

// The four lists of a project, in the order its file and an invoice hold
// them.
enum class RowList { Sessions, Expenses, FlatRates, Payments };
// The rows of that list in a project.
QList<Row> ProjectData::*rowsOf(RowList list);

// The row as the file's reader reads it back (a session's time, an item's
// tax and total and the billed word worked out from the cells it keeps; a
// session without a rate of its own at the project's).
Row readBack(RowList list, const Row& row, const QString& projectRate);

// Whether the row is billed, as its line says (a flat-rate item's billed
// word, the box of the others).
bool billedInFile(RowList list, const Row& row);

// The row's charge as one text, as the file's reader reads it back, each
// of its cells by its value (chargedValue), so that one charge written two
// ways ("120" and "120.00", a date in another form that reads as the same
// date) is one charge and a session at the project's rate is charged that
// rate.
QString chargedForm(RowList list, const Row& row, const QString& projectRate);

// A cell of a charge by its value: a date as its day, a length as its
// whole minutes, money in cents; a text that reads as none of these as it
// stands.
enum class ChargedCell { Date, Minutes, Money };
QString chargedValue(ChargedCell kind, const QString& text);

// A row as the user is told of it, without its figures: "the session of
// 2026-12-12 at 9:00 AM (Design)", "the expense \"Fonts\" of 2026-12-13".
QString chargedRowName(RowList list, const Row& row);

// What a row charges, in words: "1:30 at 60.00 (90.00)" for a session,
// "30.00 with 19% tax" for an item.
QString chargeWords(RowList list, const Row& row, const QString& projectRate);

// What a charge became: "charged 1:00 at 60.00 (60.00), now 1:30 at 60.00
// (90.00)", "charged 25.00 on 2026-12-13, now 25.00 on 2026-12-14".
QString chargeChange(RowList list, const Row& then, const QString& rateThen, const Row& now, const QString& rateNow);

} // namespace projectfile
