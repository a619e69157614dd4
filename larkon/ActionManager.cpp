#include "larkon/ActionManager.h"

#include "platform/widgets/Dialogs.h"
#include "platform/core/Error.h"
#include "larkon/ImageList.h"
#include "platform/core/Paths.h"
#include "platform/core/WholeFile.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProxyStyle>
#include <QToolBar>
#include <QToolButton>

#include <limits>

namespace {
// Dynamic property names under which AddAction stores the category and image index on each
// QAction; Category and ImageIndex read them back.
const char *const kCategory = "category";
const char *const kImageIndex = "imageIndex";
// An item equal to this is a separator line, never an action name; readOptions refuses options
// keyed by it.
const QString kSeparator = QStringLiteral("-");

// The file's kind and the version of its form.
const QString kFormat = QStringLiteral("larkon action bars");
// FromJson refuses a document with any other version number.
constexpr int kVersion = 1;

// Tool bar buttons with a narrower frame around picture and caption, so that a bar of
// captioned items fits the window's width.
class CompactBarStyle : public QProxyStyle {
public:
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override
    {
        QSize s = QProxyStyle::sizeFromContents(type, option, size, widget);
        // Only tool buttons are narrowed, by 4 pixels; every other kind of content keeps the size
        // the base style gives.
        if (type == CT_ToolButton)
            s.rwidth() -= 4;
        return s;
    }
};

// The QPointer turns null if the application deletes the style, and a new one is then made on the
// next call.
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

QJsonArray toArray(const QStringList &items)
{
    QJsonArray a;
    for (const QString &item : items)
        a.append(item);
    return a;
}

// A list of texts; false for anything else.
bool readStrings(const QJsonValue &value, QStringList &out)
{
    if (!value.isArray())
        return false;
    out.clear();
    for (const QJsonValue &v : value.toArray()) {
        if (!v.isString())
            return false;
        out << v.toString();
    }
    return true;
}

// A count: a whole number from 0 to the largest int.
bool readCount(const QJsonValue &value, int &out)
{
    if (!value.isDouble())
        return false;
    const double d = value.toDouble();
    // The last test refuses fractions: 2.5 becomes qint64 2, and 2.0 differs from 2.5. The range
    // is checked first, so the cast only sees values from 0 to the largest int.
    if (d < 0 || d > std::numeric_limits<int>::max() || d != double(qint64(d)))
        return false;
    out = int(d);
    return true;
}

// Indexed by the Shows value (Both 0, Caption 1, Image 2), so the order must match the enum's.
const char *const kShows[] = {"both", "caption", "image"};

// The options of a bar's items; written only for items whose options differ from their
// actions', so that a bar without any is written as before.
QJsonObject toObject(const TActionManager::Options &options)
{
    QJsonObject out;
    for (auto it = options.cbegin(); it != options.cend(); ++it) {
        if (it->IsDefault())
            continue;
        // For example Shows::Image gives "image"; the caption is written only when one is set.
        QJsonObject o{{"shows", QString::fromLatin1(kShows[int(it->shows)])}};
        if (it->caption)
            o.insert("caption", *it->caption);
        out.insert(it.key(), o);
    }
    return out;
}

// Item options of a bar whose items are `items`; false for anything else.
bool readOptions(const QJsonValue &value, const QStringList &items, TActionManager::Options &out)
{
    // Absent options give an empty map and true; an object must key only items of this bar.
    out.clear();
    if (value.isUndefined())
        return true;
    if (!value.isObject())
        return false;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        // A key must be one of this bar's action items, not the separator, and its value an
        // object.
        if (it.key() == kSeparator || !items.contains(it.key()) || !it.value().isObject())
            return false;
        const QJsonObject o = it.value().toObject();
        TActionManager::ItemOptions options;
        if (o.contains("caption")) {
            if (!o.value("caption").isString())
                return false;
            options.caption = o.value("caption").toString();
        }
        // A missing "shows" reads as an empty string, which matches no name, so index reaches 3
        // and the whole document is refused.
        const QString shows = o.value("shows").toString();
        int index = 0;
        while (index < 3 && shows != QLatin1String(kShows[index]))
            ++index;
        if (index == 3)
            return false;
        options.shows = TActionManager::Shows(index);
        out.insert(it.key(), options);
    }
    return true;
}

}  // namespace

TActionManager::TActionManager(QObject *owner, TImageList *images, const QString &name) : QObject(owner), Images(images)
{
    setObjectName(name);
}

QAction *TActionManager::AddAction(const QString &name, const QString &category, const QString &caption, int imageIndex,
                                   const QString &hint)
{
    // Parented to the manager, which thus deletes it.
    auto *action = new QAction(caption, this);
    action->setObjectName(name);
    action->setProperty(kCategory, category);
    action->setProperty(kImageIndex, imageIndex);
    if (Images && imageIndex >= 0 && imageIndex < Images->Count())
        action->setIcon(Images->Icon(imageIndex));
    action->setToolTip(hint.isEmpty() ? caption : hint);
    action->setIconVisibleInMenu(true);
    actions_.append(action);
    // Adding a name again restarts its count at 0; Action still returns the first action of that
    // name.
    UseCounts.insert(name, 0);
    connect(action, &QAction::triggered, this, [this, name] {
        // The count stops at the largest int instead of overflowing.
        int &count = UseCounts[name];
        if (count < std::numeric_limits<int>::max())
            ++count;
    });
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
    // -1 for an action without the property, such as one not made by AddAction.
    return v.isValid() ? v.toInt() : -1;
}

