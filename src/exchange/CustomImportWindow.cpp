/*
 * Fills a form on which the user says which numbered field of a delimited text file feeds each
 * session column, then appends the sessions read from that file to a project window. openFor sets
 * the project window to import into and brings the form forward. Pressing Import turns the form
 * into a Mapping, has it checked, asks for a file, lets customImport read it and projectImport
 * prepare the rows, adds those to the project's list, refreshes its totals and reports the
 * outcome. The project window can close at any time before that, so it is tested both before and
 * after the file is chosen.
 */
#include "exchange/CustomImportWindow.h"

#include "exchange/ProjectImport.h"
#include "platform/Fonts.h"
#include "platform/Services.h"
#include "platform/Windows.h"
#include "projectwindow/Totals.h"
#include "projectwindow/logWindow.h"
#include "settings/Globals.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Main text of the three refusals in PushButton1_Action that are not about the mapping; the reason
// goes in as the second text.
const QString kNotImported = QStringLiteral("The data could not be imported.");

// How many sessions came in and how many lines were none: a line that does
// not read as a session is skipped, and counted here. Where the file marks
// sessions billed, the heading says they came in unbilled.
QString importedHeading(int imported, int refused, bool fileMarksBilled)
{
    // With no session imported the billed remark is dropped, as there is nothing for it to
    // describe. For 3 sessions, 2 refused lines and a file that marks billed work, the result is
    // "3 sessions were imported, all of them unbilled; 2 lines were not sessions."
    const QString unbilled = fileMarksBilled && imported > 0
                                 ? (imported == 1 ? QStringLiteral(", unbilled") : QStringLiteral(", all of them unbilled"))
                                 : QString();
    const QString in = (imported == 0   ? QStringLiteral("No sessions were imported")
                        : imported == 1 ? QStringLiteral("1 session was imported")
                                        : QStringLiteral("%1 sessions were imported").arg(imported))
                       + unbilled;
    // The first half carries no full stop of its own: it gets one here when it stands alone, and
    // otherwise the second half ends the sentence.
    if (refused == 0)
        return in + u'.';
    const QString out = refused == 1 ? QStringLiteral("1 line was not a session.")
                                     : QStringLiteral("%1 lines were not sessions.").arg(refused);
    return in + QStringLiteral("; ") + out;
}

QRadioButton* radio(QWidget* parent, const QString& name, const QString& text, int x, int y, int w, int h)
{
    auto* b = new QRadioButton(text, parent);
    b->setObjectName(name);
    b->setGeometry(x, y, w, h);
    return b;
}

QGroupBox* group(QWidget* parent, const QString& name, const QString& caption, int x, int y, int w, int h)
{
    auto* g = new QGroupBox(caption, parent);
    g->setObjectName(name);
    g->setGeometry(x, y, w, h);
    // The bold font stays on the box's caption: the radio buttons are made as children of form_,
    // not of the box, so they do not inherit it, and their positions are counted from the form.
    QFont f = g->font();
    f.setBold(true);
    g->setFont(f);
    return g;
}

} // namespace

