#pragma once
// The reading behind a report window: the project files are read on the
// thread pool while the window stays responsive, a progress bar shows how
// far a long reading has come, and the result is handed to the window in
// one call on the main thread, which fills its list at once.
//
// A request made while a reading is under way waits for it: when the
// reading ends its result is dropped and the newest request starts, with
// the window's controls as they stand then. So two readings never race,
// and what the window shows in the end is what its controls ask for.
//
//   run_ = new ReportRun(this, progressBar);
//   run_->request([this] {
//       ReportRun::Job job;
//       job.files = reports::projectFiles(PrefsModule::gDataFolder);
//       job.request = ...;                       // read from the controls
//       job.done = [this](auto values) { fill(values); };
//       return job;
//   });

#include "projectfile/ProjectValues.h"

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>
#include <vector>

class QProgressBar;
class QTimer;

namespace reports {

class ReportRun : public QObject {
    Q_OBJECT
public:
    struct Job {
        QList<projectfile::FileRef> files;
        projectfile::ValueRequest request;
        std::function<void(std::vector<projectfile::ProjectValues>&&)> done;
    };
    // What a request does when it is its turn: reads the controls and gives
    // the job, or nothing to do nothing.
    using Prepare = std::function<std::optional<Job>()>;

    // A job over the project files of the data folder, or nothing (the
    // window keeps what it shows) when the data folder is unset or missing.
    static std::optional<Job> dataFolderJob(
        const projectfile::ValueRequest& request,
        std::function<void(std::vector<projectfile::ProjectValues>&&)> done);

    // progress: shown while a reading takes longer than a moment (may be
    // nullptr).
    ReportRun(QObject* owner, QProgressBar* progress);
    ~ReportRun() override;

    // Starts the request now, or when the reading under way ends.
    void request(Prepare prepare);
    bool busy() const { return busy_; }
    // Waits until no reading is under way, handing over the results as the
    // event loop would have (tests; nothing the user does needs it).
    void wait();

    // The moment after which the progress bar shows.
    static constexpr int kProgressDelayMs = 250;

private:
    void start(const Prepare& prepare);
    void finished(quint64 run);

    QPointer<QProgressBar> progress_;
    QTimer* progressDelay_ = nullptr;
    QFutureWatcher<projectfile::ProjectValues>* watcher_ = nullptr;
    QFuture<projectfile::ProjectValues> future_;
    std::function<void(std::vector<projectfile::ProjectValues>&&)> done_;
    Prepare pending_;
    quint64 run_ = 0;
    bool busy_ = false;
};

} // namespace reports
