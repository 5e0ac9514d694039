// The invoice window: its form, opening and binding, closing with the
// billed marks, the preview and its scrolling, and the header's watermark,
// font and size. The toolbar's commands are in InvoiceCommands.cpp.

#include "invoice/InvoiceWindow2.h"

#include "app/App.h"
#include "app/WindowPositions.h"
#include "invoice/InvoiceModule.h"
#include "invoice/InvoiceSheets.h"
#include "invoice/InvoiceWindowRules.h"
#include "manager/Clients.h"
#include "platform/AnchoredLayout.h"
#include "platform/Files.h"
#include "platform/Fonts.h"
#include "platform/Graphics.h"
#include "platform/Pictures.h"
#include "platform/Printing.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "platform/Timer.h"
#include "platform/Windows.h"
#include "projectfile/InvoiceNumbers.h"
#include "projectwindow/ProjectWindowControls.h"
#include "projectwindow/controls/AutoButton.h"
#include "projectwindow/controls/Toolbars.h"
#include "projectwindow/logWindow.h"
#include "settings/Globals.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSlider>
#include <QWheelEvent>

using platform::Lock;
namespace rules = invoiceWindowRules;

namespace {

const platform::Locks kTopLeft = Lock::Left | Lock::Top;
const QColor kHeaderColour(130, 139, 152);

QFont lucida(int size, bool bold = false)
{
    return platform::formFont(QStringLiteral("Lucida Grande CY"), size, bold);
}

int mainScreenHeight()
{
    const QList<QRect> screens = platform::screens();
    return screens.isEmpty() ? 0 : screens.first().height();
}

} // namespace

// ---- the preview sheet ----------------------------------------------------------

InvoicePreview::InvoicePreview(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Canvas1"));
    setFocusPolicy(Qt::NoFocus);
}

void InvoicePreview::paintEvent(QPaintEvent*)
{
    platform::PainterGraphics g(this);
    if (!g.isActive())
        return;
    g.ForeColor = QColor(255, 255, 255);
    g.FillRect(0, 0, width(), height());
    g.ForeColor = QColor(0, 0, 0);
    const invoiceModule::Drawn drawn = invoiceModule::makeInvoice3(g, project.data());
    if (drawn.drawn && Drawn)
        Drawn(int(invoiceModule::sheetHeight(drawn)));
}

void InvoicePreview::wheelEvent(QWheelEvent* event)
{
    event->accept();
    // Only the turn's direction counts; a touchpad's small steps add up to
    // notches. A sideways movement scrolls nothing.
    const int delta = event->angleDelta().y();
    if (delta == 0)
        return;
    if ((delta > 0) != (wheelRest_ > 0))
        wheelRest_ = 0;
    wheelRest_ += delta;
    while (std::abs(wheelRest_) >= 120) {
        const bool down = wheelRest_ < 0; // turned towards the user
        wheelRest_ += down ? 120 : -120;
        if (Wheel)
            Wheel(event->position().y(), down);
    }
}

// ---- opening ----------------------------------------------------------------------

InvoiceWindow2* InvoiceWindow2::openFor(logWindow* project)
{
    if (!project)
        return nullptr;
    // The preview shows the figures as a save would take them, and the
    // project as its file holds it now.
    project->checkFigureInEdit();
    project->catchUpWithFile();
    clientsModule::catchUp(project);
    giveFreeInvoiceNumber(project, project, true);
    if (InvoiceWindow2* open = instance()) {
        if (open->myParent_ && open->myParent_ != project) {
            // The other project's invoice ends as a close ends it; the
            // invoice asked for keeps its paid or ordinary form. When the
            // user keeps the open one, it keeps its own form: the preview,
            // the mail's subject and the status it sets follow it.
            const bool paid = Module1::gPaidInvoice;
            const bool closed = open->close();
            Module1::gPaidInvoice = closed ? paid : open->paidInvoice_;
            if (!closed) {
                platform::bringToFront(open);
                return open;
            }
        }
        if (open->isClosed())
            delete open;
    }
    InvoiceWindow2* w = platform::single<InvoiceWindow2>();
    w->bindTo(project);
    platform::bringToFront(w);
    w->refreshPreview();
    return w;
}

InvoiceWindow2* InvoiceWindow2::instance() { return platform::existing<InvoiceWindow2>(); }

