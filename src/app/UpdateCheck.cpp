/*
 * Fetches a small text file over the network and, when it names a newer version, offers the
 * download in a window. doVersionCheck only starts the transfer; the rest runs later in its
 * callback, where Event_DownloadComplete reads two lines, deletes the file, fills the two globals
 * and compares versions. A failure on that path ends in a plain return, so the user sees nothing
 * of it. The file type set at the end is separate and shares no state with the check.
 */
#include "app/UpdateCheck.h"

#include "platform/Fonts.h"

#include "platform/Files.h"
#include "platform/Services.h"
#include "platform/Windows.h"

#include <QCoreApplication>
#include <QFile>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryFile>
#include <QUrl>

namespace VersionCheck {

QString theAppName;
QString theVersionString;

namespace {
// A product name longer than this is no product name.
constexpr int kMaxNameLength = 100;
// Version numbers longer than this are not version numbers.
constexpr int kMaxNumberDigits = 9;
} // namespace

QString versionFileAddress()
{
    return QStringLiteral("https://www.brindlemar.com/VersionInfo/Quirkfable.txt");
}

QString downloadAddress() { return QStringLiteral("https://www.brindlemar.com/downloads/Hourvane4.zip"); }

QString runningVersion()
{
    // The compiled-in version stands in when the application object was given none, so the
    // comparison has a text to work with.
    const QString v = QCoreApplication::applicationVersion();
    return v.isEmpty() ? QStringLiteral(HOURVANE_VERSION) : v;
}

void doVersionCheck(const QString& address)
{
    // A fresh private file in our own temporary folder: nobody else can
    // put a file or a link where the download is written.
    QTemporaryFile temp(platform::child(platform::temporaryFolder(),
                                        QStringLiteral("VersionFile-XXXXXX")));
    // QTemporaryFile removes its file when it is destroyed, which happens as this function returns
    // and the download may still be running. From here on Event_DownloadComplete has the duty of
    // deleting it.
    temp.setAutoRemove(false);
    if (!temp.open())
        return;
    // On Linux, Qt may keep an open temporary file nameless until fileName() is asked for, so this
    // call also makes sure that the path exists.
    const QString file = temp.fileName();
    temp.close();
    // The path is captured by value because the local variables are gone by the time the callback
    // runs.
    platform::services().download(QUrl(address), file, [file](bool ok) {
        VersionCheckSocket::Event_DownloadComplete(ok, file);
    });
}

// One bad part rejects the whole text instead of being skipped: "4.5" gives 4 and 5, while "4..5",
// "4.5b" and "v4.5" give nothing.
std::optional<QList<quint32>> parseVersion(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    QList<quint32> out;
    for (const QString& part : t.split(u'.')) {
        // Splitting "4." leaves an empty last part, refused here. Nine digits reach at most
        // 999999999, which fits a quint32, so toUInt below cannot overflow.
        if (part.isEmpty() || part.size() > kMaxNumberDigits)
            return std::nullopt;
        // Tested by hand because toUInt alone would let through a leading plus sign.
        for (QChar c : part)
            if (c < u'0' || c > u'9')
                return std::nullopt;
        out << part.toUInt();
    }
    return out;
}

int compareVersions(const QList<quint32>& a, const QList<quint32>& b)
{
    // Walks to the end of the longer list and reads 0 past the shorter one's end. For 4.5 against
    // 4.5.1 the first two numbers match, then 0 < 1 gives -1.
    const qsizetype n = std::max(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const quint32 x = a.value(i, 0), y = b.value(i, 0);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

bool isNewerVersion(const QString& offered, const QString& running)
{
    const auto a = parseVersion(offered);
    const auto b = parseVersion(running);
    // Both optionals are tested before either is dereferenced; the order of the tests matters.
    return a && b && compareVersions(*a, *b) > 0;
}

QString offerText(const QString& appName)
{
    return QStringLiteral("There is a newer version of ") + appName
           + QStringLiteral(" available. Would you like to download it now?");
}

} // namespace VersionCheck

void VersionCheckSocket::Event_DownloadComplete(bool ok, const QString& file,
                                                const QString& running)
{
    QStringList lines;
    bool read = false;
    // The reader lives only inside this block, so it is destroyed before the file is removed; some
    // systems refuse to delete a file that is still open.
    if (ok) {
        platform::TextReader reader(file);
        read = reader.ok();
        if (read) {
            lines << reader.readLine();
            lines << reader.readLine();
        }
    }
    // Read or not, the file has served its purpose.
    if (!file.isEmpty())
        QFile::remove(file);
    if (!read)
        return;

    // Stored before the tests below, so the globals may hold a name and version that were never
    // offered. A failed download leaves their earlier values.
    VersionCheck::theAppName = lines.value(0).trimmed();
    VersionCheck::theVersionString = lines.value(1).trimmed();
    const QString& name = VersionCheck::theAppName;
    // A web page sent in place of the version file can stop here by an empty or long first line,
    // or below because its second line is no version.
    if (name.isEmpty() || name.size() > VersionCheck::kMaxNameLength)
        return;
    if (!VersionCheck::isNewerVersion(VersionCheck::theVersionString, running))
        return;

    newVersionWindow* w = platform::single<newVersionWindow>();
    w->StaticText1->setText(VersionCheck::offerText(name));
    // Set before the window is shown, since Qt does not apply a new modality to a window that is
    // already visible.
    w->setWindowModality(Qt::ApplicationModal);
    platform::bringToFront(w);
}

// ---------------------------------------------------------------------------

newVersionWindow::newVersionWindow(QWidget* parent) : QDialog(parent)
{
    // CustomizeWindowHint drops the default title bar buttons, so the ones wanted are listed one
    // by one.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    setWindowTitle(QString());
    setFixedSize(457, 147);
    const QFont font = platform::formFont(QStringLiteral("Verdana"), 12);

    StaticText1 = new QLabel(this);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setGeometry(150, 33, 286, 47);
    StaticText1->setFont(font);
    // The product name comes from the network: never read it as markup.
    StaticText1->setTextFormat(Qt::PlainText);
    StaticText1->setWordWrap(true);
    StaticText1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    PushButton1 = new QPushButton(QStringLiteral("Download Now"), this);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButton1->setGeometry(292, 105, 140, 20);
    PushButton1->setFont(font);
    PushButton1->setDefault(true);
    PushButton1->setAutoDefault(true);

    PushButton2 = new QPushButton(QStringLiteral("Download Later"), this);
    PushButton2->setObjectName(QStringLiteral("PushButton2"));
    PushButton2->setGeometry(146, 105, 140, 20);
    PushButton2->setFont(font);
    // In a QDialog an auto-default button becomes the default one while it has the focus; turned
    // off here, "Download Now" stays the default.
    PushButton2->setAutoDefault(false);

    connect(PushButton1, &QPushButton::clicked, this, [this]() { PushButton1_Action(); });
    connect(PushButton2, &QPushButton::clicked, this, [this]() { PushButton2_Action(); });

    // Centred on the main screen.
    const QList<QRect> screens = platform::screens();
    // Relies on the fixed size set above: on a 1920 by 1080 screen at 0, 0 the window goes to 731,
    // 466. Without a screen the position is left alone.
    if (!screens.isEmpty()) {
        const QRect main = screens.first();
        move(main.x() + (main.width() - width()) / 2, main.y() + (main.height() - height()) / 2);
    }
}

newVersionWindow::~newVersionWindow() = default;

void newVersionWindow::PushButton1_Action()
{
    platform::services().openUrl(QUrl(VersionCheck::downloadAddress()));
    close();
}

void newVersionWindow::PushButton2_Action() { close(); }

// ---------------------------------------------------------------------------

namespace FileTypes2 {

const FileType& hv4()
{
    // The fields not set here stay empty. The object lives until the program ends, so callers may
    // keep the reference.
    static const FileType type = [] {
        FileType t;
        t.name = QStringLiteral("myFile");
        t.macType = QStringLiteral("TEXT");
        t.imported = true;
        return t;
    }();
    return type;
}

const QList<FileType>& pAllFileTypes()
{
    static const QList<FileType> all{hv4()};
    return all;
}

} // namespace FileTypes2
