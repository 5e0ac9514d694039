// The seven status names: the "StatusList" file, the names editor and the
// status picker, over fixture data folders.

#include "FakeServices.h"
#include "TestSupport.h"

#include "app/App.h"
#include "manager/ProjectCreation.h"
#include "manager/ProjectList.h"
#include "manager/ProjectStore.h"
#include "manager/StatusRewrite.h"
#include "manager/projclientmanager.h"
#include "manager/statusEditWindow.h"
#include "manager/statusPicker.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectwindow/controls/FileLister.h"
#include "projectwindow/logWindow.h"
#include "reports/AnnualReport.h"
#include "reports/ReportValues.h"
#include "settings/DataFolder.h"
#include "settings/Globals.h"

#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/Pictures.h"
#include "platform/Windows.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <gtest/gtest.h>

FakeServices& fakeServices();

using namespace projectCreation;
using projectList::StatusNames;

namespace {

QString writeProject(const QString& folder, const QString& name, const QString& status)
{
    projectfile::ProjectData d;
    d.rate = QStringLiteral("60.00");
    d.status = status;
    const QString path = platform::child(folder, name);
    platform::writeLines(path, projectfile::writeProjectLines(d));
    return path;
}

QString statusLineOf(const QString& path) { return projectList::readProjectSummaryLine(path).status; }

// A project that took its status on a date: the status date, and the date
// the status keeps of its own (own), both that day.
QString writeDatedProject(const QString& folder, const QString& name, const QString& status, const QDate& day,
                          QDate projectfile::ProjectData::*own)
{
    projectfile::ProjectData d;
    d.rate = QStringLiteral("60.00");
    d.status = status;
    d.statusDate = platform::sqlDate(day);
    d.*own = day;
    const QString path = platform::child(folder, name);
    EXPECT_TRUE(platform::writeLines(path, projectfile::writeProjectLines(d)));
    return path;
}

// Footer line n (from 1) of a project file, as stored.
QString footerLineOf(const QString& path, int n)
{
    const QStringList lines = platform::readLines(path);
    return lines.value(projectfile::endOfRowsIndex(lines) + n);
}

// A project file stores the status, and the day as its status date and on
// footer line n (from 1), the date that status keeps.
void expectStatusOn(const QString& path, const QString& status, int n, const QString& day)
{
    EXPECT_EQ(statusLineOf(path), status);
    EXPECT_EQ(footerLineOf(path, projectfile::footer::StatusDate), day);
    EXPECT_EQ(footerLineOf(path, n), day);
}

// The projects the annual report lists for the year, with their dates.
QStringList paidInYear(const QString& folder, const QString& year)
{
    const auto values = projectfile::readAllProjectValues(reports::projectFiles(folder), annualReport::valueRequest());
    QStringList out;
    for (const annualReport::Row& r : annualReport::makeRows(values, Globals::gPaidString, year))
        out << r.project + " " + r.date;
    return out;
}

// The manager's row of a project, -1 when none.
int rowOf(projclientmanager* m, const QString& name)
{
    for (int r = 0; r < m->ListBox1->ListCount(); ++r)
        if (m->ListBox1->Cell(r, 0) == name)
            return r;
    return -1;
}

// Selects the manager's row of a project, and that row alone (none when
// the list does not hold it).
void selectProject(projclientmanager* m, const QString& name) { m->ListBox1->ListIndex(rowOf(m, name)); }

StatusNames names(std::initializer_list<const char*> list)
{
    StatusNames n;
    int i = 0;
    for (const char* s : list)
        n.names[std::size_t(i++)] = QString::fromUtf8(s);
    return n;
}

StatusNames currentGlobals()
{
    return StatusNames{{Globals::gBegunString, Globals::gInProgressString, Globals::gOnHoldString,
                                    Globals::gInvoiceSentString, Globals::gOverdueString, Globals::gPaidString,
                                    Globals::gCompletedString}};
}

QStringList popupItems(const QComboBox* c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

const QStringList kDefaults{"Begun", "In Progress", "On Hold", "Invoice Sent", "Overdue", "Paid", "Completed"};

class StatusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = testsupport::makeTempFolder(QStringLiteral("Statuses"));
        PrefsModule::gDataFolder = folder;
        setCurrentStatusNames(StatusNames::defaults());
    }
    QString listPath() const { return statusListPath(folder); }
    QString folder;
};

} // namespace

// ---- the file ----------------------------------------------------------------

TEST_F(StatusTest, StatusListReadsSevenLinesWhateverTheFileHolds)
{
    EXPECT_FALSE(readStatusList(folder).has_value());
    EXPECT_FALSE(readStatusList(QString()).has_value());

    testsupport::writeFile(listPath(), "A\r\nB\rC");
    std::optional<StatusNames> short3 = readStatusList(folder);
    ASSERT_TRUE(short3.has_value());
    EXPECT_EQ(short3->names, (names({"A", "B", "C", "", "", "", ""}).names));

    testsupport::writeFile(listPath(), "1\n2\n3\n4\n5\n6\n7\n8\n9\n");
    EXPECT_EQ(readStatusList(folder)->names, (names({"1", "2", "3", "4", "5", "6", "7"}).names));
}

