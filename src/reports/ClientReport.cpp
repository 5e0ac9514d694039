#include "reports/ClientReport.h"

#include "reports/ReportPrinting.h"
#include "reports/ReportValues.h"

#include "projectwindow/Totals.h"

#include "platform/DateTime.h"
#include "platform/Graphics.h"
#include "platform/Text.h"

#include <algorithm>
#include <cmath>

namespace clientReport {

projectfile::ValueRequest valueRequest()
{
    projectfile::ValueRequest r;
    r.items = true;
    r.footerLines = projectfile::footer::BegunDate; // the currency (line 5) too
    return r;
}

Figures projectFigures(const projectfile::ProjectValues& v)
{
    Figures f;
    f.client = reports::clientOf(v.file.name);
    f.project = reports::projectOf(v.file.name);
    f.status = reports::statusText(v);
    f.begun = v.footerLine(projectfile::footer::BegunDate);
    f.leftOut = !reports::leftOutReason(v).isEmpty();
    if (f.leftOut)
        return f;
    f.currency = reports::ownCurrency(v).value_or(QString());
    f.totalTime = v.totalTime;
    // Each line to the cent as the window's row shows it, and each sum
    // kept to the cent, so that what the block shows adds up.
    f.timeCharges = totals::toCents(reports::amountOf(v.timeCharges));
    for (const projectfile::ItemValues& e : v.expenses)
        f.expenses += totals::taxedAmount(e.amount, e.taxPercent).total;
    for (const projectfile::ItemValues& r : v.flatRates)
        f.flatRate += totals::taxedAmount(r.amount, r.taxPercent).total;
    f.expenses = totals::toCents(f.expenses);
    f.flatRate = totals::toCents(f.flatRate);
    f.total = totals::toCents(f.timeCharges + f.expenses + f.flatRate);
    return f;
}

bool checkBegunDate(const QString& begun, const BegunRange& range)
{
    if (!range.on)
        return true;
    const QDate day = projectfile::sessionDay(begun);
    return day.isValid() && range.from <= day && day <= range.to;
}

bool checkStatus(const QString& status, const StatusChoice& choice)
{
    if (!choice.on)
        return true;
    if (choice.unpaid)
        return !platform::sameText(status, choice.paidName) &&
               !platform::sameText(status, choice.completedName);
    return platform::sameText(status, choice.chosen);
}

Report makeReport(const std::vector<projectfile::ProjectValues>& files, const Filter& filter,
                  const QString& heading)
{
    Report report;
    report.heading = heading;
    for (const projectfile::ProjectValues& v : files) {
        if (filter.client && !reports::isClientsFile(v.file.name, *filter.client))
            continue;
        // A file left out is named whatever the other filters ask (what it
        // holds is not known), its status saying why, with no figures.
        if (!reports::leftOutReason(v).isEmpty()) {
            report.blocks.push_back(projectFigures(v));
            ++report.withoutFigures;
            continue;
        }
        if (!checkBegunDate(v.footerLine(projectfile::footer::BegunDate), filter.begun))
            continue;
        if (!checkStatus(v.footerLine(projectfile::footer::Status), filter.status))
            continue;
        report.blocks.push_back(projectFigures(v));
        report.grandTotal = totals::toCents(report.grandTotal + report.blocks.back().total);
    }
    return report;
}

int grandTotalLine(const Report& report) { return 2 + kBlockLines * int(report.blocks.size()); }

std::vector<GrandTotal> grandTotals(const Report& report, const QString& prefCurrency)
{
    std::vector<GrandTotal> out;
    for (const Figures& f : report.blocks) {
        if (f.leftOut)
            continue;
        GrandTotal& t = reports::totalOf(out, reports::currencyOf(f.currency, prefCurrency));
        t.amount = totals::toCents(t.amount + f.total);
    }
    if (out.empty())
        reports::totalOf(out, reports::currencyOf(QString(), prefCurrency));
    return out;
}

double screenHeight(const Report& report, const QString& prefCurrency)
{
    const int noteLines = report.withoutFigures > 0 ? 1 : 0;
    const int totalLines = int(grandTotals(report, prefCurrency).size());
    return kLinePitch * (grandTotalLine(report) + totalLines - 1 + noteLines) + 100;
}

QString grandTotalNote(const Report& report)
{
    if (report.withoutFigures <= 0)
        return QString();
    const QString files = report.withoutFigures == 1 ? QStringLiteral("1 file")
                                                     : QStringLiteral("%1 files").arg(report.withoutFigures);
    return QStringLiteral("The Grand Total leaves out %1 shown without figures").arg(files);
}

namespace {

// Where each line goes: on screen one long page, on paper pages of a
// number of lines, a block or the grand total never split.
class LinePlacer {
public:
    LinePlacer(platform::Graphics& g, int lastLine) : g_(g), lastLine_(lastLine) {}

