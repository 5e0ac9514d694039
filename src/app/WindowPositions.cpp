/*
 * Holds the places of windows by title, moves them between memory and a text file, and fits them
 * to the attached screens. getWindowSpecs merges the file into windowSpecs, windows then look up
 * and change records there, and saveWindowSpecs writes the whole list. The file should therefore
 * be read before the first save, or the records it alone holds are not in what is written.
 */
#include "app/WindowPositions.h"

#include "app/WindowMenuManager.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/Windows.h"

#include <QDir>
#include <QFileInfo>
#include <QWidget>

#include <algorithm>
#include <limits>

namespace smartWindowsGlobals {

QList<windowSpecsClass> windowSpecs;

namespace {

// Left, top, width, height and screen, in the order in which windowSpecLine writes them.
constexpr int kNumberFields = 5;
constexpr qint64 kDefaultTop = 150;
// How much of a window's top edge, in width, has to lie on one screen for the window to count as
// reachable.
constexpr int kTitleBarGrip = 40;

int clampToInt(qint64 v)
{
    // Half the int range leaves room for QRect to add a position and a size without overflow,
    // whatever numbers the file held.
    return int(std::clamp<qint64>(v, std::numeric_limits<int>::min() / 2,
                                  std::numeric_limits<int>::max() / 2));
}

} // namespace

QString windowSpecsFile()
{
    const QString folder =
        platform::child(platform::applicationSupportFolder(), QStringLiteral("Hourvane Projects"));
    // The folder is not created here; the empty path makes reading do nothing and saving answer
    // false.
    if (!QFileInfo(folder).isDir())
        return QString();
    return platform::child(folder, QStringLiteral("Hourvane_WindowData"));
}

windowSpecsClass parseWindowSpecLine(const QString& line)
{
    windowSpecsClass spec;
    QStringList fields = line.split(u';');
    QStringList numbers;
    // A title may itself contain semicolons, so the numbers are counted from the end:
    // "A;B;10;20;300;200;0" has seven fields, of which the last five are numbers and "A;B" is the
    // name.
    if (fields.size() > kNumberFields) {
        // Taken before the resize below cuts them off the list.
        numbers = fields.mid(fields.size() - kNumberFields);
        fields.resize(fields.size() - kNumberFields);
        spec.theName = fields.join(u';');
    } else {
        // Too few fields for a full record: the first is the name, and numbers that are missing
        // are read from empty text.
        spec.theName = fields.value(0);
        numbers = fields.mid(1);
    }
    spec.theLeft = platform::intVal(numbers.value(0));
    spec.theTop = platform::intVal(numbers.value(1));
    spec.theWidth = platform::intVal(numbers.value(2));
    spec.theHeight = platform::intVal(numbers.value(3));
    spec.myScreen = platform::intVal(numbers.value(4));
    return spec;
}

QString windowSpecLine(const windowSpecsClass& s)
{
    return QStringList{s.theName,
                       QString::number(s.theLeft),
                       QString::number(s.theTop),
                       QString::number(s.theWidth),
                       QString::number(s.theHeight),
                       QString::number(s.myScreen)}
        .join(u';');
}

int findWindowSpec(const QList<windowSpecsClass>& specs, const QString& title)
{
    // Reading, merging and writing go through this same comparison, so they agree on which titles
    // are duplicates. The index holds only until the list changes.
    for (int i = 0; i < specs.size(); ++i)
        if (platform::sameText(specs.at(i).theName, title))
            return i;
    return -1;
}

int findWindowSpec(const QString& title) { return findWindowSpec(windowSpecs, title); }

QList<windowSpecsClass> parseWindowSpecLines(const QStringList& lines)
{
    // Of several records with one title the first is kept, as the lookup in this list finds it.
    QList<windowSpecsClass> out;
    for (const QString& line : lines) {
        if (line.isEmpty())
            continue;
        windowSpecsClass spec = parseWindowSpecLine(line);
        // A record without a name is never looked up nor written back.
        if (spec.theName.isEmpty() || findWindowSpec(out, spec.theName) >= 0)
            continue;
        out << spec;
    }
    return out;
}

QStringList windowSpecLines(const QList<windowSpecsClass>& specs)
{
    QStringList lines;
    QList<windowSpecsClass> written;
    for (const windowSpecsClass& s : specs) {
        // Applies the rules of parseWindowSpecLines, so what is written reads back with the same
        // records.
        if (s.theName.isEmpty() || findWindowSpec(written, s.theName) >= 0)
            continue;
        written << s;
        lines << windowSpecLine(s);
    }
    return lines;
}

void mergeWindowSpecs(QList<windowSpecsClass>& into, const QList<windowSpecsClass>& records)
{
    for (const windowSpecsClass& r : records) {
        const int at = findWindowSpec(into, r.theName);
        // Titles known only to the file are added at the end; those known only in memory are not
        // touched.
        if (at < 0) {
            into << r;
        } else {
            // The stored place wins over the one a window recorded before
            // the file was read (that is only its form's geometry); the
            // title keeps the spelling it was first recorded under.
            windowSpecsClass& s = into[at];
            s.theLeft = r.theLeft;
            s.theTop = r.theTop;
            s.theWidth = r.theWidth;
            s.theHeight = r.theHeight;
            s.myScreen = r.myScreen;
        }
    }
}

void getWindowSpecs()
{
    const QString path = windowSpecsFile();
    // Without a file the list keeps what the windows have recorded so far.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    mergeWindowSpecs(windowSpecs, parseWindowSpecLines(platform::readLines(path)));
}

bool saveWindowSpecs()
{
    const QString path = windowSpecsFile();
    if (path.isEmpty())
        return false;
    return platform::writeLines(path, windowSpecLines(windowSpecs));
}

bool isReachable(const QRect& r, const QList<QRect>& screens)
{
    const qint64 left = r.x(), top = r.y(), width = r.width();
    if (width <= 0 || r.height() <= 0)
        return false;
    // A window narrower than the grip has to lie on the screen with its whole width, as it could
    // never reach 40.
    const qint64 need = std::min<qint64>(width, kTitleBarGrip);
    for (const QRect& s : screens) {
        const qint64 sl = s.x(), st = s.y(), sw = s.width(), sh = s.height();
        // Only the top edge counts, since the window is dragged by its title bar: on a screen 1080
        // high from 0, a top of 1079 passes and 1080 does not.
        if (top < st || top >= st + sh)
            continue;
        // Negative when the two lie apart. On a screen 1920 wide, a window at left 1880 overlaps
        // by 40 and passes; at 1890 it overlaps by 30 and does not. Parts on different screens are
        // not added up.
        const qint64 overlap = std::min(left + width, sl + sw) - std::max(left, sl);
        if (overlap >= need)
            return true;
    }
    return false;
}

qint64 defaultLeft(qint64 screenWidth, qint64 windowWidth)
{
    // C++ division drops the fraction toward zero, also for a negative
    // difference: a window wider than the screen by 21 goes to -10.
    return (screenWidth - windowWidth) / 2;
}

QRect defaultPosition(const QRect& window, const QList<QRect>& screens)
{
    if (screens.isEmpty())
        return window;
    const QRect& main = screens.first();
    // A window 1280 wide on a main screen 1920 wide at 0, 0 goes to 320, 150 with its size
    // unchanged.
    return QRect(clampToInt(main.x() + defaultLeft(main.width(), window.width())),
                 clampToInt(main.y() + kDefaultTop), window.width(), window.height());
}

QRect storedPlacement(const windowSpecsClass& spec, const QList<QRect>& screens)
{
    // The null rectangle tells getMySpecs to leave the window where it is.
    if (spec.theWidth <= 0 || spec.theHeight <= 0)
        return QRect();
    const QRect stored(clampToInt(spec.theLeft), clampToInt(spec.theTop),
                       clampToInt(spec.theWidth), clampToInt(spec.theHeight));
    // A reachable place is kept as stored, even if the window is larger than the screen or hangs
    // over its edge.
    if (screens.isEmpty() || isReachable(stored, screens))
        return stored;
    const QRect& main = screens.first();
    // Shrunk first, so that the centring below cannot give a left edge outside the main screen.
    const int width = std::min(stored.width(), main.width());
    const int height = std::min(stored.height(), main.height());
    // On a 1920 by 1080 screen, a window 1000 high first gets top 150 and bottom 1149, past 1079,
    // and is moved to top 80. The 1 is added because QRect's bottom is the last row inside it.
    QRect placed = defaultPosition(QRect(0, 0, width, height), screens);
    // A window taller than the room below the default top moves up to stay
    // on the main screen.
    if (placed.bottom() > main.bottom())
        placed.moveTop(std::max(main.top(), main.bottom() - height + 1));
    return placed;
}

QRect windowGeometry(const QWidget* w)
{
    if (!w)
        return QRect();
    // A minimised or zoomed window is stored at its ordinary place and size.
    if (w->isWindow() && (w->isMinimized() || w->isMaximized() || w->isFullScreen())
        && w->normalGeometry().isValid())
        return w->normalGeometry();
    // Leaves out the window frame, as setGeometry does, so storing and restoring does not shift
    // the window.
    return w->geometry();
}

void defaultPositions()
{
    const QList<QRect> screens = platform::screens();
    for (QWidget* w : platform::windows()) {
        if (!w)
            continue;
        const QRect g = w->geometry();
        // Sizes are kept and windowSpecs is not changed; a main window stores its new place when
        // it closes.
        w->setGeometry(defaultPosition(g, screens));
    }
}

} // namespace smartWindowsGlobals
