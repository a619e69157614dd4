/*
 * Builds the customize dialog's two pages on top of the action manager's layout. Every edit is a
 * function that changes a copy of CurrentLayout, and apply() hands that copy to the manager only
 * when IsUsable accepts it. Refresh() then rebuilds the combo boxes and lists from the manager's
 * state. updateButtons() runs the same kind of copies in advance, so a control is enabled only
 * when the change it would make is accepted. Each list row's UserRole data holds an action name or
 * the separator mark, and handlers use it to map rows back to layout entries.
 */
#include "larkon/CustomizeDlg.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>

namespace {
// The entry stored in a bar's item list, and in a list row's UserRole data, for a separator.
const QString kSeparator = QStringLiteral("-");
// The entries of the bar choice: the tool bar, the menu bar's menus themselves, then the items
// of each menu.
constexpr int kToolBarEntry = 0;
constexpr int kMenuBarEntry = 1;
// Entry k of BarChoice from here on is menus[k - kFirstMenuEntry]: with three menus, entries 2, 3
// and 4 stand for menus 0, 1 and 2.
constexpr int kFirstMenuEntry = 2;
}  // namespace

TCustomizeDlg::TCustomizeDlg(TActionManager *manager, QWidget *owner) : QDialog(owner, Qt::Dialog), manager_(manager)
{
    // Every button of the design file leaves autoDefault off: Return in the caption's edit ends the
    // edit and presses no button.
    setupUi(this);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::close);
    connectBarsPage();
    // connectActionsPage must run before fillActions, because setting the first category row fires
    // the handler that fills ActionList.
    connectActionsPage();
    fillActions();
    Refresh();
}

// Drops each '&' and keeps the character after it, so '&&' yields one '&' and a trailing '&' is
// dropped: "&File" gives "File", and "A&&B" skips the first '&', adds the second and gives "A&B".
QString TCustomizeDlg::DisplayText(const QString &caption)
{
    QString out;
    for (int i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size())
            ++i;
        else if (caption[i] == QLatin1Char('&'))
            continue;
        out += caption[i];
    }
    return out;
}

