// The change handlers of the preferences window: each writes its setting
// the moment its control changes.

#include "preferences/PrefsWindow2.h"

#include "preferences/PrefsRules.h"
#include "projectwindow/ProjectWindowControls.h"
#include "projectwindow/Totals.h"
#include "projectwindow/controls/NumbersOnlyField.h"
#include "projectwindow/logWindow.h"
#include "settings/Globals.h"

#include "platform/Amount.h"
#include "platform/Pictures.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "platform/Windows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

// ---- General -------------------------------------------------------------------------

void PrefsWindow2::RadioButton1_Action() { Globals::gControllerPosition = QStringLiteral("right"); }

void PrefsWindow2::RadioButton2_Action() { Globals::gControllerPosition = QStringLiteral("left"); }

void PrefsWindow2::EditField1_TextChange() { PrefsModule::defaultRate = EditField1->text(); }

void PrefsWindow2::EditField2_TextChange()
{
    // Refused as a project's currency field refuses it: every new project
    // and every figure printed with the default currency would carry it.
    const QString text = EditField2->text();
    if (const QString problem = platform::currencyProblem(text); !problem.isEmpty() && text != currencyShown_) {
        // Setting the text runs this handler again with the text taken before.
        EditField2->setText(currencyShown_);
        logWindow::tellNotACurrency(this, text, problem);
        return;
    }
    currencyShown_ = text;
    // A default rate that names the currency taken so far (as an earlier
    // version kept it typed) is kept as it reads under that currency
    // before the currency changes under it, or every new project would
    // refuse it.
    if (text != PrefsModule::gCurrencyChar) {
        const QString rate = EditField1->text();
        if (prefsRules::defaultRateProblem(rate, PrefsModule::gCurrencyChar).isEmpty()) {
            const QString kept = prefsRules::keptDefaultRate(rate, PrefsModule::gCurrencyChar);
            checkedDefault_.insert(EditField1, kept);
            if (kept != rate)
                EditField1->setText(kept);
        }
    }
    StaticText31->setText(totals::printedCurrency(QString(), text, QString()));
    PrefsModule::gCurrencyChar = text;
}

void PrefsWindow2::EditField48_TextChange() { PrefsModule::gDefaultTaxRate = EditField48->text(); }

bool PrefsWindow2::refusedDefault(QLineEdit* field)
{
    const QString typed = field->text();
    const auto checked = checkedDefault_.constFind(field);
    if (checked != checkedDefault_.cend() && *checked == typed)
        return false;
    // The travel rate is a rate too: a project refuses it below 0.
    const bool rate = field == EditField1 || field == EditField46;
    const QString problem = rate ? prefsRules::defaultRateProblem(typed, PrefsModule::gCurrencyChar)
                                 : prefsRules::defaultTaxProblem(typed);
    if (problem.isEmpty()) {
        // The rate is kept as its check read it: a currency it named would
        // go stale once the default currency changes.
        const QString kept =
            field == EditField1 ? prefsRules::keptDefaultRate(typed, PrefsModule::gCurrencyChar) : typed;
        checkedDefault_.insert(field, kept);
        // The change handler stores the text kept.
        if (kept != typed)
            field->setText(kept);
        return false;
    }
    // The change handler stores the text put back.
    field->setText(checked != checkedDefault_.cend() ? *checked : QString());
    if (rate)
        logWindow::tellNotARate(this, typed, problem);
    else
        logWindow::tellNotAPercentage(this, typed, problem);
    return true;
}

void PrefsWindow2::EditField1_LostFocus() { refusedDefault(EditField1); }

void PrefsWindow2::EditField48_LostFocus() { refusedDefault(EditField48); }

void PrefsWindow2::EditField46_LostFocus() { refusedDefault(EditField46); }

