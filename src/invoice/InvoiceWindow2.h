#pragma once
// The invoice window: the preview of one project window's invoice (or time
// sheet) with the commands that act on it (date, copy, print, mail), the
// watermark and the invoice font and size, and, when it closes, the billed
// marks of the rows the invoice lists (InvoiceRows: those unbilled when it
// was made, as it went out with them).
//
// There is one invoice window at a time, bound to the project window it was
// opened for (myParent, held as a QPointer): the preview, the copied,
// printed and mailed invoice, the recipient, the status change and the
// billed marks all come from that one project. Opening the invoice of
// another project closes the open one first, with its question about the
// billed marks. The window keeps its own place in "InvWindowPosition" in
// the data folder, never under its title (which it shares with its project
// window).
//
// The window's height is resizable, its width fixed. The preview sheet is
// 601 wide and 1500 high, or taller when the invoice needs more, and
// scrolls by the bar beside it and by the wheel.

#include "app/WindowMenuWindow.h"
#include "invoice/InvoiceRows.h"
#include "invoice/InvoiceSheets.h"

#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>

class AutoButton;
class FormCanvas;
class FormLabel;
class FormPopup;
class FormRectangle;
class QComboBox;
class QPushButton;
class QScrollBar;
class QSlider;
class Toolbar3;
class logWindow;

namespace platform {
class Timer;
}

// The preview sheet: paints the bound project's invoice on white.
class InvoicePreview : public QWidget {
    Q_OBJECT
public:
    explicit InvoicePreview(QWidget* parent = nullptr);

    QPointer<logWindow> project;
    // After each paint: the sheet height the drawing needs.
    std::function<void(int sheetHeight)> Drawn;
    // One notch of the wheel at a height in the sheet, down the sheet or up.
    std::function<void(double y, bool down)> Wheel;

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    int wheelRest_ = 0; // the part of a notch turned so far
};

class InvoiceWindow2 : public WindowMenuWindow {
    Q_OBJECT
    // The project window set by the openers (setProperty("myParent", w)).
    Q_PROPERTY(QObject* myParent READ myParentObject WRITE setMyParentObject)

public:
    // Opens the invoice window for a project window and brings it to the
    // front: a window open for another project closes first (when the user
    // cancels its question, that one stays and is brought forward). Nothing
    // without a project window.
    static InvoiceWindow2* openFor(logWindow* project);
    // The open invoice window, nullptr when none; never creates one.
    static InvoiceWindow2* instance();
    // Registers the window's opener with the application (start-up).
    static void registerWindow();

    explicit InvoiceWindow2(QWidget* parent = nullptr);
    ~InvoiceWindow2() override;

    // ---- properties -------------------------------------------------------
    logWindow* myParent() const { return myParent_.data(); }
    // Binds the window to a project window: the preview, the title and the
    // commands follow it.
    void bindTo(logWindow* project);
    QString currency;
    bool sessionsMarked = false;
    bool loadingPopup = false;
    QString clientEmailAdd;
    bool editSetOn = false;
    QString theInvNum;

    // The form's height (the window's content below its toolbar).
    int formHeight() const;

    // ---- controls -----------------------------------------------------------
    FormRectangle* Rectangle1 = nullptr;
    FormLabel* StaticText1 = nullptr;
    FormLabel* invoiceNameFld = nullptr;
    FormLabel* StaticText5 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    FormPopup* PopupMenu1 = nullptr;
    FormPopup* PopupMenu2 = nullptr;
    AutoButton* Canvas6 = nullptr;
    QSlider* Slider1 = nullptr;
    Toolbar3* Toolbar31 = nullptr;
    InvoicePreview* Canvas1 = nullptr;
    QScrollBar* ScrollBar1 = nullptr;
    FormCanvas* Canvas5 = nullptr;
    FormLabel* notListedFld = nullptr; // on the bottom bar: what the invoice leaves to a later one
    QPushButton* BevelButton2 = nullptr;
    platform::Timer* AddtoRecentTimer = nullptr;
    platform::Timer* sizeWindowTimer = nullptr;

    // ---- handlers ---------------------------------------------------------------
    void ScrollBar1_ValueChanged();
    void Canvas1_MouseWheel(double y, bool down);
    void sizeWindowTimer_Action();
    void Toolbar31_Action(const QString& itemName);
    void ComboBox1_Change();
    void ComboBox1_TextChanged();
    void Slider1_ValueChanged();
    void Canvas6_Action();
    void PopupMenu1_Open();
    void PopupMenu1_Change();
    void PopupMenu2_Change();
    void AddtoRecentTimer_Action();
    void BevelButton2_Action();
    bool FileClose_Action();
    bool FilePageSetup_Action();

