#pragma once

#include "larkon/ActionManager.h"
#include "ui_CustomizeDlg.h"

#include <QDialog>

#include <functional>

// The customize dialog of the action bars. "Toolbars" shows or hides the menu bar and the
// tool bar and lists the items of the tool bar, the menus of the menu bar or the items of a
// menu, to move up or down, remove, and give their own caption; an item of the tool bar or of a
// menu also gets or loses a separator before it and shows its caption, its image or both; "Reset" brings both bars back
// to their built-in layout. "Actions" lists the actions by category and adds the chosen one to the tool bar
// or to a menu. Every change applies to the bars at once. A change that would leave the customize command on no
// shown bar is not offered, and a menu's caption that would show nothing is refused.
class TCustomizeDlg : public QDialog, private Ui::TCustomizeDlg {
    Q_OBJECT
public:
    TCustomizeDlg(TActionManager *manager, QWidget *owner);

    // Shows the manager's current layout.
    void Refresh();

    // An action's caption without its accelerator marks.
    static QString DisplayText(const QString &caption);

private:
    // The handlers of the two pages.
    void connectBarsPage();
    void connectActionsPage();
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