void TCustomizeDlg::connectBarsPage()
{
    connect(MenuBarBox, &QCheckBox::clicked, this,
            [this](bool on) { apply([on](TActionManager::Layout &l) { l.menuBarVisible = on; }); });
    connect(ToolBarBox, &QCheckBox::clicked, this,
            [this](bool on) { apply([on](TActionManager::Layout &l) { l.toolBarVisible = on; }); });
    // fillItems blocks the list's signals, so after the first row (or none, when empty) is chosen,
    // updateButtons has to be called by hand.
    connect(BarChoice, &QComboBox::currentIndexChanged, this, [this] {
        fillItems();
        ToolBarItems->setCurrentRow(ToolBarItems->count() > 0 ? 0 : -1);
        updateButtons();
    });
    connect(ToolBarItems, &QListWidget::currentRowChanged, this, &TCustomizeDlg::updateButtons);
    // On the menu bar entry this reorders whole menus, otherwise the chosen bar's items. The row
    // is chosen again after apply, because Refresh keeps the old row index.
    auto move = [this](int step) {
        const int bar = chosenBar();
        const int row = ToolBarItems->currentRow();
        const int to = row + step;
        // On the first row, Move Up gives to = -1 and does nothing; on the last of five rows, Move
        // Down gives to = 5 and does nothing.
        if (row < 0 || to < 0 || to >= ToolBarItems->count())
            return;
        apply([bar, row, to](TActionManager::Layout &l) {
            if (bar == kMenuBarEntry)
                l.menus.move(row, to);
            else
                itemsOf(l, bar).move(row, to);
        });
        ToolBarItems->setCurrentRow(to);
    };
    connect(MoveUpButton, &QPushButton::clicked, this, [move] { move(-1); });
    connect(MoveDownButton, &QPushButton::clicked, this, [move] { move(1); });
    connect(RemoveButton, &QPushButton::clicked, this, [this] {
        const int bar = chosenBar();
        const int row = ToolBarItems->currentRow();
        if (row < 0)
            return;
        apply([bar, row](TActionManager::Layout &l) { removeItem(l, bar, row); });
        // The same row index is chosen again, clamped to the new last row: removing the last of
        // three rows picks row 1, and an emptied list gives -1.
        ToolBarItems->setCurrentRow(qMin(row, ToolBarItems->count() - 1));
    });
    connect(SeparatorButton, &QPushButton::clicked, this, [this] {
        const int bar = chosenBar();
        const int row = ToolBarItems->currentRow();
        // Nothing happens without a chosen row or when a separator row itself is chosen.
        if (row < 0 || chosenItem() == kSeparator)
            return;
        // The button toggles. When the row above is a separator, that separator is removed and the
        // item moves up to row - 1. Otherwise a separator is inserted at row, pushing the item
        // down to row + 1. Either way the item stays chosen.
        const bool remove = row > 0 && ToolBarItems->item(row - 1)->data(Qt::UserRole).toString() == kSeparator;
        apply([bar, row, remove](TActionManager::Layout &l) {
            if (remove)
                itemsOf(l, bar).removeAt(row - 1);
            else
                itemsOf(l, bar).insert(row, kSeparator);
        });
        ToolBarItems->setCurrentRow(remove ? row - 1 : row + 1);
    });
    connect(CaptionEdit, &QLineEdit::editingFinished, this, [this] {
        const int bar = chosenBar();
        const QString name = chosenItem();
        const QAction *a = manager_->Action(name);
        const int row = ToolBarItems->currentRow();
        const QString text = CaptionEdit->text();
        // On the menu bar entry the rows are menus, and the caption is written straight into
        // menus[row].
        if (bar == kMenuBarEntry && row >= 0) {
            // A menu whose caption shows nothing shrinks to a stub that can hardly be found or
            // clicked, and may hold the customize command itself: its caption stays as it was.
            if (DisplayText(text).trimmed().isEmpty()) {
                // updateButtons writes the kept caption back into the edit, which undoes the typed
                // text.
                updateButtons();
                return;
            }
            apply([row, text](TActionManager::Layout &l) { l.menus[row].caption = text; });
            ToolBarItems->setCurrentRow(row);
            return;
        }
        // Without an action behind the row, such as a separator or no row at all, no caption is
        // stored.
        if (!a)
            return;
        apply([bar, name, a, text](TActionManager::Layout &l) {
            // A caption equal to the action's own text is stored as no override, so the item
            // follows the action's text again.
            TActionManager::ItemOptions &o = optionsOf(l, bar)[name];
            if (text == a->text())
                o.caption.reset();
            else
                o.caption = text;
            // Options left at their defaults are dropped, so the map holds only items that differ
            // from their action.
            if (o.IsDefault())
                optionsOf(l, bar).remove(name);
        });
        ToolBarItems->setCurrentRow(row);
    });
    // activated fires only on a user's choice; the index is taken directly as a Shows value, so
    // the combo's entries must follow that enum's order.
    connect(ShowChoice, &QComboBox::activated, this, [this](int index) {
        const int bar = chosenBar();
        const QString name = chosenItem();
        if (!manager_->Action(name))
            return;
        const int row = ToolBarItems->currentRow();
        apply([bar, name, index](TActionManager::Layout &l) {
            TActionManager::ItemOptions &o = optionsOf(l, bar)[name];
            o.shows = TActionManager::Shows(index);
            if (o.IsDefault())
                optionsOf(l, bar).remove(name);
        });
        ToolBarItems->setCurrentRow(row);
    });
    // The whole current layout becomes DesignLayout; like every change, it still goes through
    // IsUsable.
    connect(ResetButton, &QPushButton::clicked, this,
            [this] { apply([this](TActionManager::Layout &l) { l = manager_->DesignLayout; }); });
}

int TCustomizeDlg::chosenBar() const
{
    // currentIndex is -1 while the combo is empty, as during Refresh's clear, and this maps that
    // to the tool bar entry.
    return qMax(0, BarChoice->currentIndex());
}

QStringList &TCustomizeDlg::itemsOf(TActionManager::Layout &l, int bar)
{
    // bar must not be kMenuBarEntry, which has no item list; entry 2 gives menus[0].items.
    return bar == kToolBarEntry ? l.toolBar : l.menus[bar - kFirstMenuEntry].items;
}

TActionManager::Options &TCustomizeDlg::optionsOf(TActionManager::Layout &l, int bar)
{
    return bar == kToolBarEntry ? l.toolBarOptions : l.menus[bar - kFirstMenuEntry].options;
}

void TCustomizeDlg::removeItem(TActionManager::Layout &l, int bar, int row)
{
    if (bar == kMenuBarEntry) {
        l.menus.removeAt(row);
        return;
    }
    // The options are removed first, while the row still names the item.
    optionsOf(l, bar).remove(itemsOf(l, bar).at(row));
    itemsOf(l, bar).removeAt(row);
}

QString TCustomizeDlg::chosenItem() const
{
    const QListWidgetItem *item = ToolBarItems->currentItem();
    // Rows of the menu bar entry carry no UserRole data, so they also give an empty name.
    return item ? item->data(Qt::UserRole).toString() : QString();
}

