// The project window's intake of the older side files: what it takes,
// that it takes each once, and whether the project must then be written.

#include "ExchangeTestData.h"

#include <QFileInfo>

using namespace exchangetest;

namespace {

class WindowSideFiles : public Fixture {
protected:
    logWindow* window(const QString& title)
    {
        auto* w = new logWindow();
        w->setWindowTitle(title);
        return w;
    }
};

} // namespace

TEST_F(WindowSideFiles, EachFileIsTakenOnceAndTellsThatTheProjectMustBeWritten)
{
    const QString notes = pathOf("Project Notes") + "/Acme - Site Notes";
    const QString items = pathOf("Project Flat-rate Files") + "/Acme - Site FlatRateItems";
    logWindow* w = window("Acme - Site");
    w->notesFld->setPlainText("Own notes");

    // Nothing there: nothing taken, nothing to write.
    EXPECT_FALSE(w->getNotes());
    EXPECT_FALSE(w->checkForOldFlatRateItems());

    // Notes of its own are kept, the older ones follow them.
    testsupport::writeFile(notes, "old###notes");
    testsupport::writeFile(items, "2013-01-01\tLogo\t100\n");
    EXPECT_TRUE(w->getNotes());
    EXPECT_EQ(w->notesFld->toPlainText(), "Own notes\n\nold\nnotes");
    EXPECT_TRUE(w->checkForOldFlatRateItems());
    EXPECT_EQ(w->frbox->ListCount(), 1);

    // Taken once: until the save removes them, asking again adds nothing.
    EXPECT_FALSE(w->getNotes());
    EXPECT_FALSE(w->checkForOldFlatRateItems());
    EXPECT_EQ(w->notesFld->toPlainText(), "Own notes\n\nold\nnotes");
    EXPECT_EQ(w->frbox->ListCount(), 1);
    EXPECT_TRUE(QFileInfo::exists(notes));
    ASSERT_TRUE(w->saveTheData());
    EXPECT_FALSE(QFileInfo::exists(notes));
    EXPECT_FALSE(QFileInfo::exists(items));
    EXPECT_EQ(readProject(pathOf("Acme - Site")).notes, "Own notes\n\nold\nnotes");
}
