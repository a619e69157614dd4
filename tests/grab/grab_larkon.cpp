// Saves a PNG picture of every larkon window, built offscreen on the demo course, and a text
// file listing each window's widgets (class, name, geometry, font, shown or hidden):
//
//   grab_larkon OUTDIR [COURSEDIR]     grab the windows into OUTDIR
//   grab_larkon --compare A B          compare the pictures of two grab folders
//
// The windows are grabbed at fixed sizes with no web page loaded, so that two grabs of the same
// build are identical and two builds can be compared pixel for pixel. The compare mode prints,
// for each picture, whether the two are identical and how many pixels differ, and exits with 1
// when any picture differs or is missing.
#include "tests/grab/GrabWindows.h"
#include "larkon/ActionManager.h"
#include "larkon/CustomizeDlg.h"
#include "platform/widgets/AppTitle.h"
#include "platform/widgets/Fonts.h"
#include "larkon/LarkonApp.h"
#include "larkon/LarkonShared.h"
#include "larkon/Unit1.h"
#include "larkon/Unit2.h"
#include "larkon/Unit3.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QPointer>
#include <QTabWidget>
#include <QTextStream>
#include <QWidget>

#include <cstdio>

namespace {

using grab::save;

// A left click on a control, as the user makes it.
void click(QWidget *w)
{
    const QPointF at = QRectF(w->rect()).center();
    const QPointF global = w->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
}

QWidget *control(QWidget *window, const char *name)
{
    return window->findChild<QWidget *>(QLatin1String(name));
}

// Grabs the windows into the folder out, the course folder being the current directory.
int grabWindows(const QString &out)
{
    // A saved bar layout of an earlier run would change the bars.
    QFile::remove(QStringLiteral("toolbar.dat"));
    SetApplicationTitle(LarkonTitle());
    CreateLarkonForms();
    bool ok = true;

    Form3->Show();
    Form3->SetAlphaBlendValue(255);
    ok &= save(Form3, out, QStringLiteral("Form3-splash"));
    Form3->hide();

    // The main window at its starting size, on each of its pages, with the left column shown.
    Form1->show();
    Form1->resize(TForm1::kClientWidth, TForm1::kClientHeight);
    ok &= save(Form1, out, QStringLiteral("Form1-topics"));
    click(control(Form1, "Panel3"));
    ok &= save(Form1, out, QStringLiteral("Form1-topics-column"));
    click(control(Form1, "SpeedButton3"));
    ok &= save(Form1, out, QStringLiteral("Form1-video"));
    click(control(Form1, "SpeedButton2"));
    ok &= save(Form1, out, QStringLiteral("Form1-test"));
    click(control(Form1, "Panel3"));
    Form1->Add->trigger();
    ok &= save(Form1, out, QStringLiteral("Form1-test-editbar"));
    Form1->resize(1000, 700);
    ok &= save(Form1, out, QStringLiteral("Form1-test-wide"));
    Form1->resize(TForm1::kClientWidth, TForm1::kClientHeight);

    Form2->show();
    ok &= save(Form2, out, QStringLiteral("Form2-about"));
    Form2->hide();

    Form1->CustomizeActionBars1->trigger();
    TCustomizeDlg *dlg = Form1->CustomizeDialog();
    dlg->resize(460, 380);
    auto *tabs = dlg->findChild<QTabWidget *>();
    ok &= save(dlg, out, QStringLiteral("CustomizeDlg-toolbars"));
    tabs->setCurrentIndex(1);
    ok &= save(dlg, out, QStringLiteral("CustomizeDlg-actions"));

    DestroyLarkonForms();
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char **argv)
{
    return grab::run(argc, argv, "grab_larkon", QStringLiteral(DORVAL_COURSES_DIR "/larkon"), InstallFontSubstitutes,
                     grabWindows);
}
