/*
 * Builds the manager window, with a projects page and a clients page stacked in one panel, and
 * runs the project list, its client filter, its search and its status changes. loadList reads the
 * data folder into ListBox1; the filter and the search then take rows out of the list, so a new
 * loadList is what brings them back. The hidden path column leads from a row to the project's
 * file. Status rewrites are gathered in a Rewrites and told together by reportRewrites. The sort
 * column and direction live in PrefsModule, where loadList finds them again.
 */
#include "manager/projclientmanager.h"

#include "app/App.h"
#include "manager/ClientRules.h"
#include "manager/ProjectCreation.h"
#include "manager/ProjectList.h"
#include "manager/ProjectSummary.h"
#include "manager/StatusRewrite.h"

#include "projectwindow/ProjectFollowing.h"
#include "projectwindow/controls/AutoButton.h"
#include "projectwindow/controls/FileLister.h"
#include "projectwindow/controls/Toolbars.h"
#include "settings/ClientStore.h"
#include "settings/Globals.h"

#include "platform/AnchoredLayout.h"
#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/Fonts.h"
#include "platform/ListBox.h"
#include "platform/Pictures.h"
#include "platform/Services.h"
#include "platform/Text.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QStackedWidget>
#include <QUrl>

using platform::Lock;
using platform::Locks;

namespace {

// The size the form was laid out for. The coordinates in buildForm belong to this size, and the
// locks decide what follows when the window is made taller.
constexpr int kFormWidth = 810;
constexpr int kFormHeight = 552;

// Which edges keep their distance when the form is resized. Locking top and bottom together makes
// a control grow in height; locking the bottom without the top makes it move down with the edge.
const Locks kTopLeft = Lock::Left | Lock::Top;
const Locks kBottomLeft = Lock::Left | Lock::Bottom;
const Locks kAll = Lock::Left | Lock::Top | Lock::Right | Lock::Bottom;
const Locks kStretchDown = Lock::Left | Lock::Top | Lock::Bottom;

// Placeholders for "nothing to show". They are used when the labels are made and again whenever
// the figures are cleared, so both states look alike.
const QString kNoDate = QStringLiteral("--/--/--");
const QString kNoAmount = QStringLiteral("0.00");

// Columns of the project list (projectListRow).
enum Col : int { ColName = 0, ColPath = 1, ColRank = 2, ColInvoice = 3, ColDue = 4, ColStatusDate = 5 };

using platform::formFont;

QFont lucida(int size = 12, bool bold = false)
{
    return formFont(QStringLiteral("Lucida Grande"), size, bold);
}

// The size is in pixels, not points, so that the text keeps fitting the fixed pixel rectangles of
// the form whatever the screen's resolution.
QFont systemFont(int size)
{
    QFont f = QApplication::font();
    f.setPixelSize(size);
    return f;
}

// A QLabel draws with the WindowText role, entry widgets with Text; setting both lets the helper
// work for either kind.
void colorText(QWidget* w, const QColor& c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::Text, c);
    w->setPalette(p);
}

} // namespace

projclientmanager::projclientmanager(QWidget* parent) : WindowMenuWindow(parent)
{
    setWindowTitle(QStringLiteral("Manager"));
    // The window deletes itself when it is closed, so a pointer to it must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::WindowFullscreenButtonHint, false);
    // Has to come first: the opening handlers below fill and sort controls that exist only after
    // this call.
    buildForm();

    // The controls' own opening, before the window's.
    setupClientsPage();
    ListBox2_Open();
    // Loads the project list for the first time, through loadList.
    ListBox1_Open();
    cList_Open();
    setUpManagerCommands();
    finishOpening();
}

projclientmanager::~projclientmanager() = default;

// ---- form ------------------------------------------------------------------

