// The mail and Trash bridges, and the argument list and mailto: address that
// carry a message to the desktop: a recipient or subject can never add a
// header or an option, and text outside ASCII arrives unchanged.

#include "FakeServices.h"
#include "TestSupport.h"

#include "platform/Bridges.h"
#include "platform/Services.h"

#include <QDir>
#include <QFileInfo>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

const QString kNonAscii = QStringLiteral("Zahlung für Müller – 5 € · 日本 ✓");

platform::MailMessage message(const QString& to, const QString& subject, const QString& body)
{
    platform::MailMessage m;
    m.to = to;
    m.subject = subject;
    m.body = body;
    return m;
}

TEST(MailArguments, RecipientCanNeverAddHeadersOrOptions)
{
    struct Case {
        QString to;
        QString expectedArg;
    };
    const Case cases[] = {
        {QStringLiteral("ann@example.com"), QStringLiteral("ann@example.com")},
        {QStringLiteral("a@b.c?bcc=x@y.z"), QStringLiteral("a@b.c%3Fbcc%3Dx@y.z")},
        {QStringLiteral("a@b.c&cc=x@y.z"), QStringLiteral("a@b.c%26cc%3Dx@y.z")},
        {QStringLiteral("--help"), QStringLiteral("%2D-help")},
        {QStringLiteral("-x@y.z"), QStringLiteral("%2Dx@y.z")},
        {QStringLiteral("mailto:a@b.c?body=x"), QStringLiteral("mailto%3Aa@b.c%3Fbody%3Dx")},
        {QStringLiteral("a@b.c\r\nBcc: x@y.z"), QStringLiteral("a@b.c%0D%0ABcc%3A%20x@y.z")},
        {QStringLiteral("jürgen@beispiel.de"), QStringLiteral("j%C3%BCrgen@beispiel.de")},
        {QStringLiteral("a@b.c, d@e.f"), QStringLiteral("a@b.c,%20d@e.f")},
    };
    for (const Case& c : cases) {
        const QStringList args =
            platform::mailArguments(message(c.to, QStringLiteral("Payment Received"), QStringLiteral("Hi")));
        const QStringList expected{QStringLiteral("--utf8"),
                                   QStringLiteral("--subject"),
                                   QStringLiteral("Payment Received"),
                                   QStringLiteral("--body"),
                                   QStringLiteral("Hi"),
                                   c.expectedArg};
        EXPECT_EQ(args, expected) << c.to.toStdString();
        EXPECT_FALSE(args.last().startsWith(u'-'));
        // Decoded by the mail program, the address is the one given.
        EXPECT_EQ(QUrl::fromPercentEncoding(args.last().toLatin1()), c.to);
    }
}

TEST(MailArguments, SubjectAndBodyAreOptionValuesAndKeepTheirText)
{
    platform::MailMessage m =
        message(QString(), QStringLiteral("--bcc evil@x.y"), kNonAscii + QStringLiteral("\r\r--attach /etc/passwd"));
    m.attachments << QStringLiteral("/tmp/x/Invoice.jpg");
    const QStringList args = platform::mailArguments(m);
    const QStringList expected{QStringLiteral("--utf8"),
                               QStringLiteral("--subject"),
                               QStringLiteral("--bcc evil@x.y"),
                               QStringLiteral("--body"),
                               kNonAscii + QStringLiteral("\n\n--attach /etc/passwd"),
                               QStringLiteral("--attach"),
                               QStringLiteral("/tmp/x/Invoice.jpg")};
    EXPECT_EQ(args, expected) << "no recipient argument for an empty address";

    // Nothing that is empty is passed at all.
    EXPECT_EQ(platform::mailArguments(platform::MailMessage{}), QStringList{QStringLiteral("--utf8")});
}

TEST(MailtoUrl, PercentEncodesEveryPart)
{
    const QString subject = QStringLiteral("Paid & done=yes #1 + 100% ") + kNonAscii;
    const QString body = QStringLiteral("Payment of $12.50.\r\rThanks%41 a+b &bcc=x@y.z");
    const QString to = QStringLiteral("a@b.c?bcc=x@y.z");
    const QUrl url = platform::mailtoUrl(message(to, subject, body));

    // Read back from its text, as the desktop receives it.
    const QByteArray encoded = url.toEncoded();
    for (char c : encoded)
        ASSERT_LT(uchar(c), 0x80) << encoded.constData();
    EXPECT_TRUE(encoded.startsWith("mailto:a@b.c%3Fbcc%3Dx@y.z?")) << encoded.constData();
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
    bool openUrl(const QUrl& url) override
    {
        opened << url;
        return true;
    }
};

TEST(ComposeMail, WithoutXdgEmailFallsBackToMailto)
{
    // An empty PATH: no xdg-email can be found or started.
    struct PathGuard {
        QByteArray saved = qgetenv("PATH");
        ~PathGuard() { qputenv("PATH", saved); }
    } guard;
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
    EXPECT_EQ(services.opened.size(), 1);
}

TEST(MailBodyBridge, HandsTheMessageOnAndReportsFailure)
{
    const QString body = QStringLiteral("Payment has been received in the amount of $120.00.\r\r") + kNonAscii;
    const BridgeResult r = MailBody({QStringLiteral("ann@example.com"), QStringLiteral("Payment Received"), body});
    EXPECT_TRUE(r.ok);
    ASSERT_EQ(fakeServices().mails.size(), 1);
    EXPECT_EQ(fakeServices().mails[0].to, QStringLiteral("ann@example.com"));
    EXPECT_EQ(fakeServices().mails[0].subject, QStringLiteral("Payment Received"));
    EXPECT_EQ(fakeServices().mails[0].body, body);
    EXPECT_TRUE(fakeServices().mails[0].attachments.isEmpty());

    // A client without an address: the message still goes, to nobody yet.
    EXPECT_TRUE(MailBody({QString(), QStringLiteral("Payment Received"), body}).ok);
    EXPECT_EQ(fakeServices().mails.last().to, QString());

    fakeServices().mailFails = true;
    const BridgeResult failed = MailBody({QStringLiteral("ann@example.com"), QStringLiteral("s"), QStringLiteral("b")});
    EXPECT_FALSE(failed.ok);
    EXPECT_FALSE(failed.error.isEmpty());
}

TEST(TrashItemBridge, MovesFilesAndFoldersAndReportsFailure)
{
    const QString dir = testsupport::makeTempFolder(QStringLiteral("trash"));
    const QString file = dir + QStringLiteral("/Smith - Site.txt");
    const QString folder = dir + QStringLiteral("/Hourvane Projects");
    testsupport::writeFile(file, "data");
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

    fakeServices().trashFails = false;
    EXPECT_FALSE(trashItem({dir + QStringLiteral("/missing")}).ok);
    EXPECT_FALSE(trashItem({}).ok);
    EXPECT_FALSE(trashItem({QString()}).ok);
}

} // namespace
