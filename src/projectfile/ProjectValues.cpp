#include "projectfile/ProjectValues.h"

#include "projectfile/FileValues.h"
#include "projectfile/ProjectFileFormat.h"

#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/Text.h"

#include <QtConcurrent/QtConcurrentMap>

#include <iterator>

namespace projectfile {

namespace {

const QLatin1String kExpenseTag("expenseData");
const QLatin1String kFlatRateTag("fixedRateData");

// Two ASCII digits at i, or -1.
int twoDigits(QStringView t, qsizetype i)
{
    const char16_t a = t[i].unicode();
    const char16_t b = t[i + 1].unicode();
    if (a < u'0' || a > u'9' || b < u'0' || b > u'9')
        return -1;
    return (a - u'0') * 10 + (b - u'0');
}

// "YYYY-MM-DD" without building any text; invalid for anything else.
QDate sqlDay(QStringView t)
{
    if (t.size() != 10 || t[4] != u'-' || t[7] != u'-')
        return QDate();
    const int hi = twoDigits(t, 0);
    const int lo = twoDigits(t, 2);
    const int month = twoDigits(t, 5);
    const int day = twoDigits(t, 8);
    if (hi < 0 || lo < 0 || month < 0 || day < 0)
        return QDate();
    return QDate(hi * 100 + lo, month, day);
}

QDate dayOf(QStringView field)
{
    const QDate d = sqlDay(field);
    if (d.isValid())
        return d;
    if (field.isEmpty())
        return QDate();
    const QString text = field.toString();
    return platform::parseDate(text.startsWith(kEscapeMark) ? decodeValue(text) : text);
}

QString decodedField(const QList<QStringView>& fields, int n)
{
    return n <= fields.size() ? decodeValue(fields.at(n - 1).toString()) : QString();
}

// Whether the request takes a session line of that day (invalid: no date).
bool takesSessionDay(const ValueRequest& request, const QDate& day)
{
    switch (request.sessions) {
    case SessionPick::None:
        return false;
    case SessionPick::All:
        return true;
    case SessionPick::Range:
        break;
    }
    return day.isValid() && day >= request.from && day <= request.to;
}

void readRows(platform::TextReader& in, const ValueRequest& request, ProjectValues& v, FooterTally& tally)
{
    const bool wantRows = request.sessions != SessionPick::None || request.items;
    while (!in.atEnd()) {
        const QStringView line = in.readLineView();
        tally.addBefore(line);
        if (line == kFieldSeparator) {
            v.hasFooter = true;
            return;
        }
        if (in.atEnd() && in.lastLineCut()) {
            // No "#@#" line, and the file ends inside a line: a write cut
            // short. Its fields may end anywhere (the minutes of a session
            // without its amount), so the line counts for nothing.
            v.cutLastLine = true;
            return;
        }
        if (!wantRows || line.isEmpty())
            continue;
        const qsizetype sep = line.indexOf(kFieldSeparator);
        const QStringView first = sep < 0 ? line : line.left(sep);
        const bool expense = first.compare(kExpenseTag, Qt::CaseInsensitive) == 0;
        const bool flatRate = !expense && first.compare(kFlatRateTag, Qt::CaseInsensitive) == 0;
        if (expense || flatRate) {
            if (!request.items)
                continue;
            const QList<QStringView> f = line.split(kFieldSeparator);
            if (expense)
                v.expenses.append({decodedField(f, 3), decodedField(f, 4), decodedField(f, 6), decodedField(f, 5),
                                   decodedField(f, 2)});
            else
                v.flatRates.append({decodedField(f, 4), decodedField(f, 6), decodedField(f, 5), decodedField(f, 2),
                                    decodedField(f, 3)});
            continue;
        }
        const QDate day = request.sessions == SessionPick::None ? QDate() : dayOf(first);
        if (!takesSessionDay(request, day))
            continue;
        const QList<QStringView> f = line.split(kFieldSeparator);
        v.sessions.append(
            {day, decodedField(f, 4), decodedField(f, 5), decodedField(f, 8), decodedField(f, 10)});
    }
}

void readFooter(platform::TextReader& in, int count, ProjectValues& v, FooterTally& tally, int& wholeLines)
{
    wholeLines = 0;
    v.footer.reserve(count);
    // Past the end every line is the empty text.
    for (int n = 1; n <= count; ++n) {
        if (!v.hasFooter || in.atEnd()) {
            v.footer << QString();
            continue;
        }
        const QStringView line = in.readLineView();
        tally.add(line);
        v.footer << footerValue(n, line);
        // A last line without its line end may be cut inside.
        wholeLines = in.atEnd() && in.lastLineCut() ? n - 1 : n;
    }
}

// Reads on to the file's end: a file that ends inside its footer keeps no
// figure of it, not even of a line cut in two; the lines that stood whole
// before the cut are kept apart.
void checkFooter(platform::TextReader& in, ProjectValues& v, FooterTally& tally, int wholeLines)
{
    while (!in.atEnd())
        tally.add(in.readLineView());
    v.footerCut = !tally.whole(in.lastLineCut());
    if (v.footerCut) {
        v.footerBeforeCut = v.footer.mid(0, wholeLines);
        v.footer.fill(QString());
    }
}

} // namespace

QString ProjectValues::footerLine(int n) const { return footer.value(n - 1); }

QString ProjectValues::paidDate(const QString& paidName) const
{
    // Whether the footer holds the line is told by its layout, whatever the
    // request read: a footer cut short reads as empty lines (no status, no
    // date), so any other is whole, the present layout's or an older one's.
    if (olderFooterLines == 0 || olderFooterLines >= footer::PaidDate)
        return footerLine(footer::PaidDate);
    return paidDateWithoutItsLine(footerLine(footer::Status), footerLine(footer::StatusDate), paidName);
}

QDate sessionDay(const QString& dateField) { return dayOf(dateField); }

ProjectValues readProjectValues(platform::TextReader& in, const ValueRequest& request)
{
    ProjectValues v;
    v.opened = in.ok();
    if (!v.opened)
        return v;
    // The header lines are values, whatever they hold: a rate typed "#@#"
    // never ends the rows.
    QString* header[] = {&v.rate, &v.totalTime, &v.timeCharges};
    for (QString* value : header) {
        const QStringView line = in.readLineView();
        // A project file never holds a NUL; UTF-16 holds one in every line.
        if (holdsNul(line)) {
            v.notText = true;
            return v;
        }
        *value = decodeValue(line.toString());
    }
    FooterTally tally;
    if (request.sessions != SessionPick::None || request.items || request.footerLines > 0)
        readRows(in, request, v, tally);
    int wholeLines = 0;
    readFooter(in, request.footerLines, v, tally, wholeLines);
    if (v.hasFooter) {
        checkFooter(in, v, tally, wholeLines);
        v.olderFooterLines = tally.olderLines(in.lastLineCut());
    }
    // A NUL further on (a disk block zeroed over some lines) leaves lines
    // that read as others: nothing of the file counts either.
    if (tally.heldNul()) {
        ProjectValues damaged;
        damaged.opened = true;
        damaged.notText = true;
        return damaged;
    }
    return v;
}

ProjectValues readProjectValues(const FileRef& file, const ValueRequest& request)
{
    ProjectValues v;
    if (file.undecodableName) {
        v.file = file;
        return v;
    }
    try {
        platform::TextReader reader(file.path);
        v = readProjectValues(reader, request);
    } catch (...) {
        // One file that fails never ends the reading of the others.
        v = ProjectValues();
    }
    v.file = file;
    return v;
}

bool readFooterLines(platform::TextReader& in, int count, QStringList& lines)
{
    ValueRequest request;
    request.footerLines = count;
    ProjectValues v = readProjectValues(in, request);
    lines = std::move(v.footer);
    return v.readWhole();
}

std::optional<bool> readsWhole(const QString& path)
{
    const std::optional<Wholeness> read = wholenessOf(path);
    return read ? std::optional<bool>(*read != Wholeness::Cut) : std::nullopt;
}

std::optional<Wholeness> wholenessOf(const QString& path)
{
    platform::TextReader in(path);
    if (!in.ok())
        return std::nullopt;
    ValueRequest request;
    request.footerLines = 1;
    return readProjectValues(in, request).wholeness();
}

bool takenWhole(Wholeness copy, bool presentFolder, std::optional<Wholeness> other)
{
    if (copy != Wholeness::Older)
        return copy == Wholeness::Present;
    return !presentFolder && other != Wholeness::Present;
}

std::optional<bool> takenWhole(const QString& path, bool presentFolder, const QString& other)
{
    const std::optional<Wholeness> copy = wholenessOf(path);
    if (!copy)
        return std::nullopt;
    // The other copy is read only where it can tell something.
    const std::optional<Wholeness> beside =
        *copy == Wholeness::Older && !presentFolder && !other.isEmpty() ? wholenessOf(other) : std::nullopt;
    return takenWhole(*copy, presentFolder, beside);
}

QFuture<ProjectValues> readProjectValuesInParallel(const QList<FileRef>& files,
                                                   const ValueRequest& request)
{
    return QtConcurrent::mapped(files, [request](const FileRef& file) {
        return readProjectValues(file, request);
    });
}

std::vector<ProjectValues> takeResults(QFuture<ProjectValues>& future)
{
    QList<ProjectValues> results = future.results();
    future = QFuture<ProjectValues>();
    return std::vector<ProjectValues>(std::make_move_iterator(results.begin()),
                                      std::make_move_iterator(results.end()));
}

std::vector<ProjectValues> readAllProjectValues(const QList<FileRef>& files,
                                                const ValueRequest& request)
{
    QFuture<ProjectValues> future = readProjectValuesInParallel(files, request);
    future.waitForFinished();
    return takeResults(future);
}

} // namespace projectfile
