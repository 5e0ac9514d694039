// Every window and page of the application, opened as the user opens it:
// no label, button or check box shows a text wider than the control, no
// label's text runs into the text of a neighbouring label, and no control
// hides the headings of a list. This is what the substituted font families
// and the form sizes have to agree on.
// The projects overview's list shows its cells whole.
// With HV_FORM_SHOTS set to a folder, a picture of every window and page
// is saved there too.

#include "FakeServices.h"
#include "TestSupport.h"

#include "app/AboutWindow.h"
#include "app/ClientMessageWindow.h"
#include "app/SplashWindow.h"
#include "app/UpdateCheck.h"
#include "exchange/CustomImportWindow.h"
#include "exchange/ProjectMergeWindow.h"
#include "exchange/corruptWindow.h"
#include "exchange/dataUpdateWindow.h"
#include "exchange/importProjectWindow.h"
#include "invoice/InvoiceSheets.h"
#include "invoice/InvoiceWindow2.h"
#include "manager/editClientWindow.h"
#include "manager/newClientWindow.h"
#include "manager/newProject.h"
#include "manager/projclientmanager.h"
#include "manager/renameProjectWindow.h"
#include "manager/searchWindow.h"
#include "manager/statusEditWindow.h"
#include "manager/statusPicker.h"
#include "manager/switchClientWindow.h"
#include "preferences/PrefsWindow2.h"
#include "preferences/syncWindow.h"
#include "preferences/backupBox.h"
#include "projectwindow/ProjectWindowControls.h"
#include "projectwindow/controllerwindow2.h"
#include "projectwindow/delWarningWindow.h"
#include "projectwindow/editTimeWindow.h"
#include "projectwindow/idleWindow.h"
#include "projectwindow/logWindow.h"
#include "projectfile/ProjectFileFormat.h"
#include "reports/ColumnReportWindow.h"
#include "reports/ReportValues.h"
#include "reports/dailyReportWindow.h"
#include "reports/reportsWindow.h"
#include "reports/sessionsReportWindow2.h"
#include "reports/simpleReportwindow.h"
#include "settings/Globals.h"
#include "settings/PrefsFile.h"
#include "sidewindows/RegularItemsWindow.h"
#include "sidewindows/addexpensesWindow.h"
#include "sidewindows/categorysWindow.h"
#include "sidewindows/editDateWindow.h"
#include "sidewindows/fileWindow.h"
#include "sidewindows/iCalWindow.h"
#include "sidewindows/quickSessionWindow.h"

#include "platform/Files.h"
#include "platform/ListBox.h"
#include "platform/ListBoxDelegate.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTableView>
#include <QToolButton>
#include <QCalendarWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The rectangle, in window coordinates, that a control's text needs, and
// the one the control gives it.
struct TextPlace {
    QWidget* control = nullptr;
    QString text;
    QRect needed;
    QRect available;
};

QString path(const QWidget* w, const QWidget* window)
{
    QStringList names;
    for (const QWidget* p = w; p && p != window; p = p->parentWidget())
        names.prepend(p->objectName().isEmpty() ? QString::fromLatin1(p->metaObject()->className())
                                                : p->objectName());
    return window->metaObject()->className() + QStringLiteral("/") + names.join(QLatin1Char('/'));
}

