// The mail and Trash bridges, and the argument list and mailto: address that
// carry a message to the desktop: a recipient or subject can never add a
// header or an option, and text outside ASCII arrives unchanged.

#include "FakeServices.h"
#include "MailComposerStandIn.h"
#include "TestSupport.h"

#include "platform/Bridges.h"
#include "platform/Services.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMultiMap>
#include <QProcess>
#include <QTimer>
#include <QUrlQuery>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

const QString kNonAscii = QStringLiteral("Zahlung für Müller – 5 € · 日本 ✓");

// Leaves the attachments empty; a test that needs one adds it to the result.
platform::MailMessage message(const QString& to, const QString& subject, const QString& body)
{
    platform::MailMessage m;
    m.to = to;
    m.subject = subject;
    m.body = body;
    return m;
}

// The part of a mailto: address before its "?": the recipients.
QByteArray recipientsOf(const QString& mailto)
{
    return mailto.toLatin1().mid(7).split('?').first();
}

// The addresses a mail program reads from a mailto: address.
QStringList decodedRecipients(const QString& mailto) { return testsupport::mailtoRecipients(mailto); }

// Each recipient is checked in both directions: the exact bytes in the address, and the list a
// mail program gets by splitting and decoding them. Either check alone could miss a fault, since a
// wrongly encoded separator may still look right in one of the two.
TEST(MailArguments, RecipientCanNeverAddHeadersOrOptions)
{
    struct Case {
        QString to;
        QByteArray encoded;    // as the mailto: address holds it
        QStringList addresses; // as the mail program reads it
    };
    const Case cases[] = {
        {QStringLiteral("ann@example.com"), "ann@example.com", {QStringLiteral("ann@example.com")}},
        {QStringLiteral("a@b.c?bcc=x@y.z"), "a@b.c%3Fbcc%3Dx@y.z", {QStringLiteral("a@b.c?bcc=x@y.z")}},
        {QStringLiteral("a@b.c&cc=x@y.z"), "a@b.c%26cc%3Dx@y.z", {QStringLiteral("a@b.c&cc=x@y.z")}},
        {QStringLiteral("--help"), "--help", {QStringLiteral("--help")}},
        {QStringLiteral("-x@y.z"), "-x@y.z", {QStringLiteral("-x@y.z")}},
        {QStringLiteral("mailto:a@b.c?body=x"), "mailto%3Aa@b.c%3Fbody%3Dx", {QStringLiteral("mailto:a@b.c?body=x")}},
        {QStringLiteral("jürgen@beispiel.de"), "j%C3%BCrgen@beispiel.de", {QStringLiteral("jürgen@beispiel.de")}},
        {QStringLiteral("ann+billing@acme.example"), "ann%2Bbilling@acme.example",
         {QStringLiteral("ann+billing@acme.example")}},
        {QStringLiteral("o'brien@acme.example"), "o%27brien@acme.example", {QStringLiteral("o'brien@acme.example")}},
        {QStringLiteral("a@b.c, d@e.f"), "a@b.c,d@e.f", {QStringLiteral("a@b.c"), QStringLiteral("d@e.f")}},
        // A comma inside a quoted display name is part of the address, and
        // travels encoded so that a reader splitting at "," keeps it whole.
        {QStringLiteral("\"Stone, Bob\" <bob@stone.example>"), "%22Stone%2C%20Bob%22%20%3Cbob@stone.example%3E",
         {QStringLiteral("\"Stone, Bob\" <bob@stone.example>")}},
        {QStringLiteral(" \"Stone, Bob\" <bob@stone.example> , ann@acme.example,"),
         "%22Stone%2C%20Bob%22%20%3Cbob@stone.example%3E,ann@acme.example",
         {QStringLiteral("\"Stone, Bob\" <bob@stone.example>"), QStringLiteral("ann@acme.example")}},
        {QStringLiteral("\"O\\\"Neil, Al\" <al@x.example>, b@y.example"),
         "%22O%5C%22Neil%2C%20Al%22%20%3Cal@x.example%3E,b@y.example",
         {QStringLiteral("\"O\\\"Neil, Al\" <al@x.example>"), QStringLiteral("b@y.example")}},
        // A display name in a comment keeps its comma; a ";" separates as a
        // "," does, but not inside quotes or comments.
        {QStringLiteral("(Stone, Bob) bob@stone.example"), "%28Stone%2C%20Bob%29%20bob@stone.example",
         {QStringLiteral("(Stone, Bob) bob@stone.example")}},
        {QStringLiteral("\"Stone, Bob\" <bob@stone.example>; Ann Lee <ann@acme.example>"),
         "%22Stone%2C%20Bob%22%20%3Cbob@stone.example%3E,Ann%20Lee%20%3Cann@acme.example%3E",
         {QStringLiteral("\"Stone, Bob\" <bob@stone.example>"), QStringLiteral("Ann Lee <ann@acme.example>")}},
        {QStringLiteral("bob@stone.example (Stone; Bob (\"B, \\) S\")); \"Lee; Ann (A)\" <ann@acme.example>"),
         "bob@stone.example%20%28Stone%3B%20Bob%20%28%22B%2C%20%5C%29%20S%22%29%29,"
         "%22Lee%3B%20Ann%20%28A%29%22%20%3Cann@acme.example%3E",
         {QStringLiteral("bob@stone.example (Stone; Bob (\"B, \\) S\"))"),
          QStringLiteral("\"Lee; Ann (A)\" <ann@acme.example>")}},
    };
    for (const Case& c : cases) {
        const platform::MailMessage m = message(c.to, QStringLiteral("Payment Received"), QStringLiteral("Hi"));
        const QStringList args = platform::mailArguments(m);
        // The whole message is one mailto: address after the options.
        EXPECT_EQ(args, (QStringList{QStringLiteral("--utf8"), QString::fromLatin1(platform::mailtoUrl(m).toEncoded())}))
            << c.to.toStdString();
        EXPECT_TRUE(args.last().startsWith(QStringLiteral("mailto:"))) << c.to.toStdString();
        EXPECT_EQ(recipientsOf(args.last()), c.encoded) << c.to.toStdString();
        EXPECT_EQ(decodedRecipients(args.last()), c.addresses) << c.to.toStdString();
        EXPECT_EQ(platform::mailRecipientProblem(c.to), QString()) << c.to.toStdString();
    }
}

