// The project window's project data file: the copy of its controls into a
// ProjectData and back, the save, the older side files, the exchange format,
// the recent-projects file and the status rewrites of the project manager.
// The file lines themselves are written and read in src/projectfile.

#include "projectwindow/logWindow.h"

#include "app/App.h"
#include "app/KeptNotices.h"

#include "manager/ProjectStore.h"
#include "manager/StatusRewrite.h"
#include "manager/projclientmanager.h"
#include "platform/Amount.h"
#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/Pictures.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "platform/Windows.h"
#include "projectfile/ExchangeFormat.h"
#include "projectfile/FileValues.h"
#include "projectfile/ProjectFileFormat.h"
#include "projectfile/ProjectHistory.h"
#include "projectfile/ProjectMerge3.h"
#include "projectfile/ProjectValues.h"
#include "projectfile/ProjectWhereabouts.h"
#include "projectfile/RecentProjects.h"
#include "projectwindow/ProjectFollowing.h"
#include "projectfile/SideFiles.h"
#include "projectwindow/SessionMath.h"
#include "projectwindow/Totals.h"
#include "projectwindow/controls/FileLister.h"
#include "settings/DataFolder.h"
#include "settings/Globals.h"
#include "settings/PrefsFile.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QScreen>
#include <QSet>

#include <algorithm>
#include <memory>
#include <utility>

using platform::ListBox;
using projectfile::ProjectData;
using projectfile::Row;

namespace {

namespace sessionCol = sessionMath::sessionCol;

// A row of a list with its check box and identity, its first `columns`
// cells.
Row rowOf(const ListBox* list, int r, int columns)
{
    Row row;
    row.cells.reserve(columns);
    for (int c = 0; c < columns; ++c)
        row.cells << list->Cell(r, c);
    row.checked = list->CellCheck(r, 0);
    const ListBox::Identity identity = list->RowIdentity(r);
    row.id = identity.id;
    row.splitFrom = identity.from;
    return row;
}

// The rows of a list with their check boxes, the first `columns` cells each.
QList<Row> rowsOf(const ListBox* list, int columns)
{
    QList<Row> rows;
    const int n = list->ListCount();
    rows.reserve(n);
    for (int r = 0; r < n; ++r)
        rows << rowOf(list, r, columns);
    return rows;
}

// The description being typed into a list's open editor, in its row: a
// save while the user types (Stop, an autosave) writes the text as it
// stands and leaves the editor open under the typing. Only descriptions
// are taken: they are kept as typed, while a time, an amount or a date is
// checked when its cell is left, and keeps its cell's text until then.
void withDescriptionBeingTyped(const ListBox* list, QList<Row>& rows, int column)
{
    const ListBox::EditUnderWay edit = list->EditInProgress();
    if (edit.column == column && edit.row >= 0 && edit.row < rows.size() && column < rows[edit.row].cells.size())
        rows[edit.row].cells[column] = edit.text;
}

// The identities of rows, as their list keeps them.
QList<ListBox::Identity> identitiesOf(const QList<Row>& rows)
{
    QList<ListBox::Identity> out;
    out.reserve(rows.size());
    for (const Row& r : rows)
        out.append({r.id, r.splitFrom});
    return out;
}

// The texts of rows, handed over instead of copied.
QList<QStringList> takeTexts(QList<Row>&& rows)
{
    QList<QStringList> texts;
    texts.reserve(rows.size());
    for (Row& r : rows)
        texts.append(std::move(r.cells));
    rows.clear();
    return texts;
}

// Appends rows with their cells and identities, the texts handed over;
// check boxes stay off (they are set from the billed words in one quiet
// pass afterwards).
void appendRows(ListBox* list, QList<Row>&& rows)
{
    const QList<ListBox::Identity> identities = identitiesOf(rows);
    list->AddRows(takeTexts(std::move(rows)), identities);
}
void appendRows(ListBox* list, const QList<Row>& rows) { appendRows(list, QList<Row>(rows)); }

// Refills a list with the rows of a merge, keeping with each row of the
// window's own (fromMine) what the user does with it that its cells do not
// hold (ListBox::ReplaceRows): the row tags (what a billed session whose
// box was cleared was billed with), the selection, the rows a command holds
// across the save (those chosen for Delete, the session timed here), and
// the cell being typed, with its text. Each box shows its merged row's own
// billed mark.
void refillKeeping(ListBox* box, QList<Row>&& rows, const QList<qsizetype>& fromMine)
{
    const ListBox::EditUnderWay edit = box->EditInProgress();
    const int scroll = box->ScrollPosition();
    QList<int> billed;
    for (qsizetype r = 0; r < rows.size(); ++r)
        if (rows.at(r).checked)
            billed << int(r);
    const QList<ListBox::Identity> identities = identitiesOf(rows);
    box->ReplaceRows(takeTexts(std::move(rows)), fromMine, identities);
    for (const int r : std::as_const(billed))
        box->CellCheck(r, 0, true);
    box->TakeUpEdit(edit, edit.row < 0 ? -1 : int(fromMine.indexOf(edit.row)));
    // The row that stood at the top stays there, wherever rows came or went
    // above it (the editor taken up above may have scrolled).
    if (box->ListCount() > 0) {
        const qsizetype top = fromMine.indexOf(scroll);
        box->ScrollPosition(top >= 0 ? int(top) : std::min(scroll, box->ListCount() - 1));
    }
}

QDate dateOf(const QDateTime& dt) { return dt.isValid() ? dt.date() : QDate(); }
QDateTime dateTimeOf(const QDate& d) { return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime(); }

sessionMath::Rounding rounding() { return {Globals::gRoundOn, Globals::gRoundAmount}; }

// The 30-point status picture of a status name, "" for a name that is no
// current status (letter case ignored).
QString statusPictureName(const QString& status)
{
    const std::pair<const QString*, const char*> table[] = {
        {&Globals::gBegunString, "begunIcon30"},          {&Globals::gInProgressString, "inProgress30"},
        {&Globals::gInvoiceSentString, "emailRound30"},   {&Globals::gOverdueString, "overdue30"},
        {&Globals::gOnHoldString, "pause_button30"},      {&Globals::gCompletedString, "completeProj30"},
        {&Globals::gPaidString, "dollarsign30"},
    };
    for (const auto& [name, picture] : table)
        if (!name->isEmpty() && platform::sameText(status, *name))
            return QString::fromLatin1(picture);
    return QString();
}

bool samePath(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QFileInfo fa(a), fb(b);
    const QString ca = fa.canonicalFilePath(), cb = fb.canonicalFilePath();
    if (!ca.isEmpty() && !cb.isEmpty())
        return ca == cb;
    return fa.absoluteFilePath() == fb.absoluteFilePath();
}

projectfile::ExchangeData exchangeOf(const logWindow& w)
{
    projectfile::ExchangeData x = projectfile::exchangeFromProject(w.projectData());
    // The exchange file carries the invoice number as the field shows it.
    x.invoiceNumber = w.invNumFld->text();
    return x;
}

} // namespace

