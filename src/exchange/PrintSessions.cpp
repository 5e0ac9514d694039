#include "exchange/PrintSessions.h"

#include "platform/Graphics.h"
#include "projectwindow/SessionMath.h"

#include <algorithm>

namespace sessionsLog {

namespace sessionCol = sessionMath::sessionCol;

namespace {

// The x of the first line's cells; the pause value stands right of its
// heading, the others under theirs.
struct Place {
    int column;
    double valueX;
    double headingX;
    const char* heading;
};
const Place kPlaces[] = {
    {sessionCol::Date, 50, 50, "Date"},   {sessionCol::Start, 130, 130, "Start"},
    {sessionCol::End, 210, 210, "End"},   {sessionCol::Pause, 305, 290, "Pause"},
    {sessionCol::Time, 350, 350, "Time"}, {sessionCol::Rate, 420, 420, "Rate"},
};

// The least width descriptions wrap within, on a page too narrow for the
// usual right margin.
constexpr double kMinWrapWidth = 100;

QString amountLine(const QStringList& row)
{
    return QStringLiteral("Amount: ") + row.value(sessionCol::Amount);
}

// The right end of the log's texts that are not wrapped: the title, the
// headings, the cells of the first lines and the amounts (descriptions
// wrap within the page). Measured in the log's font, plain.
double rightEnd(platform::Graphics& g, const QString& title, const QList<QStringList>& sessions)
{
    double right = 0;
    for (const QStringList& row : sessions) {
        for (const Place& p : kPlaces)
            right = std::max(right, p.valueX + g.StringWidth(row.value(p.column)));
        right = std::max(right, kLeft + g.StringWidth(amountLine(row)));
    }
    for (const Place& p : kPlaces)
        right = std::max(right, p.headingX + g.StringWidth(QString::fromLatin1(p.heading)));
    g.Bold = true;
    right = std::max(right, kLeft + g.StringWidth(title));
    g.Bold = false;
    return right;
}

} // namespace

void draw(platform::Graphics& g, const QString& projectTitle, const QList<QStringList>& sessions)
{
    g.TextFont = kFont;
    g.TextSize = kFontSize;
    g.Bold = false;
    g.Underline = false;
    const QString title = QStringLiteral("Sessions Log: ") + projectTitle;
    // Paper narrower than the columns takes the log drawn smaller.
    g.fitWidth(rightEnd(g, title, sessions));
    const double lineHeight = g.TextHeight();
    const double descent = lineHeight - g.TextAscent();
    // Descriptions keep the same margin on the right as on the left.
    const double wrapWidth = std::max(kMinWrapWidth, g.Width() - 2 * kLeft);

    g.Bold = true;
    g.DrawString(title, kLeft, kTitleY);
    g.Bold = false;
    g.Underline = true;
    for (const Place& p : kPlaces)
        g.DrawString(QString::fromLatin1(p.heading), p.headingX, kHeadingY);
    g.Underline = false;

    double y = kFirstLineY;
    bool pageEmpty = true; // no session line on this page yet
    auto fits = [&](double baseline, int lines) {
        return baseline + (lines - 1) * lineHeight + descent <= g.Height();
    };
    auto newPage = [&] {
        g.NextPage();
        y = kFirstLineY;
        pageEmpty = true;
    };

    for (const QStringList& row : sessions) {
        const QStringList description = g.wrapLines(
            QStringLiteral("Description: ") + row.value(sessionCol::Description), wrapWidth);
        const int lines = 2 + int(description.size());
        if (!pageEmpty && !fits(y, lines))
            newPage();

        for (const Place& p : kPlaces)
            g.DrawString(row.value(p.column), p.valueX, y);
        pageEmpty = false;
        y += lineHeight;

        QStringList rest{amountLine(row)};
        rest += description;
        for (const QString& line : rest) {
            // Only a session taller than a whole page breaks inside.
            if (!fits(y, 1))
                newPage();
            g.DrawString(line, kLeft, y);
            pageEmpty = false;
            y += lineHeight;
        }
    }
}

} // namespace sessionsLog