// The refusal is checked at three levels: mailRecipientProblem names a problem, composeMail
// returns false, and MailBody gives an error that says why.
TEST(MailArguments, AnAddressWithALineBreakOrControlCharacterIsRefused)
{
    // The four are a line break with a header after it, a tab, the Unicode line separator U+2028
    // and a null character. The null is appended as a QChar so that it counts as the sixth
    // character of the text and does not end it.
    for (const QString& to : {QStringLiteral("a@b.c\r\nBcc: x@y.z"), QStringLiteral("a@b.c\tx@y.z"),
                              QStringLiteral("a@b.c\u2028x@y.z"), QString(QStringLiteral("a@b.c")) + QChar(0)}) {
        EXPECT_NE(platform::mailRecipientProblem(to), QString()) << to.toStdString();
        // Nothing is started for it, not even the mailto: road.
        struct Recorder : platform::Services {
            int opened = 0;
            // Counts the call and reports success, so a message that slipped through to the
            // fallback would make composeMail look successful and fail both checks below.
            bool openUrl(const QUrl&) override { return ++opened, true; }
        } services;
        EXPECT_FALSE(services.composeMail(message(to, QStringLiteral("s"), QStringLiteral("b"))));
        EXPECT_EQ(services.opened, 0);
        const BridgeResult refused = MailBody({to, QStringLiteral("s"), QStringLiteral("b")});
        EXPECT_FALSE(refused.ok);
        EXPECT_TRUE(refused.error.contains(QStringLiteral("control character"))) << refused.error.toStdString();
    }
    // MailBody has to refuse before it hands anything to the services: none of the four recipients
    // may have left a recorded message.
    EXPECT_TRUE(fakeServices().mails.isEmpty());
}