// ---- controls -> data --------------------------------------------------------

ProjectData logWindow::projectData() const
{
    ProjectData d;
    d.rate = Editfield1->text();
    d.sessions = rowsOf(listbox1, projectfile::kSessionColumns);
    d.expenses = rowsOf(exBox, projectfile::kExpenseColumns);
    d.flatRates = rowsOf(frbox, projectfile::kFlatRateColumns);
    d.payments = rowsOf(paymentBox, projectfile::kPaymentColumns);

    d.status = theStatus;
    d.statusDate = statusDate;
    d.taxRate = taxFld->text();
    d.showTaxes = wShowTaxes;
    d.currency = myCurrency;
    if (storedPlacement_.size() == 4) {
        d.windowLeft = storedPlacement_[0];
        d.windowTop = storedPlacement_[1];
        d.windowWidth = storedPlacement_[2];
        d.windowHeight = storedPlacement_[3];
    } else {
        const QRect g = (isMinimized() || isMaximized() || isFullScreen()) && normalGeometry().isValid()
                            ? normalGeometry()
                            : geometry();
        d.windowLeft = QString::number(g.x());
        d.windowTop = QString::number(g.y());
        d.windowWidth = QString::number(g.width());
        d.windowHeight = QString::number(g.height());
    }
    d.pageSetup = Globals::settings;
    d.useInvoiceNumber = useInvNum;
    d.invoiceNumber = myInvNumber;
    d.orderNumber = myOrderNumber;
    d.balance = myBalance;
    d.message = myMessage;
    d.credit = myCredit;
    d.discount = myDiscount;
    d.sentDate = dateOf(mySentDate);
    d.overdueDate = dateOf(myOverdate);
    d.paidDate = dateOf(myPaidDate);
    d.holdDate = dateOf(myHoldDate);
    d.begunDate = dateOf(myBegunDate);
    d.completedDate = dateOf(myCompletedDate);
    d.travelDistance = EditField2->text();
    d.travelRate = EditField3->text();
    d.travelAmount = EditField4->text();
    d.notes = notesFld->toPlainText();
    d.lastPopupIndex = lastPopupIndex;
    d.dueDate = myDueDate;
    d.controllerLeft = cLeft;
    d.controllerTop = cTop;
    d.screenIndex = ScreenIndex();
    d.projectChanged = projChanged;
    return d;
}

// ---- saving -------------------------------------------------------------------

void logWindow::giveRowIds(ProjectData& d)
{
    const projectfile::GivenIds given = projectfile::giveRowIds(d);
    if (!given.any())
        return;
    const auto keep = [](ListBox* box, const QList<Row>& rows, const QList<qsizetype>& at) {
        for (const qsizetype i : at)
            if (i < box->ListCount())
                box->RowIdentity(int(i), {rows.at(i).id, rows.at(i).splitFrom});
    };
    markSplits(d.sessions, given.sessions);
    keep(listbox1, d.sessions, given.sessions);
    keep(exBox, d.expenses, given.expenses);
    keep(frbox, d.flatRates, given.flatRates);
    keep(paymentBox, d.payments, given.payments);
    // A session another copy times keeps the identity its row has here.
    for (HeldRow& h : heldRows_)
        if (h.index.isValid() && h.index.row() < d.sessions.size())
            h.row.id = d.sessions.at(h.index.row()).id;
}

void logWindow::markSplits(QList<Row>& sessions, const QList<qsizetype>& added) const
{
    if (added.isEmpty() || savedLines_.isEmpty())
        return;
    // A session saved before, shortened on the same day next to a session
    // added since: the added ones may be pieces split off from it. Only
    // such a session's line is looked for in what was last saved.
    const auto touches = [&](const Row& a, const Row& b) {
        return a.cells.value(sessionCol::Date) == b.cells.value(sessionCol::Date)
               && (a.cells.value(sessionCol::End) == b.cells.value(sessionCol::Start)
                   || a.cells.value(sessionCol::Start) == b.cells.value(sessionCol::End));
    };
    const QString rate = projectfile::decodeValue(savedLines_.first());
    for (qsizetype k = 0; k < sessions.size(); ++k) {
        Row& now = sessions[k];
        if (added.contains(k) || std::none_of(added.cbegin(), added.cend(), [&](qsizetype j) {
                return sessions.at(j).splitFrom == 0 && touches(now, sessions.at(j));
            }))
            continue;
        const QString id = QStringLiteral("#@#") + platform::hex64(now.id);
        const auto line = std::find_if(savedLines_.cbegin() + projectfile::kHeaderLineCount, savedLines_.cend(),
                                       [&](const QString& l) {
                                           return l == QStringLiteral("#@#") || l.endsWith(id) || l.contains(id + u'#');
                                       });
        if (line == savedLines_.cend() || *line == QStringLiteral("#@#"))
            continue;
        const Row was = projectfile::parseSessionLine(*line, rate);
        if (was.id != now.id)
            continue;
        QList<qsizetype> free;
        for (const qsizetype j : added)
            if (sessions.at(j).splitFrom == 0)
                free << j;
        for (const qsizetype j : projectfile::splitPieces(was, now, sessions, free))
            sessions[j].splitFrom = now.id;
    }
}

