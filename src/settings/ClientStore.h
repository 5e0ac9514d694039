#pragma once
// The client store: the records of PrefsModule::clientClassData, filled at
// start-up from the client data file "Hourvane Client Data" in the data
// folder and written back whole whenever the list changes.
//
// File layout: one client per line, seven fields separated by one tab:
// name, phone, e-mail, address, notes, company, web. A line break inside
// the address or the notes is stored as "###"; the other fields cannot
// hold one. A tab inside any field is stored as a space, and a line break
// inside a one-line field as a space, so that a field never shifts.

#include "settings/Globals.h"

#include <QString>
#include <QStringList>

namespace PrefsModule {

inline const QString kClientFileName = QStringLiteral("Hourvane Client Data");
inline const QString kClientLineBreak = QStringLiteral("###");

// One line of the client data file (without its line end).
QString clientDataLine(const ClientClass& client);
// The record of one non-empty line; ClientIndex is set to index.
ClientClass clientFromLine(const QString& line, qint64 index);
// The client's label: the company, or the name when there is no company.
QString clientLabel(const ClientClass& client);

// Two client lists put together, as lines of the client data file: every
// client of `kept`, in its order, then each client of `other` whose label
// `kept` lacks. A client whose label both hold keeps `kept`'s details;
// when `other`'s line of it differs, `dropped` tells that something of
// `other` is not in the result. Empty lines are left out.
struct ClientListMerge {
    QStringList lines;
    bool added = false;   // `other` gave clients that `kept` lacked
    bool dropped = false; // `other` held details that `kept` overrules
};
ClientListMerge mergeClientLists(const QStringList& kept, const QStringList& other);

// Adds a record at position clientCount, sets its ClientIndex and raises
// the count. Gives the new record's position.
qint64 addClient(const ClientClass& client);

// Data folder/"Hourvane Client Data"; empty when no data folder is set.
QString clientFilePath();

// Fills the client list from the client data file. With no data folder, no
// file or a file that cannot be opened, the list and the count stay as
// they are.
void getClients();

// Writes the records 0 .. clientCount - 1 to the client data file,
// replacing it. Writes nothing when no data folder is set; a data folder
// gone since the start is handled by dataFolderReady (the user chooses). A
// file that exists but could not be read at start-up is never replaced by
// an empty list; when clients have been added since, the unreadable file
// is first kept aside as "Hourvane Client Data (unreadable)" (numbered
// when taken). Gives true when the file was written, else false with the
// reason in *error; every caller tells the user.
bool saveClients(QString* error = nullptr);

// True when getClients found a client data file that it could not read.
bool clientsReadFailed();
void resetClientStoreState();

} // namespace PrefsModule
