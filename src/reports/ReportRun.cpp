#include "reports/ReportRun.h"

#include "platform/Application.h"

#include <QProgressBar>
#include <QTimer>

namespace reports {

ReportRun::ReportRun(QObject* owner, QProgressBar* progress)
    : QObject(owner), progress_(progress), progressDelay_(new QTimer(this))
{
    progressDelay_->setSingleShot(true);
    progressDelay_->setInterval(kProgressDelayMs);
    connect(progressDelay_, &QTimer::timeout, this, [this] {
        if (busy_ && progress_)
            progress_->show();
    });
    if (progress_)
        progress_->hide();
}

ReportRun::~ReportRun()
{
    // The workers hold copies of what they read and nothing of the window:
    // they may end on their own after it has gone.
    if (busy_)
        future_.cancel();
}

void ReportRun::request(Prepare prepare)
{
    if (busy_) {
        pending_ = std::move(prepare);
        return;
    }
    start(prepare);
}

void ReportRun::start(const Prepare& prepare)
{
    std::optional<Job> job = prepare ? prepare() : std::nullopt;
    if (!job)
        return;
    busy_ = true;
    const quint64 run = ++run_;
    done_ = std::move(job->done);
    future_ = projectfile::readProjectValuesInParallel(job->files, job->request);
    watcher_ = new QFutureWatcher<projectfile::ProjectValues>(this);
    if (progress_) {
        progress_->setRange(0, int(job->files.size()));
        progress_->setValue(0);
        connect(watcher_, &QFutureWatcherBase::progressValueChanged, progress_,
                &QProgressBar::setValue);
    }
    connect(watcher_, &QFutureWatcherBase::finished, this, [this, run] { finished(run); });
    watcher_->setFuture(future_);
    progressDelay_->start();
}

void ReportRun::finished(quint64 run)
{
    if (!busy_ || run != run_)
        return;
    busy_ = false;
    progressDelay_->stop();
    if (progress_)
        progress_->hide();
    if (watcher_) {
        watcher_->disconnect(this);
        watcher_->deleteLater();
        watcher_ = nullptr;
    }
    auto done = std::move(done_);
    done_ = nullptr;
    if (pending_) {
        // A newer request waited: this result is already out of date.
        Prepare next = std::move(pending_);
        pending_ = nullptr;
        start(next);
        return;
    }
    const QList<projectfile::ProjectValues> results = future_.results();
    future_ = QFuture<projectfile::ProjectValues>();
    std::vector<projectfile::ProjectValues> values(results.begin(), results.end());
    if (done)
        platform::Application::guarded([&] { done(std::move(values)); });
}

void ReportRun::wait()
{
    while (busy_) {
        future_.waitForFinished();
        finished(run_);
    }
}

} // namespace reports