// The subject and body begin or continue with text that looks like an option. It must stay inside
// the last argument, and the only options in the list are those mailArguments puts there itself.
TEST(MailArguments, SubjectAndBodyTravelInsideTheAddressAndKeepTheirText)
{
    // Each lone "\r" in the body is a line end and is sent as "\r\n", so the two before "--attach"
    // come back as "\r\n\r\n" below.
    platform::MailMessage m =
        message(QString(), QStringLiteral("--bcc evil@x.y"), kNonAscii + QStringLiteral("\r\r--attach /etc/passwd"));
    m.attachments << QStringLiteral("/tmp/x/Invoice.jpg");
    const QStringList args = platform::mailArguments(m);
    // The order matters: options first, each --attach directly followed by its path, and the
    // address last. The path is its own argument and is not encoded.
    const QStringList expected{QStringLiteral("--utf8"), QStringLiteral("--attach"),
                               QStringLiteral("/tmp/x/Invoice.jpg"),
                               QString::fromLatin1(platform::mailtoUrl(m).toEncoded())};
    EXPECT_EQ(args, expected) << "no recipient for an empty address";
    const QUrlQuery query(QUrl::fromEncoded(args.last().toLatin1()));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), QStringLiteral("--bcc evil@x.y"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded),
              kNonAscii + QStringLiteral("\r\n\r\n--attach /etc/passwd"));

    // Nothing that is empty is passed at all.
    EXPECT_EQ(platform::mailArguments(platform::MailMessage{}),
              (QStringList{QStringLiteral("--utf8"), QStringLiteral("mailto:")}));
}

// Builds an address from texts full of characters that have a meaning in one, then reads it back
// and expects the same texts. Only the line ends of the body may differ.
TEST(MailtoUrl, PercentEncodesEveryPart)
{
    // Left bare, "&" would start another field, "#" would cut off the rest as a fragment, and "%"
    // would start an escape.
    const QString subject = QStringLiteral("Paid & done=yes #1 + 100% ") + kNonAscii;
    // "%41" is the escape for "A". Its percent sign has to travel as %25, giving "%2541", so that
    // decoding once returns "%41" and not "A".
    const QString body = QStringLiteral("Payment of $12.50.\r\rThanks%41 a+b &bcc=x@y.z");
    const QString to = QStringLiteral("a@b.c?bcc=x@y.z");
    const QUrl url = platform::mailtoUrl(message(to, subject, body));

    // Read back from its text, as the desktop receives it.
    const QByteArray encoded = url.toEncoded();
    // Escapes leave only ASCII bytes. The cast to uchar is needed where char is signed: a byte
    // such as 0xC3 would be negative there and pass the comparison.
    for (char c : encoded)
        ASSERT_LT(uchar(c), 0x80) << encoded.constData();
    EXPECT_TRUE(encoded.startsWith("mailto:a@b.c%3Fbcc%3Dx@y.z?")) << encoded.constData();
    // StrictMode rejects a malformed address, where the default tolerant mode would repair it and
    // hide a wrong escape.
    const QUrl back = QUrl::fromEncoded(encoded, QUrl::StrictMode);
    ASSERT_TRUE(back.isValid());
    EXPECT_EQ(back.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(back.path(QUrl::FullyDecoded), to);

    const QUrlQuery query(back);
    QStringList keys;
    for (const auto& item : query.queryItems())
        keys << item.first;
    EXPECT_EQ(keys, QStringList({QStringLiteral("subject"), QStringLiteral("body")}));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), subject);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded),
              QStringLiteral("Payment of $12.50.\r\n\r\nThanks%41 a+b &bcc=x@y.z"));
    // A "+" must not reach a mail program that reads it as a blank.
    EXPECT_FALSE(back.query(QUrl::FullyEncoded).contains(u'+'));
}

