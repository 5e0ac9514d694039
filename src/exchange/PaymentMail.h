#pragma once
// The payment-received message of a project: whose client it goes to and
// what it says. logWindow::sendPaymentEmail hands it to the mail bridge.

#include "settings/Globals.h"

#include <QList>
#include <QString>

namespace paymentMail {

inline const QString kSubject = QStringLiteral("Payment Received");

// The client of a project window: the record whose company (or, for a
// record without a company, whose name) equals the title's client part
// (before the first " - "), letter case ignored; of several, the last in
// stored order. Only positions 0 .. count - 1 are looked at.
struct ClientMatch {
    int index = -1;     // -1: no record matches
    QString matched;    // the company or name as the record spells it
    QString address;    // its e-mail address, white space trimmed
};
ClientMatch findClient(const QString& windowTitle, const QList<ClientClass>& clients, qint64 count);

// "Payment has been received in the amount of " + currency + amount + ".",
// an empty line, then the user's closing text; line breaks are LF.
QString body(const QString& currency, const QString& amountText, const QString& closingText);

} // namespace paymentMail