TEST_F(StatusTest, StatusListIsWrittenWholeAndAFailureIsTold)
{
    // Without a file the defaults were in effect: the names renamed away
    // are kept after the seven.
    ASSERT_TRUE(writeStatusList(folder, names({"Neu", "Läuft", "", "d", "e", "f", "g"})));
    EXPECT_EQ(testsupport::readFile(listPath()),
              QByteArray("Neu\nL\xc3\xa4uft\n\nd\ne\nf\ng\n0\tBegun\n1\tIn Progress\n3\tInvoice Sent\n"
                         "4\tOverdue\n5\tPaid\n6\tCompleted\n"));
    EXPECT_FALSE(writeStatusList(QString(), StatusNames::defaults()));
    // A data folder that cannot be made (a file stands in its place).
    testsupport::writeFile(platform::child(folder, "plain"), "x");
    EXPECT_FALSE(writeStatusList(platform::child(folder, "plain/sub"), StatusNames::defaults()));
    // A missing data folder is not made: the editor asks the user first.
    const QString gone = platform::child(folder, "gone");
    QString error;
    EXPECT_FALSE(writeStatusList(gone, StatusNames::defaults(), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(gone));
}

TEST(StatusRules, NamesMustBeDistinctAndNotEmpty)
{
    EXPECT_TRUE(statusNamesProblem(StatusNames::defaults()).isEmpty());
    StatusNames dup = StatusNames::defaults();
    dup.names[5] = QStringLiteral("invoice SENT");
    EXPECT_FALSE(statusNamesProblem(dup).isEmpty());
    StatusNames empty = StatusNames::defaults();
    empty.names[2] = QStringLiteral("  ");
    EXPECT_FALSE(statusNamesProblem(empty).isEmpty());
    // Blanks around a name make no other name of it.
    StatusNames blanked = StatusNames::defaults();
    blanked.names[5] = QStringLiteral("Completed ");
    EXPECT_EQ(statusNamesProblem(blanked), "Two statuses cannot have the same name (\"Completed\").");
    blanked.names[5] = QStringLiteral("\tcompleted");
    EXPECT_FALSE(statusNamesProblem(blanked).isEmpty());
}

// A name typed with blanks around it is kept without them, in memory, in
// the status list and in the project files; a list or a project file
// written under such a name reads as the name itself, so its projects keep
// their status (and an invoiced one its figures).
TEST_F(StatusTest, StatusNamesAreKeptAndComparedWithoutTheBlanksAroundThem)
{
    const QString paid = writeProject(folder, "Acme - Web", "Paid");
    statusEditWindow* e = platform::single<statusEditWindow>();
    e->EditField6->setText(QStringLiteral("Paid "));
    e->PushButton1_Action(); // refused: it looks like Paid
    ASSERT_EQ(fakeServices().messages.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(listPath()));
    e->EditField6->setText(QStringLiteral("Completed"));
    e->EditField5->setText(QStringLiteral("  Settled "));
    e->PushButton1_Action();
    EXPECT_EQ(fakeServices().messages.size(), 1);
    EXPECT_EQ(Globals::gPaidString, "Settled");
    EXPECT_EQ(platform::readLines(listPath()).at(5), "Settled");
    EXPECT_EQ(statusLineOf(paid), "Settled");

    // Written by an earlier run under "Settled " with its blank.
    testsupport::writeFile(listPath(), "Begun\nIn Progress\nOn Hold\nInvoice Sent\nOverdue\nSettled \nCompleted\n");
    const QString earlier = writeProject(folder, "Birch Ltd - Site", "Settled");
    // Its status line as that run stored it: plain, with its blank.
    QStringList lines = platform::readLines(earlier);
    lines[projectfile::endOfRowsIndex(lines) + projectfile::footer::Status] = QStringLiteral("Settled ");
    ASSERT_TRUE(platform::writeLines(earlier, lines));
    EXPECT_EQ(readStatusList(folder)->names[5], "Settled");
    setCurrentStatusNames(*readStatusList(folder));
    EXPECT_EQ(statusLineOf(earlier), "Settled");
    EXPECT_EQ(projectList::statusRank(statusLineOf(earlier), StatusNames::current()), projectList::Paid);
    EXPECT_EQ(projectfile::readProjectFile(earlier, {}).status, "Settled");
}

TEST(StatusRules, TheLabelFollowsTheFirstRenamedStatusItShows)
{
    const StatusNames old = StatusNames::defaults();
    StatusNames now = old;
    now.names[5] = QStringLiteral("PAID");          // letter case only
    now.names[2] = QStringLiteral("Waiting");       // On Hold renamed
    EXPECT_EQ(relabelledStatus("Paid", old, now), "Paid");
    EXPECT_EQ(relabelledStatus("on hold", old, now), "Waiting");
    EXPECT_EQ(relabelledStatus("Something else", old, now), "Something else");
    // Swapped names: the first status the label stands for decides.
    StatusNames swapped = old;
    swapped.names[0] = QStringLiteral("In Progress");
    swapped.names[1] = QStringLiteral("Begun");
    EXPECT_EQ(relabelledStatus("Begun", old, swapped), "In Progress");
}

// A line renamed by the other computer before this one's renaming is
// carried from the names it gave; a line of the names this one read is
// carried from those, and so is every line when nothing was renamed there.
TEST(StatusRules, ALineIsCarriedFromTheNamesItWasGivenUnder)
{
    const StatusNames previous = StatusNames::defaults();
    StatusNames there = previous;
    there.names[projectList::Paid] = QStringLiteral("Settled");
    EXPECT_EQ(statusNamesOf("Settled", previous, there).names, there.names);
    EXPECT_EQ(statusNamesOf("paid", previous, there).names, previous.names);
    EXPECT_EQ(statusNamesOf("Settled", previous, std::nullopt).names, previous.names);
}

TEST_F(StatusTest, OfferedNamesAreNeverEmpty)
{
    EXPECT_EQ(offeredStatusNames(folder).names, StatusNames::defaults().names);
    testsupport::writeFile(listPath(), "A\nB\nC\n");
    Globals::gPaidString = QStringLiteral("Settled");
    const StatusNames offered = offeredStatusNames(folder);
    EXPECT_EQ(offered.names, (names({"A", "B", "C", "Invoice Sent", "Overdue", "Settled", "Completed"}).names));
}

// ---- the editor ---------------------------------------------------------------

TEST_F(StatusTest, EditorWithoutAFileShowsDefaultsAndOkWritesThem)
{
    const QString p = writeProject(folder, "Acme - Web", "Begun");
    statusEditWindow* e = platform::single<statusEditWindow>();
    EXPECT_EQ(e->fieldNames().names, StatusNames::defaults().names);
    EXPECT_EQ(StatusNames::previous().names, StatusNames::defaults().names);
    e->PushButton1_Action();
    EXPECT_EQ(platform::readLines(listPath()), kDefaults);
    EXPECT_EQ(statusLineOf(p), "Begun");
    EXPECT_TRUE(fakeServices().messages.isEmpty());
}

TEST_F(StatusTest, RenamingAStatusCarriesIntoEveryProjectFile)
{
    const QString a = writeProject(folder, "Acme - Web", "Begun");
    const QString b = writeProject(folder, "Beta - Shop", "begun");
    const QString c = writeProject(folder, "Cato - App", "Paid");
    statusEditWindow* e = platform::single<statusEditWindow>();
    e->EditField7->setText(QStringLiteral("Started"));
    EXPECT_EQ(Globals::gBegunString, "Started"); // follows the field at once
    e->EditField5->setText(QStringLiteral("PAID"));
    e->PushButton1_Action();
    EXPECT_EQ(statusLineOf(a), "Started");
    EXPECT_EQ(statusLineOf(b), "Started");
    EXPECT_EQ(statusLineOf(c), "PAID");
    EXPECT_EQ(platform::readLines(listPath()).first(), "Started");
    EXPECT_EQ(platform::readLines(listPath()).at(5), "PAID");
    EXPECT_TRUE(Globals::gManagerOpen); // opened to do the rewrite, and left open
}

TEST_F(StatusTest, EditorLoadsTheFileAndAShortFileGivesEmptyFields)
{
    testsupport::writeFile(listPath(), "One\nTwo\nThree\n");
    statusEditWindow* e = platform::single<statusEditWindow>();
    EXPECT_EQ(e->fieldNames().names, (names({"One", "Two", "Three", "", "", "", ""}).names));
    EXPECT_EQ(StatusNames::previous().names, e->fieldNames().names);
    // Empty names cannot be kept.
    e->PushButton1_Action();
    EXPECT_EQ(fakeServices().messages.size(), 1);
    EXPECT_EQ(platform::readLines(listPath()), (QStringList{"One", "Two", "Three"}));
    e->PushButton2_Action(); // Restore Defaults
    EXPECT_EQ(currentGlobals().names, StatusNames::defaults().names);
    e->PushButton1_Action();
    EXPECT_EQ(platform::readLines(listPath()), kDefaults + QStringList({"0\tOne", "1\tTwo", "2\tThree"}));
}

TEST_F(StatusTest, AbandonedNamesDoNotStayInEffect)
{
    statusEditWindow* e = platform::single<statusEditWindow>();
    e->EditField2->setText(QStringLiteral("Parked"));
    EXPECT_EQ(Globals::gOnHoldString, "Parked");
    e->close();
    EXPECT_EQ(Globals::gOnHoldString, "On Hold");
    EXPECT_FALSE(QFileInfo::exists(listPath()));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    e = platform::single<statusEditWindow>();
    e->PushButton2_Action();
    e->EditField6->setText(QStringLiteral("Done"));
    e->reject(); // Escape is ignored, but any way out counts
    EXPECT_EQ(Globals::gCompletedString, "Completed");
}

TEST_F(StatusTest, TwoStatusesCannotShareAName)
{
    const QString p = writeProject(folder, "Acme - Web", "Paid");
    statusEditWindow* e = platform::single<statusEditWindow>();
    e->show();
    e->EditField5->setText(QStringLiteral("invoice sent"));
    e->PushButton1_Action();
    EXPECT_EQ(fakeServices().messages.size(), 1);
    EXPECT_TRUE(e->isVisible());
    EXPECT_FALSE(QFileInfo::exists(listPath()));
    EXPECT_EQ(statusLineOf(p), "Paid");
}

TEST_F(StatusTest, AFailedWriteIsToldAndNothingIsRenamed)
{
    const QString p = writeProject(folder, "Acme - Web", "Begun");
    QDir().mkpath(listPath()); // a folder where the file should go
    statusEditWindow* e = platform::single<statusEditWindow>();
    e->show();
    e->EditField7->setText(QStringLiteral("Started"));
    e->PushButton1_Action();
    ASSERT_EQ(fakeServices().messages.size(), 1);
    EXPECT_EQ(fakeServices().messages.first(), "The status names could not be saved.");
    EXPECT_TRUE(e->isVisible());
    EXPECT_EQ(statusLineOf(p), "Begun");
    e->close();
    EXPECT_EQ(Globals::gBegunString, "Begun");

    // The data folder gone and the question cancelled: nothing is made.
    QDir(folder).removeRecursively();
    e = platform::single<statusEditWindow>();
    e->show();
    e->EditField7->setText(QStringLiteral("Started"));
    fakeServices().answers.enqueue(2);
    e->PushButton1_Action();
    EXPECT_EQ(fakeServices().questions.last(), PrefsModule::dataFolderGoneMessage(folder));
    EXPECT_EQ(fakeServices().messages.last(), "The status names could not be saved.");
    EXPECT_FALSE(QFileInfo::exists(folder));
    e->close();
}

TEST_F(StatusTest, OkRelabelsTheFrontProjectAndItsStatusValue)
{
    QPointer<logWindow> w = new logWindow();
    Module1::gFrontLogWindow = w;
    w->statusText->setText(QStringLiteral("On Hold"));
    w->theStatus = QStringLiteral("On Hold");
    statusEditWindow* e = platform::single<statusEditWindow>();
    e->EditField2->setText(QStringLiteral("Parked"));
    e->PushButton1_Action();
    EXPECT_EQ(w->statusText->text(), "Parked");
    EXPECT_EQ(w->theStatus, "Parked");

    // A rename of another status leaves the label alone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    e = platform::single<statusEditWindow>();
    e->EditField5->setText(QStringLiteral("Settled"));
    e->PushButton1_Action();
    EXPECT_EQ(w->statusText->text(), "Parked");
}

// ---- the picker -----------------------------------------------------------------

TEST_F(StatusTest, PickerOffersTheNamesInEffectWithTheFirstChosen)
{
    statusPicker* p = platform::single<statusPicker>();
    EXPECT_EQ(popupItems(p->PopupMenu1), kDefaults);
    EXPECT_EQ(p->PopupMenu1->currentText(), "Begun");
    p->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    testsupport::writeFile(listPath(), "a\nb\nc\nd\ne\nf\ng\n");
    p = platform::single<statusPicker>();
    EXPECT_EQ(popupItems(p->PopupMenu1), (QStringList{"a", "b", "c", "d", "e", "f", "g"}));
}

TEST_F(StatusTest, PickerSetsEverySelectedProject)
{
    const QString a = writeProject(folder, "A - 1", "Begun");
    const QString b = writeProject(folder, "B - 2", "Begun");
    const QString c = writeProject(folder, "C - 3", "Begun");
    const QString d = writeProject(folder, "D - 4", "Begun");
    projclientmanager* m = platform::single<projclientmanager>();
    ASSERT_EQ(m->ListBox1->ListCount(), 4);
    m->ListBox1->ListIndex(-1);
    for (int r = 0; r < 4; ++r)
        if (m->ListBox1->Cell(r, 0) != "B - 2")
            m->ListBox1->Selected(r, true);
    statusPicker* p = platform::single<statusPicker>();
    p->PopupMenu1->setCurrentIndex(p->PopupMenu1->findText("Paid"));
    p->PushButton1_Action();
    EXPECT_EQ(statusLineOf(a), "Paid");
    EXPECT_EQ(statusLineOf(b), "Begun");
    EXPECT_EQ(statusLineOf(c), "Paid");
    EXPECT_EQ(statusLineOf(d), "Paid");
    int paidRows = 0;
    for (int r = 0; r < m->ListBox1->ListCount(); ++r)
        paidRows += m->ListBox1->Cell(r, 2) == "5";
    EXPECT_EQ(paidRows, 3);
}

// ---- a status set from the manager, and its dates --------------------------------

TEST(StatusDates, AStatusPickedAnewIsDatedTodayAndOneKeptKeepsItsOwnDate)
{
    using namespace projectList;
    namespace footer = projectfile::footer;
    projectfile::ProjectData d;
    d.rate = QStringLiteral("60.00");
    d.status = QStringLiteral("Begun");
    d.statusDate = QStringLiteral("2025-11-20");
    d.begunDate = QDate(2025, 11, 20);
    d.sentDate = QDate(2026, 3, 2);
    const QStringList lines = projectfile::writeProjectLines(d);
    const qsizetype at = projectfile::endOfRowsIndex(lines) + 1; // footer line 1
    const QDate today(2026, 12, 14);
    struct Case {
        const char* status;
        int rank;
        bool keepOwnDate;
        const char* statusDate;
        int ownLine; // 0: none changes
        const char* ownDate;
    };
    const Case cases[] = {
        {"Paid", Paid, false, "2026-12-14", footer::PaidDate, "2026-12-14"},                // none yet: today
        {"Paid", Paid, true, "2026-12-14", footer::PaidDate, "2026-12-14"},                 // none to keep: today
        {"Invoice Sent", InvoiceSent, false, "2026-12-14", footer::SentDate, "2026-12-14"}, // anew: today
        {"Invoice Sent", InvoiceSent, true, "2026-03-02", footer::SentDate, "2026-03-02"},  // a slip: its own
        {"In Progress", InProgress, true, "2026-12-14", 0, ""},                             // keeps none
        {"Someday", NoRank, false, "2025-11-20", 0, ""}, // no status: the line alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.status) + (c.keepOwnDate ? " kept" : " anew"));
        const std::optional<QStringList> out =
            statusRewrite::withChosenStatus(lines, c.status, c.rank, today, c.keepOwnDate);
        ASSERT_TRUE(out.has_value());
        ASSERT_EQ(out->size(), lines.size());
        EXPECT_EQ(out->at(at), c.status);
        EXPECT_EQ(out->at(at + footer::StatusDate - 1), c.statusDate);
        if (c.ownLine)
            EXPECT_EQ(out->at(at + c.ownLine - 1), c.ownDate);
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (i != at && i != at + 1 && (c.ownLine == 0 || i != at + c.ownLine - 1))
                EXPECT_EQ(out->at(i), lines.at(i)) << i;
    }
    EXPECT_FALSE(statusRewrite::withChosenStatus({"1", "2", "3"}, "Paid", Paid, today, true).has_value());
}

TEST(StatusDates, OnlyTheStatusAProjectHasOrOneTakenBackTheDayItWasLeftKeepsItsDate)
{
    using namespace projectList;
    const QString a = QStringLiteral("/data/Acme - Web"), b = QStringLiteral("/data/Birch Ltd - Site");
    const QDate day(2026, 12, 14);
    EXPECT_TRUE(statusRewrite::keepsOwnDate(a, Paid, Paid, day));           // the status it has
    EXPECT_FALSE(statusRewrite::keepsOwnDate(a, InvoiceSent, Paid, day));   // never left here
    statusRewrite::noteStatusLeft(a, Paid, day);
    EXPECT_TRUE(statusRewrite::keepsOwnDate(a, Completed, Paid, day));      // a slip
    EXPECT_FALSE(statusRewrite::keepsOwnDate(a, Completed, Paid, day.addDays(1))); // the next day
    EXPECT_FALSE(statusRewrite::keepsOwnDate(b, Completed, Paid, day));     // another project
    EXPECT_FALSE(statusRewrite::keepsOwnDate(a, Completed, OnHold, day));   // another status
    statusRewrite::noteStatusLeft(b, OnHold, day.addDays(1));               // a new day counts alone
    EXPECT_FALSE(statusRewrite::statusLeftOn(a, Paid, day));
    EXPECT_TRUE(statusRewrite::statusLeftOn(b, OnHold, day.addDays(1)));
    statusRewrite::forgetStatusesLeft();
    EXPECT_FALSE(statusRewrite::statusLeftOn(b, OnHold, day.addDays(1)));
}

TEST_F(StatusTest, PaidFromTheManagerIsCountedInTheYearItWasPaid)
{
    namespace footer = projectfile::footer;
    fakeServices().clock = QDateTime(QDate(2026, 12, 14), QTime(10, 0));
    App app;
    using Data = projectfile::ProjectData;
    const QString quick = writeDatedProject(folder, "Birch Ltd - Quick", "Begun", QDate(2025, 11, 20), &Data::begunDate);
    const QString site = writeDatedProject(folder, "Birch Ltd - Site", "Begun", QDate(2025, 11, 20), &Data::begunDate);
    logWindow* open = app.displayProject(site); // takes the change as the file does
    ASSERT_TRUE(open);

    projclientmanager* m = platform::single<projclientmanager>();
    selectProject(m, "Birch Ltd - Quick"); // Modify › Change Status
    statusPicker* p = platform::single<statusPicker>();
    p->PopupMenu1->setCurrentIndex(p->PopupMenu1->findText("Paid"));
    p->PushButton1_Action();
    m->applyContextStatus(rowOf(m, "Birch Ltd - Site"), "Paid"); // the row's menu

    for (const QString& path : {quick, site}) {
        SCOPED_TRACE(qPrintable(path));
        expectStatusOn(path, "Paid", footer::PaidDate, "2026-12-14");
        EXPECT_EQ(footerLineOf(path, footer::BegunDate), "2025-11-20");
    }
    EXPECT_EQ(open->theStatus, "Paid");
    EXPECT_EQ(open->myPaidDate.date(), QDate(2026, 12, 14));
    EXPECT_EQ(paidInYear(folder, "2026"),
              (QStringList{"Birch Ltd - Quick 2026-12-14", "Birch Ltd - Site 2026-12-14"}));
    EXPECT_TRUE(paidInYear(folder, "2025").isEmpty());

    // The windows that open them and save keep the paid date.
    logWindow* w = app.displayProject(quick);
    ASSERT_TRUE(w);
    w->statusDateTimer_Action();
    EXPECT_EQ(w->myPaidDate.date(), QDate(2026, 12, 14));
    for (logWindow* lw : {w, open})
        ASSERT_TRUE(lw->saveTheData());
    for (const QString& path : {quick, site})
        EXPECT_EQ(footerLineOf(path, footer::PaidDate), "2026-12-14");
    EXPECT_EQ(paidInYear(folder, "2026").size(), 2);
}

TEST_F(StatusTest, InvoiceSentFromTheManagerIsNotOverdueAtOnce)
{
    namespace footer = projectfile::footer;
    const QDateTime now(QDate(2026, 12, 14), QTime(10, 0));
    fakeServices().clock = now;
    PrefsModule::gSetOverdue = true;
    PrefsModule::gOverdueInterval = 30;
    using Data = projectfile::ProjectData;
    const QString web = writeDatedProject(folder, "Acme - Web", "Begun", QDate(2026, 10, 1), &Data::begunDate);
    const QString shop = writeDatedProject(folder, "Acme - Shop", "Begun", QDate(2026, 10, 1), &Data::begunDate);

    projclientmanager* m = platform::single<projclientmanager>();
    selectProject(m, "Acme - Web");
    statusPicker* p = platform::single<statusPicker>();
    p->PopupMenu1->setCurrentIndex(p->PopupMenu1->findText("Invoice Sent"));
    p->PushButton1_Action();
    m->applyContextStatus(rowOf(m, "Acme - Shop"), "Invoice Sent");

    for (const QString& path : {web, shop}) {
        SCOPED_TRACE(qPrintable(path));
        expectStatusOn(path, "Invoice Sent", footer::SentDate, "2026-12-14");
        EXPECT_EQ(m->ListBox1->Cell(rowOf(m, QFileInfo(path).fileName()), 2), "3");
    }

    // The rule counts from the day the invoice was sent.
    fakeServices().clock = now.addDays(31);
    m->loadList();
    EXPECT_EQ(statusLineOf(web), "Overdue");
    EXPECT_EQ(statusLineOf(shop), "Overdue");
}

// A project paid once and invoiced again: the dates it took before.
QString writeInvoicedAgain(const QString& folder, const QString& name, const QString& status)
{
    projectfile::ProjectData d;
    d.rate = QStringLiteral("60.00");
    d.status = status;
    d.statusDate = QStringLiteral("2026-11-30");
    d.begunDate = QDate(2025, 10, 1);
    d.paidDate = QDate(2025, 12, 20);
    d.sentDate = QDate(2026, 10, 1);
    const QString path = platform::child(folder, name);
    EXPECT_TRUE(platform::writeLines(path, projectfile::writeProjectLines(d)));
    return path;
}

// The project window's status menu: the status of that rank picked.
void pickInWindow(logWindow* w, int rank)
{
    fakeServices().menuChoices.enqueue(rank);
    w->statIconCan_MouseDown(0, 0);
}

TEST_F(StatusTest, AStatusPickedAgainIsDatedTheDayItIsPicked)
{
    namespace footer = projectfile::footer;
    const QDateTime now(QDate(2026, 12, 14), QTime(10, 0));
    fakeServices().clock = now;
    PrefsModule::gSetOverdue = true;
    PrefsModule::gOverdueInterval = 30;
    App app;
    // Paid on 2025-12-20, invoiced again, paid again today: from the
    // manager's row menu and from the project window's status menu.
    const QString quick = writeInvoicedAgain(folder, "Birch Ltd - Quick", "Invoice Sent");
    const QString site = writeInvoicedAgain(folder, "Birch Ltd - Site", "Invoice Sent");
    // First sent on 2026-10-01, back in progress, sent again today.
    const QString web = writeInvoicedAgain(folder, "Acme - Web", "In Progress");
    const QString shop = writeInvoicedAgain(folder, "Acme - Shop", "In Progress");
    EXPECT_TRUE(paidInYear(folder, "2025").isEmpty());

    projclientmanager* m = platform::single<projclientmanager>();
    m->applyContextStatus(rowOf(m, "Birch Ltd - Quick"), "Paid");
    m->applyContextStatus(rowOf(m, "Acme - Web"), "Invoice Sent");
    const std::pair<QString, int> picks[] = {{site, projectList::Paid}, {shop, projectList::InvoiceSent}};
    for (const auto& [path, rank] : picks) {
        logWindow* w = app.displayProject(path);
        ASSERT_TRUE(w);
        w->statusDateTimer_Action();
        pickInWindow(w, rank); // saves
        w->close();
    }
    m->loadList(); // the overdue rule

    for (const QString& path : {quick, site}) {
        SCOPED_TRACE(qPrintable(path));
        expectStatusOn(path, "Paid", footer::PaidDate, "2026-12-14");
    }
    EXPECT_EQ(paidInYear(folder, "2026"),
              (QStringList{"Birch Ltd - Quick 2026-12-14", "Birch Ltd - Site 2026-12-14"}));
    EXPECT_TRUE(paidInYear(folder, "2025").isEmpty()); // the closed year stays as it was
    for (const QString& path : {web, shop}) {
        SCOPED_TRACE(qPrintable(path));
        expectStatusOn(path, "Invoice Sent", footer::SentDate, "2026-12-14"); // not overdue at once
    }
    fakeServices().clock = now.addDays(31);
    m->loadList();
    EXPECT_EQ(statusLineOf(web), "Overdue");
    EXPECT_EQ(statusLineOf(shop), "Overdue");
}

TEST_F(StatusTest, AStatusTakenBackTheDayItWasLeftKeepsItsDate)
{
    namespace footer = projectfile::footer;
    const QDateTime now(QDate(2026, 12, 14), QTime(10, 0));
    fakeServices().clock = now;
    App app;
    using Data = projectfile::ProjectData;
    const QString quick = writeDatedProject(folder, "Birch Ltd - Quick", "Paid", QDate(2025, 12, 20), &Data::paidDate);
    const QString site = writeDatedProject(folder, "Birch Ltd - Site", "Paid", QDate(2025, 12, 20), &Data::paidDate);
    projclientmanager* m = platform::single<projclientmanager>();

    // Completed by mistake from the row menu, Paid again at once.
    m->applyContextStatus(rowOf(m, "Birch Ltd - Quick"), "Completed");
    EXPECT_EQ(footerLineOf(quick, footer::CompletedDate), "2026-12-14");
    m->applyContextStatus(rowOf(m, "Birch Ltd - Quick"), "Paid");
    // The slip made in the project window, taken back in the manager.
    logWindow* w = app.displayProject(site);
    ASSERT_TRUE(w);
    w->statusDateTimer_Action();
    pickInWindow(w, projectList::Completed);
    m->applyContextStatus(rowOf(m, "Birch Ltd - Site"), "Paid");
    EXPECT_EQ(w->theStatus, "Paid");
    EXPECT_EQ(w->myPaidDate.date(), QDate(2025, 12, 20));
    ASSERT_TRUE(w->saveTheData());

    for (const QString& path : {quick, site}) {
        SCOPED_TRACE(qPrintable(path));
        expectStatusOn(path, "Paid", footer::PaidDate, "2025-12-20");
    }
    EXPECT_EQ(paidInYear(folder, "2025"),
              (QStringList{"Birch Ltd - Quick 2025-12-20", "Birch Ltd - Site 2025-12-20"}));

    // Left today, taken back tomorrow: picked anew.
    m->applyContextStatus(rowOf(m, "Birch Ltd - Quick"), "Completed");
    fakeServices().clock = now.addDays(1);
    m->applyContextStatus(rowOf(m, "Birch Ltd - Quick"), "Paid");
    EXPECT_EQ(footerLineOf(quick, footer::PaidDate), "2026-12-15");
}

// A copy running since before another computer renamed statuses: its
// project window's status menu offers the names they have now, a status
// chosen there is written by its name, and a window whose status was
// renamed goes by the new name, so that no name that is no status is
// written.
TEST_F(StatusTest, AStatusRenamedOnAnotherComputerIsOfferedAndWrittenByItsNewName)
{
    App app;
    const QString web = writeProject(folder, "Acme - Web", "In Progress");
    const QString shop = writeProject(folder, "Acme - Shop", "Invoice Sent");
    logWindow* w = app.displayProject(web);
    logWindow* sent = app.displayProject(shop);
    ASSERT_TRUE(w && sent);
    StatusNames there = StatusNames::defaults();
    there.names[projectList::Paid] = QStringLiteral("Settled");
    there.names[projectList::InvoiceSent] = QStringLiteral("Billed");
    ASSERT_TRUE(writeStatusList(folder, there, nullptr, StatusNames::defaults()));

    pickInWindow(w, projectList::Paid);
    ASSERT_FALSE(fakeServices().popupMenus.isEmpty());
    EXPECT_EQ(fakeServices().popupMenus.last().mid(0, 7),
              QStringList(there.names.begin(), there.names.end()));
    EXPECT_EQ(w->theStatus, "Settled");
    EXPECT_EQ(statusLineOf(web), "Settled");
    EXPECT_EQ(projectList::statusRank(statusLineOf(web), there), projectList::Paid);

    // The menu only looked at: the window's status goes by its new name.
    fakeServices().menuChoices.clear();
    sent->statIconCan_MouseDown(0, 0);
    EXPECT_EQ(sent->theStatus, "Billed");
    EXPECT_EQ(sent->statusText->text(), "Billed");
    ASSERT_TRUE(sent->saveTheData());
    EXPECT_EQ(statusLineOf(shop), "Billed");
    testsupport::closeAllWindows();
}

TEST_F(StatusTest, ARenamingReachesProjectsTheListDoesNotShow)
{
    namespace footer = projectfile::footer;
    using Data = projectfile::ProjectData;
    const QString web = writeDatedProject(folder, "Acme - Web", "Paid", QDate(2025, 3, 1), &Data::paidDate);
    const QString quick = writeDatedProject(folder, "Birch Ltd - Quick", "Paid", QDate(2025, 3, 1), &Data::paidDate);
    PrefsModule::clientClassData = {ClientClass{}, ClientClass{}};
    PrefsModule::clientClassData[0].ClientCompany = QStringLiteral("Acme");
    PrefsModule::clientClassData[0].ClientIndex = QStringLiteral("0");
    PrefsModule::clientClassData[1].ClientCompany = QStringLiteral("Birch Ltd");
    PrefsModule::clientClassData[1].ClientIndex = QStringLiteral("1");
    PrefsModule::clientCount = 2;

    projclientmanager* m = platform::single<projclientmanager>();
    m->loadClist();
    for (int r = 0; r < m->cList->ListCount(); ++r)
        if (m->cList->Cell(r, 0) == "Acme")
            m->cList->ListIndex(r);
    ASSERT_EQ(m->ListBox1->ListCount(), 1);
    ASSERT_EQ(m->ListBox1->Cell(0, 0), "Acme - Web");

    statusEditWindow* e = platform::single<statusEditWindow>();
    e->EditField5->setText(QStringLiteral("Settled"));
    e->PushButton1_Action();
    for (const QString& path : {web, quick}) {
        SCOPED_TRACE(qPrintable(path));
        EXPECT_EQ(statusLineOf(path), "Settled");
        // A renaming is no change of status: the dates stay.
        EXPECT_EQ(footerLineOf(path, footer::StatusDate), "2025-03-01");
        EXPECT_EQ(footerLineOf(path, footer::PaidDate), "2025-03-01");
    }
    EXPECT_EQ(paidInYear(folder, "2025"), (QStringList{"Acme - Web 2025-03-01", "Birch Ltd - Quick 2025-03-01"}));
    m->loadList();
    ASSERT_EQ(m->ListBox1->ListCount(), 2);
    for (int r = 0; r < 2; ++r)
        EXPECT_EQ(m->ListBox1->Cell(r, 2), "5");
}

// Another computer renames a status while the editor is open here: Save
// here writes only the name renamed here, and that one stays.
TEST_F(StatusTest, AStatusRenamedOnAnotherComputerMeanwhileKeepsItsName)
{
    statusEditWindow* e = platform::single<statusEditWindow>();
    e->EditField5->setText(QStringLiteral("Settled"));
    StatusNames there = StatusNames::defaults();
    there.names[projectList::OnHold] = QStringLiteral("Waiting");
    ASSERT_TRUE(writeStatusList(folder, there));
    e->PushButton1_Action();
    const std::optional<StatusNames> saved = readStatusList(folder);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->names[projectList::Paid], "Settled");
    EXPECT_EQ(saved->names[projectList::OnHold], "Waiting");
    EXPECT_EQ(StatusNames::current()[projectList::OnHold], "Waiting");
    testsupport::closeAllWindows();
}

