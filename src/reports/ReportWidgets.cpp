#include "reports/ReportWidgets.h"

#include "projectwindow/controls/AutoButton.h"
#include "settings/Globals.h"

#include "platform/Pictures.h"

#include <QPaintEvent>
#include <QProgressBar>

namespace reports {

ReportCanvas::ReportCanvas(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void ReportCanvas::paintEvent(QPaintEvent* event)
{
    if (Paint)
        Paint(event->rect());
}

QProgressBar* makeProgressBar(QWidget* parent)
{
    auto* bar = new QProgressBar(parent);
    bar->setTextVisible(false);
    bar->hide();
    return bar;
}

AutoButton* makePrintButton(QWidget* parent, const QString& toolTip)
{
    auto* b = new AutoButton(parent);
    b->setBackdrop(platform::picture(QStringLiteral("printIcon")));
    b->setToolTip(toolTip);
    return b; // opens on its first show, at the size its owner gives it
}

QStringList clientLabels()
{
    QStringList labels;
    const qint64 count = std::min<qint64>(PrefsModule::clientCount, PrefsModule::clientClassData.size());
    for (qint64 i = 0; i < count; ++i) {
        const ClientClass& c = PrefsModule::clientClassData.at(i);
        labels << (c.ClientCompany.isEmpty() ? c.ClientName : c.ClientCompany);
    }
    return labels;
}

} // namespace reports
