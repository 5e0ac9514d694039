/*
 * Runs one reading of project files at a time on worker threads and hands the result to a
 * callback. request starts at once or parks the newest request in pending_; start launches the
 * workers and a watcher; finished, reached by the watcher's signal or from wait, starts the parked
 * request or calls done. The state has no lock, so these methods belong to the owner's thread.
 */
#include "reports/ReportRun.h"

#include "reports/ReportValues.h"

#include "settings/Globals.h"

#include "platform/Application.h"

#include <QFileInfo>

#include <QProgressBar>
#include <QTimer>

namespace reports {

std::optional<ReportRun::Job> ReportRun::dataFolderJob(
    const projectfile::ValueRequest& request,
    std::function<void(std::vector<projectfile::ProjectValues>&&)> done)
{
    const QString folder = PrefsModule::gDataFolder;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return std::nullopt;
    Job job;
    job.files = projectFiles(folder);
    job.request = request;
    job.done = std::move(done);
    return job;
}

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
    // A finished call that carries an earlier number is ignored.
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
    // Set after the connections, so that even a reading that ends at once is noticed.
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
        // This may run inside the watcher's own signal, so the watcher is deleted later.
        watcher_->deleteLater();
        watcher_ = nullptr;
    }
    // Moved out first because done may call request, and start would then overwrite done_ while it
    // runs.
    auto done = std::move(done_);
    done_ = nullptr;
    if (pending_) {
        // A newer request waited: this result is already out of date.
        Prepare next = std::move(pending_);
        // A moved-from std::function may still hold something; left set, it would be started
        // again.
        pending_ = nullptr;
        start(next);
        return;
    }
    std::vector<projectfile::ProjectValues> values = projectfile::takeResults(future_);
    if (done)
        platform::Application::guarded([&] { done(std::move(values)); });
}

void ReportRun::wait()
{
    // finished may start a waiting request, so with one waiting the loop goes round twice.
    while (busy_) {
        future_.waitForFinished();
        finished(run_);
    }
}

} // namespace reports
