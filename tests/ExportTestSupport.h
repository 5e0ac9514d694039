#pragma once
// Shared by the export tests: the records of a tab file as Python's csv
// module and LibreOffice read them, and the check that an export's totals
// add up (the reader of delimited texts as a spreadsheet reads them is in
// DelimitedTexts.h).

#include <QChar>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QUrl>
#include <QString>
#include <QStringList>
#include <QThread>

#include "DelimitedTexts.h"

#include "platform/Amount.h"

#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <functional>
#include <optional>

#include <fcntl.h>
#include <locale.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

namespace testsupport {

// A cell as a reader gets it back from the Tab export: tabs and line
// breaks become blanks.
inline QString tabExportCell(const QString& text)
{
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (QChar& c : out)
        if (c == u'\t' || c == u'\r' || c == u'\n' || c == QChar(0x2028) || c == QChar(0x2029))
            c = u' ';
    return out;
}

// The records a script of tests/scripts prints as JSON, run by the given
// python3 with the arguments; error says why there are none.
inline QList<QStringList> readWithPythonScript(const QString& python, const QString& scriptName,
                                               const QStringList& arguments, QString* error)
{
    const QString script = QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("scripts/") + scriptName);
    QProcess p;
    p.start(python, QStringList{script} + arguments);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = QString::fromUtf8(p.readAllStandardError()) + p.errorString();
        return {};
    }
    QList<QStringList> records;
    for (const QJsonValue& record : QJsonDocument::fromJson(p.readAllStandardOutput()).array()) {
        QStringList cells;
        for (const QJsonValue& cell : record.toArray())
            cells << cell.toString();
        records << cells;
    }
    return records;
}

// The records of a tab-delimited file as Python's csv module reads it
// (the excel-tab dialect), run by the given python3; error says why there
// are none.
inline QList<QStringList> readTabWithPython(const QString& python, const QString& path, QString* error)
{
    return readWithPythonScript(python, QStringLiteral("read_tab_file.py"), {path}, error);
}

// The records of a file delimited by the comma or the Tab as Python's csv
// module reads it strictly: a malformed quote is an error (in *error).
inline QList<QStringList> readStrictlyWithPython(const QString& python, const QString& path, QChar delimiter,
                                                 QString* error)
{
    return readWithPythonScript(python, QStringLiteral("read_delimited_file.py"), {path, QString(delimiter)}, error);
}

// The locale a spreadsheet program runs in: its name, and the folder of
// compiled locales it is in where the system has none of that name.
struct ProgramLocale {
    QString name = QStringLiteral("C.UTF-8");
    QString folder; // empty: the system's
};

// A locale of the C library (a name such as "fr_FR.UTF-8") for a program:
// the system's, or else made with localedef into folder. Nothing where
// neither can be had (why in *error).
inline std::optional<ProgramLocale> programLocale(const QString& name, const QString& folder, QString* error)
{
    if (const locale_t system = ::newlocale(LC_ALL_MASK, name.toUtf8().constData(), locale_t(nullptr))) {
        ::freelocale(system);
        return ProgramLocale{name, QString()};
    }
    const QString localedef = QStandardPaths::findExecutable(QStringLiteral("localedef"));
    if (localedef.isEmpty()) {
        *error = QStringLiteral("the locale %1 is missing, and localedef to make it").arg(name);
        return std::nullopt;
    }
    QDir().mkpath(folder);
    QProcess p;
    p.start(localedef, {QStringLiteral("-i"), name.section(u'.', 0, 0), QStringLiteral("-f"), name.section(u'.', 1),
                        QDir(folder).filePath(name)});
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0
        || !QFileInfo(QDir(folder).filePath(name)).isDir()) {
        *error = QStringLiteral("localedef could not make the locale %1: %2")
                     .arg(name, QString::fromUtf8(p.readAllStandardError()) + p.errorString());
        return std::nullopt;
    }
    return ProgramLocale{name, folder};
}

// How long one run of a spreadsheet program may take: LibreOffice's first
// start in a fresh profile takes minutes on a machine busy with other
// work; a run past this has hung.
constexpr int kSpreadsheetProgramMinutes = 10;

// Set once a program ran past its limit (the test fails there): later runs
// in this process are refused at once rather than each waiting out the
// limit again.
inline bool& spreadsheetProgramHung()
{
    static bool hung = false;
    return hung;
}