    // The line at which `count` lines starting now fit, after a new page
    // when they do not fit on this one.
    int reserve(int count)
    {
        if (lastLine_ >= 0 && line_ + count - 1 > lastLine_ && line_ > 0) {
            g_.NextPage();
            line_ = 0;
        }
        const int at = line_;
        line_ += count;
        return at;
    }
    void skip(int count) { line_ += count; }

private:
    platform::Graphics& g_;
    int lastLine_; // -1: no pages
    int line_ = 0;
};

bool within(int line, double top, double bottom)
{
    const double y = baselineOf(line);
    return y >= top && y <= bottom;
}

// A text of a block: on the block's line + offset, at x.
struct BlockText {
    int offset;
    QString text;
    double x;
};

QList<BlockText> blockTexts(const platform::Graphics& g, const Figures& f, const QString& prefCurrency)
{
    const QString currency = reports::currencyOf(f.currency, prefCurrency);
    // Names and words are cut to their column so that a long client or
    // project name never runs into the next one; amounts are never cut.
    const double leftWidth = kRightColumn - kLeftColumn - kColumnGap;
    const double rightWidth = kRuleEnd - kRightColumn;
    auto name = [&](const QString& s, double width) {
        // The "..." of a cut text stays within the column too.
        return g.StringWidth(s) < width
                   ? s
                   : reportPrinting::fitted(g, s, width - g.StringWidth(QStringLiteral("...")));
    };
    QList<BlockText> texts{
        {0, name(QStringLiteral("Client: ") + f.client, leftWidth), kLeftColumn},
        {0, name(QStringLiteral("Project: ") + f.project, rightWidth), kRightColumn},
    };
    // A file left out shows its name and why, on the whole line, and no
    // figure: what it holds is not known.
    if (f.leftOut)
        return texts << BlockText{1, name(QStringLiteral("Status: ") + f.status, kRuleEnd - kLeftColumn),
                                  kLeftColumn};
    texts << BlockText{1, name(QStringLiteral("Status: ") + f.status, leftWidth), kLeftColumn};
    const QString charges =
        QStringLiteral("Time Charges: ") + reports::moneyText(f.timeCharges, currency);
    return texts + QList<BlockText>{
        {1, name(QStringLiteral("Begun: ") + f.begun, rightWidth), kRightColumn},
        {2, QStringLiteral("Expenses: ") + reports::moneyText(f.expenses, currency), kLeftColumn},
        {2, QStringLiteral("Flat Rate: ") + reports::moneyText(f.flatRate, currency), kRightColumn},
        {3, name(QStringLiteral("Total Time: ") + f.totalTime, leftWidth), kLeftColumn},
        {3, charges, kRightColumn},
        // Large time charges push the total to the right rather than under it.
        {3, QStringLiteral("Total: ") + reports::moneyText(f.total, currency),
         std::max(kTotalColumn, kRightColumn + g.StringWidth(charges) + kColumnGap)},
    };
}

void drawBlock(platform::Graphics& g, const Figures& f, int line, const QString& prefCurrency,
               double top, double bottom)
{
    for (const BlockText& t : blockTexts(g, f, prefCurrency))
        if (within(line + t.offset, top, bottom))
            g.DrawString(t.text, t.x, baselineOf(line + t.offset));
    if (within(line + 4, top, bottom))
        g.DrawLine(kLeftColumn, baselineOf(line + 4), kRuleEnd, baselineOf(line + 4));
}

QString headingText(const Report& report) { return QStringLiteral("Client: ") + report.heading; }

QStringList grandTotalTexts(const Report& report, const QString& prefCurrency)
{
    QStringList texts;
    for (const GrandTotal& t : grandTotals(report, prefCurrency))
        texts << QStringLiteral("Grand Total: ") + reports::moneyText(t.amount, t.currency);
    return texts;
}

// The right end of the report's texts and rules, in its font.
double rightEnd(platform::Graphics& g, const Report& report, const QString& prefCurrency)
{
    double right = kRuleEnd;
    for (const Figures& f : report.blocks)
        for (const BlockText& t : blockTexts(g, f, prefCurrency))
            right = std::max(right, t.x + g.StringWidth(t.text));
    for (const QString& total : grandTotalTexts(report, prefCurrency))
        right = std::max(right, kGrandTotalColumn + g.StringWidth(total));
    right = std::max(right, kLeftColumn + g.StringWidth(grandTotalNote(report)));
    g.Bold = true;
    right = std::max(right, kLeftColumn + g.StringWidth(headingText(report)));
    g.Bold = false;
    return right;
}

void draw(platform::Graphics& g, const Report& report, const QString& prefCurrency, int lastLine,
          double top, double bottom)
{
    // A family narrow enough for the fixed columns, whatever the system's.
    g.TextFont = QStringLiteral("Helvetica");
    g.TextSize = 12;
    LinePlacer lines(g, lastLine);
    const int heading = lines.reserve(1);
    if (within(heading, top, bottom)) {
        g.Bold = true;
        g.DrawString(headingText(report), kLeftColumn, baselineOf(heading));
        g.Bold = false;
    }
    lines.skip(1);
    for (const Figures& f : report.blocks) {
        const int at = lines.reserve(kBlockLines);
        // Blocks wholly outside the area are not drawn at all.
        if (baselineOf(at) <= bottom && baselineOf(at + kBlockLines - 1) >= top)
            drawBlock(g, f, at, prefCurrency, top, bottom);
    }
    // The grand totals, one a currency, and what they leave out stay
    // together.
    const QString note = grandTotalNote(report);
    const QStringList totals = grandTotalTexts(report, prefCurrency);
    const int first = lines.reserve(int(totals.size()) + (note.isEmpty() ? 0 : 1));
    for (int i = 0; i < totals.size(); ++i)
        if (within(first + i, top, bottom))
            g.DrawString(totals[i], kGrandTotalColumn, baselineOf(first + i));
    const int noteLine = first + int(totals.size());
    if (!note.isEmpty() && within(noteLine, top, bottom))
        g.DrawString(note, kLeftColumn, baselineOf(noteLine));
}

} // namespace

void drawReport(platform::Graphics& g, const Report& report, const QString& prefCurrency, double top,
                double bottom)
{
    draw(g, report, prefCurrency, -1, top, bottom);
}

void printReport(platform::Graphics& g, const Report& report, const QString& prefCurrency)
{
    g.TextFont = QStringLiteral("Helvetica");
    g.TextSize = 12;
    g.Bold = false;
    // Paper narrower than the report's columns takes it drawn smaller.
    g.fitWidth(rightEnd(g, report, prefCurrency));
    // The last line whose text, descenders included, stays on the page.
    const double descent = g.TextHeight() - g.TextAscent();
    const int lastLine =
        std::max(kBlockLines - 1,
                 int(std::floor((g.Height() - kFirstBaseline - descent) / kLinePitch)));
    draw(g, report, prefCurrency, lastLine, -1e300, 1e300);
}

} // namespace clientReport
