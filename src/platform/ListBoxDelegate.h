#pragma once
// Draws the cells of a ListBox (with its paint events) and makes its
// in-place editor. Only ListBox uses this.

#include <QStyledItemDelegate>

namespace platform {

class ListBox;

class ListBoxDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit ListBoxDelegate(ListBox* owner);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

    // Width of the indentation step and of the expander of folder rows.
    static constexpr int kIndent = 16;
    static constexpr int kPadding = 4;

private:
    ListBox* owner_;
};

} // namespace platform
