// The preferences file: start-up's reader (with its checks of the invoice
// graphic and the default project), and the round trip read -> write ->
// read of every value.

#include "FuzzSupport.h"

#include "platform/Files.h"
#include "settings/Globals.h"
#include "settings/PrefsFile.h"

#include <cmath>

namespace {

// Every value the file sets, as text (by the table's line order).
QStringList values()
{
    QStringList out;
    for (const PrefsModule::PrefLine& e : PrefsModule::prefsTable()) {
        QString v;
        // A missing data folder or skin is written as the default one:
        // those two are compared as the writer names them.
        if (e.kind == PrefsModule::PrefKind::DataFolder || e.kind == PrefsModule::PrefKind::Skin)
            v = PrefsModule::encodePrefLine(e);
        else if (auto s = std::get_if<QString*>(&e.target))
            v = **s;
        else if (auto b = std::get_if<bool*>(&e.target))
            v = **b ? QStringLiteral("true") : QStringLiteral("false");
        else if (auto w = std::get_if<qint64*>(&e.target))
            v = QString::number(**w);
        else if (auto r = std::get_if<double*>(&e.target))
            v = **r == 0 ? QStringLiteral("0") : QString::number(**r, 'g', 17);
        out << QStringLiteral("%1: %2").arg(e.line).arg(v);
    }
    return out;
}

void readAtStartUp()
{
    SettingsStore::resetAllGlobals();
    PrefsModule::resetPrefsFileState();
    PrefsModule::getPrefs();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::freshFolder();
    const QString path = PrefsModule::prefsFilePath();
    fuzz::writeBytes(path, data, size);

    readAtStartUp();
    const QStringList first = values();
    // The file as the application writes it at shut-down, read again.
    fuzz::expectTrue("the preferences could not be written", PrefsModule::savePrefsOnQuit());
    const QStringList written = platform::readLines(path);
    readAtStartUp();
    const QStringList second = values();
    fuzz::expectSame("the preferences", first, second);
    fuzz::expectTrue("the preferences file is written line for line",
                     PrefsModule::savePrefsOnQuit() && platform::readLines(path) == written);
    return 0;
}
