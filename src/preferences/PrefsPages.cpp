// The form of the preferences window's seven pages, and the wiring of their
// controls to the change handlers.

#include "preferences/PrefsWindow2.h"

#include "preferences/PrefsForm.h"
#include "preferences/PrefsRules.h"
#include "projectwindow/ProjectWindowControls.h"
#include "projectwindow/controls/NumbersOnlyField.h"
#include "settings/Globals.h"
#include "settings/PrefsFile.h"

#include "platform/Pictures.h"
#include "platform/Services.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

using namespace prefsForm;

namespace {

// Builds the controls of the preferences window page by page at fixed pixel positions, gives them
// starting texts and states, and ties their signals to the window's handler methods. The build
// methods store each control in a member, and connectHandlers() reads those members, so the pages
// have to be built before it runs. While the controls are being filled with stored settings,
// filling_ keeps most handlers quiet. Typed text goes through refusedText() before its handler;
// that method restores the last accepted text, kept in acceptedText_, when the new text can't be
// kept. rememberTexts() sets up that record, and eventFilter() passes key presses in two minute
// fields to their own handlers.
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kCentre = Qt::AlignCenter;
// Wrapped text hangs from the top of its box, so the first line stays where it is whether the text
// takes one line or several.
constexpr Qt::Alignment kWrap = Qt::AlignLeft | Qt::AlignTop;

// Returns the label it was given, so the call can be put round label() inside an assignment. The
// label's parent and owner don't change.
QLabel* wrapping(QLabel* l)
{
    l->setWordWrap(true);
    return l;
}

} // namespace

// ---- General ------------------------------------------------------------------------

void PrefsWindow2::buildGeneralPage(QWidget* p)
{
    const QFont lg = lucida(12);
    const QFont lgBold = lucida(12, true);
    const QFont sys12 = systemFont(12);
    const QFont sys = systemFont();
    const QFont sysBold = systemFont(0, true);

    // The frames are made before the controls that stand inside them. They are all children of the
    // same page, and Qt stacks later children above earlier ones. A frame made last would lie over
    // its controls and take their mouse clicks.
    GroupBox2 = groupBox(p, "GroupBox2", QStringLiteral("Sessions"), 65, 88, 498, 73, lgBold);
    GroupBox1 = groupBox(p, "GroupBox1", QString(), 56, 349, 495, 34, lg);

    Label4 = label(p, "Label4", QStringLiteral("Local Currency Symbol:"), 65, 38, 165, 20, sysBold, kRight);
    Label5 = label(p, "Label5", QStringLiteral("Untitled"), 234, 39, 90, 20, sys);
    StaticText1 = label(p, "StaticText1", QStringLiteral("Default Rate:"), 346, 38, 94, 20, lgBold);
    StaticText31 = label(p, "StaticText31", QStringLiteral("$"), 441, 37, 30, 20, verdana(12), kRight);
    EditField1 = field(p, "EditField1", QStringLiteral("50.00"), 475, 38, 85, 20, sys12);
    StaticText3 = label(p, "StaticText3", QStringLiteral("Default Currency Symbol:"), 65, 62, 175, 21, lgBold);
    EditField2 = field(p, "EditField2", QStringLiteral("$"), 246, 62, 37, 20, sys12);
    EditField2->setAlignment(Qt::AlignCenter);
    StaticText49 = label(p, "StaticText49", QStringLiteral("Default Tax %"), 378, 63, 96, 20, lgBold);
    EditField48 = field(p, "EditField48", QStringLiteral("0.0"), 476, 62, 85, 20, sys12);

    StaticText39 = label(p, "StaticText39", QStringLiteral("Billed Sessions:"), 106, 107, 111, 20, sys);
    RadioButton3 = radio(p, "RadioButton3", QStringLiteral("Always Check"), 209, 108, 110, 20, lg);
    RadioButton4 = radio(p, "RadioButton4", QStringLiteral("Never Check"), 321, 108, 102, 20, lg, true);
    RadioButton5 = radio(p, "RadioButton5", QStringLiteral("Ask to Check"), 425, 108, 110, 20, lg);
    // Two independent choices share this page. Qt treats ungrouped radio buttons with the same
    // parent as one exclusive set, so without the two groups, picking a controller corner would
    // clear the billed sessions choice. A further set of radio buttons on this page needs a group
    // of its own too.
    billedGroup_ = radioGroup(this, {RadioButton3, RadioButton4, RadioButton5});
    CheckBox6 = checkBox(p, "CheckBox6", QStringLiteral("Round session times up to next"), 104, 134, 216, 20, lg);
    PopupMenu1 = new QComboBox(p);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->setFont(lg);
    // The rows hold the minutes as text. A row's index is not its value: index 2 is "15" and index
    // 5 is "60".
    PopupMenu1->addItems({QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("15"), QStringLiteral("20"),
                          QStringLiteral("30"), QStringLiteral("60")});
    PopupMenu1->setCurrentIndex(0);
    // Starts greyed out, and nothing in the building of the page enables it. Setting the row and
    // the state here runs no handler, since the signals are connected later.
    PopupMenu1->setEnabled(false);
    placeOnPage(PopupMenu1, 322, 134, 51, 20);
    StaticText38 = label(p, "StaticText38", QStringLiteral("mins."), 383, 134, 35, 20, lg);
    // Saved sessions keep the minutes they were worked out with.
    roundingNote = wrapping(label(p, "roundingNote", QStringLiteral("Applies to sessions worked out from now on."),
                                  420, 130, 140, 30, lucida(10), kWrap));

    CheckBox22 = checkBox(p, "CheckBox22", QStringLiteral("Save window positions"), 65, 178, 233, 20, sysBold);
    minChargeCheckbox =
        checkBox(p, "minChargeCheckbox", QStringLiteral("Minimum Charge Time"), 322, 178, 177, 20, sysBold);
    minChargeFld = field(p, "minChargeFld", QStringLiteral("30"), 504, 178, 24, 20, sys12);
    StaticText51 = label(p, "StaticText51", QStringLiteral("mins."), 533, 179, 40, 20, lgBold);
    CheckBox14 =
        checkBox(p, "CheckBox14", QStringLiteral("Use Alternating List Row Colors"), 321, 209, 240, 20, sysBold);
    CheckBox1 =
        checkBox(p, "CheckBox1", QStringLiteral("Show Project Manager at startup"), 65, 210, 252, 20, lgBold, true);
    EditField3 = field(p, "EditField3", QStringLiteral("5"), 456, 240, 29, 22, lg);
    CheckBox2 =
        checkBox(p, "CheckBox2", QStringLiteral("AutoPause background sessions"), 65, 242, 252, 20, lgBold, true);
    CheckBox2->setToolTip(QStringLiteral("Pause running sessions except on the frontmost project window."));
    CheckBox3 = checkBox(p, "CheckBox3", QStringLiteral("AutoSave every"), 321, 242, 134, 20, lgBold, true);
    StaticText4 = label(p, "StaticText4", QStringLiteral("mins."), 489, 242, 60, 20, lgBold);
    EditField44 = field(p, "EditField44", QStringLiteral("15"), 396, 273, 29, 22, lg);
    CheckBox15 = checkBox(p, "CheckBox15", QStringLiteral("Pause running session if computer is idle for"), 65, 274,
                          330, 20, lgBold);
    StaticText40 = label(p, "StaticText40", QStringLiteral("mins."), 429, 274, 60, 20, lgBold);
    CheckBox21 = checkBox(p, "CheckBox21", QStringLiteral("Show session time details in project windows"), 65, 306,
                          350, 20, sysBold, true);

    StaticText2 =
        label(p, "StaticText2", QStringLiteral("Default controller placement on screen:"), 64, 351, 276, 30, lgBold);
    RadioButton2 = radio(p, "RadioButton2", QStringLiteral("Top Left"), 345, 357, 80, 20, lg, true);
    RadioButton1 = radio(p, "RadioButton1", QStringLiteral("Top Right"), 431, 357, 90, 20, lg);
    controllerGroup_ = radioGroup(this, {RadioButton2, RadioButton1});
    PushButton7 = button(p, "PushButton7", QStringLiteral("Restore Default Window Positions"), 178, 402, 251, 20, sys);

    // The minute fields take digits only, typed or pasted.
    for (QLineEdit* f : {EditField3, EditField44}) {
        // The window sees these fields' events before the fields do, which is how eventFilter()
        // gets at each key press. The two fields listed here are the same two it compares against,
        // so a field added to this loop has to be added there as well.
        f->installEventFilter(this);
        // The callback is silent while filling_ is set, so text put in by code during the filling
        // doesn't make the computer beep.
        acceptDigitsOnly(f, [this] {
            if (!filling_)
                platform::services().beep();
        });
    }
}

