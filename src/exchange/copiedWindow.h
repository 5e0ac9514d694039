#pragma once
// The notice after Edit > Copy Project: the project is on the clipboard.
// One instance, modal to the application, shown without waiting; OK (the
// default button) closes it.

#include "app/DialogWindow.h"

class FormCanvas;
class QLabel;
class QPushButton;

class copiedWindow : public DialogWindow {
    Q_OBJECT
public:
    explicit copiedWindow(QWidget* parent = nullptr);
    ~copiedWindow() override;

    static constexpr int kWidth = 398;
    static constexpr int kHeight = 134;

    // Shows the one notice (made afresh when none is open).
    static copiedWindow* showNotice();

    FormCanvas* Canvas1 = nullptr;      // the application's icon
    QLabel* StaticText1 = nullptr;      // the notice
    QPushButton* PushButton1 = nullptr; // "OK"

    void PushButton1_Action();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