// Without a subject and body there is not even a "?" after the recipient. Without a recipient the
// "?" follows "mailto:" directly.
TEST(MailtoUrl, EmptyPartsAreLeftOut)
{
    EXPECT_EQ(platform::mailtoUrl(message(QStringLiteral("ann@example.com"), {}, {})).toEncoded(),
              QByteArray("mailto:ann@example.com"));
    EXPECT_EQ(platform::mailtoUrl(message({}, QStringLiteral("Hi"), {})).toEncoded(),
              QByteArray("mailto:?subject=Hi"));
}

// The desktop services with every outside effect recorded instead.
class NoDesktopServices : public platform::Services {
public:
    QList<QUrl> opened;
    // Returns true as a desktop that opened the address would, so composeMail can report success
    // without any program being started.
    bool openUrl(const QUrl& url) override
    {
        opened << url;
        return true;
    }
};

// The fallback is taken only for what a mailto: address can carry in full: the plain message is
// opened that way, the one with an attachment fails.
TEST(ComposeMail, WithoutXdgEmailFallsBackToMailto)
{
    // An empty PATH: no xdg-email can be found or started.
    struct PathGuard {
        // Copies PATH when the guard is made and puts it back when the test is left, also when an
        // ASSERT returns early. Later tests look for programs such as xdg-email and sleep through
        // it.
        QByteArray saved = qgetenv("PATH");
        ~PathGuard() { qputenv("PATH", saved); }
    } guard;
    // Has to come after the guard, which would otherwise save the replaced value.
    qputenv("PATH", testsupport::makeTempFolder(QStringLiteral("nopath")).toUtf8());
    NoDesktopServices services;
    const platform::MailMessage m = message(QStringLiteral("a@b.c?bcc=x@y.z"), QStringLiteral("Hi"), kNonAscii);
    EXPECT_TRUE(services.composeMail(m));
    ASSERT_EQ(services.opened.size(), 1);
    EXPECT_EQ(services.opened[0], platform::mailtoUrl(m));

    // An attachment cannot travel in a mailto: address; that is a failure,
    // not a message quietly sent without it.
    platform::MailMessage withPicture = m;
    withPicture.attachments << QStringLiteral("/tmp/Invoice.jpg");
    EXPECT_FALSE(services.composeMail(withPicture));
    // Still the one address from the first message; the refused one opened nothing.
    EXPECT_EQ(services.opened.size(), 1);
}

// The real xdg-email with the stand-in composer (MailComposerStandIn.h).
class RealXdgEmail : public ::testing::Test {
protected:
    // GTEST_FAIL is fatal and returns from SetUp, so the test body does not run and never uses a
    // null composer. A missing xdg-email is a failure here, not a skipped test.
    void SetUp() override
    {
        if (!testsupport::ComposerStandIn::xdgEmailInstalled())
            GTEST_FAIL() << "xdg-email is missing (package xdg-utils; scripts/hourvane.sh installs it)";
        composer = std::make_unique<testsupport::ComposerStandIn>();
    }
    void TearDown() override { composer.reset(); }

    // Uses EXPECT because ASSERT returns without a value and cannot stand in a function that
    // returns one. After an empty answer the test goes on, and its own checks fail too.
    QString composed(const platform::MailMessage& m)
    {
        const QString mailto = composer->composed(m);
        EXPECT_FALSE(mailto.isEmpty());
        return mailto;
    }
    // A multimap keeps repeated fields, so a second "subject" would show up in keys() and not
    // replace the first.
    static QMultiMap<QString, QString> fields(const QString& mailto) { return testsupport::mailtoFields(mailto); }

    std::unique_ptr<testsupport::ComposerStandIn> composer;
};

