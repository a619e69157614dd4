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

#include "morvik/Course.h"
#include "platform/widgets/AppTitle.h"
#include "platform/widgets/Dialogs.h"
#include "platform/core/Error.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/Guard.h"
#include "platform/widgets/Skin.h"

#include <QApplication>

static void initResources()
{
    Q_INIT_RESOURCE(morvik);
}

void DestroyMorvikForms()
{
    FreeAndNil(Form9);
    FreeAndNil(Form8);
    FreeAndNil(Form7);
    FreeAndNil(Form6);
    FreeAndNil(Form5);
    FreeAndNil(Form4);
    FreeAndNil(Form3);
    FreeAndNil(Form2);
    FreeAndNil(Form1);
    SetCourseConnection(nullptr);
    TSession::instance().Reset();
}

void CreateMorvikForms()
{
    initResources();
    // Only the main menu ends the program; closing any other window just hides it, also when
    // it is the last one on the screen (or a message box closes while none shows).
    QGuiApplication::setQuitOnLastWindowClosed(false);
    try {
        Form1 = new TForm1();
        Form2 = new TForm2();
        Form3 = new TForm3();
        Form4 = new TForm4();
        Form5 = new TForm5();
        Form6 = new TForm6();
        Form7 = new TForm7();
        Form8 = new TForm8();
        Form9 = new TForm9();
    } catch (...) {
        DestroyMorvikForms();
        throw;
    }

    // Each window announces what its user asked for; the window asked for shows here.
    QObject::connect(Form1, &TForm1::LoginWanted, Form3, &TForm::Show);
    QObject::connect(Form1, &TForm1::MaterialsWanted, Form7, &TForm7::ShowSection);
    QObject::connect(Form1, &TForm1::TestMenuWanted, Form8, &TForm::Show);
    QObject::connect(Form1, &TForm1::UsersWanted, Form5, &TForm::Show);
    QObject::connect(Form1, &TForm1::AboutWanted, Form9, &TForm::Show);
    QObject::connect(Form3, &TForm3::Opened, Form1, &TForm1::LoginWindowOpened);
    QObject::connect(Form8, &TForm8::RunnerWanted, Form2, &TForm::Show);
    QObject::connect(Form8, &TForm8::EditorWanted, Form4, &TForm::Show);
    // A failure to read the results is shown in the error box and leaves the list hidden.
    QObject::connect(Form8, &TForm8::ResultsWanted, Form6, [](const QString &login) {
        guarded([&] {
            Form6->ListResults(login);
            Form6->Show();
        });
    });
}

int RunMorvik(QApplication &app)
{
    SetApplicationTitle(MorvikTitle());
    InstallFontSubstitutes();
    ApplySkin(app);

    // The skin answers "/acver" with its version; the program itself reads no arguments.
    if (app.arguments().contains(QStringLiteral("/acver")))
        ShowMessage(SkinName() + QStringLiteral(": ") + SkinVersion());

    try {
        CreateMorvikForms();
    } catch (const PlatformError &e) {
        Dialogs::instance().error(e.message());
        return 1;
    }
    // The message loop shows the main window; its show handler shows the login window.
    Form1->Show();
    const int status = app.exec();
    DestroyMorvikForms();
    return status;
}
