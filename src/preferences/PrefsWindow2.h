#pragma once
// The preferences window: every setting of the application on seven pages
// (General, Personal, Invoice, Text, Backup, Sync, Skins) that a toolbar
// switches. One instance, modal to the application, created hidden and
// filled from the settings when it is first referred to, and deleted when
// it closes; the next opening starts afresh on the General page.
//
// Each control writes its setting the moment the user changes it, so a
// change is in force everywhere at once; nothing can be discarded. Closing
// the window, by OK, its close button or File > Close, writes the
// preferences file, relabels the open project windows' balance and
// discount captions and, when the overdue rule was changed, reloads the
// project manager's list.
//
// Filling never stores anything: the controls are set with their change
// handlers held back, and the states that the handlers would bring (which
// controls are enabled, the sample font, the preview) are applied
// explicitly. Opening and closing the window without touching anything
// therefore leaves every setting, and the preferences file, as it was.
//
// The Backup page chooses the backup location, backs up now and restores
// from the backup; the Sync page moves the data folder into the Dropbox
// folder and back (PrefsDataFolder.cpp, over dataFolderCare). Restoring and
// moving first save and close every project window, and afterwards read
// the clients, the status names and the manager's lists again. While such a
// job runs, its progress window is the only one that takes input and this
// window cannot close.

#include "platform/Menus.h"

#include <QHash>
#include <QMainWindow>
#include <QString>

#include <array>

class FormCanvas;
class NumbersOnlyField;
class PrefToolBar;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
namespace platform {
class Timer;
}

class PrefsWindow2 : public QMainWindow, public platform::MenuHandlerHost {
    Q_OBJECT
public:
    explicit PrefsWindow2(QWidget* parent = nullptr);
    ~PrefsWindow2() override;

    // The Preferences command's road: the one window (created and filled
    // when none is open), shown and brought forward; an open window only
    // comes forward. page >= 0 shows that page (prefsRules::Page), so the
    // project merge window can open it on its Backup page. However this
    // ends, Globals::gOpeningPrefs is false afterwards.
    static PrefsWindow2* showPreferences(int page = -1);

    // Shows a page (0 .. 6) and marks its toolbar button; other values do
    // nothing.
    void showPage(int page);
    int currentPage() const;

    // ---- window-level controls ----------------------------------------------
    PrefToolBar* PrefToolBar1 = nullptr;
    QStackedWidget* PagePanel1 = nullptr;
    QPushButton* PushButton8 = nullptr; // "OK"
    platform::Timer* AddtoRecentTimer = nullptr;

    // ---- General page ---------------------------------------------------------
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;         // the local currency symbol
    QLabel* StaticText1 = nullptr;    // "Default Rate:"
    QLabel* StaticText31 = nullptr;   // the currency symbol before the rate
    QLineEdit* EditField1 = nullptr;  // default rate
    QLabel* StaticText3 = nullptr;
    QLineEdit* EditField2 = nullptr;  // default currency symbol
    QLabel* StaticText49 = nullptr;
    QLineEdit* EditField48 = nullptr; // default tax %
    QGroupBox* GroupBox2 = nullptr;   // "Sessions"
    QLabel* StaticText39 = nullptr;
    QRadioButton* RadioButton3 = nullptr; // "Always Check"
    QRadioButton* RadioButton4 = nullptr; // "Never Check"
    QRadioButton* RadioButton5 = nullptr; // "Ask to Check"
    QCheckBox* CheckBox6 = nullptr;   // rounding on
    QComboBox* PopupMenu1 = nullptr;  // rounding step
    QLabel* StaticText38 = nullptr;
    QLabel* roundingNote = nullptr; // beside the rounding: when it applies
    QCheckBox* CheckBox22 = nullptr;  // save window positions
    QCheckBox* minChargeCheckbox = nullptr;
    QLineEdit* minChargeFld = nullptr;
    QLabel* StaticText51 = nullptr;
    QCheckBox* CheckBox14 = nullptr;  // alternating row colours
    QCheckBox* CheckBox1 = nullptr;   // manager at start-up
    QLineEdit* EditField3 = nullptr;  // autosave minutes
    QCheckBox* CheckBox2 = nullptr;   // auto-pause
    QCheckBox* CheckBox3 = nullptr;   // autosave on
    QLabel* StaticText4 = nullptr;
    QLineEdit* EditField44 = nullptr; // idle minutes
    QCheckBox* CheckBox15 = nullptr;  // idle pause on
    QLabel* StaticText40 = nullptr;
    QCheckBox* CheckBox21 = nullptr;  // session time details
    QGroupBox* GroupBox1 = nullptr;
    QLabel* StaticText2 = nullptr;
    QRadioButton* RadioButton2 = nullptr; // controller "Top Left"
    QRadioButton* RadioButton1 = nullptr; // controller "Top Right"
    QPushButton* PushButton7 = nullptr;   // "Restore Default Window Positions"

