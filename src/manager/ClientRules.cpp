/*
 * Keeps client labels fit to begin project file names, and carries a change of label through to
 * the files on disk. A label is the company, or the contact name when there is no company; a file
 * belongs to a client when its name starts with the label and " - ". Renaming runs in steps: the
 * folder is listed, a plan is made from the names alone, the plan is carried out, and the list of
 * renames that succeeded then corrects remembered paths. The rest turns client records into text
 * and back, checks imported clients by the same label rules, and builds links from typed text.
 */
#include "manager/ClientRules.h"

#include "settings/ClientStore.h"

#include "platform/Files.h"
#include "platform/Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace clientRules {

namespace {

const QString kSeparator = QStringLiteral(" - ");
// The first two labels of a client's block in the listing.
const QString kCompanyLabel = QStringLiteral("Company: ");
const QString kContactLabel = QStringLiteral("Contact: ");
const QChar kCR = QChar(13);

// The key for comparing file names: names that differ only in letter case count as one name,
// because many file systems treat them so.
QString folded(const QString& s) { return s.toCaseFolded(); }

} // namespace

bool holdsUnstorableText(const QString& name)
{
    // Tabs, line feeds and carriage returns are control characters; the Unicode line and paragraph
    // separators have categories of their own and need their own tests.
    for (const QChar c : name)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            return true;
    return name.contains(QStringLiteral("#^#"));
}

LabelProblem labelProblem(const QString& label)
{
    // The first test that matches decides the message, so a label with several problems reports
    // one at a time.
    if (label.isEmpty())
        return LabelProblem::Empty;
    if (label.contains(u':'))
        return LabelProblem::Colon;
    if (label.contains(u'/') || label.contains(QChar(0)))
        return LabelProblem::Slash;
    if (holdsUnstorableText(label))
        return LabelProblem::Unstorable;
    // A label "Acme -" would give files named "Acme - - Logo", which also start with "Acme - " and
    // would be taken for files of a client "Acme".
    if (label.contains(kSeparator) || label.endsWith(QStringLiteral(" -")))
        return LabelProblem::Separator;
    // Planning a rename passes over names that begin with a period, so the files of such a client
    // would not follow its label.
    if (label.startsWith(u'.'))
        return LabelProblem::LeadingDot;
    // Measures the shortest project name the label can begin: the label, the separator and one
    // more character.
    if (!platform::fitsFileName(label + kSeparator + u'x'))
        return LabelProblem::TooLong;
    return LabelProblem::None;
}

QString problemMessage(LabelProblem problem, bool company)
{
    switch (problem) {
    case LabelProblem::None:
        return QString();
    case LabelProblem::Empty:
        return QStringLiteral("Please enter a company or a contact name.");
    case LabelProblem::Colon:
        return kColonMessage;
    case LabelProblem::Slash:
        return QStringLiteral("Slashes are not allowed in client names.");
    case LabelProblem::Separator:
        // Only these two are refused: "Smith-Jones" is a good label.
        return QStringLiteral("%1 names cannot contain a dash between spaces (\" - \") "
                              "or end with a space and a dash.")
            .arg(company ? QStringLiteral("Company") : QStringLiteral("Client"));
    case LabelProblem::LeadingDot:
        return QStringLiteral("Client names cannot begin with a period.");
    case LabelProblem::Unstorable:
        return QStringLiteral("Client names cannot hold %1.").arg(kUnstorableNote);
    case LabelProblem::TooLong:
        return QStringLiteral("The %1 is too long: the names of the client's project files begin with it, "
                              "and a file name holds at most 255 bytes.")
            .arg(company ? QStringLiteral("company name") : QStringLiteral("client name"));
    }
    return QString();
}

QString labelOf(const QString& company, const QString& name) { return company.isEmpty() ? name : company; }

