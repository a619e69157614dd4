#pragma once

// The commands of the main window and the bars that show them: each action has a name, a
// category, a caption, an image of the image list and a hint; the layout says which actions
// stand on the menu bar's menus and on the tool bar, in which order.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

class QAction;
class QMenuBar;
class QToolBar;
class TImageList;

class TActionManager : public QObject {
    Q_OBJECT
public:
    // One menu of the menu bar: its caption and its items, action names or "-" for a
    // separator line.
    struct Menu {
        QString caption;
        QStringList items;
        bool operator==(const Menu &) const = default;
    };
    struct Layout {
        QVector<Menu> menus;
        QStringList toolBar;  // action names or "-"
        bool operator==(const Layout &) const = default;
    };

    TActionManager(QObject *owner, TImageList *images, const QString &name = QString());

    TImageList *Images;

    // Adds an action; its hint is its caption unless one is given.
    QAction *AddAction(const QString &name, const QString &category, const QString &caption, int imageIndex,
                       const QString &hint = QString());
    QAction *Action(const QString &name) const;
    const QList<QAction *> &Actions() const { return actions_; }
    static QString Category(const QAction *action);
    static int ImageIndex(const QAction *action);

    // The layout the bars are built from: the design layout until another one is set.
    Layout DesignLayout;
    Layout CurrentLayout;
    // Rebuilds both bars from the current layout.
    void BuildBars(QMenuBar *menuBar, QToolBar *toolBar) const;

private:
    QList<QAction *> actions_;
};
