// The file of what project windows promised to do once a file or a record
// comes: the reader, the round trip line -> promise -> line, and a promise
// kept and dropped over whatever the file holds, which leaves every other
// line as it was, also over the file and the conflict copy a file service
// kept beside it, joined.

#include "FuzzSupport.h"

#include "platform/Files.h"
#include "platform/SharedList.h"
#include "projectfile/ProjectPromises.h"

using namespace projectfile;

namespace {

QStringList linesOf(const QList<Promise>& promises)
{
    QStringList out;
    for (const Promise& p : promises)
        out << promiseLine(p);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString folder = fuzz::freshFolder();
    fuzz::writeBytes(promisesFilePath(folder), data, size);
    const QStringList input = platform::readListFile(promisesFilePath(folder)).lines;

    const QList<Promise> first = readPromises(folder);
    const QStringList written = linesOf(first);
    QStringList again;
    for (const QString& line : written)
        if (const std::optional<Promise> p = parsePromiseLine(line))
            again << promiseLine(*p);
    fuzz::expectSame("the promises read back", written, again);

    // A promise kept comes after every promise the file held; dropped, the
    // file holds what it held.
    Promise added = newPromise();
    added.project = QStringLiteral("Acme - Site");
    added.file = QStringLiteral("Acme - Site");
    added.fileSum = QByteArray(32, 'a');
    added.base = QStringList{QStringLiteral("60.00"), QStringLiteral("a\tb")};
    fuzz::expectTrue("the promise could not be kept", keepPromise(folder, added).isEmpty());
    fuzz::expectSame("the promises with one kept", written + QStringList{promiseLine(added)},
                     linesOf(readPromises(folder)));
    fuzz::expectTrue("the promise could not be dropped", dropPromise(folder, added.id).isEmpty());
    fuzz::expectSame("the promises with it dropped", written, linesOf(readPromises(folder)));

    // Any promise gives an answer against any history.
    for (const Promise& p : first)
        (void)knownThen(p, {});

    // Split in two, the file and the conflict copy a file service kept
    // beside it: read joined, and a promise kept and dropped leaves the
    // file alone, holding both.
    const auto asRead = [](const QStringList& lines) {
        QStringList out;
        for (const QString& line : lines)
            if (const std::optional<Promise> p = parsePromiseLine(line))
                out << promiseLine(*p);
        return out;
    };
    const auto read = [](const QString& folder) { return linesOf(readPromises(folder)); };
    QString apart;
    const QStringList joined = fuzz::expectJoinedApart(kPromisesFileName, input, joinPromiseLines, asRead, read,
                                                       [&](const QString& folder) {
                                                           apart = folder;
                                                           return keepPromise(folder, added);
                                                       },
                                                       {promiseLine(added)});
    fuzz::expectTrue("the promise could not be dropped", dropPromise(apart, added.id).isEmpty());
    fuzz::expectSame("the promises with it dropped after their conflict copy", joined, read(apart));
    return 0;
}
