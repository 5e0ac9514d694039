/*
 * Builds a project window's controls, ties their events to handler methods and keeps the running
 * session's row index true while rows move. The constructor runs Layout, which makes form_, then
 * CreateControls, whose later steps use widgets of the earlier ones; its last step,
 * bindListEvents, layers wrappers over the list handlers. Open is a separate step that enters the
 * window in Globals::logWins and starts deferred work. Some state lives in the widgets: the hidden
 * flags of startBtn and AutoButton3 tell whether a session runs and whether the window may save.
 * The event filter serves the space key, focus changes and column widths.
 */
#include "projectwindow/logWindow.h"
#include "projectwindow/ProjectFollowing.h"

#include "platform/DateTime.h"
#include "platform/Pictures.h"
#include "projectwindow/ProjectWindowControls.h"
#include "projectwindow/SessionMath.h"
#include "settings/Globals.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QShowEvent>
#include <QLayout>

using platform::Lock;
using platform::Locks;
using namespace formhelp;

namespace {

// Edge sets passed to put, place and the control helpers. RB anchors a total to the lower right
// corner, LB a field to the lower left, and LTRB ties a list to all four edges, as itemList does.
const Locks LT = Lock::Left | Lock::Top;
const Locks LTR = Lock::Left | Lock::Top | Lock::Right;
const Locks LTRB = Lock::Left | Lock::Top | Lock::Right | Lock::Bottom;
const Locks LB = Lock::Left | Lock::Bottom;
const Locks RB = Lock::Right | Lock::Bottom;
const Locks LRB = Lock::Left | Lock::Right | Lock::Bottom;
const Locks TR = Lock::Top | Lock::Right;
const Locks LTB = Lock::Left | Lock::Top | Lock::Bottom;

const QColor kWindowColour(130, 139, 152);
const QColor kBandFill(48, 48, 48);
const QColor kBandBorder(51, 51, 51);
// Shared by the notes fields and the rectangles behind or beside them, so that field and rectangle
// read as one sheet; a different colour for one of them would make the seams show.
const QColor kNoteYellow(253, 238, 140);

QFont lucida(int size, bool bold = false) { return formFont(QStringLiteral("Lucida Grande"), size, bold); }
QFont lucidaCY(int size, bool bold = false) { return formFont(QStringLiteral("Lucida Grande CY"), size, bold); }
QFont verdana(int size) { return formFont(QStringLiteral("Verdana"), size); }
QFont systemFont(int size = 0, bool bold = false) { return formFont(QStringLiteral("System"), size, bold); }

// Starts from the widget's own palette and replaces two roles, so its other colours stay as they
// were. Base is the colour behind the text.
void setTextColours(QWidget* w, const QColor& text, const QColor& base)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Text, text);
    pal.setColor(QPalette::Base, base);
    w->setPalette(pal);
}

// A one-line field of the invoice options or the bars.
QLineEdit* textField(QWidget* parent, const QString& name, int l, int t, int w, int h, Locks locks,
                     const QString& text, const QFont& font, Qt::Alignment align, bool border)
{
    auto* f = new QLineEdit(parent);
    put(f, name, l, t, w, h, locks);
    // The starting text goes in before the caller connects textChanged, so a default such as
    // \"0.0\" or \"00.00\" does not reach the handler as if the user had typed it.
    f->setText(text);
    f->setFont(font);
    f->setAlignment(align | Qt::AlignVCenter);
    f->setFrame(border);
    setTextColours(f, QApplication::palette().color(QPalette::Text), Qt::white);
    return f;
}

// An empty pictureName leaves the backdrop unset, as the add buttons of type 1 do. Open() is left
// to the caller, because some buttons need more set first: AutoButton3 gets its caption in myText
// before its Open().
AutoButton* pictureButton(QWidget* parent, const QString& name, int l, int t, int w, int h, Locks locks,
                          const QString& pictureName, qint64 buttonType)
{
    auto* b = new AutoButton(parent);
    if (!pictureName.isEmpty())
        b->setBackdrop(platform::picture(pictureName));
    put(b, name, l, t, w, h, locks);
    b->ButtonType = buttonType;
    b->Toggle = false;
    return b;
}

// The content canvas of a page: transparent, on all four sides.
FormCanvas* contentCanvas(QWidget* page, const QString& name, int l, int t, int w, int h)
{
    return canvas(page, name, l, t, w, h, LTRB);
}

// A hidden bottom canvas that draws btnShad2 over itself.
FormCanvas* bottomCanvas(QWidget* parent, const QString& name, int l, int t, int w, int h)
{
    FormCanvas* c = canvas(parent, name, l, t, w, h, LRB);
    c->hide();
    return c;
}

// The common setup of paymentBox, frbox and exBox. The column count may exceed the headings: the
// extra columns have width 0 and carry data of the row that is not shown, so columns, headings and
// widths have to be changed together.
platform::ListBox* itemList(QWidget* parent, const QString& name, int columns, const QStringList& headings,
                            const QString& widths, const QFont& font)
{
    auto* l = new platform::ListBox(parent);
    put(l, name, 182, 59, 734, 406, LTRB);
    // The payments list stands one pixel higher than the other two, at 58 instead of 59; this
    // second placing replaces the one above.
    if (name == QLatin1String("paymentBox"))
        put(l, name, 182, 58, 734, 406, LTRB);
    l->ColumnCount(columns);
    l->Headings(headings);
    l->ColumnWidths(widths);
    l->HasHeading(true);
    l->DefaultRowHeight(20);
    l->GridLines(false);
    l->HasBorder(false);
    l->ScrollBarVertical(true);
    l->ScrollBarHorizontal(false);
    l->MultipleSelection(false);
    l->EnableDragReorder(true);
    l->ColumnsResizable(false);
    l->setFont(font);
    return l;
}

} // namespace

logWindow::logWindow(QWidget* parent)
    : WindowMenuWindow(parent), following_(std::make_unique<ProjectFollowing>(*this))
{
    // The order counts: Layout makes form_, the parent that CreateControls hangs the controls on,
    // and the window's own filter and finishOpening come when the controls exist.
    Layout();
    CreateControls();
    // The space key is the window's, whichever of its controls has the
    // focus (see eventFilter).
    qApp->installEventFilter(this);
    finishOpening();
}

logWindow::~logWindow()
{
    // The base destructors hide the window, which moves the focus and
    // closes a cell editor still open: its list must not call back here.
    platform::dropListEvents(this);
}

// The answer is read from the button's own hidden flag, not from its visibility, so it also holds
// before the window is first shown. Hiding AutoButton3 therefore turns saving off, and
// applyAutoSaveSetting must run afterwards to stop the timer. False while the button has not been
// made.
bool logWindow::maySave() const { return AutoButton3 && !AutoButton3->isHidden(); }

// A hidden startBtn is the record of a running session, so code that shows or hides it changes
// this answer and with it the row following in bindListEvents. False until
// createHeaderAndStateButtons has made the button.
bool logWindow::sessionRunning() const { return startBtn && startBtn->isHidden(); }

