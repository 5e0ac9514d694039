#pragma once
// The project the benchmarks read and write: n sessions and m rows in each
// other list, with notes that hold a separator and line breaks. The rows
// vary as a real project's do (a few sessions a day over the years, times,
// lengths, amounts and descriptions of their own, some notes and pauses),
// so that nothing measured profits from every row being the same. Each row
// has an identity of its own, as a window saves it.

#include "projectfile/ProjectFileFormat.h"

#include <QDate>
#include <QTime>

namespace benchprojects {

using namespace projectfile;

inline QString timeText(const QTime& t)
{
    const int h = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    return QStringLiteral("%1:%2 %3")
        .arg(h)
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

inline QString money(double v) { return QString::number(v, 'f', 2); }

inline ProjectData makeProject(int sessions, int items)
{
    ProjectData d;
    d.rate = "60.00";
    d.status = "In Progress";
    d.statusDate = "2026-12-13";
    d.taxRate = "8.5";
    d.showTaxes = true;
    d.notes = "Line one\nLine two with #@# inside\nthree";
    const QDate first(2023, 1, 2);
    const char* categories[] = {"", "Dev", "Design", "Meetings", "Support"};
    for (int i = 0; i < sessions; ++i) {
        Row r = emptyRow(kSessionColumns);
        const QDate day = first.addDays(i / 4);
        const QTime start = QTime(8, 0).addSecs(((i % 4) * 130 + (i * 7) % 60) * 60);
        const int minutes = 15 + (i * 37) % 180;
        const int pause = i % 9 == 0 ? (i * 11) % 30 : 0;
        const double rate = i % 50 == 0 ? 75.0 : 60.0;
        r.cells = {day.toString(Qt::ISODate),
                   timeText(start),
                   timeText(start.addSecs((minutes + pause) * 60)),
                   QString::number(pause),
                   QString::number(minutes),
                   money(rate),
                   money(rate * minutes / 60.0),
                   QStringLiteral("Session %1 on the %2 work").arg(i).arg(categories[i % 5]),
                   QString::number(minutes),
                   i % 3 == 0 ? QStringLiteral("billed") : QStringLiteral("notbilled"),
                   i % 7 == 0 ? QStringLiteral("note %1*#^more").arg(i) : QString(),
                   QString(),
                   QString::fromLatin1(categories[i % 5])};
        r.checked = i % 3 == 0;
        d.sessions << r;
    }
    for (int i = 0; i < items; ++i) {
        const QString day = first.addDays(i).toString(Qt::ISODate);
        const double amount = 5 + (i * 137) % 2000 / 10.0;
        const double tax = i % 4 == 0 ? 0.0 : 10.0;
        d.expenses << Row{{day, QStringLiteral("Taxi %1").arg(i), money(amount), QString::number(tax),
                           money(amount * tax / 100), money(amount * (1 + tax / 100)),
                           i % 2 ? QStringLiteral("billed") : QStringLiteral("notbilled")},
                          i % 2 == 1};
        d.flatRates << Row{{day, QStringLiteral("Logo %1").arg(i), money(-amount), "0", "0.00", money(-amount),
                            i % 2 ? QStringLiteral("billed") : QStringLiteral("notbilled"), ""},
                           i % 2 == 1};
        d.payments << Row{{day, QStringLiteral("Deposit %1").arg(i), money(amount * 3), "", "", "",
                           QStringLiteral("notbilled"), ""},
                          false};
    }
    // Every row with an identity of its own, as a window saves them.
    giveRowIds(d);
    return d;
}

// The same project as an older release wrote it: its rows without
// identities.
inline ProjectData makeOlderProject(int sessions, int items)
{
    ProjectData d = makeProject(sessions, items);
    for (QList<Row>* list : {&d.sessions, &d.expenses, &d.flatRates, &d.payments})
        for (Row& r : *list)
            r.id = 0;
    return d;
}

} // namespace benchprojects
