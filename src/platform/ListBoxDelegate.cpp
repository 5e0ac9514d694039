/*
 * Paints each cell of the list in layers, from back to front: background, highlight, then from
 * left to right expander, picture, check box and text. The running position x carries the space
 * used by one piece to the next. Cell contents come from the model's rows, while effective types,
 * alignments and the check box place come from the owning list, whose paint handlers may take over
 * the background or the text. For in-place editing it makes a line edit, reports it to the list
 * and places it over the cell's content area; the base class carries the text between editor and
 * model.
 */
#include "platform/ListBoxDelegate.h"

#include "platform/ListBox.h"
#include "platform/ListBoxModel.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionButton>

namespace platform {

ListBoxDelegate::ListBoxDelegate(ListBox* owner) : QStyledItemDelegate(owner), owner_(owner) {}

void ListBoxDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const
{
    const int row = index.row();
    const int column = index.column();
    const ListBoxModel* model = owner_->model_;
    // An index whose row the model does not hold draws nothing; the test comes before rows is
    // indexed.
    if (row < 0 || row >= static_cast<int>(model->rows.size()))
        return;
    const ListBoxRow& r = model->rows[row];
    const ListBoxCell* cell = r.cell(column);
    const QRect rect = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& pal = option.palette;
    // While a cell is edited the focus is in the line edit, not in the list, so an open editor
    // counts as focus too. Otherwise the highlight would turn to its inactive colours as editing
    // began.
    const QPalette::ColorGroup group =
        owner_->hasFocus() || owner_->editor_ ? QPalette::Active : QPalette::Inactive;

    painter->save();
    painter->setClipRect(rect);

    // Background: the handler's, then the highlight unless it claimed that.
    bool backgroundHandled = false;
    if (owner_->CellBackgroundPaint) {
        // The handler gets its own save and restore, so that the moved origin and any pen, brush
        // or font it sets do not reach the drawing below.
        painter->save();
        painter->translate(rect.topLeft());
        painter->setClipRect(QRect(QPoint(0, 0), rect.size()));
        backgroundHandled = owner_->CellBackgroundPaint(*painter, row, column);
        painter->restore();
    }
    if (selected && !backgroundHandled)
        painter->fillRect(rect, pal.brush(group, QPalette::Highlight));

    // The handler may have removed or changed the row.
    if (row >= static_cast<int>(model->rows.size())) {
        // Leaving early still has to match the save made at the start, or the clip would stay on
        // the painter for the next cell.
        painter->restore();
        return;
    }

    int x = rect.left() + ListBoxDelegate::kPadding;
    const QColor textColour = selected && !backgroundHandled
                                  ? pal.color(group, QPalette::HighlightedText)
                                  : pal.color(group, QPalette::Text);

    if (column == 0 && owner_->hierarchical_) {
        // In a hierarchical list every row leaves room for the expander, folder or not, so texts
        // of one depth line up. At depth 2 the expander's space begins 32 pixels in, the triangle
        // is centred at 40 and the content starts at 50.
        x = rect.left() + r.depth * kIndent;
        if (r.folder) {
            // Expander: a triangle pointing right (collapsed) or down.
            const QPointF c(x + kIndent / 2.0, rect.center().y() + 0.5);
            QPainterPath tri;
            if (r.expanded) {
                tri.moveTo(c.x() - 4, c.y() - 2);
                tri.lineTo(c.x() + 4, c.y() - 2);
                tri.lineTo(c.x(), c.y() + 3);
            } else {
                tri.moveTo(c.x() - 2, c.y() - 4);
                tri.lineTo(c.x() - 2, c.y() + 4);
                tri.lineTo(c.x() + 3, c.y());
            }
            tri.closeSubpath();
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            painter->fillPath(tri, textColour);
            painter->restore();
        }
        x += kIndent + 2;
    }

    if (column == 0 && r.hasPicture()) {
        // Two pixels stay free above and below. In a row 20 high a picture of 32 by 24 shrinks to
        // 16 by 12 and starts 4 pixels down; one no higher than 16 keeps its size, however wide it
        // is.
        const int side = qMax(0, rect.height() - 4);
        QSize s = r.extras->picture.size();
        if (s.height() > side)
            s.scale(side, side, Qt::KeepAspectRatio);
        const QRect target(x, rect.top() + (rect.height() - s.height()) / 2, s.width(),
                           s.height());
        painter->drawPixmap(target, r.extras->picture);
        x += s.width() + kPadding;
    }

    if (owner_->effectiveType(row, column) == ListBox::TypeCheckbox) {
        QStyleOptionButton box;
        box.rect = owner_->checkBoxRect(row, column, rect);
        box.state = QStyle::State_Enabled | ((cell && cell->checked) ? QStyle::State_On
                                                                      : QStyle::State_Off);
        box.palette = pal;
        QStyle* style = owner_->style();
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, owner_);
        // right() is the last pixel inside the box, hence the 1. A box 16 wide at 4 ends at 19 and
        // the text starts at 24.
        x = box.rect.right() + 1 + kPadding;
    }