// Both computers rename one status differently: this one's name is
// written and told, the other's is kept as an earlier name of the status,
// so that its projects still take it back.
TEST_F(StatusTest, AStatusRenamedOnBothComputersKeepsThisNameAndTellsTheOther)
{
    const StatusNames read = StatusNames::defaults();
    StatusNames there = read;
    there.names[projectList::Paid] = QStringLiteral("Settled");
    ASSERT_TRUE(writeStatusList(folder, there));
    StatusNames here = read;
    here.names[projectList::Paid] = QStringLiteral("Closed");
    SavedStatusNames saved;
    ASSERT_TRUE(writeStatusList(folder, here, nullptr, read, &saved));
    EXPECT_EQ(saved.names[projectList::Paid], "Closed");
    EXPECT_EQ(readStatusList(folder)->names[projectList::Paid], "Closed");
    EXPECT_EQ(saved.told, QStringList{"The status \"Paid\" was renamed \"Settled\" on another computer; \"Closed\", "
                                      "given here, is kept."});
    EXPECT_TRUE(earlierStatusNames(folder).contains(EarlierStatusName{projectList::Paid, "Settled"}));
}

// Each computer gives another status one name, in another letter case:
// the name given there stands, the status renamed here keeps its name and
// the user is told, so no two statuses share a name.
TEST_F(StatusTest, ANameGivenToAnotherStatusThereIsNotGivenHereToo)
{
    const StatusNames read = StatusNames::defaults();
    StatusNames there = read;
    there.names[projectList::InProgress] = QStringLiteral("Open");
    ASSERT_TRUE(writeStatusList(folder, there));
    StatusNames here = read;
    here.names[projectList::Paid] = QStringLiteral("Settled");
    here.names[projectList::OnHold] = QStringLiteral("OPEN");
    SavedStatusNames saved;
    ASSERT_TRUE(writeStatusList(folder, here, nullptr, read, &saved));
    StatusNames expected = there;
    expected.names[projectList::Paid] = QStringLiteral("Settled");
    EXPECT_EQ(saved.names.names, expected.names);
    EXPECT_EQ(readStatusList(folder)->names, expected.names);
    EXPECT_TRUE(statusNamesProblem(saved.names).isEmpty());
    EXPECT_EQ(saved.told, QStringList{"\"Open\" was given to the status \"In Progress\" on another computer, so "
                                      "the status \"On Hold\" keeps its name."});
}