void TCustomizeDlg::connectActionsPage()
{
    // Fills ActionList with the actions whose category equals the chosen row's text; each row
    // keeps the action's objectName for chosenAction.
    connect(CategoryList, &QListWidget::currentRowChanged, this, [this] {
        ActionList->clear();
        const QListWidgetItem *category = CategoryList->currentItem();
        if (!category)
            return;
        for (QAction *a : manager_->Actions()) {
            if (TActionManager::Category(a) != category->text())
                continue;
            auto *item = new QListWidgetItem(a->icon(), DisplayText(a->text()), ActionList);
            item->setData(Qt::UserRole, a->objectName());
        }
        ActionList->setCurrentRow(0);
        updateButtons();
    });
    connect(ActionList, &QListWidget::currentRowChanged, this, &TCustomizeDlg::updateButtons);
    connect(MenuChoice, &QComboBox::currentIndexChanged, this, &TCustomizeDlg::updateButtons);
    connect(AddToToolBarButton, &QPushButton::clicked, this, [this] {
        if (QAction *a = chosenAction()) {
            const QString name = a->objectName();
            apply([name](TActionManager::Layout &l) {
                // An action appears at most once on the tool bar, so adding it again changes
                // nothing.
                if (!l.toolBar.contains(name))
                    l.toolBar.append(name);
            });
            // Switches the list to the tool bar and chooses the last row, where the appended
            // action lands.
            BarChoice->setCurrentIndex(0);
            ToolBarItems->setCurrentRow(ToolBarItems->count() - 1);
        }
    });
    connect(AddToMenuButton, &QPushButton::clicked, this, [this] {
        const int menu = MenuChoice->currentIndex();
        if (QAction *a = chosenAction(); a && menu >= 0) {
            const QString name = a->objectName();
            apply([name, menu](TActionManager::Layout &l) {
                // menu is checked against the layout's menu count, and an action appears at most
                // once in a menu.
                if (menu < l.menus.size() && !l.menus[menu].items.contains(name))
                    l.menus[menu].items.append(name);
            });
        }
    });
}

void TCustomizeDlg::fillActions()
{
    CategoryList->clear();
    CategoryList->addItems(manager_->Categories());
    // Choosing row 0 fires the category handler that fills ActionList.
    CategoryList->setCurrentRow(0);
}

QAction *TCustomizeDlg::chosenAction() const
{
    const QListWidgetItem *item = ActionList->currentItem();
    return item ? manager_->Action(item->data(Qt::UserRole).toString()) : nullptr;
}

void TCustomizeDlg::fillItems()
{
    // A copy is taken because itemsOf and optionsOf need a mutable layout.
    TActionManager::Layout l = manager_->CurrentLayout;
    const int bar = chosenBar();
    // The list's signals stay blocked while it is rebuilt, so no updateButtons runs midway;
    // callers choose the row and update afterwards.
    const QSignalBlocker block(ToolBarItems);
    ToolBarItems->clear();
    if (bar == kMenuBarEntry) {
        for (const TActionManager::Menu &m : l.menus)
            new QListWidgetItem(DisplayText(m.caption), ToolBarItems);
        return;
    }
    // A menu entry with no matching menu leaves the list empty.
    if (bar - kFirstMenuEntry >= l.menus.size())
        return;
    const TActionManager::Options &options = optionsOf(l, bar);
    for (const QString &name : itemsOf(l, bar)) {
        QListWidgetItem *item = nullptr;
        if (name == kSeparator) {
            // A blank picture keeps the caption in line with the others.
            QPixmap blank(16, 16);
            blank.fill(Qt::transparent);
            item = new QListWidgetItem(QIcon(blank), QStringLiteral("Separator"), ToolBarItems);
            item->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
        } else if (QAction *a = manager_->Action(name)) {
            // The caption shown is the stored override if there is one, else the action's text, in
            // both cases without accelerator marks.
            item = new QListWidgetItem(a->icon(), DisplayText(options.value(name).caption.value_or(a->text())),
                                       ToolBarItems);
        }
        if (item)
            item->setData(Qt::UserRole, name);
    }
}

