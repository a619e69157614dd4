// morvik: the main block.
#include "morvik/MorvikApp.h"
#include "platform/widgets/ProgramStart.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The start-up checks (a display, root with the browser's sandbox) come before the
    // application object and any window.
    return RunProgram(argc, argv, MorvikTitle(), RunMorvik);
}
