#include "CustomizeDlg.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
const QString kSeparator = QStringLiteral("-");

QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}
}  // namespace

TCustomizeDlg::TCustomizeDlg(TActionManager *manager, QWidget *owner) : QDialog(owner, Qt::Dialog), manager_(manager)
{
    setObjectName(QStringLiteral("CustomizeDlg"));
    setWindowTitle(QStringLiteral("Customize"));
    setModal(false);

    Tabs = new QTabWidget(this);
    Tabs->addTab(createBarsPage(), QStringLiteral("Toolbars"));
    Tabs->addTab(createActionsPage(), QStringLiteral("Actions"));

    CloseButton = new QPushButton(QStringLiteral("Close"), this);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::close);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(CloseButton);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Tabs);
    layout->addLayout(bottom);

    fillActions();
    Refresh();
    resize(460, 380);
}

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

QWidget *TCustomizeDlg::createBarsPage()
{
    auto *page = new QWidget;
    MenuBarBox = new QCheckBox(QStringLiteral("Menu Bar"), page);
    ToolBarBox = new QCheckBox(QStringLiteral("Tool Bar"), page);
    const QString rule = QStringLiteral("A shown bar must hold Customize, so that this dialog can be opened again.");
    MenuBarBox->setToolTip(rule);
    ToolBarBox->setToolTip(rule);
    auto *bars = new QGroupBox(QStringLiteral("Bars"), page);
    auto *barsLayout = new QHBoxLayout(bars);
    barsLayout->addWidget(MenuBarBox);
    barsLayout->addWidget(ToolBarBox);
    barsLayout->addStretch(1);

    ToolBarItems = new QListWidget(page);
    ToolBarItems->setIconSize(QSize(16, 16));
    MoveUpButton = new QPushButton(QStringLiteral("Move Up"), page);
    MoveDownButton = new QPushButton(QStringLiteral("Move Down"), page);
    RemoveButton = new QPushButton(QStringLiteral("Remove"), page);
    ResetButton = new QPushButton(QStringLiteral("Reset"), page);
    ResetButton->setToolTip(QStringLiteral("Restore the menu bar and the tool bar as designed"));
    auto *items = new QGroupBox(QStringLiteral("Tool bar items"), page);
    auto *itemsLayout = new QGridLayout(items);
    itemsLayout->addWidget(ToolBarItems, 0, 0, 5, 1);
    itemsLayout->addWidget(MoveUpButton, 0, 1);
    itemsLayout->addWidget(MoveDownButton, 1, 1);
    itemsLayout->addWidget(RemoveButton, 2, 1);
    itemsLayout->setRowStretch(3, 1);
    itemsLayout->addWidget(ResetButton, 4, 1);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(bars);
    layout->addWidget(items, 1);

    connect(MenuBarBox, &QCheckBox::clicked, this,
            [this](bool on) { apply([on](TActionManager::Layout &l) { l.menuBarVisible = on; }); });
    connect(ToolBarBox, &QCheckBox::clicked, this,
            [this](bool on) { apply([on](TActionManager::Layout &l) { l.toolBarVisible = on; }); });
    connect(ToolBarItems, &QListWidget::currentRowChanged, this, &TCustomizeDlg::updateButtons);
    auto move = [this](int step) {
        const int row = ToolBarItems->currentRow();
        const int to = row + step;
        if (row < 0 || to < 0 || to >= ToolBarItems->count())
            return;
        apply([row, to](TActionManager::Layout &l) { l.toolBar.move(row, to); });
        ToolBarItems->setCurrentRow(to);
    };
    connect(MoveUpButton, &QPushButton::clicked, this, [move] { move(-1); });
    connect(MoveDownButton, &QPushButton::clicked, this, [move] { move(1); });
    connect(RemoveButton, &QPushButton::clicked, this, [this] {
        const int row = ToolBarItems->currentRow();
        if (row < 0)
            return;
        apply([row](TActionManager::Layout &l) { l.toolBar.removeAt(row); });
        ToolBarItems->setCurrentRow(qMin(row, ToolBarItems->count() - 1));
    });
    connect(ResetButton, &QPushButton::clicked, this,
            [this] { apply([this](TActionManager::Layout &l) { l = manager_->DesignLayout; }); });
    return page;
}

