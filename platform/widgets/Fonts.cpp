/*
 * Registers Qt font substitutions so the design fonts map to installed families. It also builds
 * fonts sized in pixels, and gives each widget of a window the pixel height named in its property.
 */
#include "platform/widgets/Fonts.h"

#include <QVariant>
#include <QWidget>

#include <QFont>
#include <QStringList>

void InstallFontSubstitutes()
{
    const QString sans = QStringLiteral("Liberation Sans");
    // When the named family is missing, Qt tries the substitutes in the order listed.
    QFont::insertSubstitutions(QStringLiteral("Arial"), {sans, QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), {sans, QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Segoe UI"), {sans, QStringLiteral("DejaVu Sans")});
    // No packaged casual face has Cyrillic letters; the plain sans keeps captions whole.
    QFont::insertSubstitutions(QStringLiteral("Comic Sans MS"), {sans, QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Times New Roman"),
                               {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")});
}

QFont DesignFont(const char *family, int pixelSize, bool bold)
{
    QFont f(QString::fromLatin1(family));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

void ApplyFontPixelSizes(QWidget *window)
{
    QList<QWidget *> widgets{window};
    // Parents come before their children.
    widgets += window->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        const QVariant size = w->property("fontPixelSize");
        // A widget without the property keeps the font it has, including one passed down from its
        // parent.
        if (!size.isValid())
            continue;
        QFont f = w->font();
        f.setPixelSize(size.toInt());
        // A parent's font reaches children that set none of their own. Each child with the
        // property is handled later and overrides it.
        w->setFont(f);
    }
}