void logWindow::bookRunningSession(ProjectData& d) const
{
    d.running.clear();
    // The sessions other copies time, as this window last read them, and
    // one a crash left, as the file had it (booked up to its last save, to
    // be told): each with its mark.
    for (const HeldRow& h : heldRows_) {
        if (!h.index.isValid() || h.index.row() >= d.sessions.size())
            continue;
        if (!h.untold)
            d.sessions[h.index.row()] = h.row;
        d.running.append({h.index.row(), h.mark});
    }
    if (hasSession() && RunningIndex >= 0 && RunningIndex < d.sessions.size()
        && !projectfile::runningAt(d, RunningIndex)) {
        Row& r = d.sessions[RunningIndex];
        // Up to now, or to the start of the pause in progress; a sleep not
        // answered for left out, so that a kill at the wake books none.
        const QDateTime end = pauseOn ? pauseDate : platform::now();
        const qint64 measuredMs = (pauseOn ? pauseClockMs : platform::uptimeMs()) - startClockMs;
        sessionMath::bookTimedSession(r, bookedMinutes(r), sessionMath::wallClockMoved(sessionStart, end, measuredMs),
                                      end, rounding());
        // Its amount as the row will show it: the readers of the file take it
        // from the line.
        QList<Row> row{r};
        totals::recalcTotalMins2(row, {rounding(), d.rate, d.showTaxes, d.taxRate});
        r = row.first();
        // Which copy times it: a start of another copy leaves it alone.
        d.running.append({RunningIndex, {platform::services().hostName(), platform::services().runId()}});
    }
    std::sort(d.running.begin(), d.running.end(),
              [](const projectfile::RunningSession& a, const projectfile::RunningSession& b) { return a.row < b.row; });
}

void logWindow::holdRunningRows(const QList<projectfile::RunningSession>& running, const QList<qsizetype>& untold)
{
    heldRows_.clear();
    const projectfile::RunningMark here{platform::services().hostName(), platform::services().runId()};
    for (const projectfile::RunningSession& r : running) {
        if (r.row < 0 || r.row >= listbox1->ListCount() || (r.mark == here && !untold.contains(r.row)))
            continue;
        heldRows_.append({QPersistentModelIndex(listbox1->model()->index(int(r.row), 0)),
                          rowOf(listbox1, int(r.row), projectfile::kSessionColumns), r.mark,
                          untold.contains(r.row)});
    }
}

const logWindow::HeldRow* logWindow::timedThereAt(int row) const
{
    const auto h = std::find_if(heldRows_.cbegin(), heldRows_.cend(),
                                [row](const HeldRow& h) { return h.timedThere() && h.index.row() == row; });
    return h == heldRows_.cend() ? nullptr : &*h;
}

bool logWindow::timedElsewhere(int row) const { return timedThereAt(row) != nullptr; }

QList<int> logWindow::rowsBeingTimed() const
{
    QList<int> rows;
    const int here = timedRow();
    for (int row = 0; row < listbox1->ListCount(); ++row)
        if (row == here || timedElsewhere(row))
            rows << row;
    return rows;
}

QString logWindow::timedWhere(int row) const
{
    if (row >= 0 && row == timedRow())
        return QStringLiteral("here");
    const HeldRow* h = timedThereAt(row);
    return h ? projectfile::timedWhereText(h->mark) : QString();
}

bool logWindow::refusedAsTimedElsewhere(int row)
{
    const HeldRow* h = timedThereAt(row);
    if (!h)
        return false;
    platform::services().message(
        this, projectfile::timedElsewhereText(windowTitle(), h->mark),
        QStringLiteral("Hourvane there books this session and saves it, so it is left as it is here. Change "
                       "it once it has stopped there."));
    return true;
}

bool logWindow::reportSaveFailure(const QString& text, const QString& detail)
{
    // Saves run on deactivation and from timers: one message per failure,
    // not one per attempt (a message box would itself deactivate the window
    // and ask for the next save). A save the user chose clears the mark
    // first (saveAskedFor).
    if (saveFailureShown_)
        return false;
    saveFailureShown_ = true;
    platform::services().message(this, text, detail);
    return true;
}

bool logWindow::saveAskedFor()
{
    saveFailureShown_ = false;
    endCellEdits();
    return saveTheData();
}

bool logWindow::saveTheData()
{
    const QString title = windowTitle();
    // Reserved names are never written; a read-only view never writes.
    if (platform::sameText(title, QStringLiteral("Sessions Log")) || title == QLatin1String(" - "))
        return true;
    if (!maySave())
        return true;
    checkFigureInEdit();
    connectStatusRewrite();

    const QString notSaved = QStringLiteral("This project could not be saved.");
    if (PrefsModule::gDataFolder.isEmpty()) {
        reportSaveFailure(notSaved, QStringLiteral("No data folder is set. Choose one in the Preferences."));
        return false;
    }
    if (projectfile::projectFilePath(PrefsModule::gDataFolder, title).isEmpty()) {
        reportSaveFailure(notSaved, QStringLiteral("\"%1\" cannot be the name of a project file.").arg(title));
        return false;
    }
    QString error;
    if (!PrefsModule::dataFolderReady(this, &error)) {
        // While the user is being asked, a save from a timer or from this
        // window losing the focus to the question stays quiet.
        if (!PrefsModule::askingForDataFolder())
            reportSaveFailure(notSaved, error);
        return false;
    }

    bool written = false;
    // The stored totals are computed as the labels are, with the same
    // settings. Every row is written with an identity of its own: one a
    // road left without (a row added), or holding another row's, is given
    // one here, kept in the list so that it never changes from save to
    // save.
    ProjectData data = projectData();
    giveRowIds(data);
    withDescriptionBeingTyped(listbox1, data.sessions, sessionCol::Description);
    withDescriptionBeingTyped(exBox, data.expenses, sessionMath::itemCol::Description);
    withDescriptionBeingTyped(frbox, data.flatRates, sessionMath::itemCol::Description);
    withDescriptionBeingTyped(paymentBox, data.payments, sessionMath::itemCol::Description);
    bookRunningSession(data);
    const QStringList lines = projectfile::writeProjectLines(data, App::projectWriteOptions());
    const QString place = projectfile::projectFilePath(PrefsModule::gDataFolder, title);
    // What the project history records of the project first: read before
    // anything is written, so that an event recorded later is not known by
    // the next save.
    const QList<projectfile::ProjectEvent> history = following_->historyBeforeWrite(PrefsModule::gDataFolder);
    // A record of what became of the project that the window has not acted
    // on: the save goes where the project is (ProjectFollowing).
    if (!savedLines_.isEmpty())
        if (const std::optional<bool> followed = following_->followRecord(lines, place, history, &error))
            return *followed;
    // Else a window that holds what it last wrote (or found written) writes
    // nothing: its file may have been changed since by another computer
    // sharing the data folder, and nothing the user did here may go over
    // it. (One following its project to another file writes there what it
    // saved here.)
    if (place == savedPath_ && lines == savedLines_ && QFileInfo(place).isFile() && !following_->following() &&
        !fileChangedSinceSeen(place)) {
        Globals::gProjectFile = myProjectFile = place;
        return true;
    }
    // Written only over the file as the window last saw it: a file changed
    // since by another writer keeps that writer's version, and the window's
    // goes beside it.
    projectfile::SaveOver over;
    over.seen = fileSeen_;
    const QString path =
        projectfile::saveProjectLines(PrefsModule::gDataFolder, title, lines, &written, &error, &over);
    Globals::gProjectFile = path;
    myProjectFile = path;
    if (over.outcome == platform::WriteOver::Gone || over.outcome == platform::WriteOver::ChangedSince) {
        // The file the window saw was changed or has gone since: where its
        // project is now decides what is written where.
        if (const std::optional<bool> saved =
                following_->saveWhereTheProjectIs(lines, place, over.outcome, &error))
            return *saved;
    }
    if (!written) {
        reportSaveFailure(notSaved, error.isEmpty() ? path : error);
        return false;
    }
    savedPath_ = path;
    savedLines_ = lines;
    noteFileSeen(path, over.sum,
                 over.outcome == platform::WriteOver::Written ? std::optional(over.seen.value_or(QByteArray()))
                                                              : std::nullopt);
    saveFailureShown_ = false;
    // The file now holds what the older side files held.
    for (const QString& side : std::exchange(sideFilesToRemove_, {}))
        QFile::remove(side);
    return true;
}