void projclientmanager::buildForm()
{
    auto* form = new QWidget(this);
    setCentralWidget(form);
    // Equal minimum and maximum widths mean that only the height can change; it may shrink to 480,
    // below the design height of 552.
    form->setMinimumSize(kFormWidth, 480);
    form->setMaximumSize(kFormWidth, 32000);
    form->resize(kFormWidth, kFormHeight);
    platform::AnchoredLayout* layout = platform::AnchoredLayout::attach(form, QSize(kFormWidth, kFormHeight));
    // Takes coordinates of the form's design, not of the direct parent: the labels in Canvas6 are
    // given y values above 400 although Canvas6 is only 154 high. Keep to that when adding a
    // nested control.
    auto put = [layout](QWidget* w, int x, int y, int width, int height, Locks locks) {
        layout->place(w, QRect(x, y, width, height), locks);
    };
    auto canvas = [&](QWidget* parent, const char* picture, int x, int y, int w, int h, Locks locks) {
        auto* c = new QLabel(parent);
        c->setPixmap(platform::picture(QString::fromLatin1(picture)));
        c->setScaledContents(true);
        put(c, x, y, w, h, locks);
        return c;
    };
    auto label = [&](QWidget* parent, const QString& text, int x, int y, int w, int h, Locks locks,
                     const QFont& font, const QColor& color, Qt::Alignment align = Qt::AlignLeft) {
        auto* l = new QLabel(text, parent);
        l->setFont(font);
        colorText(l, color);
        l->setAlignment(align | Qt::AlignVCenter);
        put(l, x, y, w, h, locks);
        return l;
    };
    auto rectangle = [&](QWidget* parent, const char* fill, const char* border, int x, int y, int w,
                         int h, Locks locks) {
        auto* r = new QFrame(parent);
        r->setObjectName(QStringLiteral("rect"));
        // The object name in the selector confines fill and border to this frame. QLabel is itself
        // a QFrame, so a plain QFrame rule would draw a border round the labels placed inside as
        // well.
        r->setStyleSheet(QStringLiteral("QFrame#rect { background: %1; border: 1px solid %2; }")
                             .arg(QLatin1String(fill), QLatin1String(border)));
        put(r, x, y, w, h, locks);
        return r;
    };
    auto separator = [&](QWidget* parent, int x, int y, int w, int h, Locks locks) {
        auto* s = new QFrame(parent);
        // The longer side decides the direction: 625 by 1 gives a horizontal line, 2 by 11 a
        // vertical one.
        s->setFrameShape(w >= h ? QFrame::HLine : QFrame::VLine);
        s->setFrameShadow(QFrame::Sunken);
        put(s, x, y, w, h, locks);
        return s;
    };
    auto field = [&](QWidget* parent, int x, int y, int w, int h, Locks locks) {
        auto* f = new QLineEdit(parent);
        f->setReadOnly(true);
        f->setFrame(false);
        f->setFont(formFont(QStringLiteral("Verdana"), 12));
        f->setStyleSheet(QStringLiteral("background: white;"));
        put(f, x, y, w, h, locks);
        return f;
    };
    // Multi-line counterpart of field. The scroll bars are switched off, so longer text shows no
    // sign that it goes on below the visible part.
    auto area = [&](QWidget* parent, int x, int y, int w, int h, Locks locks) {
        auto* a = new QPlainTextEdit(parent);
        a->setReadOnly(true);
        a->setFrameShape(QFrame::NoFrame);
        a->setFont(formFont(QStringLiteral("Verdana"), 12));
        a->setStyleSheet(QStringLiteral("background: white;"));
        a->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        a->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        put(a, x, y, w, h, locks);
        return a;
    };
    const QColor white(0xFF, 0xFF, 0xFF);
    const QColor black(0, 0, 0);

    // Window-level controls and the page panel.
    Canvas2 = canvas(form, "bottomLeopard2", 0, 523, 810, 29, kBottomLeft | Lock::Right);
    PagePanel1 = new QStackedWidget(form);
    put(PagePanel1, 0, 3, 810, 520, kAll);
    auto* projects = new QWidget(PagePanel1);
    auto* clients = new QWidget(PagePanel1);
    // The order of adding fixes the page numbers: 0 is the projects page, 1 the clients page. Code
    // that switches pages by index depends on it.
    PagePanel1->addWidget(projects);
    PagePanel1->addWidget(clients);
    PagePanel1->setCurrentIndex(0);

    // Client column: the card under the client filter list.
    Rectangle3 = rectangle(projects, "#D8DDE6", "#D8DDE6", 0, 327, 185, 197, kBottomLeft);
    Canvas6 = canvas(Rectangle3, "rolocard", 2, 371, 182, 154, kBottomLeft);
    const QFont card = systemFont(10);
    QFont cardBold = card;
    cardBold.setBold(true);
    StaticText16 = label(Canvas6, QStringLiteral("Contact:"), 16, 401, 100, 20, kBottomLeft, cardBold, black);
    clientPhoneText = label(Canvas6, QString(), 16, 474, 146, 20, kBottomLeft, card, black);
    StaticText18 = label(Canvas6, QStringLiteral("Phone:"), 16, 461, 100, 20, kBottomLeft, cardBold, black);
    QFont link = card;
    link.setUnderline(true);
    clientMailText = label(Canvas6, QString(), 16, 445, 146, 20, kBottomLeft, link, QColor(0, 0, 0xFF));
    // A QLabel has no clicked signal, so eventFilter watches its mouse events and calls
    // clientMailText_MouseUp.
    clientMailText->installEventFilter(this);
    StaticText17 = label(Canvas6, QStringLiteral("Email:"), 16, 431, 100, 20, kBottomLeft, cardBold, black);
    clientNameText = label(Canvas6, QString(), 16, 415, 146, 20, kBottomLeft, card, black);
    Canvas3 = canvas(Rectangle3, "bottomLeopard2", 0, 341, 185, 27, kBottomLeft);
    PushButton1 = new QPushButton(QStringLiteral("Show All"), Canvas3);
    PushButton1->setFont(systemFont(11));
    put(PushButton1, 55, 346, 80, 18, kBottomLeft);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });

    // Clients page: the list (its behaviour is the client handling's).
    ListBox2 = new platform::ListBox(clients);
    put(ListBox2, 0, 3, 256, 485, kStretchDown);
    ListBox2->ColumnCount(7);
    // Only the first column can be seen; the other six have no width and can carry data along with
    // the row.
    ListBox2->ColumnWidths(QStringLiteral("100%,0,0,0,0,0,0"));
    ListBox2->HasHeading(true);
    ListBox2->Headings({QStringLiteral("Clients"), QStringLiteral("Contact")});
    ListBox2->DefaultRowHeight(20);
    ListBox2->setFont(formFont(QStringLiteral("Verdana"), 12));
    ListBox2->ColumnsResizable(false);
    ListBox2->ScrollBarHorizontal(false);

    // Projects page: the summary panel.
    Rectangle1 = rectangle(projects, "#828B98", "#707986", 184, 424, 626, 100, kBottomLeft);
    const QFont panel = lucida(12);
    const QFont panelBold = lucida(12, true);
    auto value = [&](int x, int y, int w, const QString& text, bool bold = false) {
        return label(Rectangle1, text, x, y, w, 20, kBottomLeft, bold ? panelBold : panel, white);
    };
    auto caption = [&](const char* text, int x, int y, int w, Qt::Alignment align, bool bold = false) {
        return label(Rectangle1, QString::fromLatin1(text), x, y, w, 20, kBottomLeft,
                     bold ? panelBold : panel, white, align);
    };
    StaticText12 = value(329, 485, 55, kNoAmount);
    StaticText22 = caption("Expenses:", 269, 485, 58, Qt::AlignRight);
    StaticText13 = value(506, 485, 55, kNoAmount);
    StaticText23 = caption("Flat Rates:", 435, 485, 69, Qt::AlignRight);
    StaticText24 = caption("Sessions:", 609, 464, 59, Qt::AlignLeft);
    StaticText14 = value(668, 464, 55, kNoAmount);
    StaticText25 = value(503, 464, 44, kNoAmount);
    StaticText26 = caption("Discount:", 443, 464, 59, Qt::AlignLeft);
    StaticText27 = value(310, 464, 65, kNoAmount);
    StaticText28 = value(671, 443, 58, kNoAmount);
    StaticText29 = caption("Payments:", 600, 443, 69, Qt::AlignRight);
    StaticText30 = caption("Credit:", 262, 464, 46, Qt::AlignRight);
    StaticText43 = value(310, 443, 100, kNoDate);
    StaticText31 = value(493, 443, 56, kNoAmount);
    StaticText32 = caption("Balance:", 422, 443, 69, Qt::AlignRight);
    StaticText44 = caption("Date:", 269, 443, 35, Qt::AlignLeft);
    StaticText15 = value(694, 485, 66, kNoAmount, true);
    StaticText45 = caption("Project Total:", 590, 485, 100, Qt::AlignRight, true);
    Canvas7 = canvas(Rectangle1, "shadowBase38", 209, 486, 42, 7, kBottomLeft);
    statuscanvas = canvas(Rectangle1, "GetInfo", 209, 452, 38, 40, kBottomLeft);
    // Undoes the scaling that the canvas helper sets: status pictures are shown centred at their
    // own size instead of being stretched to 38 by 40.
    statuscanvas->setScaledContents(false);
    statuscanvas->setAlignment(Qt::AlignCenter);
    Separator1 = separator(projects, 185, 424, 625, 1, kBottomLeft);

    // Clients page: the fields of the selected client.
    Rectangle2 = rectangle(clients, "#828B98", "#828B98", 256, 0, 554, 525, kStretchDown);
    EditField6 = area(Rectangle2, 286, 364, 490, 90, kStretchDown);
    EditField4 = field(Rectangle2, 286, 187, 490, 22, kTopLeft);
    EditField7 = field(Rectangle2, 286, 234, 490, 22, kTopLeft);
    // The email and web fields are made to look like links. A new style sheet replaces the one set
    // by field, so the white background has to be repeated here.
    for (QLineEdit* f : {EditField4, EditField7}) {
        QFont u = f->font();
        u.setUnderline(true);
        f->setFont(u);
        f->setStyleSheet(QStringLiteral("background: white; color: #0000FF;"));
    }
    const QFont captionFont = lucida(12, true);
    StaticText48 = label(Rectangle2, QStringLiteral("Web:"), 286, 216, 100, 20, kTopLeft, captionFont, white);
    StaticText1 = label(Rectangle2, QStringLiteral("Company:"), 286, 44, 100, 20, kTopLeft, captionFont, white);
    StaticText2 = label(Rectangle2, QStringLiteral("Notes:"), 286, 346, 100, 20, kTopLeft, captionFont, white);
    StaticText3 = label(Rectangle2, QStringLiteral("Address:"), 286, 260, 100, 20, kTopLeft, captionFont, white);
    StaticText4 = label(Rectangle2, QStringLiteral("Email:"), 286, 170, 100, 20, kTopLeft, captionFont, white);
    StaticText49 = label(Rectangle2, QStringLiteral("Phone:"), 286, 129, 100, 20, kTopLeft, captionFont, white);
    StaticText50 = label(Rectangle2, QStringLiteral("Contact Name:"), 288, 85, 145, 20, kTopLeft, captionFont, white);
    EditField5 = area(Rectangle2, 286, 280, 490, 62, kTopLeft);
    EditField1 = area(Rectangle2, 286, 63, 490, 22, kTopLeft);
    EditField2 = field(Rectangle2, 288, 103, 490, 22, kTopLeft);
    EditField3 = field(Rectangle2, 286, 147, 490, 22, kTopLeft);
    editClientBtn = new QPushButton(QStringLiteral("Edit"), Rectangle2);
    put(editClientBtn, 286, 466, 80, 20, kBottomLeft);

    // Client filter list.
    cList = new platform::ListBox(projects);
    put(cList, 0, 0, 185, 342, kStretchDown);
    cList->ColumnCount(1);
    cList->HasHeading(true);
    cList->Headings({QStringLiteral("Clients")});
    cList->DefaultRowHeight(18);
    cList->setFont(lucida(12));
    cList->ColumnsResizable(false);
    cList->ScrollBarHorizontal(false);
    cList->Change = [this] { cList_Change(); };
    // The list calls these hooks while it lives, and they capture this; both belong to the same
    // window, which owns the list through the page.
    cList->CellBackgroundPaint = [this](QPainter& g, int row, int column) {
        return cList_CellBackgroundPaint(g, row, column);
    };
    Separator3 = separator(Rectangle3, -3, 365, 188, 5, kBottomLeft);

    // Project list.
    ListBox1 = new FileLister(projects);
    put(ListBox1, 184, 31, 626, 393, kAll);
    ListBox1->ColumnCount(7);
    // Widths in the order of Col: name, invoice and due date are visible, while path, rank, status
    // date and the spare seventh column are hidden. The handlers read the hidden cells, so they
    // must stay filled.
    ListBox1->ColumnWidths(QStringLiteral("70%,0%,0%,15%,15%,0,0"));
    ListBox1->HasHeading(true);
    // The leading spaces push the word Project clear of the status button Canvas1, which covers
    // the first 45 pixels of this heading.
    ListBox1->Headings({QStringLiteral("            Project"), QStringLiteral("path"),
                        QStringLiteral("status"), QStringLiteral("Invoice"),
                        QStringLiteral("Due Date")});
    ListBox1->DefaultRowHeight(25);
    ListBox1->setFont(lucida(12));
    // Several rows may be selected at once; modifyStatus then changes all of them, while
    // getProjInfo shows the figures of the one at ListIndex.
    ListBox1->MultipleSelection(true);
    ListBox1->EnableDragReorder(true);
    ListBox1->ColumnsResizable(false);
    ListBox1->ScrollBarHorizontal(false);
    ListBox1->HeaderPressed = [this](int column) { return ListBox1_HeaderPressed(column); };
    ListBox1->CompareRows = [this](int r1, int r2, int column, int& result) {
        return ListBox1_CompareRows(r1, r2, column, result);
    };
    ListBox1->CellBackgroundPaint = [this](QPainter& g, int row, int column) {
        return ListBox1_CellBackgroundPaint(g, row, column);
    };
    ListBox1->CellTextPaint = [this](QPainter& g, int row, int column, int x, int y) {
        return ListBox1_CellTextPaint(g, row, column, x, y);
    };
    ListBox1->Change = [this] { ListBox1_Change(); };
    ListBox1->DoubleClick = [this] { ListBox1_DoubleClick(); };
    // Answers true for Return alone, after opening the project; for other keys it answers false
    // and does nothing.
    ListBox1->KeyDown = [this](const QString& key) {
        if (key != platform::ListBox::KeyReturn)
            return false;
        ListBox1_KeyUp(key);
        return true;
    };
    // Qt emits customContextMenuRequested only under this policy; without it the status menu would
    // never be asked for.
    ListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ListBox1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { ListBox1_ConstructContextualMenu(pos); });
    Canvas5 = canvas(projects, "divideLine2", 225, 32, 3, 16, kTopLeft);
    Separator4 = separator(projects, 229, 34, 2, 11, kTopLeft);

    // Search box.
    Canvas9 = canvas(projects, "searchpic", 466, 2, 337, 28, kTopLeft);
    searchclear = new AutoButton(Canvas9);
    searchclear->setBackdrop(platform::picture(QStringLiteral("searchx")));
    put(searchclear, 773, 9, 18, 21, kTopLeft);
    // Hidden while the search box is empty; searchField_TextChange shows it as soon as there is
    // text to clear.
    searchclear->hide();
    searchclear->MouseUp = [this] { searchclear_MouseUp(); };
    searchField = new QLineEdit(Canvas9);
    searchField->setFrame(false);
    searchField->setFont(systemFont(12));
    searchField->setStyleSheet(QStringLiteral("background: white;"));
    put(searchField, 583, 9, 185, 15, kTopLeft);
    connect(searchField, &QLineEdit::textChanged, this, [this] { searchField_TextChange(); });
    // returnPressed carries no key, so the handler is given KeyReturn, the one key it acts on.
    connect(searchField, &QLineEdit::returnPressed, this,
            [this] { searchField_KeyDown(platform::ListBox::KeyReturn); });

    // Sort-by-status button over the start of the Project heading.
    Canvas1 = new AutoButton(projects);
    Canvas1->setBackdrop(platform::picture(QStringLiteral("statusPicCrop7")));
    put(Canvas1, 184, 30, 45, 18, kTopLeft);
    Canvas1->Action = [this] { Canvas1_Action(); };

    // Clients page: the bar under the list.
    Rectangle4 = rectangle(clients, "#B3B3B3", "#999999", 0, 485, 256, 39, kBottomLeft);
    UtilityButton2 = new AutoButton(Rectangle4);
    UtilityButton2->ButtonType = 2;
    UtilityButton2->setToolTip(QStringLiteral("Delete client"));
    put(UtilityButton2, 50, 495, 43, 24, kBottomLeft);
    UtilityButton2->setEnabled(false);
    UtilityButton2->hide();
    UtilityButton11 = new AutoButton(Rectangle4);
    UtilityButton11->ButtonType = 1;
    UtilityButton11->setToolTip(QStringLiteral("Add client"));
    put(UtilityButton11, 12, 495, 43, 24, kBottomLeft);
    UtilityButton11->hide();
    PushButton3 = new QPushButton(QStringLiteral("Export"), Rectangle4);
    PushButton3->setToolTip(QStringLiteral("Export client data"));
    put(PushButton3, 160, 494, 80, 20, kBottomLeft);

    // The toolbar.
    Toolbar11 = new Toolbar1(this);
    addToolBar(Toolbar11);
    Toolbar11->Action = [this](const QString& name) { Toolbar11_Action(name); };

    // Adds the heights of the toolbar and of the menu, if there is one, so that the form itself
    // starts at its design height.
    resize(kFormWidth, kFormHeight + Toolbar11->sizeHint().height() +
                           (menuWidget() ? menuWidget()->sizeHint().height() : 0));
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect r = screen->availableGeometry();
        // Centres the window in the part of the screen left free by docks and task bars. It uses
        // width() and height(), so it has to follow the resize above.
        move(r.center() - QPoint(width() / 2, height() / 2));
    }
}