// The turn of one spreadsheet program: they run one at a time across the
// test run, also where ctest runs tests side by side (CMake gives the
// tests that start them a lock of its own as well), since several at once
// on a busy machine take longer than any limit. Held by a lock on a file
// beside the test program, which the system frees when the process ends,
// however it ends; never handed to the program.
class SpreadsheetProgramTurn {
public:
    explicit SpreadsheetProgramTurn(QString* error)
    {
        const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/spreadsheet-programs.lock");
        fd_ = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ < 0) {
            *error = QStringLiteral("the lock of the spreadsheet programs could not be opened: ") + path;
            return;
        }
        const QDeadlineTimer waited{std::chrono::minutes(kSpreadsheetProgramMinutes)};
        while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            if (waited.hasExpired()) {
                *error = QStringLiteral("another spreadsheet program of this test run held its turn for more than "
                                        "%1 minutes")
                             .arg(kSpreadsheetProgramMinutes);
                ::close(fd_);
                fd_ = -1;
                return;
            }
            QThread::msleep(100);
        }
    }
    ~SpreadsheetProgramTurn()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    SpreadsheetProgramTurn(const SpreadsheetProgramTurn&) = delete;
    SpreadsheetProgramTurn& operator=(const SpreadsheetProgramTurn&) = delete;
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// A spreadsheet program run headless with an argument list, never a
// shell, in its turn: with a private HOME (and settings, caches and
// LibreOffice's profile under it), so that nothing of the user's plays a
// part or is touched, in the locale given (by default the C locale's
// English: the tests read as in the US), with no display, and stopped with
// every process it started after kSpreadsheetProgramMinutes. error says
// why it failed.
inline bool runSpreadsheetProgram(const QString& program, const QStringList& arguments, const QString& home,
                                  QString* error, const ProgramLocale& locale = {})
{
    const QString name = QFileInfo(program).fileName();
    if (qEnvironmentVariableIsSet("HOURVANE_NO_SPREADSHEET_PROGRAMS")) {
        *error = name + QStringLiteral(" was not started: this test is not among the spreadsheet tests that ctest "
                                       "runs one at a time with time for their programs (CMakeLists.txt)");
        return false;
    }
    if (spreadsheetProgramHung()) {
        *error = name + QStringLiteral(" was not started: a spreadsheet program ran past its limit earlier");
        return false;
    }
    const SpreadsheetProgramTurn turn(error);
    if (!turn.held())
        return false;
    QDir().mkpath(home);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
    environment.insert(QStringLiteral("LANG"), locale.name);
    environment.insert(QStringLiteral("LC_ALL"), locale.name);
    if (!locale.folder.isEmpty())
        environment.insert(QStringLiteral("LOCPATH"), locale.folder);
    for (const char* variable : {"LANGUAGE", "DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS"})
        environment.remove(QString::fromLatin1(variable));
    QProcess p;
    p.setProcessEnvironment(environment);
    p.setWorkingDirectory(home);
    // A group of its own: LibreOffice's launcher starts the program that
    // does the work as a child, which a stop must reach too.
    p.setChildProcessModifier([] { ::setpgid(0, 0); });
    p.start(program, arguments);
    if (!p.waitForStarted()) {
        *error = name + QStringLiteral(" could not be started: ") + p.errorString();
        return false;
    }
    if (!p.waitForFinished(kSpreadsheetProgramMinutes * 60 * 1000)) {
        spreadsheetProgramHung() = true;
        *error = name + QStringLiteral(" did not finish within %1 minutes, and was stopped").arg(kSpreadsheetProgramMinutes);
        ::kill(-pid_t(p.processId()), SIGKILL);
        p.waitForFinished();
        return false;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = QString::fromUtf8(p.readAllStandardError()) + p.errorString();
        return false;
    }
    return true;
}

// Files as LibreOffice saves them again as CSV, headless, in one run:
// read with the CSV filter's options given (none: its own defaults), and
// written with those given (none: "csv", its defaults). Each file's base
// name must be its own. The texts it wrote, in the order of the files;
// error says why there are none.
inline QStringList savedByLibreOffice(const QString& soffice, const QStringList& paths, const QString& readOptions,
                                      const QString& writeOptions, QString* error, const ProgramLocale& locale = {})
{
    if (paths.isEmpty())
        return {};
    const QString folder = QFileInfo(paths.first()).absoluteDir().filePath(QStringLiteral("libreoffice"));
    const QString out = folder + QStringLiteral("/out");
    QDir(out).removeRecursively();
    QDir().mkpath(out);
    QStringList arguments{QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--nolockcheck"),
                          QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(folder + QStringLiteral("/profile")).toString()};
    const QString filter = QStringLiteral("Text - txt - csv (StarCalc)");
    if (!readOptions.isEmpty())
        arguments << QStringLiteral("--infilter=") + filter + u':' + readOptions;
    arguments << QStringLiteral("--convert-to")
              << (writeOptions.isEmpty() ? QStringLiteral("csv") : QStringLiteral("csv:") + filter + u':' + writeOptions)
              << QStringLiteral("--outdir") << out;
    for (const QString& path : paths)
        arguments << QFileInfo(path).absoluteFilePath();
    if (!runSpreadsheetProgram(soffice, arguments, folder + QStringLiteral("/home"), error, locale))
        return {};
    QStringList texts;
    for (const QString& path : paths) {
        QFile converted(QDir(out).filePath(QFileInfo(path).completeBaseName() + QStringLiteral(".csv")));
        if (!converted.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("LibreOffice wrote no file for ") + QFileInfo(path).fileName();
            return {};
        }
        texts << QString::fromUtf8(converted.readAll());
    }
    return texts;
}

