/*
 * Creates labels and push buttons at fixed pixel places, each owned by the parent it is given.
 */
#include "exchange/ImportForms.h"

#include <QLabel>
#include <QPushButton>

namespace importForms {

QLabel* label(QWidget* parent, const QString& name, const QString& text, int x, int y, int w, int h)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(x, y, w, h);
    l->setWordWrap(true);
    // Qt centres label text vertically by default; this starts a short text at the top of a tall
    // label.
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& text, int x, int y, int w, int h)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setGeometry(x, y, w, h);
    b->setAutoDefault(false);
    return b;
}

} // namespace importForms