// ---- window events -----------------------------------------------------------

void projclientmanager::Open()
{
    // Turns the direction round: 1 becomes -1 and any other value becomes 1. The same two numbers
    // are handed to sortList as the direction.
    theSortOrder = theSortOrder == 1 ? -1 : 1;
    sortList(ColRank, int(theSortOrder));
    // "2" is ColRank as text. Writing it here means that the window opens sorted by status
    // whatever column was stored before, and that the next loadList keeps to that.
    PrefsModule::gSColumnStr = QStringLiteral("2");
    PrefsModule::gSDirection = ListBox1->ColumnSortDirection(ColRank);
    if (PrefsModule::gSaveWindowPositions)
        getMySpecs();
    // Applies after the saved position was restored too: a window whose top lies above 150 is
    // moved down to 150, its horizontal place kept.
    if (y() < 150)
        move(x(), 150);
    Globals::gManagerOpen = true;
    show();
}

void projclientmanager::Close()
{
    // The position is saved on closing whether or not gSaveWindowPositions is set; that setting
    // decides only whether Open uses it.
    saveMySpecs();
    Globals::gManagerOpen = false;
}

// ActivationChange comes both when the window gains and when it loses activation; isActiveWindow
// lets only the gain through. ListBox1 is tested because a change event may come before buildForm
// has made the list.
void projclientmanager::changeEvent(QEvent* event)
{
    WindowMenuWindow::changeEvent(event);
    // Project windows save when they are left, so coming back shows the
    // state just saved.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && ListBox1 &&
        ListBox1->ListIndex() >= 0)
        getProjInfo();
}

