#pragma once
// The preferences file "Hourvane Preferences" in Application Support: 125
// lines, one value per line, in a fixed order, with no keys and no header.
// Reading and writing are both driven by one table (prefsTable) that gives
// each line its global and the kind of its value.

#include <QString>
#include <QStringList>
#include <variant>
#include <vector>

namespace PrefsModule {

inline const QString kPrefsFileName = QStringLiteral("Hourvane Preferences");
inline const QString kDataFolderName = QStringLiteral("Hourvane Projects");
inline constexpr int kPrefsLineCount = 125;

// The separator that stands for a line break inside one value.
inline const QString kPrefsLineBreak = QStringLiteral("#^#");

// How a line holds its value.
enum class PrefKind {
    Text,           // the text; line breaks as "#^#"
    Flag,           // "true" / "false"; read true only for "true" (any case)
    FlagCapital,    // as Flag, but false is written "False"
    Whole,          // decimal digits; read: the leading number, fraction dropped
    Real,           // a decimal number; read: the leading number
    Path,           // a full path; an empty line leaves the value as it was
    Constant,       // always the text "true"; skipped when read
    Secret,         // never stored: written empty, dropped when read
    DefaultProject, // Globals::gDPName; "NoDefault" when empty
    DataFolder,     // a path; the default data folder's path when none
    Skin,           // a skin name; "woodgrain3" when none
};

using PrefTarget = std::variant<std::monostate, QString*, bool*, qint64*, double*>;

struct PrefLine {
    int line;             // 1 .. 125
    PrefKind kind;
    PrefTarget target;    // the global; none for a Constant line
    const char* missing;  // the value when there is no file (nullptr: start value kept)
    const char* whenEmpty = nullptr; // a line read as empty text (Text) or 0 (Whole) gives this
    bool readBack = true; // false: written, but skipped when read
    const char* setOnRead = nullptr; // a skipped line whose value is set to this when read
};

// The 125 lines in file order.
const std::vector<PrefLine>& prefsTable();

// Encoding of one value, and decoding of one line into its global.
QString encodePrefLine(const PrefLine& entry);
void applyPrefLine(const PrefLine& entry, const QString& raw);

// Plain value encodings, shared with the table.
QString encodeFlag(bool value, bool capitalFalse = false);
bool decodeFlag(const QString& line);
QString encodeWhole(qint64 value);
qint64 decodeWhole(const QString& line);
QString encodeReal(double value);
double decodeReal(const QString& line);
QString encodeText(const QString& value);  // every line break becomes "#^#"
QString decodeText(const QString& line);   // every "#^#" and line break becomes "\n"
// True when a text value reads back from the file as it is (line breaks as
// LF). The file has no escapes, so a value that holds "#^#" itself, or "#^"
// right before a line break, cannot be kept; where such a value is typed,
// it is refused (textProblem gives the message, "" when it can be kept).
bool carriesText(const QString& value);
QString textProblem(const QString& value);

// The whole file as lines, from the globals, and the reverse: the globals
// from a file's lines (missing lines read as empty). applyPrefsLines does
// not resolve the invoice graphic or the default project (getPrefs does).
QStringList prefsLines();
void applyPrefsLines(const QStringList& lines);
// The values of a missing file.
void applyMissingFileDefaults();
// The invoice words and related values when the file gave none.
void applyLabelFallback();

// Application Support/"Hourvane Projects".
QString defaultDataFolder();
// Application Support/"Hourvane Preferences".
QString prefsFilePath();

// Said at start-up when the preferences file is there but cannot be read.
inline const QString kPrefsUnreadText = QStringLiteral("Hourvane could not read its preferences.");
// The detail of that message; %1: the file.
inline QString prefsUnreadDetail(const QString& file)
{
    return QStringLiteral("The file \"%1\" could not be read, so Hourvane starts with empty settings. "
                          "The file is left as it is: Hourvane writes over it only if you choose "
                          "\"Replace It\" when you close the Preferences window.")
        .arg(file);
}

// Reads the preferences at start-up and sets the globals, or their
// defaults when there is no file; a first start (no file) writes the file
// with the defaults at once. A file that is there but cannot be read
// leaves the start values and is said (kPrefsUnreadText). Shows at most
// two further messages ("The invoice graphic was not found.", "Default
// project file not found.").
void getPrefs();

// True while the file that getPrefs could not read is still there: the
// settings in memory are not the user's, and writing them would replace
// the user's file.
bool unreadFileInTheWay();

// What savePrefs does with a file that could not be read at start-up.
enum class UnreadFile { Keep, Replace };

// Writes the preferences file from the globals and then, when there is at
// least one client, the client data file. The preferences window calls it
// when it closes. A file that could not be read at start-up is left as it
// is unless `unread` says Replace (the window asks the user first); that
// is not a failure. Gives false, with what failed in *error, when either
// could not be written.
bool savePrefs(QString* error = nullptr, UnreadFile unread = UnreadFile::Keep);

// Writes the preferences file at shut-down, so that values changed outside
// the preferences window (the last invoice number, the last backup, the
// sort column, the default project) are not lost. It leaves alone a file
// that exists but could not be read at start-up, so that a damaged read
// never overwrites the user's settings with start values. The client data
// file is not written here: the close event saves it with saveClients.
// Gives true when the file was written, else false with the reason in
// *error (a write that failed, or a file left alone because it could not
// be read).
bool savePrefsOnQuit(QString* error = nullptr);

// True when getPrefs found a preferences file that it could not read.
bool prefsReadFailed();
// True when the data folder the preferences file named was not there when
// getPrefs read it: the default folder the start then uses stands in for
// it (or was made again, empty), and a backup of it would replace the last
// copy of the user's projects.
bool dataFolderWasMissing();
// The start took the data folder through a question after a move of it
// was stopped (a folder found at the other place, a folder put back): the
// folder in use is no stand-in, but it may hold older projects than the
// last backup, whose copy must then not be replaced unasked. The
// preferences file keeps this until a backup of the folder is made, so
// that a later start's backup does not replace the copy unasked either.
void dataFolderChosenAtStart();
bool dataFolderWasChosenAtStart();
// A backup of the folder chosen at start was made: later backups replace
// it as usual.
void chosenDataFolderBackedUp();
void resetPrefsFileState();

} // namespace PrefsModule
