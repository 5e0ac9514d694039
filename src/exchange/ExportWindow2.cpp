/*
 * Builds a fixed-size modal window of check boxes and two format choices, and starts an export
 * from it. The constructor lays out and connects the controls; the radio buttons then enable or
 * disable the boxes, whose states are otherwise read only when Export is pressed. Export first
 * copies the boxes into Globals, then hides the window, runs the chosen export on the front
 * project window and closes. Cancel and the FileClose menu command share one path that just
 * closes, leaving Globals as they were. Closing destroys the window, so the choices outlive it
 * only through Globals.
 */
#include "exchange/ExportWindow2.h"

#include "app/MenuBar21.h"
#include "projectwindow/ProjectWindowControls.h"
#include "projectwindow/logWindow.h"
#include "settings/Globals.h"

#include "platform/Fonts.h"
#include "platform/Pictures.h"
#include "platform/Services.h"
#include "platform/Windows.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The parent owns the label and deletes it, so the pointers kept in the window's fields need no
// delete. The place is relative to that parent, which is the form or a group box.
QLabel* label(QWidget* parent, const char* name, const QString& text, const QRect& place, bool bold)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFont(platform::formFont(QString(), 0, bold));
    l->setGeometry(place);
    return l;
}

QPushButton* button(QWidget* parent, const char* name, const QString& text, const QRect& place)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFont(platform::formFont(QString(), 0));
    b->setGeometry(place);
    // None of the three is the default or the cancel button.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

} // namespace

