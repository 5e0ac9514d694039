// Filling the preferences window from the settings. Every function here sets
// controls only: the window holds its change handlers back meanwhile, so
// filling never changes a setting, and the states those handlers would
// bring (enabled controls, sample font, preview) are applied here.

#include "preferences/PrefsWindow2.h"

#include "preferences/PrefsForm.h"
#include "preferences/PrefsRules.h"
#include "projectwindow/ProjectWindowControls.h"
#include "projectwindow/Totals.h"
#include "projectwindow/controls/NumbersOnlyField.h"
#include "projectwindow/logWindow.h"
#include "settings/Globals.h"

#include "platform/Amount.h"
#include "platform/Fonts.h"
#include "platform/Pictures.h"
#include "platform/Services.h"
#include "platform/Text.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

using prefsForm::chooseInGroup;

namespace {

const QString kNoGraphic = QStringLiteral("No graphic selected");
const QString kNoBackupLocation = QStringLiteral("no backup location selected");

// The first row whose text equals the text (letter case ignored); -1.
int rowOf(const QComboBox* popup, const QString& text)
{
    for (int i = 0; i < popup->count(); ++i)
        if (platform::sameText(popup->itemText(i), text))
            return i;
    return -1;
}

} // namespace

void PrefsWindow2::fillGeneralPage()
{
    EditField1->setText(PrefsModule::defaultRate);
    if (!PrefsModule::gCurrencyChar.isEmpty())
        EditField2->setText(PrefsModule::gCurrencyChar);
    // The sign stands right before the rate: a symbol an older file held
    // that cannot be told from a figure is left off, and an empty one
    // shows the "$" that amounts then use (the setting stays empty).
    StaticText31->setText(totals::printedCurrency(QString(), PrefsModule::gCurrencyChar, QStringLiteral("$")));
    currencyShown_ = EditField2->text();
    if (!PrefsModule::gDefaultTaxRate.isEmpty())
        EditField48->setText(PrefsModule::gDefaultTaxRate);
    CheckBox1->setChecked(Globals::gShowManager);
    CheckBox2->setChecked(Globals::gUseAutoPause);

    // Another value than the three leaves the form's "Never Check".
    const QString check = Globals::gAutoCheck;
    if (platform::sameText(check, QStringLiteral("always")))
        chooseInGroup(billedGroup_, RadioButton3);
    else if (platform::sameText(check, QStringLiteral("never")))
        chooseInGroup(billedGroup_, RadioButton4);
    else if (platform::sameText(check, QStringLiteral("ask")))
        chooseInGroup(billedGroup_, RadioButton5);

    const QString place = Globals::gControllerPosition;
    chooseInGroup(controllerGroup_, platform::sameText(place, QStringLiteral("right"))  ? RadioButton1
                                    : platform::sameText(place, QStringLiteral("left")) ? RadioButton2
                                                                                        : nullptr);

    CheckBox6->setChecked(Globals::gRoundOn);
    PopupMenu1->setEnabled(Globals::gRoundOn);
    // A step that is no row leaves the first row shown; the setting keeps it.
    const int step = rowOf(PopupMenu1, QString::number(Globals::gRoundAmount));
    if (step >= 0)
        PopupMenu1->setCurrentIndex(step);

    CheckBox3->setChecked(Globals::gAutoSave);
    EditField3->setText(QString::number(Globals::gAutoSaveInterval));

    // The field shows the stored time also while the minimum charge is
    // off, so that turning it on shows the time that will apply.
    minChargeCheckbox->setChecked(PrefsModule::gMinChargeCheck);
    minChargeFld->setEnabled(PrefsModule::gMinChargeCheck);
    minChargeFld->setText(PrefsModule::minChargeTime);

    CheckBox15->setChecked(PrefsModule::gIdlePauseOn);
    // No interval means the 15 minutes the idle watch then uses.
    EditField44->setText(PrefsModule::gIdlePauseInterval.isEmpty() ? QStringLiteral("15")
                                                                     : PrefsModule::gIdlePauseInterval);
    CheckBox14->setChecked(PrefsModule::gRowColors);
    CheckBox21->setChecked(PrefsModule::gDetails);
    CheckBox22->setChecked(PrefsModule::gSaveWindowPositions);
    // The symbol of the system's locale; a locale that names no currency
    // (C, POSIX) is said to, rather than left blank.
    const QString localSymbol = platform::localCurrencySymbol();
    Label5->setText(localSymbol.isEmpty() ? QStringLiteral("none") : localSymbol);
}

