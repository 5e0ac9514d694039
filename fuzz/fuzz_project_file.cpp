// The project data file: the project reader, what opening a project
// computes from what it read (times, amounts, totals, window bounds), the
// manager's readers of the same file (list line, summary, status rewrite)
// and whether each takes it whole alike, the round trip read -> write ->
// read, and the rows' identities (read, worked out, given by a save).

#include "FuzzSupport.h"

#include "exchange/DataUpdate.h"
#include "manager/ProjectList.h"
#include "manager/ProjectSummary.h"
#include "manager/StatusRewrite.h"
#include "platform/Amount.h"
#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "projectfile/FileValues.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectfile/ProjectValues.h"
#include "projectfile/SideFiles.h"
#include "projectwindow/Totals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

using namespace projectfile;

namespace {

const QDate kToday(2026, 12, 13);

QString dayText(const QDate& x) { return x.isValid() ? platform::sqlDate(x) : QStringLiteral("-"); }

// Every value the reader hands the window, as text. The splitter position
// is read only (the file always stores 0) and the stored totals are the
// writer's own computation, so neither is part of the round trip.
QStringList dump(const ProjectData& d)
{
    QStringList out{d.rate, d.status, d.statusDate, d.taxRate, d.showTaxes ? "tax" : "notax",
                    d.currency, d.windowLeft, d.windowTop, d.windowWidth, d.windowHeight,
                    d.pageSetup, d.useInvoiceNumber ? "num" : "nonum", d.invoiceNumber,
                    d.orderNumber, d.balance, d.message, d.credit, d.discount,
                    dayText(d.sentDate), dayText(d.overdueDate), dayText(d.paidDate), dayText(d.holdDate),
                    dayText(d.begunDate), dayText(d.completedDate), d.travelDistance, d.travelRate,
                    d.travelAmount, d.notes, QString::number(d.lastPopupIndex), d.dueDate,
                    QString::number(d.controllerLeft), QString::number(d.controllerTop),
                    QString::number(d.screenIndex), d.projectChanged ? "changed" : "unchanged",
                    QStringLiteral("running")};
    for (const RunningSession& r : d.running)
        out << QString::number(r.row) << r.mark.host << r.mark.run;
    // Column 9 of a session holds the billed word as the file spelled it;
    // the writer spells it from the check box, which the rows keep.
    out << QStringLiteral("sessions") << fuzz::rowLines(d.sessions, {sessionCol::Billed});
    out << QStringLiteral("expenses") << fuzz::rowLines(d.expenses);
    out << QStringLiteral("flat rates") << fuzz::rowLines(d.flatRates);
    out << QStringLiteral("payments") << fuzz::rowLines(d.payments);
    return out;
}

// What opening a project computes from the rows, on copies.
void computeAsTheWindowDoes(const ProjectData& d, const ReadOptions& o)
{
    QList<Row> sessions = d.sessions, expenses = d.expenses, flatRates = d.flatRates,
               payments = d.payments;
    const sessionMath::Rounding rounding{o.roundOn, o.roundStep};
    sessionMath::convertToHM(sessions);
    sessionMath::doTotalSecs(sessions, sessionCol::DateKey);
    totals::ProjectOptions po;
    po.sessions = {rounding, d.rate, d.showTaxes, d.taxRate};
    po.currency = totals::currencyText(d.currency, QStringLiteral("$"));
    po.travelAmount = d.travelAmount;
    po.balance = d.balance;
    po.discount = d.discount;
    totals::recalcProject(sessions, expenses, flatRates, payments, po);
    totals::uncheckedSessions(sessions);
    totals::travelExpense(d.travelDistance, d.travelRate, d.showTaxes, d.taxRate, po.currency);
    convToSQLDate(sessions);
    for (const Row& r : d.sessions) {
        Row copy = r;
        sessionMath::reCalcTotalSecs(copy);
        for (const sessionMath::RowDate date : {sessionMath::RowDate::Given, sessionMath::RowDate::AddedToday}) {
            Row typed = copy;
            sessionMath::adjustElapsedTime(typed, QDateTime(kToday, QTime(12, 0)), rounding, date);
        }
    }
    storedWindowBounds(d, 3 * 1920, true);
    statusDateFromStored(d.storedStatusDate, kToday);
    dueDateLabel(d.dueDate);
}

// The manager reads the file the writer wrote: the same values.
void checkManagerReaders(const QStringList& written, const ProjectData& d)
{
    const QString text = written.join(u'\n') + u'\n';
    platform::TextReader lineReader = platform::TextReader::fromText(text);
    const projectList::ProjectSummaryLine s = projectList::readProjectSummaryLine(lineReader);
    fuzz::expectSame("the manager's list line", QStringList{d.status, d.storedStatusDate, d.invoiceNumber, d.dueDate},
                     QStringList{s.status, s.statusDate, s.invoiceNumber, s.dueDate});
    projectList::StatusNames names = projectList::StatusNames::defaults();
    projectList::isOverdue(s.status, s.statusDate, names, {true, 30, kToday});

    platform::TextReader summaryReader = platform::TextReader::fromText(text);
    const projectSummary::Summary m = projectSummary::readProjectSummary(summaryReader);
    fuzz::expectSame("the manager's summary",
                     QStringList{d.storedStatusDate, d.balance, d.credit, d.discount,
                                 d.storedTotals.timeCharges, d.storedTotals.expenses,
                                 d.storedTotals.flatRates, d.storedTotals.grandTotal,
                                 d.storedTotals.payments},
                     QStringList{m.statusDate, m.balance, m.credit, m.discount, m.sessions,
                                 m.expenses, m.flatRates, m.grandTotal, m.payments});

    // A status change rewrites two lines and nothing else.
    const auto changed = statusRewrite::withStatus(written, QStringLiteral("Paid"),
                                                   QStringLiteral("2027-01-02"));
    fuzz::expectTrue("the status rewrite found no footer in a written file", changed.has_value());
    ReadOptions o;
    o.today = kToday;
    ProjectData expected = d;
    expected.status = QStringLiteral("Paid");
    expected.statusDate = QStringLiteral("2027-01-02");
    fuzz::expectSame("values other than the status in a status rewrite", dump(expected),
                     dump(readProjectLines(*changed, o)));
}

WriteOptions writeOptionsOf(const ReadOptions& o) { return {o.currencyChar}; }

// Every row read has an identity; one worked out from its line is no other
// row's of its list. A window's save gives every row one of its own (its
// own kept), and the file it writes reads back with those.
void checkIdentities(const ProjectData& d, const ReadOptions& o)
{
    for (const QList<Row>* list : {&d.sessions, &d.expenses, &d.flatRates, &d.payments}) {
        QHash<quint64, int> held;
        for (const Row& r : *list) {
            fuzz::expectTrue("a row read without an identity", r.id != 0);
            ++held[r.id];
        }
        for (const Row& r : *list)
            fuzz::expectTrue("an identity worked out from a line that another row holds",
                             !r.idDerived || held.value(r.id) == 1);
    }
    ProjectData saved = d;
    giveRowIds(saved);
    const ProjectData back = readProjectLines(writeProjectLines(saved, writeOptionsOf(o)), o);
    const auto ids = [](const ProjectData& x) {
        QStringList out;
        for (const QList<Row>* list : {&x.sessions, &x.expenses, &x.flatRates, &x.payments}) {
            QSet<quint64> seen;
            for (const Row& r : *list) {
                out << QStringLiteral("%1 %2 %3").arg(r.id).arg(r.splitFrom).arg(r.idDerived);
                fuzz::expectTrue("a row saved holds another's identity", !seen.contains(r.id));
                seen.insert(r.id);
            }
            out << QStringLiteral("--");
        }
        return out;
    };
    fuzz::expectSame("the identities a save gave, read back", ids(saved), ids(back));
}

void roundTrip(const ProjectData& first, const ReadOptions& o)
{
    const WriteOptions w = writeOptionsOf(o);
    const QStringList written = writeProjectLines(first, w);
    ReadInfo info;
    const ProjectData second = readProjectLines(written, o, &info);
    fuzz::expectTrue("a written file does not read back whole", info.isProjectFile && info.complete);
    fuzz::expectSame("the project's values", dump(first), dump(second));
    // From the second read on the file stays the same, byte for byte.
    fuzz::expectSame("the written file", written, writeProjectLines(second, w));
    checkManagerReaders(written, second);
}

// The manager changes the status of any file in the data folder that has a
// lone "#@#" line: the project reader must then see the new status and
// every other value as before. A file of an older layout is first kept
// beside the folder and brought to the present layout as its opening
// brings it: it then reads whole, with the new status, every row and the
// paid date it was read with.
void checkStatusRewrite(const QString& path, const ProjectData& before, const ReadOptions& o,
                        int olderFooterLines)
{
    const QString copy = path + QStringLiteral(" copy");
    QFile::copy(path, copy);
    const auto result = statusRewrite::rewriteStatus(copy, QStringLiteral("Paid"),
                                                     QStringLiteral("2027-01-02"));
    QDir(dataUpdate::keptFolderFor(QFileInfo(copy).absolutePath())).removeRecursively();
    if (result != statusRewrite::Result::Rewritten)
        return;
    if (olderFooterLines != 0) {
        ReadInfo info;
        const ProjectData after = readProjectFile(copy, o, &info);
        fuzz::expectTrue("an older file brought to the present layout reads whole",
                         info.complete && !info.cutShort && info.olderFooterLines == 0);
        fuzz::expectSame("the status of an older file given a status", QStringLiteral("Paid"), after.status);
        fuzz::expectSame("the rows of an older file given a status",
                         QStringLiteral("%1 %2 %3 %4").arg(before.sessions.size()).arg(before.expenses.size())
                             .arg(before.flatRates.size()).arg(before.payments.size()),
                         QStringLiteral("%1 %2 %3 %4").arg(after.sessions.size()).arg(after.expenses.size())
                             .arg(after.flatRates.size()).arg(after.payments.size()));
        // Bringing the file writes the paid date its reader took (for a
        // footer without its paid-date line, the status date of a project
        // Paid under its old status) on that line, which a status rewrite
        // leaves as it is.
        fuzz::expectSame("the paid date of an older file given a status", dayText(before.paidDate),
                         dayText(after.paidDate));
        return;
    }
    ProjectData expected = before;
    expected.status = QStringLiteral("Paid");
    expected.statusDate = QStringLiteral("2027-01-02");
    fuzz::expectSame("values other than the status in a status rewrite of the file", dump(expected),
                     dump(readProjectFile(copy, o)));
}

// Every reader takes a file whole, or not, alike, and of one layout: the
// project reader (the window, the merge, the format update), the question
// the backup, the restore and the synchronisation ask, the manager's list
// and summary, and the status rewrite.
void checkWholeAlike(const QString& path)
{
    ReadInfo info;
    readProjectFile(path, ReadOptions(), &info);
    const bool whole = info.opened && info.isProjectFile && !info.cutShort;
    const auto said = [](bool w, int older = 0) {
        return QStringLiteral("%1, older %2").arg(w ? "whole" : "not whole").arg(older);
    };
    const QString byReader = said(whole, whole ? info.olderFooterLines : 0);
    fuzz::expectSame("readsWhole against the project reader", said(whole), said(readsWhole(path) == true));
    // The layout the roads that put one copy in another's place judge by.
    const auto layoutOf = [](std::optional<Wholeness> w) {
        return !w || *w == Wholeness::Cut ? QStringLiteral("cut")
               : *w == Wholeness::Older   ? QStringLiteral("older")
                                          : QStringLiteral("present");
    };
    fuzz::expectSame("wholenessOf against the project reader",
                     layoutOf(!whole                  ? Wholeness::Cut
                              : info.olderFooterLines ? Wholeness::Older
                                                      : Wholeness::Present),
                     layoutOf(wholenessOf(path)));
    fuzz::expectSame("the manager's list line against the project reader", said(whole),
                     said(projectList::readProjectSummaryLine(path).hasFooter));
    int older = 0;
    platform::TextReader summaryReader(path);
    const bool summed = projectSummary::readProjectSummary(summaryReader, &older).hasFooter;
    fuzz::expectSame("the manager's summary against the project reader", byReader, said(summed, summed ? older : 0));
    platform::TextReader reader(path);
    QStringList lines;
    while (!reader.atEnd())
        lines << reader.readLine();
    const bool rewritable = endOfRowsIndex(lines) >= 0 && !endsInsideFooter(lines, reader.lastLineCut());
    fuzz::expectSame("the status rewrite against the project reader", byReader,
                     said(rewritable, rewritable ? olderFooterLines(lines, reader.lastLineCut()) : 0));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzz::freshFolder() + QStringLiteral("/Acme - Fuzz");
    fuzz::writeBytes(path, data, size);

    // The manager reads every file in the data folder, project or not.
    checkWholeAlike(path);

    for (const bool roundOn : {false, true}) {
        ReadOptions o;
        o.today = kToday;
        o.roundOn = roundOn;
        o.roundStep = 15;
        o.currencyChar = QStringLiteral("$");
        ReadInfo info;
        const ProjectData d = readProjectFile(path, o, &info);
        if (!info.opened || !info.isProjectFile)
            continue; // the window refuses the file; nothing else reads it
        computeAsTheWindowDoes(d, o);
        roundTrip(d, o);
        checkIdentities(d, o);
        if (!roundOn)
            checkStatusRewrite(path, d, o, info.olderFooterLines);
    }
    return 0;
}
