// The seven status names: the "StatusList" file, the names editor and the
// status picker, over fixture data folders.

#include "FakeServices.h"
#include "TestSupport.h"

#include "manager/ProjectCreation.h"
#include "manager/ProjectList.h"
#include "manager/projclientmanager.h"
#include "manager/statusEditWindow.h"
#include "manager/statusPicker.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectwindow/controls/FileLister.h"
#include "projectwindow/logWindow.h"
#include "settings/DataFolder.h"
#include "settings/Globals.h"

#include "platform/Files.h"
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
    ASSERT_TRUE(writeStatusList(folder, names({"Neu", "Läuft", "", "d", "e", "f", "g"})));
    EXPECT_EQ(testsupport::readFile(listPath()), QByteArray("Neu\nL\xc3\xa4uft\n\nd\ne\nf\ng\n"));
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
    EXPECT_EQ(platform::readLines(listPath()), kDefaults);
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
