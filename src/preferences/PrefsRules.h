#pragma once
// The rules behind the preferences window, as plain functions over values:
// page selection, the key filter of the minute fields, the numbers read
// from typed text, the invoice graphic's preview and its copy into the
// data folder, the texts of the Backup page and the invoice words.

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>

#include <vector>

namespace prefsRules {

// The preview of the invoice graphic.
inline constexpr int kPreviewWidth = 500;
inline constexpr int kPreviewHeight = 75;
inline QSize previewSize() { return QSize(kPreviewWidth, kPreviewHeight); }

// The pages of the window, in panel order.
enum Page { GeneralPage = 0, PersonalPage, InvoicePage, TextPage, BackupPage, DropboxPage, SkinsPage };
inline constexpr int kPageCount = 7;

// The page a toolbar item shows; -1 for a name that is none of the seven
// (letter case ignored).
int pageOfToolItem(const QString& itemName);
// The toolbar item that shows a page; "" outside 0 .. 6.
QString toolItemOfPage(int page);

// The key filter of the minute fields: true when a key with this text is
// refused. Digits, keys without text (arrows, function keys) and control
// characters (below 32, and 127) pass.
bool minuteKeyRefused(const QString& keyText);
// True when the text is empty or holds digits only.
bool onlyDigits(const QString& text);

// The autosave period typed as text: the whole part of its leading
// number, at least 1 minute (an empty or zero field never makes a timer
// that saves without pause).
qint64 autoSaveMinutes(const QString& text);
// The defaults of new projects are checked where they are typed, as the
// project's own fields check them, so that no new project starts with a
// figure it refuses or charges. Why a default rate is refused: the reason
// New Project gives for it (totals::readRate, in the default currency; an
// empty rate is 0.00). Why a default tax is refused: the reason the
// project's Tax field gives for it typed (platform::readTypedPercent). ""
// when taken.
QString defaultRateProblem(const QString& rate, const QString& currency);
QString defaultTaxProblem(const QString& tax);
// A default rate its check takes, as it is kept: as that check read it,
// written as a project's rate field writes it ("Fr. 45" in Fr. becomes
// "45.00"), so that it names no currency, which New Project would refuse
// once the default currency is another; a blank rate stays as it is (New
// Project then keeps its own field).
QString keptDefaultRate(const QString& rate, const QString& currency);

// The days of the overdue rule typed as text: the whole part of its
// leading number. 0 or less turns the rule off (see projectList::isOverdue).
qint64 overdueDays(const QString& text);
// The travel rate typed as text, as its check reads it in the default
// currency: a decimal comma accepted ("0,55" is 0.55), the currency in
// front dropped ("S/. 0.50" in S/. is 0.50).
double travelRate(const QString& text, const QString& currency);
// The travel rate as the field shows it; "0.00" for none.
QString travelRateText(double rate);
// The overdue days as the field shows them; "" for none (the rule is off).
QString overdueDaysText(qint64 days);

// Where scaleLogo puts a picture of `picture` size on a canvas: a picture
// that fits is centred at its own size; a larger one is scaled by the
// smaller of the two ratios, keeping its proportions, and centred. Left
// and top are truncated toward zero. Empty for an empty picture.
QRectF logoPlacement(const QSize& picture, const QSize& canvas);
// A new 32-bit picture of the canvas size with the picture drawn as
// logoPlacement says; the rest is transparent.
QImage scaleLogo(const QImage& picture, const QSize& canvas = previewSize());
// The preview of a graphic: at its own size at the top-left corner when it
// fits, else the scaled picture of scaleLogo.
QImage graphicPreview(const QImage& graphic, const QSize& canvas = previewSize());

// The name under which a picture file goes into the data folder: its own
// name without " - " (the project list takes such names for projects),
// made unique with " 2", " 3" ... before the extension so that it never
// replaces a file the folder holds.
QString graphicCopyName(const QString& fileName, const QString& folder);
// Gives the chosen picture a place in the data folder: a file already in
// the folder whose name is safe is used as it is; any other is copied
// under graphicCopyName. On failure the path is empty and error says why.
struct GraphicCopy {
    QString path;
    QString error;
};
GraphicCopy placeGraphic(const QString& source, const QString& dataFolder);

// Two paths name the same place, after resolving links and "..".
bool samePlace(const QString& a, const QString& b);
// The data folder is the default one in Application Support (or none set).
bool isDefaultDataFolder(const QString& dataFolder);
// The data folder lies directly in the Dropbox folder: the home folder's
// "Dropbox", or dropboxFolder (the one chosen in this run) when set.
bool isDropboxDataFolder(const QString& dataFolder, const QString& dropboxFolder);

// A folder as the user is shown it: inside the home folder it starts with
// "~" ("~/.local/share"), anywhere else it is the full path.
QString shownFolder(const QString& path, const QString& home);
// Where the data folder is by default, as the user is shown it: the
// folder for application data ("~/.local/share" as a rule).
QString defaultPlaceText();

// "Never" for no backup (0), else the local date of that moment as
// "YYYY-MM-DD". seconds: total seconds since 1904.
QString lastBackupText(double seconds);

// The left edge that centres a window on a screen, truncated toward zero.
int centredLeft(int screenWidth, int windowWidth);

// A word typed into a one-line field, with any line break turned into a
// blank, so that it stays one line of the preferences file.
QString oneLine(const QString& text);

// The 27 invoice words: the field that shows each, its setting and its
// default (the English word), in the order "Revert to Defaults" sets them.
struct InvoiceWord {
    int field;            // n of EditFieldn
    QString* setting;
    const char* defaultText;
};
const std::vector<InvoiceWord>& invoiceWords();

} // namespace prefsRules