QStringList TActionManager::Categories() const
{
    QStringList out;
    for (const QAction *a : actions_) {
        // Categories come out in the order first met: actions in File, Edit, File give File, Edit.
        if (!out.contains(Category(a)))
            out << Category(a);
    }
    return out;
}

QAction *TActionManager::itemAction(const QString &name, const Options &options, bool inMenu) const
{
    QAction *action = Action(name);
    const ItemOptions o = options.value(name);
    // No action of that name gives null, and BuildBars then skips the item; an item without
    // options uses the action itself.
    if (!action || o.IsDefault())
        return action;
    // An item with options of its own stands for its action: it shows the action's state and
    // hint, and running it runs the action.
    auto *item = new QAction(const_cast<TActionManager *>(this));
    const auto follow = [item, action, o, inMenu] {
        const QString caption = o.caption.value_or(action->text());
        // In a menu an image-only item has no text; on the tool bar the text stays, and the button
        // style hides it instead.
        item->setText(inMenu && o.shows == Shows::Image ? QString() : caption);
        item->setIcon(o.shows == Shows::Caption ? QIcon() : action->icon());
        item->setIconVisibleInMenu(o.shows != Shows::Caption);
        item->setToolTip(action->toolTip());
        item->setEnabled(action->isEnabled());
        item->setVisible(action->isVisible());
    };
    follow();
    connect(action, &QAction::changed, item, follow);
    connect(item, &QAction::triggered, action, [action] { action->trigger(); });
    itemActions_.append(item);
    return item;
}