void PrefsWindow2::fillPersonalPage()
{
    EditField12->setText(Globals::gAuthorName);
    EditField13->setText(Globals::gUserStreet);
    EditField4->setText(Globals::gUserCity);
    EditField5->setText(Globals::gUserState);
    EditField7->setText(Globals::gUserCountry);
    EditField8->setText(Globals::gUserPhone);
    EditField9->setText(Globals::gUserEmail);
    EditField11->setPlainText(Globals::gUserMessage);
    EditField6->setText(Globals::gUserZip);
    EditField10->setText(Globals::gUserWWW);
}

void PrefsWindow2::fillInvoicePage()
{
    PopupMenu2->addItems(QFontDatabase::families());
    const QString font =
        PrefsModule::gInvoiceFont.isEmpty() ? QStringLiteral("Helvetica") : PrefsModule::gInvoiceFont;
    // A family that is not installed shows the one that stands in for it
    // (and prints in its place); the setting keeps its name.
    int fontRow = rowOf(PopupMenu2, font);
    if (fontRow < 0)
        fontRow = rowOf(PopupMenu2, QFontInfo(QFont(font)).family());
    PopupMenu2->setCurrentIndex(fontRow);
    const int size = rowOf(PopupMenu3, QString::number(PrefsModule::gInvoiceFontSize));
    if (size >= 0)
        PopupMenu3->setCurrentIndex(size);
    showSampleFont();

    CheckBox5->setChecked(PrefsModule::gSessionNotesOn);
    CheckBox8->setChecked(Globals::gExpensesOn);
    CheckBox9->setChecked(Globals::gFlatRatesOn);
    CheckBox17->setChecked(Globals::gTotalsOnly);
    CheckBox20->setChecked(PrefsModule::gSessionDetailsOn);
    chooseInGroup(invoiceTypeGroup_, invoiceModule::gCategoryTotals ? CategoriesRBTN
                                     : Globals::gSessionsOn          ? SessionsRBTN
                                                                     : nullptr);
    applyIncludeRules();

    CheckBox10->setChecked(Globals::gAutoNumber);
    StaticText19->setEnabled(Globals::gAutoNumber);
    NumbersOnlyField1->setEnabled(Globals::gAutoNumber);
    // The number given out last stays as it is while AutoNumber is off.
    NumbersOnlyField1->setText(Globals::gInvoiceNumber.isEmpty() ? QStringLiteral("00000")
                                                                 : Globals::gInvoiceNumber);

    EditField46->setText(prefsRules::travelRateText(PrefsModule::gMilageRate));
    CheckBox16->setChecked(Globals::gSetSent);
    CheckBox19->setChecked(PrefsModule::gSetOverdue);
    EditField49->setEnabled(PrefsModule::gSetOverdue);
    EditField49->setText(prefsRules::overdueDaysText(PrefsModule::gOverdueInterval));

    fillInvoiceGraphic();
}

void PrefsWindow2::fillInvoiceGraphic()
{
    const QString graphic = PrefsModule::invoiceGraphic;
    if (graphic.isEmpty()) {
        clearGraphic();
        return;
    }
    const QFileInfo file(graphic);
    if (!file.isFile()) {
        platform::services().message(
            this, QStringLiteral("Unable to open custom invoice graphic. It may have been moved or deleted."));
        clearGraphic();
        return;
    }
    const QImage picture = platform::pictureFromFile(graphic);
    if (picture.isNull())
        platform::services().message(this, QStringLiteral("Unable to open custom invoice graphic."));
    showGraphic(file.fileName(), picture.isNull() ? QImage() : prefsRules::graphicPreview(picture));
}

void PrefsWindow2::showGraphic(const QString& fileName, const QImage& preview)
{
    EditField14->setText(fileName);
    PushButton1->setText(QStringLiteral("None"));
    Canvas2->setBackdrop(QPixmap::fromImage(preview));
}