void InvoiceWindow2::registerWindow()
{
    if (App* a = theApp())
        a->setWindowOpener(QStringLiteral("InvoiceWindow2"),
                           [] { openFor(Module1::gFrontLogWindow.data()); });
    // The mailed pictures stay for their composers while the application
    // runs (and a run that ended early leaves its own for the next quit).
    static bool cleanupArmed = false;
    if (!cleanupArmed && QCoreApplication::instance()) {
        cleanupArmed = true;
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                         [] { removeMailedPictures(); });
    }
}

InvoiceWindow2::InvoiceWindow2(QWidget* parent) : WindowMenuWindow(parent)
{
    Layout();
    CreateControls();
    keepOwnPosition();
    finishOpening();
}

InvoiceWindow2::~InvoiceWindow2()
{
    if (invoiceModule::gProjectWindow == myParent_)
        invoiceModule::gProjectWindow = nullptr;
}

void InvoiceWindow2::Layout()
{
    setObjectName(QStringLiteral("InvoiceWindow2"));
    setWindowTitle(QStringLiteral("Invoice"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowMaximizeButtonHint);
    form_ = new QWidget(this);
    form_->setObjectName(QStringLiteral("InvoiceWindow2Form"));
    setCentralWidget(form_);
    form_->setMinimumSize(rules::kFormWidth, rules::kMinimumHeight);
    form_->setMaximumSize(rules::kFormWidth, rules::kMaximumHeight);
    platform::AnchoredLayout::attach(form_, QSize(rules::kFormWidth, rules::kFormHeight));
}

void InvoiceWindow2::CreateControls()
{
    Toolbar31 = new Toolbar3(this);
    addToolBar(Toolbar31);
    Toolbar31->setMovable(false);
    Toolbar31->Action = [this](const QString& name) { Toolbar31_Action(name); };
    setMenuHandler(QStringLiteral("FileClose"), [this] { return FileClose_Action(); });
    setMenuHandler(QStringLiteral("FilePageSetup"), [this] { return FilePageSetup_Action(); });

    createHeader();
    createPreview();

    AddtoRecentTimer = new platform::Timer(100, platform::Timer::Off, this);
    AddtoRecentTimer->setAction([this] { AddtoRecentTimer_Action(); });
    sizeWindowTimer = new platform::Timer(100, platform::Timer::Single, this);
    sizeWindowTimer->setAction([this] { sizeWindowTimer_Action(); });

    const int chrome = (menuWidget() ? menuWidget()->sizeHint().height() : 0)
                       + Toolbar31->sizeHint().height();
    // Only the height can change.
    setFixedWidth(rules::kFormWidth);
    resize(rules::kFormWidth, rules::kFormHeight + chrome);
}

void InvoiceWindow2::createHeader()
{
    using namespace formhelp;
    QWidget* f = form_;
    Rectangle1 = rectangle(f, QStringLiteral("Rectangle1"), 0, 0, rules::kFormWidth, 71, kTopLeft,
                           kHeaderColour, kHeaderColour);
    StaticText1 = label(f, QStringLiteral("StaticText1"), 12, 8, 90, 22, kTopLeft,
                        QStringLiteral("Invoice for:"), lucida(12, true), Qt::AlignLeft, Qt::white);
    invoiceNameFld = label(f, QStringLiteral("invoiceNameFld"), 102, 8, 250, 22, kTopLeft,
                           QStringLiteral("Label:"), lucida(12), Qt::AlignLeft, Qt::white);
    StaticText5 = label(f, QStringLiteral("StaticText5"), 362, 8, 86, 22, kTopLeft,
                        QStringLiteral("Watermark:"), lucida(12, true), Qt::AlignLeft, Qt::white);

    ComboBox1 = new QComboBox(f);
    put(ComboBox1, QStringLiteral("ComboBox1"), 450, 7, 155, 24, kTopLeft);
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->addItems({QString(), QStringLiteral("Estimate"), QStringLiteral("Overdue"),
                         QStringLiteral("In Progress"), QStringLiteral("Completed")});
    ComboBox1->setCurrentIndex(0);
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { ComboBox1_Change(); });
    connect(ComboBox1, &QComboBox::editTextChanged, this, [this] { ComboBox1_TextChanged(); });

    PopupMenu1 = new FormPopup(f);
    put(PopupMenu1, QStringLiteral("PopupMenu1"), 12, 39, 210, 24, kTopLeft);
    PopupMenu1->setFont(platform::formFont(QStringLiteral("Lucida Grande"), 12));
    PopupMenu1->setToolTip(QStringLiteral("Invoice font"));
    PopupMenu1_Open();
    connect(PopupMenu1, &QComboBox::currentIndexChanged, this, [this] { PopupMenu1_Change(); });

    PopupMenu2 = new FormPopup(f);
    put(PopupMenu2, QStringLiteral("PopupMenu2"), 228, 39, 64, 24, kTopLeft);
    PopupMenu2->setFont(platform::formFont(QStringLiteral("Lucida Grande"), 12));
    PopupMenu2->setToolTip(QStringLiteral("Invoice text size"));
    PopupMenu2->addItems({QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("11"),
                          QStringLiteral("12")});
    PopupMenu2->setCurrentIndex(0);
    connect(PopupMenu2, &QComboBox::currentIndexChanged, this, [this] { PopupMenu2_Change(); });

    Canvas6 = new AutoButton(f);
    put(Canvas6, QStringLiteral("Canvas6"), 424, 40, 20, 21, kTopLeft);
    Canvas6->setBackdrop(platform::picture(QStringLiteral("color_wheel")));
    Canvas6->setToolTip(QStringLiteral("Watermark colour"));
    Canvas6->Action = [this] { Canvas6_Action(); };
    Canvas6->Open();

    Slider1 = new QSlider(Qt::Horizontal, f);
    put(Slider1, QStringLiteral("Slider1"), 450, 40, 155, 22, kTopLeft);
    Slider1->setRange(40, 120);
    Slider1->setValue(80);
    Slider1->setSingleStep(1);
    Slider1->setPageStep(20);
    Slider1->setTracking(true);
    Slider1->setToolTip(QStringLiteral("Watermark size"));
    connect(Slider1, &QSlider::valueChanged, this, [this] { Slider1_ValueChanged(); });

    BevelButton2 = new QPushButton(QStringLiteral("Set"), f);
    put(BevelButton2, QStringLiteral("BevelButton2"), 300, -30, 40, 22, kTopLeft);
    BevelButton2->setToolTip(QStringLiteral("Make selected font and size the default settings."));
    BevelButton2->hide();
    connect(BevelButton2, &QPushButton::clicked, this, [this] { BevelButton2_Action(); });
}

