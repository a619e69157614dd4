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
#include "tests/grab/GrabWindows.h"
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
#include "platform/widgets/AppTitle.h"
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

using grab::save;

using grab::settle;

// Grabs the windows into the folder out, the course folder being the current directory.
int grabWindows(const QString &out)
{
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

    // The materials browser in each section, asked for by a click on the main menu's button.
    const char *sections[3][2] = {
        {"sSpeedButton1", "Form7-lectures"}, {"sSpeedButton2", "Form7-exercises"}, {"sSpeedButton3", "Form7-videos"}};
    for (const auto &s : sections) {
        auto *button = Form1->findChild<TsSpeedButton *>(QLatin1String(s[0]));
        if (!button) {
            std::printf("FAILED %s: no %s\n", s[1], s[0]);
            ok = false;
            continue;
        }
        button->click();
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

}  // namespace

int main(int argc, char **argv)
{
    return grab::run(argc, argv, "grab_morvik", QStringLiteral(DORVAL_COURSES_DIR "/morvik"), InstallFontSubstitutes,
                     grabWindows);
}
