/*
 * Saves a widget as a PNG picture plus a text list of its widget tree and focus chain, and
 * compares two folders of such pictures pixel by pixel. save() first lets pending events run, then
 * grabs the picture, writes the tree through writeTree and the focus chain, and writes the PNG.
 * run() sets the offscreen environment before the QApplication exists. It then hands the arguments
 * either to compare() or, once the output folder exists and the course folder is current, to the
 * program's own grab callback. compare() gives 0 or 1, and run() gives 2 for bad usage or a folder
 * it cannot make or enter.
 */
#pragma once

// What the two grab programs share: a PNG picture and a text list of a window's widgets (class,
// name, geometry, font, shown or hidden, and the focus chain), the pixel-for-pixel comparison of
// two grab folders, and the main block with its usage.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QStringList>
#include <QTextStream>
#include <QWidget>

#include <cstdio>
#include <functional>

namespace grab {

// Writes one line per widget, indented two spaces per depth, and recurses into widget children in
// children() order, skipping non-widget objects. The position is relative to the parent.
// pixelSize() is -1 for a font sized in points.
inline void writeTree(const QWidget *w, int depth, QTextStream &out)
{
    const QFont f = w->font();
    out << QString(depth * 2, QLatin1Char(' ')) << w->metaObject()->className() << ' ' << w->objectName() << ' '
        << w->geometry().x() << ',' << w->geometry().y() << ' ' << w->width() << 'x' << w->height() << ' ' << f.family()
        << ' ' << f.pixelSize() << "px" << (f.bold() ? " bold" : "") << (f.italic() ? " italic" : "")
        << (w->isHidden() ? " hidden" : "") << '\n';
    for (const QObject *c : w->children())
        if (c->isWidgetType())
            writeTree(static_cast<const QWidget *>(c), depth + 1, out);
}

// Pending events run before the grab, so that queued layouts and repaints are in the picture.
inline bool save(QWidget *w, const QString &dir, const QString &name)
{
    QApplication::processEvents();
    const QImage image = w->grab().toImage();
    QFile tree(QDir(dir).filePath(name + QStringLiteral(".txt")));
    if (tree.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        QTextStream out(&tree);
        writeTree(w, 0, out);
        // The focus chain's named widgets, in order.
        out << "focus chain:";
        // The walk starts after w and stops when it comes back to w or reaches null, so w itself
        // is never listed. Unnamed widgets and widgets with NoFocus are left out.
        for (QWidget *f = w->nextInFocusChain(); f && f != w; f = f->nextInFocusChain())
            if (!f->objectName().isEmpty() && f->focusPolicy() != Qt::NoFocus)
                out << ' ' << f->objectName();
        out << '\n';
    }
    // Only the PNG decides the result. A tree file that cannot be opened is skipped silently and
    // does not fail the grab.
    const bool ok = image.save(QDir(dir).filePath(name + QStringLiteral(".png")), "PNG");
    std::printf("%s %s\n", ok ? "saved" : "FAILED", qPrintable(name));
    return ok;
}

// Five rounds let events posted while one round is handled run in a later round. A single
// processEvents() call can leave such deferred work behind.
inline void settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// Walks only the pictures of a, sorted by name, so a picture that exists only in b is not
// reported. Both images are converted to ARGB32, so a difference in stored format alone never
// counts; only pixel values do.
inline int compare(const QString &a, const QString &b)
{
    bool same = true;
    const QStringList names = QDir(a).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    // An empty or missing folder a fails, rather than passing with nothing compared.
    if (names.isEmpty()) {
        std::printf("no pictures in %s\n", qPrintable(a));
        return 1;
    }
    for (const QString &name : names) {
        const QImage x = QImage(QDir(a).filePath(name)).convertToFormat(QImage::Format_ARGB32);
        const QImage y = QImage(QDir(b).filePath(name)).convertToFormat(QImage::Format_ARGB32);
        if (y.isNull()) {
            std::printf("%-32s missing in %s\n", qPrintable(name), qPrintable(b));
            same = false;
            continue;
        }
        if (x.size() != y.size()) {
            std::printf("%-32s sizes differ: %dx%d against %dx%d\n", qPrintable(name), x.width(), x.height(), y.width(),
                        y.height());
            same = false;
            continue;
        }
        qint64 differ = 0;
        // The box starts as a null QRect, and each union with a 1x1 rect grows it to the bounding
        // box. For example, differing pixels at (3,4) and (10,2) give a box at (3,2) that is 8x3.
        QRect box;
        for (int row = 0; row < x.height(); ++row) {
            const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
            const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
            for (int col = 0; col < x.width(); ++col) {
                if (p[col] != q[col]) {
                    ++differ;
                    box |= QRect(col, row, 1, 1);
                }
            }
        }
        if (differ == 0) {
            std::printf("%-32s identical\n", qPrintable(name));
        } else {
            // The pixel total is multiplied in 64 bits, so large pictures do not overflow int.
            std::printf("%-32s %lld of %lld pixels differ, within (%d,%d) %dx%d\n", qPrintable(name),
                        static_cast<long long>(differ), static_cast<long long>(x.width()) * x.height(), box.x(),
                        box.y(), box.width(), box.height());
            same = false;
        }
    }
    return same ? 0 : 1;
}

// The main block of a grab program: offscreen, at 96 dpi, with the windows' font substitutes;
// "PROGRAM OUTDIR [COURSEDIR]" grabs, "PROGRAM --compare A B" compares.
inline int run(int argc, char **argv, const char *program, const QString &defaultCourse,
               const std::function<void()> &installFonts, const std::function<int(const QString &)> &grabWindows)
{
    // Stdout is unbuffered, so each "saved"/"FAILED" line appears at once and in order with
    // stderr, even if the process dies.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    // These variables must be set before the QApplication below is constructed, because the
    // platform plugin is chosen while it is being built.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
    // Shared OpenGL contexts can only be requested before the application object exists, which Qt
    // WebEngine needs.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    installFonts();
    const QStringList args = app.arguments();
    // Exactly four arguments with "--compare" compare; two or three arguments grab. Anything else
    // prints the usage and gives 2.
    if (args.size() == 4 && args[1] == QLatin1String("--compare"))
        return compare(args[2], args[3]);
    if (args.size() == 2 || args.size() == 3) {
        const QString courseDir = args.size() == 3 ? args[2] : defaultCourse;
        if (!QDir().mkpath(args[1])) {
            std::fprintf(stderr, "cannot make %s\n", qPrintable(args[1]));
            return 2;
        }
        // OUTDIR is made absolute before the current directory changes. Otherwise a relative
        // OUTDIR would resolve inside the course folder.
        const QString out = QDir(args[1]).absolutePath();
        if (!QDir::setCurrent(courseDir)) {
            std::fprintf(stderr, "no course folder %s\n", qPrintable(courseDir));
            return 2;
        }
        return grabWindows(out);
    }
    std::fprintf(stderr, "usage: %s OUTDIR [COURSEDIR] | %s --compare A B\n", program, program);
    return 2;
}

}  // namespace grab
