#pragma once
// The rows one invoice lists, known by what they are.
//
// An invoice is made when its window is bound to a project window: it
// lists the unbilled rows of the project's four lists as they stand then,
// but for a session still being timed (here or on another computer), which
// has no time yet. Every drawing of that invoice (the preview, the print,
// the mailed, copied and PDF pictures) lists those rows and no other, and
// marking it billed bills those rows and no other, wherever they stand by
// then: a session stopped, an expense added or a row merged in from
// another computer afterwards waits for a later invoice.
//
// A row is held by a mark the invoice puts on it when it is made (a tag of
// its billed cell), which goes with the row wherever it stands: through a
// sort, a drag, an edit, a merge's refill (ListBox::ReplaceRows, also where
// it takes in the other computer's change to the row) and Undo Delete,
// which brings the row itself back; a row a merge took away and brought
// back (another computer deleted it and took the deletion back) is known by
// its identity. What the invoice charged of a row is its charge (the cells
// its money comes from) as the copy of the invoice that went out last
// (printed, mailed, copied, saved as a PDF file) charged it: a row whose
// charge changed since, that was removed, or that was not on that copy (it
// had been deleted as the copy went out) is never billed in another form;
// the marking leaves it and the user is told. Whatever else changed (a
// note, a category, a description) leaves the row billed as it was
// charged.

#include "projectfile/InvoiceCopies.h"
#include "projectwindow/SessionMath.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

class logWindow;

namespace platform {
class ListBox;
}

namespace invoiceModule {

// The four lists of a project window, in the order the invoice draws them.
enum class ListKind { Sessions, Expenses, FlatRates, Payments };
inline constexpr std::array<ListKind, 4> kListKinds{ListKind::Sessions, ListKind::Expenses, ListKind::FlatRates,
                                                    ListKind::Payments};
platform::ListBox* listOf(const logWindow& w, ListKind kind);

// What an invoice charges of a row: the cells its money comes from (a
// session's date, minutes, rate and amount; an expense's or a flat-rate
// item's date, amount and tax; a payment's date and amount) as the file's
// reader reads them back, so that one content written two ways ("25" and
// "25.00") is one charge, and a session at the project's rate is charged
// that rate.
QString chargedForm(ListKind kind, const sessionMath::ListRow& row, const QString& projectRate);
// A row as the user is told of it: "the session of 2026-12-12 at 9:00 AM
// (Design)", "the expense \"Fonts\" of 2026-12-13, 25.00".
QString rowName(ListKind kind, const sessionMath::ListRow& row);
// A row whose charge changed, as the user is told of it: what the invoice
// charged and what the row says now ("the expense \"Fonts\" of 2026-12-13:
// charged 30.00, now 25.00").
QString changedCharge(ListKind kind, const sessionMath::ListRow& then, const QString& rateThen,
                      const sessionMath::ListRow& now, const QString& rateNow);

// What marking the invoice billed does to one row it lists.
enum class Marking {
    Bill,          // billed
    AlreadyBilled, // billed meanwhile (by hand): left as it is
    Changed,       // changed since the invoice went out with it: left unbilled, told
    LeftOff,       // not on the copy that went out last: left unbilled, told
    Removed,       // gone since a copy of the invoice went out with it: told
    Gone,          // gone before any copy of the invoice went out with it
};
// What is known of one row the invoice lists as it is marked.
struct RowAtMarking {
    bool stands = false;   // the row is still in its list
    bool billedNow = false;
    bool wentOut = false;  // a copy of the invoice went out
    bool outBefore = false; // a copy of the invoice went out with the row
    std::optional<QString> lastCopyAs; // its charged form on the copy that went out last; none where that copy did not list it
    QString formNow;       // its charged form now
};
Marking markingOf(const RowAtMarking& row);

// What the user is told of the rows the marking left: a message and its
// detail; both empty when there are none.
struct Told {
    QString text;
    QString detail;
};
Told toldOfRowsLeft(const QStringList& changed, const QStringList& removed, const QStringList& leftOff = {});

// The rows of the window a drawing takes, per list: the invoice's own
// unbilled rows and every billed row (which no section draws); and how many
// unbilled rows it leaves out.
struct Listing {
    std::array<std::vector<bool>, 4> taken;
    std::array<int, 4> newer{};  // unbilled rows the invoice does not list (not being timed)
    bool leavesOut = false;      // some unbilled row is not taken (newer or being timed)
};

class InvoiceRows {
public:
    // The rows an invoice made of the window now lists, each marked as
    // this invoice's.
    static InvoiceRows madeFrom(logWindow& w);

