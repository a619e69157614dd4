#pragma once

// The commands of the main window and the bars that show them: each action has a name, a
// category, a caption, an image of the image list and a hint; the layout says which actions
// stand on the menu bar's menus and on the tool bar, in which order, and whether each bar
// shows. The manager counts the uses of every action and the starts of the program, and keeps
// layout and counts from run to run in its bar layout file.

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

class QAction;
class QMenuBar;
class QToolBar;
class TImageList;

class TActionManager : public QObject {
    Q_OBJECT
public:
    // What an item of a bar shows: its caption beside its image, or only one of them.
    enum class Shows { Both, Caption, Image };
    // The options of one item of a bar that differ from its action: its own caption (the
    // action's caption when none is set) and what it shows.
    struct ItemOptions {
        std::optional<QString> caption;
        Shows shows = Shows::Both;
        bool operator==(const ItemOptions &) const = default;
        bool IsDefault() const { return !caption && shows == Shows::Both; }
    };
    // Item options by action name: an action stands at most once on the tool bar and in a menu.
    using Options = QMap<QString, ItemOptions>;

    // One menu of the menu bar: its caption and its items, action names or "-" for a
    // separator line.
    struct Menu {
        QString caption;
        QStringList items;
        Options options;
        bool operator==(const Menu &) const = default;
    };
    struct Layout {
        QVector<Menu> menus;
        QStringList toolBar;  // action names or "-"
        Options toolBarOptions;
        bool menuBarVisible = true;
        bool toolBarVisible = true;
        bool operator==(const Layout &) const = default;
    };

    TActionManager(QObject *owner, TImageList *images, const QString &name = QString());

    TImageList *Images;

    // Adds an action; its hint is its caption unless one is given. Each trigger of the action
    // counts one use.
    QAction *AddAction(const QString &name, const QString &category, const QString &caption, int imageIndex,
                       const QString &hint = QString());
    QAction *Action(const QString &name) const;
    const QList<QAction *> &Actions() const { return actions_; }
    static QString Category(const QAction *action);
    static int ImageIndex(const QAction *action);
    // The categories of the actions in the order of their first action.
    QStringList Categories() const;

    // The program's built-in layout of the bars, which Reset brings back, and the layout the bars
    // are built from: the built-in one until another one is set.
    Layout DesignLayout;
    Layout CurrentLayout;
    // Rebuilds both bars from the current layout; bar buttons never take the keyboard focus.
    void BuildBars(QMenuBar *menuBar, QToolBar *toolBar) const;

    // The bars the manager drives; SetBars builds them from the current layout.
    void SetBars(QMenuBar *menuBar, QToolBar *toolBar);
    // Makes the layout current and rebuilds and shows or hides the bars at once.
    void SetLayout(const Layout &layout);
    // The action that opens the customize dialog, if there is one.
    QAction *CustomizeAction = nullptr;
    // Whether the layout names only actions of the manager ("-" for a separator) and leaves
    // the customize action on a shown bar, so that the user can always reach the dialog.
    bool IsUsable(const Layout &layout) const;

    // Usage data: the uses of every action by name, and the starts of the program.
    QMap<QString, int> UseCounts;
    int StartCount = 0;

    // The bar layout file, a name relative to the current directory.
    QString FileName = QStringLiteral("toolbar.dat");
    // At start: reads the layout and usage data from the file if it exists, and adds one to
    // the start count. A file that holds no usable layout leaves the built-in layout and asks
    // whether to delete the file ("Error" box, Yes deletes it).
    void LoadFromFile();
    // At a normal end: writes the layout and usage data to the file, replaced whole. A file
    // that cannot be written brings "Unable to save settings"; returns false then.
    bool SaveToFile() const;

    // The file's content: a versioned JSON document.
    QByteArray ToJson() const;
    // Takes layout and usage data from the file's content; false, changing nothing, for
    // anything that is not a usable layout of this program.
    bool FromJson(const QByteArray &bytes);

private:
    // The action that an item of a bar shows: the action itself, or a stand-in for an item
    // with options of its own.
    QAction *itemAction(const QString &name, const Options &options, bool inMenu) const;

    QList<QAction *> actions_;
    QMenuBar *menuBar_ = nullptr;
    QToolBar *toolBar_ = nullptr;
    // The stand-ins of the items whose options differ from their actions' (see BuildBars).
    mutable QList<QPointer<QAction>> itemActions_;
};
