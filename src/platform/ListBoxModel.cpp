/*
 * Keeps the list's rows and headings and serves them to the table view through Qt's model
 * interface, asking the owning list for the effective type and alignment of a cell. Changes to the
 * rows are wrapped in the matching Qt signals, so that the view, the selection and held indexes
 * stay in step. Rows appended at the end are marked from freshFrom_ on, and changes to the cells
 * of fresh rows are not signalled one by one. Operations that insert elsewhere, remove, reorder or
 * replace rows call settle before they begin.
 */
#include "platform/ListBoxModel.h"

#include "platform/ListBox.h"

namespace platform {

ListBoxModel::ListBoxModel(ListBox* owner) : QAbstractTableModel(owner), owner_(owner) {}

int ListBoxModel::rowCount(const QModelIndex& parent) const
{
    // A table's cells have no children, so a valid parent has no rows; columnCount follows the
    // same rule.
    return parent.isValid() ? 0 : static_cast<int>(rows.size());
}

int ListBoxModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columns_;
}

QVariant ListBoxModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= static_cast<int>(rows.size()))
        return {};
    const ListBoxRow& r = rows[index.row()];
    // The cell may be null; it then reads as an empty text and an unchecked box.
    const ListBoxCell* c = r.cell(index.column());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return c ? c->text : QString();
    case Qt::CheckStateRole:
        if (owner_->effectiveType(index.row(), index.column()) == ListBox::TypeCheckbox)
            return (c && c->checked) ? Qt::Checked : Qt::Unchecked;
        // An empty value means the cell has no check box at all, which differs from Unchecked.
        return {};
    case Qt::TextAlignmentRole: {
        switch (owner_->effectiveAlignment(index.row(), index.column())) {
        case ListBox::AlignCenter:
            return int(Qt::AlignHCenter | Qt::AlignVCenter);
        case ListBox::AlignRight:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        }
    }
    case Qt::DecorationRole:
        if (index.column() == 0 && r.hasPicture())
            return r.extras->picture;
        return {};
    default:
        return {};
    }
}

bool ListBoxModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Only the in-place editor writes through here; code uses ListBox::Cell.
    if (!index.isValid() || role != Qt::EditRole || index.row() >= static_cast<int>(rows.size()))
        return false;
    rows[index.row()].cellForWrite(index.column()).text = value.toString();
    emit dataChanged(index, index);
    return true;
}

QVariant ListBoxModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0)
        return {};
    if (role == Qt::DisplayRole)
        return heading(section);
    // Headings are left-aligned whatever the alignment of their column.
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags ListBoxModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Check boxes are toggled by the list itself (on the press), so the
    // view's own toggling stays off.
    if (owner_->effectiveType(index.row(), index.column()) == ListBox::TypeEditable
        || (index.row() == forcedEditRow && index.column() == forcedEditColumn))
        f |= Qt::ItemIsEditable;
    return f;
}

void ListBoxModel::setColumns(int count)
{
    // Without this return an unchanged count would announce a range that ends before it begins.
    if (count == columns_)
        return;
    if (count > columns_) {
        // Qt's ranges include their last index: growing from 3 to 5 announces columns 3 to 4. The
        // rows are not touched here, so cells past the shown columns keep their values when the
        // count shrinks.
        beginInsertColumns(QModelIndex(), columns_, count - 1);
        columns_ = count;
        endInsertColumns();
    } else {
        beginRemoveColumns(QModelIndex(), count, columns_ - 1);
        columns_ = count;
        endRemoveColumns();
    }
}

void ListBoxModel::setHeading(int column, const QString& text)
{
    // A heading may be set for a column not shown yet; it is stored, and the view is told only
    // about columns it has.
    if (column >= static_cast<int>(headings_.size()))
        headings_.resize(column + 1);
    headings_[column] = text;
    if (column < columns_)
        emit headerDataChanged(Qt::Horizontal, column, column);
}

QString ListBoxModel::heading(int column) const
{
    return column < static_cast<int>(headings_.size()) ? headings_[column] : QString();
}

// An append starts the fresh run, or joins the one already there: with 10 rows the first append
// sets freshFrom_ to 10 and the second leaves it. An insert further up would shift the rows of
// that run, so it settles first.
void ListBoxModel::insertRowAt(int row, ListBoxRow&& r)
{
    if (row != static_cast<int>(rows.size()))
        settle();
    else if (freshFrom_ < 0)
        freshFrom_ = row;
    beginInsertRows(QModelIndex(), row, row);
    rows.insert(rows.begin() + row, std::move(r));
    endInsertRows();
}