void InvoiceWindow2::createPreview()
{
    using namespace formhelp;
    // The sheet moves inside a view between the header and the bottom bar,
    // so that it never covers either.
    sheetView_ = new QWidget(form_);
    put(sheetView_, QStringLiteral("sheetView"), 0, rules::kSheetTop, 600,
        rules::kFormHeight - rules::kSheetTop - rules::kBottomBar, Lock::Left | Lock::Top | Lock::Bottom);
    Canvas1 = new InvoicePreview(sheetView_);
    Canvas1->setGeometry(0, 0, int(invoiceModule::kSheetWidth), int(invoiceModule::kSheetHeight));
    Canvas1->Drawn = [this](int needed) {
        if (needed == Canvas1->height())
            return;
        // Not from inside the paint: the sheet grows or shrinks afterwards.
        QMetaObject::invokeMethod(this, [this, needed] {
            Canvas1->resize(Canvas1->width(), needed);
            updateScrollRange();
        }, Qt::QueuedConnection);
    };
    Canvas1->Wheel = [this](double y, bool down) { Canvas1_MouseWheel(y, down); };

    ScrollBar1 = new QScrollBar(Qt::Vertical, form_);
    put(ScrollBar1, QStringLiteral("ScrollBar1"), 600, rules::kSheetTop, 15,
        rules::scrollBarHeight(rules::kFormHeight), Lock::Left | Lock::Top | Lock::Bottom);
    ScrollBar1->setRange(0, 100);
    ScrollBar1->setSingleStep(10);
    ScrollBar1->setPageStep(20);
    ScrollBar1->setTracking(true);
    connect(ScrollBar1, &QScrollBar::valueChanged, this, [this] { ScrollBar1_ValueChanged(); });

    QImage bar = AutoButton::whiteTransparent(platform::pictureImage(QStringLiteral("bottomLeopard2")));
    Canvas5 = canvas(form_, QStringLiteral("Canvas5"), 0, rules::kFormHeight - rules::kBottomBar, 617,
                     rules::kBottomBar, Lock::Left | Lock::Bottom, QPixmap::fromImage(bar));
    Canvas5->stretchBackdrop = true;
    // What the project window counts that this invoice leaves to a later
    // one: so that its Grand Total and the invoice's amount due never
    // differ without a word.
    notListedFld = label(form_, QStringLiteral("notListedFld"), 10, rules::kFormHeight - rules::kBottomBar + 5, 595,
                         rules::kBottomBar - 8, Lock::Left | Lock::Bottom, QString(), lucida(11));
}