qint64 findLabel(const QList<ClientClass>& clients, qint64 count, const QString& label, qint64 except)
{
    // `except` is a position to leave out, so that a client is not found as its own duplicate; -1
    // leaves out none. A count beyond the list is cut to its size.
    const qint64 n = std::min<qint64>(count, clients.size());
    for (qint64 i = 0; i < n; ++i)
        if (i != except && platform::sameText(PrefsModule::clientLabel(clients.at(i)), label))
            return i;
    return -1;
}

qint64 rowRecord(const QList<ClientClass>& clients, qint64 count, const QString& label, const QString& index)
{
    const qint64 n = std::min<qint64>(count, clients.size());
    const qint64 at = platform::intVal(index);
    // The row's position is trusted only while the record there still bears the label. That tells
    // clients with equal labels apart, and a position gone stale falls back to the first record
    // with the label, or -1.
    if (!index.isEmpty() && at >= 0 && at < n && platform::sameText(PrefsModule::clientLabel(clients.at(at)), label))
        return at;
    return findLabel(clients, n, label);
}

QString withoutColons(const QString& text)
{
    QString t = text;
    t.remove(u':');
    return t;
}

QString storedLines(const QString& shown) { return platform::encodeLineBreaks(shown, PrefsModule::kClientLineBreak); }

QString shownLines(const QString& stored)
{
    QString t = stored;
    t.replace(PrefsModule::kClientLineBreak, QStringLiteral("\n"));
    return t;
}

QString linesProblem(const QString& shown, const QString& what)
{
    // What the file gives back must be what was typed, line breaks as LF.
    const QString typed = platform::encodeLineBreaks(shown, QStringLiteral("\n"));
    // Tested by a round trip: "a#", a line break and "b" are stored as "a####b", which reads back
    // as "a", a line break and "#b", so the text is refused.
    if (shownLines(storedLines(typed)) == typed)
        return QString();
    return QStringLiteral("%1 cannot hold \"###\" or a \"#\" at the end of a line.").arg(what);
}

// ---- renaming ------------------------------------------------------------

RenamePlan planLabelRename(const QStringList& names, const QString& oldLabel, const QString& newLabel)
{
    RenamePlan plan;
    // The comparison is exact on purpose: "acme" to "Acme" is still a rename to plan.
    if (oldLabel == newLabel || oldLabel.isEmpty())
        return plan;
    // The separator belongs to the prefix, so renaming "Acme" leaves "Acmeville - Logo" alone.
    const QString prefix = folded(oldLabel + kSeparator);
    // Names that stay where they are, and new names given out, folded: a
    // new name may take neither.
    QSet<QString> taken;
    std::vector<std::pair<QString, QString>> candidates;
    for (const QString& name : names) {
        if (!name.startsWith(u'.') && folded(name).startsWith(prefix)) {
            // Only the label is replaced: "ACME - Logo" renamed from "Acme" to "Apex" becomes
            // "Apex - Logo", with the rest as it was.
            const QString to = newLabel + name.mid(oldLabel.size());
            if (to != name) {
                candidates.emplace_back(name, to);
                continue;
            }
        }
        taken.insert(folded(name));
    }
    // The moving items free their names only once moved; a new name equal
    // to another moving item's old name is blocked too, so that the order
    // of the renames never matters.
    QSet<QString> moving;
    // Gathered in full before any candidate is judged, since a new name may clash with an item
    // further down the list.
    for (const auto& c : candidates)
        moving.insert(folded(c.first));
    for (const auto& [from, to] : candidates) {
        const QString key = folded(to);
        // A change of letter case alone gives the item's own key, which is among the moving names;
        // without this exception it would block itself.
        const bool ownName = key == folded(from);
        if (taken.contains(key) || (!ownName && moving.contains(key))) {
            plan.blocked << from;
            taken.insert(folded(from));
            continue;
        }
        // Claims the new name for this item. Where a folder holds both "Acme - x" and "ACME - x",
        // the first gets "Apex - x" and the second is blocked.
        taken.insert(key);
        plan.renames.push_back({from, to});
    }
    return plan;
}