// A delimited file as LibreOffice saves it again, headless: read with
// readWith (UTF-8, the double quote as the text delimiter; every column
// taken as text where asked, else as LibreOffice makes it out, times and
// dates too), written with writeWith, each cell as its value (not as
// shown: "60", "01:30:00 AM", "12/01/2026"). error says why there is none.
inline QString savedByLibreOffice(const QString& soffice, const QString& path, QChar readWith, QChar writeWith,
                                  bool asText, QString* error)
{
    QString readOptions = QStringLiteral("%1,34,76,1").arg(int(readWith.unicode()));
    if (asText) {
        QStringList textColumns;
        for (int column = 1; column <= 32; ++column)
            textColumns << QStringLiteral("%1/2").arg(column);
        readOptions += u',' + textColumns.join(u'/') + QStringLiteral(",1033,true,false");
    }
    const QStringList saved = savedByLibreOffice(
        soffice, {path}, readOptions,
        QStringLiteral("%1,34,76,1,,0,false,true,false,false").arg(int(writeWith.unicode())), error);
    return saved.value(0);
}

// A file as Gnumeric's ssconvert saves it again with its defaults: it
// makes out the delimiter, and writes by the name given (".csv": its CSV,
// ".txt": its configurable text, with the delimiter it read). error says
// why there is none.
inline QString savedByGnumeric(const QString& ssconvert, const QString& path, const QString& savedName,
                               QString* error, const ProgramLocale& locale = {})
{
    const QFileInfo file(path);
    const QString folder = file.absoluteDir().filePath(QStringLiteral("gnumeric"));
    const QString out = folder + u'/' + savedName;
    QDir().mkpath(folder);
    QFile::remove(out);
    if (!runSpreadsheetProgram(ssconvert, {file.absoluteFilePath(), out}, folder + QStringLiteral("/home"), error,
                               locale))
        return {};
    QFile converted(out);
    if (!converted.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("ssconvert wrote no file for ") + file.fileName();
        return {};
    }
    return QString::fromUtf8(converted.readAll());
}

// The records of a tab-delimited file as LibreOffice reads it (every
// column taken as text), saved as a comma file and read back.
inline QList<QStringList> readTabWithLibreOffice(const QString& soffice, const QString& path, QString* error)
{
    const QString saved = savedByLibreOffice(soffice, path, QLatin1Char('\t'), QLatin1Char(','), true, error);
    return error->isEmpty() ? readDelimited(saved, QLatin1Char(',')) : QList<QStringList>();
}

// Records without the empty cells at their ends.
inline QList<QStringList> withoutTrailingEmptyCells(QList<QStringList> records)
{
    for (QStringList& record : records)
        while (!record.isEmpty() && record.last().isEmpty())
            record.removeLast();
    return records;
}

// The lists of exported records, each begun by a heading (amountColumn
// gives the column of its amounts, -1 for a record that is no heading):
// its rows (isRow) add up, a "BILLED" line takes off what it names, a
// "TAX" or "TRAVEL" line adds what it names, and every "TOTAL:" or
// "TOTALS:" line must state the sum to the cent (checked). The figures of
// the totals found, in order.
inline QStringList checkTotalsAddUp(const QList<QStringList>& records,
                                    const std::function<int(const QStringList& record)>& amountColumn,
                                    const std::function<bool(const QStringList& record)>& isRow)
{
    QStringList totals;
    double sum = 0;
    int column = -1;
    for (const QStringList& r : records) {
        if (r.isEmpty())
            continue;
        const QString first = r.value(0);
        // The figure a caption names: its last cell (the text report's item
        // lines end in a Tab).
        const QString last = r.last().isEmpty() && r.size() > 1 ? r.value(r.size() - 2) : r.last();
        if (const int c = amountColumn(r); c >= 0) {
            column = c;
            sum = 0;
        } else if (first.startsWith(QLatin1String("BILLED"))) {
            sum -= platform::amountValue(last);
        } else if (first.startsWith(QLatin1String("TAX")) || first.startsWith(QLatin1String("TRAVEL"))) {
            sum += platform::amountValue(last);
        } else if (first == QLatin1String("TOTAL:") || first == QLatin1String("TOTALS:")) {
            EXPECT_NEAR(sum, platform::amountValue(last), 0.001) << r.join('|').toStdString();
            totals << last;
            column = -1;
        } else if (column >= 0 && isRow(r)) {
            sum += platform::amountValue(r.value(column));
        }
    }
    return totals;
}

} // namespace testsupport