void InvoiceWindow2::Open()
{
    Globals::gInvoiceOpen = true;
    AddtoRecentTimer->setMode(platform::Timer::Single);
    readPosition();
    const int screen = mainScreenHeight();
    setWindowHeight(rules::cappedHeight(height(), screen, 50));
}

QObject* InvoiceWindow2::myParentObject() const { return myParent_.data(); }

void InvoiceWindow2::setMyParentObject(QObject* project) { bindTo(qobject_cast<logWindow*>(project)); }

void InvoiceWindow2::bindTo(logWindow* project)
{
    if (!project)
        return;
    const bool first = !bound_;
    if (myParent_ != project) {
        // The marks are the project's: a window bound anew asks again.
        myParent_ = project;
        sessionsMarked = false;
        // The invoice is made now: it lists the rows unbilled now, and a
        // row that comes later waits for a later invoice.
        listed_ = invoiceModule::InvoiceRows::madeFrom(*project);
    }
    bound_ = true;
    paidInvoice_ = Module1::gPaidInvoice;
    invoiceModule::gProjectWindow = project;
    Canvas1->project = project;
    theInvNum = project->myInvNumber;
    setWindowTitle(project->windowTitle());
    // A long project name is shortened to fit the header; the tooltip
    // holds all of it.
    invoiceNameFld->setText(invoiceNameFld->fontMetrics().elidedText(project->windowTitle(), Qt::ElideRight,
                                                                     invoiceNameFld->width()));
    invoiceNameFld->setToolTip(project->windowTitle());
    // An overdue project's invoice opens with the watermark "Overdue".
    if (first && platform::sameText(project->statusText->text(), Globals::gOverdueString)
        && !Globals::gOverdueString.isEmpty())
        ComboBox1->setCurrentIndex(2);
}

int InvoiceWindow2::formHeight() const { return form_->height(); }

void InvoiceWindow2::setWindowHeight(int h)
{
    if (h != height())
        resize(width(), h);
}

// ---- the position file -------------------------------------------------------------

void InvoiceWindow2::readPosition()
{
    const QString folder = PrefsModule::gDataFolder;
    if (folder.isEmpty())
        return;
    const QString path = platform::child(folder, rules::kPositionFileName);
    if (!QFileInfo(path).isFile())
        return;
    const std::optional<rules::Placement> p = rules::readPlacement(platform::readLines(path));
    if (!p)
        return;
    // A place that no screen shows any more keeps the window where it is.
    const QRect wanted(p->left, p->top, width(), p->height);
    const QList<QRect> screens = platform::screens();
    if (screens.isEmpty() || smartWindowsGlobals::isReachable(wanted, screens))
        setGeometry(wanted);
    else
        setWindowHeight(p->height);
}

void InvoiceWindow2::writePosition()
{
    const QString folder = PrefsModule::gDataFolder;
    // A data folder that has gone is not made again here: the next save of
    // a project asks the user what to do about it.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    const QRect g = smartWindowsGlobals::windowGeometry(this);
    platform::writeLines(platform::child(folder, rules::kPositionFileName),
                         rules::placementLines({g.x(), g.y(), g.height()}));
}

// ---- closing ------------------------------------------------------------------------