bool projclientmanager::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == clientMailText) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            return true; // so that the release comes here too
        case QEvent::MouseButtonRelease:
            clientMailText_MouseUp();
            return true;
        case QEvent::Enter:
            // The hand is shown only when the text could be an address, so an empty label or a
            // plain word does not look clickable.
            if (clientMailText->text().contains(u'@'))
                clientMailText->setCursor(Qt::PointingHandCursor);
            return false;
        case QEvent::Leave:
            clientMailText->setCursor(Qt::ArrowCursor);
            return false;
        default:
            break;
        }
    }
    // Events not used up above go on to the base class, which may have filters of its own.
    return WindowMenuWindow::eventFilter(watched, event);
}

// ---- the project list -----------------------------------------------------------

void projclientmanager::loadList()
{
    // Without a data folder the rows stay as they are and are merely sorted again.
    if (!PrefsModule::gDataFolder.isEmpty()) {
        // The projects as they stand once what closed windows promised is
        // done: none is listed without rows promised to it.
        ProjectFollowing::keepPromises(PrefsModule::gDataFolder);
        const projectList::ListOptions options = projectList::ListOptions::current();
        QStringList skipped, undecodable;
        // The rows are gathered before the old ones are deleted. Files that could not be listed
        // come back in two separate lists, as each kind has its own message.
        const std::vector<projectList::ProjectRow> rows =
            projectList::buildProjectList(options, &skipped, &undecodable);
        ListBox1->DeleteAllRows();
        int lastOverdue = -1;
        Rewrites rewrites;
        for (const projectList::ProjectRow& r : rows) {
            // The cells must stand in the order of Col, since the handlers fetch them by those
            // numbers. The seventh is left empty.
            ListBox1->AddRow(QStringList{r.name, r.path, r.rank, r.invoice, r.dueDate, r.statusDate, QString()});
            if (!r.picture.isEmpty())
                ListBox1->RowPicture(ListBox1->LastIndex(), platform::picture(r.picture));
            if (r.overdue) {
                // This project alone is marked: its file gets the Overdue name,
                // and keeps its time, as the user changed nothing.
                QString error;
                dataUpdate::LayoutNotice told;
                rewrites.add(r.path,
                             statusRewrite::rewriteStatus(r.path, options.names[projectList::Overdue], QString(),
                                                          &error, platform::FileTime::Kept, &told),
                             error, told);
                // Counts rows in the order they were added, so it is good only until the list is
                // sorted.
                lastOverdue = ListBox1->LastIndex();
            }
        }
        reportRewrites(rewrites);
        reportSkippedFiles(options.dataFolder, skipped, projectList::skippedFilesMessage);
        reportSkippedFiles(options.dataFolder, undecodable, projectList::undecodableFilesMessage);
        // Selects the last project found overdue. This must happen before sortList below, which
        // moves the rows away from the indexes noted in the loop.
        if (lastOverdue >= 0)
            ListBox1->ListIndex(lastOverdue);
        // Due dates are brought to year-month-day form before sorting, because that column is
        // compared as text.
        ConvToSqlDate(ListBox1);
    }
    // Sorting by status, ascending, is the fallback for a missing or impossible stored column.
    int column = ColRank;
    int direction = platform::ListBox::SortAscending;
    if (!PrefsModule::gSColumnStr.isEmpty()) {
        const qint64 c = platform::intVal(PrefsModule::gSColumnStr);
        // With seven columns 0 to 6 are accepted. A stored "9" falls back to status ascending, and
        // the stored direction is then ignored too.
        if (c >= 0 && c < ListBox1->ColumnCount()) {
            column = int(c);
            // Any negative number means descending; zero and positive numbers mean ascending, so a
            // reload never ends with an unsorted direction.
            direction = PrefsModule::gSDirection < 0 ? platform::ListBox::SortDescending
                                                     : platform::ListBox::SortAscending;
        }
    }
    sortList(column, direction);
}

