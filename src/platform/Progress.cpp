#include "platform/Progress.h"

#include <QCoreApplication>
#include <QProgressDialog>

#include <algorithm>

namespace platform {

ProgressWindow::ProgressWindow(QWidget* parent, const QString& text)
    : dialog_(std::make_unique<QProgressDialog>(text, QStringLiteral("Cancel"), 0, 0, parent))
{
    dialog_->setWindowTitle(QCoreApplication::applicationName());
    dialog_->setWindowModality(Qt::ApplicationModal);
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    // Shown from the first step: a short job flashes it, a long one never
    // leaves the user without a way to stop it.
    dialog_->setMinimumDuration(0);
    dialog_->setMinimumWidth(360);
}

ProgressWindow::~ProgressWindow() = default;


bool ProgressWindow::step(qint64 done, qint64 total)
{
    // The bar counts in int; very large jobs are scaled down.
    const qint64 scale = std::max<qint64>(1, total / 1000000 + 1);
    dialog_->setMaximum(int(std::max<qint64>(total, done) / scale));
    dialog_->setValue(int(done / scale));
    QCoreApplication::processEvents();
    return !dialog_->wasCanceled();
}


} // namespace platform