    // ---- Personal page ----------------------------------------------------------
    QLabel* StaticText14 = nullptr;
    QLineEdit* EditField12 = nullptr; // name
    QLabel* StaticText11 = nullptr;
    QLabel* StaticText15 = nullptr;
    QLineEdit* EditField13 = nullptr; // street
    QLabel* StaticText5 = nullptr;
    QLineEdit* EditField4 = nullptr;  // city
    QLabel* StaticText7 = nullptr;
    QLineEdit* EditField5 = nullptr;  // state
    QLabel* StaticText6 = nullptr;
    QLineEdit* EditField6 = nullptr;  // zip
    QLabel* StaticText8 = nullptr;
    QLineEdit* EditField7 = nullptr;  // country
    QLabel* StaticText9 = nullptr;
    QLineEdit* EditField8 = nullptr;  // phone
    QLabel* StaticText10 = nullptr;
    QLineEdit* EditField9 = nullptr;  // e-mail
    QLabel* StaticText13 = nullptr;
    QLineEdit* EditField10 = nullptr; // web site
    QPlainTextEdit* EditField11 = nullptr; // message
    QLabel* StaticText12 = nullptr;

    // ---- Invoice page -------------------------------------------------------------
    QGroupBox* GroupBox4 = nullptr;
    QCheckBox* CheckBox17 = nullptr;  // totals only
    QLabel* Label1 = nullptr;
    QRadioButton* SessionsRBTN = nullptr;
    QRadioButton* CategoriesRBTN = nullptr;
    QCheckBox* CheckBox20 = nullptr;  // time details
    QCheckBox* CheckBox5 = nullptr;   // session notes
    QCheckBox* CheckBox8 = nullptr;   // expense items
    QCheckBox* CheckBox9 = nullptr;   // flat-rate items
    QGroupBox* GroupBox7 = nullptr;
    QLabel* StaticText41 = nullptr;
    QComboBox* PopupMenu2 = nullptr;  // invoice font
    QLabel* StaticText42 = nullptr;
    QComboBox* PopupMenu3 = nullptr;  // invoice font size
    QLineEdit* EditField45 = nullptr; // sample text
    QCheckBox* CheckBox10 = nullptr;  // AutoNumber
    QLabel* StaticText19 = nullptr;
    NumbersOnlyField* NumbersOnlyField1 = nullptr;
    QLabel* StaticText46 = nullptr;
    QLineEdit* EditField46 = nullptr; // travel rate
    QCheckBox* CheckBox16 = nullptr;  // Invoice Sent on mailing
    QCheckBox* CheckBox19 = nullptr;  // Overdue after
    QLineEdit* EditField49 = nullptr; // overdue days
    QLabel* StaticText44 = nullptr;
    QLabel* StaticText16 = nullptr;
    QLineEdit* EditField14 = nullptr; // graphic's file name
    QPushButton* PushButton1 = nullptr; // "Select" / "None"
    QFrame* GroupBox3 = nullptr;      // the frame around the preview
    FormCanvas* Canvas2 = nullptr;    // graphic preview
    QLabel* StaticText17 = nullptr;

    // ---- Text page ------------------------------------------------------------------
    QLabel* StaticText37 = nullptr;
    QLabel* StaticText20 = nullptr;
    QLabel* StaticText21 = nullptr;
    QPushButton* PushButton3 = nullptr; // "Revert to Defaults"
    // EditField15 .. EditField41 by their number.
    QLineEdit* wordField(int number) const;

    // ---- Backup page ----------------------------------------------------------------
    QGroupBox* GroupBox6 = nullptr;
    QLabel* StaticText26 = nullptr;
    QLineEdit* EditField43 = nullptr; // backup location
    QPushButton* PushButton5 = nullptr; // "Select"
    QLabel* StaticText22 = nullptr;
    QPushButton* PushButton4 = nullptr; // "Now"
    QCheckBox* CheckBox12 = nullptr;  // backup at start-up
    QLabel* StaticText23 = nullptr;
    QLineEdit* EditField42 = nullptr; // days between backups
    QLabel* StaticText24 = nullptr;
    QLabel* StaticText30 = nullptr;
    QGroupBox* GroupBox5 = nullptr;
    QLabel* StaticText27 = nullptr;
    QLabel* StaticText28 = nullptr;
    QLabel* StaticText25 = nullptr;   // last backup
    QLabel* StaticText29 = nullptr;
    QRadioButton* RadioButton6 = nullptr; // "All Projects"
    QRadioButton* RadioButton7 = nullptr; // "Individual Project"
    QPushButton* PushButton6 = nullptr;   // "Restore"

