#pragma once
// The stored positions of the main windows, one record per window title,
// kept in memory for the run and in the file "Hourvane_WindowData" in
// Application Support/"Hourvane Projects" (it stays there wherever the data
// folder lives).
//
// File: one record per line, name;left;top;width;height;screen, numbers in
// decimal. The numbers are the last five fields, so a title holding ";"
// reads back whole. Empty lines are passed over, and missing or non-numeric
// fields read as 0.
//
// Each title has one record: reading the file updates a record already made
// for that title in this run instead of adding a second one, and writing
// puts each title on one line, so the file never grows by itself.

#include <QList>
#include <QRect>
#include <QString>

class QWidget;

struct windowSpecsClass {
    QString theName;
    qint64 theLeft = 0;
    qint64 theTop = 0;
    qint64 theWidth = 0;
    qint64 theHeight = 0;
    qint64 myScreen = 0; // the screen the window was on; carried, never used to place
};

namespace smartWindowsGlobals {

// The records of the run, in file order; found by title, letter case ignored.
extern QList<windowSpecsClass> windowSpecs;

// The positions file's path; empty when its folder does not exist.
QString windowSpecsFile();

// Reads the positions file into windowSpecs (start-up, once). A missing
// file changes nothing.
void getWindowSpecs();
// Writes every record of windowSpecs to the positions file, replacing it.
// Nothing is written when the folder is missing; no message either way.
// Gives whether the file was written.
bool saveWindowSpecs();

// --- Plain functions over values ---

windowSpecsClass parseWindowSpecLine(const QString& line);
QString windowSpecLine(const windowSpecsClass& spec);

// The lines of a file as records: empty lines and lines without a name are
// dropped, and a title seen before keeps only its first record.
QList<windowSpecsClass> parseWindowSpecLines(const QStringList& lines);
// Lines to write: one per title (the first record of it), none for a record
// without a name.
QStringList windowSpecLines(const QList<windowSpecsClass>& specs);

// Adds records to a list: a record whose title is already in the list
// replaces that record's values; others are appended.
void mergeWindowSpecs(QList<windowSpecsClass>& into, const QList<windowSpecsClass>& records);

// The place of the first record of that title; -1 when there is none.
int findWindowSpec(const QList<windowSpecsClass>& specs, const QString& title);
int findWindowSpec(const QString& title);

// Whether a window at r can be reached: its top edge, where the title bar
// is, lies on a screen over at least min(width, 40) points.
bool isReachable(const QRect& r, const QList<QRect>& screens);

// Where a stored record puts a window. A record without width or height is
// no geometry: gives a null rectangle, and the window keeps its own. A
// record that can still be reached is used unchanged; one that cannot
// (its screen is gone) keeps its size, cut to the main screen, and goes on
// the main screen at the default position. With no screen at all the record
// is used unchanged.
QRect storedPlacement(const windowSpecsClass& spec, const QList<QRect>& screens);

// "Default Positions": Left is half of (main screen width - window width),
// the fraction dropped toward zero; Top is 150; both from the main screen's
// own top-left corner. The size stays.
qint64 defaultLeft(qint64 screenWidth, qint64 windowWidth);
QRect defaultPosition(const QRect& window, const QList<QRect>& screens);

// Moves every open window, of whatever kind, to its default position. Stores
// nothing: the windows store their places when they close.
void defaultPositions();

// Records of a window (its title and present geometry) and the one place
// the geometry of a window is taken from.
QRect windowGeometry(const QWidget* w);

} // namespace smartWindowsGlobals
