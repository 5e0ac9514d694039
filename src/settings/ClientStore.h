#pragma once
// The client store: the records of PrefsModule::clientClassData, filled at
// start-up from the client data file "Hourvane Client Data" in the data
// folder and saved whenever the list changes. Another running copy (another
// computer sharing the data folder) may have saved its clients meanwhile:
// a save reads the file again and merges this copy's changes since it last
// read or wrote it with the file's (platform::saveMergedList), and the list
// in memory takes the result, the others' clients with it; a copy left
// running reads the file again once it changed (catchUpWithClientFile).
//
// File layout: one client per line, seven fields separated by one tab:
// name, phone, e-mail, address, notes, company, web. A line break inside
// the address or the notes is stored as "###"; the other fields cannot
// hold one. A tab inside any field is stored as a space, and a line break
// inside a one-line field as a space, so that a field never shifts.

#include "settings/Globals.h"

#include "platform/SharedList.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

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
// The same where what both lists held when they were last alike is known
// (base, lines of the client data file): the clients pair as the shared
// lists pair them (clientListRules), so a client renamed in one list and
// changed in the other is one client with both changes, and one removed
// from one list and left as it was in the other goes. A client both
// changed keeps `kept`'s value in each field both changed differently;
// `dropped` tells that so something of `other` is not in the result.
ClientListMerge mergeClientListsSince(const QStringList& base, const QStringList& kept, const QStringList& other);

// The clients of lines of the client data file, each as this copy writes
// it (clientListRules().tidy), empty and damaged lines left out.
QStringList clientLines(const QStringList& lines);

// How two client lists merge: a client is the line it was read as, else
// the client of its label (letter case ignored), else, renamed on another
// computer, the client its other fields point at; field by field.
const platform::ListRules& clientListRules();
// What a merge's conflicts say, one line each.
QStringList clientConflictTexts(const QList<platform::ListConflict>& conflicts);

// Adds a record at position clientCount, sets its ClientIndex, gives it a
// ClientId of its own and raises the count. Gives the new record's position.
qint64 addClient(const ClientClass& client);
// Takes the record at position pos (below clientCount) out, lowers the
// count and gives each record after it its new ClientIndex; the list keeps
// the spare record it always holds.
void removeClientAt(qint64 pos);
// The position of the record of this ClientId; -1 when the list holds none.
qint64 clientPosition(qint64 id);

// Data folder/"Hourvane Client Data"; empty when no data folder is set.
QString clientFilePath();

// Fills the client list from the client data file. With no data folder, no
// file or a file that cannot be opened, the list and the count stay as
// they are.
void getClients();

// Saves the records 0 .. clientCount - 1: reads the client data file
// again, merges (clientListRules) the clients this copy added, changed or
// deleted since it last read or wrote the file with what the file holds,
// writes the result only over the file read (again when another writer
// came in between), and makes the result the list: records of this copy
// keep their ClientId, and stay as they are where the merge left them
// alone. A client both copies changed differently keeps this copy's values
// and is told in *told, with what the merge kept for that reason; where
// told is not given, that waits for the next save that takes it. An
// unchanged file keeps its time. Writes nothing when no data folder is
// set; a data folder gone since the start is handled by dataFolderReady (the user chooses). A
// file that exists but could not be read at start-up is never replaced by
// an empty list; when clients have been added since, the unreadable file
// is first kept aside as "Hourvane Client Data (unreadable)" (numbered
// when taken). Gives true when the file was written, else false with the
// reason in *error; every caller tells the user.
bool saveClients(QString* error = nullptr, QString* told = nullptr);

// Another running copy may have saved its clients since this one last read
// or wrote the file: where the file's stamp (platform::fileStamp) is not
// the one this copy last read it under, the file is read again and what it
// holds becomes the list, merged with what this copy changed since as a
// save merges it (records keep their ClientId). Nothing is written unless
// this copy holds a change the file lacks (a save that failed), which is
// then saved as saveClients saves it. A file as last read is never read
// again to tell; one this copy wrote is read once at the next look. No
// file, one that cannot be read, and no data folder leave the list as it
// is, and so does a run that never read the file (getClients) nor wrote it
// (a list of its own). Conflicts go to *told as a save's do. Gives true when the list took
// something of the file (the brought-in hook has run).
bool catchUpWithClientFile(QString* told = nullptr);

// Called after a save or a catch-up that brought clients in from the file
// (another copy's), so that open lists show them.
void setClientsBroughtIn(std::function<void()> hook);

// What this run last read or wrote of the client file: the base of the
// next save's merge. Two of them in one test stand for two computers.
struct ClientFileMemory {
    QStringList lines;            // the file's clients as read or last written
    QHash<qint64, QString> read;  // each record's line there, by ClientId
    QStringList untold;           // conflicts of saves that could tell nothing yet
    bool readFailed = false;      // the file was there at the start but could not be read
    // The file's stamp as it was before it was last read holding lines; ""
    // when not known (none, or written by this copy since).
    QString stamp;
    // The data folder's client file was read, found missing or written:
    // what it held is known, and a change since can be caught up with.
    bool known = false;
};
ClientFileMemory& clientFileMemory();

// True when getClients found a client data file that it could not read.
bool clientsReadFailed();
void resetClientStoreState();

} // namespace PrefsModule