// Direction and column have to be set before Sort, which works from them. Sorting by ColRank goes
// through ListBox1_CompareRows; the other columns are compared as text.
void projclientmanager::sortList(int column, int direction)
{
    ListBox1->ColumnSortDirection(column, direction);
    ListBox1->SortedColumn(column);
    ListBox1->Sort();
}

// Rewrites the due date cells so that text order is date order: 2024-03-09 sorts before
// 2024-11-02, which day-first or month-first text would not guarantee. Only the cells change, not
// the project files. A list with fewer than five columns has no due date and is left alone.
void projclientmanager::ConvToSqlDate(platform::ListBox* list)
{
    if (!list || list->ColumnCount() <= ColDue)
        return;
    for (int row = 0; row < list->ListCount(); ++row) {
        const QString text = list->Cell(row, ColDue);
        const QString sql = projectList::sqlFormOrAsIs(text);
        if (sql != text)
            list->Cell(row, ColDue, sql);
    }
}

QString projclientmanager::getProjectStatus(const QString& file)
{
    // Read from the file at each call, so the answer does not depend on what the list shows.
    return projectList::readProjectSummaryLine(file).status;
}

QString projclientmanager::rewriteFailure(const QString& path, const QString& error)
{
    // Both values go in with one arg call. Chained calls would look for markers in the text
    // already inserted, and a file name containing "%2" would be garbled.
    return QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), error);
}

// The callers run the rewrite inside the argument list of this call. error and told therefore have
// to stay references: they are read in here, after the rewrite has filled them, whatever order the
// arguments are evaluated in. Passed by value, they could be copied while still empty.
void projclientmanager::Rewrites::add(const QString& path, statusRewrite::Result result, const QString& error,
                                      const dataUpdate::LayoutNotice& told)
{
    brought << told;
    // Only a failed write counts as a failure; every other result passes without a message. An
    // empty error text gets a general one, so that no line of the message ends in a bare colon.
    if (result == statusRewrite::Result::WriteFailed)
        failed << rewriteFailure(path, error.isEmpty() ? QStringLiteral("the file could not be written") : error);
}