    // Text.
    const QString text = cell ? cell->text : QString();
    // The right padding is kept free as well: in a cell spanning 0 to 99 with x at 4 the text gets
    // 92 pixels, 4 to 95. In a column too narrow for its content the width stops at 0 instead of
    // going negative.
    QRect textRect(x, rect.top(), qMax(0, rect.right() - kPadding - x + 1), rect.height());
    int align = Qt::AlignLeft;
    switch (owner_->effectiveAlignment(row, column)) {
    case ListBox::AlignCenter:
        align = Qt::AlignHCenter;
        break;
    case ListBox::AlignRight:
        align = Qt::AlignRight;
        break;
    default:
        break;
    }
    painter->setFont(option.font);
    painter->setPen(textColour);
    const QFontMetrics fm(option.font);
    const int textWidth = fm.horizontalAdvance(text);
    // tx and the baseline are worked out for the handler only; the list's own drawText below
    // aligns within textRect by itself.
    int tx = textRect.left();
    if (align == Qt::AlignHCenter)
        tx = textRect.left() + (textRect.width() - textWidth) / 2;
    else if (align == Qt::AlignRight)
        tx = textRect.right() + 1 - textWidth;
    // A text wider than its area starts at the left edge under every alignment. With 92 pixels
    // from 4 on, a right-aligned text of 120 would otherwise start at -24.
    tx = qMax(tx, textRect.left());
    // Centres ascent plus descent in the row: height 20, ascent 12 and descent 4 put the baseline
    // 14 pixels down, with 2 pixels free on both sides.
    const int baseline = rect.top() + (rect.height() + fm.ascent() - fm.descent()) / 2;

    bool textHandled = false;
    if (owner_->CellTextPaint) {
        // The origin is moved and moved back by hand, not with save and restore, because a restore
        // would also undo the font and pen that the handler leaves for the list's own drawing.
        painter->translate(rect.topLeft());
        textHandled = owner_->CellTextPaint(*painter, row, column, tx - rect.left(),
                                            baseline - rect.top());
        painter->translate(-rect.topLeft());
    }
    if (!textHandled && !text.isEmpty()) {
        // The handler may have changed the font; measure with the one in use.
        const QFontMetrics used(painter->font());
        const QString shown = used.elidedText(text, Qt::ElideRight, textRect.width());
        painter->drawText(textRect, align | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    }
    painter->restore();
}

QWidget* ListBoxDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                       const QModelIndex& index) const
{
    auto* editor = new QLineEdit(parent);
    editor->setFrame(false);
    editor->setAlignment(Qt::Alignment(
        owner_->model_->data(index, Qt::TextAlignmentRole).toInt()));
    // The list learns of the editor here, before the view receives it from this call.
    owner_->editorOpened(editor, index);
    return editor;
}

void ListBoxDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const
{
    QRect r = option.rect;
    // The editor starts where the content does, so indent, expander and picture stay visible
    // beside it. setLeft moves only the left edge, so the right edge stays at the cell's end.
    const int left = owner_->contentLeft(index.row(), index.column());
    r.setLeft(r.left() + left);
    editor->setGeometry(r);
}

} // namespace platform