// The other computer's renaming reached its projects before this one's
// Save: those projects take the name kept here too, and none is left with
// a name that is no status any more.
TEST_F(StatusTest, ProjectsRenamedOnTheOtherComputerTakeTheNameKeptHere)
{
    const QString early = writeProject(folder, "Acme - Early", "Paid");
    const QString late = writeProject(folder, "Birch Ltd - Late", "Paid");
    statusEditWindow* e = platform::single<statusEditWindow>();
    e->EditField5->setText(QStringLiteral("Closed"));
    // Meanwhile the other computer renames Paid to Settled, and its
    // renaming reaches one project before this Save.
    StatusNames there = StatusNames::defaults();
    there.names[projectList::Paid] = QStringLiteral("Settled");
    ASSERT_TRUE(writeStatusList(folder, there));
    ASSERT_EQ(statusRewrite::renameStatus(early, StatusNames::defaults(), there), statusRewrite::Result::Rewritten);
    ASSERT_EQ(statusLineOf(early), "Settled");
    e->PushButton1_Action();
    testsupport::closeAllWindows();
    EXPECT_EQ(readStatusList(folder)->names[projectList::Paid], "Closed");
    for (const QString& path : {early, late}) {
        SCOPED_TRACE(qPrintable(path));
        EXPECT_EQ(statusLineOf(path), "Closed");
        EXPECT_EQ(projectList::statusRank(statusLineOf(path), StatusNames::current()), projectList::Paid);
    }
}