    // Which rows of the window a drawing of this invoice takes. Without an
    // invoice (nullptr) every row but a session being timed.
    static Listing listing(const logWindow& w, const InvoiceRows* rows);

    // A row as the invoice went out with it: its cells, and the project's
    // rate then (a session without a rate of its own is charged that).
    struct WentOut {
        sessionMath::ListRow row;
        QString projectRate;
    };
    // The rows as the invoice goes out now; wentOut notes them once it has
    // gone (a print, a mail, a copy, a PDF file): the copy that went out
    // last charges them, and none of the rows gone by then.
    struct Forms {
        std::array<QList<std::optional<WentOut>>, 4> rows; // per held row; none for a row gone
    };
    Forms formsNow(const logWindow& w) const;
    void wentOut(const Forms& forms);
    // A copy of the invoice went out.
    bool hasGoneOut() const { return wentOut_; }
    // What the copy that went out last charged, as the data folder's record
    // of copies keeps it: each row it listed, with its charge, and each row
    // an earlier copy listed that it did not (by identity: a row without
    // one yet is left out). chargedOnly: of the rows it charged, only those
    // of these marks (a Check: the rows it found removed; a row it billed,
    // or left for a changed charge, is the user's to change from then on,
    // and comes back from Undo Delete as it was).
    QList<projectfile::ChargedRow> lastCopy(const QSet<quint64>* chargedOnly = nullptr) const;

    // The rows to bill now, per list (true for a row to bill), and those
    // left to tell of.
    struct Marked {
        std::array<std::vector<bool>, 4> rows;
        QStringList changed;
        QStringList removed;
        QStringList leftOff;
        // The rows removed since a copy of the invoice went out with them,
        // by the mark the invoice put on them (which a row brought back by
        // Undo Delete still bears), as the copy that went out last charged
        // them (none where it did not list them).
        struct Removed {
            ListKind kind;
            quint64 mark;
            std::optional<WentOut> charged;
        };
        QList<Removed> removedRows;
        bool bills(ListKind kind, int row) const;
    };
    Marked marking(const logWindow& w) const;

private:
    struct Held {
        quint64 mark = 0;                  // the tag the invoice put on the row
        quint64 id = 0;                    // the row's identity, once it has one
        std::optional<WentOut> lastListed; // as the last copy that listed it charged it
        bool onLastCopy = false;           // the copy that went out last listed it
    };
    std::array<QList<Held>, 4> held_;
    bool wentOut_ = false;
    // Where each held row of the list stands now (-1: gone): the row that
    // bears its mark, else the row of its identity that bears none of this
    // invoice's marks.
    QList<int> placesOf(const platform::ListBox* list, ListKind kind) const;
};

// The rows of the invoice open for the project window; nullptr when no
// invoice of it is open (a drawing then lists every row but a session being
// timed).
const InvoiceRows* openInvoiceRows(const logWindow* project);

// What the project window counts that its invoice does not list, in one
// line for the invoice window ("" when nothing): the sessions being timed,
// where and since when, and the rows newer than the invoice.
struct NotListed {
    QStringList timed;             // "the session being timed on the computer \"laptop\" since 9:30 AM"
    std::array<int, 4> newer{};    // per list
};
QString notListedText(const NotListed& left);
NotListed notListed(const logWindow& w, const InvoiceRows* rows);

} // namespace invoiceModule