void PrefsWindow2::tellRefusedDefaults()
{
    const QString rate = PrefsModule::defaultRate;
    if (const QString problem = prefsRules::defaultRateProblem(rate, PrefsModule::gCurrencyChar); !problem.isEmpty())
        platform::services().message(
            this, totals::kRateRequest,
            QStringLiteral("The default rate \"%1\" %2. New projects refuse it until it is changed.")
                .arg(rate.trimmed(), problem));
    const QString tax = PrefsModule::gDefaultTaxRate;
    if (const QString problem = prefsRules::defaultTaxProblem(tax); !problem.isEmpty())
        platform::services().message(
            this, totals::percentRequest(problem),
            QStringLiteral("The default tax \"%1\" %2. New projects start at 0 % until it is changed.")
                .arg(tax.trimmed(), problem));
    if (PrefsModule::gMilageRate < 0)
        platform::services().message(
            this, totals::kRateRequest,
            QStringLiteral("The default travel rate \"%1\" %2. New projects leave it out until it is changed.")
                .arg(prefsRules::travelRateText(PrefsModule::gMilageRate), platform::kBelowZero));
}

void PrefsWindow2::CheckBox1_Action() { Globals::gShowManager = CheckBox1->isChecked(); }

void PrefsWindow2::CheckBox2_Action() { Globals::gUseAutoPause = CheckBox2->isChecked(); }

void PrefsWindow2::RadioButton3_Action() { Globals::gAutoCheck = QStringLiteral("always"); }

void PrefsWindow2::RadioButton4_Action() { Globals::gAutoCheck = QStringLiteral("never"); }

void PrefsWindow2::RadioButton5_Action() { Globals::gAutoCheck = QStringLiteral("ask"); }

void PrefsWindow2::CheckBox6_Action()
{
    Globals::gRoundOn = CheckBox6->isChecked();
    PopupMenu1->setEnabled(Globals::gRoundOn);
}

void PrefsWindow2::PopupMenu1_Change()
{
    if (PopupMenu1->currentIndex() >= 0)
        Globals::gRoundAmount = platform::intVal(PopupMenu1->currentText());
}

namespace {

// Open project windows save on the new schedule at once, not only the ones
// opened later.
void retimeAutoSave()
{
    for (const QPointer<logWindow>& w : Globals::logWins)
        if (w)
            w->applyAutoSaveSetting();
}

} // namespace

void PrefsWindow2::CheckBox3_Action()
{
    Globals::gAutoSave = CheckBox3->isChecked();
    retimeAutoSave();
}

void PrefsWindow2::EditField3_TextChange()
{
    Globals::gAutoSaveInterval = prefsRules::autoSaveMinutes(EditField3->text());
    retimeAutoSave();
}

bool PrefsWindow2::EditField3_KeyDown(const QString& key)
{
    if (!prefsRules::minuteKeyRefused(key))
        return false;
    platform::services().beep();
    return true;
}

bool PrefsWindow2::EditField44_KeyDown(const QString& key) { return EditField3_KeyDown(key); }

void PrefsWindow2::CheckBox15_Action() { PrefsModule::gIdlePauseOn = CheckBox15->isChecked(); }

void PrefsWindow2::EditField44_TextChange() { PrefsModule::gIdlePauseInterval = EditField44->text(); }

void PrefsWindow2::CheckBox14_Action() { PrefsModule::gRowColors = CheckBox14->isChecked(); }

void PrefsWindow2::minChargeCheckbox_Action()
{
    PrefsModule::gMinChargeCheck = minChargeCheckbox->isChecked();
    minChargeFld->setEnabled(PrefsModule::gMinChargeCheck);
}

void PrefsWindow2::minChargeFld_TextChange() { PrefsModule::minChargeTime = minChargeFld->text(); }

void PrefsWindow2::CheckBox21_Action()
{
    PrefsModule::gDetails = CheckBox21->isChecked();
    const QList<QPointer<logWindow>> windows = Globals::logWins;
    for (const QPointer<logWindow>& w : windows)
        if (w)
            w->sizeColumns();
}

void PrefsWindow2::CheckBox22_Action() { PrefsModule::gSaveWindowPositions = CheckBox22->isChecked(); }