// Called once after a whole batch, so that ten failed files give one message with ten lines rather
// than ten messages.
void projclientmanager::reportRewrites(const Rewrites& rewrites)
{
    dataUpdate::tellBrought(this, rewrites.brought);
    if (!rewrites.failed.isEmpty())
        platform::services().message(
            this, QStringLiteral("The status of these projects could not be changed; their files are as they were."),
            rewrites.failed.join(u'\n'));
}

void projclientmanager::reportSkippedFiles(const QString& folder, const QStringList& names,
                                           QString (*message)(const QStringList&))
{
    // Told once in a run for each file: the list is loaded again and again.
    static QSet<QString> told;
    QStringList fresh;
    for (const QString& name : names) {
        const QString path = platform::child(folder, name);
        // The key is the full path, so a file of the same name in another data folder is told
        // again. The set is shared by both kinds of message: a file told as skipped is not told
        // later as undecodable.
        if (!told.contains(path)) {
            told.insert(path);
            fresh << name;
        }
    }
    if (fresh.isEmpty())
        return;
    // The caller chooses the wording through the function pointer; it gets only the names not told
    // before.
    platform::services().message(this, message(fresh));
}

// Changes the files of all selected rows. The list is not reloaded here, so the rows show their
// former status until loadList runs.
void projclientmanager::modifyStatus(const QString& newStatus)
{
    if (ListBox1->ListIndex() < 0)
        return;
    Rewrites rewrites;
    for (int row = 0; row < ListBox1->ListCount(); ++row) {
        if (ListBox1->Selected(row))
            chooseStatus(ListBox1->Cell(row, ColPath), newStatus, rewrites);
    }
    reportRewrites(rewrites);
}

// Changes one project by the user's choice and records the outcome without telling it; the caller
// calls reportRewrites when its batch is done. Today's date goes along with the new status.
void projclientmanager::chooseStatus(const QString& path, const QString& status, Rewrites& rewrites)
{
    QString error;
    dataUpdate::LayoutNotice told;
    rewrites.add(path,
                 statusRewrite::chooseStatus(path, status, projectList::StatusNames::current(), platform::today(),
                                             &error, &told),
                 error, told);
}

// Carries renamed statuses into the project files. Each file's status is matched against the
// previous names and, where given, namedElsewhere, and then replaced by the current name. The name
// tables are fetched once, so the whole batch is translated by the same ones.
void projclientmanager::modifyAllStatuses(const std::optional<projectList::StatusNames>& namedElsewhere)
{
    const projectList::StatusNames previous = projectList::StatusNames::previous();
    const projectList::StatusNames current = projectList::StatusNames::current();
    const auto rename = [&](const QString& status) {
        return statusRewrite::renamedStatus(
            status, projectCreation::statusNamesOf(status, previous, namedElsewhere), current);
    };
    // Every project of the data folder, whatever the list shows now (a
    // client filter or a search): a project left with the old name would
    // have no status at all.
    Rewrites rewrites;
    for (const projectList::ListedFile& file : projectList::listProjectFiles(PrefsModule::gDataFolder)) {
        QString error;
        dataUpdate::LayoutNotice told;
        rewrites.add(file.path, statusRewrite::renameStatus(file.path, rename, &error, &told), error,
                     told);
    }
    reportRewrites(rewrites);
}

// The state for "no project selected": figures, date and client card are emptied and the neutral
// picture returns. getProjInfo, when it cannot read a summary, resets only the figures and the
// date, as the row and its client are still valid.
void projclientmanager::clearProjInfo()
{
    for (QLabel* l : {StaticText13, StaticText14, StaticText15, StaticText31, StaticText28,
                      StaticText27, StaticText25, StaticText12})
        l->setText(kNoAmount);
    StaticText43->setText(kNoDate);
    clientNameText->clear();
    clientMailText->clear();
    clientPhoneText->clear();
    showLargePicture(QStringLiteral("GetInfo"));
}

void projclientmanager::getProjInfo()
{
    const int row = ListBox1->ListIndex();
    if (row < 0)
        return;
    // The path comes from the row and the file is read anew each time, so a project just saved
    // shows its new figures.
    const projectSummary::Summary s = projectSummary::readProjectSummary(
        ListBox1->Cell(row, ColPath), App::projectReadOptions(), App::projectWriteOptions());
    if (!s.read || !s.hasFooter) {
        // Never leave another project's figures beside this row.
        for (QLabel* l : {StaticText13, StaticText14, StaticText15, StaticText31, StaticText28,
                          StaticText27, StaticText25, StaticText12})
            l->setText(kNoAmount);
        StaticText43->setText(kNoDate);
        return;
    }
    StaticText43->setText(s.statusDate);
    StaticText31->setText(s.balance);
    StaticText27->setText(s.credit);
    StaticText25->setText(s.discount);
    StaticText14->setText(s.sessions);
    StaticText12->setText(s.expenses);
    StaticText13->setText(s.flatRates);
    StaticText15->setText(s.grandTotal);
    StaticText28->setText(s.payments);
    // Gives the keyboard to the list after a successful read. As changeEvent calls this method,
    // coming back to the window with a project selected moves the focus here as well.
    ListBox1->setFocus();
}

void projclientmanager::showLargePicture(const QString& name)
{
    statuscanvas->setPixmap(platform::picture(name));
    // A pixmap cannot tell which picture it came from, so the name is kept beside it as a
    // property.
    statuscanvas->setProperty("pictureName", name);
}

// ---- handlers of the project list ------------------------------------------

void projclientmanager::ListBox1_Open() { loadList(); }