namespace {

// The plan for the items of a folder; empty without a folder or a label.
RenamePlan folderPlan(const QString& folder, const QString& oldLabel, const QString& newLabel)
{
    if (folder.isEmpty() || oldLabel.isEmpty() || !QFileInfo(folder).isDir())
        return {};
    // Hidden and system entries are listed too, because their names are occupied and a rename must
    // not land on them.
    const QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    return planLabelRename(names, oldLabel, newLabel);
}

} // namespace

QStringList namesTooLongAfterRename(const QString& folder, const QString& oldLabel, const QString& newLabel)
{
    // Changes nothing on disk, so it can be asked before the rename. It gives the present names,
    // not the overlong new ones, and leaves out blocked items.
    QStringList out;
    for (const Rename& r : folderPlan(folder, oldLabel, newLabel).renames)
        if (!platform::fitsFileName(r.to))
            out << r.from;
    return out;
}

RenameResult renameClientFiles(const QString& folder, const QString& oldLabel, const QString& newLabel)
{
    RenameResult result;
    const RenamePlan plan = folderPlan(folder, oldLabel, newLabel);
    // Blocked items count as failures from the start, so `done` and `failed` together account for
    // every item the plan covers. One failure does not stop the others.
    result.failed = plan.blocked;
    for (const Rename& r : plan.renames) {
        const QString from = platform::child(folder, r.from);
        const QString to = platform::child(folder, r.to);
        // On a file system that ignores letter case, the target of such a rename is the item
        // itself and so already exists; the check below must not refuse it.
        const bool caseOnly = folded(r.from) == folded(r.to);
        // Checked again at the moment of the rename: the folder may have
        // changed since it was listed.
        const QFileInfo target(to);
        // exists() follows a link and is false when the link's target is gone, so a dangling link
        // needs the second test.
        if (!caseOnly && (target.exists() || target.isSymLink())) {
            result.failed << r.from;
            continue;
        }
        bool ok = false;
        if (QFileInfo(from).isDir() && !QFileInfo(from).isSymLink())
            ok = QDir().rename(from, to);
        else
            ok = QFile::rename(from, to);
        if (ok)
            result.done.push_back(r);
        else
            result.failed << r.from;
    }
    return result;
}

QString afterRename(const QString& pathOrName, const QString& folder, const std::vector<Rename>& renames)
{
    if (pathOrName.isEmpty())
        return pathOrName;
    const bool bare = !pathOrName.contains(u'/');
    const QFileInfo info(pathOrName);
    // A path counts only when it lies directly in the renamed folder; a file of the same name
    // elsewhere keeps its path. A bare name has no folder to check and is matched by name alone.
    if (!bare && QDir::cleanPath(info.absolutePath()) != QDir::cleanPath(QFileInfo(folder).absoluteFilePath()))
        return pathOrName;
    const QString name = bare ? pathOrName : info.fileName();
    // Names are compared exactly, as they come from the folder's listing. The new path keeps its
    // folder part as it was written, relative or absolute.
    for (const Rename& r : renames)
        if (r.from == name)
            return bare ? r.to : platform::child(info.path(), r.to);
    return pathOrName;
}

// ---- export and import ---------------------------------------------------

QString clientListing(const QList<ClientClass>& clients, qint64 count)
{
    const QString cr(kCR);
    const auto lines = [&cr](const QString& stored) {
        // Any line break the record holds ("###" or a read-in "\n") goes on
        // over the next line, ended by CR like every line.
        QString t = shownLines(stored);
        // The pair goes first; otherwise its line feed would become a second CR and add an empty
        // line.
        t.replace(QStringLiteral("\r\n"), cr);
        t.replace(u'\n', kCR);
        return t;
    };
    QString out;
    const qint64 n = std::min<qint64>(count, clients.size());
    for (qint64 i = 0; i < n; ++i) {
        const ClientClass& c = clients.at(i);
        out += cr;
        // Company and Contact must stay on neighbouring lines in this order: isClientListing
        // recognises a listing by that pair.
        out += kCompanyLabel + c.ClientCompany + cr;
        out += kContactLabel + c.ClientName + cr;
        out += QStringLiteral("Phone: ") + c.ClientPhone + cr;
        out += QStringLiteral("Email: ") + c.ClientEmail + cr;
        out += QStringLiteral("Website: ") + c.ClientWeb + cr;
        out += QStringLiteral("Address: ") + lines(c.ClientAddress) + cr;
        out += QStringLiteral("Notes: ") + lines(c.ClientNotes) + cr;
    }
    return out;
}

