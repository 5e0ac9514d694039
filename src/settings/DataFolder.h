#pragma once
// The data folder at the moment of a save. The start-up makes sure the
// data folder exists; when it goes while the application runs (deleted,
// renamed, moved, or its disk taken away), a save must not quietly make a
// new, nearly empty folder in its place that would hold only the few files
// saved since. The user is told the folder has gone and chooses where to
// save: another folder (which becomes the data folder), the same place
// made again, or no save at all.

#include <QString>

class QWidget;

namespace PrefsModule {

// True when PrefsModule::gDataFolder is an existing folder to save into,
// after asking the user when it has gone. False, with the reason in
// *error, when no data folder is set, the user cancelled, the folder could
// not be made, or the question is already being asked (see asking()).
bool dataFolderReady(QWidget* parent, QString* error = nullptr);

// True while the user is being asked about a gone data folder. Saves that
// run meanwhile (timers, a window losing the focus to the question) fail
// quietly: their callers check this before telling the user, so that one
// gone folder gives one question and no pile of messages.
bool askingForDataFolder();

// The question's texts, for the callers' tests.
QString dataFolderGoneMessage(const QString& folder);

} // namespace PrefsModule
