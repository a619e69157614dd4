// larkon: the main block.
#include "platform/widgets/AppTitle.h"
#include "platform/widgets/Fonts.h"
#include "larkon/LarkonApp.h"
#include "larkon/LarkonShared.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    app.setApplicationVersion(QStringLiteral("1.0.0.0"));
    SetApplicationTitle(LarkonTitle());
    InstallFontSubstitutes();

    // The splash window first: it is the main form. Start-up failures are shown while the
    // windows are built, before the splash shows.
    CreateLarkonForms();
    const int status = RunLarkon();
    DestroyLarkonForms();
    return status;
}