// ---- projects away from the data folder ------------------------------------------------

TEST_F(StatusTest, TheStatusListKeepsEachNameRenamedAwayWithItsLatestStatus)
{
    ASSERT_TRUE(writeStatusList(folder, names({"Begun", "In Progress", "On Hold", "Invoice Sent", "Overdue",
                                               "Settled", "Completed"})));
    ASSERT_TRUE(writeStatusList(folder, names({"Begun", "In Progress", "Waiting", "Invoice Sent", "Overdue",
                                               "Closed", "completed"})));
    // On Hold takes the name Paid had: the record keeps Paid's earlier
    // use (a name in use wins when a project comes back).
    ASSERT_TRUE(writeStatusList(folder, names({"Begun", "In Progress", "Paid", "Invoice Sent", "Overdue",
                                               "Closed", "completed"})));
    EXPECT_EQ(readStatusList(folder)->names[projectList::OnHold], "Paid");
    EXPECT_EQ(platform::readLines(listPath()).mid(7),
              (QStringList{"5\tPaid", "2\tOn Hold", "5\tSettled", "2\tWaiting"}));
    EXPECT_EQ(earlierStatusNames(folder),
              (QList<EarlierStatusName>{{projectList::Paid, "Paid"},
                                        {projectList::OnHold, "On Hold"},
                                        {projectList::Paid, "Settled"},
                                        {projectList::OnHold, "Waiting"}}));
    // Lines that do not read as a rank, a Tab and a name are passed over;
    // a name met twice counts with its later status.
    testsupport::writeFile(listPath(), "1\n2\n3\n4\n5\n6\n7\n9\tNine\nx\tEx\n3\t\n5Paid\n4\tLate\n1\tlate\n");
    EXPECT_EQ(earlierStatusNames(folder), (QList<EarlierStatusName>{{projectList::InProgress, "late"}}));
}