ClientImport readClientData(const QString& text)
{
    ClientImport result;
    // Text holding a null character is refused whole: `ok` stays false and no clients are given.
    // Text without any lines is still ok, with an empty list.
    if (text.contains(QChar(0)))
        return result;
    platform::TextReader reader = platform::TextReader::fromText(text);
    while (!reader.atEnd()) {
        const QString line = reader.readLine();
        if (line.isEmpty())
            continue;
        // The record's position is the number of clients read so far, so empty lines leave no
        // gaps.
        result.clients << PrefsModule::clientFromLine(line, result.clients.size());
    }
    result.ok = true;
    return result;
}

bool isClientListing(const QString& text)
{
    // A single tab anywhere rules out a listing, even where the two labels follow each other.
    if (text.contains(u'\t'))
        return false;
    platform::TextReader reader = platform::TextReader::fromText(text);
    QString previous;
    while (!reader.atEnd()) {
        const QString line = reader.readLine();
        if (previous.startsWith(kCompanyLabel) && line.startsWith(kContactLabel))
            return true;
        previous = line;
    }
    return false;
}

QString importProblems(const QList<ClientClass>& clients)
{
    QStringList lines;
    int refused = 0;
    for (qsizetype i = 0; i < clients.size(); ++i) {
        const QString label = PrefsModule::clientLabel(clients.at(i));
        const LabelProblem problem = labelProblem(label);
        QString why;
        // Only the clients before this one are searched, so the first holder of a name is accepted
        // and the later ones are reported: of three alike, the second and third.
        if (problem != LabelProblem::None)
            why = problemMessage(problem, !clients.at(i).ClientCompany.isEmpty());
        else if (findLabel(clients, i, label) >= 0)
            why = QStringLiteral("Another client of the file has that name.");
        if (why.isEmpty())
            continue;
        // Counting goes on past the five that are spelled out: eight refused clients give five
        // lines and "... and 3 more."
        if (++refused <= 5) {
            QString shown = label;
            shown.replace(u'\t', u' ');
            // Label and reason are filled in by one arg() call, so a "%3" inside a label is shown
            // as it is and not replaced by the reason.
            lines << QStringLiteral("Client %1, \"%2\": %3").arg(i + 1).arg(shown.simplified(), why);
        }
    }
    if (refused > 5)
        lines << QStringLiteral("... and %1 more.").arg(refused - 5);
    return lines.join(u'\n');
}

} // namespace clientRules

#include "platform/Services.h"

namespace clientRules {

QUrl webLink(const QString& text)
{
    // A mail address typed into the web field goes through the mail
    // builder, never through as it stands ("mailto:a@b?bcc=c@d").
    if (text.trimmed().startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive))
        return platform::mailAddressUrl(text);
    return platform::webUrl(text);
}

QUrl mailLink(const QString& text) { return platform::mailAddressUrl(text); }

QString webProblem(const QString& text)
{
    // Checks with the same webLink that builds the link, so the two cannot disagree; an empty
    // field is no problem.
    if (text.trimmed().isEmpty() || webLink(text).isValid())
        return QString();
    return QStringLiteral("\"%1\" would not open. The Web field opens web addresses (beginning with "
                          "http:// or https://, or a name such as www.example.com) and mailto: addresses.")
        .arg(text.trimmed());
}

QString webNotOpenedMessage(const QString& text)
{
    return QStringLiteral("\"%1\" is not a web or mail address, so it is not opened.").arg(text.trimmed());
}

} // namespace clientRules