void PrefsWindow2::PushButton7_Action()
{
    const QList<QRect> screens = platform::screens();
    if (screens.isEmpty())
        return;
    const QRect main = screens.first();
    QList<QPointer<QWidget>> windows;
    for (QWidget* w : platform::windows())
        windows << w;
    // Every open window, this one included, centred across the main screen
    // 150 points from its top. The stored positions stay as they are.
    for (const QPointer<QWidget>& w : windows)
        if (w)
            w->move(main.x() + prefsRules::centredLeft(main.width(), w->width()), main.y() + 150);
}

// ---- Personal --------------------------------------------------------------------------

void PrefsWindow2::personalField_TextChange(QWidget* field)
{
    if (Globals::gOpeningPrefs || filling_)
        return;
    if (field == EditField11) {
        Globals::gUserMessage = EditField11->toPlainText();
        return;
    }
    const std::pair<QLineEdit*, QString*> fields[] = {
        {EditField4, &Globals::gUserCity},    {EditField5, &Globals::gUserState},
        {EditField6, &Globals::gUserZip},     {EditField7, &Globals::gUserCountry},
        {EditField8, &Globals::gUserPhone},   {EditField9, &Globals::gUserEmail},
        {EditField10, &Globals::gUserWWW},    {EditField12, &Globals::gAuthorName},
        {EditField13, &Globals::gUserStreet},
    };
    for (const auto& [f, setting] : fields)
        if (f == field)
            *setting = f->text();
}

// ---- Invoice ---------------------------------------------------------------------------------

void PrefsWindow2::PopupMenu2_Change()
{
    if (PopupMenu2->currentIndex() < 0)
        return;
    PrefsModule::gInvoiceFont = PopupMenu2->currentText();
    showSampleFont();
}

void PrefsWindow2::PopupMenu3_Change()
{
    if (PopupMenu3->currentIndex() < 0)
        return;
    PrefsModule::gInvoiceFontSize = platform::intVal(PopupMenu3->currentText());
    showSampleFont();
}

void PrefsWindow2::CheckBox5_Action() { PrefsModule::gSessionNotesOn = CheckBox5->isChecked(); }

void PrefsWindow2::CheckBox8_Action() { Globals::gExpensesOn = CheckBox8->isChecked(); }

void PrefsWindow2::CheckBox9_Action() { Globals::gFlatRatesOn = CheckBox9->isChecked(); }

void PrefsWindow2::CheckBox17_Action()
{
    Globals::gTotalsOnly = CheckBox17->isChecked();
    applyIncludeRules();
}

void PrefsWindow2::CheckBox20_Action() { PrefsModule::gSessionDetailsOn = CheckBox20->isChecked(); }

void PrefsWindow2::SessionsRBTN_Action()
{
    Globals::gSessionsOn = true;
    Globals::gSummaryOn = false;
    invoiceModule::gCategoryTotals = false;
    applyIncludeRules();
    // The session options come back as the boxes show them.
    PrefsModule::gSessionNotesOn = CheckBox5->isChecked();
    PrefsModule::gSessionDetailsOn = CheckBox20->isChecked();
    Globals::gTotalsOnly = CheckBox17->isChecked();
}

void PrefsWindow2::CategoriesRBTN_Action()
{
    invoiceModule::gCategoryTotals = true;
    // Clearing the session options runs their handlers, which store false.
    applyIncludeRules();
    Globals::gSessionsOn = false;
}

void PrefsWindow2::CheckBox10_Action()
{
    Globals::gAutoNumber = CheckBox10->isChecked();
    StaticText19->setEnabled(Globals::gAutoNumber);
    NumbersOnlyField1->setEnabled(Globals::gAutoNumber);
}

void PrefsWindow2::NumbersOnlyField1_TextChange() { Globals::gInvoiceNumber = NumbersOnlyField1->text(); }

void PrefsWindow2::EditField46_TextChange()
{
    PrefsModule::gMilageRate = prefsRules::travelRate(EditField46->text(), PrefsModule::gCurrencyChar);
}

void PrefsWindow2::CheckBox16_Action() { Globals::gSetSent = CheckBox16->isChecked(); }

