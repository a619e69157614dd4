// Saves a PNG picture of every morvik window, built offscreen on the demo course with the
// privileged account signed in, and a text file listing each window's widgets (class, name,
// geometry, font, shown or hidden):
//
//   grab_morvik OUTDIR [COURSEDIR]     grab the windows into OUTDIR
//   grab_morvik --compare A B          compare the pictures of two grab folders
//
// The windows are grabbed at fixed sizes, the test runner without a draw, so that two grabs of
// the same build are identical and two builds can be compared pixel for pixel. The compare mode
// prints, for each picture, whether the two are identical and how many pixels differ, and exits
// with 1 when any picture differs or is missing.
#include "morvik/Course.h"
#include "morvik/MorvikApp.h"
#include "morvik/Unit1.h"
#include "morvik/Unit2.h"
#include "morvik/Unit3.h"
#include "morvik/Unit4.h"
#include "morvik/Unit5.h"
#include "morvik/Unit6.h"
#include "morvik/Unit7.h"
#include "morvik/Unit8.h"
#include "morvik/Unit9.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/Skin.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTextStream>
#include <QWidget>

#include <cstdio>

namespace {

void writeTree(const QWidget *w, int depth, QTextStream &out)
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

bool save(QWidget *w, const QString &dir, const QString &name)
{
    QApplication::processEvents();
    const QImage image = w->grab().toImage();
    QFile tree(QDir(dir).filePath(name + QStringLiteral(".txt")));
    if (tree.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        QTextStream out(&tree);
        writeTree(w, 0, out);
        // The focus chain's named widgets, in order.
        out << "focus chain:";
        for (QWidget *f = w->nextInFocusChain(); f && f != w; f = f->nextInFocusChain())
            if (!f->objectName().isEmpty() && f->focusPolicy() != Qt::NoFocus)
                out << ' ' << f->objectName();
        out << '\n';
    }
    const bool ok = image.save(QDir(dir).filePath(name + QStringLiteral(".png")), "PNG");
    std::printf("%s %s\n", ok ? "saved" : "FAILED", qPrintable(name));
    return ok;
}

void settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

int grab(const QString &outDir, const QString &courseDir)
{
    if (!QDir().mkpath(outDir)) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(outDir));
        return 2;
    }
    const QString out = QDir(outDir).absolutePath();
    if (!QDir::setCurrent(courseDir)) {
        std::fprintf(stderr, "no course folder %s\n", qPrintable(courseDir));
        return 2;
    }
    SetApplicationTitle(MorvikTitle());
    ApplySkin(*qApp);
    CreateMorvikForms();
    bool ok = true;

    // The login window before anybody signs in, and the main menu as it stands then.
    Form3->show();
    settle();
    ok &= save(Form3, out, QStringLiteral("Form3-login"));
    Form3->hide();
    Form1->show();
    settle();
    ok &= save(Form1, out, QStringLiteral("Form1-main-nobody"));

    // From here on the privileged account is signed in, so that its controls show.
    TSession::instance().SignIn(PrivilegedLogin);
    settle();
    ok &= save(Form1, out, QStringLiteral("Form1-main"));

    // The test runner without a draw: a draw is random.
    Form2->show();
    ok &= save(Form2, out, QStringLiteral("Form2-runner"));
    Form2->hide();

    const struct {
        TForm *form;
        const char *name;
    } plain[] = {{Form4, "Form4-editor"},
                 {Form5, "Form5-users"},
                 {Form6, "Form6-results"},
                 {Form8, "Form8-testmenu"},
                 {Form9, "Form9-about"}};
    for (const auto &p : plain) {
        p.form->Show();
        settle();
        ok &= save(p.form, out, QString::fromLatin1(p.name));
        p.form->hide();
    }

    // The materials browser in each section, chosen by the main menu's button that is down.
    const char *sections[3][2] = {
        {"sSpeedButton1", "Form7-lectures"}, {"sSpeedButton2", "Form7-exercises"}, {"sSpeedButton3", "Form7-videos"}};
    for (const auto &s : sections) {
        auto *button = Form1->findChild<TsSpeedButton *>(QLatin1String(s[0]));
        if (!button) {
            std::printf("FAILED %s: no %s\n", s[1], s[0]);
            ok = false;
            continue;
        }
        button->SetDown(true);
        Form7->Show();
        settle();
        Form7->setWindowState(Qt::WindowNoState);
        Form7->resize(1000, 700);
        settle();
        ok &= save(Form7, out, QString::fromLatin1(s[1]));
        Form7->hide();
    }

    DestroyMorvikForms();
    return ok ? 0 : 1;
}

int compare(const QString &a, const QString &b)
{
    bool same = true;
    const QStringList names = QDir(a).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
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
            std::printf("%-32s %lld of %lld pixels differ, within (%d,%d) %dx%d\n", qPrintable(name),
                        static_cast<long long>(differ), static_cast<long long>(x.width()) * x.height(), box.x(),
                        box.y(), box.width(), box.height());
            same = false;
        }
    }
    return same ? 0 : 1;
}

}  // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    InstallFontSubstitutes();
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("--compare"))
        return compare(args[2], args[3]);
    if (args.size() == 2 || args.size() == 3)
        return grab(args[1], args.size() == 3 ? args[2] : QStringLiteral(DORVAL_COURSES_DIR "/morvik"));
    std::fprintf(stderr, "usage: grab_morvik OUTDIR [COURSEDIR] | grab_morvik --compare A B\n");
    return 2;
}