TEST_F(StatusTest, AStoredProjectFollowsTheRenamesOfTheStatusesWhenItComesBack)
{
    const QString store = testsupport::makeTempFolder(QStringLiteral("store"));
    writeProject(store, "Acme - Paid", "Paid");
    writeProject(store, "Beta - Held", "on hold");
    writeProject(store, "Cato - Begun", "Begun");
    writeProject(store, "Dora - Odd", "Someone's own");

    // Paid becomes Settled in the editor...
    statusEditWindow* e = platform::single<statusEditWindow>();
    e->EditField5->setText(QStringLiteral("Settled"));
    e->PushButton1_Action();
    ASSERT_EQ(Globals::gPaidString, "Settled");
    writeProject(store, "Eve - Settled", "Settled");
    // ... then Closed, On Hold becomes Waiting, and Completed takes the
    // name Paid: a name in use now is that status's.
    StatusNames later = currentGlobals();
    later.names[projectList::Paid] = QStringLiteral("Closed");
    later.names[projectList::OnHold] = QStringLiteral("Waiting");
    ASSERT_TRUE(writeStatusList(folder, later));
    setCurrentStatusNames(later);

    struct {
        const char* name;
        const char* status;
    } const cases[] = {{"Acme - Paid", "Closed"},
                       {"Beta - Held", "Waiting"},
                       {"Cato - Begun", "Begun"},
                       {"Dora - Odd", "Someone's own"},
                       {"Eve - Settled", "Closed"}};
    for (const auto& c : cases) {
        ASSERT_EQ(projectStore::importProjectFile(platform::child(store, c.name), folder),
                  projectStore::Transfer::Done) << c.name;
        EXPECT_EQ(statusLineOf(platform::child(folder, c.name)), c.status) << c.name;
    }

    // Completed now bears the name Paid: a project stored Paid is taken as
    // Paid now, whatever it meant then; a folder import follows too.
    later.names[projectList::Completed] = QStringLiteral("Paid");
    ASSERT_TRUE(writeStatusList(folder, later));
    setCurrentStatusNames(later);
    const QString second = testsupport::makeTempFolder(QStringLiteral("second"));
    writeProject(second, "Fay - Paid", "Paid");
    writeProject(second, "Gus - Done", "Completed");
    writeProject(second, "Hal - Settled", "Settled");
    for (const projectStore::TransferItem& i : projectStore::importProjectFolder(second, folder))
        EXPECT_EQ(i.result, projectStore::Transfer::Done) << qPrintable(i.name);
    EXPECT_EQ(statusLineOf(platform::child(folder, "Fay - Paid")), "Paid");
    EXPECT_EQ(statusLineOf(platform::child(folder, "Gus - Done")), "Paid");
    EXPECT_EQ(statusLineOf(platform::child(folder, "Hal - Settled")), "Closed");
}