logWindow::MergeOutcome logWindow::mergeWithFile(const QStringList& lines, const QString& place,
                                                 const ProjectData& base,
                                                 std::optional<std::pair<ProjectData, QByteArray>> read,
                                                 QStringList* conflicts, QString* error)
{
    const projectfile::ReadOptions options = App::projectReadOptions();
    const projectfile::ProjectData mine = projectfile::readProjectLines(lines, options);
    // Nothing of this window's own since it last saw its file: it takes
    // what the file holds and writes nothing. One following its project
    // into another file brings there what it holds since the version it
    // merges from.
    const bool ownChange = lines != savedLines_ || following_->following();
    // A row with a cell being typed is this window's change of it, kept
    // where the other side removed it.
    projectfile::PerList held;
    const auto typedIn = [](const ListBox* box, QList<qsizetype>& rows) {
        const ListBox::EditUnderWay edit = box->EditInProgress();
        if (edit.row >= 0 && edit.row < box->ListCount() && edit.text != box->Cell(edit.row, edit.column))
            rows << edit.row;
    };
    typedIn(listbox1, held.sessions);
    typedIn(exBox, held.expenses);
    typedIn(frbox, held.flatRates);
    typedIn(paymentBox, held.payments);
    // Another write may come in between the reading and the writing: read
    // again, a few times, before this window's version is kept apart.
    for (int tries = 0; tries < 3; ++tries) {
        ProjectData theirs;
        QByteArray seen;
        if (read) {
            theirs = std::move(read->first);
            seen = read->second;
            read.reset();
        } else {
            if (platform::itemInfo(place).kind == platform::ItemKind::Missing)
                return MergeOutcome::Gone;
            projectfile::ReadInfo info;
            theirs = projectfile::readProjectFile(place, options, &info, &seen);
            if (!info.opened || !info.isProjectFile || info.cutShort) {
                // What a damaged file holds cannot be merged into.
                *conflicts = {ProjectFollowing::damagedConflict()};
                return MergeOutcome::Conflict;
            }
        }
        following_->noteReadFromFile(seen, theirs);
        if (!following_->followingRecorded() && !projectfile::holdsSomeOf(base, theirs))
            return MergeOutcome::Replaced;
        // Where the version the project moved from is not known, the rows
        // of what the window saw that the file lacks are kept; a copy this
        // window never held is merged from what both hold.
        QStringList keptRows;
        std::optional<ProjectData> copyBase;
        if (following_->lacking() == ProjectFollowing::Lacking::OutOfDate) {
            keptRows = projectfile::rowsKeptFromCopy(mine, theirs);
            copyBase = projectfile::baseOfCopy(mine, theirs, following_->heldLines());
        } else if (following_->lacking() == ProjectFollowing::Lacking::Unrecorded) {
            ProjectData lacking = projectfile::withRowsItLacks(base, theirs);
            keptRows = projectfile::rowsKeptFromCopy(lacking, theirs);
            theirs = std::move(lacking);
        }
        projectfile::MergeResult merge =
            projectfile::mergeProjects(copyBase ? *copyBase : base, theirs, mine, held);
        // What the file holds, shown; written again by this window only
        // with a change of its own. A row being typed that went there is
        // taken out once the typing ends.
        const bool mayTakeTheFile = !ownChange && keptRows.isEmpty();
        if (mayTakeTheFile && (!merge.kept.isEmpty() || !merge.billedChanged.isEmpty()))
            return MergeOutcome::Deferred;
        // With nothing of its own since it last saved, the window may still
        // hold rows the file lacks: a copy older than what it saved put in
        // its place. Those are written, never taken for the file's bytes.
        // (The merge as the file would hold it: before its rows are given
        // identities of their own below.)
        const auto fileHoldsIt = [&] {
            const QStringList asFile = projectfile::writeProjectLines(merge.merged, App::projectWriteOptions());
            const QStringList file = projectfile::writeProjectLines(theirs, App::projectWriteOptions());
            return asFile == file || projectfile::differOnlyInPlacement(asFile, file);
        };
        const bool takesTheFile = mayTakeTheFile && fileHoldsIt();
        // The merge as this window holds it and writes it, each row with an
        // identity of its own (a row an older release wrote has one worked
        // out from its line, which the window's lines then hold).
        projectfile::giveRowIds(merge.merged);
        const QStringList merged = projectfile::writeProjectLines(merge.merged, App::projectWriteOptions());
        if (takesTheFile) {
            savedPath_ = place;
            savedLines_ = merged;
            noteFileSeen(place, seen);
            if (merged != lines)
                showMerged(merge, mine);
            return MergeOutcome::Merged;
        }
        QByteArray sum;
        const platform::WriteOver wrote = platform::writeLinesOver(place, merged, seen, &sum, error);
        switch (wrote) {
        case platform::WriteOver::Written:
        case platform::WriteOver::Held:
            savedPath_ = place;
            savedLines_ = merged;
            noteFileSeen(place, sum, wrote == platform::WriteOver::Written ? std::optional(seen) : std::nullopt);
            if (merged != lines)
                showMerged(merge, mine);
            if (!merge.kept.isEmpty())
                keptNotices::tell(
                    this,
                    QStringLiteral("\"%1\" was changed here and on another computer: each row and value is kept "
                                   "once.")
                        .arg(windowTitle()),
                    QStringLiteral("Another computer sharing the data folder, or another copy of Hourvane, changed "
                                   "these rows or values since this window saved them, and the project holds each "
                                   "once with the changes of both. Where both changed the same thing, or one removed "
                                   "what the other changed, this is what was kept: %1. Correct them if the other "
                                   "values were the right ones.")
                        .arg(merge.kept.join(QStringLiteral("; "))));
            if (!merge.billedChanged.isEmpty())
                keptNotices::tell(
                    this,
                    QStringLiteral("Rows of \"%1\" billed on one computer were changed on the other: each stays "
                                   "billed.")
                        .arg(windowTitle()),
                    QStringLiteral("An invoice, or a billed box, marked these rows billed on one computer sharing "
                                   "the data folder (or in another copy of Hourvane) while the other changed what "
                                   "they charge: %1. Each stays once and billed; invoice what it charges now beyond "
                                   "what was charged, or put it back as it was charged. A session billed keeps the "
                                   "rate it was billed at where a new rate was given to the project's sessions.")
                        .arg(merge.billedChanged.join(QStringLiteral("; "))));
            if (!keptRows.isEmpty())
                ProjectFollowing::tellRowsKept(this, following_->lacking(), windowTitle(), keptRows);
            return MergeOutcome::Merged;
        case platform::WriteOver::ChangedSince:
            continue;
        case platform::WriteOver::Gone:
            return MergeOutcome::Gone;
        case platform::WriteOver::Failed:
            return MergeOutcome::Failed;
        }
    }
    *conflicts = {QStringLiteral("the file, which kept changing while it was merged")};
    return MergeOutcome::Conflict;
}

