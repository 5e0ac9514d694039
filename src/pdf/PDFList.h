#pragma once
// The ordered lists of the PDF writer (a document's pages, a group's
// members, a styled text's runs, a page's fonts): shared references,
// positions from 0, no null entries. A bad position throws
// OutOfBoundsException and a null entry NilObjectException, and the list
// is then unchanged.

#include "platform/Exceptions.h"

#include <QList>

#include <memory>

template <typename T>
class PDFList {
public:
    using Ptr = std::shared_ptr<T>;

    void append(const Ptr& item) { items_.append(required(item)); }
    void insert(qint64 index, const Ptr& item)
    {
        checkIndex(index, size() + 1); // size() itself appends
        items_.insert(index, required(item));
    }
    // Removes the first entry that is this very object; nothing when absent.
    void removeFirst(const T* item)
    {
        for (qsizetype i = 0; i < items_.size(); ++i) {
            if (items_[i].get() == item) {
                items_.removeAt(i);
                return;
            }
        }
    }
    void removeAt(qint64 index)
    {
        checkIndex(index, size());
        items_.removeAt(index);
    }
    const Ptr& at(qint64 index) const
    {
        checkIndex(index, size());
        return items_[index];
    }
    qint64 size() const { return items_.size(); }
    bool isEmpty() const { return items_.isEmpty(); }
    void clear() { items_.clear(); }
    const Ptr& first() const { return at(0); }

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    static void checkIndex(qint64 index, qint64 limit)
    {
        if (index < 0 || index >= limit)
            throw platform::OutOfBoundsException("index out of range");
    }
    static const Ptr& required(const Ptr& item)
    {
        if (!item)
            throw platform::NilObjectException("no object");
        return item;
    }
    QList<Ptr> items_;
};