// Sets up the window frame and the central widget form_ that holds the controls. It makes no
// controls itself, but it has to come first, since the create methods use form_ as their parent.
void logWindow::Layout()
{
    // The shared menu bar is installed by the base window.
    setObjectName(QStringLiteral("logWindow"));
    setWindowTitle(QStringLiteral("Project"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowMaximizeButtonHint);
    form_ = new QWidget(this);
    form_->setObjectName(QStringLiteral("logWindowForm"));
    setCentralWidget(form_);
    // The form may be made lower than the 597 it is designed for, down to 500, but not narrower
    // than its design width of 935.
    form_->setMinimumSize(935, 500);
    form_->setMaximumSize(3200, 32000);
    form_->setAutoFillBackground(true);
    QPalette pal = form_->palette();
    pal.setColor(QPalette::Window, kWindowColour);
    form_->setPalette(pal);
    // The design size is the reference for the anchors: the controls' coordinates below are those
    // of a form of this size.
    platform::AnchoredLayout::attach(form_, designSize());
}

// createFrameAndSessionsPage comes first because it makes PagePanel1, whose pages the next two
// steps fill. createSideBarAndStatusBox makes Toolbar21, whose height is read below.
// bindListEvents needs listbox1, paymentBox, frbox and exBox, so it comes last.
void logWindow::CreateControls()
{
    createFrameAndSessionsPage();
    createItemPages();
    createTotalBars();
    createSideBarAndStatusBox();
    createHeaderAndStateButtons();
    bindListEvents();

    // The window's outer size: the content area at its design size plus
    // the menu bar and the toolbar.
    // The platform may still change the chrome's height when the window is
    // first shown; showEvent mends the difference then.
    const int chrome = (menuWidget() ? menuWidget()->sizeHint().height() : 0) + Toolbar21->sizeHint().height();
    // With a menu bar 22 high and a toolbar 50 high, chrome is 72 and the window becomes 935 by
    // 669. Without a menu widget that part counts as 0.
    resize(935, 597 + chrome);
    // Kept so that showEvent can tell whether the window still has the size given here; a window
    // resized in between is left alone.
    initialSize_ = size();
}

// The correction is made on the first show only, so a size the user chose later survives hiding
// and showing. If the form got 585 of its 597 in height, the window grows by the missing 12.
void logWindow::showEvent(QShowEvent* event)
{
    WindowMenuWindow::showEvent(event);
    // Unless someone placed the window meanwhile, its content area gets the
    // form's design size.
    if (!shownOnce_ && size() == initialSize_ && form_->size() != designSize())
        resize(size() + (designSize() - form_->size()));
    // The moment of the first show, in milliseconds since the epoch; later shows do not move it.
    if (!shownOnce_)
        shownAtMs_ = QDateTime::currentMSecsSinceEpoch();
    // Set last, because both tests above depend on its still being false during the first show.
    shownOnce_ = true;
}

// Builds the bottom bar, the page panel and the sessions page. The panel made here is needed by
// createItemPages and createTotalBars, so this method has to run before them.
void logWindow::createFrameAndSessionsPage()
{
    QWidget* w = form_;

    // Bottom bar.
    Canvas9 = canvas(w, QStringLiteral("Canvas9"), -1, 568, 937, 31, Lock::Left | Lock::Right | Lock::Bottom,
                     QPixmap::fromImage(AutoButton::whiteTransparent(platform::pictureImage(QStringLiteral("bottomLeopard2")))));
    Canvas9->stretchBackdrop = true;
    // Coordinates are those of the form, even for a child of another control: a label at 823, 573
    // inside Canvas9, which stands at -1, 568, lies 824 across and 5 down within it. A new control
    // needs its place on the form, not its offset in the parent.
    grandTotalFld = label(Canvas9, QStringLiteral("grandTotalFld"), 823, 573, 78, 20, RB, QStringLiteral("0.00"),
                          lucida(12), Qt::AlignRight);
    StaticText50 = label(Canvas9, QStringLiteral("StaticText50"), 780, 573, 42, 20, RB, QString(), verdana(12),
                         Qt::AlignRight);
    StaticText47 = label(Canvas9, QStringLiteral("StaticText47"), 641, 573, 152, 20, RB,
                         QStringLiteral("Grand Total Owing:"), lucida(12, true), Qt::AlignRight);
    StaticText67 = label(Canvas9, QStringLiteral("StaticText67"), 26, 573, 100, 20, LB, QStringLiteral("Due Date:"),
                         lucida(12, true));
    StaticText68 = label(Canvas9, QStringLiteral("StaticText68"), 95, 573, 135, 20, LB,
                         QStringLiteral("Click to set"), lucida(12));
    StaticText68->MouseDown = [this](int x, int y) { return StaticText68_MouseDown(x, y); };

    // Made Off; Open() arms it once, so its action runs from the event loop about 100 ms later,
    // after the code that opened the window has gone on.
    SetChecksTimer = new platform::Timer(100, platform::Timer::Off, this);
    SetChecksTimer->setObjectName(QStringLiteral("SetChecksTimer"));
    SetChecksTimer->setAction([this] { SetChecksTimer_Action(); });

    // The page numbers come from the projectform constants, such as SessionsPage and PaymentsPage.
    // The six here and the six in the loop below belong together: a page the loop missed would not
    // be anchored to the panel's size.
    PagePanel1 = new PagePanel(6, w);
    put(PagePanel1, QStringLiteral("PagePanel1"), -2, 0, 938, 569, LTRB);
    for (int i = 0; i < 6; ++i)
        platform::place(PagePanel1->page(i), -2, 0, 938, 569, LTRB);
    // Bound after the pages are in place, so building the panel does not call the handler while
    // the pages are still empty.
    PagePanel1->Change = [this] { PagePanel1_Change(); };

    // Sessions page.
    QWidget* p0 = PagePanel1->page(projectform::SessionsPage);
    sessCan = contentCanvas(p0, QStringLiteral("sessCan"), 161, 59, 774, 459);
    // The button for showing and hiding the session notes, which start hidden below.
    AutoButton17 = pictureButton(sessCan, QStringLiteral("AutoButton17"), 184, 477, 35, 24, LB,
                                 QStringLiteral("uparrowB2"), 0);
    AutoButton17->setToolTip(QStringLiteral("Show/Hide session notes"));
    AutoButton17->Open();
    AutoButton17->Action = [this] { AutoButton17_Action(); };

    sessionsFld = new QTextEdit(sessCan);
    put(sessionsFld, QStringLiteral("sessionsFld"), 230, 393, 635, 101, LRB);
    sessionsFld->setReadOnly(true);
    sessionsFld->setFrameShape(QFrame::NoFrame);
    sessionsFld->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sessionsFld->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sessionsFld->setAcceptRichText(true);
    sessionsFld->setTabChangesFocus(true);
    sessionsFld->setFont(systemFont());
    setTextColours(sessionsFld, QColor(51, 51, 51), kNoteYellow);
    // Set before textChanged is connected, so the placeholder does not run sessionsFld_TextChange
    // as though a note had been written.
    sessionsFld->setPlainText(QStringLiteral("Session Notes: no session selected"));
    sessionsFld->hide();
    connect(sessionsFld, &QTextEdit::textChanged, this, [this] { sessionsFld_TextChange(); });
    // QTextEdit has no signal for gaining or losing the focus; eventFilter turns these events into
    // sessionsFld_GotFocus and sessionsFld_LostFocus.
    sessionsFld->installEventFilter(this);
    Separator1 = new FormSeparator(sessionsFld);
    put(Separator1, QStringLiteral("Separator1"), 231, 491, 634, 3, LRB);
    Rectangle22 = rectangle(sessionsFld, QStringLiteral("Rectangle22"), 230, 491, 635, 3, LRB, kNoteYellow,
                            kNoteYellow);

    // The strip above the list holds the category popup at its right, so
    // that the popup hides none of the list's headings.
    Rectangle21 = rectangle(sessCan, QStringLiteral("Rectangle21"), 181, 59, 734, 30, LTR, Qt::white,
                            QColor(247, 247, 247), Qt::white);

    listbox1 = new platform::ListBox(sessCan);
    put(listbox1, QStringLiteral("listbox1"), 181, 89, 734, 372, LTRB);
    // Eight columns with a heading and five with an empty one make thirteen. The count, the
    // headings and creationColumnWidths() must agree, and the column numbers in
    // sessionMath::sessionCol refer to this layout.
    listbox1->ColumnCount(13);
    listbox1->Headings({QStringLiteral("Date"), QStringLiteral("Start"), QStringLiteral("End"),
                        QStringLiteral("Pause"), QStringLiteral("Time"), QStringLiteral("Rate"),
                        QStringLiteral("Amount"), QStringLiteral("Description"), QString(), QString(),
                        QString(), QString(), QString()});
    listbox1->ColumnWidths(projectform::creationColumnWidths());
    listbox1->HasHeading(true);
    listbox1->DefaultRowHeight(24);
    listbox1->GridLines(false);
    listbox1->HasBorder(false);
    listbox1->ScrollBarVertical(true);
    listbox1->ScrollBarHorizontal(false);
    // Several session rows can be selected at once, unlike in the item lists, where itemList turns
    // this off; handlers of listbox1 cannot count on a single selected row.
    listbox1->MultipleSelection(true);
    listbox1->EnableDragReorder(true);
    listbox1->ColumnsResizable(false);
    listbox1->setFont(formFont(QStringLiteral("lucida grande"), 12));
    // A Resize of the list reaches eventFilter, which calls sizeColumns so that the columns follow
    // the new width.
    listbox1->installEventFilter(this);

    Canvas11 = canvas(listbox1, QStringLiteral("Canvas11"), 905, 90, 1, 1, TR,
                      platform::picture(QStringLiteral("listboxbar")));

    CategoryPop = new FormPopup(sessCan);
    put(CategoryPop, QStringLiteral("CategoryPop"), 827, 63, 88, 22, TR);
    CategoryPop->setFont(systemFont(11));
    listbox1_Open();
    CategoryPop_Open();
    // Connected after CategoryPop_Open: a combo box reports an index change when its first entry
    // goes in, and that must not count as the user choosing a category.
    connect(CategoryPop, &QComboBox::currentIndexChanged, this, [this] { CategoryPop_Change(); });
    CategoryPop->MouseDown = [this] { return CategoryPop_MouseDown(); };
    CategoryPop->MouseUp = [this] { return CategoryPop_MouseUp(); };
}

// Fills the notes, invoice, payments, flat-rate and expenses pages. Among children of one parent,
// a control made later lies above those made earlier, so moving a block can also change what
// covers what. The bars with the totals follow in createTotalBars.
void logWindow::createItemPages()
{
    // Notes page content.
    QWidget* p4 = PagePanel1->page(projectform::NotesPage);
    nCan = contentCanvas(p4, QStringLiteral("nCan"), 162, 44, 774, 525);
    Rectangle19 = rectangle(nCan, QStringLiteral("Rectangle19"), 182, 44, 734, 480, LTRB, kNoteYellow, kNoteYellow);
    // The field is inset in the yellow rectangle, 17 pixels from its left edge (199 against 182),
    // which leaves a margin in the same colour around the text.
    notesFld = new QTextEdit(Rectangle19);
    put(notesFld, QStringLiteral("notesFld"), 199, 80, 699, 424, LTRB);
    // Pasted text loses its formatting, so the project notes stay plain; the session notes field,
    // by contrast, accepts rich text.
    notesFld->setAcceptRichText(false);
    notesFld->setFrameShape(QFrame::NoFrame);
    notesFld->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    notesFld->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    notesFld->setFont(lucida(14));
    setTextColours(notesFld, Qt::black, kNoteYellow);
    connect(notesFld, &QTextEdit::textChanged, this, [this] { notesFld_TextChange(); });
    notesFld->installEventFilter(this);
    btmCan21 = bottomCanvas(nCan, QStringLiteral("btmCan21"), 182, 524, 732, 23);
    btmCan21->Paint = [this](QPainter& g) { btmCan21_Paint(g); };

    // Invoice-options page.
    QWidget* p3 = PagePanel1->page(projectform::InvoicePage);
    invCan = contentCanvas(p3, QStringLiteral("invCan"), 161, 0, 775, 569);
    Rectangle20 = rectangle(invCan, QStringLiteral("Rectangle20"), 186, 44, 725, 454, LTRB, QColor(255, 233, 120),
                            QColor(255, 233, 120));
    StaticText79 = label(Rectangle20, QStringLiteral("StaticText79"), 198, 85, 701, 34, LTR,
                         QStringLiteral("Changes made here apply to the invoice for this project.\nAll fields are optional."),
                         systemFont(14), Qt::AlignHCenter);
    StaticText76 = label(Rectangle20, QStringLiteral("StaticText76"), 186, 259, 108, 20, LT,
                         QStringLiteral("Discount:"), lucidaCY(12, true), Qt::AlignRight);
    StaticText76_Open();
    discountFld = textField(Rectangle20, QStringLiteral("discountFld"), 306, 256, 111, 22, LT, QString(),
                            lucidaCY(12), Qt::AlignRight, false);
    connect(discountFld, &QLineEdit::textChanged, this, [this] { discountFld_TextChange(); });
    currencyFld = textField(Rectangle20, QStringLiteral("currencyFld"), 306, 290, 56, 22, LT, QString(),
                            systemFont(), Qt::AlignHCenter, false);
    connect(currencyFld, &QLineEdit::textChanged, this, [this] { currencyFld_TextChange(); });
    currencyFld_Open();
    // From here on the controls are children of invCan, not of Rectangle20, though most of them
    // stand over the yellow panel. They are made after it, so they are drawn on top; hiding the
    // panel would not hide them.
    StaticText77 = label(invCan, QStringLiteral("StaticText77"), 452, 285, 204, 51, LT,
                         QStringLiteral("* Headings for these items can be edited in the Text tab of the Preferences Window."),
                         formFont(QStringLiteral("System"), 0, false, true));
    StaticText77->setWordWrap(true);
    StaticText77->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    spMessFld = new QTextEdit(invCan);
    put(spMessFld, QStringLiteral("spMessFld"), 452, 161, 437, 117, LTR);
    spMessFld->setAcceptRichText(false);
    spMessFld->setFrameShape(QFrame::NoFrame);
    spMessFld->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    spMessFld->setFont(lucidaCY(12));
    setTextColours(spMessFld, Qt::black, Qt::white);
    connect(spMessFld, &QTextEdit::textChanged, this, [this] { spMessFld_TextChange(); });
    StaticText78 = label(invCan, QStringLiteral("StaticText78"), 452, 139, 204, 20, LT,
                         QStringLiteral("Special Message:"), lucidaCY(12, true));
    idNumFld = textField(invCan, QStringLiteral("idNumFld"), 306, 194, 111, 22, LT, QString(), lucidaCY(12),
                         Qt::AlignRight, false);
    connect(idNumFld, &QLineEdit::textChanged, this, [this] { idNumFld_TextChange(); });
    StaticText25 = label(invCan, QStringLiteral("StaticText25"), 246, 196, 48, 20, LT, QStringLiteral("ID #:"),
                         lucidaCY(12, true), Qt::AlignRight);
    balanceFld = textField(invCan, QStringLiteral("balanceFld"), 306, 225, 111, 22, LT, QString(), lucidaCY(12),
                           Qt::AlignRight, false);
    connect(balanceFld, &QLineEdit::textChanged, this, [this] { balanceFld_TextChange(); });
    StaticText48 = label(invCan, QStringLiteral("StaticText48"), 174, 228, 120, 20, LT,
                         QStringLiteral("Balance Owing:"), lucidaCY(12, true), Qt::AlignRight);
    StaticText48_Open();
    StaticText22 = label(invCan, QStringLiteral("StaticText22"), 215, 294, 79, 20, LT, QStringLiteral("Currency:"),
                         lucidaCY(12, true), Qt::AlignRight);
    invNumFld = textField(invCan, QStringLiteral("invNumFld"), 306, 163, 111, 22, LT, QString(), lucidaCY(12),
                          Qt::AlignRight, false);
    connect(invNumFld, &QLineEdit::textChanged, this, [this] { invNumFld_TextChange(); });
    // The invoice number also needs the end of editing, not just each change of text: eventFilter
    // calls invNumFld_LostFocus when the focus leaves.
    invNumFld->installEventFilter(this);
    StaticText26 = label(invCan, QStringLiteral("StaticText26"), 224, 163, 70, 20, LT, QStringLiteral("Invoice #:"),
                         lucidaCY(12, true), Qt::AlignRight);
    Rectangle11 = rectangle(invCan, QStringLiteral("Rectangle11"), -2, 0, 938, 60, LTR, kBandFill, kBandBorder);
    StaticText95 = label(Rectangle11, QStringLiteral("StaticText95"), 16, 6, 854, 44, LT,
                         QStringLiteral("Project Invoice Options"), systemFont(20), Qt::AlignLeft, Qt::white);
    btmCan22 = bottomCanvas(invCan, QStringLiteral("btmCan22"), 186, 499, 725, 23);
    btmCan22->Paint = [this](QPainter& g) { btmCan22_Paint(g); };
    // Keyboard order: the fields inside the yellow panel, then the others.
    QWidget::setTabOrder(discountFld, currencyFld);
    // Each call places its second field straight after its first, so the calls form a chain and
    // must stay in visiting order; a new field needs a link on both sides.
    QWidget::setTabOrder(currencyFld, spMessFld);
    QWidget::setTabOrder(spMessFld, idNumFld);
    QWidget::setTabOrder(idNumFld, balanceFld);
    QWidget::setTabOrder(balanceFld, invNumFld);

    // Payments page (its add button comes later).
    QWidget* p5 = PagePanel1->page(projectform::PaymentsPage);
    payCan = contentCanvas(p5, QStringLiteral("payCan"), 162, 44, 774, 475);
    Canvas25 = canvas(payCan, QStringLiteral("Canvas25"), 291, 65, 128, 13, LT);
    // Three of the eight columns have headings, and they share the width as 20 + 60 + 20 = 100
    // percent. The other five have width 0.
    paymentBox = itemList(payCan, QStringLiteral("paymentBox"), 8,
                          {QStringLiteral("Date"), QStringLiteral("Description"), QStringLiteral("Amount")},
                          QStringLiteral("20%,60%,20%,0,0,0,0,0"), systemFont());
    paymentBox_Open();
    btmCan3 = bottomCanvas(payCan, QStringLiteral("btmCan3"), 182, 464, 732, 23);
    btmCan3->Paint = [this](QPainter& g) { btmCan3_Paint(g); };
    Rectangle6 = rectangle(p5, QStringLiteral("Rectangle6"), -2, 0, 938, 60, LTR, kBandFill, kBandBorder);
    StaticText87 = label(Rectangle6, QStringLiteral("StaticText87"), 16, 6, 853, 44, LT, QStringLiteral("Payments"),
                         systemFont(20), Qt::AlignLeft, Qt::white);

    // Flat-rate page.
    QWidget* p2 = PagePanel1->page(projectform::FlatRatePage);
    frCan = contentCanvas(p2, QStringLiteral("frCan"), 162, 44, 774, 475);
    btmCan2 = bottomCanvas(frCan, QStringLiteral("btmCan2"), 184, 464, 732, 23);
    btmCan2->Paint = [this](QPainter& g) { btmCan2_Paint(g); };
    // Unlike paymentBox and exBox, this list is a child of the page and not of the page's canvas:
    // hiding frCan does not hide it, and it lies above frCan because it is made later.
    frbox = itemList(p2, QStringLiteral("frbox"), 8,
                     {QStringLiteral("Date"), QStringLiteral("Description"), QStringLiteral("Amount"),
                      QStringLiteral("Tax%"), QStringLiteral("Tax"), QStringLiteral("Total")},
                     QStringLiteral("20%,32%,13%,10%,12%,13%,0,0"), lucida(12));
    frbox_Open();

    // Expenses page.
    QWidget* p1 = PagePanel1->page(projectform::ExpensesPage);
    exCan = contentCanvas(p1, QStringLiteral("exCan"), 162, 44, 774, 475);
    // The six headed columns take 20 + 32 + 13 + 10 + 12 + 13 = 100 percent, and the seventh has
    // width 0. The list has one column fewer than frbox, so code for both must not assume eight.
    exBox = itemList(exCan, QStringLiteral("exBox"), 7,
                     {QStringLiteral("Date"), QStringLiteral("Description"), QStringLiteral("Amount"),
                      QStringLiteral("Tax %"), QStringLiteral("Tax"), QStringLiteral("Total")},
                     QStringLiteral("20%,32%,13%,10%,12%,13%,0"), lucida(12));
    exBox_Open();
    addexBtn = pictureButton(exCan, QStringLiteral("addexBtn"), 189, 488, 56, 21, LB, QString(), 1);
    addexBtn->Open();
    addexBtn->Action = [this] { addexBtn_Action(); };
    btmCan1 = bottomCanvas(exCan, QStringLiteral("btmCan1"), 182, 464, 732, 23);
    btmCan1->Paint = [this](QPainter& g) { btmCan1_Paint(g); };

    // Notes page header.
    Rectangle12 = rectangle(p4, QStringLiteral("Rectangle12"), -2, 0, 938, 60, LTR, kBandFill, kBandBorder);
    StaticText94 = label(Rectangle12, QStringLiteral("StaticText94"), 16, 6, 783, 44, LT,
                         QStringLiteral("Project Notes"), systemFont(20), Qt::AlignLeft, Qt::white);

    addPayBtn = pictureButton(p5, QStringLiteral("addPayBtn"), 189, 488, 56, 21, LB, QString(), 1);
    addPayBtn->Open();
    addPayBtn->Action = [this] { addPayBtn_Action(); };

    // The first two of the expenses page's six empty labels, at the heights 81 and 110;
    // createTotalBars makes the other four.
    sCh1 = label(p1, QStringLiteral("sCh1"), 134, 81, 23, 20, LT, QString(), systemFont(0, true));
    eCh1 = label(p1, QStringLiteral("eCh1"), 134, 110, 23, 20, LT, QString(), systemFont(0, true));
}

// Besides the bands and bars, this method makes AutoSaveTimer, eTimer and AddtoRecentTimer, so
// code that touches these timers has to run after it.
void logWindow::createTotalBars()
{
    // The expenses and flat-rate header bands, and the empty page labels.
    QWidget* p1 = PagePanel1->page(projectform::ExpensesPage);
    QWidget* p2 = PagePanel1->page(projectform::FlatRatePage);
    QWidget* p3 = PagePanel1->page(projectform::InvoicePage);
    QWidget* p4 = PagePanel1->page(projectform::NotesPage);
    QWidget* p5 = PagePanel1->page(projectform::PaymentsPage);
    Rectangle8 = rectangle(p1, QStringLiteral("Rectangle8"), -2, 0, 938, 60, LTR, kBandFill, kBandBorder);
    StaticText90 = label(Rectangle8, QStringLiteral("StaticText90"), 16, 6, 900, 44, LTR,
                         QStringLiteral("Expense Items"), systemFont(20), Qt::AlignLeft, Qt::white);
    Rectangle7 = rectangle(p2, QStringLiteral("Rectangle7"), -2, 0, 938, 60, LTR, kBandFill, kBandBorder);
    StaticText88 = label(Rectangle7, QStringLiteral("StaticText88"), 16, 6, 858, 44, LT,
                         QStringLiteral("Flat Rate Items"), systemFont(20), Qt::AlignLeft, Qt::white);

    // The empty labels level with the side-bar rows, left of the page.
    auto mark = [](QWidget* page, const char* name, int top) {
        return label(page, QString::fromLatin1(name), 134, top, 23, 20, LT, QString(), systemFont(0, true));
    };
    // One height for each side-bar row, in the order Sessions, Expenses, Flat Rate, Payments,
    // Invoice, Notes. The labels of a page pick theirs by index: tops[3] is the Payments row.
    const int tops[6] = {81, 110, 141, 171, 201, 233};
    fCh1 = mark(p1, "fCh1", tops[2]);
    pCh1 = mark(p1, "pCh1", tops[3]);
    iCh1 = mark(p1, "iCh1", tops[4]);
    nCh1 = mark(p1, "nCh1", tops[5]);
    sCh3 = mark(p3, "sCh3", tops[0]);
    eCh3 = mark(p3, "eCh3", tops[1]);
    fCh3 = mark(p3, "fCh3", tops[2]);
    pCh3 = mark(p3, "pCh3", tops[3]);
    iCh3 = mark(p3, "iCh3", tops[4]);
    nCh3 = mark(p3, "nCh3", tops[5]);
    sCh4 = mark(p4, "sCh4", tops[0]);
    eCh4 = mark(p4, "eCh4", tops[1]);
    fCh4 = mark(p4, "fCh4", tops[2]);
    pCh4 = mark(p4, "pCh4", tops[3]);
    iCh4 = mark(p4, "iCh4", tops[4]);
    nCh4 = mark(p4, "nCh4", tops[5]);
    iCh5 = mark(p5, "iCh5", tops[4]);
    nCh5 = mark(p5, "nCh5", tops[5]);

    const QColor white(Qt::white);
    // The four bars share their top, height and colours and differ in left edge and width. With a
    // top of 517 and a height of 53 they reach down to 570, over the foot of their page.
    auto bar = [&](QWidget* page, const char* name, int l, int w) {
        return rectangle(page, QString::fromLatin1(name), l, 517, w, 53, LRB, kWindowColour, kWindowColour);
    };

    // Sessions bar, right to left.
    Rectangle1 = bar(PagePanel1->page(projectform::SessionsPage), "Rectangle1", 160, 776);
    // r stands for the bar being filled and is set again for each bar, so a label has to be made
    // between its own bar's assignment and the next one.
    QWidget* r = Rectangle1;
    StaticText10 = label(r, QStringLiteral("StaticText10"), 826, 534, 78, 18, RB, QStringLiteral("0.00"), lucida(12),
                         Qt::AlignRight, white);
    StaticText9 = label(r, QStringLiteral("StaticText9"), 787, 534, 37, 18, RB, QStringLiteral("$"), verdana(12),
                        Qt::AlignRight, white);
    StaticText9_Open();
    StaticText46 = label(r, QStringLiteral("StaticText46"), 676, 534, 114, 18, RB, QStringLiteral("Time Charges:"),
                         lucida(12, true), Qt::AlignRight, white);
    StaticText8 = label(r, QStringLiteral("StaticText8"), 564, 532, 14, 18, LB, QStringLiteral("%"), verdana(12),
                        Qt::AlignLeft, white);
    taxFld = textField(r, QStringLiteral("taxFld"), 521, 531, 41, 22, LB, QStringLiteral("0.0"), verdana(12),
                       Qt::AlignHCenter, true);
    // Starts disabled to match TaxCheckBox, which starts unticked.
    taxFld->setEnabled(false);
    connect(taxFld, &QLineEdit::textChanged, this, [this] { taxFld_TextChange(); });
    StaticText2 = label(r, QStringLiteral("StaticText2"), 491, 533, 40, 18, LB, QStringLiteral("Tax:"),
                        lucida(12, true), Qt::AlignLeft, white);
    // The box is given just 16 by 16 pixels, which leaves no room for its caption; the word
    // \"Tax:\" beside it is the label StaticText2.
    TaxCheckBox = new QCheckBox(QStringLiteral("Untitled"), r);
    put(TaxCheckBox, QStringLiteral("TaxCheckBox"), 470, 533, 16, 16, LB);
    TaxCheckBox->setFont(verdana(12));
    connect(TaxCheckBox, &QCheckBox::toggled, this, [this] { TaxCheckBox_Action(); });
    StaticText1 = label(r, QStringLiteral("StaticText1"), 438, 533, 27, 18, LB, QStringLiteral("/hr."), verdana(12),
                        Qt::AlignLeft, white);
    Editfield1 = textField(r, QStringLiteral("Editfield1"), 380, 531, 53, 22, LB, QStringLiteral("00.00"),
                           systemFont(), Qt::AlignRight, true);
    connect(Editfield1, &QLineEdit::textChanged, this, [this] { Editfield1_TextChange(); });
    // Gaining and losing the focus go through eventFilter to figureFocusChanged, which it calls
    // for this field and for those in figureFields().
    Editfield1->installEventFilter(this);
    StaticText5 = label(r, QStringLiteral("StaticText5"), 345, 533, 29, 18, LB, QStringLiteral("$"), verdana(12),
                        Qt::AlignRight, white);
    StaticText5_Open();
    StaticText6 = label(r, QStringLiteral("StaticText6"), 317, 533, 33, 18, LB, QStringLiteral("Rate:"),
                        lucida(12, true), Qt::AlignLeft, white);
    StaticText19 = label(r, QStringLiteral("StaticText19"), 259, 533, 54, 18, LB, QStringLiteral("00:00"),
                         verdana(12), Qt::AlignLeft, white);
    StaticText4 = label(r, QStringLiteral("StaticText4"), 185, 533, 83, 18, LB, QStringLiteral("Total Time:"),
                        lucida(12, true), Qt::AlignLeft, white);
    QWidget::setTabOrder(taxFld, TaxCheckBox);
    QWidget::setTabOrder(TaxCheckBox, Editfield1);

    // Five minutes (300000 ms) is a starting value: applyAutoSaveSetting puts in the period from
    // the settings before it starts the timer.
    AutoSaveTimer = new platform::Timer(300000, platform::Timer::Off, this);
    AutoSaveTimer->setObjectName(QStringLiteral("AutoSaveTimer"));
    AutoSaveTimer->setAction([this] { AutoSaveTimer_Action(); });
    // The one-second clock of a session. Its mode is read elsewhere as well: idleWindow takes
    // Multiple to mean that the session is counting and may be watched again.
    eTimer = new platform::Timer(1000, platform::Timer::Off, this);
    eTimer->setObjectName(QStringLiteral("eTimer"));
    eTimer->setAction([this] { eTimer_Action(); });

    // Expenses bar.
    Rectangle3 = bar(p1, "Rectangle3", -4, 940);
    r = Rectangle3;
    StaticText54 = label(r, QStringLiteral("StaticText54"), 182, 534, 47, 20, LB, QStringLiteral("Travel:"),
                         systemFont(0, true), Qt::AlignRight, white);
    EditField2 = textField(r, QStringLiteral("EditField2"), 233, 535, 46, 22, LB, QStringLiteral("0"), systemFont(),
                           Qt::AlignHCenter, true);
    connect(EditField2, &QLineEdit::textChanged, this, [this] { EditField2_TextChange(); });
    StaticText55 = label(r, QStringLiteral("StaticText55"), 284, 534, 60, 20, LB, QStringLiteral("mi/km @"),
                         systemFont(), Qt::AlignLeft, white);
    StaticText56 = label(r, QStringLiteral("StaticText56"), 336, 536, 27, 18, LB, QStringLiteral("$"), verdana(12),
                         Qt::AlignRight, white);
    StaticText56_Open();
    EditField3 = textField(r, QStringLiteral("EditField3"), 365, 535, 47, 22, LB, QStringLiteral("0.00"),
                           systemFont(), Qt::AlignHCenter, true);
    connect(EditField3, &QLineEdit::textChanged, this, [this] { EditField3_TextChange(); });
    StaticText65 = label(r, QStringLiteral("StaticText65"), 414, 534, 19, 20, LB, QStringLiteral("="), lucida(12),
                         Qt::AlignHCenter, white);
    EditField4 = textField(r, QStringLiteral("EditField4"), 435, 535, 59, 22, LB, QStringLiteral("0.00"),
                           systemFont(), Qt::AlignHCenter, true);
    // The result side of the travel sum is filled by code, so the user cannot type in it and it
    // has no textChanged handler, unlike the two fields before it.
    EditField4->setReadOnly(true);
    StaticText41 = label(r, QStringLiteral("StaticText41"), 680, 534, 109, 20, RB, QStringLiteral("Total Expenses:"),
                         systemFont(0, true), Qt::AlignRight, white);
    totalExFld = label(r, QStringLiteral("totalExFld"), 828, 534, 76, 20, RB, QStringLiteral("0.00"), verdana(12),
                       Qt::AlignRight, white);
    StaticText21 = label(r, QStringLiteral("StaticText21"), 499, 534, 100, 20, LB, QStringLiteral("(with tax)"),
                         systemFont(), Qt::AlignLeft, white);
    StaticText43 = label(r, QStringLiteral("StaticText43"), 798, 535, 27, 20, RB, QStringLiteral("$"), verdana(12),
                         Qt::AlignRight, white);
    StaticText43_Open();
    // Tab goes from the distance straight to the rate, past the result field.
    QWidget::setTabOrder(EditField2, EditField3);

    // Flat-rate bar.
    Rectangle4 = bar(p2, "Rectangle4", 162, 774);
    r = Rectangle4;
    StaticText44 = label(r, QStringLiteral("StaticText44"), 678, 535, 114, 20, RB, QStringLiteral("Flat Rate Total:"),
                         lucida(12, true), Qt::AlignRight, white);
    StaticText45 = label(r, QStringLiteral("StaticText45"), 772, 536, 49, 18, RB, QStringLiteral("$"), verdana(12),
                         Qt::AlignRight, white);
    StaticText45_Open();
    totalFrFld = label(r, QStringLiteral("totalFrFld"), 823, 535, 78, 20, RB, QStringLiteral("0.00"), verdana(12),
                       Qt::AlignRight, white);

    // Payments bar.
    Rectangle2 = bar(p5, "Rectangle2", -1, 938);
    r = Rectangle2;
    totalPayments = label(r, QStringLiteral("totalPayments"), 818, 535, 78, 20, RB, QStringLiteral("0.00"),
                          verdana(12), Qt::AlignRight, white);
    StaticText83 = label(r, QStringLiteral("StaticText83"), 767, 535, 49, 18, RB, QStringLiteral("$"), verdana(12),
                         Qt::AlignRight, white);
    StaticText83_Open();
    StaticText84 = label(r, QStringLiteral("StaticText84"), 674, 535, 114, 20, RB, QStringLiteral("Payments Total:"),
                         lucida(12, true), Qt::AlignRight, white);

    addFrBtn = pictureButton(p2, QStringLiteral("addFrBtn"), 189, 488, 56, 21, LB, QString(), 1);
    addFrBtn->Open();
    addFrBtn->Action = [this] { addFrBtn_Action(); };

    AddtoRecentTimer = new platform::Timer(100, platform::Timer::Off, this);
    AddtoRecentTimer->setObjectName(QStringLiteral("AddtoRecentTimer"));
    AddtoRecentTimer->setAction([this] { AddtoRecentTimer_Action(); });
    // Armed during construction, unlike the window's other timers, which are made Off and left so
    // here. Its action runs once from the event loop, when at least 100 ms have passed.
    AddtoRecentTimer->setMode(platform::Timer::Single);
}

void logWindow::createSideBarAndStatusBox()
{
    QWidget* w = form_;
    // A top of -90 puts the button above the form's upper edge, out of sight, but it is not
    // hidden. It must stay so: its hidden flag is what maySave() reads.
    AutoButton3 = pictureButton(w, QStringLiteral("AutoButton3"), 26, -90, 31, 31, LT, QStringLiteral("text32a"), 0);
    AutoButton3->setToolTip(QStringLiteral("Show/Hide Resources drawer"));
    StaticText66 = label(w, QStringLiteral("StaticText66"), 18, -55, 57, 17, LT, QStringLiteral("Resources"),
                         lucida(10), Qt::AlignHCenter, Qt::white);
    AutoButton3->myText = StaticText66;
    AutoButton3->Open();

    // The toolbar belongs to the main window, not to form_, so its height adds to the window's
    // outer size in CreateControls. Its one Action passes the pressed item's name, and
    // Toolbar21_Action sorts out the items.
    Toolbar21 = new Toolbar2(this);
    addToolBar(Toolbar21);
    Toolbar21->Action = [this](const QString& item) { Toolbar21_Action(item); };

    // Polls once a second while it is on. It is made Off, and idleWindow turns it on again after a
    // question if the session is still counting.
    IdleTimer = new platform::Timer(1000, platform::Timer::Off, this);
    IdleTimer->setObjectName(QStringLiteral("IdleTimer"));
    IdleTimer->setAction([this] { IdleTimer_Action(); });

    // Side bar.
    const QColor sideColour(0xD5, 0xDD, 0xE2);
    Rectangle24 = rectangle(w, QStringLiteral("Rectangle24"), -3, 60, 164, 459, LTB, sideColour, sideColour);
    const QColor outlineColour(0xA3, 0xAE, 0xBF);
    // The band of the chosen row, first placed on Sessions: from 86 to 110 it frames that row's
    // caption, which runs from 89 to 109.
    outline = rectangle(Rectangle24, QStringLiteral("outline"), -3, 86, 164, 24, LT, outlineColour, outlineColour);
    outline->setEnabled(false);
    // Mouse events pass through the band to whatever lies beneath it, so it takes no clicks meant
    // for a row.
    outline->setAttribute(Qt::WA_TransparentForMouseEvents);

    QWidget* s = Rectangle24;
    auto caption = [&](const char* name, const char* text, int top) {
        return label(s, QString::fromLatin1(name), 49, top, 78, 20, LT, QString::fromLatin1(text), systemFont());
    };
    auto check = [&](const char* name, int top) {
        return label(s, QString::fromLatin1(name), 124, top, 23, 20, LT, QString(), systemFont(0, true));
    };
    // Takes the handler as a pointer to a member function, so that the six rows share one way of
    // being made and wired.
    auto pageButton = [&](const char* name, int top, int width, const char* pictureName,
                          void (logWindow::*handler)()) {
        AutoButton* b = pictureButton(s, QString::fromLatin1(name), 19, top, width, 20, LT,
                                      QString::fromLatin1(pictureName), 0);
        b->Open();
        // The pointer is copied into the lambda, because the parameter is gone by the time the
        // button is pressed.
        b->Action = [this, handler] { (this->*handler)(); };
        return b;
    };
    // A row's caption is made before its button, so the button lies over it and takes clicks on
    // the words too: sesCan reaches from 19 to 123 and the caption begins at 49. Making them the
    // other way round would put the caption in the way.
    StaticText112 = caption("StaticText112", "Sessions", 89);
    sesCan = pageButton("sesCan", 89, 104, "iconFrMorlexTiny18", &logWindow::sesCan_Action);
    eCh2 = check("eCh2", 119);
    StaticText111 = caption("StaticText111", "Expenses", 119);
    expCan = pageButton("expCan", 119, 108, "cards20", &logWindow::expCan_Action);
    fCh2 = check("fCh2", 150);
    sCh2 = check("sCh2", 89);
    StaticText100 = caption("StaticText100", "Flat Rate", 150);
    fltCan = pageButton("fltCan", 150, 108, "fixedRage22", &logWindow::fltCan_Action);
    pCh2 = check("pCh2", 180);
    StaticText101 = caption("StaticText101", "Payments", 180);
    pymCan = pageButton("pymCan", 180, 108, "dollarsign20", &logWindow::pymCan_Action);
    iCh2 = check("iCh2", 210);
    StaticText102 = caption("StaticText102", "Invoice", 209);
    invcCan = pageButton("invcCan", 210, 108, "invoice20", &logWindow::invcCan_Action);
    nCh2 = check("nCh2", 242);
    StaticText103 = caption("StaticText103", "Notes", 242);
    noteCan = pageButton("noteCan", 242, 108, "Notes20", &logWindow::noteCan_Action);

    // Status box.
    Rectangle23 = rectangle(w, QStringLiteral("Rectangle23"), -3, 442, 165, 128, LB, Qt::white, Qt::black);
    QWidget* b = Rectangle23;
    statIconCan = canvas(b, QStringLiteral("statIconCan"), 104, 458, 29, 31, LB,
                         platform::picture(QStringLiteral("begunIcon30")));
    statIconCan->setToolTip(QStringLiteral("Set project status"));
    statIconCan->MouseDown = [this](int x, int y) { return statIconCan_MouseDown(x, y); };
    logStatusDateControl = new platform::DateControl(b);
    put(logStatusDateControl, QStringLiteral("logStatusDateControl"), 26, 507, 108, 23, LB);
    logStatusDateControl->DateFormat(3);
    logStatusDateControl->EmptyDates = false;
    logStatusDateControl->Checked = false;
    logStatusDateControl->OSXDropDownMode(false);
    // Bound after the control has its format and its unticked state, so these first settings do
    // not call the handler as a change of the status date.
    logStatusDateControl->ValueChanged = [this] { logStatusDateControl_ValueChanged(); };
    statusText = label(b, QStringLiteral("statusText"), 80, 488, 77, 17, LB, QStringLiteral("Status"), lucida(11),
                       Qt::AlignHCenter);
    statusText1 = label(b, QStringLiteral("statusText1"), 34, 536, 77, 17, LB, QStringLiteral("Status Date"),
                        lucida(11), Qt::AlignHCenter);
    StaticText132 = label(b, QStringLiteral("StaticText132"), 22, 458, 70, 48, LB, QStringLiteral("Project\nStatus"),
                          systemFont(18));
    StaticText132->setWordWrap(true);

    // This timer and the four after it are made Off and wait for other code to arm them. The two
    // for invoices have a period of a second, the other three a tenth of one.
    statusDateTimer = new platform::Timer(100, platform::Timer::Off, this);
    statusDateTimer->setObjectName(QStringLiteral("statusDateTimer"));
    statusDateTimer->setAction([this] { statusDateTimer_Action(); });
    openInvoiceTimer = new platform::Timer(1000, platform::Timer::Off, this);
    openInvoiceTimer->setObjectName(QStringLiteral("openInvoiceTimer"));
    openInvoiceTimer->setAction([this] { openInvoiceTimer_Action(); });
    openPaidInvTimer = new platform::Timer(1000, platform::Timer::Off, this);
    openPaidInvTimer->setObjectName(QStringLiteral("openPaidInvTimer"));
    openPaidInvTimer->setAction([this] { openPaidInvTimer_Action(); });
    CategoryTimer = new platform::Timer(100, platform::Timer::Off, this);
    CategoryTimer->setObjectName(QStringLiteral("CategoryTimer"));
    CategoryTimer->setAction([this] { CategoryTimer_Action(); });
    endSessionTimer = new platform::Timer(100, platform::Timer::Off, this);
    endSessionTimer->setObjectName(QStringLiteral("endSessionTimer"));
    endSessionTimer->setAction([this] { endSessionTimer_Action(); });
}

void logWindow::createHeaderAndStateButtons()
{
    QWidget* w = form_;
    // Like pauseBtn and stopBtn, it stands at -120, above the form's upper edge, and is not seen
    // there. It still matters: whether it is hidden is how sessionRunning() knows that a session
    // runs, so it must not be removed as unused.
    startBtn = canvas(w, QStringLiteral("startBtn"), 615, -120, 32, 32, TR, platform::picture(QStringLiteral("newstart32")));
    startBtn->setToolTip(QStringLiteral("Start new session"));
    pauseBtn = canvas(w, QStringLiteral("pauseBtn"), 551, -120, 32, 32, TR, platform::picture(QStringLiteral("newpause32")));
    pauseBtn->setToolTip(QStringLiteral("Pause/Resume session"));
    stopBtn = pictureButton(w, QStringLiteral("stopBtn"), 675, -120, 32, 32, TR, QStringLiteral("newstop32"), 0);
    stopBtn->setToolTip(QStringLiteral("Stop session"));
    stopBtn->Open();
    // The stop button acts on MouseUp, whereas the other picture buttons made in these methods are
    // bound through Action.
    stopBtn->MouseUp = [this] { stopBtn_MouseUp(); };

    const QColor headerColour(0x30, 0x30, 0x33);
    // Made on form_ after PagePanel1, so it lies over the 60-pixel bands at the top of the pages,
    // and StaticText92 in it is the heading that shows.
    Rectangle9 = rectangle(w, QStringLiteral("Rectangle9"), 0, 0, 938, 60, LTR, headerColour, headerColour);
    Canvas1 = canvas(Rectangle9, QStringLiteral("Canvas1"), 770, 12, 151, 46, TR, platform::picture(QStringLiteral("iTunes2")));
    etTimeText = label(Canvas1, QStringLiteral("etTimeText"), 776, 19, 135, 25, TR, QStringLiteral("00:00:00"),
                       lucidaCY(20), Qt::AlignHCenter, QColor(0x66, 0x66, 0x66));
    importbtn = new QPushButton(QStringLiteral("Import"), Rectangle9);
    put(importbtn, QStringLiteral("importbtn"), 209, 19, 80, 20, LT);
    importbtn->hide();
    connect(importbtn, &QPushButton::clicked, this, [this] { importbtn_Action(); });
    StaticText86 = label(Rectangle9, QStringLiteral("StaticText86"), 267, 19, 277, 21, LT,
                         QStringLiteral("Import this project to modify it."), systemFont(), Qt::AlignHCenter, Qt::white);
    StaticText86->hide();
    StaticText92 = label(Rectangle9, QStringLiteral("StaticText92"), 20, 8, 650, 42, LTR, QStringLiteral("Sessions"),
                         systemFont(20), Qt::AlignLeft, Qt::white);
    // The notes' date-stamp button: the header bar covers the notes page's
    // own band, so it stands here, left of the clock, while that page is
    // in front.
    AutoButton16 = pictureButton(Rectangle9, QStringLiteral("AutoButton16"), 724, 11, 34, 29, TR,
                                 QStringLiteral("dateIcon3"), 0);
    AutoButton16->Open();
    AutoButton16->Action = [this] { AutoButton16_Action(); };
    AutoButton16->setToolTip(QStringLiteral("Insert today's date"));
    // The button and its caption StaticText109 both start hidden and have to be shown and hidden
    // together.
    AutoButton16->hide();
    StaticText109 = label(Rectangle9, QStringLiteral("StaticText109"), 712, 41, 58, 13, TR, QStringLiteral("Date"),
                          lucida(11), Qt::AlignHCenter, Qt::white);
    StaticText109->hide();

    pauseTimer = new platform::Timer(1000, platform::Timer::Off, this);
    pauseTimer->setObjectName(QStringLiteral("pauseTimer"));
    pauseTimer->setAction([this] { pauseTimer_Action(); });
}

// Works in layers: first the plain handlers, then wrappers that keep an earlier handler and call
// it, then the signals that follow the running row. A handler assigned to CellAction or
// CellGotFocus after its wrapper would throw the wrapper away, so new handlers belong in the first
// part.
void logWindow::bindListEvents()
{
    // l is pointed at one list after another. The lambdas capture this and name their list by its
    // member, since l has moved on by the time they run.
    platform::ListBox* l = listbox1;
    l->HeaderPressed = [this](int c) { return listbox1_HeaderPressed(c); };
    l->CellLostFocus = [this](int r, int c) { listbox1_CellLostFocus(r, c); };
    l->CellTextPaint = [this](QPainter& g, int r, int c, int x, int y) { return listbox1_CellTextPaint(g, r, c, x, y); };
    l->CellKeyDown = [this](int r, int c, const QString& k) { return listbox1_CellKeyDown(r, c, k); };
    l->CellAction = [this](int r, int c) {
        // While quietChecks_ is set, boxes ticked by code do not run the list's own handler. The
        // wrapper for the billed word, added further down, lies outside this test and still does
        // its work.
        if (!quietChecks_)
            listbox1_CellAction(r, c);
    };
    l->CellClick = [this](int r, int c, int x, int y) { return listbox1_CellClick(r, c, x, y); };
    l->Change = [this] { listbox1_Change(); };
    l->CellBackgroundPaint = [this](QPainter& g, int r, int c) { return listbox1_CellBackgroundPaint(g, r, c); };
    l->CompareRows = [this](int a, int b, int c, int& res) { return listbox1_CompareRows(a, b, c, res); };

    l = paymentBox;
    l->HeaderPressed = [this](int c) { return paymentBox_HeaderPressed(c); };
    l->Change = [this] { paymentBox_Change(); };
    l->CellLostFocus = [this](int r, int c) { paymentBox_CellLostFocus(r, c); };
    l->CellKeyDown = [this](int r, int c, const QString& k) { return paymentBox_CellKeyDown(r, c, k); };
    l->CellGotFocus = [this](int r, int c) { paymentBox_CellGotFocus(r, c); };
    l->CellClick = [this](int r, int c, int x, int y) { return paymentBox_CellClick(r, c, x, y); };
    l->CellBackgroundPaint = [this](QPainter& g, int r, int c) { return paymentBox_CellBackgroundPaint(g, r, c); };
    l->CellAction = [this](int r, int c) {
        if (!quietChecks_)
            paymentBox_CellAction(r, c);
    };
    // One comparison serves the three item lists, so it is told which list the rows belong to; the
    // sessions list has its own.
    l->CompareRows = [this](int a, int b, int c, int& res) { return itemList_CompareRows(paymentBox, a, b, c, res); };

    l = frbox;
    l->CellGotFocus = [this](int r, int c) { frbox_CellGotFocus(r, c); };
    l->CellLostFocus = [this](int r, int c) { frbox_CellLostFocus(r, c); };
    l->CellClick = [this](int r, int c, int x, int y) { return frbox_CellClick(r, c, x, y); };
    l->Change = [this] { frbox_Change(); };
    l->CellKeyDown = [this](int r, int c, const QString& k) { return frbox_CellKeyDown(r, c, k); };
    l->CellAction = [this](int r, int c) {
        if (!quietChecks_)
            frbox_CellAction(r, c);
    };
    l->HeaderPressed = [this](int c) { return frbox_HeaderPressed(c); };
    l->CellBackgroundPaint = [this](QPainter& g, int r, int c) { return frbox_CellBackgroundPaint(g, r, c); };
    l->CompareRows = [this](int a, int b, int c, int& res) { return itemList_CompareRows(frbox, a, b, c, res); };

    l = exBox;
    l->CellAction = [this](int r, int c) {
        if (!quietChecks_)
            exBox_CellAction(r, c);
    };
    l->CellTextChange = [this](int r, int c) { exBox_CellTextChange(r, c); };
    l->CellLostFocus = [this](int r, int c) { exBox_CellLostFocus(r, c); };
    l->Change = [this] { exBox_Change(); };
    l->CellClick = [this](int r, int c, int x, int y) { return exBox_CellClick(r, c, x, y); };
    l->HeaderPressed = [this](int c) { return exBox_HeaderPressed(c); };
    l->CellKeyDown = [this](int r, int c, const QString& k) { return exBox_CellKeyDown(r, c, k); };
    l->CellBackgroundPaint = [this](QPainter& g, int r, int c) { return exBox_CellBackgroundPaint(g, r, c); };
    l->CompareRows = [this](int a, int b, int c, int& res) { return itemList_CompareRows(exBox, a, b, c, res); };

    // A billed box's hidden word goes with the box at once, however the box
    // changed (a click, Check All, the invoice's marking, an Undo): the
    // opening's deferred pass sets the boxes from these words, and a word
    // left behind would undo the user's mark.
    const std::pair<platform::ListBox*, int> billedWords[] = {{listbox1, sessionMath::sessionCol::Billed},
                                                              {exBox, sessionMath::itemCol::Billed},
                                                              {frbox, sessionMath::itemCol::Billed},
                                                              {paymentBox, sessionMath::itemCol::Billed}};
    for (const auto& bound : billedWords) {
        // Copied out of the loop's variable because the lambda keeps list and column by value; the
        // table itself is gone when this method returns.
        platform::ListBox* const list = bound.first;
        const int column = bound.second;
        // own takes the present handler before the new one is assigned, so the wrapper calls the
        // old handler and not itself.
        list->CellAction = [list, column, own = list->CellAction](int r, int c) {
            // Column 0 holds the check box, and the range test drops calls for a row that does not
            // exist. Ticking row 3 gives the call (3, 0): the word for the ticked state goes into
            // the Billed column of row 3 first, so the handler called next finds box and word in
            // agreement.
            if (c == 0 && r >= 0 && r < list->ListCount())
                list->Cell(r, column, projectform::billedWordOf(list->CellCheck(r, 0)));
            if (own)
                own(r, c);
        };
    }
    // Every list notes the text of the cell whose editing begins.
    for (platform::ListBox* list : {listbox1, paymentBox, frbox, exBox}) {
        list->CellGotFocus = [this, list, own = list->CellGotFocus](int r, int c) {
            // Noted before the list's own handler runs, while the cell still holds the text it had
            // when editing began.
            rememberEditedCell(list, r, c);
            // paymentBox and frbox have a handler of their own by now; listbox1 and exBox have
            // none, and calling an empty function would throw.
            if (own)
                own(r, c);
        };
    }
    // A cell of another computer's running session reached by the keys
    // closes again, as a click on it does not open.
    listbox1->CellGotFocus = [this, own = listbox1->CellGotFocus](int r, int c) {
        if (own)
            own(r, c);
        // The closing is queued, so that the editor is not ended from inside the call that reports
        // its opening.
        if (timedElsewhere(r))
            QMetaObject::invokeMethod(this, [this, w = QPointer<logWindow>(this), r] {
                // Between queuing and running, the editing may have moved to another row or the
                // session may have ended, so both are tested again; otherwise an editor the user
                // may use would be closed.
                if (w && listbox1->EditRow() == r && timedElsewhere(r)) {
                    listbox1->EndEdit(false);
                    refusedAsTimedElsewhere(r);
                }
            }, Qt::QueuedConnection);
    };

    // The running session's row index follows its row.
    QAbstractItemModel* m = listbox1->model();
    // Runs before the model changes and turns RunningIndex into a persistent index, which Qt keeps
    // on its row through the change. With no session running, or an index outside the list,
    // followingRun_ stays false and followRunningRow does nothing.
    auto capture = [this] {
        // When one change happens inside another, the first capture stands: RunningIndex may
        // already be out of date, while the persistent index is still right.
        if (followingRun_)
            return; // already following for a change under way
        if (sessionRunning() && RunningIndex >= 0 && RunningIndex < listbox1->ListCount()) {
            runningRow_ = QPersistentModelIndex(listbox1->model()->index(int(RunningIndex), 0));
            followingRun_ = true;
        }
    };
    // Every kind of change needs its pair: a signal before it, to capture the row, and one after
    // it, to read the new number. Without the first of a pair, the second would find nothing to
    // follow.
    connect(m, &QAbstractItemModel::rowsAboutToBeMoved, this, capture);
    connect(m, &QAbstractItemModel::rowsAboutToBeRemoved, this, capture);
    connect(m, &QAbstractItemModel::rowsAboutToBeInserted, this, capture);
    connect(m, &QAbstractItemModel::layoutAboutToBeChanged, this, capture);
    connect(m, &QAbstractItemModel::rowsMoved, this, [this] { followRunningRow(); });
    connect(m, &QAbstractItemModel::rowsRemoved, this, [this] { followRunningRow(); });
    connect(m, &QAbstractItemModel::rowsInserted, this, [this] { followRunningRow(); });
    connect(m, &QAbstractItemModel::layoutChanged, this, [this] { followRunningRow(); });
}

// Reads back where the row went. With the session in row 4 and one row inserted above it, the
// persistent index says 5 and RunningIndex becomes 5; had row 4 itself been removed, the index
// would be invalid and RunningIndex -1.
void logWindow::followRunningRow()
{
    if (!followingRun_)
        return;
    RunningIndex = runningRow_.isValid() ? runningRow_.row() : -1;
    followingRun_ = false;
    // Released so that the model need not keep the index up to date until the next change captures
    // a new one.
    runningRow_ = QPersistentModelIndex();
}

// ---- window events -----------------------------------------------------------

void logWindow::applyAutoSaveSetting()
{
    // The timer runs only if auto-save is switched on and this window may save. Call this again
    // after a change of the setting, the interval or the state of AutoButton3, since nothing here
    // watches them.
    if (!Globals::gAutoSave || !maySave()) {
        AutoSaveTimer->setMode(platform::Timer::Off);
        return;
    }
    const auto period = sessionMath::autoSavePeriodMs(Globals::gAutoSaveInterval);
    // A timer already repeating at this period is left alone, so applying unchanged settings does
    // not disturb the countdown to the next save.
    if (AutoSaveTimer->mode() == platform::Timer::Multiple && AutoSaveTimer->period() == period)
        return;
    AutoSaveTimer->setPeriod(period);
    AutoSaveTimer->setMode(platform::Timer::Multiple);
}

// Called apart from the constructor, once per window, since each call adds an entry to logWins.
// The columns are sized and auto-save is settled at once, but the work of SetChecksTimer waits for
// the event loop.
void logWindow::Open()
{
    Globals::logWins.append(this);
    // The position just appended: the third window gets 2. It has to be read after the append, and
    // it describes the list as it is at this moment.
    myArrayIndex = Globals::logWins.size() - 1;
    sizeColumns();
    applyAutoSaveSetting();
    SetChecksTimer->setMode(platform::Timer::Single);
    registerSessionCommands();
    openProjectCommands();
}

// Installed on the application as well as on some fields, so it sees events of other windows and
// objects too. The comparisons with this window's own members pick out what concerns it, and
// takesSpaceKey decides about the space key.
bool logWindow::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type t = event->type();
    // The space key starts and stops the session whichever control of the
    // window has the focus (the list, a button, a check box), unless the
    // space is typed as text.
    if (t == QEvent::KeyPress && takesSpaceKey(watched, static_cast<QKeyEvent*>(event))) {
        Event_KeyDown(QStringLiteral(" "));
        // Returning true ends the event here. Otherwise a focused button or check box would take
        // the same space as a press, besides the session starting or stopping.
        return true;
    }
    if (watched == listbox1 && t == QEvent::Resize)
        sizeColumns();
    else if (watched == sessionsFld && t == QEvent::FocusIn)
        sessionsFld_GotFocus();
    else if (watched == sessionsFld && t == QEvent::FocusOut)
        sessionsFld_LostFocus();
    else if (watched == notesFld && t == QEvent::FocusOut)
        notesFld_LostFocus();
    else if (watched == invNumFld && t == QEvent::FocusOut)
        invNumFld_LostFocus();
    else if ((t == QEvent::FocusIn || t == QEvent::FocusOut) && watched->isWidgetType()) {
        // The cast gives nullptr for a widget that is not a line edit, and the next test then
        // stops. The text fields with their own branches above do not get this far on losing the
        // focus.
        auto* field = qobject_cast<QLineEdit*>(watched);
        if (field && (field == Editfield1 || figureFields().contains(field)))
            figureFocusChanged(field, t == QEvent::FocusIn);
    }
    // The events handled in the branches above are only observed: they go on to the base class, so
    // the widgets still get their own focus and resize events.
    return WindowMenuWindow::eventFilter(watched, event);
}