// The same kinds of recipient as in the argument tests, now through the xdg-email script, which
// takes its arguments apart and puts an address together again. A recipient must come out neither
// decoded twice nor split at another place.
TEST_F(RealXdgEmail, EveryAddressReachesTheComposerAsTyped)
{
    const struct {
        const char* to;
        QStringList addresses;
    } cases[] = {
        {"ann+billing@acme.example", {"ann+billing@acme.example"}},
        {"o'brien@acme.example", {"o'brien@acme.example"}},
        {"a@b.example, c@d.example", {"a@b.example", "c@d.example"}},
        {"jürgen@bücher.example", {"jürgen@bücher.example"}},
        {"100%done@acme.example", {"100%done@acme.example"}},
        {"a@b.example?bcc=eve@x.example", {"a@b.example?bcc=eve@x.example"}},
        {"\"Stone, Bob\" <bob@stone.example>", {"\"Stone, Bob\" <bob@stone.example>"}},
        {"\"Stone, Bob\" <bob@stone.example>, Ann <ann@acme.example>",
         {"\"Stone, Bob\" <bob@stone.example>", "Ann <ann@acme.example>"}},
        {"(Stone, Bob) bob@stone.example", {"(Stone, Bob) bob@stone.example"}},
        {"\"Stone, Bob\" <bob@stone.example>; Ann Lee <ann@acme.example>",
         {"\"Stone, Bob\" <bob@stone.example>", "Ann Lee <ann@acme.example>"}},
    };
    for (const auto& c : cases) {
        const QString to = QString::fromUtf8(c.to);
        const QString mailto = composed(message(to, QStringLiteral("Payment Received"), QStringLiteral("Hi")));
        ASSERT_TRUE(mailto.startsWith(QStringLiteral("mailto:"))) << c.to << ": " << mailto.toStdString();
        EXPECT_EQ(decodedRecipients(mailto), c.addresses) << c.to << ": " << mailto.toStdString();
        // keys() is sorted and repeats a key for each of its values, so this list shows that there
        // is one body, one subject and nothing else, such as a bcc.
        EXPECT_EQ(fields(mailto).keys(), (QStringList{QStringLiteral("body"), QStringLiteral("subject")}))
            << c.to << ": " << mailto.toStdString();
    }
}

// Each field is compared after its way through xdg-email, with texts that a shell script could
// easily change.
TEST_F(RealXdgEmail, SubjectBodyAndAttachmentArriveWhole)
{
    const QString picture = testsupport::makeTempFolder(QStringLiteral("mailed")) + QStringLiteral("/Invoice.jpg");
    // The file has to exist: canonicalFilePath() below gives an empty text for a missing one.
    testsupport::writeFile(picture, "jpeg");
    // The backslashes are doubled for C++ only, so the subject holds "\c" and "\n" as two
    // characters each. Some shells' echo would act on them, ending the output or breaking the
    // line. The double blank would shrink to one if the text were split into words.
    const QString subject = QStringLiteral("Invoice: #7  O'Brien \\c & Sons - A\\nB ") + kNonAscii;
    const QString body = QStringLiteral("Payment of $12.50.\r\rThanks \\t 100% a+b &bcc=x@y.z");
    platform::MailMessage m = message(QStringLiteral("ann+billing@acme.example"), subject, body);
    m.attachments << picture;
    const QString mailto = composed(m);
    EXPECT_EQ(decodedRecipients(mailto), QStringList{QStringLiteral("ann+billing@acme.example")});
    const QMultiMap<QString, QString> f = fields(mailto);
    EXPECT_EQ(f.keys(), (QStringList{QStringLiteral("attach"), QStringLiteral("body"), QStringLiteral("subject")}))
        << mailto.toStdString();
    EXPECT_EQ(f.value(QStringLiteral("subject")), subject);
    EXPECT_EQ(f.value(QStringLiteral("body")), QStringLiteral("Payment of $12.50.\r\n\r\nThanks \\t 100% a+b &bcc=x@y.z"));
    // The canonical path is expected, so links in the temporary folder's path do not make the
    // comparison fail.
    EXPECT_EQ(f.value(QStringLiteral("attach")), QFileInfo(picture).canonicalFilePath());
}

