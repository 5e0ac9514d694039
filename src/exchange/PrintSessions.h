#pragma once
// The printed sessions log of a project: a bold title line, the column
// headings, then three lines for every session (date, start, end, pause,
// time and rate; "Amount: "; "Description: ", wrapped within the page),
// drawn on a platform::Graphics and paginated by its printable height.
// A printable width narrower than the log's columns takes the log drawn
// smaller (Graphics::fitWidth).
// logWindow::printSessions hands it the printer's pages.

#include <QList>
#include <QString>
#include <QStringList>

namespace platform {
class Graphics;
}

namespace sessionsLog {

// Places of the log, in points from the top left of the printable area;
// every y is a baseline.
inline constexpr double kLeft = 50;
inline constexpr double kTitleY = 40;
inline constexpr double kHeadingY = 60;
inline constexpr double kFirstLineY = 80; // the first session line of every page
inline constexpr double kFontSize = 10;
inline const QString kFont = QStringLiteral("Lucida Grande");

// Draws the log of the session rows (cells of the sessions list, columns 0
// to 7 used) under the title "Sessions Log: " and the project's title. The
// title and headings stand on the first page only. A session starts a new
// page when its lines do not fit below the last one (unless it stands
// first on its page; a session taller than a page then goes on over the
// next). A page is begun only for something drawn on it, so no page is
// left blank.
void draw(platform::Graphics& g, const QString& projectTitle, const QList<QStringList>& sessions);

} // namespace sessionsLog
