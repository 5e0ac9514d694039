#pragma once
// Small pieces the report windows share: a canvas that hands its paint
// event to a callback (which draws on a platform::Graphics of its own), the
// progress bar of a long reading, the print picture button, and the filling
// of a client popup.

#include <QWidget>

#include <functional>

class AutoButton;
class QComboBox;
class QProgressBar;

namespace reports {

class ReportCanvas : public QWidget {
    Q_OBJECT
public:
    explicit ReportCanvas(QWidget* parent = nullptr);
    // Draws the area given (canvas coordinates); a PainterGraphics on the
    // canvas may be made inside.
    std::function<void(const QRect& area)> Paint;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A progress bar for the reading of the files, hidden until a reading takes
// longer than a moment.
QProgressBar* makeProgressBar(QWidget* parent);

// The print picture button of the report windows, with its tooltip.
AutoButton* makePrintButton(QWidget* parent, const QString& toolTip);

// The client labels of the client records (the company, or the name when
// the company is empty), in the records' order; the same labels begin the
// names of the clients' project files.
QStringList clientLabels();

} // namespace reports