QWidget *TCustomizeDlg::createActionsPage()
{
    auto *page = new QWidget;
    CategoryList = new QListWidget(page);
    ActionList = new QListWidget(page);
    ActionList->setIconSize(QSize(16, 16));
    AddToToolBarButton = new QPushButton(QStringLiteral("Add to Tool Bar"), page);
    MenuChoice = new QComboBox(page);
    AddToMenuButton = new QPushButton(QStringLiteral("Add to Menu"), page);

    auto *layout = new QGridLayout(page);
    layout->addWidget(plainLabel(QStringLiteral("Categories:"), page), 0, 0);
    layout->addWidget(plainLabel(QStringLiteral("Actions:"), page), 0, 1);
    layout->addWidget(CategoryList, 1, 0);
    layout->addWidget(ActionList, 1, 1);
    layout->setColumnStretch(0, 2);
    layout->setColumnStretch(1, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(AddToToolBarButton);
    buttons->addStretch(1);
    buttons->addWidget(plainLabel(QStringLiteral("Menu:"), page));
    buttons->addWidget(MenuChoice);
    buttons->addWidget(AddToMenuButton);
    layout->addLayout(buttons, 2, 0, 1, 2);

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
                if (!l.toolBar.contains(name))
                    l.toolBar.append(name);
            });
            ToolBarItems->setCurrentRow(ToolBarItems->count() - 1);
        }
    });
    connect(AddToMenuButton, &QPushButton::clicked, this, [this] {
        const int menu = MenuChoice->currentIndex();
        if (QAction *a = chosenAction(); a && menu >= 0) {
            const QString name = a->objectName();
            apply([name, menu](TActionManager::Layout &l) {
                if (menu < l.menus.size() && !l.menus[menu].items.contains(name))
                    l.menus[menu].items.append(name);
            });
        }
    });
    return page;
}

void TCustomizeDlg::fillActions()
{
    CategoryList->clear();
    CategoryList->addItems(manager_->Categories());
    CategoryList->setCurrentRow(0);
}

QAction *TCustomizeDlg::chosenAction() const
{
    const QListWidgetItem *item = ActionList->currentItem();
    return item ? manager_->Action(item->data(Qt::UserRole).toString()) : nullptr;
}

void TCustomizeDlg::Refresh()
{
    const TActionManager::Layout &l = manager_->CurrentLayout;
    {
        const QSignalBlocker block(ToolBarItems);
        const int row = ToolBarItems->currentRow();
        ToolBarItems->clear();
        for (const QString &name : l.toolBar) {
            if (name == kSeparator) {
                // A blank picture keeps the caption in line with the others.
                QPixmap blank(16, 16);
                blank.fill(Qt::transparent);
                auto *item = new QListWidgetItem(QIcon(blank), QStringLiteral("Separator"), ToolBarItems);
                item->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
            } else if (QAction *a = manager_->Action(name)) {
                new QListWidgetItem(a->icon(), DisplayText(a->text()), ToolBarItems);
            }
        }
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

TActionManager::Layout TCustomizeDlg::changed(const std::function<void(TActionManager::Layout &)> &change) const
{
    TActionManager::Layout l = manager_->CurrentLayout;
    change(l);
    return l;
}

void TCustomizeDlg::apply(const std::function<void(TActionManager::Layout &)> &change)
{
    const TActionManager::Layout l = changed(change);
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
    MenuBarBox->setEnabled(usable([](TActionManager::Layout &c) { c.menuBarVisible = !c.menuBarVisible; }));
    ToolBarBox->setEnabled(usable([](TActionManager::Layout &c) { c.toolBarVisible = !c.toolBarVisible; }));

    const int row = ToolBarItems->currentRow();
    MoveUpButton->setEnabled(row > 0);
    MoveDownButton->setEnabled(row >= 0 && row + 1 < ToolBarItems->count());
    RemoveButton->setEnabled(row >= 0 && usable([row](TActionManager::Layout &c) { c.toolBar.removeAt(row); }));
    ResetButton->setEnabled(l != manager_->DesignLayout);

    const QAction *a = chosenAction();
    const int menu = MenuChoice->currentIndex();
    AddToToolBarButton->setEnabled(a && !l.toolBar.contains(a->objectName()));
    AddToMenuButton->setEnabled(a && menu >= 0 && menu < l.menus.size() &&
                                !l.menus[menu].items.contains(a->objectName()));
}