bool InvoiceWindow2::CancelClose()
{
    // Without its project, or with one that cannot be saved (a read-only
    // view, a project being deleted), there is nothing to mark.
    const bool nothingToMark = sessionsMarked || !myParent_ || !myParent_->maySave();
    const rules::CloseOutcome outcome = rules::closeOutcome(Globals::gAutoCheck, nothingToMark, [this] {
            const QStringList buttons = {QStringLiteral("Don't Check"), QStringLiteral("Cancel"),
                                         QStringLiteral("Check")};
            const int chosen = platform::services().ask(
                this,
                QStringLiteral("Check items (sessions, expense items, and flat rate items) as billed?"),
                QStringLiteral("Items checked as billed will not be included in future invoices."),
                buttons, 2, 1);
            const QString caption = buttons.value(chosen);
            if (caption == buttons.at(2))
                return rules::CloseAnswer::Check;
            if (caption == buttons.at(0))
                return rules::CloseAnswer::DontCheck;
            return rules::CloseAnswer::Cancel;
        });
    if (outcome == rules::CloseOutcome::KeepOpen)
        return true;
    if (outcome == rules::CloseOutcome::MarkAndClose)
        markBilledSessions();
    return false;
}

void InvoiceWindow2::Close()
{
    Module1::gPaidInvoice = false;
    invoiceModule::gWatermark = false;
    // The next invoice starts on today's date, without a heading.
    invoiceModule::invoiceDate = QDate();
    invoiceModule::tsHeading.clear();
    writePosition();
    if (editSetOn) {
        invoiceModule::gType = QStringLiteral("Invoice");
        editSetOn = false;
    }
    Globals::gInvoiceOpen = false;
    if (invoiceModule::gProjectWindow == myParent_)
        invoiceModule::gProjectWindow = nullptr;
}

const invoiceModule::InvoiceRows* InvoiceWindow2::listedRows() const
{
    return myParent_ && !isClosed() ? &listed_ : nullptr;
}

void InvoiceWindow2::markBilledSessions()
{
    // A project that cannot be saved (a read-only view of a stored project,
    // one being deleted) is never marked: the marks would only show.
    logWindow* p = myParent_.data();
    if (!p || !p->maySave())
        return;
    // The rows as the file holds them now: one another computer changed
    // since the invoice went out is never billed in its new form.
    p->catchUpWithFile();
    // Checked as billed before any copy went out, the invoice goes out so:
    // it charges its rows as they stand. Nothing new went out, though: the
    // client holds the copy that went out last, wherever it went out, which
    // the Check confirms in the record rather than replace.
    const bool sentHere = listed_.hasGoneOut();
    if (!sentHere)
        listed_.wentOut(listed_.formsNow(*p));
    // The rows this invoice lists, wherever they stand now, as it charged
    // them; nothing it does not list (a session timed then, a row merged in
    // since), which a later invoice charges.
    const invoiceModule::InvoiceRows::Marked marked = listed_.marking(*p);
    p->checkRows([&](const platform::ListBox* list, int row) {
        for (invoiceModule::ListKind k : invoiceModule::kListKinds)
            if (invoiceModule::listOf(*p, k) == list)
                return marked.bills(k, row);
        return false;
    });
    // Checked as billed, the invoice went out: its number is its client's,
    // and what it charged of the rows found removed is what every
    // computer's Undo Delete goes by.
    QSet<quint64> removedMarks;
    for (const auto& removed : marked.removedRows)
        removedMarks.insert(removed.mark);
    const bool recorded = recordWentOut(projectfile::kCheckedCopy, &removedMarks, !sentHere);
    // A row deleted since a copy of the invoice went out with it that Undo
    // Delete brings back is the row that copy charged, or did not.
    for (const auto& removed : marked.removedRows) {
        projectfile::ChargedAs charged;
        if (removed.charged) {
            charged.row = removed.charged->row;
            charged.projectRate = removed.charged->projectRate;
        }
        charged.checked = true;
        charged.how = projectfile::kCheckedCopy;
        charged.when = platform::services().now();
        charged.host = platform::services().hostName();
        charged.recorded = recorded;
        p->deletedRowInvoiced(invoiceModule::listOf(*p, removed.kind), removed.mark, charged);
    }
    p->totalExpenses();
    p->totalFlatRates();
    p->recalcTotalMins2();
    p->doTotalPayments();
    p->doGrandTotal();
    sessionsMarked = true;
    // Saved at once: the marks must not depend on the project window's
    // next save. The user asked for them, so a failure is told even when
    // an automatic save has told one already.
    p->saveAskedFor();
    const invoiceModule::Told told = invoiceModule::toldOfRowsLeft(marked.changed, marked.removed, marked.leftOff);
    if (!told.text.isEmpty())
        platform::services().message(this, told.text, told.detail);
}