void PrefsWindow2::CheckBox19_Action()
{
    PrefsModule::gSetOverdue = CheckBox19->isChecked();
    EditField49->setEnabled(PrefsModule::gSetOverdue);
    refreshProjClientWindow = true;
}

void PrefsWindow2::EditField49_TextChange()
{
    PrefsModule::gOverdueInterval = prefsRules::overdueDays(EditField49->text());
    refreshProjClientWindow = true;
}

void PrefsWindow2::PushButton1_Action()
{
    if (PushButton1->text() != QLatin1String("Select")) {
        // Removing the graphic: invoices carry none from now on. The copy
        // stays in the data folder.
        PrefsModule::invoiceGraphic.clear();
        Globals::userInvoicePic = QImage();
        clearGraphic();
        return;
    }
    const QString chosen =
        platform::services().openFile(this, QStringLiteral("Select a graphic for your invoices"), QString());
    if (chosen.isEmpty() || !QFileInfo(chosen).isFile())
        return; // cancelled: the row stays as it was
    const QImage picture = platform::pictureFromFile(chosen);
    if (picture.isNull()) {
        platform::services().message(
            this, QStringLiteral("Could not open the image. It may not be a supported image file format."));
        return;
    }
    const prefsRules::GraphicCopy copy = prefsRules::placeGraphic(chosen, PrefsModule::gDataFolder);
    if (copy.path.isEmpty()) {
        platform::services().message(this, QStringLiteral("The picture could not be copied into the data folder."),
                                     copy.error);
        return;
    }
    PrefsModule::invoiceGraphic = copy.path;
    Globals::userInvoicePic = picture;
    showGraphic(QFileInfo(copy.path).fileName(), prefsRules::graphicPreview(picture, Canvas2->size()));
}

QImage PrefsWindow2::scaleLogo(const QImage& picture) const { return prefsRules::scaleLogo(picture, Canvas2->size()); }

// ---- Text ----------------------------------------------------------------------------------------

void PrefsWindow2::wordField_TextChange(int number)
{
    for (const prefsRules::InvoiceWord& word : prefsRules::invoiceWords())
        if (word.field == number)
            *word.setting = prefsRules::oneLine(wordField(number)->text());
}

void PrefsWindow2::PushButton3_Action()
{
    for (const prefsRules::InvoiceWord& word : prefsRules::invoiceWords()) {
        const QString text = QString::fromUtf8(word.defaultText);
        wordField(word.field)->setText(text);
        *word.setting = text; // also where the field showed the word already
    }
}

// ---- Backup ----------------------------------------------------------------------------------------

void PrefsWindow2::CheckBox12_Action()
{
    const bool on = CheckBox12->isChecked();
    EditField42->setEnabled(on);
    PrefsModule::gBackUpBySchedule = on;
    if (!on)
        return;
    PrefsModule::gBackUpInterval = EditField42->text();
    // With no backup made yet, the first one is made now, as "Now" makes
    // it: the schedule then counts from a backup that exists, and "Last
    // Backup" never shows one that was not made. A backup that fails
    // leaves "Never", and the next start tries again.
    if (PrefsModule::gLastBackUp == 0 && !PrefsModule::gBackupFolder.isEmpty())
        PushButton4_Action();
}

void PrefsWindow2::EditField42_TextChange() { PrefsModule::gBackUpInterval = EditField42->text(); }

// The backup actions and the Sync page's handlers are in PrefsDataFolder.cpp.

// ---- Skins ----------------------------------------------------------------------------------------------

void PrefsWindow2::skinButton_Action(int skin)
{
    const QStringList& names = SettingsStore::skinNames();
    if (skin < 0 || skin >= names.size())
        return;
    // Only the front project window changes now; the others take the skin
    // when they are next opened.
    if (logWindow* front = Module1::gFrontLogWindow)
        front->DoSkin(platform::picture(names.at(skin)));
    Module1::gSkin = names.at(skin);
}

// ---- The mail program ----------------------------------------------------------------------------------

void PrefsWindow2::RadioButton10_Action() { PrefsModule::gMailApp = QStringLiteral("mail"); }
