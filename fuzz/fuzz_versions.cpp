// The versions of project files a computer keeps: a version file read as it
// stands and through the folder (against the key it names), the round trip
// of what it gives kept again whole and against a key, the way back
// through the versions it names, which ends whatever the files hold, and
// the pruning, the input also standing as the folder's index.

#include "FuzzSupport.h"

#include "platform/Files.h"
#include "projectfile/ProjectVersions.h"

using namespace projectfile;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString folder = fuzz::freshFolder();
    const QString input = platform::child(folder, QStringLiteral("0123456789abcdef-00000000"));
    fuzz::writeBytes(input, data, size);
    const QStringList lines = platform::readLines(input);

    // A key the input's lines may refer to.
    const QStringList key{QStringLiteral("60.00"), QStringLiteral("2:00"), QStringLiteral("#@#"),
                          QStringLiteral("2026-12-12\tFonts\t20.00")};
    const std::optional<VersionFile> file = parseVersionFile(lines);
    if (file) {
        for (const QStringList* against : {static_cast<const QStringList*>(nullptr), &key}) {
            const std::optional<QStringList> text = versionText(*file, against);
            if (!text)
                continue;
            // What it gives, kept whole or against the key, gives it again.
            for (const QStringList* keptAgainst : {static_cast<const QStringList*>(nullptr), &key}) {
                const std::optional<VersionFile> again =
                    parseVersionFile(versionFileLines(file->entry, *text, QStringLiteral("k"), keptAgainst));
                fuzz::expectTrue("a version kept does not read", again.has_value());
                const std::optional<QStringList> back = versionText(*again, keptAgainst);
                fuzz::expectTrue("a version kept does not give its text", back.has_value());
                fuzz::expectSame("a version kept and read back", *text, *back);
            }
        }
    }

    // Through the folder, under the name of any version it names: read,
    // and followed back, without end.
    const QString host = file ? file->entry.host : QStringLiteral("desk");
    (void)versionEntry(folder, host, QStringLiteral("0123456789abcdef"));
    (void)versionLines(folder, host, QStringLiteral("0123456789abcdef"));
    if (file) {
        const QByteArray sum = QByteArray::fromHex("0123456789abcdef");
        (void)writtenOver(folder, host, sum, QByteArray(32, 'x'));
        (void)madeFrom(folder, host, sum);
        (void)madeFrom(folder, host, file->entry.sum);
    }
    // Pruned with the input as the folder's index too.
    fuzz::writeBytes(platform::child(folder, QStringLiteral(".keys")), data, size);
    pruneVersions(folder, QDateTime::currentDateTimeUtc());
    return 0;
}
