#include "ActionManager.h"

#include "LarkonControls.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProxyStyle>
#include <QToolBar>
#include <QToolButton>

namespace {
const char *const kCategory = "category";
const char *const kImageIndex = "imageIndex";
const QString kSeparator = QStringLiteral("-");

// Tool bar buttons with a narrower frame around picture and caption, so that a bar of
// captioned items fits the window's width.
class CompactBarStyle : public QProxyStyle {
public:
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override
    {
        QSize s = QProxyStyle::sizeFromContents(type, option, size, widget);
        if (type == CT_ToolButton)
            s.rwidth() -= 4;
        return s;
    }
};

QStyle *compactBarStyle()
{
    // Made once for the program; the application owns it from then on.
    static QPointer<QStyle> style;
    if (!style) {
        style = new CompactBarStyle;
        style->setParent(qApp);
    }
    return style;
}
}  // namespace

TActionManager::TActionManager(QObject *owner, TImageList *images, const QString &name) : QObject(owner), Images(images)
{
    setObjectName(name);
}

QAction *TActionManager::AddAction(const QString &name, const QString &category, const QString &caption, int imageIndex,
                                   const QString &hint)
{
    auto *action = new QAction(caption, this);
    action->setObjectName(name);
    action->setProperty(kCategory, category);
    action->setProperty(kImageIndex, imageIndex);
    if (Images && imageIndex >= 0 && imageIndex < Images->Count())
        action->setIcon(Images->Icon(imageIndex));
    action->setToolTip(hint.isEmpty() ? caption : hint);
    action->setIconVisibleInMenu(true);
    actions_.append(action);
    return action;
}

QAction *TActionManager::Action(const QString &name) const
{
    for (QAction *a : actions_) {
        if (a->objectName() == name)
            return a;
    }
    return nullptr;
}

QString TActionManager::Category(const QAction *action)
{
    return action->property(kCategory).toString();
}

int TActionManager::ImageIndex(const QAction *action)
{
    const QVariant v = action->property(kImageIndex);
    return v.isValid() ? v.toInt() : -1;
}

void TActionManager::BuildBars(QMenuBar *menuBar, QToolBar *toolBar) const
{
    if (menuBar) {
        menuBar->clear();
        for (QMenu *old : menuBar->findChildren<QMenu *>(Qt::FindDirectChildrenOnly))
            delete old;
        for (const Menu &m : CurrentLayout.menus) {
            QMenu *menu = menuBar->addMenu(m.caption);
            for (const QString &item : m.items) {
                if (item == kSeparator)
                    menu->addSeparator();
                else if (QAction *a = Action(item))
                    menu->addAction(a);
            }
        }
    }
    if (toolBar) {
        toolBar->clear();
        for (const QString &item : CurrentLayout.toolBar) {
            if (item == kSeparator)
                toolBar->addSeparator();
            else if (QAction *a = Action(item))
                toolBar->addAction(a);
        }
        for (QToolButton *b : toolBar->findChildren<QToolButton *>())
            b->setStyle(compactBarStyle());
    }
}