QString withoutMnemonic(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// A control counts when the user can see it on some page: it is not hidden
// itself, nor inside a hidden control other than a page of a page panel.
bool shownOnSomePage(const QWidget* w, const QWidget* window)
{
    for (const QWidget* p = w; p && p != window; p = p->parentWidget()) {
        if (!p->isHidden())
            continue;
        const QWidget* parent = p->parentWidget();
        const bool isPage = qobject_cast<const QStackedWidget*>(parent) || qobject_cast<const PagePanel*>(parent);
        if (!isPage)
            return false;
    }
    return true;
}

bool labelPlace(QLabel* l, const QWidget* window, TextPlace& out)
{
    if (l->text().isEmpty() || l->textFormat() == Qt::RichText || !l->pixmap().isNull())
        return false;
    const QString text = Qt::mightBeRichText(l->text()) && l->textFormat() != Qt::PlainText
                             ? QString()
                             : l->text();
    if (text.isEmpty())
        return false;
    QRect cr = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    int indent = l->indent();
    if (indent < 0 && l->frameWidth() > 0)
        indent = l->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2;
    if (indent > 0) {
        const Qt::Alignment a = QStyle::visualAlignment(l->layoutDirection(), l->alignment());
        if (a & Qt::AlignLeft)
            cr.setLeft(cr.left() + indent);
        if (a & Qt::AlignRight)
            cr.setRight(cr.right() - indent);
    }
    int flags = int(QStyle::visualAlignment(l->layoutDirection(), l->alignment()));
    if (l->wordWrap())
        flags |= Qt::TextWordWrap;
    const QRect needed = l->fontMetrics().boundingRect(cr, flags, text);
    const QPoint origin = l->mapTo(window, QPoint(0, 0));
    out = {l, text, needed.translated(origin), cr.translated(origin)};
    return true;
}

bool buttonPlace(QAbstractButton* b, const QWidget* window, TextPlace& out)
{
    const QString text = withoutMnemonic(b->text());
    if (text.isEmpty())
        return false;
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    QStyle::SubElement element;
    if (qobject_cast<QCheckBox*>(b))
        element = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<QRadioButton*>(b))
        element = QStyle::SE_RadioButtonContents;
    else if (auto* p = qobject_cast<QPushButton*>(b)) {
        element = QStyle::SE_PushButtonContents;
        if (p->isFlat())
            opt.features |= QStyleOptionButton::Flat;
        if (p->isDefault())
            opt.features |= QStyleOptionButton::DefaultButton;
    } else if (auto* t = qobject_cast<QToolButton*>(b)) {
        // A tool button lays its text out itself: it shows it whole when
        // it is as wide as it asks to be.
        if (t->toolButtonStyle() == Qt::ToolButtonIconOnly && !t->icon().isNull())
            return false;
        const QPoint origin = b->mapTo(window, QPoint(0, 0));
        out = {b, text, QRect(origin, QSize(t->sizeHint().width(), t->height())), QRect(origin, t->size())};
        return true;
    } else {
        return false;
    }
    QRect cr = b->style()->subElementRect(element, &opt, b);
    if (!b->icon().isNull())
        cr.setLeft(cr.left() + b->iconSize().width() + 4);
    const QFontMetrics fm = b->fontMetrics();
    const int lines = int(text.count(QLatin1Char('\n'))) + 1;
    int width = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        width = std::max(width, fm.horizontalAdvance(line));
    QRect needed(0, 0, width, lines * fm.height());
    needed.moveCenter(cr.center());
    const QPoint origin = b->mapTo(window, QPoint(0, 0));
    out = {b, text, needed.translated(origin), cr.translated(origin)};
    return true;
}

bool isPageHolder(const QWidget* w) { return qobject_cast<const QStackedWidget*>(w) || qobject_cast<const PagePanel*>(w); }

// Whether a is drawn over b: of the two children of their nearest common
// parent that hold them, a's comes later (siblings paint in order). Two
// pages of one page panel never show together.
bool drawnOver(const QWidget* a, const QWidget* b)
{
    for (const QWidget* ca = a; ca; ca = ca->parentWidget()) {
        for (const QWidget* cb = b; cb; cb = cb->parentWidget()) {
            if (ca->parentWidget() != cb->parentWidget() || ca == cb || !ca->parentWidget())
                continue;
            const QWidget* parent = ca->parentWidget();
            if (isPageHolder(parent))
                return false;
            const QObjectList& order = parent->children();
            return order.indexOf(ca) > order.indexOf(cb);
        }
    }
    return false;
}

