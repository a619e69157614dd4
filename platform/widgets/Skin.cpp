#include "platform/widgets/Skin.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QStyleFactory>
#include <QWidget>

static void initSkinResources()
{
    Q_INIT_RESOURCE(platform_widgets);
}

namespace {

// Under an application style sheet Qt stops passing a widget's font on to its children, yet
// the windows give a whole panel its font ("for everything on it"). This filter passes it on
// again: a control whose font was not set by the program takes its parent's font, also when
// the parent's font changes later. A font the program sets on a control stays.
class FontInheritance : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        const QEvent::Type t = e->type();
        if (t == QEvent::ChildAdded) {
            // A new control starts with its parent's font, as without a style sheet.
            QObject *child = static_cast<QChildEvent *>(e)->child();
            if (o->isWidgetType() && child->isWidgetType()) {
                auto *cw = static_cast<QWidget *>(child);
                if (follows(cw))
                    give(cw, static_cast<QWidget *>(o)->font());
            }
            return false;
        }
        if (t != QEvent::FontChange && t != QEvent::Polish)
            return false;
        auto *w = qobject_cast<QWidget *>(o);
        if (!w)
            return false;
        if (t == QEvent::Polish) {
            if (follows(w) && w->parentWidget())
                give(w, w->parentWidget()->font());
            return false;
        }
        // A font change that this filter did not make is the program's own.
        if (w != applying_ && w->testAttribute(Qt::WA_SetFont))
            w->setProperty(kInherited, false);
        const QFont f = w->font();
        for (QObject *c : w->children()) {
            auto *child = qobject_cast<QWidget *>(c);
            if (child && follows(child))
                give(child, f);
        }
        return false;
    }

private:
    static constexpr const char *kInherited = "dorvalInheritedFont";

    static bool follows(QWidget *w)
    {
        return !w->isWindow() && (!w->testAttribute(Qt::WA_SetFont) || w->property(kInherited).toBool());
    }

    void give(QWidget *w, const QFont &f)
    {
        if (w->property(kInherited).toBool() && w->font() == f)
            return;
        w->setProperty(kInherited, true);
        QWidget *outer = applying_;
        applying_ = w;
        w->setFont(f);
        applying_ = outer;
    }

    QWidget *applying_ = nullptr;
};

}  // namespace

QString SkinName()
{
    return QStringLiteral("NextAlpha (внутренний)");
}

QString SkinVersion()
{
    return QStringLiteral("Qt style sheet skin, version 1.0");
}

QString SkinStyleSheet()
{
    initSkinResources();
    QFile f(QStringLiteral(":/skin/nextalpha.qss"));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

void ApplySkin(QApplication &app)
{
    static QPointer<FontInheritance> inheritance;
    if (!inheritance) {
        inheritance = new FontInheritance(&app);
        app.installEventFilter(inheritance);
    }
    // A style that draws the same on every desktop, under the sheet.
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        app.setStyle(fusion);
    app.setStyleSheet(SkinStyleSheet());
}