// Every box gets the same height of 20 pixels; only position, width and starting tick vary. No
// signal is connected to a box, so ticking one has no effect until storeOptions() reads it. Name
// and caption are read as Latin-1, so a caption with other characters needs a different
// conversion.
QCheckBox* ExportWindow2::box(QWidget* parent, const char* name, const char* caption, int left, int top,
                              int width, bool checked)
{
    auto* b = new QCheckBox(QString::fromLatin1(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFont(platform::formFont(QString(), 0));
    b->setGeometry(left, top, width, 20);
    b->setChecked(checked);
    return b;
}

ExportWindow2::ExportWindow2(QWidget* parent) : WindowMenuWindow(parent)
{
    setObjectName(QStringLiteral("ExportWindow2"));
    setWindowTitle(QStringLiteral("Export Data"));
    // close() therefore also deletes the object: a pointer obtained from showWindow() must not be
    // used after the window closes.
    setAttribute(Qt::WA_DeleteOnClose);
    // Set before the window is shown, because Qt does not apply a changed modality to a window
    // already visible.
    setWindowModality(Qt::ApplicationModal);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setWindowFlag(Qt::WindowFullscreenButtonHint, false);

    auto* form = new QWidget(this);
    form->setFixedSize(kWidth, kHeight);
    setCentralWidget(form);

    // Left column: the fields.
    StaticText1 = label(form, "StaticText1", QStringLiteral("Check fields to export:"), QRect(20, 14, 200, 20), true);
    GroupBox1 = new QGroupBox(form);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    // The boxes inside are placed relative to this group box: CheckBox12 at (12, 10) stands at
    // (32, 48) on the form. The last one, at top 322 and 20 high, ends at 342, within the height
    // of 352; another row would need a taller group.
    GroupBox1->setGeometry(20, 38, 200, 352);
    CheckBox12 = box(GroupBox1, "CheckBox12", "Client", 12, 10, 170, true);
    CheckBox13 = box(GroupBox1, "CheckBox13", "Project", 12, 32, 170, true);
    CheckBox16 = box(GroupBox1, "CheckBox16", "Invoice Number", 12, 54, 170, true);
    StaticText3 = label(GroupBox1, "StaticText3", QStringLiteral("Sessions"), QRect(12, 80, 170, 20), true);
    CheckBox1 = box(GroupBox1, "CheckBox1", "Date", 30, 100, 150, true);
    CheckBox2 = box(GroupBox1, "CheckBox2", "Start", 30, 122, 150, true);
    CheckBox3 = box(GroupBox1, "CheckBox3", "End", 30, 144, 150, true);
    CheckBox7 = box(GroupBox1, "CheckBox7", "Rate", 30, 166, 150, true);
    CheckBox4 = box(GroupBox1, "CheckBox4", "Time", 30, 188, 150, true);
    CheckBox23 = box(GroupBox1, "CheckBox23", "Amount", 30, 210, 150, true);
    CheckBox5 = box(GroupBox1, "CheckBox5", "Description", 30, 232, 150, true);
    StaticText4 = label(GroupBox1, "StaticText4", QStringLiteral("Other"), QRect(12, 258, 170, 20), true);
    CheckBox9 = box(GroupBox1, "CheckBox9", "Expenses", 30, 278, 150, true);
    CheckBox14 = box(GroupBox1, "CheckBox14", "Flat Rate Items", 30, 300, 150, true);
    CheckBox18 = box(GroupBox1, "CheckBox18", "Payments", 30, 322, 150, true);

    // Right column: the format, headings and totals, the icon.
    StaticText2 = label(form, "StaticText2", QStringLiteral("Choose data format:"), QRect(240, 14, 170, 20), true);
    GroupBox2 = new QGroupBox(form);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setGeometry(240, 38, 164, 70);
    RadioButton2 = new QRadioButton(QStringLiteral("CSV"), GroupBox2);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton2->setGeometry(12, 12, 140, 20);
    RadioButton3 = new QRadioButton(QStringLiteral("Hourvane"), GroupBox2);
    RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
    RadioButton3->setGeometry(12, 38, 140, 20);
    for (QRadioButton* r : {RadioButton2, RadioButton3})
        r->setFont(platform::formFont(QString(), 0));
    // The group makes the two buttons exclusive, so checking one unchecks the other. It does not
    // own them; their parent, GroupBox2, does.
    auto* formats = new QButtonGroup(this);
    formats->addButton(RadioButton2);
    formats->addButton(RadioButton3);
    // Checked before the signals are connected below, so RadioButton2_Action() does not run here.
    // It need not, as new boxes are already enabled.
    RadioButton2->setChecked(true);
    CheckBox21 = box(form, "CheckBox21", "Export Headings", 252, 122, 152, false);
    CheckBox22 = box(form, "CheckBox22", "Export Totals", 252, 146, 152, false);
    Canvas1 = new FormCanvas(form);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    Canvas1->setGeometry(289, 196, 66, 67);
    Canvas1->setBackdrop(platform::picture(QStringLiteral("hv4Icon64tilt4")));
    Canvas1->MouseDown = [](int, int) { return true; };

    // Bottom row.
    PushButton3 = button(form, "PushButton3", QStringLiteral("Check All"), QRect(20, 408, 100, 28));
    PushButton2 = button(form, "PushButton2", QStringLiteral("Cancel"), QRect(216, 408, 90, 28));
    PushButton1 = button(form, "PushButton1", QStringLiteral("Export"), QRect(314, 408, 90, 28));

    // A change of format toggles both buttons, one off and one on. Only the one turned on acts, so
    // the boxes are set once per change.
    connect(RadioButton2, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RadioButton2_Action();
    });
    connect(RadioButton3, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RadioButton3_Action();
    });
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });
    connect(PushButton3, &QPushButton::clicked, this, [this] { PushButton3_Action(); });

    // The menu command takes the same path as the Cancel button, so a change to
    // PushButton2_Action() affects both.
    setMenuHandler(QStringLiteral("FileClose"), std::function<bool()>([this] {
                       PushButton2_Action();
                       return true;
                   }));

    // The menu bar takes its height from the window, not from the form: with a hint of 24 the
    // window is 457 + 24 = 481 high. Without a menu widget it is 457.
    setFixedSize(kWidth, kHeight + (menuWidget() ? menuWidget()->sizeHint().height() : 0));
    finishOpening();
}

ExportWindow2::~ExportWindow2() = default;

