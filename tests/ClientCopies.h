#pragma once
// Computers that run at once on one data folder, each with its own client
// list in memory: the client store's state (the list, its count and what
// the store last read or wrote of the file) is put aside for one and taken
// up for another as the test switches between them.

#include "settings/ClientStore.h"
#include "settings/Globals.h"

#include <QList>
#include <QString>

namespace testsupport {

class ClientCopies {
public:
    explicit ClientCopies(int count) : copies_(count) {}
    ~ClientCopies() { on(-1); }

    // Makes copy k the running one: the one the store, the windows and the
    // saves act for. -1 puts the running one aside and leaves the start state.
    void on(int k)
    {
        if (k == at_)
            return;
        if (at_ >= 0)
            copies_[at_] = {PrefsModule::clientClassData, PrefsModule::clientCount, PrefsModule::clientFileMemory()};
        at_ = k;
        const Copy fresh;
        const Copy& c = k >= 0 ? copies_[k] : fresh;
        PrefsModule::clientClassData = c.list;
        PrefsModule::clientCount = c.count;
        PrefsModule::clientFileMemory() = c.memory;
    }
    // Each copy reads the client file, as its start does.
    void startAll()
    {
        for (int k = 0; k < int(copies_.size()); ++k) {
            on(k);
            PrefsModule::getClients();
        }
    }
    int running() const { return at_; }

    // The running copy's labels, in list order.
    static QStringList labels()
    {
        QStringList out;
        for (qint64 i = 0; i < PrefsModule::clientCount; ++i)
            out << PrefsModule::clientLabel(PrefsModule::clientClassData.at(i));
        return out;
    }
    // The running copy's record of a label; nullptr when it has none.
    static ClientClass* find(const QString& label)
    {
        for (qint64 i = 0; i < PrefsModule::clientCount; ++i)
            if (PrefsModule::clientLabel(PrefsModule::clientClassData.at(i)) == label)
                return &PrefsModule::clientClassData[i];
        return nullptr;
    }

private:
    struct Copy {
        QList<ClientClass> list{ClientClass{}};
        qint64 count = 0;
        PrefsModule::ClientFileMemory memory;
    };
    QList<Copy> copies_;
    int at_ = -1;
};

} // namespace testsupport
