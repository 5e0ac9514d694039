/*
 * Picks the client record that a project window's title names and composes the payment message's
 * text.
 */
#include "exchange/PaymentMail.h"

#include "platform/Text.h"
#include "projectfile/ProjectFileFormat.h"

#include <algorithm>

namespace paymentMail {

ClientMatch findClient(const QString& windowTitle, const QList<ClientClass>& clients, qint64 count)
{
    const QString clientPart = projectfile::splitTitle(windowTitle).client;
    ClientMatch m;
    // The smaller number bounds the loop: a count of 5 with 3 records looks at positions 0 to 2,
    // and a count of 0 or less at none.
    const int n = int(std::min<qint64>(count, clients.size()));
    for (int i = 0; i < n; ++i) {
        const ClientClass& c = clients.at(i);
        const QString name = c.ClientCompany.isEmpty() ? c.ClientName : c.ClientCompany;
        if (!platform::sameText(name, clientPart))
            continue;
        // The loop runs on after a match, so a later one replaces all three fields together.
        m.index = i;
        m.matched = name;
        m.address = c.ClientEmail.trimmed();
    }
    return m;
}

QString body(const QString& currency, const QString& amountText, const QString& closingText)
{
    return QStringLiteral("Payment has been received in the amount of ") + currency + amountText
           + QStringLiteral(".\n\n") + platform::encodeLineBreaks(closingText, QStringLiteral("\n"));
}

} // namespace paymentMail