// A control drawn over the heading row of a list hides headings, unless it
// takes the place of one heading wholly (a column's own control).
QStringList headerFaults(QWidget* window, const QList<QWidget*>& shown)
{
    QStringList faults;
    for (QWidget* w : shown) {
        auto* list = qobject_cast<QTableView*>(w);
        if (!list || list->horizontalHeader()->isHidden())
            continue;
        const QHeaderView* header = list->horizontalHeader();
        const QPoint origin = header->mapTo(window, QPoint(0, 0));
        const QRect heading(origin, header->size());
        for (QWidget* other : shown) {
            if (other == list || list->isAncestorOf(other) || other->isAncestorOf(list) || !other->isVisibleTo(window))
                continue;
            const QRect place(other->mapTo(window, QPoint(0, 0)), other->size());
            // A pixel or two of frame is no heading hidden.
            const QRect over = place.intersected(heading);
            if (over.width() <= 2 || over.height() <= 2 || !drawnOver(other, list))
                continue;
            bool inOneHeading = false;
            for (int c = 0; c < header->count() && !inOneHeading; ++c) {
                if (header->isSectionHidden(c))
                    continue;
                const QRect section(origin.x() + header->sectionViewportPosition(c), origin.y(),
                                    header->sectionSize(c), header->height());
                inOneHeading = section.adjusted(-2, -2, 2, 2).contains(place);
            }
            if (!inOneHeading)
                faults << QStringLiteral("%1 stands over the headings of %2").arg(path(other, window), path(list, window));
        }
    }
    return faults;
}

// What the window shows that does not fit, one line per fault.
QStringList textFaults(QWidget* window)
{
    QStringList faults;
    QList<TextPlace> labels;
    QList<QWidget*> shown;
    const QList<QWidget*> all = window->findChildren<QWidget*>();
    for (QWidget* w : all) {
        if (w->window() != window || !shownOnSomePage(w, window))
            continue;
        shown << w;
        TextPlace place;
        bool found = false;
        if (auto* l = qobject_cast<QLabel*>(w)) {
            found = labelPlace(l, window, place);
            if (found)
                labels << place;
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            found = buttonPlace(b, window, place);
        }
        if (auto* c = qobject_cast<QCalendarWidget*>(w)) {
            // Every day of the month, the day names and the month's name.
            const QSize needs = c->minimumSizeHint();
            const QRect inWindow(c->mapTo(window, QPoint(0, 0)), c->size());
            if (c->width() < needs.width() || c->height() < needs.height() || !window->rect().contains(inWindow))
                faults << QStringLiteral("%1: calendar needs %2 x %3, has %4 x %5")
                              .arg(path(w, window))
                              .arg(needs.width())
                              .arg(needs.height())
                              .arg(c->width())
                              .arg(c->height());
        }
        // A check box no wider than its box shows no caption by design.
        if (!found || place.available.width() <= 0)
            continue;
        // A pixel of rounding either way is not a clipped letter.
        const bool tooWide = place.needed.width() > place.available.width() + 1;
        const bool tooHigh = place.needed.height() > w->height() + 2;
        if (tooWide || tooHigh)
            faults << QStringLiteral("%1 \"%2\": needs %3 x %4, has %5 x %6")
                          .arg(path(w, window), place.text)
                          .arg(place.needed.width())
                          .arg(place.needed.height())
                          .arg(place.available.width())
                          .arg(w->height());
    }
    faults << headerFaults(window, shown);
    // Texts of two labels on one parent must not run into each other.
    for (qsizetype i = 0; i < labels.size(); ++i) {
        for (qsizetype j = i + 1; j < labels.size(); ++j) {
            const TextPlace& a = labels.at(i);
            const TextPlace& b = labels.at(j);
            if (a.control->parentWidget() != b.control->parentWidget())
                continue;
            const QRect both = a.needed.intersected(b.needed);
            if (both.width() > 0 && both.height() > 4)
                faults << QStringLiteral("%1 \"%2\" runs into %3 \"%4\"")
                              .arg(path(a.control, window), a.text, path(b.control, window), b.text);
        }
    }
    return faults;
}

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