void logWindow::showMerged(const projectfile::MergeResult& merge, const ProjectData& mine)
{
    const ProjectData& merged = merge.merged;
    // A list that is the window's own row for row is left as it stands.
    const auto same = [&](QList<Row> ProjectData::*list, const QList<qsizetype>& fromMine) {
        const QList<Row>& m = merged.*list;
        if (m.size() != (mine.*list).size())
            return false;
        for (qsizetype i = 0; i < m.size(); ++i)
            if (fromMine.at(i) != i || m.at(i).checked != (mine.*list).at(i).checked
                || m.at(i).cells != (mine.*list).at(i).cells || m.at(i).id != (mine.*list).at(i).id
                || m.at(i).splitFrom != (mine.*list).at(i).splitFrom)
                return false;
        return true;
    };
    const auto refill = [&](ListBox* box, QList<Row> ProjectData::*list, const QList<qsizetype>& fromMine) {
        if (same(list, fromMine))
            return false;
        refillKeeping(box, QList<Row>(merged.*list), fromMine);
        return true;
    };
    recomputingOnly_ = true;
    // The marks a refill sets are the file's, no change of the user's: the
    // totals follow below, and a list left as it stands keeps the boxes
    // the user set.
    quietChecks_ = true;
    const qint64 timed = hasSession() ? RunningIndex : -1;
    if (!same(&ProjectData::sessions, merge.fromMine.sessions)) {
        QList<Row> sessions = merged.sessions;
        totals::takeStoredSessions(sessions, {rounding(), merged.rate, merged.showTaxes, merged.taxRate});
        sessionMath::doTotalSecs(sessions, sessionCol::DateKey);
        refillKeeping(listbox1, std::move(sessions), merge.fromMine.sessions);
        // The session timed here stays in its row wherever the merge put it.
        if (timed >= 0)
            RunningIndex = merge.fromMine.sessions.indexOf(timed);
    }
    // The sessions other copies time, as the merge has them now; one a
    // crash left stays untold where it was.
    QList<qsizetype> untold;
    for (const projectfile::RunningSession& r : merged.running)
        if (std::any_of(heldRows_.cbegin(), heldRows_.cend(),
                        [&](const HeldRow& h) { return h.untold && h.mark == r.mark; }))
            untold << r.row;
    holdRunningRows(merged.running, untold);
    refill(exBox, &ProjectData::expenses, merge.fromMine.expenses);
    refill(frbox, &ProjectData::flatRates, merge.fromMine.flatRates);
    refill(paymentBox, &ProjectData::payments, merge.fromMine.payments);
    quietChecks_ = false;
    followUndoRecord(merge);

    if (merged.rate != mine.rate)
        Editfield1->setText(merged.rate);
    if (merged.status != mine.status || merged.statusDate != mine.statusDate)
        takeRewrittenStatus(merged.status, merged.statusDate != mine.statusDate ? merged.statusDate : QString());
    if (merged.taxRate != mine.taxRate)
        taxFld->setText(merged.taxRate);
    if (merged.showTaxes != mine.showTaxes) {
        wShowTaxes = merged.showTaxes;
        TaxCheckBox->setChecked(wShowTaxes);
        StaticText2->setEnabled(wShowTaxes);
        taxFld->setEnabled(wShowTaxes);
        StaticText8->setEnabled(wShowTaxes);
    }
    myCurrency = merged.currency;
    Globals::settings = merged.pageSetup;
    useInvNum = merged.useInvoiceNumber;
    if (merged.invoiceNumber != mine.invoiceNumber) {
        myInvNumber = merged.invoiceNumber;
        invNumFld->setText(myInvNumber);
    }
    if (merged.orderNumber != mine.orderNumber) {
        myOrderNumber = merged.orderNumber;
        idNumFld->setText(myOrderNumber);
    }
    if (merged.balance != mine.balance) {
        myBalance = merged.balance;
        balanceFld->setText(myBalance);
    }
    if (merged.message != mine.message) {
        myMessage = merged.message;
        spMessFld->setPlainText(myMessage);
    }
    myCredit = merged.credit;
    if (merged.discount != mine.discount) {
        myDiscount = merged.discount;
        discountFld->setText(myDiscount);
    }
    mySentDate = merged.sentDate != mine.sentDate ? dateTimeOf(merged.sentDate) : mySentDate;
    myOverdate = merged.overdueDate != mine.overdueDate ? dateTimeOf(merged.overdueDate) : myOverdate;
    myPaidDate = merged.paidDate != mine.paidDate ? dateTimeOf(merged.paidDate) : myPaidDate;
    myHoldDate = merged.holdDate != mine.holdDate ? dateTimeOf(merged.holdDate) : myHoldDate;
    myBegunDate = merged.begunDate != mine.begunDate ? dateTimeOf(merged.begunDate) : myBegunDate;
    myCompletedDate =
        merged.completedDate != mine.completedDate ? dateTimeOf(merged.completedDate) : myCompletedDate;
    if (merged.travelDistance != mine.travelDistance)
        EditField2->setText(merged.travelDistance);
    if (merged.travelRate != mine.travelRate)
        EditField3->setText(merged.travelRate);
    if (merged.travelAmount != mine.travelAmount)
        EditField4->setText(merged.travelAmount);
    if (merged.notes != mine.notes)
        notesFld->setPlainText(merged.notes);
    if (merged.dueDate != mine.dueDate) {
        myDueDate = merged.dueDate;
        StaticText68->setText(projectfile::dueDateLabel(myDueDate));
    }
    if (merged.projectChanged)
        projChanged = true;
    // Where the windows stand is this window's own: the stored place is the
    // file's until the user moves it.
    if (!storedPlacement_.isEmpty())
        storedPlacement_ = {merged.windowLeft, merged.windowTop, merged.windowWidth, merged.windowHeight};
    cLeft = merged.controllerLeft;
    cTop = merged.controllerTop;
    // Every total: what the file holds is no change of the user's, so the
    // changed flag is the merged one.
    recalcTotalMins2();
    checkTabBullets();
    recomputingOnly_ = false;
    // The session timed here priced at a new rate given to the project's
    // sessions on another computer, as the rate's Apply here would.
    if (timed >= 0 && timed < mine.sessions.size() && RunningIndex >= 0 && RunningIndex < listbox1->ListCount()) {
        const QString was = projectfile::readBack(projectfile::RowList::Sessions, mine.sessions.at(timed), mine.rate)
                                .cells.value(sessionCol::Rate);
        const QString now = listbox1->Cell(int(RunningIndex), sessionCol::Rate);
        if (platform::amountValue(was) != platform::amountValue(now))
            keptNotices::tell(
                this,
                QStringLiteral("The session being timed in \"%1\" is now charged at %2 an hour.").arg(windowTitle(), now),
                QStringLiteral("The rate %1 was given to the project's sessions on another computer sharing the data "
                               "folder (or in another copy of Hourvane) while this session was timed here, in place "
                               "of %2: the session takes it too, as every session not yet billed.")
                    .arg(now, was));
    }
    // An invoice open for this project draws it, and says what it leaves
    // out, as it now stands.
    if (QWidget* invoice = openInvoiceWindowWidget();
        invoice && invoice->property("myParent").value<QObject*>() == this)
        QMetaObject::invokeMethod(invoice, "refreshPreview");
}