CustomImportWindow::CustomImportWindow(QWidget* parent) : SideWindow(parent)
{
    setupFrame(QStringLiteral("Custom Data Import"), 672, 340, false);

    StaticText8 = addLabel(QStringLiteral("StaticText8"),
                           QStringLiteral("Indicate which IMPORT DATA FIELDS correspond to the appropriate "
                                          "SESSION COLUMNS below. If the import data does not contain data "
                                          "for a session column enter a zero."),
                           25, 24, 622, 48);
    StaticText8->setWordWrap(true);
    QFont italic = StaticText8->font();
    italic.setItalic(true);
    StaticText8->setFont(italic);

    QFont bold = font();
    bold.setBold(true);
    StaticText12 = addLabel(QStringLiteral("StaticText12"), QStringLiteral("Column:"), 14, 77, 74, 20);
    StaticText12->setFont(bold);
    StaticText12->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    StaticText7 = addLabel(QStringLiteral("StaticText7"), QStringLiteral("Field #:"), 29, 103, 59, 20);
    StaticText7->setFont(bold);
    StaticText7->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // The headings stand over their fields; each heading is centred on its
    // field so that the two rows read as a table.
    const struct {
        // The order of the entries is the column order of Mapping::fields. Index i picks the
        // heading and the edit field here and the column in mapping(), so moving an entry would
        // feed its field number to another session column.
        const char* label;
        const char* text;
        const char* field;
        int left;
    } columns[customImport::kMappedColumns] = {
        {"StaticText1", "Date", "EditField1", 100},     {"StaticText3", "Start Time", "EditField2", 165},
        {"StaticText2", "End Time", "EditField3", 245}, {"StaticText4", "Pause", "EditField4", 310},
        {"StaticText5", "Time", "EditField5", 362},     {"StaticText6", "Rate", "EditField6", 418},
        {"StaticText10", "Amount", "EditField7", 482},  {"StaticText9", "Description", "EditField8", 568},
    };
    for (int i = 0; i < customImport::kMappedColumns; ++i) {
        const auto& c = columns[i];
        // The field is 24 wide and the heading 80, so half of each (12 and 40) brings their
        // centres together: for Date at 100 the centre is 112 and the heading runs from 72 to 152.
        QLabel* heading = addLabel(QString::fromLatin1(c.label), QString::fromLatin1(c.text),
                                   c.left + 12 - 40, 77, 80, 20);
        heading->setAlignment(Qt::AlignCenter);
        // The starting numbers 1 to 8 equal Mapping's own defaults, so a file whose fields already
        // stand in session column order needs no changes.
        auto* field = new QLineEdit(QString::number(i + 1), form_);
        field->setObjectName(QString::fromLatin1(c.field));
        field->setGeometry(c.left, i == 0 ? 102 : 101, 24, 22);
        field->setAlignment(Qt::AlignCenter);
        fields_[i] = field;
    }
    // The named members point to the same widgets as the array; the loops use the array.
    EditField1 = fields_[0];
    EditField2 = fields_[1];
    EditField3 = fields_[2];
    EditField4 = fields_[3];
    EditField5 = fields_[4];
    EditField6 = fields_[5];
    EditField7 = fields_[6];
    EditField8 = fields_[7];

    GroupBox1 = group(form_, QStringLiteral("GroupBox1"), QStringLiteral("Import Data Date Format"), 28, 143,
                      394, 145);
    RadioButton4 = radio(form_, QStringLiteral("RadioButton4"), QStringLiteral("Bank Date Format (20090723)"),
                         64, 176, 319, 20);
    RadioButton3 = radio(form_, QStringLiteral("RadioButton3"),
                         QStringLiteral("Spreadsheet Date Format (23-Jul-08)"), 64, 201, 319, 20);
    RadioButton5 = radio(form_, QStringLiteral("RadioButton5"), QStringLiteral("Computer Date Format (7/23/08)"),
                         64, 226, 319, 20);
    RadioButton5->setChecked(true);
    // All five radio buttons share form_ as parent, and Qt treats such siblings as one exclusive
    // set unless they are grouped. The date buttons must be in their own group before RadioButton1
    // is checked below, or that check would clear the chosen date form.
    auto* dates = new QButtonGroup(this);
    for (QRadioButton* b : {RadioButton4, RadioButton3, RadioButton5})
        dates->addButton(b);
    StaticText11 = addLabel(QStringLiteral("StaticText11"),
                            QStringLiteral("NOTE: month/day/year order may vary according to location"), 64,
                            248, 352, 20);
    QFont note = platform::formFont(QString(), 11, false, true);
    StaticText11->setFont(note);

    GroupBox2 = group(form_, QStringLiteral("GroupBox2"), QStringLiteral("Import Data Field Delimiter"), 434,
                      144, 218, 144);
    RadioButton1 = radio(form_, QStringLiteral("RadioButton1"), QStringLiteral("Comma Delimiter"), 467, 179, 137,
                         20);
    RadioButton2 = radio(form_, QStringLiteral("RadioButton2"), QStringLiteral("Tab Delimiter"), 468, 201, 137,
                         20);
    RadioButton1->setChecked(true);
    auto* delimiters = new QButtonGroup(this);
    delimiters->addButton(RadioButton1);
    delimiters->addButton(RadioButton2);
    // The group boxes lie beneath their buttons.
    GroupBox1->lower();
    GroupBox2->lower();

    PushButton2 = addButton(QStringLiteral("PushButton2"), QStringLiteral("Cancel"), 440, 300, 80, 20);
    PushButton1 = addButton(QStringLiteral("PushButton1"), QStringLiteral("Import"), 544, 300, 80, 20);
    PushButton1->setDefault(true);
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });
    // Return presses Import wherever the focus is in the window.
    for (QLineEdit* f : fields_)
        connect(f, &QLineEdit::returnPressed, this, [this] { PushButton1_Action(); });

    setMenuHandler(QStringLiteral("FileClose"), std::function<bool()>([this] {
                       close();
                       return true;
                   }));
}

// The target is set before the window comes forward, so Import works on the project of the latest
// call. The field numbers and the radio buttons are not reset here.
CustomImportWindow* CustomImportWindow::openFor(logWindow* window)
{
    CustomImportWindow* w = platform::single<CustomImportWindow>();
    w->myWindow = window;
    platform::bringToFront(w);
    return w;
}