void InvoiceWindow2::wentOut(const invoiceModule::InvoiceRows::Forms& forms, const QString& how)
{
    listed_.wentOut(forms);
    recordWentOut(how);
}

bool InvoiceWindow2::recordWentOut(const QString& how, const QSet<quint64>* chargedOnly, bool confirmsLast)
{
    logWindow* p = myParent_.data();
    // A read-only view of a stored project is no project of the data folder.
    if (!p || !p->maySave())
        return false;
    const QString folder = PrefsModule::gDataFolder;
    QStringList unrecorded;
    if (const std::optional<qint64> number = projectfile::invoiceNumberValue(p->invNumFld->text()))
        if (const QString why = projectfile::recordInvoiceNumbers(
                folder, {projectfile::newNumberEntry(projectfile::NumberKind::Out, *number, p->windowTitle(), how)});
            !why.isEmpty())
            unrecorded << QStringLiteral("Another computer sharing the data folder may give its number %1 to another "
                                         "invoice: %2")
                              .arg(p->invNumFld->text().trimmed(), why);
    const QString notKept =
        confirmsLast ? projectfile::confirmInvoiceCopy(folder, p->windowTitle())
                     : projectfile::recordInvoiceCopy(
                           folder, projectfile::newInvoiceCopy(p->windowTitle(), how, listed_.lastCopy(chargedOnly)));
    if (!notKept.isEmpty())
        unrecorded << (confirmsLast ? QStringLiteral("Undo Delete on another computer sharing the data folder may not "
                                                     "know that the copy of the invoice that went out was checked as "
                                                     "billed: %1")
                                    : QStringLiteral("Undo Delete on another computer sharing the data folder may not "
                                                     "know what this copy of the invoice charged: %1"))
                              .arg(notKept);
    if (!unrecorded.isEmpty())
        platform::services().message(
            this, QStringLiteral("That this invoice went out could not be recorded in the data folder."),
            unrecorded.join(u' '));
    return notKept.isEmpty();
}

QString InvoiceWindow2::notListedText() const
{
    const logWindow* p = myParent_.data();
    return p ? invoiceModule::notListedText(invoiceModule::notListed(*p, listedRows())) : QString();
}

void InvoiceWindow2::showNotListed()
{
    if (!notListedFld)
        return;
    const QString text = notListedText();
    const QString more = text.isEmpty() ? QString()
                                        : text + QStringLiteral(" A session being timed is invoiced once it has "
                                                                "stopped; close this invoice and make it again to "
                                                                "list what is newer.");
    notListedFld->setText(notListedFld->fontMetrics().elidedText(text, Qt::ElideRight, notListedFld->width()));
    notListedFld->setToolTip(more);
}

bool InvoiceWindow2::event(QEvent* e)
{
    // Brought to the front, the preview shows the project as it stands
    // now (a session stopped, a row merged in since).
    if (e->type() == QEvent::WindowActivate && myParent_) {
        // As its file holds it (another computer's session started or
        // stopped, a row corrected there): a change the project window
        // takes in redraws this preview.
        myParent_->catchUpWithFile();
        refreshPreview();
    }
    return WindowMenuWindow::event(e);
}

bool InvoiceWindow2::FileClose_Action()
{
    close();
    return true;
}

bool InvoiceWindow2::FilePageSetup_Action()
{
    if (const auto setup = platform::askPageSetup(this))
        Globals::settings = *setup;
    return true;
}

// ---- the preview ----------------------------------------------------------------------

void InvoiceWindow2::refreshPreview()
{
    const int needed = int(invoiceModule::sheetHeight(myParent_.data()));
    if (needed != Canvas1->height())
        Canvas1->resize(Canvas1->width(), needed);
    updateScrollRange();
    Canvas1->update();
    showNotListed();
}

void InvoiceWindow2::updateScrollRange()
{
    ScrollBar1->setMaximum(rules::scrollMaximum(Canvas1->height(), formHeight()));
    ScrollBar1_ValueChanged();
}