// ---- Personal -------------------------------------------------------------------------

void PrefsWindow2::buildPersonalPage(QWidget* p)
{
    const QFont vd = verdana(12);
    // Lays out one caption and field pair in two fixed columns; only the height differs from row
    // to row. The members are passed by reference and set here. For example, a top of 66 puts the
    // "Street:" caption at 63, 66 and its field at 168, 66, 292 wide and 22 high.
    auto row = [&](const char* labelName, const char* caption, QLabel*& lbl, const char* fieldName,
                   QLineEdit*& fld, int top) {
        lbl = label(p, labelName, QString::fromUtf8(caption), 63, top, 100, 20, vd, kRight);
        fld = field(p, fieldName, QString(), 168, top, 292, 22, vd);
    };
    row("StaticText14", "Name:", StaticText14, "EditField12", EditField12, 39);
    StaticText11 = wrapping(label(p, "StaticText11",
                                  QStringLiteral("Information entered into these fields will appear on invoices. If "
                                                 "you don't wish to have an item displayed leave its field empty."),
                                  470, 50, 94, 133, verdana(10), kWrap));
    // The field numbers don't follow the rows: EditField12 and EditField13 stand above EditField4.
    // Go by the caption, not the number, when looking for a field.
    row("StaticText15", "Street:", StaticText15, "EditField13", EditField13, 66);
    row("StaticText5", "City:", StaticText5, "EditField4", EditField4, 94);
    row("StaticText7", "State/Prov:", StaticText7, "EditField5", EditField5, 122);
    row("StaticText6", "Zip/Postal Code:", StaticText6, "EditField6", EditField6, 149);
    row("StaticText8", "Country:", StaticText8, "EditField7", EditField7, 177);
    row("StaticText9", "Phone:", StaticText9, "EditField8", EditField8, 205);
    row("StaticText10", "Email:", StaticText10, "EditField9", EditField9, 233);
    row("StaticText13", "Website:", StaticText13, "EditField10", EditField10, 260);
    // The message runs over several lines, so it is a QPlainTextEdit and not a line edit. It
    // shares no text class with the other fields, which is why fieldText() and refusedText()
    // handle the two kinds separately.
    EditField11 = new QPlainTextEdit(p);
    EditField11->setObjectName(QStringLiteral("EditField11"));
    EditField11->setFont(vd);
    // Without this, Tab would put a tab character into the message and the keyboard focus would
    // stay in the box.
    EditField11->setTabChangesFocus(true);
    // Lines wrap at the width of the box, so no sideways scrolling is needed. The vertical bar is
    // permanently visible, which keeps the wrapping width the same when the text grows past the
    // box.
    EditField11->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    EditField11->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    EditField11->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    placeOnPage(EditField11, 168, 286, 292, 51);
    StaticText12 = label(p, "StaticText12", QStringLiteral("Message:"), 63, 287, 100, 20, vd, kRight);

    // Top to bottom, as the fields stand.
    QWidget* order[] = {EditField12, EditField13, EditField4, EditField5, EditField6,
                        EditField7,  EditField8,  EditField9, EditField10, EditField11};
    // Each call links one field to the next, so the loop starts at 1 and the ten fields take nine
    // calls. The links have to be made in order, first to last, for Qt to keep them as one chain.
    // Left alone, Qt would follow the order in which the widgets were made.
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

// ---- Invoice --------------------------------------------------------------------------------

void PrefsWindow2::buildInvoicePage(QWidget* p)
{
    const QFont sys = systemFont(12);
    const QFont sysBold = systemFont(12, true);

    // As on the General page, both frames come first so that they lie beneath the controls placed
    // over them.
    GroupBox4 = groupBox(p, "GroupBox4", QStringLiteral("Include in invoices:"), 63, 16, 232, 173, sysBold);
    GroupBox7 =
        groupBox(p, "GroupBox7", QStringLiteral("Default Invoice Font Settings:"), 330, 16, 232, 173, sysBold);

    CheckBox17 = checkBox(p, "CheckBox17", QStringLiteral("Show Totals Only"), 83, 38, 190, 20, sys);
    Label1 = label(p, "Label1", QStringLiteral("Sessions"), 85, 56, 100, 20, sysBold);
    SessionsRBTN = radio(p, "SessionsRBTN", QStringLiteral("Sessions"), 83, 75, 78, 20, sys, true);
    CategoriesRBTN = radio(p, "CategoriesRBTN", QStringLiteral("Categories"), 169, 75, 100, 20, sys);
    invoiceTypeGroup_ = radioGroup(this, {SessionsRBTN, CategoriesRBTN});
    CheckBox20 = checkBox(p, "CheckBox20", QStringLiteral("Show time details"), 102, 96, 159, 21, sys);
    CheckBox5 = checkBox(p, "CheckBox5", QStringLiteral("Show session notes"), 102, 116, 182, 22, sys);
    CheckBox8 = checkBox(p, "CheckBox8", QStringLiteral("Expense Items"), 83, 137, 159, 22, sysBold, true);
    CheckBox9 = checkBox(p, "CheckBox9", QStringLiteral("Flat Rate Items"), 83, 161, 159, 22, sysBold, true);

    StaticText41 = label(p, "StaticText41", QStringLiteral("Font:"), 342, 43, 100, 20, sys);
    // The font list is left empty here. Qt selects the first row by itself when rows are added to
    // an empty list and signals the change, so rows added after connectHandlers() reach
    // PopupMenu2_Change unless filling_ is set.
    PopupMenu2 = new QComboBox(p);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    PopupMenu2->setFont(sys);
    placeOnPage(PopupMenu2, 342, 61, 209, 20);
    StaticText42 = label(p, "StaticText42", QStringLiteral("Font Size:"), 342, 87, 100, 20, sys);
    PopupMenu3 = new QComboBox(p);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    PopupMenu3->setFont(sys);
    PopupMenu3->addItems({QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12")});
    PopupMenu3->setCurrentIndex(0);
    placeOnPage(PopupMenu3, 451, 87, 100, 20);
    EditField45 = field(p, "EditField45", QStringLiteral("Sample invoice text"), 342, 114, 207, 20, sys);
    // The sample can be neither edited nor reached by mouse or Tab; it changes when code sets its
    // text or font.
    EditField45->setReadOnly(true);
    EditField45->setAlignment(Qt::AlignCenter);
    EditField45->setFocusPolicy(Qt::NoFocus);

    CheckBox10 = checkBox(p, "CheckBox10", QStringLiteral("AutoNumber"), 63, 196, 104, 20, sys);
    StaticText19 = label(p, "StaticText19", QStringLiteral("Number from:"), 168, 198, 90, 20, sys);
    StaticText19->setEnabled(false);
    // This field has a class of its own and isn't made by field(), so its name, font, text and
    // place are set one by one.
    NumbersOnlyField1 = new NumbersOnlyField(p);
    NumbersOnlyField1->setObjectName(QStringLiteral("NumbersOnlyField1"));
    NumbersOnlyField1->setFont(sys);
    // Set before connectHandlers() assigns TextChange, so this starting text doesn't reach
    // NumbersOnlyField1_TextChange.
    NumbersOnlyField1->setText(QStringLiteral("00000"));
    NumbersOnlyField1->setAlignment(Qt::AlignCenter);
    NumbersOnlyField1->setEnabled(false);
    placeOnPage(NumbersOnlyField1, 254, 196, 62, 22);
    StaticText46 = label(p, "StaticText46", QStringLiteral("Default travel rate:"), 398, 198, 124, 20, sys, kRight);
    EditField46 = field(p, "EditField46", QStringLiteral("0.00"), 525, 197, 37, 22, sys);
    CheckBox16 = checkBox(p, "CheckBox16", QStringLiteral("Set status of emailed invoices to Invoice Sent"), 63, 218,
                          487, 20, sys, true);
    CheckBox19 = checkBox(p, "CheckBox19", QStringLiteral("Set status of emailed invoices to Overdue after:"), 63, 241,
                          316, 20, sys);
    EditField49 = field(p, "EditField49", QStringLiteral("30"), 381, 239, 30, 22, sys);
    EditField49->setEnabled(false);
    StaticText44 = label(p, "StaticText44", QStringLiteral("days"), 415, 241, 100, 20, sys);

    StaticText16 = label(p, "StaticText16", QStringLiteral("Invoice Graphic:"), 63, 265, 122, 20, sysBold);
    EditField14 = field(p, "EditField14", QStringLiteral("No graphic selected"), 63, 284, 408, 20, sys);
    // Read-only, so the text changes through code alone. The field is still a QLineEdit, and
    // rememberTexts() records it with the others.
    EditField14->setReadOnly(true);
    PushButton1 = button(p, "PushButton1", QStringLiteral("Select"), 493, 283, 69, 20, verdana(12));
    // A one pixel frame round the picture preview. With the 500 x 75 pixels named in the caption
    // below, the canvas runs from 62 to 562 across and from 313 to 388 down, while the frame runs
    // from 61 to 563 and from 312 to 389. If the preview size changes, the frame's size and the
    // caption have to change with it.
    GroupBox3 = new QFrame(p);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    GroupBox3->setFrameStyle(QFrame::Box | QFrame::Plain);
    GroupBox3->setLineWidth(1);
    placeOnPage(GroupBox3, 61, 312, 502, 77);
    Canvas2 = canvas(p, "Canvas2", 62, 313, prefsRules::kPreviewWidth, prefsRules::kPreviewHeight);
    StaticText17 = wrapping(label(p, "StaticText17",
                                  QStringLiteral("Size = 500 x 75 pixels. Images with greater height and/or width "
                                                 "will be scaled to fit."),
                                  35, 387, 555, 25, verdana(10), kCentre));
}

// ---- Text ------------------------------------------------------------------------------------------

void PrefsWindow2::buildTextPage(QWidget* p)
{
    const QFont lg = lucida(12);
    StaticText37 = label(p, "StaticText37", QStringLiteral("Invoice Text"), 254, 23, 98, 20, systemFont(14, true),
                         kCentre);
    StaticText20 = wrapping(label(p, "StaticText20",
                                  QStringLiteral("The words and phrases below are used in invoices. Enter alternate "
                                                 "text in any or all fields as desired. "),
                                  56, 55, 509, 38, lg, kWrap));

    // Three columns of nine fields, each column read top to bottom.
    struct Column {
        // The left edge is shared by the whole column. The other two arrays run in parallel:
        // fields[row] is the number in the control's name and tops[row] its height on the page.
        int left;
        int fields[9];
        int tops[9];
    };
    // Each number from 15 to 41 appears exactly once, and it has to stay that way: a missing
    // number would leave its place in wordFields_ unset, and connectHandlers() goes through the
    // whole range. EditField15 is the odd one out, standing at the foot of the middle column after
    // EditField32.
    static const Column columns[3] = {
        {39, {16, 17, 18, 19, 20, 21, 22, 23, 24}, {96, 122, 149, 176, 203, 230, 257, 284, 311}},
        {224, {25, 26, 27, 28, 29, 30, 31, 32, 15}, {96, 122, 149, 176, 203, 230, 257, 284, 310}},
        {412, {33, 34, 35, 36, 37, 38, 39, 40, 41}, {96, 122, 148, 175, 202, 229, 256, 283, 310}},
    };
    // Lives outside both loops so that the tab chain carries on from one column to the next:
    // EditField24 leads to EditField25, and EditField15 to EditField33. It is null for the very
    // first field, which has nothing before it.
    QLineEdit* previous = nullptr;
    for (const Column& column : columns) {
        for (int row = 0; row < 9; ++row) {
            const int number = column.fields[row];
            QString defaultText;
            // Looks the starting text up by field number, not by position in the list, so the
            // order of invoiceWords() doesn't matter. A number with no entry leaves the field
            // empty; if two entries had the same number, the later one would win.
            for (const prefsRules::InvoiceWord& word : prefsRules::invoiceWords())
                if (word.field == number)
                    defaultText = QString::fromUtf8(word.defaultText);
            // Held in a local variable because constData() points into it; the bytes have to last
            // until field() has returned.
            const QByteArray name = "EditField" + QByteArray::number(number);
            QLineEdit* f = field(p, name.constData(), defaultText, column.left, column.tops[row], 173, 22, lg);
            // The numbers start at 15, so the index is the number less 15. EditField15 goes to
            // place 0, EditField16 to 1 and EditField41 to 26, which means the array needs 27
            // places.
            wordFields_[std::size_t(number - 15)] = f;
            // Column by column, as the fields stand.
            if (previous)
                setTabOrder(previous, f);
            previous = f;
        }
    }
    StaticText21 = label(p, "StaticText21",
                         QStringLiteral("Use local language words and phrases to localize invoice text."), 45, 351,
                         376, 20, lg);
    PushButton3 = button(p, "PushButton3", QStringLiteral("Revert to Defaults"), 422, 351, 153, 20, lg);
}

// ---- Backup ------------------------------------------------------------------------------------------

void PrefsWindow2::buildBackupPage(QWidget* p)
{
    const QFont lg = lucida(12);
    const QFont lgBold = lucida(12, true);
    // Frames first again, so the backup and restore controls lie above them and can be clicked.
    GroupBox6 = groupBox(p, "GroupBox6", QStringLiteral("Backup:"), 58, 59, 510, 141, lgBold);
    GroupBox5 = groupBox(p, "GroupBox5", QStringLiteral("Restore:"), 58, 220, 510, 136, lgBold);

    StaticText26 = label(p, "StaticText26", QStringLiteral("Backup Location:"), 66, 90, 124, 20, lgBold, kRight);
    EditField43 = field(p, "EditField43", QStringLiteral("no backup location selected"), 200, 89, 209, 22, lg);
    // The location can't be typed in; it is text for code to set.
    EditField43->setReadOnly(true);
    PushButton5 = button(p, "PushButton5", QStringLiteral("Select"), 421, 90, 69, 20, lg);
    StaticText22 = label(p, "StaticText22", QStringLiteral("Backup Projects:"), 66, 127, 124, 20, lgBold, kRight);
    PushButton4 = button(p, "PushButton4", QStringLiteral("Now"), 197, 127, 69, 20, lg);
    // This button, the check box and the day count below all start disabled, next to a location
    // field that says nothing is selected. Nothing in the building of the page enables them.
    PushButton4->setEnabled(false);
    CheckBox12 = checkBox(p, "CheckBox12", QStringLiteral("Perform Backup:"), 68, 164, 142, 20, lgBold);
    CheckBox12->setEnabled(false);
    StaticText23 = label(p, "StaticText23", QStringLiteral("Every"), 212, 164, 40, 20, lg);
    EditField42 = field(p, "EditField42", QStringLiteral("1"), 254, 163, 45, 21, lg);
    EditField42->setAlignment(Qt::AlignCenter);
    EditField42->setEnabled(false);
    StaticText24 = label(p, "StaticText24", QStringLiteral("days"), 305, 164, 36, 20, lg);
    StaticText30 =
        label(p, "StaticText30", QStringLiteral("(occurs when program is launched)"), 343, 164, 220, 20, lg);

    StaticText27 = wrapping(label(p, "StaticText27",
                                  QStringLiteral("WARNING: Any changes to project files made since the last backup "
                                                 "will be lost when restoring from backup files."),
                                  85, 249, 460, 34, lg, kWrap));
    StaticText27->setStyleSheet(QStringLiteral("color: red;"));
    StaticText28 = label(p, "StaticText28", QStringLiteral("Last Backup:"), 85, 292, 104, 20, lgBold);
    StaticText25 = label(p, "StaticText25", QStringLiteral("Never"), 196, 292, 100, 20, lg);
    StaticText29 = label(p, "StaticText29", QStringLiteral("Restore:"), 87, 319, 74, 20, lgBold, kRight);
    RadioButton6 = radio(p, "RadioButton6", QStringLiteral("All Projects"), 196, 319, 94, 20, lg, true);
    RadioButton7 = radio(p, "RadioButton7", QStringLiteral("Individual Project"), 293, 319, 140, 20, lg);
    restoreGroup_ = radioGroup(this, {RadioButton6, RadioButton7});
    PushButton6 = button(p, "PushButton6", QStringLiteral("Restore"), 448, 319, 69, 20, lg);
}

// ---- Sync -------------------------------------------------------------------------------------------------

void PrefsWindow2::buildDropboxPage(QWidget* p)
{
    const QFont sys = systemFont();
    Canvas1 = canvas(p, "Canvas1", 62, 61, 149, 143);
    Canvas1->setBackdrop(platform::picture(QStringLiteral("dropboxIcon")));
    GroupBox8 = groupBox(p, "GroupBox8", QStringLiteral("Select Data Storage Location"), 237, 45, 308, 152,
                         systemFont(0, true));
    // The default place comes from defaultPlaceText() both here and in the long explanation below,
    // so the button and the explanation name the same folder.
    RadioButton12 =
        radio(p, "RadioButton12", QStringLiteral("Default (%1)").arg(prefsRules::defaultPlaceText()), 260, 78, 263,
              20, sys, true);
    RadioButton13 = radio(p, "RadioButton13", QStringLiteral("Dropbox Folder"), 260, 110, 144, 20, sys);
    dataPlaceGroup_ = radioGroup(this, {RadioButton12, RadioButton13});
    Label3 = wrapping(label(p, "Label3", QStringLiteral("NOTE: Dropbox must be installed on this computer. "), 260, 139,
                            263, 47, sys, kWrap));
    Label2 = wrapping(label(
        p, "Label2",
        QStringLiteral("Selecting \"Dropbox Folder\" moves the data folder (Hourvane Projects) from its default "
                       "location in the folder %1 to the Dropbox folder in your Home folder "
                       "making it available to Hourvane4 on other computers with Dropbox and Hourvane4 "
                       "installed.\n\nNOTE: \"Dropbox Folder\" should be selected in the Hourvane4 preferences on "
                       "all computers where Hourvane4 and Dropbox are installed in order for syncing to occur.\n\n")
            .arg(prefsRules::defaultPlaceText()),
        62, 236, 483, 145, sys, kWrap));
}

// ---- Skins ------------------------------------------------------------------------------------------------

void PrefsWindow2::buildSkinsPage(QWidget* p)
{
    StaticText371 =
        label(p, "StaticText371", QStringLiteral("Skins"), 254, 22, 98, 20, systemFont(14, true), kCentre);
    // In the order of SettingsStore::skinNames(): swatch place, button
    // place and the names of both.
    struct Swatch {
        // The name pointers refer to string literals, so they stay valid for the whole run. The
        // size isn't part of the record, because the loop gives each swatch 214 by 69 pixels and
        // each button 20 by 20.
        const char* canvas;
        int left, top;
        const char* button;
        int buttonLeft, buttonTop;
    };
    // A row's position is the skin's number: it picks the name from skinNames() and serves as the
    // index into both arrays, the button's id in skinGroup_ and the argument of
    // skinButton_Action(). Moving a row without moving the name would show one skin and choose
    // another.
    static const Swatch swatches[8] = {
        {"Canvas10", 41, 61, "RadioButton15", 267, 85},   // woodgrain3
        {"Canvas3", 319, 61, "RadioButton14", 545, 86},   // beige
        {"Canvas4", 41, 146, "RadioButton16", 267, 170},  // mahogany
        {"Canvas9", 319, 146, "RadioButton17", 545, 170}, // cloth
        {"Canvas5", 41, 231, "RadioButton18", 267, 255},  // plaster
        {"Canvas8", 319, 231, "RadioButton19", 545, 255}, // bigblackish
        {"Canvas6", 41, 316, "RadioButton20", 267, 341},  // teal
        {"Canvas7", 319, 317, "RadioButton21", 545, 341}, // greencloth
    };
    const QStringList& names = SettingsStore::skinNames();
    skinGroup_ = new QButtonGroup(this);
    // Takes one name for each of the eight rows. The list needs at least eight entries, since at()
    // must not be called with an index past the end.
    for (int i = 0; i < 8; ++i) {
        const Swatch& s = swatches[i];
        FormCanvas* c = canvas(p, s.canvas, s.left, s.top, 214, 69);
        // The skin's name is also the name of its picture, so a renamed skin needs its picture
        // renamed too.
        c->setBackdrop(platform::picture(names.at(i)));
        c->setToolTip(names.at(i));
        skinSwatches[std::size_t(i)] = c;
        QRadioButton* b = radio(p, s.button, QString(), s.buttonLeft, s.buttonTop, 20, 20, systemFont());
        // The button has no caption, so without this a screen reader would have no skin name to
        // read out.
        b->setAccessibleName(names.at(i));
        skinButtons[std::size_t(i)] = b;
        // With the index as id, the group's checkedId() is the skin's number, or -1 when no button
        // is on.
        skinGroup_->addButton(b, i);
    }
    // Second names for the same eight buttons, not new ones. They follow the rows of the table,
    // where RadioButton15 comes before RadioButton14, so a change to the order there has to be
    // repeated here.
    RadioButton15 = skinButtons[0];
    RadioButton14 = skinButtons[1];
    RadioButton16 = skinButtons[2];
    RadioButton17 = skinButtons[3];
    RadioButton18 = skinButtons[4];
    RadioButton19 = skinButtons[5];
    RadioButton20 = skinButtons[6];
    RadioButton21 = skinButtons[7];

    // The mail program's choice travels through the preferences file only;
    // its buttons are never shown.
    RadioButton10 = radio(p, "RadioButton10", QStringLiteral("Mail"), 0, 0, 60, 20, systemFont(), true);
    RadioButton11 = radio(p, "RadioButton11", QStringLiteral("Entourage"), 0, 0, 90, 20, systemFont());
    // Hidden explicitly, because a child widget otherwise appears together with its page, and
    // these two would show up in the top left corner.
    RadioButton10->hide();
    RadioButton11->hide();
    // A group of their own keeps this choice apart from the skin buttons on the same page, so
    // setting one never clears the other.
    mailGroup_ = radioGroup(this, {RadioButton10, RadioButton11});
}

// ---- wiring ---------------------------------------------------------------------------------------------------

void PrefsWindow2::connectHandlers()
{
    // Each handler runs for the user's changes and for code that changes a
    // control after the opening; the filling itself runs none of them.
    auto onToggle = [this](QAbstractButton* b, void (PrefsWindow2::*handler)()) {
        // Listens to toggled and not to clicked, because toggled also reports a change made by
        // setChecked(). The handler gets no argument and runs for both on and off, so it has to
        // read the new state from the control. Passing the window as context ends the connection
        // when the window is destroyed.
        connect(b, &QAbstractButton::toggled, this, [this, handler] { unlessFilling([&] { (this->*handler)(); }); });
    };
    // A radio button's handler runs when it goes on, never when it goes off.
    auto onChosen = [this](QAbstractButton* b, void (PrefsWindow2::*handler)()) {
        connect(b, &QAbstractButton::toggled, this, [this, handler](bool on) {
            // Picking one button of a group sends two signals, one from each button that changes.
            // Going from RadioButton3 to RadioButton4, for instance, RadioButton3 reports off and
            // is ignored, RadioButton4 reports on, and RadioButton4_Action alone runs.
            if (on)
                unlessFilling([&] { (this->*handler)(); });
        });
    };
    auto onText = [this](QLineEdit* f, void (PrefsWindow2::*handler)()) {
        connect(f, &QLineEdit::textChanged, this, [this, f, handler] {
            unlessFilling([&] {
                // The check comes before the handler, so a handler never sees text that was
                // refused. By the time refusedText() returns true, the field already shows its
                // earlier text again and there is nothing left to store.
                if (!refusedText(f))
                    (this->*handler)();
            });
        });
    };
    auto onClick = [this](QPushButton* b, void (PrefsWindow2::*handler)()) {
        // Has no filling guard: clicked comes from a press or a call to click(), not from setting
        // a control's value.
        connect(b, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    auto onRow = [this](QComboBox* c, void (PrefsWindow2::*handler)()) {
        // The signal also comes when code changes the row or refills the list, which is why the
        // guard is needed here as well.
        connect(c, &QComboBox::currentIndexChanged, this,
                [this, handler] { unlessFilling([&] { (this->*handler)(); }); });
    };

    // General
    onChosen(RadioButton1, &PrefsWindow2::RadioButton1_Action);
    onChosen(RadioButton2, &PrefsWindow2::RadioButton2_Action);
    onText(EditField1, &PrefsWindow2::EditField1_TextChange);
    onText(EditField2, &PrefsWindow2::EditField2_TextChange);
    onText(EditField48, &PrefsWindow2::EditField48_TextChange);
    // This comes in addition to the change handler: textChanged fires at each edit,
    // editingFinished when the entry is done. Despite the handler's name, Return sets it off too,
    // not just the loss of focus.
    connect(EditField1, &QLineEdit::editingFinished, this, [this] { unlessFilling([this] { EditField1_LostFocus(); }); });
    connect(EditField48, &QLineEdit::editingFinished, this,
            [this] { unlessFilling([this] { EditField48_LostFocus(); }); });
    connect(EditField46, &QLineEdit::editingFinished, this,
            [this] { unlessFilling([this] { EditField46_LostFocus(); }); });
    onToggle(CheckBox1, &PrefsWindow2::CheckBox1_Action);
    onToggle(CheckBox2, &PrefsWindow2::CheckBox2_Action);
    onChosen(RadioButton3, &PrefsWindow2::RadioButton3_Action);
    onChosen(RadioButton4, &PrefsWindow2::RadioButton4_Action);
    onChosen(RadioButton5, &PrefsWindow2::RadioButton5_Action);
    onToggle(CheckBox6, &PrefsWindow2::CheckBox6_Action);
    onRow(PopupMenu1, &PrefsWindow2::PopupMenu1_Change);
    onToggle(CheckBox3, &PrefsWindow2::CheckBox3_Action);
    onText(EditField3, &PrefsWindow2::EditField3_TextChange);
    onToggle(CheckBox15, &PrefsWindow2::CheckBox15_Action);
    onText(EditField44, &PrefsWindow2::EditField44_TextChange);
    onToggle(CheckBox14, &PrefsWindow2::CheckBox14_Action);
    onToggle(minChargeCheckbox, &PrefsWindow2::minChargeCheckbox_Action);
    onText(minChargeFld, &PrefsWindow2::minChargeFld_TextChange);
    onToggle(CheckBox21, &PrefsWindow2::CheckBox21_Action);
    onToggle(CheckBox22, &PrefsWindow2::CheckBox22_Action);
    onClick(PushButton7, &PrefsWindow2::PushButton7_Action);

    // Personal
    for (QLineEdit* f : {EditField4, EditField5, EditField6, EditField7, EditField8, EditField9, EditField10,
                         EditField12, EditField13})
        connect(f, &QLineEdit::textChanged, this, [this, f] {
            // One handler serves the whole page, so the field is passed along to tell it which
            // text changed. The pointer is captured by value, giving each connection its own field
            // and not the last one of the loop.
            if (!refusedText(f))
                personalField_TextChange(f);
        });
    // Connected apart from the others because QPlainTextEdit has a textChanged signal of its own
    // that carries no text. From here on it takes the same path, through refusedText() to the
    // shared handler.
    connect(EditField11, &QPlainTextEdit::textChanged, this, [this] {
        if (!refusedText(EditField11))
            personalField_TextChange(EditField11);
    });

    // Invoice
    onRow(PopupMenu2, &PrefsWindow2::PopupMenu2_Change);
    onRow(PopupMenu3, &PrefsWindow2::PopupMenu3_Change);
    onToggle(CheckBox5, &PrefsWindow2::CheckBox5_Action);
    onToggle(CheckBox8, &PrefsWindow2::CheckBox8_Action);
    onToggle(CheckBox9, &PrefsWindow2::CheckBox9_Action);
    onToggle(CheckBox17, &PrefsWindow2::CheckBox17_Action);
    onToggle(CheckBox20, &PrefsWindow2::CheckBox20_Action);
    onChosen(SessionsRBTN, &PrefsWindow2::SessionsRBTN_Action);
    onChosen(CategoriesRBTN, &PrefsWindow2::CategoriesRBTN_Action);
    onToggle(CheckBox10, &PrefsWindow2::CheckBox10_Action);
    // TextChange is a member that holds one callback, not a Qt signal. Assigning it replaces what
    // was there before, so a second listener can't simply be added.
    NumbersOnlyField1->TextChange = [this] { unlessFilling([this] { NumbersOnlyField1_TextChange(); }); };
    onText(EditField46, &PrefsWindow2::EditField46_TextChange);
    onToggle(CheckBox16, &PrefsWindow2::CheckBox16_Action);
    onToggle(CheckBox19, &PrefsWindow2::CheckBox19_Action);
    onText(EditField49, &PrefsWindow2::EditField49_TextChange);
    onClick(PushButton1, &PrefsWindow2::PushButton1_Action);

    // Text
    for (int number = 15; number <= 41; ++number)
        connect(wordField(number), &QLineEdit::textChanged, this, [this, number] {
            // The number is copied into each connection, so every field reports its own number
            // after the loop has ended. It is the number from the control's name, 15 to 41, and
            // not the index into wordFields_.
            unlessFilling([&] {
                if (!refusedText(wordField(number)))
                    wordField_TextChange(number);
            });
        });
    onClick(PushButton3, &PrefsWindow2::PushButton3_Action);

    // Backup
    onToggle(CheckBox12, &PrefsWindow2::CheckBox12_Action);
    onText(EditField42, &PrefsWindow2::EditField42_TextChange);
    onClick(PushButton5, &PrefsWindow2::PushButton5_Action);
    onClick(PushButton4, &PrefsWindow2::PushButton4_Action);
    onClick(PushButton6, &PrefsWindow2::PushButton6_Action);

    // Sync
    onChosen(RadioButton12, &PrefsWindow2::RadioButton12_Action);
    onChosen(RadioButton13, &PrefsWindow2::RadioButton13_Action);

    // Skins
    for (int i = 0; i < 8; ++i)
        connect(skinButtons[std::size_t(i)], &QAbstractButton::toggled, this, [this, i](bool on) {
            // The button that goes off is ignored, so a change of skin calls the handler once,
            // with the new skin's position in the table.
            if (on)
                unlessFilling([&] { skinButton_Action(i); });
        });

    // The mail program
    onChosen(RadioButton10, &PrefsWindow2::RadioButton10_Action);
}

namespace {
// Reads the text of either kind of text control the window uses. qobject_cast gives null for a
// widget of another class, and for a null pointer, so both end in an empty string.
QString fieldText(const QWidget* field)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(field))
        return line->text();
    if (const auto* area = qobject_cast<const QPlainTextEdit*>(field))
        return area->toPlainText();
    return QString();
}
} // namespace

// Takes the present text of each text field as the one to fall back on. It has to run once the
// fields are filled, because refusedText() records nothing during the filling; run too early, it
// would make a refused entry bring back a starting text in place of the stored one.
void PrefsWindow2::rememberTexts()
{
    // Starts afresh, so entries from an earlier filling can't come back. The search below goes
    // through all levels of child widgets and so reaches the fields on every page.
    acceptedText_.clear();
    for (QLineEdit* f : findChildren<QLineEdit*>())
        acceptedText_.insert(f, f->text());
    for (QPlainTextEdit* f : findChildren<QPlainTextEdit*>())
        acceptedText_.insert(f, f->toPlainText());
}

// Tests a field's new text and undoes the change if it can't be kept. Returns true when the text
// was refused, in which case the caller must skip its handler. Say a field holds "Anna" and a
// paste adds something carriesText() rejects: the field goes back to "Anna", a message explains
// why, and the result is true.
bool PrefsWindow2::refusedText(QWidget* field)
{
    // Text that arrives during the opening or the filling is let through untested and unrecorded,
    // so no message appears for text the user didn't enter.
    if (filling_ || Globals::gOpeningPrefs)
        return false;
    const QString text = fieldText(field);
    if (PrefsModule::carriesText(text)) {
        // Each accepted text becomes the new one to fall back on, so a refusal undoes just the
        // latest change and not everything since the window opened.
        acceptedText_.insert(field, text);
        return false;
    }
    // Putting the old text back would otherwise send textChanged again and call this method from
    // within itself. The signals stay blocked until the method returns, which includes the time
    // the message takes.
    const QSignalBlocker quiet(field);
    // A field with no entry gives an empty string here, so a refusal would clear it. That is one
    // more reason for rememberTexts() to run before the user can type.
    const QString before = acceptedText_.value(field);
    if (auto* line = qobject_cast<QLineEdit*>(field))
        line->setText(before);
    else if (auto* area = qobject_cast<QPlainTextEdit*>(field))
        area->setPlainText(before);
    // Comes after the old text is back, so the field is already in order while the message is up.
    // The explanation is worked out from the refused text, which was copied before the field was
    // changed.
    platform::services().message(this, PrefsModule::textProblem(text));
    return true;
}

// Receives events of the watched fields before they do. Returning true stops an event there;
// returning false lets the field handle it as usual.
bool PrefsWindow2::eventFilter(QObject* watched, QEvent* event)
{
    // The type is tested first because the cast below is valid for key events alone. Comparing the
    // field as well leaves key presses in other watched objects untouched.
    if (event->type() == QEvent::KeyPress && (watched == EditField3 || watched == EditField44)) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        // The key handler's answer is passed straight on: true swallows the key, false lets it
        // into the field. Keys such as the arrows arrive with an empty text, so the handlers have
        // to cope with that. Text pasted from a menu makes no key press and doesn't come this way.
        return watched == EditField3 ? EditField3_KeyDown(text) : EditField44_KeyDown(text);
    }
    return QMainWindow::eventFilter(watched, event);
}