customImport::Mapping CustomImportWindow::mapping() const
{
    customImport::Mapping m;
    // Text that does not begin with a number becomes 0, which means no field, just as an entered
    // zero does. A 3 in the first edit field gives fields[0] = 3: the date is the third field of
    // each record. Whether the numbers can be used is left to mappingProblem.
    for (int i = 0; i < customImport::kMappedColumns; ++i)
        m.fields[i] = customImport::fieldNumber(fields_[i]->text());
    // One button of each group is checked from the start and exclusive groups keep it so, which
    // lets the last alternative stand for the remaining button.
    m.delimiter = RadioButton2->isChecked() ? QStringLiteral("\t") : QStringLiteral(",");
    m.dateForm = RadioButton4->isChecked()   ? customImport::DateForm::Bank
                 : RadioButton3->isChecked() ? customImport::DateForm::Spreadsheet
                                             : customImport::DateForm::Computer;
    return m;
}

QDate CustomImportWindow::getSSDate(const QString& text) const
{
    return customImport::getSSDate(text);
}

// Returns true once the import has run to its report, even if no line gave a session. Each false
// return comes before the first row is added and leaves this window open with its entries, so the
// user can correct them and press Import again.
bool CustomImportWindow::PushButton1_Action()
{
    const customImport::Mapping m = mapping();
    // Checked before the file dialog, so that nobody picks a file for a mapping that will be
    // refused.
    const QString problem = customImport::mappingProblem(m);
    if (!problem.isEmpty()) {
        platform::services().message(this, problem);
        return false;
    }
    // A closed project window may linger as an object; rows put into it
    // would never reach its file.
    const auto windowGone = [this] { return !myWindow || myWindow->isClosed(); };
    if (windowGone()) {
        platform::services().message(this, kNotImported,
                                     QStringLiteral("The project window it was meant for has been closed."));
        return false;
    }
    const QString path = platform::services().openFile(
        this, QStringLiteral("Select a data file"), QString(),
        QStringLiteral("Text and CSV files (*.txt *.csv *.tab *.tsv *.text);;All files (*)"));
    // An empty path means the dialog was cancelled, which needs no message.
    if (path.isEmpty())
        return false;
    const customImport::ReadResult read = customImport::readDelimitedFile(path, m);
    if (!read.opened) {
        platform::services().message(this, kNotImported,
                                     QStringLiteral("The file \"%1\" cannot be read.").arg(QFileInfo(path).fileName()));
        return false;
    }
    // The project window may have closed while the file was being chosen.
    if (windowGone()) {
        platform::services().message(this, kNotImported,
                                     QStringLiteral("The project window it was meant for has been closed."));
        return false;
    }
    // The plain pointer is taken only after the second check, because the file dialog lets other
    // windows close while it is open.
    logWindow* target = myWindow.data();

    // A copy, since read is const and prepareSessions works on the list it is given. From here on
    // rows, not read.rows, is what is added and counted, while read.lines ties each row to its
    // line in the file.
    QList<projectfile::Row> rows = read.rows;
    QList<int> rated;
    QList<projectImport::RefusedRow> refused = projectImport::prepareSessions(
        rows, read.lines, {Globals::gRoundOn, Globals::gRoundAmount},
        totals::currencyText(target->myCurrency, PrefsModule::gCurrencyChar), target->Editfield1->text(), &rated);
    refused.append(read.leftOut);
    for (const projectfile::Row& r : rows)
        target->listbox1->AddRow(r.cells);
    // The totals are worked out once, after the last row is in the list.
    target->recalcTotalMins2();
    target->checkTabBullets();

    // Nothing is left untold: the sessions charged at a rate worked out from
    // the amount they state, then the lines left out.
    // What the file marks billed comes first: the work must not be billed
    // twice.
    QStringList detail;
    // Told only when sessions came in, the same condition importedHeading applies, so the heading
    // and the details agree.
    if (!rows.isEmpty() && !read.billed.lines.isEmpty())
        detail << customImport::billedText(read.billed);
    if (!rated.isEmpty())
        detail << projectImport::ratedText(rated);
    if (!refused.isEmpty())
        detail << projectImport::refusedText(refused);
    // The report belongs to the project window, where the new rows are, and this window closes
    // after it.
    platform::services().message(target,
                                 importedHeading(int(rows.size()), int(refused.size()), !read.billed.lines.isEmpty()),
                                 detail.join(QStringLiteral("\n\n")));
    close();
    return true;
}

void CustomImportWindow::PushButton2_Action() { close(); }
