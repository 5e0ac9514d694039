#pragma once
// Fake desktop services for tests: settable clocks, recorded messages and
// scripted answers, recorded URLs and mails, in-memory clipboard, a trash
// that moves items into "FakeTrash" in the run's home folder (emptied before
// each test) under the name of the place they are sent as, downloads
// answered from a table, a printer dialog that prints into PDF files, a
// scripted colour picker and a fixed list of installed fonts.

#include "platform/Files.h"
#include "platform/Services.h"

#include <QHash>
#include <QList>
#include <QQueue>

#include <functional>

class FakeServices : public platform::Services {
public:
    // The wall clock. Moving it is time passing with the computer awake
    // (the event loop may be held up meanwhile: a poll comes when the test
    // makes it): the measuring clock (uptimeMs) and the monotonic clock
    // move with it. suspend is a sleep: the wall and measuring clocks move,
    // the monotonic clock stands. correctClock sets the wall clock as a
    // correction does (by hand, by the network time service), leaving the
    // other two where they are.
    QDateTime clock = QDateTime(QDate(2026, 12, 13), QTime(9, 30));
    qint64 clockCorrectionMs = 0;
    qint64 suspendedMs = 0;
    void correctClock(const QDateTime& to)
    {
        clockCorrectionMs += clock.msecsTo(to);
        clock = to;
    }
    void suspend(qint64 seconds)
    {
        clock = clock.addSecs(seconds);
        suspendedMs += seconds * 1000;
    }
    QStringList messages;            // every message() text, in order
    QStringList messageDetails;      // and its detail text
    // The messages told since the last call, each as its text, a line
    // break and its detail; both lists are emptied.
    QStringList takeMessages()
    {
        QStringList told;
        for (qsizetype i = 0; i < messages.size(); ++i)
            told << messages[i] + u'\n' + messageDetails.value(i);
        messages.clear();
        messageDetails.clear();
        return told;
    }
    // Run while a message is up, before the user answers it: what a real
    // box lets happen then (the window that lost the focus to it saves,
    // the autosave timer fires) or a kill at that moment.
    std::function<void()> duringMessage;
    QStringList questions;           // every ask() text, in order
    // Run while a question is up, before its answer (as duringMessage).
    std::function<void()> duringQuestion;
    QStringList questionDetails;     // and its detail text
    // ask() answers: a button's index, kReturn (the default button) or
    // kClose (the box closed: its cancel button); empty: the default button.
    QQueue<int> answers;
    static constexpr int kReturn = -1;
    static constexpr int kClose = -2;
    QQueue<QString> textAnswers;     // askText(); empty: cancelled
    QQueue<QString> fileAnswers;     // openFile/saveFile/selectFolder; empty: cancelled
    QStringList saveSuggestions;     // the name each save dialog suggested, in order
    QList<QUrl> openedUrls;
    QList<platform::MailMessage> mails;
    bool mailFails = false;          // composeMail() reports failure
    bool openUrlFails = false;       // openUrl() reports failure (still recorded)
    QStringList trashed;
    // The place the Trash records for each item trashed (its own, or the
    // one it was sent as).
    QStringList trashedAs;
    bool trashFails = false;
    // moveToTrash goes to the desktop's own Trash (platform::
    // moveToDesktopTrash, in the test's home folder) instead of FakeTrash.
    bool desktopTrash = false;
    // Called once an item is in the Trash (with its former path): a test
    // may stop the road there by throwing, as a crash right after would.
    std::function<void(const QString&)> afterTrash;
    QString clipboard;
    QImage clipboardImage;
    QStringList colorPrompts;        // every chooseColor() prompt, in order
    QList<QColor> colorStarts;       // and the colour it started from
    QQueue<QColor> colorAnswers;     // chooseColor() answers; empty: cancelled
    QStringList fonts{QStringLiteral("Courier"), QStringLiteral("Helvetica"), QStringLiteral("Times")};
    QList<QStringList> popupMenus;   // every popupMenu() item list, in order
    QQueue<int> menuChoices;         // popupMenu() answers; empty: dismissed (-1)
    QList<QSet<int>> popupDisabled;  // the greyed indexes of each popupMenu()
    QPoint mouse{100, 100};
    int beeps = 0;
    QHash<QString, QByteArray> downloads; // url -> content; missing: failure
    // printDialog() accepts and prints into the next file as PDF; empty:
    // cancelled. Every dialog shown is counted.
    QQueue<QString> printFiles;
    int printDialogs = 0;
    // pageSetupDialog() accepts with the next page-setup text applied (see
    // platform::pageSetupText); empty: cancelled.
    QQueue<QString> pageSetups;
    int pageSetupDialogs = 0;