    // ---- Sync page ----------------------------------------------------------------------
    FormCanvas* Canvas1 = nullptr;
    QGroupBox* GroupBox8 = nullptr;
    QRadioButton* RadioButton12 = nullptr; // Application Support
    QRadioButton* RadioButton13 = nullptr; // Dropbox
    QLabel* Label3 = nullptr;
    QLabel* Label2 = nullptr;

    // ---- Skins page ---------------------------------------------------------------------
    QLabel* StaticText371 = nullptr;
    // The swatch and the button of each skin, in the order of
    // SettingsStore::skinNames() (woodgrain3, beige, mahogany, cloth,
    // plaster, bigblackish, teal, greencloth).
    std::array<FormCanvas*, 8> skinSwatches{};
    std::array<QRadioButton*, 8> skinButtons{};
    QRadioButton* RadioButton14 = nullptr; // beige
    QRadioButton* RadioButton15 = nullptr; // woodgrain3
    QRadioButton* RadioButton16 = nullptr; // mahogany
    QRadioButton* RadioButton17 = nullptr; // cloth
    QRadioButton* RadioButton18 = nullptr; // plaster
    QRadioButton* RadioButton19 = nullptr; // bigblackish
    QRadioButton* RadioButton20 = nullptr; // teal
    QRadioButton* RadioButton21 = nullptr; // greencloth

    // ---- The mail program (never shown) ----------------------------------------------
    QRadioButton* RadioButton10 = nullptr; // "Mail"
    QRadioButton* RadioButton11 = nullptr; // "Entourage"

    // The overdue rule was changed here: closing reloads the manager's list.
    bool refreshProjClientWindow = false;

    // ---- window events and frame ----------------------------------------------------
    void Event_Open();
    void Event_Close();
    void Event_EnableMenuItems();
    bool _fileclose_Action();
    void PrefToolBar1_Action(const QString& itemName);
    void PushButton8_Action();
    void AddtoRecentTimer_Action();

    // ---- General page handlers --------------------------------------------------------
    void RadioButton1_Action();
    void RadioButton2_Action();
    void EditField1_TextChange();
    void EditField2_TextChange();
    void EditField48_TextChange();
    // The default rate and the default tax are checked where they are
    // typed, as New Project checks a rate and the project's Tax field a
    // percentage: when the field is left or Return is pressed, and before
    // the window closes. A text refused since it was last checked goes back
    // to the one before (and so does the setting), and the user is told
    // why, as those fields tell it.
    void EditField1_LostFocus();
    void EditField48_LostFocus();
    void EditField46_LostFocus();
    void CheckBox1_Action();
    void CheckBox2_Action();
    void RadioButton3_Action();
    void RadioButton4_Action();
    void RadioButton5_Action();
    void CheckBox6_Action();
    void PopupMenu1_Change();
    void CheckBox3_Action();
    void EditField3_TextChange();
    // The key filter of the minute fields: true when the key is swallowed
    // (after a beep).
    bool EditField3_KeyDown(const QString& key);
    bool EditField44_KeyDown(const QString& key);
    void CheckBox15_Action();
    void EditField44_TextChange();
    void CheckBox14_Action();
    void minChargeCheckbox_Action();
    void minChargeFld_TextChange();
    void CheckBox21_Action();
    void CheckBox22_Action();
    void PushButton7_Action();

    // ---- Personal page handlers -------------------------------------------------------
    // Each stores its field's text in its setting, unless the window is filling.
    void personalField_TextChange(QWidget* field);

    // ---- Invoice page handlers ----------------------------------------------------------
    void PopupMenu2_Change();
    void PopupMenu3_Change();
    void CheckBox5_Action();
    void CheckBox8_Action();
    void CheckBox9_Action();
    void CheckBox17_Action();
    void CheckBox20_Action();
    void SessionsRBTN_Action();
    void CategoriesRBTN_Action();
    void CheckBox10_Action();
    void NumbersOnlyField1_TextChange();
    void EditField46_TextChange();
    void CheckBox16_Action();
    void CheckBox19_Action();
    void EditField49_TextChange();
    void PushButton1_Action();
    // A picture of the preview's size: the graphic centred, scaled down to
    // fit when it is larger (prefsRules::scaleLogo).
    QImage scaleLogo(const QImage& picture) const;

    // ---- Text page handlers ---------------------------------------------------------------
    void wordField_TextChange(int number);
    void PushButton3_Action();

