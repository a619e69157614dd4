// larkon: the main block.
#include "platform/widgets/AppTitle.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/ProgramStart.h"
#include "larkon/LarkonApp.h"
#include "larkon/LarkonShared.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The start-up checks (a display, root with the browser's sandbox) come before the
    // application object and any window; the title is set for the box that tells of them.
    return RunProgram(argc, argv, LarkonTitle(), [](QApplication &app) {
        app.setApplicationVersion(QStringLiteral("1.0.0.0"));
        InstallFontSubstitutes();

        // The splash window first: it is the main form. Start-up failures are shown while the
        // windows are built, before the splash shows.
        CreateLarkonForms();
        const int status = RunLarkon();
        DestroyLarkonForms();
        return status;
    });
}