void ListBoxModel::appendRows(std::vector<ListBoxRow>&& block)
{
    if (block.empty())
        return;
    // Taken before the insert, as it is both the old count and the first new index: 3 rows added
    // to 10 are announced as 10 to 12.
    const int first = static_cast<int>(rows.size());
    if (freshFrom_ < 0)
        freshFrom_ = first;
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(block.size()) - 1);
    rows.insert(rows.end(), std::make_move_iterator(block.begin()), std::make_move_iterator(block.end()));
    endInsertRows();
}

void ListBoxModel::removeRowsAt(int row, int count)
{
    if (count <= 0)
        return;
    settle();
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    rows.erase(rows.begin() + row, rows.begin() + row + count);
    endRemoveRows();
}

void ListBoxModel::clear()
{
    settle();
    // A reset invalidates every index held on the rows, and the selection with them; columns and
    // headings stay.
    beginResetModel();
    rows.clear();
    endResetModel();
}

void ListBoxModel::cellChanged(int row, int column)
{
    // A cell past the shown columns has no valid index to signal, so values parked there change
    // silently.
    if (column < columns_ && !isFresh(row)) {
        const QModelIndex i = index(row, column);
        emit dataChanged(i, i);
    }
}

void ListBoxModel::rowChanged(int row)
{
    if (isFresh(row))
        return;
    emit dataChanged(index(row, 0), index(row, columns_ - 1));
}

// order[i] is the old row that goes to place i, and it must name every row exactly once, since
// each row is moved out of its old place.
void ListBoxModel::permute(const std::vector<int>& order)
{
    const int n = static_cast<int>(rows.size());
    settle();
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The inverse of order, from old row to new: order 2, 0, 1 gives newPlace 1, 2, 0, so an index
    // held on old row 0 moves to row 1.
    std::vector<int> newPlace(n);
    for (int i = 0; i < n; ++i)
        newPlace[order[i]] = i;
    std::vector<ListBoxRow> sorted;
    sorted.reserve(n);
    for (int i = 0; i < n; ++i)
        sorted.push_back(std::move(rows[order[i]]));
    rows.swap(sorted);
    // Keep selections and the current index on their rows.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& i : before)
        after.append(i.row() < n ? index(newPlace[i.row()], i.column()) : QModelIndex());
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// newPlace is indexed by old row and gives its new row, or -1 for a row that goes: 2, -1, 0 sends
// old row 0 to 2, drops row 1 and sends row 2 to 0. An old row past its end counts as gone.
void ListBoxModel::replaceRows(std::vector<ListBoxRow>&& fresh, const std::vector<int>& newPlace)
{
    settle();
    // One change of the layout, not a reset: a reset would drop every
    // index held on the rows.
    emit layoutAboutToBeChanged();
    // The swap comes before the indexes are made, because index() checks against the current row
    // count: place 7 of a new list of 8 would be invalid while the old 3 rows still stood.
    // Afterwards fresh holds the old rows.
    rows.swap(fresh);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& i : before) {
        const int to = i.row() < static_cast<int>(newPlace.size()) ? newPlace[i.row()] : -1;
        after.append(to >= 0 ? index(to, i.column()) : QModelIndex());
    }
    changePersistentIndexList(before, after);
    emit layoutChanged();
    // The view lays out and paints every row again: until then, changes
    // to their cells need not be told one by one.
    freshFrom_ = rows.empty() ? -1 : 0;
}

void ListBoxModel::moveRows(int from, int count, int to)
{
    // `to` is the row before which the block goes, counted before the move.
    if (count <= 0 || (to >= from && to <= from + count))
        return;
    // Targets from the block's first row to just past its last change nothing and have returned
    // above; beginMoveRows refuses them too, and endMoveRows must not run without a begin that
    // succeeded.
    settle();
    beginMoveRows(QModelIndex(), from, from + count - 1, QModelIndex(), to);
    std::vector<ListBoxRow> block;
    block.reserve(count);
    for (int i = 0; i < count; ++i)
        block.push_back(std::move(rows[from + i]));
    rows.erase(rows.begin() + from, rows.begin() + from + count);
    // Once the block is erased, places behind it lie count lower. With rows A B C D E, moving 2
    // rows from 1 to 4 leaves A D E, and inserting at 2 gives A D B C E. Moving up needs no
    // correction.
    const int at = to > from ? to - count : to;
    rows.insert(rows.begin() + at, std::make_move_iterator(block.begin()),
                std::make_move_iterator(block.end()));
    endMoveRows();
}

} // namespace platform