// Each widget is rebuilt with its signals blocked, keeping its earlier index when that is still in
// range, so rebuilding fires no handler; updateButtons runs once at the end.
void TCustomizeDlg::Refresh()
{
    const TActionManager::Layout &l = manager_->CurrentLayout;
    {
        const QSignalBlocker block(BarChoice);
        const int bar = BarChoice->currentIndex();
        BarChoice->clear();
        BarChoice->addItem(QStringLiteral("Tool Bar"));
        BarChoice->addItem(QStringLiteral("Menu Bar"));
        for (const TActionManager::Menu &m : l.menus)
            BarChoice->addItem(QStringLiteral("Menu: ") + DisplayText(m.caption));
        // With two menus the combo has four entries, so a kept index of 5 falls back to 0, the
        // tool bar.
        BarChoice->setCurrentIndex(bar >= 0 && bar < BarChoice->count() ? bar : 0);
    }
    {
        const QSignalBlocker block(ToolBarItems);
        const int row = ToolBarItems->currentRow();
        fillItems();
        // The old row is clamped to the new last row, and an empty list gives -1, meaning no row.
        ToolBarItems->setCurrentRow(qMin(row, ToolBarItems->count() - 1));
    }
    {
        const QSignalBlocker block(MenuChoice);
        const int menu = MenuChoice->currentIndex();
        MenuChoice->clear();
        for (const TActionManager::Menu &m : l.menus)
            MenuChoice->addItem(DisplayText(m.caption));
        MenuChoice->setCurrentIndex(menu >= 0 && menu < MenuChoice->count() ? menu : 0);
    }
    MenuBarBox->setChecked(l.menuBarVisible);
    ToolBarBox->setChecked(l.toolBarVisible);
    updateButtons();
}

// The manager's layout itself is untouched, which lets updateButtons test a change before it is
// made.
TActionManager::Layout TCustomizeDlg::changed(const std::function<void(TActionManager::Layout &)> &change) const
{
    TActionManager::Layout l = manager_->CurrentLayout;
    change(l);
    return l;
}

void TCustomizeDlg::apply(const std::function<void(TActionManager::Layout &)> &change)
{
    const TActionManager::Layout l = changed(change);
    // A refused change is dropped without a message. Refresh still shows the manager's unchanged
    // layout again, so a refused checkbox click is undone on screen.
    if (manager_->IsUsable(l))
        manager_->SetLayout(l);
    Refresh();
}

void TCustomizeDlg::updateButtons()
{
    const TActionManager::Layout &l = manager_->CurrentLayout;
    auto usable = [this](const std::function<void(TActionManager::Layout &)> &change) {
        return manager_->IsUsable(changed(change));
    };
    // Each box is tested with its state flipped, which is the change a click would make.
    MenuBarBox->setEnabled(usable([](TActionManager::Layout &c) { c.menuBarVisible = !c.menuBarVisible; }));
    ToolBarBox->setEnabled(usable([](TActionManager::Layout &c) { c.toolBarVisible = !c.toolBarVisible; }));

    const int bar = chosenBar();
    const int row = ToolBarItems->currentRow();
    // Moving is bounded by the list alone, while removing is also tested with IsUsable.
    MoveUpButton->setEnabled(row > 0);
    MoveDownButton->setEnabled(row >= 0 && row + 1 < ToolBarItems->count());
    RemoveButton->setEnabled(row >= 0 && usable([bar, row](TActionManager::Layout &c) { removeItem(c, bar, row); }));

    // The options of the chosen item; a separator has none.
    const QString name = chosenItem();
    const QAction *item = manager_->Action(name);
    const bool separatorBefore = row > 0 && ToolBarItems->item(row - 1)->data(Qt::UserRole).toString() == kSeparator;
    // Only a row backed by an action can take a separator, which leaves out separator rows and
    // menu rows.
    SeparatorButton->setEnabled(item != nullptr);
    SeparatorButton->setText(separatorBefore ? QStringLiteral("Remove Separator") : QStringLiteral("Insert Separator"));
    // A menu of the menu bar has a caption of its own and nothing else to choose.
    const bool menu = bar == kMenuBarEntry && row >= 0 && row < l.menus.size();
    CaptionEdit->setEnabled(item != nullptr || menu);
    ShowChoice->setEnabled(item != nullptr);
    {
        // optionsOf needs a mutable layout, hence the copy; value gives default options for an
        // item that has none stored.
        TActionManager::Layout copy = l;
        const TActionManager::ItemOptions o = item ? optionsOf(copy, bar).value(name) : TActionManager::ItemOptions();
        // Signals are blocked so the widgets' own handlers do not write the shown values back into
        // the layout.
        const QSignalBlocker blockEdit(CaptionEdit);
        const QSignalBlocker blockShow(ShowChoice);
        CaptionEdit->setText(item ? o.caption.value_or(item->text()) : menu ? l.menus[row].caption : QString());
        ShowChoice->setCurrentIndex(int(o.shows));
    }
    // Reset is offered only while the current layout differs from the built-in one.
    ResetButton->setEnabled(l != manager_->DesignLayout);

    const QAction *a = chosenAction();
    const int target = MenuChoice->currentIndex();
    AddToToolBarButton->setEnabled(a && !l.toolBar.contains(a->objectName()));
    AddToMenuButton->setEnabled(a && target >= 0 && target < l.menus.size() &&
                                !l.menus[target].items.contains(a->objectName()));
}