bool projclientmanager::ListBox1_HeaderPressed(int column)
{
    comparerowsOff = column != ColRank;
    // The list is sorted here, so that the direction stored is the one
    // shown and a reload keeps it.
    int direction = ListBox1->ColumnSortDirection(column);
    // A second press on the sorted column turns it round; a newly pressed column takes up the
    // direction it last had, or ascending if it had none. Pressing Invoice for the first time thus
    // sorts ascending and stores "3"; pressing it again sorts descending.
    if (column == ListBox1->SortedColumn())
        direction = direction == platform::ListBox::SortDescending ? platform::ListBox::SortAscending
                                                                   : platform::ListBox::SortDescending;
    else if (direction == platform::ListBox::SortNone)
        direction = platform::ListBox::SortAscending;
    sortList(column, direction);
    PrefsModule::gSColumnStr = QString::number(column);
    PrefsModule::gSDirection = ListBox1->ColumnSortDirection(column);
    return true;
}

bool projclientmanager::ListBox1_CompareRows(int row1, int row2, int column, int& result)
{
    // Only the status column has an order of its own; the others sort by
    // their text.
    if (column != ColRank)
        return false;
    // result is set only when the answer is true; for the other columns it is left untouched.
    result = projectList::compareByStatus(ListBox1->Cell(row1, ColRank), ListBox1->Cell(row1, ColPath),
                                          ListBox1->Cell(row2, ColRank), ListBox1->Cell(row2, ColPath));
    return true;
}

void projclientmanager::Canvas1_Action()
{
    // The button keeps its direction in theSortOrder, which Open turns too. If Open left it at 1,
    // the first press gives -1, so a press after opening visibly reverses the list.
    theSortOrder = theSortOrder == 1 ? -1 : 1;
    sortList(ColRank, int(theSortOrder));
    PrefsModule::gSColumnStr = QStringLiteral("2");
    PrefsModule::gSDirection = ListBox1->ColumnSortDirection(ColRank);
}

// Paints the selected row as a vertical gradient with a darker line along the top. Both lists use
// it, so their selections look the same.
void projclientmanager::paintSelection(QPainter& g, int width, int height)
{
    const int top[3] = {170, 180, 194};
    const int bottom[3] = {130, 143, 160};
    for (int y = 0; y <= height; ++y) {
        int c[3];
        for (int i = 0; i < 3; ++i)
            c[i] = height > 0 ? int(double(bottom[i]) * y / height + double(top[i]) * (height - y) / height)
                              : top[i];
        g.setPen(QColor(c[0], c[1], c[2]));
        g.drawLine(0, y, width, y);
    }
    g.setPen(QColor(153, 163, 176));
    g.drawLine(0, 0, width, 0);
}

bool projclientmanager::ListBox1_CellBackgroundPaint(QPainter& g, int row, int column)
{
    const QSize size = ListBox1->CellSize(row, column);
    if (ListBox1->Selected(row)) {
        paintSelection(g, size.width(), size.height());
        return true;
    }
    // Rows are striped by their position in the list, even ones bluish and odd ones white, so the
    // stripes stay regular after sorting or filtering.
    g.fillRect(QRect(QPoint(0, 0), size), row % 2 == 0 ? QColor(241, 245, 250) : QColor(255, 255, 255));
    return false;
}

bool projclientmanager::ListBox1_CellTextPaint(QPainter& g, int row, int /*column*/, int, int)
{
    // Begun and In Progress projects past their due date are drawn red; the
    // status is taken from its own column.
    const QString rank = ListBox1->Cell(row, ColRank);
    if (rank != QLatin1String("0") && rank != QLatin1String("1"))
        return false;
    const QString due = ListBox1->Cell(row, ColDue);
    // A date in year-month-day form has exactly ten characters. Empty cells, the eight characters
    // of "--/--/--" and dates left unconverted are passed over before parsing.
    if (due.size() != 10)
        return false;
    const QDate d = platform::parseSqlDate(due);
    if (d.isValid() && platform::totalSeconds(d) < platform::totalSeconds(platform::now()))
        g.setPen(QColor(255, 0, 0));
    return false;
}

void projclientmanager::ListBox1_Change()
{
    const int row = ListBox1->ListIndex();
    // No row, or a row without a name, counts as no selection.
    if (row < 0 || ListBox1->Cell(row, ColName).isEmpty()) {
        clearProjInfo();
        return;
    }
    getProjInfo();
    // The listed name can carry a mark that is not part of the file name; it has to go before the
    // name is used to build a path or to find the client.
    const QString name = projectList::withoutDefaultMark(ListBox1->Cell(row, ColName));
    const QString folder = PrefsModule::gDataFolder;
    // gProjectFile changes only if the folder exists, the name is a plain file name and the file
    // is there. Otherwise it keeps its former value.
    if (!folder.isEmpty() && QFileInfo(folder).isDir() && platform::isPlainFileName(name) &&
        QFileInfo::exists(platform::child(folder, name)))
        Globals::gProjectFile = platform::child(folder, name);
    showClientOf(name);
    showLargePicture(projectList::largePictureName(ListBox1->Cell(row, ColRank)));
}

void projclientmanager::showClientOf(const QString& projectName)
{
    const QString client = projectList::clientPart(projectName);
    // The smaller of the stored count and the real size is the limit, so at() is never given an
    // index beyond the array. The type is spelled out because std::min needs both arguments to
    // have one type.
    const qint64 count = std::min<qint64>(PrefsModule::clientCount, PrefsModule::clientClassData.size());
    for (qint64 i = 0; i < count; ++i) {
        const ClientClass& c = PrefsModule::clientClassData.at(i);
        // Clients go by their company, or by their own name where the company is empty. The client
        // part of a project name is compared with that label, and the first match wins.
        const QString label = c.ClientCompany.isEmpty() ? c.ClientName : c.ClientCompany;
        if (platform::sameText(label, client)) {
            clientNameText->setText(c.ClientName);
            clientMailText->setText(c.ClientEmail);
            clientPhoneText->setText(c.ClientPhone);
            return;
        }
    }
    // A client deleted or renamed outside: show nobody rather than another.
    clientNameText->clear();
    clientMailText->clear();
    clientPhoneText->clear();
}

