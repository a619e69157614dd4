// The floor of the start-up benchmark: a minimal Qt Widgets program that shows one window.
// Built twice: "floor_widgets" links Qt Widgets alone; "floor_modules" (FLOOR_ALL_MODULES)
// also links the Qt modules the two programs link (web engine, multimedia, printing) and
// references a symbol of each so that the linker keeps them, without starting any of them.

#include <QApplication>
#include <QLabel>

#ifdef FLOOR_ALL_MODULES
#include <QMediaPlayer>
#include <QPrintDialog>
#include <QVideoWidget>
#include <QWebEngineView>
#endif

int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
#ifdef FLOOR_ALL_MODULES
    const QMetaObject *volatile kept[] = {&QWebEngineView::staticMetaObject, &QMediaPlayer::staticMetaObject,
                                          &QVideoWidget::staticMetaObject, &QPrintDialog::staticMetaObject};
    if (argc > 99)  // never: only keeps the references
        for (const QMetaObject *m : kept)
            qInfo("%s", m->className());
#endif
    QLabel window(QStringLiteral("floor"));
    window.resize(431, 150);
    window.show();
    return app.exec();
}