void PrefsWindow2::clearGraphic()
{
    EditField14->setText(kNoGraphic);
    PushButton1->setText(QStringLiteral("Select"));
    Canvas2->setBackdrop(QPixmap());
}

void PrefsWindow2::fillTextPage()
{
    for (const prefsRules::InvoiceWord& word : prefsRules::invoiceWords())
        wordField(word.field)->setText(*word.setting);
}

void PrefsWindow2::fillBackupPage()
{
    const QString folder = PrefsModule::gBackupFolder;
    const bool exists = !folder.isEmpty() && QFileInfo(folder).isDir();
    EditField43->setText(exists ? QDir::toNativeSeparators(folder) : kNoBackupLocation);
    EditField43->setCursorPosition(0);
    PushButton4->setEnabled(exists);
    CheckBox12->setEnabled(exists);
    CheckBox12->setChecked(PrefsModule::gBackUpBySchedule);
    EditField42->setEnabled(PrefsModule::gBackUpBySchedule);
    EditField42->setText(PrefsModule::gBackUpInterval.isEmpty() ? QStringLiteral("1")
                                                                : PrefsModule::gBackUpInterval);
    StaticText25->setText(prefsRules::lastBackupText(PrefsModule::gLastBackUp));
}

void PrefsWindow2::fillDropboxPage() { showDataPlace(); }

void PrefsWindow2::showDataPlace()
{
    const bool wasFilling = filling_;
    filling_ = true;
    // A data folder in neither place (one chosen when the old one had
    // gone) is shown in neither, never as being in Dropbox.
    const QString& folder = PrefsModule::gDataFolder;
    chooseInGroup(dataPlaceGroup_,
                  prefsRules::isDefaultDataFolder(folder)                                ? RadioButton12
                  : prefsRules::isDropboxDataFolder(folder, PrefsModule::dropboxFolder) ? RadioButton13
                                                                                         : nullptr);
    filling_ = wasFilling;
}

void PrefsWindow2::fillSkinsPage()
{
    const QStringList& names = SettingsStore::skinNames();
    int chosen = -1;
    for (int i = 0; i < names.size(); ++i)
        if (platform::sameText(Module1::gSkin, names.at(i)))
            chosen = i;
    chooseInGroup(skinGroup_, chosen >= 0 ? skinButtons[std::size_t(chosen)] : nullptr);
    // The skin in use reaches the front project window, which may have
    // opened before it was chosen.
    if (chosen >= 0)
        if (logWindow* front = Module1::gFrontLogWindow)
            front->DoSkin(platform::picture(names.at(chosen)));

    chooseInGroup(mailGroup_, platform::sameText(PrefsModule::gMailApp, QStringLiteral("mail")) ? RadioButton10
                                                                                              : RadioButton11);
}

void PrefsWindow2::applyIncludeRules()
{
    if (CategoriesRBTN->isChecked()) {
        // Category totals list no sessions: their options are off.
        for (QCheckBox* b : {CheckBox20, CheckBox17, CheckBox5}) {
            b->setEnabled(false);
            b->setChecked(false);
        }
        for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{SessionsRBTN, CheckBox8, CheckBox9})
            b->setEnabled(true);
        return;
    }
    CheckBox20->setEnabled(true);
    CheckBox17->setEnabled(true);
    const bool totalsOnly = CheckBox17->isChecked();
    for (QAbstractButton* b :
         std::initializer_list<QAbstractButton*>{SessionsRBTN, CheckBox5, CheckBox8, CheckBox9})
        b->setEnabled(!totalsOnly);
}

void PrefsWindow2::showSampleFont()
{
    const QString family =
        PrefsModule::gInvoiceFont.isEmpty() ? QStringLiteral("Helvetica") : PrefsModule::gInvoiceFont;
    const qint64 size = PrefsModule::gInvoiceFontSize > 0 && PrefsModule::gInvoiceFontSize <= 72
                            ? PrefsModule::gInvoiceFontSize
                            : 12;
    EditField45->setFont(platform::formFont(family, int(size)));
}
