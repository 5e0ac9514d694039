#pragma once
// The rows of a ListBox and the item model the table view reads them
// through. Only ListBox uses this.

#include <QAbstractTableModel>
#include <QPixmap>
#include <QString>
#include <QVariant>

#include <memory>
#include <utility>
#include <vector>

namespace platform {

class ListBox;

// A row keeps only what every row has inline: a list of ten thousand rows
// of thirteen cells is a few megabytes, and every byte of it is memory the
// system must hand over while the list fills.
struct ListBoxCell {
    QString text;
    bool checked = false;
    qint8 type = 0;      // ListBox::TypeDefault
    qint8 alignment = 0; // ListBox::AlignDefault
};

// What few rows have: tags and a picture.
struct ListBoxRowExtras {
    QVariant tag;
    QPixmap picture;
    std::vector<std::pair<int, QVariant>> cellTags; // by column
};

struct ListBoxRow {
    std::vector<ListBoxCell> cells; // grows on demand; missing cells are empty
    std::unique_ptr<ListBoxRowExtras> extras;
    // Its identity (ListBox::RowIdentity): every row of a window's list has
    // one, so it is kept inline.
    quint64 id = 0;
    quint64 from = 0;
    int depth = 0;
    bool folder = false;
    bool expanded = false;

    ListBoxRow() = default;
    ListBoxRow(ListBoxRow&&) noexcept = default;
    ListBoxRow& operator=(ListBoxRow&&) noexcept = default;
    ListBoxRow(const ListBoxRow& other)
        : cells(other.cells),
          extras(other.extras ? std::make_unique<ListBoxRowExtras>(*other.extras) : nullptr), id(other.id),
          from(other.from), depth(other.depth), folder(other.folder), expanded(other.expanded)
    {
    }
    ListBoxRow& operator=(const ListBoxRow& other)
    {
        if (this != &other)
            *this = ListBoxRow(other);
        return *this;
    }

    QVariant tag() const { return extras ? extras->tag : QVariant(); }
    QPixmap picture() const { return extras ? extras->picture : QPixmap(); }
    bool hasPicture() const { return extras && !extras->picture.isNull(); }
    ListBoxRowExtras& extrasForWrite()
    {
        if (!extras)
            extras = std::make_unique<ListBoxRowExtras>();
        return *extras;
    }
    QVariant cellTag(int column) const
    {
        if (extras)
            for (const auto& [c, tag] : extras->cellTags)
                if (c == column)
                    return tag;
        return {};
    }
    void setCellTag(int column, const QVariant& tag)
    {
        for (auto& [c, t] : extrasForWrite().cellTags)
            if (c == column) {
                t = tag;
                return;
            }
        extras->cellTags.emplace_back(column, tag);
    }

    const ListBoxCell* cell(int column) const
    {
        return column < static_cast<int>(cells.size()) ? &cells[column] : nullptr;
    }
    ListBoxCell& cellForWrite(int column)
    {
        if (column >= static_cast<int>(cells.size()))
            cells.resize(column + 1);
        return cells[column];
    }
};

class ListBoxModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit ListBoxModel(ListBox* owner);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void setColumns(int count);
    void setHeading(int column, const QString& text);
    QString heading(int column) const;
    void insertRowAt(int row, ListBoxRow&& r);
    void appendRows(std::vector<ListBoxRow>&& block);
    void removeRowsAt(int row, int count);
    void clear();
    void cellChanged(int row, int column);
    void rowChanged(int row);
    // From here on every change is told to the views again (an editor is
    // opening, or the rows are about to move).
    void settle() { freshFrom_ = -1; }
    // Reorders the rows: the new row i is the old row order[i].
    void permute(const std::vector<int>& order);
    // Puts `fresh` in place of the rows: the old row r is the new row
    // newPlace[r], or is gone where that is -1. Indexes held on a row
    // follow it.
    void replaceRows(std::vector<ListBoxRow>&& fresh, const std::vector<int>& newPlace);
    void moveRows(int from, int count, int to);

    std::vector<ListBoxRow> rows;
    // A cell that EditCell opens although its type does not allow editing.
    int forcedEditRow = -1;
    int forcedEditColumn = -1;

private:
    // Rows appended since the view last painted: it paints them whole when
    // it next paints, so changes to their cells need not be told one by one
    // (that telling was most of the cost of filling a list). -1 when there
    // are none.
    int freshFrom_ = -1;
    bool isFresh(int row) const { return freshFrom_ >= 0 && row >= freshFrom_; }

    ListBox* owner_;
    int columns_ = 1;
    std::vector<QString> headings_;
};

} // namespace platform
