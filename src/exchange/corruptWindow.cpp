/*
 * Tells the user about a project file that seems damaged and carries out the answer. showFor makes
 * a new notice, stores the path in theFile and shows it; the timer action then writes the file's
 * name into the text. Each button works on theFile: one hands it to
 * projectStore::trashProjectFile, one to damagedFile::moveToDesktop, and Cancel leaves it alone.
 * The notice closes after Cancel or a move that worked, and stays open after one that failed.
 */
#include "exchange/corruptWindow.h"

#include "exchange/ImportForms.h"
#include "manager/ProjectStore.h"
#include "platform/Files.h"
#include "platform/Services.h"
#include "platform/Timer.h"
#include "platform/Windows.h"
#include "projectwindow/ProjectWindowControls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace damagedFile {

QString freePlace(const QString& folder, const QString& name)
{
    // When the folder holds "A - B", n = 2 gives "A - B 2"; when it holds that too, n = 3 gives "A
    // - B 3". Each try starts again from name and not from the last candidate, so the numbers
    // never pile up as "A - B 2 3".
    QString candidate = name;
    for (int n = 2; projectStore::folderHolds(folder, candidate); ++n)
        candidate = platform::fittedName(name, QStringLiteral(" %1").arg(n));
    return platform::child(folder, candidate);
}

QString moveToDesktop(const QString& path)
{
    const QFileInfo file(path);
    const QString desktop = platform::desktopFolder();
    // A missing file, a folder under that path, or a Desktop that is unknown or cannot be made
    // ends here with nothing moved. mkpath also succeeds when the folder exists already.
    if (!file.isFile() || desktop.isEmpty() || !QDir().mkpath(desktop))
        return QString();
    const QString target = freePlace(desktop, file.fileName());
    // QFile refuses an existing target, so nothing there is ever replaced;
    // a move to another disk copies, then removes the original.
    return QFile::rename(path, target) ? target : QString();
}

} // namespace damagedFile

corruptWindow::corruptWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("corruptWindow"));
    setWindowTitle(QString());
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint);
    setFixedSize(513, 139);
    // showFor makes the notice with new and no parent, so closing it is what frees it.
    setAttribute(Qt::WA_DeleteOnClose);

    Canvas1 = new FormCanvas(this);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    Canvas1->setGeometry(20, 20, 32, 32);
    Canvas1->setBackdrop(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));

    using importForms::button;
    using importForms::label;
    StaticText1 = label(this, QStringLiteral("StaticText1"), QStringLiteral("The project file:"), 71, 20, 102, 17);
    StaticText2 = label(this, QStringLiteral("StaticText2"), QString(), 178, 20, 315, 17);
    StaticText2->setWordWrap(false);
    StaticText2->setStyleSheet(QStringLiteral("color: red;"));
    // As plain text, a file name holding something like "<b>" is shown letter by letter and not
    // read as markup.
    StaticText2->setTextFormat(Qt::PlainText);
    StaticText3 = label(this, QStringLiteral("StaticText3"),
                        QStringLiteral("appears to be corrupted. \n\nWhat would you like to do with this project file?"),
                        71, 36, 422, 53);

    PushButton2 = button(this, QStringLiteral("PushButton2"), QStringLiteral("Cancel"), 122, 99, 80, 20);
    PushButton3 = button(this, QStringLiteral("PushButton3"), QStringLiteral("Move to Desktop"), 215, 99, 133, 20);
    PushButton1 = button(this, QStringLiteral("PushButton1"), QStringLiteral("Move to Trash"), 360, 99, 133, 20);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });
    connect(PushButton3, &QPushButton::clicked, this, [this] { PushButton3_Action(); });

    // theFile is still empty here, as showFor sets it after the constructor has returned. That is
    // why the name is filled in later, by this action.
    AddtoRecentTimer = new platform::Timer(250, platform::Timer::Single, this);
    AddtoRecentTimer->setAction([this] { AddtoRecentTimer_Action(); });
}

corruptWindow* corruptWindow::showFor(const QString& path)
{
    auto* w = new corruptWindow();
    w->theFile = path;
    w->setWindowModality(Qt::ApplicationModal);
    platform::bringToFront(w);
    return w;
}

void corruptWindow::AddtoRecentTimer_Action()
{
    // A name too long for the line is shortened in its middle; the whole
    // name stays in the tooltip.
    const QString quoted = u'\'' + QFileInfo(theFile).fileName() + u'\'';
    // The quotes belong to the text being shortened, so both ends keep theirs.
    StaticText2->setText(StaticText2->fontMetrics().elidedText(quoted, Qt::ElideMiddle, StaticText2->width()));
    StaticText2->setToolTip(quoted);
}

void corruptWindow::PushButton1_Action()
{
    const QString name = QFileInfo(theFile).fileName();
    // Any result but Done leaves the notice open, so the user can still try the Desktop or cancel.
    if (projectStore::trashProjectFile(theFile) != projectStore::Transfer::Done) {
        platform::services().message(this, QStringLiteral("\"%1\" could not be moved to the Trash.").arg(name));
        return;
    }
    close();
}

void corruptWindow::PushButton2_Action() { close(); }

void corruptWindow::PushButton3_Action()
{
    const QString name = QFileInfo(theFile).fileName();
    if (damagedFile::moveToDesktop(theFile).isEmpty()) {
        platform::services().message(this, QStringLiteral("\"%1\" could not be moved to the Desktop.").arg(name));
        return;
    }
    close();
}
