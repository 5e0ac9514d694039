#pragma once
// The check for a newer version at start-up, and the application's file
// type set.
//
// doVersionCheck downloads the version file (line 1 the product name shown
// in the offer, line 2 the newest version) into a private temporary file.
// When the download succeeded and the file names a version newer than the
// running one, newVersionWindow offers the download. Whatever goes wrong
// (no network, an HTTP error, a page that is no version file) nothing is
// shown. The received file is deleted in every case.
//
// Versions are compared number by number: 1.10.2 is newer than 1.9, 10.0
// newer than 2.0, and 1.0 equals 1.0.0.

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QLabel;
class QPushButton;

namespace VersionCheck {

// Of the last version file read; empty until one was read.
extern QString theAppName;
extern QString theVersionString;

// Where the version file is, and what "Download Now" opens.
QString versionFileAddress();
QString downloadAddress();

// The running application's version (its own version constant).
QString runningVersion();

// Starts the download of the version file at address and returns at once.
void doVersionCheck(const QString& address = versionFileAddress());

// The numbers of a version text ("1.10.2" -> 1, 10, 2); nothing for a text
// that is not dotted decimal numbers (blanks around it are allowed).
std::optional<QList<quint32>> parseVersion(const QString& text);
// -1, 0 or 1 as a is older than, equal to or newer than b; missing numbers
// count as 0.
int compareVersions(const QList<quint32>& a, const QList<quint32>& b);
// Whether offered names a version newer than running; false when either is
// not a version.
bool isNewerVersion(const QString& offered, const QString& running);

// The offer's text for the product name.
QString offerText(const QString& appName);

} // namespace VersionCheck

// What handles the finished download of the version file.
class VersionCheckSocket {
public:
    // ok: whether the download succeeded (an HTTP error is a failure);
    // file: the received file, deleted here in every case. running: the
    // version to compare with. Shows the offer when the file names a newer
    // version.
    static void Event_DownloadComplete(bool ok, const QString& file,
                                       const QString& running = VersionCheck::runningVersion());
};

// The offer of a newer version: modal, one instance.
class newVersionWindow : public QDialog {
    Q_OBJECT
public:
    explicit newVersionWindow(QWidget* parent = nullptr);
    ~newVersionWindow() override;

    QLabel* StaticText1 = nullptr;
    QPushButton* PushButton1 = nullptr; // "Download Now"
    QPushButton* PushButton2 = nullptr; // "Download Later"

    void PushButton1_Action();
    void PushButton2_Action();
};

// The application's file type set: one plain-text type.
struct FileType {
    QString name;
    QString macType;
    QString macCreator;
    QStringList extensions;
    QString mimeType;
    QStringList conformsTo;
    bool imported = false;
};

namespace FileTypes2 {
// Built on first use.
const FileType& hv4();
const QList<FileType>& pAllFileTypes();
} // namespace FileTypes2