// The bridge passes the three texts on as they are. The body is recorded with its lone "\r" line
// ends; turning them into "\r\n" is left to the mailto: address.
TEST(MailBodyBridge, HandsTheMessageOnAndReportsFailure)
{
    const QString body = QStringLiteral("Payment has been received in the amount of $120.00.\r\r") + kNonAscii;
    const BridgeResult r = MailBody({QStringLiteral("ann@example.com"), QStringLiteral("Payment Received"), body});
    EXPECT_TRUE(r.ok);
    // Stops the test here if nothing was recorded, since the lines below index the first message.
    ASSERT_EQ(fakeServices().mails.size(), 1);
    EXPECT_EQ(fakeServices().mails[0].to, QStringLiteral("ann@example.com"));
    EXPECT_EQ(fakeServices().mails[0].subject, QStringLiteral("Payment Received"));
    EXPECT_EQ(fakeServices().mails[0].body, body);
    EXPECT_TRUE(fakeServices().mails[0].attachments.isEmpty());

    // A client without an address: the message still goes, to nobody yet.
    EXPECT_TRUE(MailBody({QString(), QStringLiteral("Payment Received"), body}).ok);
    EXPECT_EQ(fakeServices().mails.last().to, QString());

    // From here on the fake services refuse the message; the bridge must pass that on as not ok,
    // with a text to show.
    fakeServices().mailFails = true;
    const BridgeResult failed = MailBody({QStringLiteral("ann@example.com"), QStringLiteral("s"), QStringLiteral("b")});
    EXPECT_FALSE(failed.ok);
    EXPECT_FALSE(failed.error.isEmpty());
}

// A failed move must be reported with the item's name and leave the item where it was. The
// failures cover a refusal by the services, a path that does not exist, no argument and an empty
// path.
TEST(TrashItemBridge, MovesFilesAndFoldersAndReportsFailure)
{
    const QString dir = testsupport::makeTempFolder(QStringLiteral("trash"));
    const QString file = dir + QStringLiteral("/Smith - Site.txt");
    const QString folder = dir + QStringLiteral("/Hourvane Projects");
    testsupport::writeFile(file, "data");
    // Puts a file in the folder, so that the folder moved below is not an empty one.
    testsupport::writeFile(folder + QStringLiteral("/a - b"), "data");

    EXPECT_TRUE(trashItem({file}).ok);
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(trashItem({folder}).ok);
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(fakeServices().trashed, QStringList({file, folder}));

    testsupport::writeFile(file, "again");
    fakeServices().trashFails = true;
    const BridgeResult failed = trashItem({file});
    EXPECT_FALSE(failed.ok);
    EXPECT_TRUE(failed.error.contains(QStringLiteral("Smith - Site.txt")));
    EXPECT_TRUE(QFileInfo::exists(file)) << "a failed move leaves the item in place";

    // With the flag off again, the failures below come from the arguments themselves.
    fakeServices().trashFails = false;
    EXPECT_FALSE(trashItem({dir + QStringLiteral("/missing")}).ok);
    EXPECT_FALSE(trashItem({}).ok);
    EXPECT_FALSE(trashItem({QString()}).ok);
}

// A detail short enough is shown in full under the text and nothing goes into the details, so it
// is not shown twice.
TEST(MessageDetail, ALongListIsWholeInTheDetailsAndItsStartUnderTheText)
{
    const QString shortDetail = QStringLiteral("one\ntwo");
    EXPECT_EQ(platform::detailShown(shortDetail).informative, shortDetail);
    EXPECT_TRUE(platform::detailShown(shortDetail).detailed.isEmpty());

    QStringList names;
    for (int i = 1; i <= 30; ++i)
        names << QStringLiteral("Client - Project %1").arg(i);
    const platform::DetailShown shown = platform::detailShown(names.join(u'\n'));
    EXPECT_EQ(shown.detailed, names.join(u'\n'));
    const QStringList lines = shown.informative.split(u'\n');
    // 16 names and one closing line: 30 names less the 16 shown leaves the "14 more" that this
    // line tells.
    ASSERT_EQ(lines.size(), 17);
    EXPECT_EQ(lines.first(), names.first());
    EXPECT_TRUE(lines.last().contains(QStringLiteral("14 more"))) << qPrintable(lines.last());
}

} // namespace

