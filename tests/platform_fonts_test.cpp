// The families that stand in for the forms' fonts, the forms' sizes in
// pixels, and the month calendar that grows to hold its font.

#include "platform/CalendarControl.h"
#include "platform/Fonts.h"

#include <QApplication>
#include <QFontInfo>
#include <QWidget>
#include <gtest/gtest.h>

TEST(Fonts, FormFamiliesResolveToTheirStandIns)
{
    struct Case {
        const char* named;
        const char* shown;
    };
    const Case cases[] = {
        {"Lucida Grande", "Liberation Sans"},  {"lucida grande", "Liberation Sans"},
        {"Lucida Grande CY", "Liberation Sans"}, {"System", "Liberation Sans"},
        {"", "Liberation Sans"},               {"Helvetica", "Liberation Sans"},
        {"Arial", "Liberation Sans"},          {"Verdana", "DejaVu Sans"},
        {"Geneva", "DejaVu Sans"},             {"Times", "Liberation Serif"},
        {"Courier", "Liberation Mono"},
    };
    for (const Case& c : cases) {
        const QFont f = platform::formFont(QString::fromLatin1(c.named), 12);
        EXPECT_EQ(QFontInfo(f).family(), QString::fromLatin1(c.shown)) << c.named;
        EXPECT_EQ(QFontInfo(f).pixelSize(), 12) << c.named;
    }
    EXPECT_EQ(platform::substituteFamily(QStringLiteral("Courier")), QStringLiteral("Liberation Mono"));
    EXPECT_EQ(platform::substituteFamily(QStringLiteral("No Such Family")), QStringLiteral("No Such Family"));
}

TEST(Fonts, DefaultSizesAndTheApplicationFont)
{
    const QFont system = platform::formFont(QStringLiteral("System"), 0, true, true);
    EXPECT_EQ(system.pixelSize(), platform::kSystemFontPixels);
    EXPECT_TRUE(system.bold());
    EXPECT_TRUE(system.italic());
    // Controls that name no font show the forms' system font.
    EXPECT_EQ(QFontInfo(QApplication::font()).family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(QFontInfo(QApplication::font()).pixelSize(), platform::kSystemFontPixels);
}

TEST(CalendarControl, GrowsToItsFontAndNeverBelowItsFormPlace)
{
    QWidget form;
    form.resize(600, 400);
    auto* c = new platform::CalendarControl(&form);
    c->setSelectedDate(QDate(2026, 12, 13));
    c->place(30, 76, 135, 143);
    const QSize needed = c->neededSize();
    EXPECT_EQ(c->geometry().topLeft(), QPoint(30, 76));
    EXPECT_GE(c->width(), needed.width());
    EXPECT_GE(c->height(), needed.height());
    EXPECT_EQ(c->size(), QSize(135, 143).expandedTo(needed));

    // A roomy form place is kept as it is.
    c->place(10, 10, 400, 300);
    EXPECT_EQ(c->geometry(), QRect(10, 10, 400, 300));

    // A larger font asks for more room, and gets it.
    c->place(30, 76, 135, 143);
    const QSize before = c->size();
    c->setFont(platform::formFont(QString(), 18));
    EXPECT_GT(c->neededSize().width(), needed.width());
    EXPECT_GE(c->width(), c->neededSize().width());
    EXPECT_GT(c->width(), before.width());

    // Single-letter day names, no week numbers, weeks from Sunday.
    EXPECT_EQ(c->horizontalHeaderFormat(), QCalendarWidget::SingleLetterDayNames);
    EXPECT_EQ(c->verticalHeaderFormat(), QCalendarWidget::NoVerticalHeader);
    EXPECT_EQ(c->firstDayOfWeek(), Qt::Sunday);
}