ExportWindow2* ExportWindow2::showWindow()
{
    ExportWindow2* w = platform::single<ExportWindow2>();
    platform::bringToFront(w);
    return w;
}

// Both radio button actions go through this list, so a new box left out of it would stay enabled
// when Hourvane is chosen. It holds CheckBox21 and CheckBox22 too, which Check All leaves alone.
QList<QCheckBox*> ExportWindow2::formatBoxes() const
{
    return {CheckBox12, CheckBox13, CheckBox16, CheckBox1,  CheckBox2,  CheckBox3,  CheckBox7, CheckBox4,
            CheckBox23, CheckBox5,  CheckBox9,  CheckBox14, CheckBox18, CheckBox21, CheckBox22};
}

// Needs RadioButton2 to exist, so it must not run before the constructor has built the controls.
// If CSV is already chosen, no toggled signal follows.
void ExportWindow2::Open() { RadioButton2->setChecked(true); }

void ExportWindow2::EnableMenuItems()
{
    if (platform::MenuItem* item = MenuBar21().find(QStringLiteral("FileClose")))
        item->setEnabled(true);
}

void ExportWindow2::RadioButton2_Action()
{
    for (QCheckBox* b : formatBoxes())
        b->setEnabled(true);
}

void ExportWindow2::RadioButton3_Action()
{
    // The ticks stay for a return to CSV.
    for (QCheckBox* b : formatBoxes())
        b->setEnabled(false);
}

// Ticks the thirteen field boxes and leaves headings and totals as the user set them. It also
// works while Hourvane is chosen: the disabled boxes are ticked and show so again on a return to
// CSV.
void ExportWindow2::PushButton3_Action()
{
    for (QCheckBox* b : {CheckBox12, CheckBox13, CheckBox16, CheckBox1, CheckBox2, CheckBox3, CheckBox7,
                         CheckBox4, CheckBox23, CheckBox5, CheckBox9, CheckBox14, CheckBox18})
        b->setChecked(true);
}

// Reads the ticks whether or not the boxes are enabled, so an Hourvane export also overwrites all
// fifteen options. A new box needs a line here as well as in formatBoxes().
void ExportWindow2::storeOptions()
{
    Globals::gExClient = CheckBox12->isChecked();
    Globals::gExProject = CheckBox13->isChecked();
    Globals::gInvNum = CheckBox16->isChecked();
    Globals::gExDate = CheckBox1->isChecked();
    Globals::gExStart = CheckBox2->isChecked();
    Globals::gExEnd = CheckBox3->isChecked();
    Globals::gExRate = CheckBox7->isChecked();
    Globals::gExTime = CheckBox4->isChecked();
    Globals::gExAmount = CheckBox23->isChecked();
    Globals::gExDescription = CheckBox5->isChecked();
    Globals::gExExpenses = CheckBox9->isChecked();
    Globals::gExFlatRates = CheckBox14->isChecked();
    Globals::gExPayments = CheckBox18->isChecked();
    Globals::gExHeadings = CheckBox21->isChecked();
    Globals::gExTotals = CheckBox22->isChecked();
}

void ExportWindow2::PushButton1_Action()
{
    // The options must be in Globals before the export starts, since neither export call is passed
    // any of them.
    storeOptions();
    // The window closes first, so that the save dialog of the export is the
    // only window in the user's way.
    const bool delimited = RadioButton2->isChecked();
    // A QPointer turns null when its window is destroyed, so the test after hide() also covers a
    // project window that has gone by then.
    const QPointer<logWindow> project = Module1::gFrontLogWindow;
    hide();
    if (project) {
        if (delimited)
            project->doExport();
        else
            project->doHVExport();
    } else {
        // Its project window closed while the choices were made.
        platform::services().message(nullptr, QStringLiteral("Nothing was exported: no project window is open."));
    }
    // hide() only took the window off the screen; this call ends it and leads to its deletion, so
    // no member should be used after it.
    close();
}

void ExportWindow2::PushButton2_Action() { close(); }