// A run id starts with the process id and a "-", followed by the start of the process. Both must
// match a living process for the run to count as going on.
TEST(RunIdentity, ARunIsGoingOnWhileItsProcessLivesAndNoLaterProcessTakesIt)
{
    const platform::Services desktop;
    const QString self = desktop.runId();
    EXPECT_TRUE(self.startsWith(QString::number(QCoreApplication::applicationPid()) + u'-')) << self.toStdString();
    EXPECT_TRUE(desktop.runGoingOn(self));
    EXPECT_FALSE(desktop.hostName().isEmpty());

    QProcess child;
    // Thirty seconds outlast the checks; the child is killed as soon as they are done.
    child.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(child.waitForStarted());
    // The id is read while the child lives, and kept to ask about the same run after its end.
    const QString run = platform::processRunId(child.processId());
    ASSERT_FALSE(run.isEmpty());
    EXPECT_NE(run, self);
    EXPECT_TRUE(desktop.runGoingOn(run));
    // The same process id with another start is another run.
    EXPECT_FALSE(desktop.runGoingOn(QStringLiteral("%1-1").arg(child.processId())));
    child.kill();
    // kill() only sends the signal. Until the child has been waited for, its process entry can
    // remain and the run could still look alive.
    child.waitForFinished();
    EXPECT_FALSE(desktop.runGoingOn(run));
    // Texts that are no run id, or name no living process, give false and are not taken for a run.
    for (const char* none : {"", "x", "-5", "0-0", "999999999-1"})
        EXPECT_FALSE(desktop.runGoingOn(QString::fromLatin1(none))) << none;
}

// The three ids asked about share this process's id and start and differ only in the boot part:
// another boot, this boot, and none. Only the first is not going on.
TEST(RunIdentity, ARunOfAnotherBootIsNotGoingOnWhateverItsProcessIdAndStart)
{
    // After a restart, another process may have the id and the start (in
    // ticks since the boot) that a run of the boot before had.
    const platform::Services desktop;
    const QString self = desktop.runId();
    QFile bootFile(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    ASSERT_TRUE(bootFile.open(QIODevice::ReadOnly));
    // The file ends with a line break, which the run id does not hold.
    const QString boot = QString::fromLatin1(bootFile.readAll().trimmed());
    ASSERT_FALSE(boot.isEmpty());
    EXPECT_TRUE(self.endsWith(u'@' + boot)) << self.toStdString();
    // The part before the first "@": "1234-5678@boot" gives "1234-5678".
    const QString processAndStart = self.section(u'@', 0, 0);
    EXPECT_FALSE(desktop.runGoingOn(processAndStart + QStringLiteral("@00000000-0000-0000-0000-000000000000")));
    EXPECT_TRUE(desktop.runGoingOn(processAndStart + u'@' + boot));
    // A mark written before runs named their boot cannot be told from this
    // run: it is taken as going on, as before.
    EXPECT_TRUE(desktop.runGoingOn(processAndStart));
}

TEST(EndingUnasked, NoBoxOfTheDesktopShowsOnceTheApplicationEndsUnasked)
{
    // A logout waits on no dialog. A box that did show is closed at once,
    // so that the test ends either way.
    platform::Services desktop;
    bool shown = false;
    QTimer closer;
    // A modal box runs an event loop of its own, in which this timer still fires. It therefore
    // finds an open box within about 20 ms, while the call that opened it is still waiting.
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&shown] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            shown = true;
            box->close();
        }
    });
    // Has to run before the calls below: started after them, it could not close a box that blocks
    // the test.
    closer.start();
    platform::setEndingUnasked();
    desktop.message(nullptr, QStringLiteral("Hourvane could not save everything as it quit."));
    const int answer = desktop.ask(nullptr, QStringLiteral("This project could not be saved. Close it anyway?"),
                                   QString(), {QStringLiteral("Close Anyway"), QStringLiteral("Keep Open")}, 0, 1);
    // Switched off before the checks, so that the tests after this one get their boxes again
    // whatever the result is.
    platform::setEndingUnasked(false);
    EXPECT_FALSE(shown);
    // Index 1 is "Keep Open": with nobody asked, the project that could not be saved is not given
    // up.
    EXPECT_EQ(answer, 1); // as closing it would answer
}