void TActionManager::BuildBars(QMenuBar *menuBar, QToolBar *toolBar) const
{
    if (menuBar) {
        // clear removes the actions but leaves the menus that addMenu made as children, so they
        // are deleted here or every rebuild would add more.
        menuBar->clear();
        for (QMenu *old : menuBar->findChildren<QMenu *>(Qt::FindDirectChildrenOnly))
            delete old;
    }
    if (toolBar)
        toolBar->clear();
    for (const QPointer<QAction> &old : std::as_const(itemActions_))
        delete old.data();
    itemActions_.clear();

    if (menuBar) {
        for (const Menu &m : CurrentLayout.menus) {
            QMenu *menu = menuBar->addMenu(m.caption);
            // The items' hints show as tool tips, as on the tool bar.
            menu->setToolTipsVisible(true);
            for (const QString &item : m.items) {
                if (item == kSeparator)
                    menu->addSeparator();
                else if (QAction *a = itemAction(item, m.options, true))
                    menu->addAction(a);
            }
        }
    }
    if (toolBar) {
        for (const QString &item : CurrentLayout.toolBar) {
            if (item == kSeparator) {
                toolBar->addSeparator();
            } else if (QAction *a = itemAction(item, CurrentLayout.toolBarOptions, false)) {
                toolBar->addAction(a);
                const Shows shows = CurrentLayout.toolBarOptions.value(item).shows;
                // Only items that show one part get a style of their own; the others keep the
                // bar's style.
                if (auto *b = qobject_cast<QToolButton *>(toolBar->widgetForAction(a)); b && shows != Shows::Both)
                    b->setToolButtonStyle(shows == Shows::Caption ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
            }
        }
        // A click on the tool bar leaves the keyboard focus where it was, so that a command
        // sees the control the user was working in.
        for (QToolButton *b : toolBar->findChildren<QToolButton *>()) {
            b->setStyle(compactBarStyle());
            b->setFocusPolicy(Qt::NoFocus);
        }
    }
}

void TActionManager::SetBars(QMenuBar *menuBar, QToolBar *toolBar)
{
    menuBar_ = menuBar;
    toolBar_ = toolBar;
    // Rebuilds the new bars from the layout already current and shows or hides them.
    SetLayout(CurrentLayout);
}

void TActionManager::SetLayout(const Layout &layout)
{
    CurrentLayout = layout;
    BuildBars(menuBar_, toolBar_);
    if (menuBar_)
        menuBar_->setHidden(!layout.menuBarVisible);
    if (toolBar_)
        toolBar_->setHidden(!layout.toolBarVisible);
}

bool TActionManager::IsUsable(const Layout &layout) const
{
    auto known = [this](const QStringList &items) {
        for (const QString &item : items) {
            if (item != kSeparator && !Action(item))
                return false;
        }
        return true;
    };
    if (!known(layout.toolBar))
        return false;
    bool customizeInMenus = false;
    for (const Menu &m : layout.menus) {
        if (!known(m.items))
            return false;
        // Notes whether any menu holds the customize action; a menu on a hidden menu bar still
        // counts here, so the visibility test below decides.
        if (CustomizeAction && m.items.contains(CustomizeAction->objectName()))
            customizeInMenus = true;
    }
    if (!CustomizeAction)
        return true;
    // For example, a hidden menu bar with the customize action only in a menu, and none on the
    // tool bar, is not usable.
    return (layout.menuBarVisible && customizeInMenus) ||
           (layout.toolBarVisible && layout.toolBar.contains(CustomizeAction->objectName()));
}

// ---- the bar layout file -------------------------------------------------------------------

QByteArray TActionManager::ToJson() const
{
    QJsonArray menus;
    for (const Menu &m : CurrentLayout.menus) {
        QJsonObject menu{{"caption", m.caption}, {"items", toArray(m.items)}};
        if (const QJsonObject options = toObject(m.options); !options.isEmpty())
            menu.insert("options", options);
        menus.append(menu);
    }
    QJsonObject toolBar{{"visible", CurrentLayout.toolBarVisible}, {"items", toArray(CurrentLayout.toolBar)}};
    if (const QJsonObject options = toObject(CurrentLayout.toolBarOptions); !options.isEmpty())
        toolBar.insert("options", options);
    QJsonObject counts;
    for (auto it = UseCounts.cbegin(); it != UseCounts.cend(); ++it)
        counts.insert(it.key(), it.value());
    const QJsonObject root{
        {"format", kFormat},
        {"version", kVersion},
        {"startCount", StartCount},
        {"menuBar", QJsonObject{{"visible", CurrentLayout.menuBarVisible}, {"menus", menus}}},
        {"toolBar", toolBar},
        {"useCounts", counts},
    };
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool TActionManager::FromJson(const QByteArray &bytes)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    const QJsonObject root = doc.object();
    // A version given as the string "1" reads as -1 through toInt and is refused; isDouble also
    // demands a JSON number.
    if (root.value("format").toString() != kFormat || root.value("version").toInt(-1) != kVersion ||
        !root.value("version").isDouble())
        return false;

    // The layout and counts are built in locals, so a failure anywhere below leaves the manager as
    // it was.
    Layout layout;
    int starts = 0;
    if (!readCount(root.value("startCount"), starts))
        return false;

    // A missing object reads as an empty one, whose "visible" is not a bool, so the document is
    // refused.
    const QJsonObject menuBar = root.value("menuBar").toObject();
    const QJsonObject toolBar = root.value("toolBar").toObject();
    if (!menuBar.value("visible").isBool() || !toolBar.value("visible").isBool() || !menuBar.value("menus").isArray())
        return false;
    layout.menuBarVisible = menuBar.value("visible").toBool();
    layout.toolBarVisible = toolBar.value("visible").toBool();
    for (const QJsonValue &v : menuBar.value("menus").toArray()) {
        // A menu that is not an object reads as an empty object; the isObject test below refuses
        // it.
        const QJsonObject m = v.toObject();
        Menu menu;
        if (!v.isObject() || !m.value("caption").isString() || !readStrings(m.value("items"), menu.items) ||
            !readOptions(m.value("options"), menu.items, menu.options))
            return false;
        menu.caption = m.value("caption").toString();
        layout.menus.append(menu);
    }
    if (!readStrings(toolBar.value("items"), layout.toolBar) ||
        !readOptions(toolBar.value("options"), layout.toolBar, layout.toolBarOptions) || !IsUsable(layout))
        return false;

    if (!root.value("useCounts").isObject())
        return false;
    // Starts from the current counts, so actions absent from the file keep theirs; a name no
    // action has makes the whole file refused.
    QMap<QString, int> counts = UseCounts;
    const QJsonObject countObject = root.value("useCounts").toObject();
    for (auto it = countObject.begin(); it != countObject.end(); ++it) {
        int count = 0;
        if (!Action(it.key()) || !readCount(it.value(), count))
            return false;
        counts[it.key()] = count;
    }

    // Everything has been checked; only now do members change.
    UseCounts = counts;
    StartCount = starts;
    SetLayout(layout);
    return true;
}

void TActionManager::LoadFromFile()
{
    const QString path = ResolvePath(CurrentPath(FileName));
    if (QFileInfo::exists(path)) {
        // A file that cannot even be opened is treated as one without a readable layout.
        QFile file(path);
        // A file that opens but holds no usable layout also leads to the question below.
        const bool read = file.open(QIODevice::ReadOnly) && FromJson(file.readAll());
        file.close();
        if (!read &&
            Dialogs::instance().yesNo(
                QStringLiteral("Error"),
                QStringLiteral("Error loading previously saved settings file: %1\rWould you like to delete it?")
                    .arg(FileName)))
            QFile::remove(path);
    }
    // Counted whether or not the file was read, and capped at the largest int.
    if (StartCount < std::numeric_limits<int>::max())
        ++StartCount;
}

bool TActionManager::SaveToFile() const
{
    // Replaced whole or left as it was, with no temporary file left behind.
    try {
        // WriteWholeFile reports failure by throwing PlatformError, caught below.
        WriteWholeFile(ResolvePath(CurrentPath(FileName)), ToJson());
    } catch (const PlatformError &) {
        ShowMessage(QStringLiteral("Unable to save settings"));
        return false;
    }
    return true;
}