void logWindow::setFileSeen(const QByteArray& sum)
{
    fileSeen_ = sum;
    following_->sawFile();
}

void logWindow::noteFileSeen(const QString& path, const QByteArray& sum, const std::optional<QByteArray>& wroteOver)
{
    fileSeen_ = sum;
    seenIdentity_ = platform::itemIdentity(path);
    following_->written();
    following_->noteVersion(sum, savedLines_);
    if (wroteOver)
        following_->keepWritten(sum, savedLines_, *wroteOver);
    // The stamp of a file this window wrote is not known: its next look
    // sums it once. One it looked at before reading these bytes is.
    if (lookedAt_.sum == sum && !sum.isEmpty())
        stampSeen_ = lookedAt_;
}

bool logWindow::fileChangedSinceSeen(const QString& place)
{
    if (!fileSeen_)
        return false;
    // The stamp first, then the bytes: a change between the two shows in
    // the stamp at the next look.
    const QString stamp = platform::fileStamp(place);
    if (!stamp.isEmpty() && stamp == stampSeen_.stamp && stampSeen_.sum == *fileSeen_)
        return false;
    lookedAt_ = {stamp, platform::fileSum(place)};
    if (lookedAt_.sum != *fileSeen_)
        return true;
    if (!stamp.isEmpty())
        stampSeen_ = lookedAt_;
    return false;
}

bool logWindow::catchUpWithFile() { return following_->catchUp(); }

void logWindow::discardSession()
{
    if (!hasSession())
        return;
    // The session's own row, wherever rows were added, cut or sorted since
    // it started.
    QPersistentModelIndex row;
    projectfile::Row session;
    if (RunningIndex >= 0 && RunningIndex < listbox1->ListCount()) {
        row = QPersistentModelIndex(listbox1->model()->index(int(RunningIndex), 0));
        session = rowOf(listbox1, int(RunningIndex), projectfile::kSessionColumns);
    }
    endSession(false); // a discarded session books nothing to tell of
    if (!row.isValid())
        return;
    listbox1->EndEdit(false);
    listbox1->RemoveRow(row.row());
    recalcTotalMins2();
    checkTabBullets();
    following_->sessionDiscarded(session);
}

// ---- recent projects ------------------------------------------------------------

void logWindow::addToRecentProjects()
{
    const QString folder = PrefsModule::gDataFolder;
    const QString title = windowTitle();
    if (folder.isEmpty() || !platform::isPlainFileName(title))
        return;
    recentItems = projectfile::readRecentProjects(folder);
    projectfile::addToRecentProjects(folder, title);
}

bool logWindow::InRecent() const { return projectfile::inRecent(recentItems, windowTitle()); }

// ---- older side files -----------------------------------------------------------

namespace {

// Where the older side files of the window's project stand: beside its file
// for the read-only view of a stored project, else in the data folder.
QString sideFileFolder(const QString& projectFile)
{
    if (Globals::ProjectViewOnly && !projectFile.isEmpty())
        return QFileInfo(projectFile).absolutePath();
    return PrefsModule::gDataFolder;
}

} // namespace

bool logWindow::getNotes()
{
    const QString folder = sideFileFolder(myProjectFile);
    const QString title = windowTitle();
    // Taken once per window: the file goes when the project is next saved.
    if (sideFilesToRemove_.contains(projectfile::olderNotesFile(folder, title)))
        return false;
    QString notes = notesFld->toPlainText();
    const projectfile::SideFileIntake in = projectfile::takeInOlderSideFiles(folder, title, &notes, nullptr);
    if (!in.tookIn())
        return false;
    notesFld->setPlainText(notes);
    if (!Globals::ProjectViewOnly)
        sideFilesToRemove_ << in.taken;
    return true;
}