    // ---- Backup page handlers ---------------------------------------------------------------
    void CheckBox12_Action();
    void EditField42_TextChange();
    void PushButton5_Action(); // choose the backup location
    void PushButton4_Action(); // back up now
    void PushButton6_Action(); // restore

    // ---- Sync page handlers: moving the data folder back to Application
    // Support (12) and into the Dropbox folder (13).
    void RadioButton12_Action();
    void RadioButton13_Action();

    // ---- Skins page handler: the skin of that button (when it is on) goes
    // to the front project window and becomes the skin in use.
    void skinButton_Action(int skin);

    // ---- The mail program ----------------------------------------------------------------
    void RadioButton10_Action();

protected:
    void closeEvent(QCloseEvent* event) override;
    void enableMenuItems() override { Event_EnableMenuItems(); }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Form building, one function a page.
    void buildFrame();
    void buildGeneralPage(QWidget* page);
    void buildPersonalPage(QWidget* page);
    void buildInvoicePage(QWidget* page);
    void buildTextPage(QWidget* page);
    void buildBackupPage(QWidget* page);
    void buildDropboxPage(QWidget* page);
    void buildSkinsPage(QWidget* page);
    void connectHandlers();

    // Filling, one function a page; each sets controls only.
    void fillGeneralPage();
    void fillPersonalPage();
    void fillInvoicePage();
    void fillInvoiceGraphic();
    void fillTextPage();
    void fillBackupPage();
    void fillDropboxPage();
    void fillSkinsPage();

    // The enabling rules of the Invoice page's include options, from the
    // controls' present values.
    void applyIncludeRules();
    // The sample text in the chosen invoice font and size.
    void showSampleFont();
    // The graphic row: file name, button caption and preview.
    void showGraphic(const QString& fileName, const QImage& preview);
    void clearGraphic();

    // Data folder care (PrefsDataFolder.cpp).
    void restoreAllProjects(const QString& backupCopy, const QString& dataFolder);
    void restoreOneProject(const QString& backupCopy, const QString& dataFolder);
    // The user's Dropbox folder: "Dropbox" in the home folder, else the one
    // the user picks; "" when there is none.
    QString findDropboxFolder();
    void moveDataFolder(const QString& previous, const QString& target, const QString& doneText);
    // takenAsItIs: the folder is one found there (Use Existing Folder), not
    // the folder in use moved; it is brought to the present layout.
    void useDataFolder(const QString& previous, const QString& current, bool takenAsItIs = false);
    // The data-location buttons show where the data folder is (a move that
    // did not happen leaves no button claiming otherwise).
    void showDataPlace();

    // Runs a change handler unless the window is filling its controls.
    template <typename Fn> void unlessFilling(Fn&& fn)
    {
        if (!filling_)
            fn();
    }

    // The preferences file keeps a line break as "#^#" and cannot keep
    // that text itself: a change that would not come back from the file as
    // typed is refused with a message, and the field goes back to its last
    // text (whose value the setting still holds). True when refused.
    bool refusedText(QWidget* field);
    // The texts of the fields as filled, the starting point of refusedText.
    void rememberTexts();
    QHash<QObject*, QString> acceptedText_;
    // The default currency's text as last taken, which a refused one gives
    // back.
    QString currencyShown_;

    // The check of a default field (EditField1_LostFocus); true when it
    // refused the text. checkedDefault_ holds each field's text as last
    // checked, from the filling on: a text not changed since is not
    // checked again.
    bool refusedDefault(QLineEdit* field);
    QHash<QObject*, QString> checkedDefault_;
    // A stored default the checks refuse (one the preferences file kept
    // from before they were made) is used by no new project: the window
    // tells why when it opens.
    void tellRefusedDefaults();

    std::array<QLineEdit*, 27> wordFields_{};
    QButtonGroup* billedGroup_ = nullptr;
    QButtonGroup* controllerGroup_ = nullptr;
    QButtonGroup* invoiceTypeGroup_ = nullptr;
    QButtonGroup* restoreGroup_ = nullptr;
    QButtonGroup* dataPlaceGroup_ = nullptr;
    QButtonGroup* skinGroup_ = nullptr;
    QButtonGroup* mailGroup_ = nullptr;
    bool filling_ = false;
    bool closed_ = false;
    bool busy_ = false; // a restore or a move is under way
};

namespace preferences {
// Registers the preferences window with the application (Edit >
// Preferences), the project folder synchronisation window (File > Project
// Folder Synchronization...) and, unless another notice is installed, the backup notice
// window with the backup. Called once at start-up.
void registerWindows();
// Tells a synchronization that the application's last end cut short (a
// logout, a shutdown or a kill while it ran), or whose closing message no
// one saw; once shown, it is forgotten. Called once at start-up.
void tellUnfinishedSynchronization();
} // namespace preferences
