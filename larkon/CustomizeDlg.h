#pragma once

#include "ActionManager.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;
class QTabWidget;

// The customize dialog of the action bars. "Toolbars" shows or hides the menu bar and the
// tool bar and lists the tool bar's items, to move up or down, remove, or reset both bars to
// their design; "Actions" lists the actions by category and adds the chosen one to the tool
// bar or to a menu. Every change applies to the bars at once. A change that would leave the
// customize command on no shown bar is not offered.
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
    QListWidget *ToolBarItems;
    QPushButton *MoveUpButton;
    QPushButton *MoveDownButton;
    QPushButton *RemoveButton;
    QPushButton *ResetButton;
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

    TActionManager *manager_;
};
