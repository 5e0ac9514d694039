#pragma once
// A link label: shows theCaption blue, underlined and centred, shows the
// pointing hand while the pointer is over it, and opens theURL with the
// desktop's default application when a click on it is released (wherever
// the pointer is then). The address goes to the desktop unchanged.

#include <QLabel>

class URLText : public QLabel {
    Q_OBJECT

public:
    explicit URLText(QWidget* parent = nullptr);

    QString theURL;
    QString theCaption;

    // Takes theCaption as the label's text and gives it the link look.
    // Runs once, by itself on the first show when the form did not call it.
    void Open();

    // The link colour: red 0, green 0, blue 225.
    static QColor linkColor();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool opened_ = false;
    bool pressed_ = false;
};
