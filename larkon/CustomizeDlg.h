#pragma once

#include "ActionManager.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

// The customize dialog of the action bars. "Toolbars" shows or hides the menu bar and the
// tool bar and lists the items of the tool bar, the menus of the menu bar or the items of a
// menu, to move up or down, remove, and give their own caption; an item of the tool bar or of a
// menu also gets or loses a separator before it and shows its caption, its image or both; "Reset" brings both bars back
// to their design. "Actions" lists the actions by category and adds the chosen one to the tool bar or to a menu. Every
// change applies to the bars at once. A change that would leave the customize command on no
// shown bar is not offered.
class TCustomizeDlg : public QDialog {
    Q_OBJECT
public:
    TCustomizeDlg(TActionManager *manager, QWidget *owner);

    // Shows the manager's current layout.
    void Refresh();

    QTabWidget *Tabs;
    // "Toolbars"
    QCheckBox *MenuBarBox;
    QCheckBox *ToolBarBox;
    // The bar whose items the list shows: the tool bar, the menu bar (its menus), then each menu.
    QComboBox *BarChoice;
    QListWidget *ToolBarItems;
    QPushButton *MoveUpButton;
    QPushButton *MoveDownButton;
    QPushButton *RemoveButton;
    QPushButton *ResetButton;
    // "Insert Separator" before the chosen item, or "Remove Separator" when one stands there.
    QPushButton *SeparatorButton;
    // The chosen item's caption, taken when editing ends.
    QLineEdit *CaptionEdit;
    // "Caption and Image", "Caption Only", "Image Only".
    QComboBox *ShowChoice;
    // "Actions"
    QListWidget *CategoryList;
    QListWidget *ActionList;
    QPushButton *AddToToolBarButton;
    QComboBox *MenuChoice;
    QPushButton *AddToMenuButton;
    QPushButton *CloseButton;

    // An action's caption without its accelerator marks.
    static QString DisplayText(const QString &caption);

private:
    QWidget *createBarsPage();
    QWidget *createActionsPage();
    void fillActions();
    void updateButtons();
    // The current layout changed by `change`; applied when the result is usable.
    void apply(const std::function<void(TActionManager::Layout &)> &change);
    TActionManager::Layout changed(const std::function<void(TActionManager::Layout &)> &change) const;
    QAction *chosenAction() const;
    // The items and item options of the bar chosen in BarChoice.
    int chosenBar() const;
    static QStringList &itemsOf(TActionManager::Layout &l, int bar);
    static TActionManager::Options &optionsOf(TActionManager::Layout &l, int bar);
    // Removes the item at `row` of the bar, with its options, or the menu at `row` of the menu bar.
    static void removeItem(TActionManager::Layout &l, int bar, int row);
    // The chosen item's action name, or "-" for a separator, or empty.
    QString chosenItem() const;
    void fillItems();

    TActionManager *manager_;
};