    // ---- operations ---------------------------------------------------------------
    // The rows this invoice lists (taken as it is bound to its project);
    // nullptr once it is closed.
    const invoiceModule::InvoiceRows* listedRows() const;
    // Marks the rows this invoice lists billed, as they went out with it,
    // brings all the project's totals up to date and saves it; a listed row
    // changed or removed since the invoice went out is told, not billed.
    void markBilledSessions();
    // What the project window counts that this invoice does not list, as
    // the bottom bar says it ("" when nothing).
    QString notListedText() const;
    // Repaints the preview, with the sheet as high as the invoice needs,
    // and the bottom bar (its project window asks for it when it took in
    // what its file holds).
    Q_INVOKABLE void refreshPreview();
    // The toolbar's commands.
    void showDateWindow();
    void copyInvoice();
    void printInvoice2();
    void doLegacyPDF_JPEG();
    void showTypeSheet();
    void showHelp();
    // Hands a message with the picture attached to the mail composer; false
    // when no composer could be started.
    bool shareSendMail(const QString& attachment, const QString& recipient, const QString& subject,
                       const QString& body);
    // The invoice as a one-page PDF file, to a place the user picks.
    void savePDF();
    // Explains how to save a PDF from the printer dialog, then prints.
    void doLegacySave();

    // The open date window and type sheet (nullptr when none).
    editInvoiceDateWindow* dateWindow() const { return dateWindow_.data(); }
    InvSettings* typeSheet() const { return typeSheet_.data(); }

    // The folder under the temporary folder that holds the mailed pictures
    // until the application quits, and its removal.
    static QString mailFolder();
    static void removeMailedPictures();

protected:
    bool event(QEvent* event) override;
    void Open() override;
    bool CancelClose() override;
    void Close() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Layout();
    void CreateControls();
    void createHeader();
    void createPreview();
    // The bound project window (nullptr when none), its figure field being
    // typed in taken first as a save takes it (logWindow::checkFigureInEdit):
    // every copy, print, mail and PDF road reads the project through this.
    logWindow* projectTaken();
    // Where another project of the data folder holds the project's
    // automatic invoice number (two computers gave it out at once), the
    // one of them that keeps it is settled as on every computer
    // (projectCreation::sharedNumber): an invoice that went out keeps the
    // number its client has. Where this project is not that one, it takes
    // the next free number, is saved with it (the number recorded as
    // given) and the user is told, before the invoice shows or goes out.
    // Where this one's invoice and another's both went out under it,
    // nothing is renumbered and, with tellBothOut, the user is told of
    // both. Gives true when renumbered.
    static bool giveFreeInvoiceNumber(logWindow* project, QWidget* parent, bool tellBothOut = false);
    QObject* myParentObject() const;
    void setMyParentObject(QObject* project);
    void updateScrollRange();
    void watermarkUpdate();
    void readPosition();
    void writePosition();
    void setWindowHeight(int height);
    bool selectPopupRow(FormPopup* popup, const QString& text);

    // The invoice has gone out (printed, mailed, copied, saved as PDF) with
    // the forms taken as it was drawn: noted, and recorded in the data
    // folder under its number with how (recordWentOut).
    void wentOut(const invoiceModule::InvoiceRows::Forms& forms, const QString& how);
    // Records in the data folder that the project's invoice went out under
    // its number (how: "printed", "checked" ...), so that every computer
    // sharing the folder keeps that number for it, and what the copy that
    // went out charged (InvoiceRows::lastCopy; chargedOnly as there), which
    // Undo Delete goes by on every computer; confirmsLast: a Check with
    // nothing new sent, which confirms the copy that went out last instead.
    // A record that cannot be written is told. True when it was recorded.
    bool recordWentOut(const QString& how, const QSet<quint64>* chargedOnly = nullptr, bool confirmsLast = false);
    void showNotListed();

    QWidget* form_ = nullptr;
    invoiceModule::InvoiceRows listed_;
    QWidget* sheetView_ = nullptr;
    QPointer<logWindow> myParent_;
    bool bound_ = false;
    bool paidInvoice_ = false; // the kind of invoice shown: Module1::gPaidInvoice when bound
    QPointer<editInvoiceDateWindow> dateWindow_;
    QPointer<InvSettings> typeSheet_;
};
