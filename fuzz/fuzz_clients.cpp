// The client data file: the start-up reader, the round trip read ->
// write -> read of every client record, and the merge of a save with what
// another running copy wrote meanwhile.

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

    // Another running copy saved meanwhile: the file held the first half of
    // the input when this copy read it, and holds all of it as this copy
    // saves a client it added. The save merges both, the list in memory is
    // what the next start reads, and the client added here is there.
    fuzz::writeBytes(path, data, size / 2);
    readAtStartUp(folder);
    ClientClass added;
    added.ClientName = QStringLiteral("Fuzz");
    added.ClientCompany = QStringLiteral("Added Here Ltd");
    PrefsModule::addClient(added);
    fuzz::writeBytes(path, data, size);
    fuzz::expectTrue("the clients could not be saved over another copy's", PrefsModule::saveClients());
    const QStringList merged = records();
    bool kept = false;
    for (qint64 i = 0; i < PrefsModule::clientCount; ++i)
        kept = kept || PrefsModule::clientLabel(PrefsModule::clientClassData.at(i)) == added.ClientCompany;
    fuzz::expectTrue("the client added here was lost in the merge", kept);
    readAtStartUp(folder);
    fuzz::expectSame("the merged clients as the next start reads them", merged, records());
    return 0;
}
