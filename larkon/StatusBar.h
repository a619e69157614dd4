#pragma once

// A control of the course program that the platform does not offer: a status bar of fixed-width
// panels.

#include <QLabel>
#include <QStatusBar>
#include <QVector>

// A status bar made of panels of fixed width, from the left.
class TStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit TStatusBar(QWidget *parent = nullptr, const QString &name = QString());
    void AddPanel(int width, const QString &text);
    int PanelCount() const { return int(panels_.size()); }
    QString PanelText(int index) const;
    int PanelWidth(int index) const;

private:
    QVector<QLabel *> panels_;
};