bool logWindow::checkForOldFlatRateItems()
{
    const QString folder = sideFileFolder(myProjectFile);
    const QString title = windowTitle();
    if (sideFilesToRemove_.contains(projectfile::olderFlatRateItemsFile(folder, title)))
        return false;
    QList<Row> rows;
    const projectfile::SideFileIntake in = projectfile::takeInOlderSideFiles(folder, title, nullptr, &rows);
    if (!in.tookIn())
        return false;
    // The side file holds amounts and tax percents only: each row's tax and
    // total are worked out as the merge and the format update do, so the
    // window's total is the one its file stores.
    const QString currency = totals::currencyText(myCurrency, PrefsModule::gCurrencyChar);
    for (Row& r : rows)
        totals::recalcFlatRateRow(r, currency);
    appendRows(frbox, std::move(rows));
    if (!Globals::ProjectViewOnly)
        sideFilesToRemove_ << in.taken;
    return true;
}

void logWindow::getFlatRateItems()
{
    const QString folder = PrefsModule::gDataFolder;
    const QString title = windowTitle();
    if (projectfile::olderFlatRateItemsFile(folder, title).isEmpty())
        return;
    frbox->DeleteAllRows();
    appendRows(frbox, projectfile::readFlatRateItemsFile(folder, title));
}

void logWindow::ConvToSQLDate(ListBox* lb)
{
    if (!lb)
        return;
    for (int r = 0; r < lb->ListCount(); ++r) {
        const QString text = lb->Cell(r, 0);
        const QString sql = projectfile::convToSQLDate(text);
        if (sql != text)
            lb->Cell(r, 0, sql);
    }
}

// ---- reading a project into the window ----------------------------------------

void logWindow::loadProject(ProjectData d, const QString& path, const QString& projectName)
{
    const QString name = projectName.isEmpty() ? QFileInfo(path).fileName() : projectName;
    // The version read, which a rename or merge elsewhere may move.
    if (fileSeen_ && !Globals::ProjectViewOnly)
        following_->noteReadFromFile(*fileSeen_, d);
    // A session the application left running when it ended (a crash, a
    // kill): its row books it up to the last save. Once the user has been
    // told, a save writes it as an ended session; until then it keeps its
    // running mark.
    // A session another running copy times (another computer sharing the
    // data folder) is that copy's: written as read, never booked here.
    QList<qsizetype> untold;
    if (!Globals::ProjectViewOnly)
        for (const projectfile::RunningSession& r : d.running)
            if (!projectfile::heldElsewhere(r.mark))
                untold << r.row;
    const auto [unfinished, unfinishedDetail] = projectfile::unfinishedSessionMessage(name, d, untold);

    // Placement: alone, the window opens in the middle of the main screen;
    // otherwise it keeps the form's staggered place.
    if (platform::windowCount() == 0) {
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect r = frameGeometry();
            r.moveCenter(screen->geometry().center());
            move(r.topLeft());
        }
    }

    // Title, page titles, file, header.
    setProjectName(name);
    myProjectFile = path;
    Editfield1->setText(d.rate);
    const projectfile::TitleParts parts = projectfile::splitTitle(name);
    myClientName = parts.client;
    myProjectName = parts.project;
    StaticText19->setText(d.storedTotals.totalTime);
    StaticText10->setText(d.storedTotals.timeCharges);

    // Rows. The session rows are taken as saved (a row that holds no
    // minutes worked out once, and saved so below) and get their date keys;
    // the totals are shown below, once the billed marks are set.
    QList<Row> sessions = std::move(d.sessions);
    totals::takeStoredSessions(sessions, {rounding(), d.rate, d.showTaxes, d.taxRate});
    sessionMath::doTotalSecs(sessions, sessionCol::DateKey);
    listbox1->DeleteAllRows();
    appendRows(listbox1, std::move(sessions));
    appendRows(exBox, d.expenses);
    if (!d.expenses.isEmpty())
        selectedRow = exBox->ListCount() - 1;
    appendRows(frbox, d.flatRates);
    totalExpenses();
    totalFlatRates();

    // Footer: status.
    theStatus = d.status;
    statusText->setText(d.status);
    const QString picture = statusPictureName(d.status);
    if (!picture.isEmpty())
        statIconCan->setBackdrop(platform::picture(picture));
    logStatusDateString = d.storedStatusDate;
    if (d.showTaxes) {
        wShowTaxes = true;
        TaxCheckBox->setChecked(true);
        StaticText2->setEnabled(true);
        taxFld->setEnabled(true);
        StaticText8->setEnabled(true);
    }
    if (statusDate.isEmpty())
        statusDate = platform::sqlDate(platform::today());
    if (platform::sameText(theStatus, Globals::gInProgressString))
        logStatusDateControl->setDateValue(platform::today());

    // Currency, page setup, invoice options.
    myCurrency = d.currency;
    Globals::settings = d.pageSetup;
    useInvNum = d.useInvoiceNumber;
    myInvNumber = d.invoiceNumber;
    invNumFld->setText(myInvNumber);
    myOrderNumber = d.orderNumber;
    idNumFld->setText(myOrderNumber);
    myBalance = d.balance;
    balanceFld->setText(myBalance);
    myMessage = d.message;
    spMessFld->setPlainText(myMessage);
    myCredit = d.credit;
    myDiscount = d.discount;
    discountFld->setText(myDiscount);
    mySentDate = dateTimeOf(d.sentDate);
    myOverdate = dateTimeOf(d.overdueDate);
    myPaidDate = dateTimeOf(d.paidDate);
    myHoldDate = dateTimeOf(d.holdDate);
    myBegunDate = dateTimeOf(d.begunDate);
    myCompletedDate = dateTimeOf(d.completedDate);
    PrefsModule::gShowSessionNotes = true;

    // Travel, notes, due date, tax. A travel amount stated without a
    // distance cannot be worked out again: it is kept as the file states it.
    statedTravel_ = totals::isStatedTravelAmount(d.travelDistance, d.travelAmount);
    EditField2->setText(d.travelDistance);
    // The default mileage rate fills an empty rate before anything is
    // totalled or saved, and only where it charges nothing the file does
    // not state: a project with a distance keeps the rate its file holds.
    // One below 0 (kept from before the preferences refused it) fills none.
    const bool defaultRate = d.travelRate.isEmpty() && PrefsModule::gMilageRate > 0
                             && platform::amountValue(d.travelDistance) == 0;
    EditField3->setText(defaultRate ? PrefsModule::encodeReal(PrefsModule::gMilageRate) : d.travelRate);
    EditField4->setText(d.travelAmount);
    notesFld->setPlainText(d.notes);
    if (notesFld->toPlainText().isEmpty())
        getNotes();
    lastPopupIndex = d.lastPopupIndex;
    myDueDate = d.dueDate;
    StaticText68->setText(projectfile::dueDateLabel(myDueDate));
    taxFld->setText(d.taxRate);

    // Payments, closing lines, window bounds.
    appendRows(paymentBox, d.payments);
    doTotalPayments();
    if (d.controllerLeft > 0)
        cLeft = d.controllerLeft;
    if (d.controllerTop > 0)
        cTop = d.controllerTop;
    if (!Module1::gSkin.isEmpty())
        DoSkin(platform::picture(Module1::gSkin));
    myScreenIndex = d.screenIndex;
    qint64 screensWidth = 0;
    for (const QRect& s : platform::screens())
        screensWidth += s.width();
    if (const auto b = projectfile::storedWindowBounds(d, screensWidth, PrefsModule::gSaveWindowPositions)) {
        QRect g = geometry();
        g.moveLeft(int(b->left));
        if (b->top)
            g.moveTop(int(*b->top));
        g.setSize(QSize(int(b->width), int(b->height)));
        setGeometry(g);
    }
    if (d.projectChanged)
        projChanged = true;
    storedPlacement_ = {d.windowLeft, d.windowTop, d.windowWidth, d.windowHeight};

    // Currency texts.
    const QString currency = myCurrency.isEmpty() ? Globals::getCurrSymbol() : myCurrency;
    const QString printed = totals::printedCurrency(myCurrency, PrefsModule::gCurrencyChar, Globals::getCurrSymbol());
    StaticText5->setText(printed);
    StaticText9->setText(printed);
    currencyFld->setText(currency);

    // Completion. The billed marks as read, before anything totals or saves
    // the rows: a billed row keeps the amount it was billed with. Then every
    // total from the rows and fields as they now stand.
    checkForOldFlatRateItems();
    setCheckMarks();
    if (!Globals::ProjectViewOnly)
        holdRunningRows(d.running, untold);
    recalcTotalMins2(); // with every list's total and the grand total
    statusDate = d.statusDate;
    if (!Globals::ProjectViewOnly) {
        // What a window of this file promised and could not do before it
        // closed is this one's to do: once it has written what it holds, its
        // next save goes where the record says, where it can.
        const bool promised = following_->takeOverPromise(path);
        saveTheData();
        if (promised)
            saveTheData();
    }
    checkTabBullets();
    Globals::gOpeningProject = false;
    recomputingOnly_ = true;
    ConvToSQLDate(listbox1);
    ConvToSQLDate(exBox);
    ConvToSQLDate(frbox);
    ConvToSQLDate(paymentBox);
    recomputingOnly_ = false;
    statusDateTimer->setMode(platform::Timer::Single);
    if (!unfinished.isEmpty() && !Globals::ProjectViewOnly) {
        platform::services().message(this, unfinished, unfinishedDetail);
        // Seen, unless the application began to end before the notice could
        // show or while it was up (a logout closes it unread).
        if (!platform::endingUnasked()) {
            heldRows_.removeIf([](const HeldRow& h) { return h.untold; });
            saveTheData();
        }
    }
}

