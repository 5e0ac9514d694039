#pragma once
// The rows of a ListBox and the item model the table view reads them
// through. Only ListBox uses this.

#include <QAbstractTableModel>
#include <QPixmap>
#include <QString>
#include <QVariant>

#include <vector>

namespace platform {

class ListBox;

struct ListBoxCell {
    QString text;
    QVariant tag;
    bool checked = false;
    qint8 type = 0;      // ListBox::TypeDefault
    qint8 alignment = 0; // ListBox::AlignDefault
};

struct ListBoxRow {
    std::vector<ListBoxCell> cells; // grows on demand; missing cells are empty
    QVariant tag;
    QPixmap picture;
    int depth = 0;
    bool folder = false;
    bool expanded = false;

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
    void removeRowsAt(int row, int count);
    void clear();
    void cellChanged(int row, int column);
    void rowChanged(int row);
    // Reorders the rows: the new row i is the old row order[i].
    void permute(const std::vector<int>& order);
    void moveRows(int from, int count, int to);

    std::vector<ListBoxRow> rows;
    // A cell that EditCell opens although its type does not allow editing.
    int forcedEditRow = -1;
    int forcedEditColumn = -1;

private:
    ListBox* owner_;
    int columns_ = 1;
    std::vector<QString> headings_;
};

} // namespace platform
