/*
 * Turns typed text, picture sizes and folder paths into the values, messages and pictures that the
 * preferences window works with. Reading numbers is left to the totals and platform parsers; the
 * functions here pick the part of the result that is wanted. The graphic functions build on each
 * other: logoPlacement computes a rectangle, scaleLogo paints into it, and graphicPreview hands
 * scaleLogo whatever does not fit. placeGraphic takes its target name from graphicCopyName, and
 * the data folder tests rest on samePlace. Nothing is remembered between calls.
 */
#include "preferences/PrefsRules.h"

#include "projectwindow/Totals.h"
#include "settings/FileManager.h"
#include "settings/Globals.h"
#include "settings/PrefsFile.h"

#include "platform/Amount.h"
#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <cmath>

namespace prefsRules {

namespace {

// The index of a name is its page number, so the order must follow the Page enum; a name out of
// place would open the wrong page.
const char* const kToolItems[kPageCount] = {"GeneralBtn", "PersonalBtn", "InvoiceBtn", "TextBtn",
                                            "BackupBtn",  "DropboxBtn",  "Skins"};

const QString kProjectSeparator = QStringLiteral(" - ");

} // namespace

int pageOfToolItem(const QString& itemName)
{
    for (int page = 0; page < kPageCount; ++page)
        if (platform::sameText(itemName, QString::fromLatin1(kToolItems[page])))
            return page;
    return -1;
}

QString toolItemOfPage(int page)
{
    return page >= 0 && page < kPageCount ? QString::fromLatin1(kToolItems[page]) : QString();
}

bool minuteKeyRefused(const QString& keyText)
{
    // A key without text never enters the loop and so passes. One refused character refuses the
    // whole text: Backspace (8) passes, "-" (45) does not.
    for (QChar c : keyText) {
        const ushort code = c.unicode();
        const bool passes = (c >= u'0' && c <= u'9') || code < 32 || code == 127;
        if (!passes)
            return true;
    }
    return false;
}

bool onlyDigits(const QString& text)
{
    // Compares with the ASCII digits only, so digits of other scripts count as no digits here.
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

qint64 autoSaveMinutes(const QString& text) { return std::max<qint64>(1, platform::intVal(text)); }

qint64 overdueDays(const QString& text) { return platform::intVal(text); }

QString defaultRateProblem(const QString& rate, const QString& currency)
{
    // keptDefaultRate makes this same call and takes its text, so what is accepted and what is
    // kept come from one reading.
    return totals::readRate(rate, QString(), currency).problem;
}

QString defaultTaxProblem(const QString& tax) { return platform::readTypedPercent(tax).problem; }

QString keptDefaultRate(const QString& rate, const QString& currency)
{
    // The problem is not looked at here; call defaultRateProblem first.
    return rate.trimmed().isEmpty() ? rate : totals::readRate(rate, QString(), currency).text;
}

double travelRate(const QString& text, const QString& currency) { return platform::amountValue(text, currency); }

QString travelRateText(double rate)
{
    return rate == 0 ? QStringLiteral("0.00") : PrefsModule::encodeReal(rate);
}

QString overdueDaysText(qint64 days) { return days > 0 ? QString::number(days) : QString(); }

QRectF logoPlacement(const QSize& picture, const QSize& canvas)
{
    const double pw = picture.width();
    const double ph = picture.height();
    // Must come before the ratios below, which divide by both sides.
    if (pw <= 0 || ph <= 0)
        return QRectF();
    const double cw = canvas.width();
    const double ch = canvas.height();
    double w = pw;
    double h = ph;
    if (pw > cw || ph > ch) {
        // The smaller ratio makes both sides fit: 1000 x 100 on 500 x 75 gives 0.5 and 0.75, so
        // 0.5 is used and the picture becomes 500 x 50 at left 0, top 12 (from 12.5).
        const double r = std::min(cw / pw, ch / ph);
        w = r * pw;
        h = r * ph;
    }
    return QRectF(std::trunc((cw - w) / 2), std::trunc((ch - h) / 2), w, h);
}

namespace {

QImage blankCanvas(const QSize& canvas)
{
    QImage out(canvas, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; without the fill they would show around the picture.
    out.fill(Qt::transparent);
    return out;
}

} // namespace

QImage scaleLogo(const QImage& picture, const QSize& canvas)
{
    QImage out = blankCanvas(canvas);
    const QRectF place = logoPlacement(picture.size(), canvas);
    if (place.isEmpty())
        return out;
    QPainter g(&out);
    g.setRenderHint(QPainter::SmoothPixmapTransform);
    g.drawImage(place, picture);
    return out;
}

QImage graphicPreview(const QImage& graphic, const QSize& canvas)
{
    // One side too large is enough: 400 x 80 on 500 x 75 is scaled by 0.9375 to 375 x 75 and
    // centred at left 62.
    if (graphic.width() > canvas.width() || graphic.height() > canvas.height())
        return scaleLogo(graphic, canvas);
    QImage out = blankCanvas(canvas);
    // A null graphic has size 0 x 0, so it gets past the test above and yields a blank canvas.
    if (!graphic.isNull()) {
        QPainter g(&out);
        g.drawImage(0, 0, graphic);
    }
    return out;
}

QString graphicCopyName(const QString& fileName, const QString& folder)
{
    QString name = fileName;
    // One pass is not enough: "a  -  b" with doubled blanks first becomes "a - b", which holds the
    // separator again. Each pass shortens the name, so the loop ends.
    while (name.contains(kProjectSeparator))
        name.replace(kProjectSeparator, QStringLiteral("-"));
    // exists() follows links and is false for a link whose target is gone, so such a name has to
    // be tested separately to count as taken.
    if (!QFileInfo::exists(platform::child(folder, name)) && !QFileInfo(platform::child(folder, name)).isSymLink())
        return name;
    // "logo.png" -> "logo 2.png"; a name without extension or a hidden file
    // name gets the number at its end.
    const qsizetype dot = name.lastIndexOf(u'.');
    // Only the last extension is split off: "a.tar.gz" becomes "a.tar 2.gz".
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString ext = dot > 0 ? name.mid(dot) : QString();
    for (int n = 2;; ++n) {
        const QString candidate = stem + QStringLiteral(" %1").arg(n) + ext;
        const QFileInfo info(platform::child(folder, candidate));
        if (!info.exists() && !info.isSymLink())
            return candidate;
    }
}

GraphicCopy placeGraphic(const QString& source, const QString& dataFolder)
{
    // path stays empty on every failing return, so it is what tells success.
    GraphicCopy result;
    const QFileInfo from(source);
    if (!from.isFile()) {
        result.error = QStringLiteral("The file was not found.");
        return result;
    }
    if (dataFolder.isEmpty() || !QFileInfo(dataFolder).isDir()) {
        result.error = QStringLiteral("The data folder was not found.");
        return result;
    }
    // A picture that already lies in the data folder under a safe name is
    // taken as it is; copying it would only make a second one.
    if (samePlace(from.absolutePath(), dataFolder) && !from.fileName().contains(kProjectSeparator)) {
        result.path = platform::child(dataFolder, from.fileName());
        return result;
    }
    // QFile::copy never replaces a file; a name taken meanwhile moves on
    // to the next free one.
    for (int attempt = 0; attempt < 5; ++attempt) {
        // The name is worked out anew on each attempt, so a file that appeared since the last one
        // is stepped over.
        const QString target = platform::child(dataFolder, graphicCopyName(from.fileName(), dataFolder));
        QFile file(source);
        if (file.copy(target)) {
            result.path = target;
            return result;
        }
        result.error = file.errorString();
        // With no file at the target, the copy failed for a reason other than a taken name, and
        // another name would not help.
        if (!QFileInfo::exists(target))
            break;
    }
    return result;
}

bool samePlace(const QString& a, const QString& b)
{
    // Two folders can each contain the other only when they are the same one.
    return fileManagerModule::isSameOrInside(a, b) && fileManagerModule::isSameOrInside(b, a);
}

bool isDefaultDataFolder(const QString& dataFolder)
{
    return dataFolder.isEmpty() || samePlace(dataFolder, PrefsModule::defaultDataFolder());
}

bool isDropboxDataFolder(const QString& dataFolder, const QString& dropboxFolder)
{
    if (dataFolder.isEmpty())
        return false;
    // cleanPath drops a trailing slash, with which path() would return the folder itself instead
    // of its parent.
    const QString parent = QFileInfo(QDir::cleanPath(dataFolder)).path();
    return samePlace(parent, platform::child(platform::homeFolder(), QStringLiteral("Dropbox"))) ||
           (!dropboxFolder.isEmpty() && samePlace(parent, dropboxFolder));
}

QString shownFolder(const QString& path, const QString& home)
{
    const QString clean = QDir::cleanPath(path);
    const QString base = QDir::cleanPath(home);
    // With an empty base every absolute path would pass the prefix test below and be shown with
    // "~".
    if (!base.isEmpty() && base != QStringLiteral("/")) {
        if (clean == base)
            return QStringLiteral("~");
        // The added slash keeps neighbours apart: for home "/home/me", "/home/me/data" becomes
        // "~/data" while "/home/media" stays whole.
        if (clean.startsWith(base + u'/'))
            return QStringLiteral("~") + clean.mid(base.size());
    }
    return QDir::toNativeSeparators(clean);
}

QString defaultPlaceText()
{
    return shownFolder(platform::applicationSupportFolder(), platform::homeFolder());
}

QString lastBackupText(double seconds)
{
    // Infinity and NaN must be caught before the cast below, as converting them to an integer is
    // undefined.
    if (seconds == 0 || !std::isfinite(seconds))
        return QStringLiteral("Never");
    return platform::sqlDate(platform::fromTotalSeconds(static_cast<qint64>(seconds)).date());
}

int centredLeft(int screenWidth, int windowWidth)
{
    // A window wider than the screen gets a negative edge: 800 and 1001 give -100.5, cut to -100.
    return static_cast<int>(std::trunc((double(screenWidth) - double(windowWidth)) / 2.0));
}

QString oneLine(const QString& text)
{
    QString out = text;
    // The pair goes first; otherwise the loop would turn each "\r\n" into two blanks.
    out.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (QChar& c : out)
        if (c == u'\r' || c == u'\n' || c == QChar(0x2028) || c == QChar(0x2029))
            c = u' ';
    return out;
}

const std::vector<InvoiceWord>& invoiceWords()
{
    using namespace PrefsModule;
    // Rows point at the settings themselves, so writing through setting changes the live value.
    // The rows are not in field order: go by field, not by position.
    static const std::vector<InvoiceWord> words = {
        {16, &gDateText, "Date"},
        {17, &gStartText, "Start"},
        {18, &gEndText, "End"},
        {19, &gPauseText, "Pause"},
        {20, &gTimeText, "Time"},
        {21, &gRateText, "Rate"},
        {22, &gDescriptionText, "Description"},
        {23, &gTotalTimeText, "Total Time"},
        {24, &gTimeChargesText, "Time Charges"},
        {25, &gExpenseText, "Expense"},
        {27, &gAmountText, "Amount"},
        {28, &gTaxText, "Tax"},
        {29, &gTotalExpensesText, "Total Expenses"},
        {30, &gFlatRateItemText, "Flat Rate Item"},
        {31, &gSubtotalText, "Subtotal"},
        {32, &gCreditText, "Credit"},
        {15, &gDiscountText, "Discount"},
        {33, &gToTheAttentionOfText, "To the attention of"},
        {34, &gClientText, "Client"},
        {35, &gProjectText, "Project"},
        {36, &gTotalFlatRateChargesText, "Total Flat Rate Charges"},
        {37, &gBalanceOwingText, "Balance Owing"},
        {38, &gInvoiceText, "Invoice"},
        {39, &gTotalTimeChargesText, "Total Time Charges"},
        {40, &gTotalText, "Total"},
        {26, &gExpensesText, "Expenses"},
        {41, &gAmountDueText, "Amount Due"},
    };
    return words;
}

} // namespace prefsRules