void projclientmanager::ListBox1_DoubleClick() { openSelectedProject(); }

void projclientmanager::ListBox1_KeyUp(const QString& key)
{
    if (key == platform::ListBox::KeyReturn && ListBox1->ListIndex() >= 0)
        openSelectedProject();
}

bool projclientmanager::ListBox1_ConstructContextualMenu(const QPoint& pos)
{
    const int row = ListBox1->rowAt(pos.y());
    // Below the last row, or in an empty list, there is no project to act on and no menu appears.
    if (row < 0 || row >= ListBox1->ListCount())
        return false;
    // The menu is about the row under the pointer.
    if (!ListBox1->Selected(row))
        ListBox1->ListIndex(row);
    const projectList::StatusNames names = projectList::StatusNames::current();
    QMenu menu(this);
    for (int i = 0; i < 7; ++i) {
        // In a menu text a single "&" marks the shortcut letter and disappears, so a status "R&D"
        // is handed over as "R&&D" to read correctly.
        QAction* a = menu.addAction(QString(names[i]).replace(u'&', QStringLiteral("&&")));
        // The name itself is kept as data, since the text of the entry may hold doubled ampersands
        // that must not get into the project file.
        a->setData(names[i]);
    }
    QAction* chosen = menu.exec(ListBox1->viewport()->mapToGlobal(pos));
    if (!chosen) {
        // The list is read again even if the menu was dismissed, which also ends a client filter
        // or search.
        loadList();
        return true;
    }
    applyContextStatus(row, chosen->data().toString());
    return true;
}

void projclientmanager::applyContextStatus(int row, const QString& status)
{
    // Checked again because events are handled while the menu is open, and the list may have
    // become shorter by then.
    if (row >= 0 && row < ListBox1->ListCount()) {
        Rewrites rewrites;
        chooseStatus(ListBox1->Cell(row, ColPath), status, rewrites);
        reportRewrites(rewrites);
    }
    // Reloading brings the new rank, picture and sort position into the list; changing the file
    // alone would leave the row as it was.
    loadList();
}

// ---- client filter, mail link and search ------------------------------------

void projclientmanager::cList_Open() { loadClist(); }

void projclientmanager::cList_Change()
{
    // The full list has to come first: the previous filter removed its rows, so going from one
    // client to another would otherwise search among the rows of the first.
    loadList();
    const int selected = cList->ListIndex();
    if (selected < 0) {
        clientNameText->clear();
        clientMailText->clear();
        clientPhoneText->clear();
        return;
    }
    const QString label = cList->Cell(selected, 0);
    // Runs from the end because RemoveRow moves later rows up. Removing row 2 makes row 3 the new
    // row 2, and row 3 has already been looked at; counting upwards would skip it.
    for (int row = ListBox1->ListCount() - 1; row >= 0; --row)
        if (!platform::sameText(projectList::clientPart(ListBox1->Cell(row, ColName)), label))
            ListBox1->RemoveRow(row);
    ListBox1->ScrollPosition(0);
    ListBox1->Refresh();
    // The record is found by the label together with the row's second cell, not by the row number;
    // a negative index means that there is none.
    const qint64 index =
        clientRules::rowRecord(PrefsModule::clientClassData, PrefsModule::clientCount, label, cList->Cell(selected, 1));
    if (index >= 0) {
        const ClientClass& c = PrefsModule::clientClassData.at(index);
        clientNameText->setText(c.ClientName);
        clientMailText->setText(c.ClientEmail);
        clientPhoneText->setText(c.ClientPhone);
    }
}

bool projclientmanager::cList_CellBackgroundPaint(QPainter& g, int row, int column)
{
    const QSize size = cList->CellSize(row, column);
    if (cList->Selected(row)) {
        paintSelection(g, size.width(), size.height());
        return true;
    }
    // The same colour as #D8DDE6 of Rectangle3, so that the list and the panel below it form one
    // surface.
    g.fillRect(QRect(QPoint(0, 0), size), QColor(216, 221, 230));
    return false;
}

// Reading the folder again brings back the rows that a client filter or a search took out.
void projclientmanager::PushButton1_Action() { loadList(); }

void projclientmanager::clientMailText_MouseUp()
{
    // Only an address: the text can never add headers to the message.
    QString text = clientMailText->text().trimmed();
    // Seven characters is the length of "mailto:". The prefix is removed so that mailLink gets the
    // bare address.
    if (platform::sameText(text.left(7), QStringLiteral("mailto:")))
        text = text.mid(7);
    const QUrl address = clientRules::mailLink(text);
    // If no valid link can be made from the text, a click does nothing.
    if (address.isValid())
        platform::services().openUrl(address);
}

void projclientmanager::searchField_TextChange()
{
    // Typing only shows or hides the clear button; the search itself waits for Return.
    searchclear->setVisible(!searchField->text().isEmpty());
}

void projclientmanager::searchField_KeyDown(const QString& key)
{
    const QString text = searchField->text();
    // Return in an empty box does nothing; it does not reload the list.
    if (key != platform::ListBox::KeyReturn || text.isEmpty())
        return;
    // The project's name is searched, not the folder it lies in.
    for (int row = ListBox1->ListCount() - 1; row >= 0; --row)
        if (!projectList::nameMatches(ListBox1->Cell(row, ColName), text))
            ListBox1->RemoveRow(row);
}

void projclientmanager::searchclear_MouseUp()
{
    // Clearing the text fires textChanged, which hides this button; the reload then brings back
    // the rows the search removed.
    searchField->clear();
    loadList();
}

// The toolbar, the window commands and the File-menu handlers are in
// ManagerCommands.cpp.
