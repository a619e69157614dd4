#pragma once

// Skinned controls. Thin subclasses of the Qt widgets, so that the skin's style sheet can
// address each class by name (e.g. "TsPanel { ... }").

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

class QButtonGroup;

// A panel: a frame whose caption is drawn centred (empty caption draws nothing).
class TPanel : public QFrame {
    Q_OBJECT
public:
    explicit TPanel(QWidget *parent = nullptr, const QString &name = QString());
    QString Caption() const;
    void SetCaption(const QString &text);
    QLabel *captionLabel() const { return caption_; }

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    QLabel *caption_;
};

class TsPanel : public TPanel {
    Q_OBJECT
public:
    using TPanel::TPanel;
};

class TsGroupBox : public QGroupBox {
    Q_OBJECT
public:
    explicit TsGroupBox(const QString &title, QWidget *parent = nullptr);
    // As a design file builds it: from the parent alone, the caption set afterwards.
    explicit TsGroupBox(QWidget *parent = nullptr) : TsGroupBox(QString(), parent) {}
};

class TsButton : public QPushButton {
    Q_OBJECT
public:
    explicit TsButton(const QString &text, QWidget *parent = nullptr);
    // As a design file builds it: from the parent alone, the caption set afterwards.
    explicit TsButton(QWidget *parent = nullptr) : TsButton(QString(), parent) {}
};

class TsBitBtn : public QPushButton {
    Q_OBJECT
public:
    explicit TsBitBtn(const QString &text, QWidget *parent = nullptr);
    // As a design file builds it: from the parent alone, the caption set afterwards.
    explicit TsBitBtn(QWidget *parent = nullptr) : TsBitBtn(QString(), parent) {}
};

class TsLabel : public QLabel {
    Q_OBJECT
public:
    explicit TsLabel(const QString &text, QWidget *parent = nullptr);
    // As a design file builds it: from the parent alone, the caption set afterwards.
    explicit TsLabel(QWidget *parent = nullptr) : TsLabel(QString(), parent) {}
};

class TsEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TsEdit(QWidget *parent = nullptr);
};

class TsMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TsMemo(QWidget *parent = nullptr);
};

class TsCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit TsCheckBox(const QString &text, QWidget *parent = nullptr);
    // As a design file builds it: from the parent alone, the caption set afterwards.
    explicit TsCheckBox(QWidget *parent = nullptr) : TsCheckBox(QString(), parent) {}
};

// A speed button. Buttons with the same non-zero GroupIndex and the same parent form one
// exclusive group: a click puts the clicked button down and the others up before its
// clicked() handler runs; clicking a button that is down leaves it down and emits clicked()
// again. SetDown(true) from code has the same effect on the group and emits nothing; the
// down button of a group does not go up by SetDown(false), only when another one goes down.
// A button with GroupIndex 0 never stays down. Takes no keyboard focus.
class TSpeedButton : public QToolButton {
    Q_OBJECT
public:
    explicit TSpeedButton(QWidget *parent = nullptr, const QString &name = QString());
    ~TSpeedButton() override;

    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int index);
    bool Down() const { return isChecked(); }
    void SetDown(bool down);
    QString Caption() const { return text(); }
    void SetCaption(const QString &s) { setText(s); }
    // Caption colour; it holds under the skin's style sheet.
    void SetFontColor(const QColor &c);
    QColor FontColor() const { return fontColor_; }

protected:
    void nextCheckState() override;

private:
    // Puts every other down button of this button's group up.
    void popOthersUp();
    int groupIndex_ = 0;
    QColor fontColor_;
};

class TsSpeedButton : public TSpeedButton {
    Q_OBJECT
public:
    using TSpeedButton::TSpeedButton;
};