// ---- exchange format ---------------------------------------------------------------

void logWindow::doHVExport()
{
    catchUpWithFile();
    const QString path = platform::services().saveFile(this, QStringLiteral("Save data file"),
                                                        QStringLiteral("Hourvane Data Export"));
    if (path.isEmpty())
        return;
    QString error;
    if (!projectfile::writeExchangeFile(path, exchangeOf(*this), &error))
        platform::services().message(this, QStringLiteral("The data could not be exported."), error);
}

bool logWindow::doMergeExport(qint64 k)
{
    return projectfile::writeMergeFile(k, exchangeOf(*this));
}

// ---- status rewrites of the manager -------------------------------------------

void logWindow::takeRewrittenStatus(const QString& status, const QString& newStatusDate)
{
    theStatus = status;
    statusText->setText(status);
    const QString picture = statusPictureName(status);
    if (!picture.isEmpty())
        statIconCan->setBackdrop(platform::picture(picture));
    if (newStatusDate.isEmpty())
        return;
    statusDate = newStatusDate;
    logStatusDateControl->setEnabled(!platform::sameText(theStatus, Globals::gInProgressString));
    const QDate d = platform::parseDate(newStatusDate);
    if (d.isValid()) {
        // A status set from outside comes with its date: shown, and filed
        // under the status as the file holds it, so the next save keeps it.
        // The control's handler files it too where the date shown changes;
        // it saves nothing, so the file being rewritten is left alone.
        logStatusDateControl->setDateValue(d);
        logStatusDateControl_ValueChanged();
    }
}

void logWindow::connectStatusRewrite()
{
    if (!projectfile::rewrittenHere)
        projectfile::rewrittenHere = [](const QString& path) -> projectfile::RewriteTold {
            const QList<logWindow*> found = projectStore::projectWindows(path);
            if (found.isEmpty())
                return {};
            const QList<QPointer<logWindow>> held(found.cbegin(), found.cend());
            return [held](const QByteArray& before, const QByteArray& after) {
                for (const QPointer<logWindow>& w : held)
                    if (w && w->fileSeen_ == before)
                        w->fileSeen_ = after;
            };
        };
    if (statusRewrite::beforeProjectRewrite)
        return;
    statusRewrite::beforeProjectRewrite = [](const statusRewrite::StatusChange& c) {
        for (const QPointer<logWindow>& w : Globals::logWins)
            if (w && samePath(w->myProjectFile, c.path))
                w->takeRewrittenStatus(c.status, c.statusDate);
    };
}

void logWindow::setProjectName(const QString& name)
{
    setWindowTitle(name);
    sessionsHeading_ = QStringLiteral("Sessions: ") + name;
    StaticText90->setText(QStringLiteral("Expenses: ") + name);
    StaticText88->setText(QStringLiteral("Flat Rates: ") + name);
    StaticText95->setText(QStringLiteral("Invoice: ") + name);
    StaticText94->setText(QStringLiteral("Notes: ") + name);
    StaticText87->setText(QStringLiteral("Payments: ") + name);
    showPageHeading();
}