void saveShot(QWidget* window, const QString& name)
{
    const QByteArray folder = qgetenv("HV_FORM_SHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(QString::fromLocal8Bit(folder));
    window->grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Shows the window, collects its faults and, when asked, its pictures,
// page by page where it has pages.
QStringList walk(QWidget* window, const QString& name)
{
    window->show();
    settle();
    const QStringList faults = textFaults(window);
    saveShot(window, name);
    if (auto* lw = qobject_cast<logWindow*>(window)) {
        for (int page = 1; page < lw->PagePanel1->PageCount(); ++page) {
            lw->PagePanel1->setValue(page);
            settle();
            saveShot(window, name + QStringLiteral("-page%1").arg(page));
        }
        lw->PagePanel1->setValue(0);
    }
    for (QStackedWidget* s : window->findChildren<QStackedWidget*>()) {
        const int current = s->currentIndex();
        for (int page = 0; page < s->count(); ++page) {
            if (page == current)
                continue;
            s->setCurrentIndex(page);
            settle();
            saveShot(window, name + QStringLiteral("-%1-page%2").arg(s->objectName()).arg(page));
        }
        s->setCurrentIndex(current);
    }
    return faults;
}

} // namespace

TEST(TextFit, EveryWindowAndPageShowsItsTextsWhole)
{
    // The settings of a first start, so that every heading holds its text.
    PrefsModule::applyMissingFileDefaults();
    PrefsModule::applyLabelFallback();
    PrefsModule::gDataFolder = testsupport::makeTempFolder(QStringLiteral("fit"));
    auto* project = new logWindow;
    project->setProjectName(QStringLiteral("Acme Industries - Website Redesign"));
    project->listbox1->AddRow(QStringList{"2026-12-24", "9:00 AM", "10:30 AM", "0", "1:30", "50.00", "75.00",
                                          "Design review", "90", "notbilled"});

    // The invoice window the date and type sheets belong to.
    auto invoiceWindow = std::make_unique<InvoiceWindow2>();

    struct Named {
        QString name;
        std::function<QWidget*()> make;
    };
    const QList<Named> windows{
        {"logWindow", [&] { return project; }},
        // A project billed in a currency written as three letters: the
        // totals bars show it beside "Rate:" and the totals' captions.
        {"logWindow-EUR",
         [&] {
             project->currencyFld->setText(QStringLiteral("EUR"));
             return project;
         }},
        {"projclientmanager", [] { return new projclientmanager; }},
        {"aboutWindow", [] { return new aboutWindow; }},
        {"SplashWindow", [] { return new SplashWindow; }},
        {"ClientMessageWindow", [] { return new ClientMessageWindow; }},
        {"newVersionWindow", [] { return new newVersionWindow; }},
        {"newProject", [] { return new newProject; }},
        {"renameProjectWindow", [] { return new renameProjectWindow; }},
        {"statusEditWindow", [] { return new statusEditWindow; }},
        {"statusPicker", [] { return new statusPicker; }},
        {"changeClientWindow", [] { return new changeClientWindow; }},
        {"newClientWindow", [] { return new newClientWindow; }},
        {"editClientWindow", [] { return new editClientWindow; }},
        {"searchWindow", [] { return new searchWindow; }},
        {"projsearch", [] { return new projsearch; }},
        {"controllerwindow2", [] { return new controllerwindow2; }},
        {"idleWindow", [&] { return new idleWindow(project, (23 * 60 + 59) * 60, -1); }},
        {"pausedWindow", [] { return new pausedWindow; }},
        {"editTimeWindow", [&] { return new editTimeWindow(project); }},
        {"quickSessionWindow", [] { return new quickSessionWindow; }},
        {"addexpensesWindow", [] { return new addexpensesWindow; }},
        {"regExpensesWindow", [] { return new regExpensesWindow; }},
        {"regularFlatRateWindow", [] { return new regularFlatRateWindow; }},
        {"regularSessions", [] { return new regularSessions; }},
        {"categorysWindow", [] { return new categorysWindow; }},
        {"editDateWindow", [] { return new editDateWindow; }},
        {"fileWindow", [] { return new fileWindow; }},
        {"iCalWindow", [] { return new iCalWindow; }},
        {"newCalendarWindow", [] { return new newCalendarWindow; }},
        {"delWarningWindow", [] { return new delWarningWindow; }},
        {"PrefsWindow2", [] { return new PrefsWindow2; }},
        {"backupBox", [] { return new backupBox; }},
        {"syncWindow", [] { return new syncWindow; }},
        {"importProjectWindow", [] { return new importProjectWindow; }},
        {"CustomImportWindow", [] { return new CustomImportWindow; }},
        {"ProjectMergeWindow", [] { return new ProjectMergeWindow; }},
        {"corruptWindow", [] { return new corruptWindow; }},
        {"dataUpdateWindow", [] { return new dataUpdateWindow; }},
        {"InvoiceWindow2", [] { return new InvoiceWindow2; }},
        {"editInvoiceDateWindow", [&] { return new editInvoiceDateWindow(invoiceWindow.get()); }},
        {"InvSettings", [&] { return new InvSettings(invoiceWindow.get()); }},
        {"reportsWindow", [] { return new reportsWindow; }},
        {"dailyReportWindow", [] { return new dailyReportWindow; }},
        {"sessionsReportWindow2", [] { return new sessionsReportWindow2; }},
        {"simpleReportwindow", [] { return new simpleReportwindow; }},
        {"ColumnReportWindow", [] { return new ColumnReportWindow; }},
    };
    QStringList faults;
    // Once with the first start's currency sign, once with a currency the
    // preferences write as three letters, as the amount fields show it.
    const QString firstCurrency = PrefsModule::gCurrencyChar;
    for (const QString& currency : {firstCurrency, QStringLiteral("EUR")}) {
        PrefsModule::gCurrencyChar = currency;
        for (const Named& n : windows) {
            QPointer<QWidget> w = n.make();
            faults << walk(w, n.name);
            if (w && w != project) {
                w->hide();
                w->deleteLater();
            }
            settle();
        }
    }
    PrefsModule::gCurrencyChar = firstCurrency;
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

// The projects overview shows every client, project, date and status whole,
// each column as wide as its texts need, with every column shown and with
// one hidden and shown again.
TEST(TextFit, TheProjectsOverviewShowsItsNamesDatesAndStatusesWhole)
{
    PrefsModule::gDataFolder = testsupport::makeTempFolder(QStringLiteral("overview"));
    projectfile::ProjectData d;
    d.rate = QStringLiteral("60.00");
    d.status = QStringLiteral("Invoice Sent");
    d.statusDate = QStringLiteral("2026-12-01");
    d.begunDate = QDate(2026, 11, 2);
    d.dueDate = QStringLiteral("2026-12-31");
    d.invoiceNumber = QStringLiteral("2026-00042");
    ASSERT_TRUE(platform::writeLines(platform::child(PrefsModule::gDataFolder,
                                                     QStringLiteral("Lumen Interactive Studios - Website Relaunch")),
                                     projectfile::writeProjectLines(d)));
    // Cut short: its Status cell says so.
    testsupport::writeFile(platform::child(PrefsModule::gDataFolder, QStringLiteral("Lumen - Cut")),
                           QByteArrayLiteral("60.00\n1:00\n60.00\n"));

    ColumnReportWindow w;
    w.show();
    w.waitForReport();
    settle();
    saveShot(&w, QStringLiteral("ColumnReportWindow-rows"));
    ASSERT_EQ(w.Listbox1->ListCount(), 2);
    EXPECT_EQ(w.Listbox1->Cell(0, 6), reports::kCutShortNote);
    const auto cutCells = [&w] {
        QStringList cut;
        const QFontMetricsF fm(w.Listbox1->font());
        for (int c = 0; c < w.Listbox1->ColumnCount(); ++c) {
            const int width = w.Listbox1->ColumnWidth(c);
            if (width == 0)
                continue;
            for (int r = 0; r < w.Listbox1->ListCount(); ++r) {
                const QString text = w.Listbox1->Cell(r, c);
                if (fm.horizontalAdvance(text) + 2 * platform::ListBoxDelegate::kPadding > width)
                    cut << QStringLiteral("\"%1\" in %2 wide").arg(text).arg(width);
            }
        }
        return cut;
    };
    EXPECT_EQ(cutCells(), QStringList());
    w.CheckBox2->click();
    EXPECT_EQ(w.Listbox1->ColumnWidth(1), 0);
    EXPECT_EQ(cutCells(), QStringList());
    w.CheckBox2->click();
    EXPECT_EQ(cutCells(), QStringList());
    EXPECT_TRUE(textFaults(&w).isEmpty()) << textFaults(&w).join(QLatin1Char('\n')).toStdString();
}