void InvoiceWindow2::resizeEvent(QResizeEvent* event)
{
    WindowMenuWindow::resizeEvent(event);
    updateScrollRange();
}

void InvoiceWindow2::ScrollBar1_ValueChanged()
{
    Canvas1->move(0, rules::sheetTop(ScrollBar1->value()) - rules::kSheetTop);
}

void InvoiceWindow2::Canvas1_MouseWheel(double y, bool down)
{
    ScrollBar1->setValue(rules::wheelValue(ScrollBar1->value(), y, down, ScrollBar1->maximum()));
}

void InvoiceWindow2::sizeWindowTimer_Action()
{
    setWindowHeight(rules::cappedHeight(height(), mainScreenHeight(), 150));
}

// ---- watermark, font and size -----------------------------------------------------------

void InvoiceWindow2::watermarkUpdate()
{
    invoiceModule::gWatermark = true;
    invoiceModule::gWatermarkText = ComboBox1->currentText();
    invoiceModule::gWatermarkSize = Slider1->value();
    Canvas1->update();
}

void InvoiceWindow2::ComboBox1_Change() { watermarkUpdate(); }
void InvoiceWindow2::ComboBox1_TextChanged() { watermarkUpdate(); }
void InvoiceWindow2::Slider1_ValueChanged() { watermarkUpdate(); }

void InvoiceWindow2::Canvas6_Action()
{
    // Starts from the colour in use; cancelling keeps it.
    const QColor current = invoiceModule::gWatermarkColor;
    const QColor start = current.isValid() && current != QColor(0, 0, 0) ? current : QColor(230, 230, 230);
    const QColor chosen = platform::services().chooseColor(this, QStringLiteral("Select a Color"), start);
    if (!chosen.isValid())
        return;
    invoiceModule::gWatermarkColor = chosen;
    Canvas1->update();
}

void InvoiceWindow2::PopupMenu1_Open()
{
    const bool loading = std::exchange(loadingPopup, true);
    PopupMenu1->addItems(platform::services().fontFamilies());
    loadingPopup = loading;
}

void InvoiceWindow2::PopupMenu1_Change()
{
    if (loadingPopup || !myParent_)
        return;
    myParent_->thisInvoiceFont = PopupMenu1->currentText();
    Canvas1->update();
}

void InvoiceWindow2::PopupMenu2_Change()
{
    if (loadingPopup || !myParent_)
        return;
    myParent_->thisInvoiceFontSize = qint64(platform::val(PopupMenu2->currentText()));
    refreshPreview();
}

bool InvoiceWindow2::selectPopupRow(FormPopup* popup, const QString& text)
{
    for (int row = 0; row < popup->count(); ++row) {
        if (platform::sameText(popup->itemText(row), text)) {
            popup->setCurrentIndex(row);
            return true;
        }
    }
    return false;
}

void InvoiceWindow2::AddtoRecentTimer_Action()
{
    if (!myParent_ && Module1::gFrontLogWindow)
        bindTo(Module1::gFrontLogWindow.data());
    loadingPopup = true;
    QString font = myParent_ ? myParent_->thisInvoiceFont : QString();
    if (font.isEmpty())
        font = PrefsModule::gInvoiceFont;
    if (font.isEmpty())
        font = QStringLiteral("Helvetica");
    // A font this computer does not list by that name (the default
    // "Helvetica" is drawn in a substitute) still names what the invoice
    // uses: it leads the list rather than the popup showing another font.
    if (!selectPopupRow(PopupMenu1, font)) {
        PopupMenu1->insertItem(0, font);
        PopupMenu1->setCurrentIndex(0);
    }
    const qint64 size = myParent_ && myParent_->thisInvoiceFontSize != 0 ? myParent_->thisInvoiceFontSize
                                                                          : PrefsModule::gInvoiceFontSize;
    selectPopupRow(PopupMenu2, QString::number(size));
    loadingPopup = false;
    updateScrollRange();
    AddtoRecentTimer->setMode(platform::Timer::Off);
}

void InvoiceWindow2::BevelButton2_Action()
{
    PrefsModule::gInvoiceFont = PopupMenu1->currentText();
    PrefsModule::gInvoiceFontSize = qint64(platform::val(PopupMenu2->currentText()));
}