    // This computer and this run; the runs of this computer still going
    // on besides this one.
    // Messages and questions not shown: the application was ending
    // unasked (platform::endingUnasked).
    QStringList unshown;

    QString host = QStringLiteral("this-computer");
    QString run = QStringLiteral("1000-1");
    QSet<QString> runsGoingOn;

    QDateTime now() const override { return clock; }
    QString hostName() const override { return host; }
    QString runId() const override { return run; }
    bool runGoingOn(const QString& r) const override { return r == run || runsGoingOn.contains(r); }
    qint64 uptimeMs() const override { return clock.toMSecsSinceEpoch() - clockCorrectionMs; }
    qint64 monotonicMs() const override { return uptimeMs() - suspendedMs; }
    void message(QWidget*, const QString& text, const QString& detail = {}) override
    {
        // As the desktop's: nothing is shown once the application ends
        // unasked.
        if (platform::endingUnasked()) {
            unshown << text;
            return;
        }
        messages << text;
        messageDetails << detail;
        if (duringMessage)
            duringMessage();
    }
    int ask(QWidget*, const QString& text, const QString& detail, const QStringList&, int defaultIndex,
            int cancelIndex) override
    {
        if (platform::endingUnasked()) {
            unshown << text;
            return cancelIndex;
        }
        questions << text;
        questionDetails << detail;
        if (duringQuestion)
            duringQuestion();
        const int answer = answers.isEmpty() ? kReturn : answers.dequeue();
        return answer == kReturn ? defaultIndex : answer == kClose ? cancelIndex : answer;
    }
    QString askText(QWidget*, const QString&, const QString& label, const QString&,
                    bool* ok) override
    {
        questions << label;
        const bool have = !textAnswers.isEmpty();
        if (ok)
            *ok = have;
        return have ? textAnswers.dequeue() : QString();
    }
    QString openFile(QWidget*, const QString&, const QString&, const QString&) override
    {
        return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
    }
    QString saveFile(QWidget*, const QString&, const QString& suggested, const QString&) override
    {
        saveSuggestions << suggested;
        return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
    }
    // Answers as the real dialog does: the name given, its extension settled.
    QString saveFileWithExtension(QWidget*, const QString&, const QString& suggested,
                                  const QString& extension) override
    {
        saveSuggestions << suggested;
        return fileAnswers.isEmpty() ? QString()
                                     : platform::withExtension(fileAnswers.dequeue(), extension);
    }
    QString selectFolder(QWidget*, const QString&, const QString&) override
    {
        return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
    }
    bool openUrl(const QUrl& url) override
    {
        openedUrls << url;
        return !openUrlFails;
    }
    bool composeMail(const platform::MailMessage& m) override
    {
        if (mailFails)
            return false;
        mails << m;
        return true;
    }
    bool moveToTrash(const QString& path, const QString& shownAs, QString* why) override;
    bool printDialog(QPrinter& printer, QWidget*) override;
    bool pageSetupDialog(QPrinter& printer, QWidget*) override;
    void setClipboardText(const QString& t) override { clipboard = t; }
    QString clipboardText() const override { return clipboard; }
    void setClipboardImage(const QImage& i) override { clipboardImage = i; }
    QColor chooseColor(QWidget*, const QString& prompt, const QColor& start) override
    {
        colorPrompts << prompt;
        colorStarts << start;
        return colorAnswers.isEmpty() ? QColor() : colorAnswers.dequeue();
    }
    QStringList fontFamilies() const override { return fonts; }
    int popupMenu(QWidget*, const QStringList& items, const QPoint&, const QSet<int>& disabled = {}) override
    {
        popupMenus << items;
        popupDisabled << disabled;
        const int choice = menuChoices.isEmpty() ? -1 : menuChoices.dequeue();
        return disabled.contains(choice) ? -1 : choice; // a greyed entry cannot be chosen
    }
    QPoint mousePosition() const override { return mouse; }
    void beep() override { ++beeps; }
    void download(const QUrl& url, const QString& file, std::function<void(bool)> done) override;
};

// The fake installed for the running test (the harness installs a fresh one
// before each test).
FakeServices& fakeServices();
