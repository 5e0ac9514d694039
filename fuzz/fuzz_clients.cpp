// The client data file: the start-up reader, and the round trip read ->
// write -> read of every client record.

#include "FuzzSupport.h"

#include "manager/ClientRules.h"
#include "platform/Files.h"
#include "settings/ClientStore.h"
#include "settings/Globals.h"

namespace {

QStringList records()
{
    QStringList out;
    for (qint64 i = 0; i < PrefsModule::clientCount; ++i) {
        const ClientClass& c = PrefsModule::clientClassData.at(i);
        out << QStringList{c.ClientName,  c.ClientPhone,   c.ClientEmail, c.ClientAddress,
                           c.ClientNotes, c.ClientCompany, c.ClientWeb,   c.ClientIndex}
                   .join(QStringLiteral(" | "));
    }
    return out;
}

void readAtStartUp(const QString& folder)
{
    SettingsStore::resetAllGlobals();
    PrefsModule::resetClientStoreState();
    PrefsModule::gDataFolder = folder;
    PrefsModule::getClients();
    // What the clients page and the reports take from each record.
    for (qint64 i = 0; i < PrefsModule::clientCount; ++i)
        PrefsModule::clientLabel(PrefsModule::clientClassData.at(i));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString folder = fuzz::freshFolder();
    fuzz::writeBytes(platform::child(folder, PrefsModule::kClientFileName), data, size);

    readAtStartUp(folder);
    const QStringList first = records();
    fuzz::expectTrue("the client file could not be written", PrefsModule::saveClients());
    readAtStartUp(folder);
    const QString path = PrefsModule::clientFilePath();
    fuzz::expectSame("the clients", first, records());

    // The client import reads the file the application wrote as the
    // start-up reader does.
    const clientRules::ClientImport imported =
        clientRules::readClientData(platform::TextReader(path).readAll());
    if (PrefsModule::clientCount > 0) {
        fuzz::expectTrue("the client import refuses a client file the application wrote",
                         imported.ok);
        PrefsModule::clientClassData = imported.clients;
        PrefsModule::clientCount = imported.clients.size();
        fuzz::expectSame("the clients as the import reads them", first, records());
    }
    return 0;
}
