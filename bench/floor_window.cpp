// The floors of the start-up benchmark: minimal Qt Widgets programs that show one window.
// Built three times: "floor_widgets" links Qt Widgets alone; "floor_modules" (FLOOR_ALL_MODULES)
// also links the Qt modules the two programs link (web engine, multimedia, printing) and
// references a symbol of each so that the linker keeps them, without starting any of them;
// "floor_tree" (FLOOR_TREE as well) first reads the topic tree file "it.dat" of the current
// directory (Windows-1251 text, one topic per line, its depth in leading tabs or blanks) and
// builds its tree in a plain tree widget, then shows a window of the splash window's size.

#include <QApplication>
#include <QLabel>

#ifdef FLOOR_ALL_MODULES
#include <QMediaPlayer>
#include <QPrintDialog>
#include <QVideoWidget>
#include <QWebEngineView>
#endif

#ifdef FLOOR_TREE
#include <QFile>
#include <QTreeWidget>

#include <iconv.h>

#include <vector>

namespace {

QString fromWin1251(const QByteArray &bytes)
{
    QByteArray out(bytes.size() * 3 + 4, Qt::Uninitialized);
    iconv_t cd = iconv_open("UTF-8", "CP1251");
    char *in = const_cast<char *>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char *to = out.data();
    size_t outLeft = size_t(out.size());
    iconv(cd, &in, &inLeft, &to, &outLeft);
    iconv_close(cd);
    return QString::fromUtf8(out.constData(), out.size() - qsizetype(outLeft));
}

// The tree of the file in `tree`; false on a line too deep.
bool readTree(const QString &path, QTreeWidget &tree)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = f.readAll();
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    const QString text = fromWin1251(bytes);
    std::vector<QTreeWidgetItem *> last;  // the last topic at each depth
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype end = at;
        while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        qsizetype depth = 0;
        while (at + depth < end && (text[at + depth] == u'\t' || text[at + depth] == u' '))
            ++depth;
        if (last.empty())
            depth = 0;
        if (depth > qsizetype(last.size()))
            return false;
        last.resize(size_t(depth));
        auto *item = depth == 0 ? new QTreeWidgetItem(&tree) : new QTreeWidgetItem(last.back());
        item->setText(0, text.mid(at + depth, end - at - depth));
        last.push_back(item);
        at = end;
        if (at < text.size() && text[at] == u'\r')
            ++at;
        if (at < text.size() && text[at] == u'\n')
            ++at;
    }
    return true;
}

}  // namespace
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
#ifdef FLOOR_TREE
    QTreeWidget tree;
    if (!readTree(QStringLiteral("it.dat"), tree))
        return 1;
    QLabel window(QStringLiteral("floor: %1 topics").arg(tree.topLevelItemCount()));
    window.resize(649, 514);
#else
    QLabel window(QStringLiteral("floor"));
    window.resize(431, 150);
#endif
    window.show();
    return app.exec();
}
